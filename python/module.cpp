// The Python module: quorvan.Scorer over the C++ scorer. Python objects are read into views
// of their UTF-8 text while the interpreter lock is held; the C++ work runs without it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/scorer.h"
#include "metrics/metricRegistry.h"
#include "util/diagnostics.h"
#include "util/version.h"

using namespace quorvan;

namespace py = pybind11;

namespace {

[[noreturn]] void typeError(const std::string& message) { throw py::type_error(message); }

std::string typeName(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

bool isText(py::handle object) {
  return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr());
}

// Strings read as UTF-8 views; the objects are held (a tuple of a list's items, which no
// other thread can take away) for as long as the views are used.
class TextArguments {
 public:
  std::string_view text(py::handle item, const std::string& what) {
    if (!PyUnicode_Check(item.ptr())) typeError(what + " must be a string, not " + typeName(item));
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (data == nullptr) throw py::error_already_set();  // a lone surrogate: not UTF-8
    return {data, static_cast<size_t>(size)};
  }
  TextSegments segments(py::handle sequence, const std::string& what) {
    if (isText(sequence) || !PySequence_Check(sequence.ptr())) {
      typeError(what + " must be a list of strings, one per segment, not " + typeName(sequence));
    }
    py::tuple items = py::reinterpret_steal<py::tuple>(PySequence_Tuple(sequence.ptr()));
    if (!items) throw py::error_already_set();
    TextSegments views;
    views.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      views.push_back(text(items[i], what + "[" + std::to_string(i) + "]"));
    }
    held.push_back(std::move(items));
    return views;
  }
  std::vector<TextSegments> references(py::handle streams) {
    const char* form =
        "references must be a list of reference streams, each a list of strings, one per "
        "segment";
    if (isText(streams) || !PySequence_Check(streams.ptr())) typeError(form);
    py::tuple items = py::reinterpret_steal<py::tuple>(PySequence_Tuple(streams.ptr()));
    if (!items) throw py::error_already_set();
    std::vector<TextSegments> result;
    for (size_t r = 0; r < items.size(); ++r) {
      if (isText(items[r])) {
        typeError(std::string(form) + " (a single stream goes in a list: [stream])");
      }
      result.push_back(segments(items[r], "references[" + std::to_string(r) + "]"));
    }
    held.push_back(std::move(items));
    return result;
  }

 private:
  std::vector<py::object> held;
};

// The hypotheses of one system (a list) or of several (a dict of name -> list).
struct Systems {
  bool named = false;
  std::vector<py::object> names;
  std::vector<Run::TextStream> streams;
};

Systems readSystems(py::handle hypotheses, TextArguments& arguments) {
  Systems systems;
  if (!py::isinstance<py::dict>(hypotheses)) {
    systems.streams.push_back(
        Run::TextStream{"hypotheses", arguments.segments(hypotheses, "hypotheses")});
    return systems;
  }
  systems.named = true;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(hypotheses)) {
    if (!PyUnicode_Check(key.ptr())) {
      typeError("the names of hypotheses must be strings, not " + typeName(key));
    }
    const std::string name = py::str(key);
    systems.names.push_back(py::reinterpret_borrow<py::object>(key));
    systems.streams.push_back(
        Run::TextStream{name, arguments.segments(value, "hypotheses['" + name + "']")});
  }
  return systems;
}

// One value per system: itself for a list of hypotheses, a dict by name for several.
py::object perSystem(const Systems& systems, std::vector<py::object> values) {
  if (!systems.named) return values.front();
  py::dict result;
  for (size_t j = 0; j < values.size(); ++j) result[systems.names[j]] = values[j];
  return result;
}

// An int given as the option's text, so that its range is the command line's.
std::optional<std::string> optionText(py::handle value, const char* what) {
  if (value.is_none()) return std::nullopt;
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
    typeError(std::string(what) + " must be an int or None, not " + typeName(value));
  }
  return std::string(py::str(value));
}

std::vector<std::string> metricSettings(py::handle metrics) {
  if (isText(metrics) || !PySequence_Check(metrics.ptr())) {
    typeError("metrics must be a list of metric settings such as ['bleu', 'chrf', 'ter']");
  }
  std::vector<std::string> settings;
  for (py::handle item : py::reinterpret_borrow<py::sequence>(metrics)) {
    if (!PyUnicode_Check(item.ptr())) {
      typeError("a metric setting must be a string, not " + typeName(item));
    }
    settings.push_back(py::str(item));
  }
  return settings;
}

