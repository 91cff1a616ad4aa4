#include "text/translation.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/corpus.h"
#include "text/textStore.h"

namespace quorvan {

namespace {

using Words = std::vector<int*>;

// Word k of the test: the address of values[k].
struct Vocabulary {
  int* word(size_t k) { return &values[k % values.size()]; }
  std::vector<int> values = std::vector<int>(97);
};

Words sentenceOf(Vocabulary& vocabulary, size_t length, size_t seed) {
  Words words;
  for (size_t k = 0; k < length; ++k) words.push_back(vocabulary.word(seed * 31 + k));
  return words;
}

// Sentences that fill blocks, cross their ends and outgrow them keep their words, and
// the views of earlier sentences stay valid while later ones are added.
TEST(Translation, SentencesKeepTheirWordsAcrossBlocks) {
  Vocabulary vocabulary;
  std::vector<Words> expected;
  Translation<int*> translation;
  for (size_t length : {0, 3, 16383, 2, 40000, 0, 16384, 1, 7, 63, 64, 65, 130, 257}) {
    expected.push_back(sentenceOf(vocabulary, length, expected.size()));
    for (int* word : expected.back()) translation.addWord(word);
    translation.finishSentence();
  }
  translation.addSentence(expected.emplace_back(sentenceOf(vocabulary, 5, 99)));
  ASSERT_EQ(translation.sentences.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& words = translation.sentences[i].words;
    EXPECT_EQ(Words(words.begin(), words.end()), expected[i]) << i;
  }
}

#ifndef __SANITIZE_ADDRESS__
size_t allocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// -d over thousands of one-line files keeps a translation, and with chrF a text store, per
// file: each must cost about what it holds, not a block sized for a large file.
TEST(Translation, ShortTranslationsAndTextsHoldLittleMemory) {
  constexpr size_t FILES = 2000;
  Vocabulary vocabulary;
  const Words sentence = sentenceOf(vocabulary, 12, 1);
  const string_T text(80, U'x');
  const size_t before = allocatedBytes();
  std::list<Translation<int*>> translations;
  std::list<TextStore> texts;
  for (size_t k = 0; k < FILES; ++k) {
    translations.emplace_back().addSentence(sentence, texts.emplace_back().keep(text));
  }
  // Each took 128 KB of words and 1 MB of text when blocks started at their largest.
  EXPECT_LT(allocatedBytes() - before, FILES * 8192);
  EXPECT_EQ(translations.back().sentences[0].text, std::string(80, 'x'));
}

// --join-docs and -d append a short translation per document or file: the joined
// translation holds their words and sentences, not each one's first blocks.
TEST(Translation, AppendingShortTranslationsHoldsLittleMoreThanTheirWords) {
  constexpr size_t DOCUMENTS = 5000;
  Vocabulary vocabulary;
  std::vector<Words> expected;
  for (size_t i = 0; i < 2 * DOCUMENTS; ++i) expected.push_back(sentenceOf(vocabulary, 8, i));
  const size_t before = allocatedBytes();
  Translation<int*> joined;
  for (size_t k = 0; k < DOCUMENTS; ++k) {
    Translation<int*> document;
    document.addSentence(expected[2 * k]);
    document.addSentence(expected[2 * k + 1]);
    joined.append(std::move(document));
  }
  const size_t held = expected.size() * (8 * sizeof(int*) + sizeof(SentenceBlock<int*>));
  EXPECT_LT(allocatedBytes() - before, held * 3 / 2);
  ASSERT_EQ(joined.sentences.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& words = joined.sentences[i].words;
    EXPECT_EQ(Words(words.begin(), words.end()), expected[i]) << i;
  }
}

// One line of a whole document moves block after block as it grows: only the block it
// ends in stays, which here just holds it (the blocks it outgrew would take as much again).
TEST(Translation, ALongSentenceKeepsOneBlock) {
  constexpr size_t WORDS = 1 << 20;
  Vocabulary vocabulary;
  const size_t before = allocatedBytes();
  Translation<int*> translation;
  translation.addSentence(sentenceOf(vocabulary, 3, 1));
  for (size_t k = 0; k < WORDS; ++k) translation.addWord(vocabulary.word(k));
  translation.finishSentence();
  EXPECT_LT(allocatedBytes() - before, WORDS * sizeof(int*) * 3 / 2);
  EXPECT_EQ(translation.sentences[1].words.size(), WORDS);
  EXPECT_EQ(translation.sentences[1].words.back(), vocabulary.word(WORDS - 1));
  EXPECT_EQ(translation.sentences[0].words.size(), 3u);
  EXPECT_EQ(translation.sentences[0].words[2], vocabulary.word(33));
}
#endif

// A later file of a directory continues a translation: its sentences come after, and
// its words stay where they are.
TEST(Translation, AppendingMovesSentencesNotWords) {
  Vocabulary vocabulary;
  Translation<int*> first;
  Translation<int*> second;
  first.addSentence(sentenceOf(vocabulary, 4, 1));
  const Words later = sentenceOf(vocabulary, 20000, 2);
  second.addSentence(later);
  second.addSentence(sentenceOf(vocabulary, 0, 3));
  const int* const* place = second.sentences[0].words.data();
  first.append(std::move(second));
  ASSERT_EQ(first.sentences.size(), 3u);
  EXPECT_TRUE(second.sentences.empty());
  EXPECT_EQ(first.sentences[1].words.data(), place);
  EXPECT_EQ(Words(first.sentences[1].words.begin(), first.sentences[1].words.end()), later);
  first.addSentence(sentenceOf(vocabulary, 3, 4));
  EXPECT_EQ(first.sentences[3].words.size(), 3u);
  EXPECT_EQ(first.sentences[0].words.size(), 4u);
}

// Sentences keep their addresses while their list grows and while it is adopted by another,
// and index and iteration find the same sentences across grown and adopted blocks, empty
// lists among them; sentences added after an adoption follow the adopted ones.
TEST(TranslationSentences, IndexAndIterationAgreeAcrossGrownAndAdoptedBlocks) {
  const std::vector<int*> words(6000);
  std::vector<const SentenceBlock<int*>*> placed;
  std::vector<size_t> ids;
  auto fill = [&](TranslationSentences<int*>& list, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      const size_t id = ids.size();
      placed.push_back(&list.push_back(SentenceBlock<int*>{{words.data(), id}, {}}));
      ids.push_back(id);
    }
  };
  TranslationSentences<int*> all;
  fill(all, 3);
  for (size_t count : {0, 1, 4, 5, 13, 0, 5000}) {
    TranslationSentences<int*> other;
    fill(other, count);
    all.adopt(std::move(other));
    EXPECT_TRUE(other.empty());
  }
  fill(all, 9);
  ASSERT_EQ(all.size(), ids.size());
  size_t i = 0;
  for (const SentenceBlock<int*>& sentence : std::as_const(all)) {
    ASSERT_LT(i, ids.size());
    EXPECT_EQ(&sentence, placed[i]) << i;
    EXPECT_EQ(&all[i], placed[i]) << i;
    EXPECT_EQ(sentence.words.size(), ids[i]) << i;
    ++i;
  }
  EXPECT_EQ(i, ids.size());
  EXPECT_THROW(all.at(ids.size()), std::out_of_range);
}

// A translation that took another's blocks before it had any of its own keeps them when its
// own first sentence outgrows block after block.
TEST(Translation, AppendedBlocksOutliveTheNextLongSentence) {
  Vocabulary vocabulary;
  Translation<int*> first;
  Translation<int*> second;
  const Words earlier = sentenceOf(vocabulary, 20, 1);
  second.addSentence(earlier);
  first.append(std::move(second));
  const Words later = sentenceOf(vocabulary, 40000, 2);
  first.addSentence(later);
  ASSERT_EQ(first.sentences.size(), 2u);
  EXPECT_EQ(Words(first.sentences[0].words.begin(), first.sentences[0].words.end()), earlier);
  EXPECT_EQ(Words(first.sentences[1].words.begin(), first.sentences[1].words.end()), later);
}

// A run's segments hold one sentence per translation; a table of uneven segments (as
// tests build them) keeps them apart too.
TEST(SegmentTable, EvenAndUnevenSegments) {
  Translation<int*> sentences;
  for (int k = 0; k < 6; ++k) sentences.addSentence({});
  std::vector<const SentenceBlock<int*>*> all;
  for (const auto& sentence : sentences.sentences) all.push_back(&sentence);
  SegmentTable<int*> even;
  even.add({all[0], all[1]});
  even.add({all[2], all[3]});
  ASSERT_EQ(even.size(), 2u);
  EXPECT_EQ(even[1][0], all[2]);
  EXPECT_EQ(even[1][1], all[3]);
  SegmentTable<int*> uneven;
  uneven.add({all[0], all[1]});
  uneven.add({all[2]});
  uneven.add({});
  uneven.add({all[3], all[4], all[5]});
  ASSERT_EQ(uneven.size(), 4u);
  EXPECT_EQ(uneven[0].size(), 2u);
  EXPECT_EQ(uneven[1].size(), 1u);
  EXPECT_EQ(uneven[1][0], all[2]);
  EXPECT_TRUE(uneven[2].empty());
  EXPECT_EQ(uneven[3][2], all[5]);
  size_t seen = 0;
  for (const auto segment : uneven) seen += segment.size();
  EXPECT_EQ(seen, 6u);
}

}  // namespace

}  // namespace quorvan
