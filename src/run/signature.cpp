/*
 * Builds the signature by collecting fields in a fixed order and joining them at the end. Settings
 * give the reading and test options, each metric gives its own field, and the result gives the
 * seeds and sizes used, so it must be filled in before the call. The helpers turn one setting into
 * one field, and addTextFields adds only what departs from the run's common text form. Since the
 * line is meant for comparison, changing the order or spelling of a field makes equal runs look
 * different.
 */
#include "run/signature.h"

#include <algorithm>

#include "run/metricConventions.h"
#include "tokenizers/segmentTokenizer.h"
#include "tokenizers/tokenizerJaMecab.h"
#include "tokenizers/tokenizerRegistry.h"
#include "util/support.h"
#include "util/version.h"

namespace quorvan {

namespace {

// The return after the switch is for a value outside the enumeration; its empty field is dropped
// when the fields are joined.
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
  // The cut is taken from both ends: 25 per mille leaves 950, written "cl:0.95", and 49 leaves
  // 902, written "cl:0.902".
  const int kept = 1000 - 2 * cutPerMille;
  if (kept >= 1000) return "cl:1";
  std::string digits = std::to_string(kept);
  // Padding to three digits keeps the decimal place: a cut of 475 leaves 50, which becomes "050"
  // and then "cl:0.05", where the bare digits would read as 0.5.
  digits.insert(0, 3 - std::min<size_t>(digits.size(), 3), '0');
  while (digits.back() == '0') digits.pop_back();
  return "cl:0." + digits;
}

std::string_view foldingName(TextForm::Folding folding) {
  switch (folding) {
    case TextForm::Folding::NONE: return "mixed";
    case TextForm::Folding::UNICODE: return "unicode-lc";
    case TextForm::Folding::ASCII: return "ascii-lc";
  }
  return {};
}

// The signature's name of a tokenizer: ja-mecab's with MeCab's version and dictionary size.
std::string tokenizerName(const std::string& name) {
  if (name != "ja-mecab") return name;
  return TokenizerJaMecab().signatureName();
}

// "bleu-case:mixed|bleu-tok:13a" for what a metric kind reads differently from the run;
// "ter-norm:normalized,no-punct,asian" for tercom's steps.
void addTextFields(const RunSettings& settings, std::vector<std::string>& fields) {
  // The run's own form is the baseline, already told by the case and tok fields, so a metric that
  // agrees with it adds nothing.
  const TextForm run = runTextForm(settings);
  for (const MetricSpec& metricSpec : settings.metrics) {
    if ((metricRow(metricSpec.kind).translationKind & PLAIN_SENTENCES) == 0) continue;
    const std::string prefix = metricRow(metricSpec.kind).pythonName;
    const TextForm form = textFormOf(settings, metricSpec.kind);
    if (form.folding != run.folding) {
      fields.push_back(prefix + "-case:" + std::string(foldingName(form.folding)));
    }
    // The kind is compared as a whole, not by bit: only a metric that reads nothing but segment
    // text goes without a tokenizer field.
    if (form.tokenizer != run.tokenizer &&
        metricRow(metricSpec.kind).translationKind != SEGMENT_TEXT) {
      fields.push_back(prefix + "-tok:" + tokenizerName(form.tokenizer));
    }
    if (form.ter.reshape()) {
      std::string steps;
      for (const auto& [on, name] : {std::pair{form.ter.normalized, "normalized"},
                                     std::pair{form.ter.noPunctuation, "no-punct"},
                                     std::pair{form.ter.asianSupport, "asian"}}) {
        // The comma depends on what is already there, so normalized and asian without the middle
        // step give "normalized,asian".
        if (on) steps += (steps.empty() ? "" : ",") + std::string(name);
      }
      fields.push_back(prefix + "-norm:" + steps);
    }
  }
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
    fields.push_back("tok:" + tokenizerName(tokenizerOf(settings).name));
  }
  if (!settings.spmModel.empty()) fields.push_back("spm-model:" + settings.spmModel);
  for (const Metric* metric : metrics) fields.push_back(metric->signatureField());
  addTextFields(settings, fields);
  // An explicit scale wins over the profile's default of 100, so a scale of 1 set under the
  // profile leaves the field out.
  if (settings.scale.value_or(settings.sacrebleuProfile ? 100 : 1) != 1) {
    fields.push_back("scale:100");
  }
  if (result.drawSeed) {
    fields.push_back("conf:" + std::to_string(result.bootstrapSize));
    // When the sample scores themselves are put out, no level is named.
    if (!settings.getBootstrap) fields.push_back(levelField(settings.confLevel));
    fields.push_back("seed:" + std::to_string(*result.drawSeed));
  }
  if (settings.pairedBootstrapSize > 0) {
    fields.push_back("paired-bs:" + std::to_string(settings.pairedBootstrapSize));
  }
  // With runs, the trials size the runs' own test and are told by the runs-ar field instead.
  if (settings.pairedRandomizationTrials > 0 && !result.runs) {
    fields.push_back("paired-ar:" + std::to_string(settings.pairedRandomizationTrials));
  }
  if (result.runs) {
    fields.push_back("runs:" + std::to_string(result.runs->runs));
    fields.push_back("runs-bs:" + std::to_string(result.runs->resamples));
    fields.push_back("runs-ar:" + std::to_string(result.runs->shuffles));
  }
  if (result.pairedSeed) fields.push_back("paired-seed:" + std::to_string(*result.pairedSeed));
  if (settings.pairedAll) {
    fields.push_back(std::string("pairs:all,") + correctionName(settings.correction) +
                     ",alpha:" + shortestNumber(settings.alpha));
  }

  std::string signature;
  // These views point into the strings of fields, which must not grow or change from here on.
  std::vector<std::string_view> written;
  for (const std::string& field : fields) {
    // A metric given twice with the same settings adds nothing.
    if (field.empty() || std::find(written.begin(), written.end(), field) != written.end()) {
      continue;
    }
    // The separator follows what was written, not the position in the list, so a skipped field
    // leaves no doubled or leading bar.
    if (!written.empty()) signature += '|';
    signature += field;
    written.push_back(field);
  }
  return signature;
}

}  // namespace quorvan
