/*
 * Turns files of segment scores into one table, a row of scores per candidate, or stops with a
 * thrown Refusal. readScoreFiles reads a file whole, adds its bytes to a digest, picks a layout
 * and runs the matching reader. The readers reduce their text to a candidate index, a segment
 * index and a finite number, and pass these to one ScoreCollector that lives across the files of
 * the request. It refuses repeats and excess scores as they arrive, but gaps can be known only
 * after the last file, so finish must come last.
 */
#include "input/scoreFiles.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "util/diagnostics.h"
#include "util/sha256.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Twelve hex digits keep 48 of the 256 bits, a short label for the input rather than a full
// checksum.
constexpr size_t DIGEST_DIGITS = 12;

std::string inQuotes(std::string_view text) {
  return "'" + toUtf8(escapeControls(adjustType(text))) + "'";
}

// The result is a view into the argument, so it must not outlive that text. Blank text has to
// return early: with no first character found, substr would be given npos and throw.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// from_chars takes neither blanks nor a leading plus, so both are removed first. It must then
// consume the rest: "0.8x" stops at the x and gives nothing. It also accepts "inf" and "nan",
// which is why isfinite is tested as well.
std::optional<double> finiteNumber(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The lines are views into text, which must outlive them. Blank lines are kept, so index n is line
// n + 1 of the file, while a final newline adds no line: "a\n\n" gives "a" and "".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// With one separator, empty fields count: "a\t\tb" gives "a", "" and "b". With several, runs of
// them act as one and empty fields vanish: "a  b" split at blanks and tabs gives two.
std::vector<std::string_view> fields(std::string_view line, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  // The bound includes line.size() so that a trailing separator yields its empty last field: for
  // "a\t" the second round starts at 2, the size of the line.
  while (at <= line.size()) {
    size_t end = line.find_first_of(separators, at);
    if (end == std::string_view::npos) end = line.size();
    if (end > at || separators.size() == 1) parts.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Scores of one file as they are found: which candidate a system of the file is, which segments
// it gave, and refusals that name the file and line.
class ScoreCollector {
 public:
  ScoreCollector(const ScoresRequest& request, const CandidateSystems& candidates, size_t segments)
      : request(request),
        candidates(candidates),
        segments(segments),
        scores(candidates.paths.size(), std::vector<double>(segments)),
        given(candidates.paths.size(), std::vector<bool>(segments)),
        counted(candidates.paths.size()) {}

  [[noreturn]] void refuse(const std::string& file, size_t line, const std::string& reason) const {
    throw Refusal("ERROR: Cannot use the scores for " + inQuotes(request.name) + "\n  " + file +
                  (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + reason +
                  "\n");
  }

  double number(std::string_view text, const std::string& file, size_t line) const {
    const std::optional<double> value = finiteNumber(text);
    if (!value) refuse(file, line, inQuotes(trimmed(text)) + " is not a finite number");
    return *value;
  }

  // By path, then by file name, then by --names.
  size_t candidate(std::string_view system, const std::string& file, size_t line) const {
    // Normalising works on the text of the path alone, without touching the disk, so "./out/a.txt"
    // equals "out/a.txt" but a symbolic link is not followed.
    const std::filesystem::path path = std::filesystem::path(system).lexically_normal();
    const auto& paths = candidates.paths;
    for (size_t k = 0; k < paths.size(); ++k) {
      if (std::filesystem::path(paths[k]).lexically_normal() == path) return k;
    }
    // Looks for a file moved to another directory: "/tmp/a.txt" finds the candidate "out/a.txt".
    // Two candidates that share the file name make the match ambiguous, and that is refused even
    // if a name given with --names would fit.
    std::optional<size_t> byFileName;
    for (size_t k = 0; k < paths.size(); ++k) {
      if (std::filesystem::path(paths[k]).filename() != path.filename()) continue;
      if (byFileName)
        refuse(file, line, inQuotes(system) + " has the file name of several candidates");
      byFileName = k;
    }
    if (byFileName) return *byFileName;
    for (size_t k = 0; k < candidates.names.size(); ++k) {
      if (candidates.names[k] == system) return k;
    }
    refuse(file, line, "system " + inQuotes(system) + " is none of the candidates");
  }

  // Messages name segments as the file counts them: from 0 (comet-score) or from 1.
  void countSegmentsFrom(size_t first) { firstSegment = first; }

  // Here segment counts from 0 whatever the file does; firstSegment only restores the file's own
  // number for messages. With 100 segments, row 101 of a TSV arrives as 100, is refused, and is
  // reported as 100 + 1 = 101.
  void set(size_t k, size_t segment, double score, const std::string& file, size_t line) {
    if (segment >= segments) {
      refuse(file, line,
             "segment " + std::to_string(segment + firstSegment) + " is beyond the " +
                 std::to_string(segments) + " segments of the test set");
    }
    if (given[k][segment]) {
      refuse(file, line,
             candidateName(k) + " has a second score for segment " +
                 std::to_string(segment + firstSegment));
    }
    given[k][segment] = true;
    scores[k][segment] = score;
  }

  // The candidate's next segment, in test-set order.
  void append(size_t k, double score, const std::string& file, size_t line) {
    // Checked before the count moves on, so the message can speak of too many scores instead of a
    // segment number, which a file without segment numbers does not show.
    if (counted[k] == segments) {
      refuse(file, line,
             candidateName(k) + " has more scores than the " + std::to_string(segments) +
                 " segments of the test set");
    }
    set(k, counted[k]++, score, file, line);
  }

  // Refuses a candidate or segment without a score, naming the file that should have held it.
  std::vector<std::vector<double>> finish(const std::vector<std::string>& files) {
    // Indexing files by candidate relies on the check in readScoreFiles that there is either one
    // file or one per candidate.
    for (size_t k = 0; k < scores.size(); ++k) {
      const std::string& file = files.size() == 1 ? files.front() : files[k];
      for (size_t i = 0; i < segments; ++i) {
        if (given[k][i]) continue;
        if (i == 0 && counted[k] == 0) refuse(file, 0, candidateName(k) + " has no scores");
        refuse(file, 0,
               candidateName(k) + " has no score for segment " + std::to_string(i + firstSegment));
      }
    }
    // Moves the table out instead of copying it, so the collector must not be used afterwards.
    return std::move(scores);
  }

  std::string candidateName(size_t k) const {
    return "candidate " +
           inQuotes(candidates.names.empty() ? candidates.paths[k] : candidates.names[k]);
  }

 private:
  const ScoresRequest& request;
  const CandidateSystems& candidates;
  size_t segments;
  std::vector<std::vector<double>> scores;
  // Tells a real score of 0 from a cell that still holds its initial 0, and exposes duplicates.
  std::vector<std::vector<bool>> given;
  // The next segment of each candidate, for layouts that give scores in order without numbering
  // them; set leaves it alone.
  std::vector<size_t> counted;
  size_t firstSegment = 1;
};

// The line (from 1) of the byte at offset, counting forward only.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text(text) {}
  size_t lineAt(size_t offset) {
    for (; counted < offset && counted < text.size(); ++counted) {
      if (text[counted] == '\n') ++lines;
    }
    return lines;
  }

 private:
  std::string_view text;
  size_t counted = 0;
  size_t lines = 1;
};

// Characters for the JSON parser that remember how far it has read, so that a value's line is
// known when the parser hands it over.
class TrackedChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The parser takes its iterators by value, so the position is kept outside them, where copies
  // share it; furthest must outlive them all.
  TrackedChars(const char* at, const char** furthest) : at(at), furthest(furthest) {}
  reference operator*() const { return *at; }
  TrackedChars& operator++() {
    // Moves forward only, so a copy that lags behind cannot set the position back.
    if (++at > *furthest) *furthest = at;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChars& other) const { return at == other.at; }

 private:
  const char* at;
  const char** furthest;
};

// The JSON of comet-score: {"path": [{"src": ..., "mt": ..., "ref": ..., "COMET": 0.8}, ...]}.
class CometJsonReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  CometJsonReader(std::string_view text, const std::string& file, ScoreCollector& collector)
      : text(text), file(file), collector(collector), lines(text), furthest(text.data()) {}

  void read() {
    TrackedChars begin(text.data(), &furthest);
    TrackedChars end(text.data() + text.size(), &furthest);
    // The result can be ignored: a syntax error or a value in the wrong place throws from the
    // callbacks, and the others return true.
    nlohmann::json::sax_parse(begin, end, this);
  }

  bool null() override { return value("null", lineHere(0)); }
  bool boolean(bool b) override { return value(b ? "true" : "false", lineHere(0)); }
  bool number_integer(number_integer_t n) override { return number(static_cast<double>(n)); }
  bool number_unsigned(number_unsigned_t n) override { return number(static_cast<double>(n)); }
  bool number_float(number_float_t n, const string_t&) override { return number(n); }
  bool string(string_t&) override {
    if (depth == 1) return expected("a list of segments", lineHere(0));
    return value("a text", lineHere(0));
  }
  bool binary(binary_t&) override { return value("binary data", lineHere(0)); }
  // Depth 1 is the outer object and depth 3 a segment, which starts with no values left from the
  // one before. Depth 2 is an object where a system's list belongs; anything deeper is nested
  // where a score belongs.
  bool start_object(std::size_t) override {
    ++depth;
    if (depth == 1 || depth == 3) {
      segment = {};
      return true;
    }
    return expected(depth == 2 ? "a list of segments" : "a score", lineHere(0));
  }
  bool key(string_t& k) override {
    if (depth == 1) {
      // Kept with its line until the list opens, because the candidate is looked up only then and
      // a refusal should point at the key.
      system = k;
      systemLine = lineHere(0);
    } else {
      currentKey = k;
    }
    return true;
  }
  bool end_object() override {
    // Compares the depth before the decrement, so 3 means a segment has just closed. The segments
    // carry no numbers; their order in the list places them.
    if (depth-- == 3) collector.append(candidate, segmentScore(), file, segment.line);
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth;
    if (depth != 2) return expected(depth == 1 ? "an object" : "a score", lineHere(0));
    candidate = collector.candidate(system, file, systemLine);
    if (claimed.size() <= candidate) claimed.resize(candidate + 1);
    // Two keys can reach one candidate, such as "a.txt" and "./a.txt". Without this check their
    // lists would be joined, and two halves could pass for one full set.
    if (claimed[candidate]) {
      collector.refuse(file, systemLine,
                       inQuotes(system) + " is " + collector.candidateName(candidate) +
                           ", which an earlier entry already is");
    }
    claimed[candidate] = true;
    return true;
  }
  bool end_array() override {
    --depth;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception&) override {
    // The position counts characters read, so one less is the offset of the last one; 0 is kept
    // from wrapping below zero.
    collector.refuse(file, lines.lineAt(position == 0 ? 0 : position - 1),
                     "not valid JSON (last read: " + inQuotes(lastToken) + ")");
    return false;
  }

 private:
  // A value of a segment's object, with what it is when it is not a number.
  struct Value {
    std::string key;
    std::optional<double> number;
    std::string shown;
    size_t line = 0;
  };
  struct Segment {
    std::vector<Value> values;
    size_t line = 0;
  };

  // A number's token ends where the parser has read one character past it.
  bool number(double n) {
    if (depth != 3) return expected(depth == 0 ? "an object" : "a list of segments", lineHere(1));
    remember(Value{currentKey, n, {}, lineHere(1)});
    return true;
  }
  bool value(const char* shown, size_t line) {
    if (depth != 3) return expected(depth == 0 ? "an object" : "a list of segments", line);
    remember(Value{currentKey, std::nullopt, shown, line});
    return true;
  }
  void remember(Value v) {
    if (segment.values.empty()) segment.line = v.line;
    segment.values.push_back(std::move(v));
  }
  // Declared bool, though it does not return, so that callbacks can end with "return
  // expected(...)".
  [[noreturn]] bool expected(const char* what, size_t line) {
    collector.refuse(file, line, "expected " + std::string(what));
  }
  // The furthest position is one past the last character read. For a number that character already
  // follows the token and may be a newline, so a lookahead of 1 steps back over it to stay on the
  // number's line.
  size_t lineHere(size_t lookahead) {
    return lines.lineAt(static_cast<size_t>(furthest - text.data()) - lookahead);
  }

  // The value under COMET or, without it, the one numeric value besides src, mt and ref.
  double segmentScore() const {
    const Value* chosen = nullptr;
    for (const Value& v : segment.values) {
      // A COMET value wins even when it is not a number: {"COMET": null, "QE": 0.7} is refused
      // below instead of falling back to 0.7.
      if (v.key == "COMET") chosen = &v;
    }
    if (chosen == nullptr) {
      for (const Value& v : segment.values) {
        if (v.key == "src" || v.key == "mt" || v.key == "ref") continue;
        // A number replaces a non-number chosen earlier, and a later non-number is passed over:
        // with "note": "x" and then "QE": 0.7, QE is chosen. Two numbers are refused, since
        // nothing says which is the score.
        if (chosen != nullptr && (chosen->number || !v.number)) {
          if (chosen->number && v.number) {
            collector.refuse(file, v.line,
                             "a segment with scores under " + inQuotes(chosen->key) + " and " +
                                 inQuotes(v.key) + " but none under 'COMET'");
          }
          continue;
        }
        chosen = &v;
      }
    }
    if (chosen == nullptr) collector.refuse(file, segment.line, "a segment without a score");
    if (!chosen->number) collector.refuse(file, chosen->line, chosen->shown + " is not a number");
    return *chosen->number;
  }

  std::string_view text;
  const std::string& file;
  ScoreCollector& collector;
  LineCounter lines;
  const char* furthest;
  // Open objects and arrays: 1 inside the outer object, 2 inside a system's list, 3 inside a
  // segment. Callbacks that open one add to it before they check it.
  int depth = 0;
  std::string system;
  size_t systemLine = 0;
  size_t candidate = 0;
  std::vector<bool> claimed;
  std::string currentKey;
  Segment segment;
};

enum class Layout { COMET_JSON, COMET_TEXT, TSV, MT_METRICS_EVAL, PLAIN };

const std::string_view TSV_HEADER = "system\tsegment\tscore";

// PATH<TAB>Segment I<TAB>score: X, as comet-score prints each segment.
bool isCometSegmentLine(const std::vector<std::string_view>& parts) {
  return parts.size() == 3 && parts[1].starts_with("Segment ") && parts[2].starts_with("score: ");
}

// The order of the tests matters, from the most distinctive mark to the fallback. Comet text is
// sought on every line, since other output may come first. A lone field on the first line means
// plain scores, but only for a single candidate, as nothing there names a system: "0.8" is plain,
// "sysA 0.8" is not. An empty file falls through to the last layout.
Layout layoutOf(std::string_view text, const std::vector<std::string_view>& lines,
                size_t candidates) {
  const std::string_view start = trimmed(text);
  if (!start.empty() && start.front() == '{') return Layout::COMET_JSON;
  if (!lines.empty() && lines.front() == TSV_HEADER) return Layout::TSV;
  for (const std::string_view line : lines) {
    if (isCometSegmentLine(fields(line, "\t"))) return Layout::COMET_TEXT;
  }
  if (candidates == 1 && !lines.empty() && fields(lines.front(), " \t").size() == 1) {
    return Layout::PLAIN;
  }
  return Layout::MT_METRICS_EVAL;
}

// The index of "Segment I" or a 1-based segment column, or -1 when it is no number.
long long segmentIndex(std::string_view text) {
  const std::string_view digits = trimmed(text);
  // Eighteen digits stay below the limit of long long, about 9.2e18, so the sum below cannot
  // overflow. Signs are refused with other non-digits, which leaves -1 free to mean failure while
  // 0 stays a valid index.
  if (digits.empty() || digits.size() > 18) return -1;
  long long index = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    index = index * 10 + (c - '0');
  }
  return index;
}

