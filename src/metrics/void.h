#pragma once

#include <string>

#include "metrics/leMetric.h"

namespace quorvan {

// Tree-node overlap with every node in one item: plain t-lemma overlap.
class Void : public LEMetric {
 public:
  explicit Void(const std::string& params);
  int getLEItem(const LEMetricWord*, LEScratch&) const override { return 0; }
  unsigned computeClippedSize(int LEItem, LENodeView candWords, LENodeView refWords,
                              LEScratch& scratch) const override;
};

}  // namespace quorvan
