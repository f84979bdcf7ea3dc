/*
 * Measures a part's name, places it in the system's title frame and draws it with an optional
 * glyph behind it. measure has to run after the text is set and before origin or draw, which read
 * the stored bounds and x-height unchecked. origin gives the baseline of the first line; further
 * lines step down from there and the glyph sits at the right edge of the text. Both the width used
 * for alignment and the drawn glyph rely on the same glyph scale.
 */
#include "score_obj/score_con_title.h"

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kStyleStaffTitles = ENUM_STYLE_ID_STAFF_TITLES;
// A measure frame; title frames have other kinds.
constexpr std::int32_t kMeasureFrameKind = 1;
// Staff spaces between a staff's centre and a title placed above or below.
constexpr float kTitleCenterGap = 1.0f;
// The size selectStyleFont starts from before the style's own.
constexpr float kBaseFontSize = 8.0f;
// The staff space, page units, at which text styles have their given sizes.
constexpr float kTitleGlyphReferenceSpace = 5.0f;

}  // namespace

// The step in the staff titles' font, as selectStyleFont makes it.
float titleLineStep(const Score_layout& layout)
{
    Canvas_fontspec font;
    font.m_font_size = kBaseFontSize;
    layout.styleFontspec(kStyleStaffTitles, font);
    // The float argument selects the overload that takes a font size, so this is no recursion.
    return titleLineStep(font.m_font_size);
}

// With a style fixed at size 10, a staff space of 10 gives 10 / 10 * 5 / 10 = 0.5, which cancels
// the doubled glyph set. A style that grows to 20 there gives 1. A space or reference size that is
// not positive falls back to 1 rather than divide by it.
float titleGlyphScale(const Score_layout& layout)
{
    Canvas_fontspec drawn;
    drawn.m_font_size = kBaseFontSize;
    layout.styleFontspec(kStyleStaffTitles, drawn);
    Canvas_fontspec reference;
    reference.m_font_size = kBaseFontSize;
    styleFontspecFromList(kStyleStaffTitles, kTitleGlyphReferenceSpace, layout.m_text_styles, reference);
    const float space = layout.spaceSize();
    if (space <= 0.0f || reference.m_font_size <= 0.0f)
        return 1.0f;
    return drawn.m_font_size / reference.m_font_size * kTitleGlyphReferenceSpace / space;
}

// The pointer refers into m_frames and holds only until that vector changes.
const Score_frame* titleFrame(const Score_system& system)
{
    const auto it = std::find_if(system.m_frames.begin(), system.m_frames.end(),
                                 [](const Score_frame& frame) { return frame.m_frame_kind != kMeasureFrameKind; });
    return it == system.m_frames.end() ? nullptr : &*it;
}

Score_con_title::~Score_con_title() = default;

float Score_con_title::measure(Canvas_output& canvas, const Score_layout& layout)
{
    Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleStaffTitles);
    m_text_bounds = measureTitleLines(canvas, font, m_title_text);
    // Vertical placement goes by the letter x, so names with and without ascenders or descenders
    // sit at the same height.
    const Canvas_text_bounds x = canvas.measureTextImage(font, u"x");
    m_text_xheight = x.top - x.bottom;
    return m_text_xheight;
}

// The copy constructor carries every field along, including the measured bounds, so a new field
// needs no change here. The caller owns the copy.
Score_connector* Score_con_title::clone() const
{
    return new Score_con_title(*this);
}

const char* Score_con_title::typeName() const
{
    return "title";
}

// Nothing to prepare: the position is worked out from the staves and the title frame each time the
// title is drawn.
void Score_con_title::process(Score_pasteup_ctx&, Score_document&) {}

float Score_con_title::glyphAdvance(const Score_layout& layout) const
{
    if (m_title_glyph == kTitleNoGlyph)
        return 0.0f;
    return titleGlyphScale(layout) * layout.glyph(m_title_glyph, false).m_x_to_right;
}

