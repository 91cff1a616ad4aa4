#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

using char_T = char32_t;
using string_T = std::u32string;
using stringView_T = std::u32string_view;

// A word is the address of its one interned text: equal words are equal pointers.
using SimpleWord = const string_T*;

// An n-gram: the sequence of its words.
using stringAho_T = std::vector<SimpleWord>;

template <class W>
class SentenceBlock;
template <class W>
class Translation;
struct MeteorWord;
struct LEMetricWord;

using TranslationSimpleWords = Translation<SimpleWord>;
using TranslationMeteorWords = Translation<MeteorWord*>;
using TranslationLEMetricWords = Translation<LEMetricWord*>;

// Translation lists own their translations. The sentences of one segment, one per
// translation, are a view into the run's corpus.
template <class W>
using SegmentSentences = std::span<const SentenceBlock<W>* const>;
using vectTr = std::vector<std::unique_ptr<Translation<SimpleWord>>>;
using vectSb = SegmentSentences<SimpleWord>;
using vectTrMeteor = std::vector<std::unique_ptr<Translation<MeteorWord*>>>;
using vectSbMeteor = SegmentSentences<MeteorWord*>;
using vectTrLEMetric = std::vector<std::unique_ptr<Translation<LEMetricWord*>>>;
using vectSbLEMetric = SegmentSentences<LEMetricWord*>;

// The flag sets of the command line: which input format, which kinds of translation.
// SEGMENT_TEXT: each plain sentence also keeps its text, for the character metrics.
enum TranslationKind : unsigned {
  PLAIN_WORDS = 1,
  METEOR_WORDS = 2,
  LEMETRIC_WORDS = 4,
  SEGMENT_TEXT = 8
};
// The kinds that read plain sentences: words, texts or both.
inline constexpr unsigned PLAIN_SENTENCES = PLAIN_WORDS | SEGMENT_TEXT;
enum FileFormat : unsigned { PLAIN_FORMAT = 1, MTEVAL_FORMAT = 2, LDR_FORMAT = 4 };

// Thrown by a metric constructor that refuses its argument text.
inline constexpr const char* BAD_PARAM = "bad parameter";

}  // namespace quorvan
