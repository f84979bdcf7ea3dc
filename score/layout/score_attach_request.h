#pragma once
// Score_attach_request: what a connector asks of an object's attachPoint:
// which end and side, what kind of connector, which note item, and the
// connector's current rectangle. Caller's thread.

#include "score/layout/score_layout_types.h"

#include <cstdint>

enum class Score_attach_end : std::uint8_t { Start, End };

enum class Score_attach_side : std::uint8_t { Above, Below };

enum class Score_attach_kind : std::uint8_t {
    Tie,
    // Slurs, phrases and the other curves drawn like them.
    Curve,
    Hairpin,
    BracketAtHeads,
    BracketAtStem,
    Beam,
    OctaveLine,
    SlideLine,
    GuitarTieLine,
    JazzBendBefore,
    JazzBendAfter,
    Melisma,
};

struct Score_attach_request {
    Score_attach_end m_end = Score_attach_end::Start;
    Score_attach_side m_side = Score_attach_side::Above;
    Score_attach_kind m_kind = Score_attach_kind::Tie;
    // The note item to attach to (1000 + i for note i of a chord).
    std::int32_t m_objsub = 0;
    float m_curve_bias = 0.0f;
    bool m_avoid_collisions = false;
    TRect m_rect;
};
