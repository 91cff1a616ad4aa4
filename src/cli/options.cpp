#include "cli/options.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/quorvan.h"
#include "metrics/metricRegistry.h"
#include "util/diagnostics.h"
#include "util/support.h"
#include "tokenizers/tokenizerRegistry.h"
#include "util/version.h"

namespace quorvan {

namespace {

using Values = std::span<const char* const>;

const char* valueOr(Values values, const char* fallback) {
  return values.empty() ? fallback : values.front();
}

void chooseFormat(RunSettings& settings, ReaderKind reader, unsigned format) {
  settings.reader = reader;
  settings.fileFormat = (settings.fileFormat & ~PLAIN_FORMAT) | format;
}

ScanStep candidates(RunSettings& settings, Values values, std::ostream& messages) {
  settings.candidateFile.insert(settings.candidateFile.end(), values.begin(), values.end());
  if (!settings.candidateFile.empty()) return ScanStep::CONTINUE;
  messages << "ERROR: Candidate translation file missing\n";
  Quorvan::printShortHelp();
  return ScanStep::REFUSED;
}

ScanStep references(RunSettings& settings, Values values, std::ostream& messages) {
  settings.referenceFile.insert(settings.referenceFile.end(), values.begin(), values.end());
  if (!settings.referenceFile.empty()) return ScanStep::CONTINUE;
  messages << "ERROR: Reference translation(s) are missing\n";
  return ScanStep::REFUSED;
}

ScanStep output(RunSettings& settings, Values values, std::ostream& messages) {
  settings.hasOutputFile = !values.empty();
  if (settings.hasOutputFile) {
    settings.outputFile = values.front();
  } else {
    messages << "Warning: Output file missing (using standard output)\n";
  }
  return ScanStep::CONTINUE;
}

// More samples than this would only hold memory and time without narrowing the bounds.
constexpr int MAX_SAMPLES = 1000000;

ScanStep confidenceIntervals(RunSettings& settings, Values values, std::ostream& messages) {
  int size = values.empty() ? 1000 : strToInt(values.front());
  if (size == -1 || size > MAX_SAMPLES) {
    messages << "Warning: parameter -conf is not followed by a number. Using default size of "
                "samples (1000)\n";
    size = 1000;
  }
  settings.bootstrapSize = size;
  return ScanStep::CONTINUE;
}

ScanStep confidenceLevel(RunSettings& settings, Values values, std::ostream& messages) {
  settings.confLevel = 25;
  if (values.empty()) return ScanStep::CONTINUE;
  const double level = std::strtod(values.front(), nullptr);
  if (level > 0 && level < 1) {
    settings.confLevel = static_cast<int>((1 - level) * 500);
  } else {
    messages << "Warning: parameter -cl is not followed by a float number in (0, 1). Using "
                "default confidence level (95%)\n";
  }
  return ScanStep::CONTINUE;
}

// A whole decimal number from 0 to limit, or -1.
long long boundedNumber(Values values, long long limit) {
  if (values.empty()) return -1;
  const std::string_view text = values.front();
  if (text.empty() || text.size() > 19) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > limit) return -1;
  }
  return value;
}

ScanStep seed(RunSettings& settings, Values values, std::ostream& messages) {
  const long long value = boundedNumber(values, 4294967295LL);
  if (value < 0) {
    messages << "ERROR: Bad usage of --seed\n";
    return ScanStep::REFUSED;
  }
  settings.hasSeed = true;
  settings.seed = static_cast<unsigned>(value);
  return ScanStep::CONTINUE;
}

ScanStep threads(RunSettings& settings, Values values, std::ostream& messages) {
  const long long value = boundedNumber(values, 1000000);
  if (value < 1) {
    messages << "ERROR: Bad usage of --threads\n";
    return ScanStep::REFUSED;
  }
  settings.threads = static_cast<unsigned>(value);
  return ScanStep::CONTINUE;
}

ScanStep format(RunSettings& settings, Values values, std::ostream& messages) {
  const std::string_view name = valueOr(values, "");
  if (name == "text") {
    settings.format = ReportFormat::TEXT;
  } else if (name == "json") {
    settings.format = ReportFormat::JSON;
  } else if (name == "tsv") {
    settings.format = ReportFormat::TSV;
  } else {
    messages << "ERROR: Bad usage of --format\n";
    return ScanStep::REFUSED;
  }
  return ScanStep::CONTINUE;
}

