// The TER search against the same search written plainly: full cost and path matrices,
// every candidate move run from the first column, the word sequences of the reference in
// a map. Both must take the same moves in the same order, with the same edits and path
// letters, on segments made to stress the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "metrics/distanceFixture.h"
#include "metrics/ter.h"

namespace quorvan {

namespace {

using Words = std::vector<SimpleWord>;

// The block of hypothesis words start to end, both inclusive, goes behind hypothesis word newloc,
// counted before the move; -1 means the front. The position moveto is one in the reference, from
// which newloc was derived.
struct Move {
  int start, end, moveto, newloc;
  bool operator==(const Move&) const = default;
};

// What the search did against one reference.
struct Trace {
  // Runs parallel to editsAfterMove: entry k there holds the edits left once move k is made,
  // without the cost of the moves themselves.
  std::vector<Move> moves;
  std::vector<int> editsAfterMove;
  std::string letters;
  int edits = 0;
  int words = 0;
  bool operator==(const Trace&) const = default;
};

// Lets a failed comparison print both traces readably, so the first differing move can be found.
std::ostream& operator<<(std::ostream& out, const Trace& t) {
  out << "edits " << t.edits << " words " << t.words << " moves";
  for (size_t k = 0; k < t.moves.size(); ++k) {
    const Move& m = t.moves[k];
    out << " [" << m.start << ' ' << m.end << ' ' << m.moveto << ' ' << m.newloc << " -> "
        << t.editsAfterMove[k] << ']';
  }
  return out << " |" << t.letters << '|';
}

// A greedy search: it aligns the hypothesis, tries the candidate moves, makes the best one and
// starts again from the result until no move pays. Ties are settled by the order of trial, so the
// order of the loops is part of the expected result.
class PlainSearch {
 public:
  // These limits shape which moves are tried and which cells are cut, so a search with other
  // values could give another trace.
  static constexpr int maxShiftDist = 50;
  static constexpr int maxShiftSize = 10;
  static constexpr int beamWidth = 20;

  Trace trace(const Words& hyp, const Words& reference) {
    ref = reference;
    // Once per reference is enough: moves only reorder the hypothesis, so the set of its words, on
    // which the sequences depend, stays the same.
    buildSequences(hyp);
    Trace t;
    Words current = hyp;
    std::string letters;
    int edits = editDistance(current, letters);
    // The loop ends because an accepted move lowers the edits by at least one.
    while (true) {
      Move move;
      Words moved;
      std::string movedLetters;
      int movedEdits = 0;
      if (!bestShift(current, letters, edits, move, moved, movedLetters, movedEdits)) break;
      t.moves.push_back(move);
      t.editsAfterMove.push_back(movedEdits);
      current = moved;
      letters = movedLetters;
      edits = movedEdits;
    }
    t.letters = letters;
    // Each move costs one edit, so two moves that leave three edits give 5.
    t.edits = static_cast<int>(t.moves.size()) + edits;
    t.words = static_cast<int>(ref.size());
    return t;
  }

  // With a b c d e and the block b c (1 to 2), newloc 4 gives a d e b c, and -1 gives b c a d e. A
  // newloc inside the block moves it right by newloc - start words: 2 gives a d b c e.
  static Words shifted(const Words& words, int start, int end, int newloc) {
    const int last = static_cast<int>(words.size()) - 1;
    Words p;
    auto append = [&](int from, int to) {
      // An empty range appends nothing, and the upper end is clamped because a newloc inside a
      // block near the end can point past the last word.
      for (int k = from; k <= std::min(to, last); ++k) p.push_back(words[k]);
    };
    if (newloc == -1) {
      append(start, end);
      append(0, start - 1);
      append(end + 1, last);
    } else if (newloc < start) {
      append(0, newloc);
      append(start, end);
      append(newloc + 1, start - 1);
      append(end + 1, last);
    } else if (newloc > end) {
      append(0, start - 1);
      append(end + 1, newloc);
      append(start, end);
      append(newloc + 1, last);
    } else {
      append(0, start - 1);
      append(end + 1, end + (newloc - start));
      append(start, end);
      append(end + (newloc - start) + 1, last);
    }
    return p;
  }

 private:
  // Every run of 1 to maxShiftSize + 1 reference words that all occur in the hypothesis.
  void buildSequences(const Words& hyp) {
    // Only single words are checked against the hypothesis, so a stored run need not occur there
    // as a whole. The sets keep the start positions ascending, which fixes the order in which
    // moves are gathered.
    const std::set<SimpleWord> hypWords(hyp.begin(), hyp.end());
    sequences.clear();
    const int R = static_cast<int>(ref.size());
    for (int start = 0; start < R; ++start) {
      for (int end = start; end < R && end - start <= maxShiftSize && hypWords.count(ref[end]);
           ++end) {
        sequences[Words(ref.begin() + start, ref.begin() + end + 1)].insert(start);
      }
    }
  }

