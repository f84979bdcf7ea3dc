#pragma once
// Score_con_trill: a trill line, the trill glyph (with the ornament's
// accidental) followed by a wavy line. Made from the part's trill regions.
// Body id 1 in pick mode; vertical adjustment and drags are those of the
// stretch markings. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_con_stretchmarks.h"

#include <cstdint>

// "Ornament accidental" codes.
inline constexpr std::int32_t kOrnamentAccidentalNone = ENUM_ORNAMENT_ACCIDENTAL_NONE;
inline constexpr std::int32_t kOrnamentAccidentalNatural = ENUM_ORNAMENT_ACCIDENTAL_NATURAL;
inline constexpr std::int32_t kOrnamentAccidentalFlat = ENUM_ORNAMENT_ACCIDENTAL_FLAT;
inline constexpr std::int32_t kOrnamentAccidentalSharp = ENUM_ORNAMENT_ACCIDENTAL_SHARP;

// The trill glyph of an "Ornament accidental" code: "Trill sharp", "Trill
// natural", "Trill flat", else "Trill Normal".
std::int32_t trillGlyph(std::int32_t accidental);

class Score_con_trill : public Score_con_stretchmarks {
public:
    std::int32_t m_accidental = kOrnamentAccidentalNone;

    Score_con_trill() = default;
    ~Score_con_trill() override;

    Score_connector* clone() const override;
    // False when the system has no frames or a region position has a
    // divisor of 0 (logged); a missing "Ornament accidental" means none.
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
};
