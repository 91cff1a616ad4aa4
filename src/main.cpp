#include <ctime>

#include "quorvan.h"

int main(int argc, char** argv) {
  Quorvan quorvan;
  if (quorvan.getParameters(argc, argv) != 0) return 1;
  std::time_t start = std::time(nullptr);
  if (quorvan.readInputFiles() != 0) return 1;
  quorvan.orderTranslations();
  quorvan.computeMTValues();
  std::time_t end = std::time(nullptr);
  return quorvan.outputRatings(argc, argv, start, end) != 0 ? 0 : 1;
}