  // Rows are reference words and columns hypothesis words. Costs are pushed forward from each
  // reached cell, column by column, and the letters are then read back from the last cell. For
  // hypothesis a c and reference a b c the cost is 1 and the letters are a space, D and a space.
  int editDistance(const Words& hyp, std::string& letters) {
    const int H = static_cast<int>(hyp.size());
    const int R = static_cast<int>(ref.size());
    // Cell (i, j) of both matrices at i * (H + 1) + j.
    S.assign(static_cast<size_t>(R + 1) * (H + 1), -1);
    // The letter 0 marks a cell that no step has reached, as -1 does for the cost.
    P.assign(S.size(), '0');
    auto at = [&](int i, int j) { return static_cast<size_t>(i) * (H + 1) + j; };
    S[0] = 0;
    // Only rows from firstGood to lastGood are visited, taken from the cells kept in the column
    // before. The large lastBest keeps the beam from cutting anything in the first column.
    int lastBest = 999999, currentBest = 999999, firstGood = 0, curLastGood = 0;
    for (int j = 0; j <= H; ++j) {
      int lastGood = curLastGood;
      curLastGood = -1;
      int currentFirstGood = -1;
      for (int i = firstGood; i <= R && i <= lastGood; ++i) {
        const int score = S[at(i, j)];
        if (score < 0) continue;
        // A cell more than beamWidth above the best diagonal step into this column is dropped. The
        // last column is exempt, so that the path can still run down to the final cell.
        if (j < H && score > lastBest + beamWidth) continue;
        if (currentFirstGood == -1) currentFirstGood = i;
        if (i < R && j < H) {
          const size_t diagonal = at(i + 1, j + 1);
          if (ref[i] == hyp[j]) {
            // All updates need a strictly lower cost, so the first to reach a cell keeps it on a
            // tie. A cell is offered the diagonal first, then the insertion, then the deletion,
            // and the path letters depend on this order.
            if (S[diagonal] == -1 || score < S[diagonal]) {
              S[diagonal] = score;
              P[diagonal] = ' ';
            }
            currentBest = std::min(currentBest, score);
          } else if (S[diagonal] < 0 || score + 1 < S[diagonal]) {
            S[diagonal] = score + 1;
            P[diagonal] = 'S';
            currentBest = std::min(currentBest, score + 1);
          }
        }
        curLastGood = i + 1;
        if (j < H && (S[at(i, j + 1)] < 0 || score + 1 < S[at(i, j + 1)])) {
          S[at(i, j + 1)] = score + 1;
          P[at(i, j + 1)] = 'I';
        }
        if (i < R && (S[at(i + 1, j)] < 0 || score + 1 < S[at(i + 1, j)])) {
          S[at(i + 1, j)] = score + 1;
          P[at(i + 1, j)] = 'D';
          // A deletion stays in the current column, so the range has to grow with it; otherwise
          // the cell just written would not be visited. In column 0 this is what carries the loop
          // from row 0 down to row R.
          if (i >= lastGood) lastGood = i + 1;
        }
      }
      lastBest = currentBest;
      currentBest = 999999;
      firstGood = currentFirstGood;
    }
    letters.clear();
    for (int i = R, j = H; i > 0 || j > 0;) {
      const char letter = P[at(i, j)];
      letters.push_back(letter);
      if (letter == ' ' || letter == 'S') {
        --i;
        --j;
      } else if (letter == 'D') {
        --i;
      } else if (letter == 'I') {
        --j;
      } else {
        ADD_FAILURE() << "no path";
        return -1;
      }
    }
    std::reverse(letters.begin(), letters.end());
    return S[at(R, H)];
  }

