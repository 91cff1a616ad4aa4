// The Python module: quorvan.Scorer over the C++ scorer. Python objects are read into views
// of their UTF-8 text while the interpreter lock is held; the C++ work runs without it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "api/scorer.h"
#include "api/tokenize.h"
#include "metrics/metricRegistry.h"
#include "util/diagnostics.h"
#include "util/version.h"

using namespace quorvan;

namespace py = pybind11;

namespace {

// Being noreturn, it lets functions such as metricIndex and refuseReduce end in a call to it
// without returning a value.
[[noreturn]] void typeError(const std::string& message) { throw py::type_error(message); }

// The C++ object behind self. Scorer.__new__(Scorer) alone makes an object without one,
// and a method called through the class may be given any object: both raise TypeError.
template <class T>
T& built(py::handle self) {
  const py::detail::type_info* type = py::detail::get_type_info(typeid(T));
  // This test has to come before the cast below, which would otherwise read a foreign object's
  // memory as a pybind11 instance. Objects of a Python subclass pass it.
  if (!PyObject_TypeCheck(self.ptr(), type->type)) {
    typeError("expected a quorvan object, not " + std::string(Py_TYPE(self.ptr())->tp_name));
  }
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  const py::detail::value_and_holder held = instance->get_value_and_holder(type);
  // The holder is marked as constructed once a constructor or __setstate__ has put a C++ object
  // behind self. Until then there is no T to refer to, so the reference below must not be formed.
  if (!held.holder_constructed()) {
    typeError(std::string(type->type->tp_name) + " object is not initialised (call it, as in " +
              type->type->tp_name + "(...), rather than __new__)");
  }
  // The reference borrows from self: it is valid for as long as the caller keeps the Python object
  // alive.
  return *held.value_ptr<T>();
}

// Protocols 0 and 1 would build the object without its C++ side; 2 and later make it with
// __new__ and fill it from __getstate__ with __setstate__, as object.__reduce_ex__ does.
py::object reduceEx(py::handle self, int protocol) {
  if (protocol < 2) {
    // PicklingError is a Python class without a C++ counterpart in pybind11, so it is fetched from
    // its module and set by hand. The error_already_set thrown next carries it out through the C++
    // frames.
    const py::object error = py::module_::import("pickle").attr("PicklingError");
    PyErr_SetString(error.ptr(), "a quorvan object is pickled with protocol 2 or later");
    throw py::error_already_set();
  }
  // The tuple has the form pickle expects: a callable, its arguments and the state. The class is
  // taken from self rather than written as Scorer, so an object of a subclass is rebuilt as that
  // subclass.
  const py::object newObject = py::module_::import("copyreg").attr("__newobj__");
  return py::make_tuple(newObject, py::make_tuple(py::type::handle_of(self)),
                        self.attr("__getstate__")());
}

// A Result is not pickled: what it says comes from its scorer's run. Without these, protocols
// 0 and 1 would build one without its C++ side.
py::object refuseReduce(py::handle self) {
  // The call throws, so no return value is needed, and the message has the wording Python uses for
  // its own unpicklable types.
  typeError("cannot pickle '" + std::string(Py_TYPE(self.ptr())->tp_name) + "' object");
}

// Gives the class name without its module, such as int or list, for the messages about wrong
// arguments.
std::string typeName(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// Strings and bytes are Python sequences themselves. Without this test "abc" given for a list of
// segments would be taken as the three segments "a", "b" and "c".
bool isText(py::handle object) {
  return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr());
}

// Strings read as UTF-8 views; the objects are held (a tuple of a list's items, which no
// other thread can take away) for as long as the views are used.
class TextArguments {
 public:
  // The view points into the UTF-8 form that CPython caches inside the string object, so it is
  // valid only while that object lives. This method does not hold the item: segments() does so
  // through its tuple, and a direct caller must hold the string itself.
  std::string_view text(py::handle item, const std::string& what) {
    if (!PyUnicode_Check(item.ptr())) typeError(what + " must be a string, not " + typeName(item));
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (data == nullptr) throw py::error_already_set();  // a lone surrogate: not UTF-8
    return {data, static_cast<size_t>(size)};
  }
  // Checks the sequence, takes a tuple of its items and makes one view per item, in order. An
  // empty sequence gives no views and is not refused here. The name in what is used for the
  // messages alone.
  TextSegments segments(py::handle sequence, const std::string& what) {
    if (isText(sequence) || !PySequence_Check(sequence.ptr())) {
      typeError(what + " must be a list of strings, one per segment, not " + typeName(sequence));
    }
    // PySequence_Tuple returns a new reference, hence steal rather than borrow. On failure it
    // returns null with a Python error set, which the next line passes on.
    py::tuple items = py::reinterpret_steal<py::tuple>(PySequence_Tuple(sequence.ptr()));
    if (!items) throw py::error_already_set();
    TextSegments views;
    views.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      // The position goes into the message: an int as the third hypothesis is reported as
      // "hypotheses[2] must be a string, not int".
      views.push_back(text(items[i], what + "[" + std::to_string(i) + "]"));
    }
    // The views point into the strings and not into the tuple, so moving the tuple leaves them
    // valid. What counts is that it keeps a reference to each string until this object is
    // destroyed.
    held.push_back(std::move(items));
    return views;
  }
  // Reads the outer list in the same way and hands each stream to segments(), so a wrong item deep
  // inside is named by both positions, as in references[1][4].
  std::vector<TextSegments> references(py::handle streams) {
    const char* form =
        "references must be a list of reference streams, each a list of strings, one per "
        "segment";
    if (isText(streams) || !PySequence_Check(streams.ptr())) typeError(form);
    py::tuple items = py::reinterpret_steal<py::tuple>(PySequence_Tuple(streams.ptr()));
    if (!items) throw py::error_already_set();
    std::vector<TextSegments> result;
    for (size_t r = 0; r < items.size(); ++r) {
      // A flat list of strings, the form for a single reference, is caught here on its first item.
      // segments() would refuse it too, but without the advice to wrap the stream in a list.
      if (isText(items[r])) {
        typeError(std::string(form) + " (a single stream goes in a list: [stream])");
      }
      result.push_back(segments(items[r], "references[" + std::to_string(r) + "]"));
    }
    held.push_back(std::move(items));
    return result;
  }

