#include "metrics/meteor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "metrics/metricHarness.h"
#include "util/support.h"

namespace quorvan {

namespace {

// The alignment done the plain way, for checking: the passes' lists rebuilt from the
// words, each key's choices with their taken flags, and a recursive search that scans
// the choices for its start and counts every crossing anew. Words are (form, lemma)
// numbers; synsets maps a lemma to its synonym set.
struct PlainWord {
  int form;
  int lemma;
};

std::vector<int> plainAlignment(const std::vector<PlainWord>& cand,
                                const std::vector<PlainWord>& ref,
                                const std::map<int, int>& synsets, int budget) {
  std::vector<int> alignment(ref.size(), -1);
  std::vector<bool> candUsed(cand.size()), refUsed(ref.size());
  int steps = 0;
  for (int pass = 0; pass < 3; ++pass) {
    struct Entry {
      int refPos, candPos, key;
    };
    struct Choice {
      int pos;
      bool taken;
    };
    std::vector<Entry> entries;
    std::map<int, std::vector<Choice>> choices;
    auto key = [&](const PlainWord& w) { return pass == 0 ? w.form : w.lemma; };
    if (pass < 2) {
      for (size_t k = 0; k < ref.size(); ++k) {
        if (refUsed[k]) continue;
        std::vector<int> positions;
        for (size_t j = 0; j < cand.size(); ++j) {
          if (!candUsed[j] && key(cand[j]) == key(ref[k])) positions.push_back(j);
        }
        if (positions.empty()) continue;
        int refCount = 0;
        for (size_t r = 0; r < ref.size(); ++r)
          refCount += !refUsed[r] && key(ref[r]) == key(ref[k]);
        const int candCount = static_cast<int>(positions.size());
        if (candCount == 1 && refCount == 1) {
          entries.push_back({static_cast<int>(k), positions[0], key(ref[k])});
          continue;
        }
        entries.push_back({static_cast<int>(k), -2, key(ref[k])});
        if (choices.count(key(ref[k]))) continue;
        auto& list = choices[key(ref[k])];
        for (int pos : positions) list.push_back({pos, false});
        for (int i = candCount; i < refCount; ++i) list.push_back({-1, false});
      }
    } else {
      std::vector<bool> usedUp(cand.size());
      auto synset = [&](int lemma) {
        auto it = synsets.find(lemma);
        return it == synsets.end() ? -1 : it->second;
      };
      for (size_t i = 0; i < ref.size(); ++i) {
        if (refUsed[i] || synset(ref[i].lemma) == -1) continue;
        for (size_t j = 0; j < cand.size(); ++j) {
          if (candUsed[j] || usedUp[j] || synset(cand[j].lemma) != synset(ref[i].lemma)) continue;
          entries.push_back({static_cast<int>(i), static_cast<int>(j), -1});
          usedUp[j] = true;
          break;
        }
      }
    }
    std::vector<int> current, best;
    for (const Entry& e : entries) current.push_back(e.candPos);
    int bestScore = -1, score = 0;
    auto spent = [&] { return budget != -1 && bestScore != -1 && steps > budget; };
    auto crossings = [&](int index) {
      const int y = current[index];
      if (y == -1) return 0;
      int count = 0;
      for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
        const bool fixed = entries[e].candPos != -2;
        if (e < index && current[e] > y && (fixed || current[e] != -1)) ++count;
        if (e > index && fixed && entries[e].candPos < y) ++count;
      }
      return count;
    };
    std::function<void(int)> search = [&](int index) {
      ++steps;
      if (spent()) return;
      while (index < static_cast<int>(entries.size()) && entries[index].candPos != -2) ++index;
      if (index == static_cast<int>(entries.size())) {
        if (bestScore == -1 || score < bestScore) {
          best = current;
          bestScore = score;
        }
        return;
      }
      auto& list = choices[entries[index].key];
      int start = -1;
      for (int c = static_cast<int>(list.size()) - 1; c >= 0; --c) {
        if (!list[c].taken) {
          start = c;
        } else if (list[c].pos != -1) {
          break;
        }
      }
      if (start == -1) return;
      const int previous = score;
      for (int c = start; c < static_cast<int>(list.size()); ++c) {
        if (list[c].taken) continue;
        list[c].taken = true;
        current[index] = list[c].pos;
        score = previous + crossings(index);
        if (bestScore == -1 || score < bestScore) search(index + 1);
        if (spent()) return;
        list[c].taken = false;
        if (list[c].pos == -1) break;
      }
      score = previous;
    };
    search(0);
    for (size_t i = 0; i < entries.size(); ++i) alignment[entries[i].refPos] = best[i];
    for (size_t r = 0; r < ref.size(); ++r) {
      if (alignment[r] == -1) continue;
      refUsed[r] = true;
      candUsed[alignment[r]] = true;
    }
  }
  return alignment;
}

class MeteorTest : public testing::Test {
 protected:
  void SetUp() override { resources.map.emplace(word("##unrelated##"), 0); }

