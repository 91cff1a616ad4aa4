/*
 * Checks a log that hands its text on to another stream while it collects the messages found in
 * it. What is written to log.stream() reaches err unchanged, and messages() lists the error and
 * warning lines, each joined with the indented lines below it.
 */
#include "util/messageLog.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quorvan;

TEST(MessageLog, PassesEverythingOnAndKeepsTheMessagesWithTheirDetails) {
  std::ostringstream err;
  MessageLog log(err);
  const std::string written =
      "ERROR: Bad usage of parameter -b (metric will not be computed)\n"
      "example/a.txt\n"  // a line that is no message, such as -d's listing
      "  not indented under a message\n"
      "WARNING: Input file (probably) does not have correct input format\n"
      "  in 'a.txt' (use -M for SGML input)\n"
      "Warning: Output file missing (using standard output)\n"
      "Error while initializing WER (metric will not be computed)\n"
      "ERROR: not ended yet";
  // The cut after 20 characters falls inside the first line, so a message must be put together
  // across writes.
  log.stream() << written.substr(0, 20) << written.substr(20) << std::flush;
  EXPECT_EQ(err.str(), written);
  const std::vector<std::string> expected = {
      "ERROR: Bad usage of parameter -b (metric will not be computed)",
      "WARNING: Input file (probably) does not have correct input format\n"
      "  in 'a.txt' (use -M for SGML input)",
      "Warning: Output file missing (using standard output)",
      "Error while initializing WER (metric will not be computed)",
  };
  // The last line has no newline yet: it has reached err but is not listed until the newline below
  // ends it.
  EXPECT_EQ(log.messages(), expected);
  log.stream() << '\n';
  EXPECT_EQ(log.messages().back(), "ERROR: not ended yet");
}
