// Writes the segment scores of one of the string metrics for files of one segment per line, the
// text as read (case kept), one line per segment with every digit of the double, then the corpus
// score; bench/stringMetricsCheck.py compares them with its own computation.
//
//   stringScores METRIC CANDIDATE REFERENCE...
//   METRIC: WER_j MER WIL WIP CER CharacTER EED RIBES RIBES-skip
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "metrics/characTer.h"
#include "metrics/eed.h"
#include "metrics/jiwer.h"
#include "metrics/ribes.h"
#include "stats/segmentStatistics.h"
#include "text/textStore.h"
#include "util/diagnostics.h"
#include "util/support.h"

using namespace quorvan;

namespace {

std::unique_ptr<Metric> metricNamed(const std::string& name) {
  using M = JiwerRate::Measure;
  if (name == "WER_j") return std::make_unique<JiwerRate>(M::WER);
  if (name == "MER") return std::make_unique<JiwerRate>(M::MER);
  if (name == "WIL") return std::make_unique<JiwerRate>(M::WIL);
  if (name == "WIP") return std::make_unique<JiwerRate>(M::WIP);
  if (name == "CER") return std::make_unique<JiwerRate>(M::CER);
  if (name == "CharacTER") return std::make_unique<CharacTer>();
  if (name == "EED") return std::make_unique<Eed>();
  if (name == "RIBES") return std::make_unique<Ribes>(false);
  if (name == "RIBES-skip") return std::make_unique<Ribes>(true);
  return nullptr;
}

// Every line of the file as a sentence without words, keeping its text.
Translation<SimpleWord> readLines(const char* path, TextStore& texts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  Translation<SimpleWord> lines;
  std::string line;
  string_T decoded;
  for (bool first = true; std::getline(in, line); first = false) {
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    decoded.clear();
    if (!decodeUtf8(line, decoded)) throw std::runtime_error(std::string("bad UTF-8 in ") + path);
    lines.finishSentence(texts.keep(decoded));
  }
  return lines;
}

class NoResources : public RunResources {
 public:
  const SynonymMap& synonyms() override { throw std::logic_error("no synonyms"); }
  WordStorage& words() override { throw std::logic_error("no words"); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: stringScores METRIC CANDIDATE REFERENCE...\n";
    return 2;
  }
  std::unique_ptr<Metric> metric = metricNamed(argv[1]);
  if (!metric) {
    std::cerr << "unknown metric " << argv[1] << '\n';
    return 2;
  }
  TextStore texts;
  Translation<SimpleWord> cand = readLines(argv[2], texts);
  std::vector<Translation<SimpleWord>> refs;
  for (int k = 3; k < argc; ++k) refs.push_back(readLines(argv[k], texts));
  Corpus corpus;
  for (size_t i = 0; i < cand.sentences.size(); ++i) {
    corpus.candidates.add({&cand.sentences[i]});
    std::vector<const SentenceBlock<SimpleWord>*> segmentRefs;
    for (const auto& ref : refs) segmentRefs.push_back(&ref.sentences.at(i));
    corpus.references.add(segmentRefs);
  }
  NoResources resources;
  try {
    metric->prepare(corpus, resources);
  } catch (const Refusal& refusal) {
    std::cout << refusal.lines();
    return 1;
  }
  auto scratch = metric->newScratch();
  SegmentStatistics stats(cand.sentences.size(), metric->statisticsSize());
  for (size_t i = 0; i < cand.sentences.size(); ++i) {
    SegmentInput segment;
    segment.cand = corpus.candidates[i][0];
    const vectSb segmentRefs = corpus.references[i];
    segment.refs = &segmentRefs;
    metric->computeStatistics(segment, scratch.get(), stats.row(i));
    std::cout << shortestNumber(metric->segmentScore(stats.row(i))) << '\n';
  }
  std::vector<double> sums(metric->statisticsSize());
  stats.sum(sums.data());
  std::cout << "total " << shortestNumber(metric->score(sums.data())) << '\n';
  return 0;
}
