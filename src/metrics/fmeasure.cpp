#include "fmeasure.h"

#include <string_view>

#include "../support.h"

Fmeasure::Fmeasure(const char* params) {
  std::string_view text = params;
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  precisionRatio = parseIndex(text.substr(0, digits));
  if (precisionRatio < 1 || digits == text.size() || text[digits] != ',') throw BAD_PARAM;
  recallRatio = parseIndex(text.substr(digits + 1));
  if (recallRatio < 1) throw BAD_PARAM;
  name = U"F-measure";
  if (precisionRatio != 1 || recallRatio != 1) name += U"_" + adjustType(params);
}

std::unique_ptr<MetricInfo> Fmeasure::getNewMetricInfo() {
  return std::make_unique<FmeasureMetricInfo>(this);
}

void Fmeasure::updateSentenceLevelCount(int candLength, int clipCount, int clipRefLength, int,
                                        int, int sentenceNumber, int candidateNumber) {
  updateRecords<FmeasureMetricInfo>(sentenceNumber, candidateNumber,
                                    [&](FmeasureMetricInfo& record, int count) {
                                      record.updateSentenceLevelMetricInfo(
                                          clipRefLength, candLength, clipCount, count);
                                    });
}

double Fmeasure::computeRating(int matchCount, int candLength, double refLength) const {
  if (candLength == 0 || refLength == 0 || matchCount == 0) return 0;
  const double precision = static_cast<double>(matchCount) / candLength;
  const double recall = matchCount / refLength;
  const double p = precisionRatio;  // the sum of two ints may not fit an int
  const double r = recallRatio;
  return (p + r) * precision * recall / (p * precision + r * recall);
}

void FmeasureMetricInfo::updateSentenceLevelMetricInfo(double refLen, int candWords, int count,
                                                       int sentenceCount) {
  const int length = static_cast<int>(refLen);
  matchCount += sentenceCount * count;
  candSize += sentenceCount * candWords;
  refLength += sentenceCount * length;
  if (segmentRatingsWanted()) segmentMTrating = fmeasure().computeRating(count, candWords, length);
}

void FmeasureMetricInfo::computeRating() {
  MTrating = fmeasure().computeRating(matchCount, candSize, refLength);
}
