// The mixer's render path: one batch from the links through the strips, the
// buses and the master to the destination. Audio thread throughout; nothing
// here allocates, locks anything but the mixer's own spin locks, or does I/O.

#include "playback/destination/ply_mixer.h"

#include "dsp/audio_samples.h"
#include "playback/destination/ply_destination.h"
#include "playback/destination/ply_render_base.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/plugs/ply_vst_host.h"
#include "util/realtime_log.h"

#include <algorithm>

namespace {

// Doubles as the end of a fade-out and as the level at or below which outputStage clears the
// output instead of scaling it.
constexpr float kFloorDb = -100.0f;
// Caps the sum of output level and fade: a level of 30 dB with no fade is applied as 20.
constexpr float kOutputCeilingDb = 20.0f;
// A fade's steps, added up, miss its end by rounding; this close counts as
// there.
constexpr double kFadeSnapDb = 1e-6;
// Where a drop-and-fade-in starts.
constexpr double kDropLevelDb = 40.0;

// out = in limited to -1..1, in one pass.
void copyClipped(const float* in, float* out, std::uint32_t n) noexcept
{
    // Samples inside the range pass unchanged: 1.5 becomes 1.0, -2.0 becomes -1.0 and 0.3 stays
    // 0.3.
    for (std::uint32_t k = 0; k < n; ++k)
        out[k] = std::min(std::max(in[k], -1.0f), 1.0f);
}

// Decided by the number range alone: 9999 is not an instrument, 10000 is. route uses it for the
// solo rules and to decide whether a track may feed plug-in strips.
bool isInstrumentTrack(const Score_track& track)
{
    return track.m_track_ref >= 10000;
}

}  // namespace

// Renders one batch for each count in m_ready_count, including counts that arrive while it works.
// The order of the steps matters: the buffers are cleared first because everything after adds to
// them, sources come before the strips they feed, strips before the master, and time moves last so
// that the whole batch sees its starting position.
void Ply_mixer::mixBlock(std::uint32_t frames) noexcept
{
    // A count of 0 or 1 is normal. At 3, for example, the destination has asked faster than
    // batches were rendered: the warning is logged and the loop below renders three.
    const std::int32_t count = m_ready_count.load();
    if (count != 0 && count != 1)
        postRealtimeLog(4096, u"Mixer: warning, destination ready count is %d", static_cast<std::uint32_t>(count));
    if (count < 0) {
        // The exchange succeeds only if the count is still the negative value read above, so a
        // request that comes in between is not wiped out.
        std::int32_t expected = count;
        m_ready_count.compare_exchange_strong(expected, 0);
    }
    frames = std::min(frames, m_batch_frames);
    giveVstHostTiming();

    m_render_lock.lock();
    // The reader lives to the end of the function, so every batch of this call uses the same
    // tracks, and the pointer in m_live_tracks stays valid even if new ones are published
    // meanwhile.
    Published<Ply_mixer_tracks>::Reader tracks(m_tracks);
    m_live_tracks = tracks.operator->();
    while (m_ready_count.load() > 0) {
        clearBuffers(frames);
        resetMeterPeaks();
        stepFade();
        renderLinks(frames);
        renderReWire(frames);
        processStrips(frames);
        processMaster(frames);
        outputStage(frames);
        markMetersUpdated();
        advanceTime(frames);
        // Taken off only after the batch is submitted and the time advanced, so a count above zero
        // also covers the batch in progress.
        m_ready_count.fetch_sub(1);
    }
    m_live_tracks = nullptr;
    m_render_lock.unlock();
}

