/*
 * Compares TsvReport's table with expected rows, cell by cell. A base set of columns is always
 * there, and samples, paired tests and every-pair results each add their own; a row leaves the
 * cells that don't apply to it empty, so the number of tabs is the same down the table. Totals
 * come first, then samples, then segments. The signature closes each row, so expected rows end in
 * it, and text cells are escaped so that tabs and line breaks appear only as separators.
 */
#include "writers/tsvReport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "util/support.h"
#include "writers/reportFixture.h"

namespace quorvan {

namespace {

// Must stay the same as the signature in sampleHeader.
const std::string SIGNATURE = "quorvan 1.2.3|refs:1|bleu:1-4";
// The fixture's second name as a cell: tab, backslash and line break are escaped, while quotes and
// the u-umlaut stay. The literal is split so that the hex escape does not run on into "be".
const std::string ESCAPED_NAME =
    "tab\\there \"q\" \\\\ \xC3\xBC"
    "ber\\nline";

// An empty segment cell marks a total, and segments count from 1. TER has no interval, so its
// lower and upper cells are empty. NaN is written as nan, where the JSON report has null.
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
  // One header line and four totals, two metrics by two systems.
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
  // The baseline's row has 1 in the baseline column and empty test cells; the other system has 0
  // and its numbers. Both expected rows end in a tab because the signature is appended in the
  // search. A test that did not run has no columns at all: 12 columns with both, 11 with the
  // bootstrap alone, 9 with randomization alone.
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
    // The line breaks on both sides make the match cover a whole row, so a missing or extra cell
    // fails.
    EXPECT_NE(text.find('\n' + c.baselineRow + SIGNATURE + '\n'), std::string::npos) << text;
    EXPECT_NE(text.find('\n' + c.otherRow + SIGNATURE + '\n'), std::string::npos) << text;
    // Segment rows have as many cells as the header.
    const size_t cells = std::count(c.header.begin(), c.header.end(), '\t');
    const std::string segmentRow = "\nbase\tTER\t2\t0.6666666666666666";
    const size_t at = text.find(segmentRow);
    ASSERT_NE(at, std::string::npos);
    // The match begins at the line break before the row, so the row starts one character later and
    // runs up to the next line break.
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
  // The first two rows are totals with rank and cluster filled and the pair columns empty. The
  // third is the pair: score, rank and cluster are empty, the raw p-values sit in the columns of
  // the paired tests, and the second system stands under versus. Its human agreement is empty
  // because the metric is TER.
  const std::string rows[] = {
      "base\tTER\t\t0\t\t\t1\t\t\t\t\t1\t1\t\t\t\t\t\t",
      ESCAPED_NAME + "\tTER\t\t0.3333333333333333\t\t\t0\t0.015\t0.2\t0.125\t0.5\t2\t1\t\t\t\t\t\t",
      "base\tTER\t\t\t\t\t\t0.015\t\t\t0.5\t\t\t" + ESCAPED_NAME +
          "\t-0.3333333333333333\t0.03\t0.75\t\t",
  };
  for (const std::string& row : rows) {
    EXPECT_NE(text.find('\n' + row + SIGNATURE + '\n'), std::string::npos) << row << '\n' << text;
  }
  // BLEU's pair does have an agreement. Its difference equals minus the second score, since 0.1 is
  // far too small to change a double of that size.
  EXPECT_NE(text.find("\t-4.1752050594835e+78\t0.03\t0.75\t88.333\t"), std::string::npos) << text;
}

TEST(TsvReport, TextCellsEscapeTabsLineEndsAndBackslashes) {
  RunResult result = sampleResult();
  // The name has a backslash followed by the letter t, and also a real tab. Doubling the backslash
  // keeps the two apart in the cell.
  result.systemNames[0] = U"a\\tb\r\tc";
  ReportHeader header = sampleHeader();
  header.signature = "quorvan 1|input:ldr-a\tb";
  const std::string text = TsvReport().write(result, header);
  EXPECT_NE(text.find("\na\\\\tb\\r\\tc\tBLEU\t\t0.1\t0.05\t0.25\tquorvan 1|input:ldr-a\\tb\n"),
            std::string::npos)
      << text;
}

// Every cell, the signature among them, escapes what the text report escapes, so that no
// name can end a row early, drive a terminal or reorder the cells on screen.
TEST(TsvReport, TextCellsEscapeControlsSeparatorsAndBidirectionalControls) {
  struct Case {
    string_T name;
    std::string cell;
  };
  // In these cases control characters up to U+009B become a backslash, x and two hex digits, and
  // the ones from U+2028 on a backslash, u and four. The last case shows that the u-umlaut and the
  // no-break space are left as they are. The first name is given its length of 8 because it
  // contains a zero character.
  const Case cases[] = {
      {string_T(U"nul\0bel\a", 8), "nul\\x00bel\\x07"},
      {U"esc\x1B[2Jvt\vff\f", "esc\\x1B[2Jvt\\x0Bff\\x0C"},
      {U"c1\u0085\u009B", "c1\\x85\\x9B"},
      {U"ls\u2028ps\u2029", "ls\\u2028ps\\u2029"},
      {U"rlo\u202Eisolate\u2067\u2069", "rlo\\u202Eisolate\\u2067\\u2069"},
      {U"\u00FCber \u00A0",
       "\xC3\xBC"
       "ber \xC2\xA0"},
  };
  for (const Case& c : cases) {
    RunResult result = sampleResult();
    result.systemNames[0] = c.name;
    // The same text serves as system, metric and signature, so one row checks the escaping of all
    // three cells. The signature is a byte string and needs the conversion to UTF-8.
    result.metrics[0].name = c.name;
    ReportHeader header = sampleHeader();
    header.signature = toUtf8(c.name);
    const std::string text = TsvReport().write(result, header);
    EXPECT_NE(text.find("\n" + c.cell + "\t" + c.cell + "\t\t0.1\t0.05\t0.25\t" + c.cell + "\n"),
              std::string::npos)
        << text;
  }
}

// Raw bootstrap samples get rows of their own, numbered in the sample column, between the
// totals and the segments; every row keeps the header's cells.
TEST(TsvReport, RawSamplesAreRowsWithASampleColumn) {
  RunResult result = sampleResult();
  result.rawSamples = true;
  // Matches the number of samples each system gets below.
  result.bootstrapSize = 2;
  result.metrics[0].systems[0].sampleRatings = {0.125, 0.5};
  result.metrics[0].systems[1].sampleRatings = {0, 1};
  result.metrics[1].systems[0].sampleRatings = {0.25, 0.75};
  result.metrics[1].systems[1].sampleRatings = {1, 0.375};
  // Keeps BLEU alone, so that the whole text can be compared: a header, two totals, four samples
  // and four segments.
  result.metrics.pop_back();
  result.segmentScores = true;
  const std::string text = TsvReport().write(result, sampleHeader());
  // The sample column stands between segment and score. A total leaves both segment and sample
  // empty, a sample row fills only the sample and a segment row only the segment; samples also
  // count from 1.
  EXPECT_EQ(text,
            "system\tmetric\tsegment\tsample\tscore\tlower\tupper\tsignature\n"
            "base\tBLEU\t\t\t0.1\t0.05\t0.25\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tBLEU\t\t\t4.1752050594835e+78\t0.05\t0.25\t" +
                SIGNATURE +
                "\n"
                "base\tBLEU\t\t1\t0.125\t\t\t" +
                SIGNATURE +
                "\n"
                "base\tBLEU\t\t2\t0.5\t\t\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tBLEU\t\t1\t0\t\t\t" + SIGNATURE + "\n" +
                ESCAPED_NAME + "\tBLEU\t\t2\t1\t\t\t" + SIGNATURE +
                "\n"
                "base\tBLEU\t1\t\t0.5\t\t\t" +
                SIGNATURE +
                "\n"
                "base\tBLEU\t2\t\t0.3333333333333333\t\t\t" +
                SIGNATURE + "\n" + ESCAPED_NAME + "\tBLEU\t1\t\t0\t\t\t" + SIGNATURE + "\n" +
                ESCAPED_NAME + "\tBLEU\t2\t\tnan\t\t\t" + SIGNATURE + "\n");
}

}  // namespace

}  // namespace quorvan
