#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Translation lists own their translations; sentence lists only point into them.
using vectTr = std::vector<std::unique_ptr<Translation<SimpleWord>>>;
using vectSb = std::vector<SentenceBlock<SimpleWord>*>;
using vectWordIt = std::vector<SimpleWord>::const_iterator;
using vectTrMeteor = std::vector<std::unique_ptr<Translation<MeteorWord*>>>;
using vectSbMeteor = std::vector<SentenceBlock<MeteorWord*>*>;
using vectTrLEMetric = std::vector<std::unique_ptr<Translation<LEMetricWord*>>>;
using vectSbLEMetric = std::vector<SentenceBlock<LEMetricWord*>*>;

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
