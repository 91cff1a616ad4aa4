#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace quorvan {

// One line on standard error telling how far a long run is: the phase and how much of it
// is done. It is drawn only where someone watches it (a terminal) and once the run has
// lasted a second, redrawn at most ten times a second by a thread of its own, and cleared
// at the end, so that neither the report nor a message file ever holds it.
class ProgressLine {
 public:
  // AUTOMATIC: on a terminal, after a second; FORCED: wherever the stream goes, at once.
  enum class Mode { AUTOMATIC, OFF, FORCED };

  explicit ProgressLine(Mode mode, int fd = STDERR_FILENO);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool shown() const { return drawer.joinable(); }
  // A new phase with its number of steps (0 when not known beforehand).
  void phase(const char* name, size_t total);
  // Steps done in the current phase, from any thread; a relaxed add, cheap per chunk.
  void advance(size_t steps = 1) {
    if (shown()) done.fetch_add(steps, std::memory_order_relaxed);
  }
  // Takes the line off the stream before a message is written; the next redraw brings it
  // back.
  void clear();
  // Clears the line for good and stops the redraws.
  void finish();

  // "segments 1204/3004 (40%)", or "reading 3" when the total is not known.
  static std::string lineText(const char* phase, size_t done, size_t total);

 private:
  using Clock = std::chrono::steady_clock;
  void redrawUntilFinished();
  void draw();   // with lock held
  void erase();  // with lock held

  const int fd;
  const Clock::time_point firstDraw;
  Clock::time_point nextDraw;  // no redraw before this, whoever drew last
  std::atomic<size_t> done{0};
  std::mutex lock;
  std::condition_variable finished;
  const char* phaseName = nullptr;
  size_t total = 0;
  bool drawn = false;
  bool stopping = false;
  std::thread drawer;  // last: it starts once everything above exists
};

}  // namespace quorvan
