#pragma once
// The base of every playback link (the sampler, the VST instrument link, the
// MIDI links). The dispatcher owns the links and drives them through the
// virtual operations; the base keeps what all links share: the document
// binding, sample rate, level and transport clock, the channel tables that
// say which instrument a link plays for each track, the rules store, the
// batch buffers and the messages recorded while a render records.
//
// Channel tables are read by the audio and dispatcher threads while a
// compiling window thread changes them: every change builds a new table set
// and publishes it by one atomic exchange, so readers take no lock.

#include "dsp/audio_buffer.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/sampler/ply_rule_tree.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"
#include "util/published.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Ply_mixer_interface;
struct PlaybackSettings;
struct Ply_play_event;

// "Playback link" numbering of the link kinds.
inline constexpr std::int32_t kLinkTypeSampler = 3;
inline constexpr std::int32_t kLinkTypeVsti = 5;
inline constexpr std::int32_t kLinkTypeRewireMidi = 17;
inline constexpr std::int32_t kLinkTypeMidiA = 18;
inline constexpr std::int32_t kLinkTypeMidiExport = 22;

// One document's table: track reference -> the instrument the link plays.
using Ply_channel_map = std::unordered_map<std::uint32_t, Score_instrument>;

// Every document's table, kept by document id. Tables of documents that did
// not change are shared between successive sets.
struct Ply_channel_tables {
    std::vector<std::pair<std::uint32_t, std::shared_ptr<const Ply_channel_map>>> documents;

    const Ply_channel_map* find(std::uint32_t document_id) const noexcept;
};

class Ply_link {
public:
    Ply_link();
    Ply_link(const Ply_link&) = delete;
    Ply_link& operator=(const Ply_link&) = delete;
    virtual ~Ply_link();

