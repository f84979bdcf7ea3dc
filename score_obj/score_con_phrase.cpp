/*
 * Draws one piece of a phrase's curve from what process left in the connector: the positions of
 * the places in this piece, their indices into the amounts, and the amounts at both ends. draw
 * turns these into page points once and uses the same points for the outline, the stroked line and
 * the selection squares. Without a system, its staff or valid divisors it draws nothing.
 */
#include "score_obj/score_con_phrase.h"

#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

// Staff spaces an amount of 1 rises above the base line.
constexpr float kAmountRise = 2.25f;
// Page units.
constexpr float kBaseLineWidth = 0.1f;
constexpr float kCurveLineWidth = 1.0f;
constexpr float kOutlineHalfHeight = 0.5f;
constexpr float kPlaceSquare = 2.0f;
constexpr std::int32_t kPhraseElementSelectHandle = 29;

}  // namespace

Score_con_phrase::~Score_con_phrase() = default;

Score_connector* Score_con_phrase::clone() const
{
    // copyFrom takes over the base part and the phrase's own members follow one by one, so a
    // member added to the class needs a line here or clones lose it.
    auto* copy = new Score_con_phrase();
    copy->copyFrom(*this);
    copy->m_phrase_start = m_phrase_start;
    copy->m_phrase_end = m_phrase_end;
    copy->m_phrase_duration = m_phrase_duration;
    copy->m_staff_distance = m_staff_distance;
    copy->m_phrase_places = m_phrase_places;
    copy->m_phrase_amounts = m_phrase_amounts;
    copy->m_phrase_pos = m_phrase_pos;
    copy->m_place_index = m_place_index;
    copy->m_start_amount = m_start_amount;
    copy->m_end_amount = m_end_amount;
    return copy;
}

const char* Score_con_phrase::typeName() const
{
    return "phrase";
}

float Score_con_phrase::amount(std::size_t index) const
{
    return index < m_phrase_amounts.size() ? m_phrase_amounts[index] : 0.0f;
}

void Score_con_phrase::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || !hasValidDivisors())
        return;
    const Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = system.findStaff(staffKey());
    if (staff == nullptr)
        return;
    const float spc = staff->m_spc;
    const float base = m_staff_distance * spc + staff->m_center;
    const float xs = system.xAtPosition(m_start.cp_pos);
    const float xe = system.xAtPosition(m_end.cp_pos);
    // y grows upwards: with 4 units to a staff space, an amount of 0.5 lies 0.5 * 4 * 2.25 = 4.5
    // units above the base line.
    const float ys = m_start_amount * spc * kAmountRise + base;
    const float ye = m_end_amount * spc * kAmountRise + base;
    std::vector<TPoint> places;
    places.reserve(m_phrase_pos.size());
    for (std::size_t k = 0; k < m_phrase_pos.size() && k < m_place_index.size(); ++k) {
        // A negative index counts as an amount of 0, which puts the point on the base line.
        const float a = m_place_index[k] >= 0 ? amount(static_cast<std::size_t>(m_place_index[k])) : 0.0f;
        places.push_back(TPoint{system.xAtPosition(m_phrase_pos[k]), a * spc * kAmountRise + base});
    }

    // The outline runs left to right half a unit above the curve and back half a unit below it;
    // walking the places in reverse keeps the band from crossing itself.
    if (options.m_outline_only) {
        std::vector<TPoint>& out = options.m_outline;
        out.push_back(TPoint{xs, ys + kOutlineHalfHeight});
        for (const TPoint& p : places)
            out.push_back(TPoint{p.x, p.y + kOutlineHalfHeight});
        out.push_back(TPoint{xe, ye + kOutlineHalfHeight});
        out.push_back(TPoint{xe, ye - kOutlineHalfHeight});
        for (auto p = places.rbegin(); p != places.rend(); ++p)
            out.push_back(TPoint{p->x, p->y - kOutlineHalfHeight});
        out.push_back(TPoint{xs, ys - kOutlineHalfHeight});
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    canvas.setLineWidth(kBaseLineWidth);
    canvas.beginPath();
    canvas.moveTo(xs, base);
    canvas.lineTo(xe, base);
    canvas.stroke();

    canvas.setLineWidth(kCurveLineWidth);
    canvas.setOption(kOptionRoundCaps);
    canvas.beginPath();
    canvas.moveTo(xs, ys);
    for (const TPoint& p : places)
        canvas.lineTo(p.x, p.y);
    canvas.lineTo(xe, ye);
    canvas.stroke();

    if (!options.selected)
        return;
    canvas.setElementColor(kPhraseElementSelectHandle);
    // k counts the places of this piece, not of the phrase: a piece holding places 3 and 4 gives
    // them the ids 256 and 257, and m_place_index[k] leads back to the phrase's place.
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (canvas.pickMode())
            canvas.setColorRGB24(static_cast<std::uint32_t>(kPhrasePlaceIdBase + static_cast<std::int32_t>(k)));
        canvas.beginPath();
        canvas.rectangle(places[k].x - kPlaceSquare / 2.0f, places[k].y - kPlaceSquare / 2.0f, kPlaceSquare,
                         kPlaceSquare);
        canvas.fill();
    }
}
