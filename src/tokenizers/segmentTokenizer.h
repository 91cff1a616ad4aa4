#pragma once

#include <memory>

#include "run/runSettings.h"
#include "text/textStore.h"
#include "text/wordStorage.h"
#include "tokenizers/sentenceTokenizer.h"
#include "tokenizers/textForm.h"

namespace quorvan {

// The tokenizer of every plain-text segment of a run, from a file or given as text: the -T or
// --tokenizer split (white space without either), behind Unicode lowercasing and the kept texts
// where the settings ask for them. The texts go to texts, which must outlive the sentences.
// The form of the run-wide options: -s or --unicode-lowercase, -T or --tokenizer.
TextForm runTextForm(const RunSettings& settings);

std::unique_ptr<SentenceTokenizer> makeSegmentTokenizer(const RunSettings& settings,
                                                        WordStorage& words, TextStore& texts);

}  // namespace quorvan