 private:
  // Destroying this vector drops Python references, which needs the interpreter lock. A
  // TextArguments must therefore outlive the stretch that runs without the lock and be destroyed
  // after the lock is back.
  std::vector<py::object> held;
};

// The hypotheses of one system (a list) or of several (a dict of name -> list).
struct Systems {
  // Records the form of the argument, not the number of systems: a dict with one entry is still
  // answered with a dict. When it is false, names is empty and streams has one element; when it is
  // true, names[j] belongs to streams[j].
  bool named = false;
  std::vector<py::object> names;
  std::vector<Run::TextStream> streams;
};

// The streams returned hold views of strings kept by arguments, so the result must not be used
// after arguments is gone.
Systems readSystems(py::handle hypotheses, TextArguments& arguments) {
  Systems systems;
  // Anything but a dict goes to segments(), which then decides whether it is a proper list and
  // words the refusal.
  if (!py::isinstance<py::dict>(hypotheses)) {
    systems.streams.push_back(
        Run::TextStream{"hypotheses", arguments.segments(hypotheses, "hypotheses")});
    return systems;
  }
  systems.named = true;
  // A Python dict is walked in insertion order, so the systems keep the order in which the caller
  // named them. That order links names, streams, scores and result tables by index later on.
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(hypotheses)) {
    if (!PyUnicode_Check(key.ptr())) {
      typeError("the names of hypotheses must be strings, not " + typeName(key));
    }
    const std::string name = py::str(key);
    // The key object itself is kept beside its text, so that perSystem can return a dict with the
    // caller's own keys.
    systems.names.push_back(py::reinterpret_borrow<py::object>(key));
    systems.streams.push_back(
        Run::TextStream{name, arguments.segments(value, "hypotheses['" + name + "']")});
  }
  return systems;
}

// One value per system: itself for a list of hypotheses, a dict by name for several.
py::object perSystem(const Systems& systems, std::vector<py::object> values) {
  // A list of hypotheses gave exactly one stream, so there is a first value to return. An empty
  // dict of hypotheses does not come this way and gives an empty dict below.
  if (!systems.named) return values.front();
  py::dict result;
  for (size_t j = 0; j < values.size(); ++j) result[systems.names[j]] = values[j];
  return result;
}

// An int given as the option's text, so that its range is the command line's.
std::optional<std::string> optionText(py::handle value, const char* what) {
  if (value.is_none()) return std::nullopt;
  // In Python bool is a subclass of int, so without the second test True would pass as a number.
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
    typeError(std::string(what) + " must be an int or None, not " + typeName(value));
  }
  // The decimal digits are passed on as text, so a value too wide for a C++ integer is not cut
  // here, and -5 arrives as "-5" for the option's own check to judge.
  return std::string(py::str(value));
}

// Copies the settings into C++ strings, unparsed and in the order given. As copies they need no
// TextArguments to keep the Python strings alive.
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

// The keyword arguments that stand for long options of the command line, each named like its
// option: a flag takes True (False leaves it off), any other a string or number.
constexpr const char* OPTION_ARGUMENTS[] = {
    "profile",
    "scale",
    "bleu_smooth",
    "bleu_smooth_value",
    "bleu_effective_order",
    "bleu_case_sensitive",
    "bleu_lowercase",
    "bleu_tokenizer",
    "chrf_case_sensitive",
    "chrf_lowercase",
    "chrf_whitespace",
    "chrf_eps_smoothing",
    "ter_case_sensitive",
    "ter_lowercase",
    "ter_tokenizer",
    "ter_average_ref",
    "ter_uncapped",
    "ter_normalized",
    "ter_no_punct",
    "ter_asian_support",
    "spm_model",
};

// Turns keywords into pairs of option and value. ter_tokenizer="13a" becomes "--ter-tokenizer"
// with "13a", bleu_effective_order=True becomes "--bleu-effective-order" without a value, and a
// keyword set to False adds nothing.
std::vector<std::pair<std::string, std::optional<std::string>>> optionsOf(const py::kwargs& given) {
  std::vector<std::pair<std::string, std::optional<std::string>>> options;
  for (const auto& [key, value] : given) {
    const std::string name = py::str(key);
    // Since the function takes arbitrary keywords, Python itself does not catch a misspelt one.
    // This look-up does, with the message Python would give, before the name is turned into an
    // option.
    if (std::find(std::begin(OPTION_ARGUMENTS), std::end(OPTION_ARGUMENTS), name) ==
        std::end(OPTION_ARGUMENTS)) {
      typeError("Scorer() got an unexpected keyword argument '" + name + "'");
    }
    std::string option = "--" + name;
    std::replace(option.begin(), option.end(), '_', '-');
    // The bool test has to come before the one for int, which a bool would also pass: True would
    // then be sent as the value "True" instead of standing for a flag.
    if (py::isinstance<py::bool_>(value)) {
      if (value.cast<bool>()) options.emplace_back(option, std::nullopt);
    } else if (py::isinstance<py::str>(value) || py::isinstance<py::int_>(value) ||
               py::isinstance<py::float_>(value)) {
      // str() of a float gives the shortest digits that read back as the same double, so 0.1 is
      // sent as "0.1".
      options.emplace_back(option, std::string(py::str(value)));
    } else {
      // None ends up here as well: to leave one of these options unset, the keyword is omitted.
      typeError(name + " must be a string, a number or a bool, not " + typeName(value));
    }
  }
  return options;
}

