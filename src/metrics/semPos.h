#pragma once

#include <string>

#include "leMetric.h"

// Tree-node overlap with the nodes sorted by semantic part of speech.
class SemPOS : public LEMetric {
 public:
  explicit SemPOS(const std::string& params);
  int getLEItem(const LEMetricWord* wordPtr) const override;
  unsigned computeClippedSize(int LEItem, const LENodes& candWords,
                              const LENodes& refWords) override;

 private:
  LEItemTable table;
};