  // Gathers candidate moves by block length, then runs a full edit distance for each one tried,
  // longest blocks first. Returns false when none pays for its own cost of one edit; the move,
  // words and letters are then left untouched.
  bool bestShift(const Words& hyp, const std::string& letters, int edits, Move& bestMove,
                 Words& bestWords, std::string& bestLetters, int& bestEdits) {
    const int H = static_cast<int>(hyp.size());
    const int R = static_cast<int>(ref.size());
    // Flags for words that are not matched, on each side. For a reference word, rAlign holds the
    // last hypothesis position used up to it: the letters space, D, space give 0, 0, 1. It is -1
    // for reference words deleted before the first hypothesis word.
    std::vector<char> herr(H, 0), rerr(R, 0);
    std::vector<int> rAlign(R, 0);
    for (int k = 0, hpos = -1, rpos = -1; k < static_cast<int>(letters.size()); ++k) {
      const char letter = letters[k];
      if (letter != 'D') herr[++hpos] = letter != ' ';
      if (letter != 'I') {
        rerr[++rpos] = letter != ' ';
        rAlign[rpos] = hpos;
      }
    }
    // Indexed by block length minus one.
    std::vector<std::vector<Move>> moves(maxShiftSize + 1);
    for (int start = 0; start < H; ++start) {
      const auto first = sequences.find(Words{hyp[start]});
      if (first == sequences.end()) continue;
      bool ok = false;
      // A first screen on the single word: if no place for it is within reach, no longer block
      // from this start is tried.
      for (int moveto : first->second) {
        const int r = rAlign[moveto];
        if (r != start && r - start <= maxShiftDist && start - r - 1 <= maxShiftDist) ok = true;
      }
      // The flag ok carries over from one length to the next. A longer run can only occur where
      // the shorter one does, so once a block has no place left, growing it is pointless.
      for (int end = start; ok && end < H && end < start + maxShiftSize; ++end) {
        const int k = end - start;
        ok = false;
        const auto found = sequences.find(Words(hyp.begin() + start, hyp.begin() + end + 1));
        if (found == sequences.end()) break;
        // A block that is matched throughout is not moved itself, but it may still grow to take in
        // an unmatched word, so the loop goes on.
        if (std::none_of(herr.begin() + start, herr.begin() + end + 1, [](char e) { return e; })) {
          ok = true;
          continue;
        }
        for (int moveto : found->second) {
          const int r = rAlign[moveto];
          // Skips places where the target already lies inside the block, and those more than
          // maxShiftDist words away on either side.
          if (r == start || (r >= start && r <= end) || r - start > maxShiftDist ||
              start - r > maxShiftDist) {
            continue;
          }
          ok = true;
          // If the reference words there are all matched already, the move has nothing to repair.
          // The flag ok is set before this test, so longer blocks are still tried.
          if (std::none_of(rerr.begin() + moveto, rerr.begin() + moveto + k + 1,
                           [](char e) { return e; })) {
            continue;
          }
          // Tries the position before the target run and one behind each of its words. Before
          // reference word 0 there is no word to look up, so that case becomes a move to the
          // front. Positions equal to start, or repeating that of moveto, are left out.
          for (int roff = -1; roff <= k; ++roff) {
            if (moveto == 0 && roff == -1) {
              moves[k].push_back({start, end, -1, -1});
            } else if (rAlign[moveto + roff] != start &&
                       (roff == 0 || rAlign[moveto + roff] != rAlign[moveto])) {
              moves[k].push_back({start, end, moveto + roff, rAlign[moveto + roff]});
            }
          }
        }
      }
    }
    double bestCost = 0;
    bestEdits = edits;
    bool any = false;
    for (int k = maxShiftSize; k >= 0; --k) {
      // A move can repair at most two errors per word, one on each side, so a block of k + 1 words
      // saves at most 2 * (k + 1) edits.
      const double maxfix = 2.0 * (k + 1);
      auto savedEnough = [&] {
        // With 10 edits at first and a move that leaves 3, the saving is 10 - (1 + 3) = 6. Blocks
        // of four words could still save 8 and are tried; at three words the bound is 6 and the
        // search stops.
        const double curfix = edits - (bestCost + bestEdits);
        return curfix > maxfix || (bestCost != 0 && curfix == maxfix);
      };
      if (savedEnough()) break;
      for (const Move& move : moves[k]) {
        if (savedEnough()) break;
        const Words moved = shifted(hyp, move.start, move.end, move.newloc);
        std::string movedLetters;
        const int movedEdits = editDistance(moved, movedLetters);
        const double gain = (bestEdits + bestCost) - (movedEdits + 1.0);
        // The first move taken must save at least its own cost: from 4 edits it has to leave 3 or
        // fewer. Later ones must leave strictly fewer than the best so far, so equal moves lose to
        // the one tried earlier.
        if (gain > 0 || (bestCost == 0 && gain == 0)) {
          bestMove = move;
          bestWords = moved;
          bestLetters = movedLetters;
          bestEdits = movedEdits;
          bestCost = 1;
          any = true;
        }
      }
    }
    return any;
  }

