#include "score_obj/score_con_mbar_rest.h"

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_tools/score_tables.h"

namespace {

// Staff spaces.
constexpr float kRestBarInset = 2.0f;
constexpr float kRestBarThickness = 0.7f;
constexpr float kRestEndStrokeWidth = 0.3f;
// Half the height of the strokes at the bar's ends.
constexpr float kRestEndStrokeReach = 0.7f;
// The number's baseline above the top staff line.
constexpr float kRestNumberGap = 0.5f;
constexpr float kCutLineWidth = 0.35f;

void strokeLine(Canvas_output& canvas, float x1, float y1, float x2, float y2)
{
    canvas.beginPath();
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
    canvas.stroke();
}

}  // namespace

Score_con_mbar_rest::~Score_con_mbar_rest() = default;

Score_connector* Score_con_mbar_rest::clone() const
{
    return new Score_con_mbar_rest(*this);
}

const char* Score_con_mbar_rest::typeName() const
{
    return "mbar rest";
}

void Score_con_mbar_rest::process(Score_pasteup_ctx& ctx, Score_document&)
{
    const std::size_t first_new = m_measure_count_glyphs.size();
    // A negative count from a damaged file shows as 0.
    digitGlyphs(m_measure_count > 0 ? static_cast<std::uint32_t>(m_measure_count) : 0u, m_measure_count_glyphs);
    if (ctx.m_layout == nullptr)
        return;
    for (std::size_t i = first_new; i < m_measure_count_glyphs.size(); ++i)
        m_measure_count_text_width += ctx.m_layout->glyph(m_measure_count_glyphs[i], false).m_right_extent;
}

bool Score_con_mbar_rest::barEnds(Score_system& system, const Score_layout& layout, float& x1, float& x2) const
{
    Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_frame_idx));
    if (system.m_staves.empty() || frame == nullptr)
        return false;
    x1 = frame->m_x + frame->xForPosition(0, 0, 0);
    // A first count at the frame's edge would put the bar on the barline.
    if (x1 == frame->m_x)
        x1 = frame->m_x + layout.spacesToUnits(kRestBarInset);
    x2 = frame->m_x + frame->actualWidth() - layout.spacesToUnits(kRestBarInset);
    return true;
}

void Score_con_mbar_rest::draw(Score_pasteup_ctx& ctx, Score_draw_opts&)
{
    if (ctx.m_canvas == nullptr || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_layout& layout = *ctx.m_layout;
    float x1 = 0.0f;
    float x2 = 0.0f;
    if (!barEnds(*ctx.m_system, layout, x1, x2))
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const float reach = layout.spacesToUnits(kRestEndStrokeReach);
    // Hidden staves too: every staff rests.
    for (const Score_sys_staff& staff : ctx.m_system->m_staves) {
        const float y = staff.m_center;
        canvas.setLineWidth(layout.spacesToUnits(kRestBarThickness));
        canvas.setOption(kOptionButtCaps);
        canvas.setElementColor(kElementDefault);
        strokeLine(canvas, x1, y, x2, y);
        canvas.setLineWidth(layout.spacesToUnits(kRestEndStrokeWidth));
        strokeLine(canvas, x1, y + reach, x1, y - reach);
        strokeLine(canvas, x2, y + reach, x2, y - reach);

        const float baseline =
            staff.m_top_staffline * staff.m_line_spc + staff.m_center + layout.spacesToUnits(kRestNumberGap);
        float pen_x = (x1 + x2) / 2.0f - m_measure_count_text_width / 2.0f;
        for (const std::int32_t id : m_measure_count_glyphs) {
            const Canvas_glyph_define& g = layout.glyph(id, false);
            canvas.textPos(pen_x + g.m_x_offset, baseline + g.m_y_offset, 1.0f);
            canvas.showTextWithFont(g.m_font, g.m_glyph_text);
            pen_x += g.m_right_extent;
        }
    }
}

Score_con_cut_x::~Score_con_cut_x() = default;

Score_connector* Score_con_cut_x::clone() const
{
    return new Score_con_cut_x(*this);
}

const char* Score_con_cut_x::typeName() const
{
    return "cut x";
}

void Score_con_cut_x::process(Score_pasteup_ctx&, Score_document&) {}

void Score_con_cut_x::draw(Score_pasteup_ctx& ctx, Score_draw_opts&)
{
    if (ctx.m_canvas == nullptr || ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_system& system = *ctx.m_system;
    const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(m_cut_frame));
    const Score_sys_staff* first = system.firstShownStaff();
    const Score_sys_staff* last = system.lastShownStaff();
    if (frame == nullptr || first == nullptr || last == nullptr)
        return;
    const float top = first->barlineTopY();
    const float bottom = last->barlineBottomY();
    const float x1 = frame->m_x;
    const float x2 = frame->m_x + frame->actualWidth();
    Canvas_output& canvas = *ctx.m_canvas;
    canvas.setLineWidth(ctx.m_layout->spacesToUnits(kCutLineWidth));
    canvas.setOption(kOptionButtCaps);
    canvas.setElementColor(kElementSilent);
    strokeLine(canvas, x1, top, x2, bottom);
    strokeLine(canvas, x1, bottom, x2, top);
}
