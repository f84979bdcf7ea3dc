// The sampler's render side: the queued messages, the voice pass track by
// track, the dynamics ramps and the per-track path. Mixer thread (or a driver
// callback rendering for the mixer) only; nothing here allocates, locks or
// does I/O beyond what the loader's real-time calls promise.

#include "playback/sampler/ply_sampler.h"

#include "dsp/audio_samples.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/plugs/ply_vst_host.h"
#include "playback/sampler/ply_codec.h"
#include "playback/sampler/ply_loader.h"
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_sampler_setup.h"
#include "score_tools/score_channel.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>

namespace {

// Positive full scale comes out as exactly 1.0: 32767 maps to 1.0, while -32768 lands just beyond
// -1.0.
constexpr float kSampleScale = 1.0f / 32767.0f;
constexpr float kRenderDynamicFloorDb = -100.0f;
constexpr float kRenderDynamicCeilingDb = 25.0f;
// The most a ramp moves a voice's gain in one batch.
constexpr float kRampStep = 0.02f;

// The order of the active list: row, then track, then layer. renderVoices() depends on it, because
// it closes a track as soon as the next voice has another row or track.
bool keyLess(const Ply_sampler_voice& a, const Ply_sampler_voice& b) noexcept
{
    if (a.row != b.row)
        return a.row < b.row;
    if (a.track_ref != b.track_ref)
        return a.track_ref < b.track_ref;
    return a.layer < b.layer;
}

bool rampLess(const Ply_sampler_ramp& a, const Ply_sampler_ramp& b) noexcept
{
    return a.track_ref != b.track_ref ? a.track_ref < b.track_ref : a.layer < b.layer;
}

}  // namespace

// Messages are applied even for an empty batch, so the queue drains while nothing is rendered.
// Finished voices leave after the pass, which keeps the indices in m_active stable while
// renderVoices() walks them.
void Ply_sampler::render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept
{
    applyMessages();
    frames = std::min(frames, m_batch_frames);
    if (frames == 0)
        return;
    renderVoices(mixer, frames);
    dropFinished();
}

// -- messages ---------------------------------------------------------------------

void Ply_sampler::applyMessages() noexcept
{
    Ply_sampler_msg m;
    // At most one queue's worth: posts that arrive meanwhile wait for the next batch.
    for (std::size_t i = 0; i < kSamplerQueueCapacity && m_queue->pop(m); ++i) {
        m_taken.fetch_add(1, std::memory_order_relaxed);
        applyMessage(m);
    }
}

// Takes a free pool index and overwrites the whole slot with the voice. On true the caller owns
// the index and must put it in m_active or m_pending, since m_free gets its indices back from
// those two lists. On false the pool is untouched and the note is dropped.
bool Ply_sampler::takeSlot(const Ply_sampler_voice& voice, std::uint16_t& slot) noexcept
{
    if (m_free.empty()) {
        postRealtimeLog(kLogErrors, u"Sampler: all %u voices sound, note %u skipped", kSamplerVoicePool, voice.note_id);
        return false;
    }
    slot = m_free.back();
    m_free.pop_back();
    m_pool[slot] = voice;
    return true;
}

// Inserts before the first voice with a greater key, so voices with equal keys stay in order of
// arrival.
void Ply_sampler::insertActive(std::uint16_t slot) noexcept
{
    const Ply_sampler_voice& voice = m_pool[slot];
    auto at = std::find_if(m_active.begin(), m_active.end(),
                           [&](std::uint16_t other) { return keyLess(voice, m_pool[other]); });
    // The lists' capacity is the pool's, so this never reallocates.
    m_active.insert(at, slot);
}

// Cuts all sound at once, without any release, and returns the slots of sounding and waiting
// voices to the pool. The effect tracks are left alone.
void Ply_sampler::clearLists() noexcept
{
    for (std::uint16_t slot : m_active)
        m_free.push_back(slot);
    for (std::uint16_t slot : m_pending)
        m_free.push_back(slot);
    m_active.clear();
    m_pending.clear();
    m_ramps.clear();
}

