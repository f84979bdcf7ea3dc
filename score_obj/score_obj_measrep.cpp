// Measure repeats: glyph by kind, centred in the measure or on its end.
#include "score_obj/score_obj_measrep.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_obj_basic.h"

namespace {

constexpr std::int32_t kGlyphOneMeasure = 164;
constexpr std::int32_t kGlyphTwoMeasures = 165;
constexpr std::int32_t kMeasrepGlyphFallback = 2;

}  // namespace

Score_object* Score_obj_measrep::clone() const
{
    return new Score_obj_measrep(*this);
}

const char* Score_obj_measrep::typeName() const
{
    return "measure repeat";
}

void Score_obj_measrep::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    Score_obj_basic::readObjnum(packet, m_score_objnum);
    std::int32_t kind = ENUM_MEASURE_REPEAT_NONE;
    // A property that cannot be read counts as no repeat, and that kind, like an unknown one, gets
    // the fallback glyph. The object therefore has a glyph id even when the packet names no
    // repeat.
    if (!Score_obj_basic::readCode(packet, PROP_MEASURE_REPEAT, kind))
        kind = ENUM_MEASURE_REPEAT_NONE;
    m_glyph_id = kind == ENUM_MEASURE_REPEAT_ONE_MEASURE    ? kGlyphOneMeasure
                 : kind == ENUM_MEASURE_REPEAT_TWO_MEASURES ? kGlyphTwoMeasures
                                                            : kMeasrepGlyphFallback;
    position.m_suborder = 0;
    // Without a layout the glyph has no extents to report, so the caller's left and right space
    // stay as they were.
    if (ctx.m_layout == nullptr)
        return;
    const Canvas_glyph_define& g = ctx.m_layout->glyph(m_glyph_id, false);
    position.m_left_space = g.m_left_extent;
    position.m_right_space = g.m_right_extent;
}

// Gives the x of the glyph's origin in its frame, used by both getBounds and draw so that the two
// agree. Relative or detached use, or a missing frame, puts it at 0.
float Score_obj_measrep::placementX(Score_pasteup_ctx& ctx, const Canvas_glyph_define& g,
                                    bool relative_or_detached) const
{
    if (relative_or_detached || ctx.m_frame == nullptr || ctx.m_layout == nullptr)
        return 0.0f;
    // The two-measure sign belongs on the measure's end: a width of 200 and a centre 12 into the
    // glyph give 188. The other glyphs are centred where a measure rest would stand.
    if (m_glyph_id == kGlyphTwoMeasures)
        return ctx.m_frame->actualWidth() - g.m_x_to_center;
    return ctx.m_frame->restCentreX(*ctx.m_layout) - g.m_x_to_center;
}

void Score_obj_measrep::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (ctx.m_layout == nullptr)
        return;
    const Canvas_glyph_define& g = ctx.m_layout->glyph(m_glyph_id, false);
    const float k = Score_obj_basic::staffScaling(ctx);
    const float x = placementX(ctx, g, relative_to_column);
    bounds.left = x;
    bounds.right = x + k * g.m_right_extent;
    // Heights are measured from the staff's centre at y 0, so the lower bound is the negated
    // extent.
    bounds.above = k * g.m_above_extent;
    bounds.below = -k * g.m_below_extent;
}

void Score_obj_measrep::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (!m_object_visible || canvas == nullptr || ctx.m_layout == nullptr)
        return;
    const Canvas_glyph_define& g = ctx.m_layout->glyph(m_glyph_id, false);
    canvas->colorInit(options);
    const float k = Score_obj_basic::staffScaling(ctx);
    const float x = placementX(ctx, g, options.m_detached);
    // The glyph is drawn as text, so its own offsets are added here and scaled with the staff. The
    // position has to be set before the text is shown.
    canvas->textPos(x + k * g.m_x_offset, k * g.m_y_offset, k);
    canvas->showTextWithFont(g.m_font, g.m_glyph_text);
}
