#pragma once
// What tests read of a MIDI sequencer that the program never asks.

#include "platform/midi/midi_sequencer.h"

#include <cstdint>
#include <mutex>

namespace platform {

struct MidiSequencer_test_access {
    static std::uint64_t refusedCount(const MidiSequencer& sequencer)
    {
        std::lock_guard<std::mutex> lock(sequencer.m_mutex);
        return sequencer.m_refused;
    }
};

}  // namespace platform