void readCometText(const std::vector<std::string_view>& lines, const std::string& file,
                   ScoreCollector& collector) {
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string_view> parts = fields(lines[n], "\t");
    if (!isCometSegmentLine(parts)) continue;
    // 8 is the length of "Segment " and 7, below, that of "score: "; isCometSegmentLine has
    // checked both prefixes. The index already counts from 0 and goes to set unchanged.
    const long long index = segmentIndex(parts[1].substr(8));
    if (index < 0) collector.refuse(file, n + 1, inQuotes(parts[1]) + " is not a segment number");
    const double score = collector.number(parts[2].substr(7), file, n + 1);
    collector.set(collector.candidate(parts[0], file, n + 1), static_cast<size_t>(index), score,
                  file, n + 1);
  }
}

void readTsv(const std::vector<std::string_view>& lines, const std::string& file,
             ScoreCollector& collector) {
  // Starts after the header that layoutOf matched; n + 1 is still the line in the file.
  for (size_t n = 1; n < lines.size(); ++n) {
    if (trimmed(lines[n]).empty()) continue;
    const std::vector<std::string_view> parts = fields(lines[n], "\t");
    if (parts.size() != 3) collector.refuse(file, n + 1, "expected system<TAB>segment<TAB>score");
    const long long index = segmentIndex(parts[1]);
    // Refuses 0 as well as -1, because index - 1 would otherwise become a huge unsigned segment.
    if (index < 1) collector.refuse(file, n + 1, inQuotes(parts[1]) + " is not a segment number");
    const double score = collector.number(parts[2], file, n + 1);
    collector.set(collector.candidate(parts[0], file, n + 1), static_cast<size_t>(index - 1), score,
                  file, n + 1);
  }
}

