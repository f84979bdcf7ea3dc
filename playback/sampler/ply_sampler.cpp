/*
 * Turns the dispatcher's play events into fixed-size voice messages and looks after the sound
 * library those voices draw on. A note goes from its score channel through the playback rules to a
 * sample set, is filled in as a voice, and is queued under a note id that later stop and bend
 * messages carry. Messages are counted as they are posted and taken, which tells playEvent whether
 * a whole note still fits. Envelopes are built once, kept, and shared with voices by pointer.
 * Clearing voices or rescanning the library needs rendering stopped, because both touch lists that
 * the render side owns.
 */
#include "playback/sampler/ply_sampler.h"

#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/plugs/ply_vst_host.h"
#include "playback/sampler/ply_loader.h"
#include "playback/sampler/ply_sampler_rules.h"
#include "playback/sampler/ply_sampler_setup.h"
#include "score_tools/score_channel.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Two seconds per whole note is 0.5 s per quarter, or 120 quarters a minute; it stands until a
// real tempo is set.
constexpr double kDefaultWholeNoteSeconds = 2.0;
constexpr float kMaxBendSemitones = 4.0f;
// A note posts its start and up to two release voices.
constexpr std::size_t kMessagesPerNote = 3;

Ply_sampler_msg message(Ply_sampler_msg_kind kind)
{
    Ply_sampler_msg m;
    m.kind = static_cast<std::int32_t>(kind);
    return m;
}

}  // namespace

Ply_sampler::Ply_sampler()
    : m_effect_source(std::make_unique<std::vector<std::uint32_t>>()),
      m_queue(std::make_unique<Lockfree_fifo<Ply_sampler_msg, kSamplerQueueCapacity>>()),
      m_pool(std::make_unique<Ply_sampler_voice[]>(kSamplerVoicePool))
{
    setClock(kDefaultWholeNoteSeconds, 0.0, 0.0);
    m_free.reserve(kSamplerVoicePool);
    // Runs from 255 down to 0, so slot 0 ends up at the back of the free list. Testing before the
    // decrement keeps the unsigned index from wrapping.
    for (std::uint32_t i = kSamplerVoicePool; i-- > 0;)
        m_free.push_back(static_cast<std::uint16_t>(i));
    // Reserved here because render must not allocate: pushes within these capacities reuse the
    // storage and never move it.
    m_active.reserve(kSamplerVoicePool);
    m_pending.reserve(kSamplerVoicePool);
    m_ramps.reserve(kSamplerMaxRamps);
    m_effect_tracks.reserve(kSamplerMaxEffectTracks);
    m_effect_copy.reserve(kSamplerMaxEffectTracks);
    m_vst_host = getVstHost();
}

Ply_sampler::~Ply_sampler() = default;

// -- library ------------------------------------------------------------------

bool Ply_sampler::open(const PlaybackSettings& settings)
{
    setSampleRate(settings.sampleRate);
    // A negative setting becomes 0 before the cast; -1 cast directly would ask for 4294967295 MB.
    const auto megabytes = static_cast<std::uint32_t>(std::max(settings.sampleMemoryMb, 0));
    startSampleMemory(megabytes);
    if (megabytes == 0)
        logMessage(kLogErrors, u"Sampler: sample memory is set to 0 MB, so no sample can be loaded and every note "
                               u"ends at once");
    // The report is passed on only here, so it has to be set before open to reach sample memory.
    if (Ply_loader* memory = sampleMemory(); memory != nullptr && m_outstanding_report)
        memory->setOutstandingReport(m_outstanding_report);
    m_library_folders = settings.libraryFolders;
    if (!settings.userSoundFolder.empty())
        m_catalogue.scanLibraryFolders({settings.userSoundFolder});
    // The library folders are scanned only when the cache cannot be read, and the result is
    // written back so that the next open can use it.
    if (!m_catalogue.readDefinitionCache()) {
        m_catalogue.scanLibraryFolders(m_library_folders);
        m_catalogue.writeDefinitionCache();
    }
    finishLibrary();
    return true;
}

// Empties the render buffers and sets the batch size to 0, so setBatchSize must run again before
// anything can render.
void Ply_sampler::close()
{
    logMessage(kLogSampler, u"Sampler: closing link");
    m_batch_frames = 0;
    m_read_capacity = 0;
    m_decode = {};
    for (auto& source : m_source)
        source = {};
    m_positions = {};
    m_envelope = {};
    m_index_ramp = {};
    for (AudioBuffer& buffer : m_chain.buffers)
        freeAudioBuffer(buffer);
    freeAudioBuffer(m_scratch);
    stopSampleMemory();
}

