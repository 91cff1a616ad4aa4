// The reader of the tree-layer converter's output, at each level, for every combination
// of the kinds of translation a run may need.
#include <iostream>
#include <iterator>

#include "fuzzInput.h"
#include "input/ldrInputParser.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const LAYERS[] = {"SFuzzM", "SFuzzA", "SFuzzT", "SFuzzX"};
  const FuzzChoice choice(data, size);
  FuzzWords words;
  const unsigned kinds = (choice.bits & 7) == 0 ? PLAIN_WORDS : choice.bits & 7;
  const ReadContext context{words.storage, words.records, words.placeholders, kinds,
                            (choice.bits & 8) != 0};
  LDRInputParser parser(context, LAYERS[(choice.bits >> 4) % std::size(LAYERS)], std::cerr);
  FuzzFile file(choice.data, choice.size);
  InputFile input;
  if (!input.open(file.path())) return 0;
  CollectedTranslations translations;
  try {
    const Side side = ((choice.bits >> 6) & 1) != 0 ? Side::REFERENCE : Side::CANDIDATE;
    parser.extractTranslations("fuzz.ldr", input, translations, side);
  } catch (const InputReadError&) {
  }
  return 0;
}