// Merges the published tracks into m_effect_tracks, keeping it sorted and free of duplicates, as
// the binary searches here and in renderVoices() require. When the list is full the loop goes on
// instead of stopping, so refs already listed still pass quietly and new ones are logged.
void Ply_sampler::takeEffectTracks() noexcept
{
    Published<std::vector<std::uint32_t>>::Reader tracks(m_effect_source);
    for (std::uint32_t ref : *tracks) {
        auto at = std::lower_bound(m_effect_tracks.begin(), m_effect_tracks.end(), ref);
        if (at != m_effect_tracks.end() && *at == ref)
            continue;
        if (m_effect_tracks.size() >= kSamplerMaxEffectTracks) {
            postRealtimeLog(kLogErrors, u"Sampler: more than %u effect tracks, track %u left out",
                            kSamplerMaxEffectTracks, ref);
            continue;
        }
        m_effect_tracks.insert(at, ref);
    }
}

void Ply_sampler::applyMessage(const Ply_sampler_msg& m) noexcept
{
    std::uint16_t slot = 0;
    switch (static_cast<Ply_sampler_msg_kind>(m.kind)) {
    case Ply_sampler_msg_kind::start:
        if (takeSlot(m.voice, slot))
            insertActive(slot);
        break;
    // The sounding voice is handled before the waiting release voice goes in: both carry the same
    // note id, so once inserted the release voice could be the one found and released.
    case Ply_sampler_msg_kind::stop: {
        bool found = false;
        float gain = 0.0f;
        for (std::uint16_t s : m_active) {
            if (m_pool[s].note_id == m.voice.note_id) {
                m_pool[s].releasing = true;
                gain = m_pool[s].dynamic_gain;
                found = true;
                break;
            }
        }
        auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&](std::uint16_t s) { return m_pool[s].note_id == m.voice.note_id; });
        if (pending != m_pending.end()) {
            const std::uint16_t moved = *pending;
            // The release sample takes over the gain the note had reached, so after a diminuendo
            // down to 0.3 it starts at 0.3. If no active voice of the note is left, it starts at
            // zero.
            m_pool[moved].dynamic_gain = found ? gain : 0.0f;
            m_pending.erase(pending);
            insertActive(moved);
        }
        break;
    }
    case Ply_sampler_msg_kind::bend:
        for (std::uint16_t s : m_active) {
            Ply_sampler_voice& voice = m_pool[s];
            if (voice.note_id == m.voice.note_id) {
                voice.glides.clear();
                // A bend is relative to the start ratio, not to the bend before it: with a start
                // ratio of 1.5, a bend of 1.1 gives 1.65 and a following bend of 1.0 returns to
                // 1.5. The glides are dropped because they would go on multiplying the ratio batch
                // by batch.
                voice.current_ratio = voice.start_ratio * m.bend_ratio;
                break;
            }
        }
        break;
    case Ply_sampler_msg_kind::ramp:
        if (m_ramps.size() >= kSamplerMaxRamps) {
            postRealtimeLog(kLogErrors, u"Sampler: more than %u dynamics ramps, ramp of track %u left out",
                            kSamplerMaxRamps, m.ramp.track_ref);
            break;
        }
        // Ramps for the same track and layer keep their order of arrival, so where two overlap the
        // later one adjusts the gain last.
        m_ramps.insert(std::find_if(m_ramps.begin(), m_ramps.end(),
                                    [&](const Ply_sampler_ramp& r) { return rampLess(m.ramp, r); }),
                       m.ramp);
        break;
    // The release voice occupies its slot from now on without sounding, until a stop with the same
    // note id moves it to the active list or the lists are cleared.
    case Ply_sampler_msg_kind::pending_release:
        if (takeSlot(m.voice, slot))
            m_pending.push_back(slot);
        break;
    case Ply_sampler_msg_kind::effect_tracks:
        takeEffectTracks();
        break;
    case Ply_sampler_msg_kind::reset:
        clearLists();
        takeEffectTracks();
        break;
    case Ply_sampler_msg_kind::all_notes_off:
        clearLists();
        break;
    case Ply_sampler_msg_kind::stop_attached:
        // Waiting release voices are not touched; they still need a stop message for their own
        // note.
        for (std::uint16_t s : m_active) {
            if (m_pool[s].attached_audio)
                m_pool[s].releasing = true;
        }
        break;
    }
}

