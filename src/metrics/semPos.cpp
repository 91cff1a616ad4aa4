/*
 * Sets up a tree-node metric over a fixed list of semantic part-of-speech values: the constructor
 * hands the list to TableLEMetric together with the word field to read, and adds no behaviour of
 * its own.
 */
#include "metrics/semPos.h"

namespace quorvan {

namespace {

// Some values are the beginning of others, such as n.denot and n.denot.neg, so only a comparison
// of whole strings tells them apart.
constexpr const char32_t* SEMPOS_VALUES[] = {U"n.denot",
                                             U"n.denot.neg",
                                             U"n.pron.def.demon",
                                             U"n.pron.def.pers",
                                             U"n.pron.indef",
                                             U"n.quant.def",
                                             U"adj.denot",
                                             U"adj.pron.def.demon",
                                             U"adj.pron.indef",
                                             U"adj.quant.def",
                                             U"adj.quant.indef",
                                             U"adj.quant.grad",
                                             U"adv.denot.ngrad.nneg",
                                             U"adv.denot.ngrad.neg",
                                             U"adv.denot.grad.nneg",
                                             U"adv.denot.grad.neg",
                                             U"adv.pron.def",
                                             U"adv.pron.indef",
                                             U"v",
                                             U"###NDEF###"};

}  // namespace

// The member pointer names sempos as the word field for the base; the table has static storage, so
// it stays valid for the metric's whole life.
SemPOS::SemPOS(const std::string& params)
    : TableLEMetric(params, U"SemPOS", 1, SEMPOS_VALUES, "WARNING: unknown semantic POS",
                    &LEMetricWord::sempos) {}

}  // namespace quorvan
