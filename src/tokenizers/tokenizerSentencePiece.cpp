/*
 * Finds a SentencePiece model file and encodes text with it into pieces joined by blanks. The
 * public constructor loads the file and delegates to the private one, which clone also uses, so
 * copies hold the same const model but separate work buffers. Without QUORVAN_HAVE_SENTENCEPIECE
 * the class still compiles, but its public constructor throws.
 */
#include "tokenizers/tokenizerSentencePiece.h"

#include <sys/stat.h>

#include <cstdlib>

#include "util/diagnostics.h"
#include "util/support.h"

#ifdef QUORVAN_HAVE_SENTENCEPIECE
#include <sentencepiece_processor.h>
#endif

namespace quorvan {

namespace {

// stat follows symbolic links, so a link to a model file counts, while a directory does not.
bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string_view cachedModelName(std::string_view tokenizer) {
  if (tokenizer == "flores200") return "flores200sacrebleuspm";
  if (tokenizer == "spBLEU-1K") return "spbleu-1k_tokenizer_spm.model";
  return "sacrebleu_tokenizer_spm.model";  // flores101, and spm without a model of its own
}

}  // namespace

SentencePieceModelLookup SentencePieceModelLookup::fromEnvironment(std::string modelFile) {
  const char* sacrebleu = std::getenv("SACREBLEU");
  const char* home = std::getenv("HOME");
  // getenv gives null for an unset variable, from which a std::string must not be built.
  return {std::move(modelFile), sacrebleu != nullptr ? sacrebleu : "", home != nullptr ? home : ""};
}

std::string findSentencePieceModel(std::string_view tokenizer,
                                   const SentencePieceModelLookup& lookup) {
  // A file given by the user serves whatever the tokenizer name, and there is no fall-back to the
  // cache when it is missing.
  std::string path = lookup.modelFile;
  if (path.empty()) {
    const std::string directory = !lookup.sacrebleuDirectory.empty()
                                      ? lookup.sacrebleuDirectory
                                      : lookup.homeDirectory + "/.sacrebleu";
    // With no SACREBLEU and HOME=/home/u, "flores200" gives
    // /home/u/.sacrebleu/models/flores200sacrebleuspm.
    path = directory + "/models/" + std::string(cachedModelName(tokenizer));
  }
  if (isRegularFile(path)) return path;
  std::string lines = "ERROR: --tokenizer " + std::string(tokenizer) +
                      " found no SentencePiece model at " + path + '\n';
  // The hint would be pointless to someone who already gave a file.
  if (lookup.modelFile.empty()) {
    lines += "ERROR: give one with --spm-model FILE; quorvan never downloads one\n";
  }
  throw Refusal(lines);
}

#ifdef QUORVAN_HAVE_SENTENCEPIECE

struct TokenizerSentencePiece::Model {
  sentencepiece::SentencePieceProcessor processor;
};

namespace {

std::shared_ptr<const TokenizerSentencePiece::Model> loadModel(const std::string& modelFile) {
  auto model = std::make_shared<TokenizerSentencePiece::Model>();
  const auto status = model->processor.Load(modelFile);
  if (!status.ok()) {
    throw Refusal("ERROR: SentencePiece cannot load the model " + modelFile + ": " +
                  status.ToString() + '\n');
  }
  return model;
}

}  // namespace

TokenizerSentencePiece::TokenizerSentencePiece(const std::string& modelFile)
    : TokenizerSentencePiece(loadModel(modelFile)) {}

void TokenizerSentencePiece::tokenize(stringView_T text, string_T& out) {
  // The buffers are members so that their capacity is reused from line to line; for that reason
  // one object must not tokenize in two threads at once.
  line = toUtf8(text);
  pieces.clear();
  model->processor.Encode(line, &pieces);
  joined.clear();
  for (const std::string& piece : pieces) {
    // The blank goes before every piece but the first, so pieces "a", "b" give "a b" with none
    // trailing.
    if (!joined.empty()) joined.push_back(' ');
    joined += piece;
  }
  out = adjustType(joined);
}

#else

struct TokenizerSentencePiece::Model {};

TokenizerSentencePiece::TokenizerSentencePiece(const std::string&) {
  throw Refusal(
      "ERROR: the SentencePiece tokenizers need SentencePiece, which this build of quorvan "
      "lacks; install libsentencepiece-dev, then build quorvan again\n");
}

// No object gets this far, since the public constructor above always throws and clone needs an
// existing object.
void TokenizerSentencePiece::tokenize(stringView_T text, string_T& out) { out.assign(text); }

#endif

TokenizerSentencePiece::TokenizerSentencePiece(std::shared_ptr<const Model> model)
    : model(std::move(model)) {}

TokenizerSentencePiece::~TokenizerSentencePiece() = default;

std::unique_ptr<TokenizerSentencePiece> TokenizerSentencePiece::clone() const {
  // make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<TokenizerSentencePiece>(new TokenizerSentencePiece(model));
}

}  // namespace quorvan
