#include "per.h"

PER::PER() { name = U"PER"; }

std::unique_ptr<MetricInfo> PER::getNewMetricInfo() {
  return std::make_unique<PERMetricInfo>(this);
}

void PER::updateSentenceLevelCount(int candLength, int, int, int distCount, int distRefLength,
                                   int sentenceNumber, int candidateNumber) {
  updateRecords<PERMetricInfo>(sentenceNumber, candidateNumber,
                               [&](PERMetricInfo& record, int count) {
                                 record.updateSentenceLevelMetricInfo(distRefLength, candLength,
                                                                      distCount, count);
                               });
}

double PER::computeRating(double distance, int refLength) {
  return refLength != 0 && distance < refLength ? distance / refLength : 1.0;
}

void PERMetricInfo::updateSentenceLevelMetricInfo(double refLength, int, int count,
                                                  int sentenceCount) {
  const int length = static_cast<int>(refLength);
  distance += sentenceCount * count;
  refCount += sentenceCount * length;
  if (segmentRatingsWanted()) segmentMTrating = PER::computeRating(count, length);
}

void PERMetricInfo::computeRating() { MTrating = PER::computeRating(distance, refCount); }
