/*
 * Turns command-line options into run settings. Tables of rows pair an option's spellings with the
 * kind of value it takes and a function that checks the values and writes RunSettings. The rows
 * are joined once, on first use, into one list that also holds a row per registered metric;
 * lookup, long help and suggestions for misspelt names all read that list. Option::applyTo hands
 * the values to the row's function or, for a metric row, to applyMetric. The ScanStep that comes
 * back tells the caller whether to go on, and a function that returns REFUSED has already written
 * its message.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/quorvan.h"
#include "metrics/metricRegistry.h"
#include "text/snowballStemmer.h"
#include "tokenizers/tokenizerRegistry.h"
#include "util/diagnostics.h"
#include "util/nameSuggestion.h"
#include "util/support.h"
#include "util/version.h"

namespace quorvan {

namespace {

using Values = std::span<const char* const>;

// Reads the first value only. Callers that pass "" can compare or dereference the result without
// asking whether a value was given; a missing value then takes the same path as an empty one.
const char* valueOr(Values values, const char* fallback) {
  return values.empty() ? fallback : values.front();
}

// Drops the plain-format bits and adds the new ones, leaving the other bits of fileFormat as they
// were. The reader is simply replaced, so the last format option on the command line decides it.
void chooseFormat(RunSettings& settings, ReaderKind reader, unsigned format) {
  settings.reader = reader;
  settings.fileFormat = (settings.fileFormat & ~PLAIN_FORMAT) | format;
}

ScanStep candidates(RunSettings& settings, Values values, std::ostream& messages) {
  // Files gather over repeated -c options, so the test below looks at the whole list: a -c without
  // files is refused only when no earlier one named a file.
  settings.candidateFile.insert(settings.candidateFile.end(), values.begin(), values.end());
  if (!settings.candidateFile.empty()) return ScanStep::CONTINUE;
  messages << "ERROR: Candidate translation file missing\n";
  Quorvan::printShortHelp();
  return ScanStep::REFUSED;
}

// The "-" test comes before anything is stored, so a list such as "a.txt - b.txt" is refused as a
// whole and leaves referenceFile as it was.
ScanStep references(RunSettings& settings, Values values, std::ostream& messages) {
  // "-" is taken here only to say why it cannot be a reference.
  const bool standardInput = std::any_of(values.begin(), values.end(),
                                         [](const char* v) { return std::strcmp(v, "-") == 0; });
  if (standardInput) {
    // A lone "-" with no earlier reference leaves the run without any reference, so the
    // missing-reference error is printed first and the remark on standard input follows as its
    // explanation.
    if (values.size() == 1 && settings.referenceFile.empty()) {
      messages << "ERROR: Reference translation(s) are missing\n";
    }
    // The sentence is cut after its first letter so that one text serves both cases: "  standard
    // input ..." as the indented second line, or "ERROR: Standard input ..." when it stands alone.
    messages << (values.size() == 1 && settings.referenceFile.empty() ? "  s" : "ERROR: S")
             << "tandard input (-) is read only as a candidate translation (-c -)\n";
    return ScanStep::REFUSED;
  }
  settings.referenceFile.insert(settings.referenceFile.end(), values.begin(), values.end());
  if (!settings.referenceFile.empty()) return ScanStep::CONTINUE;
  messages << "ERROR: Reference translation(s) are missing\n";
  return ScanStep::REFUSED;
}

ScanStep output(RunSettings& settings, Values values, std::ostream& messages) {
  // "-o -" names standard output, where the report goes without -o.
  if (!values.empty() && std::strcmp(values.front(), "-") == 0) {
    // Only the flag is cleared. After "-o a.txt -o -" outputFile still holds a.txt, so a reader of
    // the settings must ask hasOutputFile before using the name.
    settings.hasOutputFile = false;
    return ScanStep::CONTINUE;
  }
  settings.hasOutputFile = !values.empty();
  if (settings.hasOutputFile) {
    settings.outputFile = values.front();
  } else {
    // A bare -o is no error: it warns and sends the report to standard output, even when an
    // earlier -o had named a file.
    messages << "Warning: Output file missing (using standard output)\n";
  }
  return ScanStep::CONTINUE;
}

// More samples than this would only hold memory and time without narrowing the bounds.
constexpr int MAX_SAMPLES = 1000000;

ScanStep confidenceIntervals(RunSettings& settings, Values values, std::ostream& messages) {
  // A bare -conf takes 1000 samples silently. A value that cannot be used warns and takes 1000 as
  // well, so this option does not end the scan.
  int size = values.empty() ? 1000 : strToInt(values.front());
  // The upper limit also keeps the product size * confLevel in intervalOf within int: confLevel is
  // at most 500, and 1000000 * 500 is 500 million, well under the limit of about 2.1 billion.
  if (size == -1 || size > MAX_SAMPLES) {
    messages << "Warning: parameter -conf is not followed by a number. Using default size of "
                "samples (1000)\n";
    size = 1000;
  }
  settings.bootstrapSize = size;
  return ScanStep::CONTINUE;
}

ScanStep confidenceLevel(RunSettings& settings, Values values, std::ostream& messages) {
  settings.hasConfidenceLevel = true;
  // The default is stored before the value is looked at, so a missing or unusable level ends as
  // 25, also when an earlier -cl had set another one.
  settings.confLevel = 25;
  if (values.empty()) return ScanStep::CONTINUE;
  // Text that is no number reads as 0 and falls out of the open range below, which gives the
  // warning. No end pointer is taken, so characters after a number are ignored.
  const double level = std::strtod(values.front(), nullptr);
  if (level > 0 && level < 1) {
    // confLevel is the share cut off at each end, in thousandths, the unit intervalOf divides by.
    // A level of 0.95 leaves 0.05, times 500 is 25: of 1000 sorted scores, 25 lie below the lower
    // bound and 25 above the upper one.
    settings.confLevel = static_cast<int>((1 - level) * 500);
  } else {
    messages << "Warning: parameter -cl is not followed by a float number in (0, 1). Using "
                "default confidence level (95%)\n";
  }
  return ScanStep::CONTINUE;
}

// A whole decimal number from 0 to limit, or -1.
long long boundedNumber(Values values, long long limit) {
  // A missing value and a malformed one both give -1, so callers cover them with a single test:
  // below 0 where zero is a valid value, below 1 where it is not.
  if (values.empty()) return -1;
  const std::string_view text = values.front();
  if (text.empty() || text.size() > 19) return -1;
  long long value = 0;
  for (char c : text) {
    // Signs, blanks, points and exponents are refused along with letters: "+5", "-5", "1.0" and
    // "1e3" all give -1. Leading zeros pass, so "007" is 7.
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // The limit is tested after every digit, not once at the end. The value multiplied by ten in
    // the next round is therefore never above the limit, which keeps the arithmetic from
    // overflowing for the limits used here.
    if (value > limit) return -1;
  }
  return value;
}

ScanStep seed(RunSettings& settings, Values values, std::ostream& messages) {
  // 4294967295 is the greatest 32-bit unsigned number, so the cast to unsigned below keeps every
  // accepted seed unchanged.
  const long long value = boundedNumber(values, 4294967295LL);
  if (value < 0) {
    messages << "ERROR: Bad usage of --seed\n";
    return ScanStep::REFUSED;
  }
  // Zero is a valid seed, so the value alone could not tell whether a seed was given; the flag
  // does.
  settings.hasSeed = true;
  settings.seed = static_cast<unsigned>(value);
  return ScanStep::CONTINUE;
}

ScanStep threads(RunSettings& settings, Values values, std::ostream& messages) {
  const long long value = boundedNumber(values, 1000000);
  // Zero threads is refused like a malformed number, so threads receives a value from 1 to 1000000
  // or is left as it was.
  if (value < 1) {
    messages << "ERROR: Bad usage of --threads\n";
    return ScanStep::REFUSED;
  }
  settings.threads = static_cast<unsigned>(value);
  return ScanStep::CONTINUE;
}

ScanStep format(RunSettings& settings, Values values, std::ostream& messages) {
  // Names must match exactly, in lower case. A missing value arrives as the empty string, matches
  // no name and ends in the same refusal as an unknown one.
  const std::string_view name = valueOr(values, "");
  if (name == "text") {
    settings.format = ReportFormat::TEXT;
  } else if (name == "json") {
    settings.format = ReportFormat::JSON;
  } else if (name == "tsv") {
    settings.format = ReportFormat::TSV;
  } else if (name == "table") {
    settings.format = ReportFormat::TABLE;
  } else if (name == "markdown") {
    settings.format = ReportFormat::MARKDOWN;
  } else if (name == "latex") {
    settings.format = ReportFormat::LATEX;
  } else {
    messages << "ERROR: Bad usage of --format\n";
    return ScanStep::REFUSED;
  }
  return ScanStep::CONTINUE;
}

ScanStep digits(RunSettings& settings, Values values, std::ostream& messages) {
  // Seventeen significant digits are enough to tell any two doubles apart, so a higher limit would
  // add nothing.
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
  // A missing value has to be caught before boundedNumber, which would answer -1 and turn a bare
  // option into a refusal. An explicit 0 is refused, so count is at least 1 whenever it is
  // written.
  const long long value = values.empty() ? fallback : boundedNumber(values, 10000000);
  if (value < 1) {
    messages << refusal << '\n';
    return ScanStep::REFUSED;
  }
  count = static_cast<int>(value);
  return ScanStep::CONTINUE;
}

ScanStep scores(RunSettings& settings, Values values, std::ostream& messages) {
  try {
    // The first value is the NAME[:lower] part and the rest are its files. The offset is 0 for an
    // empty list, because begin() + 1 would then step past the end.
    const std::vector<std::string> files(values.begin() + (values.empty() ? 0 : 1), values.end());
    settings.scores.push_back(parseScoresRequest(valueOr(values, ""), files));
  } catch (const Refusal& refusal) {
    // The request is parsed before it is appended, so a Refusal leaves settings.scores untouched.
    // It is turned into printed lines and a step here, so it does not travel on to the caller.
    messages << refusal.lines();
    return ScanStep::REFUSED;
  }
  return ScanStep::CONTINUE;
}

ScanStep names(RunSettings& settings, Values values, std::ostream& messages) {
  if (values.empty()) {
    messages << "ERROR: Bad usage of --names\n";
    return ScanStep::REFUSED;
  }
  // Repeated --names options append, so the names stay in the order of the command line. Their
  // number cannot be compared with the systems yet, since further -c options may follow.
  settings.systemNames.insert(settings.systemNames.end(), values.begin(), values.end());
  return ScanStep::CONTINUE;
}

ScanStep correction(RunSettings& settings, Values values, std::ostream& messages) {
  const std::optional<Correction> named = correctionNamed(valueOr(values, ""));
  if (!named) {
    messages << "ERROR: Bad usage of --correction\n";
    return ScanStep::REFUSED;
  }
  settings.correction = *named;
  // Tells an explicit "--correction none" from no --correction at all, which the stored value
  // alone would not show.
  settings.hasCorrection = true;
  return ScanStep::CONTINUE;
}

ScanStep alpha(RunSettings& settings, Values values, std::ostream& messages) {
  char* end = nullptr;
  const char* text = valueOr(values, "");
  const double level = std::strtod(text, &end);
  // The range test is written as a negation so that NaN, for which every comparison is false, is
  // refused too. Text after the number, as in "0.05x", is caught because end does not reach the
  // terminator.
  if (*text == '\0' || *end != '\0' || !(level > 0 && level < 1)) {
    messages << "ERROR: Bad usage of --alpha\n";
    return ScanStep::REFUSED;
  }
  settings.alpha = level;
  settings.hasAlpha = true;
  return ScanStep::CONTINUE;
}

ScanStep help(RunSettings&, Values, std::ostream&) {
  Quorvan::printHelp();
  // HELP is kept apart from the INFORMED that --help and --version return, so the caller can tell
  // the two ways of ending.
  return ScanStep::HELP;
}

bool isStemmerLanguage(std::string_view name) {
  // The list is held in one local vector so that begin and end belong to the same object.
  const std::vector<std::string> known = SnowballStemmer::languages();
  return std::find(known.begin(), known.end(), name) != known.end();
}

std::string stemmerLanguages() {
  std::string names;
  for (const std::string& name : SnowballStemmer::languages()) {
    // The separator goes in front of every name but the first, so no comma is left at the end, and
    // an empty list gives an empty string.
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

ScanStep tokenizer(RunSettings& settings, Values values, std::ostream& messages) {
  if (values.empty() || !isTokenizerName(values.front())) {
    messages << "ERROR: Bad usage of --tokenizer\n";
    return ScanStep::REFUSED;
  }
  // This writes textTokenizer while -T writes tokenizer, so the two options do not overwrite each
  // other and both remain visible in the settings.
  settings.textTokenizer = values.front();
  return ScanStep::CONTINUE;
}

ScanStep flagOn(bool& flag) {
  flag = true;
  return ScanStep::CONTINUE;
}

ScanStep bleuSmoothing(RunSettings& settings, Values values, std::ostream& messages) {
  const auto method = BleuSmoothing::methodNamed(valueOr(values, ""));
  if (!method) {
    messages << "ERROR: Bad usage of --bleu-smooth\n";
    return ScanStep::REFUSED;
  }
  // The method and its constant are stored by two options that do not look at each other, so
  // --bleu-smooth and --bleu-smooth-value may come in either order.
  settings.bleuSmoothing = *method;
  return ScanStep::CONTINUE;
}

ScanStep bleuSmoothingValue(RunSettings& settings, Values values, std::ostream& messages) {
  const char* text = valueOr(values, "");
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Empty text needs its own test: strtod reads it as 0 with end on the terminator, and 0 is a
  // valid value here. The negated comparison refuses NaN as well as negative numbers, and the
  // upper limit also stops infinity.
  if (*text == '\0' || *end != '\0' || !(value >= 0) || value > 1e6) {
    messages << "ERROR: Bad usage of --bleu-smooth-value\n";
    return ScanStep::REFUSED;
  }
  settings.bleuSmoothingValue = value;
  return ScanStep::CONTINUE;
}

ScanStep profile(RunSettings& settings, Values values, std::ostream& messages) {
  if (std::string_view(valueOr(values, "")) != "sacrebleu") {
    messages << "ERROR: Bad usage of --profile\n";
    return ScanStep::REFUSED;
  }
  // Only the two flags are set. The profile's defaults are not written into the other settings
  // here, so this option cannot overwrite a value given explicitly before it.
  settings.sacrebleuProfile = true;
  settings.showSignature = true;
  return ScanStep::CONTINUE;
}

ScanStep scale(RunSettings& settings, Values values, std::ostream& messages) {
  const std::string_view value = valueOr(values, "");
  // The value is compared as text, so only these two spellings pass; "100.0" or "01" is refused
  // although it is the same number.
  if (value != "1" && value != "100") {
    messages << "ERROR: Bad usage of --scale\n";
    return ScanStep::REFUSED;
  }
  settings.scale = value == "100" ? 100 : 1;
  return ScanStep::CONTINUE;
}

ScanStep spmModel(RunSettings& settings, Values values, std::ostream& messages) {
  // An empty string, which a shell passes for a quoted variable that is not set, is refused like a
  // missing value. The file is not opened here, so a wrong path goes unnoticed at this point.
  if (values.empty() || *values.front() == '\0') {
    messages << "ERROR: Bad usage of --spm-model\n";
    return ScanStep::REFUSED;
  }
  settings.spmModel = values.front();
  return ScanStep::CONTINUE;
}

// A metric kind's own case (--bleu-case-sensitive, --ter-lowercase, ...); chrF's holds for
// chrF++ too.
template <MetricKind KIND, bool CASE_SENSITIVE>
ScanStep metricCase(RunSettings& settings, Values, std::ostream&) {
  // The case-sensitive and the lowercase option of a metric write the same field, so the last one
  // on the command line holds.
  settings.metricText[KIND].caseSensitive = CASE_SENSITIVE;
  if (KIND == MetricKind::CHRF)
    settings.metricText[MetricKind::CHRF_PLUS_PLUS].caseSensitive = CASE_SENSITIVE;
  return ScanStep::CONTINUE;
}

template <MetricKind KIND>
ScanStep metricTokenizer(RunSettings& settings, Values values, std::ostream& messages) {
  if (values.empty() || !isTokenizerName(values.front())) {
    // The message knows two names: BLEU prints "bleu" and every other kind "ter". Using this
    // template for a further metric needs its name added here, or the refusal would name the wrong
    // option.
    messages << "ERROR: Bad usage of --" << (KIND == MetricKind::BLEU ? "bleu" : "ter")
             << "-tokenizer\n";
    return ScanStep::REFUSED;
  }
  settings.metricText[KIND].tokenizer = values.front();
  return ScanStep::CONTINUE;
}

// A refused argument prints the row's line and leaves the metric out; the scan goes on.
ScanStep applyMetric(const MetricRow& row, RunSettings& settings, Values values,
                     std::ostream& messages) {
  // Without a value the argument comes from the metric's row, so a bare metric option and one
  // given its default argument produce the same spec.
  MetricSpec metricSpec{row.kind, valueOr(values, row.defaultArgument)};
  try {
    // The metric is built only to have its argument checked; the result is dropped and the spec is
    // what the settings keep. The check must come before push_back, or a refused metric would stay
    // in the list.
    makeMetric(metricSpec);
    settings.metrics.push_back(std::move(metricSpec));
  } catch (const Refusal& refusal) {
    messages << refusal.lines();
  }
  return ScanStep::CONTINUE;
}

// Rows are short form (nullptr if none), long form, kind of value and function, then the texts for
// the long help where there are any. findOption takes the first match, so a spelling entered twice
// would reach only its first row.
const Option OPTIONS[] = {
    {"-c", "--candidate", ValueKind::FILE_LIST, candidates},
    {"-r", "--reference", ValueKind::FILE_LIST, references},
    {"-o", "--output", ValueKind::OPTIONAL_FILE, output},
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
       // The same as -M and -T given together.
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
    // The spelling the classic help text shows.
    {nullptr, "--confidence-itervals", ValueKind::OPTIONAL, confidenceIntervals},
    {"-cl", "--confidence-level", ValueKind::OPTIONAL, confidenceLevel},
    {"-v", "--verbose", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.verbose = 1;
       return ScanStep::CONTINUE;
     }},
    {"-h", "-help", ValueKind::NONE, help},
    {nullptr, "--help", ValueKind::NONE,
     [](RunSettings&, Values, std::ostream&) {
       // Prints the classic help followed by the further options, whereas -h stops after the
       // classic part.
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
     "\t\t\twhite space), 13a, intl, char, zh, ja-mecab, spm, flores101, flores200 or\n"
     "\t\t\tspBLEU-1K; not with -T"},
    {nullptr, "--unicode-lowercase", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       // Sets the flag without looking at -s, which may still follow on the command line, so the
       // clash between the two cannot be judged here.
       s.unicodeLowercase = true;
       return ScanStep::CONTINUE;
     },
     "", "Fold case by Unicode's lowercase mapping instead of A-Z only; not with -s"},
    {nullptr, "--join-docs", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.joinDocs = true;
       return ScanStep::CONTINUE;
     },
     "",
     "With -M or -MT: the documents of one sysid in a set are one translation, the\n"
     "\t\t\treference documents taken in the candidate's docid order"},
    {nullptr, "--format", ValueKind::REQUIRED, format, "text|json|tsv|table|markdown|latex",
     "Write the report as text (default), as one JSON document, or as tab-separated\n"
     "\t\t\tvalues; JSON and TSV give every number in full and the run's signature;\n"
     "\t\t\ttable, markdown and latex write one table, a row per system, best first"},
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
       // The version is the output that was asked for, so it goes to standard output and not to
       // the message stream.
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
       // front() on an empty span is undefined, so the function tests for a value itself, whatever
       // the row's REQUIRED says.
       if (values.empty()) {
         messages << "ERROR: Bad usage of --baseline\n";
         return ScanStep::REFUSED;
       }
       s.hasBaseline = true;
       // The name is stored unchecked: options such as -c and --names may still follow, so the
       // systems' final names are not known at this point.
       s.baselineName = values.front();
       return ScanStep::CONTINUE;
     },
     "NAME",
     "The system the paired tests compare every other with, named as the report\n"
     "\t\t\tnames it (default: the first candidate system)"},
    {nullptr, "--runs", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       const long long value = boundedNumber(values, 100000);
       // A group needs at least one run, so 0 is refused along with malformed numbers.
       if (value < 1) {
         messages << "ERROR: Bad usage of --runs\n";
         return ScanStep::REFUSED;
       }
       s.runs = static_cast<size_t>(value);
       return ScanStep::CONTINUE;
     },
     "R",
     "The candidates are consecutive groups of R training runs, one group per system:\n"
     "\t\t\tper system and metric the mean over runs, s_sel (-conf resamples per run,\n"
     "\t\t\tdefault 10000), s_opt and the p of a stratified randomization test against\n"
     "\t\t\tthe baseline (--paired-ar shuffles, default 10000)"},
    {nullptr, "--paired-all", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.pairedAll = true;
       return ScanStep::CONTINUE;
     },
     "",
     "With --paired-bs or --paired-ar: test every pair of systems on the same draws, and\n"
     "\t\t\trank the systems of each metric in clusters"},
    {nullptr, "--correction", ValueKind::REQUIRED, correction, "none|holm|bonferroni",
     "With --paired-all: adjust the p-values over the pairs of each metric and test\n"
     "\t\t\t(default none)"},
    {nullptr, "--alpha", ValueKind::REQUIRED, alpha, "P",
     "With --paired-all: a new ranking cluster starts where the adjusted p-value\n"
     "\t\t\tagainst the cluster's best system is below P (default 0.05)"},
    {nullptr, "--human-agreement", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.humanAgreement = true;
       return ScanStep::CONTINUE;
     },
     "",
     "With --paired-all: the share of human judgements that agree with each pair's\n"
     "\t\t\tdifference of BLEU, chrF2 and comet22 (Kocmi et al. 2024)"},
    {nullptr, "--names", ValueKind::LIST, names, "N1 N2 ...",
     "Name the candidate systems, one name per system in -c order, in every report,\n"
     "\t\t\twriter and --baseline"},
    {nullptr, "--scores", ValueKind::LIST, scores, "NAME[:lower] FILE...",
     "A metric computed by another tool: the mean of its segment scores, read from one\n"
     "\t\t\tfile with every system (comet-score JSON or text, mt-metrics-eval, a TSV\n"
     "\t\t\tsystem/segment/score) or one file per candidate; :lower when lower is better"},
    {nullptr, "--strict", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       // Only records the wish. For a run that writes a report, main acts on it through
       // refusedByStrict, once after the input is read and once more after the computing, before
       // the report is written.
       s.strict = true;
       return ScanStep::CONTINUE;
     },
     "",
     "Refuse the run (status 1, no report) where a warning would let it go on: a\n"
     "\t\t\trefused metric argument, -cl without -conf, a default put in place of a bad\n"
     "\t\t\tvalue, a warning while reading or scoring"},
    {nullptr, "--quiet", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       // --quiet and --progress set the same field, so the later of the two holds.
       s.progress = ProgressLine::Mode::OFF;
       return ScanStep::CONTINUE;
     },
     "", "No progress line on standard error"},
    {nullptr, "--progress", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.progress = ProgressLine::Mode::FORCED;
       return ScanStep::CONTINUE;
     },
     "",
     "Show the progress line (phase and how far) on standard error from the start,\n"
     "\t\t\talso when it is not a terminal; by default it shows on a terminal once a run\n"
     "\t\t\thas lasted a second"},
    {nullptr, "--output_bs_scores", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       // getBootstrap is a plain flag among the settings, although its name reads like a method's.
       s.getBootstrap = true;
       return ScanStep::CONTINUE;
     }},
    {nullptr, "--profile", ValueKind::REQUIRED, profile, "sacrebleu",
     "The Python scorers' defaults in one switch: BLEU on 13a, cased, exp smoothing\n"
     "\t\t\t(effective order for segment scores); chrF cased; TER lowercased, split\n"
     "\t\t\ton white space, average reference length, uncapped; scores on 0-100; the\n"
     "\t\t\tsignature shown. Options given explicitly win"},
    {nullptr, "--scale", ValueKind::REQUIRED, scale, "1|100",
     "100: every metric scored from 0 to 1 reports from 0 to 100 (NIST stays)"},
    {nullptr, "--bleu-smooth", ValueKind::REQUIRED, bleuSmoothing, "none|floor|add-k|exp",
     "BLEU by the Python scorers' rule, orders without matches smoothed: none, floor\n"
     "\t\t\t(V / total), add-k (k added from order 2 on) or exp (1 / (2^j total))"},
    {nullptr, "--bleu-smooth-value", ValueKind::REQUIRED, bleuSmoothingValue, "V",
     "floor's V (default 0.1) or add-k's k (default 1)"},
    {nullptr, "--bleu-effective-order", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.bleuEffectiveOrder = true;
       return ScanStep::CONTINUE;
     },
     "",
     "BLEU by the Python scorers' rule, its mean only over the orders up to the\n"
     "\t\t\tfirst one the candidate has no n-gram of"},
    {nullptr, "--bleu-case-sensitive", ValueKind::NONE, metricCase<MetricKind::BLEU, true>, "",
     "BLEU keeps case, whatever -s says"},
    {nullptr, "--bleu-lowercase", ValueKind::NONE, metricCase<MetricKind::BLEU, false>, "",
     "BLEU folds case by Unicode's lowercase mapping, whatever -s says"},
    {nullptr, "--bleu-tokenizer", ValueKind::REQUIRED, metricTokenizer<MetricKind::BLEU>, "NAME",
     "BLEU's own --tokenizer"},
    {nullptr, "--chrf-case-sensitive", ValueKind::NONE, metricCase<MetricKind::CHRF, true>, "",
     "chrF keeps case, whatever -s says"},
    {nullptr, "--chrf-lowercase", ValueKind::NONE, metricCase<MetricKind::CHRF, false>, "",
     "chrF folds case by Unicode's lowercase mapping, whatever -s says"},
    {nullptr, "--chrf-eps-smoothing", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.chrfEpsSmoothing = true;
       return ScanStep::CONTINUE;
     },
     "", "chrF as the mean of every order's F-score, 1e-16 standing in for an empty one"},
    {nullptr, "--ter-case-sensitive", ValueKind::NONE, metricCase<MetricKind::TER, true>, "",
     "TER keeps case, whatever -s says"},
    {nullptr, "--ter-lowercase", ValueKind::NONE, metricCase<MetricKind::TER, false>, "",
     "TER folds case by Unicode's lowercase mapping, whatever -s says"},
    {nullptr, "--ter-tokenizer", ValueKind::REQUIRED, metricTokenizer<MetricKind::TER>, "NAME",
     "TER's own --tokenizer"},
    {nullptr, "--ter-average-ref", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.terAverageReference = true;
       return ScanStep::CONTINUE;
     },
     "", "TER divides by the average reference length, as tercom does"},
    {nullptr, "--ter-uncapped", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.terUncapped = true;
       return ScanStep::CONTINUE;
     },
     "", "TER is edits over length, not capped at 1"},
    {nullptr, "--ter-normalized", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) { return flagOn(s.terNormalized); }, "",
     "TER reads text normalized as tercom's -N does (entities, punctuation, 's)"},
    {nullptr, "--ter-no-punct", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) { return flagOn(s.terNoPunctuation); }, "",
     "TER reads text without the punctuation .,?:;!\"() (tercom's punctuation removal)"},
    {nullptr, "--ter-asian-support", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) { return flagOn(s.terAsianSupport); }, "",
     "With --ter-normalized, CJK characters are words of their own; with\n"
     "\t\t\t--ter-no-punct, Asian punctuation goes too"},
    {nullptr, "--spm-model", ValueKind::REQUIRED, spmModel, "FILE",
     "The SentencePiece model of --tokenizer spm, flores101, flores200 and spBLEU-1K\n"
     "\t\t\t(default: the model the Python scorers cache, never downloaded)"},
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
  // The member pointer is a template argument, so one function serves every option that stores a
  // file name in the analysis settings. A repeated option replaces the earlier name, and the file
  // is not opened here.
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
       // A LIST row does not fix how many values arrive, so the pair is enforced here.
       if (values.size() != 2) {
         messages << "ERROR: Bad usage of --compare\n";
         return ScanStep::REFUSED;
       }
       // assign replaces the earlier pair, so a repeated --compare overrides the first one, unlike
       // --names, which appends.
       s.analysis.compare.assign(values.begin(), values.end());
       return ScanStep::CONTINUE;
     },
     "A B", "The two systems the analysis compares (default: the first two)"},
    {nullptr, "--examples", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       const long long value = boundedNumber(values, 100000);
       // Zero is accepted here, hence the test against 0 and not against 1 as for --runs.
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

// Must stay defined above METRIC_SETTINGS, which copies it into its first row; within one source
// file such objects are initialized in the order of their definitions.
const Option CHRF_WHITESPACE = {
    nullptr,
    "--chrf-whitespace",
    ValueKind::NONE,
    [](RunSettings& s, Values, std::ostream&) {
      s.chrfWhitespace = true;
      return ScanStep::CONTINUE;
    },
    "",
    "chrF keeps white space in its character n-grams, except at the end of a segment"};

// The four rates of jiwer at once, in its order.
const Option JIWER = {nullptr,
                      "--jiwer",
                      ValueKind::NONE,
                      [](RunSettings& s, Values, std::ostream& messages) {
                        for (MetricKind kind : {MetricKind::WER_J, MetricKind::MER, MetricKind::WIL,
                                                MetricKind::WIP}) {
                          // Goes the same way as the four separate options without values: each
                          // metric takes its row's default argument, and a refused one is printed
                          // and left out while the others are still added. The returned step can
                          // be dropped because applyMetric returns CONTINUE in every case.
                          applyMetric(metricRow(kind), s, {}, messages);
                        }
                        return ScanStep::CONTINUE;
                      },
                      "",
                      "The same as --wer-j --mer --wil --wip"};

const Option METRIC_SETTINGS[] = {
    CHRF_WHITESPACE,
    {nullptr, "--ribes-skip-empty", ValueKind::NONE,
     [](RunSettings& s, Values, std::ostream&) {
       s.ribesSkipEmpty = true;
       return ScanStep::CONTINUE;
     },
     "",
     "RIBES passes empty references over and leaves a segment whose references are\n"
     "\t\t\tall empty out of the mean, instead of refusing them"},
    {nullptr, "--meteor-language", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       // The name is compared with the language list only when the stemmer is available. Otherwise
       // any name is stored as given, and only a missing value is refused.
       if (values.empty() || (SnowballStemmer::available() && !isStemmerLanguage(values.front()))) {
         messages << "ERROR: Bad usage of --meteor-language (the languages: " << stemmerLanguages()
                  << ")\n";
         return ScanStep::REFUSED;
       }
       s.meteorLanguage = values.front();
       return ScanStep::CONTINUE;
     },
     "LANG",
     "METEOR on input without lemmas (plain text, SGML) matches Snowball stems of\n"
     "\t\t\tthis language (default english) in its second pass"},
    {nullptr, "--pairwise", ValueKind::REQUIRED,
     [](RunSettings& s, Values values, std::ostream& messages) {
       if (values.empty()) {
         messages << "ERROR: Bad usage of --pairwise\n";
         return ScanStep::REFUSED;
       }
       // A non-empty pairwiseFile is what switches the mode: main then writes the matrix and
       // returns before it reads the usual input or computes a report.
       s.pairwiseFile = values.front();
       return ScanStep::CONTINUE;
     },
     "FILE",
     "Instead of a report, write the sentence score of every candidate segment against\n"
     "\t\t\tevery reference segment, one metric, one candidate and one reference file: a\n"
     "\t\t\tmatrix as NumPy .npy when FILE ends in .npy, else as tab-separated lines"},
};

// The fixed rows, then a row per metric, then the settings of the metrics.
std::vector<Option> buildOptions() {
  std::vector<Option> options(std::begin(OPTIONS), std::end(OPTIONS));
  // Each registered metric gets its option from its registry row, so a new metric needs no entry
  // in the tables above.
  for (const MetricRow& row : metricRows()) {
    const ValueKind kind = row.takesArgument ? ValueKind::OPTIONAL : ValueKind::NONE;
    Option option{row.shortForm, row.longForm, kind, nullptr, row.valueHelp, row.help};
    // The function slot of a metric row is null, and this pointer marks the row as a metric's. It
    // refers to the registry's own row, which therefore has to outlive the list.
    option.metric = &row;
    options.push_back(option);
    // --jiwer has no registry row, so it is slipped in behind the row of WIP, and the long help
    // shows it right after that metric.
    if (row.kind == MetricKind::WIP) options.push_back(JIWER);
  }
  // The order of the parts is the order of the entries in the long help and the order in which
  // findOption searches.
  options.insert(options.end(), std::begin(METRIC_SETTINGS), std::end(METRIC_SETTINGS));
  options.insert(options.end(), std::begin(ANALYSIS_OPTIONS), std::end(ANALYSIS_OPTIONS));
  return options;
}

const std::vector<Option>& allOptions() {
  // Built on the first call and constant from then on, so pointers to its rows stay valid. C++
  // runs the initialization of a local static once, even if several threads arrive together.
  static const std::vector<Option> options = buildOptions();
  return options;
}

bool matches(const char* arg, const char* form) {
  // Rows without a short form hold nullptr, which strcmp must not be given. The whole text has to
  // match, case included, so "-m" is not "-M".
  return form != nullptr && std::strcmp(arg, form) == 0;
}

}  // namespace

ScanStep Option::applyTo(RunSettings& settings, std::span<const char* const> values,
                         std::ostream& messages) const {
  // The metric pointer has to be tested first, since a metric row has no function of its own to
  // call.
  if (metric != nullptr) return applyMetric(*metric, settings, values, messages);
  return apply(settings, values, messages);
}

// The span looks into the static list, so callers may keep it, and the rows it shows, while the
// program runs.
std::span<const Option> optionTable() { return allOptions(); }

void printLongHelp() {
  Quorvan::printHelp();
  std::string text = "Further options:\n\n";
  for (const Option& option : allOptions()) {
    // Rows without a help text, such as -c, -r and -T, have no entry here; the classic help is
    // printed ahead of this part.
    if (option.help == nullptr) continue;
    text += "\t ";
    text += option.longForm;
    // valueHelp is dereferenced without a null test, so a row with a help text must also have one,
    // "" when the option takes no value. For --digits the heading becomes "--digits N", for
    // --strict just "--strict".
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

std::string validValues(const Option& option) {
  // A metric brings its own text, which may be null when there is nothing to list; the empty
  // string stands for that, as building a std::string from a null pointer is undefined.
  if (option.metric != nullptr) return option.metric->validValues ? option.metric->validValues : "";
  // Only --tokenizer and --format have a list here. Every other option that is not a metric's,
  // --bleu-tokenizer among them, gives an empty string.
  const std::string_view form = option.longForm;
  std::string values;
  if (form == "--tokenizer") {
    for (const TokenizerRow& row : tokenizerRows()) {
      // Registry rows that belong to another option, or to none, are passed over. The null test
      // has to come first, because a string_view cannot be made from a null pointer.
      if (row.option == nullptr || std::string_view(row.option) != form) continue;
      values += (values.empty() ? "" : ", ") + std::string(row.name);
    }
  } else if (form == "--format") {
    values = option.valueHelp;  // "text|json|tsv"
    // Each round replaces the first bar left, so "text|json|tsv" becomes "text, json|tsv" and then
    // "text, json, tsv". The replacement holds no bar itself, so the loop ends.
    for (size_t at; (at = values.find('|')) != std::string::npos;) values.replace(at, 1, ", ");
  }
  return values;
}

std::string nearestOption(const char* arg) {
  std::vector<std::string_view> forms;
  for (const Option& option : allOptions()) {
    // Only the short form may be missing. The long form is added without a test, so every row must
    // have one.
    if (option.shortForm != nullptr) forms.emplace_back(option.shortForm);
    forms.emplace_back(option.longForm);
  }
  return nearestName(arg, forms);
}

const Option* findOption(const char* arg) {
  for (const Option& option : allOptions()) {
    // Just the full spellings count: an abbreviation such as "--tok" or a joined "--seed=5" finds
    // nothing and gives null. A row that is found lies in the static list, so the pointer stays
    // valid after the call.
    if (matches(arg, option.shortForm) || matches(arg, option.longForm)) return &option;
  }
  return nullptr;
}

}  // namespace quorvan