// The export's version of mixBlock: exactly one batch, whatever the ready count. It leaves out the
// fade and the output stage, so neither the output level nor a master fade reaches the tracks or
// the taps, and nothing goes to a destination. fillTaps must follow processMaster, since it pads
// what the earlier steps did not write.
void Ply_mixer::renderOffline(std::uint32_t frames)
{
    frames = std::min(frames, m_batch_frames);
    giveVstHostTiming();
    Published<Ply_mixer_tracks>::Reader tracks(m_tracks);
    m_live_tracks = tracks.operator->();
    clearBuffers(frames);
    renderLinks(frames);
    renderReWire(frames);
    processStrips(frames);
    processMaster(frames);
    fillTaps(frames);
    markMetersUpdated();
    advanceTime(frames);
    m_live_tracks = nullptr;
}

void Ply_mixer::giveVstHostTiming() noexcept
{
    if (m_vst_host == nullptr)
        return;
    // These are the values from before advanceTime, so the plug-ins are told the position at which
    // the rendering starts, not where it ends.
    m_vst_host->setTransport(m_playing.load(std::memory_order_relaxed),
                             m_whole_note_seconds.load(std::memory_order_relaxed),
                             m_position.load(std::memory_order_relaxed));
    m_vst_host->setSamplePosition(static_cast<double>(m_frames_since_change.load(std::memory_order_relaxed)));
    m_vst_host->beginBlock();
}

// The destination's wish limited to the channels the buffer has. With 8 buffer channels, a wish of
// 2 gives 2, 32 gives 8 and -1 gives 0. Without a destination all 8 count.
std::uint32_t Ply_mixer::outputChannelsNow() const noexcept
{
    const std::uint32_t device = m_device_output.channelCount();
    if (!m_destination)
        return device;
    const int wanted = m_destination->outputChannels();
    return wanted < 0 ? 0 : std::min(static_cast<std::uint32_t>(wanted), device);
}

// Every later step adds into these buffers, so audio left from the last batch would sound again.
// The result indexes go back to 0 because buffers[0] is where a chain's input is summed.
void Ply_mixer::clearBuffers(std::uint32_t frames) noexcept
{
    m_master_chain.buffers[0].clear(frames);
    m_master_chain.resultIndex = 0;
    m_master_output.clear(frames);
    const std::uint32_t n = outputChannelsNow();
    for (std::uint32_t c = 0; c < n; ++c)
        m_device_output.clearChannel(c, frames);
    for (std::size_t i = 0; i < kMixerStrips; ++i) {
        // A reference of 0 marks a strip no track uses; route finds strips through the same
        // tracks, so the buffer can be left as it is.
        if (m_live_tracks->strip_refs[i] == 0)
            continue;
        m_strips[i].buffers[0].clear(frames);
        m_strips[i].resultIndex = 0;
    }
}

// Clears the peaks but keeps the holds and the clip flags, which outlast a batch.
void Ply_mixer::resetMeterPeaks() noexcept
{
    m_meter_lock.lock();
    for (std::size_t i = 0; i < m_meter_count; ++i) {
        MeterReading& reading = m_meters[i];
        reading.peak_left = 0.0f;
        reading.peak_right = 0.0f;
        reading.reserved_levels[0] = 0.0f;
        reading.reserved_levels[1] = 0.0f;
        reading.updated = false;
    }
    m_meter_lock.unlock();
}

// Marks every reading, also those of tracks that were not metered in this batch. Their peaks were
// zeroed by resetMeterPeaks in a live batch, so a reader sees a track that fell silent drop to 0.
void Ply_mixer::markMetersUpdated() noexcept
{
    m_meter_lock.lock();
    for (std::size_t i = 0; i < m_meter_count; ++i)
        m_meters[i].updated = true;
    m_meter_lock.unlock();
}

