#pragma once
// The audio engine's summing stage. Once per batch it asks every playback
// link to render, routes each track by the solo and mute rules to the
// master, its direct outputs, its sends and the plug-in strips that take it
// as their source, processes the strips, buses and master, keeps the meters
// and export taps, applies the master fade and hands the device-output
// buffer to the destination.
//
// Three drivers: a destination with a thread of its own calls
// destinationReady and the mixer thread renders; a driver callback calls
// renderNow and the batch renders on its thread; an export calls
// renderOffline from the dispatcher's thread.
//
// Real time: mixBlock allocates nothing and takes no lock another thread
// holds long. The tracks (channel list, master copy, strip references, solo
// counts) are built off the audio thread and published by one atomic swap;
// the meter table is a fixed array behind a short spin lock.

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_mixer_tracks.h"
#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/rewire/ply_rewire_mixer.h"
#include "text/ustring.h"
#include "util/app_thread_win.h"
#include "util/published.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class Ply_destination;
class Ply_link;
class Ply_render_base;
class Ply_vst_host;

// What the mixer asks of the dispatcher.
class Ply_mixer_host {
public:
    virtual ~Ply_mixer_host();
    // Destination and driver threads: the clock of the latest request, ms.
    virtual void setAudioClock(std::uint32_t milliseconds) noexcept = 0;
    // Audio thread: the destination is a ReWire host and no export runs.
    virtual bool isLiveReWireOutput() const noexcept = 0;
    // Audio thread: the row (document) whose tracks play.
    virtual std::int32_t activeRow() const noexcept = 0;
};

// A spin lock: a compare-and-swap from 0 to 1, yielding between attempts.
class Ply_spin_lock {
public:
    void lock() noexcept;
    bool tryLock() noexcept;
    void unlock() noexcept;

private:
    std::atomic<std::int32_t> m_state{0};
};

struct MeterReading {
    std::int32_t track_ref = 0;  // 0: never written
    bool updated = false;
    bool clip_left = false;  // latched at a peak of 1.0 until resetClip
    bool clip_right = false;
    float peak_left = 0.0f;
    float peak_right = 0.0f;
    float reserved_levels[2] = {0.0f, 0.0f};
    float hold_left = 0.0f;  // the last peak that reached 0.7
    float hold_right = 0.0f;
    float hold_time = 0.0f;  // seconds rendered when a hold was taken
};

// One export tap to open: a file and the track it records (100 the master).
struct Ply_render_tap {
    ustring path;
    std::uint32_t track_ref = 0;
};

// A writer for an export format, or none for a format without one.
using Ply_render_factory = std::shared_ptr<Ply_render_base> (*)(int format);

inline constexpr std::size_t kMixerLinks = 32;
inline constexpr std::size_t kMixerMeters = 512;
// Peaks at or above these are held, and latch the clip flag.
inline constexpr float kMeterHoldLevel = 0.7f;
inline constexpr float kMeterClipLevel = 1.0f;

// Seconds of silent output, while stopped, after which the destination may
// stop pulling.
inline constexpr double kOutputRestSeconds = 1.0;

// Whole notes the positions may run past the last ones the dispatcher set.
inline constexpr double kTransportLookAhead = 0.25;

// Master fade states.
inline constexpr std::int32_t kFadeSteady = 1;
inline constexpr std::int32_t kFadeOut = 2;
inline constexpr std::int32_t kFadeIn = 3;
inline constexpr std::int32_t kFadeDip = 4;
inline constexpr std::int32_t kFadeDropIn = 5;

class Ply_mixer : public App_thread_win, public Ply_mixer_interface {
public:
    // host may be null (no clock, no live ReWire, row 0); the VST host is the
    // process's.
    explicit Ply_mixer(Ply_mixer_host* host = nullptr);
    ~Ply_mixer() override;

    // -- Ply_mixer_interface -----------------------------------------------
    std::int32_t destinationReady() override;
    std::int32_t renderNow(std::uint32_t frames) override;
    void resetReadyCount() override;
    std::uint32_t batchFrames() const override { return m_batch_frames; }
    // Audio thread, inside a render.
    void findReWireChannels(const std::string& device_name, std::vector<const Score_channel*>& channels) override;
    // Audio thread, inside a render.
    void route(const AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) override;
    bool trackLevelsBypassed() const override { return m_track_levels_bypassed.load(std::memory_order_relaxed); }
    // After kOutputRestSeconds of silent batches, while stopped.
    bool outputIdle() const noexcept override;

