/*
 * Turns the command line into settings, then renders and writes the reports of a finished run.
 * Each argument is matched to a row of the option table, its values are gathered, and the row's
 * function changes the shared settings. Messages kept in the log on the way decide whether a
 * strict run is refused and also go into the report header, so a header holds only what was logged
 * before it was built. The output methods print their own error and return false, leaving the exit
 * status to the caller.
 */
#include "cli/quorvan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "cli/options.h"
#include "run/settingsValidation.h"
#include "run/signature.h"
#include "util/outputFile.h"
#include "util/version.h"
#include "writers/htmlReport.h"
#include "writers/jsonReport.h"
#include "writers/scoreMatrix.h"
#include "writers/scoreTable.h"
#include "writers/textReport.h"
#include "writers/tsvReport.h"

namespace quorvan {

namespace {

// Which argument an option's value comes from, if any; moves i past what it takes.
std::vector<const char*> takeValues(const Option& option, int argc, char** argv, int& i) {
  // On return i rests on the last argument taken, and the caller's ++i steps past it. For a LIST
  // option at 1 followed by "a", "b" and "-y", i ends at 3 and the scan resumes at "-y" in 4.
  std::vector<const char*> values;
  // An empty argument counts as a value, because its first character is the terminator and not
  // "-".
  auto nextIsValue = [&] { return i + 1 < argc && argv[i + 1][0] != '-'; };
  auto nextIsFile = [&] {
    return nextIsValue() || (i + 1 < argc && std::strcmp(argv[i + 1], "-") == 0);
  };
  switch (option.kind) {
    case ValueKind::NONE: break;
    case ValueKind::OPTIONAL:
      if (nextIsValue()) values.push_back(argv[++i]);
      break;
    case ValueKind::OPTIONAL_FILE:
      if (nextIsFile()) values.push_back(argv[++i]);
      break;
    case ValueKind::LIST:
      while (nextIsValue()) values.push_back(argv[++i]);
      break;
    case ValueKind::FILE_LIST:
      while (nextIsFile()) values.push_back(argv[++i]);
      break;
    case ValueKind::REQUIRED:
      // No look at the first character here, so a value such as "-5" is possible. At the end of
      // the line the list stays empty and the option's own function has to deal with that.
      if (i + 1 < argc) values.push_back(argv[++i]);
      break;
  }
  return values;
}

// An option that sets one value keeps only its last; said, since the earlier was meant too.
// A metric's option adds a metric each time, and a flag set twice is set.
bool setsOneValue(const Option& option) {
  return option.metric == nullptr && option.kind != ValueKind::NONE &&
         option.kind != ValueKind::LIST && option.kind != ValueKind::FILE_LIST;
}

}  // namespace

int Quorvan::getParameters(int argc, char** argv) {
  // Recorded in full before the scan, which skips over values, because the report header repeats
  // the whole command line without the program name.
  for (int i = 1; i < argc; ++i) settings.arguments.emplace_back(argv[i]);
  std::vector<const Option*> given;
  for (int i = 1; i < argc; ++i) {
    const Option* option = findOption(argv[i]);
    if (option == nullptr) {
      std::cerr << "ERROR: Parameter mismatch at " << argv[i] << '\n';
      const std::string meant = nearestOption(argv[i]);
      if (!meant.empty()) std::cerr << "  did you mean " << meant << "?\n";
      printShortHelp();
      return 1;
    }
    // Rows are compared by address, so two forms of one row count as the same option. This must
    // precede takeValues, which moves i off the option's name.
    if (setsOneValue(*option) && std::find(given.begin(), given.end(), option) != given.end()) {
      std::cerr << "Warning: " << argv[i] << " is given more than once; the last value counts\n";
    }
    given.push_back(option);
    const std::vector<const char*> values = takeValues(*option, argc, argv, i);
    // A metric that is left out can still return CONTINUE, so an unchanged count is the only sign
    // of it. The hint is then printed and the scan goes on.
    const size_t metricsBefore = settings.metrics.size();
    const ScanStep step = option->applyTo(settings, values, messages());
    // A refused value, or a metric left out for its argument: say what would be taken.
    const bool refused = step == ScanStep::REFUSED ||
                         (option->metric != nullptr && settings.metrics.size() == metricsBefore);
    if (const std::string valid = refused ? validValues(*option) : ""; !valid.empty()) {
      messages() << "  valid values: " << valid << '\n';
    }
    switch (step) {
      case ScanStep::CONTINUE: break;
      case ScanStep::REFUSED: return 1;
      case ScanStep::HELP: return 2;
      case ScanStep::INFORMED: return 3;
    }
  }
  // Checked only after the whole line is read, so that the order of options does not matter to
  // rules that span several settings.
  const std::optional<SettingsRefusal> refusal = validateSettings(settings, InputSource::FILES);
  if (refusal) {
    std::cerr << refusal->refusal.lines();
    if (refusal->showsUsage) printShortHelp();
    return refusal->refusal.status();
  }
  // Intervals were asked a level but no samples: nothing would show the level.
  if (settings.strict && settings.hasConfidenceLevel && settings.bootstrapSize == 0) {
    std::cerr << "ERROR: -cl has no effect without -conf (--strict)\n";
    return 1;
  }
  // Covers what was logged up to here; warnings from the run itself need another call afterwards.
  return refusedByStrict() ? 1 : 0;
}

bool Quorvan::refusedByStrict() {
  // The log is tested before the refusal is written, since that line goes through the same log.
  if (!settings.strict || log.messages().empty()) return false;
  messages() << "ERROR: --strict refuses a run that warns\n";
  return true;
}

std::string Quorvan::tableOf(const RunResult& result) const {
  // Any format other than TABLE and MARKDOWN falls to LaTeX, so report calls this only for the
  // three table formats.
  const TableStyle style = settings.format == ReportFormat::TABLE      ? TableStyle::TEXT
                           : settings.format == ReportFormat::MARKDOWN ? TableStyle::MARKDOWN
                                                                       : TableStyle::LATEX;
  return ScoreTable(style, settings.precision).write(result, result.comparisons);
}

ReportHeader Quorvan::headerOf(const Run& run, std::time_t start, std::time_t end) const {
  return {settings.arguments,
          start,
          end,
          quorvanVersion(),
          runSignature(settings, run.getMetrics(), run.getResult()),
          log.messages()};
}

std::string Quorvan::report(const Run& run, std::time_t start, std::time_t end,
                            const Analysis* analysis) const {
  const ReportHeader header = headerOf(run, start, end);
  switch (settings.format) {
    case ReportFormat::JSON:
      // An analysis may exist just for the HTML page, so the JSON report gets it only when the
      // settings ask for it there.
      return JsonReport().write(run.getResult(), header,
                                settings.analysis.json ? analysis : nullptr);
    case ReportFormat::TSV: return TsvReport().write(run.getResult(), header);
    case ReportFormat::TABLE:
    case ReportFormat::MARKDOWN:
    case ReportFormat::LATEX: return tableOf(run.getResult());
    case ReportFormat::TEXT: break;
  }
  const TextOptions text{settings.precision, settings.showDetails, settings.showSignature};
  return TextReport(text).write(run.getResult(), header);
}

bool Quorvan::outputRatings(const Run& run, std::time_t start, std::time_t end,
                            const Analysis* analysis) const {
  // The report comes first, and if it fails the HTML page is not attempted.
  if (!writeReport(this->report(run, start, end, analysis))) return false;
  if (analysis == nullptr || settings.analysis.htmlFile.empty()) return true;
  const std::string page = HtmlReport(HtmlReport::MAX_BYTES, settings.precision)
                               .write(run.getResult(), *analysis, headerOf(run, start, end));
  const std::string problem = writeWholeFile(settings.analysis.htmlFile, page);
  if (problem.empty()) return true;
  std::cerr << "ERROR: on writing the HTML report to " << settings.analysis.htmlFile << "\n  "
            << problem << '\n';
  return false;
}

bool Quorvan::writeReport(const std::string& report) const {
  // For standard output the flush has to come before the close, which acts on the descriptor
  // directly and would lose bytes still buffered by stdio.
  if (!settings.hasOutputFile) {
    // Some file systems report a failed write only when the file is closed; nothing is
    // written to standard output after the report.
    const bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size() &&
                         std::fflush(stdout) == 0 && ::close(STDOUT_FILENO) == 0;
    if (!written) std::cerr << "ERROR: on writing results to standard output\n";
    return written;
  }
  const std::string problem = writeWholeFile(settings.outputFile, report);
  if (problem.empty()) return true;
  std::cerr << "ERROR: on writing results to " << settings.outputFile << "\n  " << problem << '\n';
  return false;
}

bool Quorvan::outputPairwise(const Run::PairwiseMatrix& matrix) const {
  const std::string& path = settings.pairwiseFile;
  const ScoreMatrix scores{matrix.values, matrix.rows, matrix.columns};
  // Only a name ending in ".npy" selects the NumPy form; any other, "-" included, gets
  // tab-separated text.
  const std::string bytes = path.ends_with(".npy") ? matrixNpy(scores) : matrixTsv(scores);
  // A link planted where the file is to be written is not followed.
  const int fd = path == "-" ? STDOUT_FILENO
                             : ::open(path.c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  bool written = fd >= 0;
  for (size_t done = 0; written && done < bytes.size();) {
    // A write may take only part of the bytes. With 10000 to write and 4096 taken, the next call
    // starts at offset 4096 with 5904 left.
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, otherwise the loop could spin without progress.
    written = wrote > 0;
    if (written) done += static_cast<size_t>(wrote);
  }
  // Closed even after a failed write, and a failing close can only turn success into failure. For
  // "-" this closes standard output itself.
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) {
    std::cerr << "ERROR: on writing the pairwise scores to "
              << (path == "-" ? std::string("standard output") : path) << '\n';
  }
  return written;
}

}  // namespace quorvan
