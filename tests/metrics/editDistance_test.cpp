#include "metrics/editDistance.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvan {

namespace {

// The bit-parallel distance against the table, on random sequences over a small alphabet
// (many equal units), patterns of one block, of several and of a block and a bit.
TEST(EditDistanceTest, BitParallelAgreesWithTheTable) {
  std::mt19937 random(28);
  PatternDistance bitParallel;
  std::vector<int> row;
  for (int trial = 0; trial < 2000; ++trial) {
    const size_t lengths[] = {random() % 65, 64 + random() % 3, random() % 200};
    std::vector<uint32_t> pattern(lengths[trial % 3]);
    std::vector<uint32_t> text(random() % 150);
    const uint32_t alphabet = 1 + random() % 6;
    for (uint32_t& unit : pattern) unit = random() % alphabet;
    for (uint32_t& unit : text) unit = random() % alphabet;
    bitParallel.setPattern(pattern, alphabet);
    ASSERT_EQ(bitParallel.distance(text), levenshtein<uint32_t>(text, pattern, row))
        << "pattern " << pattern.size() << ", text " << text.size();
  }
}

TEST(EditDistanceTest, Table) {
  struct Case {
    const char32_t* a;
    const char32_t* b;
    int distance;
  };
  const Case cases[] = {{U"", U"", 0},       {U"", U"abc", 3},  {U"kitten", U"sitting", 3},
                        {U"abc", U"abc", 0}, {U"ab", U"ba", 2}, {U"flaw", U"lawn", 2}};
  std::vector<int> row;
  for (const Case& c : cases) {
    EXPECT_EQ(levenshtein<char32_t>(std::u32string_view(c.a), std::u32string_view(c.b), row),
              c.distance);
  }
}

}  // namespace

}  // namespace quorvan
