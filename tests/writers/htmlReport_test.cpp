#include "writers/htmlReport.h"

#include <gtest/gtest.h>

#include "stats/analysis/analysisFixture.h"
#include "writers/reportFixture.h"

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