// -- the voice pass ---------------------------------------------------------------

void Ply_sampler::renderVoices(Ply_mixer_interface& mixer, std::uint32_t n) noexcept
{
    // One buffer serves all tracks in turn. It must be empty before a track's first voice, because
    // voices add to what is there.
    AudioBuffer& track = m_chain.buffers[0];
    track.clear(n);
    m_effect_copy.assign(m_effect_tracks.begin(), m_effect_tracks.end());
    applyRamps();
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        Ply_sampler_voice& voice = m_pool[m_active[i]];
        renderVoice(voice, track, n);
        const bool last = i + 1 == m_active.size();
        // True for the last voice of a track in this batch. With voices of tracks 3, 3 and 5 in
        // one row, the path runs after the second voice and after the third.
        if (last || m_pool[m_active[i + 1]].row != voice.row || m_pool[m_active[i + 1]].track_ref != voice.track_ref) {
            trackPath(mixer, voice.row, voice.track_ref, n);
            auto at = std::lower_bound(m_effect_copy.begin(), m_effect_copy.end(), voice.track_ref);
            if (at != m_effect_copy.end() && *at == voice.track_ref)
                m_effect_copy.erase(at);
            track.clear(n);
        }
    }
    // Effect tracks without a voice in this batch still go through the path with a silent buffer,
    // so their effects keep running. Tracks that sounded were struck from the copy above and are
    // not processed a second time.
    for (std::uint32_t ref : m_effect_copy) {
        trackPath(mixer, documentId(), ref, n);
        track.clear(n);
    }
}

void Ply_sampler::trackPath(Ply_mixer_interface& mixer, std::uint32_t row, std::uint32_t track_ref,
                            std::uint32_t n) noexcept
{
    // An unknown channel, or one at or below the silent gain, ends here, before the host is
    // called, so its effects do not run either.
    const Score_instrument* settings = findChannel(row, track_ref);
    if (settings == nullptr || settings->m_track_gain <= kSilentGain)
        return;
    // The host reports which buffer of the chain holds its result. Without a host the index is 0,
    // that of the buffer the voices were mixed into.
    m_chain.resultIndex = m_vst_host != nullptr
                              ? m_vst_host->processTrackEffects(static_cast<std::int32_t>(row),
                                                                static_cast<std::int32_t>(track_ref), m_chain, n)
                              : 0;
    AudioBuffer& result = m_chain.result();
    // The channel's gain and pan follow the effects, so the effects receive the signal before
    // these levels are applied.
    if (!settings->hasNeutralLevels() && !mixer.trackLevelsBypassed())
        result.mixPannedInto(settings->m_track_gain, settings->m_track_panL, settings->m_track_panR, m_scratch, n);
    mixer.route(result, *settings, n);
}

// Compacts the list in place: kept never passes the read position, and the order survives, so the
// list stays sorted. With slots 4, 7, 2 and 7 finished, 4 and 2 move to the front and the size
// becomes 2. A voice that loops or has a chained sample stays even beyond its end frame.
void Ply_sampler::dropFinished() noexcept
{
    std::size_t kept = 0;
    for (std::uint16_t slot : m_active) {
        const Ply_sampler_voice& v = m_pool[slot];
        const bool done = v.finished || (!v.loops() && v.chained_sample_id == 0 && v.position >= v.end_frame);
        if (done)
            m_free.push_back(slot);
        else
            m_active[kept++] = slot;
    }
    m_active.resize(kept);
}

