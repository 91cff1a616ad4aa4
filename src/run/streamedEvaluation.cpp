#include "run/streamedEvaluation.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "input/inputParser.h"
#include "input/lineWindowReader.h"
#include "metrics/segmentEvaluator.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "util/diagnostics.h"
#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Lines [begin, end) of one file's window, tokenized on a thread of their own.
struct WindowPiece {
  size_t file = 0;
  size_t begin = 0;
  size_t end = 0;
  Translation<SimpleWord> translation;
  TextStore texts;
  bool irregular = false;  // not valid UTF-8, or the file's first line looks like SGML
};

// Enough pieces for every thread to get several, none so small that its tokenizer costs
// more than its lines.
std::vector<WindowPiece> piecesOf(size_t files, size_t lines, unsigned threads) {
  constexpr size_t FEWEST_LINES = 1024;
  const size_t perFile = std::max<size_t>((size_t{threads} * 4 + files - 1) / files, 1);
  const size_t length = std::max((lines + perFile - 1) / perFile, FEWEST_LINES);
  std::vector<WindowPiece> pieces;
  for (size_t file = 0; file < files; ++file) {
    for (size_t begin = 0; begin < lines; begin += length) {
      WindowPiece& piece = pieces.emplace_back();
      piece.file = file;
      piece.begin = begin;
      piece.end = std::min(lines, begin + length);
    }
  }
  return pieces;
}

}  // namespace

StreamedEvaluation::StreamedEvaluation(const InputCollector& collector,
                                       std::span<Metric* const> metrics, RunResources& resources,
                                       unsigned threads, size_t windowItems)
    : collector(collector),
      metrics(metrics.begin(), metrics.end()),
      resources(resources),
      threads(threads),
      windowItems(windowItems) {}

std::optional<StreamedTotals> StreamedEvaluation::evaluate(
    const std::vector<std::string>& candidates, const std::vector<std::string>& references,
    unsigned store, ProgressLine* progress) const {
  std::vector<const std::string*> paths;
  for (const auto* side : {&candidates, &references}) {
    for (const std::string& path : *side) paths.push_back(&path);
  }
  const size_t files = paths.size();
  std::vector<LineWindowReader> readers(files);
  for (size_t k = 0; k < files; ++k) {
    if (!readers[k].open(*paths[k])) return std::nullopt;
  }
  const auto systems = static_cast<unsigned>(candidates.size());
  const size_t window = std::max<size_t>(windowItems / systems, 1);
  const SegmentEvaluator evaluator(metrics, collector.textForms().formOfReported);
  SegmentEvaluator::RunningSums sums(evaluator, systems, window);
  size_t first = 0;
  if (progress != nullptr) progress->phase("segments", 0);
  try {
    for (;;) {
      std::vector<size_t> found(files);
      std::vector<char> readable(files);
      parallelFor(threads, files, [&](size_t k) {
        readable[k] = readers[k].look(window, WINDOW_BYTES, found[k]) ? 1 : 0;
      });
      if (std::count(readable.begin(), readable.end(), 0) > 0) return std::nullopt;
      // Files find different numbers of lines within the byte bound; a window takes what
      // all have. One that ends while another goes on is shorter.
      const size_t lines = *std::min_element(found.begin(), found.end());
      if (lines == 0) {
        if (*std::max_element(found.begin(), found.end()) > 0) return std::nullopt;
        break;
      }
      std::vector<WindowPiece> pieces = piecesOf(files, lines, threads);
      parallelFor(threads, pieces.size(), [&](size_t p) {
        WindowPiece& piece = pieces[p];
        const LineWindowReader& reader = readers[piece.file];
        const std::unique_ptr<SentenceTokenizer> tokenizer = collector.makeTokenizer(piece.texts);
        string_T line;
        for (size_t i = piece.begin; i < piece.end; ++i) {
          line.clear();
          if (!decodeUtf8(reader.line(i), line) || (first + i == 0 && holdsSetTag(line))) {
            piece.irregular = true;
            return;
          }
          tokenizer->parseSentence(line, piece.translation);
        }
      });
      if (std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.irregular; })) {
        return std::nullopt;
      }
      vectTr translations;
      for (size_t k = 0; k < files; ++k)
        translations.push_back(std::make_unique<Translation<SimpleWord>>());
      for (WindowPiece& piece : pieces)
        translations[piece.file]->append(std::move(piece.translation));
      const vectTr references(std::make_move_iterator(translations.begin() + systems),
                              std::make_move_iterator(translations.end()));
      translations.resize(systems);
      Corpus corpus;
      orderTranslations(references, corpus.references);
      orderTranslations(translations, corpus.candidates);
      corpus.tableForms(collector.textForms().forms.size());
      corpus.numOfSentences = static_cast<unsigned>(lines);
      corpus.numOfCandidates = systems;
      for (Metric* metric : metrics) metric->prepare(corpus, resources);
      sums.add(corpus, first, store, threads, progress);
      // The window's texts go with its pieces.
      sums.forgetTexts();
      for (LineWindowReader& reader : readers) reader.take(lines);
      first += lines;
    }
  } catch (const Refusal&) {
    return std::nullopt;
  }
  StreamedTotals totals;
  std::ostringstream warnings;
  totals.sums = sums.finish(warnings);
  totals.warnings = warnings.str();
  totals.segments = first;
  return totals;
}

}  // namespace quorvan
