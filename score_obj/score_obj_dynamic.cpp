// Dynamics: glyph or text, the tweak value beside it when hidden items are
// revealed, and the minimum width the part view gives it.
#include "score_obj/score_obj_dynamic.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kKindDynamic = 25;
// Selects the tweak's font both when process measures it and when draw shows it; the two must
// agree or the stored bounds won't fit the drawn text.
constexpr std::uint32_t kStyleTweak = 20;
constexpr std::int32_t kElementTweak = 19;
constexpr float kDynamicPaddingHalf = 0.5f;
constexpr float kDynamicMinPartWidth = 25.0f;
// Staff spaces a glyph dynamic keeps clear of its measure's start.
constexpr float kDynamicMeasureStartRoom = 0.5f;
// "Dynamic f": the first of the forte glyphs.
constexpr std::int32_t kGlyphDynamicF = 100;

// Formats with an explicit sign and three significant digits: 0.5 gives "+0.5", -1.256 gives
// "-1.26", 0 gives "+0". The output is plain ASCII, so each char widens directly to UTF-16.
ustring tweakText(float value)
{
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%+.3g", static_cast<double>(value));
    ustring text;
    // snprintf returns the length it wanted, or a negative value on failure: the second bound
    // keeps the loop inside the buffer, and a failure yields empty text.
    for (int i = 0; i < length && i < static_cast<int>(sizeof buffer); ++i)
        text.push_back(static_cast<char16_t>(buffer[i]));
    return text;
}

// Unscaled distance from the glyph's left-aligned position to the point that sits on the anchor.
// Any other alignment code counts as left and shifts by 0.
float dynamicGlyphAlignShift(const Canvas_glyph_define& g, std::int32_t alignment)
{
    switch (alignment) {
    case kAlignCenter:
        return g.m_x_to_center;
    case kAlignRight:
        return g.m_x_to_right;
    case kAlignTuck:
        return g.m_x_to_tucked;
    default:
        return 0.0f;
    }
}

}  // namespace

Score_obj_dynamic::~Score_obj_dynamic() = default;

Score_object* Score_obj_dynamic::clone() const
{
    auto* copy = new Score_obj_dynamic();
    // The members assigned after copyTo are carried over by hand; a new member of this class that
    // copyTo doesn't cover has to be added here or clones lose it.
    copyTo(*copy);
    copy->m_tweak_text = m_tweak_text;
    copy->m_tweak_bounds = m_tweak_bounds;
    copy->m_mid_space = m_mid_space;
    copy->m_score_pos = m_score_pos;
    copy->m_lineup_group = m_lineup_group;
    return copy;
}

const char* Score_obj_dynamic::typeName() const
{
    return "dynamic";
}

std::int32_t Score_obj_dynamic::defaultAlignment()
{
    return kAlignTuck;
}

std::int32_t Score_obj_dynamic::dynamicsLine() const
{
    // The line shares storage with the lineup group, so changing one changes the other. The casts
    // round-trip negative lines: -1 is stored as 0xFFFFFFFF and read back as -1.
    return static_cast<std::int32_t>(m_lineup_group);
}

void Score_obj_dynamic::setDynamicsLine(std::int32_t line)
{
    m_lineup_group = static_cast<std::uint32_t>(line);
}

Score_pos Score_obj_dynamic::scorePos() const
{
    return m_score_pos;
}

bool Score_obj_dynamic::isForteGlyph() const
{
    // Inclusive range test; it relies on the forte glyph ids being contiguous.
    return m_glyph_id >= kGlyphDynamicF && m_glyph_id <= kGlyphDynamicFFFFF;
}

bool Score_obj_dynamic::showsTweak(const Score_pasteup_ctx& ctx) const
{
    // The reveal flag is tested here as well because process leaves an earlier tweak text in place
    // when the flag is off. A true result also guarantees a layout, which draw relies on.
    return ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden && !m_tweak_text.empty();
}