// Moves the gain of the matching voices towards the point each ramp has reached at the current
// score time. It runs once a batch, before the voices, so a voice's dynamic gain is constant
// within a batch.
void Ply_sampler::applyRamps() noexcept
{
    if (m_ramps.empty())
        return;
    const double position = scoreTime();
    for (Ply_sampler_ramp& ramp : m_ramps) {
        if (position < ramp.start_time)
            continue;
        // An ended ramp makes no last adjustment: the voices keep the gain they have reached, and
        // the entry is erased after the loop.
        if (position >= ramp.end_time) {
            ramp.active = 0;
            continue;
        }
        // A ramp may cover just part of a longer change: along is the place within this ramp, t
        // the place within the whole change. For a ramp from 4.0 to 8.0 covering 0.25 to 0.75,
        // score time 6.0 gives 0.5 for along and 0.5 for t.
        const double span = ramp.end_time - ramp.start_time;
        const double along = span > 0.0 ? std::clamp((position - ramp.start_time) / span, 0.0, 1.0) : 1.0;
        const double t = ramp.span_start + (ramp.span_end - ramp.span_start) * along;
        for (std::uint16_t slot : m_active) {
            Ply_sampler_voice& voice = m_pool[slot];
            if (voice.track_ref != ramp.track_ref || voice.layer != ramp.layer || voice.sample_set == nullptr ||
                !voice.follows_ramps)
                continue;
            // The interpolation runs in decibels on the scale of the voice's own sample set.
            // Levels of -20 and -10 with t at 0.5 give -15 dB, a gain of about 0.178.
            const double from = voice.sample_set->gainAt(ramp.start_dynamic);
            const double to = voice.sample_set->gainAt(ramp.end_dynamic);
            const float target =
                dbToGain(static_cast<float>(from + (to - from) * t), kRenderDynamicFloorDb, kRenderDynamicCeilingDb);
            const float diff = target - voice.dynamic_gain;
            // A diminuendo never raises a voice and a crescendo never lowers one; such a voice
            // waits until the ramp has reached its gain.
            if (ramp.end_dynamic < ramp.start_dynamic && diff > 0.0f)
                continue;
            if (ramp.end_dynamic > ramp.start_dynamic && diff < 0.0f)
                continue;
            // Towards a target of 0.178, a gain of 0.10 goes through 0.12, 0.14 and 0.16 and
            // arrives in the fourth batch. Larger steps would be audible as jumps at the batch
            // borders.
            voice.dynamic_gain += std::clamp(diff, -kRampStep, kRampStep);
        }
    }
    m_ramps.erase(
        std::remove_if(m_ramps.begin(), m_ramps.end(), [](const Ply_sampler_ramp& r) { return r.active == 0; }),
        m_ramps.end());
}

// -- one voice ----------------------------------------------------------------------

std::uint32_t Ply_sampler::gatherFrames(Ply_sampler_voice& voice, std::uint32_t sample_id, std::uint32_t first,
                                        std::uint32_t count, std::uint32_t at, std::uint32_t& resident) noexcept
{
    // The result is count on success and 0 on failure, and renderVoice() answers 0 by ending the
    // voice.
    Ply_loader* memory = sampleMemory();
    if (memory == nullptr) {
        const std::uint8_t* data = nullptr;
        std::uint32_t bytes = 0;
        std::uint32_t skip = 0;
        // The direct reader maps nothing yet: its read fails and the voice ends.
        if (!m_direct.readFrames(sample_id, first, data, bytes, skip))
            return 0;
        return 0;
    }
    Ply_frame_pieces pieces;
    if (!memory->readFrames(sample_id, first, count, pieces))
        return 0;
    resident = pieces.resident_frames;
    const std::uint32_t channels = voice.channels >= 2 ? 2 : 1;
    float* left = m_source[0].data() + at;
    float* right = m_source[1].data() + at;
    // Writes one piece as floats and moves both pointers on, so a second piece continues where the
    // first stopped. A piece is converted before the next is decoded, because both go through
    // m_decode.
    auto convert = [&](const std::int16_t* data, std::uint32_t frames) {
        if (voice.codec > static_cast<std::int32_t>(kCodecWav16)) {
            // Compressed blocks decode into the decode buffer; one that fails
            // leaves it as it was and the voice plays what it holds.
            const std::int64_t size =
                encodedSize(static_cast<std::uint32_t>(voice.codec), static_cast<std::int32_t>(frames));
            std::size_t out = m_decode.size() * sizeof(std::int16_t);
            if (size > 0)
                decodeBlock(static_cast<std::uint32_t>(voice.codec), reinterpret_cast<const std::uint8_t*>(data),
                            static_cast<std::size_t>(size), reinterpret_cast<std::uint8_t*>(m_decode.data()), out);
            data = m_decode.data();
            // m_decode counts samples, not frames, so a stereo voice gets half as many frames out
            // of it as a mono one. The limit keeps the conversion inside the buffer.
            frames = std::min<std::uint32_t>(frames, static_cast<std::uint32_t>(m_decode.size() / channels));
        }
        if (channels == 2) {
            for (std::uint32_t k = 0; k < frames; ++k) {
                left[k] = static_cast<float>(data[2 * k]) * kSampleScale;
                right[k] = static_cast<float>(data[2 * k + 1]) * kSampleScale;
            }
        } else {
            for (std::uint32_t k = 0; k < frames; ++k)
                left[k] = static_cast<float>(data[k]) * kSampleScale;
        }
        left += frames;
        right += frames;
    };
    convert(pieces.first, pieces.first_frames);
    if (pieces.second != nullptr)
        convert(pieces.second, pieces.second_frames);
    return count;
}

