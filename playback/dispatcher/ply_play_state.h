#pragma once
// The dispatcher thread's play state: cursors into the compiled lists, the
// positions and times of the run, the rate and its factors, and the flags of
// the live-performance mode. Plain values; dispatcher thread, except for the
// few direct flags that other threads read (playing, stopped at end) and the
// direct options they set before a run.

#include "playback/dispatcher/ply_play_event.h"
#include "score/values/score_pos.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// A seconds-per-whole-note rate: a quarter note at 90 per minute.
inline constexpr double kNeutralPace = 2.6666666666666665;
// Room for the count-in clicks: bars times beats of a measure, plus one.
inline constexpr std::size_t kCountInReserve = 256;

// A trigger of the live-performance mode that set the speed, for the tempo
// recording.
struct Ply_recorded_trigger {
    std::int32_t kind = 2;  // "Replay command": adjust tempo
    Score_pos position;
    double pace = 0.0;  // the tempo map's, seconds per whole note
    double ratio = 1.0;
    std::vector<double> ratios;
};

// A single pitch sounding by request.
struct Ply_held_pitch {
    Ply_play_event event;
    std::uint32_t pitch_id = 0;
};

// The last cycles' {ms, score time} pairs, oldest overwritten first.
class Ply_history_ring {
public:
    static constexpr std::size_t kCapacity = 256;
    struct Entry {
        std::uint32_t ms = 0;
        double rtime = 0.0;
    };

    void clear() noexcept
    {
        m_count = 0;
        m_next = 0;
    }
    void append(std::uint32_t ms, double rtime) noexcept
    {
        m_entries[m_next] = Entry{ms, rtime};
        m_next = (m_next + 1) % kCapacity;
        if (m_count < kCapacity)
            ++m_count;
    }
    std::size_t size() const noexcept { return m_count; }
    // 0 the oldest kept entry.
    const Entry& at(std::size_t i) const noexcept { return m_entries[(m_next + kCapacity - m_count + i) % kCapacity]; }
    const Entry& latest() const noexcept { return at(m_count - 1); }

private:
    std::array<Entry, kCapacity> m_entries{};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

// The (ms, score time) pairs of a whole run, for recording: a fixed table
// that never grows. When it is full every second pair goes and from then on
// only every second cycle is kept, so the pairs span the run at a coarser
// step; the newest pair always stands last.
class Ply_time_pairs {
public:
    static constexpr std::size_t kCapacity = 2048;

    void clear() noexcept
    {
        m_count = 0;
        m_stride = 1;
        m_skipped = 0;
    }
    void append(std::uint32_t ms, double rtime) noexcept
    {
        if (m_count > 0 && m_skipped + 1 < m_stride) {
            // Between kept pairs the newest replaces the last.
            ++m_skipped;
            m_entries[m_count - 1] = {double(ms), rtime};
            return;
        }
        m_skipped = 0;
        if (m_count == kCapacity) {
            for (std::size_t i = 1; i < kCapacity / 2; ++i)
                m_entries[i] = m_entries[2 * i];
            m_count = kCapacity / 2;
            m_stride *= 2;
        }
        m_entries[m_count++] = {double(ms), rtime};
    }
    std::size_t size() const noexcept { return m_count; }
    const std::pair<double, double>& at(std::size_t i) const noexcept { return m_entries[i]; }

private:
    std::array<std::pair<double, double>, kCapacity> m_entries{};
    std::size_t m_count = 0;
    std::size_t m_stride = 1;
    std::size_t m_skipped = 0;
};

struct Ply_play_state {
    // Cursors.
    std::uint32_t position_index = 0;
    std::uint32_t trigger_index = 0;
    std::uint32_t metronome_index = 0;
    std::uint32_t note_index = 0;
    std::uint32_t note_prefetch = 0;
    std::uint32_t timeline_index = 0;
    std::uint32_t timeline_prefetch = 0;
    std::uint32_t audio_index = 0;
    std::uint32_t controller_index = 0;
    std::uint32_t rehearsal_index = 0;
    std::uint32_t measure_index = 0;
    std::uint32_t count_in_index = 0;
    std::uint32_t change_index = 0;
    std::uint32_t ramp_index = 0;
    std::uint32_t pause_cursor = 0;

