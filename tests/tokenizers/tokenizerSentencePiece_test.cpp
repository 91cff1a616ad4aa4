/*
 * Checks how a SentencePiece model file is found and how text is split with it. The lookup tests
 * need no library: they lay out cache directories and compare the path found or the refusal's
 * text. Where the library and its trainer are available, a small model is trained and the
 * tokenizer's output is compared with that of the encoding tool; otherwise only the refusal is
 * checked.
 */
#include "tokenizers/tokenizerSentencePiece.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/runTool.h"
#include "tokenizers/tokenWords.h"
#include "util/diagnostics.h"

namespace quorvan {

namespace {

// The lines Refusal carries, or "" when finding the model succeeded.
std::string lookupRefusal(std::string_view tokenizer, const SentencePieceModelLookup& lookup) {
  try {
    findSentencePieceModel(tokenizer, lookup);
    return "";
  } catch (const Refusal& refusal) {
    return refusal.lines();
  }
}

TEST(SentencePieceModelTest, LooksWhereThePeersCacheTheirModels) {
  const std::string home = makeTempDir();
  const std::string cache = makeTempDir();
  std::filesystem::create_directories(home + "/.sacrebleu/models");
  std::filesystem::create_directories(cache + "/models");
  // The lookup only has to find these files, not load them, so a single byte stands for a model.
  writeFile(home + "/.sacrebleu/models/sacrebleu_tokenizer_spm.model", "x");
  writeFile(cache + "/models/flores200sacrebleuspm", "x");
  writeFile(cache + "/models/spbleu-1k_tokenizer_spm.model", "x");
  writeFile(cache + "/mine.model", "x");

  struct Case {
    const char* tokenizer;
    SentencePieceModelLookup lookup;
    std::string found;
  };
  // Each lookup gives a model file, a cache directory and a home directory. flores101 and spm
  // share one model, and the last case shows a given file winning over both directories.
  const Case cases[] = {
      {"flores101", {"", "", home}, home + "/.sacrebleu/models/sacrebleu_tokenizer_spm.model"},
      {"spm", {"", "", home}, home + "/.sacrebleu/models/sacrebleu_tokenizer_spm.model"},
      {"flores200", {"", cache, home}, cache + "/models/flores200sacrebleuspm"},
      {"spBLEU-1K", {"", cache, home}, cache + "/models/spbleu-1k_tokenizer_spm.model"},
      {"flores101", {cache + "/mine.model", cache, home}, cache + "/mine.model"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findSentencePieceModel(c.tokenizer, c.lookup), c.found) << c.tokenizer;
  }

  // $SACREBLEU replaces the home directory's cache; a missing model names where it looked.
  EXPECT_EQ(lookupRefusal("flores101", {"", cache, home}),
            "ERROR: --tokenizer flores101 found no SentencePiece model at " + cache +
                "/models/sacrebleu_tokenizer_spm.model\n"
                "ERROR: give one with --spm-model FILE; quorvan never downloads one\n");
  // A given file that is missing is refused even though home holds a usable model for spm, and the
  // message then leaves out the hint to give a file.
  EXPECT_EQ(lookupRefusal("spm", {home + "/none.model", "", home}),
            "ERROR: --tokenizer spm found no SentencePiece model at " + home + "/none.model\n");
  EXPECT_NE(lookupRefusal("spm", {cache + "/models", "", home}), "");  // a directory is no model
}

#if defined(QUORVAN_HAVE_SENTENCEPIECE) && defined(QUORVAN_SPM_TRAIN)

// A model trained from the fixture, the same lines encoded by the model's own command-line tool.
TEST(TokenizerSentencePieceTest, PiecesAsSentencePieceEncodes) {
  const std::string dir = makeTempDir();
  const ToolRun trained = runProgram(
      QUORVAN_SPM_TRAIN, {"--input=" QUORVAN_SOURCE_DIR "/tests/tokenizers/fixtures/spm-train.txt",
                          "--model_prefix=" + dir + "/m", "--vocab_size=40", "--model_type=bpe",
                          "--character_coverage=1.0", "--num_threads=1"});
  ASSERT_EQ(trained.status, 0) << trained.err;

  // Leading, trailing and repeated blanks, non-ASCII text and an empty line are all included, as
  // the two outputs must agree on each line.
  const std::string lines = "the cat sat on the floor\n  dogs   and cats \nZürich, 東京!\n\n";
  const ToolRun expected =
      runProgram(QUORVAN_SPM_ENCODE, {"--model=" + dir + "/m.model"}, {}, {}, &lines);
  ASSERT_EQ(expected.status, 0) << expected.err;

  TokenizerSentencePiece tokenizer(dir + "/m.model");
  std::string ours;
  size_t start = 0;
  // Takes one line per newline found, so the input must end in one: text after the last newline
  // would never be tokenized. The empty last line still adds a newline to ours, as the tool's
  // output needs.
  for (size_t end = lines.find('\n'); end != std::string::npos;
       start = end + 1, end = lines.find('\n', start)) {
    ours += tokenWords(tokenizer.clone(), lines.substr(start, end - start)) + '\n';
  }
  EXPECT_EQ(ours, expected.out);
  EXPECT_EQ(tokenWords(tokenizer.clone(), "the cat sat on the floor"),
            "\u2581the \u2581cat \u2581s at \u2581on \u2581the \u2581f l o or");
}

TEST(TokenizerSentencePieceTest, RefusesAFileThatIsNoModel) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/bad.model", "not a model");
  EXPECT_THROW(TokenizerSentencePiece(dir + "/bad.model"), Refusal);
}

#else

// This branch is also built when the library is there but its trainer is not, so the constructor
// has to refuse "model" in both situations.
TEST(TokenizerSentencePieceTest, PiecesAsSentencePieceEncodes) {
  EXPECT_THROW(TokenizerSentencePiece("model"), Refusal);
  GTEST_SKIP() << "built without SentencePiece or its spm_train (install libsentencepiece-dev "
                  "and sentencepiece)";
}

#endif

}  // namespace

}  // namespace quorvan