// Gathers the constructor's arguments into settings and leaves their meaning to Scorer. The
// keywords are read first, so an unknown one is reported before a wrong metrics argument. A
// Refusal from the constructor reaches Python as ValueError through the translator registered in
// the module.
std::unique_ptr<Scorer> makeScorer(py::handle metrics, bool caseSensitive, bool unicodeLowercase,
                                   std::optional<std::string> tokenizer, py::handle threads,
                                   py::handle seed, const py::kwargs& options) {
  ScorerSettings settings;
  settings.options = optionsOf(options);
  settings.metrics = metricSettings(metrics);
  settings.caseSensitive = caseSensitive;
  settings.unicodeLowercase = unicodeLowercase;
  settings.tokenizer = std::move(tokenizer);
  settings.threads = optionText(threads, "threads");
  settings.seed = optionText(seed, "seed");
  return std::make_unique<Scorer>(std::move(settings));
}

py::object optionalText(const std::optional<std::string>& text) {
  // Both branches are wrapped in py::object because str and None are different C++ types, which
  // the conditional could not join.
  return text ? py::object(py::str(*text)) : py::object(py::none());
}

// The dict keeps insertion order, so the entries appear in the order of the C++ details. Each call
// builds a new dict, and a caller who changes it does not change the result it came from.
py::dict detailsOf(const Details& details) {
  py::dict result;
  for (const auto& [name, value] : details) result[py::str(name)] = value;
  return result;
}

// Makes the state that scorerOf reads back by position: the format number 1, the six settings, the
// weights at index 7 and the options at index 8. A change of order or meaning here has to be
// matched there, and states already pickled keep the present form.
py::tuple stateOf(const Scorer& scorer) {
  const ScorerSettings& settings = scorer.getSettings();
  // One snapshot decides both whether there are weights and what they are.
  const std::optional<std::vector<NistWeights>> snapshot = scorer.savedWeights();
  py::list weights;
  // Without a snapshot the loop runs over an empty vector. That case is not the same as an empty
  // list of weights: the first is stored as None and the second as a list, and scorerOf calls
  // loadWeights only for the list.
  for (const NistWeights& saved : snapshot ? *snapshot : std::vector<NistWeights>()) {
    py::dict entry;
    entry["longest_ngram"] = saved.longestNgram;
    entry["reference_words"] = saved.referenceWords;
    entry["references_per_segment"] = saved.referencesPerSegment;
    entry["words"] = saved.words;
    // Built without an owner object, each array copies the numbers, so it stays valid after the
    // snapshot is gone. The element types must agree with those scorerOf asks of vectorOf: int64,
    // uint32 and int32.
    entry["prefix"] = py::array_t<int64_t>(saved.prefix.size(), saved.prefix.data());
    entry["word"] = py::array_t<uint32_t>(saved.word.size(), saved.word.data());
    entry["sentences"] = py::array_t<int32_t>(saved.sentences.size(), saved.sentences.data());
    weights.append(entry);
  }
  py::list options;
  // The options are stored in their command-line form, with None for a switch, so that reading
  // them back does not go through optionsOf again.
  for (const auto& [option, value] : settings.options) {
    options.append(py::make_tuple(option, optionalText(value)));
  }
  return py::make_tuple(1, settings.metrics, settings.caseSensitive, settings.unicodeLowercase,
                        optionalText(settings.tokenizer), optionalText(settings.threads),
                        optionalText(settings.seed),
                        snapshot ? py::object(weights) : py::object(py::none()), options);
}

template <class T>
std::vector<T> vectorOf(py::handle array) {
  // c_style and forcecast ask for contiguous elements of type T, converting the array where
  // needed, so one pointer range covers all of it. ensure() returns a null array and clears the
  // Python error when that fails, and the test below then reports it.
  auto values = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(array);
  if (!values || values.ndim() != 1)
    throw std::invalid_argument("ERROR: The saved state is damaged");
  return std::vector<T>(values.data(), values.data() + values.size());
}

// Restores a scorer in two steps: it is built from its settings through the constructor a new
// scorer uses, and then given the saved weights, if there are any.
std::unique_ptr<Scorer> scorerOf(const py::tuple& state) {
  // A state without options (nine entries) is one of a scorer saved before they existed.
  if ((state.size() != 8 && state.size() != 9) || !py::isinstance<py::int_>(state[0]) ||
      state[0].cast<int>() != 1) {
    // pybind11 turns std::invalid_argument into ValueError, the type that a Refusal also becomes
    // in Python.
    throw std::invalid_argument("ERROR: The saved state is not one of this version");
  }
  ScorerSettings settings;
  // The entries are read in the order stateOf wrote them. One that cannot be converted to the type
  // asked for makes its cast throw, and no scorer is made.
  settings.metrics = state[1].cast<std::vector<std::string>>();
  settings.caseSensitive = state[2].cast<bool>();
  settings.unicodeLowercase = state[3].cast<bool>();
  settings.tokenizer = state[4].cast<std::optional<std::string>>();
  settings.threads = state[5].cast<std::optional<std::string>>();
  settings.seed = state[6].cast<std::optional<std::string>>();
  // The options were added at the end of the tuple, so the earlier entries, weights included, have
  // the same index in both lengths. With eight entries the options stay empty.
  if (state.size() == 9) {
    for (py::handle item : state[8].cast<py::list>()) {
      const auto entry = item.cast<py::tuple>();
      settings.options.emplace_back(entry[0].cast<std::string>(),
                                    entry[1].cast<std::optional<std::string>>());
    }
  }
  auto scorer = std::make_unique<Scorer>(std::move(settings));
  // None means that no weights were saved, so the scorer is returned as its constructor left it.
  if (state[7].is_none()) return scorer;
  std::vector<NistWeights> weights;
  for (py::handle item : state[7].cast<py::list>()) {
    const py::dict entry = item.cast<py::dict>();
    // The reference is used within this round alone, because the next emplace_back may move the
    // elements.
    NistWeights& saved = weights.emplace_back();
    saved.longestNgram = entry["longest_ngram"].cast<int>();
    saved.referenceWords = entry["reference_words"].cast<int>();
    saved.referencesPerSegment = entry["references_per_segment"].cast<int>();
    saved.words = entry["words"].cast<std::vector<std::string>>();
    saved.prefix = vectorOf<int64_t>(entry["prefix"]);
    saved.word = vectorOf<uint32_t>(entry["word"]);
    saved.sentences = vectorOf<int32_t>(entry["sentences"]);
  }
  // All the weights are handed over in one call, after the whole list has been read. A missing key
  // or a damaged array has thrown by then, before the scorer was given any of them.
  scorer->loadWeights(weights);
  return scorer;
}

