#include "metrics/editDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quorvan {

namespace {

// The distance by the whole table, row by row.
int tableDistance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 0; i < a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i + 1);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The bit-parallel distance against the table, on random sequences over a small alphabet
// (many equal units), patterns of one block, of several and of a block and a bit.
TEST(EditDistanceTest, BitParallelAgreesWithTheTable) {
  std::mt19937 random(28);
  PatternDistance bitParallel;
  for (int trial = 0; trial < 2000; ++trial) {
    const size_t lengths[] = {random() % 65, 64 + random() % 3, random() % 200};
    std::vector<uint32_t> pattern(lengths[trial % 3]);
    std::vector<uint32_t> text(random() % 150);
    const uint32_t alphabet = 1 + random() % 6;
    for (uint32_t& unit : pattern) unit = random() % alphabet;
    for (uint32_t& unit : text) unit = random() % alphabet;
    bitParallel.setPattern(pattern, alphabet);
    ASSERT_EQ(bitParallel.distance(text), tableDistance(text, pattern))
        << "pattern " << pattern.size() << ", text " << text.size();
  }
}

TEST(EditDistanceTest, HandCheckedDistances) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  };
  const Case cases[] = {
      {"", "", 0},       {"", "abc", 3},  {"abc", "", 3},     {"kitten", "sitting", 3},
      {"abc", "abc", 0}, {"ab", "ba", 2}, {"flaw", "lawn", 2}};
  PatternDistance bitParallel;
  for (const Case& c : cases) {
    const std::string a = c.a, b = c.b;
    bitParallel.setPattern(std::vector<uint32_t>(b.begin(), b.end()), 128);
    EXPECT_EQ(bitParallel.distance(std::vector<uint32_t>(a.begin(), a.end())), c.distance)
        << c.a << " / " << c.b;
  }
}

}  // namespace

}  // namespace quorvan
