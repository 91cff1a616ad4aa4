/*
 * Scores a small Czech candidate and reference with four tree metrics in one run, from the LDR
 * files through the converter to the printed report. Standard error and the report are compared
 * whole, so the order and number of warnings matter as much as the scores.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/runTool.h"

namespace quorvan {

// Two sentences through the converter. The candidate's second sentence has deep orders
// 1 and 3, so its second node is the placeholder; the reference has an unlisted sempos.
TEST(LEMetricLdr, ScoresTreeNodesThroughTheConverter) {
  std::string dir = makeTempDir();
  writeFile(dir + "/cand.ldr",
            "#layer TCzechT\n"
            "pes\t1\tn.denot\tACT\t2\tn:1\tčerný|#|adj.denot|#|RSTR|#|adj:attr\n"
            "štěkat\t2\tv\tPRED\t0\tv:fin\tpes|#|n.denot|#|ACT|#|n:1\n"
            "\n"
            "Praha\t1\tn.denot\tLOC\t2\tn:v+6\n"
            "být\t3\tv\tPRED\t0\tv:fin\n");
  writeFile(dir + "/ref.ldr",
            "#layer TCzechT\n"
            "pes\t1\tn.denot\tACT\t2\tn:1\tvelký|#|adj.denot|#|RSTR|#|adj:attr\n"
            "štěkat\t2\tv\tPRED\t0\tv:fin\tpes|#|n.denot|#|ACT|#|n:1\n"
            "\n"
            "praha\t1\tn.denot\tLOC\t2\tn:v+6\n"
            "město\t2\tx.unknown\tPAT\t0\tn:1\n");
  // `-sempos` and `-void` are given without a value and the other two with one, so the report has
  // two void rows with distinct names.
  ToolRun run = runTool({"-c", "cand.ldr", "-r", "ref.ldr", "-LDR", "TCzechT", "-sempos", "-void",
                         "-func", "wordFunc", "--void-overlap", "sonsTlemma", "-v"},
                        dir, {"LDR_ROOT=" QUORVAN_SOURCE_DIR});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string semPosPlaceholder = "WARNING: unknown semantic POS##defWord##\n";
  const std::string semPosUnknown = "WARNING: unknown semantic POSx.unknown\n";
  const std::string functorPlaceholder = "WARNING: unknown functor ##defWord##\n";
  // Nine warnings are expected, three of each kind, in the order the metrics meet the words. One
  // node can therefore be reported repeatedly; merging duplicates or reordering the metrics would
  // change this text.
  EXPECT_EQ(run.err, semPosPlaceholder + semPosPlaceholder + semPosUnknown + semPosUnknown +
                         semPosPlaceholder + semPosUnknown + functorPlaceholder +
                         functorPlaceholder + functorPlaceholder);
  // The void totals fit pooled counts: 2/2 and 1/3 give 3/5 = 0.6, and 1/2 and 1/3 give 2/5 = 0.4.
  // The functor total is the sum of its sentence rows, 0.02899 + 0.01449 = 0.04348.
  EXPECT_EQ(withoutTimestamp(run.out),
            "\n"
            "Parameters: -c cand.ldr -r ref.ldr -LDR TCzechT -sempos -void -func wordFunc "
            "--void-overlap sonsTlemma -v \n"
            "\n\n"
            "Total score:\n\n"
            "    cand:\t    SemPOS:\t0.09524\n"
            "    cand:\t      Void:\t0.6\n"
            "    cand:\tFunctor_wordFunc:\t0.04348\n"
            "    cand:\tVoid_sonsTlemma:\t0.4\n"
            "\n"
            "    cand:\t1:\t    SemPOS:\t0.09524\n"
            "    cand:\t1:\t      Void:\t1\n"
            "    cand:\t1:\tFunctor_wordFunc:\t0.02899\n"
            "    cand:\t1:\tVoid_sonsTlemma:\t0.5\n"
            "\n"
            "    cand:\t2:\t    SemPOS:\t0.04762\n"
            "    cand:\t2:\t      Void:\t0.3333\n"
            "    cand:\t2:\tFunctor_wordFunc:\t0.01449\n"
            "    cand:\t2:\tVoid_sonsTlemma:\t0.3333\n"
            "\n");
}

}  // namespace quorvan
