/*
 * Serializes a matrix either as tab-separated text or as the bytes of a .npy file. Both read
 * values[i * columns + j], so values must hold at least rows times columns numbers.
 */
#include "writers/scoreMatrix.h"

#include <bit>
#include <cstdint>

#include "util/support.h"

namespace quorvan {

std::string matrixTsv(const ScoreMatrix& matrix) {
  std::string out;
  for (size_t i = 0; i < matrix.rows; ++i) {
    for (size_t j = 0; j < matrix.columns; ++j) {
      if (j > 0) out += '\t';
      out += shortestNumber(matrix.values[i * matrix.columns + j]);
    }
    out += '\n';
  }
  return out;
}

std::string matrixNpy(const ScoreMatrix& matrix) {
  std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (" +
                       std::to_string(matrix.rows) + ", " + std::to_string(matrix.columns) + "), }";
  // Magic, version and length take 10 bytes; the header ends in a line end, and the data
  // starts at a multiple of 64 bytes.
  const size_t prefix = 10;
  // A 2 by 3 matrix has 59 header characters: 10 + 59 + 1 = 70 rounds up to 128, so 58 spaces are
  // added and the header takes 118 bytes.
  const size_t padded = (prefix + header.size() + 1 + 63) / 64 * 64;
  header.append(padded - prefix - header.size() - 1, ' ');
  header += '\n';
  // The explicit length keeps the final zero byte, at which a plain C string would end.
  std::string out("\x93NUMPY\x01\x00", 8);
  // The header length goes low byte first, so 118 becomes 0x76 0x00.
  out += static_cast<char>(header.size() & 0xFF);
  out += static_cast<char>(header.size() >> 8);
  out += header;
  const size_t count = matrix.rows * matrix.columns;
  const size_t start = out.size();
  out.resize(start + 8 * count);
  for (size_t k = 0; k < count; ++k) {
    const uint64_t bits = std::bit_cast<uint64_t>(matrix.values[k]);
    // Shifting the value, rather than copying memory, gives little-endian bytes on any host.
    for (size_t b = 0; b < 8; ++b) out[start + 8 * k + b] = static_cast<char>(bits >> (8 * b));
  }
  return out;
}

}  // namespace quorvan
