#include "void.h"

Void::Void(const std::string& params) : LEMetric(params, U"Void", 0, 1) {}

unsigned Void::computeClippedSize(int LEItem, const LENodes& candWords, const LENodes& refWords,
                                  LEScratch& scratch) const {
  return clippedSizeOfNodes(LEItem, candWords, refWords, false, scratch);
}
