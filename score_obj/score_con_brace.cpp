#include "score_obj/score_con_brace.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

// Pick mode paints the whole mark as this element.
constexpr std::uint16_t kMarkPickId = 1;
// The brace is the music font's brace glyph (SMuFL U+E000), stretched to
// the staves it joins: the Bezier outline of the mark's shape is too thin
// to read as a brace. Its box in staff spaces at the font's size (an em of
// four spaces); it is widened with its height up to kBraceMaxWidth.
constexpr char16_t kBraceGlyphText[] = u"\uE000";
constexpr float kBraceGlyphWidth = 0.328f;
constexpr float kBraceGlyphHeight = 3.988f;
constexpr float kBraceMaxWidth = 1.0f;
constexpr float kMusicFontEmSpaces = 4.0f;
// "Whole notehead": a glyph of the glyph set's music font, which gives the
// font's family; a set without it draws with the program's music font.
constexpr std::int32_t kMusicFontGlyph = 24;

// Staff spaces.
constexpr float kBracketOverhang = 0.375f;
constexpr float kBracketHookReach = 1.75f;
constexpr float kBracketHookRise = 0.75f;
constexpr float kBracketHookInset = 0.125f;
constexpr float kBracketBarWidth = 0.4375f;
constexpr float kBracketLineWidth = 0.05f;
// A sub-bracket's stroke, as thin as a thin barline.
constexpr float kSubBracketLineWidth = 0.16f;

bool staffRangeExists(const Score_system& system, std::uint32_t first, std::uint32_t final)
{
    return first < system.m_staves.size() && final < system.m_staves.size();
}

}  // namespace

Score_con_brace::~Score_con_brace() = default;

Score_connector* Score_con_brace::clone() const
{
    return new Score_con_brace(*this);
}

const char* Score_con_brace::typeName() const
{
    return "brace";
}

void Score_con_brace::process(Score_pasteup_ctx&, Score_document&) {}

bool Score_con_brace::shape(const Score_system& system, const Score_layout& layout, Score_brace_shape& out) const
{
    const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_brace_frame));
    if (system.m_staves.empty() || frame == nullptr || !staffRangeExists(system, m_first_staff_idx, m_final_staff_idx))
        return false;
    const float top = system.barlineTopY(static_cast<std::int32_t>(m_first_staff_idx));
    const float bottom = system.barlineBottomY(static_cast<std::int32_t>(m_final_staff_idx));
    const float sp = layout.spaceSize();
    const float x = frame->m_x + m_indent;
    const float yc = (top + bottom) / 2.0f;
    // An eighth of the half height: the tips stand 8 k from the middle.
    const float k = (top - bottom) / 16.0f;
    out.start = TPoint{x, yc};
    out.k = k;
    // The upper half with y relative to the middle; the lower half mirrors it.
    const Score_cubic_segment out_to_tip{
        {x + 1.40847f * sp, 3.07327f * k}, {x - 1.51652f * sp, 4.67403f * k}, {x + sp, 8.0f * k}};
    const Score_cubic_segment back_to_point{
        {x - 1.47343f * sp, 4.1126f * k}, {x + 2.13987f * sp, 3.80149f * k}, {x, 0.0f}};
    const auto placed = [yc](const Score_cubic_segment& s, float sign) {
        return Score_cubic_segment{
            {s.c1.x, yc + sign * s.c1.y}, {s.c2.x, yc + sign * s.c2.y}, {s.end.x, yc + sign * s.end.y}};
    };
    out.segments = {placed(out_to_tip, 1.0f), placed(back_to_point, 1.0f), placed(out_to_tip, -1.0f),
                    placed(back_to_point, -1.0f)};
    return true;
}

void Score_con_brace::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (options.m_outline_only || ctx.m_canvas == nullptr || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    Score_brace_shape s;
    if (!shape(*ctx.m_system, *ctx.m_layout, s))
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    if (canvas.pickMode())
        canvas.setPickColor(kMarkPickId);
    // From tip to tip: the shape's tips stand 8 k above and below its middle.
    const float height = 16.0f * s.k;
    const float sp = ctx.m_layout->spaceSize();
    if (height <= 0.0f || sp <= 0.0f)
        return;
    const Canvas_glyph_define& notehead = ctx.m_layout->glyph(kMusicFontGlyph, false);
    Canvas_fontspec font;
    if (notehead.m_glyph_id == kMusicFontGlyph)
        font = notehead.m_font;
    else
        font.m_font_family = kMusicFontFamily;
    font.m_font_size = kMusicFontEmSpaces * sp;
    const float stretch = height / (kBraceGlyphHeight * sp);
    const float widen = std::min(stretch, kBraceMaxWidth / kBraceGlyphWidth);
    canvas.saveState();
    canvas.translateOrigin(s.start.x, s.start.y - height / 2.0f);
    canvas.applyScale(widen, stretch);
    canvas.textPos(0.0f, 0.0f, 1.0f);
    canvas.showTextWithFont(font, kBraceGlyphText);
    canvas.restoreState();
}

