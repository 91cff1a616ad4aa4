/*
 * Checks that joined translations hold matching documents, then rearranges their sentences to
 * follow the first candidate. Each translation gets an index from docid to document span, which
 * both the checks and the rebuilding use to find documents. The checks all run before the first
 * rebuild, so an error return leaves the translations as they were. The indexes point into the
 * translations' own document lists, so an index is good only until its translation is rebuilt.
 */
#include "input/documentOrder.h"

#include <algorithm>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/translation.h"
#include "util/support.h"

namespace quorvan {

namespace {

using Spans = std::unordered_map<std::string_view, const DocumentSpan*>;

// Names in messages escaped, so that a document or system name cannot break their lines.
std::string quoted(stringView_T text) { return "'" + toUtf8(escapeControls(text)) + "'"; }
std::string quoted(std::string_view utf8) {
  string_T text;
  decodeUtf8(utf8, text);
  return quoted(text);
}

// The translation's documents by docid; false (after the error) on a repeated docid.
bool indexDocuments(const Translation<SimpleWord>& translation, Spans& spans,
                    std::ostream& messages) {
  for (const DocumentSpan& document : translation.documents) {
    // On a repeated docid, emplace keeps the earlier entry and gives false in second.
    if (!spans.emplace(document.docId, &document).second) {
      messages << "ERROR: Document " << quoted(document.docId) << " of system "
               << quoted(translation.sysName) << " appears more than once\n";
      return false;
    }
  }
  return true;
}

bool checkCandidate(const Translation<SimpleWord>& candidate, const Spans& own,
                    const Translation<SimpleWord>& first, const std::vector<Spans>& references,
                    std::ostream& messages) {
  for (const DocumentSpan& document : candidate.documents) {
    for (const Spans& reference : references) {
      auto found = reference.find(document.docId);
      if (found == reference.end()) {
        messages << "ERROR: Document " << quoted(document.docId) << " of system "
                 << quoted(candidate.sysName) << " has no reference document\n";
        return false;
      }
      // Equal docids are not enough: 10 segments against 9 would shift each later segment by one.
      if (found->second->count != document.count) {
        messages << "ERROR: Document " << quoted(document.docId) << " of system "
                 << quoted(candidate.sysName)
                 << " does not have as many segments as its reference document\n";
        return false;
      }
    }
  }
  // The other direction: the loop above cannot notice a document that this candidate lacks, and
  // reorder looks up each of these docids with at(), which throws on a missing one.
  for (const DocumentSpan& document : first.documents) {
    if (own.count(document.docId) == 0) {
      messages << "ERROR: System " << quoted(candidate.sysName) << " has no document "
               << quoted(document.docId) << '\n';
      return false;
    }
  }
  return true;
}

bool inOrder(const std::deque<DocumentSpan>& documents, const std::deque<DocumentSpan>& order) {
  // With both ends given, lists of different lengths compare unequal and neither is read past its
  // end.
  return std::equal(documents.begin(), documents.end(), order.begin(), order.end(),
                    [](const auto& own, const auto& wanted) { return own.docId == wanted.docId; });
}

// The translation's sentences rebuilt document after document in the given order; one
// already in that order (the usual case) is left as it is, without a second copy.
void reorder(Translation<SimpleWord>& translation, const Spans& spans,
             const std::deque<DocumentSpan>& order) {
  if (inOrder(translation.documents, order)) return;
  TranslationSentences<SimpleWord> sentences;
  std::deque<DocumentSpan> documents;
  for (const DocumentSpan& wanted : order) {
    const DocumentSpan& own = *spans.at(wanted.docId);
    // The size before copying is the document's new start. With A at 0 (2 segments) and B at 2 (3
    // segments), the order B, A gives B at 0 and A at 3, from old sentences 2, 3, 4, 0, 1.
    documents.push_back({own.docId, sentences.size(), own.count});
    for (size_t k = 0; k < own.count; ++k) {
      sentences.push_back(translation.sentences[own.first + k]);
    }
  }
  // Replaced only after the loop, which still reads the old sentences and, through spans, the old
  // documents.
  translation.sentences = std::move(sentences);
  translation.documents = std::move(documents);
}

}  // namespace

int orderDocuments(vectTr& candidates, vectTr& references, std::ostream& messages) {
  // Without a candidate there is no order to follow, and front() below needs one.
  if (candidates.empty()) return 0;
  std::vector<Spans> candidateSpans(candidates.size());
  std::vector<Spans> referenceSpans(references.size());
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (!indexDocuments(*candidates[k], candidateSpans[k], messages)) return 1;
  }
  for (size_t k = 0; k < references.size(); ++k) {
    if (!indexDocuments(*references[k], referenceSpans[k], messages)) return 1;
  }
  const Spans& master = candidateSpans.front();
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (!checkCandidate(*candidates[k], candidateSpans[k], *candidates.front(), referenceSpans,
                        messages)) {
      return 1;
    }
  }
  // Looking in the first candidate is enough, as the others were just found to hold all its
  // documents.
  for (const auto& reference : references) {
    for (const DocumentSpan& document : reference->documents) {
      if (master.count(document.docId) == 0) {
        messages << "ERROR: Document " << quoted(document.docId) << " of reference "
                 << quoted(reference->sysName) << " has no candidate document\n";
        return 1;
      }
    }
  }
  // The first candidate's order, which it keeps.
  const std::deque<DocumentSpan>& order = candidates.front()->documents;
  // Starts at 1 because order refers to the first candidate's own list, which must stay unchanged
  // while the others are rebuilt from it.
  for (size_t k = 1; k < candidates.size(); ++k) reorder(*candidates[k], candidateSpans[k], order);
  for (size_t k = 0; k < references.size(); ++k) reorder(*references[k], referenceSpans[k], order);
  return 0;
}

}  // namespace quorvan