    // -- virtual operations, in slot order ---------------------------------
    virtual std::int32_t linkType() const = 0;
    virtual bool rendersAudio() const = 0;
    // Start-up, dispatcher thread.
    virtual bool open(const PlaybackSettings& settings) = 0;
    virtual void close() = 0;
    // With the destination's rate, whenever a destination opens.
    virtual void setSampleRate(float rate) { m_sample_rate = rate; }
    virtual void setBatchSize(std::uint32_t /*frames*/) {}
    // Compiling thread: whether the link can play the instrument.
    virtual bool prepareInstrument(std::uint32_t document_id, const Score_instrument& instrument,
                                   std::uint32_t variant) = 0;
    // After a compile, the new document id already set.
    virtual void activateDocument(std::uint32_t document_id) = 0;
    // Forget sounding notes and pending messages.
    virtual void reset() = 0;
    virtual bool canPlayInstrument(std::uint32_t /*instrument_id*/) { return true; }
    virtual bool canPlayInstrumentVariant(std::uint32_t /*instrument_id*/, std::uint32_t /*variant*/) { return true; }
    // Dispatcher thread. False: the note is refused.
    virtual bool playEvent(Ply_play_event& event) = 0;
    virtual void stopEvent(const Ply_play_event& event) = 0;
    virtual void bendEvent(const Ply_play_event& event, float semitones) = 0;
    virtual void allNotesOff() = 0;
    // Dispatcher thread.
    virtual void controlEvent(const Ply_controller_item& /*item*/) {}
    virtual void preloadEvent(const Ply_play_event& /*event*/, bool /*now*/, std::uint32_t /*argument*/) {}
    // Interface thread, under the play lock, once a compile has installed its
    // lists: makes now what playing these notes would otherwise make on the
    // dispatcher thread.
    virtual void prepareNotes(const std::vector<Ply_play_event>& /*notes*/) {}
    virtual void sendTimedMessage(const Ply_timed_message& /*message*/) {}
    // Dispatcher thread, dynamics ramps of the compiled score.
    virtual void rampEvent(const Ply_hairpin_item& /*item*/) {}
    // Compiling thread, the sampler only. The link records each item's
    // resolved path and duration in it.
    virtual void setAudioAttachments(std::vector<Ply_attached_audio_item>& /*items*/) {}
    virtual void preloadAudioAttachment(const ustring& /*file_name*/, bool /*now*/, std::uint32_t /*argument*/) {}
    // Dispatcher thread.
    virtual void playAudioAttachment(const Ply_attached_audio_item& /*item*/, double /*offset_seconds*/) {}
    virtual void stopAudioAttachments() {}
    virtual bool loadAudioAttachment(const ustring& /*path*/, ustring& /*error*/) { return false; }
    // Mixer or device thread: produce or flush one batch, handing each track
    // to mixer.route. Allocates nothing, takes no lock another thread holds
    // long. Runs inside renderBatch, which keeps the channel tables alive.
    virtual void render(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept = 0;
    virtual void rescanSounds() {}
    virtual void writeSoundIndex(const ustring& /*folder*/) {}
    // Sampler link, interface thread under the play lock: the names of the
    // document's instruments that have no sounds in the library.
    virtual void listMissingSounds(std::uint32_t /*document_id*/, std::vector<ustring>& names) const { names.clear(); }
    virtual void writeSoundPacks(const ustring& /*folder*/) {}
    virtual void setSoundFolders(const std::vector<ustring>& /*folders*/) {}
    // Dispatcher thread.
    virtual void transportChanged(const Ply_transport_state& /*state*/) {}
    // After the compile has refilled the rules store.
    virtual void rulesChanged() {}
    // Four-character codes of the score sections this link plays; the
    // compiler collects them. None by default.
    virtual std::vector<std::uint32_t> sectionCodes() const { return {}; }

    // -- the mixer's entry: render with the channel tables held ------------
    // Mixer or device thread.
    void renderBatch(Ply_mixer_interface& mixer, std::uint32_t frames) noexcept;

    // -- binding, level, clock ---------------------------------------------
    // Set under the dispatcher's play lock; any thread reads it (the render
    // threads while a window thread binds).
    void setDocument(std::uint32_t document_id) { m_document_id.store(document_id, std::memory_order_relaxed); }
    std::uint32_t documentId() const { return m_document_id.load(std::memory_order_relaxed); }
    float sampleRate() const { return m_sample_rate; }
    // Dispatcher thread: the global tuning in cents, -100..100, which the
    // sampler adds to the pitch of every note it starts from then on.
    void setTuningOffset(float cents) { m_tuning_offset = cents; }
    float tuningOffset() const { return m_tuning_offset; }
    void setOffline(bool on) { m_offline = on; }
    bool isOffline() const { return m_offline; }
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    // Dispatcher after a transport change; the mixer before every render.
    void setClock(double whole_note_seconds, double score_time, double stamp_time) noexcept;
    // Any thread; the render and display threads write it while links read.
    double wholeNoteSeconds() const { return m_whole_note_seconds.load(std::memory_order_relaxed); }
    double scoreTime() const { return m_score_time.load(std::memory_order_relaxed); }
    double stampTime() const { return m_stamp_time.load(std::memory_order_relaxed); }

    // -- batch buffers -----------------------------------------------------
    // Dispatcher thread, while no render runs: every batch buffer and the
    // extra one get bufferChannelCount() channels of frames.
    void allocateBatches(std::uint32_t frames);
    std::uint32_t bufferChannelCount() const { return m_buffer_channels; }
    std::vector<AudioBuffer>& batchBuffers() { return m_batch_buffers; }
    AudioBuffer& extraBuffer() { return m_extra_buffer; }

    // -- channel tables ----------------------------------------------------
    // Compiling thread. Each builds new tables and publishes them; they wait
    // only for a render or look-up that began before the exchange.
    void resetChannels(std::uint32_t document_id);
    // Inserts or overwrites the instrument under its track reference.
    void setChannel(std::uint32_t document_id, const Score_instrument& instrument);
    // The track's name and mixer settings over the stored copy, when the
    // document's table holds its reference.
    void updateChannel(std::uint32_t document_id, const Score_track& track);
    // Outputs that no longer exist fall back to the first pair.
    void clampOutputs(std::uint32_t document_id, std::uint32_t output_pair_count);

    // Keeps the channel tables that the calling thread looks at alive. The
    // look-ups below may be made only while one lives on the calling thread
    // (renderBatch holds one), or on the compiling thread itself.
    class Channel_reader {
    public:
        explicit Channel_reader(const Ply_link& link) noexcept : m_reader(link.m_tables) {}

    private:
        Published<Ply_channel_tables>::Reader m_reader;
    };
    // Null when the document or the track has no entry.
    const Score_instrument* findChannel(std::uint32_t document_id, std::uint32_t track_ref) const noexcept;
    const Score_instrument* findChannel(const Ply_play_event& event) const noexcept;
    std::uint32_t soloCount(std::uint32_t document_id) const noexcept;
    // Instruments of one document's table, for metering set-up; any order.
    template <class Visit>
    void forEachChannel(std::uint32_t document_id, Visit visit) const
    {
        Channel_reader reader(*this);
        if (const Ply_channel_map* map = m_tables.peek()->find(document_id)) {
            for (const auto& [ref, instrument] : *map)
                visit(instrument);
        }
    }

    // Every document's instruments: visit(document id, instrument). Only
    // under a Channel_reader (render holds one), like the look-ups above.
    template <class Visit>
    void forEachTableChannel(Visit visit) const
    {
        for (const auto& [document_id, map] : m_tables.peek()->documents) {
            for (const auto& [ref, instrument] : *map)
                visit(document_id, instrument);
        }
    }

    // -- rules -------------------------------------------------------------
    // Empty unless path names an existing folder.
    void setDocumentFolder(const std::filesystem::path& path);
    const std::filesystem::path& documentFolder() const { return m_document_folder; }
    void clearRules() { m_rules.clearRulesStore(); }
    // The rule sets of one rules text, under id (a "Rules ID" or a track
    // reference); the parse's result.
    bool addRules(const std::string& rules_text, std::uint32_t id);
    const Ply_rule_tree& rules() const { return m_rules; }
    // A regular file not named with a leading dot whose extension, lower-
    // cased, is exactly ".prules".
    static bool isRulesFile(const std::filesystem::path& path);

    // -- recording ---------------------------------------------------------
    void clearRecorded();
    void copyRecorded(std::vector<Ply_recorded_message>& out) const;

protected:
    // A MIDI link's send while recording: keeps the message with the clock's
    // stamp time instead.
    void record(std::uint32_t track_ref, const Ply_midi_message& message);
    // Subclasses that render per-channel buffers add theirs before
    // allocateBatches sizes them.
    void addBatchBuffer() { m_batch_buffers.emplace_back(); }

    std::filesystem::path m_custom_rules_folder;
    std::uint64_t m_custom_rules_time = 0;

private:
    // Compiling thread, under m_channel_lock: the new tables with the
    // document's table replaced by change(copy of it).
    template <class Change>
    void changeTable(std::uint32_t document_id, bool create, Change change);

    float m_sample_rate = 0.0f;
    std::atomic<std::uint32_t> m_document_id{0};
    // Serialises the writers of the channel tables; no reader takes it.
    std::mutex m_channel_lock;
    std::uint32_t m_buffer_channels = 2;
    float m_tuning_offset = 0.0f;
    std::atomic<double> m_whole_note_seconds{0.0};
    std::atomic<double> m_score_time{0.0};
    std::atomic<double> m_stamp_time{0.0};
    std::filesystem::path m_document_folder;
    Ply_rule_tree m_rules;
    Published<Ply_channel_tables> m_tables;
    std::vector<AudioBuffer> m_batch_buffers;
    AudioBuffer m_extra_buffer;
    bool m_offline = false;
    bool m_recording = false;
    mutable std::mutex m_recorded_lock;
    std::vector<Ply_recorded_message> m_recorded;
};