Score_con_bracket::~Score_con_bracket() = default;

void Score_con_bracket::setStaves(std::uint32_t first_staff_idx, std::uint32_t final_staff_idx)
{
    m_first_staff_idx = first_staff_idx;
    m_final_staff_idx = final_staff_idx;
    m_bracket_frame = 0;
    m_indent = 0.0f;
}

Score_connector* Score_con_bracket::clone() const
{
    return new Score_con_bracket(*this);
}

const char* Score_con_bracket::typeName() const
{
    return "bracket";
}

void Score_con_bracket::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_bracket::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (options.m_outline_only || ctx.m_canvas == nullptr || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_system& system = *ctx.m_system;
    const Score_layout& layout = *ctx.m_layout;
    if (system.m_staves.empty() || !staffRangeExists(system, m_first_staff_idx, m_final_staff_idx))
        return;
    // The cursor's bracket follows the pointer from x 0.
    float x = 0.0f;
    if (!options.m_cursor_preview) {
        const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_bracket_frame));
        if (frame == nullptr)
            return;
        x = frame->m_x + m_indent;
    }
    const float a = layout.spacesToUnits(kBracketOverhang);
    const float b = layout.spacesToUnits(kBracketHookReach);
    const float c = layout.spacesToUnits(kBracketHookRise);
    const float d = layout.spacesToUnits(kBracketHookInset);
    const float e = layout.spacesToUnits(kBracketBarWidth);
    const float yt = system.barlineTopY(static_cast<std::int32_t>(m_first_staff_idx)) + a;
    const float yb = system.barlineBottomY(static_cast<std::int32_t>(m_final_staff_idx)) - a;

    Canvas_output& canvas = *ctx.m_canvas;
    if (canvas.pickMode())
        canvas.setPickColor(kMarkPickId);
    canvas.applyLineWidth();
    canvas.beginPath();
    canvas.moveTo(x, yt + d);
    // The upper hook out to the right and back to the bar.
    canvas.bezier(x + 0.5f * b, yt + d, x + 0.875f * b, yt + 0.625f * c, x + b, yt + c);
    canvas.bezier(x + 0.75f * b, yt + 0.35f * c, x + 0.4f * b, yt, x + e, yt);
    canvas.lineTo(x + e, yb);
    // The lower hook, back to the bar's left side.
    canvas.bezier(x + 0.4f * b, yb, x + 0.75f * b, yb - 0.35f * c, x + b, yb - c);
    canvas.bezier(x + 0.875f * b, yb - 0.625f * c, x + 0.5f * b, yb - d, x, yb - d);
    canvas.closePath();
    canvas.setLineWidth(layout.spacesToUnits(kBracketLineWidth));
    canvas.setOption(kOptionRoundJoins);
    canvas.setOption(kOptionRoundCaps);
    canvas.fillstroke();
}

Score_con_sub_bracket::~Score_con_sub_bracket() = default;

Score_connector* Score_con_sub_bracket::clone() const
{
    return new Score_con_sub_bracket(*this);
}

const char* Score_con_sub_bracket::typeName() const
{
    return "sub-bracket";
}

void Score_con_sub_bracket::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (options.m_outline_only || options.m_cursor_preview || ctx.m_canvas == nullptr || ctx.m_system == nullptr ||
        ctx.m_layout == nullptr)
        return;
    const Score_system& system = *ctx.m_system;
    const Score_layout& layout = *ctx.m_layout;
    const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_bracket_frame));
    if (frame == nullptr || system.m_staves.empty() || !staffRangeExists(system, m_first_staff_idx, m_final_staff_idx))
        return;
    const float x = frame->m_x + m_indent;
    const float end = frame->m_x + frame->actualWidth();
    const float yt = system.barlineTopY(static_cast<std::int32_t>(m_first_staff_idx));
    const float yb = system.barlineBottomY(static_cast<std::int32_t>(m_final_staff_idx));
    Canvas_output& canvas = *ctx.m_canvas;
    if (canvas.pickMode())
        canvas.setPickColor(kMarkPickId);
    canvas.beginPath();
    canvas.moveTo(end, yt);
    canvas.lineTo(x, yt);
    canvas.lineTo(x, yb);
    canvas.lineTo(end, yb);
    canvas.setLineWidth(layout.spacesToUnits(kSubBracketLineWidth));
    canvas.stroke();
}
