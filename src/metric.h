#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ac.h"
#include "metricInfo.h"
#include "translation.h"
#include "typedef.h"

// True when per-segment ratings are wanted (the verbose level is exactly 1).
bool segmentRatingsWanted();

// A metric keeps one score record per candidate system and rates each from its sums.
class Metric {
 public:
  Metric() = default;
  Metric(const Metric&) = delete;
  Metric& operator=(const Metric&) = delete;

  virtual void initialize() {}
  virtual ~Metric() = default;
  virtual std::unique_ptr<MetricInfo> getNewMetricInfo() = 0;
  virtual void computeRating();
  virtual string_T getName() const { return name; }

  void addMetricInfos(unsigned count);
  void initBootstrapVector();
  const MetricInfo& getMetricInfo(size_t candidate) const { return *mInfo[candidate]; }
  const std::vector<std::unique_ptr<MetricInfo>>& getBootstrapRow(size_t candidate) const {
    return bootstrapVector[candidate];
  }

  // One total-score line per candidate system.
  void outputResult(std::string& out, const std::vector<string_T>& systemNames,
                    size_t nameWidth) const;

  static void initConfInt(int size);

  // Entry i of the result lists sentence i of every translation, in translation order.
  template <class W>
  static void orderTranslations(const std::vector<std::unique_ptr<Translation<W>>>& tr,
                                std::vector<std::vector<SentenceBlock<W>*>>& translations) {
    if (tr.empty()) return;
    size_t count = tr.front()->sentences.size();
    for (size_t i = 0; i < count; ++i) {
      std::vector<SentenceBlock<W>*>& segment = translations.emplace_back();
      segment.reserve(tr.size());
      for (const auto& translation : tr) segment.push_back(translation->sentences[i].get());
    }
  }

  static inline std::vector<vectSb> references;
  static inline std::vector<vectSb> candidates;
  static inline unsigned numOfSentences = 0;
  static inline unsigned numOfCandidates = 0;
  static inline int bootstrapSize = 0;
  static inline int confLevel = 0;
  static inline bool GET_BOOTSTRAP = false;
  static inline int precision = 4;
  static inline std::string outputStream;  // the per-segment lines, UTF-8
  static inline SimpleWord defaultWord = nullptr;
  static inline MeteorWord* defaultMeteorWord = nullptr;
  static inline LEMetricWord* defaultLEMetricWord = nullptr;

  // The bootstrap samples by segment: for segment i, every (sample k, times drawn)
  // with a non-zero count, in ascending k.
  static inline std::vector<std::vector<std::pair<int, int>>> bootstrapSentences;

 protected:
  // The update contract: first each bootstrap record of the system whose sample drew
  // the segment, weighted by the draws, then the system's own record with weight 1.
  template <class Record, class Update>
  void updateRecords(int sentenceNumber, int candidateNumber, Update&& update) {
    const auto& row = bootstrapVector[candidateNumber];
    if (bootstrapSize != 0 && !row.empty()) {
      for (auto [sample, count] : bootstrapSentences[sentenceNumber]) {
        update(static_cast<Record&>(*row[sample]), count);
      }
    }
    update(static_cast<Record&>(*mInfo[candidateNumber]), 1);
  }

  std::vector<std::unique_ptr<MetricInfo>> mInfo;
  std::vector<std::vector<std::unique_ptr<MetricInfo>>> bootstrapVector;
  string_T name;
};

class NgramMetric : public Metric {
 public:
  // Parses the n-gram list, for example "1,3-4"; throws BAD_PARAM when it is malformed,
  // empty, or names an order above MAX_NGRAM_ORDER.
  explicit NgramMetric(const char* ngramsInput);

  // The reference length to use for a candidate of candCount words.
  virtual int getRefCount(int candCount, const vectSb& refs) = 0;

  // clipCount[k] is the clipped count of patterns[k].
  void updateSentenceLevelCount(int refLength, int candWords, const std::vector<int>& clipCount,
                                const std::vector<NgramPattern>& patterns, int sentenceNumber,
                                int candidateNumber);

  const std::vector<int>& getNgrams() const { return ngrams; }
  int getMaxNgramLength() const { return maxNgramLength; }

  // The largest maxNgramLength of every n-gram metric constructed so far.
  static inline int globalMaxNgramLength = 0;
  static constexpr int MAX_NGRAM_ORDER = 100;

 protected:
  // matched[n-1]: what the metric sums of the segment's clipped matches of order n, for
  // n = 1..maxNgramLength; patterns longer than that are left out. matched is zeroed.
  virtual void sumMatchesByOrder(const std::vector<int>& clipCount,
                                 const std::vector<NgramPattern>& patterns,
                                 std::vector<double>& matched) = 0;

  std::vector<int> ngrams;  // ascending, without repeats
  int maxNgramLength = 0;

 private:
  std::vector<double> segmentMatches;
};

class UnigramMetric : public Metric {
 public:
  virtual void updateSentenceLevelCount(int candLength, int clipCount, int clipRefLength,
                                        int distCount, int distRefLength, int sentenceNumber,
                                        int candidateNumber) = 0;
};

class DistanceMetric : public Metric {
 public:
  virtual void updateSentenceLevelCount(SentenceBlock<SimpleWord>* cand, const vectSb& refSent,
                                        int sentenceNumber, int candidateNumber) = 0;
};