// Moves the fade by one step per batch, so the level is constant within a batch. With a step of 2
// dB, a fade-out from 0 reaches -100 after 50 batches. It runs before outputStage, which applies
// the new level to the same batch.
void Ply_mixer::stepFade() noexcept
{
    const double step = m_fade_step.load(std::memory_order_relaxed);
    double level = m_fade_level.load(std::memory_order_relaxed);
    std::int32_t state = m_fade_state.load(std::memory_order_relaxed);
    switch (state) {
    case kFadeOut:
        level = std::max(level - step, double(kFloorDb));
        // A sum that ends at -99.9999995 is set to exactly -100; otherwise the fade would need one
        // more batch to finish.
        if (level <= kFloorDb + kFadeSnapDb)
            level = kFloorDb;
        if (level <= kFloorDb)
            state = kFadeSteady;
        break;
    case kFadeIn:
        level = std::min(level + step, 0.0);
        if (level >= -kFadeSnapDb)
            level = 0.0;
        if (level >= 0.0)
            state = kFadeSteady;
        break;
    case kFadeDip:
        // A dip falls four times as fast as it rises: with a step of 2 dB it drops 8 per batch,
        // reaches the floor in 13 batches, then turns into a fade-in of 50.
        level = std::max(level - 4.0 * step, double(kFloorDb));
        if (level <= kFloorDb + kFadeSnapDb)
            level = kFloorDb;
        if (level <= kFloorDb)
            state = kFadeIn;
        break;
    case kFadeDropIn:
        // Jumps straight down without a ramp. This batch sounds at -40 dB and the next one starts
        // to climb, so a step of 1 dB takes 40 more batches to reach 0.
        level = -kDropLevelDb;
        state = kFadeIn;
        break;
    default:
        // A steady fade returns without storing, so the level stays where the last fade left it.
        return;
    }
    m_fade_level.store(level, std::memory_order_relaxed);
    m_fade_state.store(state, std::memory_order_relaxed);
}

// The clock is read once, so all links render the batch from the same position.
void Ply_mixer::renderLinks(std::uint32_t frames) noexcept
{
    const double whole_note = m_whole_note_seconds.load(std::memory_order_relaxed);
    const double position = m_position.load(std::memory_order_relaxed);
    const double elapsed = m_elapsed.load(std::memory_order_relaxed);
    for (auto& slot : m_links) {
        Ply_link* link = slot.load(std::memory_order_acquire);
        // The links fill the array from the front without gaps, so the first empty slot ends the
        // list.
        if (link == nullptr)
            break;
        // The elapsed position is the stamp time: jumps do not reset it.
        link->setClock(whole_note, position, elapsed);
        link->renderBatch(*this, frames);
    }
}

void Ply_mixer::renderReWire(std::uint32_t frames) noexcept
{
    // The transport is set before the devices are driven, so that they render from the position of
    // this batch. The mixer passes itself along as the interface that offers findReWireChannels
    // and route.
    m_rewire.setTransport(m_playing.load(std::memory_order_relaxed),
                          m_whole_note_seconds.load(std::memory_order_relaxed),
                          m_position.load(std::memory_order_relaxed));
    m_rewire.driveAll(*this, m_vst_host, m_host != nullptr ? m_host->activeRow() : 0, frames);
}

// The pointers lead into the tracks of the render in progress and must not be kept after it: the
// reader that holds those tracks ends with the render. Outside a render the list comes back empty.
void Ply_mixer::findReWireChannels(const std::string& device_name, std::vector<const Score_channel*>& channels)
{
    // The caller reserves the list once, so that appending here allocates
    // nothing.
    channels.clear();
    if (m_live_tracks == nullptr)
        return;
    for (const Score_channel& channel : m_live_tracks->channels) {
        if (channel.takesRewireInput(device_name))
            channels.push_back(&channel);
    }
}

// A live ReWire output turns the protection off whatever the setting says; during an export the
// host reports no live output, so the setting decides alone.
bool Ply_mixer::clipProtectionOn() const noexcept
{
    const bool live_rewire = m_host != nullptr && m_host->isLiveReWireOutput();
    return !live_rewire && m_settings.clipProtection != 0;
}

