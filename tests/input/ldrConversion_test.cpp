/*
 * Checks where the converter program is looked for, and how converter processes are started,
 * waited for and stopped. A Conversion runs the converter on one file and owns the temporary file
 * it writes; ConversionsAhead runs several, up to a thread count at once, and hands each to a
 * callback by its index. The tests use small shell scripts as converters, which leave marks or
 * process numbers in files beside themselves, so that a test can tell what ran and when.
 */
#include "input/ldrConversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "input/ldrInputParser.h"
#include "support/runTool.h"

namespace quorvan {

namespace {

// The candidates are laid out in directories of their own: one with the converter at
// CONVERTER_PATH, one with both layouts, one with libexec alone, one with none, and one with a
// directory where the program should be.
TEST(ConverterLookup, RootThenBesideTheProgramThenTheSourceTree) {
  const std::string base = makeTempDir();
  const std::string withConverter = base + "/installed";
  writeProgram(withConverter + CONVERTER_PATH, "#!/bin/sh\n");
  // The lookup goes through "bin/..", which the file system resolves only if bin exists.
  std::filesystem::create_directories(withConverter + "/bin");
  // The install layout, with the earlier layout's converter beside it: libexec wins.
  const std::string libexec = base + "/libexec";
  writeProgram(libexec + "/libexec/quorvan/ldr_to_quorvan.pl", "#!/bin/sh\n");
  writeProgram(libexec + CONVERTER_PATH, "#!/bin/sh\n");
  std::filesystem::create_directories(libexec + "/bin");
  const std::string prefixOnly = base + "/prefix";
  writeProgram(prefixOnly + "/libexec/quorvan/ldr_to_quorvan.pl", "#!/bin/sh\n");
  const std::string empty = base + "/empty";
  std::filesystem::create_directories(empty + "/bin");
  const std::string directoryInstead = base + "/odd";
  std::filesystem::create_directories(directoryInstead + CONVERTER_PATH);
  struct Case {
    const char* root;
    std::string programDirectory;
    std::string sourceTree;
    std::string found;
  };
  // A root that is set ends the search, even at "/elsewhere", where no converter was written; an
  // empty root counts as unset. Where both layouts are present, a root gives CONVERTER_PATH, while
  // the program's own prefix gives libexec. A directory at the converter's path is passed over,
  // and when no place has a converter the result is an empty string.
  const Case cases[] = {
      {"/elsewhere", withConverter + "/bin/", withConverter,
       std::string("/elsewhere") + CONVERTER_PATH},
      {"", withConverter + "/bin/", empty, withConverter + "/bin/.." + CONVERTER_PATH},
      {nullptr, withConverter + "/bin/", empty, withConverter + "/bin/.." + CONVERTER_PATH},
      {nullptr, libexec + "/bin/", withConverter,
       libexec + "/bin/../libexec/quorvan/ldr_to_quorvan.pl"},
      {"/elsewhere", libexec + "/bin/", empty, std::string("/elsewhere") + CONVERTER_PATH},
      // LDR_ROOT names an install prefix of either layout, or a source tree.
      {libexec.c_str(), empty + "/bin/", empty, libexec + CONVERTER_PATH},
      {withConverter.c_str(), empty + "/bin/", empty, withConverter + CONVERTER_PATH},
      {prefixOnly.c_str(), empty + "/bin/", empty,
       prefixOnly + "/libexec/quorvan/ldr_to_quorvan.pl"},
      {nullptr, empty + "/bin/", withConverter, withConverter + CONVERTER_PATH},
      {nullptr, "", withConverter, withConverter + CONVERTER_PATH},
      {nullptr, directoryInstead + "/bin/", withConverter, withConverter + CONVERTER_PATH},
      {nullptr, empty + "/bin/", empty, ""},
      {nullptr, empty + "/bin/", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findConverter(c.root, c.programDirectory, c.sourceTree), c.found)
        << (c.root ? c.root : "(unset)") << " " << c.programDirectory << " " << c.sourceTree;
  }
}

// A stand-in converter that notes in a log when it starts and ends, and copies its input.
class Ahead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    converter = dir + "/convert";
    // The arguments are "-t", output, "-l", layer, input, so "$5" is copied to "$2". The pause
    // keeps converters running long enough for those started together to overlap in the log.
    writeProgram(converter,
                 "#!/bin/sh\n"
                 "echo + >> \"$(dirname \"$0\")/log\"\n"
                 "sleep 0.2\n"
                 "cp \"$5\" \"$2\"\n"
                 "echo - >> \"$(dirname \"$0\")/log\"\n");
    for (int k = 0; k < 5; ++k) {
      files.push_back(dir + "/in" + std::to_string(k) + ".ldr");
      writeFile(files.back(), "content " + std::to_string(k));
    }
  }

