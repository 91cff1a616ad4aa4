/*
 * Checks SHA-256 digests written as lowercase hex. sha256Hex takes the whole input at once and is
 * compared with known digests, while a Sha256 object takes it in pieces through update and gives
 * the result with hexDigest. Both ways must agree.
 */
#include "util/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvan {

namespace {

// The FIPS 180-4 examples, and lengths around the 55/56/64-byte padding boundaries.
TEST(Sha256, KnownDigests) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // A failure prints the size, as the longest input has a million characters.
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size();
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  const std::string text =
      "The quick brown fox jumps over the lazy dog, again and again and again.";
  // The text has 71 bytes, more than one 64-byte block. The cuts run from 0, an empty first piece,
  // to 70, where the first piece alone crosses the block's end.
  for (size_t cut = 0; cut <= text.size(); cut += 7) {
    Sha256 hash;
    hash.update(std::string_view(text).substr(0, cut));
    hash.update(std::string_view(text).substr(cut));
    EXPECT_EQ(hash.hexDigest(), sha256Hex(text)) << cut;
  }
}

}  // namespace

}  // namespace quorvan