// Gathers the source frames for one batch in m_source, lets runFrames() mix them into out, then
// moves the voice on by what was consumed. Index 0 of m_source holds the last frame of the batch
// before; new frames begin at index 1.
void Ply_sampler::renderVoice(Ply_sampler_voice& voice, AudioBuffer& out, std::uint32_t n) noexcept
{
    if (voice.finished || (!voice.loops() && voice.chained_sample_id == 0 && voice.position >= voice.end_frame))
        return;
    // A delay can span batches: with 300 frames to wait and batches of 256, the first batch leaves
    // 44 and the second renders 212 frames from offset 44. Glides do not advance during a batch
    // that is skipped here.
    if (voice.delay >= n) {
        voice.delay -= n;
        return;
    }
    if (!voice.glides.empty())
        voice.current_ratio = static_cast<float>(voice.current_ratio * stepGlides(voice.glides, n));
    const float ratio = voice.current_ratio;
    // Written as a negation so that NaN fails too. runFrames() divides by the ratio, so zero must
    // not get that far.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
        voice.finished = true;
        return;
    }
    // A start beyond the loop enters it; one beyond the end of the current
    // sample moves on to the chained one.
    if (voice.loops() && voice.position >= voice.loop_end)
        voice.position = voice.loop_begin + (voice.position - voice.loop_begin) % (voice.loop_end - voice.loop_begin);
    if (!voice.loops() && voice.position >= voice.end_frame && voice.chained_sample_id != 0) {
        voice.position = 0;
        voice.sample_id = voice.chained_sample_id;
        voice.end_frame = voice.chained_end;
        voice.loop_begin = voice.chained_loop_begin;
        voice.loop_end = voice.chained_loop_end;
        // Clearing the fields marks the voice as being on its last sample, so the same move cannot
        // happen twice.
        voice.chained_sample_id = voice.chained_end = voice.chained_loop_begin = voice.chained_loop_end = 0;
    }
    // Bounded by the read buffers: a ratio above about 4 plays what fits and
    // catches up in the following batches.
    const double wanted = std::ceil(static_cast<double>(ratio) * n) + 1.0;
    // The comparison is made as a double, before the cast, so a huge ratio cannot overflow the
    // integer. The extra frame in wanted covers the fraction carried between batches: ratio 1.5
    // and 256 frames ask for 385.
    const std::uint32_t need = wanted < m_read_capacity ? static_cast<std::uint32_t>(wanted) : m_read_capacity;
    const std::uint32_t limit = voice.readLimit();
    const std::uint32_t avail = limit > voice.position ? limit - voice.position : 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // Splits the need into what the current sample still has and what follows from the loop or the
    // chained sample. In a loop from 1000 to 1500, a voice at 1400 that needs 385 frames gets 100
    // and 285. A sample with nothing after it simply comes up short.
    if (!voice.loops() && voice.chained_sample_id == 0) {
        first = std::min(need, avail);
    } else if (need <= avail) {
        first = need;
    } else {
        first = avail;
        second = need - avail;
        if (!voice.loops())
            second = std::min(second, voice.chained_end);
    }
    if (first == 0 && second == 0) {
        voice.finished = true;
        return;
    }
    Ply_loader* memory = sampleMemory();
    const bool offline = isOffline();
    const std::uint32_t next_id = voice.loops() ? voice.sample_id : voice.chained_sample_id;
    const std::uint32_t next_from = voice.loops() ? voice.loop_begin : 0;
    const std::uint32_t loop_length = voice.loop_end - voice.loop_begin;
    // Offline rendering has the frames loaded before it reads them; in real time the voice uses
    // what is resident and just posts requests. A loop's frames are needed once, however often it
    // repeats.
    if (offline && memory != nullptr) {
        memory->ensureLoaded(voice.sample_id, voice.position + first, false);
        if (second > 0)
            memory->ensureLoaded(next_id, next_from + (voice.loops() ? std::min(second, loop_length) : second), false);
    }
    std::uint32_t resident = 0;
    if (first > 0 && gatherFrames(voice, voice.sample_id, voice.position, first, 1, resident) == 0) {
        // A miss ends the voice for good. The load request can only help later notes that use the
        // sample.
        voice.finished = true;
        if (memory != nullptr && !offline)
            memory->requestLoad(voice.sample_id, voice.position + kSamplerLoadAhead, false);
        return;
    }
    // The rest from the loop's start, as many times over as a short loop
    // needs, or from the chained sample's first frame.
    std::uint32_t ignored = 0;
    // With a loop of 100 frames, 285 frames are read as 100, 100 and 85. The resident count of
    // these reads is thrown away, because the load-ahead test below needs the one from the first
    // read.
    for (std::uint32_t at = 1 + first, left = second; left > 0;) {
        const std::uint32_t piece = voice.loops() ? std::min(left, loop_length) : left;
        if (gatherFrames(voice, next_id, next_from, piece, at, ignored) == 0) {
            voice.finished = true;
            if (memory != nullptr && !offline)
                memory->requestLoad(next_id, next_from + kSamplerLoadAhead, false);
            return;
        }
        at += piece;
        left -= piece;
    }
    // Carrying this frame over lets the interpolation cross the batch border without a step.
    m_source[0][0] = voice.previous[0];
    m_source[1][0] = voice.previous[1];

    std::uint32_t consumed = 0;
    runFrames(voice, out, n - voice.delay, voice.delay, first + second, consumed);

    const std::uint32_t moved = voice.position + consumed;
    // The voice at 1400 in the loop from 1000 to 1500 that consumed 384 frames arrives at 1784 and
    // wraps to 1284.
    if (moved >= limit && voice.loops()) {
        voice.position = voice.loop_begin + (moved - limit) % loop_length;
    } else if (moved >= limit && second > 0) {
        // The overshoot is the position in the chained sample. A voice that lands on the limit
        // without having read a second part takes the last branch instead, and the next batch
        // makes the switch at its start.
        voice.position = moved - limit;
        voice.sample_id = voice.chained_sample_id;
        voice.end_frame = voice.chained_end;
        voice.loop_begin = voice.chained_loop_begin;
        voice.loop_end = voice.chained_loop_end;
        voice.chained_sample_id = voice.chained_end = voice.chained_loop_begin = voice.chained_loop_end = 0;
        // The count belonged to the sample just left. Zero makes the test below ask for the new
        // one.
        resident = 0;
    } else {
        voice.position = moved;
    }
    voice.frames_rendered += static_cast<std::int32_t>(n - voice.delay);
    voice.delay = 0;
    // Requests go out while the resident part ends within the load-ahead distance, and stop once
    // it covers the sample up to its end frame.
    if (memory != nullptr && !offline && voice.position + kSamplerLoadAhead > resident && resident < voice.end_frame) {
        memory->requestLoad(voice.sample_id, voice.position + kSamplerLoadAhead, false);
        if (voice.chained_sample_id != 0)
            memory->requestLoad(voice.chained_sample_id, kSamplerLoadAhead, false);
    }
}

