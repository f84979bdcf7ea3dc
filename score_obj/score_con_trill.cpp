/*
 * Draws a trill as a glyph followed by a wavy band, and supplies its outline and pick shapes.
 * Attaching reads the accidental from the region's start packet and leaves the placement to the
 * stretch marking base; drawing turns that accidental into a glyph and takes both line ends from
 * the attached region. The glyph's extents fix where the wave begins, so the glyph must be found
 * before anything else is laid out. A piece whose start is detached shows the wave without the
 * glyph.
 */
#include "score_obj/score_con_trill.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_line_shared.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTrillLevelKind = 33;
// "Glyph ID" codes of the trill glyphs.
constexpr std::int32_t kGlyphTrillNormal = ENUM_GLYPH_ID_TRNM;
constexpr std::int32_t kGlyphTrillSharp = ENUM_GLYPH_ID_TRSH;
constexpr std::int32_t kGlyphTrillNatural = ENUM_GLYPH_ID_TRNT;
constexpr std::int32_t kGlyphTrillFlat = ENUM_GLYPH_ID_TRFL;
// Page units: the start moves left by kStartInset, the glyph's baseline
// stands kTrillBaselineDrop below the line.
constexpr float kStartInset = 1.0f;
constexpr float kTrillBaselineDrop = 4.0f;
// The outline reaches this many line widths to either side of the line.
constexpr float kTrillOutlineReach = 3.0f;
// The wave, in multiples of scaling x line spacing: its height and nominal
// period; its shadow's shift and its lift in multiples of the height.
constexpr float kWaveHeight = 0.3f;
constexpr float kWavePeriod = 0.8f;
constexpr float kShadowDx = 0.35f;
constexpr float kShadowDy = 0.45f;
constexpr float kWaveWidthFactor = 1.5f;
// Page units: a shorter wave is not drawn.
constexpr float kShortestWave = 2.0f;
// Device pixels: the least line width in pick mode.
constexpr float kTrillPickLineWidth = 5.0f;

}  // namespace

// Any code other than the three listed, including the one for no accidental, falls back to the
// plain trill glyph, so a caller need not check the code first.
std::int32_t trillGlyph(std::int32_t accidental)
{
    switch (accidental) {
    case kOrnamentAccidentalSharp:
        return kGlyphTrillSharp;
    case kOrnamentAccidentalNatural:
        return kGlyphTrillNatural;
    case kOrnamentAccidentalFlat:
        return kGlyphTrillFlat;
    default:
        return kGlyphTrillNormal;
    }
}

Score_con_trill::~Score_con_trill() = default;

Score_connector* Score_con_trill::clone() const
{
    // The base state comes over through copyFrom, but this class's own field has to be copied by
    // hand. A field added to the class needs its own line here, or clones lose it.
    auto* copy = new Score_con_trill();
    copy->copyFrom(*this);
    copy->m_accidental = m_accidental;
    return copy;
}

const char* Score_con_trill::typeName() const
{
    return "trill";
}

bool Score_con_trill::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    // Reset first, so that attaching the same object again to a region without an accidental does
    // not keep the old one. getEnumCode returns 0 when it has delivered a code.
    m_accidental = kOrnamentAccidentalNone;
    std::uint16_t accidental = 0;
    if (region.m_start_pkt.getEnumCode(PROP_ORNAMENT_ACCIDENTAL, accidental) == 0)
        m_accidental = accidental;
    setObjectLevel(kTrillLevelKind, 0);
    return Score_con_stretchmarks::attachToFrame(system, staff_idx, region);
}

