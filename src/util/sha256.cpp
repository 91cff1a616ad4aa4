/*
 * Computes SHA-256 over input that may arrive in pieces, one 64-byte block at a time. update
 * collects bytes in buffer and hands each full block to compress, which folds it into state;
 * hexDigest pads what remains, compresses the last one or two blocks and prints state. Between
 * updates buffered stays below 64, so hexDigest has room for its first padding byte.
 */
#include "util/sha256.h"

#include <bit>

namespace quorvan {

namespace {

constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

Sha256::Sha256()
    : state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::update(std::string_view bytes) {
  length += bytes.size();
  for (const char c : bytes) {
    buffer[buffered++] = static_cast<unsigned char>(c);
    if (buffered == buffer.size()) {
      compress(buffer.data());
      buffered = 0;
    }
  }
}

std::string Sha256::hexDigest() {
  const std::uint64_t bits = length * 8;
  buffer[buffered++] = 0x80;
  // The 8 length bytes must end a block, so with more than 56 bytes used they go into another one:
  // 55 leftover bytes plus 0x80 make 56 and fit, while 56 make 57, are filled up to 64 and
  // compressed first.
  if (buffered > 56) {
    while (buffered < 64) buffer[buffered++] = 0;
    compress(buffer.data());
    buffered = 0;
  }
  while (buffered < 56) buffer[buffered++] = 0;
  for (int k = 7; k >= 0; --k) buffer[buffered++] = static_cast<unsigned char>(bits >> (8 * k));
  compress(buffer.data());
  static constexpr char HEX[] = "0123456789abcdef";
  std::string digest;
  for (const std::uint32_t word : state) {
    // High nibble first, leading zeros included, so each word gives exactly 8 digits.
    for (int shift = 28; shift >= 0; shift -= 4) digest += HEX[(word >> shift) & 0xf];
  }
  return digest;
}

void Sha256::compress(const unsigned char* block) {
  std::array<std::uint32_t, 64> w;
  for (size_t t = 0; t < 16; ++t) {
    // Big-endian words; widening first keeps a byte of 0x80 or more from being shifted into the
    // sign bit of an int.
    w[t] = std::uint32_t{block[4 * t]} << 24 | std::uint32_t{block[4 * t + 1]} << 16 |
           std::uint32_t{block[4 * t + 2]} << 8 | std::uint32_t{block[4 * t + 3]};
  }
  for (size_t t = 16; t < 64; ++t) {
    const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  // Copies, so state keeps its value from before the block until the rounds are added to it.
  auto [a, b, c, d, e, f, g, h] = state;
  for (size_t t = 0; t < 64; ++t) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + ROUND_CONSTANTS[t] + w[t];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    // From the last variable to the first, so each takes its neighbour's old value.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + s0 + majority;
  }
  const std::array<std::uint32_t, 8> rounds = {a, b, c, d, e, f, g, h};
  for (size_t k = 0; k < 8; ++k) state[k] += rounds[k];
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.hexDigest();
}

}  // namespace quorvan