// The index of the metric a pairwise call names: its report name or its place; a scorer of one
// metric needs neither.
size_t metricIndex(const Scorer& scorer, py::handle metric) {
  const auto& layout = scorer.layout();
  if (metric.is_none()) {
    // Leaving out the metric is accepted only where it cannot be ambiguous.
    if (layout.size() == 1) return 0;
    throw std::invalid_argument("ERROR: pairwise scores one metric: name it (metric=) among the " +
                                std::to_string(layout.size()) + " of the scorer");
  }
  // A bool would pass the int test, and True would silently mean the metric at index 1. It falls
  // through to the type error at the end instead.
  if (py::isinstance<py::int_>(metric) && !py::isinstance<py::bool_>(metric)) {
    const long long index = metric.cast<long long>();
    // Indices are not counted from the end as Python's are: with three metrics 0 to 2 are
    // accepted, while -1 and 3 are refused. The sign is tested before the conversion to the
    // unsigned type.
    if (index >= 0 && static_cast<size_t>(index) < layout.size()) return static_cast<size_t>(index);
    throw std::invalid_argument("ERROR: No metric " + std::to_string(index) + " in the scorer");
  }
  if (py::isinstance<py::str>(metric)) {
    const std::string name = metric.cast<std::string>();
    // The names compared are those of the report, such as BLEU_1-2, not the settings given to the
    // constructor, and case counts. If two metrics had one name, the first would be chosen.
    for (size_t m = 0; m < layout.size(); ++m) {
      if (layout[m].name == name) return m;
    }
    throw std::invalid_argument("ERROR: No metric '" + name + "' in the scorer");
  }
  typeError("metric must be a metric's name or index, not " + typeName(metric));
}

// Rows of one system's segments, each of `columns` numbers, filled by the C++ side.
template <class Fill>
py::object segmentTable(Scorer& scorer, py::handle hypotheses, py::handle references,
                        size_t columns, Fill fill) {
  // arguments has to live until fill has returned, because systems and refs hold views of strings
  // that it keeps alive. The tables are allocated first, one per system, and then all filled in a
  // single call.
  TextArguments arguments;
  const Systems systems = readSystems(hypotheses, arguments);
  const std::vector<TextSegments> refs = arguments.references(references);
  std::vector<py::object> tables;
  std::vector<double*> out;
  for (const Run::TextStream& system : systems.streams) {
    // Each table takes its number of rows from its own stream. Its memory is row by row, so the
    // numbers of segment i begin at i * columns: with 3 columns, segment 2 starts at element 6.
    py::array_t<double> table({system.segments.size(), columns});
    // The pointer is taken while the lock is held, since this call goes through the NumPy object.
    // Moving the handle into tables afterwards does not move the array's memory, so out[j] stays
    // valid for tables[j].
    out.push_back(table.mutable_data());
    tables.push_back(std::move(table));
  }
  {
    // No Python object may be touched in this block. The destructor takes the lock again at its
    // end, also when fill throws, so the exception is translated and the tables are released with
    // the lock held.
    py::gil_scoped_release unlocked;
    fill(scorer, systems.streams, refs, out);
  }
  return perSystem(systems, std::move(tables));
}

// The paired tests as the command line's JSON gives them, read back into Python values: the
// document's results, pairs and settings. scores maps NAME[:lower] to a dict of system name ->
// segment scores.
py::object pairedTests(const Scorer& scorer, py::handle hypotheses, py::handle references,
                       PairedRequest request, py::handle scores) {
  // A plain list has no system names, and both the scores below and the baseline refer to systems
  // by name.
  if (!py::isinstance<py::dict>(hypotheses)) {
    typeError("hypotheses must be a dict of system name -> list of segments for paired tests");
  }
  TextArguments arguments;
  const Systems systems = readSystems(hypotheses, arguments);
  const std::vector<TextSegments> refs = arguments.references(references);
  if (!scores.is_none()) {
    if (!py::isinstance<py::dict>(scores)) {
      typeError("scores must be a dict of metric name -> dict of system name -> scores");
    }
    for (auto [metric, bySystem] : py::reinterpret_borrow<py::dict>(scores)) {
      if (!PyUnicode_Check(metric.ptr()) || !py::isinstance<py::dict>(bySystem)) {
        typeError("scores must be a dict of metric name -> dict of system name -> scores");
      }
      const py::dict table = py::reinterpret_borrow<py::dict>(bySystem);
      // Each metric gets one vector per system, appended in the order of systems.names. Position j
      // therefore means the same system in the scores as in the streams.
      auto& entry = request.scores.emplace_back(std::string(py::str(metric)),
                                                std::vector<std::vector<double>>());
      for (const py::object& name : systems.names) {
        // The look-up uses the caller's own key object, so the names match by Python's equality.
        if (!table.contains(name)) {
          throw Refusal("ERROR: The scores for '" + entry.first + "' have none for " +
                        std::string(py::str(name)) + "\n");
        }
        entry.second.push_back(py::cast<std::vector<double>>(table[name]));
      }
      // Each hypothesis name has been found in the table by now and the keys of a dict are
      // distinct, so another size can only mean extra names. With hypotheses A and B, a table for
      // A, B and C has 3 entries against 2 and is refused.
      if (table.size() != systems.names.size()) {
        throw Refusal("ERROR: The scores for '" + entry.first +
                      "' name a system that is not among the hypotheses\n");
      }
    }
  }
  // Declared outside the block, so the text is still there once the lock is back, which parsing it
  // with Python's json needs.
  std::string document;
  {
    py::gil_scoped_release unlocked;
    document = scorer.pairedTests(systems.streams, refs, request);
  }
  py::dict parsed = py::module_::import("json").attr("loads")(document);
  py::dict result;
  // Only these parts of the document are passed on, in this order. A key that the document lacks
  // is left out of the result rather than set to None, so callers should test for it.
  for (const char* key :
       {"signature", "systems", "results", "correction", "alpha", "pairs", "runs"}) {
    if (parsed.contains(key)) result[key] = parsed[key];
  }
  return result;
}

