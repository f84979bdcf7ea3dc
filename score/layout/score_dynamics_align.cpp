// Score_system dynamics alignment: after the level stacking, the dynamics
// that touch a hairpin and the hairpins that touch them are gathered into
// lines (chains along one staff and side), and every member of a line is put
// at the height its farthest member needs, so that p < f reads as one line.
// Attaching a dynamic also tells the hairpin how much room its text needs.
#include "score/layout/score_system.h"

#include "graphics/canvas_glyph_define.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_stacked_text.h"
#include "score_tools/score_tables.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {

constexpr std::int32_t kAlignDynamicsLevelKind = 25;
// "Dynamic f" to "Dynamic fffff".
constexpr std::int32_t kForteFirstGlyph = 100;
constexpr std::int32_t kForteLastGlyph = 104;
// Staff spaces beyond the barline's end at which a hairpin stands unmoved.
constexpr float kBarlineReach = 1.625f;
// Page units (not scaled with the staff space): how far a dynamic stands
// below its line, a forte further, and the room hairpins leave around a
// dynamic's glyph.
constexpr float kLineDrop = 2.0f;
constexpr float kForteDrop = 0.75f;
constexpr float kStartRoom = 0.7f;
constexpr float kForteStartTrim = 1.5f;
constexpr float kEndRoom = 7.2f;
// Staff spaces: a hairpin that starts and ends on one dynamic.
constexpr float kEnclosedStartRoom = 3.5f;
constexpr float kEnclosedEndRoom = 0.1f;
// Staff spaces between a hairpin's end and the ink of the dynamic beside it,
// and the shortest wedge that clearance may leave.
constexpr float kInkGap = 0.5f;
constexpr float kShortestWedge = 1.0f;

bool isForte(std::int32_t glyph_id)
{
    return glyph_id >= kForteFirstGlyph && glyph_id <= kForteLastGlyph;
}

// A position with a divisor of 0 equals none: cross-multiplying by 0 would
// match unrelated counts.
bool samePosition(const Score_pos& a, const Score_pos& b)
{
    return a.m_divis != 0 && b.m_divis != 0 && positionsEqual(a, b);
}

// Below the staff a line takes the least height, above it the greatest.
void dynamicsAlignWiden(float& height, float value, bool above)
{
    height = above ? std::max(height, value) : std::min(height, value);
}

struct Line_dynamic {
    Score_object* object = nullptr;
    Score_stacked_text* text = nullptr;
};

}  // namespace

// A dynamic at one end of a hairpin, and where it stands.
struct Hairpin_end_dynamic {
    Score_connector* hairpin = nullptr;
    Score_object* object = nullptr;
    Score_frame* frame = nullptr;
    bool at_start = false;
};

bool Score_system::attachDynamic(Score_connector& hairpin, Score_object& dynamic, const Score_layout& layout)
{
    const Score_stacked_text* text = dynamic.stackedText();
    if (text == nullptr)
        return false;
    const Canvas_glyph_define& glyph = layout.glyph(text->glyphId(), false);
    const float left = glyph.m_left_extent;
    const float right = glyph.m_right_extent;
    const float tuck = glyph.m_x_to_tucked;
    const Score_pos pos = text->scorePos();
    const bool at_start = samePosition(pos, hairpin.m_pair_start);
    const bool at_end = samePosition(pos, hairpin.m_pair_end);
    if (at_start && at_end) {
        hairpin.setSqueezeStart(-(tuck + left) - layout.spacesToUnits(kEnclosedStartRoom));
        hairpin.setSqueezeEnd(layout.spacesToUnits(kEnclosedEndRoom) + (tuck + left));
        return true;
    }
    if (at_start) {
        hairpin.setSqueezeStart(right + kStartRoom - (isForte(text->glyphId()) ? kForteStartTrim : 0.0f));
        return true;
    }
    if (at_end) {
        hairpin.setSqueezeEnd(tuck + left + kEndRoom);
        return true;
    }
    return false;
}

