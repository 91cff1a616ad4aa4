#include "metrics/gtm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "metrics/distanceFixture.h"
#include "support/runTool.h"

namespace quorvan {

// (reference position, candidate position: length)
void PrintTo(const GTMMatcher::TakenRun& run, std::ostream* out) {
  *out << "(" << run.x << "," << run.y << ":" << run.length << ")";
}

namespace {

using TakenRuns = std::vector<GTMMatcher::TakenRun>;

// The matching done the plain way: every run from every hit in every length, sorted
// longest first and then by start cell, visited one by one. Memory grows with the cube
// of a repetitive segment's length, so it only serves to check the matcher.
struct PlainMatching {
  TakenRuns runs;
  double size = 0;
};

PlainMatching plainMatching(const std::vector<SimpleWord>& cand, const std::vector<SimpleWord>& ref,
                            double maxHits, double exponent) {
  const int sizeX = static_cast<int>(ref.size());
  const int sizeY = static_cast<int>(cand.size());
  auto hit = [&](int x, int y) { return x < sizeX && y < sizeY && ref[x] == cand[y]; };
  struct Run {
    int x, y, length;
  };
  std::vector<Run> runs;
  for (int y = 0; y < sizeY; ++y) {
    for (int x = 0; x < sizeX; ++x) {
      int length = 0;
      while (hit(x + length, y + length)) ++length;
      for (int l = 1; l <= length; ++l) runs.push_back({x, y, l});
    }
  }
  std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    if (a.length != b.length) return a.length > b.length;
    return a.x + a.y * sizeX < b.x + b.y * sizeX;
  });
  std::vector<char> xused(sizeX), yused(sizeY);
  PlainMatching result;
  double total = 0;
  for (const Run& run : runs) {
    if (maxHits <= 0) break;
    const double len = std::min(static_cast<double>(run.length), maxHits);
    bool free = true;
    for (int i = 0; i < len && free; ++i) free = !xused[run.x + i] && !yused[run.y + i];
    if (!free) continue;
    for (int i = 0; i < len; ++i) xused[run.x + i] = yused[run.y + i] = 1;
    maxHits -= len;
    total += std::pow(len, exponent);
    result.runs.push_back({run.x, run.y, len});
  }
  result.size = std::pow(total, 1 / exponent);
  return result;
}

class GTMTest : public ::testing::Test, public DistanceFixture {
 protected:
  double rating(const char* exponent, const std::string& cand,
                const std::vector<std::string>& refs) {
    GTM metric(exponent);
    return total(metric, {{cand, refs}});
  }

  // The references joined the way GTM joins them.
  std::vector<SimpleWord> joined(const GTM& metric, const std::vector<std::string>& refs) {
    std::vector<SimpleWord> result;
    for (const std::string& text : refs) {
      const auto ref = words(text);
      result.insert(result.end(), ref.begin(), ref.end());
      result.push_back(metric.getDelimiter());
    }
    return result;
  }

  std::string repeated(const std::string& word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
    return text;
  }
};

TEST_F(GTMTest, NameAndExponentFromTheText) {
  struct Case {
    const char* text;
    const char* name;
    double exponent;
  };
  const Case cases[] = {{"1", "GTM", 1.0},
                        {"1.0", "GTM", 1.0},
                        {"2", "GTM_e=2", 2.0},
                        {"0", "GTM_e=0", 1.0},
                        {"abc", "GTM_e=abc", 1.0},
                        {"1.5x", "GTM_e=1.5x", 1.5},
                        {"2e1", "GTM_e=2e1", 20.0},
                        {"700", "GTM_e=700", 700.0},
                        // only a decimal number counts: not the other forms of strtod
                        {"nan", "GTM_e=nan", 1.0},
                        {"inf", "GTM_e=inf", 1.0},
                        {"0x2", "GTM_e=0x2", 1.0},
                        {"2e", "GTM_e=2e", 2.0},
                        {"-0", "GTM_e=-0", 1.0}};
  for (const Case& c : cases) {
    GTM metric(c.text);
    EXPECT_EQ(metric.getName(), adjustType(c.name)) << c.text;
    EXPECT_EQ(metric.getExponent(), c.exponent) << c.text;
  }
}

