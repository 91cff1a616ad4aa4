/*
 * Checks the two exports of a score matrix, tab-separated text and the binary NPY format. Values
 * are passed as one flat list, row after row, with the row and column counts behind it.
 */
#include "writers/scoreMatrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quorvan {

namespace {

TEST(ScoreMatrixTest, TsvRowsAtFullPrecision) {
  const std::vector<double> values = {0.1, 1.0 / 3, 0, 1, 2.5e-17, -0.5};
  EXPECT_EQ(matrixTsv({values, 2, 3}), "0.1\t0.3333333333333333\t0\n1\t2.5e-17\t-0.5\n");
  EXPECT_EQ(matrixTsv({{}, 0, 0}), "");
}

TEST(ScoreMatrixTest, NpyHeaderAndData) {
  const std::vector<double> values = {0.25, -1, 1.0 / 3, 7, 0, 1e300};
  const std::string npy = matrixNpy({values, 3, 2});
  // The length is given because the magic ends in a zero byte, which would otherwise cut the
  // string short.
  const std::string magic("\x93NUMPY\x01\x00", 8);
  ASSERT_EQ(npy.substr(0, 8), magic);
  // Bytes 8 and 9 hold the header length, low byte first; the data follows at 10 plus that length.
  const size_t headerLength = static_cast<unsigned char>(npy[8]) |
                              static_cast<size_t>(static_cast<unsigned char>(npy[9])) << 8;
  const size_t dataStart = 10 + headerLength;
  EXPECT_EQ(dataStart % 64, 0u);
  const std::string header = npy.substr(10, headerLength);
  EXPECT_TRUE(header.starts_with("{'descr': '<f8', 'fortran_order': False, 'shape': (3, 2), }"))
      << header;
  EXPECT_EQ(header.back(), '\n');
  ASSERT_EQ(npy.size(), dataStart + 8 * values.size());
  for (size_t k = 0; k < values.size(); ++k) {
    // Builds the value from little-endian bytes by shifting, so the check does not depend on the
    // host's byte order.
    uint64_t bits = 0;
    for (size_t b = 0; b < 8; ++b) {
      bits |= static_cast<uint64_t>(static_cast<unsigned char>(npy[dataStart + 8 * k + b]))
              << (8 * b);
    }
    double value;
    std::memcpy(&value, &bits, 8);
    EXPECT_EQ(value, values[k]) << k;
  }
}

}  // namespace

}  // namespace quorvan
