#pragma once
// Score_con_cresdim: a crescendo or diminuendo written as text ("cresc.",
// "dim." or the packet's own text) followed by a dashed line to the end of
// the marking, closed by a short vertical stroke. Made instead of a hairpin
// from a hairpin region drawn as text. Body id 1 in pick mode; vertical
// adjustment and drags are those of the stretch markings. Caller's thread.

#include "score/layout/score_con_stretchmarks.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>

struct Score_sys_staff;

// The "Cresc dim" text style.
inline constexpr std::int32_t kCresdimStyleId = 16;

// Where the line stands: page units, y upward.
struct Score_cresdim_shape {
    float start_x = 0.0f;
    float end_x = 0.0f;
    float y = 0.0f;
    // The glyph set's "Slide thickness".
    float width = 0.0f;
    bool start_detached = false;
    bool end_detached = false;
};

class Score_con_cresdim : public Score_con_stretchmarks {
public:
    // "Hairpin direction": 1 cresc., 2 dim.
    std::int32_t m_hairpin_dir = 1;
    ustring m_text;
    // Relative to the text origin; measured at the first draw while left
    // equals right.
    TBounds m_text_bounds;
    std::int32_t m_style_id = kCresdimStyleId;
    // Page units added to the start and end x.
    float m_dragoff_start = 0.0f;
    float m_dragoff_end = 0.0f;
    // Archived; cleared on attach.
    bool m_drag_bling_start = false;
    bool m_drag_bling_end = false;

    Score_con_cresdim() = default;
    ~Score_con_cresdim() override;

    // The copy measures its text again.
    Score_connector* clone() const override;
    // False when the packet has no "Hairpin direction" (logged), the system
    // has no frames or a region position has a divisor of 0 (logged).
    bool attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region) override;
    const char* typeName() const override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The line on the given staff of ctx.m_system; the default distance from
    // the staff alone with cursor_preview.
    Score_cresdim_shape shape(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, bool cursor_preview) const;
};
