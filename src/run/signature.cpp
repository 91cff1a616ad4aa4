#include "run/signature.h"

#include <algorithm>

#include "tokenizers/tokenizerRegistry.h"
#include "util/version.h"

namespace quorvan {

namespace {

std::string inputField(const RunSettings& settings) {
  switch (settings.reader) {
    case ReaderKind::PLAIN: return "input:plain";
    case ReaderKind::MTEVAL: return "input:mteval";
    case ReaderKind::LDR: return "input:ldr-" + settings.ldrLayer;
  }
  return {};
}

// The kept share of the sample scores, trunc((1 - level) * 500) per mille cut from each
// end, as the level it amounts to: 0.95, 0.902, or 1 without -cl.
std::string levelField(int cutPerMille) {
  const int kept = 1000 - 2 * cutPerMille;
  if (kept >= 1000) return "cl:1";
  std::string digits = std::to_string(kept);
  digits.insert(0, 3 - std::min<size_t>(digits.size(), 3), '0');
  while (digits.back() == '0') digits.pop_back();
  return "cl:0." + digits;
}

}  // namespace

std::string runSignature(const RunSettings& settings, const std::vector<Metric*>& metrics,
                         const RunResult& result) {
  std::vector<std::string> fields;
  fields.push_back(std::string("quorvan ") + quorvanVersion());
  fields.push_back("refs:" + std::to_string(result.numOfReferences));
  fields.push_back(settings.caseSensitive      ? "case:mixed"
                    : settings.unicodeLowercase ? "case:unicode-lc"
                                                : "case:ascii-lc");
  fields.push_back(inputField(settings));
  if (settings.joinDocs) fields.push_back("docs:joined");
  if (settings.reader != ReaderKind::LDR) {
    fields.push_back(std::string("tok:") + tokenizerOf(settings).name);
  }
  for (const Metric* metric : metrics) fields.push_back(metric->signatureField());
  if (result.drawSeed) {
    fields.push_back("conf:" + std::to_string(result.bootstrapSize));
    if (!settings.getBootstrap) fields.push_back(levelField(settings.confLevel));
    fields.push_back("seed:" + std::to_string(*result.drawSeed));
  }
  if (settings.pairedBootstrapSize > 0) {
    fields.push_back("paired-bs:" + std::to_string(settings.pairedBootstrapSize));
  }
  if (settings.pairedRandomizationTrials > 0) {
    fields.push_back("paired-ar:" + std::to_string(settings.pairedRandomizationTrials));
  }
  if (result.pairedSeed) fields.push_back("paired-seed:" + std::to_string(*result.pairedSeed));

  std::string signature;
  std::vector<std::string_view> written;
  for (const std::string& field : fields) {
    // A metric given twice with the same settings adds nothing.
    if (field.empty() || std::find(written.begin(), written.end(), field) != written.end()) {
      continue;
    }
    if (!written.empty()) signature += '|';
    signature += field;
    written.push_back(field);
  }
  return signature;
}

}  // namespace quorvan
