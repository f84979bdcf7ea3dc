// Score_con_beam: drawing, outline, pick mode and region collection.
#include "score_obj/score_con_beam.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/values/score_dur.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <type_traits>

namespace {

// "Output element" codes.
constexpr std::int32_t kBeamDrawElementTrigger = 6;
constexpr std::int32_t kElementSnap = 15;
constexpr std::int32_t kBeamDrawElementSelectHandle = 29;

// Staff spaces.
constexpr float kPartialLength = 1.0f;
constexpr float kTremoloInset = 0.75f;
// At most this part of the gap between the stems at either end.
constexpr float kTremoloInsetShare = 0.25f;
// The four slash offsets are measured from the stem's centre and its beam end: the slash starts
// behind the stem and nearer the heads, and ends ahead of it and beyond the stem end. The steep
// rise is for beams that climb away from the heads.
constexpr float kSlashBack = 0.25f;
constexpr float kSlashForward = 0.75f;
constexpr float kSlashDrop = 0.75f;
constexpr float kSlashRiseSteep = 0.5f;
constexpr float kSlashRiseFlat = 0.25f;
// Outline margin with handles, and the handles' half size: the larger of
// this many units and three device pixels.
constexpr float kOutlineHandleMargin = 2.0f;
constexpr float kHandleHalf = 1.2f;
constexpr float kHandlePixels = 3.0f;

// The picked ids are held as 16-bit values, so the id is narrowed before the comparison.
bool selectedIdsHold(const std::vector<std::uint16_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), static_cast<std::uint16_t>(id)) != ids.end();
}

// The outer edge's interpolation between the two end stems, relative to
// the staff centre.
struct Edge_line {
    // x is a page coordinate with the pixel snap already in it; y leaves the staff centre out, so
    // a caller adds the centre to get a page height.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    // Beyond either end the height stays that of the nearer stem, so a partial beam that sticks
    // out past the last stem runs level there. From (10, 4) to (30, 8), x = 20 gives 6 and x = 35
    // gives 8. Stems at the same x would divide by zero, hence the early return.
    float at(float x) const
    {
        if (x0 == x1)
            return y0;
        const float clamped = std::clamp(x, std::min(x0, x1), std::max(x0, x1));
        return y0 + (y1 - y0) * (clamped - x0) / (x1 - x0);
    }
};

// A growing rectangle of page points.
struct Extent {
    // take sets all four sides together, so testing one of them is enough for empty. rect reads
    // them unchecked and must not be called before the first take.
    std::optional<float> left, right, bottom, top;
    void take(float x, float y)
    {
        left = left ? std::min(*left, x) : x;
        right = right ? std::max(*right, x) : x;
        bottom = bottom ? std::min(*bottom, y) : y;
        top = top ? std::max(*top, y) : y;
    }
    bool empty() const { return !left; }
    TRect rect() const { return TRect{*left, *bottom, *right - *left, *top - *bottom}; }
};

// One beam line: the band from (xa, ya) to (xb, yb) of signed thickness t.
struct Band {
    // y grows upward and t is subtracted from it: a positive t puts the body below the given edge,
    // a negative t above it.
    float xa, ya, xb, yb, t;
};

void fillBand(Canvas_output& canvas, const Band& band)
{
    canvas.beginPath();
    canvas.moveTo(band.xa, band.ya);
    canvas.lineTo(band.xb, band.yb);
    canvas.lineTo(band.xb, band.yb - band.t);
    canvas.lineTo(band.xa, band.ya - band.t);
    canvas.closePath();
    canvas.fill();
}

void takeBand(Extent& extent, const Band& band)
{
    extent.take(band.xa, band.ya);
    extent.take(band.xb, band.yb);
    extent.take(band.xb, band.yb - band.t);
    extent.take(band.xa, band.ya - band.t);
}

// Region collection and outlines can run with no canvas; x then passes through unchanged and the
// reported shift is zero, so callers need no separate path.
float beamDrawSnapCenter(const Canvas_output* canvas, float x, float* delta)
{
    if (canvas != nullptr)
        return canvas->snapToPixelCenter(x, delta);
    if (delta != nullptr)
        *delta = 0.0f;
    return x;
}

