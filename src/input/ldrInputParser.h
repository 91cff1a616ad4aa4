#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/ldrConversion.h"
#include "inputParser.h"

// Tree-layer files: an outside converter writes one layer of the file as token records,
// which are read into the plain, word-and-lemma and tree-node translations the selected
// metrics need.
class LDRInputParser : public InputParser {
 public:
  // The layer's last letter gives the level: M morphological, A analytical,
  // T tectogrammatical. An empty layer means "TCzechA".
  LDRInputParser(const ReadContext& context, std::string level);

  // Starts converting the tree-layer files among `files`, which are about to be read in
  // this order, with up to `converters` converters at once. False, after a message, when
  // there is no converter to run.
  bool convertAhead(const std::vector<std::string>& files, unsigned converters);

  // Always -1: this reader works from the file name.
  int parseTranslation(InputFile& stream, vectTr& translations,
                       SentenceTokenizer* sTokenizer) override;
  int parseTranslation(const std::string& fileName, CollectedTranslations& translations,
                       int trType) override;

  // Reads a converted file: 0, 10, 20 or 30. Throws InputReadError when the text is not
  // valid UTF-8 or a record is cut short or malformed; nothing is stored then.
  int extractTranslations(const std::string& fileName, InputFile& input,
                          CollectedTranslations& translations, int trType);
  // A child node from a son entry "t_lemma|#|sempos|#|functor|#|formeme".
  static LEMetricWord* parseSon(const ReadContext& context, stringView_T son);

  const std::string& getLayer() const { return LDRLayer; }
  int getLevel() const { return idLevel; }

  // The converter's path below $LDR_ROOT.
  static inline const char* const CONVERTER = CONVERTER_PATH;

 private:
  // Looked up once; empty when there is none.
  const std::string& converter();
  // What the converter's end and its file give: the result code.
  int readConverted(Conversion& conversion, CollectedTranslations& translations, int trType);

  std::string LDRLayer;
  int idLevel;
  std::optional<std::string> converterPath;
  std::unique_ptr<ConversionQueue> ahead;
};
