#pragma once
// Score_con_octave: an octave line, the "8va", "8vb", "15ma" or "15mb"
// glyph followed by a dashed line and a hook that closes it towards the
// staff. Made from the part's octave regions; drawn above the staff for the
// upward types and below for the downward ones, whatever the region's side.
// Body id 1 in pick mode; vertical adjustment and drags are those of the
// stretch markings. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_con_stretchmarks.h"

#include <cstdint>

// "Octave type" codes.
inline constexpr std::int32_t kOctaveTypeNone = ENUM_OCTAVE_TYPE_NONE;
inline constexpr std::int32_t kOctaveType8va = ENUM_OCTAVE_TYPE_8VA;
inline constexpr std::int32_t kOctaveType8vb = ENUM_OCTAVE_TYPE_8VB;
inline constexpr std::int32_t kOctaveType15ma = ENUM_OCTAVE_TYPE_15MA;
inline constexpr std::int32_t kOctaveType15mb = ENUM_OCTAVE_TYPE_15MB;

class Score_con_octave : public Score_con_stretchmarks {
public:
    std::int32_t m_octave_type = kOctaveTypeNone;
    // The glyph drawn at the start; 1 (none) for a type without one.
    std::int32_t m_glyph_id = 1;

    Score_con_octave() = default;
    ~Score_con_octave() override;

    Score_connector* clone() const override;
    // False when the packet has no "Octave type" (logged), the system has no
    // frames or a region position has a divisor of 0 (logged).
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
};
