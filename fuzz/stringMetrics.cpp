// The string metrics on any text: the bytes up to the first line end are the hypothesis, the
// rest the reference, each decoded as UTF-8 with invalid bytes taken one character each and
// kept as valid UTF-8, as a run keeps every segment's text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/characTer.h"
#include "metrics/eed.h"
#include "metrics/jiwer.h"
#include "metrics/ribes.h"
#include "util/support.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long segments are slow by definition (and warned about), not faults.
  if (size > 2000) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = std::min(bytes.find('\n'), bytes.size());
  const std::string hypText = toUtf8(adjustType(bytes.substr(0, cut)));
  const std::string refText = toUtf8(adjustType(bytes.substr(std::min(cut + 1, bytes.size()))));
  SentenceBlock<SimpleWord> hyp{{}, hypText};
  SentenceBlock<SimpleWord> ref{{}, refText};
  const SentenceBlock<SimpleWord>* refList[] = {&ref};
  const vectSb refs(refList);
  SegmentInput segment;
  segment.cand = &hyp;
  segment.refs = &refs;
  std::vector<std::unique_ptr<Metric>> metrics;
  metrics.push_back(std::make_unique<JiwerRate>(JiwerRate::Measure::MER));
  metrics.push_back(std::make_unique<JiwerRate>(JiwerRate::Measure::CER));
  metrics.push_back(std::make_unique<CharacTer>());
  metrics.push_back(std::make_unique<Eed>());
  metrics.push_back(std::make_unique<Ribes>(true));
  for (const auto& metric : metrics) {
    auto scratch = metric->newScratch();
    std::vector<double> stats(metric->statisticsSize());
    metric->computeStatistics(segment, scratch.get(), stats.data());
    metric->score(stats.data());
  }
  return 0;
}
