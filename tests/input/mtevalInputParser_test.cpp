/*
 * Writes small SGML test sets to temporary files, reads them with the parser and compares the
 * outcome and the documents with what is expected. The parse helper does the whole trip: it opens
 * the file in full or as a stream, sets up the storage, tokenizer and context the parser works on,
 * and copies the words out. The first tests fix the syntax: tags, system names, joined lines, and
 * what is left after a broken set. The later ones pad a set so that its interesting bytes fall at
 * the end of a read block, then hold the streamed reading against the whole one.
 */
#include "input/mtevalInputParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

namespace {

using enum ReadOutcome;

using Sentences = std::vector<std::vector<string_T>>;

// One translation as plain values. The defaulted comparison checks name and sentences together, so
// a test can compare whole documents at once.
struct Document {
  string_T name;
  Sentences sentences;
  bool operator==(const Document&) const = default;
};

// The documents are filled in whatever the outcome is, because a set that ends in BAD_SYNTAX still
// yields those completed before the error.
struct Parsed {
  ReadOutcome result;
  std::vector<Document> documents;
};

// Opened in full, the file reaches the parser in one piece; as a stream, a block at a time.
Parsed parse(const std::string& content, bool streamed = false, bool joinDocs = false) {
  std::string path = makeTempDir() + "/set.sgm";
  writeFile(path, content);
  InputFile file;
  if (streamed) {
    EXPECT_EQ(file.openStream(path, false), InputFile::Opening::OPENED);
  } else {
    EXPECT_TRUE(file.open(path));
  }
  WordStorage storage;
  WordRecords records;
  WhiteSpaceTokenizer tokenizer(&storage, false);
  // The parser keeps a reference to its context: it must outlive the parser's use.
  Placeholders placeholders;
  ReadContext context{storage, records, placeholders};
  context.joinDocs = joinDocs;
  MTevalInputParser parser(context);
  CollectedTranslations collected;
  // Bound before the parser runs, this reference sees the translations that the read below adds to
  // collected.
  const vectTr& translations = collected.plain;
  Parsed parsed{parser.read({file.getName(), Side::CANDIDATE, &file, &tokenizer}, collected), {}};
  for (const auto& translation : translations) {
    Document document{translation->sysName, {}};
    for (const auto& sentence : translation->sentences) {
      std::vector<string_T>& words = document.sentences.emplace_back();
      // Words are copied into strings because the storage they were read into is local to this
      // function and is gone when the result is looked at.
      for (SimpleWord word : sentence.words) words.push_back(*word);
    }
    parsed.documents.push_back(document);
  }
  return parsed;
}

// Just the system names, for tests in which the sentences do not matter.
std::vector<string_T> names(const Parsed& parsed) {
  std::vector<string_T> result;
  for (const Document& document : parsed.documents) result.push_back(document.name);
  return result;
}

}  // namespace

// Opening tags count in either case, the order of attributes does not matter, and one docid under
// two sysids gives two translations. The empty second segment stays as an empty sentence; if it
// were dropped, the third segment would move up and no longer line up with the other translation.
TEST(MTevalInputParser, ReadsOneTranslationPerDocument) {
  Parsed parsed = parse(
      "  <TstSet setid=\"t\" srclang=\"cz\">\n"
      "<DOC docid=\"d1\" sysid=\"A\">\n<seg id=1>One two</seg>\n<SEG id=2></seg>\n"
      "<seg id=3>Three</seg>\n</DOC>\n"
      "<doc sysid=\"B\" docid=\"d1\"><seg>four</seg><seg>five six</seg><seg>seven</seg></doc>\n"
      "</tstset>\n");
  EXPECT_EQ(parsed.result, READ);
  ASSERT_EQ(parsed.documents.size(), 2u);
  EXPECT_EQ(parsed.documents[0], (Document{U"a", {{U"one", U"two"}, {}, {U"three"}}}));
  EXPECT_EQ(parsed.documents[1], (Document{U"b", {{U"four"}, {U"five", U"six"}, {U"seven"}}}));
}

TEST(MTevalInputParser, SystemNameIsTheQuotedSysidInLowerCase) {
  struct Case {
    const char* header;
    string_T name;
  };
  // Spaces around the equals sign are allowed, but a value without quotes gives an empty name,
  // just as a missing sysid does. Only ASCII letters are lowered: in the second case Q becomes q
  // while the accented capital stays.
  const Case cases[] = {
      {"<doc docid=\"x\" SysID = \"MT_One 2\">", U"mt_one 2"},
      {"<doc sysid=\"\xC3\x89Q\">", U"\u00C9q"},
      {"<doc docid=\"x\">", U""},
      {"<doc sysid=abc>", U""},
      {"<doc>", U""},
  };
  for (const Case& c : cases) {
    // The segment's text holds a sysid of its own, which must not be taken for the name when the
    // header has none.
    std::string set = std::string("<refset>") + c.header + "<seg>sysid=\"z\"</seg></doc></refset>";
    Parsed parsed = parse(set);
    EXPECT_EQ(parsed.result, READ) << c.header;
    EXPECT_EQ(names(parsed), std::vector<string_T>{c.name}) << c.header;
  }
}

