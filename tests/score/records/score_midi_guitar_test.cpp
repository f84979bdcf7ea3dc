/*
 * Checks the set-up messages for a MIDI guitar and the detection of pedal presses. A press is
 * reported once, when a pedal controller rises to 120 or more, and the caller's state byte carries
 * what is needed from one message to the next.
 */
#include "score/records/score_midi_guitar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScoreMidiGuitar, SetUpMessagesReplaceEarlierOnes)
{
    std::vector<Score_midi_message> messages(3);
    makeGuitarModeMessages(messages);
    ASSERT_EQ(messages.size(), 2u);
    // Status 0xB0 is a control change; the channel is kept in its own field. In MIDI, controller
    // 124 turns omni off and 126 selects mono mode.
    EXPECT_EQ(messages[0].m_status, 0xB0u);
    EXPECT_EQ(messages[0].m_data1, 124);
    EXPECT_EQ(messages[1].m_data1, 126);
    EXPECT_EQ(messages[1].m_data2, 0);
    EXPECT_EQ(messages[1].m_channel, 0);
}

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
    const Case cases[] = {{64, 0, false},   {64, 127, true}, {64, 127, false}, {64, 0, false},
                          {64, 121, true},  {64, 0, false},  {64, 119, false}, {67, 127, false},
                          {70, 127, false}, {66, 120, true}, {68, 0, false},   {68, 125, true}};
    // One state serves all cases, so their order matters: the second 127 on controller 64 is false
    // because the pedal is already down.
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
    // Still counts as a first press, which it would not if an ignored message had been recorded.
    EXPECT_TRUE(isPedalDown(state, controller(64, 127)));
}

}  // namespace
