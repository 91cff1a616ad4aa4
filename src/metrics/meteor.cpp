/*
 * Aligns candidate words with reference words in passes by word, by lemma and by synonym set, then
 * rates the matches and how broken up they are. prepare must run first, as it sets the synonyms
 * and the table for reference lemmas with a '_'. For each reference, alignSentence lets
 * prepareModule list the entries of a pass, prepareSearch reset the search, and getBestMatch
 * settle ambiguous entries with few crossings. Later passes see just the words still free.
 * MeteorData carries this state between the steps, and the counts of the best reference become the
 * statistics.
 */
#include "metrics/meteor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <iostream>

#include "util/support.h"

namespace quorvan {

Meteor::Meteor(const std::string& param) {
  name = U"Meteor";
  if (param == "orig") {
    alpha = 0.9;
    beta = 3.0;
    gamma = 0.5;
    weights = "orig";
    name += U"_orig";
  } else if (!param.empty()) {
    // Only an empty param and the exact text "orig" are accepted.
    throw BAD_PARAM;
  }
}

void Meteor::prepare(const Corpus& corpus, RunResources& resources) {
  // A pointer is kept, so the resources must live as long as this metric is in use.
  synonyms = &resources.synonyms();
  cutLemmaSynsets.clear();
  if (synonyms->empty()) return;
  for (const vectSbMeteor& segment : corpus.meteorReferences) {
    for (const SentenceBlock<MeteorWord*>* ref : segment) {
      for (const MeteorWord* word : ref->words) {
        const size_t cut = word->lemma->find(U'_');
        if (cut == string_T::npos) continue;
        // The synonym lookup takes a word object, not a text, so the part before '_' has to be
        // entered in the word store. Doing it here spares the const scoring path from adding
        // words.
        const SimpleWord stem = resources.words().addWord(stringView_T(*word->lemma).substr(0, cut));
        const int synset = synsetOf(stem);
        // The key is the uncut lemma, which is what refSynsetOf has in hand.
        if (synset != -1) cutLemmaSynsets.emplace(word->lemma, synset);
      }
    }
  }
}

std::unique_ptr<MetricScratch> Meteor::newScratch() const { return std::make_unique<MeteorData>(); }

void Meteor::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                               double* stats) const {
  MeteorData& data = *static_cast<MeteorData*>(scratch);
  const SentenceBlock<MeteorWord*>& cand = *segment.meteorCand;
  const int candLength = static_cast<int>(cand.words.size());
  // Ratings are not negative, so the first reference is taken even when nothing matches and its
  // length reaches the statistics. Among equal ratings the earlier reference stays.
  double bestScore = -1;
  int numMatchesBest = 0;
  int numChunksBest = 0;
  int refLength = 0;
  for (const SentenceBlock<MeteorWord*>* ref : *segment.meteorRefs) {
    const std::vector<int>& alignment = alignSentence(cand, *ref, data);
    int numMatches =
        static_cast<int>(alignment.size() - std::count(alignment.begin(), alignment.end(), -1));
    int numChunks = computeNumChunks(alignment);
    int length = static_cast<int>(ref->words.size());
    double score = computeRating(numMatches, numChunks, candLength, length);
    if (score > bestScore) {
      bestScore = score;
      numMatchesBest = numMatches;
      numChunksBest = numChunks;
      refLength = length;
    }
  }
  stats[0] = numMatchesBest;
  stats[1] = numChunksBest;
  stats[2] = candLength;
  stats[3] = refLength;
}

// The rating is taken from the summed counts, so a corpus score is not the mean of its segment
// scores.
double Meteor::score(const double* sums) const {
  return computeRating(static_cast<int>(sums[0]), static_cast<int>(sums[1]),
                       static_cast<int>(sums[2]), static_cast<int>(sums[3]));
}

