/*
 * Builds the whole HTML analysis page in one string from a run's results and its analysis.
 * Page::write adds the head, style and section links, then the sections in order, then the script;
 * the segment table comes last because it gets only the bytes the earlier sections left over.
 * Tables and bar charts share one shape: Cell values are escaped when made, Table or writeBarChart
 * appends the markup, and a hidden LaTeX copy follows behind a button. Markup and script depend on
 * shared class names, ids and data attributes, so a change to one has to be matched in the other.
 * Segment indexes count from 0 in the data and from 1 on the page.
 */
#include "writers/htmlReport.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "util/support.h"
#include "writers/latexText.h"
#include "writers/scoreTable.h"

namespace quorvan {

namespace {

// The class names here are the ones the code below writes: "n" for numeric cells, "heat",
// "cluster" and "sig" for the p-value matrices, "m1", "m2", "m12" and "d" for example words. In a
// heat table td[dir] picks out the text cells, since Table::write gives dir to cells without a
// value. Printing hides the buttons, the filter box, the links and the LaTeX blocks.
constexpr const char* STYLE = R"(
body{font:15px/1.45 system-ui,sans-serif;margin:0 auto;max-width:1200px;padding:0 1em;color:#222}
h1{font-size:1.5em}h2{margin-top:2em;border-bottom:1px solid #ccc}
nav a{margin-right:1em}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;margin:.5em 0}
th,td{border:1px solid #ccc;padding:2px 6px;vertical-align:top}
td{overflow-wrap:anywhere;word-break:break-word;max-width:32em}
td.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
th{background:#f3f3f3;cursor:pointer;user-select:none}
th.asc::after{content:" \25B2"}th.desc::after{content:" \25BC"}
table.heat{font-size:.85em}table.heat th{cursor:default}table.heat td[dir]{white-space:nowrap}
tr.cluster td,tr.cluster th{border-top:3px solid #333}
.sig{color:#fff}
.m1{background:#cfe8cf}.m2{background:#cfd8f0}.m12{background:#e0e0a0}
.d{text-decoration:underline wavy #c33}
.ex{border:1px solid #ccc;margin:.5em 0;padding:.3em .6em}
.ex p{margin:.2em 0;overflow-wrap:anywhere}
pre.latex{background:#f7f7f7;border:1px solid #ddd;padding:.5em;overflow-x:auto;white-space:pre}
button.latex{font-size:.8em;margin-bottom:1em}
svg text{font:11px sans-serif}
.note{color:#555;font-size:.9em}
@media print{button,#filter,nav{display:none}pre.latex{display:none}.scroll{overflow:visible}}
)";

// Runs at the end of the body, because it looks its elements up at once. A header click sorts by
// data-v as a number where a cell has it, otherwise by text, and a second click reverses the
// order. The segment filter combines two conditions: the ids of the last clicked count, kept in
// "linked", and the typed text; a row must pass both. The "show all" button resets the two
// together. appendChild moves the existing rows, so sorting keeps their hidden state.
constexpr const char* SCRIPT = R"(
document.querySelectorAll('table.sortable th').forEach(function(th){
  th.addEventListener('click',function(){
    var table=th.closest('table'),body=table.tBodies[0],col=th.cellIndex;
    var up=!th.classList.contains('asc');
    table.querySelectorAll('th').forEach(function(h){h.classList.remove('asc','desc');});
    th.classList.add(up?'asc':'desc');
    var rows=Array.prototype.slice.call(body.rows);
    function key(r){var c=r.cells[col];if(!c)return '';var v=c.getAttribute('data-v');
      return v===null?c.textContent:parseFloat(v);}
    rows.sort(function(a,b){var x=key(a),y=key(b);
      var o=(typeof x==='number'&&typeof y==='number')?x-y:String(x).localeCompare(String(y));
      return up?o:-o;});
    rows.forEach(function(r){body.appendChild(r);});
  });
});
document.querySelectorAll('button.latex').forEach(function(b){
  b.addEventListener('click',function(){var p=b.nextElementSibling;p.hidden=!p.hidden;});
});
var segTable=document.getElementById('segtable'),filter=document.getElementById('filter');
var shown=document.getElementById('shown');
function applyFilter(ids){
  if(!segTable)return;var text=filter.value.toLowerCase(),n=0;
  Array.prototype.forEach.call(segTable.tBodies[0].rows,function(r){
    var ok=(!ids||ids.has(r.getAttribute('data-i')))&&
      (!text||r.textContent.toLowerCase().indexOf(text)>=0);
    r.hidden=!ok;if(ok)n++;});
  shown.textContent=ids?n+' linked segments shown':'';
}
var linked=null;
if(filter)filter.addEventListener('input',function(){applyFilter(linked);});
document.querySelectorAll('a.segs').forEach(function(a){
  a.addEventListener('click',function(){
    linked=new Set(a.getAttribute('data-segs').split(' ').filter(function(s){return s;}));
    applyFilter(linked);});
});
var clear=document.getElementById('clear');
if(clear)clear.addEventListener('click',function(){linked=null;filter.value='';applyFilter(null);});
)";

// What the page writes after the segments: the closing markup and the script.
constexpr size_t SCRIPT_ROOM = 8192;

// Uses MB only when the size is a whole multiple of 2^20, so that the limit quoted on the page is
// never rounded: 5242880 gives "5 MB", while 5000000 gives "5000000 bytes".
std::string megabytes(size_t bytes) {
  return bytes % (size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                        : std::to_string(bytes) + " bytes";
}

// The form meant for reading, used in HTML cells and their LaTeX copies alike. NaN and infinities
// become a dash here; exact() is the counterpart for values that the browser or LaTeX has to read
// back.
std::string number(double value) {
  if (!std::isfinite(value)) return "–";
  return formatNumber(value, 4, false);
}

// Used for data-v, SVG coordinates and plot coordinates, where rounding would change the sort
// order or the drawing. The script's parseFloat turns "NaN" into a number, so such a cell still
// counts as numeric when its column is sorted.
std::string exact(double value) { return std::isfinite(value) ? shortestNumber(value) : "NaN"; }

// The colour of series k of n, spread round the hue circle.
std::string colour(size_t k, size_t n) {
  // Integer division gives whole degrees: three series get the hues 0, 120 and 240. Odd series are
  // also darker, which helps to tell neighbours apart when many series bring the hues close
  // together. The test for n == 0 avoids a division by zero.
  return "hsl(" + std::to_string(n == 0 ? 0 : 360 * k / n) + ",60%," + (k % 2 ? "38%" : "55%") +
         ")";
}

// Measures and cuts the converted wide string, not the UTF-8 bytes, so that the cut does not land
// inside a multi-byte sequence. The ellipsis counts towards the length: "abcdef" cut to 4 becomes
// "abc…". The length must be at least 1, as length - 1 would wrap round at 0.
std::string cut(const std::string& name, size_t length) {
  string_T wide = adjustType(name);
  if (wide.size() <= length) return name;
  return toUtf8(wide.substr(0, length - 1)) + "…";
}

// The names without the folder they all begin with, for the short labels of a chart.
std::vector<std::string> withoutCommonFolder(std::vector<std::string> names) {
  // A single name shares its folder with nothing, so it is kept whole.
  if (names.size() < 2) return names;
  size_t common = names[0].size();
  for (const std::string& name : names) {
    // Shrinks the common prefix name by name. Passing both ends of the second range to mismatch
    // keeps the comparison inside a name that is shorter than the prefix so far.
    common = std::min(
        common,
        static_cast<size_t>(std::mismatch(names[0].begin(),
                                          names[0].begin() + static_cast<std::ptrdiff_t>(common),
                                          name.begin(), name.end())
                                .first -
                            names[0].begin()));
  }
  // Goes back from the common prefix to its last slash, so that only whole folders are removed.
  // For "out/sys1" and "out/sys2" the prefix is "out/sys", 7 characters long; the slash found is
  // at 3, and erasing 4 characters leaves "sys1" and "sys2" rather than "1" and "2". Without a
  // shared slash the names stay as they are.
  const size_t folder = names[0].rfind('/', common == 0 ? 0 : common - 1);
  if (folder == std::string::npos || common == 0) return names;
  for (std::string& name : names) name.erase(0, folder + 1);
  return names;
}

// "add-1 smoothing", "exp smoothing, effective order", ...
std::string smoothingName(const BleuSmoothing& rule) {
  using Method = BleuSmoothing::Method;
  // ADD_K works its value into the name, so a value of 1 gives "add-1 smoothing". FLOOR gets its
  // value appended after the word "smoothing" instead. The other methods show no value.
  std::string name = rule.method == Method::NONE ? "no smoothing"
                     : rule.method == Method::ADD_K
                         ? "add-" + shortestNumber(rule.value) + " smoothing"
                         : std::string(BleuSmoothing::nameOf(rule.method)) + " smoothing";
  if (rule.method == Method::FLOOR) name += " " + shortestNumber(rule.value);
  return rule.effectiveOrder ? name + ", effective order" : name;
}

// One table cell in both output forms. Table writes html, latex and attributes as they stand, so
// whoever fills them must have escaped them already. Having a value is what makes a cell numeric:
// it is then right-aligned and sorts by data-v. Without one it is text with automatic direction,
// and classes is not written.
struct Cell {
  std::string html;
  std::string latex;
  std::optional<double> value;
  // A further class and attributes of the cell, such as a heat map's colour.
  std::string classes = {};
  // Appended directly inside the opening td tag, so a non-empty string must start with a space.
  std::string attributes = {};
};

// These three helpers fill both output forms at once. Use text() for names and labels, which need
// escaping; numeric() shows the rounded form but keeps the full value for sorting; count() prints
// the integer in full.
Cell text(const std::string& value) { return {htmlEscape(value), latexEscape(value), {}}; }
Cell numeric(double value) { return {number(value), number(value), value}; }
Cell count(long long value) {
  return {std::to_string(value), std::to_string(value), double(value)};
}

// Shifts the segments to the page's numbering: {0, 4} becomes "1 5". The script splits this list
// at the spaces and looks for the same numbers in the data-i attributes of the segment rows.
std::string segmentList(const std::vector<unsigned>& segments) {
  std::string list;
  for (unsigned segment : segments) {
    if (!list.empty()) list += ' ';
    list += std::to_string(segment + 1);
  }
  return list;
}

// The pre element must follow its button directly, because the script shows and hides the button's
// next sibling element. The LaTeX source is escaped once more here as HTML, on top of any LaTeX
// escaping in it, so that the browser displays it literally.
void writeLatexButton(std::string& out, const std::string& latex) {
  out += "<button class=\"latex\" type=\"button\">LaTeX</button><pre class=\"latex\" hidden>" +
         htmlEscape(latex) + "</pre>\n";
}

// A count that shows its segments in the per-segment view when clicked.
Cell linked(const std::vector<unsigned>& segments) {
  // Starts from a plain count, so the LaTeX copy and the sort value stay a bare number and only
  // the HTML gets the link. A count of 0 stays plain, as there is nothing to show.
  Cell cell = count(static_cast<long long>(segments.size()));
  if (!segments.empty()) {
    cell.html = "<a href=\"#segments\" class=\"segs\" data-segs=\"" + segmentList(segments) +
                "\">" + cell.html + "</a>";
  }
  return cell;
}

// A table as HTML, sortable by its columns unless its class says otherwise, and the same
// as a LaTeX tabular.
class Table {
 public:
  // The default class makes the script attach sorting to the headers. A table that passes another
  // class, such as "heat", keeps the order in which its rows were added.
  explicit Table(std::vector<std::string> header, std::string tableClass = "sortable")
      : header(std::move(header)), tableClass(std::move(tableClass)) {}
  // Keeps rows and rowClasses the same length, which write() relies on when it reads both by the
  // same index. The row should have as many cells as the header has names; nothing here checks
  // that.
  void add(std::vector<Cell> row, std::string rowClass = {}) {
    rows.push_back(std::move(row));
    rowClasses.push_back(std::move(rowClass));
  }
  // The tabular behind the LaTeX button, when another writer makes it.
  void setLatex(std::string text) { latex = std::move(text); }

  // Appends the table and then its LaTeX button. Header names are escaped here, unlike cells, so
  // the header must be passed as plain text.
  void write(std::string& out, const std::string& id = {}) const {
    out += "<div class=\"scroll\"><table class=\"" + tableClass + "\"";
    if (!id.empty()) out += " id=\"" + id + "\"";
    out += "><thead><tr>";
    for (const std::string& name : header) out += "<th>" + htmlEscape(name) + "</th>";
    out += "</tr></thead><tbody>\n";
    for (size_t r = 0; r < rows.size(); ++r) {
      out += rowClasses[r].empty() ? "<tr>" : "<tr class=\"" + rowClasses[r] + "\">";
      for (const Cell& cell : rows[r]) {
        if (cell.value) {
          out += "<td class=\"n" + (cell.classes.empty() ? "" : " " + cell.classes) +
                 "\" data-v=\"" + exact(*cell.value) + "\"";
        } else {
          out += "<td dir=\"auto\"";
        }
        out += cell.attributes + ">" + cell.html + "</td>";
      }
      out += "</tr>\n";
    }
    out += "</tbody></table></div>\n";
    writeLatex(out);
  }

 private:
  void writeLatex(std::string& out) const {
    // A tabular given through setLatex replaces the generated one entirely, and the latex fields
    // of the cells are then not used.
    if (!latex.empty()) {
      writeLatexButton(out, latex);
      return;
    }
    // This local string hides the member of the same name, so the generated text is not stored.
    // The first column is left-aligned and the others right-aligned: three columns give "lrr".
    std::string latex = "\\begin{tabular}{";
    for (size_t k = 0; k < header.size(); ++k) latex += k == 0 ? "l" : "r";
    latex += "}\n\\hline\n";
    auto line = [&](const std::vector<std::string>& cells) {
      for (size_t k = 0; k < cells.size(); ++k) latex += (k ? " & " : "") + cells[k];
      latex += " \\\\\n";
    };
    std::vector<std::string> names;
    for (const std::string& name : header) names.push_back(latexEscape(name));
    line(names);
    latex += "\\hline\n";
    for (const std::vector<Cell>& row : rows) {
      std::vector<std::string> cells;
      for (const Cell& cell : row) cells.push_back(cell.latex);
      line(cells);
    }
    latex += "\\hline\n\\end{tabular}\n";
    writeLatexButton(out, latex);
  }

  std::vector<std::string> header;
  std::string tableClass;
  std::vector<std::vector<Cell>> rows;
  std::vector<std::string> rowClasses;
  std::string latex;
};

// values holds one number per category of the chart, in category order. intervals holds low and
// high bounds and is either empty or just as long, because writeBarChart reads both by category
// index.
struct Series {
  std::string name;
  std::vector<double> values;
  std::vector<std::pair<double, double>> intervals;  // empty: no whiskers
};

// Grouped vertical bars: one group per category, one bar per series, with a pgfplots
// figure of the same numbers behind its LaTeX button.
void writeBarChart(std::string& out, const std::string& title,
                   const std::vector<std::string>& categories, const std::vector<Series>& series) {
  // The scale reaches up to the highest finite bar or interval end, so that whiskers stay inside
  // the plot. If nothing is above 0 the top becomes 1, which keeps y() from dividing by zero.
  double top = 0;
  for (const Series& s : series) {
    for (double v : s.values) top = std::max(top, std::isfinite(v) ? v : 0);
    for (const auto& interval : s.intervals) top = std::max(top, interval.second);
  }
  if (top <= 0) top = 1;
  const double bar = series.size() <= 4 ? 18 : 10, gap = 14, height = 180;
  // Room for the axis numbers and for the first slanted label.
  const double left = 120;
  // Labels slant under their bars, so long names take height rather than width.
  const double bottom = 130;
  // Wide enough for the category's label under it.
  const double groupWidth = std::max(bar * double(series.size()) + gap, 76.0);
  // With one series a group needs 18 + 14 = 32 units but gets the minimum of 76; with four it gets
  // 4 * 18 + 14 = 86. From five series on the bars narrow to 10. The svg element is at least 300
  // wide, so that a chart with few categories still has space for its legend.
  const double width = left + groupWidth * double(categories.size()) + 10;
  const double legend = 16 * double(series.size());
  // SVG y grows downwards: 0 maps to 190, the baseline, and top maps to 10. Negative values are
  // drawn on the baseline.
  auto y = [&](double v) { return 10 + height * (1 - std::max(0.0, v) / top); };
  out += "<div class=\"scroll\"><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
         exact(std::max(width, 300.0)) + "\" height=\"" + exact(10 + height + bottom + legend) +
         "\"><title>" + htmlEscape(title) + "</title>\n";
  // Five grid lines from 0 to top in quarters; a top of 40 gives 0, 10, 20, 30 and 40.
  for (int tick = 0; tick <= 4; ++tick) {
    const double v = top * tick / 4;
    out += "<line x1=\"" + exact(left) + "\" x2=\"" + exact(width) + "\" y1=\"" + exact(y(v)) +
           "\" y2=\"" + exact(y(v)) + "\" stroke=\"#ddd\"/><text x=\"" + exact(left - 4) +
           "\" y=\"" + exact(y(v) + 4) + "\" text-anchor=\"end\">" + number(v) + "</text>\n";
  }
  for (size_t c = 0; c < categories.size(); ++c) {
    // Centres the bars in their group. With one series and the group width of 76, the first bar
    // starts at 120 + (76 - 18) / 2 = 149.
    const double x0 =
        left + groupWidth * double(c) + (groupWidth - bar * double(series.size())) / 2;
    for (size_t s = 0; s < series.size(); ++s) {
      const double v = std::isfinite(series[s].values[c]) ? series[s].values[c] : 0;
      const double x = x0 + bar * double(s);
      out += "<rect x=\"" + exact(x) + "\" y=\"" + exact(y(v)) + "\" width=\"" + exact(bar - 1) +
             "\" height=\"" + exact(y(0) - y(v)) + "\" fill=\"" + colour(s, series.size()) +
             "\"><title>" + htmlEscape(series[s].name + " · " + categories[c] + ": " + number(v)) +
             "</title></rect>\n";
      if (!series[s].intervals.empty()) {
        const auto [low, high] = series[s].intervals[c];
        // A bar is drawn one unit narrower than its slot, to leave a gap to the next, so its
        // centre lies half a unit left of the slot's centre: x + 8.5 for a slot of 18. The path is
        // a vertical line from low to high with a cap 6 units wide at both ends.
        const double mid = x + bar / 2 - 0.5;
        out += "<path d=\"M" + exact(mid) + " " + exact(y(low)) + "V" + exact(y(high)) + "M" +
               exact(mid - 3) + " " + exact(y(low)) + "h6M" + exact(mid - 3) + " " +
               exact(y(high)) + "h6\" stroke=\"#000\"/>\n";
      }
    }
    // The label is anchored at its end and turned about that same point, so its last character
    // sits under the middle of the group and the rest runs down to the left. That is why the left
    // margin has to hold the first label.
    const std::string lx = exact(left + groupWidth * (double(c) + 0.5)), ly = exact(y(0) + 14);
    out += "<text x=\"" + lx + "\" y=\"" + ly + "\" text-anchor=\"end\" transform=\"rotate(-35 " +
           lx + " " + ly + ")\">" + htmlEscape(cut(categories[c], 24)) + "</text>\n";
  }
  for (size_t s = 0; s < series.size(); ++s) {
    // Legend lines start below the space kept for the slanted labels, 16 units apart, which
    // matches the height added to the svg for them.
    const double ly = y(0) + bottom + 16 * double(s);
    out += "<rect x=\"" + exact(left) + "\" y=\"" + exact(ly - 9) +
           "\" width=\"10\" height=\"10\" fill=\"" + colour(s, series.size()) + "\"/><text x=\"" +
           exact(left + 14) + "\" y=\"" + exact(ly) + "\">" + htmlEscape(cut(series[s].name, 60)) +
           "</text>\n";
  }
  out += "</svg></div>\n";
  std::string latex =
      "\\begin{figure}\n\\centering\n\\begin{tikzpicture}\n\\begin{axis}[ybar, "
      "symbolic x coords={";
  // The braces keep a comma inside a name from splitting it into two coordinates. The plots below
  // must repeat the names with exactly the same escaping, because pgfplots finds symbolic
  // coordinates by their text. Names are not shortened here, unlike in the SVG.
  for (size_t c = 0; c < categories.size(); ++c) {
    latex += (c ? "," : "") + std::string("{") + latexEscape(categories[c]) + "}";
  }
  latex += "}, xtick=data, legend pos=outer north east]\n";
  for (const Series& s : series) {
    latex += "\\addplot coordinates {";
    for (size_t c = 0; c < categories.size(); ++c) {
      latex += "({" + latexEscape(categories[c]) + "}," + exact(s.values[c]) + ")";
    }
    latex += "};\n\\addlegendentry{" + latexEscape(s.name) + "}\n";
  }
  latex +=
      "\\end{axis}\n\\end{tikzpicture}\n\\caption{" + latexEscape(title) + "}\n\\end{figure}\n";
  writeLatexButton(out, latex);
}

// Collects the page in out, to which the section methods append. It holds references to the result
// and the analysis, so both must outlive it, and write() moves the text away, so a Page is good
// for one call. Systems are addressed by index, and the code expects the same order in
// systemNames, in the per-system analysis and in the metrics' systems.
class Page {
 public:
  Page(const RunResult& result, const Analysis& analysis, size_t maxBytes, int precision)
      : result(result), analysis(analysis), maxBytes(maxBytes), precision(precision) {}

  std::string write(const ReportHeader& header) {
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>quorvan analysis</title>\n<style>";
    out += STYLE;
    out += "</style></head><body>\n<h1>quorvan analysis</h1>\n<p class=\"note\">";
    out += htmlEscape(std::to_string(analysis.segments) + " segments, " +
                      std::to_string(analysis.systemNames.size()) + " systems; quorvan " +
                      header.version + "; " + header.signature);
    out +=
        "</p>\n<nav><a href=\"#scores\">Scores</a><a href=\"#words\">Word accuracy</a>"
        "<a href=\"#buckets\">Sentence buckets</a><a href=\"#ngrams\">N-gram differences</a>"
        "<a href=\"#examples\">Examples</a><a href=\"#checks\">Checks</a>"
        "<a href=\"#segments\">Segments</a></nav>\n";
    scores();
    wordAccuracy();
    buckets();
    ngrams();
    examples();
    checks();
    // Has to stay the last section: it subtracts the current size of out from the limit to find
    // out how many rows fit. A section added after it would not be counted.
    segments();
    out += "<script>";
    out += SCRIPT;
    out += "</script>\n</body></html>\n";
    // out is a member, so without the explicit move the finished page, which can be megabytes
    // long, would be copied.
    return std::move(out);
  }

 private:
  const std::string& systemName(size_t system) const { return analysis.systemNames[system]; }

  // A bucket column, then one column per system.
  std::vector<std::string> systemColumns(const char* first) const {
    std::vector<std::string> header{first};
    for (size_t s = 0; s < analysis.systemNames.size(); ++s) header.push_back(systemName(s));
    return header;
  }
  // One chart series per system, without values yet.
  std::vector<Series> systemSeries() const {
    // Callers append one value per bucket to each series while they fill the table rows, so the
    // chart and the table show the same numbers in the same order.
    std::vector<Series> series;
    for (size_t s = 0; s < analysis.systemNames.size(); ++s)
      series.push_back({systemName(s), {}, {}});
    return series;
  }

  void section(const char* id, const char* title) {
    out += std::string("<h2 id=\"") + id + "\">" + title + "</h2>\n";
  }

  void scores() {
    section("scores", "Scores");
    scoreTable();
    const bool paired = result.pairedBootstrapSize > 0 || result.pairedRandomizationTrials > 0;
    // The details table appears when there are either intervals or paired tests to show; which
    // columns it has is decided inside.
    if (result.bootstrapSize > 0 || paired) scoreDetails(paired);
    const std::vector<std::string> chartNames = withoutCommonFolder(analysis.systemNames);
    for (const MetricResults& metric : result.metrics) {
      Series series{toUtf8(metric.name), {}, {}};
      for (const MetricInfo& info : metric.systems) {
        series.values.push_back(info.MTrating);
        if (info.hasInterval) series.intervals.emplace_back(info.lowerMTrating, info.upperMTrating);
      }
      // Intervals are collected only for systems that have one. If some lack theirs, the positions
      // no longer line up with the bars, so the chart goes without whiskers rather than put them
      // on the wrong bars.
      if (series.intervals.size() != series.values.size()) series.intervals.clear();
      writeBarChart(out, series.name + " by system", chartNames, {series});
    }
    if (!result.comparisons.empty()) pValueMatrices();
  }

  // The table --format table writes, its LaTeX the one --format latex writes.
  void scoreTable() {
    // The note below reads the first metric, so there must be at least one.
    if (result.metrics.empty()) return;
    const ScoreRows rows = ScoreTable(TableStyle::TEXT, precision).rows(result, result.comparisons);
    Table table(rows.header);
    for (const ScoreRows::Row& row : rows.rows) {
      std::vector<Cell> cells;
      for (size_t c = 0; c < row.cells.size(); ++c) {
        // Cell 0 is the system, and the next scores.size() cells are the formatted scores. With
        // two scores, cells 1 and 2 get scores[0] and scores[1] as sort values, and later cells
        // stay text. The scored cells keep their formatted text for display and leave latex empty,
        // since setLatex supplies the whole tabular.
        const bool scored = c >= 1 && c <= row.scores.size();
        cells.push_back(scored ? Cell{htmlEscape(row.cells[c]), {}, row.scores[c - 1]}
                               : text(row.cells[c]));
      }
      table.add(std::move(cells));
    }
    table.setLatex(ScoreTable(TableStyle::LATEX, precision).write(result, result.comparisons));
    std::string note = "Best first by " + toUtf8(result.metrics.front().name);
    if (result.bootstrapSize > 0) note += "; ± half the width of the bootstrap interval";
    if (!result.comparisons.empty()) note += "; (k): the ranking cluster";
    if (rows.baselineColumn) {
      note += "; *: differs from the baseline under every metric (p < 0.05)";
    }
    out += "<p class=\"note\">" + htmlEscape(note) + ".</p>\n";
    table.write(out, "scoretable");
  }

  // Every score with its interval's bounds and its p-value against the baseline, in full.
  void scoreDetails(bool paired) {
    std::vector<std::string> header{"system"};
    for (const MetricResults& metric : result.metrics) {
      header.push_back(toUtf8(metric.name));
      if (result.bootstrapSize > 0) {
        header.push_back(toUtf8(metric.name) + " low");
        header.push_back(toUtf8(metric.name) + " high");
      }
    }
    // The p-value columns come after the scores of all metrics, so the rows below need two passes
    // over the metrics as well. Two metrics with intervals and paired tests make 1 + 2 * 3 + 2 = 9
    // columns.
    if (paired) {
      for (const MetricResults& metric : result.metrics)
        header.push_back(toUtf8(metric.name) + " p");
    }
    Table table(header);
    for (size_t s = 0; s < result.systemNames.size(); ++s) {
      std::vector<Cell> row{text(toUtf8(result.systemNames[s]))};
      for (const MetricResults& metric : result.metrics) {
        const MetricInfo& info = metric.systems[s];
        row.push_back(numeric(info.MTrating));
        if (result.bootstrapSize > 0) {
          row.push_back(numeric(info.lowerMTrating));
          row.push_back(numeric(info.upperMTrating));
        }
      }
      if (paired) {
        for (const MetricResults& metric : result.metrics) {
          const MetricInfo& info = metric.systems[s];
          // The paired bootstrap's p-value takes precedence when both tests have one. A system
          // with neither gets a text cell, marked if it is the baseline, so that the row keeps its
          // full number of columns.
          if (info.pairedBootstrap) {
            row.push_back(numeric(info.pairedBootstrap->p));
          } else if (info.pairedRandomizationP) {
            row.push_back(numeric(*info.pairedRandomizationP));
          } else {
            row.push_back(text(info.baseline ? "baseline" : ""));
          }
        }
      }
      table.add(std::move(row));
    }
    out += "<h3>Intervals and paired tests</h3>\n";
    table.write(out, "scoredetails");
  }

  void pValueMatrices() {
    const bool bootstrap = result.pairedBootstrapSize > 0;
    // Only the sentence goes through htmlEscape; the two colour samples are markup and are added
    // after it. They call heatColour with the ends of the range, so the legend follows any change
    // of the colours in the cells.
    out += "<h3>Every pair</h3>\n<p class=\"note\">" +
           htmlEscape(std::string("The ") +
                      (bootstrap ? "paired bootstrap's" : "approximate randomization's") +
                      " p-value of every pair, adjusted (" + correctionName(result.correction) +
                      "); the systems in ranking order, a heavy line where a new cluster starts "
                      "(adjusted p below " +
                      number(result.alpha) + " against the best of the cluster). ") +
           "<span class=\"sig\" style=\"background:" + heatColour(0) +
           "\">significant</span> "
           "<span style=\"background:" +
           heatColour(1) + "\">not significant</span></p>\n";
    // The comparisons are read with the metric's index, so there must be one for each metric, in
    // the same order.
    for (size_t m = 0; m < result.metrics.size(); ++m) pValueMatrix(m);
  }

  // A background from dark (p = 0) to light (p at alpha) for the significant pairs, and one
  // pale grey for the others.
  std::string heatColour(double p) const {
    // Written as a negation so that NaN also ends up with the grey ones. It also keeps an alpha of
    // 0 away from the division below, as no p from 0 upwards is less than 0.
    if (!(p < result.alpha)) return "#f2f2f2";
    // Runs from 30% at p = 0 towards 65% at alpha: with alpha 0.05, a p of 0.01 gives 30 + 35 *
    // 0.2 = 37%. The range stays dark enough for the white text of the "sig" class.
    const double lightness = 30 + 35 * p / result.alpha;
    return "hsl(215,65%," + formatNumber(lightness, 3, false) + "%)";
  }

  // Builds the cell for row system a and column system b. The p-value is the same in both
  // directions, but the tooltip is worded from a's side, so the two mirrored cells differ there.
  Cell pValueCell(const PairComparison& pair, size_t a, size_t b) const {
    const double p = pair.decidingP();
    // The stored difference is seen from pair.first, so its sign is turned when the row is the
    // other system. Subtracting from 0.0 instead of negating keeps a difference of zero from
    // becoming negative zero and being printed with a minus sign.
    std::string title = toUtf8(result.systemNames[a]) + " against " +
                        toUtf8(result.systemNames[b]) + ": difference " +
                        number(a == pair.first ? pair.difference : 0.0 - pair.difference);
    // The adjusted value is read without a test of its own, so it must be set whenever the raw
    // p-value is. The same holds for the randomization below.
    if (pair.bootstrapP) {
      title += "; paired bootstrap p " + number(*pair.bootstrapP) + ", adjusted " +
               number(*pair.bootstrapAdjustedP);
    }
    if (pair.randomizationP) {
      title += "; approximate randomization p " + number(*pair.randomizationP) + ", adjusted " +
               number(*pair.randomizationAdjustedP);
    }
    Cell cell = numeric(p);
    if (p < result.alpha) cell.classes = "sig";
    cell.attributes =
        " style=\"background:" + heatColour(p) + "\" title=\"" + htmlEscape(title) + "\"";
    return cell;
  }

  // One metric's adjusted p-values as a heat map: a row and a column per system in ranking
  // order, the columns by rank so that sixteen systems still fit.
  void pValueMatrix(size_t m) {
    const MetricComparisons& pairs = result.comparisons[m];
    // Sorts indexes instead of systems, since pairs, names and ranking are all addressed by the
    // original index. Ranks 2, 1, 3 give the order 1, 0, 2. The stable sort keeps systems of equal
    // rank in input order.
    std::vector<size_t> order(pairs.systems);
    for (size_t j = 0; j < order.size(); ++j) order[j] = j;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return pairs.ranking[a].rank < pairs.ranking[b].rank;
    });
    const std::vector<std::string> shortNames = withoutCommonFolder(analysis.systemNames);
    std::vector<std::string> header{"rank", "system", "cluster"};
    for (const size_t j : order) header.push_back(std::to_string(pairs.ranking[j].rank));
    Table table(header, "heat");
    for (size_t k = 0; k < order.size(); ++k) {
      const size_t a = order[k];
      Cell name = text(cut(shortNames[a], 40));
      // The shown name has lost the common folder and may be cut, so the full name goes into the
      // tooltip.
      name.attributes = " title=\"" + htmlEscape(systemName(a)) + "\"";
      std::vector<Cell> row{count(static_cast<long long>(pairs.ranking[a].rank)), name,
                            count(static_cast<long long>(pairs.ranking[a].cluster))};
      for (const size_t b : order)
        row.push_back(a == b ? text("") : pValueCell(pairs.pair(a, b), a, b));
      // Compares with the row above, which works because the rows are in ranking order. Clusters
      // 1, 1, 2 put the heavy line above the third row; the first row never gets one.
      const bool newCluster =
          k > 0 && pairs.ranking[a].cluster != pairs.ranking[order[k - 1]].cluster;
      table.add(std::move(row), newCluster ? "cluster" : "");
    }
    out += "<h4>" + htmlEscape(toUtf8(result.metrics[m].name)) + "</h4>\n";
    table.write(out);
  }

  void wordAccuracy() {
    section("words", "Word accuracy by frequency");
    out +=
        "<p class=\"note\">Against the first reference of each segment; a word's frequency "
        "is its count in the frequency source, matched by k-th occurrence.</p>\n";
    Table fTable(systemColumns("frequency"));
    std::vector<Series> series = systemSeries();
    // One pass fills both outputs: each bucket becomes a table row and also the next value of
    // every system's chart series.
    for (size_t b = 0; b < analysis.frequency.size(); ++b) {
      std::vector<Cell> row{text(analysis.frequency.labels[b])};
      for (size_t s = 0; s < analysis.systemNames.size(); ++s) {
        const double f = analysis.systems[s].wordAccuracy[b].fMeasure();
        row.push_back(numeric(f));
        series[s].values.push_back(f);
      }
      fTable.add(std::move(row));
    }
    out += "<h3>F-measure per frequency bucket</h3>\n";
    fTable.write(out);
    writeBarChart(out, "Word F-measure by frequency", analysis.frequency.labels, series);
    for (size_t s = 0; s < analysis.systemNames.size(); ++s) {
      out += "<h3>" + htmlEscape(systemName(s)) + "</h3>\n";
      Table table({"frequency", "reference words", "candidate words", "matched", "recall",
                   "precision", "F"});
      for (size_t b = 0; b < analysis.frequency.size(); ++b) {
        const WordAccuracyCounts& c = analysis.systems[s].wordAccuracy[b];
        table.add({text(analysis.frequency.labels[b]), count(c.referenceWords),
                   count(c.candidateWords), count(c.matched), numeric(c.recall()),
                   numeric(c.precision()), numeric(c.fMeasure())});
      }
      table.write(out);
    }
  }

  // One table of segment counts: a row per bucket, a column per system.
  void countTable(const char* title, const Bucketing& bucketing,
                  SegmentBuckets SystemAnalysis::*buckets) {
    // The member pointer selects which bucketing of a system to count, so that length difference
    // and sentence score share this code. It must belong to the bucketing passed with it, because
    // the labels and the segment lists are read by the same bucket index.
    out += std::string("<h3>") + title + "</h3>\n";
    Table table(systemColumns("bucket"));
    std::vector<Series> series = systemSeries();
    for (size_t b = 0; b < bucketing.size(); ++b) {
      std::vector<Cell> row{text(bucketing.labels[b])};
      for (size_t s = 0; s < analysis.systemNames.size(); ++s) {
        const std::vector<unsigned>& segments = (analysis.systems[s].*buckets).segments[b];
        row.push_back(linked(segments));
        series[s].values.push_back(double(segments.size()));
      }
      table.add(std::move(row));
    }
    table.write(out);
    writeBarChart(out, title, bucketing.labels, series);
  }

  void buckets() {
    section("buckets", "Sentence buckets");
    out += "<h3>By reference length</h3>\n";
    for (size_t s = 0; s < analysis.systemNames.size(); ++s) {
      out += "<h4>" + htmlEscape(systemName(s)) + "</h4>\n";
      std::vector<std::string> header{"reference length", "segments"};
      for (const std::string& metric : analysis.metricNames) {
        header.push_back(metric);
        // Turns each metric into three columns. The rows below test the same flag, so header and
        // cells stay aligned.
        if (analysis.intervals) {
          header.push_back(metric + " low");
          header.push_back(metric + " high");
        }
      }
      Table table(header);
      const SegmentBuckets& buckets = analysis.systems[s].byReferenceLength;
      for (size_t b = 0; b < analysis.referenceLength.size(); ++b) {
        std::vector<Cell> row{text(analysis.referenceLength.labels[b]),
                              linked(buckets.segments[b])};
        for (const BucketScore& score : buckets.scores[b]) {
          // A bucket without a score or an interval still gets blank cells, as leaving them out
          // would shift the later metrics to the left. The scores of a bucket are expected in the
          // order of metricNames.
          row.push_back(score.score ? numeric(*score.score) : text(""));
          if (analysis.intervals) {
            row.push_back(score.hasInterval ? numeric(score.lower) : text(""));
            row.push_back(score.hasInterval ? numeric(score.upper) : text(""));
          }
        }
        table.add(std::move(row));
      }
      table.write(out);
    }
    countTable("By candidate length minus reference length", analysis.lengthDifference,
               &SystemAnalysis::byLengthDifference);
    // Kept in a named string because countTable takes a plain character pointer, which has to stay
    // valid during the call.
    const std::string title =
        "By sentence BLEU (" + smoothingName(analysis.sentenceSmoothing) + ", 0–100)";
    countTable(title.c_str(), analysis.sentenceScore, &SystemAnalysis::bySentenceScore);
  }

  void ngramTable(const char* title, const std::vector<NgramDifference>& list) {
    out += std::string("<h3>") + title + "</h3>\n";
    Table table({"n-gram", "n", systemName(analysis.first), systemName(analysis.second), "salience",
                 "segments"});
    // Rows keep the order of the list. By the formula in the section's note, 7 matches against 0
    // give 8 / 9, about 0.89, and 3 against 3 give 0.5, so values above one half favour the first
    // system.
    for (const NgramDifference& ngram : list) {
      table.add({text(ngram.text), count(ngram.order), count(ngram.first), count(ngram.second),
                 numeric(ngram.salience), linked(ngram.segments)});
    }
    table.write(out);
  }

  void ngrams() {
    section("ngrams", "N-gram differences");
    out += "<p class=\"note\">" + htmlEscape(systemName(analysis.first)) + " against " +
           htmlEscape(systemName(analysis.second)) +
           ": clipped matches in the first references, salience (m1 + 1) / (m1 + m2 + 2).</p>\n";
    ngramTable("Matched more often by the first", analysis.highestSalience);
    ngramTable("Matched more often by the second", analysis.lowestSalience);
  }

  // Writes the words with one space between them, outside the spans, so that the highlighting does
  // not run across gaps. Words without a class are written bare. The outer span sets the direction
  // by the text itself, for scripts written from right to left.
  void words(const std::vector<ShownWord>& words, bool reference) {
    out += "<span dir=\"auto\">";
    for (size_t k = 0; k < words.size(); ++k) {
      const ShownWord& word = words[k];
      std::string classes;
      if (word.matchedByFirst && word.matchedBySecond) {
        classes = "m12";
      } else if (word.matchedByFirst) {
        classes = "m1";
      } else if (word.matchedBySecond) {
        classes = "m2";
      }
      // Added to the match colour, not put in its place, so a word can carry both, as in "m1 d".
      // Reference words skip this test, because the underline compares one candidate with the
      // other.
      if (!reference && !word.inOtherCandidate) classes += classes.empty() ? "d" : " d";
      if (k > 0) out += ' ';
      if (classes.empty()) {
        out += htmlEscape(word.text);
      } else {
        out += "<span class=\"" + classes + "\">" + htmlEscape(word.text) + "</span>";
      }
    }
    out += "</span>";
  }

  void exampleList(const std::string& title, const std::vector<Example>& list) {
    out += "<h3>" + htmlEscape(title) + "</h3>\n";
    if (list.empty()) out += "<p class=\"note\">None.</p>\n";
    for (const Example& example : list) {
      out += "<div class=\"ex\"><p><b>Segment " + std::to_string(example.segment + 1) + "</b> " +
             htmlEscape(systemName(analysis.first)) + " " + number(example.firstScore) + ", " +
             htmlEscape(systemName(analysis.second)) + " " + number(example.secondScore) +
             "</p>\n<p>Reference: ";
      // Scores and candidates follow the order first, second, as in the rest of the page. The flag
      // passed here marks the words as the reference's and so turns the underlining off.
      words(example.reference, true);
      out += "</p>\n<p>" + htmlEscape(systemName(analysis.first)) + ": ";
      words(example.first, false);
      out += "</p>\n<p>" + htmlEscape(systemName(analysis.second)) + ": ";
      words(example.second, false);
      out += "</p></div>\n";
    }
  }

  void examples() {
    section("examples", "Examples");
    out +=
        "<p class=\"note\">By sentence BLEU. Matched words: <span class=\"m1\">first</span>, "
        "<span class=\"m2\">second</span>, <span class=\"m12\">both</span>; "
        "<span class=\"d\">underlined</span>: not in the other candidate.</p>\n";
    exampleList(systemName(analysis.first) + " better", analysis.firstBetter);
    exampleList(systemName(analysis.second) + " better", analysis.secondBetter);
  }

  void checks() {
    section("checks", "Checks no metric makes");
    std::vector<std::string> header{"system", "empty"};
    // This column exists only if a source was given. The same test guards the cell below, and the
    // two must change together or the later checks end up under the wrong headings.
    if (analysis.sourceGiven) header.push_back("same as source");
    header.insert(header.end(), {"same as another segment's reference", "length ratio beyond 3",
                                 "mostly another script"});
    Table table(header);
    for (size_t s = 0; s < analysis.systemNames.size(); ++s) {
      const SegmentChecks& c = analysis.checks[s];
      std::vector<Cell> row{text(systemName(s)), linked(c.empty)};
      if (analysis.sourceGiven) row.push_back(linked(c.sameAsSource));
      row.push_back(linked(c.sameAsOtherReference));
      row.push_back(linked(c.lengthRatio));
      row.push_back(linked(c.otherScript));
      table.add(std::move(row));
    }
    table.write(out);
  }

  void segments() {
    section("segments", "Segments");
    out +=
        "<p><input id=\"filter\" type=\"search\" placeholder=\"filter\"> "
        "<button id=\"clear\" type=\"button\">show all</button> <span id=\"shown\"></span></p>\n";
    // The rows are written by hand below and not through Table, so this order has to match them:
    // number, three texts, then two scores per metric, first system before second.
    std::vector<std::string> header{"#", "reference", systemName(analysis.first),
                                    systemName(analysis.second)};
    for (const std::string& metric : analysis.metricNames) {
      header.push_back(metric + " " + cut(systemName(analysis.first), 20));
      header.push_back(metric + " " + cut(systemName(analysis.second), 20));
    }
    std::string head =
        "<div class=\"scroll\"><table class=\"sortable\" id=\"segtable\"><thead><tr>";
    for (const std::string& name : header) head += "<th>" + htmlEscape(name) + "</th>";
    head += "</tr></thead><tbody>\n";
    // Room for the closing markup and the script after the rows.
    const size_t budget = maxBytes - std::min(maxBytes, out.size() + SCRIPT_ROOM);
    std::string rows;
    size_t shownRows = 0;
    for (size_t i = 0; i < analysis.segments; ++i) {
      // data-i carries the number counted from 1 that segmentList writes into the links; if the
      // two differed, a click on a count would show the wrong rows.
      std::string row = "<tr data-i=\"" + std::to_string(i + 1) + "\"><td class=\"n\" data-v=\"" +
                        std::to_string(i + 1) + "\">" + std::to_string(i + 1) + "</td>";
      for (const auto* texts :
           {&analysis.referenceTexts, &analysis.firstTexts, &analysis.secondTexts}) {
        row += "<td dir=\"auto\">" + htmlEscape((*texts)[i]) + "</td>";
      }
      for (size_t m = 0; m < analysis.metricNames.size(); ++m) {
        for (const auto* scores : {&analysis.firstSegmentScores, &analysis.secondSegmentScores}) {
          // Scores are indexed by metric first and segment second.
          const double v = (*scores)[m][i];
          row += "<td class=\"n\" data-v=\"" + exact(v) + "\">" + number(v) + "</td>";
        }
      }
      row += "</tr>\n";
      // Stops at the first row that does not fit instead of trying shorter ones after it, so the
      // rows shown are an unbroken run from the start, as the note below says.
      if (head.size() + rows.size() + row.size() > budget) break;
      rows += row;
      ++shownRows;
    }
    if (shownRows < analysis.segments) {
      out += "<p class=\"note\">The first " + std::to_string(shownRows) + " of " +
             std::to_string(analysis.segments) +
             " segments are shown, so that the page stays under " + megabytes(maxBytes) +
             "; the JSON report (--analysis) has every segment's scores.</p>\n";
    }
    out += head + rows + "</tbody></table></div>\n";
  }

  const RunResult& result;
  const Analysis& analysis;
  size_t maxBytes;
  int precision;
  // The page so far. Its size is also the measure that segments() uses for the space left.
  std::string out;
};

}  // namespace

// Goes byte by byte, which suits UTF-8 because bytes of multi-byte characters never equal the
// ASCII characters handled here. Both kinds of quotes are escaped, so the result fits into
// attribute values as well as text. In the switch, continue goes on to the next byte of the loop,
// while other bytes break out to the control character tests.
std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&#39;"; continue;
      default: break;
    }
    // Tab and newline are kept; the other C0 controls, carriage return included, and DEL are
    // replaced.
    const bool c0 = (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
    // U+0080 … U+009F, the C1 controls, are C2 80 … C2 9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c0 || c1) {
      // The UTF-8 form of U+FFFD, the replacement character, so a removed control stays visible. A
      // C1 control takes two bytes, hence the extra step: C2 85 becomes one replacement character,
      // while C2 A0, the no-break space, passes unchanged.
      out += "\xEF\xBF\xBD";
      if (c1) ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

// Fixes the handling of control characters to DROP for the tables and charts of this page, so that
// their LaTeX copies treat names and texts alike.
std::string latexEscape(std::string_view text) { return latexEscape(text, LatexControls::DROP); }

std::string HtmlReport::write(const RunResult& result, const Analysis& analysis,
                              const ReportHeader& header) const {
  // A new Page for each call, so repeated calls share no text. The temporary lives until the
  // string has been returned, which covers the references it holds.
  return Page(result, analysis, maxBytes, precision).write(header);
}

}  // namespace quorvan
