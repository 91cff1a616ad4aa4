/*
 * Flags the segments where one system's candidate is empty, copied, far off in length or mostly in
 * another script. The constructor indexes the reference sentences by hash once, so that looking
 * for a copied reference needs few comparisons. check then walks the segments in order and appends
 * each index to the list of every check that catches it. Words are compared by address, not by
 * their characters.
 */
#include "stats/analysis/segmentChecks.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvan {

namespace {

// The order of the words counts too. Equal sequences give equal hashes, but different ones may
// collide, so a hit still needs sameWords.
size_t hashOfWords(std::span<const SimpleWord> words) {
  size_t hash = 1469598103934665603ULL;
  for (SimpleWord word : words)
    hash = (hash ^ reinterpret_cast<uintptr_t>(word)) * 1099511628211ULL;
  return hash;
}

bool sameWords(std::span<const SimpleWord> a, std::span<const SimpleWord> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Letters per script, in order of first appearance (a sentence has few scripts); common and
// inherited characters belong to none.
void countScripts(std::span<const SimpleWord> words, ScriptComparer::ScriptCounts& counts) {
  counts.clear();
  for (SimpleWord word : words) {
    for (char_T c : *word) {
      // Digits and punctuation don't count, so a sentence of only these leaves counts empty.
      if (!u_isalpha(static_cast<UChar32>(c))) continue;
      UErrorCode error = U_ZERO_ERROR;
      const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
      if (U_FAILURE(error) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
      const auto found = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& entry) { return entry.first == script; });
      if (found == counts.end()) {
        counts.emplace_back(script, 1);
      } else {
        ++found->second;
      }
    }
  }
}

}  // namespace

bool ScriptComparer::mostlyOther(std::span<const SimpleWord> candidate,
                                 std::span<const SimpleWord> reference) {
  countScripts(reference, referenceScripts);
  countScripts(candidate, candidateScripts);
  if (referenceScripts.empty() || candidateScripts.empty()) return false;
  // On a tie max_element returns the first, so the script that appears first in the reference
  // wins.
  const int main =
      std::max_element(referenceScripts.begin(), referenceScripts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  size_t letters = 0;
  for (const auto& [script, count] : candidateScripts) letters += count;
  const auto same = std::find_if(candidateScripts.begin(), candidateScripts.end(),
                                 [&](const auto& entry) { return entry.first == main; });
  const size_t inMain = same == candidateScripts.end() ? 0 : same->second;
  // Exactly half isn't enough: of 10 letters, 5 outside the main script give 10 > 10, false, and 6
  // give 12 > 10, true.
  return 2 * (letters - inMain) > letters;
}

bool mostlyOtherScript(std::span<const SimpleWord> candidate,
                       std::span<const SimpleWord> reference) {
  return ScriptComparer().mostlyOther(candidate, reference);
}

// Both arguments are kept, not copied, so they must outlive the checker. A null source turns the
// source check off.
SegmentChecker::SegmentChecker(const Corpus& corpus,
                               const std::vector<std::span<const SimpleWord>>* source)
    : corpus(corpus), source(source) {
  for (size_t i = 0; i < corpus.references.size(); ++i) {
    for (const SentenceBlock<SimpleWord>* reference : corpus.references[i]) {
      referenceSegments.emplace(hashOfWords(reference->words), static_cast<unsigned>(i));
    }
  }
}

bool SegmentChecker::copiesOtherReference(std::span<const SimpleWord> candidate,
                                          unsigned segment) const {
  const auto [from, to] = referenceSegments.equal_range(hashOfWords(candidate));
  for (auto entry = from; entry != to; ++entry) {
    if (entry->second == segment) continue;
    // The index holds only the segment, so its references are compared one by one, which also
    // rules out hash collisions.
    for (const SentenceBlock<SimpleWord>* reference : corpus.references[entry->second]) {
      if (sameWords(reference->words, candidate)) return true;
    }
  }
  return false;
}

SegmentChecks SegmentChecker::check(size_t system) const {
  SegmentChecks checks;
  ScriptComparer scripts;
  for (unsigned i = 0; i < corpus.candidates.size(); ++i) {
    const auto candidate = corpus.candidates[i][system]->words;
    const auto reference = corpus.references[i][0]->words;
    if (candidate.empty()) {
      checks.empty.push_back(i);
      // Without this an empty candidate would also be listed for its length ratio against a
      // nonempty reference.
      continue;
    }
    if (source != nullptr && sameWords(candidate, (*source)[i])) checks.sameAsSource.push_back(i);
    if (copiesOtherReference(candidate, i)) checks.sameAsOtherReference.push_back(i);
    const double c = double(candidate.size()), r = double(reference.size());
    // Multiplying instead of dividing copes with an empty reference, which is listed here. 9 words
    // against 3 are not listed, 10 against 3 are.
    if (c > MAX_LENGTH_RATIO * r || r > MAX_LENGTH_RATIO * c) checks.lengthRatio.push_back(i);
    if (scripts.mostlyOther(candidate, reference)) checks.otherScript.push_back(i);
  }
  return checks;
}

}  // namespace quorvan
