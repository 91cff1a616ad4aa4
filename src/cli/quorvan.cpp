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
      const std::string meant = nearestOption(argv[i]);
      if (!meant.empty()) std::cerr << "  did you mean " << meant << "?\n";
      printShortHelp();
      return 1;
    }
    const std::vector<const char*> values = takeValues(*option, argc, argv, i);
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
  return refusedByStrict() ? 1 : 0;
}

bool Quorvan::refusedByStrict() {
  if (!settings.strict || log.messages().empty()) return false;
  messages() << "ERROR: --strict refuses a run that warns\n";
  return true;
}

std::string Quorvan::report(const Run& run, std::time_t start, std::time_t end) const {
  const ReportHeader header{settings.arguments,
                            start,
                            end,
                            quorvanVersion(),
                            runSignature(settings, run.getMetrics(), run.getResult()),
                            log.messages()};
  switch (settings.format) {
    case ReportFormat::JSON: return JsonReport().write(run.getResult(), header);
    case ReportFormat::TSV: return TsvReport().write(run.getResult(), header);
    case ReportFormat::TEXT: break;
  }
  const TextOptions text{settings.precision, settings.showDetails, settings.showSignature};
  return TextReport(text).write(run.getResult(), header);
}

bool Quorvan::outputRatings(const Run& run, std::time_t start, std::time_t end) const {
  const std::string report = this->report(run, start, end);
  if (!settings.hasOutputFile) {
    // Some file systems report a failed write only when the file is closed; nothing is
    // written to standard output after the report.
    const bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size() &&
                         std::fflush(stdout) == 0 && ::close(STDOUT_FILENO) == 0;
    if (!written) std::cerr << "ERROR: on writing results to standard output\n";
    return written;
  }
  std::FILE* file = std::fopen(settings.outputFile.c_str(), "w");
  bool written =
      file != nullptr && std::fwrite(report.data(), 1, report.size(), file) == report.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::cerr << "ERROR: on writing results to " << settings.outputFile << '\n';
  return written;
}

}  // namespace quorvan