std::unique_ptr<Scorer> makeScorer(py::handle metrics, bool caseSensitive, bool unicodeLowercase,
                                   std::optional<std::string> tokenizer, py::handle threads,
                                   py::handle seed) {
  ScorerSettings settings;
  settings.metrics = metricSettings(metrics);
  settings.caseSensitive = caseSensitive;
  settings.unicodeLowercase = unicodeLowercase;
  settings.tokenizer = std::move(tokenizer);
  settings.threads = optionText(threads, "threads");
  settings.seed = optionText(seed, "seed");
  return std::make_unique<Scorer>(std::move(settings));
}

py::object optionalText(const std::optional<std::string>& text) {
  return text ? py::object(py::str(*text)) : py::object(py::none());
}

py::dict detailsOf(const Details& details) {
  py::dict result;
  for (const auto& [name, value] : details) result[py::str(name)] = value;
  return result;
}

py::tuple stateOf(const Scorer& scorer) {
  const ScorerSettings& settings = scorer.getSettings();
  py::list weights;
  for (const NistWeights& saved : scorer.savedWeights()) {
    py::dict entry;
    entry["longest_ngram"] = saved.longestNgram;
    entry["reference_words"] = saved.referenceWords;
    entry["references_per_segment"] = saved.referencesPerSegment;
    entry["words"] = saved.words;
    entry["prefix"] = py::array_t<int64_t>(saved.prefix.size(), saved.prefix.data());
    entry["word"] = py::array_t<uint32_t>(saved.word.size(), saved.word.data());
    entry["sentences"] = py::array_t<int32_t>(saved.sentences.size(), saved.sentences.data());
    weights.append(entry);
  }
  return py::make_tuple(1, settings.metrics, settings.caseSensitive, settings.unicodeLowercase,
                        optionalText(settings.tokenizer), optionalText(settings.threads),
                        optionalText(settings.seed),
                        scorer.hasWeights() ? py::object(weights) : py::object(py::none()));
}

template <class T>
std::vector<T> vectorOf(py::handle array) {
  auto values = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(array);
  if (!values || values.ndim() != 1)
    throw std::invalid_argument("ERROR: The saved state is damaged");
  return std::vector<T>(values.data(), values.data() + values.size());
}

std::unique_ptr<Scorer> scorerOf(const py::tuple& state) {
  if (state.size() != 8 || !py::isinstance<py::int_>(state[0]) || state[0].cast<int>() != 1) {
    throw std::invalid_argument("ERROR: The saved state is not one of this version");
  }
  ScorerSettings settings;
  settings.metrics = state[1].cast<std::vector<std::string>>();
  settings.caseSensitive = state[2].cast<bool>();
  settings.unicodeLowercase = state[3].cast<bool>();
  settings.tokenizer = state[4].cast<std::optional<std::string>>();
  settings.threads = state[5].cast<std::optional<std::string>>();
  settings.seed = state[6].cast<std::optional<std::string>>();
  auto scorer = std::make_unique<Scorer>(std::move(settings));
  if (state[7].is_none()) return scorer;
  std::vector<NistWeights> weights;
  for (py::handle item : state[7].cast<py::list>()) {
    const py::dict entry = item.cast<py::dict>();
    NistWeights& saved = weights.emplace_back();
    saved.longestNgram = entry["longest_ngram"].cast<int>();
    saved.referenceWords = entry["reference_words"].cast<int>();
    saved.referencesPerSegment = entry["references_per_segment"].cast<int>();
    saved.words = entry["words"].cast<std::vector<std::string>>();
    saved.prefix = vectorOf<int64_t>(entry["prefix"]);
    saved.word = vectorOf<uint32_t>(entry["word"]);
    saved.sentences = vectorOf<int32_t>(entry["sentences"]);
  }
  scorer->loadWeights(weights);
  return scorer;
}

// Rows of one system's segments, each of `columns` numbers, filled by the C++ side.
template <class Fill>
py::object segmentTable(Scorer& scorer, py::handle hypotheses, py::handle references,
                        size_t columns, Fill fill) {
  TextArguments arguments;
  const Systems systems = readSystems(hypotheses, arguments);
  const std::vector<TextSegments> refs = arguments.references(references);
  std::vector<py::object> tables;
  std::vector<double*> out;
  for (const Run::TextStream& system : systems.streams) {
    py::array_t<double> table({system.segments.size(), columns});
    out.push_back(table.mutable_data());
    tables.push_back(std::move(table));
  }
  {
    py::gil_scoped_release unlocked;
    fill(scorer, systems.streams, refs, out);
  }
  return perSystem(systems, std::move(tables));
}

