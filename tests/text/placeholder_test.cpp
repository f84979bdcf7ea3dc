#include "text/placeholder.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

// Only the first mark is filled: the value may itself hold the mark, and a
// later "%1%" of the message stays for the translator to see.
TEST(FillPlaceholder, ReplacesTheFirstMarkOnly)
{
    struct Row {
        const char16_t* text;
        const char16_t* value;
        const char16_t* mark;
        const char16_t* filled;
    };
    const Row rows[] = {
        {u"Channel %1%", u"7", u"%1%", u"Channel 7"},
        {u"%1% was installed.", u"Pack", u"%1%", u"Pack was installed."},
        {u"%1% and %1%", u"a", u"%1%", u"a and %1%"},
        {u"%1%", u"%1%", u"%1%", u"%1%"},
        {u"%1%", u"", u"%1%", u""},
        {u"no mark", u"x", u"%1%", u"no mark"},
        {u"", u"x", u"%1%", u""},
        {u"%1%: %2%", u"why", u"%2%", u"%1%: why"},
        {u"%1", u"x", u"%1%", u"%1"},
        {u"keep", u"x", u"", u"keep"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toUtf8(fillPlaceholder(row.text, row.value, row.mark)), toUtf8(row.filled)) << toUtf8(row.text);
}

// Every mark of either number is filled, in the order the language puts
// them; values are not read for marks.
TEST(FillPlaceholder, FillsBothMarksInOnePass)
{
    struct Row {
        const char16_t* text;
        const char16_t* filled;
    };
    const Row rows[] = {
        {u"%1% %2%", u"Flute Winds"},
        {u"%2% (%1%)", u"Winds (Flute)"},
        {u"%1%-%1%", u"Flute-Flute"},
        {u"An error stopped \"%1%\" from being saved: %2%", u"An error stopped \"Flute\" from being saved: Winds"},
        {u"100%", u"100%"},
        {u"%3% %1", u"%3% %1"},
        {u"", u""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toUtf8(fillPlaceholders(row.text, u"Flute", u"Winds")), toUtf8(row.filled)) << toUtf8(row.text);
    EXPECT_EQ(toUtf8(fillPlaceholders(u"%1%: %2%", u"%2%", u"x")), "%2%: x");
}

}  // namespace
