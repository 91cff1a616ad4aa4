/*
 * Checks how the bytes of plain text files become sentences of words, and how bytes that are not
 * UTF-8 are reported. A test writes its content into a temporary directory and opens it as an
 * InputFile; then either a parser passes the text to a tokenizer, which fills a translation with
 * words, or the test takes the text or the lines straight from the file. Files are read whole,
 * streamed in blocks or cut into pieces, and the results are compared with the expected lines. The
 * last test needs no file: it regroups the sentences of several translations by their index.
 */
#include "input/inputParser.h"

#include <gtest/gtest.h>

#include "support/runTool.h"
#include "text/corpus.h"
#include "text/textStore.h"
#include "tokenizers/segmentPreparer.h"
#include "util/support.h"

namespace quorvan {

namespace {

using enum ReadOutcome;

// Holds copies of the words as strings, because the storage behind the translations ends when
// readPlain returns.
struct PlainReading {
  ReadOutcome result;
  std::vector<std::vector<string_T>> sentences;
};

// The case setting goes to both the context and the tokenizer; keep the two equal, or the reading
// would mix two settings.
PlainReading readPlain(const std::string& content, bool caseSensitive = false) {
  std::string dir = makeTempDir();
  writeFile(dir + "/in.txt", content);
  WordStorage storage;
  WordRecords records;
  const Placeholders placeholders;
  const ReadContext context{storage, records, placeholders, PLAIN_WORDS, caseSensitive};
  NormalInputParser parser(context);  // keeps a reference to the context
  WhiteSpaceTokenizer tokenizer(&storage, caseSensitive);
  InputFile file;
  EXPECT_TRUE(file.open(dir + "/in.txt"));
  CollectedTranslations collected;
  const vectTr& translations = collected.plain;
  // The parser runs while `reading` is being initialized, so the reference bound above already
  // shows the filled list in the loop below.
  PlainReading reading{
      parser.read({dir + "/in.txt", Side::CANDIDATE, &file, &tokenizer}, collected), {}};
  // Zero is allowed as well: when the file yields no translation, the loop does nothing and the
  // sentences stay empty.
  EXPECT_LE(translations.size(), 1u);
  for (const auto& translation : translations) {
    EXPECT_TRUE(translation->sysName.empty());
    for (const auto& sentence : translation->sentences) {
      auto& words = reading.sentences.emplace_back();
      for (SimpleWord word : sentence.words) words.push_back(*word);
    }
  }
  return reading;
}

using Words = std::vector<std::vector<string_T>>;

TEST(PlainReader, LinesBecomeSentences) {
  struct Case {
    std::string content;
    ReadOutcome result;
    Words sentences;
  };
  // No bytes at all give EMPTY, but a lone line break is one sentence without words. A blank line
  // keeps its place, so "a b\n\nc\n" gives three sentences, and the break after "c" opens no
  // fourth. A carriage return separates words like a space. A byte order mark stays part of the
  // first word, which is why "Haus" and "haus" end up different there. Folding changes ASCII
  // letters and leaves the others: "ÉCOLE" becomes "École".
  const Case cases[] = {
      {"", EMPTY, {}},
      {"\n", READ, {{}}},
      {"a b\n\nc\n", READ, {{U"a", U"b"}, {}, {U"c"}}},
      {"a b\nc", READ, {{U"a", U"b"}, {U"c"}}},
      {"  The  cat\tsat \r\n", READ, {{U"the", U"cat", U"sat"}}},
      {"\xEF\xBB\xBFHaus haus\n", READ, {{U"\uFEFFhaus", U"haus"}}},
      {"Ärger ÉCOLE\n", READ, {{U"Ärger", U"École"}}},
  };
  for (const Case& c : cases) {
    PlainReading reading = readPlain(c.content);
    EXPECT_EQ(reading.result, c.result) << c.content;
    EXPECT_EQ(reading.sentences, c.sentences) << c.content;
  }
}

// The same text as in a case above, so only the case setting can make the difference: the capitals
// stay, while spaces, tab and carriage return still separate words.
TEST(PlainReader, CaseSensitiveKeepsCapitals) {
  EXPECT_EQ(readPlain("  The  cat\tsat \r\n", true).sentences, (Words{{U"The", U"cat", U"sat"}}));
}

// 0xC3 announces a two-byte character, but 0x28 is an opening bracket and no continuation byte.
// The valid first line does not turn this into a partial result: read throws.
TEST(PlainReader, InvalidUtf8IsAReadFailure) {
  std::string dir = makeTempDir();
  writeFile(dir + "/bad.txt", "good line\nbad \xC3\x28 line\n");
  WordStorage storage;
  WordRecords records;
  const Placeholders placeholders;
  const ReadContext context{storage, records, placeholders};
  NormalInputParser parser(context);
  WhiteSpaceTokenizer tokenizer(&storage, false);
  InputFile file;
  ASSERT_TRUE(file.open(dir + "/bad.txt"));
  CollectedTranslations collected;
  EXPECT_THROW(parser.read({dir + "/bad.txt", Side::CANDIDATE, &file, &tokenizer}, collected),
               InputReadError);
}

// A run that keeps only the segments' texts reads them as bytes, never decoded: the texts,
// the first line's SGML warning and the place of an invalid sequence are those of the
// decoded reading that a run with words takes.
TEST(PlainReader, TextsReadAsBytesAsWhenDecoded) {
  // What one reading leaves behind; `failure` stays empty when nothing was thrown.
  struct Reading {
    std::vector<std::string> texts;
    std::string warnings;
    std::string failure;
  };
  const std::string dir = makeTempDir();
  // Reads the content once, from bytes when `words` is false and decoded when it is true. Each
  // call overwrites the same file and builds its own storage and store, so no reading can lean on
  // an earlier one.
  auto read = [&dir](const std::string& content, bool caseSensitive, bool words) {
    writeFile(dir + "/in.txt", content);
    WordStorage storage;
    WordRecords records;
    const Placeholders placeholders;
    const ReadContext context{storage, records, placeholders, PLAIN_WORDS, caseSensitive};
    NormalInputParser parser(context);
    TextStore store;
    SegmentPreparer tokenizer(&storage, {false, caseSensitive, &store, words},
                              std::make_unique<WhiteSpaceTokenizer>(&storage, caseSensitive));
    // Makes sure that the two settings really take the two ways of reading; otherwise the
    // comparisons below would hold trivially.
    EXPECT_EQ(tokenizer.readsBytes(), !words);
    InputFile file;
    EXPECT_EQ(file.openStream(dir + "/in.txt", true), InputFile::Opening::OPENED);
    CollectedTranslations collected;
    Reading reading;
    // The error is caught so that the warnings, and the texts stored up to then, are compared for
    // failing input too.
    try {
      parser.read({dir + "/in.txt", Side::CANDIDATE, &file, &tokenizer}, collected);
    } catch (const InputReadError& error) {
      reading.failure = error.detail();
    }
    reading.warnings = file.warnings();
    for (const auto& translation : collected.plain) {
      // The text is copied into a string of its own, because the store ends with this call.
      for (const auto& sentence : translation->sentences) reading.texts.emplace_back(sentence.text);
    }
    return reading;
  };
  // Longer than three blocks and ending in two-byte characters, so that folding and decoding must
  // carry on across block borders.
  const std::string longLine = std::string(3 * InputFile::BLOCK, 'Q') + "\xC3\x89t\xC3\xA9";
  const std::string contents[] = {
      "<tstset setid=\"x\"> The CAT\r\n\nL\xC3\x89T \xF0\x9F\x98\x80 Zz\n" + longLine,
      "ok\nAbc " + longLine + "\nbad \xC3( here\nNever\n",
      "\xFF",
  };
  for (const std::string& content : contents) {
    for (bool caseSensitive : {false, true}) {
      const Reading bytes = read(content, caseSensitive, false);
      const Reading decoded = read(content, caseSensitive, true);
      EXPECT_EQ(bytes.texts, decoded.texts);
      EXPECT_EQ(bytes.warnings, decoded.warnings);
      EXPECT_EQ(bytes.failure, decoded.failure);
    }
  }
  // Equal results could still be equally wrong, so a few values are spelled out. In the first
  // content the carriage return stays in the text, É keeps its capital and the four-byte character
  // passes unchanged. In the second the invalid byte follows "bad " on the third line, hence byte
  // 5.
  const Reading folded = read(contents[0], false, false);
  ASSERT_EQ(folded.texts.size(), 4u);
  EXPECT_EQ(folded.texts[0], "<tstset setid=\"x\"> the cat\r");
  EXPECT_EQ(folded.texts[2], "l\xC3\x89t \xF0\x9F\x98\x80 zz");
  EXPECT_NE(folded.warnings, "");
  EXPECT_EQ(read(contents[1], false, false).failure, "not valid UTF-8 at line 3, byte 5");
}

// Lines and bytes count from 1; the byte is the first one of the invalid sequence,
// counted within its line.
TEST(InputFile, InvalidUtf8IsPlaced) {
  struct Case {
    std::string content;
    std::string detail;
  };
  // The third case has a two-byte é before a sequence that the end of the file cuts off, so the
  // place is byte 3: bytes are counted, not characters. The last two hold sequences that look
  // complete but are not allowed in UTF-8: an overlong form and an encoded surrogate.
  const Case cases[] = {
      {"\xFF", "not valid UTF-8 at line 1, byte 1"},
      {"ab\ncd\xC3(\n", "not valid UTF-8 at line 2, byte 3"},
      {"a\n\n\xC3\xA9\xE2\x82", "not valid UTF-8 at line 3, byte 3"},
      {"ok\r\n\n\nZ\xC0\x80", "not valid UTF-8 at line 4, byte 2"},
      {"\n\xED\xA0\x80\n", "not valid UTF-8 at line 2, byte 1"},
  };
  const std::string dir = makeTempDir();
  for (const Case& c : cases) {
    writeFile(dir + "/in.txt", c.content);
    InputFile file;
    ASSERT_TRUE(file.open(dir + "/in.txt"));
    // Opening succeeds even for invalid content; the error comes only when the text is asked for.
    try {
      file.text();
      ADD_FAILURE() << c.detail;
    } catch (const InputReadError& error) {
      EXPECT_EQ(error.detail(), c.detail);
    }
  }
}

// A stream is read a block at a time; lines that cross blocks, and lines longer than a
// block (long enough for the buffer to be given back after them), come out whole and in
// order, and an invalid sequence far into the file is placed by its line.
TEST(InputFile, StreamedLinesCrossBlocks) {
  std::vector<std::string> lines;
  // The lengths count characters. Every seventh one takes two bytes, so a line of 300 characters
  // has 342 bytes, and block borders can fall inside a character.
  for (size_t length :
       {size_t{0}, size_t{5}, InputFile::BLOCK - 3, size_t{1}, 2 * InputFile::BLOCK + 17, size_t{0},
        size_t{300}, 9 * InputFile::BLOCK + 5, size_t{2}}) {
    std::string line;
    for (size_t k = 0; k < length; ++k) line += k % 7 == 6 ? "\xC3\xA9" : "x";
    lines.push_back(line);
  }
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  const std::string dir = makeTempDir();
  // What follows the final line break: nothing, which must not add an empty line, or a last line
  // without a break, short or longer than nine blocks.
  for (const std::string& last :
       {std::string(), std::string("tail"), std::string(9 * InputFile::BLOCK, 'z')}) {
    writeFile(dir + "/in.txt", content + last);
    InputFile file;
    ASSERT_EQ(file.openStream(dir + "/in.txt", true), InputFile::Opening::OPENED);
    std::vector<std::string> read;
    file.forEachLine([&](stringView_T line) { read.push_back(toUtf8(line)); });
    std::vector<std::string> expected = lines;
    if (!last.empty()) expected.push_back(last);
    EXPECT_EQ(read, expected);
  }
  writeFile(dir + "/in.txt", content + "ok\nbad \xC3(\nnever\n");
  InputFile file;
  ASSERT_EQ(file.openStream(dir + "/in.txt", false), InputFile::Opening::OPENED);
  size_t seen = 0;
  try {
    file.forEachLine([&](stringView_T) { ++seen; });
    ADD_FAILURE() << "invalid UTF-8 read";
  } catch (const InputReadError& error) {
    EXPECT_EQ(error.detail(),
              "not valid UTF-8 at line " + std::to_string(lines.size() + 2) + ", byte 5");
  }
  EXPECT_EQ(seen, lines.size() + 1);
}

// A file read in pieces on threads of their own: each line comes from the piece it starts in,
// so the pieces give every line once and in order, also when one line spans many pieces and
// the pieces in its middle start no line at all.
TEST(InputFile, PiecesGiveEveryLineOnce) {
  const std::string longLine(InputFile::BLOCK + 11, 'x');
  const std::string longerLine(9 * InputFile::BLOCK + 3, 'w');
  struct Case {
    std::vector<std::string> lines;
    std::vector<uint64_t> pieceBytes;
  };
  // The first content has ten bytes without the tail. In pieces of one byte, the piece at byte 0
  // gives "a b" although the line runs on, the pieces at bytes 1 to 3 give nothing, and the one at
  // byte 4 gives the empty line. In the last case a line of more than nine blocks covers whole
  // pieces of four blocks and a byte.
  const Case cases[] = {
      {{"a b", "", "c", "dd"}, {1, 2, 3, 5}},
      {{"a", longLine, "b", longLine + "y", "c"}, {1000, InputFile::BLOCK + 1}},
      {{"a", longerLine, "b", longerLine, longerLine, "c"}, {4 * InputFile::BLOCK + 1}},
  };
  const std::string dir = makeTempDir();
  for (const Case& c : cases) {
    for (const std::string& last : {std::string(), std::string("tail")}) {
      std::string content;
      for (const std::string& line : c.lines) content += line + "\n";
      writeFile(dir + "/in.txt", content + last);
      const uint64_t size = content.size() + last.size();
      std::vector<std::string> expected = c.lines;
      if (!last.empty()) expected.push_back(last);
      for (uint64_t pieceBytes : c.pieceBytes) {
        std::vector<std::string> read;
        // The last piece is cut at the file's size: ten bytes in pieces of three end with the
        // piece from 9 to 10.
        for (uint64_t begin = 0; begin < size; begin += pieceBytes) {
          InputFile piece;
          ASSERT_TRUE(
              piece.openPiece(dir + "/in.txt", begin, std::min(size, begin + pieceBytes), size));
          piece.forEachLine([&](stringView_T line) { read.push_back(toUtf8(line)); });
        }
        EXPECT_EQ(read, expected) << pieceBytes << "-byte pieces, " << size << " bytes";
      }
    }
  }
}

// Two translations of three sentences become three entries of two. The entries point at the
// sentences inside the translations instead of copying them, so the translations must outlive the
// table.
TEST(Regrouping, EntryIHoldsSentenceIOfEveryTranslation) {
  WordStorage storage;
  WhiteSpaceTokenizer tokenizer(&storage, false);
  vectTr translations;
  for (const char* system : {"x", "y"}) {
    auto translation = std::make_unique<Translation<SimpleWord>>();
    for (const char* sentence : {"1", "2", "3"}) {
      tokenizer.parseSentence(adjustType(std::string(system) + sentence), *translation);
    }
    translations.push_back(std::move(translation));
  }
  SegmentTable<SimpleWord> grouped;
  orderTranslations(translations, grouped);
  ASSERT_EQ(grouped.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(grouped[i].size(), 2u);
    EXPECT_EQ(grouped[i][0], &translations[0]->sentences[i]);
    EXPECT_EQ(grouped[i][1], &translations[1]->sentences[i]);
    EXPECT_EQ(*grouped[i][1]->words[0], adjustType(std::string("y") + std::to_string(i + 1)));
  }
}

}  // namespace

}  // namespace quorvan