// Adds one track's audio to every place it goes to. Links reach it during their render and
// processStrips calls it for each strip's result, so a strip's or bus's output obeys the same
// mute, solo and send rules. It overwrites m_scratch, so input must not be that buffer.
void Ply_mixer::route(const AudioBuffer& input, const Score_track& track, std::uint32_t frames)
{
    const Ply_mixer_tracks* tracks = m_live_tracks;
    if (tracks == nullptr)
        return;
    frames = std::min(frames, m_batch_frames);

    // Channels 0 and 1 as the rest of the route hears them; further channels
    // feed plug-in strips straight from the input.
    const AudioBuffer* buffer = &input;
    if (clipProtectionOn() && input.channelCount() > 0) {
        const std::uint32_t n = std::min(frames, std::min(input.capacity(), m_route_buffer.capacity()));
        for (std::uint32_t c = 0; c < 2; ++c) {
            if (input.hasChannel(c))
                copyClipped(input.channel(c), m_route_buffer.channel(c), n);
            else
                m_route_buffer.clearChannel(c, n);
        }
        buffer = &m_route_buffer;
    }
    // A mono input feeds channel 0 alone here; its second side is not filled in.
    const std::uint32_t channels = std::min(input.channelCount(), 2u);
    auto heard = [&](std::uint32_t c) -> const AudioBuffer& { return c < 2 ? *buffer : input; };

    const std::uint32_t instrument_solos = m_instrument_solos.load(std::memory_order_relaxed);
    // Any solo, of an instrument or of a channel with an external source, silences the other
    // tracks of these two kinds. Buses are judged separately, by bus_solos.
    const bool solo_active = instrument_solos > 0 || tracks->external_solos > 0;
    bool external = false;
    if (track.isNonInstrumentTrack()) {
        for (const Score_channel& channel : tracks->channels) {
            if (channel.m_track_ref == track.m_track_ref) {
                external = channel.hasExternalSource();
                break;
            }
        }
    }
    const bool instrument = isInstrumentTrack(track);
    bool silent = track.isMutedNotSoloed();
    if (solo_active && !track.m_track_solo && (instrument || external))
        silent = true;
    // While a bus is soloed, an instrument without its own solo loses its direct paths to the
    // master and the device outputs. Its sends stay open, because the soloed bus would otherwise
    // have nothing to play.
    const bool bus_solo_hides = tracks->bus_solos > 0 && instrument && !track.m_track_solo;

    bool routed = false;
    if (!silent) {
        if (!track.m_master_mute && !bus_solo_hides) {
            AudioBuffer& master = m_master_chain.buffers[0];
            for (std::uint32_t c = 0; c < channels; ++c)
                master.addChannelFrom(heard(c), c, c, frames);
            routed = true;
        }
        // Only a complete pair of outputs is used: with outputs 4 and 5, channel 0 is added to
        // device channel 4 and channel 1 to 5.
        if (track.m_audio_outputs.size() == 2 && !bus_solo_hides) {
            for (std::uint32_t c = 0; c < channels; ++c)
                m_device_output.addChannelFrom(heard(c), c, track.m_audio_outputs[c], frames);
            routed = true;
        }
        for (const Score_send& send : track.m_sends) {
            if (!send.isAudible())
                continue;
            const std::int32_t strip = tracks->stripOf(send.m_bus_ref);
            if (strip < 0)
                continue;
            // The scratch must be cleared for each send: a mono input copies only channel 0, and
            // channel 1 would still hold the previous send's audio.
            m_scratch.clear(frames);
            for (std::uint32_t c = 0; c < channels; ++c)
                m_scratch.copyChannelFrom(heard(c), c, c, frames);
            m_scratch.applyGainDb(send.m_gain, frames);
            AudioBuffer& target = m_strips[static_cast<std::size_t>(strip)].buffers[0];
            target.addChannelFrom(m_scratch, 0, 0, frames);
            target.addChannelFrom(m_scratch, 1, 1, frames);
            routed = true;
        }
        // The tap records the track even when it is kept from the master. A silent track writes
        // nothing here; fillTaps makes up the missing frames.
        if (Ply_render_base* tap = findTap(track.m_track_ref))
            tap->write(*buffer, frames);
    }

    // Only the track's own mute counts here, not silence caused by another track's solo. A soloed
    // plug-in strip can thus still hear the instrument it takes as its source.
    if (instrument && !track.isMutedNotSoloed()) {
        for (std::size_t i = 0; i < tracks->channels.size(); ++i) {
            const Score_channel& channel = tracks->channels[i];
            const std::int32_t strip = tracks->channel_strips[i];
            if (strip < 0 || !channel.takesPluginInput(track.m_track_ref))
                continue;
            // A mono source plays one input channel on both sides: input 3 gives picks of 3 and 3.
            // Channels 0 and 1 come from the clipped copy when protection is on, higher ones from
            // the input, and a channel the input lacks becomes silence.
            const std::uint32_t left = channel.sourceInput(0);
            const std::uint32_t right = channel.isStereoSource() ? channel.sourceInput(1) : left;
            const std::uint32_t picks[2] = {left, right};
            for (std::uint32_t side = 0; side < 2; ++side) {
                if (input.hasChannel(picks[side]))
                    m_scratch.copyChannelFrom(heard(picks[side]), picks[side], side, frames);
                else
                    m_scratch.clearChannel(side, frames);
            }
            m_scratch.applyGainDb(track.m_track_gain, frames);
            m_strips[static_cast<std::size_t>(strip)].buffers[0].addFrom(m_scratch, frames);
            routed = true;
        }
    }

    if (m_track_meter && routed)
        meter(static_cast<std::int32_t>(track.m_track_ref), *buffer, frames);
}

