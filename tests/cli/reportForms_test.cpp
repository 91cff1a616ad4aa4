// The report forms from the command line: the text report as it always was, JSON and TSV
// agreeing with it number for number, the signature, the seed, and standard input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/runTool.h"
#include "util/support.h"
#include "util/version.h"

namespace quorvan {

namespace {

using Json = nlohmann::ordered_json;

// Copied by name into each test's directory; the relative names in the command lines below refer
// to these copies.
const char* const EXAMPLE_FILES[] = {"system-a.txt", "system-b.txt", "ref1.txt", "ref2.txt"};
// The common beginning of most command lines: two systems against two references, 20 segments
// each. The sizes expected in the tests follow from these numbers.
const std::vector<std::string> EXAMPLE = {"-c", "system-a.txt", "system-b.txt",
                                          "-r", "ref1.txt",     "ref2.txt"};
// Eight metrics, since -g occurs twice, first with its default and then with the exponent 2. With
// two systems that makes 16 results. The list ends in the value of an option, so whatever is added
// after it must begin with an option.
const std::vector<std::string> ALL_PLAIN_METRICS = {"-b", "-n", "-p", "-f", "-w",
                                                    "-t", "-g", "-g", "2"};

// Joins two pieces of a command line. The left one is taken by value, so the shared constants stay
// as they are. A list in braces cannot be an operand, which is why the callers write out the
// vector type on the right.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Empty lines are kept, so a line can be picked by its index, but a final line end adds no extra
// entry: "a\n\nb\n" gives three lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> list;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) list.push_back(line);
  return list;
}

// Keeps empty parts, so a table row with empty cells still has its full number of columns:
// "a\t\tb" gives three parts. Text without the separator comes back as one part. The separator
// must not be empty, or the search would stay in one place.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos;
       start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Removes the padding on the left only. For text of nothing but spaces the search gives npos,
// which min turns into the size, and the result is empty instead of an exception.
std::string trimmed(const std::string& text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Reads a number as printed, with or without commas between the thousands: "1,234.5" gives 1234.5.
// The check on the end makes trailing text a failure, so a cell such as "0.5 [" cannot pass as
// 0.5.
double number(std::string text) {
  std::erase(text, ',');
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  EXPECT_EQ(*end, '\0') << text;
  return value;
}

// The numbers of a text report, as printed: per "system|metric" the score and the
// interval bounds, per "system|metric|segment" the segment score.
struct TextNumbers {
  // One string if there is only a score, three if an interval follows. They are kept as text so
  // that a test can compare the printed digits as well as the values.
  std::map<std::string, std::vector<std::string>> totals;
  std::map<std::string, std::string> segments;
};

TextNumbers textNumbers(const std::string& report) {
  TextNumbers numbers;
  // Lines before the heading are skipped, so nothing in the head of the report can be taken for a
  // score.
  bool inTotals = false;
  for (const std::string& line : lines(report)) {
    if (line == "Total score:") {
      inTotals = true;
      continue;
    }
    const std::vector<std::string> fields = split(line, ":\t");
    if (!inTotals || line.empty() || line.starts_with("Signature: ")) continue;
    // The number of fields tells the kinds of line apart: system, metric and value for a total;
    // system, segment, metric and value for a segment. Lines with other counts are passed over.
    if (fields.size() == 3) {
      std::string value = fields[2];
      std::vector<std::string> parts = {value.substr(0, value.find(' '))};
      // The score ends at the first space. In "0.25 [ 0.2; 0.3]" the lower bound starts at 7 and
      // the semicolon is at 10; the upper bound starts at 12 and has 16 - 10 - 3 = 3 characters,
      // which leaves out the closing bracket.
      if (value.find(" [ ") != std::string::npos) {
        const size_t open = value.find(" [ ") + 3;
        const size_t semicolon = value.find("; ", open);
        parts.push_back(value.substr(open, semicolon - open));
        parts.push_back(value.substr(semicolon + 2, value.size() - semicolon - 3));
      }
      numbers.totals[trimmed(fields[0]) + '|' + trimmed(fields[1])] = parts;
    } else if (fields.size() == 4) {
      // The segment number stands second in the line but last in the key, so that a segment's key
      // is its total's key with the number added.
      numbers.segments[trimmed(fields[0]) + '|' + trimmed(fields[2]) + '|' + fields[1]] = fields[3];
    }
  }
  return numbers;
}

class ReportForms : public ::testing::Test {
 protected:
  // The tests work on copies because some of them write reports and further inputs beside these
  // files, which must not end up in the source tree.
  void SetUp() override {
    dir = makeTempDir();
    for (const char* file : EXAMPLE_FILES) {
      writeFile(dir + '/' + file, readFile(std::string(QUORVAN_SOURCE_DIR "/example/") + file));
    }
  }
  ToolRun run(const std::vector<std::string>& args) { return runTool(args, dir); }
  // The standard output of a run that must succeed silently.
  std::string output(const std::vector<std::string>& args) {
    const ToolRun result = run(args);
    // These are EXPECT and not ASSERT because an ASSERT can only be used in a function that
    // returns nothing. After a failed run the caller still goes on with whatever was printed.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  }
  Json json(const std::vector<std::string>& args) {
    // Adds the format itself, so the arguments must not contain --format: a second one would bring
    // a warning, and the helper above accepts no messages. The parsed document keeps the order of
    // its keys, which the test of the details relies on.
    return Json::parse(output(args + std::vector<std::string>{"--format", "json"}));
  }
  std::string lastLine(const std::vector<std::string>& args) {
    const std::vector<std::string> all = lines(output(args));
    // Guards against a run that printed nothing, where back() would be undefined.
    return all.empty() ? "" : all.back();
  }

  std::string dir;
};

TEST_F(ReportForms, TextReportWithoutNewOptionsIsUnchanged) {
  struct Case {
    std::vector<std::string> args;
    // The name of the stored report that the output must equal.
    const char* stored;
  };
  // The second row draws samples without being given a seed. It can still be compared with a
  // stored text because --output_bs_scores brings the fixed seed 12345, as the signatures below
  // show.
  const Case cases[] = {
      {EXAMPLE + ALL_PLAIN_METRICS + std::vector<std::string>{"-v"}, "example-report.txt"},
      {EXAMPLE + std::vector<std::string>{"-b", "1-2", "-t", "-conf", "5", "--output_bs_scores"},
       "example-samples.txt"},
  };
  for (const Case& c : cases) {
    const std::string report = output(c.args);
    EXPECT_EQ(report.rfind("MT evaluation run on ", 0), 0u);
    // Index 2, because the second line of a report is empty.
    EXPECT_EQ(lines(report)[2].rfind("Computation finished in ", 0), 0u);
    // The whole text is compared, padding and parameters line included. Any change of the classic
    // layout shows here and needs new stored files.
    EXPECT_EQ(withoutTimestamp(report),
              readFile(std::string(QUORVAN_SOURCE_DIR "/tests/writers/fixtures/") + c.stored))
        << c.stored;
  }
}

// The same run as text at 4 and at 17 digits, as JSON and as TSV: every total, interval
// bound and segment score agrees.
TEST_F(ReportForms, JsonTsvAndTextGiveTheSameNumbers) {
  // The program is run four times, and the fixed seed makes each run draw the same samples.
  // Without it the intervals would differ between the forms even if each form printed them
  // correctly.
  const std::vector<std::string> args =
      EXAMPLE + ALL_PLAIN_METRICS +
      std::vector<std::string>{"-conf", "20", "-cl", "0.9", "--seed", "11", "-v"};
  const TextNumbers text = textNumbers(output(args));
  // Seventeen significant digits are enough to give back a double exactly, so the comparisons
  // below can demand equality and need no tolerance.
  const TextNumbers full = textNumbers(output(args + std::vector<std::string>{"--digits", "17"}));
  const Json document = json(args);
  const std::vector<std::string> tsv =
      lines(output(args + std::vector<std::string>{"--format", "tsv"}));

  // Two systems with eight metrics are 16 results, and 20 segments each make 320 segment scores.
  // The table has 1 + 16 + 320 = 337 lines. Checking the sizes first keeps the indices below in
  // range and catches two results that fell on one key.
  ASSERT_EQ(document["results"].size(), 16u);
  ASSERT_EQ(text.totals.size(), 16u);
  ASSERT_EQ(text.segments.size(), 16u * 20);
  ASSERT_EQ(tsv.size(), 1 + 16 + 16 * 20);
  EXPECT_EQ(tsv[0], "system\tmetric\tsegment\tscore\tlower\tupper\tsignature");
  size_t row = 1;
  // The table rows are read in step with the JSON results, so this also fixes that both list the
  // metrics and systems in the same order.
  for (const Json& entry : document["results"]) {
    const std::string key =
        entry["system"].get<std::string>() + '|' + entry["metric"].get<std::string>();
    const std::vector<double> values = {entry["score"].get<double>(),
                                        entry["interval"][0].get<double>(),
                                        entry["interval"][1].get<double>()};
    ASSERT_EQ(text.totals.at(key).size(), 3u) << key;
    const std::vector<std::string> cells = split(tsv[row++], "\t");
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0] + '|' + cells[1], key);
    // The signature is repeated in each row, so that a row cut out of the table still says how it
    // was made.
    EXPECT_EQ(cells[6], document["signature"]);
    for (size_t k = 0; k < 3; ++k) {
      // The 4-digit text is checked by rounding the JSON value in the same way. Totals and bounds
      // are formatted with the last argument true and segment scores with false, so the two kinds
      // cannot share one call.
      EXPECT_EQ(text.totals.at(key)[k], formatNumber(values[k], 4, true)) << key;
      EXPECT_EQ(number(full.totals.at(key)[k]), values[k]) << key;
      EXPECT_EQ(number(cells[3 + k]), values[k]) << key;
    }
    ASSERT_EQ(entry["segments"].size(), 20u);
    EXPECT_FALSE(entry["details"].empty()) << key;
    for (size_t i = 0; i < 20; ++i) {
      const double value = entry["segments"][i].get<double>();
      const std::string segmentKey = key + '|' + std::to_string(i + 1);
      EXPECT_EQ(text.segments.at(segmentKey), formatNumber(value, 4, false)) << segmentKey;
      EXPECT_EQ(number(full.segments.at(segmentKey)), value) << segmentKey;
    }
  }
  // Segment rows: per metric and system, segment by segment.
  for (const Json& entry : document["results"]) {
    for (size_t i = 0; i < 20; ++i) {
      // The row counter goes on from the totals: the segment rows form a second block after them
      // and are not mixed in between.
      const std::vector<std::string> cells = split(tsv[row++], "\t");
      EXPECT_EQ(cells[0], entry["system"]);
      EXPECT_EQ(cells[1], entry["metric"]);
      EXPECT_EQ(cells[2], std::to_string(i + 1));
      EXPECT_EQ(number(cells[3]), entry["segments"][i].get<double>());
    }
  }
}

// The paired tests' numbers of the text section (at 17 digits) in JSON and TSV.
TEST_F(ReportForms, PairedTestsInJsonAndTsvMatchTheText) {
  // No seed is given, yet the three runs must agree: paired tests use the seed 12345 unless told
  // otherwise, while plain confidence intervals take theirs from the clock.
  const std::vector<std::string> args =
      EXAMPLE + std::vector<std::string>{"-b", "-t", "--paired-bs", "100", "--paired-ar", "100"};
  const std::string text = output(args + std::vector<std::string>{"--digits", "17"});
  const Json results = json(args)["results"];
  const std::vector<std::string> tsv =
      lines(output(args + std::vector<std::string>{"--format", "tsv"}));
  // A heading and two metrics for two systems.
  ASSERT_EQ(tsv.size(), 5u);
  for (size_t k = 0; k < results.size(); ++k) {
    const Json& entry = results[k];
    const std::vector<std::string> cells = split(tsv[k + 1], "\t");
    ASSERT_EQ(cells.size(), 12u);
    // Without --baseline the first system is the baseline. It is not compared with itself, so only
    // its mark is checked and the test goes on to the next row.
    if (entry["system"] == "system-a.txt") {
      EXPECT_EQ(entry["baseline"], true);
      EXPECT_EQ(cells[6], "1");
      continue;
    }
    EXPECT_EQ(cells[6], "0");
    const double p = entry["paired_bs"]["p"].get<double>();
    const double mean = entry["paired_bs"]["mean"].get<double>();
    const double halfWidth = entry["paired_bs"]["half_width"].get<double>();
    const double arP = entry["paired_ar"]["p"].get<double>();
    EXPECT_EQ(number(cells[7]), p);
    EXPECT_EQ(number(cells[8]), mean);
    EXPECT_EQ(number(cells[9]), halfWidth);
    EXPECT_EQ(number(cells[10]), arP);
    // Mean and half width stand together on one line, joined by the plus-minus sign. Searching for
    // the joined text shows that the two belong together, which two separate searches would not.
    const std::string bootstrapLine =
        formatNumber(mean, 17, true) + " \u00b1 " + formatNumber(halfWidth, 17, true);
    EXPECT_NE(text.find(bootstrapLine), std::string::npos) << bootstrapLine << '\n' << text;
    // The p values are looked for anywhere in the text, so this shows that they are printed but
    // not beside which metric.
    EXPECT_NE(text.find("p = " + formatNumber(p, 17, false)), std::string::npos);
    EXPECT_NE(text.find("p = " + formatNumber(arP, 17, false)), std::string::npos);
  }
}

TEST_F(ReportForms, DetailsInTextMatchJson) {
  const std::vector<std::string> args = EXAMPLE + ALL_PLAIN_METRICS;
  const std::vector<std::string> report =
      lines(output(args + std::vector<std::string>{"--details", "--digits", "17"}));
  const Json document = json(args);
  // Moves only forward through the report. A result is therefore looked for after the details of
  // the previous one, and the order in the text must be that of the JSON.
  auto line = report.begin();
  for (const Json& entry : document["results"]) {
    // Both the score and the metric name have to match, because different metrics can have equal
    // scores.
    line = std::find_if(line, report.end(), [&](const std::string& l) {
      return l.ends_with(":\t" + formatNumber(entry["score"].get<double>(), 17, true)) &&
             l.find(entry["metric"].get<std::string>() + ":\t") != std::string::npos;
    });
    ASSERT_NE(line, report.end()) << entry["metric"];
    // The details must follow their total directly, one to a line and in the order of the JSON
    // keys; an extra line between them makes the test fail.
    for (const auto& [name, value] : entry["details"].items()) {
      ++line;
      ASSERT_NE(line, report.end());
      const std::vector<std::string> cells = split(*line, ":\t");
      ASSERT_EQ(cells.size(), 2u) << *line;
      // Detail lines start with a tab in place of a system name, which gives them two fields and
      // keeps them apart from totals and segments.
      EXPECT_EQ(cells[0], '\t' + name);
      EXPECT_EQ(number(cells[1]), value.get<double>()) << name;
    }
  }
}

// One field per setting that changes a score; settings that change none add nothing.
TEST_F(ReportForms, SignatureNamesEverySettingThatChangesAScore) {
  // The two rows with marked-up input have one reference, so their signatures are written out
  // instead of starting from the common beginning, which says refs:2.
  writeFile(dir + "/a.sgm",
            "<tstset><doc sysid=\"A\"><seg>the cat</seg><seg>a dog</seg></doc></tstset>");
  writeFile(dir + "/r.sgm",
            "<refset><doc sysid=\"R\"><seg>the cat</seg><seg>a dog</seg></doc></refset>");
  const std::string base = std::string("quorvan ") + quorvanVersion() + "|refs:2|";
  struct Case {
    std::vector<std::string> args;
    std::string signature;
  };
  // A field depends on what has an effect, not on what was typed. Giving 1,2 and then 1-2 to -b
  // makes a single bleu field, and -p, -w and -t add none. With -conf 0 the seed and the level are
  // left out. Without -cl the level is 1, with a bare -cl it is 0.95, and 0.9 on 10 samples
  // appears as 0.902, so the field is not a copy of the argument.
  const Case cases[] = {
      {EXAMPLE + std::vector<std::string>{"-b"},
       base + "case:ascii-lc|input:plain|tok:space|bleu:1-4"},
      {EXAMPLE + std::vector<std::string>{"-b", "-s"},
       base + "case:mixed|input:plain|tok:space|bleu:1-4"},
      {EXAMPLE + std::vector<std::string>{"-b", "-T"},
       base + "case:ascii-lc|input:plain|tok:mteval|bleu:1-4"},
      {{"-c", "a.sgm", "-r", "r.sgm", "-M", "-b"},
       std::string("quorvan ") + quorvanVersion() +
           "|refs:1|case:ascii-lc|input:mteval|tok:space|bleu:1-4"},
      {{"-c", "a.sgm", "-r", "r.sgm", "-MT", "-b"},
       std::string("quorvan ") + quorvanVersion() +
           "|refs:1|case:ascii-lc|input:mteval|tok:mteval|bleu:1-4"},
      {EXAMPLE + std::vector<std::string>{"-b", "1,2", "-n", "-b", "1-2", "-f", "3,1", "-g", "2",
                                          "-p", "-w", "-t"},
       base + "case:ascii-lc|input:plain|tok:space|bleu:1-2|nist:1-5|fmeasure:3,1|gtm:2"},
      {EXAMPLE + std::vector<std::string>{"-w", "-conf", "10", "--seed", "5"},
       base + "case:ascii-lc|input:plain|tok:space|conf:10|cl:1|seed:5"},
      {EXAMPLE + std::vector<std::string>{"-w", "-conf", "10", "-cl", "--seed", "5"},
       base + "case:ascii-lc|input:plain|tok:space|conf:10|cl:0.95|seed:5"},
      {EXAMPLE + std::vector<std::string>{"-w", "-conf", "10", "-cl", "0.9", "--seed", "5"},
       base + "case:ascii-lc|input:plain|tok:space|conf:10|cl:0.902|seed:5"},
      {EXAMPLE + std::vector<std::string>{"-w", "-conf", "3", "--output_bs_scores"},
       base + "case:ascii-lc|input:plain|tok:space|conf:3|seed:12345"},
      {EXAMPLE + std::vector<std::string>{"-w", "-conf", "0", "--seed", "5", "-cl"},
       base + "case:ascii-lc|input:plain|tok:space"},
      {EXAMPLE + std::vector<std::string>{"-w", "--paired-bs", "50", "--paired-ar", "60"},
       base + "case:ascii-lc|input:plain|tok:space|paired-bs:50|paired-ar:60|paired-seed:12345"},
      {EXAMPLE + std::vector<std::string>{"-w", "--paired-ar", "60", "--seed", "8", "-conf", "5"},
       base + "case:ascii-lc|input:plain|tok:space|conf:5|cl:1|seed:8|paired-ar:60|paired-seed:8"},
      {EXAMPLE +
           std::vector<std::string>{"-w", "--threads", "3", "--digits", "6", "-v", "--details"},
       base + "case:ascii-lc|input:plain|tok:space"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.args + std::vector<std::string>{"--signature"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> all = lines(result.out);
    // The signature must be the very last line, after segments and details where these are
    // printed.
    EXPECT_EQ(all.back(), "Signature: " + c.signature);
  }
  const std::vector<std::string> args =
      EXAMPLE + std::vector<std::string>{"-b", "-conf", "10", "--seed", "5"};
  // Splitting at a colon with a space leaves the signature whole, since the colons inside it are
  // followed by no space.
  const std::string signature =
      split(lastLine(args + std::vector<std::string>{"--signature"}), ": ")[1];
  EXPECT_EQ(json(args)["signature"], signature);
  EXPECT_EQ(
      split(lines(output(args + std::vector<std::string>{"--format", "tsv"}))[1], "\t").back(),
      signature);
}

TEST_F(ReportForms, TreeLayerInputNamesItsLayerAndNoTokenizer) {
  const std::string fixtures = QUORVAN_SOURCE_DIR "/tests/input/fixtures/";
  // The fixture files are given by their full path because this run, too, takes place in the
  // temporary directory.
  const ToolRun result = runTool({"-LDR", "SEnglishT", "-c", fixtures + "sys.ldr", "-r",
                                  fixtures + "ref.ldr", "-void", "--signature"},
                                 dir, {"LDR_ROOT=" QUORVAN_SOURCE_DIR});
  ASSERT_EQ(result.status, 0) << result.err;
  // There is no tok field, unlike for the other kinds of input, and the layer is part of the input
  // field.
  EXPECT_EQ(lines(result.out).back(), std::string("Signature: quorvan ") + quorvanVersion() +
                                          "|refs:1|case:ascii-lc|input:ldr-SEnglishT|void:none");
}

TEST_F(ReportForms, SeedFixesTheDrawsAndTheSignatureSeedRepeatsAClockSeededRun) {
  // No seed here: the callers below add one, or leave it out to have it taken from the clock.
  const std::vector<std::string> args =
      EXAMPLE + std::vector<std::string>{"-b", "-t", "-conf", "30"};
  // Only the results are compared. The document also holds the command and the signature, which
  // differ between these runs by intention.
  auto results = [&](const std::vector<std::string>& extra) {
    return json(args + extra)["results"];
  };
  const Json seeded = results({"--seed", "9"});
  EXPECT_EQ(results({"--seed", "9"}), seeded);
  // The number of threads must not change which samples are drawn. Draws taken from one generator
  // shared by the threads would fail here.
  EXPECT_EQ(results({"--seed", "9", "--threads", "1"}), seeded);
  EXPECT_EQ(results({"--seed", "9", "--threads", "7"}), seeded);
  // Shows that the seed is used at all; without this line a program that ignored it would pass the
  // checks above.
  EXPECT_NE(results({"--seed", "10"}), seeded);

  const Json clocked = json(args);
  const std::string signature = clocked["signature"];
  // The seed is the last field, so everything after "seed:", five characters, belongs to it. With
  // paired tests the signature would end in paired-seed, and this search would find that one
  // instead.
  const std::string seed = signature.substr(signature.rfind("seed:") + 5);
  EXPECT_EQ(results({"--seed", seed}), clocked["results"]);
}

TEST_F(ReportForms, DashReadsTheCandidateFromStandardInput) {
  const std::string systemB = readFile(dir + "/system-b.txt");
  // The format is among the metrics here because this run does not go through the helper that adds
  // it.
  const std::vector<std::string> metrics = {"-b", "-n", "-t", "--format", "json"};
  const ToolRun piped = runToolWithInput(
      systemB,
      std::vector<std::string>{"-c", "system-a.txt", "-", "-r", "ref1.txt", "ref2.txt"} + metrics,
      dir);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  const Json fromPipe = Json::parse(piped.out);
  const Json fromFile = json(EXAMPLE + std::vector<std::string>{"-b", "-n", "-t"});
  // The system read from standard input is named "-", in the position it had on the command line.
  EXPECT_EQ(fromPipe["systems"], Json::array({"system-a.txt", "-"}));
  ASSERT_EQ(fromPipe["results"].size(), fromFile["results"].size());
  for (size_t k = 0; k < fromFile["results"].size(); ++k) {
    // The entries are compared field by field, since the system name in them differs between the
    // two runs.
    EXPECT_EQ(fromPipe["results"][k]["score"], fromFile["results"][k]["score"]);
    EXPECT_EQ(fromPipe["results"][k]["details"], fromFile["results"][k]["details"]);
  }

  writeFile(dir + "/ref.txt", "the cat\n");
  // Standard input as the only candidate, with no other file beside it.
  const ToolRun alone = runToolWithInput("the cat\n", {"-c", "-", "-r", "ref.txt", "-w"}, dir);
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find("\n-:\t       WER:\t0\n"), std::string::npos) << alone.out;
}

TEST_F(ReportForms, RefusedUsesOfStandardInput) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The first row is refused because the second reading would find the stream already at its end.
  // A "-" as the only reference counts as no reference at all, which gives the message about
  // missing ones with the reason below it; after a proper reference it is an error of its own.
  const Case cases[] = {
      {{"-c", "-", "-", "-r", "ref1.txt", "-w"},
       "ERROR: Standard input (-) can be read only once\n"},
      {{"-c", "-", "-r", "ref1.txt", "-w", "-M"},
       "ERROR: Standard input (-) is read as plain text only, not with -M, -MT, -LDR or -d\n"},
      {{"-c", "-", "-r", "ref1.txt", "-w", "-LDR"},
       "ERROR: Standard input (-) is read as plain text only, not with -M, -MT, -LDR or -d\n"},
      {{"-d", "-c", "-", "-r", "ref1.txt", "-w"},
       "ERROR: Standard input (-) is read as plain text only, not with -M, -MT, -LDR or -d\n"},
      // A reference is never read from standard input.
      {{"-c", "system-a.txt", "-r", "-", "-w"},
       "ERROR: Reference translation(s) are missing\n"
       "  standard input (-) is read only as a candidate translation (-c -)\n"},
      {{"-c", "system-a.txt", "-r", "ref1.txt", "-", "-w"},
       "ERROR: Standard input (-) is read only as a candidate translation (-c -)\n"},
  };
  for (const Case& c : cases) {
    // The input is not empty, so a refusal cannot come from there being nothing to read.
    const ToolRun result = runToolWithInput("a b\n", c.args, dir);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
  // Empty standard input is an empty candidate file.
  const ToolRun empty = runToolWithInput("", {"-c", "-", "-r", "ref1.txt", "-w"}, dir);
  EXPECT_EQ(empty.status, 1);
  // An empty stream gets the same message as an empty file, with "-" in place of the name.
  EXPECT_EQ(empty.err, "ERROR: Candidate translation file '-' is empty/missing\n");
}

// Standard input that cannot be read says why; "-o -" is standard output.
TEST_F(ReportForms, StandardInputAndOutputByName) {
  struct Case {
    std::string redirection;
    std::string detail;
  };
  // The first closes standard input before the program starts. The second opens the current
  // directory, which succeeds, so that the failure comes up only in the program.
  const Case cases[] = {{"<&-", "standard input is closed"}, {"< .", "is a directory"}};
  for (const Case& c : cases) {
    const ToolRun result = runProgram(
        "/bin/sh", {"-c", "exec \"$0\" -c - -r ref1.txt -w " + c.redirection, QUORVAN_BINARY}, dir);
    EXPECT_EQ(result.status, 1) << c.redirection;
    EXPECT_EQ(result.err,
              "ERROR: Could not open candidate translation file '-'\n  " + c.detail + '\n');
  }
  const ToolRun toStandardOutput =
      runTool({"-c", "system-a.txt", "-r", "ref1.txt", "-w", "-o", "-"}, dir);
  EXPECT_EQ(toStandardOutput.status, 0);
  // Nothing on standard error also means that "-" was not mistaken for a missing file name, which
  // would bring a warning.
  EXPECT_EQ(toStandardOutput.err, "");
  EXPECT_NE(toStandardOutput.out.find("WER:"), std::string::npos);
}

// An option that sets one value keeps its last, and says so; a metric given twice is two
// metrics, as before.
TEST_F(ReportForms, AnOptionOfOneValueGivenTwiceWarns) {
  // The metric -w is repeated as well, and -o and --output are two spellings of one option.
  const ToolRun result =
      runTool({"-c", "system-a.txt", "-r", "ref1.txt", "-w", "--format", "json", "--threads", "2",
               "-w", "--format", "tsv", "--threads", "1", "-o", "a.tsv", "--output", "b.tsv"},
              dir);
  EXPECT_EQ(result.status, 0) << result.err;
  // One warning for each option, under its long name. Since the whole text is compared, it also
  // shows that the repeated metric brings no warning.
  EXPECT_EQ(result.err,
            "Warning: --format is given more than once; the last value counts\n"
            "Warning: --threads is given more than once; the last value counts\n"
            "Warning: --output is given more than once; the last value counts\n");
  // Only the last name is opened, so the first leaves not even an empty file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.tsv"));
  EXPECT_EQ(readFile(dir + "/b.tsv").substr(0, 7), "system\t");
}

TEST_F(ReportForms, NamesWithTabsQuotesLineEndsAndNonAsciiLetters) {
  // A tab, quotes, a backslash, letters beyond ASCII and a line end in a single name: each could
  // break one of the report forms.
  const std::string name = "sys\t\"quoted\" \\ \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\nkon.txt";
  writeFile(dir + '/' + name, readFile(dir + "/system-a.txt"));
  const std::vector<std::string> args = {"-c", name, "-r", "ref1.txt", "-b"};
  const Json document = json(args);
  // Parsing undoes the JSON escapes, so the name must come back exactly, in the list of systems,
  // in the result and in the command.
  EXPECT_EQ(document["systems"], Json::array({name}));
  EXPECT_EQ(document["results"][0]["system"], name);
  EXPECT_EQ(document["command"][1], name);
  const std::vector<std::string> tsv =
      lines(output(args + std::vector<std::string>{"--format", "tsv"}));
  // A heading and one row. A line end written as it is would make a third line here, and an
  // unescaped tab would add a column below.
  ASSERT_EQ(tsv.size(), 2u);
  const std::vector<std::string> cells = split(tsv[1], "\t");
  ASSERT_EQ(cells.size(), 7u);
  // Tab, line end and backslash are escaped; quotes and other letters stay as they are. The
  // backslash must be doubled, or a real "\t" in a name could not be told from an escaped tab.
  EXPECT_EQ(cells[0], "sys\\t\"quoted\" \\\\ \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\\nkon.txt");
  EXPECT_EQ(number(cells[3]), document["results"][0]["score"].get<double>());
}

TEST_F(ReportForms, VersionAndRefusedValues) {
  const ToolRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("quorvan ") + quorvanVersion() + "\n");
  EXPECT_EQ(version.err, "");
  const std::string text = quorvanVersion();
  // Two dots, hence three parts; the numbers themselves are left open, so a new version needs no
  // change here.
  EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 2) << text;
  EXPECT_EQ(json(EXAMPLE + std::vector<std::string>{"-w"})["version"], text);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The error lists the accepted values, so a new format has to be added here too.
  const std::string formats = "  valid values: text, json, tsv, table, markdown, latex\n";
  // Format names are matched with their case. For --digits the values 0 and 18 lie just outside
  // the accepted range, whose upper end 17 is used in the tests above; a number with trailing
  // letters is refused as a whole.
  const Case cases[] = {
      {{"--format", "xml"}, "ERROR: Bad usage of --format\n" + formats},
      {{"--format", "JSON"}, "ERROR: Bad usage of --format\n" + formats},
      {{"--format"}, "ERROR: Bad usage of --format\n" + formats},
      {{"--digits", "0"}, "ERROR: Bad usage of --digits\n"},
      {{"--digits", "18"}, "ERROR: Bad usage of --digits\n"},
      {{"--digits", "4x"}, "ERROR: Bad usage of --digits\n"},
      {{"--digits", "-3"}, "ERROR: Bad usage of --digits\n"},
      {{"--digits"}, "ERROR: Bad usage of --digits\n"},
  };
  for (const Case& c : cases) {
    // The faulty option comes last, so that in the rows without a value there is truly nothing
    // after it.
    const ToolRun result = run(EXAMPLE + std::vector<std::string>{"-w"} + c.args);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ReportForms, HelpListsTheNewOptions) {
  const std::string help = output({"--help"});
  // Each entry is searched with the tab before it and the line end after it, so the whole heading
  // has to match: an option whose arguments change must be changed here as well.
  for (const char* option :
       {"\t --format text|json|tsv|table|markdown|latex\n", "\t --digits N\n", "\t --details\n",
        "\t --signature\n", "\t --version\n", "\t --seed N\n", "\t --paired-all\n",
        "\t --correction none|holm|bonferroni\n", "\t --alpha P\n", "\t --human-agreement\n",
        "\t --names N1 N2 ...\n", "\t --scores NAME[:lower] FILE...\n"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace

}  // namespace quorvan