// Puts the arguments into the text form that the command line's options have. An argument that is
// None leaves its field unset, which is how the one-test methods switch the other test off.
PairedRequest pairedRequest(py::handle bootstrap, py::handle randomization, py::handle baseline,
                            bool everyPair, py::handle correction, py::handle alpha) {
  PairedRequest request;
  request.bootstrapSamples = optionText(bootstrap, "paired_bs");
  request.randomizationTrials = optionText(randomization, "paired_ar");
  if (!baseline.is_none()) request.baseline = std::string(py::str(baseline));
  request.everyPair = everyPair;
  if (!correction.is_none()) request.correction = std::string(py::str(correction));
  if (!alpha.is_none()) {
    // float() comes first so that an int is written as a float too, and repr gives the shortest
    // digits that read back as the same double: 0.05 becomes "0.05" and 1 becomes "1.0".
    request.alpha = std::string(py::repr(py::float_(py::reinterpret_borrow<py::object>(alpha))));
  }
  return request;
}

const char* SCORER_DOC = R"(Scores machine translation with the command line's metrics.

metrics: metric settings as the command line's options take them, "name" or
"name:value": "bleu", "bleu:1-2", "nist", "nist:1-3", "per", "fmeasure:3,1", "wer",
"ter", "gtm:2", "chrf", "chrf:6,2,2", "chrf++", and the string metrics of other scorers
"wer-j", "mer", "wil", "wip", "cer", "character", "eed", "ribes" (METRIC_OPTIONS lists them
all). METEOR and the tree-node metrics read tree-layer files and are refused.
case_sensitive: keep capitals (-s); by default A-Z are folded.
unicode_lowercase: fold every letter by Unicode's lowercase mapping (--unicode-lowercase).
tokenizer: None (white space), "none", "13a", "intl", "char", "zh", "ja-mecab", "spm",
"flores101", "flores200", "spBLEU-1K" (--tokenizer), or "mteval" (-T).
threads: worker threads (--threads); None for every core.
seed: the seed of the bootstrap draws (--seed); None seeds them from the clock.
Further keywords stand for the long options of the same name: profile="sacrebleu",
scale=100, bleu_smooth="exp", bleu_smooth_value=0.1, bleu_effective_order=True,
bleu_case_sensitive, bleu_lowercase, bleu_tokenizer="13a", chrf_case_sensitive,
chrf_lowercase, chrf_whitespace, chrf_eps_smoothing, ter_case_sensitive, ter_lowercase,
ter_tokenizer, ter_average_ref, ter_uncapped, ter_normalized, ter_no_punct,
ter_asian_support (True turns a switch on), spm_model="FILE".

Settings the command line refuses raise ValueError with its message.)";

}  // namespace

