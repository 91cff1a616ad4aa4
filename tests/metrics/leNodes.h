#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "metrics/leMetric.h"
#include "quorvan.h"
#include "support.h"
#include "wordStorage.h"

// The fields of a test node besides its t_lemma.
struct Fields {
  const char* sempos = "n.denot";
  const char* functor = "ACT";
  const char* parent = "p";
  const char* formeme = "n:1";
  LENodes sons = {};
};

// Builds tree nodes and runs entity metrics over sentences the way the driver does.
class LEMetricTest : public ::testing::Test {
 protected:

  SimpleWord word(const char* text) { return storage.addWord(adjustType(text)); }

  LEMetricWord* node(const char* tLemma, Fields fields = {}) {
    return makeWordRecord<LEMetricWord>(word(tLemma), word(fields.sempos), word(fields.functor),
                                        word(fields.parent), word(fields.formeme),
                                        std::move(fields.sons));
  }

  // Sentences of each system (or reference set) in document order.
  using Document = std::vector<LENodes>;

  static vectTrLEMetric translations(const std::vector<Document>& documents) {
    vectTrLEMetric result;
    for (const Document& document : documents) {
      auto& translation = result.emplace_back(std::make_unique<TranslationLEMetricWords>());
      for (const LENodes& nodes : document) {
        auto sentence = std::make_unique<SentenceBlock<LEMetricWord*>>();
        sentence->words = nodes;
        translation->addSentence(std::move(sentence));
      }
    }
    return result;
  }

  // Regroups the documents and places the shared cursors on the first sentence.
  void load(const std::vector<Document>& systems, const std::vector<Document>& references) {
    candTr = translations(systems);
    refTr = translations(references);
    LEMetric::leMetricCandidates.clear();
    LEMetric::leMetricReferences.clear();
    Metric::orderTranslations(candTr, LEMetric::leMetricCandidates);
    Metric::orderTranslations(refTr, LEMetric::leMetricReferences);
    Metric::numOfCandidates = static_cast<unsigned>(systems.size());
    Metric::numOfSentences = static_cast<unsigned>(systems.front().size());
  }

  // The driver's sentence loop over several entity metrics at once.
  void run(const std::vector<LEMetric*>& metrics, const std::vector<Document>& systems,
           const std::vector<Document>& references) {
    load(systems, references);
    for (LEMetric* metric : metrics) {
      metric->addMetricInfos(Metric::numOfCandidates);
      metric->initBootstrapVector();
      metric->initialize();
    }
    for (unsigned i = 0; i < Metric::numOfSentences; ++i) {
      for (unsigned j = 0; j < Metric::numOfCandidates; ++j) {
        for (LEMetric* metric : metrics) {
          metric->updateSentenceLevelCount(static_cast<int>(i), static_cast<int>(j));
        }
      }
      LEMetric::getNextCandRefSentence();
    }
    for (LEMetric* metric : metrics) metric->computeRating();
  }

  void TearDown() override {
    LEMetric::leMetricCandidates.clear();
    LEMetric::leMetricReferences.clear();
    Metric::numOfCandidates = 0;
    Metric::numOfSentences = 0;
    Metric::bootstrapSize = 0;
    Metric::confLevel = 0;
    Metric::bootstrapSentences.clear();
    Quorvan::verbose = 0;
  }

  WordStorage storage;
  vectTrLEMetric candTr;
  vectTrLEMetric refTr;
};