ScanStep digits(RunSettings& settings, Values values, std::ostream& messages) {
  const long long value = boundedNumber(values, 17);
  if (value < 1) {
    messages << "ERROR: Bad usage of --digits\n";
    return ScanStep::REFUSED;
  }
  settings.precision = static_cast<int>(value);
  return ScanStep::CONTINUE;
}

// The resamples or trials of a paired test: the default without a value, else 1 to 10^7.
ScanStep pairedCount(int& count, Values values, int fallback, std::ostream& messages,
                     const char* refusal) {
  const long long value = values.empty() ? fallback : boundedNumber(values, 10000000);
  if (value < 1) {
    messages << refusal << '\n';
    return ScanStep::REFUSED;
  }
  count = static_cast<int>(value);
  return ScanStep::CONTINUE;
}

ScanStep help(RunSettings&, Values, std::ostream&) {
  Quorvan::printHelp();
  return ScanStep::HELP;
}

ScanStep tokenizer(RunSettings& settings, Values values, std::ostream& messages) {
  if (values.empty() || !isTokenizerName(values.front())) {
    messages << "ERROR: Bad usage of --tokenizer\n";
    return ScanStep::REFUSED;
  }
  settings.textTokenizer = values.front();
  return ScanStep::CONTINUE;
}

// A refused argument prints the row's line and leaves the metric out; the scan goes on.
ScanStep applyMetric(const MetricRow& row, RunSettings& settings, Values values,
                     std::ostream& messages) {
  MetricSpec spec{row.kind, valueOr(values, row.defaultArgument)};
  try {
    makeMetric(spec);
    settings.metrics.push_back(std::move(spec));
  } catch (const Refusal& refusal) {
    messages << refusal.lines();
  }
  return ScanStep::CONTINUE;
}

