#pragma once

#include <string>

#include "metrics/leMetric.h"

// Tree-node overlap with the nodes sorted by functor.
class Functor : public TableLEMetric {
 public:
  explicit Functor(const std::string& params);
};
