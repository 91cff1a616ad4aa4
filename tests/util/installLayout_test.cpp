/*
 * Checks where a data file is looked for, starting from the folder of the running program, and
 * which candidate is taken. dataPlaces builds an ordered list holding each path as given and as
 * resolved, and firstExisting walks that list and points at the first entry that is a file, or
 * returns null. The order of the list is therefore the order of preference.
 */
#include "util/installLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/runTool.h"

using namespace quorvan;

TEST(InstallLayout, DataIsUnderShareFirstThenBesideABuildTree) {
  const std::vector<DataPlace> places = dataPlaces("/opt/q/bin/", "wncze.xml");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].given, "../share/quorvan/wncze.xml");
  EXPECT_EQ(places[0].resolved, "/opt/q/share/quorvan/wncze.xml");
  EXPECT_EQ(places[1].given, "../include/quorvan/wncze.xml");
  EXPECT_EQ(places[1].resolved, "/opt/q/include/quorvan/wncze.xml");
}

TEST(InstallLayout, TheFirstPlaceHoldingAFileWins) {
  const std::string prefix = makeTempDir();
  std::filesystem::create_directories(prefix + "/bin");
  std::filesystem::create_directories(prefix + "/share/quorvan/wncze.xml");  // a folder
  const std::vector<DataPlace> places = dataPlaces(prefix + "/bin/", "wncze.xml");
  // The share place exists but is a folder, which does not count, and the include place is not
  // there yet.
  EXPECT_EQ(firstExisting(places), nullptr);
  std::filesystem::create_directories(prefix + "/include/quorvan");
  writeFile(prefix + "/include/quorvan/wncze.xml", "x");
  ASSERT_NE(firstExisting(places), nullptr);
  EXPECT_EQ(firstExisting(places)->resolved, prefix + "/include/quorvan/wncze.xml");
  // The folder has to go before a file can take its name. With both files present, share wins
  // because it is listed first.
  std::filesystem::remove(prefix + "/share/quorvan/wncze.xml");
  writeFile(prefix + "/share/quorvan/wncze.xml", "x");
  EXPECT_EQ(firstExisting(places)->resolved, prefix + "/share/quorvan/wncze.xml");
}

TEST(InstallLayout, ResolvedPathsHaveNoDotSteps) {
  EXPECT_EQ(resolvedPath("/w/build/../include/quorvan/wncze.xml"), "/w/include/quorvan/wncze.xml");
  EXPECT_EQ(resolvedPath("/w/./bin/../libexec/x"), "/w/libexec/x");
  // A leading ".." has no earlier step to cancel, so it stays.
  EXPECT_EQ(resolvedPath("../share/x"), "../share/x");
}