    // -- dispatcher thread -------------------------------------------------
    void applySettings(const PlaybackSettings& settings);
    // The 33rd and later links are ignored.
    void addLink(Ply_link* link);
    void clearLinks();
    // The mixer owns the destination from here.
    void setDestination(std::unique_ptr<Ply_destination> destination);
    void releaseDestination();
    // The destination's block frames; 0 without one.
    std::uint32_t requestBufferSize(std::uint32_t frames);
    void startDestination();
    // The destination's own control panel, when a destination is open.
    void showDestinationPanel();
    // Stops the destination and waits up to five batches for renders to end.
    void drain();
    void setSampleRate(float rate) { m_sample_rate = rate; }
    // While no render runs. The ReWire host's prepare result.
    bool allocateBatches(std::uint32_t output_channels, std::uint32_t frames);
    void setTransport(bool playing, double whole_note_seconds, double position, double elapsed);
    // Sound is due (a request carried out, Play, a fade): the output counts
    // its silence anew and a destination that rests resumes.
    void wakeOutput() noexcept;
    // Build new tracks and publish them; wait only for a render that began
    // before the swap.
    void setTracks(const std::vector<Score_channel>& channels);
    void updateChannel(const Score_track& track);
    void setInstrumentSoloCount(std::uint32_t count) { m_instrument_solos.store(count, std::memory_order_relaxed); }
    bool anySoloActive() const;
    std::int32_t inputChannelCount() const;
    void startFade(std::int32_t state, float seconds);
    std::int32_t fadeState() const { return m_fade_state.load(std::memory_order_relaxed); }
    float fadeLevel() const { return static_cast<float>(m_fade_level.load(std::memory_order_relaxed)); }
    bool isFading() const;
    void setOutputLevel(float dB) { m_output_level.store(dB, std::memory_order_relaxed); }
    void setOutputMute(bool on) { m_output_mute.store(on ? 1 : 0, std::memory_order_relaxed); }
    void setTrackLevelsBypassed(bool on) { m_track_levels_bypassed.store(on, std::memory_order_relaxed); }
    void requestTempo(double value);
    void requestStop();
    void requestPosition(double value, const ustring& text, std::int32_t number);

    // -- meters: interface threads -----------------------------------------
    // False, list empty, when meters are off or a render holds the lock now.
    bool getMeters(std::vector<MeterReading>& readings);
    void resetClip(std::int32_t track_ref);
    // Waits for a render that holds the meter lock.
    void syncMeters();

    // -- export: dispatcher thread, while no destination renders ----------
    // False at once when the format has no writer; a writer that fails adds
    // its error text and gets no tap.
    bool openRenderTaps(int format, const std::vector<Ply_render_tap>& taps, std::vector<ustring>& errors);
    // Finishes every writer, even after one fails. False when one could not
    // finish its file, its error text added to errors (its target stays).
    bool closeRenderTaps(std::vector<ustring>& errors);
    // Drops every writer unfinished (a cancelled or failed render): their
    // targets stay as they were.
    void dropRenderTaps();
    void renderOffline(std::uint32_t frames);
    // The writers for taps; createRenderer's (WAV and MP3) by default.
    void setRenderFactory(Ply_render_factory factory) { m_render_factory = factory; }

    // -- ReWire host --------------------------------------------------------
    bool openReWireHost(ustring& error, std::uint32_t block_size);
    bool closeReWireHost();
    bool canCloseReWireHost(ustring& error) { return m_rewire.isCloseOK(error); }
    bool reWireHostOpen() const { return m_rewire.isOpen(); }
    bool reWireRealTimeExport() const { return false; }
    void listReWireChannels(std::vector<Score_channel>& channels) { m_rewire.listReWireChannels(channels); }

    // -- tests and diagnostics --------------------------------------------
    void setVstHost(Ply_vst_host* host) { m_vst_host = host; }
    double scorePosition() const { return m_position.load(std::memory_order_relaxed); }
    double elapsedPosition() const { return m_elapsed.load(std::memory_order_relaxed); }
    double secondsRendered() const { return m_seconds_rendered; }
    std::int32_t readyCount() const { return m_ready_count.load(); }

    // A change of the tracks in progress: holds the writers' lock and a copy
    // of the current tracks; commit publishes it. setTracks and updateChannel
    // are one each. Dispatcher thread.
    class Tracks_update {
    public:
        explicit Tracks_update(Ply_mixer& mixer);
        void setTracks(const std::vector<Score_channel>& channels);
        void updateChannel(const Score_track& track);
        void commit();

