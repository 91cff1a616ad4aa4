#pragma once

#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stats/analysis/analysis.h"

namespace quorvan {

// The checks no metric makes, for one system after another: empty candidates, candidates
// that copy their source or a reference of another segment, length ratios beyond 3 either
// way against the first reference, and candidates mostly in another script than it.
class SegmentChecker {
 public:
  SegmentChecker(const Corpus& corpus, const std::vector<std::span<const SimpleWord>>* source);
  SegmentChecks check(size_t system) const;

  static constexpr double MAX_LENGTH_RATIO = 3;

 private:
  bool copiesOtherReference(std::span<const SimpleWord> candidate, unsigned segment) const;

  const Corpus& corpus;
  const std::vector<std::span<const SimpleWord>>* source;
  // Every reference sentence by the hash of its words, with its segment.
  std::unordered_multimap<size_t, unsigned> referenceSegments;
};

// Compares the scripts of sentences, keeping its counts from one pair to the next.
class ScriptComparer {
 public:
  // Letters per script code.
  using ScriptCounts = std::vector<std::pair<int, size_t>>;
  // As mostlyOtherScript.
  bool mostlyOther(std::span<const SimpleWord> candidate, std::span<const SimpleWord> reference);

 private:
  ScriptCounts referenceScripts;
  ScriptCounts candidateScripts;
};

// Whether more than half of the candidate's letters are in scripts other than the one most
// of the reference's letters are in; false when either has no letter.
bool mostlyOtherScript(std::span<const SimpleWord> candidate,
                       std::span<const SimpleWord> reference);

}  // namespace quorvan