void readMtMetricsEval(const std::vector<std::string_view>& lines, const std::string& file,
                       ScoreCollector& collector) {
  for (size_t n = 0; n < lines.size(); ++n) {
    if (trimmed(lines[n]).empty()) continue;
    const std::vector<std::string_view> parts = fields(lines[n], " \t");
    if (parts.size() != 2) collector.refuse(file, n + 1, "expected SYSTEM SCORE");
    const double score = collector.number(parts[1], file, n + 1);
    // Systems may alternate, as each has its own count: "a 0.1", "b 0.2", "a 0.3" gives a its
    // segments 0 and 1.
    collector.append(collector.candidate(parts[0], file, n + 1), score, file, n + 1);
  }
}

void readPlain(const std::vector<std::string_view>& lines, size_t candidate,
               const std::string& file, ScoreCollector& collector) {
  // Blank lines are not skipped here. They are refused as non-numbers, since dropping one would
  // shift the later scores to the wrong segments.
  for (size_t n = 0; n < lines.size(); ++n) {
    collector.append(candidate, collector.number(lines[n], file, n + 1), file, n + 1);
  }
}

std::string readWhole(const std::string& file, const ScoreCollector& collector) {
  // Binary mode avoids newline translation, so the digest covers the bytes as stored; splitLines
  // deals with "\r\n".
  std::ifstream in(file, std::ios::binary);
  if (!in) collector.refuse(file, 0, "cannot be read (" + describeError(errno) + ")");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) collector.refuse(file, 0, "cannot be read");
  return std::move(bytes).str();
}

}  // namespace