// A line feed is removed with nothing put in its place, so "ca", feed, "t" reads as "cat", while
// "on", feed, space, "the" stays two words thanks to the space. The same joining makes a tag split
// over two lines a tag again. Segments in the headline count like others, and entities and inner
// markup stay as written.
TEST(MTevalInputParser, WrappersAreSkippedAndLinesJoined) {
  Parsed parsed = parse(
      "<refset>\n<doc sysid=\"r\">\n<HL><seg>Head line</seg></hl>\n"
      "<p>\n<seg>the ca\nt sat</seg>\n<seg>on\n the mat</seg>\n</P>\n"
      "<se\ng id=4>&amp; <i>x</i></seg></doc></refset>");
  EXPECT_EQ(parsed.result, READ);
  ASSERT_EQ(parsed.documents.size(), 1u);
  EXPECT_EQ(parsed.documents[0].sentences, (Sentences{{U"head", U"line"},
                                                      {U"the", U"cat", U"sat"},
                                                      {U"on", U"the", U"mat"},
                                                      {U"&amp;", U"<i>x</i>"}}));
}

TEST(MTevalInputParser, BrokenSetsKeepTheDocumentsCompletedSoFar) {
  struct Case {
    const char* name;
    std::string content;
    ReadOutcome result;
    std::vector<string_T> documents;
  };
  // A set with one complete document and no closing tag; each case that builds on it adds its own
  // ending, and "a" must be there whatever follows.
  const std::string one = "<tstset><doc sysid=\"a\"><seg>x</seg></doc>";
  // Text before any set is no syntax error but ends the reading with no documents. A file of line
  // feeds alone is EMPTY, whereas one with a space and a tab is READ. Closing a segment is
  // stricter than opening one: </SEG> does not close it.
  const Case cases[] = {
      {"second set ignored",
       one + "</tstset><tstset><doc sysid=\"b\"><seg>y</seg></doc></tstset>",
       READ,
       {U"a"}},
      {"either closing tag closes", one + "</REFSET>", READ, {U"a"}},
      {"no set", "a plain line\n<tstset><doc sysid=\"b\"><seg>y</seg></doc></tstset>", READ, {}},
      {"blank file", " \n\t", READ, {}},
      {"empty file", "", EMPTY, {}},
      {"line feeds only", "\n\n", EMPTY, {}},
      {"set not closed", one, BAD_SYNTAX, {U"a"}},
      {"document not closed", one + "<doc sysid=\"b\"><seg>y</seg></tstset>", BAD_SYNTAX, {U"a"}},
      {"segment not closed", one + "<doc sysid=\"b\"><seg>y</doc></tstset>", BAD_SYNTAX, {U"a"}},
      {"closing segment tag in capitals",
       one + "<doc sysid=\"b\"><seg>y</SEG></doc></tstset>",
       BAD_SYNTAX,
       {U"a"}},
      {"segment tag not closed",
       one + "<doc sysid=\"b\"><seg y</seg></doc></tstset>",
       BAD_SYNTAX,
       {U"a"}},
      {"text between segments",
       one + "<doc sysid=\"b\"><seg>y</seg>z</doc></tstset>",
       BAD_SYNTAX,
       {U"a"}},
      {"text between documents", one + "z</tstset>", BAD_SYNTAX, {U"a"}},
      {"paragraph left open for the next document",
       "<tstset><doc sysid=\"a\"><p><seg>x</seg></doc><doc sysid=\"b\"><p><seg>y</seg></p></doc>"
       "</tstset>",
       BAD_SYNTAX,
       {U"a"}},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.content);
    EXPECT_EQ(parsed.result, c.result) << c.name;
    EXPECT_EQ(names(parsed), c.documents) << c.name;
  }
}

