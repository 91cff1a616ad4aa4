/*
 * Runs the converter script from the source tree on a fixture file and checks what LDRInputParser
 * stores. One file is read at two layers: the tree layer fills nodes with their sons, the
 * analytical layer fills plain and METEOR words. The fixture points LDR_ROOT at the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "input/ldrInputParser.h"
#include "text/wordStorage.h"

namespace quorvan {

namespace {

const std::string FIXTURES = std::string(QUORVAN_SOURCE_DIR) + "/tests/input/fixtures";

// The reader running the shipped converter.
class LDRThroughConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LDR_ROOT", QUORVAN_SOURCE_DIR, 1);
    placeholders.word = ws.addWord(U"##defWord##");
    placeholders.meteorWord = records.meteorWord(placeholders.word, placeholders.word);
  }
  // The variable belongs to the whole process and would reach later tests.
  void TearDown() override { unsetenv("LDR_ROOT"); }
  WordStorage ws;
  WordRecords records;
  Placeholders placeholders;
  ReadContext context{ws, records, placeholders};
  CollectedTranslations collected;
  vectTr& plain = collected.plain;
};

TEST_F(LDRThroughConverter, ReadsEachLevelOfAShippedFile) {
  std::string file = FIXTURES + "/ref.ldr";
  // Each parser is built after the kinds of words to store have been set.
  context.storeTransl = LEMETRIC_WORDS;
  LDRInputParser tree(context, "SEnglishT", std::cerr);
  ASSERT_EQ(tree.read({file, Side::REFERENCE}, collected), ReadOutcome::READ);
  ASSERT_EQ(collected.nodes.size(), 1u);
  const auto& nodes = collected.nodes[0]->sentences[0].words;
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(*nodes[1]->t_lemma, U"sit");
  EXPECT_EQ(*nodes[1]->formeme, U"v:fin");
  ASSERT_EQ(nodes[1]->sons.size(), 1u);
  EXPECT_EQ(*nodes[1]->sons[0]->functor, U"ACT");

  context.storeTransl = PLAIN_WORDS | METEOR_WORDS;
  LDRInputParser analytical(context, "SEnglishA", std::cerr);
  ASSERT_EQ(analytical.read({file, Side::REFERENCE}, collected), ReadOutcome::READ);
  // The first reading stored nodes only, so this is the first plain translation.
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(plain[0]->sentences.size(), 2u);
  const auto& words = collected.meteor[0]->sentences[1].words;
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(*words[0]->word, U"dogs");
  EXPECT_EQ(*words[0]->lemma, U"dog");
  // The plain word is the lemma, while the METEOR word above keeps the form "dogs".
  EXPECT_EQ(*plain[0]->sentences[1].words[0], U"dog");
}

}  // namespace

}  // namespace quorvan
