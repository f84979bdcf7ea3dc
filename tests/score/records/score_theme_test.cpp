/*
 * Tests how theme packets become colors and adjustments, and how guitar MIDI messages are made and
 * read. A color packet replaces the whole entry of its output element in the theme's map, while an
 * adjustment packet changes just the values it carries. Both readers ignore a packet of the other
 * type. Pedal detection depends on the order of calls, because isPedalDown keeps its state in a
 * variable owned by the caller.
 */
#include "score/records/score_midi_guitar.h"
#include "score/records/score_theme.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

// Must differ from 1, the element that a packet without one falls back to, or the two map entries
// counted below would merge.
constexpr std::uint16_t kBarline = 2;

Core_packet themeColor(std::uint16_t element)
{
    Core_packet packet(PACKET_THEME_COLOR);
    packet.setEnumCode(PROP_OUTPUT_ELEMENT, element);
    return packet;
}

TEST(ScoreTheme, ElementWithoutColorsTakesFallbackStrokeAndFill)
{
    Score_theme theme;
    readThemeColor(theme, themeColor(kBarline));
    // Checked before indexing, since operator[] on a map would itself insert a missing entry.
    ASSERT_EQ(theme.m_colors.count(kBarline), 1u);
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, kThemeFallbackColor);
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, kThemeFallbackColor);
}

TEST(ScoreTheme, ColorOfThreeElementsIsIgnoredAndFillCopiesStroke)
{
    Score_theme theme;
    Core_packet short_stroke = themeColor(kBarline);
    // A color needs four values, alpha included; three are treated as if no color had been sent.
    short_stroke.setFloatVector(PROP_STROKE_COLOR, {0.1F, 0.2F, 0.3F});
    readThemeColor(theme, short_stroke);
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, kThemeFallbackColor);

    Core_packet stroke_only = themeColor(kBarline);
    stroke_only.setFloatVector(PROP_STROKE_COLOR, {0.1F, 0.2F, 0.3F, 0.5F});
    readThemeColor(theme, stroke_only);
    const Score_theme_rgba expected{0.1F, 0.2F, 0.3F, 0.5F};
    EXPECT_EQ(theme.m_colors[kBarline].m_stroke, expected);
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, expected);
}

TEST(ScoreTheme, LaterPacketReplacesBothColorsAndMissingElementIsDefault)
{
    Score_theme theme;
    Core_packet first = themeColor(kBarline);
    first.setFloatVector(PROP_STROKE_COLOR, {0.0F, 0.0F, 0.0F, 1.0F});
    first.setFloatVector(PROP_FILL_COLOR, {1.0F, 1.0F, 1.0F, 1.0F});
    readThemeColor(theme, first);
    // This packet names the element but has no colors. The white fill from the first packet is not
    // kept: it becomes the fallback.
    readThemeColor(theme, themeColor(kBarline));
    EXPECT_EQ(theme.m_colors[kBarline].m_fill, kThemeFallbackColor);

    readThemeColor(theme, Core_packet(PACKET_THEME_COLOR));
    EXPECT_EQ(theme.m_colors.count(1), 1u);
    readThemeColor(theme, Core_packet(PACKET_THEME_ADJUSTMENT));
    // The entries are kBarline and the default element 1; the adjustment packet added none.
    EXPECT_EQ(theme.m_colors.size(), 2u);
}

TEST(ScoreTheme, AdjustmentOverwritesOnlyPresentValues)
{
    Score_theme_adjustments values;
    // Not present in the packet, so this value has to come through the read unchanged.
    values.m_button_contrast = 0.25F;
    Core_packet packet(PACKET_THEME_ADJUSTMENT);
    packet.setFloat(PROP_IMAGE_BRIGHTNESS, -0.5F);
    packet.setFloat(PROP_BUTTON_BRIGHTNESS, 0.75F);
    readThemeAdjustment(values, packet);
    EXPECT_FLOAT_EQ(values.m_image_brightness, -0.5F);
    EXPECT_FLOAT_EQ(values.m_image_contrast, 0.0F);
    EXPECT_FLOAT_EQ(values.m_button_brightness, 0.75F);
    EXPECT_FLOAT_EQ(values.m_button_contrast, 0.25F);
    // A color packet is the wrong type here and must leave the values as they are.
    readThemeAdjustment(values, themeColor(kBarline));
    EXPECT_FLOAT_EQ(values.m_image_brightness, -0.5F);
}

TEST(ScoreMidiGuitar, SetUpMessagesReplaceEarlierOnes)
{
    // Starts with three blank messages, so a size of 2 afterwards shows that the list was replaced
    // and not added to.
    std::vector<Score_midi_message> messages(3);
    makeGuitarModeMessages(messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_status, 0xB0u);
    // In the MIDI standard controller 124 switches omni mode off and 126 switches mono mode on.
    EXPECT_EQ(messages[0].m_data1, 124);
    EXPECT_EQ(messages[1].m_data1, 126);
    EXPECT_EQ(messages[1].m_data2, 0);
    EXPECT_EQ(messages[1].m_channel, 0);
}

// The status byte carries no channel; that goes in its own field, and a test for channel 1 must
// set it there.
Score_midi_message controller(std::uint8_t number, std::uint8_t value, std::uint8_t channel = 0)
{
    Score_midi_message message;
    message.m_status = 0xB0;
    message.m_channel = channel;
    message.m_data1 = number;
    message.m_data2 = value;
    return message;
}

TEST(ScoreMidiGuitar, PedalGoesDownOnlyWhenCrossingTheThreshold)
{
    struct Case {
        std::uint8_t controller;
        std::uint8_t value;
        bool down;
    };
    // The rows are one sequence and cannot be reordered, because each starts from the state the
    // previous one left. A second 127 on controller 64 is false since the pedal is already down;
    // it must be released before 121 counts again. The threshold lies between 119, which is not
    // enough, and 120, which is. Controllers 67 and 70 give false even at 127.
    const Case cases[] = {{64, 0, false},   {64, 127, true}, {64, 127, false}, {64, 0, false},
                          {64, 121, true},  {64, 0, false},  {64, 119, false}, {67, 127, false},
                          {70, 127, false}, {66, 120, true}, {68, 0, false},   {68, 125, true}};
    std::uint8_t state = 0;
    for (const Case& c : cases)
        EXPECT_EQ(isPedalDown(state, controller(c.controller, c.value)), c.down)
            << int(c.controller) << " " << int(c.value);
}

TEST(ScoreMidiGuitar, OtherChannelsAndMessagesLeaveTheState)
{
    std::uint8_t state = 0;
    EXPECT_FALSE(isPedalDown(state, controller(64, 127, 1)));
    Score_midi_message note_on = controller(64, 127);
    note_on.m_status = 0x90;
    EXPECT_FALSE(isPedalDown(state, note_on));
    EXPECT_EQ(state, 0);
    // The same message on channel 0 does count. Had either earlier message marked the pedal as
    // down, this would return false.
    EXPECT_TRUE(isPedalDown(state, controller(64, 127)));
}

}  // namespace
