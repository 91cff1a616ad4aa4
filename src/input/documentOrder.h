#pragma once

#include <iosfwd>

#include "util/typedef.h"

namespace quorvan {

// Puts the documents of every joined SGML translation in the order of the first candidate's
// documents, so that segment i is the same source segment everywhere. Prints an error and returns 1
// when a docid is missing on one side, appears twice in a translation, or differs in length between
// a system and a reference.
int orderDocuments(vectTr& candidates, vectTr& references, std::ostream& messages);

}  // namespace quorvan
