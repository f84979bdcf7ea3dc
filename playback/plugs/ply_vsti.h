#pragma once
// The VST instrument link: score tracks sound through the instrument plug-in
// in slot 0 of their insert chain. It is a MIDI link: the base turns the
// dispatcher's events into MIDI messages and hands them over to the render
// thread through its lock-free queue; there each message becomes a VST MIDI
// event for the track's instrument, and the link then renders every track of
// its channel tables through the track's chain and routes the result.
//
// Threads: the dispatcher thread calls the event operations, the render
// thread calls render; nothing here locks or allocates on the render thread.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_midi_link.h"

#include <atomic>

class Ply_vst_host;

class Ply_vsti final : public Ply_midi_link {
public:
    // Instruments deliver up to this many outputs; the chain has ten buffers
    // (slot 0 and eight inserts).
    static constexpr std::uint32_t kChannels = 32;

    // host: null for the process's host.
    explicit Ply_vsti(Ply_vst_host* host = nullptr);
    ~Ply_vsti() override;

    std::int32_t linkType() const override { return kLinkTypeVsti; }
    bool rendersAudio() const override { return true; }
    // Interface thread: the rules of the plug-in data folders.
    bool open(const PlaybackSettings& settings) override;
    void close() override {}
    // Dispatcher thread, while no render runs.
    void setBatchSize(std::uint32_t frames) override;
    // True when the track's instrument is loaded and open.
    bool prepareInstrument(std::uint32_t document_id, const Score_instrument& instrument,
                           std::uint32_t variant) override;
    // Dispatcher thread: every slot-0 instance of every document, at the
    // start of the next block.
    void allNotesOff() override;
    // Render thread.
    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept override;
    // Render thread: one VST MIDI event, delta 0, for the track's instrument.
    bool sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message) override;
    // System-exclusive messages do not reach VST instruments.
    bool sendLongMessage(const std::uint8_t*, std::size_t) override { return false; }

private:
    Ply_vst_host* m_host;
    std::atomic<bool> m_all_notes_off{false};
    BufferChain m_chain;
    AudioBuffer m_scratch;
};