void Ply_mixer::meter(std::int32_t track_ref, const AudioBuffer& buffer, std::uint32_t frames) noexcept
{
    // The peaks are found before the lock is taken, so the lock is held only for a few
    // assignments.
    const float left = buffer.peak(0, frames);
    const float right = buffer.peak(1, frames);
    m_meter_lock.lock();
    // With a full table the reading is dropped and the audio goes on unaffected.
    if (MeterReading* reading = findOrAddReading(track_ref)) {
        reading->peak_left = left;
        reading->peak_right = right;
        // Audio limited by clip protection still latches the flag: a sample of 1.3 arrives as 1.0,
        // which meets the level.
        reading->clip_left = reading->clip_left || left >= kMeterClipLevel;
        reading->clip_right = reading->clip_right || right >= kMeterClipLevel;
        // A peak of 0.72 followed by one of 0.5 leaves the hold at 0.72. Both sides share one hold
        // time, that of whichever was held last.
        if (left >= kMeterHoldLevel) {
            reading->hold_left = left;
            reading->hold_time = static_cast<float>(m_seconds_rendered);
        }
        if (right >= kMeterHoldLevel) {
            reading->hold_right = right;
            reading->hold_time = static_cast<float>(m_seconds_rendered);
        }
        reading->updated = true;
    }
    m_meter_lock.unlock();
}

// Changes the buffer in place. With panning on it works through m_scratch, so a caller must not
// keep audio there across this call.
void Ply_mixer::applyLevels(AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) noexcept
{
    if (track.hasNeutralLevels())
        return;
    if (m_settings.pan == 0)
        buffer.applyGainDb(track.m_track_gain, frames);
    else
        buffer.mixPannedInto(track.m_track_gain, track.m_track_panL, track.m_track_panR, m_scratch, frames);
}