// Below 1 a run weighs less than its words (-g 0.3 gave an F-measure above 1); a number
// too large for a double gave -nan.
TEST_F(GTMTest, RefusesExponentsBelowOneAndOverflowingOnes) {
  for (const char* text : {"0.3", ".5", "0.999", "1e-308", "-2", "-0.5", "1e400", "-1e400"}) {
    EXPECT_THROW(GTM{text}, const char*) << text;
  }
}

// L^700 overflows from L = 3 on; the sum is then scaled by the longest run.
TEST_F(GTMTest, LargeExponentsDoNotOverflow) {
  struct Case {
    const char* cand;
    const char* ref;
    double size;
  };
  const Case cases[] = {
      {"a b c d", "a b c d", 4},
      {"a b c d e", "c d e a b", 3 * std::pow(1 + std::pow(2.0 / 3, 700), 1.0 / 700)},
      // 2^700 does not overflow: the plain sum
      {"a b c d", "c d a b", std::pow(2 * std::pow(2.0, 700), 1.0 / 700)},
  };
  GTM metric("700");
  for (const Case& c : cases) {
    GTMMatcher matcher;
    const auto cand = words(c.cand);
    const double size = matcher.matchingSize(cand, joined(metric, {c.ref}), cand.size(), 700);
    EXPECT_DOUBLE_EQ(size, c.size) << c.cand;
  }
  const std::string dir = makeTempDir();
  writeFile(dir + "/c", "a b c d e\n");
  writeFile(dir + "/r", "c d e a b\n");
  ToolRun run = runTool({"-c", "c", "-r", "r", "-g", "700"}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("GTM_e=700:\t0.6\n"), std::string::npos) << run.out;
}

// With exponent 1 the score is min(average reference length, M), M summing per word
// min(candidate count, count over all references), whatever the run order.
TEST_F(GTMTest, ExponentOneScoresTheCappedMatchCount) {
  struct Case {
    const char* cand;
    std::vector<std::string> refs;
    double rating;
  };
  const Case cases[] = {
      {"a b c d", {"a b c d"}, 1.0},
      {"a b c d", {"c d a b"}, 1.0},
      {"a b x y", {"b a z"}, 2 * (2.0 / 4) * (2.0 / 3) / (2.0 / 4 + 2.0 / 3)},
      // matching 2.5 (the last run cut to half a word) over 4 words and 2.5 reference words
      {"a a a a", {"a a a a", "b"}, 2 * 0.625 * 1.0 / 1.625},
      // the recall divides by the untruncated average 1.75, so the rating stays below 1
      {"a a", {"a", "a a", "a a", "a a"}, 2 * 0.875 * 1.0 / 1.875},
      {"", {"a b"}, 0.0},
      {"x y", {"a b"}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(rating("1", c.cand, c.refs), c.rating) << c.cand;
}

TEST_F(GTMTest, ExponentTwoTakesTheLongestRunsFirst) {
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"a b c d"}), 1.0);
  // two runs of two: sqrt(2^2 + 2^2) matched words
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"c d a b"}), std::sqrt(8.0) / 4);
  // the longest run "b c d" is taken, so the lone "a" is left over
  EXPECT_DOUBLE_EQ(rating("2", "a b c d", {"b c d a"}), std::sqrt(10.0) / 4);
}

