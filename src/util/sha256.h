#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvan {

// SHA-256 (FIPS 180-4), fed piece by piece: the digest that names a file of outside scores in the
// run signature.
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hexDigest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state;
  std::array<unsigned char, 64> buffer{};
  size_t buffered = 0;
  std::uint64_t length = 0;
};

// The hex SHA-256 of bytes.
std::string sha256Hex(std::string_view bytes);

}  // namespace quorvan
