/*
 * Checks the loading of synonym sets from a WordNet file into a map from words to set indices, and
 * the tool that writes such files. The tests write their input to a temporary folder, load it with
 * the error messages captured, and look words up through the same WordStorage that the loader was
 * given. In these tests a load that yields words returns 2 and a failed one returns 1, and after a
 * failure the map has to be empty.
 */
#include "metrics/synonyms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "support/runTool.h"

namespace quorvan {

namespace {

const std::string OPEN_FAILURE =
    "ERROR: Failure on opening WordNet file 'wn.xml'. Meteor will not use the WordNet module!\n";
const std::string READ_FAILURE =
    "ERROR: Error while reading WordNet synset. Meteor will not use the WordNet module!\n";
const std::string EMPTY =
    "ERROR: WordNet file 'wn.xml' is missing/empty. Meteor will not use the WordNet module!\n";

struct Loaded {
  int result;
  std::string err;
};

// Loads path, reported as wn.xml, with the error stream captured.
Loaded load(const std::string& path, WordStorage& storage, SynonymMap& synonyms) {
  std::ostringstream err;
  // The loader is handed std::cerr itself, so its buffer is swapped for the string's. It has to be
  // put back before err goes out of scope, or later output would go to a destroyed buffer.
  std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
  int result = loadSynonyms(path, "wn.xml", storage, synonyms, std::cerr);
  std::cerr.rdbuf(saved);
  return {result, err.str()};
}

class SynonymFile : public testing::Test {
 protected:
  Loaded loadText(const std::string& content) {
    std::string path = makeTempDir() + "/wn.xml";
    writeFile(path, content);
    return load(path, storage, synonyms);
  }
  // The synset index of a word, -1 when the dictionary lacks it.
  int indexOf(const string_T& word) { return synonyms.find(storage.addWord(word)); }

  // Loading and lookup share this storage, so that a word looked up is the one the loader entered.
  WordStorage storage;
  SynonymMap synonyms;
};

// Sets are numbered from 0 in the order of their closing tags; the first set here has no opening
// tag and still counts.
TEST_F(SynonymFile, SetsEndAtClosingTagsOfAnyCase) {
  Loaded loaded = loadText(
      "<?xml version=\"1.0\"?><WN>"
      "<LITERAL>Car<SENSE>1</SENSE></LITERAL><literal>auto<sense>1</sense></literal></SYNSET>"
      "<SYNSET><LITERAL>dog<SENSE>1</SENSE></LITERAL></synset>"
      "<SYNSET><LITERAL>hound<SENSE>2</SENSE></LITERAL><LITERAL>dog<SENSE>2</SENSE></LITERAL>"
      "</SyNsEt>"
      "<SYNSET><LITERAL>hot dog<SENSE>1</SENSE></LITERAL><LITERAL>ČAJ<SENSE>1</SENSE></LITERAL>"
      "</SYNSET>"
      "<SYNSET><LITERAL>trailing<SENSE>1</SENSE></LITERAL></WN>");
  EXPECT_EQ(loaded.result, 2);
  EXPECT_EQ(loaded.err, "");
  EXPECT_EQ(indexOf(U"car"), 0);  // capitals are folded
  EXPECT_EQ(indexOf(U"Car"), -1);
  EXPECT_EQ(indexOf(U"auto"), 0);
  EXPECT_EQ(indexOf(U"dog"), 1);  // a word of two sets belongs to the first
  EXPECT_EQ(indexOf(U"hound"), 2);
  EXPECT_EQ(indexOf(U"hot dog"), 3);
  EXPECT_EQ(indexOf(U"Čaj"), 3);        // only ASCII capitals are folded
  EXPECT_EQ(indexOf(U"trailing"), -1);  // no closing tag follows
  // The words are car, auto, dog, hound, hot dog and Čaj: the second dog adds no entry, and
  // trailing is left out.
  EXPECT_EQ(synonyms.size(), 6u);
}

TEST_F(SynonymFile, ShortTagAndLiteralWithoutSense) {
  // The first tag has too little text before it to end a set; a literal without a
  // sense element drops the set's literals, but the set still takes its index.
  loadText(
      "</synset><LITERAL>a<SENSE>1</SENSE></LITERAL></SYNSET>"
      "<SYNSET><LITERAL>b<SENSE>1</SENSE></LITERAL><LITERAL>c</LITERAL></SYNSET>"
      "<SYNSET><LITERAL>d<SENSE>1</SENSE></LITERAL></SYNSET>");
  // The leading tag used up no index, so a is in set 0. The set of b and c took index 1 without
  // leaving a word, which puts d in set 2.
  EXPECT_EQ(indexOf(U"a"), 0);
  EXPECT_EQ(indexOf(U"b"), -1);
  EXPECT_EQ(indexOf(U"c"), -1);
  EXPECT_EQ(indexOf(U"d"), 2);
}

TEST_F(SynonymFile, FailuresAndTheirMessages) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    std::string err;
  };
  // A read failure is followed by the empty-file message as well, since the words read before it
  // are dropped and the map ends up empty. In the first bad input \xC3 opens a two-byte character
  // that the bracket cannot complete; in the second, \xFF occurs nowhere in UTF-8.
  const Case cases[] = {
      {"missing", nullptr, OPEN_FAILURE},
      {"empty", "", EMPTY},
      {"no literals", "<SYNSET><ID>1</ID></SYNSET>", EMPTY},
      {"invalid UTF-8 drops what was read",
       "<SYNSET><LITERAL>a<SENSE>1</SENSE></LITERAL></SYNSET>"
       "<SYNSET><LITERAL>\xC3(<SENSE>1</SENSE></LITERAL></SYNSET>",
       READ_FAILURE + EMPTY},
      {"invalid UTF-8 after the last set",
       "<SYNSET><LITERAL>a<SENSE>1</SENSE></LITERAL></SYNSET>\xFF", READ_FAILURE + EMPTY},
  };
  for (const Case& c : cases) {
    // Storage and map are new for each case, so an empty map cannot be confused with one that an
    // earlier case filled.
    WordStorage caseStorage;
    SynonymMap caseSynonyms;
    std::string path = makeTempDir() + "/wn.xml";
    if (c.content != nullptr) writeFile(path, c.content);
    Loaded loaded = load(path, caseStorage, caseSynonyms);
    EXPECT_EQ(loaded.result, 1) << c.name;
    EXPECT_EQ(loaded.err, c.err) << c.name;
    EXPECT_TRUE(caseSynonyms.empty()) << c.name;
  }
}

