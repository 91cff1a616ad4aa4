#include "meteor.h"


#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

#include "../support.h"

Meteor::Meteor(const std::string& param) {
  name = U"Meteor";
  if (param == "orig") {
    alpha = 0.9;
    beta = 3.0;
    gamma = 0.5;
    weights = "orig";
    name += U"_orig";
  } else if (!param.empty()) {
    throw BAD_PARAM;
  }
}

void Meteor::prepare(const Corpus& corpus, RunResources& resources) {
  synonyms = &resources.synonyms();
  cutLemmaSynsets.clear();
  if (synonyms->empty()) return;
  for (const vectSbMeteor& segment : corpus.meteorReferences) {
    for (const SentenceBlock<MeteorWord*>* ref : segment) {
      for (const MeteorWord* word : ref->words) {
        const size_t cut = word->lemma->find(U'_');
        if (cut == string_T::npos) continue;
        const SimpleWord stem = resources.words().addWord(stringView_T(*word->lemma).substr(0, cut));
        const int synset = synsetOf(stem);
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

double Meteor::score(const double* sums) const {
  return computeRating(static_cast<int>(sums[0]), static_cast<int>(sums[1]),
                       static_cast<int>(sums[2]), static_cast<int>(sums[3]));
}

const std::vector<int>& Meteor::alignSentence(const SentenceBlock<MeteorWord*>& cand,
                                              const SentenceBlock<MeteorWord*>& ref,
                                              MeteorData& data) const {
  data.candWords = &cand.words;
  data.refWords = &ref.words;
  data.alreadyAlignedCandWords.assign(cand.words.size(), 0);
  data.alreadyAlignedRefWords.assign(ref.words.size(), 0);
  data.finalAlignment.assign(ref.words.size(), -1);
  data.numOfComputations = 0;
  for (int moduleNum : modules) {
    prepareModule(moduleNum, data);
    data.currentMatch.clear();
    for (const Entry& entry : data.entries) data.currentMatch.push_back(entry.candPos);
    data.bestMatchSoFar.clear();
    data.bestScoreSoFar = -1;
    data.scoreSoFar = 0;
    if (!data.groups.empty()) {
      data.fixedAlignCrosses.assign(data.entries.size() * cand.words.size(), -1);
    }
    getBestMatch(0, data);
    for (size_t i = 0; i < data.entries.size(); ++i) {
      data.finalAlignment[data.entries[i].refPos] = data.bestMatchSoFar[i];
    }
    for (size_t r = 0; r < ref.words.size(); ++r) {
      if (data.finalAlignment[r] == -1) continue;
      data.alreadyAlignedRefWords[r] = 1;
      data.alreadyAlignedCandWords[data.finalAlignment[r]] = 1;
    }
  }
  return data.finalAlignment;
}

void Meteor::prepareModule(int moduleNum, MeteorData& data) const {
  data.entries.clear();
  data.choices.clear();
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
  const std::vector<MeteorWord*>& candWords = *data.candWords;
  const std::vector<MeteorWord*>& refWords = *data.refWords;
  const std::less<SimpleWord> before;
  data.candKeys.clear();
  for (size_t j = 0; j < candWords.size(); ++j) {
    if (!data.alreadyAlignedCandWords[j]) {
      data.candKeys.emplace_back(candWords[j]->*key, static_cast<int>(j));
    }
  }
  std::sort(data.candKeys.begin(), data.candKeys.end(), [&](const auto& a, const auto& b) {
    return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  data.refKeys.clear();
  for (size_t k = 0; k < refWords.size(); ++k) {
    if (!data.alreadyAlignedRefWords[k]) data.refKeys.push_back(refWords[k]->*key);
  }
  std::sort(data.refKeys.begin(), data.refKeys.end(), before);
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
      const int begin = static_cast<int>(data.choices.size());
      for (auto it = first; it != last; ++it) data.choices.push_back({it->second, false});
      for (int unmatched = refCount - candCount; unmatched > 0; --unmatched) {
        data.choices.push_back({-1, false});
      }
      data.groups.push_back({begin, static_cast<int>(data.choices.size())});
    }
    data.entries.push_back({static_cast<int>(k), -2, group});
  }
}

// Greedy: each free reference word takes the first free candidate word of its synset.
void Meteor::prepareSynonymModule(MeteorData& data) const {
  if (synonyms == nullptr || synonyms->empty()) return;
  const std::vector<MeteorWord*>& candWords = *data.candWords;
  const std::vector<MeteorWord*>& refWords = *data.refWords;
  data.candSynsets.assign(candWords.size(), -1);
  for (size_t j = 0; j < candWords.size(); ++j) {
    if (!data.alreadyAlignedCandWords[j]) data.candSynsets[j] = synsetOf(candWords[j]->lemma);
  }
  data.candWordsUsedUp.assign(candWords.size(), 0);
  for (size_t i = 0; i < refWords.size(); ++i) {
    if (data.alreadyAlignedRefWords[i]) continue;
    const int synset = refSynsetOf(refWords[i]->lemma);
    if (synset == -1) continue;
    for (size_t j = 0; j < candWords.size(); ++j) {
      if (data.candWordsUsedUp[j] || data.candSynsets[j] != synset) continue;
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
  return cutLemmaSynsets.find(lemma);
}

bool Meteor::budgetSpent(const MeteorData& data) const {
  return maxComputations != -1 && data.bestScoreSoFar != -1 &&
         data.numOfComputations > maxComputations;
}

// Depth-first over the ambiguous entries in list order. An entry only takes candidate
// positions after the last one taken by an earlier entry of its key, and tries staying
// unmatched once; a partial assignment that already has as many crossings as the best
// complete one is pruned.
void Meteor::getBestMatch(int multiChoiceIndex, MeteorData& data) const {
  ++data.numOfComputations;
  if (budgetSpent(data)) return;
  const int entryCount = static_cast<int>(data.entries.size());
  while (multiChoiceIndex < entryCount && data.entries[multiChoiceIndex].group == -1) {
    ++multiChoiceIndex;
  }
  if (multiChoiceIndex == entryCount) {
    if (data.bestScoreSoFar == -1 || data.scoreSoFar < data.bestScoreSoFar) {
      data.bestMatchSoFar = data.currentMatch;
      data.bestScoreSoFar = data.scoreSoFar;
    }
    return;
  }
  const ChoiceGroup group = data.groups[data.entries[multiChoiceIndex].group];
  int start = -1;
  for (int c = group.end - 1; c >= group.begin; --c) {
    const Choice& choice = data.choices[c];
    if (!choice.taken) {
      start = c;
    } else if (choice.pos != -1) {
      break;
    }
  }
  if (start == -1) return;
  const int previousScoreSoFar = data.scoreSoFar;
  for (int c = start; c < group.end; ++c) {
    Choice& choice = data.choices[c];
    if (choice.taken) continue;
    choice.taken = true;
    data.currentMatch[multiChoiceIndex] = choice.pos;
    data.scoreSoFar = previousScoreSoFar + getCrossScore(multiChoiceIndex, data);
    if (data.bestScoreSoFar == -1 || data.scoreSoFar < data.bestScoreSoFar) {
      getBestMatch(multiChoiceIndex + 1, data);
    }
    if (budgetSpent(data)) return;
    choice.taken = false;
    if (choice.pos == -1) break;
  }
  data.scoreSoFar = previousScoreSoFar;
}

// Crossings of the link chosen at index with the fixed links (cached) and with the
// links chosen by earlier ambiguous entries.
int Meteor::getCrossScore(int index, MeteorData& data) const {
  const int y = data.currentMatch[index];
  if (y == -1) return 0;
  const int entryCount = static_cast<int>(data.entries.size());
  int& fixed = data.fixedAlignCrosses[index * data.candWords->size() + y];
  if (fixed == -1) {
    fixed = 0;
    for (int e = 0; e < entryCount; ++e) {
      const Entry& entry = data.entries[e];
      if (entry.group == -1 && (e < index ? entry.candPos > y : e > index && entry.candPos < y)) {
        ++fixed;
      }
    }
  }
  int crossings = fixed;
  for (int e = 0; e < index; ++e) {
    if (data.entries[e].group != -1 && data.currentMatch[e] > y) ++crossings;
  }
  return crossings;
}

// Runs of aligned reference words whose candidate positions rise by one.
int Meteor::computeNumChunks(const std::vector<int>& finalAlignment) {
  int numChunks = 0;
  int previous = -1;
  bool inChunk = false;
  for (int candPos : finalAlignment) {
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
  if (totalMatches == 0) return rating;
  rating.precision = static_cast<double>(totalMatches) / candLength;
  rating.recall = static_cast<double>(totalMatches) / refLength;
  rating.fmean = 1 / (alpha / rating.recall + (1 - alpha) / rating.precision);
  const bool whole = totalMatches == candLength && totalMatches == refLength && numChunks == 1;
  const double frag = whole ? 0 : static_cast<double>(numChunks) / totalMatches;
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
  return "meteor:" + weights +
         (synonyms != nullptr && !synonyms->empty() ? ",synonyms" : ",no-synonyms");
}
