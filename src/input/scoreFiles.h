#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// What one --scores option asks for: a metric computed by another tool, its direction, and the
// files that hold its segment scores.
struct ScoresRequest {
  std::string name;
  bool lowerIsBetter = false;
  std::vector<std::string> files;
};

// Splits NAME[:lower]; throws a Refusal for an empty name or another suffix.
ScoresRequest parseScoresRequest(std::string_view nameAndDirection, std::vector<std::string> files);

// The candidate systems that files of scores are matched to, in -c order.
struct CandidateSystems {
  std::vector<std::string> paths;
  // One per candidate, or empty without --names.
  std::vector<std::string> names;
};

// A request's scores: one per segment of every candidate, candidate after candidate in -c order.
struct ImportedScoreTable {
  std::string name;
  bool lowerIsBetter = false;
  std::vector<std::vector<double>> scores;
  // The first 12 hex digits of the SHA-256 of the files' bytes, in the order given.
  std::string digest;
};

// Reads the request's files: one file with every system (the JSON or the text output of
// comet-score, an mt-metrics-eval segment score file, or a system/segment/score TSV) or one plain
// file per candidate, one score per line. Every candidate and segment must be covered exactly once
// by finite numbers; anything else throws a Refusal whose detail line names the file and the line.
ImportedScoreTable readScoreFiles(const ScoresRequest& request, const CandidateSystems& candidates,
                                  size_t segments);

}  // namespace quorvan
