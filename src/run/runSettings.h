#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/scoreFiles.h"
#include "metrics/bleuSmoothing.h"
#include "metrics/metricRegistry.h"
#include "stats/pValueCorrection.h"
#include "util/progress.h"
#include "util/typedef.h"

namespace quorvan {

enum class ReaderKind { PLAIN, MTEVAL, LDR };
enum class TokenizerKind { WHITE_SPACE, MTEVAL };
enum class ReportFormat { TEXT, JSON, TSV, TABLE, MARKDOWN, LATEX };

// The analysis report and what its analyses read (--html, --analysis and their options).
struct AnalysisOptions {
  std::string htmlFile;
  // --analysis: the analysis in the JSON report.
  bool json = false;
  std::string freqFile;
  std::string freqCorpus;
  std::string sourceFile;
  // --compare: the two systems the pair sections compare, named as the report names them.
  std::vector<std::string> compare;
  // --examples: how many segments each side of the comparison shows (default 10).
  std::optional<size_t> examples;
  bool wanted() const { return !htmlFile.empty() || json; }
};

// Everything the command line sets: inputs, reading, the selected metrics, the bootstrap
// and the report. A run is built from one of these.
struct RunSettings {
  std::vector<std::string> candidateFile;
  std::vector<std::string> referenceFile;
  bool hasOutputFile = false;
  std::string outputFile;
  // Every format flag an option added; used only to refuse combinations.
  unsigned fileFormat = PLAIN_FORMAT;
  ReaderKind reader = ReaderKind::PLAIN;
  std::string ldrLayer;
  TokenizerKind tokenizer = TokenizerKind::WHITE_SPACE;
  // --tokenizer: the name as given ("none", "13a", "intl", "char"); empty without it.
  std::string textTokenizer;
  bool unicodeLowercase = false;
  // --join-docs: the documents of one sysid in an SGML set are one translation.
  bool joinDocs = false;
  // --chrf-whitespace, for every chrF metric of the run.
  bool chrfWhitespace = false;
  // --ribes-skip-empty, for every RIBES metric of the run.
  bool ribesSkipEmpty = false;
  // --meteor-language: the Snowball stemmer of METEOR's lemmas on input without lemmas;
  // empty for English.
  std::string meteorLanguage;
  // --pairwise: the file the matrix of sentence scores goes to ("-" for standard output);
  // empty for a report.
  std::string pairwiseFile;

  // The settings that give the Python scorers' numbers. Each holds for every metric of its
  // kind; unset ones take --profile sacrebleu's value under that profile, else the default.
  bool sacrebleuProfile = false;
  // A metric kind's own case folding and tokenizer (--bleu-lowercase, --ter-tokenizer, ...);
  // unset, the run-wide -s, --unicode-lowercase, -T and --tokenizer hold for it.
  struct MetricText {
    std::optional<bool> caseSensitive;
    std::optional<std::string> tokenizer;
  };
  std::map<MetricKind, MetricText> metricText;
  std::optional<BleuSmoothing::Method> bleuSmoothing;
  std::optional<double> bleuSmoothingValue;
  std::optional<bool> bleuEffectiveOrder;
  std::optional<bool> chrfEpsSmoothing;
  std::optional<bool> terAverageReference;
  std::optional<bool> terUncapped;
  bool terNormalized = false;
  bool terNoPunctuation = false;
  bool terAsianSupport = false;
  // --scale 100: every metric scored from 0 to 1 reports from 0 to 100.
  std::optional<int> scale;
  // --spm-model: the SentencePiece model of every SentencePiece tokenizer of the run.
  std::string spmModel;
  bool caseSensitive = false;
  int verbose = 0;
  bool dirInput = false;