TEST_F(GTMTest, TheDelimiterKeepsRunsInsideOneReference) {
  GTM metric("2");
  GTMMatcher matcher;
  matcher.matchingSize(words("x y"), joined(metric, {"a x", "y b"}), 2, 2);
  // one word of each reference, not one run across the delimiter
  EXPECT_EQ(matcher.takenRuns(), (TakenRuns{{1, 0, 1}, {3, 1, 1}}));
  EXPECT_DOUBLE_EQ(rating("2", "x y", {"a x", "y b"}), std::sqrt(2.0) / 2);
}

// The runs taken and their order, where ties and cut runs decide.
TEST_F(GTMTest, RunsTakenLongestFirstThenByStartCell) {
  struct Case {
    const char* cand;
    std::vector<std::string> refs;
    double maxHits;
    TakenRuns runs;
  };
  const Case cases[] = {
      {"a b c", {"a b c"}, 3, {{0, 0, 3}}},
      // equal lengths: the earlier candidate position first, then the earlier reference one
      {"a b c d", {"c d a b"}, 4, {{2, 0, 2}, {0, 2, 2}}},
      {"a a", {"a a a"}, 2, {{0, 0, 2}}},
      // the longest run does not fit after the first: its free part is taken later
      {"a b c x b c d", {"a b c d"}, 4, {{0, 0, 3}, {3, 6, 1}}},
      // cut at 2.5: the run of four is taken with three positions, counting 2.5 words
      {"a a a a", {"a a a a", "b"}, 2.5, {{0, 0, 2.5}}},
      // cut at 1.5 after a run of two: the next run of two needs only two free positions
      {"a b x c d", {"a b", "c d e"}, 2.5, {{0, 0, 2}, {3, 3, 0.5}}},
  };
  GTM metric("2");
  for (const Case& c : cases) {
    GTMMatcher matcher;
    matcher.matchingSize(words(c.cand), joined(metric, c.refs), c.maxHits, 2);
    EXPECT_EQ(matcher.takenRuns(), c.runs) << c.cand;
  }
}

TEST_F(GTMTest, TotalIsTheFMeasureOfSummedCounts) {
  GTM metric("1");
  // matches 2 + 0, candidate words 2 + 2, reference words 2 + 4
  const double prec = 2.0 / 4, rec = 2.0 / 6;
  EXPECT_DOUBLE_EQ(total(metric, {{"a b", {"a b"}}, {"x y", {"c d e f"}}}),
                   2 * prec * rec / (prec + rec));
}

// The same runs in the same order, and the same bits of the size, as the plain matching,
// on generated repetitive segments: few distinct words, repeated blocks with gaps,
// several references of different lengths (so the cut falls on fractions).
TEST_F(GTMTest, SameRunsAsThePlainMatchingOnRepetitiveSegments) {
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  auto generate = [&](int vocabulary, int length) {
    std::string text;
    if (pick(3) == 0) {
      // a block repeated with gaps of other words
      std::vector<std::string> block(1 + pick(4));
      for (auto& word : block) word = std::string(1, 'a' + pick(vocabulary));
      while (static_cast<int>(text.size()) < 2 * length) {
        for (const auto& word : block) text += word + " ";
        if (pick(2)) text += std::string(1, 'a' + pick(vocabulary + 2)) + " ";
      }
      return text;
    }
    for (int i = 0; i < length; ++i) text += std::string(1, 'a' + pick(vocabulary)) + " ";
    return text;
  };
  GTM metric("1");
  GTMMatcher matcher;
  for (int round = 0; round < 3000; ++round) {
    const int vocabulary = 1 + pick(5);
    const auto cand = words(generate(vocabulary, pick(30)));
    std::vector<std::string> refTexts(1 + pick(3));
    size_t refWords = 0;
    for (auto& text : refTexts) {
      text = generate(vocabulary, pick(30));
      refWords += words(text).size();
    }
    const auto ref = joined(metric, refTexts);
    const double avgRef = static_cast<double>(refWords) / refTexts.size();
    const double maxHits = std::min(avgRef, static_cast<double>(cand.size()));
    for (double exponent : {1.0, 2.0, 1.5, 3.0}) {
      const PlainMatching plain = plainMatching(cand, ref, maxHits, exponent);
      const double size = matcher.matchingSize(cand, ref, maxHits, exponent);
      ASSERT_EQ(matcher.takenRuns(), plain.runs) << "round " << round << " e=" << exponent;
      ASSERT_EQ(size, plain.size) << "round " << round << " e=" << exponent;
    }
  }
}