// Two passes over the channels. Plug-in sources go first because route adds their sends to the bus
// strips; a bus processed earlier would miss them. Without a plug-in host neither pass runs, and
// with bus processing off what was sent to the buses is not heard.
void Ply_mixer::processStrips(std::uint32_t frames) noexcept
{
    if (m_vst_host == nullptr)
        return;
    const Ply_mixer_tracks& tracks = *m_live_tracks;
    const std::int32_t row = m_host != nullptr ? m_host->activeRow() : 0;
    auto audible = [](const Score_channel& channel) {
        return !channel.isMutedNotSoloed() && channel.m_track_gain > kSilentGain;
    };
    for (std::size_t i = 0; i < tracks.channels.size(); ++i) {
        const Score_channel& channel = tracks.channels[i];
        const std::int32_t strip = tracks.channel_strips[i];
        if (!channel.isPluginSource() || strip < 0 || !audible(channel))
            continue;
        BufferChain& chain = m_strips[static_cast<std::size_t>(strip)];
        chain.resultIndex =
            m_vst_host->processTrackEffects(row, static_cast<std::int32_t>(channel.m_track_ref), chain, frames);
        AudioBuffer& result = chain.result();
        applyLevels(result, channel, frames);
        route(result, channel, frames);
    }
    if (m_settings.busProcessing == 0)
        return;
    for (std::size_t i = 0; i < tracks.channels.size(); ++i) {
        const Score_channel& channel = tracks.channels[i];
        const std::int32_t strip = tracks.channel_strips[i];
        if (!channel.isBus() || strip < 0 || !audible(channel))
            continue;
        BufferChain& chain = m_strips[static_cast<std::size_t>(strip)];
        const std::uint32_t index =
            m_vst_host->processTrackEffects(row, static_cast<std::int32_t>(channel.m_track_ref), chain, frames);
        AudioBuffer& result = chain.buffers[index < kBufferChainLength ? index : 0];
        applyLevels(result, channel, frames);
        // The check comes after the effects, so the plug-ins of a bus hidden by another bus's solo
        // keep running and only its output is held back.
        if (tracks.bus_solos > 0 && !channel.m_track_solo)
            continue;
        route(result, channel, frames);
    }
}

// Takes the sum in the master chain to m_master_output. On the early return that buffer keeps the
// silence from clearBuffers, so the device output carries only the tracks' direct outputs.
void Ply_mixer::processMaster(std::uint32_t frames) noexcept
{
    const Score_channel& master = m_live_tracks->master;
    if (m_vst_host == nullptr || master.isMutedNotSoloed() || master.m_track_gain <= kSilentGain)
        return;
    const std::int32_t row = m_host != nullptr ? m_host->activeRow() : 0;
    const std::uint32_t index =
        m_vst_host->processTrackEffects(row, static_cast<std::int32_t>(kMasterTrackRef), m_master_chain, frames);
    // An index outside the chain falls back to buffer 0, where the input was summed.
    m_master_output.copyFrom(m_master_chain.buffers[index < kBufferChainLength ? index : 0], frames);
    applyLevels(m_master_output, master, frames);
    if (clipProtectionOn()) {
        m_master_output.clipChannel(0, frames);
        m_master_output.clipChannel(1, frames);
    }
    // Tap and meter come after the master's levels and clipping but before the output level, mute
    // and fade, so those change neither the recorded file nor the reading.
    if (Ply_render_base* tap = findTap(kMasterTrackRef))
        tap->write(m_master_output, frames);
    if (m_master_meter)
        meter(static_cast<std::int32_t>(kMasterTrackRef), m_master_output, frames);
}

