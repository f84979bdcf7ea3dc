/*
 * Places and draws a tuplet's number and optional bracket between its first and last note.
 * Processing sets the text, measures it and works out a height for each end, following a beam that
 * covers the group or else clearing the notes and the staff. These heights are kept in staff
 * spaces from the centre line, and drawing turns them into page units and adds the manual
 * adjustment. Positions inside a frame are relative to it, so the context's frame has to be
 * switched to a note's own frame before that note is measured, and is left on the start frame
 * afterwards.
 */
#include "score_obj/score_con_tuplet.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_beam.h"
#include "score_tools/score_tables.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr std::int32_t kElementRhythmicError = ENUM_OUTPUT_ELEMENT_RHYTHMIC_ERROR;
constexpr std::int32_t kElementTupletBracket = ENUM_OUTPUT_ELEMENT_TUPB;
constexpr std::uint32_t kStyleTupletNumbers = ENUM_STYLE_ID_TUPLET_NUMBERS;
// Staff spaces an incomplete tuplet runs past its last note.
constexpr float kIncompleteRun = 4.0f;
// Of the staff space (no bracket) or the text height (bracket): how far the
// number stands from the ends' line.
constexpr float kTextGapSpaces = 0.4f;
constexpr float kTextSinkOnBracket = 0.4f;

// Height at x of the line from (x0, y0) to (x1, y1), x clamped to the line.
float lineAt(float x, float x0, float y0, float x1, float y1)
{
    // A line of no width would divide by zero. Otherwise x is held to the line's ends: from (0,
    // 10) to (20, 14), x 5 gives 11 and x 30 gives 14.
    if (x0 == x1)
        return y0;
    const float clamped = std::clamp(x, std::min(x0, x1), std::max(x0, x1));
    return y0 + (y1 - y0) * (clamped - x0) / (x1 - x0);
}

// The staff of the tuplet, when its space can divide.
const Score_sys_staff* tupletUsableStaff(const Score_system& system, std::uint8_t staff_idx)
{
    const Score_sys_staff* staff = system.getStaff(staff_idx);
    // The negated comparison also turns away a space that is not a number; zero or infinity would
    // spoil the divisions by it.
    if (staff == nullptr || !(staff->m_spc > 0.0f) || !std::isfinite(staff->m_spc))
        return nullptr;
    return staff;
}

// The anchor's object with ctx.m_frame set to its frame.
Score_object* objectAt(Score_pasteup_ctx& ctx, const Score_connector::Pos& anchor, const Score_frame*& frame)
{
    // The caller must have checked ctx.m_system. The context's frame changes only when an object
    // is found, while the frame argument is set in either case. The returned pointer stays owned
    // by the box.
    Score_system& system = *ctx.m_system;
    Score_frame* found = system.getFrame(anchor.cp_nframe);
    const Score_box* box = system.getBox(anchor.cp_nframe, anchor.cp_staff_idx);
    frame = found;
    if (found == nullptr || box == nullptr || anchor.cp_nobj >= box->m_objects.size())
        return nullptr;
    ctx.m_frame = found;
    return box->m_objects[anchor.cp_nobj].get();
}

// The page x of the stem of the anchor's object.
std::optional<float> pageStemX(Score_pasteup_ctx& ctx, const Score_connector::Pos& anchor)
{
    // Leaves the context on the anchor's frame, so callers that measure another note afterwards
    // must set the frame again.
    const Score_frame* frame = nullptr;
    Score_object* object = objectAt(ctx, anchor, frame);
    if (object == nullptr)
        return std::nullopt;
    return object->stemX(ctx) + frame->m_x;
}

bool spansOverlap(const Score_connector& a, const Score_connector& b)
{
    // Spans that merely share an end position count as overlapping.
    return positionAtOrBefore(a.m_start.cp_pos, b.m_end.cp_pos) && positionAtOrBefore(b.m_start.cp_pos, a.m_end.cp_pos);
}

bool spanCovers(const Score_connector& outer, const Score_connector& inner)
{
    // Equal spans count as covered, so a beam over exactly the tuplet's notes qualifies.
    return positionAtOrBefore(outer.m_start.cp_pos, inner.m_start.cp_pos) &&
           positionAtOrBefore(inner.m_end.cp_pos, outer.m_end.cp_pos);
}

}  // namespace

