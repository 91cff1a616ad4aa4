#pragma once

#include <string>
#include <vector>

namespace quorvan {

// Values sorted into buckets by ascending cutoffs: a value goes into the first bucket whose
// cutoff exceeds it, else into the last, so there is one bucket more than cutoffs.
struct Bucketing {
  std::vector<double> cutoffs;
  std::vector<std::string> labels;

  size_t bucketOf(double value) const;
  size_t size() const { return labels.size(); }
};

// Word frequencies: <1 1 2 3 4 [5,10) [10,100) [100,1000) >=1000.
Bucketing frequencyBucketing();
// Reference lengths in words: <10 [10,20) … [50,60) >=60.
Bucketing referenceLengthBucketing();
// Candidate length minus reference length: <-20 [-20,-10) [-10,-5) -5 … 5 [6,11) [11,21) >=21.
Bucketing lengthDifferenceBucketing();
// Sentence scores on the 0–100 scale: <10 [10,20) … [80,90) >=90.
Bucketing sentenceScoreBucketing();

}  // namespace quorvan
