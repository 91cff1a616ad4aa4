/*
 * Turns the run's settings into the metric specs to build and the text forms those metrics read.
 * specsToBuild settles scoring options, textFormOf settles folding and tokenizer for one metric
 * kind, and planTextForms calls it for each metric that reads plain text, merging equal forms so
 * that they are stored once. The functions keep no state and leave the settings unchanged. Specs
 * follow command-line order while the plan's metric indices follow report order, so the two must
 * not be indexed alike.
 */
#include "run/metricConventions.h"

#include <algorithm>

#include "tokenizers/segmentTokenizer.h"

namespace quorvan {

namespace {

// Presence decides, not the value: an explicit false still beats a profile default of true. For
// the scale, nothing given means 100 under the profile and 1 without it.
template <class T>
T chosen(const std::optional<T>& given, bool profile, T underProfile, T fallback) {
  if (given) return *given;
  return profile ? underProfile : fallback;
}

// Either flag counts as an explicit choice of case handling and keeps the profile from setting the
// folding.
bool runWideCaseGiven(const RunSettings& settings) {
  return settings.caseSensitive || settings.unicodeLowercase;
}

bool runWideTokenizerGiven(const RunSettings& settings) {
  return settings.tokenizer == TokenizerKind::MTEVAL || !settings.textTokenizer.empty();
}

}  // namespace

std::vector<MetricSpec> specsToBuild(const RunSettings& settings) {
  const bool profile = settings.sacrebleuProfile;
  std::vector<MetricSpec> specs = settings.metrics;
  for (MetricSpec& metricSpec : specs) {
    // --chrf-whitespace and --ribes-skip-empty hold for every chrF and RIBES of the run,
    // wherever they stand; METEOR on input without lemmas names its stemmer.
    if (settings.chrfWhitespace) metricSpec.keepWhiteSpace = true;
    metricSpec.skipEmptyReferences = settings.ribesSkipEmpty;
    if (metricSpec.kind == MetricKind::METEOR && settings.stemsMeteorLemmas()) {
      metricSpec.stemLanguage = settings.stemLanguage();
    }
    metricSpec.scale = chosen(settings.scale, profile, 100, 1);
    switch (metricSpec.kind) {
      case MetricKind::BLEU: {
        const bool effective = settings.bleuEffectiveOrder.value_or(false);
        // Leaves bleuSmoothing unset when nothing asks for it. Effective order alone gets past
        // this line and is then paired with method NONE.
        if (!settings.bleuSmoothing && !effective && !profile) break;
        BleuSmoothing smoothing;
        smoothing.method = chosen(settings.bleuSmoothing, profile, BleuSmoothing::Method::EXP,
                                  BleuSmoothing::Method::NONE);
        // The default value depends on the method, so the method has to be settled first.
        smoothing.value =
            settings.bleuSmoothingValue.value_or(BleuSmoothing::defaultValue(smoothing.method));
        smoothing.effectiveOrder = effective;
        metricSpec.bleuSmoothing = smoothing;
        // The Python scorers' sentence BLEU uses effective order, their corpus BLEU does not.
        metricSpec.segmentEffectiveOrder = profile && !settings.bleuEffectiveOrder;
        break;
      }
      // The profile has no say here; epsilon smoothing comes from its own option alone.
      case MetricKind::CHRF:
      case MetricKind::CHRF_PLUS_PLUS:
        metricSpec.epsSmoothing = settings.chrfEpsSmoothing.value_or(false);
        break;
      case MetricKind::TER:
        metricSpec.averageReference = chosen(settings.terAverageReference, profile, true, false);
        metricSpec.uncapped = chosen(settings.terUncapped, profile, true, false);
        break;
      default: break;
    }
  }
  return specs;
}

// Folding and tokenizer are settled separately, each by the kind's own option, then the profile,
// then the run-wide form. A run-wide tokenizer therefore leaves the profile's folding in force.
TextForm textFormOf(const RunSettings& settings, MetricKind kind) {
  TextForm form = runTextForm(settings);
  const auto own = settings.metricText.find(kind);
  const RunSettings::MetricText given =
      own != settings.metricText.end() ? own->second : RunSettings::MetricText{};
  const bool profile = settings.sacrebleuProfile;
  const bool ter = kind == MetricKind::TER;
  const bool sacrebleuKind = kind == MetricKind::BLEU || ter || kind == MetricKind::CHRF ||
                             kind == MetricKind::CHRF_PLUS_PLUS;
  if (given.caseSensitive) {
    form.folding = *given.caseSensitive ? TextForm::Folding::NONE : TextForm::Folding::UNICODE;
  } else if (profile && sacrebleuKind && !runWideCaseGiven(settings)) {
    form.folding = ter ? TextForm::Folding::UNICODE : TextForm::Folding::NONE;
  }
  if (given.tokenizer) {
    // Under the profile chrF gets its folding above but keeps the run-wide tokenizer, as only BLEU
    // and TER are given one here.
    form.tokenizer = *given.tokenizer;
  } else if (profile && (kind == MetricKind::BLEU || ter) && !runWideTokenizerGiven(settings)) {
    form.tokenizer = ter ? "none" : "13a";
  }
  if (ter) {
    form.ter.normalized = settings.terNormalized;
    form.ter.noPunctuation = settings.terNoPunctuation;
    form.ter.asianSupport = settings.terAsianSupport;
  }
  return form;
}

TextFormPlan planTextForms(const RunSettings& settings) {
  TextFormPlan plan;
  const std::vector<size_t> places = reportPlaces(settings.metrics);
  // Metrics that the loop below skips keep form 0, which is a valid index because the plan never
  // ends up empty.
  plan.formOfReported.assign(settings.metrics.size(), 0);
  // Finds or appends the form, adds the kinds to what it must store, and returns its index. Under
  // the profile alone, BLEU followed by TER gives form 0 with tokenizer 13a and form 1 with none;
  // a second BLEU gets 0 again.
  auto add = [&plan](const TextForm& form, unsigned kinds) {
    auto found = std::find(plan.forms.begin(), plan.forms.end(), form);
    if (found == plan.forms.end()) {
      plan.forms.push_back(form);
      plan.store.push_back(0);
      // push_back may move the forms, so the iterator is taken afresh before the index is computed
      // from it.
      found = plan.forms.end() - 1;
    }
    const size_t k = static_cast<size_t>(found - plan.forms.begin());
    plan.store[k] |= kinds;
    return k;
  };
  // Word metrics first, so that the text-only ones can join a form of theirs.
  for (const bool textOnly : {false, true}) {
    for (size_t m = 0; m < settings.metrics.size(); ++m) {
      const MetricKind kind = settings.metrics[m].kind;
      const unsigned kinds = metricRow(kind).translationKind;
      // Metrics of METEOR words and tree nodes read no plain text form.
      if ((kinds & PLAIN_SENTENCES) == 0 || (kinds == SEGMENT_TEXT) != textOnly) continue;
      TextForm form = textFormOf(settings, kind);
      if (textOnly) {
        // Only the folding has to agree: the first such form is taken whatever its tokenizer,
        // which saves storing the same text again. Without a match the metric's own form is added.
        const auto sameFolding =
            std::find_if(plan.forms.begin(), plan.forms.end(),
                         [&form](const TextForm& f) { return f.folding == form.folding; });
        if (sameFolding != plan.forms.end()) form = *sameFolding;
      }
      plan.formOfReported[places[m]] = add(form, kinds);
    }
  }
  // One form reads as a run always has: everything the metrics need, in that form.
  if (plan.forms.size() <= 1) {
    // storeTransl() covers the whole run, including the METEOR words and tree nodes of metrics
    // skipped above, whose kinds were not collected in store.
    plan.forms = {plan.forms.empty() ? runTextForm(settings) : plan.forms.front()};
    plan.store = {settings.storeTransl()};
  }
  return plan;
}

}  // namespace quorvan
