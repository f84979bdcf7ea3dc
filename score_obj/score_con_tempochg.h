#pragma once
// Score_con_tempochg: a gradual tempo change shown as text ("accel.",
// "rit." or the packet's own), with the tempo it leads to in parentheses
// while hidden items are revealed. No line; system-wide. Made from one
// tempo-change region; drags do nothing. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_con_stretchmarks.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>

// "Tempo change type" codes.
inline constexpr std::int32_t kTempoChangeNone = ENUM_TEMPO_CHANGE_TYPE_NONE;
inline constexpr std::int32_t kTempoChangeAccel = ENUM_TEMPO_CHANGE_TYPE_ACCEL;
inline constexpr std::int32_t kTempoChangeRitard = ENUM_TEMPO_CHANGE_TYPE_RITARD;

class Score_con_tempochg : public Score_con_stretchmarks {
public:
    std::int32_t m_tempochg_type = kTempoChangeNone;
    ustring m_text;
    // Measured at the first draw while right is 0.
    TBounds m_text_bounds;
    // "(bpm)" of the tempo the change leads to.
    ustring m_tweak_text;
    TBounds m_tweak_bounds;

    Score_con_tempochg() = default;
    ~Score_con_tempochg() override;

    // Fills the connector from the region: type, text, the tweak from the
    // tempo in force at the region's start (90 without one) times "Adjust
    // bpm", then the region reading; false (delete it) when that refuses.
    bool build(const Score_document& document, Score_system& system, std::int32_t staff_idx,
               const TRegion_pair& region);

    Score_connector* clone() const override;
    bool isSystemWide() const override;
    bool marksPlaybackFlow() const override;
    const char* typeName() const override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

private:
    Score_con_tempochg(const Score_con_tempochg&) = default;
};
