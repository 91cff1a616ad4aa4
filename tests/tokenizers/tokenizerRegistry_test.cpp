/*
 * Applies each tokenizer row's option to fresh settings and expects tokenizerOf to return that
 * very row, compared by address.
 */
#include "tokenizers/tokenizerRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace quorvan {

namespace {

// Each row's option, given its name, chooses that row, and no two rows share a name.
TEST(TokenizerRegistry, EveryRowIsChosenByItsOption) {
  std::vector<std::string> names;
  for (const TokenizerRow& row : tokenizerRows()) {
    SCOPED_TRACE(row.name);
    names.emplace_back(row.name);
    RunSettings settings;
    // A row without an option must be the one that untouched settings choose.
    if (row.option != nullptr) {
      std::ostringstream messages;
      std::vector<const char*> values;
      // Only names that --tokenizer accepts are passed as a value; other rows' options are applied
      // without one.
      if (isTokenizerName(row.name)) values.push_back(row.name);
      ASSERT_EQ(findOption(row.option)->applyTo(settings, values, messages), ScanStep::CONTINUE);
      EXPECT_EQ(messages.str(), "");
    }
    EXPECT_EQ(&tokenizerOf(settings), &row);
  }
  // Sorting brings equal names together, as adjacent_find compares neighbours only.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_FALSE(isTokenizerName("space"));
  EXPECT_FALSE(isTokenizerName("mteval"));
}

}  // namespace

}  // namespace quorvan
