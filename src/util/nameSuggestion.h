#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvan {

// Edits (insertions, deletions, substitutions and swaps of two neighbours) that turn a
// into b.
size_t editDistance(std::string_view a, std::string_view b);

// The name a mistyped word most likely meant: the nearest within maxEdits; on a tie the one
// that shares the longer beginning with the word (typos sit more often at the end), then
// the earlier one; empty when none is near. A name is never suggested for a word that differs in
// as many edits as the name has characters beyond its leading dashes, so "-x" suggests no
// "-s" while "--paired-as" suggests "--paired-ar".
std::string nearestName(std::string_view word, std::span<const std::string_view> names,
                        size_t maxEdits = 2);

}  // namespace quorvan