const Option OPTIONS[] = {
    {"-c", "--candidate", ValueKind::FILE_LIST, candidates},
    {"-r", "--reference", ValueKind::LIST, references},
    {"-o", "--output", ValueKind::OPTIONAL, output},
    {"-M", "--mteval-file-format", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       chooseFormat(s, ReaderKind::MTEVAL, MTEVAL_FORMAT);
       return ScanStep::CONTINUE;
     }},
    {"-T", "--tokenize", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.tokenizer = TokenizerKind::MTEVAL;
       return ScanStep::CONTINUE;
     }},
    {"-MT", "--mteval-input", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.tokenizer = TokenizerKind::MTEVAL;
       chooseFormat(s, ReaderKind::MTEVAL, MTEVAL_FORMAT);
       return ScanStep::CONTINUE;
     }},
    {"-LDR", "--lindral-input", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream&) {
       s.ldrLayer = valueOr(values, "TCzechA");
       chooseFormat(s, ReaderKind::LDR, LDR_FORMAT);
       return ScanStep::CONTINUE;
     }},
    {"-s", "--case-sensitive", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.caseSensitive = true;
       return ScanStep::CONTINUE;
     }},
    {"-conf", "--confidence-intervals", ValueKind::OPTIONAL, confidenceIntervals},
    {"-cl", "--confidence-level", ValueKind::OPTIONAL, confidenceLevel},
    {"-v", "--verbose", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.verbose = 1;
       return ScanStep::CONTINUE;
     }},
    {"-h", "-help", ValueKind::NONE, help},
    {nullptr, "--help", ValueKind::NONE,
     [](RunSettings&, Values, std::ostream&) {
       printLongHelp();
       return ScanStep::INFORMED;
     },
     "", "Print this help and end with status 0"},
    {nullptr, "--seed", ValueKind::REQUIRED, seed, "N",
     "Seed every random draw of the run with N (0 to 4294967295): the same seed gives\n"
     "\t\t\tthe same bootstrap samples on every machine with the same C library"},
    {nullptr, "--threads", ValueKind::REQUIRED, threads, "N",
     "Use N worker threads (default: every core the process may use); the results\n"
     "\t\t\tare the same for every N"},
    {nullptr, "--tokenizer", ValueKind::REQUIRED, tokenizer, "NAME",
     "Tokenize every segment before the word metrics see it: none (split on Unicode\n"
     "\t\t\twhite space), 13a, intl or char; not with -T"},
    {nullptr, "--unicode-lowercase", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.unicodeLowercase = true;
       return ScanStep::CONTINUE;
     },
     "", "Fold case by Unicode's lowercase mapping instead of A-Z only; not with -s"},
    {nullptr, "--join-docs", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.joinDocs = true;
       return ScanStep::CONTINUE;
     },
     "", "With -M or -MT: the documents of one sysid in a set are one translation, the\n"
     "\t\t\treference documents taken in the candidate's docid order"},
    {nullptr, "--format", ValueKind::REQUIRED, format, "text|json|tsv",
     "Write the report as text (default), as one JSON document, or as tab-separated\n"
     "\t\t\tvalues; JSON and TSV give every number in full and the run's signature"},
    {nullptr, "--digits", ValueKind::REQUIRED, digits, "N",
     "Significant digits of the numbers of the text report, 1 to 17 (default 4); 17\n"
     "\t\t\tgives each number in full, as short as it reads back the same"},
    {nullptr, "--details", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.showDetails = true;
       return ScanStep::CONTINUE;
     },
     "",
     "Text report: list what each total is made of (precisions, lengths, penalties)\n"
     "\t\t\tunder its line"},
    {nullptr, "--signature", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.showSignature = true;
       return ScanStep::CONTINUE;
     },
     "",
     "Text report: end with the run's signature, one line naming every setting\n"
     "\t\t\tthat changes a score"},
    {nullptr, "--version", ValueKind::NONE,
     [](RunSettings&, Values, std::ostream&) {
       std::cout << "quorvan " << quorvanVersion() << '\n';
       return ScanStep::INFORMED;
     },
     "", "Print the program's version and end with status 0"},
    {nullptr, "--paired-bs", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return pairedCount(s.pairedBootstrapSize, values, 1000, messages,
                          "ERROR: Bad usage of --paired-bs");
     },
     "[N]",
     "Paired bootstrap resampling of every system against the baseline with N\n"
     "\t\t\tresamples (default 1000): mean, 95% half-width and p-value per metric"},
    {nullptr, "--paired-ar", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return pairedCount(s.pairedRandomizationTrials, values, 10000, messages,
                          "ERROR: Bad usage of --paired-ar");
     },
     "[N]",
     "Approximate randomization of every system against the baseline with N trials\n"
     "\t\t\t(default 10000): p-value per metric"},
    {nullptr, "--baseline", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       if (values.empty()) {
         messages << "ERROR: Bad usage of --baseline\n";
         return ScanStep::REFUSED;
       }
       s.hasBaseline = true;
       s.baselineName = values.front();
       return ScanStep::CONTINUE;
     },
     "NAME",
     "The system the paired tests compare every other with, named as the report\n"
     "\t\t\tnames it (default: the first candidate system)"},
    {nullptr, "--output_bs_scores", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.getBootstrap = true;
       return ScanStep::CONTINUE;
     }},
    {"-d", "--dir-input", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.dirInput = true;
       return ScanStep::CONTINUE;
     }},
};

// An option whose value is a file name the analysis reads or writes.
template <std::string AnalysisOptions::*field>
ScanStep analysisFile(RunSettings& settings, Values values, std::ostream& messages,
                      const char* refusal) {
  if (values.empty() || *values.front() == '\0') {
    messages << refusal << '\n';
    return ScanStep::REFUSED;
  }
  settings.analysis.*field = values.front();
  return ScanStep::CONTINUE;
}

