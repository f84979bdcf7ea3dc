#pragma once
// The built-in sampler: the playback link that plays note events as voices
// of recorded samples from the sound library, and attached audio files as
// voices of their own. It owns the catalogue (sample sets, rules store,
// fill-ins) and starts and stops sample memory.
//
// Two threads use it at once. The dispatcher thread calls the event
// operations; they prepare each note under the playback rules, set its
// voices up and post them as fixed-size messages into a lock-free queue.
// The mixer thread (or a driver callback rendering for it) calls render,
// which alone touches sounding voices: it applies the queued messages,
// renders the voices track by track, runs each track's insert effects,
// gain and pan and routes it. Render allocates nothing, takes no lock and
// logs through the real-time log queue.
//
// Library operations (open, rescanSounds, setSoundFolders, the pack
// writers) and setBatchSize run on the dispatcher's control side while no
// render runs and no event is posted.

#include "dsp/audio_buffer.h"
#include "playback/dispatcher/ply_link.h"
#include "playback/sampler/ply_envelope.h"
#include "playback/sampler/ply_sample_def.h"
#include "playback/sampler/ply_sampler_voice.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_ssd_reader.h"
#include "util/lockfree_fifo.h"
#include "util/published.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class Ply_vst_host;
struct Ply_sampler_request;

inline constexpr std::uint32_t kSamplerVoicePool = 256;
// Messages waiting for render: many batches' worth. New notes may fill the
// queue only up to the reserve, which holds a stop for every note queued
// and every voice sounding, so a stalled render never strands a note.
inline constexpr std::size_t kSamplerQueueCapacity = 4096;
inline constexpr std::size_t kSamplerQueueReserve = kSamplerQueueCapacity / 2 + kSamplerVoicePool;
inline constexpr std::uint32_t kSamplerMaxRamps = 256;
inline constexpr std::uint32_t kSamplerMaxEffectTracks = 512;
// Frames asked for ahead of a voice's position.
inline constexpr std::uint32_t kSamplerLoadAhead = 32768;
inline constexpr std::uint32_t kAttachedAudioFirstId = 40000;

// What the sampler keeps of an attached audio file.
struct Ply_attached_record {
    std::uint32_t sample_id = 0;
    Ply_sample_def def;
};

class Ply_sampler final : public Ply_link {
public:
    Ply_sampler();
    ~Ply_sampler() override;

    // -- Ply_link ------------------------------------------------------------
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return true; }
    bool open(const PlaybackSettings& settings) override;
    void close() override;
    void setBatchSize(std::uint32_t frames) override;
    bool prepareInstrument(std::uint32_t document_id, const Score_instrument& instrument,
                           std::uint32_t variant) override;
    // Posts the effect tracks of the active row.
    void activateDocument(std::uint32_t document_id) override;
    void reset() override;
    bool canPlayInstrument(std::uint32_t sound_id) override { return hasSound(sound_id); }
    bool playEvent(Ply_play_event& event) override;
    void stopEvent(const Ply_play_event& event) override;
    void bendEvent(const Ply_play_event& event, float semitones) override;
    void allNotesOff() override;
    void rampEvent(const Ply_hairpin_item& item) override;
    void preloadEvent(const Ply_play_event& event, bool now, std::uint32_t pin) override;
    // Builds the attack and release envelopes the notes' rules ask for.
    void prepareNotes(const std::vector<Ply_play_event>& notes) override;
    void setAudioAttachments(std::vector<Ply_attached_audio_item>& items) override;
    void preloadAudioAttachment(const ustring& resolved_path, bool now, std::uint32_t pin) override;
    void playAudioAttachment(const Ply_attached_audio_item& item, double offset_seconds) override;
    void stopAudioAttachments() override;
    bool loadAudioAttachment(const ustring& path, ustring& error) override;
    void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept override;
    void rescanSounds() override;
    void writeSoundIndex(const ustring& folder) override;
    void listMissingSounds(std::uint32_t document_id, std::vector<ustring>& names) const override;
    void writeSoundPacks(const ustring& folder) override;
    void setSoundFolders(const std::vector<ustring>& folders) override;

    // -- sounds ----------------------------------------------------------------
    // Dispatcher thread.
    bool canPlay(const Score_instrument& track, std::uint32_t technique) const;
    bool hasSound(std::uint32_t sound_id) const;
    bool hasSoundTechnique(std::uint32_t sound_id, std::uint32_t technique) const;

    // -- what the dispatcher wires -------------------------------------------
    // Handed to sample memory when open starts it (loader thread calls it).
    void setOutstandingReport(std::function<void(std::uint32_t)> report) { m_outstanding_report = std::move(report); }
    // Asked when the library must be scanned again; the dispatcher stops the
    // mixer and calls rescanSounds.
    void setRebuildRequest(std::function<void()> request) { m_rebuild_request = std::move(request); }

    // -- library ---------------------------------------------------------------
    Ply_sound_catalogue& catalogue() { return m_catalogue; }
    const Ply_sound_catalogue& catalogue() const { return m_catalogue; }
    // After the catalogue changed: fill-ins, then every sample registered
    // with sample memory.
    void finishLibrary();

    // -- inspection: the render thread, or while no render runs ---------------
    std::size_t activeVoiceCount() const { return m_active.size(); }
    std::size_t pendingVoiceCount() const { return m_pending.size(); }
    std::size_t rampCount() const { return m_ramps.size(); }
    const Ply_sampler_voice& activeVoice(std::size_t i) const { return m_pool[m_active[i]]; }
    const Ply_sampler_voice& pendingVoice(std::size_t i) const { return m_pool[m_pending[i]]; }
    std::size_t effectTrackCount() const { return m_effect_tracks.size(); }
    const std::map<ustring, Ply_attached_record>& attachedAudio() const { return m_attached; }
    void setVstHost(Ply_vst_host* host) { m_vst_host = host; }

