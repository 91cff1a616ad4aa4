/*
 * Checks that chrF counts do not depend on how the counting is split into passes. The first test
 * calls ChrFPasses directly with several pass sizes and compares each reference's row with
 * ChrF::computeStatistics. The second sends one very long candidate through the metric and
 * compares with counts worked by hand. Both use the same layout: three numbers per order,
 * character orders before word orders.
 */
#include "metrics/chrfPasses.h"

#include <gtest/gtest.h>

#include <string>

#include "metrics/chrf.h"
#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

// Per reference, the counts of passes as small as one number each must be those of one table:
// ChrF's own on a short segment with that reference alone.
TEST(ChrFPassesTest, PassesCountAsOneTable) {
  std::string words;
  // 37 and 53 share no factor, so all 53 words appear before one repeats, and each occurs two or
  // three times.
  for (int k = 0; k < 150; ++k) words += "w" + std::to_string(k * 37 % 53) + " ";
  const std::pair<std::string, std::vector<std::string>> segments[] = {
      {"the cat sat on the mat", {"the cat sat on a mat.", "a cat", ""}},
      {"abab abab", {"abab", "baba abab ab"}},
      {"(hi) \"x hello. 's --", {"( hi ) \" x hello . ' s - -", "a.b «a»"}},
      {"a\u00A0b\u3000\u00E9 ", {" a\tb\u00E9 \u00A0", "e\u0301"}},
      {"", {"x y"}},
      {"x y z", {"", "x"}},
      {words, {words.substr(300), words.substr(0, 450)}},
  };
  const char* settings[] = {"6,2,2", "1,1,2", "12,4,2", "0,3,2"};
  Words texts;
  for (const char* setting : settings) {
    for (const bool keepWhiteSpace : {false, true}) {
      ChrF chrf(setting);
      chrf.setKeepWhiteSpace(keepWhiteSpace);
      const size_t width = chrf.statisticsSize();
      // Word counts start after three numbers per character order: at 18 for "6,2,2", at 0 for
      // "0,3,2".
      const auto wordOffset = static_cast<size_t>(3 * chrf.getCharOrder());
      for (const auto& [cand, refs] : segments) {
        std::vector<std::string_view> refViews(refs.begin(), refs.end());
        for (const size_t numbersPerPass : {size_t{1}, size_t{7}, ChrFPasses::NUMBERS_PER_PASS}) {
          ChrFPasses passes(numbersPerPass);
          // No count is negative, so a slot that neither call writes stays -1 and fails the
          // comparison.
          std::vector<double> stats(width * refs.size(), -1);
          passes.countChars(refViews, cand, chrf.getCharOrder(), keepWhiteSpace, stats.data(),
                            width);
          passes.countWords(refViews, cand, chrf.getWordOrder(), stats.data() + wordOffset, width);
          for (size_t r = 0; r < refs.size(); ++r) {
            ChrFScratch scratch;
            SegmentInput input;
            input.cand = texts.sentence(cand);
            // Given several references, ChrF keeps only the counts of the best one, so each is
            // passed alone.
            const std::vector<const SentenceBlock<SimpleWord>*> alone{texts.sentence(refs[r])};
            const vectSb aloneView(alone);
            input.refs = &aloneView;
            std::vector<double> expected(width);
            chrf.computeStatistics(input, &scratch, expected.data());
            EXPECT_EQ(
                std::vector<double>(stats.begin() + static_cast<std::ptrdiff_t>(r * width),
                                    stats.begin() + static_cast<std::ptrdiff_t>((r + 1) * width)),
                expected)
                << setting << (keepWhiteSpace ? " whitespace" : "") << ", " << numbersPerPass
                << " per pass: '" << cand << "' vs '" << refs[r] << "'";
          }
        }
      }
    }
  }
}

// A candidate too long for one table is counted in passes by the metric itself.
TEST(ChrFPassesTest, ALongCandidateIsCountedInPasses) {
  std::string cand;
  for (int k = 0; k < 40000; ++k) cand += "ab ";
  MetricRun run(std::vector<Segment>{{cand.c_str(), {"ab ab"}}});
  ChrF& chrf = run.add<ChrF>("6,1,2");
  run.run();
  const double* stats = run.statistics(chrf, 0);
  // ab, ba, aba and abab are clipped to the reference's 2, 1, 2, 1; it has no 5- or 6-grams.
  const std::vector<double> expected = {80000, 4, 4, 79999, 3, 3, 79998, 2,     2, 79997, 1,
                                        1,     0, 0, 0,     0, 0, 0,     40000, 2, 2};
  // Orders 5 and 6 are zero throughout, the candidate's own n-grams included, because the
  // reference has none of that length.
  EXPECT_EQ(std::vector<double>(stats, stats + chrf.statisticsSize()), expected);
}

}  // namespace

}  // namespace quorvan
