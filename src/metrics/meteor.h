#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../metric.h"
#include "../wordStorage.h"
#include "synonyms.h"

// Aligns candidate and reference words one to one, by forms, then lemmas, then
// synonyms, and scores the alignment's precision, recall and fragmentation.
class Meteor : public Metric {
 public:
  // param: empty for the default weights, "orig" for those of the original paper;
  // anything else is refused.
  Meteor(WordStorage* ws, const std::string& param);

  void initialize() override;
  std::unique_ptr<MetricInfo> getNewMetricInfo() override;

  void updateSentenceLevelCount(int sentenceNumber, int candidateNumber);
  // For every reference word, the candidate position aligned to it, or -1.
  const std::vector<int>& alignSentence(const SentenceBlock<MeteorWord*>& cand,
                                        const SentenceBlock<MeteorWord*>& ref);
  using Metric::computeRating;
  double computeRating(int totalMatches, int numChunks, int candLength, int refLength) const;
  static int computeNumChunks(const std::vector<int>& finalAlignment);
  int buildWordNet();

  static void getNextCandRefSentence();

  static inline SynonymMap synonyms;
  static inline bool computeMeteor = false;
  static inline std::vector<vectSbMeteor> meteorCandidates;
  static inline std::vector<vectSbMeteor> meteorReferences;
  static inline std::vector<vectSbMeteor>::const_iterator curCandSentences;
  static inline std::vector<vectSbMeteor>::const_iterator curRefSentences;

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

  // The working state of aligning one candidate sentence with one reference sentence;
  // kept between segments so that its buffers are reused.
  struct MeteorData {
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

  void prepareModule(int moduleNum, MeteorData& data);
  void prepareExactModule(SimpleWord MeteorWord::*key, MeteorData& data);
  void prepareSynonymModule(MeteorData& data);
  int synsetOf(SimpleWord word) const;
  int refSynsetOf(SimpleWord lemma) const;
  void getBestMatch(int multiChoiceIndex, MeteorData& data);
  int getCrossScore(int index, MeteorData& data);
  bool budgetSpent(const MeteorData& data) const;

  double alpha = 0.8;
  double beta = 0.83;
  double gamma = 0.28;
  WordStorage* wordStorage;
  std::string wordnetFile = "../include/quorvan/wncze.xml";
  std::vector<int> modules{0, 1, 2};
  MeteorData data;
};

class MeteorMetricInfo : public MetricInfo {
 public:
  using MetricInfo::MetricInfo;
  void computeRating() override;
  void updateSentenceLevelMetricInfo(int tMatches, int nChunks, int cLength, int rLength,
                                     int sentenceCount);

 private:
  int totalMatches = 0;
  int numChunks = 0;
  int candLength = 0;
  int refLength = 0;
};
