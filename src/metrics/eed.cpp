#include "metrics/eed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "metrics/referenceChecks.h"
#include "metrics/segmentText.h"
#include "util/unicodeText.h"

namespace quorvan {

namespace {

// Every occurrence of from, left to right and not overlapping, replaced by to.
void replaceAll(string_T& text, stringView_T from, stringView_T to, string_T& spare) {
  spare.clear();
  size_t i = 0;
  for (size_t found; (found = text.find(from, i)) != string_T::npos; i = found + from.size()) {
    spare.append(text, i, found - i);
    spare += to;
  }
  spare.append(text, i);
  text.swap(spare);
}

bool isSentenceMark(char_T c) { return c == U'.' || c == U'!' || c == U'?' || c == U','; }

// The title of Dr Jr Prof Rev Gen Mr Mt Mrs Ms, tried in that order, that text starts with,
// followed by a blank and any one character but a line break; empty when there is none.
stringView_T titleAt(stringView_T text) {
  static constexpr std::array<stringView_T, 9> titles = {U"Dr", U"Jr", U"Prof", U"Rev", U"Gen",
                                                         U"Mr", U"Mt", U"Mrs",  U"Ms"};
  // Their first letters rule out most positions at one look.
  switch (text[0]) {
    case U'D':
    case U'J':
    case U'P':
    case U'R':
    case U'G':
    case U'M': break;
    default: return {};
  }
  for (const stringView_T title : titles) {
    if (text.size() >= title.size() + 2 && text.starts_with(title) && text[title.size()] == U' ' &&
        text[title.size() + 1] != U'\n') {
      return title;
    }
  }
  return {};
}

}  // namespace

Eed::Eed() { name = U"EED"; }

void Eed::prepare(const Corpus& corpus, RunResources&) { requireOneReference(corpus, "EED"); }

std::unique_ptr<MetricScratch> Eed::newScratch() const { return std::make_unique<Scratch>(); }

void Eed::preprocess(stringView_T text, string_T& out, string_T& spare) {
  while (!text.empty() && unicode::isWhiteSpace(text.back())) text.remove_suffix(1);
  // The blank before a mark joins the white space before it: one run, one blank.
  out.clear();
  bool inBlanks = false;
  for (const char_T c : text) {
    const bool white = unicode::isWhiteSpace(c);
    if ((white || isSentenceMark(c)) && !inBlanks) out += U' ';
    inBlanks = white;
    if (!white) out += c;
  }
  spare.clear();
  for (size_t i = 0; i < out.size();) {
    const stringView_T rest = stringView_T(out).substr(i);
    // The blanks and the mark first: they rule out most positions without a look at the
    // character tables.
    if (rest.size() >= 5 && rest[1] == U' ' && (rest[2] == U'.' || rest[2] == U',') &&
        rest[3] == U' ' && unicode::isDecimalDigit(rest[0]) && unicode::isDecimalDigit(rest[4])) {
      spare += rest[0];
      spare += rest[2];
      spare += rest[4];
      i += 5;
    } else {
      spare += rest[0];
      ++i;
    }
  }
  out.clear();
  for (size_t i = 0; i < spare.size();) {
    const stringView_T rest = stringView_T(spare).substr(i);
    const stringView_T title = titleAt(rest);
    if (title.empty()) {
      out += rest[0];
      ++i;
    } else {
      out += title;
      out += U'.';
      i += title.size() + 2;
    }
  }
  replaceAll(out, U"e . g .", U"e.g.", spare);
  replaceAll(out, U"i . e .", U"e.g.", spare);
  replaceAll(out, U"U . S .", U"U.S.", spare);
}

namespace {

// In lanes no reference character fills and in the hypothesis's padding; such cells are never
// read into a real one.
constexpr char_T NO_CHARACTER = 0xFFFFFFFF;

// A finished row of the table, where a block of rows left it: column i at cells[i * stride],
// capped at cap (infinite for a row that is not a reference blank).
struct Row {
  const float* cells;
  size_t stride;
  float cap;
  float operator[](size_t i) const { return std::min(cells[i * stride], cap); }
};

// Lane k of a block runs LAG cells behind lane k - 1: a cell reads the row above from LAG steps
// back, which leaves time for moving cells across lanes, so the step-to-step chain of each lane
// is one addition and one comparison. blockRows keeps that many steps in registers.
constexpr size_t LAG = 3;

// The compiler's vectors of cells and of characters, lanes wide (GCC takes no vector size that
// depends on a template argument).
template <size_t lanes>
struct Vectors;
template <>
struct Vectors<4> {
  using Cells = float __attribute__((vector_size(4 * sizeof(float))));
  using Ints = int32_t __attribute__((vector_size(4 * sizeof(int32_t))));
};
template <>
struct Vectors<8> {
  using Cells = float __attribute__((vector_size(8 * sizeof(float))));
  using Ints = int32_t __attribute__((vector_size(8 * sizeof(int32_t))));
};

template <class LaneIndices>
class LaneTable;

// The table's rows as many at a time as there are lanes in the compiler's vectors, one row per
// lane; LaneIndices is std::index_sequence<0, 1, ...> of the lanes. Everything is inlined into
// the caller, which chooses the processor's instructions.
template <size_t... LANE>
class LaneTable<std::index_sequence<LANE...>> {
 public:
  static constexpr size_t LANES = sizeof...(LANE);

