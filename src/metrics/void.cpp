/*
 * Sets up the tree-node metric named Void and hands its clipped overlap count to
 * clippedSizeOfNodes.
 */
#include "metrics/void.h"

namespace quorvan {

Void::Void(const std::string& params) : LEMetric(params, U"Void", 0, 1) {}

unsigned Void::computeClippedSize(int LEItem, LENodeView candWords, LENodeView refWords,
                                  LEScratch& scratch) const {
  return clippedSizeOfNodes(LEItem, candWords, refWords, false, scratch);
}

}  // namespace quorvan
