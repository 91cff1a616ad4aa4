#pragma once

#include <string>

#include "metrics/leMetric.h"

namespace quorvan {

// Tree-node overlap with the nodes sorted by semantic part of speech.
class SemPOS : public TableLEMetric {
 public:
  explicit SemPOS(const std::string& params);
};

}  // namespace quorvan
