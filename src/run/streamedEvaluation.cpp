#include "run/streamedEvaluation.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <sstream>

#include "input/lineWindowReader.h"
#include "metrics/segmentEvaluator.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "util/diagnostics.h"
#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

// Lines [begin, end) of one file's window, tokenized on a thread of their own.
struct StreamedEvaluation::WindowPiece {
  size_t file = 0;
  size_t begin = 0;
  size_t end = 0;
  Translation<SimpleWord> translation;
  TextStore texts;
  bool irregular = false;  // not valid UTF-8, or the file's first line may look like SGML
};

namespace {

// The largest read buffer kept for the next window: a window of long lines lets its bytes
// go before its words are made, so that both are not held at once.
constexpr size_t LARGEST_KEPT_BUFFER = 4 * LineWindowReader::BLOCK;

// The files in the order they are read: the candidates, then the references.
std::vector<const std::string*> pathsOf(const std::vector<std::string>& candidates,
                                        const std::vector<std::string>& references) {
  std::vector<const std::string*> paths;
  for (const auto* side : {&candidates, &references}) {
    for (const std::string& path : *side) paths.push_back(&path);
  }
  return paths;
}

// The most lines of every file that a window of windowItems items holds.
size_t linesPerWindow(size_t windowItems, size_t systems) {
  return std::max<size_t>(windowItems / std::max<size_t>(systems, 1), 1);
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
  const std::vector<const std::string*> paths = pathsOf(candidates, references);
  const auto systems = static_cast<unsigned>(candidates.size());
  Files files;
  if (!open(paths, systems, files)) return std::nullopt;
  const SegmentEvaluator evaluator(metrics, collector.textForms().formOfReported);
  SegmentEvaluator::RunningSums sums(evaluator, systems, files.itemWindow);
  if (progress != nullptr) progress->phase("segments", 0);
  // The segments that fitting found in the files when it read them more than once.
  size_t segments = 0;
  try {
    Window window;
    std::optional<bool> more = next(files, window);
    if (!more || (*more && !fit(paths, files, window, segments))) return std::nullopt;
    while (*more) {
      for (Metric* metric : metrics) {
        if (metric->fitPasses() == 0) metric->prepare(window.corpus, resources);
      }
      sums.add(window.corpus, window.first, store, threads, progress);
      // The window's texts go with its pieces.
      sums.forgetTexts();
      window = Window();
      more = next(files, window);
      if (!more) return std::nullopt;
    }
  } catch (const Refusal&) {
    return std::nullopt;
  }
  if (segments != 0 && files.first != segments) return std::nullopt;
  StreamedTotals totals;
  std::ostringstream warnings;
  totals.sums = sums.finish(warnings);
  totals.warnings = warnings.str();
  totals.segments = files.first;
  return totals;
}

StreamedEvaluation::Shape StreamedEvaluation::shapeOf(const std::vector<std::string>& candidates,
                                                      const std::vector<std::string>& references,
                                                      size_t windowItems, unsigned threads) {
  const std::vector<const std::string*> paths = pathsOf(candidates, references);
  const size_t lines = linesPerWindow(windowItems, candidates.size());
  std::vector<std::optional<uint64_t>> bytes(paths.size());
  parallelFor(threads, paths.size(),
              [&](size_t k) { bytes[k] = LineWindowReader::bytesBeforeLine(*paths[k], lines); });
  Shape shape;
  for (const std::optional<uint64_t>& windowBytes : bytes) {
    if (!windowBytes) continue;
    shape.severalWindows = true;
    if (*windowBytes >= SHORT_LINE_BYTES * lines) shape.shortLines = false;
  }
  return shape;
}

bool StreamedEvaluation::open(const std::vector<const std::string*>& paths, unsigned systems,
                              Files& files) const {
  files.readers = std::vector<LineWindowReader>(paths.size());
  for (size_t k = 0; k < paths.size(); ++k) {
    if (!files.readers[k].open(*paths[k])) return false;
  }
  files.systems = systems;
  files.itemWindow = linesPerWindow(windowItems, systems);
  // Files that fit the byte bound are read in windows of items alone; the first window of
  // larger ones tells how long their lines are.
  uint64_t largestFile = 0;
  for (const LineWindowReader& reader : files.readers) {
    largestFile = std::max(largestFile, reader.bytes());
  }
  files.window = largestFile <= WINDOW_BYTES ? files.itemWindow
                                             : std::min(files.itemWindow, FIRST_WINDOW_LINES);
  return true;
}

std::optional<bool> StreamedEvaluation::next(Files& files, Window& window) const {
  const std::optional<size_t> lines = readWindow(files, files.first, files.window, window.pieces);
  if (!lines) return std::nullopt;
  if (*lines == 0) return false;
  vectTr translations;
  for (size_t k = 0; k < files.readers.size(); ++k) {
    translations.push_back(std::make_unique<Translation<SimpleWord>>());
  }
  for (WindowPiece& piece : window.pieces) {
    translations[piece.file]->append(std::move(piece.translation));
  }
  window.references.assign(std::make_move_iterator(translations.begin() + files.systems),
                           std::make_move_iterator(translations.end()));
  translations.resize(files.systems);
  window.candidates = std::move(translations);
  orderTranslations(window.references, window.corpus.references);
  orderTranslations(window.candidates, window.corpus.candidates);
  window.corpus.tableForms(collector.textForms().forms.size());
  window.corpus.numOfSentences = static_cast<unsigned>(*lines);
  window.corpus.numOfCandidates = files.systems;
  window.first = files.first;
  window.lines = *lines;
  files.first += *lines;
  // As many lines next as fit the bytes the longest file's lines took.
  const size_t perLine = std::max<size_t>(files.largestBytes / *lines, 1);
  files.window = std::clamp<size_t>(WINDOW_BYTES / perLine, 1, files.itemWindow);
  return true;
}

bool StreamedEvaluation::fit(const std::vector<const std::string*>& paths, Files& files,
                             Window& window, size_t& segments) const {
  std::vector<Metric*> fitted;
  int passes = 0;
  for (Metric* metric : metrics) {
    if (metric->fitPasses() == 0) continue;
    fitted.push_back(metric);
    passes = std::max(passes, metric->fitPasses());
  }
  if (fitted.empty()) return true;
  for (Metric* metric : fitted) metric->startFit(resources);
  auto fitOn = [&](const Window& part, int pass) {
    for (Metric* metric : fitted) {
      if (pass < metric->fitPasses()) metric->fitWindow(pass, part.corpus, resources);
    }
  };
  auto finish = [&] {
    for (Metric* metric : fitted) metric->finishFit(resources);
  };
  Window later;
  std::optional<bool> more = next(files, later);
  if (!more) return false;
  if (!*more) {
    for (int pass = 0; pass < passes; ++pass) fitOn(window, pass);
    finish();
    return true;
  }
  fitOn(window, 0);
  window = Window();
  while (*more) {
    fitOn(later, 0);
    later = Window();
    more = next(files, later);
    if (!more) return false;
  }
  segments = files.first;
  // Every further pass, and the scores, read the files again, which must give as many lines.
  const unsigned systems = files.systems;
  auto reopen = [&] {
    files = Files();
    return open(paths, systems, files);
  };
  for (int pass = 1; pass < passes; ++pass) {
    if (!reopen()) return false;
    for (;;) {
      more = next(files, later);
      if (!more) return false;
      if (!*more) break;
      fitOn(later, pass);
      later = Window();
    }
    if (files.first != segments) return false;
  }
  finish();
  if (!reopen()) return false;
  more = next(files, window);
  return more.value_or(false);
}

// Every file's next lines, window lines of each: as pieces of about the same size on every
// thread, or where there are files enough, each file a piece that its thread reads into the
// thread's one buffer. Files that end at different lines are of different lengths.
std::optional<size_t> StreamedEvaluation::readWindow(Files& files, size_t first, size_t window,
                                                     std::vector<WindowPiece>& pieces) const {
  const size_t count = files.readers.size();
  const size_t perFile =
      threads == 1 ? 1 : std::max<size_t>((size_t{threads} * 4 + count - 1) / count, 1);
  std::vector<size_t> found(count);
  std::vector<char> readable(count, 1);
  files.largestBytes = 0;
  std::mutex largest;
  auto noteBytes = [&](size_t k, size_t lines) {
    const LineWindowReader& reader = files.readers[k];
    if (lines == 0) return;
    const std::string_view last = reader.line(lines - 1);
    const auto bytes = static_cast<size_t>(last.data() + last.size() - reader.line(0).data());
    const std::lock_guard<std::mutex> hold(largest);
    files.largestBytes = std::max(files.largestBytes, bytes);
  };
  if (perFile == 1) {
    pieces.resize(count);
    files.buffers.resize(workersFor(threads, count));
    parallelForWorkers(threads, count, [&](size_t k, unsigned worker) {
      LineWindowReader& reader = files.readers[k];
      std::string& buffer = files.buffers[worker];
      reader.swapBuffer(buffer);
      readable[k] = reader.look(window, found[k]) ? 1 : 0;
      if (readable[k] == 0) return;
      noteBytes(k, found[k]);
      WindowPiece& piece = pieces[k];
      piece.file = k;
      piece.end = found[k];
      parsePiece(piece, reader, first, [&] {
        reader.take(found[k]);
        reader.swapBuffer(buffer);
        if (buffer.capacity() > LARGEST_KEPT_BUFFER) buffer = std::string();
      });
    });
  } else {
    parallelFor(threads, count, [&](size_t k) {
      readable[k] = files.readers[k].look(window, found[k]) ? 1 : 0;
      noteBytes(k, found[k]);
    });
    if (std::count(readable.begin(), readable.end(), 0) > 0) return std::nullopt;
    constexpr size_t FEWEST_LINES = 1024;
    std::vector<char> alone(count);
    for (size_t k = 0; k < count; ++k) {
      const size_t length = std::max((found[k] + perFile - 1) / perFile, FEWEST_LINES);
      alone[k] = found[k] <= length ? 1 : 0;
      for (size_t begin = 0; begin < found[k]; begin += length) {
        WindowPiece& piece = pieces.emplace_back();
        piece.file = k;
        piece.begin = begin;
        piece.end = std::min(found[k], begin + length);
      }
    }
    parallelFor(threads, pieces.size(), [&](size_t p) {
      WindowPiece& piece = pieces[p];
      LineWindowReader& reader = files.readers[piece.file];
      parsePiece(piece, reader, first, [&] {
        if (alone[piece.file] == 0) return;
        reader.take(found[piece.file]);
        reader.dropLargeBuffer(LARGEST_KEPT_BUFFER);
      });
    });
    for (size_t k = 0; k < count; ++k) {
      if (alone[k] == 0) files.readers[k].take(found[k]);
    }
  }
  if (std::count(readable.begin(), readable.end(), 0) > 0) return std::nullopt;
  if (std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.irregular; })) {
    return std::nullopt;
  }
  const auto [fewest, most] = std::minmax_element(found.begin(), found.end());
  if (*fewest != *most) return std::nullopt;
  return *fewest;
}

void StreamedEvaluation::parsePiece(WindowPiece& piece, const LineWindowReader& reader,
                                    size_t first, const std::function<void()>& linesRead) const {
  if (piece.begin == piece.end) {
    linesRead();
    return;
  }
  const std::unique_ptr<SentenceTokenizer> tokenizer = collector.makeTokenizer(piece.texts);
  // A tokenizer that only keeps the texts takes them as bytes, never decoded.
  const bool asBytes = tokenizer->readsBytes();
  string_T line;
  for (size_t i = piece.begin; i < piece.end; ++i) {
    const std::string_view bytes = reader.line(i);
    // A first line with a tag in it may be warned of as SGML; the usual reading says so.
    const bool mayWarn = first + i == 0 && bytes.find('<') != std::string_view::npos;
    line.clear();
    if (mayWarn ||
        (asBytes ? !tokenizer->parseBytes(bytes, piece.translation) : !decodeUtf8(bytes, line))) {
      piece.irregular = true;
      return;
    }
    if (i + 1 == piece.end) linesRead();
    if (!asBytes) tokenizer->parseSentence(line, piece.translation);
  }
}

}  // namespace quorvan
