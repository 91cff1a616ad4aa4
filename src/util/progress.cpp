#include "util/progress.h"

namespace quorvan {

namespace {

constexpr std::chrono::milliseconds REDRAW_INTERVAL{100};
constexpr std::chrono::seconds QUIET_START{1};

// "\r" returns to the line's start and "\x1b[K" erases to its end, so a shorter text leaves
// nothing of a longer one behind.
void writeAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = ::write(fd, text.data() + written, text.size() - written);
    if (step <= 0) return;  // a closed or full stream loses the line, never the run
    written += static_cast<size_t>(step);
  }
}

bool showsFor(ProgressLine::Mode mode, int fd) {
  return mode == ProgressLine::Mode::FORCED ||
         (mode == ProgressLine::Mode::AUTOMATIC && ::isatty(fd) == 1);
}

}  // namespace

ProgressLine::ProgressLine(Mode mode, int stream)
    : fd(stream),
      firstDraw(Clock::now() +
                (mode == Mode::FORCED ? Clock::duration::zero() : Clock::duration(QUIET_START))),
      nextDraw(firstDraw) {
  if (showsFor(mode, fd)) drawer = std::thread(&ProgressLine::redrawUntilFinished, this);
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::phase(const char* name, size_t steps) {
  if (!shown()) return;
  std::lock_guard<std::mutex> guard(lock);
  phaseName = name;
  total = steps;
  done.store(0, std::memory_order_relaxed);
  if (Clock::now() >= firstDraw) draw();
}

void ProgressLine::clear() {
  if (!shown()) return;
  std::lock_guard<std::mutex> guard(lock);
  erase();
}

void ProgressLine::finish() {
  if (!shown()) return;
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    erase();
  }
  finished.notify_all();
  drawer.join();
}

std::string ProgressLine::lineText(const char* phase, size_t done, size_t total) {
  std::string text = std::string(phase) + ' ' + std::to_string(done);
  if (total == 0) return text;
  const size_t shown = done < total ? done : total;
  return text + '/' + std::to_string(total) + " (" + std::to_string(shown * 100 / total) + "%)";
}

void ProgressLine::redrawUntilFinished() {
  std::unique_lock<std::mutex> guard(lock);
  while (!stopping) {
    // A new phase draws at once and puts the next redraw off.
    const Clock::time_point due = nextDraw;
    if (finished.wait_until(guard, due, [&] { return stopping || nextDraw != due; })) continue;
    draw();
  }
}

void ProgressLine::draw() {
  nextDraw = Clock::now() + REDRAW_INTERVAL;
  if (phaseName == nullptr || stopping) return;
  writeAll(fd, '\r' + lineText(phaseName, done.load(std::memory_order_relaxed), total) + "\x1b[K");
  drawn = true;
}

void ProgressLine::erase() {
  if (!drawn) return;
  writeAll(fd, "\r\x1b[K");
  drawn = false;
}

}  // namespace quorvan
