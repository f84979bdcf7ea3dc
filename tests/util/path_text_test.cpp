/*
 * Checks the two conversions between file paths and UTF-16 text, including input that is not valid
 * in its encoding.
 */
#include "util/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PathText, ShowsAPathAsTextWithAMarkForEachByteThatIsNoUtf8)
{
    struct Case {
        const char* bytes;
        const char16_t* shown;
    };
    // The stray bytes ff fe give two marks, while e2 99, the cut-off start of a three-byte
    // character, gives one.
    const Case cases[] = {
        {"", u""},
        {"/music/\xc3\x89tude \xe2\x99\xaf.scrivo", u"/music/\u00c9tude \u266f.scrivo"},
        {"/m/a-\xff\xfe.scrivo", u"/m/a-??.scrivo"},
        {"/m/\xe9t\xe9", u"/m/?t?"},
        {"/m/cut-\xe2\x99", u"/m/cut-?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathDisplayText(fs::path(c.bytes)), c.shown) << c.bytes;
}

TEST(PathText, MakesAPathOfWideTextInUtf8DroppingWhatIsNoCharacter)
{
    EXPECT_EQ(pathFromWide(u"/m/\u00c9tude.scrivo").native(), "/m/\xc3\x89tude.scrivo");
    EXPECT_EQ(pathFromWide(u"/m/\U0001d11e").native(), "/m/\xf0\x9d\x84\x9e");
    // Spelled as an array because a literal cannot name a lone surrogate; the final 0 ends the
    // text.
    const char16_t lone[] = {u'/', u'a', 0xD800, u'b', 0};
    EXPECT_EQ(pathFromWide(lone).native(), "/ab");
    EXPECT_TRUE(pathFromWide(u"").empty());
}

}  // namespace
