/*
 * Feeds hand-made packets to the two theme readers and checks the records they fill. Colour
 * packets go into a map keyed by output element, where a later packet replaces the earlier entry;
 * adjustment packets change just the values they carry. Both readers leave their record alone when
 * given the other packet type.
 */
#include "graphics/theme_record.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t kBarline = 2;

// Names an element but carries no colours; tests add those they need.
Core_packet themeColor(std::uint16_t element)
{
    Core_packet packet(PACKET_THEME_COLOR);
    packet.setEnumCode(PROP_OUTPUT_ELEMENT, element);
    return packet;
}

TEST(ThemeRecord, ElementWithoutColorsTakesFallbackStrokeAndFill)
{
    Theme_record theme;
    readThemeColor(theme, themeColor(kBarline));
    // Checked before the lookups below, because operator[] would itself insert a missing entry.
    ASSERT_EQ(theme.m_colors.count(kBarline), 1u);
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, kThemeFallbackColor);
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, kThemeFallbackColor);
}

TEST(ThemeRecord, ColorOfThreeElementsIsIgnoredAndFillCopiesStroke)
{
    Theme_record theme;
    Core_packet short_stroke = themeColor(kBarline);
    short_stroke.setFloatVector(PROP_STROKE_COLOR, {0.1F, 0.2F, 0.3F});
    readThemeColor(theme, short_stroke);
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, kThemeFallbackColor);

    Core_packet stroke_only = themeColor(kBarline);
    stroke_only.setFloatVector(PROP_STROKE_COLOR, {0.1F, 0.2F, 0.3F, 0.5F});
    readThemeColor(theme, stroke_only);
    const Theme_rgba expected{0.1F, 0.2F, 0.3F, 0.5F};
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, expected);
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, expected);
}

TEST(ThemeRecord, LaterPacketReplacesBothColorsAndMissingElementIsDefault)
{
    Theme_record theme;
    Core_packet first = themeColor(kBarline);
    first.setFloatVector(PROP_STROKE_COLOR, {0.0F, 0.0F, 0.0F, 1.0F});
    first.setFloatVector(PROP_FILL_COLOR, {1.0F, 1.0F, 1.0F, 1.0F});
    readThemeColor(theme, first);
    // The second packet has no colours, so the white fill must give way to the fallback and not
    // survive from the first.
    readThemeColor(theme, themeColor(kBarline));
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, kThemeFallbackColor);

    // Without an element the entry goes under 1. Together with the barline's 2 that makes two, and
    // the adjustment packet must not add a third.
    readThemeColor(theme, Core_packet(PACKET_THEME_COLOR));
    EXPECT_EQ(theme.m_colors.count(1), 1u);
    readThemeColor(theme, Core_packet(PACKET_THEME_ADJUSTMENT));
    EXPECT_EQ(theme.m_colors.size(), 2u);
}

TEST(ThemeRecord, AdjustmentOverwritesOnlyPresentValues)
{
    Theme_adjustments values;
    // Set to something other than the default, to show that a value absent from the packet is kept
    // and not reset.
    values.m_button_contrast = 0.25F;
    Core_packet packet(PACKET_THEME_ADJUSTMENT);
    packet.setFloat(PROP_IMAGE_BRIGHTNESS, -0.5F);
    packet.setFloat(PROP_BUTTON_BRIGHTNESS, 0.75F);
    readThemeAdjustment(values, packet);
    EXPECT_FLOAT_EQ(values.m_image_brightness, -0.5F);
    EXPECT_FLOAT_EQ(values.m_image_contrast, 0.0F);
    EXPECT_FLOAT_EQ(values.m_button_brightness, 0.75F);
    EXPECT_FLOAT_EQ(values.m_button_contrast, 0.25F);
    readThemeAdjustment(values, themeColor(kBarline));
    EXPECT_FLOAT_EQ(values.m_image_brightness, -0.5F);
}

}  // namespace