    private:
        Ply_mixer& m_mixer;
        std::unique_lock<std::mutex> m_lock;
        std::unique_ptr<Ply_mixer_tracks> m_next;
    };

protected:
    bool onThreadStart() override;
    bool run() override;
    void cleanup() override;
    std::uint32_t runOnce() override;
    void onWake() override;

private:
    float effectiveRate() const;
    std::uint32_t outputChannelsNow() const noexcept;
    // The render, piece by piece (ply_mixer_render.cpp). Audio thread.
    void mixBlock(std::uint32_t frames) noexcept;
    void giveVstHostTiming() noexcept;
    void clearBuffers(std::uint32_t frames) noexcept;
    void resetMeterPeaks() noexcept;
    void markMetersUpdated() noexcept;
    void stepFade() noexcept;
    void renderLinks(std::uint32_t frames) noexcept;
    void renderReWire(std::uint32_t frames) noexcept;
    void processStrips(std::uint32_t frames) noexcept;
    void processMaster(std::uint32_t frames) noexcept;
    void outputStage(std::uint32_t frames) noexcept;
    void advanceTime(std::uint32_t frames) noexcept;
    // The device output's channels, before its level: silent frames add up.
    void countSilence(std::uint32_t channels, std::uint32_t frames) noexcept;
    void fillTaps(std::uint32_t frames) noexcept;
    void applyLevels(AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) noexcept;
    bool clipProtectionOn() const noexcept;
    void meter(std::int32_t track_ref, const AudioBuffer& buffer, std::uint32_t frames) noexcept;
    // Under the meter lock. Null when the table is full.
    MeterReading* findOrAddReading(std::int32_t track_ref) noexcept;
    Ply_render_base* findTap(std::uint32_t track_ref) const noexcept;
    // Readings for every track the next batches may meter.
    void prepareMeters(const Ply_mixer_tracks& tracks);

    Ply_mixer_host* m_host;
    Ply_vst_host* m_vst_host;
    PlaybackSettings m_settings;
    float m_sample_rate = 0.0f;
    std::uint32_t m_batch_frames = 0;
    std::atomic<std::int32_t> m_ready_count{0};
    std::atomic<bool> m_playing{false};
    std::atomic<double> m_whole_note_seconds{1.0};
    std::atomic<double> m_position{0.0};
    std::atomic<double> m_position_limit{kTransportLookAhead};
    std::atomic<double> m_elapsed{0.0};
    std::atomic<double> m_elapsed_limit{kTransportLookAhead};
    std::atomic<std::uint64_t> m_frames_since_change{0};
    double m_seconds_rendered = 0.0;
    std::uint64_t m_tap_frames = 0;
    std::atomic<bool> m_raise_priority{false};
    std::atomic<bool> m_track_levels_bypassed{false};
    // Set by wakeOutput, taken by the next batch.
    std::atomic<bool> m_output_woken{false};
    // Frames of silent output since the last sound or wake.
    std::atomic<std::uint64_t> m_silent_frames{0};
    // A ReWire host's devices sound on their own: the output keeps pulling.
    std::atomic<bool> m_rewire_host_open{false};

    std::unique_ptr<Ply_destination> m_destination;
    std::array<std::atomic<Ply_link*>, kMixerLinks> m_links{};
    Ply_rewire_mixer m_rewire;

    AudioBuffer m_scratch;
    // The track buffer after clip protection (channels 0 and 1).
    AudioBuffer m_route_buffer;
    BufferChain m_master_chain;
    AudioBuffer m_master_output;
    AudioBuffer m_device_output;
    std::vector<BufferChain> m_strips;

    std::mutex m_tracks_lock;
    Published<Ply_mixer_tracks> m_tracks;
    // The tracks of the render in progress; audio thread only.
    const Ply_mixer_tracks* m_live_tracks = nullptr;
    std::atomic<std::uint32_t> m_instrument_solos{0};

    std::atomic<std::int32_t> m_fade_state{kFadeSteady};
    // dB; kept in double so that a fade's steps add up to its full range.
    std::atomic<double> m_fade_level{0.0};
    std::atomic<double> m_fade_step{0.0};
    std::atomic<float> m_output_level{0.0f};
    std::atomic<std::int32_t> m_output_mute{0};

    Ply_spin_lock m_render_lock;
    Ply_spin_lock m_meter_lock;
    bool m_master_meter = true;
    bool m_track_meter = true;
    std::array<MeterReading, kMixerMeters> m_meters{};
    std::size_t m_meter_count = 0;

    bool m_taps_open = false;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<Ply_render_base>>> m_taps;
    Ply_render_factory m_render_factory;
};
