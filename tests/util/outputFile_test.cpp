#include "util/outputFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/runTool.h"

namespace quorvan {

namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

size_t entries(const std::string& dir) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  return count;
}

TEST(OutputFile, ProblemsAreFoundBeforeAnyWork) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/file", "x");
  std::filesystem::create_directory(dir + "/locked");
  writeFile(dir + "/locked/writable.txt", "old report\n");
  ::chmod((dir + "/locked/writable.txt").c_str(), 0666);
  ::chmod((dir + "/locked").c_str(), 0555);
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {dir + "/new.txt", ""},
      {dir + "/file", ""},
      {"/dev/null", ""},
      {"relative-name.txt", ""},
      {dir + "/missing/report.txt", "no such file or directory"},
      {dir + "/file/report.txt", "not a directory"},
      {dir, "is a directory"},
      // Root may write anywhere, so the locked folder shows a problem only to others.
      {dir + "/locked/report.txt", ::geteuid() == 0 ? "" : "permission denied"},
      // A file one may write in a folder one may not is written in place.
      {dir + "/locked/writable.txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(outputPathProblem(c.path), c.problem) << c.path;
}

TEST(OutputFile, ReplacesTheFileTheNameOrItsLinkLeadsTo) {
  const std::string dir = makeTempDir();
  const std::string report = dir + "/report.txt";
  EXPECT_EQ(writeWholeFile(report, "first\n"), "");
  const mode_t umaskNow = ::umask(0);
  ::umask(umaskNow);
  EXPECT_EQ(modeOf(report), 0666 & ~umaskNow);

  ::chmod(report.c_str(), 0640);
  std::filesystem::create_symlink("report.txt", dir + "/link.txt");
  EXPECT_EQ(writeWholeFile(dir + "/link.txt", "second\n"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.txt"));
  EXPECT_EQ(readFile(report), "second\n");
  EXPECT_EQ(modeOf(report), 0640u);
  EXPECT_EQ(entries(dir), 2u);  // no temporary file left

  // A device is written in place, never replaced.
  EXPECT_EQ(writeWholeFile("/dev/null", "third\n"), "");
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// A write that fails half-way (here the file-size limit, as a full disk would) keeps the
// previous report whole, removes the partial one and gives the reason.
TEST(OutputFile, AFailedWriteKeepsThePreviousFile) {
  const std::string dir = makeTempDir();
  const std::string report = dir + "/report.txt";
  writeFile(report, "previous report\n");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit small{4096, before.rlim_max};
  auto* const previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string problem = writeWholeFile(report, std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(problem, "file too large");
  EXPECT_EQ(readFile(report), "previous report\n");
  EXPECT_EQ(entries(dir), 1u);
  EXPECT_EQ(writeWholeFile(dir + "/missing/report.txt", "x"), "no such file or directory");
}

}  // namespace

}  // namespace quorvan
