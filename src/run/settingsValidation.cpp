/*
 * Decides whether a run's settings can be carried out and, if they cannot, gives the first refusal
 * that applies. The option checks each return an error text, or null or an empty string for no
 * objection, and refuseSettings chains them so that the first text found ends the chain.
 * validateSettings runs that chain first and turns its text into a refusal. For runs that read
 * files it then compares the report file and the HTML page with the inputs on disk. The settings
 * are only read, so the order of the checks decides nothing but which message is given.
 */
#include "run/settingsValidation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "metrics/bleu.h"
#include "run/metricConventions.h"
#include "util/outputFile.h"

namespace quorvan {

namespace {

// One matrix of one metric's sentence scores: one candidate file, one reference file, a metric
// of plain sentences, and nothing that belongs to a report.
std::string refusePairwise(const RunSettings& settings) {
  // The size is tested before front(), so an empty metric list yields false here instead of
  // reading a missing element.
  const bool plainMetric =
      settings.metrics.size() == 1 &&
      (metricRow(settings.metrics.front().kind).translationKind & PLAIN_SENTENCES) != 0;
  if (!plainMetric || settings.candidateFile.size() != 1 || settings.referenceFile.size() != 1 ||
      settings.dirInput) {
    return "ERROR: --pairwise takes one metric of plain text, one candidate file and one "
           "reference file";
  }
  if (settings.bootstrapSize > 0 || settings.pairedTests() || settings.verbose ||
      settings.hasOutputFile || settings.format != ReportFormat::TEXT) {
    return "ERROR: --pairwise writes no report: not with -conf, -v, -o, --format or paired tests";
  }
  return {};
}

// The Python scorers' BLEU rule walks the orders 1..N; a list with gaps has no such walk.
const char* refuseSmoothedOrders(const RunSettings& settings) {
  // BLEU specs without smoothing are passed over, since a gap in their orders does no harm to this
  // rule.
  for (const MetricSpec& metricSpec : specsToBuild(settings)) {
    if (metricSpec.kind != MetricKind::BLEU || !metricSpec.bleuSmoothing) continue;
    // Building a Bleu from the argument lets the metric's own parsing list the orders, so this
    // check needs no second parser that could drift from it.
    const std::vector<int> orders = Bleu(metricSpec.argument.c_str()).getNgrams();
    for (size_t k = 0; k < orders.size(); ++k) {
      // Position k must hold order k + 1, which rejects gaps, a late start and a wrong sequence
      // alike. Orders 1, 2, 3, 4 pass; 1, 3 fails at k = 1, where 3 is not 2; 2, 3 fails at k = 0.
      if (orders[k] != static_cast<int>(k) + 1) {
        return "ERROR: BLEU smoothing and effective order need the orders 1 to N (-b 1-N)";
      }
    }
  }
  return nullptr;
}

// The analyses' options without an analysis, or with input they cannot read.
const char* refuseAnalysis(const RunSettings& settings) {
  const AnalysisOptions& analysis = settings.analysis;
  if (analysis.json && settings.format != ReportFormat::JSON) {
    return "ERROR: --analysis needs --format json";
  }
  // The examples option counts as soon as it holds a value, even zero, while the file options
  // count once they are not empty.
  const bool analysisOption = !analysis.freqFile.empty() || !analysis.freqCorpus.empty() ||
                              !analysis.sourceFile.empty() || !analysis.compare.empty() ||
                              analysis.examples.has_value();
  if (analysisOption && !analysis.wanted()) {
    return "ERROR: --freq-file, --freq-corpus, --compare, --examples and --source need --html "
           "or --analysis";
  }
  if (!analysis.freqFile.empty() && !analysis.freqCorpus.empty()) {
    return "ERROR: --freq-file cannot be combined with --freq-corpus";
  }
  // The analyses read the words of plain sentences, which tree-layer input does not have.
  if (analysis.wanted() && (settings.fileFormat & LDR_FORMAT) != 0) {
    return "ERROR: --html and --analysis cannot be combined with -LDR";
  }
  return nullptr;
}

// Combinations among the options for the scorers' conventions (--tokenizer,
// --unicode-lowercase, --join-docs, chrF); empty when there is none.
std::string refuseNewCombinations(const RunSettings& settings) {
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
  if (settings.joinDocs && settings.dirInput)
    return "ERROR: --join-docs cannot be combined with -d";
  // Tree-layer input has no segment text to tokenize, lowercase or read characters of.
  if (ldr && !settings.textTokenizer.empty()) {
    return "ERROR: --tokenizer cannot be combined with -LDR";
  }
  if (ldr && settings.unicodeLowercase) {
    return "ERROR: --unicode-lowercase cannot be combined with -LDR";
  }
  // The refusal is already settled by this condition; the loop only looks for the option name to
  // put in the message. The first listed metric that reads segment text is named, but a chrF
  // metric met earlier ends the search and leaves the message below.
  if (ldr && (settings.storeTransl() & SEGMENT_TEXT)) {
    // chrF's message names --chrf for --chrf++ too.
    for (const MetricSpec& metricSpec : settings.metrics) {
      const MetricRow& row = metricRow(metricSpec.kind);
      if (metricSpec.kind == MetricKind::CHRF || metricSpec.kind == MetricKind::CHRF_PLUS_PLUS)
        break;
      if (row.translationKind & SEGMENT_TEXT) {
        return "ERROR: " + std::string(row.longForm) + " cannot be combined with -LDR";
      }
    }
    return "ERROR: --chrf cannot be combined with -LDR";
  }
  // The form is asked for without looking whether TER is among the metrics, so the check rests on
  // the settings alone.
  const TextForm ter = textFormOf(settings, MetricKind::TER);
  if (ter.ter.reshape() && ter.tokenizer == "mteval") {
    return "ERROR: --ter-normalized and --ter-no-punct cannot be combined with -T";
  }
  if (const char* refusal = refuseSmoothedOrders(settings)) return refusal;
  if (!settings.meteorLanguage.empty() && ldr) {
    return "ERROR: --meteor-language cannot be combined with -LDR";
  }
  if (!settings.meteorLanguage.empty() && !(settings.storeTransl() & METEOR_WORDS)) {
    return "ERROR: --meteor-language needs -m";
  }
  // A pairwise run takes its answer from here, whether a refusal or an empty string, so a check
  // added below this line does not apply to it.
  if (!settings.pairwiseFile.empty()) return refusePairwise(settings);
  if (const char* refusal = refuseAnalysis(settings)) return refusal;
  return {};
}

// The correction, the alpha and the human agreement are refused without pairedAll, which itself
// needs a paired test. The has flags are tested because the alpha and correction fields hold
// values that cannot tell whether the option was given.
const char* refusePairedAll(const RunSettings& settings) {
  if (settings.pairedAll && !settings.pairedTests()) {
    return "ERROR: --paired-all needs --paired-bs or --paired-ar";
  }
  if (!settings.pairedAll && settings.hasCorrection)
    return "ERROR: --correction needs --paired-all";
  if (!settings.pairedAll && settings.hasAlpha) return "ERROR: --alpha needs --paired-all";
  if (!settings.pairedAll && settings.humanAgreement) {
    return "ERROR: --human-agreement needs --paired-all";
  }
  return nullptr;
}

// With --runs, -conf and --paired-ar size the runs' own resampling and test.
const char* refuseRuns(const RunSettings& settings) {
  // Zero runs means that the option is not in use, and none of the limits below apply.
  if (settings.runs == 0) return nullptr;
  if (settings.pairedBootstrapSize > 0) return "ERROR: --paired-bs cannot be combined with --runs";
  if (settings.getBootstrap) return "ERROR: --output_bs_scores cannot be combined with --runs";
  if (settings.runsResamples() < 2) return "ERROR: --runs needs -conf with at least two samples";
  return nullptr;
}

const char* refuseInputFiles(const RunSettings& settings) {
  if (settings.candidateFile.empty()) return "ERROR: Candidate file missing";
  if (settings.referenceFile.empty()) return "ERROR: Reference file missing";
  return nullptr;
}

const char* refuseStandardInput(const RunSettings& settings) {
  // Only the candidates are counted: a reference named "-" is not taken as standard input here,
  // which agrees with isAnInput below.
  const auto count = std::count(settings.candidateFile.begin(), settings.candidateFile.end(), "-");
  if (count > 1) return "ERROR: Standard input (-) can be read only once";
  if (count == 1 && (settings.reader != ReaderKind::PLAIN || settings.dirInput)) {
    return "ERROR: Standard input (-) is read as plain text only, not with -M, -MT, -LDR or -d";
  }
  return nullptr;
}

// Checks the kinds of input and metric first, then the single options, then their combinations.
// For text handed over by a caller, the two checks on file names are skipped, as their lists may
// rightly be empty.
std::string refuseSettings(const RunSettings& settings, InputSource source) {
  const bool files = source == InputSource::FILES;
  const unsigned store = settings.storeTransl();
  // The bits of all metrics are merged in store, so one metric that needs lemetric words and
  // another that needs METEOR words or plain sentences are caught together.
  if ((store & LEMETRIC_WORDS) && (store & (METEOR_WORDS | PLAIN_SENTENCES))) {
    return "ERROR: Cannot compute SempPOS with other metrics";
  }
  if ((settings.fileFormat & MTEVAL_FORMAT) && (settings.fileFormat & LDR_FORMAT)) {
    return "ERROR: Cannot use -M (-MT) and -LDR parameter for the same input";
  }
  if (const char* refusal = files ? refuseInputFiles(settings) : nullptr) return refusal;
  if (!settings.anyMetric()) return "ERROR: No metrics were specified";
  if (const char* refusal = files ? refuseStandardInput(settings) : nullptr) return refusal;
  // The scores of the samples can be put out only when samples are drawn, so a size of zero is
  // refused.
  if (settings.getBootstrap && settings.bootstrapSize == 0) {
    return "ERROR: --output_bs_scores needs -conf with at least one sample";
  }
  if (const char* refusal = refuseRuns(settings)) return refusal;
  if (const char* refusal = refusePairedAll(settings)) return refusal;
  return refuseNewCombinations(settings);
}

// A report file is created before it is written, so a report over one of the inputs
// would destroy it; with -d the inputs are the directories' entries. Score files of --scores
// and the files the analyses read are inputs too.
bool isAnInput(const RunSettings& settings, const std::string& path) {
  // A path that does not exist yet, or that is no regular file, such as a terminal or a pipe, has
  // no contents to lose and is reported as no input.
  struct stat output {};
  if (::stat(path.c_str(), &output) != 0 || !S_ISREG(output.st_mode)) return false;
  auto isOutput = [&output](const struct stat& input) {
    // Device and inode identify the file itself, so a link or another spelling of the path is
    // recognised where comparing names would miss it.
    return input.st_dev == output.st_dev && input.st_ino == output.st_ino;
  };
  auto fileIsOutput = [&isOutput](const char* path) {
    struct stat input {};
    return ::stat(path, &input) == 0 && isOutput(input);
  };
  auto namesOutput = [&](const std::string& argument, bool candidate) {
    if (settings.dirInput) {
      std::error_code error;
      // With the error code, a directory that cannot be opened gives an empty range instead of an
      // exception. Entries are compared one level deep; subdirectories are not entered.
      for (const auto& entry : std::filesystem::directory_iterator(argument, error)) {
        if (fileIsOutput(entry.path().c_str())) return true;
      }
      return false;
    }
    struct stat input {};
    // Standard input may be redirected from a regular file, and its descriptor then shows the same
    // device and inode as the report path. A reference called "-" is looked up as an ordinary file
    // name.
    if (candidate && argument == "-") return ::fstat(STDIN_FILENO, &input) == 0 && isOutput(input);
    return fileIsOutput(argument.c_str());
  };
  for (const bool candidate : {true, false}) {
    for (const std::string& argument :
         candidate ? settings.candidateFile : settings.referenceFile) {
      if (namesOutput(argument, candidate)) return true;
    }
  }
  for (const ScoresRequest& request : settings.scores) {
    for (const std::string& file : request.files) {
      if (fileIsOutput(file.c_str())) return true;
    }
  }
  const AnalysisOptions& analysis = settings.analysis;
  // An empty string stands for an option not given and is skipped.
  for (const std::string* read : {&analysis.freqFile, &analysis.freqCorpus, &analysis.sourceFile}) {
    if (!read->empty() && fileIsOutput(read->c_str())) return true;
  }
  return false;
}

bool outputIsAnInput(const RunSettings& settings) {
  // The path is looked at only when an output file was asked for.
  return settings.hasOutputFile && isAnInput(settings, settings.outputFile);
}

}  // namespace

// The settings are checked before the disk is touched, so a wrong option is reported ahead of a
// bad path. Refusals from the first step ask for the short help; those about the report file and
// the HTML page do not, since the options themselves were well formed.
std::optional<SettingsRefusal> validateSettings(const RunSettings& settings, InputSource source) {
  if (const std::string refusal = refuseSettings(settings, source); !refusal.empty()) {
    return SettingsRefusal{Refusal(refusal + '\n'), true};
  }
  if (source == InputSource::FILES && outputIsAnInput(settings)) {
    return SettingsRefusal{
        Refusal("ERROR: Output file '" + settings.outputFile + "' is also an input file\n"), false};
  }
  // Found before any work rather than after it.
  if (source == InputSource::FILES && settings.hasOutputFile) {
    // This comes after the comparison with the inputs, so a report path that is also an input gets
    // the more specific message.
    if (const std::string problem = outputPathProblem(settings.outputFile); !problem.empty()) {
      return SettingsRefusal{
          Refusal("ERROR: on writing results to " + settings.outputFile + "\n  " + problem + '\n'),
          false};
    }
  }
  // The HTML page is a second file the run writes, so it gets the same comparison as the report;
  // an empty name means that no page was asked for.
  const std::string& page = settings.analysis.htmlFile;
  if (source == InputSource::FILES && !page.empty() && isAnInput(settings, page)) {
    return SettingsRefusal{Refusal("ERROR: HTML file '" + page + "' is also an input file\n"),
                           false};
  }
  return std::nullopt;
}

}  // namespace quorvan