void Ply_sampler::finishLibrary()
{
    // Fill-ins are applied even without sample memory; only the registration below needs it.
    m_catalogue.applyFillIns();
    if (sampleMemory() == nullptr)
        return;
    for (const auto& [id, set] : m_catalogue.m_sample_sets)
        set.registerSamples();
}

// Takes the render side's place as consumer of the queue, so it must not overlap a render. Waiting
// messages are thrown away unapplied.
void Ply_sampler::clearVoicesNow()
{
    Ply_sampler_msg m;
    // Each discarded message still counts as taken. Otherwise posted minus taken would stay too
    // high for good, and playEvent would refuse notes although the queue is empty.
    while (m_queue->pop(m))
        m_taken.fetch_add(1, std::memory_order_relaxed);
    clearLists();
}

// The order matters: voices name samples by id, so they go first, then the loaded samples, then
// the catalogue that defines them. The fresh scan replaces the cache before its samples are
// registered again.
void Ply_sampler::rescanSounds()
{
    clearVoicesNow();
    if (Ply_loader* memory = sampleMemory())
        memory->releaseAll();
    m_catalogue.clear();
    m_catalogue.scanLibraryFolders(m_library_folders);
    m_catalogue.writeDefinitionCache();
    finishLibrary();
}

void Ply_sampler::writeSoundIndex(const ustring& folder)
{
    Ply_sound_catalogue::writeFolderPackFiles(folder);
}

void Ply_sampler::writeSoundPacks(const ustring& folder)
{
    m_catalogue.writeSoundPacks(folder);
}

void Ply_sampler::setSoundFolders(const std::vector<ustring>& folders)
{
    if (folders == m_library_folders)
        return;
    // Stored before the request goes out, since the rescan it leads to reads this list. Nothing is
    // scanned here, and an unchanged list causes no rebuild.
    m_library_folders = folders;
    if (m_rebuild_request)
        m_rebuild_request();
}