void Score_obj_dynamic::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    std::int32_t dynamic = 0;
    // A dynamic code is required even for a text dynamic; without one the object and position stay
    // untouched.
    if (!readCode(packet, PROP_DYNAMIC, dynamic))
        return;
    std::uint32_t count = 0;
    std::uint32_t divis = 1;
    if (packet.canHaveProperty(PROP_SPECIFIC_COUNT))
        packet.getUInt32(PROP_SPECIFIC_COUNT, count);
    if (packet.canHaveProperty(PROP_SPECIFIC_DIVIS))
        packet.getUInt32(PROP_SPECIFIC_DIVIS, divis);
    // Checked before any member is written, so a skipped packet leaves the object as it was.
    if (divis == 0) {
        logMessage(kLogErrors, u"Dynamic with position divisor 0 skipped.");
        return;
    }

    readObjnum(packet, m_score_objnum);
    m_staff_side = kStaffSideBelow;
    setObjectLevel(kKindDynamic, 0);
    setVerticalPadding(kDynamicPaddingHalf, kDynamicPaddingHalf);
    const std::uint32_t marker = ctx.m_frame != nullptr ? static_cast<std::uint32_t>(ctx.m_frame->m_marker) : 0;
    m_score_pos = Score_pos(marker, count, divis, 0);

    // Text wins over the glyph when the packet holds both.
    if (packet.canHaveProperty(PROP_SCORE_TEXT) && packet.hasProperty(PROP_SCORE_TEXT))
        processText(ctx, &packet, position);
    else
        processGlyph(ctx, packet, dynamicGlyph(dynamic), position);
    // The alignment offset alone lets a wide dynamic at a measure's first
    // note reach over the barline before it: the frame keeps room for all of
    // its ink. After the system's header there is no barline to clear.
    const Canvas_glyph_define* g = hasGlyph() ? glyphDefine(ctx) : nullptr;
    reserveDynamicsRoom(ctx, position);
    if (g != nullptr && ctx.m_layout != nullptr && ctx.m_frame != nullptr && !ctx.m_frame->m_is_after_header) {
        // With a shift of 6, a left extent of 1 and a half space worth 3 units, reach is 10; a
        // larger minimum already in position is kept.
        const float reach = dynamicGlyphAlignShift(*g, m_alignment) + g->m_left_extent +
                            ctx.m_layout->spacesToUnits(kDynamicMeasureStartRoom);
        position.left_frame_min = std::max(position.left_frame_min, reach);
    }

    if (ctx.m_layout == nullptr || !ctx.m_layout->m_reveal_hidden)
        return;
    float tweak = 0.0f;
    // A packet without a tweak clears the text, so a reprocessed object doesn't show a stale
    // value.
    m_tweak_text = readFloat(packet, PROP_DYNAMIC_TWEAK, tweak) ? tweakText(tweak) : ustring();
    m_tweak_bounds = TBounds{};
    if (!m_tweak_text.empty() && ctx.m_canvas != nullptr) {
        Canvas_style_ref* ref = ctx.m_layout->selectStyleFont(*ctx.m_canvas, kStyleTweak);
        const Canvas_text_bounds measured = ctx.m_canvas->measureTextImage(ref, m_tweak_text);
        m_tweak_bounds = TBounds{measured.left, measured.right, measured.top, measured.bottom};
    }
    m_mid_space = 0.0f;
}

void Score_obj_dynamic::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (hasGlyph())
        glyphBounds(ctx, bounds, relative_to_column);
    else
        textBounds(ctx, bounds, relative_to_column);
    if (!showsTweak(ctx))
        return;
    // Widens the box for the tweak: right 40, gap 0 and tweak right 12 give 52.
    bounds.right += m_mid_space + m_tweak_bounds.right;
    bounds.above = std::max(bounds.above, baselineY(ctx) + m_tweak_bounds.above);
}

void Score_obj_dynamic::getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t)
{
    getBounds(ctx, bounds, false);
    // Grows to the right only, keeping the left edge: 10 to 22 becomes 10 to 35.
    if (bounds.right - bounds.left < kDynamicMinPartWidth)
        bounds.right = bounds.left + kDynamicMinPartWidth;
}

void Score_obj_dynamic::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (!m_object_visible)
        return;
    if (hasGlyph())
        drawGlyph(ctx, options);
    else
        drawText(ctx, options, false);
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr || !showsTweak(ctx))
        return;

    float x = anchorXFor(ctx, false, options.m_detached) + m_mid_space;
    float y = baselineY(ctx);
    const float k = staffScaling(ctx);
    float height = 0.0f;
    float bottom = 0.0f;
    if (hasGlyph()) {
        const Canvas_glyph_define* g = glyphDefine(ctx);
        if (g == nullptr)
            return;
        // The glyph sits left of the anchor by its alignment shift, so its right edge is the
        // extent less that shift: at scale 1, extent 20 and shift 8 put the tweak 12 right of the
        // anchor.
        x += k * (g->m_right_extent - dynamicGlyphAlignShift(*g, m_alignment));
        y += k * g->m_y_offset;
        height = k * (g->m_below_extent + g->m_above_extent);
        bottom = k * g->m_below_extent;
    } else {
        x = alignedX(x) + m_render_bounds.right;
        height = m_render_bounds.above - m_render_bounds.below;
        // Render bounds are signed from the baseline, so negating gives a positive depth like the
        // glyph's below extent.
        bottom = -m_render_bounds.below;
    }
    // Starts at the dynamic's bottom, then centres a shorter tweak: y -30, bottom 4, heights 20
    // and 8 give -34 + 6 = -28. A tweak as tall or taller stays at the bottom.
    float tweak_y = y - bottom;
    const float tweak_height = m_tweak_bounds.above - m_tweak_bounds.below;
    if (height > tweak_height)
        tweak_y += (height - tweak_height) * 0.5f;

    // Set after the dynamic itself is drawn, so the tweak colour applies only from here on.
    canvas->setElementColor(kElementTweak);
    canvas->textPos(x, tweak_y, k);
    canvas->showTextString(ctx.m_layout->selectStyleFont(*canvas, kStyleTweak), m_tweak_text);
}
