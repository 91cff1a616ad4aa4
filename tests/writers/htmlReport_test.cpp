#include "writers/htmlReport.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"
#include "writers/reportFixture.h"
#include "writers/scoreTable.h"

namespace quorvan {
namespace {

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(HtmlEscape, MarkupAndControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a \"b\" 'c' & d", "a &quot;b&quot; &#39;c&#39; &amp; d"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"bell\x07 nul" + std::string(1, '\0') + " del\x7F", "bell\uFFFD nul\uFFFD del\uFFFD"},
      {"c1 \xC2\x85 next \xC2\xA0 nbsp", "c1 \uFFFD next \xC2\xA0 nbsp"},
      {"ünïcödé שלום", "ünïcödé שלום"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(htmlEscape(text), expected);
}

TEST(LatexEscape, SpecialCharacters) {
  EXPECT_EQ(latexEscape("50% & $x_1$ #{y} ~^\\"),
            "50\\% \\& \\$x\\_1\\$ \\#\\{y\\} \\textasciitilde{}\\textasciicircum{}"
            "\\textbackslash{}");
}

// Hostile names and segments reach the page only as text: the page's one script is its
// own, and nothing on it names another place to load from.
TEST(HtmlReport, HostileTextStaysText) {
  SmallCorpus small({{"<script>alert(1)</script> \"x\"", "ok"}, {"<img src=x onerror=y>", "ok"}},
                    {"<script>alert(1)</script>", "ok \x01"});
  WordFrequencies frequencies = referenceFrequencies(small.corpus);
  const std::vector<string_T> names = {U"<script>a</script>", U"b\" onmouseover=\"c"};
  const AnalysisInput input{small.corpus, names, {}, {}, frequencies, nullptr};
  const Analysis analysis = analyse(input, AnalysisSettings{});
  RunResult result = sampleResult();
  result.systemNames = names;
  const std::string page = HtmlReport().write(result, analysis, sampleHeader());
  EXPECT_EQ(occurrences(page, "<script"), 1u);
  EXPECT_EQ(occurrences(page, "</script>"), 1u);
  EXPECT_EQ(occurrences(page, "<img"), 0u);
  EXPECT_GT(occurrences(page, "&lt;script&gt;alert(1)&lt;/script&gt;"), 0u);
  EXPECT_GT(occurrences(page, "b&quot; onmouseover=&quot;c"), 0u);
  EXPECT_EQ(occurrences(page, "\x01"), 0u);
  EXPECT_EQ(occurrences(page, "http"), occurrences(page, "xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

// A page of the two systems of the report fixture, whose names the analysis takes from it.
std::string pageOf(const RunResult& result) {
  SmallCorpus small({{"a b", "c"}, {"a x", "c"}}, {"a b", "c"});
  WordFrequencies frequencies = referenceFrequencies(small.corpus);
  const Analysis analysis =
      analyse(AnalysisInput{small.corpus, result.systemNames, {}, {}, frequencies, nullptr}, {});
  return HtmlReport().write(result, analysis, sampleHeader());
}

// The scores are the table of --format table, best first, with --format latex behind its
// button; with every pair tested, a heat map per metric of the adjusted p-values.
TEST(HtmlReport, ScoresAreTheScoreTableAndThePairs) {
  const RunResult result = everyPairResult();
  const std::string page = pageOf(result);
  const std::string table = page.substr(page.find("id=\"scoretable\""));
  EXPECT_NE(
      table.find(htmlEscape(ScoreTable(TableStyle::LATEX, 4).write(result, result.comparisons))),
      std::string::npos);
  const ScoreRows rows = ScoreTable(TableStyle::TEXT, 4).rows(result, result.comparisons);
  size_t at = 0;
  for (const ScoreRows::Row& row : rows.rows) {
    for (size_t c = 0; c < row.cells.size(); ++c) {
      at = table.find(">" + htmlEscape(row.cells[c]) + "</td>", at);
      ASSERT_NE(at, std::string::npos) << row.cells[c];
    }
  }
  EXPECT_NE(table.find("data-v=\"4.1752050594835e+78\">4.175e+78 \u00b1 0.1 (1)</td>"),
            std::string::npos);
  // One heat map per metric, its pair's Holm-adjusted bootstrap p-value significant.
  EXPECT_EQ(occurrences(page, "<table class=\"heat\">"), 2u);
  EXPECT_EQ(occurrences(page, "class=\"n sig\" data-v=\"0.03\""), 4u);
  EXPECT_EQ(occurrences(page, "paired bootstrap p 0.015, adjusted 0.03"), 4u);

  RunResult plain = sampleResult();
  const std::string unpaired = pageOf(plain);
  EXPECT_EQ(occurrences(unpaired, "<table class=\"heat\">"), 0u);
  EXPECT_EQ(occurrences(unpaired, "id=\"scoretable\""), 1u);
}

// The per-segment view stops at the row that would take the page past its size.
TEST(HtmlReport, SegmentsAreCutToTheSize) {
  const std::string line(400, 'w');
  std::vector<const char*> texts(300, line.c_str());
  SmallCorpus small({texts, texts}, texts);
  WordFrequencies frequencies = referenceFrequencies(small.corpus);
  const std::vector<string_T> names = {U"a", U"b"};
  const Analysis analysis =
      analyse(AnalysisInput{small.corpus, names, {}, {}, frequencies, nullptr}, AnalysisSettings{});
  RunResult result = sampleResult();
  result.systemNames = names;
  const std::string whole = HtmlReport().write(result, analysis, sampleHeader());
  EXPECT_EQ(occurrences(whole, "<tr data-i="), 300u);
  EXPECT_EQ(occurrences(whole, "segments are shown"), 0u);
  const size_t limit = 200000;
  ASSERT_GT(whole.size(), limit);
  const std::string cut = HtmlReport(limit).write(result, analysis, sampleHeader());
  EXPECT_LE(cut.size(), limit);
  const size_t rows = occurrences(cut, "<tr data-i=");
  EXPECT_GT(rows, 0u);
  EXPECT_LT(rows, 300u);
  EXPECT_EQ(occurrences(cut, "The first " + std::to_string(rows) + " of 300 segments are shown"),
            1u);
  EXPECT_TRUE(cut.ends_with("</html>\n"));
}

}  // namespace
}  // namespace quorvan
