#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "metrics/metric.h"
#include "metrics/synonyms.h"

namespace quorvan {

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
  // Its synonyms of cut lemmas come from every reference, and a missing dictionary is
  // reported once per prepare.
  void prepare(const Corpus& corpus, RunResources& resources) override;
  bool preparesPerWindow() const override { return false; }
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
  // Lemmas are Snowball stems of that language (plain input), named in the signature.
  void useStems(std::string language) { stemLanguage = std::move(language); }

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
  // The choices of one ambiguous key: its free candidate positions [begin, end) of
  // choicePositions in ascending order, then `unmatched` ways of leaving an entry
  // unaligned. While the search runs, the key's entries take ascending positions, so the
  // positions taken are those the path chose and lastTaken is the latest of them.
  struct ChoiceGroup {
    int begin;
    int end;
    int unmatched;
    int lastTaken;       // begin - 1 when none is taken
    int unmatchedTaken;  // the first ones of the unmatched choices
  };
  // An ambiguous entry on the search path: the choice it is trying and how to undo it.
  struct Frame {
    enum State : unsigned char { CHOOSING, AFTER_POSITION, AFTER_UNMATCHED };
    int index;
    int next;  // the position choice tried or to try next
    int previousScore;
    int previousLastTaken;
    State state;
  };

 public:
  // How many chosen candidate positions lie above a position: the crossings of a new
  // link with the links chosen so far (a Fenwick tree over candidate positions).
  class ChosenLinks {
   public:
    void reset(int candLength);
    void add(int pos, int delta);
    int countAbove(int pos) const;
    // The k-th largest chosen position, 1 <= k <= size().
    int largest(int k) const;
    int size() const { return count; }

   private:
    std::vector<int> tree;
    int count = 0;
    int highBit = 0;
  };

  // The crossings of a link (list position, candidate position) with the fixed links:
  // fixed entries before it with a later candidate position, and after it with an
  // earlier one.
  class FixedCrossings {
   public:
    void build(const std::vector<Entry>& entries, const std::vector<ChoiceGroup>& groups,
               int candLength);
    // For the ambiguous entry at index taking its key's choice at pos; kept once
    // counted, unless the pass has too many (entry, choice) pairs to keep.
    int count(int index, int choice, int pos);

   private:
    int countAnew(int index, int pos) const;

    bool cached = false;
    std::vector<int> cacheStart;   // per list position: where its choices' counts are
    std::vector<int> cache;        // -1 until counted
    std::vector<int> fixedBefore;  // per list position
    std::vector<int> fixedBelow;   // per candidate position
    // The candidate positions of the fixed entries by rank in the list, as a Fenwick
    // tree whose node j holds the sorted positions of ranks (j - lowbit(j), j].
    std::vector<int> nodeStart;
    std::vector<int> nodePositions;
    std::vector<int> nodeFilled;
  };

  // The working state of aligning one candidate sentence with one reference sentence;
  // kept between segments so that its buffers are reused.
  struct MeteorData : MetricScratch {
    std::span<MeteorWord* const> candWords;
    std::span<MeteorWord* const> refWords;
    std::vector<Entry> entries;
    std::vector<int> choicePositions;
    std::vector<ChoiceGroup> groups;
    std::vector<int> nextAmbiguous;  // per list position: the first ambiguous one from it
    std::vector<char> alreadyAlignedCandWords;
    std::vector<char> alreadyAlignedRefWords;
    int numOfComputations = 0;
    int bestScoreSoFar = -1;
    int scoreSoFar = 0;
    std::vector<int> currentMatch;
    std::vector<int> bestMatchSoFar;
    std::vector<int> finalAlignment;
    bool hasFixed = false;
    FixedCrossings fixedCrossings;
    ChosenLinks chosenLinks;
    std::vector<Frame> path;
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
  void prepareSearch(MeteorData& data) const;
  void getBestMatch(MeteorData& data) const;
  void enterEntry(int index, MeteorData& data) const;
  int firstUnpruned(int choice, const ChoiceGroup& group, int previousScore,
                    const MeteorData& data) const;
  int getCrossScore(int index, int choice, MeteorData& data) const;
  bool budgetSpent(const MeteorData& data) const;

  double alpha = 0.8;
  double beta = 0.83;
  double gamma = 0.28;
  std::string weights = "default";
  std::string stemLanguage;  // empty: lemmas come with the input
  std::vector<int> modules{0, 1, 2};
  const SynonymMap* synonyms = nullptr;
  // A reference lemma is looked up without what follows its first '_': the synset of
  // that cut, for every such lemma of the references, found once before the segments.
  SynonymMap cutLemmaSynsets;
};

}  // namespace quorvan
