#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace quorvan {

// The stream a run's messages go to: every character reaches the target (standard error)
// as it is written, and the messages that let the run go on (lines beginning "ERROR: ",
// "WARNING: ", "Warning: " or "Error ", each with the detail lines indented under it) are
// kept for the JSON report and --strict. Other lines, such as the file names -d lists, only
// pass through. Written from one thread at a time.
class MessageLog : private std::streambuf {
 public:
  explicit MessageLog(std::ostream& target);
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::ostream& stream() { return out; }
  // Called before anything reaches the target, such as to take a progress line off it.
  void beforeWriting(std::function<void()> hook) { beforeWrite = std::move(hook); }
  // The messages whose lines have ended, each without its last line end.
  const std::vector<std::string>& messages() const { return kept; }

 private:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int sync() override;
  void endLine();

  std::ostream& target;
  std::ostream out;
  std::string line;
  std::vector<std::string> kept;
  bool keepingDetails = false;
  std::function<void()> beforeWrite;
};

}  // namespace quorvan