  // The most converters that ran at once, by the log.
  int mostAtOnce() {
    // Each "+" adds one running converter and each other mark takes one away: the marks + + - + -
    // - give 1, 2, 1, 2, 1, 0, so the most is 2.
    int running = 0;
    int most = 0;
    for (const std::string& mark : lines(readFile(dir + "/log"))) {
      running += mark == "+" ? 1 : -1;
      most = std::max(most, running);
    }
    return most;
  }

  std::string dir;
  std::string converter;
  std::vector<std::string> files;
};

TEST_F(Ahead, RunsUpToTheThreadCountAtOnceAndReadsEveryFile) {
  for (unsigned threads : {1u, 2u, 3u}) {
    // The script appends to its log, so marks of the previous round would be counted again.
    std::filesystem::remove(dir + "/log");
    // Sized before the start, so that the callback can fill any entry without resizing the list.
    std::vector<std::string> read(files.size());
    {
      ConversionsAhead ahead(converter, "L", files, threads, [&](size_t k, Conversion& conversion) {
        EXPECT_EQ(conversion.finish().value, 0);
        read[k] = readFile(conversion.converted().getPath());
      });
      // An entry may be looked at only after wait has returned for its index.
      for (size_t k = 0; k < files.size(); ++k) {
        ahead.wait(k);
        EXPECT_EQ(read[k], "content " + std::to_string(k));
      }
    }
    // Equality checks both sides: the limit is never exceeded, and five files are enough to reach
    // it.
    EXPECT_EQ(mostAtOnce(), static_cast<int>(threads)) << threads;
  }
}

TEST_F(Ahead, FilesAreTakenInAnyOrderAndAFailureWaitsForItsTurn) {
  std::vector<std::string> read(3);
  // The first file is given twice, and each of its conversions must deliver the content. The
  // exception thrown for index 1 must not surface in wait(2); it is kept until wait(1) asks for
  // it, and index 0 can still be fetched afterwards.
  ConversionsAhead ahead(converter, "L", {files[0], files[1], files[0]}, 2,
                         [&](size_t k, Conversion& conversion) {
                           if (k == 1) throw std::runtime_error("unreadable");
                           read[k] = readFile(conversion.converted().getPath());
                         });
  ahead.wait(2);
  EXPECT_EQ(read[2], "content 0");
  EXPECT_THROW(ahead.wait(1), std::runtime_error);
  ahead.wait(0);
  EXPECT_EQ(read[0], "content 0");
}

TEST_F(Ahead, EndingStopsTheConvertersStillRunning) {
  // With exec the sleep takes over the shell's process, so the number written down is that of the
  // process that must be stopped.
  writeProgram(converter, "#!/bin/sh\necho $$ >> \"$(dirname \"$0\")/pids\"\nexec sleep 30\n");
  bool anyRead = false;
  auto start = std::chrono::steady_clock::now();
  {
    // The block is left only after two converters have noted their numbers, so the destructor
    // surely meets running ones.
    ConversionsAhead ahead(converter, "L", files, 2, [&](size_t, Conversion&) { anyRead = true; });
    while (lines(readFile(dir + "/pids")).size() < 2) std::this_thread::yield();
  }
  // Waiting for the converters to finish by themselves would take 30 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(anyRead);
  std::vector<std::string> pids = lines(readFile(dir + "/pids"));
  // Five files were given but two may run at once, so the other three must not have been started.
  EXPECT_EQ(pids.size(), 2u);
  for (const std::string& pid : pids) EXPECT_TRUE(processGone(std::stoi(pid))) << pid;
}

TEST_F(Ahead, DroppingAConversionStopsItsConverterAndRemovesItsFile) {
  writeProgram(converter, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
  std::string converted;
  auto start = std::chrono::steady_clock::now();
  {
    Conversion conversion(converter, "L", files[0]);
    // The path is copied now, because it is needed after the conversion is gone.
    converted = conversion.converted().getPath();
    while (readFile(dir + "/pid").find('\n') == std::string::npos) std::this_thread::yield();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(std::filesystem::exists(converted));
  EXPECT_TRUE(processGone(std::stoi(readFile(dir + "/pid"))));
}

}  // namespace

}  // namespace quorvan
