/*
 * Turns one tempo-change region into a text connector and draws it beside its staff. build settles
 * the type, the wording and the parenthesised tempo once; after that nothing reads the packet
 * again. draw measures both strings the first time it has a canvas and keeps the bounds in the
 * object, so a later call without a canvas can still give an outline of the right width. The
 * outline and the painted text share the same x and baseline, so a change to the placement moves
 * both.
 */
#include "score_obj/score_con_tempochg.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_region_list.h"
#include "score/document/score_time_maps.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "text/format.h"

#include <algorithm>
#include <iterator>

namespace {

// The tempo changes' level kind.
constexpr std::int32_t kTempoChangeLevelKind = 6;
// Beats per minute when no tempo is in force at the start.
constexpr double kDefaultTempo = 90.0;
// Staff spaces from the barline's end.
constexpr float kTempochgDefaultStaffGap = 1.625f;
constexpr std::uint32_t kStyleTempoChange = ENUM_STYLE_ID_TEMPO_CHANGE;
constexpr std::uint32_t kStyleTweakValues = ENUM_STYLE_ID_TWEAK_VALUES;

// The canvas's top and bottom become the box's above and below, heights relative to the text's
// baseline.
TBounds measured(Canvas_output& canvas, Canvas_style_ref* ref, const ustring& text)
{
    const Canvas_text_bounds b = canvas.measureTextImage(ref, text);
    return TBounds{b.left, b.right, b.top, b.bottom};
}

}  // namespace

Score_con_tempochg::~Score_con_tempochg() = default;

// The packet getters return 0 on success. A property that can't be read does not fail the build;
// the result is that of attachToFrame alone.
bool Score_con_tempochg::build(const Score_document& document, Score_system& system, std::int32_t staff_idx,
                               const TRegion_pair& region)
{
    m_staff_idx = staffIndexOf(staff_idx);
    setObjectLevel(kTempoChangeLevelKind, 0);
    const Core_packet& packet = region.m_start_pkt;
    std::uint32_t objnum = 0;
    if (packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == 0)
        m_score_objnum = static_cast<std::int32_t>(objnum);
    std::uint16_t type = 0;
    m_tempochg_type = packet.getEnumCode(PROP_TEMPO_CHANGE_TYPE, type) == 0 ? type : kTempoChangeNone;

    // The wording follows the type, and a type that is neither accel. nor rit. gets the combined
    // form. A text in the packet then replaces it, even when that text is empty.
    m_text = m_tempochg_type == kTempoChangeAccel    ? u"accel."
             : m_tempochg_type == kTempoChangeRitard ? u"rit."
                                                     : u"accel./rit.";
    ustring text;
    if (packet.getString(PROP_SCORE_TEXT, text) == 0)
        m_text = text;

    // The getter's result is not checked; 1.0 is the factor that shows the tempo in force
    // unchanged.
    double factor = 1.0;
    packet.getDouble(PROP_ADJUST_BPM, factor);
    // The tempo map's entry at the greatest position at or before the start
    // (score_time.h's look-up, whose header clashes with the layout's).
    double tempo = kDefaultTempo;
    const auto& tempo_map = document.timeMaps().m_tempo_map;
    if (region.m_start_pos.m_marker != kNoMarker) {
        // With entries at A and C and a start at B between them, upper_bound gives C and the entry
        // before it, A, supplies the tempo. When it gives begin(), the map is empty or starts
        // later; stepping back from there would be undefined, so the default stays.
        const auto after = tempo_map.upper_bound(region.m_start_pos);
        if (after != tempo_map.begin())
            tempo = std::prev(after)->second.m_bpm;
    }
    // %g drops trailing zeros and keeps six significant digits: 90 times 1.5 reads "(135)", 100
    // times 1.255 reads "(125.5)".
    m_tweak_text = formatWideString(u"(%g)", tempo * factor);
    return attachToFrame(system, staff_idx, region);
}

// The base's share goes through copyFrom and the fields added by this class are copied one by one,
// so a new field must be added here or clones lose it. The copied bounds spare the clone a second
// measuring. The caller owns the result.
Score_connector* Score_con_tempochg::clone() const
{
    auto* copy = new Score_con_tempochg();
    copy->copyFrom(*this);
    copy->m_tempochg_type = m_tempochg_type;
    copy->m_text = m_text;
    copy->m_text_bounds = m_text_bounds;
    copy->m_tweak_text = m_tweak_text;
    copy->m_tweak_bounds = m_tweak_bounds;
    return copy;
}

bool Score_con_tempochg::isSystemWide() const
{
    return true;
}

bool Score_con_tempochg::marksPlaybackFlow() const
{
    return true;
}

const char* Score_con_tempochg::typeName() const
{
    return "tempochg";
}

