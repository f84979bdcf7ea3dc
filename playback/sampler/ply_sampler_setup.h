#pragma once
// Setting a voice up for a note: the sample for the pitch with its ratio
// (transposition, tuning offset and the sample's rate against the link's),
// delay, start offset, gains and ramp behaviour; and the glide program of
// the note's bend curve. Dispatcher thread, before the voice is posted.

#include "playback/sampler/ply_sampler_voice.h"

#include <cstdint>

class Ply_sample_set;
struct Ply_bend_curve;
struct Ply_play_event;
struct Ply_sampler_request;

// Ratio of one semitone.
inline constexpr double kSemitoneRatio = 1.0594631;

// False, logged, when the set has no sample for the event's pitch.
bool fillVoice(const Ply_play_event& event, const Ply_sampler_request& request, const Ply_sample_set& set,
               float link_rate, float tuning_cents, Ply_sampler_voice& voice);
// Appends the curve's segments to the voice's glide program; false (logged)
// when they do not all fit, the program then holding those that did.
bool buildGlides(const Ply_bend_curve& curve, float link_rate, Ply_glide_program& program);
// Audio thread: the factor to apply for the next batch of frames, moving the
// program on.
double stepGlides(Ply_glide_program& program, std::uint32_t frames) noexcept;