// This body runs when the module is imported: it sets the attributes, installs the translator for
// Refusal and defines the two classes. Their methods convert arguments with the lock held, release
// it around the C++ work and build their results after it is back.
PYBIND11_MODULE(quorvan, m) {
  m.doc() =
      "quorvan: machine-translation metrics (BLEU, NIST, PER, F-measure, WER, TER, GTM, "
      "chrF, jiwer's rates, CER, CharacTER, EED, RIBES) and paired significance tests from C++";
  m.attr("__version__") = quorvanVersion();
  m.def(
      "tokenize",
      [](const std::string& text, const std::string& tokenizer, std::optional<std::string> model) {
        // text is a C++ copy made by pybind11, so unlike the scorer's methods this one needs
        // nothing to hold the Python string. The lock is kept during the call.
        return tokenizeText(text, tokenizer, model.value_or(""));
      },
      py::arg("text"), py::arg("tokenizer"), py::kw_only(), py::arg("spm_model") = py::none(),
      "The tokens the named tokenizer makes of text, case kept: \"13a\", \"intl\", \"char\", "
      "\"zh\", \"ja-mecab\", \"spm\", \"flores101\", \"flores200\", \"spBLEU-1K\", \"none\", "
      "\"space\" or \"mteval\"");
  py::dict metricOptions;
  // The dict is built from the registry's rows at import, so a metric added there appears here
  // without a change to this file.
  for (const MetricRow& row : metricRows()) {
    py::list forms;
    // A row may have no short form, and its list then holds the long form alone.
    if (row.shortForm != nullptr) forms.append(row.shortForm);
    forms.append(row.longForm);
    metricOptions[row.pythonName] = forms;
  }
  m.attr("METRIC_OPTIONS") = metricOptions;
  // The library refuses with the command line's lines; Python raises them as one message.
  py::register_exception_translator([](std::exception_ptr raised) {
    // Only Refusal is caught. Any other exception leaves the lambda again by the rethrow, and
    // pybind11 offers it to the next translator, so its usual conversions still apply.
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const Refusal& refusal) {
      // The line ends at the tail are stripped, so "ERROR: x\n" becomes "ERROR: x", while those
      // between the lines of a longer refusal stay.
      std::string message = refusal.lines();
      while (!message.empty() && message.back() == '\n') message.pop_back();
      PyErr_SetString(PyExc_ValueError, message.c_str());
    }
  });

  // No constructor is bound, so Python code cannot make a Result by calling the class: corpus()
  // hands them out. Its properties are read-only and fetch the C++ object through built() on each
  // access.
  py::class_<CorpusScore>(m, "Result", "One metric's corpus-level result for one system.")
      .def_property_readonly(
          "metric", [](py::handle self) { return built<CorpusScore>(self).metric; },
          "The report's name of the metric, e.g. BLEU_1-2")
      .def_property_readonly(
          "score", [](py::handle self) { return built<CorpusScore>(self).score; },
          "The corpus-level score")
      .def_property_readonly(
          "lower_is_better", [](py::handle self) { return built<CorpusScore>(self).lowerIsBetter; },
          "True for the error rates (PER, WER, TER), whose best score is the lowest")
      .def_property_readonly(
          "interval",
          [](py::handle self) -> py::object {
            const CorpusScore& score = built<CorpusScore>(self);
            // Without an interval the property is None and not a pair of zeros, which could be
            // mistaken for bounds.
            if (!score.interval) return py::none();
            return py::make_tuple(score.interval->first, score.interval->second);
          },
          "(lower, upper) of the bootstrap interval, or None without samples")
      .def_property_readonly(
          "details",
          [](py::handle self) {
            const CorpusScore& score = built<CorpusScore>(self);
            return detailsOf(score.details);
          },
          "What the score is made of (precisions, lengths, penalties), in order")
      .def_property_readonly(
          "signature", [](py::handle self) { return built<CorpusScore>(self).signature; },
          "The run's signature: every setting that changes a score")
      .def(
          "__reduce_ex__", [](py::handle self, py::handle) { return refuseReduce(self); },
          "Results are not pickled: pickle the scorer and score again")
      .def("__reduce__", &refuseReduce,
           "Results are not pickled: pickle the scorer and score again")
      .def(
          "__repr__",
          [](py::handle self) {
            const CorpusScore& score = built<CorpusScore>(self);
            // repr() quotes the name and writes the score with as many digits as it needs to read
            // back equal. A result then reads Result(metric='WER', score=0.25), or with bounds
            // Result(metric='WER', score=0.25, interval=(0.2, 0.3)).
            std::string text = "Result(metric=" + std::string(py::repr(py::str(score.metric))) +
                               ", score=" + std::string(py::repr(py::float_(score.score)));
            if (score.interval) {
              text += ", interval=(" + std::string(py::repr(py::float_(score.interval->first))) +
                      ", " + std::string(py::repr(py::float_(score.interval->second))) + ")";
            }
            return text + ")";
          },
          "The metric, the score and the interval, if any");

  // The constructor is the factory makeScorer, whose unique_ptr becomes the object's holder. The
  // arguments after metrics are keyword-only, and keywords not listed here are collected for
  // optionsOf.
  py::class_<Scorer>(m, "Scorer", SCORER_DOC)
      .def(py::init(&makeScorer), py::arg("metrics"), py::kw_only(),
           py::arg("case_sensitive") = false, py::arg("unicode_lowercase") = false,
           py::arg("tokenizer") = py::none(), py::arg("threads") = py::none(),
           py::arg("seed") = py::none(),
           "A scorer of the metrics with these settings; the class's docstring lists them.")
      .def_property_readonly(
          "metrics",
          [](py::handle self) {
            const Scorer& scorer = built<Scorer>(self);
            py::list names;
            // These are the names that pairwise accepts for its metric, and a metric's place in
            // this list is the index it accepts.
            for (const Scorer::Layout& column : scorer.layout()) names.append(column.name);
            return names;
          },
          "The metrics' report names, in the order given")
      .def_property_readonly(
          "statistics_layout",
          [](py::handle self) {
            const Scorer& scorer = built<Scorer>(self);
            py::list layout;
            for (const Scorer::Layout& column : scorer.layout()) {
              // With these numbers a caller can cut one metric out of a row: row[first:first +
              // width].
              layout.append(py::make_tuple(column.name, column.first, column.width));
            }
            return layout;
          },
          "Per metric (name, first column, number of columns) of a row of statistics")
      .def_property_readonly(
          "statistics_width", [](py::handle self) { return built<Scorer>(self).statisticsWidth(); },
          "The columns of a row of statistics, all metrics side by side")
      .def_property_readonly(
          "has_weights", [](py::handle self) { return built<Scorer>(self).hasWeights(); },
          "False while a NIST metric waits for fit_references")
      .def(
          "paired_tests",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references,
             py::handle pairedBs, py::handle pairedAr, py::handle baseline, bool everyPair,
             py::handle correction, py::handle alpha, py::handle scores) {
            // The methods for paired tests differ only in the request they build. They all go on
            // to the function pairedTests, where the hypotheses are checked, the lock is released
            // and the JSON is read back.
            return pairedTests(
                scorer, hypotheses, references,
                pairedRequest(pairedBs, pairedAr, baseline, everyPair, correction, alpha), scores);
          },
          py::arg("hypotheses"), py::arg("references"), py::kw_only(),
          py::arg("paired_bs") = py::none(), py::arg("paired_ar") = py::none(),
          py::arg("baseline") = py::none(), py::arg("every_pair") = false,
          py::arg("correction") = py::none(), py::arg("alpha") = py::none(),
          py::arg("scores") = py::none(),
          R"(The paired tests of the command line (--paired-bs N, --paired-ar N, --baseline,
--paired-all, --correction, --alpha) over a dict of named systems.

