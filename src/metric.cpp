/*
 * Keeps the score records of each candidate system, parses n-gram lists and draws the bootstrap
 * samples behind the confidence intervals. initConfInt fills one static table of samples that the
 * metrics share, so a segment's update reaches the records of just those samples that drew it.
 * computeRating then turns the collected sums into ratings and interval bounds, and outputResult
 * prints them. The records and bootstrap rows must therefore exist before the first update, and
 * the ratings be computed after the last one.
 */
#include "metric.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "quorvan.h"
#include "support.h"

bool segmentRatingsWanted() { return Quorvan::verbose == 1; }

void Metric::addMetricInfos(unsigned count) {
  for (unsigned j = 0; j < count; ++j) mInfo.push_back(getNewMetricInfo());
}

// Adds a row per candidate even when bootstrapSize is 0, because updateRecords takes a reference
// to the candidate's row before it looks at the size.
void Metric::initBootstrapVector() {
  for (unsigned j = 0; j < numOfCandidates; ++j) {
    auto& row = bootstrapVector.emplace_back();
    for (int k = 0; k < bootstrapSize; ++k) row.push_back(getNewMetricInfo());
  }
}

void Metric::computeRating() {
  for (size_t j = 0; j < mInfo.size(); ++j) {
    mInfo[j]->computeRating();
    if (bootstrapSize == 0 || j >= bootstrapVector.size()) continue;
    auto& row = bootstrapVector[j];
    if (row.empty()) continue;
    for (auto& sample : row) sample->computeRating();
    // With GET_BOOTSTRAP the row stays in sample order, so the columns outputResult prints line up
    // with the lines of the bootstrapCount file.
    if (!GET_BOOTSTRAP) {
      std::sort(row.begin(), row.end(),
                [](const auto& a, const auto& b) { return compareMetricInfo(a.get(), b.get()); });
    }
    // confLevel counts thousandths cut from each end: with 1000 samples and a confLevel of 25, k
    // is 25 and the bounds are row[25] and row[974]. The division rounds down.
    int k = (bootstrapSize * confLevel) / 1000;
    mInfo[j]->setLowerMTrating(row[k]->getMTrating());
    mInfo[j]->setUpperMTrating(row[bootstrapSize - k - 1]->getMTrating());
  }
}

void Metric::outputResult(std::string& out, const std::vector<string_T>& systemNames,
                          size_t nameWidth) const {
  for (size_t j = 0; j < mInfo.size(); ++j) {
    appendRightAligned(out, systemNames[j], nameWidth);
    out += ":\t";
    appendRightAligned(out, getName(), 10);
    out += ":\t";
    if (GET_BOOTSTRAP) {
      for (const auto& sample : bootstrapVector[j]) {
        out += formatNumber(sample->getMTrating(), precision, true);
        out += '\t';
      }
    } else {
      out += formatNumber(mInfo[j]->getMTrating(), precision, true);
      if (bootstrapSize != 0) {
        out += " [ ";
        out += formatNumber(mInfo[j]->getLowerMTrating(), precision, true);
        out += "; ";
        out += formatNumber(mInfo[j]->getUpperMTrating(), precision, true);
        out += "]";
      }
    }
    out += '\n';
  }
}

namespace {

// Adds the orders of one item of an n-gram list: "n" or "a-b".
void addNgramItem(std::string_view item, std::vector<int>& orders) {
  size_t dash = item.find('-');
  int first = parseIndex(item.substr(0, dash));
  int last = dash == std::string_view::npos ? first : parseIndex(item.substr(dash + 1));
  if (first < 1 || last < first || last > NgramMetric::MAX_NGRAM_ORDER) throw BAD_PARAM;
  for (int n = first; n <= last; ++n) orders.push_back(n);
}

}  // namespace

NgramMetric::NgramMetric(const char* ngramsInput) {
  std::string_view text = ngramsInput;
  // A trailing comma ends the list; any other empty item is refused.
  while (!text.empty()) {
    size_t comma = text.find(',');
    addNgramItem(text.substr(0, comma), ngrams);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  if (ngrams.empty()) throw BAD_PARAM;
  // unique drops only neighbouring repeats and back() must be the largest order, so both rely on
  // the sort: "3-4,1,3" becomes 1, 3, 4 with a maximum of 4.
  std::sort(ngrams.begin(), ngrams.end());
  ngrams.erase(std::unique(ngrams.begin(), ngrams.end()), ngrams.end());
  maxNgramLength = ngrams.back();
  globalMaxNgramLength = std::max(globalMaxNgramLength, maxNgramLength);
}

void NgramMetric::updateSentenceLevelCount(int refLength, int candWords,
                                           const std::vector<int>& clipCount,
                                           const std::vector<NgramPattern>& patterns,
                                           int sentenceNumber, int candidateNumber) {
  // The matches are summed once per segment, then added to every record with its own weight. The
  // buffer is a member reused between calls, so it must be zeroed here.
  segmentMatches.assign(static_cast<size_t>(maxNgramLength), 0.0);
  sumMatchesByOrder(clipCount, patterns, segmentMatches);
  updateRecords<NgramMetricInfo>(sentenceNumber, candidateNumber,
                                 [&](NgramMetricInfo& record, int count) {
                                   record.updateSentenceLevelMetricInfo(refLength, candWords,
                                                                        segmentMatches, count);
                                 });
}

namespace {

void writeSampleLine(std::FILE* file, const std::vector<int>& counts) {
  if (file == nullptr) return;
  std::string line;
  for (int count : counts) {
    line += std::to_string(count);
    line += ' ';
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file);
}

}  // namespace

void Metric::initConfInt(int size) {
  const unsigned numOfSent = numOfSentences;
  bootstrapSentences.assign(numOfSent, {});
  std::FILE* countFile = nullptr;
  if (GET_BOOTSTRAP) {
    std::srand(12345);
    countFile = std::fopen("bootstrapCount", "w");
  } else {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
  }
  std::vector<int> counts(numOfSent);
  // Each sample draws numOfSent sentences with replacement, so its counts add up to numOfSent.
  // With three sentences and draws 2, 0, 2 the counts are 1, 0, 2, and sentence 1 gets no entry.
  // Keeping samples in the outer loop leaves each sentence's list in ascending sample order.
  for (int sample = 0; sample < size; ++sample) {
    std::fill(counts.begin(), counts.end(), 0);
    for (unsigned draw = 0; draw < numOfSent; ++draw) ++counts[std::rand() % numOfSent];
    for (unsigned i = 0; i < numOfSent; ++i) {
      if (counts[i] != 0) bootstrapSentences[i].emplace_back(sample, counts[i]);
    }
    writeSampleLine(countFile, counts);
  }
  if (countFile != nullptr) std::fclose(countFile);
}
