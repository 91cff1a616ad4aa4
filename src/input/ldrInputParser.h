#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/inputParser.h"
#include "input/ldrConversion.h"

namespace quorvan {

// Tree-layer files: an outside converter writes one layer of the file as token records,
// which are read into the plain, word-and-lemma and tree-node translations the selected
// metrics need.
class LDRInputParser : public InputParser {
 public:
  // The layer's last letter gives the level: M morphological, A analytical,
  // T tectogrammatical. An empty layer means "TCzechA". What the converters and the reading
  // print goes to messages, each file's in its turn.
  LDRInputParser(const ReadContext& context, std::string level, std::ostream& messages);
  // Stops the conversions still running.
  ~LDRInputParser() override;

  // Starts converting and reading the tree-layer files among `files`, which are about to
  // be read in this order, on up to `threads` threads; once per reader. Throws a Refusal
  // when there is no converter to run.
  void convertAhead(const std::vector<std::string>& files, unsigned threads);

  // The converter reads the file itself, so this reader is given the path alone.
  bool readsStream() const override { return false; }
  ReadOutcome read(const FileToRead& file, CollectedTranslations& translations) override;

  // Reads a converted file: READ, UNKNOWN_SIDE, NO_TREE_NODES or UNSUPPORTED_LEVEL. Throws
  // InputReadError when the text is not valid UTF-8 or a record is cut short or malformed;
  // nothing is stored then.
  ReadOutcome extractTranslations(const std::string& fileName, InputFile& input,
                                  CollectedTranslations& translations, Side side);
  // A child node from a son entry "t_lemma|#|sempos|#|functor|#|formeme".
  static LEMetricWord* parseSon(const ReadContext& context, stringView_T son);
  static LEMetricWord* parseSon(WordStorage& words, WordRecords& records, stringView_T son);

  const std::string& getLayer() const { return LDRLayer; }
  int getLevel() const { return idLevel; }

  // The converter's path below $LDR_ROOT.
  static inline const char* const CONVERTER = CONVERTER_PATH;

 private:
  struct ReadAhead;

  // Looked up once; empty when there is none.
  const std::string& converter();
  // The file taken from those read ahead, or null when it is to be converted now.
  ReadAhead* takeReadAhead(const std::string& fileName, Side side);
  // What the converter's end and its file give. Word records go to `records`, messages to
  // `messages`; safe on several threads, each with its own.
  ReadOutcome readConverted(Conversion& conversion, WordRecords& records,
                            CollectedTranslations& translations, Side side, std::ostream& messages);
  ReadOutcome extract(const std::string& fileName, InputFile& input, WordRecords& records,
                      CollectedTranslations& translations, Side side, std::ostream& messages);

  std::string LDRLayer;
  std::ostream& messages;
  int idLevel;
  std::optional<std::string> converterPath;
  // Declared before `ahead`, whose threads fill them in.
  std::vector<std::unique_ptr<ReadAhead>> readAhead;
  std::unique_ptr<ConversionsAhead> ahead;
};

}  // namespace quorvan