Score_con_tuplet::~Score_con_tuplet() = default;

Score_connector* Score_con_tuplet::clone() const
{
    return new Score_con_tuplet(*this);
}

bool Score_con_tuplet::isCues() const
{
    return m_is_cues;
}

bool Score_con_tuplet::isTacet() const
{
    return m_is_tacet;
}

void Score_con_tuplet::adjustY(float dy)
{
    // Both ends move by the same amount, which keeps the slope. The adjustment is in page units
    // and is added in draw, so placing the ends again does not lose it.
    m_adjust_y0 += dy;
    m_adjust_y1 += dy;
}

void Score_con_tuplet::resetAdjustY()
{
    m_adjust_y0 = 0.0f;
    m_adjust_y1 = 0.0f;
}

bool Score_con_tuplet::isTuplet() const
{
    return true;
}

const char* Score_con_tuplet::typeName() const
{
    return "tuplet";
}

// The result is relative to the note's frame: callers set ctx.m_frame to that frame first and add
// its m_x themselves. The y of the attach point is not used.
float Score_con_tuplet::attachX(Score_pasteup_ctx& ctx, Score_object& note, bool at_start) const
{
    // A bracket reaches over the heads; a bare number is centred between
    // the stems, as the beam it may follow is.
    Score_attach_request request;
    request.m_kind = hasBracket() ? Score_attach_kind::BracketAtHeads : Score_attach_kind::BracketAtStem;
    request.m_side = m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    float x = 0.0f;
    float y = 0.0f;
    note.attachPoint(ctx, request, x, y);
    return x;
}

void Score_con_tuplet::process(Score_pasteup_ctx& ctx, Score_document&)
{
    if (ctx.m_system != nullptr) {
        if (Score_frame* frame = ctx.m_system->getFrame(m_start.cp_nframe))
            ctx.m_frame = frame;
    }
    if (m_staff_idx != kNoStaff)
        ctx.m_staff_idx = m_staff_idx;
    setObjectLevel(kTupletKind, 0);
    // A given text wins even when it is empty, which hides the number. Otherwise 3 in the time of
    // 2 reads 3:2 with the ratio shown and 3 without it.
    if (m_given_text.has_value())
        m_tuplet_text = *m_given_text;
    else
        m_tuplet_text = m_show_ratio ? formatWideString(u"%d:%d", m_tuplet_fits, m_tuplet_into)
                                     : formatWideString(u"%d", m_tuplet_fits);
    // Cleared first, so that without a canvas, layout or font the text counts as having no size
    // instead of keeping an earlier one.
    m_text_width = 0.0f;
    m_text_height = 0.0f;
    if (ctx.m_canvas != nullptr && ctx.m_layout != nullptr) {
        Canvas_style_ref* style = ctx.m_layout->selectStyleFont(*ctx.m_canvas, kStyleTupletNumbers);
        if (style != nullptr) {
            const Canvas_text_bounds box = ctx.m_canvas->measureTextImage(style, m_tuplet_text);
            m_text_width = box.right - box.left;
            m_text_height = box.top - box.bottom;
        }
    }
    // placeEnds can return early, and both ends then stand on the centre line.
    m_start_pos = 0.0f;
    m_end_pos = 0.0f;
    placeEnds(ctx);
}

