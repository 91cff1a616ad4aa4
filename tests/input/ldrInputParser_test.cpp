#include "input/ldrInputParser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "cli/quorvan.h"
#include "metrics/metric.h"
#include "support/runTool.h"
#include "text/wordStorage.h"
#include "util/support.h"

namespace quorvan {

namespace {

using enum ReadOutcome;

using Sentences = std::vector<std::vector<string_T>>;

// A stand-in converter under a fresh LDR_ROOT: it records its arguments, prints the file
// "say" on its standard output, copies the file "converted" to its -t file and ends as
// the file "status" says.
const char* STUB = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args"
[ -f "$here/say" ] && cat "$here/say"
[ -f "$here/converted" ] && cp "$here/converted" "$2"
status=$(cat "$here/status" 2>/dev/null || echo 0)
[ "$status" = signal ] && kill -KILL $$
[ "$status" = remove ] && rm -f "$2" && exit 0
exit "$status"
)";

// Sets up a private converter and a private temporary directory for each test. Both are found
// through environment variables, which are put back or unset at the end.
class LDRReader : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempDir();
    stubDir = root + "/tools/format_convertors/ldr_to_quorvan";
    std::filesystem::create_directories(stubDir);
    writeFile(stubDir + "/ldr_to_quorvan.pl", STUB);
    // Without the execute permission the converter could not be started.
    chmod((stubDir + "/ldr_to_quorvan.pl").c_str(), 0755);
    input = root + "/doc.ldr";
    writeFile(input, "not read by the stand-in\n");
    setenv("LDR_ROOT", root.c_str(), 1);
    // A directory of its own, empty at the start, lets a test recognize any leftover file as the
    // parser's.
    temporaryDir = root + "/tmp";
    std::filesystem::create_directory(temporaryDir);
    // Copied before setenv below, which may make the pointer from getenv invalid.
    if (const char* before = std::getenv("TMPDIR")) tmpdirBefore = before;
    setenv("TMPDIR", temporaryDir.c_str(), 1);
    // One word serves as the placeholder for plain words, for both parts of the METEOR word and
    // for the five words of the node, which has no sons.
    SimpleWord d = placeholders.word = ws.addWord(U"##defWord##");
    placeholders.meteorWord = records.meteorWord(d, d);
    placeholders.node = records.node(d, d, d, d, d, std::vector<LEMetricWord*>{});
  }

  void TearDown() override {
    unsetenv("LDR_ROOT");
    // A variable that was unset before must be unset again; setting it to an empty string would be
    // a different state.
    if (tmpdirBefore) {
      setenv("TMPDIR", tmpdirBefore->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // Converts `input` through the stand-in, which writes `converted` and ends with `status`;
  // whatever the result, no temporary file may be left.
  ReadOutcome read(const std::string& layer, const std::string& converted,
                   Side side = Side::CANDIDATE, const std::string& status = "0") {
    writeFile(stubDir + "/converted", converted);
    writeFile(stubDir + "/status", status);
    // A new parser for each reading, built after the test has changed the context.
    LDRInputParser parser(context, layer, std::cerr);
    // The capture redirects the file descriptor, so it holds the converter's output as well as the
    // parser's own messages.
    testing::internal::CaptureStderr();
    ReadOutcome result = parser.read({input, side}, collected);
    err = testing::internal::GetCapturedStderr();
    // Checked after every reading, so failures and refusals must remove the temporary file too.
    EXPECT_TRUE(std::filesystem::is_empty(temporaryDir)) << "left behind by " << converted;
    return result;
  }

  std::string converterPath() const { return stubDir + "/ldr_to_quorvan.pl"; }

  std::vector<std::string> converterArgs() {
    std::vector<std::string> args;
    std::istringstream lines(readFile(stubDir + "/args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    return args;
  }

  static Sentences texts(const Translation<SimpleWord>& translation) {
    Sentences result;
    for (const auto& sentence : translation.sentences) {
      result.emplace_back();
      for (SimpleWord word : sentence.words) result.back().push_back(*word);
    }
    return result;
  }

  WordStorage ws;
  WordRecords records;
  Placeholders placeholders;
  // Initialized from the three members above, so it must stay declared after them. It is not
  // const: tests change what is stored and the case setting between readings.
  ReadContext context{ws, records, placeholders, PLAIN_WORDS, false};
  CollectedTranslations collected;
  // A second name for the same list: clearing `plain` empties collected.plain but leaves the
  // METEOR words and nodes.
  vectTr& plain = collected.plain;
  std::string root;
  std::string stubDir;
  std::string input;
  std::string err;
  std::string temporaryDir;
  // Empty when TMPDIR was not set at all.
  std::optional<std::string> tmpdirBefore;
};

TEST(LDRLayer, LastLetterGivesLevel) {
  WordStorage ws;
  WordRecords records;
  Placeholders placeholders;
  const ReadContext context{ws, records, placeholders};
  struct Case {
    const char* layer;
    const char* stored;
    int level;
  };
  // M gives 0, A gives 1 and T gives 2; any other ending tried here gives -1, also the same
  // letters in lower case. An empty layer is replaced by "TCzechA" and so has level 1.
  const Case cases[] = {{"TCzechA", "TCzechA", 1},     {"", "TCzechA", 1},
                        {"SEnglishT", "SEnglishT", 2}, {"TCzechM", "TCzechM", 0},
                        {"TCzecha", "TCzecha", -1},    {"t", "t", -1},
                        {"TCzechX", "TCzechX", -1}};
  for (const Case& c : cases) {
    LDRInputParser parser(context, c.layer, std::cerr);
    EXPECT_EQ(parser.getLayer(), c.stored) << c.layer;
    EXPECT_EQ(parser.getLevel(), c.level) << c.layer;
  }
}

// The converter opens the file by its name, which is why the readings here pass a path and a side
// but no open file.
TEST_F(LDRReader, ReadsByPathNotFromTheStream) {
  LDRInputParser parser(context, "TCzechA", std::cerr);
  EXPECT_FALSE(parser.readsStream());
}

TEST_F(LDRReader, ConverterGetsOneArgumentEachAndKeepsStandardOutputClean) {
  // A shell would split this name at the spaces, expand $HOME and end the command at the
  // semicolon. Five recorded arguments, with the last equal to the name, show that it arrives in
  // one piece. The ending ".ldr.gz" is accepted as well.
  input = root + "/two words 'quoted' $HOME;.ldr.gz";
  writeFile(input, "x");
  writeFile(stubDir + "/say", "converting\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(read("", "w l 1 N\n###EOF###\n"), READ);
  // What the converter prints on its standard output must appear on standard error instead, so it
  // cannot mix with the program's own output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(err, "converting\n");
  std::vector<std::string> args = converterArgs();
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-t");
  EXPECT_EQ(args[2], "-l");
  EXPECT_EQ(args[3], "TCzechA");
  EXPECT_EQ(args[4], input);
  // The second argument is the temporary file, which exists only during the reading.
  EXPECT_FALSE(std::filesystem::exists(args[1]));
  ASSERT_EQ(plain.size(), 1u);
  // The records carry no system name, so the path of the input stands in for it.
  EXPECT_EQ(plain[0]->sysName, adjustType(input));
}

TEST_F(LDRReader, ResultCodesOfConversion) {
  struct Case {
    const char* status;
    ReadOutcome result;
    std::string message;
  };
  const std::string failed = "ERROR: converter '" + converterPath() + "' failed on '" + input;
  // Status 1 means an unsupported layer and status 2 an empty input without a message; the other
  // statuses and a signal are failures of the converter. The converted file holds a complete
  // record in each case, yet nothing may be stored from it.
  const Case cases[] = {
      {"1", BAD_SYNTAX,
       "ERROR: ldr layer 'SEnglishT' is not supported in ldr_to_quorvan.pl script\n"},
      {"2", EMPTY, ""},
      {"3", CONVERTER_FAILED, failed + "': exit status 3\n"},
      {"255", CONVERTER_FAILED, failed + "': exit status 255\n"},
      {"signal", CONVERTER_FAILED, failed + "': killed by signal 9\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read("SEnglishT", "a 1 s f p m ###EOL###\n", Side::CANDIDATE, c.status), c.result)
        << c.status;
    EXPECT_EQ(err, c.message) << c.status;
    EXPECT_TRUE(plain.empty()) << c.status;
  }
  // Here the converter reports success but has deleted its output, so the failure shows only when
  // the file is opened. The message names that temporary file, which the test learns from the
  // recorded arguments.
  EXPECT_EQ(read("SEnglishT", "a 1 s f p m ###EOL###\n", Side::CANDIDATE, "remove"),
            UNREADABLE_CONVERSION);
  EXPECT_EQ(err, "ERROR: Could not open converted file '" + converterArgs()[1] + "'\n  in file '" +
                     input + "'\n");
}

TEST_F(LDRReader, ConverterThatCannotStart) {
  const std::string failed = "ERROR: converter '" + converterPath() + "' failed on '" + input;
  // First the file is there but may not be executed, then it is gone; the message ends with the
  // system's reason for each.
  chmod(converterPath().c_str(), 0644);
  EXPECT_EQ(read("TCzechA", ""), CONVERTER_FAILED);
  EXPECT_EQ(err, failed + "': could not be started (Permission denied)\n");
  std::filesystem::remove(converterPath());
  EXPECT_EQ(read("TCzechA", ""), CONVERTER_FAILED);
  EXPECT_EQ(err, failed + "': could not be started (No such file or directory)\n");
}

TEST_F(LDRReader, TemporaryDirectoryThatCannotTakeAFile) {
  // A directory whose name leaves no room for a file name within PATH_MAX.
  std::string deep = temporaryDir;
  // Parts of at most 200 letters stay below the usual limit of 255 for one name. The length ends
  // at 4085 or 4086: from 4000, a slash and 85 letters give 4086. With a PATH_MAX of 4096, which
  // includes the closing zero, no more than ten characters remain for a slash and a file name.
  while (deep.size() < 4085) {
    deep += "/" + std::string(std::min<size_t>(200, 4085 - deep.size()), 'd');
  }
  std::filesystem::create_directories(deep);
  setenv("TMPDIR", deep.c_str(), 1);
  // The parser is called directly, because the fixture's read expects an empty temporary
  // directory, and the deep directories now lie in it.
  LDRInputParser parser(context, "TCzechA", std::cerr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parser.read({input, Side::CANDIDATE}, collected), UNREADABLE_CONVERSION);
  err = testing::internal::GetCapturedStderr();
  // The name of the temporary file is not known here, so only the 38 characters before it and the
  // text after it are compared.
  EXPECT_EQ(err.substr(0, 38), "ERROR: Could not open converted file '");
  EXPECT_NE(err.find("'\n  in file '" + input + "': File name too long\n"), std::string::npos)
      << err;
  // No recorded arguments: the temporary file is needed first, and without it the converter is not
  // run.
  EXPECT_FALSE(std::filesystem::exists(stubDir + "/args"));
}

TEST_F(LDRReader, FileNameWithoutLdrRunsNothing) {
  input = root + "/doc.txt";
  writeFile(input, "x");
  // The name is checked before the conversion, so the valid record prepared here is not looked at.
  EXPECT_EQ(read("TCzechA", "w l 1 N\n###EOF###\n"), NOT_TREE_LAYER);
  EXPECT_FALSE(std::filesystem::exists(stubDir + "/args"));
  EXPECT_TRUE(plain.empty());
}

TEST_F(LDRReader, UnreadableRecordsStoreNothingAndSayWhy) {
  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  struct Case {
    const char* layer;
    const char* converted;
    const char* reason;
  };
  // A position must be a number as a whole and fit 32 bits: 4294967297 is 2 to the power of 32
  // plus 1 and would turn into 1 if the upper bits were dropped. A value of 45 digits is shown by
  // its first 40 and three dots, which keeps the message short. A record with too few fields is
  // cut short; one that is complete but followed by a line break and nothing more lacks the end
  // mark.
  const Case cases[] = {
      {"TCzechA", "w l x N\n###EOF###\n", "position 'x' is not a 32-bit integer"},
      {"TCzechA", "w l abc N\n###EOF###\n", "position 'abc' is not a 32-bit integer"},
      {"TCzechA", "w l 99999999999 N\n###EOF###\n",
       "position '99999999999' is not a 32-bit integer"},
      {"TCzechA", "w l - N\n###EOF###\n", "position '-' is not a 32-bit integer"},
      {"TCzechA", "w l 1 N\n", "no ###EOF### after the last record"},
      {"TCzechA", "w l 1 N\n#####\n", "no ###EOF### after the last record"},
      {"TCzechA", "w l 1\n", "a record is cut short"},
      {"TCzechA", "w \xC3( 1 N\n###EOF###\n", "not valid UTF-8"},
      {"TCzechA", "garbage\n", "a record is cut short"},
      {"TCzechM", "a A\n", "no ###EOF### after the last record"},
      {"TCzechM", "a\n", "a record is cut short"},
      {"SEnglishT", "a 4294967297 s f p m ###EOL###\n",
       "deepord '4294967297' is not a 32-bit integer"},
      {"SEnglishT", "a 1 s f\n", "a record is cut short"},
      {"SEnglishT", "a 1 s f p m\n", "a node record has no ###EOL###"},
      {"SEnglishT", "a 1 s f p m son\n", "a node record has no ###EOL###"},
      {"SEnglishT", "a 1 s\xFF f p m ###EOL###\n", "not valid UTF-8"},
      {"SEnglishT", "a 123456789012345678901234567890123456789012345 s f p m ###EOL###\n",
       "deepord '1234567890123456789012345678901234567890...' is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.layer, c.converted), UNREADABLE_CONVERSION) << c.converted;
    EXPECT_EQ(err, std::string("ERROR: Could not extract translations from ") + c.layer +
                       "\n  in file '" + input + "': " + c.reason + "\n")
        << c.converted;
    // Nothing is cleared between the cases, so a record stored by one of them would also fail
    // those after it.
    EXPECT_TRUE(plain.empty());
    EXPECT_TRUE(collected.meteor.empty());
  }
}

TEST_F(LDRReader, LevelAndKindRefusals) {
  const std::string inFile = "  in file '" + input + "'\n";
  // The small "a" gives level -1, which is refused although the records themselves are well
  // formed.
  EXPECT_EQ(read("TCzecha", "w l 1 N\n###EOF###\n"), UNSUPPORTED_LEVEL);
  EXPECT_EQ(err,
            "ERROR: LDRTectoInputParser::parseTranslation(...) - data extraction from unsupported "
            "layer\n" +
                inFile);
  EXPECT_TRUE(plain.empty());

  // Nodes are asked for, but the morphological records have only a form and a lemma and describe
  // no tree.
  context.storeTransl = LEMETRIC_WORDS;
  EXPECT_EQ(read("TCzechM", "w l\n###EOF###\n"), NO_TREE_NODES);
  EXPECT_EQ(err,
            "ERROR: cannot extract necessary information for syntactic/semantic metrics from "
            "morphological level\n" +
                inFile);
  EXPECT_TRUE(collected.nodes.empty());

  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  EXPECT_EQ(read("TCzechA", "w l 1 N\n###EOF###\n", static_cast<Side>(7)), UNKNOWN_SIDE);
  EXPECT_EQ(
      err,
      "ERROR: bad parameter trType 7 in function LDRTectoInputParser::parseTranslation(...)\n" +
          inFile);
  // The unknown side is noticed after the plain words have been stored, so this refusal leaves a
  // plain translation behind and no METEOR words.
  EXPECT_EQ(plain.size(), 1u);
  EXPECT_TRUE(collected.meteor.empty());
}

TEST_F(LDRReader, MorphologicalRecords) {
  struct Case {
    const char* converted;
    Sentences words;
  };
  // A record is a form and a lemma. "#####" opens the next sentence, even one without words, and
  // ###EOF### ends the reading, so "b B" after it is ignored. An end mark alone still gives one
  // empty sentence.
  const Case cases[] = {
      {"a A\n#####\nb B\n###EOF###\n", {{U"a"}, {U"b"}}},
      {"a A\n#####\n###EOF###\n", {{U"a"}, {}}},
      {"a A\n#####", {{U"a"}}},     // a token that ends the file is not used
      {"a A c C", {{U"a", U"c"}}},  // a last record that ends the file is
      {"###EOF###", {{}}},
      {"a A\n###EOF###\nb B\n", {{U"a"}}},
  };
  for (const Case& c : cases) {
    plain.clear();
    EXPECT_EQ(read("TCzechM", c.converted), READ) << c.converted;
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(texts(*plain[0]), c.words) << c.converted;
  }
}

TEST_F(LDRReader, MorphologicalWordsAndLemmasFollowCaseSensitivity) {
  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  const char* converted = "Kočky KOČKA\nSpí Spát\n###EOF###\n";
  ASSERT_EQ(read("TCzechM", converted, Side::REFERENCE), READ);
  // Without case sensitivity the plain words are the lemmas, and only ASCII letters are folded:
  // "KOČKA" becomes "koČka".
  EXPECT_EQ(texts(*plain[0]), (Sentences{{U"koČka", U"spát"}}));
  ASSERT_EQ(collected.meteor.size(), 1u);
  const auto& words = collected.meteor[0]->sentences[0].words;
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(*words[0]->word, U"kočky");
  EXPECT_EQ(*words[0]->lemma, U"koČka");
  EXPECT_EQ(collected.meteor[0]->sysName, adjustType(input));

  context.caseSensitive = true;
  plain.clear();
  ASSERT_EQ(read("TCzechM", converted, Side::REFERENCE), READ);
  // With case sensitivity the plain words are the forms as written. The METEOR lemma is folded all
  // the same: "Spát" becomes "spát".
  EXPECT_EQ(texts(*plain[0]), (Sentences{{U"Kočky", U"Spí"}}));
  // Only the plain list was cleared, so the second reading's METEOR words are at index 1.
  const auto& exact = collected.meteor[1]->sentences[0].words;
  EXPECT_EQ(*exact[1]->word, U"Spí");
  EXPECT_EQ(*exact[1]->lemma, U"spát");
}

TEST_F(LDRReader, AnalyticalPositionsWithGapsAndDuplicates) {
  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  struct Case {
    const char* converted;
    Sentences words;
  };
  // A sentence gets as many places as there are distinct positions, and the first record at a
  // position wins. In the third case the positions 1, 4 and 2 give three places: p, r and a
  // placeholder, while q at 4 lies outside. Positions 0 and -1 count as two places but fill none.
  // Unlike in morphological records, a "#####" that ends the file opens an empty sentence here.
  const Case cases[] = {
      {"x X 2 N\ny Y 3 N\n###EOF###\n", {{U"##defWord##", U"x"}}},
      {"a A 1 N\nb B 1 N\n###EOF###\n", {{U"a"}}},
      {"p P 1 N\nq Q 4 N\nr R 2 N\n###EOF###\n", {{U"p", U"r", U"##defWord##"}}},
      {"m M 0 N\nn N -1 N\n###EOF###\n", {{U"##defWord##", U"##defWord##"}}},
      {"a A 1 N\n#####", {{U"a"}, {}}},
      {"a A 1 N\n#####\nb B +1 N", {{U"a"}, {U"b"}}},
  };
  for (const Case& c : cases) {
    plain.clear();
    collected.meteor.clear();
    ASSERT_EQ(read("TCzechA", c.converted), READ) << c.converted;
    EXPECT_EQ(texts(*plain[0]), c.words) << c.converted;
  }
  // Left over from the last case, since each case clears the list before its reading.
  const auto& words = collected.meteor[0]->sentences[0].words;
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(*words[0]->word, U"a");

  collected.meteor.clear();
  ASSERT_EQ(read("TCzechA", "Dogs DOG 2 N\nx X 3 N\n###EOF###\n"), READ);
  const auto& gap = collected.meteor[0]->sentences[0].words;
  ASSERT_EQ(gap.size(), 2u);
  // The gap holds the shared placeholder itself, not a new word of the same text.
  EXPECT_EQ(gap[0], placeholders.meteorWord);
  EXPECT_EQ(*gap[1]->word, U"dogs");
  EXPECT_EQ(*gap[1]->lemma, U"dog");
}

TEST_F(LDRReader, TectogrammaticalNodes) {
  context.storeTransl = LEMETRIC_WORDS;
  // The fields are lemma, position, sempos, functor, parent and formeme, then any number of sons
  // up to ###EOL###. The first sentence has records at 2, 4 and 4, so two distinct positions:
  // place 1 is a gap, place 2 is "Praha", and both records at 4 fall outside. The final "#####"
  // adds an empty third sentence.
  const char* converted =
      "Praha 2 n.denot ACT 3 n:1 Dog|#|n.denot|#|PAT|#|n:4 x|#|y ###EOL###\n"
      "First 4 v PRED 0 v:fin ###EOL###\n"
      "Second 4 adj RSTR 2 adj:attr ###EOL###\n"
      "#####\n"
      "one 1 n.denot ACT 0 n:1 ###EOL###\n"
      "#####\n";
  ASSERT_EQ(read("SEnglishT", converted), READ);
  EXPECT_TRUE(plain.empty());
  ASSERT_EQ(collected.nodes.size(), 1u);
  const auto& sentences = collected.nodes[0]->sentences;
  ASSERT_EQ(sentences.size(), 3u);
  const auto& first = sentences[0].words;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], placeholders.node);
  const LEMetricWord& node = *first[1];
  EXPECT_EQ(*node.t_lemma, U"praha");
  EXPECT_EQ(*node.sempos, U"n.denot");
  EXPECT_EQ(*node.functor, U"ACT");
  EXPECT_EQ(*node.parent, U"3");
  EXPECT_EQ(*node.formeme, U"n:1");
  ASSERT_EQ(node.sons.size(), 2u);
  // The node's own lemma is folded to "praha", but the lemma of a son keeps its capital.
  EXPECT_EQ(*node.sons[0]->t_lemma, U"Dog");
  EXPECT_EQ(*node.sons[0]->functor, U"PAT");
  EXPECT_EQ(*node.sons[1]->t_lemma, U"x");
  EXPECT_EQ(*node.sons[1]->sempos, U"y");
  EXPECT_EQ(*sentences[1].words[0]->t_lemma, U"one");
  EXPECT_TRUE(sentences[2].words.empty());

  // The same records are read again as words; this level has no separate form, so the lemma serves
  // as the plain word and as both parts of the METEOR word.
  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  context.caseSensitive = true;
  ASSERT_EQ(read("SEnglishT", converted), READ);
  EXPECT_EQ(texts(*plain[0]), (Sentences{{U"##defWord##", U"Praha"}, {U"one"}, {}}));
  const auto& meteor = collected.meteor[0]->sentences[0].words;
  EXPECT_EQ(meteor[0], placeholders.meteorWord);
  EXPECT_EQ(meteor[1]->word, meteor[1]->lemma);
  EXPECT_EQ(*meteor[1]->word, U"Praha");
}

TEST_F(LDRReader, TectogrammaticalEndings) {
  struct Case {
    const char* converted;
    ReadOutcome result;
    Sentences words;
  };
  // The end mark is optional at this level, and an empty file is one sentence without words, but
  // each record must be closed by ###EOL###. The expected words of the refused cases are not
  // compared.
  const Case cases[] = {
      {"a 1 s f p m ###EOL###\n###EOF###\n", READ, {{U"a"}}},
      {"a 1 s f p m ###EOL###", READ, {{U"a"}}},
      {"", READ, {{}}},
      {"a 1 s f p m ###EOL###\n#####", READ, {{U"a"}, {}}},
      {"a 1 s f p m\n", UNREADABLE_CONVERSION, {}},
      {"a 1 s f p m son\n", UNREADABLE_CONVERSION, {}},
      {"a one s f p m ###EOL###\n", UNREADABLE_CONVERSION, {}},
  };
  for (const Case& c : cases) {
    plain.clear();
    EXPECT_EQ(read("SEnglishT", c.converted), c.result) << c.converted;
    if (c.result == READ) {
      ASSERT_EQ(plain.size(), 1u);
      EXPECT_EQ(texts(*plain[0]), c.words) << c.converted;
    } else {
      EXPECT_TRUE(plain.empty());
    }
  }
}

TEST(LDRSon, FieldsBetweenSeparators) {
  WordStorage ws;
  WordRecords records;
  const Placeholders placeholders;
  const ReadContext context{ws, records, placeholders};
  struct Case {
    const char* son;
    const char32_t* fields[4];
  };
  // The separator is the three characters "|#|"; a lone "|#" is ordinary text, as in "a|#b".
  // Fields after the fourth are dropped, and absent ones become empty words, not null, so they can
  // be read without a check.
  const Case cases[] = {
      {"dog|#|n.denot|#|PAT|#|n:4", {U"dog", U"n.denot", U"PAT", U"n:4"}},
      {"dog|#|n.denot|#|PAT|#|n:4|#|x", {U"dog", U"n.denot", U"PAT", U"n:4"}},
      {"Dog|#||#|PAT|#|", {U"Dog", U"", U"PAT", U""}},
      {"dog", {U"dog", U"", U"", U""}},
      {"dog|#|n", {U"dog", U"n", U"", U""}},
      {"|#||#||#|", {U"", U"", U"", U""}},
      {"a|#b|#|c", {U"a|#b", U"c", U"", U""}},
  };
  for (const Case& c : cases) {
    LEMetricWord* son = LDRInputParser::parseSon(context, adjustType(c.son));
    EXPECT_EQ(*son->t_lemma, c.fields[0]) << c.son;
    EXPECT_EQ(*son->sempos, c.fields[1]) << c.son;
    EXPECT_EQ(*son->functor, c.fields[2]) << c.son;
    EXPECT_EQ(*son->formeme, c.fields[3]) << c.son;
    // A son's text names neither a parent nor sons of its own, so the parent is null, unlike the
    // absent text fields.
    EXPECT_EQ(son->parent, nullptr);
    EXPECT_TRUE(son->sons.empty());
  }
}

}  // namespace

}  // namespace quorvan
