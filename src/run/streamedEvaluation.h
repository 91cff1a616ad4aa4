#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "input/inputCollector.h"
#include "input/lineWindowReader.h"
#include "metrics/metric.h"

namespace quorvan {

// What a streamed evaluation gives when it went through.
struct StreamedTotals {
  // Per metric, then per system: the sums of every segment's statistics.
  std::vector<std::vector<double>> sums;
  // The segments' warnings in the order of the segments, not yet written.
  std::string warnings;
  size_t segments = 0;
};

// Plain-text files scored a window of segments at a time, so that only a window's sentences
// and texts are held: every file's next lines are read, tokenized as the collector's readers
// tokenize them, scored into running sums and dropped. The metrics must be prepared per
// window (Metric::preparesPerWindow) or fitted in passes over the windows (Metric::fitPasses),
// and nothing may read a segment's statistics after its window. Where a metric is fitted and
// the files hold more than one window, they are read once for every pass and once more for
// the scores.
class StreamedEvaluation {
 public:
  // windowItems: the most segments of every system held at once, counted as sumCorpus
  // counts them (a segment of each system an item).
  StreamedEvaluation(const InputCollector& collector, std::span<Metric* const> metrics,
                     RunResources& resources, unsigned threads, size_t windowItems);

  // The totals of the candidates against the references, translation kinds in store; none
  // where anything is irregular (a file that cannot be read, is empty or not valid UTF-8,
  // a first line that may be an SGML tag's, files of different lengths, a refusal of a
  // metric), as reading it all first would then print something the stream cannot print in
  // its place. Nothing is
  // written: the run may read the files again the usual way and say what it says. A
  // progress line, when given, counts the segments scored.
  std::optional<StreamedTotals> evaluate(const std::vector<std::string>& candidates,
                                         const std::vector<std::string>& references, unsigned store,
                                         ProgressLine* progress = nullptr) const;

  // What the files' first window tells of them, read as far as it reaches: whether they hold
  // more than one window, and whether their lines are short there in every file.
  struct Shape {
    bool severalWindows = false;
    bool shortLines = true;
  };
  static Shape shapeOf(const std::vector<std::string>& candidates,
                       const std::vector<std::string>& references, size_t windowItems,
                       unsigned threads);

  // The lines of a file in the first window, and about the most bytes of its lines in the
  // later ones.
  static constexpr size_t FIRST_WINDOW_LINES = 1024;
  static constexpr size_t WINDOW_BYTES = size_t{1} << 24;
  // Lines shorter than this on average: where lines are longer, a sentence's words outweigh
  // its records, and fitting a metric in passes over the files would pay for nothing.
  static constexpr size_t SHORT_LINE_BYTES = 32;

 private:
  struct WindowPiece;
  // The files being read, and a read buffer per thread.
  struct Files {
    std::vector<LineWindowReader> readers;
    std::vector<std::string> buffers;
    // The bytes of the lines of the last window in its longest file.
    size_t largestBytes = 0;
    unsigned systems = 0;   // the first files are the candidates
    size_t itemWindow = 0;  // the most lines of a window
    size_t window = 0;      // the lines of the next window
    size_t first = 0;       // the index of the next window's first segment
  };
  // Every file's lines of one window, as a corpus of its sentences.
  struct Window {
    std::vector<WindowPiece> pieces;
    vectTr candidates;
    vectTr references;
    Corpus corpus;
    size_t first = 0;
    size_t lines = 0;
  };
  // Opens the files, candidates first; false when one cannot be opened.
  bool open(const std::vector<const std::string*>& paths, unsigned systems, Files& files) const;
  // The files' next window in `window`: false at the end, none where anything is irregular.
  std::optional<bool> next(Files& files, Window& window) const;
  // Fits the metrics that are fitted on the corpus, from the first window, which files has
  // just read: it stays for the scores when it is the only one; otherwise the files are read
  // to the end, once for every pass, then opened again with the first window read again, and
  // segments is the number of segments they hold. False where anything is irregular.
  bool fit(const std::vector<const std::string*>& paths, Files& files, Window& window,
           size_t& segments) const;
  // Every file's next lines, up to window lines, tokenized into pieces; the number of lines,
  // 0 at the end, none where anything is irregular. first: the index of the window's first
  // segment.
  std::optional<size_t> readWindow(Files& files, size_t first, size_t window,
                                   std::vector<WindowPiece>& pieces) const;
  // Tokenizes the piece's lines; linesRead is called once every line is read: before the last
  // is tokenized where lines are decoded first, so that the reader's bytes and the words are
  // not held at once, and after it where the bytes are kept as they are.
  void parsePiece(WindowPiece& piece, const LineWindowReader& reader, size_t first,
                  const std::function<void()>& linesRead) const;

  const InputCollector& collector;
  std::vector<Metric*> metrics;
  RunResources& resources;
  unsigned threads;
  size_t windowItems;
};

}  // namespace quorvan