ScoresRequest parseScoresRequest(std::string_view nameAndDirection,
                                 std::vector<std::string> files) {
  ScoresRequest request;
  // The last colon separates the suffix, so "my:metric:lower" names "my:metric". Without a colon,
  // substr(0, npos) takes the whole text.
  const size_t colon = nameAndDirection.rfind(':');
  request.name = std::string(nameAndDirection.substr(0, colon));
  if (colon != std::string_view::npos) {
    // An unknown suffix clears the name, so "bleu:higher" meets the same refusal as an empty name.
    if (nameAndDirection.substr(colon + 1) != "lower") request.name.clear();
    request.lowerIsBetter = true;
  }
  if (request.name.empty() || files.empty()) {
    throw Refusal("ERROR: Bad usage of --scores: " + inQuotes(nameAndDirection) +
                  " (--scores NAME[:lower] FILE...)\n");
  }
  request.files = std::move(files);
  return request;
}

ImportedScoreTable readScoreFiles(const ScoresRequest& request, const CandidateSystems& candidates,
                                  size_t segments) {
  const size_t count = candidates.paths.size();
  ScoreCollector collector(request, candidates, segments);
  // Must hold before reading, because with several files the position f of a file is also the
  // index of its candidate.
  if (request.files.size() != 1 && request.files.size() != count) {
    throw Refusal("ERROR: Cannot use the scores for " + inQuotes(request.name) + "\n  " +
                  std::to_string(request.files.size()) + " files for " + std::to_string(count) +
                  " candidates: give one file with every system or one file per candidate\n");
  }
  Sha256 digest;
  for (size_t f = 0; f < request.files.size(); ++f) {
    const std::string& file = request.files[f];
    const std::string text = readWhole(file, collector);
    digest.update(text);
    const std::vector<std::string_view> lines = splitLines(text);
    // Several files are read as plain without looking at their content; detection serves a single
    // file.
    const Layout layout = request.files.size() > 1 ? Layout::PLAIN : layoutOf(text, lines, count);
    // Set before the reader runs, so that its refusals already use the file's numbering.
    if (layout == Layout::COMET_JSON || layout == Layout::COMET_TEXT)
      collector.countSegmentsFrom(0);
    switch (layout) {
      case Layout::COMET_JSON: CometJsonReader(text, file, collector).read(); break;
      case Layout::COMET_TEXT: readCometText(lines, file, collector); break;
      case Layout::TSV: readTsv(lines, file, collector); break;
      case Layout::MT_METRICS_EVAL: readMtMetricsEval(lines, file, collector); break;
      case Layout::PLAIN: readPlain(lines, f, file, collector); break;
    }
  }
  ImportedScoreTable table;
  table.name = request.name;
  table.lowerIsBetter = request.lowerIsBetter;
  table.scores = collector.finish(request.files);
  table.digest = digest.hexDigest().substr(0, DIGEST_DIGITS);
  return table;
}

}  // namespace quorvan