  Words ref;
  std::map<Words, std::set<int>> sequences;
  std::vector<int> S;
  std::string P;
};

// What the aligner does, step by step through its interface.
Trace traceAligner(TERAligner& aligner, const Words& hyp, const Words& ref) {
  aligner.setHypothesis(hyp);
  aligner.setReference(ref);
  TERAligner::Alignment align;
  aligner.minEditDist(hyp, align);
  // The search for a move below starts from the words in align, which at this point are those of
  // the unmoved hypothesis.
  align.afterShift = hyp;
  Trace t;
  while (true) {
    std::pair<TERAligner::Shift, TERAligner::Alignment> best;
    aligner.calcBestShift(align.afterShift, align, best);
    if (best.first.noShift) break;
    const TERAligner::Shift& s = best.first;
    t.moves.push_back({s.start, s.end, s.moveto, s.newloc});
    t.editsAfterMove.push_back(best.second.numEdits);
    // Checks the moved words against the plain rearrangement. This has to come before align is
    // overwritten, as it needs the words from before the move.
    EXPECT_EQ(best.second.afterShift,
              PlainSearch::shifted(align.afterShift, s.start, s.end, s.newloc));
    align = best.second;
  }
  t.letters.assign(align.alignment.begin(), align.alignment.end());
  t.edits = static_cast<int>(t.moves.size()) + align.numEdits;
  t.words = align.numWords;
  return t;
}

// A fixed generator, so that every run sees the same segments.
class Random {
 public:
  explicit Random(uint64_t seed) : state(seed) {}
  int below(int n) {
    // The unsigned product wraps around modulo 2^64, which is well defined.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Uses the upper 31 bits, as the low bits of such a generator repeat in short cycles. The
    // bound n must be positive.
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state;
};

class TERCrossCheck : public ::testing::Test, public DistanceFixture {
 protected:
  std::string randomText(int length, int vocabulary) {
    std::string text;
    for (int k = 0; k < length; ++k) text += "w" + std::to_string(random.below(vocabulary)) + " ";
    return text;
  }

  // A copy with a few substitutions, insertions, deletions and moved blocks.
  Words perturbed(Words s, int edits, int vocabulary) {
    // The number of edits is an upper limit: a turn changes nothing when the sentence is too short
    // for its kind, or when the word drawn is the one already there.
    for (int e = 0; e < edits; ++e) {
      const int n = static_cast<int>(s.size());
      const int kind = random.below(4);
      const SimpleWord word = words("w" + std::to_string(random.below(vocabulary)))[0];
      if (kind == 0 && n > 0) {
        s[random.below(n)] = word;
      } else if (kind == 1) {
        s.insert(s.begin() + random.below(n + 1), word);
      } else if (kind == 2 && n > 0) {
        s.erase(s.begin() + random.below(n));
      } else if (n > 2) {
        const int start = random.below(n);
        // Blocks have up to 12 words, more than one move may carry, so some of them cannot be put
        // back in a single step.
        const int length = 1 + random.below(std::min(12, n - start));
        const Words block(s.begin() + start, s.begin() + start + length);
        s.erase(s.begin() + start, s.begin() + start + length);
        s.insert(s.begin() + random.below(static_cast<int>(s.size()) + 1), block.begin(),
                 block.end());
      }
    }
    return s;
  }

  // Both searches on the segment, against each reference and as a whole.
  void expectSame(const Words& hyp, const std::vector<Words>& refs) {
    SentenceBlock<SimpleWord> cand;
    cand.words = hyp;
    // Sized in advance, so that the pointers collected in refList stay valid.
    std::vector<SentenceBlock<SimpleWord>> blocks(refs.size());
    std::vector<const SentenceBlock<SimpleWord>*> refList;
    int bestEdits = 0, bestWords = 0;
    for (size_t r = 0; r < refs.size(); ++r) {
      const Trace expected = plain.trace(hyp, refs[r]);
      // Both aligners are reused across references and segments, so anything left over from an
      // earlier one would show as a differing trace.
      ASSERT_EQ(traceAligner(aligner, hyp, refs[r]), expected) << "segment " << segments;
      ASSERT_EQ(traceAligner(banded, hyp, refs[r]), expected) << "segment " << segments;
      // The fewest edits win, and on a tie the longer reference: 3 edits against 8 words and 3
      // against 10 give the pair 3 and 10.
      if (r == 0 || expected.edits < bestEdits) {
        bestEdits = expected.edits;
        bestWords = expected.words;
      } else if (expected.edits == bestEdits) {
        bestWords = std::max(bestWords, expected.words);
      }
      blocks[r].words = refs[r];
      refList.push_back(&blocks[r]);
    }
    EXPECT_EQ(aligner.alignSegment(cand, vectSb(refList)), std::make_pair(bestEdits, bestWords))
        << "segment " << segments;
    ++segments;
  }

