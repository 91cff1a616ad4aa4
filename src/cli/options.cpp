#include "cli/options.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <iostream>

#include "metrics/bleu.h"
#include "metrics/chrf.h"
#include "metrics/fmeasure.h"
#include "metrics/functor.h"
#include "metrics/gtm.h"
#include "metrics/meteor.h"
#include "metrics/nist.h"
#include "metrics/per.h"
#include "metrics/semPos.h"
#include "metrics/ter.h"
#include "metrics/void.h"
#include "metrics/wer.h"
#include "cli/quorvan.h"
#include "util/support.h"
#include "tokenizers/textTokenizer.h"
#include "util/version.h"

namespace quorvan {

namespace {

using Values = std::span<const char* const>;

const char* valueOr(Values values, const char* fallback) {
  return values.empty() ? fallback : values.front();
}

// Constructs a metric into its family; a refused argument prints the option's line and
// leaves the metric out.
template <class M, class... Args>
void addMetric(RunSettings& settings, std::vector<std::unique_ptr<Metric>>& family,
               std::ostream& messages, const char* refusal, Args&&... args) {
  try {
    family.push_back(std::make_unique<M>(std::forward<Args>(args)...));
    settings.storeTransl |= family.back()->translationKind();
  } catch (const char*) {
    messages << refusal << '\n';
  }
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

ScanStep per(RunSettings& settings, Values, std::ostream& messages) {
  try {
    settings.unigramMetrics.push_back(std::make_unique<PER>());
    settings.storeTransl |= PLAIN_WORDS;
  } catch (...) {
    messages << "ERROR: while initializing PER (metric will not be computed)\n";
  }
  return ScanStep::CONTINUE;
}

ScanStep wer(RunSettings& settings, Values, std::ostream& messages) {
  try {
    settings.distanceMetrics.push_back(std::make_unique<WER>());
    settings.storeTransl |= PLAIN_WORDS;
  } catch (...) {
    messages << "Error while initializing WER (metric will not be computed)\n";
  }
  return ScanStep::CONTINUE;
}

ScanStep tokenizer(RunSettings& settings, Values values, std::ostream& messages) {
  if (values.empty() || !isTokenizerName(values.front())) {
    messages << "ERROR: Bad usage of --tokenizer\n";
    return ScanStep::REFUSED;
  }
  settings.textTokenizer = values.front();
  return ScanStep::CONTINUE;
}

ScanStep chrf(RunSettings& settings, std::ostream& messages, const char* chrfSettings) {
  const size_t before = settings.ngramMetrics.size();
  addMetric<ChrF>(settings, settings.ngramMetrics, messages,
                  "ERROR: Bad usage of --chrf (metric will not be computed)", chrfSettings);
  if (settings.ngramMetrics.size() == before) return ScanStep::CONTINUE;
  auto* metric = static_cast<ChrF*>(settings.ngramMetrics.back().get());
  metric->setKeepWhiteSpace(settings.chrfWhitespace);
  settings.chrfMetrics.push_back(metric);
  return ScanStep::CONTINUE;
}

ScanStep chrfWhitespace(RunSettings& settings, Values, std::ostream&) {
  settings.chrfWhitespace = true;
  for (ChrF* metric : settings.chrfMetrics) metric->setKeepWhiteSpace(true);
  return ScanStep::CONTINUE;
}

template <class M>
ScanStep leMetric(RunSettings& settings, Values values, std::ostream& messages,
                  const char* refusal) {
  addMetric<M>(settings, settings.leMetrics, messages, refusal, std::string(valueOr(values, "")));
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
    {"-b", "--bleu", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       addMetric<Bleu>(s, s.ngramMetrics, messages,
                       "ERROR: Bad usage of parameter -b (metric will not be computed)",
                       valueOr(values, "1-4"));
       return ScanStep::CONTINUE;
     }},
    {"-n", "--nist", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       addMetric<Nist>(s, s.ngramMetrics, messages,
                       "ERROR: Bad usage of parameter -n (metric will not be computed)",
                       valueOr(values, "1-5"));
       return ScanStep::CONTINUE;
     }},
    {"-p", "--per", ValueKind::NONE, per},
    {"-f", "--fmeasure", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       addMetric<Fmeasure>(s, s.unigramMetrics, messages,
                           "ERROR: Bad usage of -f parameter (metric will not be computed)",
                           valueOr(values, "1,1"));
       return ScanStep::CONTINUE;
     }},
    {"-w", "--wer", ValueKind::NONE, wer},
    {"-g", "--gtm", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       addMetric<GTM>(s, s.distanceMetrics, messages,
                      "ERROR: Bad usage of -g parameter (metric will not be computed)",
                      valueOr(values, "1"));
       return ScanStep::CONTINUE;
     }},
    {"-t", "--ter", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream& messages) {
       addMetric<TER>(s, s.distanceMetrics, messages,
                      "ERROR: Bad usage of -t parameter (metric will not be computed)");
       return ScanStep::CONTINUE;
     }},
    {nullptr, "--chrf", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return chrf(s, messages, valueOr(values, "6,0,2"));
     },
     "[c,w,b]",
     "chrF of character n-grams of orders 1..c (6) and word n-grams of orders 1..w\n"
     "\t\t\t(0), recall weighted b (2) times as much as precision; reads each segment's\n"
     "\t\t\ttext before any tokenizer"},
    {nullptr, "--chrf++", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream& messages) { return chrf(s, messages, "6,2,2"); }, "",
     "The same as --chrf 6,2,2"},
    {nullptr, "--chrf-whitespace", ValueKind::NONE, chrfWhitespace, "",
     "chrF keeps white space in its character n-grams, except at the end of a segment"},
    {"-m", "--meteor", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       addMetric<Meteor>(s, s.meteorMetrics, messages,
                         "ERROR: Bad usage of -m parameter (metric will not be computed)",
                         std::string(valueOr(values, "")));
       return ScanStep::CONTINUE;
     }},
    {"-sempos", "--semantic-pos-overlap", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return leMetric<SemPOS>(
           s, values, messages,
           "ERROR: Bad usage of -sempos parameter (metric will not be computed)");
     }},
    {"-func", "--functor-overlap", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return leMetric<Functor>(
           s, values, messages,
           "ERROR: Bad usage of -func parameter (metric will not be computed)");
     }},
    {"-void", "--void-overlap", ValueKind::OPTIONAL,
     [](RunSettings& s, Values values, std::ostream& messages) {
       return leMetric<Void>(s, values, messages,
                             "ERROR: Bad usage of -void parameter (metric will not be computed)");
     }},
};

bool matches(const char* arg, const char* form) {
  return form != nullptr && std::strcmp(arg, form) == 0;
}

}  // namespace

std::span<const Option> optionTable() { return OPTIONS; }

void printLongHelp() {
  Quorvan::printHelp();
  std::string text = "Further options:\n\n";
  for (const Option& option : OPTIONS) {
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
  for (const Option& option : OPTIONS) {
    if (matches(arg, option.shortForm) || matches(arg, option.longForm)) return &option;
  }
  return nullptr;
}

}  // namespace quorvan
