/*
 * Splits one UTF-8 segment into words with the tokenizer the registry holds under a name. The
 * resources, word storage and translation are built afresh for each call.
 */
#include "api/tokenize.h"

#include "text/translation.h"
#include "text/wordStorage.h"
#include "tokenizers/tokenizerRegistry.h"
#include "tokenizers/tokenizerResources.h"
#include "util/diagnostics.h"
#include "util/support.h"

namespace quorvan {

std::vector<std::string> tokenizeText(std::string_view text, const std::string& tokenizer,
                                      const std::string& spmModel) {
  const TokenizerRow* row = findTokenizer(tokenizer);
  // An unknown name is refused before the text is decoded or resources are set up.
  if (row == nullptr) throw Refusal("ERROR: Unknown tokenizer " + tokenizer + '\n');
  string_T line;
  if (!decodeUtf8(text, line)) throw Refusal("ERROR: A segment is not valid UTF-8\n");
  TokenizerResources resources(SentencePieceModelLookup::fromEnvironment(spmModel));
  WordStorage words;
  Translation<SimpleWord> translation;
  const auto& sentence = row->make(&words, true, resources)->parseSentence(line, translation);
  std::vector<std::string> tokens;
  // Each word is copied out as UTF-8, since words and translation end with this call.
  for (SimpleWord word : sentence.words) tokens.push_back(toUtf8(*word));
  return tokens;
}

}  // namespace quorvan