// With --join-docs a document is read into its system's translation: one left unfinished is
// taken out again, whether it began the system or continued it.
TEST(MTevalInputParser, UnfinishedJoinedDocumentIsTakenOut) {
  struct Case {
    const char* name;
    std::string rest;
    ReadOutcome result;
    std::vector<Document> documents;
  };
  // The set is left open here, so each rest continues it and decides how it ends.
  const std::string first = "<tstset><doc docid=\"1\" sysid=\"a\"><seg>x</seg></doc>";
  // In "continuing", the segment y was complete before z broke off, yet both go and only x
  // remains, since documents are taken back whole. In "beginning", system b disappears altogether
  // and does not stay behind as an empty translation.
  const Case cases[] = {
      {"joined",
       "<doc docid=\"2\" sysid=\"a\"><seg>y</seg></doc></tstset>",
       READ,
       {{U"a", {{U"x"}, {U"y"}}}}},
      {"continuing",
       "<doc docid=\"2\" sysid=\"a\"><seg>y</seg><seg>z</doc></tstset>",
       BAD_SYNTAX,
       {{U"a", {{U"x"}}}}},
      {"beginning",
       "<doc docid=\"2\" sysid=\"b\"><seg>y</seg></tstset>",
       BAD_SYNTAX,
       {{U"a", {{U"x"}}}}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(first + c.rest, false, true);
    EXPECT_EQ(parsed.result, c.result) << c.name;
    EXPECT_EQ(parsed.documents, c.documents) << c.name;
  }
}

// The byte C3 opens a two-byte sequence, and "(" cannot continue it. Such input ends in an
// exception and not in a ReadOutcome.
TEST(MTevalInputParser, InvalidUtf8IsAReadError) {
  EXPECT_THROW(parse("<tstset><doc sysid=\"a\"><seg>\xC3(</seg></doc></tstset>"), InputReadError);
}

// A set that begins with a segment as long as a read block, so that what follows it meets
// the block's end at each of a few places.
std::string longFirstSegment(size_t shift, const std::string& rest) {
  const std::string head = "<tstset>\n<doc sysid=\"a\"><seg>";
  // The rest begins exactly shift bytes before the first block ends: with shift 0 it starts the
  // second block, with shift 2 its first two bytes still belong to the first.
  return head + std::string(InputFile::BLOCK - head.size() - shift, 'x') + rest;
}

// A tag, a character or a line feed cut by a block's end reads as in the whole file.
TEST(MTevalInputParser, BlockEndsInsideTagsAndCharacters) {
  const std::string pieces[] = {"\xE6\x97\xA5", "\xF0\x9F\x98\x80", "</seg>", "<seg>", "\n"};
  for (const std::string& piece : pieces) {
    // Shifts 0 to 6 take the longest piece, the six bytes of "</seg>", from wholly behind the
    // block's end through every cut to wholly before it. At shift 2, "</" ends one block and
    // "seg>" begins the next.
    for (size_t shift = 0; shift < 7; ++shift) {
      const std::string set =
          longFirstSegment(shift, piece + " z</seg>\n<seg>\xC3\xA9t\xC3\xA9</seg></doc></tstset>");
      const Parsed whole = parse(set);
      const Parsed streamed = parse(set, true);
      // The whole reading is the measure, so a piece need not leave the set well formed; both ways
      // must then fail alike.
      EXPECT_EQ(streamed.result, whole.result) << piece << " " << shift;
      EXPECT_EQ(streamed.documents, whole.documents) << piece << " " << shift;
    }
  }
  // A check against fixed words, as two readings could agree and both be wrong. The space is the
  // block's last byte and the three-byte character opens the next block.
  const Parsed parsed = parse(longFirstSegment(1, " \xE6\x97\xA5 z</seg></doc></tstset>"), true);
  ASSERT_EQ(parsed.documents.size(), 1u);
  EXPECT_EQ(parsed.documents[0].sentences[0].back(), U"z");
  EXPECT_EQ(parsed.documents[0].sentences[0][1], U"\u65E5");
}

// Past the first block, an invalid sequence is still placed by its line and byte in the file,
// and one cut short by the end of the file is invalid.
TEST(MTevalInputParser, InvalidSequenceBeyondTheFirstBlock) {
  struct Case {
    std::string rest;
    std::string detail;
  };
  const Case cases[] = {
      {"</seg>\n<seg>ab\xFF</seg></doc></tstset>", "not valid UTF-8 at line 3, byte 8"},
      {"\xFF</seg></doc></tstset>",
       "not valid UTF-8 at line 2, byte " + std::to_string(InputFile::BLOCK - 8)},
      {"</seg></doc></tstset>\n\xE6\x97", "not valid UTF-8 at line 3, byte 1"},
  };
  for (const Case& c : cases) {
    try {
      parse(longFirstSegment(0, c.rest), true);
      // Without this, a parse that throws nothing would pass unnoticed.
      ADD_FAILURE() << c.detail;
    } catch (const InputReadError& error) {
      EXPECT_EQ(error.detail(), c.detail);
    }
  }
}

}  // namespace quorvan
