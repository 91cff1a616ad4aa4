#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "metric.h"
#include "segmentDispatch.h"
#include "translation.h"
#include "wordStorage.h"

// Sentences of interned words, written as texts with words separated by blanks.
class Words {
 public:
  SentenceBlock<SimpleWord>* sentence(std::string_view text);
  std::vector<SimpleWord> words(std::string_view text) { return sentence(text)->words; }

 private:
  WordStorage storage;
  std::vector<std::unique_ptr<SentenceBlock<SimpleWord>>> sentences;
};

struct Segment {
  const char* cand;
  std::vector<const char*> refs;
};

// One candidate system over segments, fed to n-gram and unigram metrics through the
// driver's dispatch. Add every metric before the run.
class NgramRun {
 public:
  explicit NgramRun(const std::vector<Segment>& segments);
  ~NgramRun();

  template <class M>
  M& addNgram(const char* list) {
    ngramMetrics.push_back(std::make_unique<M>(list));
    return static_cast<M&>(*ngramMetrics.back());
  }
  template <class M, class... Args>
  M& addUnigram(Args... args) {
    unigramMetrics.push_back(std::make_unique<M>(args...));
    return static_cast<M&>(*unigramMetrics.back());
  }

  // bootstrapSentences as the driver keeps them: per segment, (sample, draws).
  void useSamples(int samples, std::vector<std::vector<std::pair<int, int>>> draws);
  // Initializes the metrics, feeds every segment and computes the totals.
  void run();

  Words words;

 private:
  std::vector<SentenceBlock<SimpleWord>*> cands;
  std::vector<std::unique_ptr<NgramMetric>> ngramMetrics;
  std::vector<std::unique_ptr<UnigramMetric>> unigramMetrics;
  SegmentDispatch dispatch;
};

// The statics a run sets, back to their start values.
void resetRunState();

// Tests that construct metrics outside NgramRun start and end with the start values.
class RunStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRunState(); }
  void TearDown() override { resetRunState(); }
};
