#pragma once
// The effects host as the mixer needs it: the one host of the process that
// runs a track's insert chain over its buffers and keeps the transport the
// plug-ins see. No plug-in or built-in effect is hosted yet, so every chain
// is empty and its result stays in buffer 0, untouched.
//
// The processing calls run on the thread that renders audio, one block at a
// time, under the mixer's render lock; they allocate nothing.

#include <cstdint>
#include <set>

struct BufferChain;

class Ply_vst_host {
public:
    // Audio thread. The index of the chain buffer that holds the chain's
    // output: the input buffer 0 when no effect ran.
    std::uint32_t processTrackEffects(std::int32_t document, std::int32_t track, BufferChain& chain,
                                      std::uint32_t frames) noexcept;
    // Audio thread, before each block.
    void updateTransport(bool playing, double whole_note_seconds, double position) noexcept;
    void setSamplePosition(double frames) noexcept;
    void beginBlock() noexcept;
    void clearMidiQueues() noexcept;
    // Dispatcher thread: adds the references of the row's tracks that carry
    // insert effects, never the master's.
    void addEffectTracks(std::int32_t row, std::set<std::uint32_t>& tracks) const;

    double quarterPosition() const { return m_quarter_position; }
    // Quarter notes a minute; 0 before a tempo was given.
    double tempo() const { return m_tempo; }
    bool transportChanged() const { return m_transport_changed; }
    double samplePosition() const { return m_sample_position; }

private:
    double m_quarter_position = 0.0;
    double m_tempo = 0.0;
    double m_sample_position = 0.0;
    bool m_playing = false;
    bool m_transport_changed = false;
};

// The process's host, made on first use.
Ply_vst_host* getVstHost();
