#include "graphics/canvas_fontspec.h"

#include <gtest/gtest.h>

namespace {

Canvas_fontspec font(const char16_t* family, float size, bool bold = false, bool italic = false,
                     const char16_t* variant = u"")
{
    Canvas_fontspec fontspec;
    fontspec.m_font_family = family;
    fontspec.m_font_variant = variant;
    fontspec.m_font_size = size;
    fontspec.m_font_bold = bold;
    fontspec.m_font_italic = italic;
    return fontspec;
}

TEST(FontspecOrder, ComparesMemberByMemberWithPrefixFirst)
{
    struct Case {
        Canvas_fontspec less, more;
    };
    const Case cases[] = {
        {font(u"Arial", 20), font(u"Arial Black", 8)},  // prefix family first
        {font(u"Arial", 8, false, false, u"Bold"), font(u"Arial", 8, false, false, u"Italic")},
        {font(u"Arial", 8), font(u"Arial", 9)},
        {font(u"Arial", 8, false, true), font(u"Arial", 8, true, false)},  // bold before italic
        {font(u"Arial", 8, true, false), font(u"Arial", 8, true, true)},  // only italic differs
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fontspecLess(c.less, c.more));
        EXPECT_FALSE(fontspecLess(c.more, c.less));
    }
    EXPECT_FALSE(fontspecLess(font(u"Arial", 8), font(u"Arial", 8)));
}

TEST(FontspecValidity, NeedsFamilyAndPositiveSize)
{
    EXPECT_TRUE(fontspecIsValid(font(u"Times", 12)));
    EXPECT_FALSE(fontspecIsValid(font(u"", 12)));
    EXPECT_FALSE(fontspecIsValid(font(u"Times", 0)));
}

}  // namespace