// Mixes up to count frames into out from offset on and reports in consumed how far the source
// moved. Indices 0 to avail of m_source must be filled. At ratio 1 the samples are added as they
// are, beginning with index 0, so the output runs one frame behind the source.
std::uint32_t Ply_sampler::runFrames(Ply_sampler_voice& voice, AudioBuffer& out, std::uint32_t count,
                                     std::uint32_t offset, std::uint32_t avail, std::uint32_t& consumed) noexcept
{
    const float ratio = voice.current_ratio;
    const bool interpolate = ratio != 1.0f;
    std::uint32_t produced = 0;
    consumed = 0;
    if (!interpolate) {
        produced = std::min(count, avail);
        consumed = produced;
    } else {
        // A high estimate, lowered until the source position after the last frame lies within
        // avail. With avail 10, ratio 1.5 and no fraction the estimate is 8, which would reach 12;
        // 7 frames reach 10.5, so 10 are consumed and 0.5 is kept for the next batch.
        produced = std::min(static_cast<std::uint32_t>(std::ceil(avail / static_cast<double>(ratio))) + 1, count);
        auto after = [&](std::uint32_t k) { return voice.fraction + static_cast<double>(k) * ratio; };
        while (produced > 1 && std::floor(after(produced)) > avail)
            --produced;
        if (produced == 0 || std::floor(after(produced)) > avail)
            return 0;
        const double next = after(produced);
        consumed = static_cast<std::uint32_t>(std::floor(next));
        for (std::uint32_t k = 0; k < produced; ++k)
            m_positions[k] = voice.fraction + m_index_ramp[k] * ratio;
        voice.fraction = static_cast<float>(next - std::floor(next));
    }
    if (produced == 0)
        return 0;

    // Envelope values for the produced frames, or a single attack value.
    bool shaped = false;
    float scalar = 1.0f;
    // The release shapes frame by frame while the attack stands still and contributes a single
    // value. For a note stopped when its attack was at 0.4, a release value of 0.5 gives 0.2, so a
    // short note does not jump to full level when released.
    if (voice.releasing && voice.release_envelope != nullptr) {
        readEnvelope(voice.release_envelope->curve, voice.release_position, produced, m_envelope.data());
        voice.release_position += produced;
        shaped = true;
        if (voice.attack_envelope != nullptr)
            readEnvelope(voice.attack_envelope->curve, voice.attack_position, 1, &scalar);
    } else if (voice.attack_envelope != nullptr) {
        readEnvelope(voice.attack_envelope->curve, voice.attack_position, produced, m_envelope.data());
        voice.attack_position += produced;
        shaped = true;
    }
    const float g = voice.track_level_gain * voice.dynamic_gain * voice.volume_gain * scalar;
    const std::uint32_t channels = voice.channels >= 2 ? 2 : 1;
    for (std::uint32_t c = 0; c < channels; ++c) {
        // A position can lie between avail and avail + 1, so its right-hand neighbour must exist
        // too. The source buffers need room for avail + 3 values.
        float* s = m_source[c].data();
        // Past the last frame, for the interpolation's right-hand side.
        s[avail + 1] = s[avail];
        s[avail + 2] = s[avail];
        float* target = out.channel(c) + offset;
        // A mono voice adds the same value to both output channels.
        float* twin = channels == 1 ? out.channel(1) + offset : nullptr;
        for (std::uint32_t k = 0; k < produced; ++k) {
            float v;
            if (interpolate) {
                const float p = m_positions[k];
                const auto i = static_cast<std::uint32_t>(p);
                const float w = p - static_cast<float>(i);
                v = s[i] + (s[i + 1] - s[i]) * w;
            } else {
                v = s[k];
            }
            v *= g;
            if (shaped)
                v *= m_envelope[k];
            target[k] += v;
            if (twin != nullptr)
                twin[k] += v;
        }
        // This frame becomes index 0 of the next batch: after 384 consumed frames, s[384] is the
        // one just before the next frame to be read.
        if (consumed > 0)
            voice.previous[c] = s[consumed];
    }
    if (channels == 1)
        voice.previous[1] = voice.previous[0];

    // A released voice without a release envelope still sounds through this batch and ends after
    // it.
    if (voice.releasing) {
        if (voice.release_envelope == nullptr || voice.release_position >= voice.release_length)
            voice.finished = true;
    } else if (voice.attack_envelope != nullptr && voice.attack_position >= voice.attack_length) {
        // Once the attack has run its length the voice goes on with a factor of 1, and a later
        // release starts from there.
        voice.attack_envelope = nullptr;
    }
    return produced;
}
