/*
 * Turns a packet's meter into a single symbol or into groups of digit glyphs, measures them and
 * draws them with the rows centred over each other. process has to run first: it fills the groups,
 * their unscaled row widths and the scaled total width, and gives the column its left and right
 * space. draw and getBounds only read that state, so draw must advance in the same steps in which
 * process added up the width. Both drag methods pass the stored left extent to a shared helper.
 */
#include "score_obj/score_obj_timesig.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score_obj/score_obj_signs_shared.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>

namespace {

using namespace signs_detail;

constexpr std::int16_t kTimesigSuborder = -1000;
constexpr std::int32_t kGlyphCommon = 79;
constexpr std::int32_t kGlyphCutTime = 80;
constexpr std::int32_t kGlyphUpperPlus = 91;
constexpr std::int32_t kGlyphMiddlePlus = 92;

// Extents in spaces (times the staff scaling).
constexpr float kTimesigHeaderLeftSpaces = 1.0f;
constexpr float kTimesigLeftSpaces = 0.75f;
constexpr float kTimesigRightSpaces = 1.75f;
constexpr float kDigitsHalfHeightSpaces = 2.0f;
constexpr float kSymbolHalfHeightSpaces = 1.0f;
// Page units beyond the symbol's half height, above and below.
constexpr float kSymbolTopPad = 5.0f;
constexpr float kSymbolBottomPad = 3.0f;

// A number can take several glyphs, one per digit, so 12 makes the row two glyphs longer.
void appendDigits(std::vector<std::uint32_t>& row, std::uint32_t number)
{
    for (std::int32_t glyph : timesigDigitGlyphs(number))
        row.push_back(static_cast<std::uint32_t>(glyph));
}

// The sum is unscaled and 0 for an empty row; callers multiply it by the staff scaling.
float rowWidth(const Score_pasteup_ctx& ctx, const std::vector<std::uint32_t>& row)
{
    float width = 0.0f;
    for (std::uint32_t glyph : row)
        width += normalGlyph(ctx, static_cast<std::int32_t>(glyph)).m_right_extent;
    return width;
}

// Draws a row of glyphs from x; the advances are scaled like the glyphs, so
// that a scaled staff's digits keep their spacing. `drop` is the share of
// its height each digit is lowered by: 1 for the lower row, a half for a lone
// row centred on the staff.
void drawRow(Canvas_output& canvas, const Score_pasteup_ctx& ctx, const std::vector<std::uint32_t>& row, float x,
             float k, float drop)
{
    for (std::uint32_t id : row) {
        const Canvas_glyph_define& g = normalGlyph(ctx, static_cast<std::int32_t>(id));
        // showGlyph adds k x the offsets.
        canvas.showGlyph(x, -drop * k * g.m_above_extent, g, k);
        x += k * g.m_right_extent;
    }
}

}  // namespace

Score_obj_timesig* Score_obj_timesig::clone() const
{
    return new Score_obj_timesig(*this);
}

const char* Score_obj_timesig::typeName() const
{
    return "timesig";
}

bool Score_obj_timesig::isRevealed() const
{
    return m_object_revealed;
}

bool Score_obj_timesig::isFromMeta() const
{
    return m_from_meta;
}

