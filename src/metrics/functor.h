#pragma once

#include <string>

#include "metrics/leMetric.h"

namespace quorvan {

// Tree-node overlap with the nodes sorted by functor.
class Functor : public TableLEMetric {
 public:
  explicit Functor(const std::string& params);
};

}  // namespace quorvan
