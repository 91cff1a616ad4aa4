#include "metrics/nist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "metrics/metricHarness.h"

namespace quorvan {

namespace {

// 25 segments of one reference sentence each, 50 reference words: "w" is in two of them,
// the bigram "w2 v" in three of the twelve that hold "w2". Only what a candidate shares
// with its own segment's reference is held, but it is counted in every reference.
TEST(NistTest, InformationWeights) {
  std::vector<Segment> segments = {{"w", {"w w"}},  // twice in one sentence counts once
                                   {"w x", {"w x"}}};
  for (int i = 0; i < 3; ++i) segments.push_back({"w2 v", {"w2 v"}});
  for (int i = 0; i < 9; ++i) segments.push_back({"q", {"w2 y"}});
  for (int i = 0; i < 11; ++i) segments.push_back({"w2 y", {"q"}});
  const std::vector<std::string> texts = [] {
    std::vector<std::string> refs;
    for (int i = 0; i < 11; ++i) refs.push_back("z" + std::to_string(i) + " q");
    return refs;
  }();
  for (int i = 0; i < 11; ++i) segments[14 + i].refs = {texts[i].c_str()};
  MetricRun run(segments);
  for (unsigned threads : {1u, 4u}) {
    NgramInfoTable table;
    table.build(run.corpus, 3, 50, threads);
    auto weight = [&](const char* text) { return table.weight(run.words.words(text)); };
    EXPECT_NEAR(weight("w"), std::log2(25.0), 1e-12);
    EXPECT_NEAR(weight("w2"), std::log2(50.0 / 12), 1e-12);
    EXPECT_NEAR(weight("w2 v"), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(weight("w x"), 1.0);
    EXPECT_EQ(weight("v w2"), 0.0);
    EXPECT_EQ(weight("absent"), 0.0);
    // In candidates and references, but never in one segment.
    EXPECT_EQ(weight("w2 y"), 0.0);
    EXPECT_EQ(weight("q"), 0.0);
    // w, x, w x, w2, v, w2 v
    EXPECT_EQ(table.size(), 6u) << threads;
  }
}

// Random segments over three words, where n-grams repeat and overlap, with up to three
// references: the table holds just the n-grams a candidate shares with its own references,
// each weighed by the reference sentences of the whole corpus.
TEST(NistTest, TableMatchesBruteForceOnRandomSegments) {
  std::mt19937 random(11);
  auto sentence = [&](size_t maxLength) {
    std::string text;
    for (size_t k = random() % (maxLength + 1); k > 0; --k) {
      text += std::string(1, static_cast<char>('a' + random() % 3)) + (k > 1 ? " " : "");
    }
    return text;
  };
  for (int trial = 0; trial < 20; ++trial) {
    const size_t refsPerSegment = 1 + random() % 3;
    std::vector<std::string> texts;
    for (int s = 0; s < 8; ++s) {
      for (size_t r = 0; r <= refsPerSegment; ++r) texts.push_back(sentence(r == 0 ? 10 : 12));
    }
    std::vector<Segment> segments;
    for (size_t s = 0; s < texts.size(); s += refsPerSegment + 1) {
      segments.push_back({texts[s].c_str(), {}});
      for (size_t r = 1; r <= refsPerSegment; ++r)
        segments.back().refs.push_back(texts[s + r].c_str());
    }
    MetricRun run(segments);
    const Corpus& corpus = run.corpus;
    int refWords = 0;
    for (const vectSb refs : corpus.references) {
      for (const auto* ref : refs) refWords += static_cast<int>(ref->words.size());
    }
    const int longest = 1 + trial % 4;
    NgramInfoTable table;
    table.build(corpus, longest, refWords, 1 + trial % 3);
    // Built window by window, marked first and counted after, the weights are the same.
    NgramInfoTable windowed;
    windowed.clear();
    const size_t windowSize = 1 + trial % 3;
    std::vector<Corpus> windows;
    for (size_t first = 0; first < corpus.references.size(); first += windowSize) {
      Corpus& window = windows.emplace_back();
      for (size_t i = first; i < std::min(first + windowSize, corpus.references.size()); ++i) {
        window.references.add(corpus.references[i]);
        window.candidates.add(corpus.candidates[i]);
      }
      windowed.markWindow(window, longest, 1 + trial % 3);
    }
    for (const Corpus& window : windows) windowed.countWindow(window, longest, 1 + trial % 3);
    windowed.weighAll(refWords, 2);
    ASSERT_EQ(windowed.size(), table.size());

    std::set<std::vector<SimpleWord>> held;
    for (size_t s = 0; s < corpus.references.size(); ++s) {
      const auto& words = corpus.candidates[s].front()->words;
      for (size_t n = 1; n <= static_cast<size_t>(longest); ++n) {
        for (size_t p = 0; p + n <= words.size(); ++p) {
          const std::vector<SimpleWord> ngram = ngramOf(words, p, n);
          for (const auto* ref : corpus.references[s]) {
            if (occurrences(ref->words, ngram) > 0) held.insert(ngram);
          }
        }
      }
    }
    auto sentencesHolding = [&](const std::vector<SimpleWord>& ngram) {
      int count = 0;
      for (const vectSb refs : corpus.references) {
        for (const auto* ref : refs) count += occurrences(ref->words, ngram) > 0;
      }
      return count;
    };
    ASSERT_EQ(table.size(), held.size()) << "trial " << trial;
    for (const std::vector<SimpleWord>& ngram : held) {
      const int prefix =
          ngram.size() == 1 ? refWords : sentencesHolding(ngramOf(ngram, 0, ngram.size() - 1));
      EXPECT_NEAR(table.weight(ngram),
                  std::log2(static_cast<double>(prefix) / sentencesHolding(ngram)), 1e-12)
          << "trial " << trial;
      EXPECT_EQ(windowed.weight(ngram), table.weight(ngram));
    }
  }
}

// A listed table, each n-gram after its prefix, rebuilds the same weights in a table of
// another word storage, where the words have other addresses.
TEST(NistTest, ListedTableRestoresInOtherWords) {
  MetricRun run({{"a b c a b", {"a b c d", "c a b"}}, {"d a", {"d a b", "a"}}, {"x", {"y"}}});
  NgramInfoTable table;
  table.build(run.corpus, 3, 13, 2);
  const std::vector<NgramInfoTable::Listed> listed = table.list();
  ASSERT_EQ(listed.size(), table.size());
  Words other;
  std::vector<NgramInfoTable::Listed> moved = listed;
  for (size_t k = 0; k < moved.size(); ++k) {
    const size_t prefix = moved[k].prefix;
    EXPECT_TRUE(prefix == NgramInfoTable::Listed::NO_PREFIX || prefix < k);
    moved[k].word = other.storage().addWord(*moved[k].word);
  }
  NgramInfoTable restored;
  restored.restore(moved, 13);
  EXPECT_EQ(restored.size(), table.size());
  for (const char* ngram : {"a", "a b", "a b c", "c a b", "d a", "b c", "y", "d a b", "b a"}) {
    const double weight = table.weight(run.words.words(ngram));
    EXPECT_EQ(restored.weight(other.words(ngram)), weight) << ngram;
  }
  EXPECT_GT(restored.weight(other.words("a b c")), 0.0);
}

TEST(NistTest, RestoreRefusesListsOutOfOrder) {
  Words words;
  const SimpleWord a = words.storage().addWord(U"a");
  const SimpleWord b = words.storage().addWord(U"b");
  using Listed = NgramInfoTable::Listed;
  const std::vector<std::vector<Listed>> refused = {
      {{0, a, 1}},                                             // its own prefix
      {{1, a, 1}, {Listed::NO_PREFIX, b, 1}},                  // the prefix comes later
      {{Listed::NO_PREFIX, a, 1}, {Listed::NO_PREFIX, a, 2}},  // twice
      {{Listed::NO_PREFIX, a, 1}, {0, b, 1}, {0, b, 2}},
  };
  for (const auto& list : refused) {
    NgramInfoTable table;
    EXPECT_THROW(table.restore(list, 3), std::invalid_argument);
  }
}

// A scratch's cached table nodes are those of the table it looked them up in: once the
// weights are fitted anew (a scorer's fit_references), the same segment on the same
// dispatch and scratch scores as on fresh ones.
TEST(NistTest, RefittedWeightsAreNotReadThroughAnOldScratch) {
  Words words;
  auto fitted = [&](std::vector<const char*> texts) {
    Corpus corpus;
    for (const char* text : texts) {
      const SentenceBlock<SimpleWord>* sentence = words.sentence(text);
      corpus.references.add({sentence});
      corpus.candidates.add({sentence});
    }
    corpus.numOfSentences = static_cast<unsigned>(texts.size());
    corpus.numOfCandidates = 1;
    return corpus;
  };
  Nist nist("1-5");
  TestResources resources(words.storage());
  const SentenceBlock<SimpleWord>* cand = words.sentence("a b c d");
  const std::vector<const SentenceBlock<SimpleWord>*> refList = {words.sentence("a b c d")};
  const vectSb refs(refList);
  SegmentDispatch dispatch;
  auto statisticsWith = [&](MetricScratch* scratch) {
    dispatch.count(*cand, refs, nist.countsOrder());
    SegmentInput segment;
    segment.cand = cand;
    segment.refs = &refs;
    segment.counts = &dispatch;
    std::vector<double> stats(nist.statisticsSize());
    nist.computeStatistics(segment, scratch, stats.data());
    return stats;
  };
  const std::unique_ptr<MetricScratch> used = nist.newScratch();
  nist.prepare(fitted({"a b c d", "a b", "c d"}), resources);
  statisticsWith(used.get());
  // Other references: other nodes and weights.
  nist.prepare(fitted({"x y", "d c b a", "b c d", "a b c d e"}), resources);
  const std::unique_ptr<MetricScratch> fresh = nist.newScratch();
  EXPECT_EQ(statisticsWith(used.get()), statisticsWith(fresh.get()));
}

TEST(NistTest, BrevityPenalty) {
  EXPECT_NEAR(Nist::bPenalty(30, 100, 2), 0.3328, 5e-5);
  EXPECT_NEAR(Nist::bPenalty(2, 3, 1), 0.5, 1e-12);
  EXPECT_EQ(Nist::bPenalty(50, 100, 2), 1.0);
  EXPECT_EQ(Nist::bPenalty(120, 100, 1), 1.0);
  EXPECT_EQ(Nist::bPenalty(0, 100, 2), 0.0);
}

TEST(NistTest, SegmentReferenceLengthIsTheTruncatedMean) {
  Words words;
  Nist nist("1-5");
  const std::vector<const SentenceBlock<SimpleWord>*> refs = {
      words.sentence("1 2 3 4 5 6 7 8 9 10"), words.sentence("1 2 3 4 5 6 7 8 9 10 11"),
      words.sentence("1 2 3 4 5 6 7 8 9 10 11 12 13")};
  EXPECT_EQ(nist.getRefCount(3, vectSb(refs)), 11);
}

TEST(NistTest, RatingSumsInformationPerCandidateNgramOfListedOrders) {
  Nist nist("1,3");
  // A segment's own score weighs against its mean reference length, the last statistic.
  auto score = [&](double refLength) {
    return nist.segmentScore(concat({{8.0, 100.0, 3.0}, {4, 3, 0}, {refLength}}).data());
  };
  // Order 2 is not listed; order 3 has no candidate n-grams and divides by 1.
  EXPECT_DOUBLE_EQ(score(4), 8.0 / 4 + 3.0);
  EXPECT_EQ(score(0), 0.0);
}

// Reference words: 4 + 4 = 8 in 2 sentences; candidate totals 3 words, 2 bigrams.
TEST(NistTest, TotalFromSummedInformation) {
  MetricRun run({{"a b c", {"a b c d"}}, {"", {"e a f g"}}});
  Nist& nist = run.add<Nist>("1-2");
  run.run();
  const double a = std::log2(8.0 / 2);
  const double bc = std::log2(8.0 / 1);
  const double bigrams = std::log2(2.0 / 1) + std::log2(1.0 / 1);
  const double penalty =
      std::exp(std::log(0.5) / std::pow(std::log(1.5), 2) * std::pow(std::log(3.0 / 8), 2));
  EXPECT_NEAR(run.total(nist), penalty * ((a + 2 * bc) / 3 + bigrams / 2), 1e-12);
}

TEST(NistTest, ALongerListOfAnotherMetricLeavesTheWeightsAlone) {
  const std::vector<Segment> segments = {{"a b c a b", {"a b c", "c a b x"}},
                                         {"x y a", {"a x y", "y a b"}}};
  MetricRun together(segments);
  Nist& shortList = together.add<Nist>("1-2");
  Nist& longList = together.add<Nist>("1-4");
  together.run();
  const double shared = together.total(shortList);
  EXPECT_GT(together.total(longList), shared);

  MetricRun alone(segments);
  Nist& single = alone.add<Nist>("1-2");
  alone.run();
  EXPECT_DOUBLE_EQ(alone.total(single), shared);
}

TEST(NistTest, Names) {
  EXPECT_EQ(Nist("1-5").getName(), U"NIST");
  EXPECT_EQ(Nist("1-4").getName(), U"NIST_1-4");
  EXPECT_THROW(Nist(""), const char*);
}

}  // namespace

}  // namespace quorvan