  SimpleWord word(std::string_view text) { return storage.addWord(adjustType(text)); }

  // Blank-separated words, each "form" or "form/lemma".
  const SentenceBlock<MeteorWord*>& sentence(const std::string& text,
                                             Translation<MeteorWord*>& into) {
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
      size_t slash = token.find('/');
      std::string lemma = slash == std::string::npos ? token : token.substr(slash + 1);
      into.addWord(records.meteorWord(word(token.substr(0, slash)), word(lemma)));
    }
    return into.finishSentence();
  }

  std::vector<int> align(const std::string& cand, const std::string& ref, int budget = 10000) {
    Meteor meteor("");
    meteor.maxComputations = budget;
    Translation<MeteorWord*> sentences;
    const auto& candSentence = sentence(cand, sentences);
    const auto& refSentence = sentence(ref, sentences);
    Corpus corpus;
    corpus.meteorReferences.add({&refSentence});
    meteor.prepare(corpus, resources);
    Meteor::MeteorData data;
    return meteor.alignSentence(candSentence, refSentence, data);
  }

  void setSynonyms(std::initializer_list<std::pair<const char*, int>> entries) {
    resources.map.clear();
    for (auto [text, index] : entries) resources.map.emplace(word(text), index);
  }

  // One translation per system or reference, each a list of sentences. Fills the
  // systems' totals and, sentence by sentence and system by system, the segment scores.
  using Document = std::vector<std::string>;
  void run(const std::vector<Document>& systems, const std::vector<Document>& references,
           const std::string& param = "") {
    auto toTranslations = [&](const std::vector<Document>& documents) {
      vectTrMeteor translations;
      for (const Document& document : documents) {
        auto& translation = translations.emplace_back(std::make_unique<TranslationMeteorWords>());
        for (const std::string& text : document) sentence(text, *translation);
      }
      return translations;
    };
    candTr = toTranslations(systems);
    refTr = toTranslations(references);
    Corpus corpus;
    orderTranslations(candTr, corpus.meteorCandidates);
    orderTranslations(refTr, corpus.meteorReferences);
    Meteor meteor(param);
    meteor.prepare(corpus, resources);
    auto scratch = meteor.newScratch();
    std::vector<std::vector<double>> sums(systems.size(), std::vector<double>(4));
    double stats[4];
    for (size_t i = 0; i < corpus.meteorCandidates.size(); ++i) {
      for (size_t j = 0; j < systems.size(); ++j) {
        SegmentInput segment;
        segment.meteorCand = corpus.meteorCandidates[i][j];
        const vectSbMeteor refs = corpus.meteorReferences[i];
        segment.meteorRefs = &refs;
        meteor.computeStatistics(segment, scratch.get(), stats);
        segmentScores.push_back(meteor.segmentScore(stats));
        for (size_t d = 0; d < 4; ++d) sums[j][d] += stats[d];
      }
    }
    for (const auto& system : sums) totals.push_back(meteor.score(system.data()));
  }

  WordStorage storage;
  WordRecords records;
  TestResources resources{storage};
  vectTrMeteor candTr;
  vectTrMeteor refTr;
  std::vector<double> segmentScores;
  std::vector<double> totals;
};