// The note's count is taken over the frame's rhythmic unit and reduced: count 2 in a frame of 8 is
// 1/4 and gives 4, while count 1 gives 8. Without a frame the divisor is 1.
std::uint32_t reducedDivisor(const Score_object& note, const Score_frame* frame)
{
    Score_dur offset(static_cast<std::uint32_t>(note.m_rh_count),
                     frame != nullptr ? static_cast<std::uint32_t>(frame->m_rhythmic_lcm) : 1u);
    reduceDuration(offset);
    return offset.m_divis;
}

Beam_note_facts factsOf(const Score_object& note, const Score_frame* frame)
{
    Beam_note_facts facts;
    facts.nflags = note.flagCount();
    facts.tuplet_status = note.tupletStatus();
    facts.beam_overrides = note.beamOverrides();
    facts.reduced_divisor = reducedDivisor(note, frame);
    return facts;
}

// What one draw asks of a beam position, each asked once: the loop over the
// notes asks of each note as the next one and again as the one it draws.
// The answers are the layout's, which the drawing does not change.
struct Beam_position {
    bool anchored = false;
    Score_object* object = nullptr;
    Score_frame* frame = nullptr;
    float dx = 0.0f;
    std::optional<float> end_x;
    std::optional<float> stem_x;
    std::optional<Beam_note_facts> facts;
};

// The positions of one draw, on the stack for a beam of usual length; only
// as many made as the beam has.
class Beam_positions {
public:
    // Up to 16 positions are built in place in the raw buffer; from 17 on the vector holds them.
    // Entries in the buffer are never destroyed, which is why the type must stay trivially
    // destructible.
    explicit Beam_positions(std::size_t count)
    {
        if (count > kOnStack) {
            m_more.resize(count);
            m_at = m_more.data();
        } else {
            for (std::size_t i = 0; i < count; ++i)
                new (m_first + i * sizeof(Beam_position)) Beam_position;
            m_at = std::launder(reinterpret_cast<Beam_position*>(m_first));
        }
    }
    // m_at may point into the object's own buffer, so a copy would refer to the storage of its
    // source.
    Beam_positions(const Beam_positions&) = delete;
    Beam_positions& operator=(const Beam_positions&) = delete;
    Beam_position& operator[](std::size_t index) { return m_at[index]; }

private:
    static_assert(std::is_trivially_destructible_v<Beam_position>);
    static constexpr std::size_t kOnStack = 16;
    alignas(Beam_position) unsigned char m_first[kOnStack * sizeof(Beam_position)];
    std::vector<Beam_position> m_more;
    Beam_position* m_at = nullptr;
};

}  // namespace

