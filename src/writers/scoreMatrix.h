#pragma once

#include <span>
#include <string>

namespace quorvan {

// A matrix of sentence scores, rows by columns in row order: row i is hypothesis i, column j
// reference j.
struct ScoreMatrix {
  std::span<const double> values;
  size_t rows = 0;
  size_t columns = 0;
};

// One line per row, the columns separated by tabs, each number the shortest text that reads
// back as the same double.
std::string matrixTsv(const ScoreMatrix& matrix);

// NumPy's .npy format, version 1.0: little-endian doubles in row order under a header that
// numpy.load reads back as an array of that shape.
std::string matrixNpy(const ScoreMatrix& matrix);

}  // namespace quorvan
