#include "metrics/metricRegistry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run/run.h"
#include "util/support.h"

namespace quorvan {

namespace {

// The command line's option of a row, and the Python name, reach the same row; the option
// without a value asks for the row's default.
TEST(MetricRegistry, EveryRowIsReachableFromTheCommandLineAndByItsPythonName) {
  for (const MetricRow& row : metricRows()) {
    SCOPED_TRACE(row.longForm);
    EXPECT_EQ(std::string("--") + row.pythonName, row.longForm);
    EXPECT_EQ(metricRowByPythonName(row.pythonName), &row);
    EXPECT_EQ(&metricRow(row.kind), &row);
    for (const char* form : {row.shortForm, row.longForm}) {
      if (form == nullptr) continue;
      const Option* option = findOption(form);
      ASSERT_NE(option, nullptr) << form;
      EXPECT_EQ(option->metric, &row);
      EXPECT_EQ(option->kind, row.takesArgument ? ValueKind::OPTIONAL : ValueKind::NONE);
      RunSettings settings;
      std::ostringstream messages;
      EXPECT_EQ(option->applyTo(settings, {}, messages), ScanStep::CONTINUE);
      EXPECT_EQ(messages.str(), "");
      ASSERT_EQ(settings.metrics.size(), 1u);
      EXPECT_EQ(settings.metrics[0].kind, row.kind);
      EXPECT_EQ(settings.metrics[0].argument, row.defaultArgument);
    }
  }
}

// A refused argument prints the row's line, leaves the metric out and lets the scan go on.
TEST(MetricRegistry, ABadArgumentPrintsItsRowsRefusal) {
  struct Case {
    const char* form;
    const char* argument;
    const char* refusal;
  };
  const Case cases[] = {
      {"-b", "1-x", "ERROR: Bad usage of parameter -b (metric will not be computed)\n"},
      {"--nist", "101", "ERROR: Bad usage of parameter -n (metric will not be computed)\n"},
      {"-f", "1", "ERROR: Bad usage of -f parameter (metric will not be computed)\n"},
      {"-g", "0.5", "ERROR: Bad usage of -g parameter (metric will not be computed)\n"},
      {"--chrf", "0,0", "ERROR: Bad usage of --chrf (metric will not be computed)\n"},
      {"-m", "new", "ERROR: Bad usage of -m parameter (metric will not be computed)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    RunSettings settings;
    std::ostringstream messages;
    const char* values[] = {c.argument};
    EXPECT_EQ(findOption(c.form)->applyTo(settings, values, messages), ScanStep::CONTINUE);
    EXPECT_EQ(messages.str(), c.refusal);
    EXPECT_TRUE(settings.metrics.empty());
  }
}

// Specs are kept in command-line order; the run reports by rank, then in that order, and
// white space kept for chrF applies to every chrF, wherever the option stood.
TEST(MetricRegistry, TheRunBuildsItsMetricsInReportOrder) {
  RunSettings settings;
  settings.metrics = {{MetricKind::TER, ""},
                      {MetricKind::PER, ""},
                      {MetricKind::CHRF, "6,0,2"},
                      {MetricKind::BLEU, "1-2"},
                      {MetricKind::CHRF_PLUS_PLUS, "6,2,2"},
                      {MetricKind::GTM, "1"}};
  settings.chrfWhitespace = true;
  const RunSettings copy = settings;
  std::ostringstream messages;
  quorvan::Run run(copy, messages);
  std::vector<std::string> names;
  for (const Metric* metric : run.getMetrics()) names.push_back(toUtf8(metric->getName()));
  EXPECT_EQ(names, (std::vector<std::string>{"chrF2", "BLEU_1-2", "chrF2++", "PER", "TER", "GTM"}));
  EXPECT_EQ(run.getMetrics()[0]->signatureField(), "chrf:6,0,2,whitespace");
  EXPECT_EQ(run.getMetrics()[2]->signatureField(), "chrf:6,2,2,whitespace");
  EXPECT_EQ(reportPlaces(settings.metrics), (std::vector<size_t>{4, 3, 0, 1, 2, 5}));
}

}  // namespace

}  // namespace quorvan
