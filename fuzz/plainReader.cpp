// The plain-text reader with each tokenizer, folding or keeping case.
#include "streamReader.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzStreamReader<NormalInputParser>(data, size);
}
