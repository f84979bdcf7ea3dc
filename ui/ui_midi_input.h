#pragma once
// UI_midi_input: MIDI step and real-time note entry of one window. The
// editing state owns one and deletes it through this interface; it guards its
// own data with its own lock.

#include "score/values/score_pos.h"

class UI_midi_input {
public:
    virtual ~UI_midi_input() = default;

    // Where the recording being made started; marker 0 while none is.
    virtual Score_pos recordingStart() const { return {}; }

protected:
    UI_midi_input() = default;
    UI_midi_input(const UI_midi_input&) = delete;
    UI_midi_input& operator=(const UI_midi_input&) = delete;
};
