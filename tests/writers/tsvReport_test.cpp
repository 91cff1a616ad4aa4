#include "writers/tsvReport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "writers/reportFixture.h"

namespace quorvan {

namespace {

const std::string SIGNATURE = "quorvan 1.2.3|refs:1|bleu:1-4";
const std::string ESCAPED_NAME =
    "tab\\there \"q\" \\\\ \xC3\xBC"
    "ber\\nline";

TEST(TsvReport, TotalsThenSegmentsEveryNumberInFull) {
  EXPECT_EQ(TsvReport().write(sampleResult(), sampleHeader()),
            "system\tmetric\tsegment\tscore\tlower\tupper\tsignature\n"
            "base\tBLEU\t\t0.1\t0.05\t0.25\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tBLEU\t\t4.1752050594835e+78\t0.05\t0.25\t" +
                SIGNATURE +
                "\n"
                "base\tTER\t\t0\t\t\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t" + SIGNATURE +
                "\n"
                "base\tBLEU\t1\t0.5\t\t\t" +
                SIGNATURE +
                "\n"
                "base\tBLEU\t2\t0.3333333333333333\t\t\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tBLEU\t1\t0\t\t\t" + SIGNATURE + "\n" +
                ESCAPED_NAME + "\tBLEU\t2\tnan\t\t\t" + SIGNATURE +
                "\n"
                "base\tTER\t1\t0.25\t\t\t" +
                SIGNATURE +
                "\n"
                "base\tTER\t2\t0.6666666666666666\t\t\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tTER\t1\t0.25\t\t\t" + SIGNATURE + "\n" +
                ESCAPED_NAME + "\tTER\t2\t0.6666666666666666\t\t\t" + SIGNATURE + "\n");
}

TEST(TsvReport, NoSegmentRowsWithoutSegmentScores) {
  RunResult result = sampleResult();
  result.segmentScores = false;
  const std::string text = TsvReport().write(result, sampleHeader());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

TEST(TsvReport, PairedColumnsOnlyForTheTestsThatRan) {
  struct Case {
    bool bootstrap;
    bool randomization;
    std::string header;
    std::string baselineRow;
    std::string otherRow;
  };
  const Case cases[] = {
      {true, true,
       "system\tmetric\tsegment\tscore\tlower\tupper\tbaseline\tpaired_bs_p\tpaired_bs_mean\t"
       "paired_bs_half_width\tpaired_ar_p\tsignature",
       "base\tTER\t\t0\t\t\t1\t\t\t\t\t",
       ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t0\t0.015\t0.2\t0.125\t0.5\t"},
      {true, false,
       "system\tmetric\tsegment\tscore\tlower\tupper\tbaseline\tpaired_bs_p\tpaired_bs_mean\t"
       "paired_bs_half_width\tsignature",
       "base\tTER\t\t0\t\t\t1\t\t\t\t",
       ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t0\t0.015\t0.2\t0.125\t"},
      {false, true,
       "system\tmetric\tsegment\tscore\tlower\tupper\tbaseline\tpaired_ar_p\tsignature",
       "base\tTER\t\t0\t\t\t1\t\t", ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t0\t0.5\t"},
  };
  for (const Case& c : cases) {
    const std::string text =
        TsvReport().write(pairedResult(c.bootstrap, c.randomization), sampleHeader());
    EXPECT_EQ(text.substr(0, text.find('\n')), c.header);
    EXPECT_NE(text.find('\n' + c.baselineRow + SIGNATURE + '\n'), std::string::npos) << text;
    EXPECT_NE(text.find('\n' + c.otherRow + SIGNATURE + '\n'), std::string::npos) << text;
    // Segment rows have as many cells as the header.
    const size_t cells = std::count(c.header.begin(), c.header.end(), '\t');
    const std::string segmentRow = "\nbase\tTER\t2\t0.6666666666666666";
    const size_t at = text.find(segmentRow);
    ASSERT_NE(at, std::string::npos);
    const std::string row = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    EXPECT_EQ(static_cast<size_t>(std::count(row.begin(), row.end(), '\t')), cells) << row;
  }
}

TEST(TsvReport, EveryPairAddsRanksAndOneRowPerPair) {
  const std::string text = TsvReport().write(everyPairResult(), sampleHeader());
  const std::string header =
      "system\tmetric\tsegment\tscore\tlower\tupper\tbaseline\tpaired_bs_p\tpaired_bs_mean\t"
      "paired_bs_half_width\tpaired_ar_p\trank\tcluster\tversus\tdifference\t"
      "paired_bs_p_adjusted\tpaired_ar_p_adjusted\thuman_agreement\tsignature";
  EXPECT_EQ(text.substr(0, text.find('\n')), header);
  const std::string rows[] = {
      "base\tTER\t\t0\t\t\t1\t\t\t\t\t1\t1\t\t\t\t\t\t",
      ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t0\t0.015\t0.2\t0.125\t0.5\t2\t1\t\t\t\t\t\t",
      "base\tTER\t\t\t\t\t\t0.015\t\t\t0.5\t\t\t" + ESCAPED_NAME +
          "\t-0.3333333333333333\t0.03\t0.75\t\t",
  };
  for (const std::string& row : rows) {
    EXPECT_NE(text.find('\n' + row + SIGNATURE + '\n'), std::string::npos) << row << '\n' << text;
  }
  EXPECT_NE(text.find("\t-4.1752050594835e+78\t0.03\t0.75\t88.333\t"), std::string::npos) << text;
}

TEST(TsvReport, TextCellsEscapeTabsLineEndsAndBackslashes) {
  RunResult result = sampleResult();
  result.systemNames[0] = U"a\\tb\r\tc";
  ReportHeader header = sampleHeader();
  header.signature = "quorvan 1|input:ldr-a\tb";
  const std::string text = TsvReport().write(result, header);
  EXPECT_NE(text.find("\na\\\\tb\\r\\tc\tBLEU\t\t0.1\t0.05\t0.25\tquorvan 1|input:ldr-a\\tb\n"),
            std::string::npos)
      << text;
}

}  // namespace

}  // namespace quorvan
