#pragma once
// What a MIDI link's dispatcher side hands its render side, and what the
// render side keeps between blocks: fixed-size plain records and tables of
// fixed capacity, so that render never allocates. A table that is full
// drops what does not fit; the link counts it.

#include "playback/dispatcher/ply_link_records.h"
#include "playback/sampler/ply_dynamic_map.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A level map copied by value (levels 0..13), for the render side.
struct Ply_level_table {
    std::array<double, 14> values{};
    std::int32_t min_level = kDynamicDefault;
    std::int32_t max_level = kDynamicDefault;

    static Ply_level_table from(const Ply_dynamic_map& map) noexcept;
    // As evaluateLevelMap: held within the bounds, linear between levels.
    float valueAt(float level) const noexcept;
};

// A straight line from (start_time, start) to (end_time, end); before and
// after it the nearer end; the start when both times are equal.
struct Ply_time_line {
    double start_time = 0.0;
    double end_time = 0.0;
    double start = 0.0;
    double end = 0.0;

    double at(double time) const noexcept;
};

struct Ply_midi_ramp {
    std::uint32_t track_ref = 0;
    std::uint8_t channel = 1;  // 1..16
    std::uint8_t controller = 0;
    bool has_hach = false;
    std::uint8_t last_sent = 0;
    // Levels over score time, and controller values over score time.
    Ply_time_line levels;
    Ply_time_line values;
};

struct Ply_midi_trill {
    std::uint32_t play_id = 0;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    std::uint8_t channel_index = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    std::uint8_t alternation = 0;
    std::int32_t interval = 0;
    std::int32_t delay = 0;  // frames
    std::int32_t period = 0;  // frames
    std::uint32_t elapsed = 0;
};

struct Ply_midi_command {
    enum class Kind : std::uint8_t {
        // Send message now.
        send,
        // Queue or send a timed message.
        timed,
        add_ramp,
        // Rebase every ramp of track and channel on a note that starts
        // (note_start .. note_end, value hach, through levels).
        rebase_ramps,
        clear_ramps,
        start_trill,
        stop_trill,
    };
    Kind kind = Kind::send;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    double time = 0.0;
    Ply_midi_message message;
    Ply_midi_ramp ramp;
    Ply_midi_trill trill;
    // rebase_ramps.
    std::uint8_t channel = 0;
    std::uint8_t channel_index = 0;
    std::uint8_t hach = 0;
    double note_start = 0.0;
    double note_end = 0.0;
    Ply_level_table levels;
};

inline constexpr std::size_t kMidiRampCapacity = 128;
inline constexpr std::size_t kMidiTrillCapacity = 256;
inline constexpr std::size_t kMidiTimedCapacity = 1024;

// A list of plain records in fixed storage, in order.
template <class T, std::size_t Capacity>
struct Ply_fixed_list {
    std::array<T, Capacity> items{};
    std::size_t count = 0;

    bool full() const noexcept { return count == Capacity; }
    T* begin() noexcept { return items.data(); }
    T* end() noexcept { return items.data() + count; }
    // False, nothing inserted, when full.
    bool insert(std::size_t at, const T& item) noexcept
    {
        if (full() || at > count)
            return false;
        for (std::size_t i = count; i > at; --i)
            items[i] = items[i - 1];
        items[at] = item;
        ++count;
        return true;
    }
    bool push(const T& item) noexcept { return insert(count, item); }
    void erase(std::size_t at) noexcept
    {
        for (std::size_t i = at + 1; i < count; ++i)
            items[i - 1] = items[i];
        --count;
    }
    void clear() noexcept { count = 0; }
};

struct Ply_midi_timed_entry {
    double time = 0.0;
    std::uint32_t document_id = 0;
    std::uint32_t track_ref = 0;
    Ply_midi_message message;
};

struct Ply_midi_render_state {
    Ply_fixed_list<Ply_midi_ramp, kMidiRampCapacity> ramps;
    Ply_fixed_list<Ply_midi_trill, kMidiTrillCapacity> trills;
    Ply_fixed_list<Ply_midi_timed_entry, kMidiTimedCapacity> timed;
};