void Score_con_trill::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(false);
    // Without the glyph neither the wave nor the outline can be placed, so the whole trill is
    // skipped.
    const auto found = set.m_glyphs.find(trillGlyph(m_accidental));
    if (found == set.m_glyphs.end())
        return;
    const Canvas_glyph_define& glyph = found->second;
    Canvas_output* canvas = ctx.m_canvas;

    const float space = staff->m_spc;
    const float scaling = staff->m_scaling;
    const float line_spacing = staff->m_line_spc;
    const bool start_detached = startDetachedFromPair();
    const bool end_detached = endDetachedFromPair();
    // The snapped y is the line that the wave, the glyph baseline and the outline all derive from,
    // so they move together. Without a canvas it stays unsnapped.
    float y = regionLineY(*staff, m_staff_side == kStaffSideAbove, m_adjust_y, options.m_cursor_preview);
    if (canvas != nullptr)
        y = canvas->snapToPixelCenter(y);
    const float start_x =
        regionLineEndX(ctx, *this, true, start_detached, Score_attach_kind::OctaveLine, space) - kStartInset;
    const float end_x = regionLineEndX(ctx, *this, false, end_detached, Score_attach_kind::OctaveLine, space);
    const float t = set.m_staffline_thickness;
    const float width = glyph.m_right_extent;
    const float height = glyph.m_above_extent;
    const float depth = glyph.m_below_extent;
    const float baseline = y - kTrillBaselineDrop;

    // One list of points holds a box around the line and, where the start is attached, a second
    // box for the glyph. With a staff line thickness of 1 and the line at 100, the first box spans
    // 93 to 103: a reach of 3 on both sides and the baseline drop of 4 on one.
    if (options.m_outline_only) {
        const float reach = kTrillOutlineReach * t;
        options.m_outline.push_back(TPoint{start_x, y - reach - kTrillBaselineDrop});
        options.m_outline.push_back(TPoint{end_x, y - reach - kTrillBaselineDrop});
        options.m_outline.push_back(TPoint{end_x, y + reach});
        options.m_outline.push_back(TPoint{start_x, y + reach});
        if (!start_detached) {
            options.m_outline.push_back(TPoint{start_x, baseline + height});
            options.m_outline.push_back(TPoint{start_x + width, baseline + height});
            options.m_outline.push_back(TPoint{start_x + width, baseline - depth});
            options.m_outline.push_back(TPoint{start_x, baseline - depth});
        }
        return;
    }
    if (canvas == nullptr)
        return;

    // The flags are changed on a copy, so a revealed trill does not affect how the caller's
    // options treat the next object.
    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas->colorInit(flags);
    const bool pick = canvas->pickMode();
    if (!start_detached) {
        // In pick mode a filled box covers the glyph's extents, so a hit between its strokes still
        // counts.
        if (pick)
            canvas->fillRect(start_x, baseline - depth, width, height + depth);
        canvas->textPos(start_x, baseline, scaling);
        canvas->showTextWithFont(glyph.m_font, glyph.m_glyph_text);
    }

    // With scaling 1 and a line spacing of 8 the wave is 2.4 high, and its second edge is shifted
    // by 0.84 across and 1.08 vertically.
    const float w = kWaveHeight * scaling * line_spacing;
    const float dx = kShadowDx * w;
    const float dy = kShadowDy * w;
    canvas->setLineWidth(kWaveWidthFactor * t);
    canvas->setOption(kOptionRoundJoins);
    // The wave starts after the glyph's room also where no glyph is drawn.
    const float x0 = start_x + width;
    // The second edge lies dx further right, so the wave stops that much early to keep the band
    // within end_x.
    const float end = end_x - dx;
    const float length = end - x0;
    // Written as a negation so that a length that is not a number also ends here. The glyph has
    // already been drawn by then, so a very short trill still shows it.
    if (!(length > kShortestWave))
        return;
    // Picking uses a straight stroke over the full length, glyph included, and at least five
    // device pixels wide, so that the target does not shrink away when zoomed out.
    if (pick) {
        canvas->setLineWidth(std::max(t, kTrillPickLineWidth * canvas->devicePixel()));
        canvas->beginPath();
        canvas->moveTo(start_x, y);
        canvas->lineTo(end_x, y);
        canvas->stroke();
        return;
    }
    const std::vector<TPoint> points = trillWavePoints(x0, end, y, w, kWavePeriod * scaling * line_spacing);
    if (points.empty())
        return;
    // One closed band: the upper edge, then the edge shifted by (dx, dy)
    // back to the start.
    canvas->beginPath();
    canvas->moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        canvas->lineTo(points[i].x, points[i].y);
    // An extra corner at each end, offset by the staff line thickness, gives the band its end
    // shape; the matching one for the start follows the loop.
    canvas->lineTo(points.back().x + dx, points.back().y + dy - t);
    // The index is tested before it is decremented, which lets an unsigned counter visit point 0
    // and then stop without wrapping.
    for (std::size_t i = points.size(); i-- > 0;)
        canvas->lineTo(points[i].x + dx, points[i].y + dy);
    canvas->lineTo(points.front().x, points.front().y + t);
    canvas->closePath();
    canvas->fillstroke();
}
