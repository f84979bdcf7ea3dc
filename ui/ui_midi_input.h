#pragma once
// UI_midi_input: MIDI step and real-time note entry of one window. The
// editing state owns one and deletes it through this interface; it guards its
// own data with its own lock.

#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Score_document;
class Score_layout;
class UI_state;

class UI_midi_input {
public:
    virtual ~UI_midi_input() = default;

    // Where the recording being made started; marker 0 while none is.
    virtual Score_pos recordingStart() const { return {}; }
    // The controller actions: emptied, then one added per packet of the
    // controller-actions file.
    virtual void clearControllerActions() {}
    virtual void addControllerAction(const Core_packet& /*action*/) {}
    // Enters the step-entry chord held down again in the voices given.
    virtual void reenterHeldChord(Score_document& /*document*/, Score_layout& /*layout*/, UI_state& /*state*/,
                                  std::int32_t /*part_id*/, const std::vector<std::uint8_t>& /*voices*/,
                                  std::uint8_t /*staff_num*/)
    {}

protected:
    UI_midi_input() = default;
    UI_midi_input(const UI_midi_input&) = delete;
    UI_midi_input& operator=(const UI_midi_input&) = delete;
};