  // Each test gets a new fixture and so starts from this seed, whichever tests run before it.
  Random random{20240611};
  PlainSearch plain;
  TERAligner aligner;
  // Bounds in a band of the matrix, as long sentences have them.
  TERAligner banded{0};
  int segments = 0;
};

// Few distinct words make many equal runs, and so many candidate moves and ties. The second call
// of each round stays close to its reference, with 1 edit at length 1 and up to 6 at length 45.
TEST_F(TERCrossCheck, SmallVocabulariesAndNearRepeats) {
  for (int vocabulary : {2, 3, 4, 5}) {
    for (int length : {1, 6, 18, 30, 45}) {
      for (int k = 0; k < 3; ++k) {
        expectSame(words(randomText(length, vocabulary)), {words(randomText(length, vocabulary))});
        const Words ref = words(randomText(length, vocabulary));
        expectSame(perturbed(ref, 1 + length / 8, vocabulary),
                   {ref, perturbed(ref, 2, vocabulary)});
      }
    }
  }
}

TEST_F(TERCrossCheck, RepeatedWordsAndEmptySides) {
  const std::string run = "a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a ";
  expectSame(words(run), {words(run)});
  expectSame(words(run + run), {words(run), words(run + "b " + run)});
  expectSame(words("b " + run + "c"), {words(run + "c b")});
  // With no hypothesis words there is nothing to move and each reference word is a deletion, so
  // the empty reference wins with 0 edits.
  expectSame(words(""), {words(""), words("a b"), words(run)});
  // Against an empty reference no sequences exist, so no move is tried and each word is an
  // insertion.
  expectSame(words(run), {words("")});
}

// Sentences of mostly distinct words, as real segments are, with blocks moved further than
// a move may go, long against short, and insertions long enough that the beam cuts rows.
TEST_F(TERCrossCheck, LongMovesAndTheBeamCut) {
  for (int k = 0; k < 30; ++k) {
    const Words ref = words(randomText(5 + random.below(70), 30 + random.below(300)));
    std::vector<Words> refs{ref};
    for (int r = random.below(3); r > 0; --r)
      refs.push_back(perturbed(ref, 1 + random.below(6), 300));
    expectSame(perturbed(ref, 1 + random.below(12), 300), refs);
  }
  const std::string x = randomText(70, 5000), y = randomText(70, 5000),
                    noise = randomText(40, 5000);
  // Swapping halves of 70 words puts them further from their places than the 50 words a move may
  // cover.
  expectSame(words(x + y), {words(y + x)});
  // The 40 extra words cost more in a row than the beam width of 20; the next call puts them on
  // the reference side.
  expectSame(words(x + noise + y), {words(x + y)});
  expectSame(words(x + y), {words(x + noise + y)});
  expectSame(words(randomText(150, 4)), {words(randomText(15, 4))});
  expectSame(words(randomText(15, 4)), {words(randomText(150, 4))});
}

// Long sentences with a few moved blocks: moves that win fall in with the base run, and
// the next search starts from what they left.
TEST_F(TERCrossCheck, LongNearRepeats) {
  for (int k = 0; k < 8; ++k) {
    const Words ref = words(randomText(120 + random.below(200), 3000));
    expectSame(perturbed(ref, 4 + random.below(8), 3000), {ref, perturbed(ref, 3, 3000)});
  }
  // Here the sentences are long but their words few, so candidate blocks recur in many places.
  for (int vocabulary : {3, 4, 6, 10}) {
    for (int k = 0; k < 3; ++k) {
      const Words ref = words(randomText(90 + random.below(40), vocabulary));
      expectSame(perturbed(ref, 3 + random.below(4), vocabulary), {ref});
    }
  }
  // Paths far off the diagonal: a run of inserted or deleted words before the moves.
  for (int vocabulary : {8, 40}) {
    for (int k = 0; k < 3; ++k) {
      const Words ref = words(randomText(60, vocabulary));
      const Words noise = words(randomText(30 + random.below(20), 3 * vocabulary));
      Words hyp = perturbed(ref, 4, vocabulary);
      Words longRef = ref;
      if (k % 2 == 0) {
        // Position 10 exists, because four edits remove at most four of the 60 words. The 30 to 49
        // words put in there push the rest of the path off the diagonal by as many cells.
        hyp.insert(hyp.begin() + 10, noise.begin(), noise.end());
      } else {
        longRef.insert(longRef.begin() + 10, noise.begin(), noise.end());
      }
      expectSame(hyp, {longRef});
    }
  }
}

}  // namespace

}  // namespace quorvan
