/*
 * Checks the palette's table as a whole, then the lookups by command and by tier, so that a row
 * added, lost or moved out of tier order shows up here.
 */
#include "ui-guis/palettes/ui_palette_table.h"

#include <gtest/gtest.h>

#include <set>

TEST(UiPaletteTable, HoldsEveryRowOnceWithTiersInOrder)
{
    const auto table = paletteTable();
    ASSERT_EQ(table.size(), 218u);
    // Starting from 0 also makes the first row prove that its tier is not negative.
    std::int32_t previous = 0;
    for (const UI_palette_row& row : table) {
        EXPECT_GE(row.tier, previous) << row.command;
        EXPECT_NE(row.tier, 7) << row.command;
        previous = row.tier;
    }
    EXPECT_EQ(table.front().command, 6);
    EXPECT_EQ(table.back().command, 563);
    EXPECT_EQ(table.back().glyph, 0x0041);
}

TEST(UiPaletteTable, LookupsStopAtTheFirstRow)
{
    EXPECT_EQ(paletteGlyphOf(416), 0x0045);
    EXPECT_EQ(paletteGlyphOf(470), 0xFC00);
    EXPECT_EQ(paletteGlyphOf(kPaletteCommandNone), 0);
    EXPECT_EQ(paletteGlyphOf(9999), 0);
    EXPECT_EQ(paletteOrderKeyOf(727), 2u);
    EXPECT_EQ(paletteOrderKeyOf(726), 5u);
    EXPECT_EQ(paletteOrderKeyOf(9999), 0u);
    // A row-1 cell of tier 3 still has its own order key: its row.
    EXPECT_EQ(paletteOrderKeyOf(416), 1u);
}

TEST(UiPaletteTable, SecondRowsAndHeightSteps)
{
    std::set<std::int32_t> tall;
    for (std::int32_t tier = 0; tier <= 13; ++tier)
        if (paletteTierHasSecondRow(tier))
            tall.insert(tier);
    EXPECT_EQ(tall, (std::set<std::int32_t>{3, 4, 5, 6, 8, 10, 11, 12}));
    // Tiers 1 and 9 have no second row and step by 67; tier 3 has one, so its rows step by 100 and
    // 108.
    EXPECT_EQ(paletteHeightStep(1, 0), 67);
    EXPECT_EQ(paletteHeightStep(9, 0), 67);
    EXPECT_EQ(paletteHeightStep(3, 0), 100);
    EXPECT_EQ(paletteHeightStep(3, 1), 108);
}