scores: metrics computed elsewhere, a dict of "NAME" or "NAME:lower" -> dict of system
name -> segment scores; they are tested like the scorer's own metrics (--scores).
Returns the command line's JSON for the same settings as Python values: "results" (one
dict per metric and system, with "paired_bs", "paired_ar", "rank", "cluster"), and with
every_pair "pairs" (raw and adjusted p-values, the difference), "correction", "alpha".)")
      .def(
          "runs",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references, py::handle runs,
             py::handle samples, py::handle shuffles, py::handle baseline, py::handle names,
             py::handle scores) {
            // The shuffles take the place of the randomization trials, and the bootstrap,
            // correction and alpha stay unset. The fields for runs, resamples and names are then
            // filled in here, as this is the only caller that has them.
            PairedRequest request =
                pairedRequest(py::none(), shuffles, baseline, false, py::none(), py::none());
            request.runs = optionText(runs, "runs");
            request.resamples = optionText(samples, "samples");
            // The names are copied into C++ strings, so they need no holding while the lock is
            // released.
            if (!names.is_none()) request.names = py::cast<std::vector<std::string>>(names);
            return pairedTests(scorer, hypotheses, references, std::move(request), scores);
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("runs"), py::kw_only(),
          py::arg("samples") = 10000, py::arg("shuffles") = 10000, py::arg("baseline") = py::none(),
          py::arg("names") = py::none(), py::arg("scores") = py::none(),
          R"(Systems of several training runs each (--runs, -conf samples, --paired-ar
shuffles, --baseline, --names): the hypotheses' consecutive groups of `runs` entries are the
runs of one system, named by names (one per system) or by the first run's key.
Returns the command line's JSON as Python values, with "runs": per metric and system the
"mean", "s_sel", "s_opt", "p" against the baseline, "median_run" and "run_scores".)")
      .def(
          "paired_bs",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references, py::handle samples,
             py::handle baseline, bool everyPair, py::handle correction, py::handle alpha,
             py::handle scores) {
            // The None in second place leaves the randomization unset, so the request carries the
            // bootstrap alone.
            return pairedTests(
                scorer, hypotheses, references,
                pairedRequest(samples, py::none(), baseline, everyPair, correction, alpha), scores);
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("samples") = 1000, py::kw_only(),
          py::arg("baseline") = py::none(), py::arg("every_pair") = false,
          py::arg("correction") = py::none(), py::arg("alpha") = py::none(),
          py::arg("scores") = py::none(),
          "paired_tests with the paired bootstrap alone (--paired-bs samples).")
      .def(
          "paired_ar",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references, py::handle trials,
             py::handle baseline, bool everyPair, py::handle correction, py::handle alpha,
             py::handle scores) {
            // Here None comes first: the bootstrap stays unset and trials fills the randomization.
            return pairedTests(
                scorer, hypotheses, references,
                pairedRequest(py::none(), trials, baseline, everyPair, correction, alpha), scores);
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("trials") = 10000, py::kw_only(),
          py::arg("baseline") = py::none(), py::arg("every_pair") = false,
          py::arg("correction") = py::none(), py::arg("alpha") = py::none(),
          py::arg("scores") = py::none(),
          "paired_tests with approximate randomization alone (--paired-ar trials).")
      .def(
          "clusters",
          [](const Scorer& scorer, py::handle hypotheses, py::handle references, py::handle samples,
             py::handle correction, py::handle alpha, py::handle scores) {
            // Every pair is requested, with no baseline, because the clusters are those of
            // --paired-all. The full result is computed first and then reduced to the three fields
            // needed.
            const py::dict tested = pairedTests(
                scorer, hypotheses, references,
                pairedRequest(samples, py::none(), py::none(), true, correction, alpha), scores);
            py::dict clusters;
            for (py::handle entry : tested["results"]) {
              const py::object metric = entry["metric"];
              // The results are a flat list of metric and system. A metric gets its list when it
              // is first met, so the metrics keep the order in which they first appear.
              if (!clusters.contains(metric)) clusters[metric] = py::list();
              // Constructing a py::list from an object that is already a list refers to that same
              // list. The append therefore reaches the one stored in the dict, not a copy.
              py::list(clusters[metric])
                  .append(py::make_tuple(entry["system"], entry["rank"], entry["cluster"]));
            }
            for (auto [metric, systems] : clusters) {
              py::list ranked = py::reinterpret_borrow<py::list>(systems);
              // The sort key is item 1 of each tuple, the rank, in ascending order: (B, 2, 2) and
              // (A, 1, 1) come out with A first. Python's sort is stable, so systems of equal rank
              // keep the order of the results. Sorting changes the lists and not the dict's keys,
              // so the loop over it stays valid.
              ranked.attr("sort")(py::arg("key") =
                                      py::module_::import("operator").attr("itemgetter")(1));
            }
            return clusters;
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("samples") = 1000, py::kw_only(),
          py::arg("correction") = py::none(), py::arg("alpha") = py::none(),
          py::arg("scores") = py::none(),
          R"(The ranking clusters of --paired-all by the paired bootstrap: per metric a list of
(system, rank, cluster), best first.)")
      .def(
          "corpus",
          [](py::handle self, py::handle hypotheses, py::handle references, py::handle conf,
             py::handle confidenceLevel) {
            const Scorer& scorer = built<Scorer>(self);
            TextArguments arguments;
            const Systems systems = readSystems(hypotheses, arguments);
            const std::vector<TextSegments> refs = arguments.references(references);
            // None counts as 0 samples. optionText therefore gets something other than None and
            // either returns a text or throws, which is why its result can be dereferenced
            // directly.
            const std::string samples = *optionText(conf.is_none() ? py::int_(0) : conf, "conf");
            std::optional<std::string> level;
            if (!confidenceLevel.is_none()) {
              // A number only: float() would read a string too.
              if (PyBool_Check(confidenceLevel.ptr()) ||
                  !(PyFloat_Check(confidenceLevel.ptr()) || PyLong_Check(confidenceLevel.ptr()))) {
                typeError("confidence_level must be a float or None, not " +
                          typeName(confidenceLevel));
              }
              // The level travels as text, like the command line's value: 0.95 becomes "0.95".
              level = std::string(
                  py::repr(py::float_(py::reinterpret_borrow<py::object>(confidenceLevel))));
            }
            // Declared outside the block because turning the scores into Result objects needs the
            // lock, which is held again below.
            std::vector<std::vector<CorpusScore>> scores;
            {
              py::gil_scoped_release unlocked;
              scores = scorer.corpus(systems.streams, refs, samples, level);
            }
            std::vector<py::object> lists;
            // Each system's vector becomes a Python list of Result objects, in the order of the
            // streams, which perSystem relies on when it pairs lists with names.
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
          [](py::handle self, py::handle hypothesis, py::handle references) {
            Scorer& scorer = built<Scorer>(self);
            TextArguments arguments;
            // This string is not put into arguments: the call's own argument keeps it alive until
            // the method returns.
            const std::string_view hyp = arguments.text(hypothesis, "hypothesis");
            // Here references is one list of strings, one per reference of this segment, so it is
            // read with segments() and not as a list of streams.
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
          [](py::handle self, py::handle hypotheses, py::handle references) {
            Scorer& scorer = built<Scorer>(self);
            // One column per metric: with two metrics, segment i has its scores in elements 2 * i
            // and 2 * i + 1.
            return segmentTable(scorer, hypotheses, references, scorer.layout().size(),
                                [](Scorer& s, const auto& systems, const auto& refs, auto& out) {
                                  s.sentences(systems, refs, out);
                                });
          },
          py::arg("hypotheses"), py::arg("references"),
          R"(Every segment's scores: a NumPy array, segments x metrics (a dict of them for
a dict of hypotheses), computed on every thread.)")
      .def(
          "pairwise",
          [](Scorer& scorer, py::handle hypotheses, py::handle references, py::handle metric) {
            // The two lists are independent and may differ in length: unlike the streams of
            // sentences, a reference here does not belong to the hypothesis at its position.
            TextArguments arguments;
            const TextSegments hyps = arguments.segments(hypotheses, "hypotheses");
            const TextSegments refs = arguments.segments(references, "references");
            // The metric is resolved while the lock is held, since it is a Python object, and
            // before the matrix is allocated, so a wrong name costs no memory.
            const size_t m = metricIndex(scorer, metric);
            // The memory is row by row, one row per hypothesis: with 3 hypotheses and 4
            // references, hypothesis 2 against reference 1 is element 2 * 4 + 1 = 9.
            py::array_t<double> matrix({hyps.size(), refs.size()});
            double* out = matrix.mutable_data();
            {
              py::gil_scoped_release unlocked;
              scorer.pairwise(hyps, refs, m, out);
            }
            return matrix;
          },
          py::arg("hypotheses"), py::arg("references"), py::arg("metric") = py::none(),
          R"(The sentence score of every hypothesis against every reference alone, for
reranking and minimum-Bayes-risk decoding (one list against itself): a NumPy array,
hypotheses x references, computed on every thread without the interpreter lock.
metric: the metric's name as metrics lists it, or its index; None for a scorer of one metric.)")
      .def(
          "statistics",
          [](py::handle self, py::handle hypotheses, py::handle references) {
            Scorer& scorer = built<Scorer>(self);
            // Shares its path with sentences; the table is as wide as all the metrics' statistics
            // together, and the lambda calls the other fill method.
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
          [](py::handle self, py::handle summed) {
            const Scorer& scorer = built<Scorer>(self);
            // Lists and arrays of other number types are converted to contiguous doubles. sums has
            // to stay alive during the call below, which gets a view of its memory and not a copy.
            auto sums =
                py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(summed);
            // ensure() has cleared Python's own error when it returns a null array, so the type
            // error is raised here.
            if (!sums) typeError("the summed statistics must be numbers");
            // A whole table as statistics() returns it has two dimensions and is refused: it must
            // first be summed over its segments into one row.
            if (sums.ndim() != 1) {
              throw std::invalid_argument("ERROR: The summed statistics must be one row of " +
                                          std::to_string(scorer.statisticsWidth()) + " numbers");
            }
            return scorer.scoreStatistics({sums.data(), static_cast<size_t>(sums.size())});
          },
          py::arg("summed"), "The scores, one per metric, of summed statistics")
      .def(
          "fit_references",
          [](py::handle self, py::handle references) {
            Scorer& scorer = built<Scorer>(self);
            TextArguments arguments;
            const std::vector<TextSegments> refs = arguments.references(references);
            // Being declared last, this is destroyed first. The lock is thus held again when refs
            // and arguments go, and arguments drops its Python references then.
            py::gil_scoped_release unlocked;
            scorer.fitReferences(refs);
          },
          py::arg("references"),
          R"(Computes NIST's information weights from every reference of the corpus, for
sentence, sentences, statistics and score_statistics; they are pickled with the scorer.)")
      .def(
          "__repr__",
          [](py::handle self) {
            const Scorer& scorer = built<Scorer>(self);
            // Shows the settings as given to the constructor, as in Scorer(['bleu', 'ter']), and
            // not the report names that the metrics property lists.
            return "Scorer(" + std::string(py::repr(py::cast(scorer.getSettings().metrics))) + ")";
          },
          "The scorer's metric settings")
      .def("__reduce_ex__", &reduceEx, py::arg("protocol"),
           "Pickling state for protocols 2 and later; older ones raise PicklingError")
      .def(
          "__reduce__", [](py::handle self) { return reduceEx(self, 0); },
          "Refused as protocol 0 is: pickle with protocol 2 or later")
      .def(py::pickle(
          [](py::handle self) {
            // Going through built() makes pickling an object that came from __new__ alone raise
            // TypeError instead of reading a C++ scorer that is not there.
            const Scorer& scorer = built<Scorer>(self);
            return stateOf(scorer);
          },
          [](const py::tuple& state) { return scorerOf(state); }));
}