  __attribute__((always_inline)) static float distance(stringView_T hyp, stringView_T ref,
                                                       Eed::Scratch& work) {
    const size_t n = hyp.size();
    const HypLanes lanes = layOutLanes(hyp, work.hypLanes);
    // Room for every step of a block and for the steps past it that the next block reads.
    const size_t stepCells = (n + 2 * LAG * LANES) * LANES;
    work.steps.resize(stepCells);
    work.nextSteps.resize(stepCells);
    work.startRow.assign(n + LAG * LANES, 1.0f);
    work.startRow[0] = 0.0f;
    work.visits.assign(n + 1, 0);
    Row row{work.startRow.data(), 1, std::numeric_limits<float>::infinity()};
    std::array<char_T, LANES> refChars;
    std::array<int32_t, LANES> minimumAt;
    for (size_t w = 0; w < ref.size();) {
      size_t rows = 0;
      refChars.fill(NO_CHARACTER);
      while (rows < LANES && w + rows < ref.size()) {
        refChars[rows] = ref[w + rows];
        if (ref[w + rows++] == U' ') break;
      }
      blockRows(row, refChars.data(), rows, lanes, n, work.steps.data(), minimumAt.data());
      for (size_t k = 0; k < rows; ++k) ++work.visits[minimumAt[k]];
      row = {work.steps.data() + (rows - 1) * (LAG * LANES + 1), LANES,
             std::numeric_limits<float>::infinity()};
      // At a blank of the reference every cell is capped at 2 above the row's minimum position.
      if (refChars[rows - 1] == U' ') row.cap = row[minimumAt[rows - 1]] + 2.0f;
      std::swap(work.steps, work.nextSteps);
      w += rows;
    }
    return row[n];
  }

 private:
  using Cells = typename Vectors<LANES>::Cells;
  using Ints = typename Vectors<LANES>::Ints;

  // Where the lanes' characters start in the padded hypothesis.
  static constexpr size_t HYP_OFFSET = LAG * LANES;

  // The hypothesis laid out for a block's lanes, each of which reads the character before its
  // column, LAG characters before the lane in front: with j = s - 1 + HYP_OFFSET, the characters
  // at positions j - HYP_OFFSET - LAG * k for k = 0, 1, ... start at residue[j % LAG] - j / LAG,
  // NO_CHARACTER outside the text.
  struct HypLanes {
    std::array<const char_T*, LAG> residue;
  };