    // Positions.
    Score_pos current;
    Score_pos next;
    Score_pos end;
    Score_pos last;
    Score_pos trigger_next;
    Score_pos play_start;
    Score_pos play_end;
    Score_pos run_start;
    Score_pos reposition;
    Score_pos published;
    Score_pos pause_position;
    Score_pos last_click;
    Score_pos replay_position;
    Score_pos metronome_end;
    // Where the last run was stopped; null from the start of a run.
    Score_pos stop_position;
    Score_pos cue_position;

    // Wall times, ms of the millisecond clock; differences are unsigned.
    std::uint32_t play_start_time = 0;
    std::uint32_t position_time = 0;
    // 0: not yet planned. Host following moves it from the ReWire thread.
    std::atomic<std::uint32_t> next_position_due{0};
    std::uint32_t next_call = 0;
    std::uint32_t last_cycle_time = 0;
    std::uint32_t cycle_counter = 0;
    std::uint32_t anchor_time = 0;
    std::uint32_t pause_end = 0;
    std::uint32_t trigger_cooldown = 0;
    std::uint32_t audio_end_time = 0;
    bool anchor_valid = false;
    bool timecode_anchor_valid = false;
    double timecode_anchor_clock = 0.0;
    double timecode_anchor_seconds = 0.0;

    // Score times (whole notes) and the rate (seconds per whole note).
    double score_time = 0.0;
    double score_time_offset = 0.0;
    double elapsed = 0.0;
    double jumped_total = 0.0;
    double rate = kNeutralPace;
    double tempo_map_rate = kNeutralPace;
    double follow_factor = 1.0;
    double trigger_speed = 1.0;
    double speed_factor = 1.0;
    double stored_rate = 0.0;
    // Both written by host following on the ReWire thread too.
    std::atomic<double> host_tempo{2.0};
    std::atomic<double> host_time{0.0};
    float volume_adjust = 0.0f;
    bool speed_is_one = true;

    // Run flags.
    std::atomic<bool> playing{false};
    std::atomic<bool> stopped_at_end{false};
    bool waiting_first_trigger = false;
    bool trigger_mode = false;
    bool tempo_follow = false;
    bool follow_on_next = false;
    bool hold = false;
    bool hold_pending = false;
    bool release_at_next = false;
    bool vamp_looping = false;
    bool first_jump_taken = false;
    bool hold_pause = false;
    bool trigger_jumped = false;
    std::atomic<bool> host_playing{false};
    std::atomic<bool> control_pending{false};
    std::atomic<bool> rendering{false};
    // The kind of the offline render in progress (0 none); the note export
    // (5) follows the score as written, taking no flow record.
    std::int32_t render_kind = 0;
    std::atomic<bool> locate_pending{false};
    bool preload = true;
    bool sustain_released = true;
    std::uint32_t loop_measures = 0;
    std::uint32_t lead_in_grace_max = 0;

    // Options set before a run, by other threads under the play lock.
    bool metronome_on = false;
    bool play_out_to_final = true;
    std::int32_t end_action = 2;
    bool end_flag = true;
    std::uint32_t count_in_bars = 0;
    std::uint32_t live_part = 0;
    std::uint8_t live_voice = 0;
    bool skip_live_part = false;
    float trigger_strength = -1.0f;
    double strength_in_low = 0.0;
    double strength_in_high = 1.0;
    double strength_out_low = -24.0;
    double strength_out_high = 24.0;
    // {part id, voice}; voice 0 stands for the whole part.
    std::set<std::pair<std::uint32_t, std::uint8_t>> voice_mutes;

    // Live performance: the wall times of the last triggers, oldest first.
    static constexpr std::size_t kTriggerTimes = 3;
    std::array<std::uint32_t, kTriggerTimes> trigger_times{};
    std::uint32_t trigger_time_count = 0;
    // The run start position is taken from the current one at the next trigger.
    bool save_position = false;
    bool at_pause = false;
    std::vector<Ply_recorded_trigger> recorded_triggers;

    // Read by the mixer while the dispatcher installs a score.
    std::atomic<std::uint32_t> playing_document{0};
    std::uint32_t flow_jumps = 0;
    std::vector<std::uint32_t> pass_counters;
    std::vector<std::uint32_t> count_in_clicks;

    // The metronome's two clicks (built at start-up by the link set-up).
    Ply_play_event accent_click;
    Ply_play_event normal_click;
};
