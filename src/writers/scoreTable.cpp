/*
 * Builds a table with a row per system and a column per metric, and renders it as LaTeX, Markdown
 * or plain text. The cells are made first, already escaped for the style, and render then only
 * lays them out. Plain results go through rows, results with several runs per system through
 * runsRows. In both, the first metric decides the row order, and a star in the last column marks a
 * system that differs significantly from the baseline in every metric.
 */
#include "writers/scoreTable.h"

#include <algorithm>

#include "util/support.h"
#include "writers/latexText.h"

namespace quorvan {

namespace {

constexpr double SIGNIFICANCE = 0.05;

// The p-value of the system against the baseline that marks it: the adjusted one of its pair
// when every pair was tested, the paired bootstrap's when it ran.
std::optional<double> pAgainstBaseline(const MetricResults& metric,
                                       std::span<const MetricComparisons> comparisons, size_t m,
                                       size_t baseline, size_t j) {
  // Pair tests take precedence; without them the bootstrap's p is used, then the randomization's,
  // which may be empty.
  if (!comparisons.empty()) return comparisons[m].pair(baseline, j).decidingP();
  const MetricInfo& info = metric.systems[j];
  if (info.pairedBootstrap) return info.pairedBootstrap->p;
  return info.pairedRandomizationP;
}

// Reads the flags of the first metric only, so there must be at least one metric. No flagged
// system means a table without the last column.
std::optional<size_t> baselineOf(const RunResult& result) {
  const std::vector<MetricInfo>& systems = result.metrics.front().systems;
  for (size_t j = 0; j < systems.size(); ++j) {
    if (systems[j].baseline) return j;
  }
  return std::nullopt;
}

// Characters, not bytes, for the width of a column.
size_t displayWidth(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "±", two bytes long,
  // counts as one character.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The p of a system of runs against the baseline: the adjusted one of its pair when every pair
// was tested (pairs hold the lower system first).
std::optional<double> runsPAgainstBaseline(const RunsResult& runs, size_t m, size_t j) {
  if (runs.pairs.empty()) return runs.metrics[m][j].p;
  for (const RunsPair& pair : runs.pairs[m]) {
    // With baseline 2 and system 0 the pair to find is (0, 2), hence the min and max.
    if (pair.first == std::min(runs.baseline, j) && pair.second == std::max(runs.baseline, j)) {
      return pair.adjustedP;
    }
  }
  // No matching pair means no p, which the caller treats as not significant.
  return std::nullopt;
}

}  // namespace

std::string ScoreTable::text(stringView_T name) const {
  const std::string plain = toUtf8(escapeControls(name));
  if (style == TableStyle::LATEX) return latexEscape(plain, LatexControls::KEEP);
  if (style == TableStyle::MARKDOWN) {
    std::string out;
    for (const char c : plain) {
      // A bare | would end the Markdown cell and shift the columns after it.
      if (c == '|') out += '\\';
      out += c;
    }
    return out;
  }
  return plain;
}

std::string ScoreTable::cell(const RunResult& result,
                             std::span<const MetricComparisons> comparisons, size_t m,
                             size_t j) const {
  const MetricInfo& info = result.metrics[m].systems[j];
  std::string out = formatNumber(info.MTrating, precision, false);
  if (info.hasInterval) {
    out += style == TableStyle::LATEX ? " $\\pm$ " : " \u00b1 ";
    // Shows half the interval's width: bounds of 30 and 34 give ± 2, whatever the score's place
    // between them.
    out += formatNumber((info.upperMTrating - info.lowerMTrating) / 2, precision, false);
  }
  // The number in parentheses is the system's cluster, shown only when pairs were compared.
  if (!comparisons.empty()) out += " (" + std::to_string(comparisons[m].ranking[j].cluster) + ")";
  return out;
}

ScoreRows ScoreTable::rows(const RunResult& result,
                           std::span<const MetricComparisons> comparisons) const {
  ScoreRows table;
  if (result.metrics.empty()) return table;
  const MetricResults& first = result.metrics.front();
  std::vector<double> firstScores;
  for (const MetricInfo& info : first.systems) firstScores.push_back(info.MTrating);
  const std::vector<size_t> order = bestFirst(firstScores, first.lowerIsBetter);
  const std::optional<size_t> baseline = baselineOf(result);
  table.baselineColumn = baseline.has_value();

  table.header.push_back("System");
  for (const MetricResults& metric : result.metrics) table.header.push_back(text(metric.name));
  // The column of marks has an empty heading, but the cell must be there to keep all rows equally
  // long.
  if (baseline) table.header.push_back("");
  for (const size_t j : order) {
    // The reference is valid only until the next emplace_back, so the row is finished within its
    // iteration.
    ScoreRows::Row& row = table.rows.emplace_back();
    row.cells.push_back(text(result.systemNames[j]));
    for (size_t m = 0; m < result.metrics.size(); ++m) {
      row.cells.push_back(cell(result, comparisons, m, j));
      // The unrounded score is kept beside the formatted cell.
      row.scores.push_back(result.metrics[m].systems[j].MTrating);
    }
    if (!baseline) continue;
    // Starts true for every system but the baseline and ends at the first metric that fails:
    // p-values of 0.01 and 0.20 give no star, nor does a missing p.
    bool differs = j != *baseline;
    for (size_t m = 0; m < result.metrics.size() && differs; ++m) {
      const std::optional<double> p =
          pAgainstBaseline(result.metrics[m], comparisons, m, *baseline, j);
      differs = p && *p < SIGNIFICANCE;
    }
    row.cells.push_back(j == *baseline ? "baseline" : differs ? "*" : "");
  }
  return table;
}

std::string ScoreTable::write(const RunResult& result,
                              std::span<const MetricComparisons> comparisons) const {
  if (result.metrics.empty()) return {};
  // runsRows adds the last column in every case, so the flag is simply true.
  if (result.runs) return render(runsRows(result), result.metrics.size(), true);
  const ScoreRows table = this->rows(result, comparisons);
  std::vector<std::vector<std::string>> cells{table.header};
  for (const ScoreRows::Row& row : table.rows) cells.push_back(row.cells);
  return render(cells, result.metrics.size(), table.baselineColumn);
}

// A row per system of runs, best first by the first metric's mean; cells as the text report's
// line, mean (s_sel/s_opt/p).
std::vector<std::vector<std::string>> ScoreTable::runsRows(const RunResult& result) const {
  const RunsResult& runs = *result.runs;
  std::vector<double> firstMeans;
  for (const SystemRuns& system : runs.metrics.front()) firstMeans.push_back(system.mean);
  std::vector<std::vector<std::string>> rows(1);
  rows[0].push_back("System");
  for (const MetricResults& metric : result.metrics) rows[0].push_back(text(metric.name));
  rows[0].push_back("");
  // A deviation or p that was not computed shows as "-", so the parentheses always hold three
  // parts.
  auto optional = [&](const std::optional<double>& value) {
    return value ? formatNumber(*value, precision, false) : std::string("-");
  };
  for (const size_t j : bestFirst(firstMeans, result.metrics.front().lowerIsBetter)) {
    std::vector<std::string>& row = rows.emplace_back();
    row.push_back(text(runs.systemNames[j]));
    bool differs = j != runs.baseline;
    for (size_t m = 0; m < result.metrics.size(); ++m) {
      const SystemRuns& own = runs.metrics[m][j];
      // The p shown is the system's own, while the mark uses the adjusted one when pairs were
      // tested: a cell may show 0.03 and have no star because the adjusted p is 0.06.
      row.push_back(formatNumber(own.mean, precision, false) + " (" +
                    formatNumber(own.selectionDeviation, precision, false) + '/' +
                    optional(own.optimizerDeviation) + '/' + optional(own.p) + ')');
      const std::optional<double> p = runsPAgainstBaseline(runs, m, j);
      differs = differs && p && *p < SIGNIFICANCE;
    }
    row.push_back(j == runs.baseline ? "baseline" : differs ? "*" : "");
  }
  return rows;
}

// rows[0] is the header and sets the number of columns, so rows must not be empty and no row may
// be shorter. metrics counts the right-aligned columns after the name.
std::string ScoreTable::render(const std::vector<std::vector<std::string>>& rows, size_t metrics,
                               bool baseline) const {
  const size_t columns = rows[0].size();
  std::string out;
  if (style == TableStyle::LATEX) {
    // Two metrics with a baseline column give the column specification {lrrl}.
    out +=
        "\\begin{tabular}{l" + std::string(metrics, 'r') + (baseline ? "l" : "") + "}\n\\hline\n";
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < columns; ++c) out += (c > 0 ? " & " : "") + rows[r][c];
      out += r == 0 ? " \\\\\n\\hline\n" : " \\\\\n";
    }
    return out + "\\hline\n\\end{tabular}\n";
  }
  if (style == TableStyle::MARKDOWN) {
    for (size_t r = 0; r < rows.size(); ++r) {
      out += '|';
      for (size_t c = 0; c < columns; ++c) out += ' ' + rows[r][c] + " |";
      out += '\n';
      // Only the header row is followed by the separator line, where ---: aligns a metric's column
      // to the right.
      if (r > 0) continue;
      out += "|---|";
      for (size_t m = 0; m < metrics; ++m) out += "---:|";
      out += baseline ? "---|\n" : "\n";
    }
    return out;
  }
  // Plain text: names left-aligned, numbers right-aligned, two spaces between columns.
  std::vector<size_t> widths(columns, 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < columns; ++c) {
      // Cannot go below zero, as widths[c] is the largest width over these same rows.
      const size_t padding = widths[c] - displayWidth(row[c]);
      // The last column holds words and marks when there is a baseline, so it is aligned like the
      // names.
      const bool left = c == 0 || (baseline && c + 1 == columns);
      if (c > 0) line += "  ";
      if (!left) line.append(padding, ' ');
      line += row[c];
      if (left) line.append(padding, ' ');
    }
    // Removes the padding of the last column. On a line of spaces alone, npos + 1 wraps to 0 and
    // the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

}  // namespace quorvan