  static HypLanes layOutLanes(stringView_T hyp, std::vector<char_T>& lanes) {
    // The largest j / LAG that a step of blockRows reads from, or more.
    const size_t top = (hyp.size() + LAG * (LANES - 1) + HYP_OFFSET) / LAG;
    const size_t length = top + LANES;
    lanes.resize(LAG * length);
    HypLanes laidOut;
    for (size_t residue = 0; residue < LAG; ++residue) {
      char_T* part = lanes.data() + residue * length;
      for (size_t y = 0; y < length; ++y) {
        const auto at = static_cast<ptrdiff_t>(LAG * (top - y) + residue - HYP_OFFSET);
        part[y] = at >= 0 && at < static_cast<ptrdiff_t>(hyp.size()) ? hyp[at] : NO_CHARACTER;
      }
      laidOut.residue[residue] = part + top;
    }
    return laidOut;
  }

  // Where step s of a block reads the hypothesis.
  static const char_T* hypAt(const HypLanes& hyp, size_t s) {
    const size_t j = s - 1 + HYP_OFFSET;
    return hyp.residue[j % LAG] - j / LAG;
  }

  // The rows for up to LANES reference characters below the row above, the last of them the
  // only one that may be a blank (whose cap the next row must see). Lane k holds the row of
  // refChars[k] and computes column s - LAG * k at step s, so the cells of one step depend on
  // earlier steps only and the rows' chains of horizontal steps, which each need the cell
  // before, run side by side. Each cell takes the same three sums and their least as a
  // row-by-row computation, so the bits are the same. Step s writes its cells to
  // steps[s * LANES ..]. The scorer keeps a row's running minimum as an integer, so a cell only
  // a fraction below it does not move it; cells are never negative, so truncation gives that
  // integer, and minimumAt[k] gets the first column of row k's least truncated cell.
  __attribute__((always_inline)) static void blockRows(Row above, const char_T* refChars,
                                                       size_t rows, const HypLanes& hyp, size_t n,
                                                       float* steps, int32_t* minimumAt) {
    Ints refs;
    std::memcpy(&refs, refChars, sizeof refs);
    Ints column = {-static_cast<int32_t>(LAG * LANE)...};
    Cells first;
    float cellZero = above[0];
    for (size_t k = 0; k < LANES; ++k) first[k] = cellZero += 1.0f;
    Ints minimum = __builtin_convertvector(first, Ints);
    Ints at = {};
    // The cells of steps s - 1, s - 2 and s - 3, in registers.
    Cells back1 = first;
    Cells back2 = first;
    Cells back3 = first;
    Cells fromAbove = first;
    Cells down = first;
    // Where steps s, s + 1 and s + 2 read the hypothesis; step s + 3 reads one before step s.
    const char_T* hyp0 = hypAt(hyp, 0);
    const char_T* hyp1 = hypAt(hyp, 1);
    const char_T* hyp2 = hypAt(hyp, 2);
    // The first steps start lanes at column 0; steps past n run lanes past the row's end. Lanes
    // past the block's rows hold cells no row reads.
    auto step = [&](size_t s, bool starting, bool ending) __attribute__((always_inline)) {
      Ints hypChars;
      std::memcpy(&hypChars, hyp0, sizeof hypChars);
      // The diagonal cell is the step before's cell from above, and plus 1 that step's down.
      const Cells diagonal = hypChars == refs ? fromAbove : down;
      const float aboveCell = above[s];
      const Cells fresh = {(static_cast<void>(LANE), aboveCell)...};
      fromAbove = __builtin_shufflevector(back3, fresh, (LANE == 0 ? LANES : LANE - 1)...);
      down = fromAbove + 1.0f;
      const Cells vertical = diagonal < down ? diagonal : down;
      const Cells across = back1 + 0.2f;
      Cells next = across < vertical ? across : vertical;
      const Ints truncated = __builtin_convertvector(next, Ints);
      Ints lower = truncated < minimum;
      if (starting) {
        next = column == 0 ? first : next;
        lower &= column >= 1;
      }
      if (ending) lower &= column <= static_cast<int32_t>(n);
      at = lower ? column : at;
      minimum = lower ? truncated : minimum;
      std::memcpy(steps + s * LANES, &next, sizeof next);
      back3 = back2;
      back2 = back1;
      back1 = next;
      const char_T* const used = hyp0;
      hyp0 = hyp1;
      hyp1 = hyp2;
      hyp2 = used - 1;
      column += 1;
    };
    const size_t started = LAG * (rows - 1) + 1;
    const size_t last = n + LAG * (rows - 1);
    size_t s = 0;
    for (; s < started; ++s) step(s, true, true);
    for (; s <= n; ++s) step(s, false, false);
    for (; s <= last; ++s) step(s, false, true);
    std::memcpy(minimumAt, &at, sizeof at);
  }
};

// Four lanes: the vectors every x86-64 processor has, and most others.
using NarrowTable = LaneTable<std::make_index_sequence<4>>;

#if defined(__x86_64__) || defined(__i386__)
// Eight lanes where the processor has AVX2; the build itself asks for no more than the
// baseline.
__attribute__((target("avx2"))) float wideDistance(stringView_T hyp, stringView_T ref,
                                                   Eed::Scratch& work) {
  return LaneTable<std::make_index_sequence<8>>::distance(hyp, ref, work);
}

float widestDistance(stringView_T hyp, stringView_T ref, Eed::Scratch& work) {
  if (__builtin_cpu_supports("avx2")) return wideDistance(hyp, ref, work);
  return NarrowTable::distance(hyp, ref, work);
}
#else
float widestDistance(stringView_T hyp, stringView_T ref, Eed::Scratch& work) {
  return NarrowTable::distance(hyp, ref, work);
}
#endif

// The score of the last cell of the table and the coverage of the hypothesis positions.
float scoreOfTable(float errors, const std::vector<int>& visits, size_t refSize) {
  int coverage = 0;
  for (size_t i = 1; i < visits.size(); ++i) coverage += visits[i] == 0 ? 1 : visits[i] - 1;
  const float penalty = 0.3f * static_cast<float>(coverage);
  return std::min(1.0f, (errors + penalty) / (static_cast<float>(refSize) + penalty));
}

}  // namespace

float Eed::distance(stringView_T hypText, stringView_T refText, Scratch& work) {
  work.hyp.assign(U" ").append(hypText).push_back(U' ');
  work.ref.assign(U" ").append(refText).push_back(U' ');
  return scoreOfTable(widestDistance(work.hyp, work.ref, work), work.visits, work.ref.size());
}

float Eed::narrowDistance(stringView_T hypText, stringView_T refText, Scratch& work) {
  work.hyp.assign(U" ").append(hypText).push_back(U' ');
  work.ref.assign(U" ").append(refText).push_back(U' ');
  return scoreOfTable(NarrowTable::distance(work.hyp, work.ref, work), work.visits,
                      work.ref.size());
}

void Eed::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                            double* stats) const {
  auto& work = static_cast<Scratch&>(*scratch);
  preprocess(decodedText(segment.cand->text, work.decoded), work.hypText, work.spare);
  // Every system's segment i has the same reference, and a thread takes them in a row.
  const std::string_view refSource = (*segment.refs)[0]->text;
  if (refSource != work.refSource) {
    work.refSource.assign(refSource);
    preprocess(decodedText(refSource, work.decoded), work.refText, work.spare);
  }
  if (std::max(work.hypText.size(), work.refText.size()) > LONG_SEGMENT) {
    work.warnings += "WARNING: EED: a segment longer than " + std::to_string(LONG_SEGMENT) +
                     " characters takes time in the square of its length\n";
  }
  stats[0] = distance(work.hypText, work.refText, work);
  stats[1] = 1;
}

}  // namespace quorvan
