#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../metric.h"
#include "synonyms.h"

// Aligns candidate and reference words one to one, by forms, then lemmas, then
// synonyms, and scores the alignment's precision, recall and fragmentation.
//
// Statistics: the aligned words, the chunks, the candidate length, the reference length,
// all of the segment's best-scoring reference.
class Meteor : public Metric {
 public:
  // param: empty for the default weights, "orig" for those of the original paper;
  // anything else is refused.
  explicit Meteor(const std::string& param);

  unsigned translationKind() const override { return METEOR_WORDS; }
  void prepare(const Corpus& corpus, RunResources& resources) override;
  size_t statisticsSize() const override { return 4; }
  std::unique_ptr<MetricScratch> newScratch() const override;
  void computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                         double* stats) const override;
  double score(const double* sums) const override;
  // The matches, the chunks, both lengths, and the precision, recall, mean and
  // fragmentation penalty they give.
  Details details(const double* sums) const override;
  // The weights, and whether the synonym pass ran: a run without the dictionary scores
  // lower.
  std::string signatureField() const override;

  // The parts of the score: fmean * (1 - penalty); all 0 without matches.
  struct Rating {
    double precision = 0;
    double recall = 0;
    double fmean = 0;
    double penalty = 0;
  };
  Rating ratingParts(int totalMatches, int numChunks, int candLength, int refLength) const;
  double computeRating(int totalMatches, int numChunks, int candLength, int refLength) const;
  static int computeNumChunks(const std::vector<int>& finalAlignment);
  // The dictionary that the synonym pass uses; an empty one leaves the pass out.
  void useSynonyms(const SynonymMap* map) { synonyms = map; }

  // Search steps allowed per reference over all passes; -1 for no limit.
  int maxComputations = 10000;

 private:
  // One reference word with a possible match in the current pass. A fixed entry has its
  // candidate position; an ambiguous one shares the choices of its key with the others.
  struct Entry {
    int refPos;
    int candPos;
    int group;  // -1 for a fixed entry
  };
  struct Choice {
    int pos;  // -1: the entry stays unmatched
    bool taken;
  };
  struct ChoiceGroup {
    int begin;
    int end;
  };

 public:
  // The working state of aligning one candidate sentence with one reference sentence;
  // kept between segments so that its buffers are reused.
  struct MeteorData : MetricScratch {
    const std::vector<MeteorWord*>* candWords = nullptr;
    const std::vector<MeteorWord*>* refWords = nullptr;
    std::vector<Entry> entries;
    std::vector<Choice> choices;
    std::vector<ChoiceGroup> groups;
    std::vector<char> alreadyAlignedCandWords;
    std::vector<char> alreadyAlignedRefWords;
    int numOfComputations = 0;
    int bestScoreSoFar = -1;
    int scoreSoFar = 0;
    std::vector<int> currentMatch;
    std::vector<int> bestMatchSoFar;
    std::vector<int> finalAlignment;
    std::vector<int> fixedAlignCrosses;  // by (entry, candidate position), -1 until known
    // pass preparation
    std::vector<std::pair<SimpleWord, int>> candKeys;
    std::vector<SimpleWord> refKeys;
    std::vector<int> groupOfKey;
    std::vector<int> candSynsets;
    std::vector<char> candWordsUsedUp;
  };

  // For every reference word, the candidate position aligned to it, or -1.
  const std::vector<int>& alignSentence(const SentenceBlock<MeteorWord*>& cand,
                                        const SentenceBlock<MeteorWord*>& ref,
                                        MeteorData& data) const;

 private:
  void prepareModule(int moduleNum, MeteorData& data) const;
  void prepareExactModule(SimpleWord MeteorWord::*key, MeteorData& data) const;
  void prepareSynonymModule(MeteorData& data) const;
  int synsetOf(SimpleWord word) const;
  int refSynsetOf(SimpleWord lemma) const;
  void getBestMatch(int multiChoiceIndex, MeteorData& data) const;
  int getCrossScore(int index, MeteorData& data) const;
  bool budgetSpent(const MeteorData& data) const;

  double alpha = 0.8;
  double beta = 0.83;
  double gamma = 0.28;
  std::string weights = "default";
  std::vector<int> modules{0, 1, 2};
  const SynonymMap* synonyms = nullptr;
  // A reference lemma is looked up without what follows its first '_': the synset of
  // that cut, for every such lemma of the references, found once before the segments.
  SynonymMap cutLemmaSynsets;
};
