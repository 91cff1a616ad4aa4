#pragma once

#include <cstddef>
#include <vector>

namespace quorvan {

// The statistics of every segment of one system under one metric: a fixed number of
// values per segment, segment after segment, in one flat array.
class SegmentStatistics {
 public:
  SegmentStatistics(size_t segments, size_t width) : width(width), values(segments * width) {}

  size_t getWidth() const { return width; }
  size_t segments() const { return width == 0 ? 0 : values.size() / width; }
  double* row(size_t segment) { return values.data() + segment * width; }
  const double* row(size_t segment) const { return values.data() + segment * width; }

  // sums = the statistics of all segments added in segment order.
  void sum(double* sums) const;
  // sums += the statistics of segments 0 .. count - 1, added in segment order.
  void addFirstRows(size_t count, double* sums) const;
  // sums = every segment's statistics times its weight, added in segment order;
  // segments of weight 0 are left out.
  void weightedSum(const std::vector<int>& weights, double* sums) const;

 private:
  size_t width;
  std::vector<double> values;
};

}  // namespace quorvan
