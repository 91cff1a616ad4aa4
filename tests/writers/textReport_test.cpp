/*
 * Compares the text report of TextReport with expected lines, whole or in part. The braces given
 * to TextReport are, in order, the digits, whether details are shown and whether the signature is.
 * Results come from the shared fixture, mostly through plainResult, which strips what would
 * clutter the expected text. The report runs from the parameters through totals and paired tests
 * to the segments, with the signature at the very end.
 */
#include "writers/textReport.h"

#include <gtest/gtest.h>

#include "support/runTool.h"
#include "writers/reportFixture.h"

namespace quorvan {

namespace {

// The report after "Total score:" and its empty line.
std::string body(const std::string& report) {
  const std::string mark = "Total score:\n\n";
  return report.substr(report.find(mark) + mark.size());
}

// Swaps the name full of escapes for a plain one and turns the segments off. The longest name is
// now five characters, which is why "base" is printed with a leading space.
RunResult plainResult() {
  RunResult result = sampleResult();
  result.systemNames[1] = U"other";
  result.maxSystemNameLength = 5;
  result.segmentScores = false;
  return result;
}

TEST(TextReport, DetailsAreIndentedUnderEachTotalLine) {
  // With four digits 1234 still fits and is printed in full with a thousands separator.
  const std::string report = TextReport({4, true, false}).write(plainResult(), sampleHeader());
  EXPECT_EQ(body(report),
            " base:\t      BLEU:\t0.1 [ 0.05; 0.25]\n"
            "\tprecision_1:\t0.75\n"
            "\tbrevity_penalty:\t1\n"
            "\tcandidate_length:\t1,234\n"
            "other:\t      BLEU:\t4.175e+78 [ 0.05; 0.25]\n"
            "\tprecision_1:\t0.75\n"
            "\tbrevity_penalty:\t1\n"
            "\tcandidate_length:\t1,234\n"
            " base:\t       TER:\t0\n"
            "\tedits:\t3\n"
            "\treference_length:\t12\n"
            "other:\t       TER:\t0.3333\n"
            "\tedits:\t3\n"
            "\treference_length:\t12\n"
            "\n");
}

TEST(TextReport, SignatureIsTheLastLineAfterTheSegments) {
  RunResult result = plainResult();
  result.segmentScores = true;
  const std::string report = TextReport({4, false, true}).write(result, sampleHeader());
  const std::string last = "\nSignature: quorvan 1.2.3|refs:1|bleu:1-4\n";
  // Without this check a report shorter than the expected ending would make the unsigned
  // subtraction below wrap around.
  ASSERT_GE(report.size(), last.size());
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
  // The leading line break is dropped from the expected ending because the empty line after the
  // last segment already supplies it.
  EXPECT_NE(report.find("other:\t2:\t       TER:\t0.6667\n\n" + last.substr(1)), std::string::npos)
      << report;
}

// Every number of the report follows the digits: totals, intervals, samples, segments
// and details.
TEST(TextReport, DigitsApplyToEveryNumber) {
  RunResult result = plainResult();
  result.segmentScores = true;
  // Seventeen digits are an upper limit: one third is printed with sixteen, enough to read back
  // the same value.
  const std::string seventeen = body(TextReport({17, true, false}).write(result, sampleHeader()));
  EXPECT_NE(seventeen.find("other:\t      BLEU:\t4.1752050594835e+78 [ 0.05; 0.25]\n"),
            std::string::npos);
  EXPECT_NE(seventeen.find("other:\t       TER:\t0.3333333333333333\n"), std::string::npos);
  EXPECT_NE(seventeen.find(" base:\t2:\t      BLEU:\t0.3333333333333333\n"), std::string::npos);
  // With two digits 1234 no longer fits and turns to 1.2e+03, and two thirds is rounded to 0.67.
  const std::string two = body(TextReport({2, true, false}).write(result, sampleHeader()));
  EXPECT_NE(two.find("\tcandidate_length:\t1.2e+03\n"), std::string::npos) << two;
  EXPECT_NE(two.find(" base:\t2:\t       TER:\t0.67\n"), std::string::npos) << two;

  result.rawSamples = true;
  // The samples follow the name and metric on one line, each with a tab behind it, so the line
  // ends in a tab.
  result.metrics[1].systems[1].sampleRatings = {2.0 / 3, 0.1};
  const std::string samples = body(TextReport({17, false, false}).write(result, sampleHeader()));
  EXPECT_NE(samples.find("other:\t       TER:\t0.6666666666666666\t0.1\t\n"), std::string::npos);
}

TEST(TextReport, WithoutOptionsNoDetailsAndNoSignature) {
  const std::string report = TextReport({}).write(plainResult(), sampleHeader());
  EXPECT_EQ(report.find("precision_1"), std::string::npos);
  EXPECT_EQ(report.find("Signature"), std::string::npos);
  // The text is compared whole, so an extra section or line break fails too. Default options print
  // four significant digits, and the byte E9 of the third argument appears as one character.
  EXPECT_EQ(withoutTimestamp(report),
            "\nParameters: -c base caf\u00E9 -b \n\n\nTotal score:\n\n"
            " base:\t      BLEU:\t0.1 [ 0.05; 0.25]\n"
            "other:\t      BLEU:\t4.175e+78 [ 0.05; 0.25]\n"
            " base:\t       TER:\t0\n"
            "other:\t       TER:\t0.3333\n\n");
}

// Every pair's sections follow the single-baseline ones, a section per test, then the human
// agreement; the segment blocks come last.
TEST(TextReport, EveryPairSectionsBeforeTheSegments) {
  RunResult result = everyPairResult();
  result.systemNames[1] = U"other";
  // Both counts reappear in the section titles searched for below.
  result.pairedBootstrapSize = 1000;
  result.pairedRandomizationTrials = 100;
  const std::string report = TextReport(TextOptions{}).write(result, sampleHeader());
  const size_t single = report.find("Approximate randomization against base");
  const size_t bootstrap = report.find(
      "Every pair by paired bootstrap resampling (1000 resamples), p-values adjusted by holm:");
  const size_t randomization = report.find("Every pair by approximate randomization (100 trials)");
  const size_t agreement = report.find("Human agreement (Kocmi et al. 2024)");
  const size_t segments = report.find("base:\t1:\t");
  // A title that is not found gives npos, the largest value, so it cannot be less than the next
  // position and its own comparison fails. The last position has no successor, which is why it is
  // checked against npos separately.
  EXPECT_LT(single, bootstrap);
  EXPECT_LT(bootstrap, randomization);
  EXPECT_LT(randomization, agreement);
  EXPECT_LT(agreement, segments);
  ASSERT_NE(segments, std::string::npos);
  // TER's pair: adjusted p 0.03 by the bootstrap, 0.75 by randomization; BLEU's agreement.
  EXPECT_NE(report.find("other:\t       TER:\t  2   1      0.3333  *\n", bootstrap),
            std::string::npos);
  // The search starts at the randomization title, past the bootstrap section, whose row for this
  // system differs only in its mark.
  EXPECT_NE(report.find("other:\t       TER:\t  2   1      0.3333  .\n", randomization),
            std::string::npos);
  // The first system is the worse one under BLEU, so the cell stands in its row; 88.333 is cut to
  // four digits.
  EXPECT_NE(report.find("base:\t      BLEU:\t  2   1         0.1  88.33\n", agreement),
            std::string::npos)
      << report;
}

}  // namespace

}  // namespace quorvan
