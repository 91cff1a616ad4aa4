#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <sstream>

#include "cli/quorvan.h"
#include "stats/bootstrap.h"

namespace quorvan {

namespace {

TEST(Bootstrap, ConfidenceLevelOption) {
  struct Case {
    std::vector<std::string> args;
    int confLevel;
  };
  const Case cases[] = {
      {{}, 0},
      {{"-cl"}, 25},
      {{"-cl", "0.95"}, 25},
      {{"-cl", "0.9"}, 49},
      {{"-cl", "0.5"}, 250},
      {{"-cl", "1"}, 25},
      {{"-cl", "abc"}, 25},
  };
  for (const Case& c : cases) {
    std::vector<std::string> text = {"quorvan", "-c", "a", "-r", "b", "-w"};
    text.insert(text.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& arg : text) argv.push_back(arg.data());
    Quorvan quorvan;
    ASSERT_EQ(quorvan.getParameters(static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_EQ(quorvan.getSettings().confLevel, c.confLevel);
  }
}

// Three sample scores: the bounds sit at positions k and size - k - 1 of the sorted scores.
TEST(Bootstrap, BoundsSitAtPositionsKAndSizeMinusKMinusOne) {
  for (auto [confLevel, lower, upper] : {std::tuple{0, 0.0, 1.0}, std::tuple{334, 0.5, 0.5}}) {
    EXPECT_EQ(intervalOf({1.0, 0.0, 0.5}, confLevel), std::make_pair(lower, upper)) << confLevel;
  }
}

// A level so close to 0 that 1 - level rounds to 1 makes k half the samples: the bounds
// meet in the middle instead of crossing.
TEST(Bootstrap, BoundsNeverCross) {
  EXPECT_EQ(intervalOf({0.4, 0.1, 0.3, 0.2}, 500), std::make_pair(0.2, 0.3));
  EXPECT_EQ(intervalOf({0.4, 0.1, 0.3}, 500), std::make_pair(0.3, 0.3));
  EXPECT_EQ(intervalOf({0.4}, 500), std::make_pair(0.4, 0.4));
}

// The draws repeat the C library's rand after srand, from a generator of the run's own.
TEST(Bootstrap, DrawsFollowTheCLibrarySequence) {
  LibcRandom own(12345);
  std::srand(12345);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(own.next(), std::rand()) << i;
}

}  // namespace

}  // namespace quorvan
