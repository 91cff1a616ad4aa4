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
// window (Metric::preparesPerWindow), and nothing may read a segment's statistics after
// its window.
class StreamedEvaluation {
 public:
  // windowItems: the most segments of every system held at once, counted as sumCorpus
  // counts them (a segment of each system an item).
  StreamedEvaluation(const InputCollector& collector, std::span<Metric* const> metrics,
                     RunResources& resources, unsigned threads, size_t windowItems);

  // The totals of the candidates against the references, translation kinds in store; none
  // where anything is irregular (a file that cannot be read, is empty or not valid UTF-8,
  // a first line that may be an SGML tag's, files of different lengths, a refusal of a
  // metric), as reading it all
  // first would then print something the stream cannot print in its place. Nothing is
  // written: the run may read the files again the usual way and say what it says. A
  // progress line, when given, counts the segments scored.
  std::optional<StreamedTotals> evaluate(const std::vector<std::string>& candidates,
                                         const std::vector<std::string>& references, unsigned store,
                                         ProgressLine* progress = nullptr) const;

  // The lines of a file in the first window, and about the most bytes of its lines in the
  // later ones.
  static constexpr size_t FIRST_WINDOW_LINES = 1024;
  static constexpr size_t WINDOW_BYTES = size_t{1} << 24;

 private:
  struct WindowPiece;
  // The files being read, and a read buffer per thread.
  struct Files {
    std::vector<LineWindowReader> readers;
    std::vector<std::string> buffers;
    // The bytes of the lines of the last window in its longest file.
    size_t largestBytes = 0;
  };
  // Every file's next lines, up to window lines, tokenized into pieces; the number of lines,
  // 0 at the end, none where anything is irregular. first: the index of the window's first
  // segment.
  std::optional<size_t> readWindow(Files& files, size_t first, size_t window,
                                   std::vector<WindowPiece>& pieces) const;
  // Tokenizes the piece's lines; linesRead is called once every line is decoded, before the
  // last is tokenized, when the reader's bytes are no longer read.
  void parsePiece(WindowPiece& piece, const LineWindowReader& reader, size_t first,
                  const std::function<void()>& linesRead) const;

  const InputCollector& collector;
  std::vector<Metric*> metrics;
  RunResources& resources;
  unsigned threads;
  size_t windowItems;
};

}  // namespace quorvan