void Ply_sampler::setBatchSize(std::uint32_t frames)
{
    // A voice reads up to four source frames per output frame, plus the
    // frame before and one to interpolate towards.
    m_batch_frames = frames;
    // With 512 frames this gives 2050 source frames, so m_decode holds 4100 samples for two
    // channels and each m_source channel 2054 floats.
    m_read_capacity = 4 * frames + 2;
    m_decode.assign(2 * std::size_t{m_read_capacity}, 0);
    // The previous frame, the frames read, and room to interpolate past them.
    for (auto& source : m_source)
        source.assign(m_read_capacity + 4, 0.0f);
    m_positions.assign(frames, 0.0f);
    m_envelope.assign(frames, 0.0f);
    // Holds 0, 1, 2 and so on up to frames - 1 as floats, computed once per batch size.
    m_index_ramp.resize(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        m_index_ramp[i] = static_cast<float>(i);
    for (AudioBuffer& buffer : m_chain.buffers)
        allocAudioBuffer(buffer, 2, frames);
    allocAudioBuffer(m_scratch, 2, frames);
    allocateBatches(frames);
}

// -- sounds ---------------------------------------------------------------------

bool Ply_sampler::canPlay(const Score_instrument& track, std::uint32_t technique) const
{
    const Ply_note_context context{m_catalogue, wholeNoteSeconds()};
    // The leading :: picks the free rules function; inside the class the plain name would find
    // only this member.
    return ::canPlay(context, track, technique);
}

bool Ply_sampler::hasSound(std::uint32_t sound_id) const
{
    return hasSoundTechnique(sound_id, 0);
}

bool Ply_sampler::hasSoundTechnique(std::uint32_t sound_id, std::uint32_t technique) const
{
    // The rules judge an instrument, not a bare id, so a placeholder track is made to carry the
    // sound id.
    Score_instrument track;
    track.makePlaceholder(kLinkBuiltIn3, sound_id);
    return canPlay(track, technique);
}

// Loads nothing: it only reports whether technique 0 of the instrument has a sound, whatever the
// document or variant.
bool Ply_sampler::prepareInstrument(std::uint32_t, const Score_instrument& instrument, std::uint32_t)
{
    return canPlay(instrument, 0);
}

void Ply_sampler::listMissingSounds(std::uint32_t document_id, std::vector<ustring>& names) const
{
    names.clear();
    // Held for the whole walk, so the channel table stays alive while its instruments are read.
    const Channel_reader reader(*this);
    forEachTableChannel([&](std::uint32_t document, const Score_instrument& instrument) {
        if (document != document_id || instrument.usesExternalMidi() || instrument.skipsSoundCheck() ||
            instrument.isSilentInstrument() || canPlay(instrument, 0))
            return;
        const ustring name(instrument.m_track_name.begin(), instrument.m_track_name.end());
        // Several tracks may share a name; it is listed once, in the order first met.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    });
}

// -- posting ----------------------------------------------------------------------

bool Ply_sampler::post(const Ply_sampler_msg& m)
{
    // A full queue drops the message instead of waiting. It is then not counted, so the counters
    // match what was really queued.
    if (!m_queue->push(m)) {
        postRealtimeLog(kLogErrors, u"Sampler: message queue full, message of kind %d dropped",
                        static_cast<std::uint32_t>(m.kind));
        return false;
    }
    m_posted.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Ids start at 1, and relaxed order is enough because only uniqueness matters. A note that is
// refused later still uses up its id, so gaps are normal.
std::uint32_t Ply_sampler::takeNoteId()
{
    return m_next_note_id.fetch_add(1, std::memory_order_relaxed);
}

void Ply_sampler::activateDocument(std::uint32_t)
{
    // The set removes duplicates and sorts, so the published list is ascending. Without a plug-in
    // host it is empty, which replaces any earlier list.
    std::set<std::uint32_t> tracks;
    if (m_vst_host != nullptr)
        m_vst_host->insertTracks(static_cast<std::int32_t>(documentId()), tracks);
    {
        std::lock_guard<std::mutex> lock(m_effect_writer);
        m_effect_source.publish(std::make_unique<std::vector<std::uint32_t>>(tracks.begin(), tracks.end()));
    }
    // Posted after publishing, so whoever handles the message finds the new list. The message
    // itself carries no tracks.
    post(message(Ply_sampler_msg_kind::effect_tracks));
}

void Ply_sampler::reset()
{
    post(message(Ply_sampler_msg_kind::reset));
}

void Ply_sampler::allNotesOff()
{
    post(message(Ply_sampler_msg_kind::all_notes_off));
}

void Ply_sampler::stopEvent(const Ply_play_event& event)
{
    // Only the note id travels. Stops skip playEvent's room check and may use the reserve, so they
    // still get through when new notes are refused.
    Ply_sampler_msg m = message(Ply_sampler_msg_kind::stop);
    m.voice.note_id = event.note_id;
    post(m);
}

void Ply_sampler::bendEvent(const Ply_play_event& event, float semitones)
{
    Ply_sampler_msg m = message(Ply_sampler_msg_kind::bend);
    m.voice.note_id = event.note_id;
    // NaN would pass through clamp unchanged, so any non-finite bend, infinity included, counts as
    // 0 semitones and gives a ratio of 1. A bend of 7 is held to 4.
    const float s = std::isfinite(semitones) ? std::clamp(semitones, -kMaxBendSemitones, kMaxBendSemitones) : 0.0f;
    m.bend_ratio = static_cast<float>(std::pow(kSemitoneRatio, static_cast<double>(s)));
    post(m);
}

void Ply_sampler::rampEvent(const Ply_hairpin_item& item)
{
    Ply_sampler_msg m = message(Ply_sampler_msg_kind::ramp);
    m.ramp.active = 1;
    m.ramp.track_ref = item.track_ref;
    m.ramp.layer = item.layer;
    m.ramp.start_time = item.start_time;
    m.ramp.end_time = item.end_time;
    m.ramp.start_dynamic = item.start_dynamic;
    m.ramp.end_dynamic = item.end_dynamic;
    post(m);
}

// -- the play flow ------------------------------------------------------------------

const Ply_envelope_instance* Ply_sampler::findEnvelope(std::uint32_t id, float seconds)
{
    if (id == 0)
        return nullptr;
    // Rounding down lets close durations share a curve: 0.0504 s and 0.0508 s both become 50 ms,
    // and the first one asked for shapes it. Zero, negative, NaN or too large values get key 0.
    const double ms = std::floor(static_cast<double>(seconds) * 1000.0);
    const auto duration_ms = ms > 0.0 && ms < 4294967295.0 ? static_cast<std::uint32_t>(ms) : 0u;
    const Ply_envelope_instance* found = nullptr;
    for (const Ply_envelope_instance& instance : m_envelopes) {
        if (instance.envelope_id == id && instance.duration_ms == duration_ms)
            found = &instance;
    }
    if (found != nullptr)
        return found;
    const Ply_envelope_source* source = m_catalogue.m_rules.findRuleEnvelope(id);
    if (source == nullptr)
        return nullptr;
    Ply_envelope_instance instance;
    instance.envelope_id = id;
    instance.duration_ms = duration_ms;
    if (!buildEnvelope(instance, *source, seconds, sampleRate()))
        return nullptr;
    m_envelopes.push_back(std::move(instance));
    return &m_envelopes.back();
}

// A missing envelope leaves a null pointer with length 0, so the two always agree.
void Ply_sampler::buildEnvelopes(Ply_sampler_voice& voice, const Ply_sampler_request& request)
{
    voice.attack_envelope = findEnvelope(request.attack_envelope, request.attack_seconds);
    voice.release_envelope = findEnvelope(request.release_envelope, request.release_seconds);
    voice.attack_position = voice.release_position = 0;
    voice.attack_length =
        voice.attack_envelope != nullptr ? static_cast<std::uint32_t>(voice.attack_envelope->curve.size()) : 0;
    voice.release_length =
        voice.release_envelope != nullptr ? static_cast<std::uint32_t>(voice.release_envelope->curve.size()) : 0;
}

// An urgent load goes through ensureLoaded in either mode; otherwise a request is queued, but not
// when offline, where the call does nothing.
void Ply_sampler::loadAhead(std::uint32_t sample_id, std::uint32_t frames, bool now, bool pin)
{
    Ply_loader* memory = sampleMemory();
    if (memory == nullptr)
        return;
    if (now)
        memory->ensureLoaded(sample_id, frames, pin);
    else if (!isOffline())
        memory->requestLoad(sample_id, frames, pin);
}

// Queues a release voice under the main note's id. False means nothing was posted; playEvent
// ignores that, so a note can sound without its release.
bool Ply_sampler::fillReleaseVoice(const Ply_play_event& event, const Ply_sampler_request& request,
                                   const Ply_sample_set& set, const Score_instrument& track, std::uint32_t note_id)
{
    Ply_sampler_msg m = message(Ply_sampler_msg_kind::pending_release);
    m.voice.row = static_cast<std::uint32_t>(event.row);
    m.voice.track_ref = track.m_track_ref;
    m.voice.layer = event.layer;
    m.voice.note_id = note_id;
    buildEnvelopes(m.voice, request);
    if (!fillVoice(event, request, set, sampleRate(), tuningOffset(), m.voice))
        return false;
    // Set after fillVoice so that this value stands whatever the fill put there.
    m.voice.follows_ramps = false;
    if (!post(m))
        return false;
    loadAhead(m.voice.sample_id, m.voice.position + kSamplerLoadAhead, false, false);
    return true;
}

// Builds the whole note first and posts its start last, after any release voices. The caller's
// note_id is written only on success; string_num and decay may already have changed when a later
// step fails.
bool Ply_sampler::playEvent(Ply_play_event& event)
{
    // The reader keeps the table alive for the whole note: a copy of the
    // instrument would allocate on the dispatcher thread.
    const Channel_reader reader(*this);
    const Score_instrument* found = findChannel(event);
    if (found == nullptr)
        return false;
    const Score_instrument& track = *found;
    const std::uint32_t note_id = takeNoteId();
    Ply_sampler_msg start = message(Ply_sampler_msg_kind::start);
    start.voice.row = static_cast<std::uint32_t>(event.row);
    start.voice.track_ref = event.track_ref;
    start.voice.layer = event.layer;
    start.voice.note_id = note_id;
    // Room for the whole note, or none of it is posted.
    const std::uint64_t used = m_posted.load(std::memory_order_relaxed) - m_taken.load(std::memory_order_relaxed);
    // New notes may use 4096 - 2304 = 1792 places. With 1789 waiting, three more just fit; with
    // 1790 the note is refused. Counting the full three up front keeps a release from being queued
    // without its start.
    if (used + kMessagesPerNote > kSamplerQueueCapacity - kSamplerQueueReserve) {
        postRealtimeLog(kLogErrors, u"Sampler: message queue full, note %u not played", note_id);
        return false;
    }

    Ply_sampler_request request;
    const Ply_note_context context{m_catalogue, wholeNoteSeconds()};
    prepareNote(context, track, event, request);
    buildEnvelopes(start.voice, request);
    const Ply_sample_set* set = chooseMainSet(context, track, event, request);
    if (set == nullptr) {
        logMessage(kLogSampler, u"Sampler: no sample set found for instrument %u, %s", track.m_instrument_id,
                   event.pitch.toString().c_str());
        return false;
    }
    // A reference into the message, so everything changed below, glides included, goes out with
    // post(start).
    Ply_sampler_voice& voice = start.voice;
    if (!fillVoice(event, request, *set, sampleRate(), tuningOffset(), voice))
        return false;
    event.string_num = static_cast<std::uint8_t>(set->m_string_num);
    if (event.load_now)
        loadAhead(voice.sample_id, voice.position + kSamplerLoadAhead, true, false);
    // Two cases leave decay as the caller set it: a ringing set with a release pitch, and a
    // non-ringing set with m_single_shot_stop.
    if (set->letRing() && !request.has_release_pitch)
        event.decay = true;
    else if (!set->letRing() && !set->m_single_shot_stop)
        event.decay = false;

    if (request.attack_number != 0) {
        if (const Ply_sample_set* attack = chooseAttackSet(context, track, event, request)) {
            Ply_sampler_voice scratch;
            if (fillVoice(event, request, *attack, sampleRate(), tuningOffset(), scratch)) {
                // The main sample moves to the chained fields before the attack sample takes its
                // place; the other order would lose it. Only sample id and end come from the
                // attack set, its loop is cleared, and gains and pitch stay those of the main
                // voice. If the attack cannot be filled, the main sample stays where it was.
                voice.chained_sample_id = voice.sample_id;
                voice.chained_end = voice.end_frame;
                voice.chained_loop_begin = voice.loop_begin;
                voice.chained_loop_end = voice.loop_end;
                voice.sample_id = scratch.sample_id;
                voice.end_frame = scratch.end_frame;
                voice.loop_begin = 0;
                voice.loop_end = 0;
                if (event.load_now)
                    loadAhead(scratch.sample_id, kSamplerLoadAhead, true, false);
            }
        }
    }
    if (request.release_number != 0 && schedulesReleaseSamples(track)) {
        if (const Ply_sample_set* release = chooseReleaseSet(context, track, event, request))
            fillReleaseVoice(event, request, *release, track, note_id);
    }
    if (request.has_release_pitch) {
        // A copy, so the caller's event keeps its own pitch while the main set is filled again at
        // the release pitch.
        Ply_play_event copy = event;
        copy.pitch = request.release_pitch;
        fillReleaseVoice(copy, request, *set, track, note_id);
    }
    buildGlides(event.bend_curve, sampleRate(), voice.glides);
    if (!post(start))
        return false;
    event.note_id = note_id;
    return true;
}

// Runs the rules ahead of time purely to fill the envelope cache, so that playEvent finds the
// curves instead of building them while notes are going out.
void Ply_sampler::prepareNotes(const std::vector<Ply_play_event>& notes)
{
    const Channel_reader reader(*this);
    const Ply_note_context context{m_catalogue, wholeNoteSeconds()};
    for (const Ply_play_event& note : notes) {
        // As the dispatcher sends it: the row is the note's document.
        const Score_instrument* track = findChannel(note.document_id, static_cast<std::uint32_t>(note.track_ref));
        if (track == nullptr)
            continue;
        Ply_play_event event = note;
        event.row = std::int32_t(note.document_id);
        Ply_sampler_request request;
        prepareNote(context, *track, event, request);
        findEnvelope(request.attack_envelope, request.attack_seconds);
        findEnvelope(request.release_envelope, request.release_seconds);
    }
}

// Follows playEvent's choice of sets but posts nothing and leaves the caller's event alone.
void Ply_sampler::preloadEvent(const Ply_play_event& original, bool now, std::uint32_t pin)
{
    if (sampleMemory() == nullptr)
        return;
    const Channel_reader reader(*this);
    const Score_instrument* found = findChannel(original);
    if (found == nullptr)
        return;
    const Score_instrument& track = *found;
    Ply_play_event event = original;
    Ply_sampler_request request;
    const Ply_note_context context{m_catalogue, wholeNoteSeconds()};
    prepareNote(context, track, event, request);
    // The voice is a throwaway: filling it reveals which sample would play and from which frame. A
    // null set is skipped.
    auto prime = [&](const Ply_sample_set* set) {
        Ply_sampler_voice voice;
        if (set != nullptr && fillVoice(event, request, *set, sampleRate(), tuningOffset(), voice))
            loadAhead(voice.sample_id, voice.position + kSamplerLoadAhead, now, pin != 0);
    };
    prime(chooseMainSet(context, track, event, request));
    if (request.attack_number != 0)
        prime(chooseAttackSet(context, track, event, request));
    if (request.release_number != 0)
        prime(chooseReleaseSet(context, track, event, request));
}
