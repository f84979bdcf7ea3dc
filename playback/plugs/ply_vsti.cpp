/*
 * Feeds MIDI to the slot-0 instrument of each track and renders the tracks' insert chains into the
 * mixer. setBatchSize must size the shared buffers first; render then lets the base deliver its
 * waiting messages, queues a requested all-notes-off, runs each track's chain over the same
 * buffers and routes the result. allNotesOff only sets a flag that the next render takes.
 */
#include "playback/plugs/ply_vsti.h"

#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/plugs/ply_vst_host.h"
#include "score_tools/score_channel.h"

Ply_vsti::Ply_vsti(Ply_vst_host* host) : m_host(host != nullptr ? host : getVstHost())
{
    for (AudioBuffer& buffer : m_chain.buffers)
        initAudioBuffer(buffer);
    initAudioBuffer(m_scratch);
}

Ply_vsti::~Ply_vsti()
{
    for (AudioBuffer& buffer : m_chain.buffers)
        freeAudioBuffer(buffer);
    freeAudioBuffer(m_scratch);
}

bool Ply_vsti::open(const PlaybackSettings& settings)
{
    loadRulesFolders(settings);
    return true;
}

void Ply_vsti::setBatchSize(std::uint32_t frames)
{
    for (AudioBuffer& buffer : m_chain.buffers)
        allocAudioBuffer(buffer, kChannels, frames);
    allocAudioBuffer(m_scratch, 2, frames);
    allocateBatches(frames);
}

bool Ply_vsti::prepareInstrument(std::uint32_t document_id, const Score_instrument& instrument, std::uint32_t)
{
    return m_host
        ->findInstance(static_cast<std::int32_t>(document_id), static_cast<std::int32_t>(instrument.m_track_ref), 0)
        .isLive();
}

void Ply_vsti::allNotesOff()
{
    m_all_notes_off.store(true, std::memory_order_release);
}

bool Ply_vsti::sendShortMessage(std::uint32_t document_id, std::uint32_t track_ref, const Ply_midi_message& message)
{
    platform::vst::MidiEvent event{};
    event.type = platform::vst::kMidiEventType;
    event.byteSize = 24;
    // The status gives the high four bits and the channel the low four: 0x90 on channel 3 becomes
    // 0x93.
    event.midiData[0] = static_cast<char>((message.status & 0xF0) | (message.channel & 0x0F));
    event.midiData[1] = static_cast<char>(message.data1);
    event.midiData[2] = static_cast<char>(message.data2);
    // A full queue drops the event; the base does not retry.
    return m_host->queueMidiEvent({static_cast<std::int32_t>(document_id), static_cast<std::int32_t>(track_ref), 0},
                                  event);
}

void Ply_vsti::render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept
{
    // The dispatcher's messages of the last block reach the instruments now,
    // at delta 0.
    Ply_midi_link::render(mixer, frames);
    // The exchange takes a request once. It stands behind the base's render, so that notes queued
    // there come before the all-off, and ahead of the early return, so that no old request waits
    // for an instrument to load.
    if (m_all_notes_off.exchange(false, std::memory_order_acq_rel))
        m_host->queueAllNotesOff();
    if (!m_host->instrumentLoaded())
        return;
    // Slot 0's instrument starts from silence; the chain never writes buffer 0.
    m_chain.buffers[0].clear(frames);
    forEachTableChannel([&](std::uint32_t document_id, const Score_instrument& track) {
        // The chain runs before the gain test, so a silent track's plug-ins still get their
        // blocks.
        const std::uint32_t result = m_host->processTrackEffects(
            static_cast<std::int32_t>(document_id), static_cast<std::int32_t>(track.m_track_ref), m_chain, frames);
        if (track.m_track_gain <= kSilentGain)
            return;
        // A result outside the chain falls back to buffer 0.
        AudioBuffer& out = m_chain.buffers[result < kBufferChainLength ? result : 0];
        if (!track.hasNeutralLevels() && !mixer.trackLevelsBypassed())
            out.mixPannedInto(track.m_track_gain, track.m_track_panL, track.m_track_panR, m_scratch, frames);
        mixer.route(out, track, frames);
    });
}
