/*
 * Gathers what the analyses of an evaluated run need and hands it to analyse(): word frequencies,
 * the source's words if asked for, the two systems to compare, and settings with their defaults
 * filled in. Extra files go through Run::readPlainFile, so their lines meet a tokenizer made by
 * the run's own collector, and its text store stays in the run. Input must have been read and the
 * metric values computed first, because system names, metrics and segment statistics are taken
 * from the run.
 */
#include "run/analysisRun.h"

#include <charconv>
#include <memory>

#include "util/diagnostics.h"
#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

namespace {

// The count of a word<TAB>count line: a non-negative number.
bool parseCount(stringView_T text, double& count) {
  // from_chars takes no leading blank or plus sign, and the test on end refuses leftovers: "12"
  // and "1e3" pass, while "12x", " 12" and an empty text fail. The comparison with 0 also turns
  // down NaN.
  const std::string digits = toUtf8(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  return error == std::errc() && end == digits.data() + digits.size() && count >= 0;
}

// The lines' sentences, split like the references.
std::unique_ptr<TranslationSimpleWords> plainSentences(Run& run, const std::string& path) {
  auto sentences = std::make_unique<TranslationSimpleWords>();
  run.readPlainFile(path, [&](stringView_T line, SentenceTokenizer& tokenizer) {
    tokenizer.parseSentence(line, *sentences);
  });
  return sentences;
}

// The word before the tab is folded and split like the references' words; each word it
// gives takes the count. Empty lines are skipped.
WordFrequencies frequencyFile(Run& run, const std::string& path) {
  WordFrequencies frequencies;
  TranslationSimpleWords words;
  size_t number = 0;
  run.readPlainFile(path, [&](stringView_T line, SentenceTokenizer& tokenizer) {
    // Counted before empty lines are skipped, so that the message gives the line's real place in
    // the file.
    ++number;
    if (line.empty()) return;
    // The last tab separates the count, so the part before it may hold tabs of its own.
    const size_t tab = line.rfind(U'\t');
    double count = 0;
    if (tab == stringView_T::npos || !parseCount(line.substr(tab + 1), count)) {
      throw Refusal("ERROR: Line " + std::to_string(number) + " of '" + path +
                    "' is not word<TAB>count\n");
    }
    for (SimpleWord word : tokenizer.parseSentence(line.substr(0, tab), words).words) {
      frequencies.add(word, count);
    }
  });
  return frequencies;
}

WordFrequencies corpusFrequencies(Run& run, const std::string& path) {
  WordFrequencies frequencies;
  TranslationSimpleWords words;
  run.readPlainFile(path, [&](stringView_T line, SentenceTokenizer& tokenizer) {
    frequencies.addSentence(tokenizer.parseSentence(line, words).words);
  });
  return frequencies;
}

// Names are compared as the report has them, after --names has replaced those of the input. If
// several systems share a name, the first one is taken.
size_t systemNamed(const RunResult& result, const std::string& name) {
  for (size_t s = 0; s < result.systemNames.size(); ++s) {
    if (toUtf8(result.systemNames[s]) == name) return s;
  }
  throw Refusal("ERROR: --compare names no system '" + name + "'\n");
}

}  // namespace

Analysis analyseRun(Run& run) {
  const RunSettings& settings = run.getSettings();
  const AnalysisOptions& options = settings.analysis;
  const Corpus& corpus = run.getCorpus();
  WordFrequencies frequencies;
  // --freq-file wins if both options are set; the references serve only when neither is.
  if (!options.freqFile.empty()) {
    frequencies = frequencyFile(run, options.freqFile);
  } else if (!options.freqCorpus.empty()) {
    frequencies = corpusFrequencies(run, options.freqCorpus);
  } else {
    frequencies = referenceFrequencies(corpus);
  }
  // sourceWords holds spans into the sentences that source owns, so source has to live until
  // analyse() returns.
  std::unique_ptr<TranslationSimpleWords> source;
  std::vector<std::span<const SimpleWord>> sourceWords;
  if (!options.sourceFile.empty()) {
    source = plainSentences(run, options.sourceFile);
    if (source->sentences.size() != corpus.numOfSentences) {
      throw Refusal("ERROR: '" + options.sourceFile + "' has " +
                    std::to_string(source->sentences.size()) + " segments, the references " +
                    std::to_string(corpus.numOfSentences) + "\n");
    }
    for (const SentenceBlock<SimpleWord>& line : source->sentences)
      sourceWords.push_back(line.words);
  }
  const RunResult& result = run.getResult();
  AnalysisSettings analysisSettings;
  if (!options.compare.empty()) {
    analysisSettings.first = systemNamed(result, options.compare[0]);
    analysisSettings.second = systemNamed(result, options.compare[1]);
  } else {
    // With a single system the second index falls back to 0, which keeps it within the list.
    analysisSettings.second = result.systemNames.size() > 1 ? 1 : 0;
  }
  analysisSettings.examples = options.examples.value_or(10);
  analysisSettings.bootstrapSize = settings.bootstrapSize;
  analysisSettings.confLevel = settings.confLevel;
  // Without a given seed the draws still repeat from run to run, unlike the bootstrap intervals,
  // which normally start from the clock.
  analysisSettings.seed = settings.hasSeed ? settings.seed : 12345;
  analysisSettings.threads = settings.threads == 0 ? availableCores() : settings.threads;
  // Only an explicitly chosen method replaces the default sentence smoothing; without a value of
  // its own it takes that method's default.
  if (settings.bleuSmoothing) {
    BleuSmoothing& rule = analysisSettings.sentenceSmoothing;
    rule.method = *settings.bleuSmoothing;
    rule.value = settings.bleuSmoothingValue.value_or(BleuSmoothing::defaultValue(rule.method));
    rule.effectiveOrder = settings.bleuEffectiveOrder.value_or(false);
  }
  const AnalysisInput input{corpus,
                            result.systemNames,
                            run.getMetrics(),
                            [&run](size_t metric, size_t system) -> const SegmentStatistics& {
                              // Statistics lie per metric, then per system: with 3 systems, metric
                              // 2 and system 1 are entry 2 * 3 + 1 = 7. They exist here because a
                              // wanted analysis makes the run keep them and rules out streaming.
                              return run.getStatistics(metric, system);
                            },
                            frequencies,
                            source ? &sourceWords : nullptr};
  return analyse(input, analysisSettings);
}

}  // namespace quorvan