  int bootstrapSize = 0;
  // Per mille of samples cut from each end of the sorted sample scores.
  int confLevel = 0;
  // -cl was given; without samples it changes nothing.
  bool hasConfidenceLevel = false;
  // Fixed draws written to bootstrapCount, and raw sample scores in the report.
  bool getBootstrap = false;
  ReportFormat format = ReportFormat::TEXT;
  // Significant digits of the text report's numbers.
  int precision = 4;
  // Text report only: each total's details under its line, the signature as the last line.
  bool showDetails = false;
  bool showSignature = false;
  // A fixed seed for every random draw of the run; without one the bootstrap draws are
  // seeded from the clock (or with 12345 for raw sample output).
  bool hasSeed = false;
  unsigned seed = 0;
  // Worker threads; 0 for every core the process may use.
  unsigned threads = 0;
  // Paired tests of every system against a baseline: resamples of the paired bootstrap
  // and trials of approximate randomization (0: not asked for), and the baseline's name
  // as the report shows it (without one, the first system).
  int pairedBootstrapSize = 0;
  int pairedRandomizationTrials = 0;
  bool hasBaseline = false;
  std::string baselineName;
  bool pairedTests() const { return pairedBootstrapSize > 0 || pairedRandomizationTrials > 0; }
  // --runs: the candidates are consecutive groups of this many training runs, one group per
  // system (0: every candidate is a system of its own). -conf then gives the resamples per run
  // and --paired-ar the shuffles of the stratified test, each 10000 without it.
  size_t runs = 0;
  static constexpr int RUNS_DEFAULT_DRAWS = 10000;
  int runsResamples() const { return bootstrapSize > 0 ? bootstrapSize : RUNS_DEFAULT_DRAWS; }
  int runsShuffles() const {
    return pairedRandomizationTrials > 0 ? pairedRandomizationTrials : RUNS_DEFAULT_DRAWS;
  }
  // --paired-all: the paired tests also compare every pair of systems, their p-values adjusted
  // by the correction over each metric's pairs, and rank the systems in clusters split where
  // an adjusted p-value is below alpha; --human-agreement adds the share of human judgements
  // that agree with each pair's difference.
  bool pairedAll = false;
  Correction correction = Correction::NONE;
  bool hasCorrection = false;
  double alpha = 0.05;
  bool hasAlpha = false;
  bool humanAgreement = false;

  // --names: one per candidate system in -c order, in place of the names the input gives.
  std::vector<std::string> systemNames;
  // --scores: metrics computed by other tools, read from their files after the input.
  std::vector<ScoresRequest> scores;
  // Segment scores given as numbers (the Python module), after those of the files.
  std::vector<ImportedScoreTable> importedScores;

  // The selected metrics in command-line order; the run reports them by rank.
  std::vector<MetricSpec> metrics;

  // Where plain-text input is scored as it is read: the most segments, one of each
  // candidate system an item, read and held at once; 0 reads all input first. No option
  // sets it.
  size_t streamWindowItems = size_t{1} << 16;

  // --strict: a run that warns ends with status 1 and no report.
  bool strict = false;
  // The progress line on standard error: on a terminal, never (--quiet) or always
  // (--progress).
  ProgressLine::Mode progress = ProgressLine::Mode::AUTOMATIC;
  AnalysisOptions analysis;

  // The command line after the program name, as typed.
  std::vector<std::string> arguments;

  bool anyMetric() const { return !metrics.empty() || !scores.empty(); }
  // The kinds of translation the selected metrics need. METEOR on input without lemmas
  // reads the plain words, whose stems become its lemmas; imported scores alone still need
  // the segments, to be counted; the analyses read plain words.
  unsigned storeTransl() const {
    const unsigned kinds = translationKindOf(metrics);
    if (kinds == 0 && !scores.empty()) return PLAIN_WORDS;
    const unsigned analysed = analysis.wanted() ? unsigned{PLAIN_WORDS} : 0U;
    return (stemsMeteorLemmas() ? kinds | PLAIN_WORDS : kinds) | analysed;
  }
  bool stemsMeteorLemmas() const {
    return reader != ReaderKind::LDR && (translationKindOf(metrics) & METEOR_WORDS) != 0;
  }
  // The Snowball language of METEOR's lemmas when they are stems.
  std::string stemLanguage() const { return meteorLanguage.empty() ? "english" : meteorLanguage; }
};

}  // namespace quorvan
