#pragma once

#include <optional>
#include <string>
#include <vector>

#include "metrics/metricRegistry.h"
#include "util/typedef.h"

namespace quorvan {

enum class ReaderKind { PLAIN, MTEVAL, LDR };
enum class TokenizerKind { WHITE_SPACE, MTEVAL };
enum class ReportFormat { TEXT, JSON, TSV };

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
  bool caseSensitive = false;
  int verbose = 0;
  bool dirInput = false;

  int bootstrapSize = 0;
  // Per mille of samples cut from each end of the sorted sample scores.
  int confLevel = 0;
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

  // The selected metrics in command-line order; the run reports them by rank.
  std::vector<MetricSpec> metrics;

  AnalysisOptions analysis;

  // The command line after the program name, as typed.
  std::vector<std::string> arguments;

  bool anyMetric() const { return !metrics.empty(); }
  // The kinds of translation the selected metrics need.
  // The kinds of translation the selected metrics need; the analyses read plain words.
  unsigned storeTransl() const {
    return translationKindOf(metrics) | (analysis.wanted() ? unsigned{PLAIN_WORDS} : 0U);
  }
};

}  // namespace quorvan