private:
    // Dispatcher thread.
    // False, logged, when the queue is full.
    bool post(const Ply_sampler_msg& message);
    std::uint32_t takeNoteId();
    void buildEnvelopes(Ply_sampler_voice& voice, const Ply_sampler_request& request);
    const Ply_envelope_instance* findEnvelope(std::uint32_t id, float seconds);
    bool fillReleaseVoice(const Ply_play_event& event, const Ply_sampler_request& request, const Ply_sample_set& set,
                          const Score_instrument& track, std::uint32_t note_id);
    void loadAhead(std::uint32_t sample_id, std::uint32_t frames, bool now, bool pin);
    void clearVoicesNow();

    // Render thread (ply_sampler_render.cpp).
    void applyMessages() noexcept;
    void applyMessage(const Ply_sampler_msg& message) noexcept;
    void insertActive(std::uint16_t slot) noexcept;
    bool takeSlot(const Ply_sampler_voice& voice, std::uint16_t& slot) noexcept;
    void clearLists() noexcept;
    void takeEffectTracks() noexcept;
    void renderVoices(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept;
    void renderVoice(Ply_sampler_voice& voice, AudioBuffer& out, std::uint32_t frames) noexcept;
    std::uint32_t gatherFrames(Ply_sampler_voice& voice, std::uint32_t sample_id, std::uint32_t first,
                               std::uint32_t count, std::uint32_t at, std::uint32_t& resident) noexcept;
    std::uint32_t runFrames(Ply_sampler_voice& voice, AudioBuffer& out, std::uint32_t count, std::uint32_t offset,
                            std::uint32_t avail, std::uint32_t& consumed) noexcept;
    void applyRamps() noexcept;
    void trackPath(Ply_mixer_interface& mixer, std::uint32_t row, std::uint32_t track_ref,
                   std::uint32_t frames) noexcept;
    void dropFinished() noexcept;

    // Dispatcher side.
    std::vector<ustring> m_library_folders;
    Ply_sound_catalogue m_catalogue;
    std::atomic<std::uint32_t> m_next_note_id{1};
    // Shared with render through the voices' pointers; never pruned.
    std::list<Ply_envelope_instance> m_envelopes;
    std::map<ustring, Ply_attached_record> m_attached;
    std::function<void(std::uint32_t)> m_outstanding_report;
    std::function<void()> m_rebuild_request;
    std::mutex m_effect_writer;
    Published<std::vector<std::uint32_t>> m_effect_source;

    // The queue between the two sides.
    std::unique_ptr<Lockfree_fifo<Ply_sampler_msg, kSamplerQueueCapacity>> m_queue;
    std::atomic<std::uint64_t> m_posted{0};
    std::atomic<std::uint64_t> m_taken{0};

    // Render side: voices live in the pool; the lists hold pool indexes.
    std::unique_ptr<Ply_sampler_voice[]> m_pool;
    std::vector<std::uint16_t> m_free;
    std::vector<std::uint16_t> m_active;
    std::vector<std::uint16_t> m_pending;
    std::vector<Ply_sampler_ramp> m_ramps;
    std::vector<std::uint32_t> m_effect_tracks;
    std::vector<std::uint32_t> m_effect_copy;
    bool m_pool_dry_reported = false;

    // Render buffers, sized by setBatchSize: kSamplerReadFactor x frames
    // source frames per channel and the track chain.
    std::uint32_t m_batch_frames = 0;
    std::uint32_t m_read_capacity = 0;
    std::vector<std::int16_t> m_decode;
    std::vector<float> m_source[2];
    std::vector<float> m_positions;
    std::vector<float> m_envelope;
    std::vector<float> m_index_ramp;
    BufferChain m_chain;
    AudioBuffer m_scratch;
    Ply_ssd_reader m_direct;
    Ply_vst_host* m_vst_host = nullptr;
};