TEST_F(MeteorTest, AlignmentPasses) {
  setSynonyms({{"car", 5}, {"auto", 5}, {"motorcar", 5}, {"dog", 6}});
  struct Case {
    const char* cand;
    const char* ref;
    std::vector<int> alignment;  // per reference word
  };
  const Case cases[] = {
      {"a b c", "a b c", {0, 1, 2}},
      {"a b c", "c b a", {2, 1, 0}},
      {"a b c", "", {}},
      {"", "a b", {-1, -1}},
      // the second "the" of the reference may only take a later candidate "the"
      {"the the cat", "the cat the", {0, 2, 1}},
      // a key more frequent in the reference: fewer crossings win, the first on a tie
      {"x", "x x", {0, -1}},
      {"a x", "x a x", {-1, 0, 1}},
      {"x a", "x a x", {0, 1, -1}},
      // lemmas pair different forms, but only among words the forms left free
      {"went/go home", "home goes/go", {1, 0}},
      {"a/l c/m", "a/l d/l", {0, -1}},
      // synonyms by lemma; a reference lemma is cut before its first '_', a candidate's is not
      {"the car", "the auto_1", {0, 1}},
      {"the auto_1", "the car", {0, -1}},
      {"car motorcar", "auto", {0}},
      {"car motorcar", "auto dog", {0, -1}},
      // the lemma pass takes "car" before the synonym pass pairs "auto"
      {"car motorcar", "auto x/car", {1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(align(c.cand, c.ref), c.alignment) << c.cand << " | " << c.ref;
  }
}

TEST_F(MeteorTest, SearchBudgetKeepsTheBestFoundSoFar) {
  const char* cand = "a a a c b a c b b";
  const char* ref = "b b a b a a b c c b a a b c";
  // Without a limit the search finds an alignment with one crossing fewer.
  EXPECT_EQ(align(cand, ref), (std::vector<int>{-1, -1, 0, 4, 1, 2, -1, 3, 6, 7, 5, -1, 8, -1}));
  EXPECT_EQ(align(cand, ref, -1),
            (std::vector<int>{-1, -1, 0, -1, 1, 2, 4, 3, 6, 7, 5, -1, 8, -1}));
}

// Generated sentences of few forms and fewer lemmas, with synonyms among the lemmas,
// against a reference that is the candidate itself, a shuffle or another draw; budgets
// from none to a handful of steps, so that where the search stops is compared too.
TEST_F(MeteorTest, SameAlignmentsAsThePlainSearchOnRepetitiveSentences) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  std::map<int, int> synsets;
  for (int lemma = 0; lemma < 6; ++lemma) {
    if (lemma % 3 != 2) synsets[lemma] = lemma % 2;
  }
  setSynonyms({{"l0", 0}, {"l1", 1}, {"l3", 1}, {"l4", 0}});
  auto text = [](const std::vector<PlainWord>& words) {
    std::string result;
    for (const PlainWord& w : words) {
      result += "w" + std::to_string(w.form) + "/l" + std::to_string(w.lemma) + " ";
    }
    return result;
  };
  for (int round = 0; round < 3000; ++round) {
    const int forms = 1 + pick(5);
    std::vector<int> lemmaOf(forms);
    for (int& lemma : lemmaOf) lemma = pick(6);
    auto draw = [&](int length) {
      std::vector<PlainWord> words;
      for (int i = 0; i < length; ++i) {
        const int form = pick(forms);
        words.push_back({form, pick(4) ? lemmaOf[form] : pick(6)});
      }
      return words;
    };
    const int length = pick(4) ? pick(12) : pick(60);
    const std::vector<PlainWord> cand = draw(length);
    std::vector<PlainWord> ref = cand;
    if (pick(3) == 0) {
      std::shuffle(ref.begin(), ref.end(), random);
    } else if (pick(2) == 0) {
      ref = draw(std::max(0, length + pick(7) - 3));
    }
    const int budgets[] = {length <= 8 ? -1 : 10000, 10000, 1, 7, 60, 700};
    const int budget = budgets[pick(6)];
    ASSERT_EQ(align(text(cand), text(ref), budget), plainAlignment(cand, ref, synsets, budget))
        << "round " << round << ": " << text(cand) << "| " << text(ref) << "budget " << budget;
  }
}

// Long sentences where one word repeats between words seen once: many ambiguous entries
// among many fixed links, more (entry, choice) pairs than are kept counted. The
// reference has fewer or more of the repeated word than the candidate, so that the
// search has a choice, and its other words in the same, the reversed or a shuffled order.
TEST_F(MeteorTest, SameAlignmentsAsThePlainSearchAmongManyFixedLinks) {
  std::mt19937 random(11);
  std::vector<PlainWord> cand;
  std::vector<PlainWord> once;
  for (int i = 1; i <= 300; ++i) {
    cand.insert(cand.end(), {{0, 0}, {i, i}});
    once.push_back({i, i});
  }
  auto text = [](const std::vector<PlainWord>& words) {
    std::string result;
    for (const PlainWord& w : words) result += "w" + std::to_string(w.form) + " ";
    return result;
  };
  for (int order = 0; order < 3; ++order) {
    std::vector<PlainWord> others = once;
    if (order == 1) std::reverse(others.begin(), others.end());
    if (order == 2) std::shuffle(others.begin(), others.end(), random);
    for (int repeats : {230, 380}) {
      std::vector<PlainWord> ref = others;
      for (int i = 0; i < repeats; ++i) {
        ref.insert(ref.begin() + random() % (ref.size() + 1), PlainWord{0, 0});
      }
      EXPECT_EQ(align(text(cand), text(ref), 300), plainAlignment(cand, ref, {}, 300))
          << order << " " << repeats;
    }
  }
}

// Each search step cost time with the sentence's length (crossings counted one by one,
// a table of entries x candidate positions): 6000 identical words took 94 s.
TEST_F(MeteorTest, RepetitiveSentencesStayCheap) {
  struct Case {
    std::string cand;
    std::string ref;
  };
  auto repeat = [](const std::string& words, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += words + " ";
    return text;
  };
  std::mt19937 random(3);
  std::string fiveWords;
  for (int i = 0; i < 3000; ++i) fiveWords += std::string(1, 'a' + random() % 5) + " ";
  const Case cases[] = {
      {repeat("a", 3000), repeat("a", 3000)},     {repeat("a", 4000), repeat("a", 3999)},
      {repeat("a b", 1500), repeat("b a", 1500)}, {fiveWords, fiveWords},
      {repeat("a x", 1500), repeat("a y", 1500)},
  };
  for (const Case& c : cases) {
    const std::vector<int> alignment = align(c.cand, c.ref);
    Translation<MeteorWord*> sentences;
    EXPECT_EQ(
        static_cast<int>(alignment.size() - std::count(alignment.begin(), alignment.end(), -1)),
        std::min(sentence(c.cand, sentences).words.size(),
                 sentence(c.ref, sentences).words.size()) -
            (c.cand.find('x') != std::string::npos ? 1500 : 0));
  }
}

TEST(MeteorScore, Formula) {
  Meteor meteor("");
  Meteor orig("orig");
  EXPECT_EQ(meteor.getName(), U"Meteor");
  EXPECT_EQ(orig.getName(), U"Meteor_orig");
  EXPECT_DOUBLE_EQ(meteor.computeRating(3, 1, 3, 3), 1.0);
  EXPECT_DOUBLE_EQ(meteor.computeRating(3, 3, 3, 3), 0.72);
  EXPECT_DOUBLE_EQ(orig.computeRating(3, 3, 3, 3), 0.5);
  EXPECT_EQ(meteor.computeRating(0, 0, 3, 3), 0);
  // precision 1/2, recall 1/4
  EXPECT_DOUBLE_EQ(meteor.computeRating(1, 1, 2, 4), 1 / (0.8 * 4 + 0.2 * 2) * (1 - 0.28));
  EXPECT_DOUBLE_EQ(orig.computeRating(2, 1, 4, 2),
                   1 / (0.9 + 0.1 * 2) * (1 - 0.5 * std::pow(0.5, 3.0)));
}

TEST(MeteorScore, Chunks) {
  struct Case {
    std::vector<int> alignment;
    int chunks;
  };
  const Case cases[] = {{{}, 0},         {{-1, -1}, 0},     {{0, 1, 2}, 1},       {{2, 1, 0}, 3},
                        {{0, -1, 1}, 2}, {{0, 1, 3, 4}, 2}, {{1, 2, -1, 0, 1}, 2}};
  for (const Case& c : cases) EXPECT_EQ(Meteor::computeNumChunks(c.alignment), c.chunks);
}

TEST(MeteorScore, RefusesAnUnknownParameter) { EXPECT_THROW(Meteor("Orig"), const char*); }

TEST_F(MeteorTest, DocumentScoreFromSummedCounts) {
  run({{"a b c", "d e f"}}, {{"a b c", "d e f"}});
  EXPECT_EQ(segmentScores, (std::vector<double>{1.0, 1.0}));
  // two chunks over six matches: the whole-sentence exception no longer applies
  EXPECT_DOUBLE_EQ(totals[0], 1 - 0.28 * std::pow(2.0 / 6, 0.83));
}

TEST_F(MeteorTest, BestReferencePerSegment) {
  run({{"a b", "x"}, {"a b c d", ""}}, {{"a b c d", "y y y"}, {"", "z z"}, {"a b", "x"}});
  // System 0 takes the last reference in both segments: 3 matches, 2 chunks in all.
  EXPECT_DOUBLE_EQ(totals[0], 1 - 0.28 * std::pow(2.0 / 3, 0.83));
  // System 1's empty candidate scores 0 against every reference, so the first one's
  // length counts: 4 matches of 4 candidate words over 7 reference words.
  EXPECT_DOUBLE_EQ(totals[1],
                   1 / (0.8 / (4.0 / 7) + 0.2 / 1.0) * (1 - 0.28 * std::pow(1.0 / 4, 0.83)));
}

}  // namespace

}  // namespace quorvan
