/*
 * Writes hand-filled results with JsonReport and checks the JSON that comes out. The fixtures
 * build on one another: sampleResult has two metrics and two systems, pairedResult adds a baseline
 * and test numbers, everyPairResult adds rankings and pairs. The results array runs metric by
 * metric and, inside a metric, system by system, so entries 0 and 2 belong to the first system, 1
 * and 3 to the second. Structure and values are checked after parsing; number format and escaping
 * are checked on the raw text, because parsing would hide them.
 */
#include "writers/jsonReport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "util/support.h"
#include "writers/reportFixture.h"

namespace quorvan {

namespace {

using Json = nlohmann::ordered_json;

// Ordered JSON keeps the keys in the order of the text, so comparing this list checks their order
// as well as their presence.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> list;
  for (const auto& [key, value] : object.items()) list.push_back(key);
  return list;
}

TEST(JsonReport, DocumentLayoutAndRunApartFromResults) {
  const std::string text = JsonReport().write(sampleResult(), sampleHeader());
  const Json document = Json::parse(text);
  EXPECT_EQ(keys(document), (std::vector<std::string>{"version", "signature", "command", "run",
                                                      "systems", "results"}));
  EXPECT_EQ(document["version"], "1.2.3");
  EXPECT_EQ(document["signature"], "quorvan 1.2.3|refs:1|bleu:1-4");
  // An argument that is not UTF-8 reads as one character per byte, as in the text report.
  EXPECT_EQ(document["command"], Json::array({"-c", "base", "caf\u00E9", "-b"}));
  // The fixture's time 0 becomes the epoch date and its duration 2 a floating-point number of
  // seconds.
  EXPECT_EQ(document["run"], Json({{"date", "1970-01-01T00:00:00Z"}, {"seconds", 2.0}}));
  EXPECT_EQ(document["systems"], Json::array({"base", "tab\there \"q\" \\ \u00FCber\nline"}));
  EXPECT_EQ(text.back(), '\n');
}

TEST(JsonReport, OneObjectPerMetricAndSystemInReportOrder) {
  const RunResult result = sampleResult();
  // The parsed document is a temporary, so the results are copied out of it; a reference into it
  // would dangle after this statement.
  const Json results = Json::parse(JsonReport().write(result, sampleHeader()))["results"];
  ASSERT_EQ(results.size(), 4u);
  // Runs on across the metrics while j restarts: with two systems, TER's second one has j = 1 and
  // k = 3.
  size_t k = 0;
  for (const MetricResults& metric : result.metrics) {
    for (size_t j = 0; j < metric.systems.size(); ++j, ++k) {
      const Json& entry = results[k];
      const MetricInfo& info = metric.systems[j];
      EXPECT_EQ(entry["system"], toUtf8(result.systemNames[j]));
      EXPECT_EQ(entry["metric"], toUtf8(metric.name));
      EXPECT_EQ(entry["lower_is_better"], metric.lowerIsBetter);
      // Exact equality holds because the written text reads back to the same double.
      EXPECT_EQ(entry["score"].get<double>(), info.MTrating);
      // BLEU has an interval in the fixture and TER has none, so both outcomes are covered;
      // without one the key is absent, not null.
      EXPECT_EQ(entry.contains("interval"), info.hasInterval);
      if (info.hasInterval) {
        EXPECT_EQ(entry["interval"], Json::array({info.lowerMTrating, info.upperMTrating}));
      }
      EXPECT_FALSE(entry.contains("samples"));
      ASSERT_EQ(entry["segments"].size(), info.segmentMTratings.size());
      // Only the first segment is compared here: the second BLEU segment of the second system is
      // NaN, written as null, and reading null as a double throws.
      EXPECT_EQ(entry["segments"][0].get<double>(), info.segmentMTratings[0]);
      std::vector<std::string> names;
      for (const auto& [name, value] : info.details) {
        names.push_back(name);
        EXPECT_EQ(entry["details"][name].get<double>(), value);
      }
      // The names were collected in the order of info.details, so this also fails on an extra or a
      // reordered key.
      EXPECT_EQ(keys(entry["details"]), names);
      EXPECT_FALSE(entry.contains("baseline"));
      EXPECT_FALSE(entry.contains("paired_bs"));
      EXPECT_FALSE(entry.contains("paired_ar"));
    }
  }
  // A number JSON cannot hold is null.
  EXPECT_TRUE(results[1]["segments"][1].is_null());
}

TEST(JsonReport, SamplesOnlyWithRawSampleOutputAndNoSegmentsWithoutThem) {
  RunResult result = sampleResult();
  result.rawSamples = true;
  result.segmentScores = false;
  // Only one system gets samples; the others must still show the key, with an empty array.
  result.metrics[0].systems[0].sampleRatings = {0.125, 0.5};
  const Json results = Json::parse(JsonReport().write(result, sampleHeader()))["results"];
  EXPECT_EQ(results[0]["samples"], Json::array({0.125, 0.5}));
  EXPECT_EQ(results[1]["samples"], Json::array());
  for (const Json& entry : results) EXPECT_FALSE(entry.contains("segments"));
}

TEST(JsonReport, PairedTestsMarkTheBaselineAndGiveTheirNumbers) {
  const Json results =
      Json::parse(JsonReport().write(pairedResult(true, true), sampleHeader()))["results"];
  // The first system is the baseline under both metrics and is not tested against itself, so it
  // has the mark but no test objects.
  for (size_t k : {0, 2}) {
    EXPECT_EQ(results[k]["baseline"], true);
    EXPECT_FALSE(results[k].contains("paired_bs"));
    EXPECT_FALSE(results[k].contains("paired_ar"));
  }
  for (size_t k : {1, 3}) {
    EXPECT_FALSE(results[k].contains("baseline"));
    // The three numbers are those pairedResult puts in PairedBootstrap: p, mean and half width, in
    // that order.
    EXPECT_EQ(results[k]["paired_bs"], Json({{"p", 0.015}, {"mean", 0.2}, {"half_width", 0.125}}));
    EXPECT_EQ(results[k]["paired_ar"], Json({{"p", 0.5}}));
  }
  const Json onlyBootstrap =
      Json::parse(JsonReport().write(pairedResult(true, false), sampleHeader()))["results"];
  EXPECT_TRUE(onlyBootstrap[1].contains("paired_bs"));
  EXPECT_FALSE(onlyBootstrap[1].contains("paired_ar"));
}

// Every number in the shortest form that reads back the same, always as a floating-point
// number; the library's own printer gives 4.1752050594835004e+78 for the second score.
TEST(JsonReport, EveryPairGivesRanksAndPairObjects) {
  const Json document = Json::parse(JsonReport().write(everyPairResult(), sampleHeader()));
  // BLEU ranks the second system first because higher is better; TER ranks it second, as its 0.333
  // is worse than 0.
  EXPECT_EQ(document["results"][1]["rank"], 1);
  EXPECT_EQ(document["results"][3]["rank"], 2);
  EXPECT_EQ(document["results"][1]["cluster"], 1);
  EXPECT_EQ(document["correction"], "holm");
  EXPECT_EQ(document["alpha"], 0.05);
  const Json& pairs = document["pairs"];
  // Stops the test before the indexing below, which has no bounds check on a const array.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0]["metric"], "BLEU");
  EXPECT_EQ(pairs[0]["system"], "base");
  // The difference is the first system minus the second, so it is negative here although the first
  // is the worse one.
  EXPECT_EQ(pairs[0]["difference"], 0.1 - 4.1752050594835e+78);
  EXPECT_EQ(pairs[0]["paired_bs"], Json({{"p", 0.015}, {"p_adjusted", 0.03}}));
  EXPECT_EQ(pairs[0]["paired_ar"], Json({{"p", 0.5}, {"p_adjusted", 0.75}}));
  // BLEU has a human-agreement curve, TER has none.
  EXPECT_NEAR(pairs[0]["human_agreement"].get<double>(), 88.333, 1e-9);
  EXPECT_FALSE(pairs[1].contains("human_agreement"));
  // TER's first score is 0, so the difference is exactly minus the second score.
  EXPECT_EQ(pairs[1]["difference"], -1.0 / 3);
  // Without every pair, neither the fields nor the pairs.
  const Json single = Json::parse(JsonReport().write(pairedResult(true, true), sampleHeader()));
  EXPECT_FALSE(single.contains("pairs"));
  EXPECT_FALSE(single["results"][0].contains("rank"));
}

TEST(JsonReport, NumbersAreTheShortestRoundTripText) {
  const std::string text = JsonReport().write(sampleResult(), sampleHeader());
  // The comma after a score pins the end of the number, so a longer form such as
  // 0.10000000000000001 would not match. Whole values keep a fraction: 0 is written 0.0 and 1234
  // is written 1234.0.
  for (const char* number :
       {"\"score\": 0.1,", "\"score\": 4.1752050594835e+78,", "\"score\": 0.0,",
        "\"score\": 0.3333333333333333,", "\"segments\": [0.5, 0.3333333333333333]",
        "\"segments\": [0.0, null]", "\"candidate_length\": 1234.0"}) {
    EXPECT_NE(text.find(number), std::string::npos) << number << '\n' << text;
  }
}

TEST(JsonReport, NamesAreEscapedByTheLibraryAndStayUtf8) {
  const std::string text = JsonReport().write(sampleResult(), sampleHeader());
  // The literal is split after the bytes of the u-umlaut because a hex escape would otherwise take
  // in the following "be" as more hex digits.
  EXPECT_NE(text.find("\"tab\\there \\\"q\\\" \\\\ \xC3\xBC"
                      "ber\\nline\""),
            std::string::npos)
      << text;
}

}  // namespace

}  // namespace quorvan
