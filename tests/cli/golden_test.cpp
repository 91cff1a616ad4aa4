#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/runTool.h"

namespace quorvan {

// The command lines of bench/compareCommands.txt that run on the shipped fixtures give
// today's outputs byte for byte: status, standard output and error, and every file they
// leave behind, stored in tests/cli/golden. Report dates and times are masked; commands
// whose bootstrap draws are seeded by the clock are not replayed. With
// QUORVAN_UPDATE_GOLDEN set, the stored outputs are written instead (bench/updateGolden.sh).
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = QUORVAN_SOURCE_DIR;
const fs::path GOLDEN = SOURCE / "tests/cli/golden";

// Where each fixture folder is copied to, in the folder a command runs in.
const std::pair<const char*, fs::path> FIXTURES[] = {
    {"example", SOURCE / "example"},
    {"ldr", SOURCE / "tests/input/fixtures"},
    {"inputs", GOLDEN / "inputs"},
};

struct Command {
  std::string name;
  std::vector<std::string> args;
  std::string input;  // the file read as standard input, if any
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

bool has(const Command& command, const std::string& word) {
  return std::find(command.args.begin(), command.args.end(), word) != command.args.end();
}

bool replayable(const Command& command) {
  const bool shared =
      std::any_of(command.args.begin(), command.args.end(),
                  [](const std::string& arg) { return arg.starts_with("corpora/"); });
  const bool clockSeeded = (has(command, "-conf") || has(command, "--confidence-intervals")) &&
                           !has(command, "--seed") && !has(command, "--output_bs_scores");
  return !shared && !clockSeeded;
}

std::vector<Command> goldenCommands() {
  std::ifstream list(SOURCE / "bench/compareCommands.txt");
  std::vector<Command> commands;
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    Command command;
    if (!(words >> command.name) || command.name.starts_with('#')) continue;
    for (std::string word; words >> word;) {
      if (word.starts_with('<')) {
        command.input = word.substr(1);
      } else {
        command.args.push_back(word);
      }
    }
    if (replayable(command)) commands.push_back(command);
  }
  return commands;
}

// The characters after the key for which keep holds, replaced by the mark.
void mask(std::string& line, const std::string& key, bool (*keep)(char), const char* mark) {
  const size_t start = line.find(key);
  if (start == std::string::npos) return;
  size_t end = start + key.size();
  while (end < line.size() && keep(line[end])) ++end;
  line.replace(start + key.size(), end - start - key.size(), mark);
}

// A date or a duration of the report, which differs from run to run, as a fixed text.
std::string maskedClock(const std::string& text) {
  std::string masked;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("MT evaluation run on ")) {
      line = "MT evaluation run on <date>";
    } else if (line.starts_with("Computation finished in ")) {
      line = "Computation finished in <n> seconds";
    } else {
      mask(
          line, "\"date\": \"", [](char c) { return c != '"'; }, "<date>");
      mask(
          line, "\"seconds\": ",
          [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' ||
                   c == '+' || c == '-';
          },
          "<n>");
    }
    masked += line;
    if (!lines.eof()) masked += '\n';
  }
  return masked;
}

std::string section(const std::string& title, const std::string& content) {
  return "==> " + title + ": " + std::to_string(content.size()) + " bytes <==\n" + content + "\n";
}

// The program, linked or copied once into a folder of its own: beside it there is no
// synonym dictionary or converter other than those every checkout has. A link where the
// file system allows one, as the sanitizer build's program is large.
const std::string& program(const fs::path& base) {
  static const std::string copy = [&base] {
    const fs::path path = base / "bin/quorvan";
    fs::create_directories(path.parent_path());
    std::error_code notLinked;
    fs::create_hard_link(QUORVAN_BINARY, path, notLinked);
    if (notLinked) fs::copy_file(QUORVAN_BINARY, path);
    return path.string();
  }();
  return copy;
}

const fs::path& scratch() {
  static const fs::path base = makeTempDir();
  return base;
}

// Every regular file of the folder that is not an unchanged copy of a fixture.
std::string writtenFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder));
  }
  std::sort(files.begin(), files.end());
  std::string record;
  for (const fs::path& file : files) {
    const std::string content = readFile((folder / file).string());
    const auto fixture = std::find_if(std::begin(FIXTURES), std::end(FIXTURES),
                                      [&](const auto& f) { return *file.begin() == f.first; });
    if (fixture != std::end(FIXTURES) &&
        readFile((fixture->second / fs::relative(file, fixture->first)).string()) == content) {
      continue;
    }
    record += section("file " + file.string(), maskedClock(content));
  }
  return record;
}

std::string outputsOf(const Command& command) {
  const fs::path folder = scratch() / command.name;
  fs::create_directories(folder);
  for (const auto& [name, source] : FIXTURES) {
    fs::copy(source, folder / name, fs::copy_options::recursive);
  }
  const std::string input =
      command.input.empty() ? "" : readFile((folder / command.input).string());
  const ToolRun run = runProgram(program(scratch()), command.args, folder.string(), {},
                                 command.input.empty() ? nullptr : &input);
  // Messages may name the files the program looks for beside it, in the scratch folder.
  std::string err = maskedClock(run.err);
  for (size_t at; (at = err.find(scratch().string())) != std::string::npos;) {
    err.replace(at, scratch().string().size(), "<scratch>");
  }
  return "status " + std::to_string(run.status) + "\n" + section("stdout", maskedClock(run.out)) +
         section("stderr", err) + writtenFiles(folder);
}

class Golden : public ::testing::TestWithParam<Command> {};

TEST_P(Golden, OutputsAreTheStoredOnes) {
  const Command& command = GetParam();
  const std::string stored = (GOLDEN / (command.name + ".txt")).string();
  const std::string outputs = outputsOf(command);
  if (std::getenv("QUORVAN_UPDATE_GOLDEN") != nullptr) {
    writeFile(stored, outputs);
    return;
  }
  ASSERT_TRUE(fs::exists(stored)) << stored << " is missing: run bench/updateGolden.sh";
  EXPECT_EQ(readFile(stored), outputs);
}

INSTANTIATE_TEST_SUITE_P(Commands, Golden, ::testing::ValuesIn(goldenCommands()),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A stored output whose command left the list would no longer be checked.
TEST(GoldenFiles, BelongToACommand) {
  std::vector<std::string> names;
  for (const Command& command : goldenCommands()) names.push_back(command.name + ".txt");
  for (const auto& entry : fs::directory_iterator(GOLDEN)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    EXPECT_NE(std::find(names.begin(), names.end(), file), names.end())
        << file << " belongs to no command of bench/compareCommands.txt";
  }
}

}  // namespace

}  // namespace quorvan