// One segment of thousands of identical words took memory with the cube of its length
// (1000 words: 6 GB and an abort); with two references the cut at the average reference
// length falls in the middle of the longest runs.
TEST_F(GTMTest, RepetitiveSegmentsStayCheap) {
  const std::string many = repeated("a", 4000);
  EXPECT_DOUBLE_EQ(rating("2", many, {many}), 1.0);
  GTMMatcher matcher;
  GTM metric("2");
  const auto cand = words(many);
  EXPECT_DOUBLE_EQ(
      matcher.matchingSize(cand, joined(metric, {many, repeated("a", 1000)}), 2500.5, 2), 2500.5);
  EXPECT_EQ(matcher.takenRuns(), (TakenRuns{{0, 0, 2500.5}}));
  const auto ab = words(repeated("a b", 1500));
  const auto ba = joined(metric, {repeated("b a", 1500)});
  matcher.matchingSize(ab, ba, 3000, 1);
  EXPECT_EQ(matcher.takenRuns(), (TakenRuns{{1, 0, 2999}, {0, 2999, 1}}));
}

// A run that covers the candidate, or the one reference, is taken without the search;
// the runs and the size stay those of the plain matching, cuts and later places included.
TEST_F(GTMTest, CoveringRunsAsThePlainMatching) {
  struct Case {
    const char* cand;
    std::vector<std::string> refs;
  };
  const Case cases[] = {
      {"a b a b c", {"a b a b c"}},
      {"b c", {"a b c b c", "b c"}},  // its first place, in the first reference
      {"a b a", {"x a b a b a y"}},   // overlapping places
      {"a b a b", {"a b a b", "a"}},  // the average length cuts the run
      {"x a b y a b", {"a b"}},       // the reference within the candidate
      {"a a a b", {"a a b"}},         // after a false start
      {"a b c", {"a b", "a b c d"}},  // no covering run: the search
  };
  GTMMatcher matcher;
  for (const Case& c : cases) {
    GTM metric("1");
    const auto cand = words(c.cand);
    const auto ref = joined(metric, c.refs);
    size_t refWords = 0;
    for (const std::string& text : c.refs) refWords += words(text).size();
    const double maxHits =
        std::min(static_cast<double>(refWords) / c.refs.size(), static_cast<double>(cand.size()));
    for (double exponent : {1.0, 3.0}) {
      const PlainMatching plain = plainMatching(cand, ref, maxHits, exponent);
      EXPECT_EQ(matcher.matchingSize(cand, ref, maxHits, exponent), plain.size) << c.cand;
      EXPECT_EQ(matcher.takenRuns(), plain.runs) << c.cand;
    }
  }
}

// 200,000 words of three kinds hold billions of hits; the covering run alone is taken.
TEST_F(GTMTest, LongCoveredSegmentsSkipTheSearch) {
  std::mt19937 random(5);
  std::string text;
  for (int i = 0; i < 200000; ++i) text += std::string(1, 'a' + random() % 3) + " ";
  EXPECT_DOUBLE_EQ(rating("2", text, {text}), 1.0);
  GTM metric("1");
  GTMMatcher matcher;
  const auto ref = joined(metric, {text});
  EXPECT_EQ(matcher.matchingSize(words("z " + text + "z"), ref, 200000, 1), 200000);
  EXPECT_EQ(matcher.takenRuns(), (TakenRuns{{0, 1, 200000}}));
}

}  // namespace

}  // namespace quorvan
