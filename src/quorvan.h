#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "inputParser.h"
#include "metric.h"
#include "metrics/leMetric.h"
#include "segmentDispatch.h"
#include "sentenceTokenizer.h"
#include "translation.h"
#include "typedef.h"
#include "wordStorage.h"

// What one input argument (a file, or a directory of files) gave, of every kind.
struct CollectedTranslations {
  vectTr plain;
  vectTrMeteor meteor;
  vectTrLEMetric nodes;
};

// The driver: one object runs the whole evaluation, from the command line to the report.
class Quorvan {
 public:
  Quorvan();
  ~Quorvan();
  Quorvan(const Quorvan&) = delete;
  Quorvan& operator=(const Quorvan&) = delete;

  // 0 = run, 1 = command line refused, 2 = help printed.
  int getParameters(int argc, char** argv);
  int checkParameters();
  static void printHelp();
  static void printShortHelp();

  int readInputFiles();
  void orderTranslations();
  void computeMTValues();
  // Nonzero after a complete report; 0 when the report could not be written.
  int outputRatings(int argc, char** argv, std::time_t start, std::time_t end);

  int readCandTranslation(const std::string& fileName, InputFile& stream, vectTr& translations,
                          bool recordNames);
  int readRefTranslation(const std::string& fileName, InputFile& stream, vectTr& translations);
  static int getDirFilenames(const std::string& dirName, std::vector<std::string>& fileNames);
  // A later file of a directory continues the k-th translation of the earlier ones.
  static int mergeTranslations(CollectedTranslations& globalTrans,
                               CollectedTranslations& partialTrans);
  int checkTranslations();
  void initMetrics();
  void updateMetrics(SentenceBlock<SimpleWord>* cand, const vectSb& refSent, int sentenceNumber,
                     int candidateNumber);
  void cleanTranslations();

  static inline unsigned storeTransl = 0;
  static inline bool caseSensitive = false;
  static inline int verbose = 0;
  static inline bool dirInput = false;
  static inline std::vector<string_T> systemNames;
  static inline size_t maxSystemNameLength = 0;
  static inline vectTrMeteor meteorCandTr;
  static inline vectTrMeteor meteorRefTr;
  static inline vectTrLEMetric leMetricCandTr;
  static inline vectTrLEMetric leMetricRefTr;

 private:
  enum class Side { CANDIDATE, REFERENCE };
  int readSide(Side side);
  void recordSystemName(string_T name);
  void writeSegmentLines(int sentenceNumber, int candidateNumber);
  // The value of an option whose value is optional: the next argument unless it is
  // missing or begins with "-".
  static const char* takeOptionalValue(int argc, char** argv, int& i);

  unsigned fileFormat = PLAIN_FORMAT;
  std::vector<const char*> candidateFile;
  std::vector<const char*> referenceFile;
  const char* outputFile = nullptr;
  std::vector<std::unique_ptr<NgramMetric>> ngramMetrics;
  std::vector<std::unique_ptr<UnigramMetric>> unigramMetrics;
  std::vector<std::unique_ptr<DistanceMetric>> distanceMetrics;
  std::vector<std::unique_ptr<LEMetric>> leMetrics;
  std::vector<Metric*> metrics;
  std::unique_ptr<InputParser> inputParser;
  std::unique_ptr<SentenceTokenizer> sTokenizer;
  WordStorage wordStorage;
  vectTr candidateTr;
  vectTr referenceTr;
  SegmentDispatch segmentDispatch;  // reused by every segment
};
