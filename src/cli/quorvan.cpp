#include "cli/quorvan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/options.h"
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

const char* refuseNewCombinations(const RunSettings& settings) {
  const bool ldr = (settings.fileFormat & LDR_FORMAT) != 0;
  if (!settings.textTokenizer.empty() && settings.tokenizer == TokenizerKind::MTEVAL) {
    return "ERROR: --tokenizer cannot be combined with -T";
  }
  if (settings.unicodeLowercase && settings.caseSensitive) {
    return "ERROR: --unicode-lowercase cannot be combined with -s";
  }
  if (settings.joinDocs && (settings.fileFormat & MTEVAL_FORMAT) == 0) {
    return "ERROR: --join-docs needs -M or -MT";
  }
  if (settings.joinDocs && settings.dirInput) return "ERROR: --join-docs cannot be combined with -d";
  // Tree-layer input has no segment text to tokenize, lowercase or read characters of.
  if (ldr && !settings.textTokenizer.empty()) return "ERROR: --tokenizer cannot be combined with -LDR";
  if (ldr && settings.unicodeLowercase) {
    return "ERROR: --unicode-lowercase cannot be combined with -LDR";
  }
  if (ldr && (settings.storeTransl() & SEGMENT_TEXT)) {
    return "ERROR: --chrf cannot be combined with -LDR";
  }
  return nullptr;
}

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
  if (checkParameters() != 0) {
    printShortHelp();
    return 1;
  }
  return checkOutputFile();
}

int Quorvan::checkParameters() {
  const char* refusal = nullptr;
  const unsigned store = settings.storeTransl();
  if ((store & LEMETRIC_WORDS) && (store & (METEOR_WORDS | PLAIN_SENTENCES))) {
    refusal = "ERROR: Cannot compute SempPOS with other metrics";
  } else if ((settings.fileFormat & MTEVAL_FORMAT) && (settings.fileFormat & LDR_FORMAT)) {
    refusal = "ERROR: Cannot use -M (-MT) and -LDR parameter for the same input";
  } else if (settings.candidateFile.empty()) {
    refusal = "ERROR: Candidate file missing";
  } else if (settings.referenceFile.empty()) {
    refusal = "ERROR: Reference file missing";
  } else if (!settings.anyMetric()) {
    refusal = "ERROR: No metrics were specified";
  } else if (const auto count =
                 std::count(settings.candidateFile.begin(), settings.candidateFile.end(), "-");
             count > 1) {
    refusal = "ERROR: Standard input (-) can be read only once";
  } else if (count == 1 && (settings.reader != ReaderKind::PLAIN || settings.dirInput)) {
    refusal = "ERROR: Standard input (-) is read as plain text only, not with -M, -MT, -LDR or -d";
  } else if (settings.getBootstrap && settings.bootstrapSize == 0) {
    refusal = "ERROR: --output_bs_scores needs -conf with at least one sample";
  } else {
    refusal = refuseNewCombinations(settings);
  }
  if (refusal == nullptr) return 0;
  std::cerr << refusal << '\n';
  return 1;
}

// The report file is created before it is written, so a report over one of the inputs
// would destroy it; with -d the inputs are the directories' entries.
int Quorvan::checkOutputFile() const {
  struct stat output {};
  if (!settings.hasOutputFile || ::stat(settings.outputFile.c_str(), &output) != 0 ||
      !S_ISREG(output.st_mode)) {
    return 0;
  }
  auto isOutput = [&output](const struct stat& input) {
    return input.st_dev == output.st_dev && input.st_ino == output.st_ino;
  };
  auto fileIsOutput = [&isOutput](const char* path) {
    struct stat input {};
    return ::stat(path, &input) == 0 && isOutput(input);
  };
  auto namesOutput = [&](const std::string& argument, bool candidate) {
    if (settings.dirInput) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(argument, error)) {
        if (fileIsOutput(entry.path().c_str())) return true;
      }
      return false;
    }
    struct stat input {};
    if (candidate && argument == "-") return ::fstat(STDIN_FILENO, &input) == 0 && isOutput(input);
    return fileIsOutput(argument.c_str());
  };
  for (const bool candidate : {true, false}) {
    for (const std::string& argument : candidate ? settings.candidateFile : settings.referenceFile) {
      if (!namesOutput(argument, candidate)) continue;
      std::cerr << "ERROR: Output file '" << settings.outputFile << "' is also an input file\n";
      return 1;
    }
  }
  return 0;
}

std::string Quorvan::report(const Run& run, std::time_t start, std::time_t end) const {
  const ReportHeader header{settings.arguments, start, end, quorvanVersion(),
                            runSignature(settings, run.getMetrics(), run.getResult())};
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
  bool written = file != nullptr && std::fwrite(report.data(), 1, report.size(), file) == report.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::cerr << "ERROR: on writing results to " << settings.outputFile << '\n';
  return written;
}

}  // namespace quorvan