void Score_obj_timesig::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    // Cleared before anything can fail, so that a packet skipped below leaves neither groups nor a
    // symbol of an earlier one to be drawn.
    m_timesigs.clear();
    m_common_glyph = kGlyphNone;
    if (std::uint32_t objnum = 0; packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
        m_score_objnum = static_cast<std::int32_t>(objnum);
    m_from_meta = ctx.m_from_meta;

    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> divisors;
    packet.getUInt32Vector(PROP_METER_COUNTS, counts);
    packet.getUInt32Vector(PROP_METER_DIVISORS, divisors);
    bool as_common = false;
    packet.getBool(PROP_METER_AS_COMMON, as_common);
    // Reset before the read, so a packet without the property does not keep an earlier value.
    m_single_number = false;
    packet.getBool(PROP_METER_SINGLE_NUMBER, m_single_number);
    if (ctx.m_layout != nullptr && ctx.m_layout->m_reveal_hidden) {
        bool hidden = false;
        if (packet.getBool(PROP_HIDDEN, hidden) == kPacketOk)
            m_object_revealed = hidden;
    }
    if (counts.empty() || divisors.empty() || ctx.m_layout == nullptr)
        return;
    // A 0 anywhere in the list rejects the whole signature, even in a divisor that would have no
    // count to go with it.
    if (std::find(divisors.begin(), divisors.end(), 0u) != divisors.end()) {
        logMessage(kLogErrors, u"Time signature %d skipped: a meter divisor is 0", m_score_objnum);
        return;
    }

    // The symbol replaces the digits for a lone 4/4 or 2/2 only. Other meters marked as common,
    // such as 3/4, keep kGlyphNone and go on to the digits.
    if (as_common && counts.size() == 1 && divisors.size() == 1) {
        if (counts[0] == 4 && divisors[0] == 4)
            m_common_glyph = kGlyphCommon;
        else if (counts[0] == 2 && divisors[0] == 2)
            m_common_glyph = kGlyphCutTime;
    }
    // One divisor serves all counts, so they share a group: counts 3 and 2 over 8 give the upper
    // row "3 + 2" and the lower row "8".
    if (m_common_glyph == kGlyphNone && divisors.size() == 1) {
        TTimesig_group group;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (i > 0)
                group.m_uppers.push_back(kGlyphUpperPlus);
            appendDigits(group.m_uppers, counts[i]);
        }
        if (!m_single_number)
            appendDigits(group.m_downers, divisors[0]);
        m_timesigs.push_back(std::move(group));
    } else if (m_common_glyph == kGlyphNone) {
        // With several divisors each pairs with the count at its index: 3, 6 and 4, 8 give the
        // groups 3/4 and 6/8. Stopping at the shorter list keeps both indexes in range, and
        // surplus entries are dropped.
        for (std::size_t i = 0; i < std::min(counts.size(), divisors.size()); ++i) {
            TTimesig_group group;
            appendDigits(group.m_uppers, counts[i]);
            if (!m_single_number)
                appendDigits(group.m_downers, divisors[i]);
            m_timesigs.push_back(std::move(group));
        }
    }

    const float k = contextStaff(ctx).m_scaling;
    float total = m_common_glyph == kGlyphNone ? 0.0f : normalGlyph(ctx, m_common_glyph).m_right_extent;
    for (std::size_t i = 0; i < m_timesigs.size(); ++i) {
        TTimesig_group& group = m_timesigs[i];
        group.m_upper_width = rowWidth(ctx, group.m_uppers);
        group.m_downer_width = rowWidth(ctx, group.m_downers);
        if (i > 0)
            total += normalGlyph(ctx, kGlyphMiddlePlus).m_right_extent;
        // A group is as wide as its wider row. Two groups of 10 with a plus of 6 make 26, which a
        // scaling of 0.75 then turns into 19.5; the scaling is applied once, after the loop.
        total += std::max(group.m_upper_width, group.m_downer_width);
    }
    m_width = total * k;

    m_suborder = kTimesigSuborder;
    // Object and column must get the same suborder, since draw and getBounds look the column up by
    // m_suborder.
    position.m_suborder = kTimesigSuborder;
    const Score_layout& layout = *ctx.m_layout;
    float right = m_width;
    float left_spaces = 0.0f;
    const bool has_left = packet.getFloat(PROP_LEFT_EXTENT_SPACES, left_spaces) == kPacketOk;
    if (inHeader(ctx)) {
        position.m_left_space += layout.spacesToUnits(kTimesigHeaderLeftSpaces) * k;
    } else {
        // The packet's own extent replaces the left space gathered so far, while the default is
        // added to it. In a trailer the packet's extent is ignored. The header branch above adds
        // its own amount and leaves out the extra right space.
        if (!has_left || inTrailer(ctx))
            position.m_left_space += layout.spacesToUnits(kTimesigLeftSpaces) * k;
        else
            position.m_left_space = layout.spacesToUnits(left_spaces) * k;
        right += layout.spacesToUnits(kTimesigRightSpaces) * k;
    }
    position.m_right_space = right;
    const float space = layout.spaceSize();
    // Kept in layout spaces as the starting value for the drag methods; the test avoids a division
    // by a space size of 0.
    m_left_extent_spaces = space > 0.0f ? position.m_left_space / space : 0.0f;
}

void Score_obj_timesig::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (ctx.m_canvas == nullptr || ctx.m_layout == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const float k = contextStaff(ctx).m_scaling;
    const float x0 = columnX(ctx, *this, m_suborder, options.m_detached);
    // With a symbol chosen there are no groups, so the loop below does nothing.
    if (m_common_glyph != kGlyphNone)
        canvas.showGlyph(x0, 0.0f, normalGlyph(ctx, m_common_glyph), k);
    float x = x0;
    for (std::size_t i = 0; i < m_timesigs.size(); ++i) {
        const TTimesig_group& group = m_timesigs[i];
        if (i > 0) {
            const Canvas_glyph_define& plus = normalGlyph(ctx, kGlyphMiddlePlus);
            canvas.showGlyph(x, 0.0f, plus, k);
            x += k * plus.m_right_extent;
        }
        // The narrower row is centred in the wider: for 12/8 with rows 20 and 10 wide, the 8 is
        // shifted by 5. Stored widths are unscaled, hence the k in each term.
        const float w = k * std::max(group.m_upper_width, group.m_downer_width);
        drawRow(canvas, ctx, group.m_uppers, x + (w - k * group.m_upper_width) / 2.0f, k,
                m_single_number ? 0.5f : 0.0f);
        // With a single number the lower row is empty and this draws nothing; the upper row is
        // then lowered by half its height.
        drawRow(canvas, ctx, group.m_downers, x + (w - k * group.m_downer_width) / 2.0f, k, 1.0f);
        x += w;
    }
}

void Score_obj_timesig::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (ctx.m_layout == nullptr)
        return;
    const float k = contextStaff(ctx).m_scaling;
    const float space = ctx.m_layout->spacesToUnits(1.0f) * k;
    const float x0 = columnX(ctx, *this, m_suborder, relative_to_column);
    bounds.left = x0;
    // m_width already includes the staff scaling and must not be multiplied by k again.
    bounds.right = x0 + m_width;
    if (m_common_glyph == kGlyphNone) {
        bounds.above = kDigitsHalfHeightSpaces * space;
        bounds.below = -kDigitsHalfHeightSpaces * space;
    } else {
        // The pads are fixed units that do not scale with the staff. With a scaled space of 8 the
        // symbol reaches from -11 to 13, digits from -16 to 16.
        bounds.above = kSymbolHalfHeightSpaces * space + kSymbolTopPad;
        bounds.below = -kSymbolHalfHeightSpaces * space - kSymbolBottomPad;
    }
}

void Score_obj_timesig::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // Drag and drop take the same path with the same suborder that process gave the column, so the
    // final step is computed like those before it.
    dragLeftExtent(ctx, drag, m_left_extent_spaces, kTimesigSuborder);
}

void Score_obj_timesig::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    dragLeftExtent(ctx, drag, m_left_extent_spaces, kTimesigSuborder);
}
