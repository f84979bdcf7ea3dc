/*
 * Checks the ordering of font specs on pairs that must compare one way only, then the validity
 * test on one good spec and two bad ones.
 */
#include "graphics/canvas_fontspec.h"

#include "tests/support/fontspec_of.h"

#include <gtest/gtest.h>

namespace {

using test_support::fontspecOf;

TEST(FontspecOrder, ComparesMemberByMemberWithPrefixFirst)
{
    struct Case {
        Canvas_fontspec less, more;
    };
    // The first pair gives the lesser family the larger size, 20 against 8, so it passes only if
    // family outranks size.
    const Case cases[] = {
        {fontspecOf(u"Arial", 20), fontspecOf(u"Arial Black", 8)},  // prefix family first
        {fontspecOf(u"Arial", 8, false, false, u"Bold"), fontspecOf(u"Arial", 8, false, false, u"Italic")},
        {fontspecOf(u"Arial", 8), fontspecOf(u"Arial", 9)},
        {fontspecOf(u"Arial", 8, false, true), fontspecOf(u"Arial", 8, true, false)},  // bold before italic
        {fontspecOf(u"Arial", 8, true, false), fontspecOf(u"Arial", 8, true, true)},  // only italic differs
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fontspecLess(c.less, c.more));
        EXPECT_FALSE(fontspecLess(c.more, c.less));
    }
    // Equal specs must not be less than each other, as a strict ordering requires.
    EXPECT_FALSE(fontspecLess(fontspecOf(u"Arial", 8), fontspecOf(u"Arial", 8)));
}

TEST(FontspecValidity, NeedsFamilyAndPositiveSize)
{
    EXPECT_TRUE(fontspecIsValid(fontspecOf(u"Times", 12)));
    EXPECT_FALSE(fontspecIsValid(fontspecOf(u"", 12)));
    EXPECT_FALSE(fontspecIsValid(fontspecOf(u"Times", 0)));
}

}  // namespace