const std::vector<int>& Meteor::alignSentence(const SentenceBlock<MeteorWord*>& cand,
                                              const SentenceBlock<MeteorWord*>& ref,
                                              MeteorData& data) const {
  data.candWords = cand.words;
  data.refWords = ref.words;
  data.alreadyAlignedCandWords.assign(cand.words.size(), 0);
  data.alreadyAlignedRefWords.assign(ref.words.size(), 0);
  // Indexed by reference position; the value is a candidate position, or -1 for an unmatched word.
  data.finalAlignment.assign(ref.words.size(), -1);
  // Reset once for each reference and not for each pass, so that all passes draw on one budget.
  data.numOfComputations = 0;
  for (int moduleNum : modules) {
    prepareModule(moduleNum, data);
    prepareSearch(data);
    getBestMatch(data);
    // bestMatchSoFar has an element for each entry here: the first descent of the search meets no
    // pruning and no budget stop, so one complete assignment is always recorded.
    for (size_t i = 0; i < data.entries.size(); ++i) {
      data.finalAlignment[data.entries[i].refPos] = data.bestMatchSoFar[i];
    }
    for (size_t r = 0; r < ref.words.size(); ++r) {
      if (data.finalAlignment[r] == -1) continue;
      // Marking waits until the pass is over, and frees no word matched earlier. The next pass
      // builds its entries from these flags.
      data.alreadyAlignedRefWords[r] = 1;
      data.alreadyAlignedCandWords[data.finalAlignment[r]] = 1;
    }
  }
  return data.finalAlignment;
}

void Meteor::prepareModule(int moduleNum, MeteorData& data) const {
  // An unknown module thus leaves no entries, and the alignment stays as it was.
  data.entries.clear();
  data.choicePositions.clear();
  data.groups.clear();
  switch (moduleNum) {
    case 0:
      prepareExactModule(&MeteorWord::word, data);
      break;
    case 1:
      prepareExactModule(&MeteorWord::lemma, data);
      break;
    case 2:
      prepareSynonymModule(data);
      break;
    default:
      std::cerr << "ERROR: Unknown Meteor module\n";
  }
}

