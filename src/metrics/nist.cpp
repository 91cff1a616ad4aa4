/*
 * Scores candidates by the information their matched n-grams carry, times a penalty for short
 * output. The table is a trie split into 64 shards by first word, and its steps must run in order:
 * clear, mark every window, count every window, weigh. build runs them for a whole corpus;
 * startFit, fitWindow and finishFit spread them over windows, and restore fills the table from a
 * list instead. After that, computeStatistics looks up one candidate's clipped patterns and writes
 * a row of sums, which rating turns into a score for a segment or for the run.
 */
#include "metrics/nist.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "util/parallel.h"
#include "util/support.h"

namespace quorvan {

namespace {

// Node x of a shard, with the shard in the high half.
NgramInfoTable::Node nodeOf(unsigned shard, unsigned x) {
  // Shard 3, place 5 gives 0x300000005. Place 0 is a shard's root and is not passed here, so no
  // result equals ROOT.
  return (NgramInfoTable::Node{shard} << 32) | x;
}

}  // namespace

// One thread's n-grams of one segment's references; the candidates' matches among them
// mark what they share.
struct NgramInfoTable::Marker {
  struct Local {
    // A node number within references, not within the shard; 0 is the empty n-gram.
    unsigned parent;
    SimpleWord word;
    // Set by the n-gram's first word and inherited by its extensions, so a whole path lies in one
    // shard.
    unsigned shard;
    unsigned global;  // its node in the shard, once entered
  };
  ReferenceNgrams references;
  std::vector<char> marked;  // per node of references
  std::vector<Local> nodes;  // per node of references, once marked
  // Per shard, the marked nodes of the current segment in rising order; emptied after each
  // segment.
  std::vector<std::vector<unsigned>> byShard;
};

NgramInfoTable::NgramInfoTable() : shards(std::make_unique<Shard[]>(size_t{1} << SHARD_BITS)) {}

// Takes the top 6 bits of the multiplied address, giving 0 to 63. The address is hashed, not the
// text, so equal words must share one pointer or their n-grams part into different shards.
unsigned NgramInfoTable::shardOf(SimpleWord word) {
  const uint64_t x = reinterpret_cast<uintptr_t>(word) * 0x9E3779B97F4A7C15ull;
  return static_cast<unsigned>(x >> (64 - SHARD_BITS));
}

// First the n-grams that candidates share with their segment's references, segment by
// segment; then how many reference sentences of the corpus hold each.
// No number depends on which thread entered a node first.
void NgramInfoTable::build(const Corpus& corpus, int maxLength, int refWords, unsigned threads) {
  clear();
  // Counting only looks nodes up, so every n-gram must be entered before it starts; weighing
  // divides by the finished counts.
  markWindow(corpus, maxLength, threads);
  countWindow(corpus, maxLength, threads);
  weighAll(refWords, threads);
}

void NgramInfoTable::clear() {
  for (size_t s = 0; s < (size_t{1} << SHARD_BITS); ++s) {
    shards[s].edges.clear(0);
    // The root takes place 0, so the next node's number is always entries.size().
    shards[s].entries.assign(1, Entry{});
    shards[s].weights.assign(1, 0.0);
    // Swapping with an empty vector gives the memory back. The empty stamps also tell count to set
    // the shard up anew.
    std::vector<uint32_t>().swap(shards[s].stamps);
  }
  sentencesCounted = 0;
}

void NgramInfoTable::markWindow(const Corpus& window, int maxLength, unsigned threads) {
  const size_t segments = window.references.size();
  // Aims at about eight chunks per thread, so that slow segments even out. 1000 segments on 4
  // threads give 1000 / 32 = 31 segments a chunk and 33 chunks, the last one shorter. The lower
  // bound of 1 keeps the next division valid for small windows.
  const size_t grain = std::clamp<size_t>(segments / (size_t{threads} * 8), 1, 256);
  const size_t chunks = (segments + grain - 1) / grain;
  // Each worker has its own Marker, so only the shards are shared between threads, and those are
  // locked.
  std::vector<Marker> markers(workersFor(threads, chunks));
  parallelForWorkers(threads, chunks, [&](size_t chunk, unsigned worker) {
    for (size_t i = chunk * grain; i < std::min(segments, (chunk + 1) * grain); ++i) {
      mark(window, i, maxLength, markers[worker]);
    }
  });
}

unsigned NgramInfoTable::shardGroups(unsigned threads) {
  return workersFor(threads, size_t{1} << SHARD_BITS);
}

void NgramInfoTable::countWindow(const Corpus& window, int maxLength, unsigned threads) {
  // Group g takes shards g, g + groups, g + 2 * groups and so on: with 4 groups, group 1 has
  // shards 1, 5, 9 up to 61.
  const unsigned groups = shardGroups(threads);
  parallelFor(threads, groups, [&](size_t group) { count(window, maxLength, group, groups); });
  // Raised only after the groups have run, because each of them starts numbering sentences from
  // the old value.
  for (const vectSb& segment : window.references) {
    sentencesCounted += static_cast<uint32_t>(segment.size());
  }
}

void NgramInfoTable::weighAll(int referenceWords, unsigned threads) {
  // Set before the threads start, since weigh reads it. A node's parent is in its own shard, so
  // shards can be weighed independently.
  refWords = referenceWords;
  const unsigned groups = shardGroups(threads);
  parallelFor(threads, groups, [&](size_t group) {
    for (size_t s = group; s < (size_t{1} << SHARD_BITS); s += groups) {
      std::vector<uint32_t>().swap(shards[s].stamps);  // the weights take their place
      weigh(shards[s]);
    }
  });
}

void NgramInfoTable::mark(const Corpus& corpus, size_t segment, int maxLength, Marker& marker) {
  if (maxLength <= 0) return;
  const ReferenceNgrams& references = marker.references;
  marker.references.build(corpus.references[segment], maxLength);
  // The marks must be reset for each segment; nodes may keep old values, as they are read only
  // where a mark is set.
  marker.marked.assign(references.nodes(), 0);
  marker.nodes.resize(references.nodes());
  for (const auto* cand : corpus.candidates[segment]) {
    const std::span<const SimpleWord> words = cand->words;
    for (size_t p = 0; p < words.size(); ++p) {
      unsigned place = 0;
      // Each prefix of the longest match is in the references too, so this one lookup yields the
      // n-grams of length 1 to length that start at p.
      const unsigned length = references.longestMatch(words, p, place);
      for (unsigned n = 1; n <= length; ++n) {
        const unsigned node = references.nodeAt(place, n);
        // Goes on rather than stops: after "a b" was marked, a later "a b c" still has its last
        // node to mark.
        if (marker.marked[node] != 0) continue;
        marker.marked[node] = 1;
        const SimpleWord word = references.wordAt(place + n - 1);
        const unsigned parent = n == 1 ? 0 : references.nodeAt(place, n - 1);
        const unsigned shard = n == 1 ? shardOf(word) : marker.nodes[parent].shard;
        marker.nodes[node] = Marker::Local{parent, word, shard, 0};
      }
    }
  }
  // A node comes after its parent, and a marked node's parent is marked.
  marker.byShard.resize(size_t{1} << SHARD_BITS);
  // Rising order puts each parent before its children in the shard's list, so its global number is
  // set by the time a child needs it.
  for (unsigned x = 1; x < marker.nodes.size(); ++x) {
    if (marker.marked[x] != 0) marker.byShard[marker.nodes[x].shard].push_back(x);
  }
  for (unsigned s = 0; s < marker.byShard.size(); ++s) {
    std::vector<unsigned>& locals = marker.byShard[s];
    if (locals.empty()) continue;
    Shard& shard = shards[s];
    // Taken once per segment and shard, not once per n-gram; no thread holds two shard locks at a
    // time here.
    std::lock_guard<std::mutex> guard(shard.lock);
    for (unsigned x : locals) {
      Marker::Local& local = marker.nodes[x];
      const unsigned parent = local.parent == 0 ? 0 : marker.nodes[local.parent].global;
      const auto fresh = static_cast<unsigned>(shard.entries.size());
      // Returns fresh when the n-gram is new, otherwise the number it already has. Only a new one
      // gets an entry, which keeps entries in step with the edges.
      local.global = shard.edges.insert(parent, local.word, fresh);
      if (local.global == fresh) shard.entries.push_back(Entry{parent, 0});
    }
    // Keeps the capacity for the worker's next segment.
    locals.clear();
  }
}

// One thread counts the shards of one group, so that only it touches their entries; it
// stamps each node with the last sentence that held it, so that a sentence counts once.
// Sentences are numbered on from the windows before.
void NgramInfoTable::count(const Corpus& window, int maxLength, size_t group, size_t groups) {
  const auto longest = static_cast<size_t>(std::max(maxLength, 0));
  for (size_t s = group; s < (size_t{1} << SHARD_BITS); s += groups) {
    // Stamps of the right size come from an earlier window and must survive; setting up again is
    // needed only for the first.
    if (shards[s].stamps.size() == shards[s].entries.size()) continue;
    shards[s].entries.shrink_to_fit();
    shards[s].stamps.assign(shards[s].entries.size(), 0);
  }
  // Numbers start at 1, because a stamp of 0 means no sentence yet. With windows of 3 and 2
  // sentences, the first uses 1 to 3 and the second 4 and 5.
  uint32_t sentence = sentencesCounted;
  for (const vectSb segment : window.references) {
    for (const auto* ref : segment) {
      ++sentence;
      const auto& words = ref->words;
      for (size_t p = 0; p < words.size(); ++p) {
        const unsigned s = shardOf(words[p]);
        // Every group walks all the references, but follows only the starting words whose shard it
        // owns.
        if (s % groups != group) continue;
        Shard& shard = shards[s];
        unsigned node = 0;
        for (size_t i = p; i < std::min(words.size(), p + longest); ++i) {
          node = shard.edges.find(node, words[i]);
          // When an n-gram is not in the table, no longer one that begins with it is either.
          if (node == TrieEdges<SimpleWord>::NONE) break;
          // A repeated prefix may still lead to a new n-gram: in "a b a c" the second "a" is
          // already stamped, but "a c" has yet to be counted.
          if (shard.stamps[node] == sentence) continue;
          shard.stamps[node] = sentence;
          ++shard.entries[node].sentences;
        }
      }
    }
  }
}

// log2(sentences holding the prefix / sentences holding the n-gram); the root holds none,
// so a unigram's prefix counts as every reference word.
void NgramInfoTable::weigh(Shard& shard) const {
  const std::vector<Entry>& entries = shard.entries;
  shard.weights.assign(entries.size(), 0.0);
  for (size_t x = 1; x < entries.size(); ++x) {
    // An n-gram in 2 sentences whose prefix is in 8 weighs log2(8 / 2) = 2; a unigram in 4
    // sentences with 1024 reference words weighs log2(1024 / 4) = 8.
    const int prefix = entries[entries[x].parent].sentences;
    const double numerator = prefix != 0 ? prefix : refWords;
    // Relies on the counting pass: a marked n-gram occurs in some reference, so its count is at
    // least 1 by then.
    shard.weights[x] = std::log(numerator / entries[x].sentences) / std::log(2.0);
  }
}

NgramInfoTable::Node NgramInfoTable::find(Node node, SimpleWord word) const {
  // ROOT belongs to no shard in particular, so the first word chooses one and later words stay in
  // it. The node must not be NONE, whose high half is no shard.
  const unsigned shard = node == ROOT ? shardOf(word) : static_cast<unsigned>(node >> 32);
  const unsigned child = shards[shard].edges.find(static_cast<unsigned>(node), word);
  return child == TrieEdges<SimpleWord>::NONE ? NONE : nodeOf(shard, child);
}

double NgramInfoTable::weight(std::span<const SimpleWord> ngram) const {
  Node node = ROOT;
  for (SimpleWord word : ngram) {
    node = find(node, word);
    if (node == NONE) return 0;
  }
  return node == ROOT ? 0 : weight(node);
}

// Shard after shard; within a shard a node comes after its parent.
std::vector<NgramInfoTable::Listed> NgramInfoTable::list() const {
  std::vector<Listed> listed;
  listed.reserve(size());
  std::vector<SimpleWord> words;
  for (size_t s = 0; s < (size_t{1} << SHARD_BITS); ++s) {
    const Shard& shard = shards[s];
    // Entries do not store their word, so the words are gathered from the edges first, by child
    // number.
    words.assign(shard.entries.size(), nullptr);
    shard.edges.forEach([&](unsigned, SimpleWord word, unsigned child) { words[child] = word; });
    const size_t first = listed.size();  // entry x of the shard is listed at first + x - 1
    for (size_t x = 1; x < shard.entries.size(); ++x) {
      const Entry& entry = shard.entries[x];
      // With first = 10, entry 1 is listed at 10, and an entry whose parent is 1 gets prefix 10 +
      // 1 - 1 = 10.
      const size_t prefix = entry.parent == 0 ? Listed::NO_PREFIX : first + entry.parent - 1;
      listed.push_back(Listed{prefix, words[x], entry.sentences});
    }
  }
  return listed;
}

void NgramInfoTable::restore(std::span<const Listed> listed, int referenceWords) {
  refWords = referenceWords;
  for (size_t s = 0; s < (size_t{1} << SHARD_BITS); ++s) {
    shards[s].edges.clear(0);
    shards[s].entries.assign(1, Entry{});
    shards[s].weights.assign(1, 0.0);
  }
  std::vector<Node> nodes(listed.size());
  for (size_t k = 0; k < listed.size(); ++k) {
    const Listed& item = listed[k];
    // Must come before nodes[item.prefix] is read: a later place still holds ROOT, which would
    // turn the n-gram into a unigram, or lies past the end.
    if (item.prefix != Listed::NO_PREFIX && item.prefix >= k) {
      throw std::invalid_argument("an n-gram comes before its prefix");
    }
    const Node parent = item.prefix == Listed::NO_PREFIX ? ROOT : nodes[item.prefix];
    // The shard is worked out from the word's present address, so a restored table may be split
    // differently from the one that was listed.
    const unsigned s = parent == ROOT ? shardOf(item.word) : static_cast<unsigned>(parent >> 32);
    Shard& shard = shards[s];
    const auto local = static_cast<unsigned>(parent);
    const auto fresh = static_cast<unsigned>(shard.entries.size());
    if (shard.edges.insert(local, item.word, fresh) != fresh) {
      throw std::invalid_argument("an n-gram is listed twice");
    }
    shard.entries.push_back(Entry{local, item.sentences});
    nodes[k] = nodeOf(s, fresh);
  }
  for (size_t s = 0; s < (size_t{1} << SHARD_BITS); ++s) weigh(shards[s]);
}

size_t NgramInfoTable::size() const {
  size_t count = 0;
  // Leaves out each shard's root, which is no n-gram.
  for (size_t s = 0; s < (size_t{1} << SHARD_BITS); ++s) count += shards[s].entries.size() - 1;
  return count;
}

namespace {

struct NistScratch : MetricScratch {
  std::vector<NgramInfoTable::Node> patternNodes;  // per pattern, its node in the table
  // Per node of the references' n-grams, its node in the table once looked up: the
  // candidates of one segment share most of their patterns, whose lookups miss the cache.
  static constexpr NgramInfoTable::Node UNKNOWN = NgramInfoTable::NONE - 1;
  // UNKNOWN means not looked up yet, while NONE is a remembered miss. Neither can be a real node,
  // as their high halves are beyond any shard.
  std::vector<NgramInfoTable::Node> tableNodeOf;
  // These three values say what tableNodeOf was filled for; a change in any of them makes
  // computeStatistics reset it.
  const SegmentDispatch* dispatch = nullptr;
  uint64_t entered = 0;
  uint64_t tableBuild = 0;
};

}  // namespace

Nist::Nist(const char* ngramsInput) : NgramMetric(ngramsInput) {
  name = U"NIST";
  // The list is compared as typed, so only the exact text "1-5" keeps the bare name.
  if (std::string_view(ngramsInput) != "1-5") name += U"_" + adjustType(ngramsInput);
}

void Nist::prepare(const Corpus& corpus, RunResources& resources) {
  refWordsSum = referenceWords(corpus);
  ngramInfo.build(corpus, maxNgramLength, refWordsSum, resources.threads());
  // Makes scratches drop the nodes they remember from the table before.
  ++tableBuilds;
  // The first segment's count stands for all segments in the brevity penalty.
  refCount = corpus.references.empty() ? 0 : static_cast<int>(corpus.references.front().size());
}

void Nist::startFit(RunResources&) {
  ngramInfo.clear();
  refWordsSum = 0;
  refCount = 0;
}

void Nist::fitWindow(int pass, const Corpus& window, RunResources& resources) {
  // Pass 0 enters the n-grams and adds up the reference words; pass 1 counts sentences, which
  // needs pass 0 finished for every window.
  if (pass == 0) {
    // Taken from the first window that has segments, as prepare takes it from the first segment.
    if (refCount == 0 && !window.references.empty()) {
      refCount = static_cast<int>(window.references.front().size());
    }
    refWordsSum += referenceWords(window);
    ngramInfo.markWindow(window, maxNgramLength, resources.threads());
  } else {
    ngramInfo.countWindow(window, maxNgramLength, resources.threads());
  }
}

void Nist::finishFit(RunResources& resources) {
  // Unigram weights use the reference words of the whole corpus, so they have to wait until the
  // last window is in.
  ngramInfo.weighAll(refWordsSum, resources.threads());
  ++tableBuilds;
}

int Nist::referenceWords(const Corpus& corpus) {
  int words = 0;
  for (const vectSb& segment : corpus.references) {
    for (const auto* ref : segment) words += static_cast<int>(ref->words.size());
  }
  return words;
}

void Nist::restore(std::span<const NgramInfoTable::Listed> table, int refWords,
                   int refsPerSegment) {
  ngramInfo.restore(table, refWords);
  ++tableBuilds;
  refWordsSum = refWords;
  refCount = refsPerSegment;
}

int Nist::getRefCount(int, const vectSb& refs) const {
  int sum = 0;
  for (const auto* ref : refs) sum += static_cast<int>(ref->words.size());
  // Integer division: references of 7 and 8 words give 7. There must be at least one reference.
  return sum / static_cast<int>(refs.size());
}

std::unique_ptr<MetricScratch> Nist::newScratch() const { return std::make_unique<NistScratch>(); }

// A clipped pattern occurs in some reference, and so does its prefix, which comes
// earlier in the list: its node is known by then.
void Nist::computeStatistics(const SegmentInput& segment, MetricScratch* scratch,
                             double* stats) const {
  auto& own = *static_cast<NistScratch*>(scratch);
  const SegmentDispatch& counts = *segment.counts;
  // The address alone is not enough, as the same dispatch may hold other references by now, and a
  // rebuilt table gives its nodes new numbers.
  if (own.dispatch != &counts || own.entered != counts.referencesEntered() ||
      own.tableBuild != tableBuilds) {
    own.dispatch = &counts;
    own.entered = counts.referencesEntered();
    own.tableBuild = tableBuilds;
    own.tableNodeOf.assign(counts.referenceNodes(), NistScratch::UNKNOWN);
  }
  std::vector<NgramInfoTable::Node>& patternNodes = own.patternNodes;
  const std::vector<NgramPattern>& patterns = counts.getPatterns();
  const std::vector<int>& clipCount = counts.getClipCount();
  const std::vector<unsigned>& referenceNodes = counts.getPatternNodes();
  std::fill_n(stats, statisticsSize(), 0.0);
  patternNodes.resize(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) {
    const NgramPattern& pattern = patterns[k];
    if (pattern.length > static_cast<unsigned>(maxNgramLength)) break;  // sorted by length
    NgramInfoTable::Node node = NgramInfoTable::NONE;
    // A pattern without a clipped match keeps NONE and adds nothing.
    if (clipCount[k] != 0) {
      NgramInfoTable::Node& known = own.tableNodeOf[referenceNodes[k]];
      if (known == NistScratch::UNKNOWN) {
        const NgramInfoTable::Node prefix =
            pattern.prefix < 0 ? NgramInfoTable::ROOT : patternNodes[pattern.prefix];
        // find must not be given NONE, so a missing prefix settles the longer pattern without a
        // lookup.
        known = prefix == NgramInfoTable::NONE ? NgramInfoTable::NONE
                                               : ngramInfo.find(prefix, pattern.word);
      }
      node = known;
      if (node != NgramInfoTable::NONE) {
        // A pattern clipped at 2 with weight 3 adds 6 to the sum of its order.
        stats[infoAt(static_cast<int>(pattern.length))] += clipCount[k] * ngramInfo.weight(node);
      }
    }
    // Stored even when it is NONE, because longer patterns read it as their prefix.
    patternNodes[k] = node;
  }
  const int candWords = static_cast<int>(segment.cand->words.size());
  for (int n = 1; n <= maxNgramLength; ++n) stats[countAt(n)] = ngramsIn(candWords, n);
  stats[segmentRefLengthAt()] = getRefCount(candWords, *segment.refs);
}

double Nist::bPenalty(double candSize, double refLength, double refCount) {
  constexpr double scoreBeta = 0.5;
  constexpr double ratioBeta = 1.5;
  // Candidate length over mean reference length: 10 words against 2 reference sets of 30 words in
  // all give 2 * 10 / 30 = 2/3. Callers rule out a refLength of 0.
  const double ratio = refCount * candSize / refLength;
  if (ratio >= 1) return 1;
  if (ratio == 0) return 0;
  // Chosen so that a ratio of 1 / 1.5 gives a penalty of exactly 0.5; the squared logarithm makes
  // it fall slowly near 1 and faster below.
  const double beta = std::log(scoreBeta) / (std::log(ratioBeta) * std::log(ratioBeta));
  const double logRatio = std::log(ratio);
  return std::exp(beta * (logRatio * logRatio));
}

double Nist::rating(const double* sums, double refLength, double refCount) const {
  if (refLength == 0) return 0;
  double sum = 0;
  // Statistics exist for every order up to the longest, but only the listed orders count. The
  // unigram count is always there and serves as the candidate length below.
  for (int n : ngrams) sum += orderInformation(sums, n);
  return bPenalty(sums[countAt(1)], refLength, refCount) * sum;
}

Details Nist::details(const double* sums) const {
  Details parts;
  for (int n : ngrams) {
    parts.emplace_back("information_" + std::to_string(n), orderInformation(sums, n));
  }
  const double candLength = sums[countAt(1)];
  // The same guard as in rating, so the listed information summed and multiplied by this penalty
  // gives the score.
  const double penalty = refWordsSum == 0 ? 0 : bPenalty(candLength, refWordsSum, refCount);
  parts.emplace_back("brevity_penalty", penalty);
  parts.emplace_back("candidate_length", candLength);
  parts.emplace_back("reference_length", ratioOrZero(refWordsSum, refCount));
  return parts;
}

double Nist::score(const double* sums) const { return rating(sums, refWordsSum, refCount); }

double Nist::segmentScore(const double* stats) const {
  // The stored length is already a mean over the references, so the reference count is 1 here.
  return rating(stats, stats[segmentRefLengthAt()], 1);
}

}  // namespace quorvan
