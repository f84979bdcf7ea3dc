// Pause marks: glyph choice, the count after the longest note, placement.
#include "score_obj/score_obj_pause.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_obj_notes_shared.h"

#include <algorithm>
#include <cstdint>

namespace {

// "Pause type" codes.
constexpr std::int32_t kPauseFermata = ENUM_PAUSE_TYPE_FERMATA;
constexpr std::int32_t kPauseCaesura = ENUM_PAUSE_TYPE_CAESURA;
constexpr std::int32_t kPauseTenuto = ENUM_PAUSE_TYPE_TENUTO;
constexpr std::int32_t kPauseBreath = ENUM_PAUSE_TYPE_BREATH_MARK;

// What pauseGlyph returns for a type code outside the four above; process still hands it to
// processGlyph.
constexpr std::int32_t kPauseGlyphNone = 1;
constexpr std::int32_t kGlyphFermataAbove = 149;
constexpr std::int32_t kGlyphFermataBelow = 150;
constexpr std::int32_t kGlyphCaesura = 151;
constexpr std::int32_t kGlyphTenuto = 152;
constexpr std::int32_t kGlyphBreath = 153;

constexpr std::int32_t kKindPause = 31;
constexpr float kPausePadding = 0.75f;
constexpr std::uint8_t kPauseVoiceCount = 8;

// For a fermata the sign of staff_dis outranks staff_side: a distance of -1.5 gives the below
// glyph (150) even when the side is above. The side decides only at exactly 0. The other types
// have one glyph each and ignore both arguments.
std::int32_t pauseGlyph(std::int32_t type, float staff_dis, std::int32_t staff_side)
{
    switch (type) {
    case kPauseFermata:
        if (staff_dis > 0.0f)
            return kGlyphFermataAbove;
        if (staff_dis < 0.0f)
            return kGlyphFermataBelow;
        return staff_side == kStaffSideAbove ? kGlyphFermataAbove : kGlyphFermataBelow;
    case kPauseCaesura:
        return kGlyphCaesura;
    case kPauseTenuto:
        return kGlyphTenuto;
    case kPauseBreath:
        return kGlyphBreath;
    default:
        return kPauseGlyphNone;
    }
}

// The sounding length in the table's counts (LCM per whole note); 0 for an
// item whose divisor is 0.
std::uint32_t itemLength(const Score_rhythm_item& item)
{
    if (item.m_ndur_divis == 0)
        return 0;
    // The product is formed in 64 bits because two 32-bit factors can overflow 32. A 3/8 item in a
    // table of 24 counts per whole note gives 3 * 24 / 8 = 9; a remainder is dropped, and a result
    // too large for 32 bits is capped.
    const std::uint64_t scaled = std::uint64_t{item.m_ndur_count} * item.m_start.m_divis / item.m_ndur_divis;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, UINT32_MAX));
}

}  // namespace

Score_object* Score_obj_pause::clone() const
{
    auto* copy = new Score_obj_pause();
    copyTo(*copy);
    // This field is declared in this class and a new object starts it at 0, so without this line
    // the copy could be drawn at the start of the measure until it is processed again.
    copy->m_draw_count = m_draw_count;
    return copy;
}

const char* Score_obj_pause::typeName() const
{
    return "pause";
}

float Score_obj_pause::defaultStaffDistance(const Score_sys_staff& staff)
{
    // Any side other than above falls through to the bottom staff line.
    if (m_staff_side == kStaffSideAbove)
        return staff.m_top_staffline * staff.m_line_spc;
    return staff.m_bottom_staffline * staff.m_line_spc;
}

std::int32_t Score_obj_pause::defaultAlignment()
{
    return kAlignTuck;
}

