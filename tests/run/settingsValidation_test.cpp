/*
 * Pins which refusal validateSettings gives when several settings are wrong at once. Each test
 * starts from settings that can run, breaks some of them and compares the text of the one refusal
 * returned, or expects none. The same settings are tried as files and as text, because complaints
 * about files apply only to the former.
 */
#include "run/settingsValidation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/runTool.h"

namespace quorvan {

namespace {

// Passes validation unchanged, so a refusal comes from what the test itself changed.
RunSettings runnable() {
  RunSettings settings;
  settings.candidateFile = {"cand.txt"};
  settings.referenceFile = {"ref.txt"};
  settings.metrics = {{MetricKind::BLEU, "1-4"}};
  return settings;
}

// The first refusal by the command line's order, for files and for text, which has no
// files to check; "" where the settings can run.
TEST(SettingsValidation, RefusesInTheCommandLinesOrder) {
  struct Case {
    const char* what;
    std::function<void(RunSettings&)> change;
    const char* forFiles;
    const char* forText;
  };
  const Case cases[] = {
      {"runnable", [](RunSettings&) {}, "", ""},
      {"no files, no metrics",
       [](RunSettings& s) {
         // With files the missing candidate is named first; text skips that check and reaches the
         // missing metrics.
         s.candidateFile.clear();
         s.metrics.clear();
       },
       "ERROR: Candidate file missing\n", "ERROR: No metrics were specified\n"},
      {"tree nodes with chrF before any file",
       [](RunSettings& s) {
         // The candidate list is empty here too, yet the metric clash is reported, so that check
         // comes before the file one.
         s.candidateFile.clear();
         s.metrics = {{MetricKind::SEMPOS, ""}, {MetricKind::CHRF, "6,0,2"}};
       },
       "ERROR: Cannot compute SempPOS with other metrics\n",
       "ERROR: Cannot compute SempPOS with other metrics\n"},
      {"standard input twice, then a combination",
       [](RunSettings& s) {
         // For files the repeated "-" hides the lowercase clash; text has no such check and shows
         // it.
         s.candidateFile = {"-", "-"};
         s.caseSensitive = s.unicodeLowercase = true;
       },
       "ERROR: Standard input (-) can be read only once\n",
       "ERROR: --unicode-lowercase cannot be combined with -s\n"},
      {"chrF on the tree layer",
       [](RunSettings& s) {
         s.fileFormat = LDR_FORMAT;
         s.metrics = {{MetricKind::CHRF_PLUS_PLUS, "6,2,2"}};
       },
       "ERROR: --chrf cannot be combined with -LDR\n",
       "ERROR: --chrf cannot be combined with -LDR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one change from leaking into the next.
    RunSettings settings = runnable();
    c.change(settings);
    for (const auto& [source, expected] :
         {std::pair{InputSource::FILES, c.forFiles}, std::pair{InputSource::TEXT, c.forText}}) {
      const auto refusal = validateSettings(settings, source);
      EXPECT_EQ(refusal ? refusal->refusal.lines() : "", expected);
      // The runnable case has no refusal to read the flag from.
      EXPECT_TRUE(!refusal || refusal->showsUsage);
    }
  }
}

// A report file that is one of the inputs is refused last, without the short help, and
// only where there are files.
TEST(SettingsValidation, RefusesAReportOverAnInputFile) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/cand.txt", "a\n");
  RunSettings settings = runnable();
  settings.candidateFile = {dir + "/cand.txt"};
  settings.hasOutputFile = true;
  settings.outputFile = dir + "/cand.txt";
  const auto refusal = validateSettings(settings, InputSource::FILES);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->refusal.lines(),
            "ERROR: Output file '" + dir + "/cand.txt' is also an input file\n");
  EXPECT_FALSE(refusal->showsUsage);
  EXPECT_FALSE(validateSettings(settings, InputSource::TEXT));
  // The output clash remains, yet the missing metrics are named instead, which proves the order.
  settings.metrics.clear();
  EXPECT_EQ(validateSettings(settings, InputSource::FILES)->refusal.lines(),
            "ERROR: No metrics were specified\n");
}

}  // namespace

}  // namespace quorvan
