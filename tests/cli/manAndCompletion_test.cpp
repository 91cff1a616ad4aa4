#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/options.h"
#include "support/runTool.h"
#include "tokenizers/tokenizerRegistry.h"

using namespace quorvan;

// The man page and the bash completion are written by hand beside the option table; these
// tests keep them listing every option of it, and the completion every value list.
namespace {

const std::string SOURCE = QUORVAN_SOURCE_DIR;

std::set<std::string> tableForms() {
  std::set<std::string> forms;
  for (const Option& option : optionTable()) {
    if (option.shortForm != nullptr) forms.insert(option.shortForm);
    forms.insert(option.longForm);
  }
  return forms;
}

std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> result;
  for (std::string word; in >> word;) result.insert(word);
  return result;
}

// The words of the first NAME="..." assignment after the marker in the completion script.
std::set<std::string> completionList(const std::string& script, const std::string& marker) {
  const std::regex quoted(R"(^[^"]*"([^"]*)\")");
  const size_t at = script.find(marker);
  std::smatch match;
  const std::string rest = at == std::string::npos ? "" : script.substr(at);
  if (!std::regex_search(rest, match, quoted)) return {};
  return words(match[1].str());
}

// The words of one set that the other lacks, for a message that names them.
std::string lacking(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::string names;
  for (const std::string& word : from) {
    if (!in.contains(word)) names += ' ' + word;
  }
  return names;
}

const Option& tableRow(const std::string& longForm) {
  const auto rows = optionTable();
  return *std::find_if(rows.begin(), rows.end(),
                       [&](const Option& row) { return row.longForm == longForm; });
}

}  // namespace

TEST(Completion, ListsExactlyTheOptionsOfTheTable) {
  const std::string script = readFile(SOURCE + "/tools/completion/quorvan.bash");
  const std::set<std::string> listed = completionList(script, "local options=");
  EXPECT_EQ(lacking(tableForms(), listed), "") << "options the completion lacks";
  EXPECT_EQ(lacking(listed, tableForms()), "") << "completed forms the table lacks";
}

TEST(Completion, OffersTheValuesOfListValuedOptions) {
  const std::string script = readFile(SOURCE + "/tools/completion/quorvan.bash");
  std::set<std::string> tokenizers;
  for (const TokenizerRow& row : tokenizerRows()) {
    if (row.option != nullptr && std::string(row.option) == "--tokenizer") {
      tokenizers.insert(row.name);
    }
  }
  EXPECT_EQ(completionList(script, "--tokenizer)"), tokenizers);
  std::string formats = tableRow("--format").valueHelp;
  std::replace(formats.begin(), formats.end(), '|', ' ');
  EXPECT_EQ(completionList(script, "--format)"), words(formats));
}

TEST(ManPage, DescribesEveryOptionOfTheTable) {
  std::string page = readFile(SOURCE + "/docs/quorvan.1.md");
  // The source escapes the dashes of long options so that pandoc keeps them as typed.
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  for (const std::string& form : tableForms()) {
    EXPECT_NE(page.find("**" + form + "**"), std::string::npos) << form << " is not in the page";
  }
}
