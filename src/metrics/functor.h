#pragma once

#include <string>

#include "leMetric.h"

// Tree-node overlap with the nodes sorted by functor.
class Functor : public LEMetric {
 public:
  explicit Functor(const std::string& params);
  int getLEItem(const LEMetricWord* wordPtr) const override;
  unsigned computeClippedSize(int LEItem, const LENodes& candWords,
                              const LENodes& refWords) override;

 private:
  LEItemTable table;
};