const Option ANALYSIS_OPTIONS[] = {
    {nullptr, "--html", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return analysisFile<&AnalysisOptions::htmlFile>(s, values, messages,
                                                       "ERROR: Bad usage of --html");
     },
     "FILE",
     "Also write the analysis report to FILE: one self-contained HTML page with the\n"
     "\t\t\tscores, word accuracy by frequency, sentence buckets, n-gram differences,\n"
     "\t\t\texamples, checks and the segments, against the first reference"},
    {nullptr, "--analysis", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.analysis.json = true;
       return ScanStep::CONTINUE;
     },
     "", "With --format json: the analysis report's numbers under \"analysis\""},
    {nullptr, "--freq-file", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return analysisFile<&AnalysisOptions::freqFile>(s, values, messages,
                                                       "ERROR: Bad usage of --freq-file");
     },
     "FILE", "Word frequencies of the analysis from FILE's word<TAB>count lines"},
    {nullptr, "--freq-corpus", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return analysisFile<&AnalysisOptions::freqCorpus>(s, values, messages,
                                                         "ERROR: Bad usage of --freq-corpus");
     },
     "FILE", "Word frequencies of the analysis counted in the plain-text corpus FILE"},
    {nullptr, "--compare", ValueKind::LIST,
     [](RunSettings& s, Values values, std::ostream& messages) {
       if (values.size() != 2) {
         messages << "ERROR: Bad usage of --compare\n";
         return ScanStep::REFUSED;
       }
       s.analysis.compare.assign(values.begin(), values.end());
       return ScanStep::CONTINUE;
     },
     "A B", "The two systems the analysis compares (default: the first two)"},
    {nullptr, "--examples", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       const long long value = boundedNumber(values, 100000);
       if (value < 0) {
         messages << "ERROR: Bad usage of --examples\n";
         return ScanStep::REFUSED;
       }
       s.analysis.examples = static_cast<size_t>(value);
       return ScanStep::CONTINUE;
     },
     "K", "The analysis shows the K segments each compared system wins most (default 10)"},
    {nullptr, "--source", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return analysisFile<&AnalysisOptions::sourceFile>(s, values, messages,
                                                         "ERROR: Bad usage of --source");
     },
     "FILE", "The source segments, one a line, for the analysis's check of copied sources"},
};

const Option CHRF_WHITESPACE = {
    nullptr, "--chrf-whitespace", ValueKind::NONE,
    [](RunSettings& s, Values, std::ostream&) {
      s.chrfWhitespace = true;
      return ScanStep::CONTINUE;
    },
    "", "chrF keeps white space in its character n-grams, except at the end of a segment"};

// The fixed rows, then a row per metric, then the settings of the metrics.
std::vector<Option> buildOptions() {
  std::vector<Option> options(std::begin(OPTIONS), std::end(OPTIONS));
  for (const MetricRow& row : metricRows()) {
    const ValueKind kind = row.takesArgument ? ValueKind::OPTIONAL : ValueKind::NONE;
    Option option{row.shortForm, row.longForm, kind, nullptr, row.valueHelp, row.help};
    option.metric = &row;
    options.push_back(option);
  }
  options.push_back(CHRF_WHITESPACE);
  options.insert(options.end(), std::begin(ANALYSIS_OPTIONS), std::end(ANALYSIS_OPTIONS));
  return options;
}

const std::vector<Option>& allOptions() {
  static const std::vector<Option> options = buildOptions();
  return options;
}

bool matches(const char* arg, const char* form) {
  return form != nullptr && std::strcmp(arg, form) == 0;
}

}  // namespace

ScanStep Option::applyTo(RunSettings& settings, std::span<const char* const> values,
                         std::ostream& messages) const {
  if (metric != nullptr) return applyMetric(*metric, settings, values, messages);
  return apply(settings, values, messages);
}

std::span<const Option> optionTable() { return allOptions(); }

void printLongHelp() {
  Quorvan::printHelp();
  std::string text = "Further options:\n\n";
  for (const Option& option : allOptions()) {
    if (option.help == nullptr) continue;
    text += "\t ";
    text += option.longForm;
    if (*option.valueHelp != '\0') {
      text += ' ';
      text += option.valueHelp;
    }
    text += "\n\t\t";
    text += option.help;
    text += "\n\n";
  }
  std::cout << text;
}

const Option* findOption(const char* arg) {
  for (const Option& option : allOptions()) {
    if (matches(arg, option.shortForm) || matches(arg, option.longForm)) return &option;
  }
  return nullptr;
}

}  // namespace quorvan