TEST(WordNetConverter, WritesSetsTheReaderAccepts) {
  std::string dir = makeTempDir();
  writeFile(dir + "/data.noun",
            "  1 This software and database is being provided to you, the LICENSEE\n"
            "02084071 05 n 03 dog 0 domestic_dog 0 Canis_familiaris 0 023 @ 02083346 n 0000 "
            "| a member of the genus Canis\n"
            "10114209 18 n 01 dog 1 001 @ 10113753 n 0000 | a dull unattractive woman\n");
  writeFile(dir + "/data.adj",
            "  1 licence\n"
            "00217728 00 a 02 beautiful 0 beauteous 0 001 ! 00220956 a 0101 | pleasing\n"
            "00218440 00 s 01 pulchritudinous(ip) 0 001 & 00217728 a 0000 | admirably\n");
  // Into a folder that does not exist yet, as include/quorvan/ in a fresh checkout.
  std::string xml = dir + "/include/quorvan/wn.xml";
  ASSERT_EQ(runProgram(QUORVAN_WORDNET_TOOL, {xml, dir + "/data.noun", dir + "/data.adj"}).status,
            0);

  WordStorage storage;
  SynonymMap synonyms;
  ASSERT_EQ(load(xml, storage, synonyms).result, 2);
  auto indexOf = [&](const string_T& word) { return synonyms.find(storage.addWord(word)); };
  EXPECT_EQ(indexOf(U"dog"), 0);
  EXPECT_EQ(indexOf(U"domestic dog"), 0);
  EXPECT_EQ(indexOf(U"canis familiaris"), 0);
  EXPECT_EQ(indexOf(U"beautiful"), 2);
  EXPECT_EQ(indexOf(U"beauteous"), 2);
  EXPECT_EQ(indexOf(U"pulchritudinous"), 3);
  EXPECT_EQ(synonyms.size(), 6u);

  // The output path still holds the file of the successful run above, so the last check shows that
  // a failed run leaves no earlier file behind.
  ToolRun missing = runProgram(QUORVAN_WORDNET_TOOL, {xml, dir + "/missing"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "wordnet2wncze: cannot read " + dir + "/missing\n");
  EXPECT_FALSE(std::filesystem::exists(xml));
}

}  // namespace

}  // namespace quorvan
