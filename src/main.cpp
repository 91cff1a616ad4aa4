/*
 * Runs the parameter scan, input reading, computation and output in that order; a scan code of 3
 * ends with status 0.
 */
#include <ctime>

#include "quorvan.h"

int main(int argc, char** argv) {
  Quorvan quorvan;
  if (int scan = quorvan.getParameters(argc, argv); scan != 0) return scan == 3 ? 0 : 1;
  std::time_t start = std::time(nullptr);
  Run run(quorvan.takeSettings());
  if (run.readInputFiles() != 0) return 1;
  run.computeMTValues();
  std::time_t end = std::time(nullptr);
  return quorvan.outputRatings(run, start, end) ? 0 : 1;
}
