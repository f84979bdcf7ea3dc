#pragma once
// What the playback rules decide for one note beside the changes they make
// to the event itself: envelopes, attack and release samples, the variant,
// volume, start offset and delay, how the note follows dynamics ramps, and a
// release pitch. Built and read on the dispatcher thread.

#include "score/values/score_flagset.h"
#include "score/values/score_pitch.h"

#include <cstdint>

// Hairpin modes: 2 follows ramps, 3 never does, others decide by the event.
inline constexpr std::int32_t kHairpinByEvent = 1;
inline constexpr std::int32_t kHairpinFollow = 2;
inline constexpr std::int32_t kHairpinNever = 3;

struct Ply_sampler_request {
    std::uint32_t attack_envelope = 0;
    float attack_seconds = 0.0f;
    std::uint32_t release_envelope = 0;
    float release_seconds = 0.0f;
    std::int32_t attack_number = 0;
    std::int32_t release_number = 0;
    std::int32_t variant = 0;
    // Legacy items claim the note's attack and release once each.
    std::int32_t attack_claim_variant = 0;
    std::int32_t release_claim_variant = 0;
    bool attack_claimed = false;
    bool release_claimed = false;
    // Linear.
    float volume_change = 1.0f;
    float sample_start_seconds = 0.0f;
    float initial_delay_seconds = 0.0f;
    bool has_release_pitch = false;
    std::int32_t hairpin_mode = kHairpinByEvent;
    Score_pitch release_pitch;
    Score_flagset flags;
};
