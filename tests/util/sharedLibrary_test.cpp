#include "util/sharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace quorvan;

// A missing library or symbol binds nothing, and says so, as a feature whose library is not
// installed must learn.
TEST(SharedLibrary, BindsWhatIsThereAndNothingElse) {
  const SharedLibrary c("libc.so.6");
  ASSERT_TRUE(c.loaded());
  size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(c.bind(length, "strlen"));
  EXPECT_EQ(length("four"), 4u);
  EXPECT_FALSE(c.bind(length, "quorvan_no_such_symbol"));
  EXPECT_EQ(length, nullptr);

  const SharedLibrary missing("libquorvan-no-such-library.so.0");
  EXPECT_FALSE(missing.loaded());
  EXPECT_FALSE(missing.bind(length, "strlen"));
}
