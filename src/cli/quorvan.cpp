#include "cli/quorvan.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "cli/options.h"
#include "run/settingsValidation.h"
#include "run/signature.h"
#include "util/version.h"
#include "writers/htmlReport.h"
#include "writers/jsonReport.h"
#include "writers/textReport.h"
#include "writers/tsvReport.h"

namespace quorvan {

namespace {

// Which argument an option's value comes from, if any; moves i past what it takes.
std::vector<const char*> takeValues(const Option& option, int argc, char** argv, int& i) {
  std::vector<const char*> values;
  auto nextIsValue = [&] { return i + 1 < argc && argv[i + 1][0] != '-'; };
  auto nextIsFile = [&] {
    return nextIsValue() || (i + 1 < argc && std::strcmp(argv[i + 1], "-") == 0);
  };
  switch (option.kind) {
    case ValueKind::NONE: break;
    case ValueKind::OPTIONAL:
      if (nextIsValue()) values.push_back(argv[++i]);
      break;
    case ValueKind::LIST:
      while (nextIsValue()) values.push_back(argv[++i]);
      break;
    case ValueKind::FILE_LIST:
      while (nextIsFile()) values.push_back(argv[++i]);
      break;
    case ValueKind::REQUIRED:
      if (i + 1 < argc) values.push_back(argv[++i]);
      break;
  }
  return values;
}

}  // namespace

int Quorvan::getParameters(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) settings.arguments.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    const Option* option = findOption(argv[i]);
    if (option == nullptr) {
      std::cerr << "ERROR: Parameter mismatch at " << argv[i] << '\n';
      printShortHelp();
      return 1;
    }
    const std::vector<const char*> values = takeValues(*option, argc, argv, i);
    switch (option->applyTo(settings, values, std::cerr)) {
      case ScanStep::CONTINUE: break;
      case ScanStep::REFUSED: return 1;
      case ScanStep::HELP: return 2;
      case ScanStep::INFORMED: return 3;
    }
  }
  const std::optional<SettingsRefusal> refusal = validateSettings(settings, InputSource::FILES);
  if (!refusal) return 0;
  std::cerr << refusal->refusal.lines();
  if (refusal->showsUsage) printShortHelp();
  return refusal->refusal.status();
}

namespace {

ReportHeader headerOf(const RunSettings& settings, const Run& run, std::time_t start,
                      std::time_t end) {
  return {settings.arguments, start, end, quorvanVersion(),
          runSignature(settings, run.getMetrics(), run.getResult())};
}

// The whole text to a new file (or one cut to nothing); false when any step fails.
bool writeWhole(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  return written;
}

}  // namespace

std::string Quorvan::report(const Run& run, std::time_t start, std::time_t end,
                            const Analysis* analysis) const {
  const ReportHeader header = headerOf(settings, run, start, end);
  switch (settings.format) {
    case ReportFormat::JSON:
      return JsonReport().write(run.getResult(), header,
                                settings.analysis.json ? analysis : nullptr);
    case ReportFormat::TSV: return TsvReport().write(run.getResult(), header);
    case ReportFormat::TEXT: break;
  }
  const TextOptions text{settings.precision, settings.showDetails, settings.showSignature};
  return TextReport(text).write(run.getResult(), header);
}

bool Quorvan::outputRatings(const Run& run, std::time_t start, std::time_t end,
                            const Analysis* analysis) const {
  if (!writeReport(this->report(run, start, end, analysis))) return false;
  if (analysis == nullptr || settings.analysis.htmlFile.empty()) return true;
  const std::string page =
      HtmlReport().write(run.getResult(), *analysis, headerOf(settings, run, start, end));
  if (writeWhole(settings.analysis.htmlFile, page)) return true;
  std::cerr << "ERROR: on writing the HTML report to " << settings.analysis.htmlFile << '\n';
  return false;
}

bool Quorvan::writeReport(const std::string& report) const {
  if (!settings.hasOutputFile) {
    // Some file systems report a failed write only when the file is closed; nothing is
    // written to standard output after the report.
    const bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size() &&
                         std::fflush(stdout) == 0 && ::close(STDOUT_FILENO) == 0;
    if (!written) std::cerr << "ERROR: on writing results to standard output\n";
    return written;
  }
  const bool written = writeWhole(settings.outputFile, report);
  if (!written) std::cerr << "ERROR: on writing results to " << settings.outputFile << '\n';
  return written;
}

}  // namespace quorvan