void Score_obj_pause::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    std::int32_t type = kPauseFermata;
    // Set again on failure, so the fermata default holds whatever the failed read left in type.
    if (!readCode(packet, PROP_PAUSE_TYPE, type))
        type = kPauseFermata;
    readCode(packet, PROP_STAFF_SIDE, m_staff_side);
    // Cleared before the read so that a distance from an earlier process call can't steer the
    // glyph choice below. Side and distance must both be read before pauseGlyph, which depends on
    // them.
    m_staff_dis = 0.0f;
    readFloat(packet, PROP_STAFF_DISTANCE, m_staff_dis);
    const std::int32_t glyph = pauseGlyph(type, m_staff_dis, m_staff_side);

    // Fermatas and tenutos keep this count, as do caesuras and breath marks when there is no
    // rhythm table to consult.
    m_draw_count = m_rh_count;
    const Score_rhythm_table* table = ctx.m_measure != nullptr ? ctx.m_measure->m_rhythm_table : nullptr;
    // The sign test matters because the count is cast to unsigned for the lookup, where a negative
    // value would become a huge one.
    if ((type == kPauseCaesura || type == kPauseBreath) && table != nullptr && m_rh_count >= 0) {
        std::uint32_t longest = 0;
        // Voices with no item at this count, and grace notes, add nothing. With m_rh_count 48 and
        // two voices lasting 12 and 24, longest ends as 24 and the glyph is drawn at 72. If no
        // voice qualifies, longest stays 0 and the mark remains at its own count.
        for (std::uint8_t voice = 1; voice <= kPauseVoiceCount; ++voice) {
            const Score_rhythm_item* item = table->findItem(static_cast<std::uint32_t>(m_rh_count), 0, voice);
            if (item != nullptr && !item->m_grace)
                longest = std::max(longest, itemLength(*item));
        }
        m_draw_count = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{m_rh_count} + longest, INT32_MAX));
    }

    setObjectLevel(kKindPause, 0);
    setVerticalPadding(kPausePadding, kPausePadding);
    setPushSides(true, false);
    processGlyph(ctx, packet, glyph, position);
}

// Gives the x shared by getBounds and draw, so the box and the drawn glyph move together. A
// relative or detached call, or one without a frame, centres the glyph on x = 0 and ignores
// m_draw_count.
float Score_obj_pause::placementX(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g, bool relative_or_detached)
{
    const float k = staffScaling(ctx);
    float x = 0.0f;
    if (relative_or_detached || ctx.m_frame == nullptr) {
        x = -k * g.m_x_to_center;
    } else {
        // m_rest_measure is written by Score_obj_rest::process, so the measure's rest has to be
        // processed before this is read. When it is set, every pause type goes to the measure's
        // centre, including a caesura whose m_draw_count was moved.
        if (ctx.m_box != nullptr && ctx.m_box->m_rest_measure && ctx.m_layout != nullptr)
            x = ctx.m_frame->restCentreX(*ctx.m_layout) - g.m_x_to_right;
        else
            x = ctx.m_frame->xForPosition(static_cast<std::uint32_t>(std::max(m_draw_count, 0)), m_suborder,
                                          ctx.m_staff_idx);
        x -= k * g.m_x_to_tucked;
    }
    // The user offset is in staff spaces and applies in each of the cases above.
    return x + m_horizontal_offset * staffSpace(ctx);
}

void Score_obj_pause::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    const Canvas_glyph_define* g = glyphDefine(ctx);
    // Without a glyph the caller's bounds are left untouched, so they need usable values
    // beforehand.
    if (g == nullptr)
        return;
    const float k = staffScaling(ctx);
    const float x = placementX(ctx, *g, relative_to_column);
    const float y = baselineY(ctx);
    bounds.left = x - k * g->m_left_extent;
    bounds.right = x + k * g->m_right_extent;
    // y grows upwards: the upper extent is added to the baseline and the lower one subtracted.
    bounds.above = y + k * g->m_above_extent;
    bounds.below = y - k * g->m_below_extent;
}

void Score_obj_pause::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    const Canvas_glyph_define* g = glyphDefine(ctx);
    if (!m_object_visible || canvas == nullptr || g == nullptr)
        return;
    canvas->colorInit(options);
    const Score_sys_staff* staff = contextStaff(ctx);
    // Comes after colorInit so that the trigger colour replaces the colour set there, and only for
    // a plain draw.
    if (canvas->isPlainDraw(options) && staff != nullptr && staff->m_is_trigger_staff)
        canvas->setElementColor(notes_detail::kElementTrigger);
    const float k = staffScaling(ctx);
    const float x = placementX(ctx, *g, options.m_detached);
    const float y = baselineY(ctx);
    canvas->textPos(x + k * g->m_x_offset, y + k * g->m_y_offset, k);
    canvas->showTextWithFont(g->m_font, g->m_glyph_text);
}