// Tries a covering beam first; failing that, it starts from the end notes, the staff edge and any
// overlapping beams, and pushes the line outward until the notes between are clear.
void Score_con_tuplet::placeEnds(Score_pasteup_ctx& ctx)
{
    if (ctx.m_system == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = tupletUsableStaff(system, m_staff_idx);
    if (staff == nullptr)
        return;
    const Score_frame* start_frame = nullptr;
    const Score_frame* end_frame = nullptr;
    // The end is looked up before the start, because each lookup moves ctx.m_frame and the start
    // frame must be the one left in place.
    Score_object* b = objectAt(ctx, m_end, end_frame);
    Score_object* a = objectAt(ctx, m_start, start_frame);
    if (a == nullptr || b == nullptr)
        return;
    const float spc = staff->m_spc;
    const bool above = m_conn_above;
    const bool bracket = hasBracket();
    const float top_y = staff->m_top_staffline * staff->m_line_spc;
    const float bottom_y = staff->m_bottom_staffline * staff->m_line_spc;
    const Canvas_glyphset fallback;
    const Canvas_glyphset& set = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback;
    // Signed towards the tuplet's side. A bare number keeps no distance from a beam here; draw
    // adds its own gap.
    const float distance = bracket ? (above ? set.m_tuplet_distance : -set.m_tuplet_distance) : 0.0f;

    std::optional<float> hi;
    std::optional<float> lo;
    std::optional<std::pair<float, float>> along;
    // An incomplete tuplet ignores beams and is placed from its notes alone.
    if (!m_incomplete_tuplet) {
        for (const auto& connector : system.m_connectors) {
            const auto* beam = dynamic_cast<const Score_con_beam*>(connector.get());
            // Only beams on the same side, staff and voice count, and only where they share some
            // of the tuplet's span.
            if (beam == nullptr || beam->m_conn_above != above || beam->m_staff_idx != m_staff_idx ||
                beam->m_voice != m_voice || !spansOverlap(*beam, *this))
                continue;
            // Beam heights are held in quarter spaces: 14 with a space of 8 gives 28. The extremes
            // are gathered from partly overlapping beams too, for use when no beam covers the
            // whole group.
            const float h0 = spc / 4.0f * beam->m_start_qspc;
            const float h1 = spc / 4.0f * beam->m_end_qspc;
            hi = std::max({hi.value_or(h0), h0, h1});
            lo = std::min({lo.value_or(h0), h0, h1});
            if (!spanCovers(*beam, *this))
                continue;
            const std::optional<float> beam_x0 = pageStemX(ctx, beam->m_start);
            const std::optional<float> beam_x1 = pageStemX(ctx, beam->m_end);
            if (!beam_x0 || !beam_x1)
                continue;
            // pageStemX has just moved the context to the beam's frames, so it is set again before
            // each end is measured.
            ctx.m_frame = const_cast<Score_frame*>(start_frame);
            const float xs = attachX(ctx, *a, true) + start_frame->m_x;
            ctx.m_frame = const_cast<Score_frame*>(end_frame);
            const float xe = attachX(ctx, *b, false) + end_frame->m_x;
            // The beam's slope is read at the tuplet's own ends. An end that reaches past the beam
            // takes the height of the beam's nearer end.
            float s = lineAt(xs, *beam_x0, h0, *beam_x1, h1);
            float e = lineAt(xe, *beam_x0, h0, *beam_x1, h1);
            if (bracket) {
                // A bracket never stands inside the staff.
                if (above) {
                    s = std::max(s, top_y);
                    e = std::max(e, top_y);
                } else {
                    s = std::min(s, bottom_y);
                    e = std::min(e, bottom_y);
                }
            }
            // Stored in staff spaces. The loop goes on, so if several beams cover the group the
            // last one decides.
            along = std::make_pair(s / spc + distance, e / spc + distance);
        }
    }
    if (along) {
        m_start_pos = along->first;
        m_end_pos = along->second;
        ctx.m_frame = const_cast<Score_frame*>(start_frame);
        return;
    }

    TBounds bounds_a;
    TBounds bounds_b;
    ctx.m_frame = const_cast<Score_frame*>(end_frame);
    b->getBounds(ctx, bounds_b, false);
    // Expressed from the start frame's origin, like stem_a and the stems of the notes between, so
    // that all can be compared on one line.
    const float stem_b = b->stemX(ctx) + end_frame->m_x - start_frame->m_x;
    ctx.m_frame = const_cast<Score_frame*>(start_frame);
    a->getBounds(ctx, bounds_a, false);
    const float stem_a = a->stemX(ctx);
    float s = 0.0f;
    float e = 0.0f;
    // Each end takes the outermost of its note, the staff edge and the beams found. Above, with a
    // note top of 30, a staff top of 16 and a beam at 35, the end starts at 35.
    if (above) {
        s = std::max({bounds_a.above, top_y, hi.value_or(0.0f)});
        e = std::max({bounds_b.above, top_y, hi.value_or(0.0f)});
    } else {
        s = std::min({bounds_a.below, bottom_y, lo.value_or(0.0f)});
        e = std::min({bounds_b.below, bottom_y, lo.value_or(0.0f)});
    }

    // The notes between clear the line; the scan keeps to the start box,
    // whose list a cross-staff end index may lie beyond.
    const Score_box* box = system.getBox(m_start.cp_nframe, m_start.cp_staff_idx);
    if (box != nullptr && !box->m_objects.empty()) {
        // The emptiness test above matters here, since size() - 1 would wrap for an empty list.
        const std::size_t last = std::min<std::size_t>(m_end.cp_nobj, box->m_objects.size() - 1);
        const auto level = static_cast<std::int32_t>(defaultObjectLevel(kTupletKind));
        for (std::size_t i = m_start.cp_nobj; i <= last; ++i) {
            Score_object& object = *box->m_objects[i];
            if (!object.isNoteObject() && !object.isRest())
                continue;
            TBounds outline;
            TBounds stem_box;
            // Bounds that take connectors into account are preferred; the plain bounds serve when
            // there are none.
            if (!object.connectorBounds(ctx, outline, stem_box, level))
                object.getBounds(ctx, outline, false);
            // A note beyond the line moves both ends alike, so the slope holds. With the line at
            // 20 and a note reaching 26 above, both rise by 6. The shift only ever goes outward,
            // so notes already passed stay clear.
            const float h = lineAt(object.stemX(ctx), stem_a, s, stem_b, e);
            const float shift = above ? std::max(0.0f, outline.above - h) : std::min(0.0f, outline.below - h);
            s += shift;
            e += shift;
        }
    }
    // Unlike the path along a beam, this one adds the distance to a bare number as well.
    const float margin = above ? set.m_tuplet_distance : -set.m_tuplet_distance;
    m_start_pos = s / spc + margin;
    m_end_pos = e / spc + margin;
}

// Serves three uses with the same geometry: an outline, a list of regions, or the drawing itself.
// The first two work without a canvas, and the outline wins if both are asked for.
void Score_con_tuplet::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff_record = tupletUsableStaff(system, m_staff_idx);
    const Score_frame* start_frame = nullptr;
    const Score_frame* end_frame = nullptr;
    // End first, then start, as in placeEnds, so that the context finishes on the start frame.
    Score_object* b = objectAt(ctx, m_end, end_frame);
    Score_object* a = objectAt(ctx, m_start, start_frame);
    Canvas_output* canvas = ctx.m_canvas;
    const bool outline = options.m_outline_only;
    const bool collect = options.m_collect_regions && !outline;
    if (staff_record == nullptr || a == nullptr || b == nullptr || (canvas == nullptr && !outline && !collect))
        return;
    // A group that shows neither number nor bracket leaves nothing on the page.
    if (m_tuplet_text.empty() && !hasBracket())
        return;
    const Score_sys_staff& staff = *staff_record;
    const float spc = staff.m_spc;
    const bool above = m_conn_above;
    const bool bracket = hasBracket();
    const auto snapCenter = [&](float v) { return canvas != nullptr ? canvas->snapToPixelCenter(v) : v; };

    // The end note is measured in its own frame before the context returns to the start. Adding
    // each frame's m_x then gives page positions that can be compared across frames.
    ctx.m_frame = const_cast<Score_frame*>(end_frame);
    float xe = attachX(ctx, *b, false);
    if (m_incomplete_tuplet)
        xe += kIncompleteRun * spc;
    xe = snapCenter(xe + end_frame->m_x);
    ctx.m_frame = const_cast<Score_frame*>(start_frame);
    const float xs = snapCenter(attachX(ctx, *a, true) + start_frame->m_x);

    // With ctx.m_pair set, the heights from processing are worked out again before use. placeEnds
    // may move the context's frame, hence the reset after it.
    if (ctx.m_pair)
        placeEnds(ctx);
    ctx.m_frame = const_cast<Score_frame*>(start_frame);

    // Only here do staff spaces become page units, with the staff centre and the manual adjustment
    // added.
    const float ys = snapCenter(m_start_pos * spc + staff.m_center + m_adjust_y0);
    const float ye = snapCenter(m_end_pos * spc + staff.m_center + m_adjust_y1);
    const Canvas_glyphset fallback;
    const Canvas_glyphset& set = ctx.m_layout != nullptr ? ctx.m_layout->glyphSet(false) : fallback;
    // The length of the hooks. The main line lies this far outward from the two ends, so the sign
    // flips for a tuplet below the notes.
    float notch = spc * set.m_tuplet_notch;
    if (canvas != nullptr)
        notch = canvas->snapToPixel(notch);
    if (!above)
        notch = -notch;
    const auto line = [&](float x) { return lineAt(x, xs, ys + notch, xe, ye + notch); };

    const float w = m_text_width;
    const float h = m_text_height;
    const float tx = (xs + xe) / 2.0f - w / 2.0f;
    float ty = 0.0f;
    // On a bracket the number sits in the line's opening, sunk by 0.4 of its height: a text 10
    // high starts 4 below the line. Without one it stands 0.4 spaces clear of the ends' mean
    // height, and below the notes its own height is taken off too, since y is its lower edge.
    if (bracket)
        ty = line(tx) - kTextSinkOnBracket * h;
    else if (above)
        ty = (ys + ye) / 2.0f + kTextGapSpaces * spc;
    else
        ty = (ys + ye) / 2.0f - h - kTextGapSpaces * spc;
    // A bracket without a number runs unbroken.
    const float gap = m_tuplet_text.empty() ? 0.0f : spc / 2.0f;
    // The inner ends of the two bracket halves, half a space clear of the number on either side.
    const float x1 = tx - gap;
    const float x2 = tx + w + gap;

    if (outline) {
        std::vector<TPoint>& points = options.m_outline;
        if (!bracket) {
            points.insert(points.end(), {{tx, ty}, {tx, ty + h}, {tx + w, ty + h}, {tx + w, ty}, {tx, ty}});
        } else {
            // Half the text height is added outward, so the outline also takes in the number
            // standing across the line.
            const float k = above ? h / 2.0f : -h / 2.0f;
            points.insert(points.end(), {{xs, ys}, {xs, ys + notch + k}, {xe, ye + notch + k}, {xe, ye}, {xs, ys}});
        }
        return;
    }
    if (collect) {
        options.m_regions.push_back(Score_draw_region{kTupletTextRecord, kTupletTextRecord, TRect{tx, ty, w, h}});
        if (bracket) {
            // Taking the lower y and the absolute difference keeps the height from going negative,
            // whichever way the bracket opens or slopes.
            options.m_regions.push_back(
                Score_draw_region{kTupletLeftBracketRecord, kTupletLeftBracketRecord,
                                  TRect{xs, std::min(line(x1), ys), x1 - xs, std::fabs(line(x1) - ys)}});
            options.m_regions.push_back(
                Score_draw_region{kTupletRightBracketRecord, kTupletRightBracketRecord,
                                  TRect{x2, std::min(line(x2), ye), xe - x2, std::fabs(ye - line(x2))}});
        }
        return;
    }

    canvas->colorInit(options);
    // An incomplete tuplet shows its number, and further down its bracket, in the rhythmic error
    // colour.
    if (m_incomplete_tuplet)
        canvas->setElementColor(kElementRhythmicError);
    canvas->textPos(tx, ty, staff.m_scaling);
    if (ctx.m_layout != nullptr && !m_tuplet_text.empty())
        canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleTupletNumbers), m_tuplet_text);
    if (!bracket)
        return;
    // The bracket has an element colour of its own, so the colour set for the number cannot simply
    // carry on.
    canvas->setElementColor(m_incomplete_tuplet ? kElementRhythmicError : kElementTupletBracket);
    canvas->setLineWidth(spc * set.m_tuplet_thickness);
    // Each half is a separate path, a hook and its part of the line, which leaves the opening for
    // the number between x1 and x2.
    canvas->beginPath();
    canvas->moveTo(xs, ys);
    canvas->lineTo(xs, ys + notch);
    canvas->lineTo(x1, line(x1));
    canvas->stroke();
    canvas->beginPath();
    canvas->moveTo(x2, line(x2));
    canvas->lineTo(xe, ye + notch);
    canvas->lineTo(xe, ye);
    canvas->stroke();
}
