// The interface preferences' maps: absent ids read false and 0, setting
// inserts or replaces.
#include "ui-interface/ui_toolkit_preferences.h"

#include <gtest/gtest.h>

namespace {

TEST(UiPreferencesMaps, AbsentIdsReadFalseAndZeroAndSettingReplaces)
{
    UI_preferences prefs;
    EXPECT_FALSE(prefs.flag(3));
    EXPECT_EQ(prefs.integer(3), 0);
    prefs.setFlag(3, true);
    prefs.setInteger(3, -7);
    EXPECT_TRUE(prefs.flag(3));
    EXPECT_EQ(prefs.integer(3), -7);
    // The maps are separate: a flag id says nothing about the integer id.
    EXPECT_FALSE(prefs.flag(4));
    prefs.setFlag(3, false);
    prefs.setInteger(3, 2004234550);
    EXPECT_FALSE(prefs.flag(3));
    EXPECT_EQ(prefs.integer(3), 2004234550);
    EXPECT_EQ(prefs.flags().size(), 1u);
    EXPECT_EQ(prefs.integers().size(), 1u);

    UI_preferences copy = prefs;
    EXPECT_EQ(copy, prefs);
    copy.setInteger(9, 1);
    EXPECT_NE(copy, prefs);
    copy.clear();
    EXPECT_TRUE(copy.flags().empty() && copy.integers().empty());
    EXPECT_EQ(copy.integer(3), 0);
}

}  // namespace