bool Score_con_title::origin(const Score_system& system, const Score_layout& layout, float& x, float& y) const
{
    // Both staves must exist whatever the vertical placement, although only the centred one uses
    // the final staff.
    const Score_sys_staff* first = system.getStaff(m_first_staff_idx);
    const Score_sys_staff* final = system.getStaff(m_final_staff_idx);
    const Score_frame* frame = titleFrame(system);
    if (first == nullptr || final == nullptr || frame == nullptr)
        return false;
    const float width = frame->actualWidth();
    // The key glyph after the name is part of its width.
    const float right = m_text_bounds.right + glyphAdvance(layout);
    // With a frame 100 wide, a text 40 wide and a right padding of 6, right alignment starts 54
    // into the frame and centring 27. The left padding counts only in the default case, which also
    // takes the tucked code.
    switch (m_text_align) {
    case kTitleAlignRight:
        x = frame->m_x + width - right - m_padding_right;
        break;
    case kTitleAlignCenter:
        x = frame->m_x + (width - m_padding_right) / 2.0f - right / 2.0f;
        break;
    default:
        x = frame->m_x + m_padding_left;
        break;
    }
    // Lines below the first: a title above the staff rises by them, a
    // centred one by half of them.
    const float below = static_cast<float>(titleLines(m_title_text).size() - 1) * titleLineStep(layout);
    // Three lines with a step of 12 make below 24: a title above rises by 24 and a centred one by
    // 12, while one below simply runs on downward. For one line, centres at 200 and 100 and an
    // x-height of 4, the centred baseline is 148, so the x spans 148 to 152 around the midpoint.
    switch (m_text_vert_align) {
    case kTitlePlaceTop:
        y = first->m_center + layout.spacesToUnits(kTitleCenterGap) + below;
        break;
    case kTitlePlaceBottom:
        y = first->m_center - m_text_xheight - layout.spacesToUnits(kTitleCenterGap);
        break;
    default:
        y = (first->m_center + final->m_center) / 2.0f - m_text_xheight / 2.0f + below / 2.0f;
        break;
    }
    return true;
}

void Score_con_title::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_layout& layout = *ctx.m_layout;
    float x = 0.0f;
    float y = 0.0f;
    if (!origin(*ctx.m_system, layout, x, y))
        return;
    const Canvas_glyph_define* glyph = m_title_glyph != kTitleNoGlyph ? &layout.glyph(m_title_glyph, false) : nullptr;
    const TBounds& b = m_text_bounds;

    if (options.m_outline_only) {
        // The outline reaches to the glyph's right extent, whereas alignment uses its advance.
        const float advance = glyph != nullptr ? titleGlyphScale(layout) * glyph->m_right_extent : 0.0f;
        // Five points: the first corner is repeated to close the box.
        options.m_outline.push_back(TPoint{x + b.left, y + b.below});
        options.m_outline.push_back(TPoint{x + b.left, y + b.above});
        options.m_outline.push_back(TPoint{x + b.right + advance, y + b.above});
        options.m_outline.push_back(TPoint{x + b.right + advance, y + b.below});
        options.m_outline.push_back(TPoint{x + b.left, y + b.below});
        return;
    }
    if (ctx.m_canvas == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleStaffTitles);
    const std::vector<ustring> lines = titleLines(m_title_text);
    if (lines.size() == 1) {
        canvas.textPos(x, y, 1.0f);
        canvas.showTextString(font, m_title_text);
    } else {
        // Each line aligned in the frame as the whole title is.
        const float step = titleLineStep(layout);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each line is shifted by what it lacks in width: a line of 40 in a title of 60 moves
            // by 20 when right-aligned and by 10 when centred.
            const Canvas_text_bounds line = canvas.measureTextImage(font, lines[i]);
            float line_x = x;
            if (m_text_align == kTitleAlignRight)
                line_x = x + b.right - line.right;
            else if (m_text_align == kTitleAlignCenter)
                line_x = x + (b.right - line.right) / 2.0f;
            canvas.textPos(line_x, y - static_cast<float>(i) * step, 1.0f);
            canvas.showTextString(font, lines[i]);
        }
    }
    // The glyph stands at the right edge of the whole title on the first line's baseline, with its
    // offsets scaled like the glyph itself.
    if (glyph != nullptr) {
        const float scale = titleGlyphScale(layout);
        canvas.textPos(x + b.right + scale * glyph->m_x_offset, y + scale * glyph->m_y_offset, scale);
        canvas.showTextWithFont(glyph->m_font, glyph->m_glyph_text);
    }
}
