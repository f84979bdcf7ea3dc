#include "platform/text_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using platform::TextMatch;

TEST(TextLocale, ComparesByTheRootCollation)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        TextMatch match;
        int expected;
    };
    const Case cases[] = {
        {u"a", u"A", {}, -1},
        {u"a", u"A", {true, false}, 0},
        {u"apple", u"Banana", {}, -1},
        {u"côte", u"cote", {}, 1},
        {u"côte", u"cote", {false, true}, 0},
        {u"Côte", u"cote", {false, true}, 1},
        {u"Côte", u"cote", {true, true}, 0},
        {u"", u"", {}, 0},
        {u"", u"a", {}, -1},
        // Linguistic equivalence: a precomposed letter equals letter and combining mark.
        {u"\u00E9", u"e\u0301", {}, 0},
        {u"\u00F6", u"z", {}, -1},
        {u"\u0131", u"I", {true, false}, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(platform::compareInvariant(c.left, c.right, c.match), c.expected);
    }
}

TEST(TextLocale, FindsByTheRootCollationInBothDirections)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool fromEnd;
        TextMatch match;
        int expected;
    };
    const Case cases[] = {
        {u"abcb", u"b", false, {}, 1},
        {u"abcb", u"b", true, {}, 3},
        {u"abcb", u"B", false, {}, -1},
        {u"abcb", u"B", false, {true, false}, 1},
        {u"x-y x-y", u"-Y", true, {true, false}, 5},
        {u"ab", u"abc", false, {}, -1},
        {u"", u"a", false, {}, -1},
        {u"a", u"", false, {}, -1},
        {u"Ärger über Öl", u"ÜBER", false, {true, false}, 6},
        {u"Ärger über Öl", u"ÜBER", false, {}, -1},
        {u"e\u0301t\u00E9", u"\u00E9", true, {}, 3},
        {u"e\u0301t\u00E9", u"\u00E9", false, {}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(platform::findInvariant(c.text, c.pattern, c.fromEnd, c.match), c.expected);
    }
}

TEST(TextLocale, AnswersTheSameWhateverTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Locales with their own rules for i and I, or their own order, where the system has one.
    const char* chosen = nullptr;
    for (const char* name : {"tr_TR.UTF-8", "az_AZ.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with its own case or order rules is installed";
    const int ignoringCase = platform::compareInvariant(u"i", u"I", {true, false});
    const int dotless = platform::compareInvariant(u"\u0131", u"I", {true, false});
    const char16_t upper = platform::unitToUpper(u'i');
    const int order = platform::compareInvariant(u"\u00F6", u"z");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(ignoringCase, 0) << chosen;
    EXPECT_NE(dotless, 0) << chosen;
    EXPECT_EQ(upper, u'I') << chosen;
    // The root order puts ö with o, before z (Swedish puts it after).
    EXPECT_EQ(order, -1) << chosen;
}

TEST(TextLocale, MapsAndClassifiesUnitByUnit)
{
    EXPECT_EQ(platform::unitToUpper(u'é'), u'É');
    EXPECT_EQ(platform::unitToLower(u'Ω'), u'ω');
    // ß upper-cases to two letters, which a unit cannot hold.
    EXPECT_EQ(platform::unitToUpper(u'ß'), u'ß');
    EXPECT_EQ(platform::unitToUpper(u'\xDC00'), u'\xDC00');
    EXPECT_TRUE(platform::unitIsAlpha(u'ж'));
    EXPECT_FALSE(platform::unitIsAlpha(u'-'));
    EXPECT_TRUE(platform::unitIsAlphaNumeric(u'9'));
    EXPECT_TRUE(platform::unitIsLower(u'ж'));
    EXPECT_TRUE(platform::unitIsUpper(u'Ж'));
    EXPECT_TRUE(platform::unitIsSpace(u'\u00A0'));
    EXPECT_TRUE(platform::unitIsSpace(u'\n'));
    EXPECT_FALSE(platform::unitIsSpace(u'_'));
}

}  // namespace
