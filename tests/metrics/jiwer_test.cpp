#include "metrics/jiwer.h"

#include <gtest/gtest.h>

#include "metrics/metricHarness.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

using Measure = JiwerRate::Measure;

struct Rates {
  double wer, mer, wil, wip;
};

// The four word rates of one system over the segments.
Rates rates(const std::vector<Segment>& segments) {
  MetricRun run(segments);
  const auto& wer = run.add<JiwerRate>(Measure::WER);
  const auto& mer = run.add<JiwerRate>(Measure::MER);
  const auto& wil = run.add<JiwerRate>(Measure::WIL);
  const auto& wip = run.add<JiwerRate>(Measure::WIP);
  run.run();
  return {run.total(wer), run.total(mer), run.total(wil), run.total(wip)};
}

TEST(JiwerTest, AlignmentAmongTheOptimalOnes) {
  struct Case {
    const char* ref;
    const char* hyp;
    EditCounts counts;  // hits, substitutions, deletions, insertions
  };
  // Both "a b / b c" and "a b / b a" have two optimal alignments; the trace takes two
  // substitutions for the first and a hit between a deletion and an insertion for the second.
  const Case cases[] = {
      {"a b", "b c", {0, 2, 0, 0}},       {"a b", "b a", {1, 0, 1, 1}},
      {"a b c", "b c d", {2, 0, 1, 1}},   {"a b c d", "b a d c", {2, 1, 1, 1}},
      {"b", "a b", {1, 0, 0, 1}},         {"a b c", "a b c", {3, 0, 0, 0}},
      {"", "a b", {0, 0, 0, 2}},          {"a b", "", {0, 0, 2, 0}},
      {"a x x b", "a y b", {2, 1, 1, 0}},
  };
  Words words;
  std::vector<int> table;
  for (const Case& c : cases) {
    std::vector<uint32_t> ref, hyp;
    for (SimpleWord w : words.words(c.ref)) ref.push_back(static_cast<uint32_t>(w->front()));
    for (SimpleWord w : words.words(c.hyp)) hyp.push_back(static_cast<uint32_t>(w->front()));
    const EditCounts got = JiwerRate::align(ref, hyp, table);
    EXPECT_EQ(got.hits, c.counts.hits) << c.ref << " / " << c.hyp;
    EXPECT_EQ(got.substitutions, c.counts.substitutions) << c.ref << " / " << c.hyp;
    EXPECT_EQ(got.deletions, c.counts.deletions) << c.ref << " / " << c.hyp;
    EXPECT_EQ(got.insertions, c.counts.insertions) << c.ref << " / " << c.hyp;
  }
}

TEST(JiwerTest, RatesOfTheCorpusCounts) {
  struct Case {
    std::vector<Segment> segments;
    Rates expected;
  };
  const Case cases[] = {
      // The tie rule decides MER and WIP: two substitutions ...
      {{{"b c", {"a b"}}}, {1.0, 1.0, 1.0, 0.0}},
      // ... or a hit, a deletion and an insertion.
      {{{"b a", {"a b"}}}, {1.0, 2.0 / 3, 0.75, 0.25}},
      // Counts are summed before the rates: H = 3, S = 0, D = 1, I = 1.
      {{{"b a", {"a b"}}, {"x y", {"x y"}}}, {0.5, 0.4, 1 - 0.75 * 0.75, 0.75 * 0.75}},
      // No reference words in the corpus: WER is the insertion count.
      {{{"a b c", {""}}, {"", {" "}}}, {3.0, 1.0, 1.0, 0.0}},
      {{{"", {""}}}, {0.0, 0.0, 0.0, 1.0}},
      // A hypothesis without words preserves nothing.
      {{{"", {"a b"}}}, {1.0, 1.0, 1.0, 0.0}},
  };
  for (const Case& c : cases) {
    const Rates got = rates(c.segments);
    const char* hyp = c.segments.front().cand;
    EXPECT_DOUBLE_EQ(got.wer, c.expected.wer) << hyp;
    EXPECT_DOUBLE_EQ(got.mer, c.expected.mer) << hyp;
    EXPECT_DOUBLE_EQ(got.wil, c.expected.wil) << hyp;
    EXPECT_DOUBLE_EQ(got.wip, c.expected.wip) << hyp;
  }
}

TEST(JiwerTest, WordsAndCharactersOfTheText) {
  struct Case {
    const char* hyp;
    const char* ref;
    double wer, cer;
  };
  const Case cases[] = {
      // A lone no-break space or tab joins its neighbours into one word.
      {"a\u00a0b", "a b", 1.0, 1.0 / 3},
      {"a\tb c", "a b c", 2.0 / 3, 1.0 / 5},
      // Two white-space characters of any kind are one space; the ends are stripped.
      {"a\t\u00a0b", "a b", 0.0, 2.0 / 3},
      {" \u00a0a  b\t", "a b", 0.0, 1.0 / 3},
      // A lone no-break space is an empty line.
      {"\u00a0", "", 0.0, 0.0},
      {"héllo", "hello", 1.0, 0.2},
  };
  for (const Case& c : cases) {
    MetricRun run(std::vector<Segment>{{c.hyp, {c.ref}}});
    const auto& wer = run.add<JiwerRate>(Measure::WER);
    const auto& cer = run.add<JiwerRate>(Measure::CER);
    run.run();
    EXPECT_DOUBLE_EQ(run.total(wer), c.wer) << c.hyp;
    EXPECT_DOUBLE_EQ(run.total(cer), c.cer) << c.hyp;
  }
}

TEST(JiwerTest, OneReferencePerSegment) {
  MetricRun run(std::vector<Segment>{{"a", {"a", "b"}}});
  run.add<JiwerRate>(Measure::MER);
  try {
    run.run();
    FAIL() << "two references accepted";
  } catch (const Refusal& refusal) {
    EXPECT_EQ(refusal.lines(), "ERROR: MER takes one reference per segment, not 2\n");
  }
}

// A segment past the stated length is still scored, with a warning.
TEST(JiwerTest, LongSegmentWarning) {
  const std::string longText(JiwerRate::LONG_SEGMENT + 1, 'a');
  MetricRun run(std::vector<Segment>{{longText.c_str(), {longText.c_str()}}, {"a", {"a"}}});
  const JiwerRate cer(Measure::CER);
  run.run();
  auto scratch = cer.newScratch();
  std::vector<double> stats(cer.statisticsSize());
  SegmentInput segment;
  const vectSb refs = run.corpus.references[0];
  segment.cand = run.corpus.candidates[0][0];
  segment.refs = &refs;
  cer.computeStatistics(segment, scratch.get(), stats.data());
  EXPECT_EQ(scratch->warnings,
            "WARNING: CER: a segment longer than 5000 characters takes time and memory in the "
            "square of its length\n");
  EXPECT_EQ(stats, (std::vector<double>{5001, 0, 0, 0}));
}

}  // namespace

}  // namespace quorvan
