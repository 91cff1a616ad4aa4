// The mteval SGML reader with each tokenizer, folding or keeping case.
#include "input/mtevalInputParser.h"
#include "streamReader.h"

using namespace quorvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzStreamReader<MTevalInputParser>(data, size);
}
