#include "semPos.h"

namespace {

const LEItemTable& semposTable() {
  static const LEItemTable table(
      {U"n.denot", U"n.denot.neg", U"n.pron.def.demon", U"n.pron.def.pers", U"n.pron.indef",
       U"n.quant.def", U"adj.denot", U"adj.pron.def.demon", U"adj.pron.indef", U"adj.quant.def",
       U"adj.quant.indef", U"adj.quant.grad", U"adv.denot.ngrad.nneg", U"adv.denot.ngrad.neg",
       U"adv.denot.grad.nneg", U"adv.denot.grad.neg", U"adv.pron.def", U"adv.pron.indef", U"v",
       U"###NDEF###"},
      "WARNING: unknown semantic POS");
  return table;
}

}  // namespace

SemPOS::SemPOS(const std::string& params) : LEMetric(params, U"SemPOS", 1, semposTable().size()) {}

int SemPOS::getLEItem(const LEMetricWord* wordPtr) const {
  return semposTable().lookup(wordPtr->sempos);
}

unsigned SemPOS::computeClippedSize(int LEItem, const LENodes& candWords,
                                    const LENodes& refWords) {
  return clippedSizeOfNodes(LEItem, candWords, refWords, true);
}
