#include "semPos.h"

namespace {

constexpr const char32_t* SEMPOS_VALUES[] = {
    U"n.denot",         U"n.denot.neg",          U"n.pron.def.demon",    U"n.pron.def.pers",
    U"n.pron.indef",    U"n.quant.def",          U"adj.denot",           U"adj.pron.def.demon",
    U"adj.pron.indef",  U"adj.quant.def",        U"adj.quant.indef",     U"adj.quant.grad",
    U"adv.denot.ngrad.nneg", U"adv.denot.ngrad.neg", U"adv.denot.grad.nneg", U"adv.denot.grad.neg",
    U"adv.pron.def",    U"adv.pron.indef",       U"v",                   U"###NDEF###"};

}  // namespace

SemPOS::SemPOS(const std::string& params)
    : LEMetric(params, U"SemPOS", 1, static_cast<int>(std::size(SEMPOS_VALUES)) + 1),
      table(SEMPOS_VALUES, "WARNING: unknown semantic POS") {}

int SemPOS::getLEItem(const LEMetricWord* wordPtr) const { return table.lookup(wordPtr->sempos); }

unsigned SemPOS::computeClippedSize(int LEItem, const LENodes& candWords,
                                    const LENodes& refWords) {
  return clippedSizeOfNodes(LEItem, candWords, refWords, true);
}
