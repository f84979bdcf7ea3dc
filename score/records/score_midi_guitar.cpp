/*
 * Builds controller messages and detects pedal presses. Nothing is remembered here between calls:
 * the caller keeps pedal_state and passes it with each message, and the three pedals share that
 * one value.
 */
#include "score/records/score_midi_guitar.h"

namespace {

constexpr std::uint8_t kSustainPedal = 64;
constexpr std::uint8_t kSostenutoPedal = 66;
constexpr std::uint8_t kLegatoPedal = 68;

Score_midi_message controlChange(std::uint8_t controller, std::uint8_t value)
{
    Score_midi_message message;
    message.m_status = kMidiControlChange;
    message.m_channel = 0;
    message.m_data1 = controller;
    message.m_data2 = value;
    return message;
}

}  // namespace

void makeGuitarModeMessages(std::vector<Score_midi_message>& messages)
{
    messages.clear();
    messages.push_back(controlChange(kMidiOmniModeOff, 0));
    messages.push_back(controlChange(kMidiMonoModeOn, 0));
}

bool isPedalDown(std::uint8_t& pedal_state, const Score_midi_message& message)
{
    if ((message.m_status & 0xFFu) != kMidiControlChange || message.m_channel != 0)
        return false;
    const std::uint8_t controller = message.m_data1;
    if (controller != kSustainPedal && controller != kSostenutoPedal && controller != kLegatoPedal)
        return false;
    // Compared before the new value is stored, since afterwards the state would equal the message.
    // From state 0, the values 125, 127, 50, 120 report true, false, false, true.
    const bool down = message.m_data2 >= kPedalDownValue && pedal_state < kPedalDownValue;
    pedal_state = message.m_data2;
    return down;
}
