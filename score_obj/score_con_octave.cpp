#include "score_obj/score_con_octave.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "graphics/canvas_output.h"
#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_line_shared.h"
#include "score_tools/score_tables.h"
#include "util/log.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr std::int32_t kOctaveLevelKind = 35;
// "Glyph ID" 1, "None": the glyph of an octave line without a type.
constexpr std::int32_t kOctaveGlyphNone = 1;
// The glyph's baseline stands this part of its height below the line.
constexpr float kOctaveBaselineDrop = 0.275f;
// In multiples of the staff's scaling.
constexpr float kGlyphGap = 1.7f;
constexpr float kOctaveShortestLine = 2.0f;
// The outline reaches this many line widths to either side of the line.
constexpr float kOctaveOutlineReach = 3.0f;
// Device pixels: the least line width in pick mode.
constexpr float kOctavePickLineWidth = 5.0f;
// Spaces: the line ends this far before the next note or the barline, and
// runs at least this far past its label.
constexpr float kOctaveEndGap = 0.5f;
constexpr float kOctaveLeastDashes = 0.75f;

// The x where the time of the line's last note ends (the next note's or the
// barline's), less the gap; no value when the note's length is not known.
std::optional<float> lastNoteEndX(const Score_system& system, const Score_connector& line, float space)
{
    const Score_object* object = line.endObject(system);
    const Score_frame* frame = system.getFrame(line.m_end.cp_nframe);
    if (object == nullptr || frame == nullptr || object->m_rh_count < 0)
        return std::nullopt;
    for (const TPosition_info& entry : frame->m_positions) {
        if (entry.objnum != object->m_score_objnum || entry.m_len_count <= 0 || entry.m_len_divis <= 0 ||
            entry.m_divis <= 0)
            continue;
        // count / divis + len / len_divis, as one fraction.
        const std::uint64_t divis = std::uint64_t(entry.m_divis) * std::uint64_t(entry.m_len_divis);
        const std::uint64_t count = std::uint64_t(entry.m_count) * std::uint64_t(entry.m_len_divis) +
                                    std::uint64_t(entry.m_len_count) * std::uint64_t(entry.m_divis);
        if (entry.m_count < 0 || divis > UINT32_MAX || count > UINT32_MAX)
            return std::nullopt;
        const Score_pos end(static_cast<std::uint32_t>(frame->m_marker), static_cast<std::uint32_t>(count),
                            static_cast<std::uint32_t>(divis));
        return frame->m_x + frame->xForScorePos(end) - kOctaveEndGap * space;
    }
    return std::nullopt;
}

}  // namespace

Score_con_octave::~Score_con_octave() = default;

Score_connector* Score_con_octave::clone() const
{
    auto* copy = new Score_con_octave();
    copy->copyFrom(*this);
    copy->m_octave_type = m_octave_type;
    copy->m_glyph_id = m_glyph_id;
    return copy;
}

const char* Score_con_octave::typeName() const
{
    return "octave";
}

bool Score_con_octave::attachToFrame(Score_system& system, std::int32_t staff_idx, const TRegion_pair& region)
{
    std::uint16_t type = 0;
    if (region.m_start_pkt.getEnumCode(PROP_OCTAVE_TYPE, type) != 0) {
        logMessage(1, u"Octave does not PROP_OCTAVE_TYPE set");
        return false;
    }
    m_octave_type = type;
    m_glyph_id = octaveGlyph(m_octave_type);
    const bool attached = Score_con_stretchmarks::attachToFrame(system, staff_idx, region);
    // The type, not the region's side, says where the line stands.
    if (m_octave_type == kOctaveTypeNone || m_octave_type == kOctaveType8va || m_octave_type == kOctaveType15ma)
        m_conn_above = true;
    else if (m_octave_type == kOctaveType8vb || m_octave_type == kOctaveType15mb)
        m_conn_above = false;
    setObjectLevel(kOctaveLevelKind, 0);
    return attached;
}

