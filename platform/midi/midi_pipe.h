#pragma once
// A MIDI input read from a named pipe: raw MIDI bytes as a keyboard sends
// them, for driving the program where the system has no sequencer. It shows
// one source port, named kMidiPipeSourceName; once that is connected a
// thread reads the pipe and hands each whole message to the shared queue,
// so what the pipe carries takes the same path as the sequencer's input.
// The messages of one read share its arrival time. Bytes that make no
// message are dropped, system-exclusive messages are skipped, and the
// pipe's last writer closing ends the input. It has no
// output: sends fail.

#include "platform/midi/midi_sequencer.h"

#include <memory>
#include <string>

namespace platform {

inline constexpr char kMidiPipeSourceName[] = "MIDI pipe";

// Opens path (read only, never blocking) at open; nothing is read before its
// source is connected.
std::unique_ptr<MidiSequencer> makePipeSequencer(const std::string& path);

// Splits a raw MIDI byte stream into short messages, with running status.
// Real-time bytes pass between the bytes of a message; a status cuts the
// unfinished message before it; data bytes with no status to run on, stray
// end-of-exclusive bytes and the undefined statuses are dropped.
class MidiByteParser {
public:
    // The message byte completes, if any: its size, its bytes in message.
    std::size_t feed(std::uint8_t byte, std::uint8_t (&message)[3]);

private:
    std::uint8_t m_status = 0;  // running status, 0 with none
    std::uint8_t m_data[2] = {0, 0};
    std::size_t m_have = 0;
    bool m_in_exclusive = false;
};

}  // namespace platform
