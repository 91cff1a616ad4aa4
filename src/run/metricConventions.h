#pragma once

#include <vector>

#include "run/runSettings.h"
#include "tokenizers/textForm.h"

namespace quorvan {

// What the run-wide options, --profile sacrebleu and each metric kind's own options make of the
// metrics: explicit options win over the profile, the profile over the defaults.

// The metrics of the settings as they are built: in command-line order, each with the options of
// its kind.
std::vector<MetricSpec> specsToBuild(const RunSettings& settings);

// The case folding and tokenizer a metric of that kind reads its words in.
TextForm textFormOf(const RunSettings& settings, MetricKind kind);

// The distinct text forms the run's metrics read, each with the translation kinds its metrics
// need, and the form of each metric in report order. A metric that reads only the segment text
// shares the form of a word metric with its folding; there is always at least one form.
struct TextFormPlan {
  std::vector<TextForm> forms;
  std::vector<unsigned> store;         // per form
  std::vector<size_t> formOfReported;  // per metric, in report order
};
TextFormPlan planTextForms(const RunSettings& settings);

}  // namespace quorvan