void Score_system::alignDynamics(Score_layout& layout)
{
    const auto level = static_cast<std::int32_t>(defaultObjectLevel(kAlignDynamicsLevelKind));
    std::vector<Score_connector*> hairpins;
    std::vector<Line_dynamic> dynamics;
    std::unordered_set<const Score_object*> known_dynamics;
    std::vector<Hairpin_end_dynamic> ends;
    std::map<std::int32_t, float> lines{{1, 0.0f}};
    std::int32_t next_line = 1;

    // Every member of line `from` moves to line `to`, which takes its height.
    const auto mergeLine = [&](std::int32_t from, std::int32_t to, bool above) {
        for (Score_connector* hairpin : hairpins) {
            if (hairpin->dynamicsLine() == from)
                hairpin->setDynamicsLine(to);
        }
        for (const Line_dynamic& dynamic : dynamics) {
            if (dynamic.text->dynamicsLine() == from)
                dynamic.text->setDynamicsLine(to);
        }
        dynamicsAlignWiden(lines[to], lines[from], above);
    };

    for (const auto& connector : m_connectors) {
        if (!connector || connector->m_object_level != level)
            continue;
        Score_connector& hairpin = *connector;
        hairpins.push_back(&hairpin);
        const std::int32_t staff_idx = hairpin.m_staff_idx;
        const Score_sys_staff* staff = getStaff(staff_idx);
        if (staff == nullptr)
            continue;
        const bool above = hairpin.m_conn_above;
        const float barline_end = above ? barlineTopY(staff_idx) - staff->m_center + kBarlineReach * staff->m_spc
                                        : barlineBottomY(staff_idx) - staff->m_center - kBarlineReach * staff->m_spc;
        const float hairpin_height = barline_end + hairpin.verticalAdjust();
        const auto index = static_cast<std::size_t>(staff_idx);
        for (Score_frame& frame : m_frames) {
            if (index >= frame.m_boxes.size())
                continue;
            for (const auto& object : frame.m_boxes[index].m_objects) {
                if (!object || object->m_object_level != level)
                    continue;
                Score_stacked_text* text = object->stackedText();
                if (text == nullptr || !text->joinsDynamicsLines())
                    continue;
                if (known_dynamics.insert(object.get()).second)
                    dynamics.push_back(Line_dynamic{object.get(), text});
                if ((object->staffSide() == kStaffSideAbove) != above || !attachDynamic(hairpin, *object, layout))
                    continue;
                const Score_pos pos = text->scorePos();
                const bool at_start = samePosition(pos, hairpin.m_pair_start);
                if (at_start != samePosition(pos, hairpin.m_pair_end))
                    ends.push_back(Hairpin_end_dynamic{&hairpin, object.get(), &frame, at_start});
                const std::int32_t hairpin_line = hairpin.dynamicsLine();
                const std::int32_t dynamic_line = text->dynamicsLine();
                if (hairpin_line == 0 && dynamic_line == 0) {
                    const std::int32_t line = next_line++;
                    hairpin.setDynamicsLine(line);
                    text->setDynamicsLine(line);
                    dynamicsAlignWiden(lines[line], text->yOffset(), above);
                    dynamicsAlignWiden(lines[line], hairpin_height, above);
                } else if (hairpin_line == 0) {
                    hairpin.setDynamicsLine(dynamic_line);
                    dynamicsAlignWiden(lines[dynamic_line], hairpin_height, above);
                } else if (dynamic_line == 0) {
                    text->setDynamicsLine(hairpin_line);
                    dynamicsAlignWiden(lines[hairpin_line], text->yOffset(), above);
                } else if (dynamic_line != hairpin_line) {
                    mergeLine(dynamic_line, hairpin_line, above);
                    dynamicsAlignWiden(lines[hairpin_line], text->yOffset(), above);
                    dynamicsAlignWiden(lines[hairpin_line], hairpin_height, above);
                }
            }
        }
    }

    for (const Line_dynamic& dynamic : dynamics) {
        const std::int32_t line = dynamic.text->dynamicsLine();
        if (line == 0 || dynamic.text->hasFixedStaffDistance())
            continue;
        dynamic.text->setYOffset(lines[line] - kLineDrop - (isForte(dynamic.text->glyphId()) ? kForteDrop : 0.0f));
    }
    for (Score_connector* hairpin : hairpins) {
        const std::int32_t line = hairpin->dynamicsLine();
        const Score_sys_staff* staff = getStaff(hairpin->m_staff_idx);
        if (line == 0 || staff == nullptr)
            continue;
        const std::int32_t staff_idx = hairpin->m_staff_idx;
        hairpin->resetAdjustY();
        const float v =
            hairpin->m_conn_above
                ? lines[line] - (barlineTopY(staff_idx) - staff->m_center) - kBarlineReach * staff->m_spc
                : lines[line] - (barlineBottomY(staff_idx) - staff->m_center) + kBarlineReach * staff->m_spc;
        hairpin->adjustY(v);
    }
    clearDynamicsInk(layout, ends);
}

// The room attachDynamic leaves comes from the glyph's extents alone, which
// neither the dynamic's alignment on its note nor the hairpin's anchor on the
// note's head enter: a centred f overlaps a wedge's mouth. Each end is moved
// instead so that it stands kInkGap clear of the ink of its dynamic, unless
// the wedge would then be shorter than kShortestWedge.
void Score_system::clearDynamicsInk(Score_layout& layout, const std::vector<Hairpin_end_dynamic>& ends)
{
    for (const Hairpin_end_dynamic& end : ends) {
        Score_connector& hairpin = *end.hairpin;
        const auto staff_idx = static_cast<std::size_t>(hairpin.m_staff_idx);
        const Score_sys_staff* staff = getStaff(hairpin.m_staff_idx);
        if (staff == nullptr)
            continue;
        Score_pasteup_ctx line_ctx = staffContext(nullptr, layout, staff_idx);
        float left = 0.0f;
        float right = 0.0f;
        if (!hairpin.inkSpanX(line_ctx, left, right))
            continue;
        Score_pasteup_ctx box_ctx = boxContext(nullptr, layout, *end.frame, staff_idx);
        TBounds ink;
        end.object->getBounds(box_ctx, ink, false);
        const float gap = kInkGap * staff->m_spc;
        const float shortest = kShortestWedge * staff->m_spc;
        if (end.at_start) {
            const float move = end.frame->m_x + ink.right + gap - left;
            if (right - (left + move) >= shortest)
                hairpin.setSqueezeStart(hairpin.squeezeStart() + move);
        } else {
            const float move = right - (end.frame->m_x + ink.left - gap);
            if ((right - move) - left >= shortest)
                hairpin.setSqueezeEnd(hairpin.squeezeEnd() + move);
        }
    }
}