const char* SCORER_DOC = R"(Scores machine translation with the command line's metrics.

metrics: metric settings as the command line's options take them, "name" or
"name:value": "bleu", "bleu:1-2", "nist", "nist:1-3", "per", "fmeasure:3,1", "wer",
"ter", "gtm:2", "chrf", "chrf:6,2,2", "chrf++". METEOR and the tree-node metrics read
tree-layer files and are refused.
case_sensitive: keep capitals (-s); by default A-Z are folded.
unicode_lowercase: fold every letter by Unicode's lowercase mapping (--unicode-lowercase).
tokenizer: None (white space), "none", "13a", "intl", "char" (--tokenizer), or "mteval" (-T).
threads: worker threads (--threads); None for every core.
seed: the seed of the bootstrap draws (--seed); None seeds them from the clock.

Settings the command line refuses raise ValueError with its message.)";

}  // namespace

PYBIND11_MODULE(quorvan, m) {
  m.doc() =
      "quorvan: machine-translation metrics (BLEU, NIST, PER, F-measure, WER, TER, GTM, "
      "chrF) from C++";
  m.attr("__version__") = quorvanVersion();
  py::dict metricOptions;
  for (const MetricRow& row : metricRows()) {
    py::list forms;
    if (row.shortForm != nullptr) forms.append(row.shortForm);
    forms.append(row.longForm);
    metricOptions[row.pythonName] = forms;
  }
  m.attr("METRIC_OPTIONS") = metricOptions;
  // The library refuses with the command line's lines; Python raises them as one message.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const Refusal& refusal) {
      std::string message = refusal.lines();
      while (!message.empty() && message.back() == '\n') message.pop_back();
      PyErr_SetString(PyExc_ValueError, message.c_str());
    }
  });

  py::class_<CorpusScore>(m, "Result", "One metric's corpus-level result for one system.")
      .def_readonly("metric", &CorpusScore::metric,
                    "The report's name of the metric, e.g. BLEU_1-2")
      .def_readonly("score", &CorpusScore::score, "The corpus-level score")
      .def_readonly("lower_is_better", &CorpusScore::lowerIsBetter,
                    "True for the error rates (PER, WER, TER), whose best score is the lowest")
      .def_property_readonly(
          "interval",
          [](const CorpusScore& score) -> py::object {
            if (!score.interval) return py::none();
            return py::make_tuple(score.interval->first, score.interval->second);
          },
          "(lower, upper) of the bootstrap interval, or None without samples")
      .def_property_readonly(
          "details", [](const CorpusScore& score) { return detailsOf(score.details); },
          "What the score is made of (precisions, lengths, penalties), in order")
      .def_readonly("signature", &CorpusScore::signature,
                    "The run's signature: every setting that changes a score")
      .def(
          "__repr__",
          [](const CorpusScore& score) {
            std::string text = "Result(metric=" + std::string(py::repr(py::str(score.metric))) +
                               ", score=" + std::string(py::repr(py::float_(score.score)));
            if (score.interval) {
              text += ", interval=(" + std::string(py::repr(py::float_(score.interval->first))) +
                      ", " + std::string(py::repr(py::float_(score.interval->second))) + ")";
            }
            return text + ")";
          },
          "The metric, the score and the interval, if any");

  py::class_<Scorer>(m, "Scorer", SCORER_DOC)
      .def(py::init(&makeScorer), py::arg("metrics"), py::kw_only(),
           py::arg("case_sensitive") = false, py::arg("unicode_lowercase") = false,
           py::arg("tokenizer") = py::none(), py::arg("threads") = py::none(),
           py::arg("seed") = py::none(),
           "A scorer of the metrics with these settings; the class's docstring lists them.")
      .def_property_readonly(
          "metrics",
          [](const Scorer& scorer) {
            py::list names;
            for (const Scorer::Layout& column : scorer.layout()) names.append(column.name);
            return names;
          },
          "The metrics' report names, in the order given")
      .def_property_readonly(
          "statistics_layout",
          [](const Scorer& scorer) {
            py::list layout;
            for (const Scorer::Layout& column : scorer.layout()) {
              layout.append(py::make_tuple(column.name, column.first, column.width));
            }
            return layout;
          },
          "Per metric (name, first column, number of columns) of a row of statistics")
      .def_property_readonly("statistics_width", &Scorer::statisticsWidth,
                             "The columns of a row of statistics, all metrics side by side")
      .def_property_readonly("has_weights", &Scorer::hasWeights,
                             "False while a NIST metric waits for fit_references")
      .def(
          "corpus",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references, py::handle conf,
             py::handle confidenceLevel) {
            TextArguments arguments;
            const Systems systems = readSystems(hypotheses, arguments);
            const std::vector<TextSegments> refs = arguments.references(references);
            const std::string samples = *optionText(conf.is_none() ? py::int_(0) : conf, "conf");
            std::optional<std::string> level;
            if (!confidenceLevel.is_none()) {
              level = std::string(
                  py::repr(py::float_(py::reinterpret_borrow<py::object>(confidenceLevel))));
            }
            std::vector<std::vector<CorpusScore>> scores;
            {
              py::gil_scoped_release unlocked;
              scores = scorer.corpus(systems.streams, refs, samples, level);
            }
            std::vector<py::object> lists;
            for (auto& system : scores) lists.push_back(py::cast(std::move(system)));
            return perSystem(systems, std::move(lists));
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("conf") = 0,
          py::arg("confidence_level") = py::none(),
          R"(Corpus-level results, one Result per metric, as the command line computes them.

hypotheses: a list of strings, one per segment (one system), or a dict of name -> list.
references: a list of reference streams, each a list of strings, one per segment.
conf: bootstrap samples for intervals (-conf); 0 for none.
confidence_level: the level of the intervals in (0, 1) (-cl); None for the whole range
of the samples.
Returns a list of Results, or a dict of name -> list for a dict of hypotheses. NIST is
weighed by these references.)")
      .def(
          "sentence",
          [](Scorer& scorer, py::handle hypothesis, py::handle references) {
            TextArguments arguments;
            const std::string_view hyp = arguments.text(hypothesis, "hypothesis");
            const TextSegments refs = arguments.segments(references, "references");
            std::vector<double> scores;
            {
              py::gil_scoped_release unlocked;
              scores = scorer.sentence(hyp, refs);
            }
            return scores;
          },
          py::arg("hypothesis"), py::arg("references"),
          R"(One segment's scores, one per metric: hypothesis is a string, references a
list of strings (one per reference).)")
      .def(
          "sentences",
          [](Scorer& scorer, py::handle hypotheses, py::handle references) {
            return segmentTable(scorer, hypotheses, references, scorer.layout().size(),
                                [](Scorer& s, const auto& systems, const auto& refs, auto& out) {
                                  s.sentences(systems, refs, out);
                                });
          },
          py::arg("hypotheses"), py::arg("references"),
          R"(Every segment's scores: a NumPy array, segments x metrics (a dict of them for
a dict of hypotheses), computed on every thread.)")
      .def(
          "statistics",
          [](Scorer& scorer, py::handle hypotheses, py::handle references) {
            return segmentTable(scorer, hypotheses, references, scorer.statisticsWidth(),
                                [](Scorer& s, const auto& systems, const auto& refs, auto& out) {
                                  s.statistics(systems, refs, out);
                                });
          },
          py::arg("hypotheses"), py::arg("references"),
          R"(Every segment's statistics: a NumPy array, segments x statistics_width, the
metrics side by side as statistics_layout says (a dict of them for a dict of hypotheses).
Summed over any segments, score_statistics scores them; sums over shards give the
score of the whole.)")
      .def(
          "score_statistics",
          [](const Scorer& scorer, py::handle summed) {
            auto sums =
                py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(summed);
            if (!sums) typeError("the summed statistics must be numbers");
            if (sums.ndim() != 1) {
              throw std::invalid_argument("ERROR: The summed statistics must be one row of " +
                                          std::to_string(scorer.statisticsWidth()) + " numbers");
            }
            return scorer.scoreStatistics({sums.data(), static_cast<size_t>(sums.size())});
          },
          py::arg("summed"), "The scores, one per metric, of summed statistics")
      .def(
          "fit_references",
          [](Scorer& scorer, py::handle references) {
            TextArguments arguments;
            const std::vector<TextSegments> refs = arguments.references(references);
            py::gil_scoped_release unlocked;
            scorer.fitReferences(refs);
          },
          py::arg("references"),
          R"(Computes NIST's information weights from every reference of the corpus, for
sentence, sentences, statistics and score_statistics; they are pickled with the scorer.)")
      .def(
          "__repr__",
          [](const Scorer& scorer) {
            return "Scorer(" + std::string(py::repr(py::cast(scorer.getSettings().metrics))) + ")";
          },
          "The scorer's metric settings")
      .def(py::pickle([](const Scorer& scorer) { return stateOf(scorer); },
                      [](const py::tuple& state) { return scorerOf(state); }));
}
