// System libraries opened on first use.

#include "platform/system_library.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace platform {
namespace {

TEST(SystemLibrary, FindsFunctionsAndNamesWhatIsMissing)
{
    System_library missing;
    std::string error;
    EXPECT_FALSE(missing.open("libscrivo-no-such-library.so.0", error));
    EXPECT_NE(error.find("libscrivo-no-such-library.so.0"), std::string::npos) << error;

    System_library libc;
    error.clear();
    ASSERT_TRUE(libc.open("libc.so.6", error)) << error;
    std::size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc.find("strlen", length, error));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(error.empty());

    void (*absent)() = nullptr;
    EXPECT_FALSE(libc.find("scrivo_no_such_function", absent, error));
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(error, "libc.so.6 has no scrivo_no_such_function");
    // The first reason is kept.
    EXPECT_FALSE(libc.find("scrivo_another_missing", absent, error));
    EXPECT_EQ(error, "libc.so.6 has no scrivo_no_such_function");
}

}  // namespace
}  // namespace platform