void Ply_mixer::outputStage(std::uint32_t frames) noexcept
{
    const std::uint32_t n = outputChannelsNow();
    const Score_channel& master = m_live_tracks->master;
    const bool paired = master.m_audio_outputs.size() == 2;
    // Added, not copied: tracks with direct outputs may already have written to the same channels.
    // Without a pair of its own the master goes to channels 0 and 1.
    m_device_output.addChannelFrom(m_master_output, 0, paired ? master.m_audio_outputs[0] : 0, frames);
    m_device_output.addChannelFrom(m_master_output, 1, paired ? master.m_audio_outputs[1] : 1, frames);

    countSilence(n, frames);

    const float level = m_output_level.load(std::memory_order_relaxed);
    const auto fade = static_cast<float>(m_fade_level.load(std::memory_order_relaxed));
    const float total = std::min(level + fade, kOutputCeilingDb);
    // Level and fade are tested separately, since their sum can hide a finished fade: a level of
    // 10 with a fade of -100 totals -90 dB, yet must be silent. An output level of -6 during a
    // fade at -40 is applied as -46.
    if (m_output_mute.load(std::memory_order_relaxed) != 0 || level <= kFloorDb || fade <= kFloorDb) {
        for (std::uint32_t c = 0; c < n; ++c)
            m_device_output.clearChannel(c, frames);
    } else if (total != 0.0f) {
        m_device_output.applyGainDb(total, frames);
    }
    // A muted batch is submitted too, as silence, so the destination still gets its block.
    if (m_destination)
        m_destination->submit(m_device_output, static_cast<int>(frames));
}

// Adds up silent frames across batches and starts again from 0 at the first sound. At 48000 frames
// a second, 100 silent batches of 480 make one second.
void Ply_mixer::countSilence(std::uint32_t channels, std::uint32_t frames) noexcept
{
    // Before the output level and mute: a muted note still rings. The batch
    // after a wake, and every batch while playing, count as sound.
    bool silent = !m_output_woken.exchange(false) && !m_playing.load(std::memory_order_relaxed);
    for (std::uint32_t c = 0; silent && c < channels && c < m_device_output.channelCount(); ++c) {
        const float* samples = m_device_output.channel(c);
        silent = std::all_of(samples, samples + frames, [](float sample) { return sample == 0.0f; });
    }
    // A batch counts as a whole: one nonzero sample in any channel resets the total.
    m_silent_frames.store(silent ? m_silent_frames.load(std::memory_order_relaxed) + frames : 0,
                          std::memory_order_relaxed);
}

// For 480 frames at a rate of 48000, 0.01 seconds pass; with a whole note of 2 seconds the
// positions move by 0.005. They stop at their limits, so they cannot run far ahead if the
// dispatcher sets no new ones. Without a valid rate no time passes, though the frames are still
// counted.
void Ply_mixer::advanceTime(std::uint32_t frames) noexcept
{
    const float rate = effectiveRate();
    const double seconds = rate > 0.0f ? frames / static_cast<double>(rate) : 0.0;
    m_frames_since_change.fetch_add(frames, std::memory_order_relaxed);
    m_seconds_rendered += seconds;
    const double whole_note = m_whole_note_seconds.load(std::memory_order_relaxed);
    if (whole_note <= 0.0)
        return;
    const double ahead = seconds / whole_note;
    m_position.store(
        std::min(m_position.load(std::memory_order_relaxed) + ahead, m_position_limit.load(std::memory_order_relaxed)),
        std::memory_order_relaxed);
    m_elapsed.store(
        std::min(m_elapsed.load(std::memory_order_relaxed) + ahead, m_elapsed_limit.load(std::memory_order_relaxed)),
        std::memory_order_relaxed);
}

// Brings every tap to the same length at the end of each batch, so the exported files stay
// aligned. After two batches of 512 the target is 1024; a writer whose track was silent in the
// second stands at 512 and gets 512 frames of silence.
void Ply_mixer::fillTaps(std::uint32_t frames) noexcept
{
    m_tap_frames += frames;
    m_scratch.clearAll();
    for (const auto& [ref, writer] : m_taps) {
        while (writer->framesWritten() < m_tap_frames) {
            const std::uint64_t missing = m_tap_frames - writer->framesWritten();
            // One write is limited to the batch size, so a larger gap is filled in several rounds.
            const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(missing, m_batch_frames));
            const std::uint64_t before = writer->framesWritten();
            writer->write(m_scratch, chunk);
            if (writer->framesWritten() == before)
                break;  // a writer that takes nothing would hold the export here
        }
    }
}
