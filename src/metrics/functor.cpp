/*
 * Supplies a table of functor values to the shared table metric, which does the rest.
 */
#include "metrics/functor.h"

namespace quorvan {

namespace {

// Alphabetical except that CNCS precedes CM; the item numbers are the positions.
constexpr const char32_t* FUNCTOR_VALUES[] = {
    U"ACMP",   U"ACT",   U"ADDR",  U"ADVS",  U"AIM",       U"APP",   U"APPS",  U"ATT",  U"AUTH",
    U"BEN",    U"CAUS",  U"CNCS",  U"CM",    U"COMPL",     U"COND",  U"CONFR", U"CONJ", U"CONTRA",
    U"CONTRD", U"CPHR",  U"CPR",   U"CRIT",  U"CSQ",       U"DENOM", U"DIFF",  U"DIR1", U"DIR2",
    U"DIR3",   U"DISJ",  U"DPHR",  U"EFF",   U"EXT",       U"FPHR",  U"GRAD",  U"HER",  U"ID",
    U"INTF",   U"INTT",  U"LOC",   U"MANN",  U"MAT",       U"MEANS", U"MOD",   U"OPER", U"ORIG",
    U"PAR",    U"PARTL", U"PAT",   U"PREC",  U"PRED",      U"REAS",  U"REG",   U"RESL", U"RESTR",
    U"RHEM",   U"RSTR",  U"SUBS",  U"TFHL",  U"TFRWH",     U"THL",   U"THO",   U"TOWH", U"TPAR",
    U"TSIN",   U"TTILL", U"TWHEN", U"VOCAT", U"###NDEF###"};

}  // namespace

// The member pointer tells the base class which word field to look up in the table. Inserting or
// moving a table entry shifts the item numbers of those after it, so putting CM before CNCS would
// swap their two numbers.
Functor::Functor(const std::string& params)
    : TableLEMetric(params, U"Functor", 2, FUNCTOR_VALUES, "WARNING: unknown functor ",
                    &LEMetricWord::functor) {}

}  // namespace quorvan