// Equal keys among the free words: a key seen once on each side is a fixed match; any
// other key's reference occurrences choose among its candidate positions, or none when
// the reference has more of them.
void Meteor::prepareExactModule(SimpleWord MeteorWord::*key, MeteorData& data) const {
  const std::span<MeteorWord* const> candWords = data.candWords;
  const std::span<MeteorWord* const> refWords = data.refWords;
  // Keys are pointers, for which std::less guarantees a total order. That order serves to group
  // equal keys; entries are listed in reference order and so do not depend on it.
  const std::less<SimpleWord> before;
  data.candKeys.clear();
  for (size_t j = 0; j < candWords.size(); ++j) {
    if (!data.alreadyAlignedCandWords[j]) {
      data.candKeys.emplace_back(candWords[j]->*key, static_cast<int>(j));
    }
  }
  // Within a key the candidate positions must ascend: the search takes them left to right and
  // firstUnpruned does a binary search over them.
  std::sort(data.candKeys.begin(), data.candKeys.end(), [&](const auto& a, const auto& b) {
    return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  data.refKeys.clear();
  for (size_t k = 0; k < refWords.size(); ++k) {
    if (!data.alreadyAlignedRefWords[k]) data.refKeys.push_back(refWords[k]->*key);
  }
  std::sort(data.refKeys.begin(), data.refKeys.end(), before);
  // A key's slot is the index of its first element in candKeys, and -1 means that no group exists
  // yet.
  data.groupOfKey.assign(data.candKeys.size(), -1);

  for (size_t k = 0; k < refWords.size(); ++k) {
    if (data.alreadyAlignedRefWords[k]) continue;
    const SimpleWord word = refWords[k]->*key;
    auto first =
        std::lower_bound(data.candKeys.begin(), data.candKeys.end(), word,
                         [&](const auto& entry, SimpleWord w) { return before(entry.first, w); });
    auto last =
        std::upper_bound(first, data.candKeys.end(), word,
                         [&](SimpleWord w, const auto& entry) { return before(w, entry.first); });
    // A word without a counterpart gets no entry and stays open for the next pass.
    if (first == last) continue;
    const int candCount = static_cast<int>(last - first);
    auto refRange = std::equal_range(data.refKeys.begin(), data.refKeys.end(), word, before);
    const int refCount = static_cast<int>(refRange.second - refRange.first);
    if (candCount == 1 && refCount == 1) {
      data.entries.push_back({static_cast<int>(k), first->second, -1});
      continue;
    }
    int& group = data.groupOfKey[first - data.candKeys.begin()];
    if (group == -1) {
      group = static_cast<int>(data.groups.size());
      const int begin = static_cast<int>(data.choicePositions.size());
      for (auto it = first; it != last; ++it) data.choicePositions.push_back(it->second);
      const int end = static_cast<int>(data.choicePositions.size());
      // Candidate positions 2 and 5 for three reference words give one word that must stay
      // unmatched. lastTaken starts just before begin, so the first choice is begin itself.
      data.groups.push_back({begin, end, std::max(refCount - candCount, 0), begin - 1, 0});
    }
    // The -2 is a placeholder; the search writes a position or -1 over it before an assignment is
    // complete.
    data.entries.push_back({static_cast<int>(k), -2, group});
  }
}

// Greedy: each free reference word takes the first free candidate word of its synset.
void Meteor::prepareSynonymModule(MeteorData& data) const {
  if (synonyms == nullptr || synonyms->empty()) return;
  const std::span<MeteorWord* const> candWords = data.candWords;
  const std::span<MeteorWord* const> refWords = data.refWords;
  // Aligned candidate words keep -1. As reference words with -1 are skipped below, neither these
  // nor words without a synset can be matched.
  data.candSynsets.assign(candWords.size(), -1);
  for (size_t j = 0; j < candWords.size(); ++j) {
    if (!data.alreadyAlignedCandWords[j]) data.candSynsets[j] = synsetOf(candWords[j]->lemma);
  }
  // alreadyAlignedCandWords changes after the pass, so words taken during it need flags of their
  // own.
  data.candWordsUsedUp.assign(candWords.size(), 0);
  for (size_t i = 0; i < refWords.size(); ++i) {
    if (data.alreadyAlignedRefWords[i]) continue;
    const int synset = refSynsetOf(refWords[i]->lemma);
    if (synset == -1) continue;
    for (size_t j = 0; j < candWords.size(); ++j) {
      if (data.candWordsUsedUp[j] || data.candSynsets[j] != synset) continue;
      // These entries have no group, so getBestMatch has nothing to choose and records them as
      // they are.
      data.entries.push_back({static_cast<int>(i), static_cast<int>(j), -1});
      data.candWordsUsedUp[j] = 1;
      break;
    }
  }
}

int Meteor::synsetOf(SimpleWord word) const { return synonyms->find(word); }

// A reference lemma is looked up without the comment that follows its first '_'.
int Meteor::refSynsetOf(SimpleWord lemma) const {
  const size_t cut = lemma->find(U'_');
  if (cut == string_T::npos) return synsetOf(lemma);
  // Filled by prepare from the corpus references. Candidate lemmas do not come this way; they are
  // looked up whole.
  return cutLemmaSynsets.find(lemma);
}

// A limit of -1 means none. Before the first complete assignment the budget never counts as spent,
// so a pass that starts with nothing left still gets a result.
bool Meteor::budgetSpent(const MeteorData& data) const {
  return maxComputations != -1 && data.bestScoreSoFar != -1 &&
         data.numOfComputations > maxComputations;
}

void Meteor::prepareSearch(MeteorData& data) const {
  const int entryCount = static_cast<int>(data.entries.size());
  data.currentMatch.clear();
  // Fixed entries have their final position from the start; the search writes to the ambiguous
  // ones.
  for (const Entry& entry : data.entries) data.currentMatch.push_back(entry.candPos);
  data.bestMatchSoFar.clear();
  data.bestScoreSoFar = -1;
  // Crossings between two fixed links are the same in every assignment, so they are left out of
  // the score.
  data.scoreSoFar = 0;
  // Holds the first ambiguous entry at or after each index, with entryCount as the end mark. For
  // fixed, ambiguous, fixed it is 1, 1, 3, 3.
  data.nextAmbiguous.resize(entryCount + 1);
  data.nextAmbiguous[entryCount] = entryCount;
  for (int i = entryCount - 1; i >= 0; --i) {
    data.nextAmbiguous[i] = data.entries[i].group != -1 ? i : data.nextAmbiguous[i + 1];
  }
  // Without groups the search ends at its first step and reads neither structure below.
  if (data.groups.empty()) return;
  const int candLength = static_cast<int>(data.candWords.size());
  data.chosenLinks.reset(candLength);
  data.hasFixed = std::any_of(data.entries.begin(), data.entries.end(),
                              [](const Entry& entry) { return entry.group == -1; });
  if (data.hasFixed) data.fixedCrossings.build(data.entries, data.groups, candLength);
}

// Depth-first over the ambiguous entries in list order. An entry only takes candidate
// positions after the last one taken by an earlier entry of its key, and tries staying
// unmatched once; a partial assignment that already has as many crossings as the best
// complete one is pruned. Every entry of the search counts as a step of the budget.
// The path is kept on an explicit stack: it is as deep as the ambiguous entries.
void Meteor::getBestMatch(MeteorData& data) const {
  data.path.clear();
  enterEntry(0, data);
  while (!data.path.empty()) {
    // Neither frame nor group is used again after enterEntry, which pushes onto the same path.
    Frame& frame = data.path.back();
    ChoiceGroup& group = data.groups[data.entries[frame.index].group];
    switch (frame.state) {
      case Frame::AFTER_POSITION:
        // Stopping here undoes nothing; the next pass builds its groups and links anew.
        if (budgetSpent(data)) return;
        // Back from the subtree below a taken position: the link and lastTaken are restored before
        // the next position is tried. frame.next still names the position that was taken.
        data.chosenLinks.add(data.choicePositions[frame.next], -1);
        group.lastTaken = frame.previousLastTaken;
        ++frame.next;
        break;
      case Frame::AFTER_UNMATCHED:
        if (budgetSpent(data)) return;
        // Staying unmatched is the last option of an entry, so its frame is done afterwards.
        --group.unmatchedTaken;
        data.scoreSoFar = frame.previousScore;
        data.path.pop_back();
        continue;
      case Frame::CHOOSING:
        break;
    }
    int choice = firstUnpruned(frame.next, group, frame.previousScore, data);
    int score = 0;
    // firstUnpruned skips positions by the chosen links alone; here the fixed crossings join in.
    // The loop stops at the first position that stays below the best score, or at group.end.
    for (; choice < group.end; choice = firstUnpruned(choice + 1, group, frame.previousScore, data)) {
      score = frame.previousScore + getCrossScore(frame.index, choice, data);
      if (data.bestScoreSoFar == -1 || score < data.bestScoreSoFar) break;
    }
    const int child = frame.index + 1;
    if (choice < group.end) {
      const int pos = data.choicePositions[choice];
      frame.next = choice;
      frame.previousLastTaken = group.lastTaken;
      frame.state = Frame::AFTER_POSITION;
      // The next entry of this key starts after this choice. With positions 2 and 5 and two
      // entries, 2 then 5 is tried, while 5 first leaves the second entry with no position and no
      // right to stay unmatched, so that branch is dropped.
      group.lastTaken = choice;
      data.chosenLinks.add(pos, 1);
      data.currentMatch[frame.index] = pos;
      data.scoreSoFar = score;
      enterEntry(child, data);
      continue;
    }
    // Just the surplus of reference words over candidate words may stay unmatched, so no candidate
    // position of the key is left over needlessly.
    if (group.unmatchedTaken < group.unmatched) {
      data.currentMatch[frame.index] = -1;
      if (data.bestScoreSoFar == -1 || frame.previousScore < data.bestScoreSoFar) {
        ++group.unmatchedTaken;
        frame.state = Frame::AFTER_UNMATCHED;
        data.scoreSoFar = frame.previousScore;
        enterEntry(child, data);
        continue;
      }
    }
    data.scoreSoFar = frame.previousScore;
    data.path.pop_back();
  }
}

// One step: the next ambiguous entry from index joins the path, or a complete
// assignment is recorded.
void Meteor::enterEntry(int index, MeteorData& data) const {
  ++data.numOfComputations;
  // Nothing is pushed here, and the caller's frame makes the same test when it resumes and ends
  // the search.
  if (budgetSpent(data)) return;
  index = data.nextAmbiguous[index];
  if (index == static_cast<int>(data.entries.size())) {
    // An equal score does not replace the best, so the assignment found first is kept.
    if (data.bestScoreSoFar == -1 || data.scoreSoFar < data.bestScoreSoFar) {
      data.bestMatchSoFar = data.currentMatch;
      data.bestScoreSoFar = data.scoreSoFar;
    }
    return;
  }
  const ChoiceGroup& group = data.groups[data.entries[index].group];
  data.path.push_back(
      {index, group.lastTaken + 1, data.scoreSoFar, group.lastTaken, Frame::CHOOSING});
}

// The first position choice from `choice` on that the crossings with the chosen links
// alone do not prune: those links above a position all cross it, and a choice with as
// many as the best assignment's crossings left over is pruned whatever its fixed
// crossings.
int Meteor::firstUnpruned(int choice, const ChoiceGroup& group, int previousScore,
                          const MeteorData& data) const {
  if (data.bestScoreSoFar == -1 || choice >= group.end) return choice;
  // The number of crossings at which a choice would equal the best score. At 0 or less no position
  // can help.
  const int allowed = data.bestScoreSoFar - previousScore;
  if (allowed <= 0) return group.end;
  // Fewer chosen links than that cannot reach the limit by themselves.
  if (data.chosenLinks.size() < allowed) return choice;
  // a position below the allowed-th largest chosen one has `allowed` crossings or more
  const int bound = data.chosenLinks.largest(allowed);
  const auto positions = data.choicePositions.begin();
  return static_cast<int>(std::upper_bound(positions + choice, positions + group.end, bound) -
                          positions);
}

// Crossings of the link (index, pos) with the fixed links and with the links chosen by
// earlier ambiguous entries.
int Meteor::getCrossScore(int index, int choice, MeteorData& data) const {
  const int pos = data.choicePositions[choice];
  const int fixed = data.hasFixed ? data.fixedCrossings.count(index, choice, pos) : 0;
  // Chosen links belong to earlier reference words, so those further right in the candidate cross
  // this one. Each crossing is counted once, when the later link is placed.
  return fixed + data.chosenLinks.countAbove(pos);
}

// The tree is a binary indexed tree over candidate positions, shifted by one because its nodes
// count from 1. highBit is the largest power of two within candLength, for example 8 for 13, where
// the descent in largest begins.
void Meteor::ChosenLinks::reset(int candLength) {
  tree.assign(candLength + 1, 0);
  count = 0;
  highBit =
      candLength == 0 ? 0 : static_cast<int>(std::bit_floor(static_cast<unsigned>(candLength)));
}

// A delta of 1 places a link and -1 takes it back. Both must name the same position, or the counts
// drift.
void Meteor::ChosenLinks::add(int pos, int delta) {
  count += delta;
  for (int i = pos + 1; i < static_cast<int>(tree.size()); i += i & -i) tree[i] += delta;
}

// With links at 4, 7 and 9, position 5 has one at or below it, so 3 - 1 = 2 lie above.
int Meteor::ChosenLinks::countAbove(int pos) const {
  int atOrBelow = 0;
  for (int i = pos + 1; i > 0; i -= i & -i) atOrBelow += tree[i];
  return count - atOrBelow;
}

int Meteor::ChosenLinks::largest(int k) const {
  // the (count - k + 1)-th smallest: descend the tree over the positions below it
  int rank = count - k + 1;
  int below = 0;
  for (int step = highBit; step > 0; step >>= 1) {
    // A block is skipped when it holds fewer links than the rank, and its links are taken off the
    // rank. below ends as the number of skipped positions, which is the position sought, counted
    // from 0.
    if (below + step < static_cast<int>(tree.size()) && tree[below + step] < rank) {
      below += step;
      rank -= tree[below];
    }
  }
  return below;
}

void Meteor::FixedCrossings::build(const std::vector<Entry>& entries,
                                   const std::vector<ChoiceGroup>& groups, int candLength) {
  // fixedBefore[i] counts the fixed entries ahead of entry i, and fixedBelow[pos], once summed,
  // the fixed links left of pos. Both are filled one slot up to make the bounds exclusive.
  fixedBefore.assign(entries.size() + 1, 0);
  fixedBelow.assign(candLength + 1, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool fixed = entries[i].group == -1;
    fixedBefore[i + 1] = fixedBefore[i] + fixed;
    if (fixed) ++fixedBelow[entries[i].candPos + 1];
  }
  for (int pos = 0; pos < candLength; ++pos) fixedBelow[pos + 1] += fixedBelow[pos];
  const int fixedCount = fixedBefore.back();
  nodeStart.assign(fixedCount + 2, 0);
  // Node j of this binary indexed tree covers the j & -j fixed entries ending at rank j, and the
  // nodes lie one after another in nodePositions. Four fixed links give sizes 1, 2, 1, 4 and
  // starts 0, 1, 3, 4, with 8 as the end.
  for (int j = 1; j <= fixedCount; ++j) nodeStart[j + 1] = nodeStart[j] + (j & -j);
  nodePositions.resize(nodeStart[fixedCount + 1]);
  nodeFilled.assign(nodeStart.begin(), nodeStart.end() - 1);
  int rank = 0;
  for (const Entry& entry : entries) {
    if (entry.group != -1) continue;
    ++rank;
    // A link goes into every node that covers its rank: of four links, the third goes into nodes 3
    // and 4.
    for (int j = rank; j <= fixedCount; j += j & -j) nodePositions[nodeFilled[j]++] = entry.candPos;
  }
  for (int j = 1; j <= fixedCount; ++j) {
    // countAnew searches each node by bisection, so its positions must ascend.
    std::sort(nodePositions.begin() + nodeStart[j], nodePositions.begin() + nodeStart[j + 1]);
  }
  constexpr size_t MAX_CACHED = 1 << 16;
  cacheStart.resize(entries.size());
  size_t pairs = 0;
  // The loop gives up once there are too many pairs; cacheStart is then incomplete, but count does
  // not read it.
  for (size_t i = 0; i < entries.size() && pairs <= MAX_CACHED; ++i) {
    if (entries[i].group == -1) continue;
    const ChoiceGroup& group = groups[entries[i].group];
    // Choices index choicePositions as a whole, so the group's begin is taken off in advance. With
    // 10 pairs before it and begin 4 the offset is 6, and choice 4 lands in slot 10. The offset
    // can be negative.
    cacheStart[i] = static_cast<int>(pairs) - group.begin;
    pairs += group.end - group.begin;
  }
  cached = pairs <= MAX_CACHED;
  if (cached) cache.assign(pairs, -1);
}

int Meteor::FixedCrossings::count(int index, int choice, int pos) {
  if (!cached) return countAnew(index, pos);
  // Fixed links do not move during a search, so a count holds until the next build. -1 marks a
  // pair not yet counted.
  int& known = cache[cacheStart[index] + choice];
  if (known == -1) known = countAnew(index, pos);
  return known;
}

int Meteor::FixedCrossings::countAnew(int index, int pos) const {
  // earlier fixed links at or below pos, and below pos
  int earlierAtOrBelow = 0;
  int earlierBelow = 0;
  // Walks the nodes that together cover the fixed links before this entry; for three of them these
  // are nodes 3 and 2.
  for (int j = fixedBefore[index]; j > 0; j -= j & -j) {
    const auto begin = nodePositions.begin() + nodeStart[j];
    const auto end = nodePositions.begin() + nodeStart[j + 1];
    earlierAtOrBelow += static_cast<int>(std::upper_bound(begin, end, pos) - begin);
    earlierBelow += static_cast<int>(std::lower_bound(begin, end, pos) - begin);
  }
  const int earlierAbove = fixedBefore[index] - earlierAtOrBelow;
  // A link crosses earlier ones that lie above it and later ones that lie below it. With an
  // earlier fixed link at 6 and later ones at 1 and 8, position 4 gets 1 + 1 = 2.
  const int laterBelow = fixedBelow[pos] - earlierBelow;
  return earlierAbove + laterBelow;
}

// Runs of aligned reference words whose candidate positions rise by one.
int Meteor::computeNumChunks(const std::vector<int>& finalAlignment) {
  int numChunks = 0;
  int previous = -1;
  bool inChunk = false;
  for (int candPos : finalAlignment) {
    // An unmatched reference word ends the chunk even if the candidate runs on: 0, 1, -1, 2, 5
    // makes three chunks.
    if (candPos == -1) {
      inChunk = false;
      continue;
    }
    if (!inChunk || candPos != previous + 1) ++numChunks;
    inChunk = true;
    previous = candPos;
  }
  return numChunks;
}

Meteor::Rating Meteor::ratingParts(int totalMatches, int numChunks, int candLength,
                                   int refLength) const {
  Rating rating;
  // Past this test both lengths are above 0, since each match uses a word on either side, so the
  // divisions are defined.
  if (totalMatches == 0) return rating;
  rating.precision = static_cast<double>(totalMatches) / candLength;
  rating.recall = static_cast<double>(totalMatches) / refLength;
  // A weighted harmonic mean in which alpha falls on recall. With alpha 0.9, precision 0.8 and
  // recall 0.5 it is 1 / (1.8 + 0.125), about 0.52.
  rating.fmean = 1 / (alpha / rating.recall + (1 - alpha) / rating.precision);
  // A complete match in one piece has no penalty; otherwise even one chunk would cost something,
  // as the fraction would be 1 / totalMatches.
  const bool whole = totalMatches == candLength && totalMatches == refLength && numChunks == 1;
  const double frag = whole ? 0 : static_cast<double>(numChunks) / totalMatches;
  // With gamma 0.5 and beta 3, two chunks in four matches cost 0.5 * 0.125 = 0.0625 of fmean.
  rating.penalty = gamma * std::pow(frag, beta);
  return rating;
}

double Meteor::computeRating(int totalMatches, int numChunks, int candLength, int refLength) const {
  if (totalMatches == 0) return 0;
  const Rating rating = ratingParts(totalMatches, numChunks, candLength, refLength);
  return rating.fmean * (1 - rating.penalty);
}

Details Meteor::details(const double* sums) const {
  const Rating rating = ratingParts(static_cast<int>(sums[0]), static_cast<int>(sums[1]),
                                    static_cast<int>(sums[2]), static_cast<int>(sums[3]));
  return {{"matches", sums[0]},
          {"chunks", sums[1]},
          {"candidate_length", sums[2]},
          {"reference_length", sums[3]},
          {"precision", rating.precision},
          {"recall", rating.recall},
          {"fmean", rating.fmean},
          {"penalty", rating.penalty}};
}

std::string Meteor::signatureField() const {
  // The synonyms are known after prepare; until then the field reads "no-synonyms".
  return "meteor:" + weights +
         (synonyms != nullptr && !synonyms->empty() ? ",synonyms" : ",no-synonyms");
}

}  // namespace quorvan
