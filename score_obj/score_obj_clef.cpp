#include "score_obj/score_obj_clef.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_obj/score_obj_services.h"
#include "score_obj/score_obj_signs_shared.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"

#include <algorithm>

namespace {

using namespace signs_detail;

constexpr std::int16_t kSuborderHeader = -1002;
constexpr std::int16_t kSuborderInside = -900;
// A clef at a measure's start stands before its key signature (-1001).
constexpr std::int16_t kSuborderMeasureStart = -1002;

// Clef types 1..12 in order: header glyph, mini glyph.
constexpr std::int32_t kClefGlyphs[12][2] = {
    {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}, {7, 17}, {7, 17}, {8, 18}, {9, 19}, {10, 20}, {11, 21}, {12, 22},
};

std::int32_t tableGlyph(std::int32_t clef_type, int column)
{
    if (clef_type < 1 || clef_type > 12)
        return kGlyphFallback;
    return kClefGlyphs[clef_type - 1][column];
}

// The font's "F clef 8VB" sets its 8 in the staff's lowest space, where it
// reads as part of the staff. That clef is drawn as the plain F clef with a
// time-signature 8 at about a space high hung below the bottom line.
constexpr float kFigureScale = 0.5f;
constexpr float kFigureGap = 0.3f;  // spaces from the bottom line to the figure's top
constexpr float kBottomLine = -2.0f;  // spaces from the staff centre

// Where the figure of an octave-below F clef is drawn, in frame units.
struct Clef_figure {
    bool shown = false;
    float x = 0;  // the figure glyph's origin and scale
    float y = 0;
    float scale = 0;
    float below = 0;  // its lowest ink
};

Clef_figure figureOf(Score_pasteup_ctx& ctx, const Score_obj_clef& clef, float x, float y)
{
    Clef_figure figure;
    if (clef.m_clef_type != ENUM_CLEF_TYPE_BASS_8VB)
        return figure;
    const Score_sys_staff& staff = contextStaff(ctx);
    const bool mini = clef.m_glyph_id == Score_obj_clef::clefMiniGlyph(clef.m_clef_type);
    const Canvas_glyph_define& full = normalGlyph(ctx, Score_obj_clef::clefGlyph(ENUM_CLEF_TYPE_BASS));
    const Canvas_glyph_define& body = normalGlyph(ctx, mini ? Score_obj_clef::clefMiniGlyph(ENUM_CLEF_TYPE_BASS)
                                                            : Score_obj_clef::clefGlyph(ENUM_CLEF_TYPE_BASS));
    const Canvas_glyph_define& digit = normalGlyph(ctx, ENUM_GLYPH_ID_TS8);
    const float k = staff.m_scaling;
    const float s = staff.m_spc;
    const float size = full.m_right_extent > 0 ? body.m_right_extent / full.m_right_extent : 1.0f;
    figure.shown = true;
    figure.scale = k * kFigureScale * size;
    const float top = std::min(y - k * body.m_below_extent, kBottomLine * s) - kFigureGap * s * size;
    figure.y = top - figure.scale * digit.m_above_extent;
    figure.x = x + k * body.m_x_to_center - figure.scale * digit.m_x_to_center;
    figure.below = figure.y - figure.scale * digit.m_below_extent;
    return figure;
}

// The glyph drawn for the clef's body: the plain F clef under a hung figure.
std::int32_t bodyGlyph(const Score_obj_clef& clef)
{
    if (clef.m_clef_type != ENUM_CLEF_TYPE_BASS_8VB)
        return clef.m_glyph_id;
    return clef.m_glyph_id == Score_obj_clef::clefMiniGlyph(clef.m_clef_type)
               ? Score_obj_clef::clefMiniGlyph(ENUM_CLEF_TYPE_BASS)
               : Score_obj_clef::clefGlyph(ENUM_CLEF_TYPE_BASS);
}

}  // namespace

Score_obj_clef* Score_obj_clef::clone() const
{
    return new Score_obj_clef(*this);
}

const char* Score_obj_clef::typeName() const
{
    return "clef";
}

std::int32_t Score_obj_clef::clefGlyph(std::int32_t clef_type)
{
    return tableGlyph(clef_type, 0);
}

std::int32_t Score_obj_clef::clefMiniGlyph(std::int32_t clef_type)
{
    return tableGlyph(clef_type, 1);
}

void Score_obj_clef::setClefInfo(const TClef_info& info)
{
    m_score_objnum = static_cast<std::int32_t>(info.m_objnum);
    m_clef_type = info.m_clef_type;
    m_staffpos = info.m_staff_pos;
}

void Score_obj_clef::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    if (packet.type() == PACKET_CLEF) {
        std::uint32_t objnum = 0;
        if (packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
            m_score_objnum = static_cast<std::int32_t>(objnum);
        readIntegerProperty(packet, PROP_CLEF_TYPE, m_clef_type);
        m_staffpos = static_cast<std::int8_t>(clefStaffPosition(m_clef_type));
        if (std::int32_t pos = 0; packet.getInt(PROP_CLEF_STAFF_POS, pos) == kPacketOk)
            m_staffpos = static_cast<std::int8_t>(pos);
    }
    const bool header = inHeader(ctx);
    m_glyph_id = header ? clefGlyph(m_clef_type) : clefMiniGlyph(m_clef_type);
    m_suborder = header ? kSuborderHeader : m_rh_count == 0 ? kSuborderMeasureStart : kSuborderInside;
    position.m_suborder = m_suborder;
    if (ctx.m_layout == nullptr)
        return;
    const Canvas_glyph_define& g = normalGlyph(ctx, m_glyph_id);
    const float s = contextStaff(ctx).m_spc;
    if (header) {
        position.m_left_space = g.m_left_extent + 0.75f * s;
        position.m_right_space = g.m_right_extent;
    } else {
        position.m_left_space = g.m_left_extent + s;
        position.m_right_space = g.m_right_extent + 0.5f * s;
    }
}

void Score_obj_clef::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float x = columnX(ctx, *this, m_suborder, options.m_detached);
    const float y = staff.m_spc * 0.5f * static_cast<float>(m_staffpos);
    // showGlyph adds the glyph's offsets, as every other object does.
    ctx.m_canvas->showGlyph(x, y, normalGlyph(ctx, bodyGlyph(*this)), staff.m_scaling);
    if (const Clef_figure figure = figureOf(ctx, *this, x, y); figure.shown)
        ctx.m_canvas->showGlyph(figure.x, figure.y, normalGlyph(ctx, ENUM_GLYPH_ID_TS8), figure.scale);
}

void Score_obj_clef::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (ctx.m_layout == nullptr)
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const Canvas_glyph_define& g = normalGlyph(ctx, m_glyph_id);
    const float k = staff.m_scaling;
    const float x = columnX(ctx, *this, m_suborder, relative_to_column);
    const float y = staff.m_spc * 0.5f * static_cast<float>(m_staffpos);
    // The clef starts at its column x: no left extent.
    bounds.left = x;
    bounds.right = x + k * g.m_right_extent;
    bounds.above = y + k * g.m_above_extent;
    bounds.below = y - k * g.m_below_extent;
    if (const Clef_figure figure = figureOf(ctx, *this, x, y); figure.shown)
        bounds.below = std::min(bounds.below, figure.below);
}
