#pragma once
// The sampler's voice: one sounding sample (a note's main sample, possibly
// after an attack sample, a release sample waiting for its note's stop, or an
// attached audio file), with its read position, gains, envelopes and pitch
// glides; the dynamics ramps that move voice gains; and the fixed-size
// message that carries either from the dispatcher thread to render. All are
// plain values copied by bytes through a lock-free queue.

#include <cstdint>

struct Ply_envelope_instance;
class Ply_sample_set;

// Glide programs hold at most this many points and runs; a longer bend
// curve is cut with a log line when the note starts.
inline constexpr std::uint32_t kMaxGlidePoints = 32;
inline constexpr std::uint32_t kMaxGlideRuns = 8;

// One pitch step: spread steps multiply the ratio by factor every frame of
// the step; the others jump by factor once and hold for their frames.
struct Ply_glide_point {
    double factor = 1.0;
    std::uint32_t frames = 0;
    bool spread = false;
};

// Points first..first + count - 1 played passes times (a vibrato repeats).
struct Ply_glide_run {
    std::uint16_t first = 0;
    std::uint16_t count = 0;
    std::uint32_t passes = 1;
};

struct Ply_glide_program {
    Ply_glide_point points[kMaxGlidePoints];
    Ply_glide_run runs[kMaxGlideRuns];
    std::uint32_t point_count = 0;
    std::uint32_t run_count = 0;
    // Where playing has got to.
    std::uint32_t run = 0;
    std::uint32_t point = 0;
    std::uint32_t pass = 0;
    std::uint32_t elapsed = 0;

    bool empty() const noexcept { return run >= run_count; }
    void clear() noexcept
    {
        run_count = 0;
        point_count = 0;
        run = point = pass = elapsed = 0;
    }
};

struct Ply_sampler_voice {
    std::uint32_t row = 0;
    std::uint32_t track_ref = 0;
    std::uint8_t layer = 0;
    std::uint32_t note_number = 0;
    std::uint32_t note_id = 0;
    std::uint32_t sample_id = 0;
    bool attached_audio = false;
    std::uint32_t chained_sample_id = 0;
    std::uint32_t chained_end = 0;
    std::uint32_t chained_loop_begin = 0;
    std::uint32_t chained_loop_end = 0;
    std::uint32_t channels = 0;
    std::uint32_t end_frame = 0;
    std::uint32_t frame_size = 0;
    // Equal when the sample does not loop.
    std::uint32_t loop_begin = 0;
    std::uint32_t loop_end = 0;
    std::int32_t codec = 0;
    float dynamic_gain = 0.0f;
    float track_level_gain = 0.0f;
    bool follows_ramps = false;
    float volume_gain = 0.0f;
    // Output frames of silence before the voice starts.
    std::uint32_t delay = 0;
    // Next source frame.
    std::uint32_t position = 0;
    bool releasing = false;
    const Ply_envelope_instance* attack_envelope = nullptr;
    const Ply_envelope_instance* release_envelope = nullptr;
    std::uint32_t attack_position = 0;
    std::uint32_t attack_length = 0;
    std::uint32_t release_position = 0;
    std::uint32_t release_length = 0;
    bool finished = false;
    // Source frames per output frame.
    float current_ratio = 1.0f;
    float start_ratio = 1.0f;
    // Read position within [0, 1) past the previous frame.
    float fraction = 0.0f;
    float previous[2] = {0.0f, 0.0f};
    std::int32_t frames_rendered = 0;
    Ply_glide_program glides;
    const Ply_sample_set* sample_set = nullptr;

    bool loops() const noexcept { return loop_end > loop_begin; }
    // Loop end when looping, else the end frame.
    std::uint32_t readLimit() const noexcept { return loops() ? loop_end : end_frame; }
};

struct Ply_sampler_ramp {
    std::uint32_t active = 0;
    std::uint32_t track_ref = 0;
    std::uint8_t layer = 0;
    // Whole notes.
    double start_time = 0.0;
    double end_time = 0.0;
    double span_start = 0.0;
    double span_end = 1.0;
    double spare = 1.0;
    // Fractional dynamic levels, as Ply_sample_set::gainAt takes them.
    float start_dynamic = 0.0f;
    float end_dynamic = 0.0f;
};

enum class Ply_sampler_msg_kind : std::int32_t {
    start = 1,
    stop = 2,
    bend = 3,
    ramp = 4,
    pending_release = 5,
    effect_tracks = 6,
    reset = 7,
    all_notes_off = 8,
    stop_attached = 9,
};

struct Ply_sampler_msg {
    std::int32_t kind = 0;
    Ply_sampler_voice voice;
    Ply_sampler_ramp ramp;
    // Kind 3: the bend's ratio.
    float bend_ratio = 1.0f;
};