void Score_con_tempochg::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (m_draw_flag == 0 || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    Score_system& system = *ctx.m_system;
    const Score_sys_staff* staff = system.findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Score_layout& layout = *ctx.m_layout;
    Canvas_output* canvas = ctx.m_canvas;
    const float space = staff->m_spc;

    // y grows upward, so the gap is added above the staff and subtracted below it. With a staff
    // space of 5 it comes to 8.125 page units.
    float y = m_staff_side == kStaffSideAbove ? staff->barlineTopY() + kTempochgDefaultStaffGap * space
                                              : staff->barlineBottomY() - kTempochgDefaultStaffGap * space;
    // An explicit distance replaces the default height altogether and counts from the staff's
    // centre, not from the end of the barline.
    if (m_has_staff_distance)
        y = m_staff_distance * space + staff->m_center;

    Canvas_style_ref* text_font = canvas != nullptr ? layout.selectStyleFont(*canvas, kStyleTempoChange) : nullptr;
    // A right edge of 0 stands for "not measured yet". Code that changes m_text after a draw must
    // also reset the bounds, or the old width stays in use.
    if (canvas != nullptr && m_text_bounds.right == 0.0f)
        m_text_bounds = measured(*canvas, text_font, m_text);
    const bool show_tweak = layout.m_reveal_hidden && !m_tweak_text.empty();
    Canvas_style_ref* tweak_font = nullptr;
    float width = m_text_bounds.right;
    float top = m_text_bounds.above;
    float bottom = m_text_bounds.below;
    if (show_tweak) {
        if (canvas != nullptr) {
            tweak_font = layout.selectStyleFont(*canvas, kStyleTweakValues);
            if (m_tweak_bounds.right == 0.0f)
                m_tweak_bounds = measured(*canvas, tweak_font, m_tweak_text);
        }
        // The tempo follows the text directly, so the widths add up.
        width += m_tweak_bounds.right;
        // The box grows only for a tempo taller than the text: text from 8 to -2 and a tempo from
        // 9 to -3 give a box from 9 to -3.
        if (m_tweak_bounds.above - m_tweak_bounds.below > m_text_bounds.above - m_text_bounds.below) {
            top = std::max(m_text_bounds.above, m_tweak_bounds.above);
            bottom = std::min(m_text_bounds.below, m_tweak_bounds.below);
        }
    }

    float x = 0.0f;
    Score_object* object = startObject(system);
    Score_frame* frame = system.getFrame(m_start.cp_nframe);
    // Without a start object to attach to, the musical position alone gives x.
    if (object == nullptr || frame == nullptr || startDetachedFromPair()) {
        x = system.xAtPosition(m_start.cp_pos);
    } else {
        // The context must point at the start's frame before attachPoint is called. The x that
        // comes back is relative to that frame, hence the frame's own x added below; attach_y goes
        // unused because the staff sets the height.
        ctx.m_frame = frame;
        Score_attach_request request;
        request.m_kind = Score_attach_kind::OuterItem;
        request.m_end = Score_attach_end::Start;
        request.m_side = m_staff_side == kStaffSideAbove ? Score_attach_side::Above : Score_attach_side::Below;
        float attach_x = 0.0f;
        float attach_y = 0.0f;
        object->attachPoint(ctx, request, attach_x, attach_y);
        x = attach_x + frame->m_x;
    }
    x += m_horizontal_offset * space;
    if (!options.m_cursor_preview)
        y += m_adjust_y;
    // Snapping comes after every shift of y, so that no later offset moves the text off the pixel
    // centre again.
    if (canvas != nullptr)
        y = canvas->snapToPixelCenter(y);
    // Half of the box's ascent lies above y: with y at 100 and top at 8 the baseline is 96 and the
    // box's top 104.
    const float baseline = y - top * 0.5f;

    // A later system's segment of the change shows nothing.
    if (startDetachedFromPair())
        return;
    if (options.m_outline_only) {
        // The four corners run from top left by way of the right side to bottom left; the first is
        // not repeated. No canvas is needed up to here.
        options.m_outline.push_back(TPoint{x, baseline + top});
        options.m_outline.push_back(TPoint{x + width, baseline + top});
        options.m_outline.push_back(TPoint{x + width, baseline + bottom});
        options.m_outline.push_back(TPoint{x, baseline + bottom});
        return;
    }
    if (canvas == nullptr)
        return;
    // The flags are a local copy, so marking this object as revealed does not carry over to
    // whatever is drawn next with the same options.
    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas->colorInit(flags);
    // Picking gets the whole box filled, so the gaps between letters count as part of the text.
    if (canvas->pickMode())
        canvas->fillRect(x, baseline + bottom, width, top - bottom);
    canvas->textPos(x, baseline, staff->m_scaling);
    canvas->showTextString(text_font, m_text);
    if (show_tweak) {
        if (!canvas->pickMode())
            canvas->setElementColor(kElementRevealedHidden);
        // A tempo lower than the text is raised by half the difference from the text's bottom
        // edge: heights of 10 and 6 raise it by 2. One of equal or greater height starts at that
        // edge.
        const float text_height = m_text_bounds.above - m_text_bounds.below;
        const float tweak_height = m_tweak_bounds.above - m_tweak_bounds.below;
        float tweak_baseline = baseline + m_text_bounds.below;
        if (text_height > tweak_height)
            tweak_baseline += (text_height - tweak_height) / 2.0f;
        canvas->textPos(x + m_text_bounds.right, tweak_baseline, staff->m_scaling);
        canvas->showTextString(tweak_font, m_tweak_text);
    }
}
