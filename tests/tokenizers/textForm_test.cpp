/*
 * Checks that one line can be tokenized in several forms at once, each with its own folding,
 * splitting and normalizing steps. The first form's sentence goes into the translation's main
 * list, and the others hang off it as a chain of otherForm links into per-form stores. The tests
 * follow that chain directly, after translations are appended, and through the corpus tables built
 * per form.
 */
#include "tokenizers/textForm.h"

#include <gtest/gtest.h>

#include "text/corpus.h"
#include "util/support.h"

namespace quorvan {

namespace {

std::string joined(const SentenceBlock<SimpleWord>& sentence) {
  std::string text;
  for (SimpleWord word : sentence.words) text += (text.empty() ? "" : " ") + toUtf8(*word);
  return text;
}

class TextFormTest : public ::testing::Test {
 protected:
  // Builds one tokenizer per form, in the order given, and hands them to the one that runs them
  // all. That order fixes the order of the links, and so of the lines that forms() returns.
  std::unique_ptr<SentenceTokenizer> formsOf(const std::vector<TextForm>& forms,
                                             unsigned storeTransl = PLAIN_WORDS) {
    std::vector<std::unique_ptr<SentenceTokenizer>> tokenizers;
    for (const TextForm& form : forms) {
      tokenizers.push_back(makeFormTokenizer(form, storeTransl, words, texts, nullptr));
    }
    return std::make_unique<FormsTokenizer>(&words, std::move(tokenizers));
  }
  // The words of each form of the sentence, one line per form.
  static std::string forms(const SentenceBlock<SimpleWord>& sentence) {
    std::string lines;
    // The sentence itself is the first form, so the walk starts there and ends at the null link of
    // the last.
    for (const auto* form = &sentence; form != nullptr; form = form->otherForm) {
      lines += joined(*form) + '\n';
    }
    return lines;
  }
  // As fixture members these outlive the tokenizers and translations local to a test, whose words
  // are still read after parsing.
  WordStorage words;
  TextStore texts;
};

using Folding = TextForm::Folding;

TEST_F(TextFormTest, EachFormFoldsAndSplitsItsOwnWay) {
  const TextForm cased13a{Folding::NONE, "13a", {}};
  const TextForm asciiSpace{Folding::ASCII, "space", {}};
  const TextForm unicodeSpace{Folding::UNICODE, "space", {}};
  const TextForm terNormalized{Folding::ASCII, "space", {false, true, false, false}};
  const TextForm casedTerNoPunct{Folding::NONE, "space", {false, false, true, false}};
  auto tokenizer = formsOf({cased13a, asciiSpace, unicodeSpace, terNormalized, casedTerNoPunct});
  Translation<SimpleWord> into;
  const auto& sentence = tokenizer->parseSentence(U"Ärger &QUOT;Bob's&QUOT; (x).", into);
  EXPECT_EQ(forms(sentence),
            "Ärger & QUOT ; Bob's & QUOT ; ( x ) .\n"
            "Ärger &quot;bob's&quot; (x).\n"
            "ärger &quot;bob's&quot; (x).\n"
            // tercom lowercases before it normalizes, so the entity is decoded.
            "ärger \" bob 's \" ( x ) .\n"
            "Ärger &QUOTBob's&QUOT x\n");
  ASSERT_EQ(into.sentences.size(), 1u);
  // The main list holds form 0, so store k holds form k + 1: store 0 has the second form and store
  // 3 the fifth, four links on.
  EXPECT_EQ(&into.formStore(0).sentences.front(), sentence.otherForm);
  EXPECT_EQ(&into.formStore(3).sentences.front(),
            sentence.otherForm->otherForm->otherForm->otherForm);
}

// A file is read in pieces that are appended: the further forms stay where the sentences point,
// and the corpus tables of each form follow the links.
TEST_F(TextFormTest, AppendedPiecesKeepTheirFormsAndTheCorpusTablesThem) {
  auto tokenizer = formsOf({{Folding::NONE, "space", {}}, {Folding::ASCII, "13a", {}}});
  Translation<SimpleWord> whole;
  tokenizer->parseSentence(U"A,b", whole);
  for (const char32_t* line : {U"C.", U"D"}) {
    // Each piece dies at the end of its round, so the links in whole stay valid only if append
    // takes over the further forms along with the sentences.
    Translation<SimpleWord> piece;
    tokenizer->parseSentence(line, piece);
    whole.append(std::move(piece));
  }
  Translation<SimpleWord> reference;
  for (const char32_t* line : {U"A, b", U"c", U"d!"}) tokenizer->parseSentence(line, reference);

  Corpus corpus;
  for (size_t i = 0; i < 3; ++i) {
    corpus.candidates.add({&whole.sentences[i]});
    corpus.references.add({&reference.sentences[i]});
  }
  corpus.tableForms(2);
  std::string seen;
  for (size_t form = 0; form < 2; ++form) {
    for (size_t i = 0; i < 3; ++i) {
      seen += joined(*corpus.candidatesIn(form)[i][0]) + '|' +
              joined(*corpus.referencesIn(form)[i][0]) + '\n';
    }
  }
  // Three lines of form 0, then three of form 1. "A,b" and "A, b" differ when split at blanks, but
  // both become "a , b" in the second form.
  EXPECT_EQ(seen, "A,b|A, b\nC.|c\nD|d!\na , b|a , b\nc .|c\nd|d !\n");
}

// The capital A-umlaut tells the foldings apart: Unicode folding lowers it in the kept text, where
// ASCII folding would leave it.
TEST_F(TextFormTest, KeptTextsAreFoldedLikeTheirForm) {
  auto tokenizer = formsOf({{Folding::NONE, "space", {}}, {Folding::UNICODE, "space", {}}},
                           PLAIN_WORDS | SEGMENT_TEXT);
  Translation<SimpleWord> into;
  const auto& sentence = tokenizer->parseSentence(U"Ärger Ab", into);
  EXPECT_EQ(sentence.text, "Ärger Ab");
  EXPECT_EQ(sentence.otherForm->text, "ärger ab");
}

}  // namespace

}  // namespace quorvan
