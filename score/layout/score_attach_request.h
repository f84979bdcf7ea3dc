#pragma once
// Score_attach_request: what a connector asks of an object's attachPoint:
// which end and side, what kind of connector, which note item, and the
// connector's current rectangle. Caller's thread.

#include "score/layout/score_layout_types.h"

#include <cstdint>

enum class Score_attach_end : std::uint8_t { Start, End };

enum class Score_attach_side : std::uint8_t { Above, Below };

enum class Score_attach_kind : std::uint8_t {
    // The outermost item of the side, whatever its type.
    OuterItem,
    Tie,
    // Slurs, phrases and the other curves drawn like them.
    Curve,
    Hairpin,
    BracketAtHeads,
    BracketAtStem,
    Beam,
    OctaveLine,
    // The line kinds: slides into and out of the note, and the two lines of
    // guitar tie techniques. SlideInto and GuitarLineBefore run leftward from
    // the note, the other two rightward.
    SlideInto,
    SlideOutOf,
    GuitarLineBefore,
    GuitarLineAfter,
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
    // Hairpins: the start stands further right (far), the end further left
    // (back).
    bool m_far = false;
    bool m_back = false;
    // Ties: the tie sits over (under) the head rather than beside it, or is
    // asked to stand clear beside it.
    bool m_over_head = false;
    bool m_under_head = false;
    bool m_beside_head = false;
    bool m_avoid_collisions = false;
    // Slurs: the curve comes from a grace note before this one.
    bool m_from_grace = false;
    // Its corner relative to the attach point; an object may move it clear
    // of its own regions.
    TRect m_rect;
};

// The line kinds, and the jazz bend after the note, that run rightward from
// the note.
inline bool attachLineRunsRight(Score_attach_kind kind)
{
    return kind == Score_attach_kind::SlideOutOf || kind == Score_attach_kind::GuitarLineAfter ||
           kind == Score_attach_kind::JazzBendAfter;
}