void Score_con_octave::draw(Score_pasteup_ctx& ctx, Score_draw_opts& options)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr)
        return;
    const Score_sys_staff* staff = ctx.m_system->findStaff(staffKey());
    if (staff == nullptr)
        return;
    const Canvas_glyphset& set = ctx.m_layout->glyphSet(false);
    // A line of no octave type (an unknown size in the file) names no shift
    // and its notes sound as written: it has no label and is not drawn.
    const auto found = set.m_glyphs.find(m_glyph_id);
    if (found == set.m_glyphs.end() || m_glyph_id == kOctaveGlyphNone)
        return;
    const Canvas_glyph_define& glyph = found->second;
    Canvas_output* canvas = ctx.m_canvas;

    const float space = staff->m_spc;
    const float scaling = staff->m_scaling;
    const bool start_detached = startDetachedFromPair();
    const bool end_detached = endDetachedFromPair();
    float y = regionLineY(*staff, m_conn_above, m_adjust_y, options.m_cursor_preview);
    if (canvas != nullptr)
        y = canvas->snapToPixelCenter(y);
    const float start_x = regionLineEndX(ctx, *this, true, start_detached, Score_attach_kind::OctaveLine, space);
    float end_x = regionLineEndX(ctx, *this, false, end_detached, Score_attach_kind::OctaveLine, space);
    const float t = set.m_staffline_thickness;
    const float width = glyph.m_right_extent;
    const float d0 = start_detached ? start_x : start_x + width + kGlyphGap * scaling;
    // The shifted notes are read to the end of the last one's time, and a
    // label wider than one short note still has dashes and a hook after it.
    if (!end_detached) {
        const float least = d0 + kOctaveLeastDashes * space;
        if (const std::optional<float> note_end = lastNoteEndX(*ctx.m_system, *this, space)) {
            // Up to the next note or barline itself, when the label leaves
            // room before it; a label over all the note's time has its
            // dashes and hook after it all the same.
            const float limit = *note_end + kOctaveEndGap * space;
            end_x = std::max(
                {end_x, *note_end, limit - d0 > kOctaveShortestLine * scaling ? std::min(least, limit) : least});
        } else {
            end_x = std::max(end_x, least);
        }
    }
    const float height = glyph.m_above_extent;
    const float baseline = y - kOctaveBaselineDrop * height;

    if (options.m_outline_only) {
        const float reach = kOctaveOutlineReach * t;
        options.m_outline.push_back(TPoint{start_x, y - reach});
        options.m_outline.push_back(TPoint{end_x, y - reach});
        options.m_outline.push_back(TPoint{end_x, y + reach});
        options.m_outline.push_back(TPoint{start_x, y + reach});
        if (!start_detached) {
            options.m_outline.push_back(TPoint{start_x, baseline + height});
            options.m_outline.push_back(TPoint{start_x + width, baseline + height});
            options.m_outline.push_back(TPoint{start_x + width, baseline});
            options.m_outline.push_back(TPoint{start_x, baseline});
        }
        return;
    }
    if (canvas == nullptr)
        return;

    Canvas_draw_flags flags = options;
    flags.revealed_hidden = flags.revealed_hidden || m_object_revealed;
    canvas->colorInit(flags);
    const bool pick = canvas->pickMode();
    if (!start_detached) {
        if (pick)
            canvas->fillRect(start_x, baseline, width, height);
        canvas->textPos(start_x, baseline, scaling);
        canvas->showTextWithFont(glyph.m_font, glyph.m_glyph_text);
    }

    canvas->setLineWidth(t);
    canvas->setOption(kOptionButtCaps);
    if (!(end_x - d0 > kOctaveShortestLine * scaling))
        return;
    if (pick) {
        canvas->setLineWidth(std::max(t, kOctavePickLineWidth * canvas->devicePixel()));
        canvas->beginPath();
        canvas->moveTo(start_x, y);
        canvas->lineTo(end_x, y);
        canvas->stroke();
    } else {
        const std::vector<Line_dash> dashes = lineDashes(d0, end_x, space);
        if (!dashes.empty()) {
            canvas->beginPath();
            for (const Line_dash& dash : dashes) {
                canvas->moveTo(dash.x0, y);
                canvas->lineTo(dash.x1, y);
            }
            canvas->stroke();
        }
    }
    if (!end_detached) {
        canvas->beginPath();
        canvas->moveTo(end_x, y);
        canvas->lineTo(end_x, m_conn_above ? y - 0.5f * space : y + 0.5f * space);
        canvas->stroke();
    }
}