// Works in one of four ways: it appends an outline and returns, collects regions without painting,
// paints flat id colours for picking, or paints normally. An outline request wins over region
// collection. In each of them the attachment x of both end notes is stored first, for a later
// drop. The context's frame is moved from note to note on the way and is put back on the start
// frame at the end; its staff index stays on the beam's staff.
void Score_con_beam::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (m_start.cp_nframe == Pos::kNoFrame || m_end.cp_nframe == Pos::kNoFrame || ctx.m_system == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    Score_frame* start_frame = system.getFrame(m_start.cp_nframe);
    if (start_frame == nullptr)
        return;
    ctx.m_frame = start_frame;
    if (m_staff_idx != kNoStaff)
        ctx.m_staff_idx = m_staff_idx;
    const Score_sys_staff* staff_record = system.findStaff(staffKey());
    float dx_a = 0.0f;
    float dx_b = 0.0f;
    // anchorObject moves ctx.m_frame as a side effect. The start note is asked last, so the
    // context ends up on its frame.
    Score_object* b = anchorObject(ctx, m_end, dx_b);
    Score_object* a = anchorObject(ctx, m_start, dx_a);
    const bool outline = options.m_outline_only;
    const bool collect = options.m_collect_regions && !outline;
    Canvas_output* canvas = ctx.m_canvas;
    // A missing canvas is accepted only for outlines and region collection; the painting code
    // below relies on this and uses the pointer unchecked whenever collect is false.
    if (staff_record == nullptr || a == nullptr || b == nullptr || (canvas == nullptr && !outline && !collect))
        return;
    const Score_sys_staff& staff = *staff_record;
    static const Canvas_glyphset fallback;
    const Canvas_glyphset& set = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(m_is_small) : fallback;
    const float space = staff.m_spc;
    const float center = staff.m_center;
    const float S = staff.m_scaling * set.m_stem_thickness;
    // Note positions are kept relative to the start frame, and this snapped origin is added once
    // to each to get a page x.
    const float xL = canvas != nullptr ? canvas->snapToPixel(start_frame->m_x) : start_frame->m_x;
    // g points away from the heads: +1 for a beam above, -1 for one below. Adding g times a length
    // moves outward and subtracting it moves towards the heads, so one set of formulas serves both
    // sides.
    const float g = m_conn_above ? 1.0f : -1.0f;
    const float t = set.m_beam_thickness;
    const float T = g * t;
    const float d = set.m_beam_spacing;

    // This has to come before the heights and attachments are read below, since the layout
    // rewrites m_start_qspc, m_end_qspc and the stem ends.
    if (ctx.m_pair)
        layoutBeam(ctx);

    float snap = 0.0f;
    // beamAttachX answers relative to the context's frame, so the context must be on the note's
    // own frame before each call.
    anchorObject(ctx, m_start, dx_a);
    const float xa = beamAttachX(ctx, *a, true);
    m_start_x = xa;
    // The stem's centre is what gets snapped, and only the resulting shift is applied to the
    // beam's edge, so the edge keeps its place relative to the stem.
    beamDrawSnapCenter(canvas, a->hasStem() ? xa + S / 2.0f : xa, &snap);
    const float X0 = xa + xL + snap;
    anchorObject(ctx, m_end, dx_b);
    const float attach_b = beamAttachX(ctx, *b, false);
    const float xb = attach_b + dx_b;
    m_end_x = xb;
    beamDrawSnapCenter(canvas, b->hasStem() ? xb + S / 2.0f : xb, &snap);
    // The attachment is the left side of the stem; adding S takes the beam across the full width
    // of the last stem.
    const float X1 = xb + xL + snap + (b->hasStem() ? S : 0.0f);

    // Quarter spaces become page units here: with a space of 8 and a centre of 100, a height of 14
    // gives 14 * 8 / 4 + 100 = 128. The drag offsets are added on top, so a drag in progress shows
    // without changing the stored heights.
    float Y0 = (m_dragoff_start + m_start_qspc) * space / 4.0f + center;
    float Y1 = (m_dragoff_end + m_end_qspc) * space / 4.0f + center;
    // Taken before Y0 and Y1 are shifted further down, so edge keeps describing the outer edge for
    // all levels and stems.
    const Edge_line edge{X0, Y0 - center, X1, Y1 - center};
    // Signed depth of the single block that stands for the whole beam in the outline and in pick
    // mode; it grows with the highest level and extends from the outer edge towards the heads.
    const float H = g * (static_cast<float>(m_max_level) * d - t);

    if (outline) {
        const float pixel = canvas != nullptr ? canvas->devicePixel() : 0.0f;
        const float w = options.m_show_handles ? std::max(kOutlineHandleMargin, 3.0f * pixel) : 0.0f;
        const float one_space = ctx.m_layout != nullptr ? ctx.m_layout->spacesToUnits(1.0f) : space;
        anchorObject(ctx, m_start, dx_a);
        // The outline's sides come from the rhythmic positions of the end notes, not from their
        // stems: it runs from the start position to one staff space past the end position, widened
        // by w when handles show.
        const float xs =
            start_frame->xForPosition(static_cast<std::uint32_t>(a->m_rh_count), 0, ctx.m_staff_idx) + xL - w;
        Score_frame* end_frame = system.getFrame(m_end.cp_nframe);
        const float xe = (end_frame != nullptr
                              ? end_frame->xForPosition(static_cast<std::uint32_t>(b->m_rh_count), 0, ctx.m_staff_idx)
                              : 0.0f) +
                         dx_b + xL + one_space + w;
        options.m_outline.push_back(TPoint{xs, Y0});
        options.m_outline.push_back(TPoint{xe, Y1});
        options.m_outline.push_back(TPoint{xe, Y1 - H});
        options.m_outline.push_back(TPoint{xs, Y0 - H});
        ctx.m_frame = start_frame;
        return;
    }

    const bool tablature = staff.isTablature();
    const std::vector<std::uint16_t>& picked = ctx.m_selected_ids;
    const bool highlighted =
        !tablature && (selectedIdsHold(picked, kBeamTremoloId) || selectedIdsHold(picked, kBeamBodyId) ||
                       selectedIdsHold(picked, kBeamStartHandleId) || selectedIdsHold(picked, kBeamEndHandleId));
    std::int32_t K = kElementDefault;
    // Element colours other than the default are used on screen only, and a trigger staff takes
    // precedence over the start note's own state.
    if (canvas != nullptr && canvas->screenMode()) {
        if (staff.m_is_trigger_staff)
            K = kBeamDrawElementTrigger;
        else if (a->isPartTm())
            K = kElementSnap;
    }
    // The highlight goes to the beam lines and tremolo strokes only; stems and grace slashes are
    // painted in K.
    const std::int32_t line_colour = highlighted ? kElementSelectItem : K;
    const bool pick = canvas != nullptr && canvas->pickMode() && !collect;
    if (!collect)
        canvas->setElementColor(K);

    if (pick) {
        // In pick mode the colour is the part's id, so one solid block replaces the separate lines
        // and the gaps between them can be hit too.
        canvas->setColorRGB24(static_cast<std::uint32_t>(m_is_trem ? kBeamTremoloId : kBeamBodyId));
        fillBand(*canvas, Band{X0, Y0, X1, Y1, H});
        // The handle code below adds g * d back, which returns the handles to the outer edge.
        Y0 -= g * d;
        Y1 -= g * d;
    } else {
        // The first level is one band over the whole beam, decided by the start note alone. A
        // tremolo between notes without flags draws nothing here and gets its strokes in the loop.
        if (a->flagCount() >= 1) {
            if (!collect) {
                canvas->setElementColor(line_colour);
                fillBand(*canvas, Band{X0, Y0, X1, Y1, T});
                canvas->setElementColor(K);
            }
            Y0 -= g * d;
            Y1 -= g * d;
        }
        if (!collect) {
            canvas->setLineWidth(S);
            // Butt caps end a stem exactly at its computed height; other caps would add length
            // beyond it.
            canvas->setOption(kOptionButtCaps);
        }

        // Notes in order: P the last note handled (none after a rest), Q the
        // next note object.
        const Score_object* p = nullptr;
        std::int32_t k = 0;
        bool first = true;
        // True when the beam moves away from the heads towards its end, on either side of the
        // staff; it selects the steeper grace slash.
        const bool rising = m_conn_above ? m_end_qspc > m_start_qspc : m_end_qspc < m_start_qspc;
        Beam_positions positions(m_conn_positions.size());
        // Only the first request for an index moves ctx.m_frame. A cached answer leaves the
        // context where it was, so code that needs the note's frame must set it from the stored
        // one.
        const auto anchored = [&](std::size_t at) -> Beam_position& {
            Beam_position& position = positions[at];
            if (!position.anchored) {
                position.object = anchorObject(ctx, m_conn_positions[at], position.dx);
                position.frame = ctx.m_frame;
                position.anchored = true;
            }
            return position;
        };
        // The beam's ends were asked of their notes above.
        const auto sameAnchor = [](const Pos& p, const Pos& q) {
            return p.cp_nframe == q.cp_nframe && p.cp_staff_idx == q.cp_staff_idx && p.cp_nobj == q.cp_nobj;
        };
        // Asked with the context on the position's frame, as the note's own.
        const auto endX = [&](std::size_t at) {
            Beam_position& position = positions[at];
            if (!position.end_x) {
                if (sameAnchor(m_conn_positions[at], m_end)) {
                    position.end_x = attach_b;
                } else {
                    ctx.m_frame = position.frame;
                    position.end_x = beamAttachX(ctx, *position.object, false);
                }
            }
            return *position.end_x;
        };
        const auto startX = [&](std::size_t at) {
            if (sameAnchor(m_conn_positions[at], m_start))
                return xa;
            ctx.m_frame = positions[at].frame;
            return beamAttachX(ctx, *positions[at].object, true);
        };
        const auto factsAt = [&](Beam_position& position) {
            if (!position.facts)
                position.facts = factsOf(*position.object, position.frame);
            return *position.facts;
        };
        std::size_t p_at = 0;
        for (std::size_t index = 0; index < m_conn_positions.size(); ++index) {
            Beam_position& here = anchored(index);
            Score_object* n = here.object;
            // Entries without an object are passed over without touching p, whereas a rest clears
            // it, so the note after a rest is judged as having no predecessor.
            if (n == nullptr)
                continue;
            const float dx = here.dx;
            if (n->isRest()) {
                p = nullptr;
                continue;
            }
            if (!n->isNoteObject() || (n->isGrace() && !m_is_grace))
                continue;
            const Score_frame* n_frame = here.frame;
            Score_object* q = nullptr;
            Beam_position* next_note = nullptr;
            std::size_t q_at = 0;
            // The search passes entries that have no object or are not note objects. It can leave
            // the context on a later frame, which is why the frame is set again before this note
            // is measured.
            for (std::size_t next = index + 1; next < m_conn_positions.size() && q == nullptr; ++next) {
                Beam_position& candidate = anchored(next);
                if (candidate.object != nullptr && candidate.object->isNoteObject()) {
                    q = candidate.object;
                    next_note = &candidate;
                    q_at = next;
                }
            }

            const float attach_x = first ? startX(index) : endX(index);
            ctx.m_frame = const_cast<Score_frame*>(n_frame);
            // The centre of this note's stem as a page x. Only the first note handled uses the
            // start attachment; later ones use the end attachment.
            const float x = beamDrawSnapCenter(canvas, attach_x + dx + S / 2.0f, nullptr) + xL;
            const float head_y = n->stemBaseY(ctx);
            const std::int32_t nflags = n->flagCount();
            // The stem stops one stem thickness inside the outer edge, so its square end does not
            // poke through a sloping beam.
            float ys = edge.at(x) - g * S;
            // Here the head lies on the outer side of the beam, so the stem has to cross all of
            // the note's lines and end near the inner side of the last. With the beam above, edge
            // 20, S 1, d 6, t 4 and two flags, ys goes from 19 to 19 - 6 - 4 + 2 = 11, one S
            // inside the lower side of the second line at 10.
            if (n->hasStem() && (m_conn_above ? head_y > ys : head_y <= ys))
                ys = ys - static_cast<float>(nflags - 1) * d * g - T + 2.0f * S * g;

            float q_stem_x = 0.0f;
            float q_attach_x = 0.0f;
            if (q != nullptr) {
                const float dx_q = next_note->dx;
                if (!next_note->stem_x) {
                    ctx.m_frame = next_note->frame;
                    next_note->stem_x = q->stemX(ctx);
                }
                q_stem_x = *next_note->stem_x + dx_q;
                q_attach_x = endX(q_at) + dx_q;
                // stemX and endX worked on the next note's frame; the rest of this pass belongs to
                // the current note.
                ctx.m_frame = const_cast<Score_frame*>(n_frame);
            }

            Extent segments;
            const Beam_note_facts n_facts = factsAt(here);
            std::optional<Beam_note_facts> p_facts;
            std::optional<Beam_note_facts> q_facts;
            if (p != nullptr)
                p_facts = factsAt(positions[p_at]);
            if (q != nullptr)
                q_facts = factsAt(*next_note);
            std::int32_t fulls = 0;
            const float left = x - S / 2.0f;
            // Level 1 is already drawn as a single band, so the per-note segments start at 2.
            for (std::int32_t i = 2; i <= nflags; ++i) {
                const Beam_segment segment = secondaryBeamSegment(i, k, p_facts ? &*p_facts : nullptr, n_facts,
                                                                  q_facts ? &*q_facts : nullptr, fulls > 0);
                float right = left;
                switch (segment) {
                case Beam_segment::None:
                    // This continues the loop over levels, not just the switch: a level without a
                    // segment draws nothing, but higher levels are still examined.
                    continue;
                case Beam_segment::Full:
                    // A full segment reaches the far side of the next note's stem, leaving no
                    // notch at the join.
                    right = q_stem_x + xL + S;
                    ++fulls;
                    break;
                case Beam_segment::PartialRight:
                    right = left + kPartialLength * space;
                    break;
                case Beam_segment::PartialLeft:
                    // The band then runs from right to left; filling it and taking its extent work
                    // in either direction.
                    right = left - kPartialLength * space;
                    break;
                }
                // Each level lies one beam spacing nearer the heads than the one before: level 2
                // is moved by d, level 3 by 2 * d.
                const float lift = static_cast<float>(i - 1) * d * g;
                const Band band{left, edge.at(left) + center - lift, right, edge.at(right) + center - lift, T};
                if (collect)
                    takeBand(segments, band);
                if (!collect) {
                    canvas->setElementColor(line_colour);
                    fillBand(*canvas, band);
                }
            }

            if (n->tremoloType() == ENUM_TREMOLO_TYPE_BEAMS && q != nullptr) {
                // Between close stems the strokes keep most of the gap.
                const float gap = q_attach_x + xL + (q->hasStem() ? S / 2.0f : 0.0f) - x;
                // With a space of 8 the inset is at most 6. A gap of 40 leaves strokes 28 long; a
                // gap of 12 is limited to an inset of 3 and leaves 6, so the strokes always keep
                // at least half the gap.
                const float inset = std::min(kTremoloInset * space, kTremoloInsetShare * gap);
                const float from = x + inset;
                const float to = x + gap - inset;
                // Strokes continue the stacking after the note's own beams: with one flag and two
                // strokes they sit at d and 2 * d, with no flags the first lies on the outer edge.
                for (std::int32_t j = nflags; j < nflags + n->tremoloNumber(); ++j) {
                    const float lift = static_cast<float>(j) * d * g;
                    const Band band{from, edge.at(from) + center - lift, to, edge.at(to) + center - lift, T};
                    if (!collect) {
                        canvas->setElementColor(line_colour);
                        fillBand(*canvas, band);
                    }
                }
            }

            if (!collect) {
                // The bands above may have left the highlight colour set.
                canvas->setElementColor(K);
                if (n->hasStem()) {
                    canvas->beginPath();
                    canvas->moveTo(x, head_y + center);
                    canvas->lineTo(x, ys + center);
                    canvas->stroke();
                }
                if (n->hasGraceSlash()) {
                    const float rise = (rising ? kSlashRiseSteep : kSlashRiseFlat) * space;
                    canvas->beginPath();
                    canvas->moveTo(x - kSlashBack * space, ys + center - g * kSlashDrop * space);
                    canvas->lineTo(x + kSlashForward * space, ys + center + g * rise);
                    canvas->stroke();
                }
            } else {
                // The rectangle needs its lower side and a positive height, whichever way the stem
                // points.
                const float stem_low = std::min(head_y, ys) + center;
                options.m_regions.push_back(Score_draw_region{
                    kBeamStemRecord, kBeamStemRecord, TRect{x - S / 2.0f, stem_low, S, std::fabs(ys - head_y)}});
                // The stretch of the main line up to the next stem is counted with this note's
                // segments. The last note has no such stretch, so it gets a segments record only
                // if it drew a partial beam.
                if (q != nullptr) {
                    const float to = q_stem_x + xL + S / 2.0f;
                    takeBand(segments, Band{x, edge.at(x) + center, to, edge.at(to) + center, T});
                }
                if (!segments.empty()) {
                    const TRect rect = segments.rect();
                    if (rect.width > 0.0f || rect.height > 0.0f)
                        options.m_regions.push_back(Score_draw_region{kBeamSegmentsRecord, kBeamSegmentsRecord, rect});
                }
            }

            // Only notes that were drawn become the predecessor; skipped grace notes and empty
            // entries leave p, p_at and k as they were.
            p = n;
            p_at = index;
            k = 1 + fulls;
            first = false;
        }
    }

    // Picking paints the handles even when the beam is not highlighted, but in both cases only if
    // handles are to be shown. Excluding collect also guarantees a canvas here.
    if (!m_is_trem && !tablature && !collect && options.m_show_handles && (highlighted || pick)) {
        const float h = std::max(kHandleHalf, kHandlePixels * canvas->devicePixel());
        // A rectangle is given by its lower side, so under a beam above it is moved down by its
        // full height. The squares thus lie on the head side of the outer edge for both beam
        // directions.
        const float lower = m_conn_above ? 2.0f * h : 0.0f;
        const float yo = Y0 + g * d - lower;
        const float ye = Y1 + g * d - lower;
        if (!pick)
            canvas->setElementColor(kBeamDrawElementSelectHandle);
        // The squares are painted after the body, so in pick mode their ids replace the body's
        // where they overlap.
        const auto square = [&](float x, float y, std::int32_t id) {
            if (pick)
                canvas->setColorRGB24(static_cast<std::uint32_t>(id));
            canvas->beginPath();
            canvas->rectangle(x - h, y, 2.0f * h, 2.0f * h);
            canvas->fill();
        };
        square(X0, yo, kBeamStartHandleId);
        square(X1, ye, kBeamEndHandleId);
    }
    ctx.m_frame = start_frame;
}
