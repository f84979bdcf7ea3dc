// Score areas drawn on screen, and the text dump of every layout.
#include "ui/geometry/ui_area_screen.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_regions.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_trill.h"
#include "score_obj/score_obj_tempo.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"
#include "ui/geometry/ui_cursor_draw.h"
#include "ui/geometry/ui_cursor_object.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/screen/ui_screen.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cstdio>

namespace {

// Draws a score layout on a canvas for the screen, with the editing layers over it, and writes a
// text dump of the layouts to a file. drawArea picks the screen or print path by the canvas's
// mode; the screen path paints the continuous margin, pages, interface areas, systems, connector
// preview and measure numbers in that order, so later layers cover earlier ones. State is read
// from UI_state and reaches the shared page and system drawing through Area_draw_hooks. The layout
// is locked while its records are drawn, and drawAreaScreen gives the lock back before it calls
// the view's callbacks. Rectangles have their origin at the bottom left, with y growing upwards.
constexpr float kAreaMarginUnits = 10.0f;
// The measure-number strip along the top of the continuous view, in screen
// units (divided by the zoom).
constexpr float kStripHeight = 23.0f;
// Drop from the top of the view to the number's line, before the text's own height is added. Like
// the strip height it is divided by the zoom, so at zoom 2 it is 8 layout units.
constexpr float kMeasureNumberRise = 16.0f;
constexpr std::uint32_t kStyleContinuousMeasnum = 34;
constexpr float kTransparentOpacity = 0.375f;
constexpr std::uint32_t kStyleContinuousInstrument = 35;
// Margin names: staff spaces right of the margin's left edge and above the
// staff's top line; the tempo stands higher still.
constexpr float kMarginNameIndent = 5.0f;
constexpr float kMarginNameRise = 2.5f;
// Added to the name rise, not used in its place: the tempo stands 2.5 + 3 = 5.5 spaces above the
// top line.
constexpr float kMarginTempoRise = 3.0f;

bool meets(const TRect& a, const TRect& b)
{
    // Width alone decides, the same test drawAreaScreen applies to the visible part of a
    // continuous view.
    return intersection(a, b).width > 0.0f;
}

Canvas_rect canvasRect(const TRect& r)
{
    Canvas_rect out;
    out.x = r.x;
    out.y = r.y;
    out.width = r.width;
    out.height = r.height;
    return out;
}

// The callbacks hold the state by reference, so the hooks must not outlive it. The callers here
// build them on the stack for a single drawing pass.
Area_draw_hooks screenHooks(const UI_state& state)
{
    Area_draw_hooks hooks;
    hooks.selected_subobjects = [&state](std::uint32_t objnum, std::vector<std::uint16_t>& codes) {
        state.selection().selectedSubobjects(objnum, codes);
    };
    hooks.object_selected = [&state](std::uint32_t objnum) { return state.selection().isObjectNumberSelected(objnum); };
    hooks.barline_selected = [&state](std::uint32_t marker) { return state.selection().isBarlineSelected(marker); };
    // In the parts control mode pages take a different background element from the one used in the
    // other modes.
    hooks.page_background =
        state.modes().mode() == kModePartsControl ? ENUM_OUTPUT_ELEMENT_SSPG : ENUM_OUTPUT_ELEMENT_PGBK;
    hooks.show_handles = state.modes().showDragHandles();
    return hooks;
}

void drawInterfaceAreas(Canvas_output& canvas, const UI_state& state)
{
    const TRect& v = state.pointer().visibleRect();
    // A visible rectangle with neither width nor height means that no view has been set, and then
    // nothing is culled.
    const bool everywhere = v.width <= 0.0f && v.height <= 0.0f;
    for (const auto* list : {&state.selection().areas(), &state.pointer().inputAreas()}) {
        for (const auto& area : *list) {
            if (!area)
                continue;
            const TRect bounds{area->m_bounds.x, area->m_bounds.y, area->m_bounds.width, area->m_bounds.height};
            if (everywhere || bounds.overlaps(v, 0.0f))
                area->draw(&canvas);
        }
    }
}

void drawInplaceFrame(Canvas_output& canvas, const UI_state& state)
{
    const TRect& b = state.entry().inplaceBounds();
    // The two frames grow outwards from the box by one unit a side each. A box at x 100 and 50
    // wide gives an inner frame at 99, 52 wide, and an outer one at 98, 54 wide, so the text is
    // not covered by a line.
    const TRect inner{b.x - 1, b.y - 1, b.width + 2, b.height + 2};
    const TRect outer{inner.x - 1, inner.y - 1, inner.width + 2, inner.height + 2};
    // Corners snap to pixel centres but sizes to whole pixels, so that the opposite edges come to
    // rest on centres as well and the thin lines stay sharp.
    const auto snapped = [&](const TRect& r) {
        return TRect{canvas.snapToPixelCenter(r.x), canvas.snapToPixelCenter(r.y), canvas.snapToPixel(r.width),
                     canvas.snapToPixel(r.height)};
    };
    const TRect o = snapped(outer);
    const TRect i = snapped(inner);
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INB1);
    canvas.setLineWidth(1.5f);
    canvas.beginPath();
    canvas.rectangle(o.x, o.y, o.width, o.height);
    canvas.stroke();
    // The inner frame comes second because it is filled too: its fill and line cover the part of
    // the wider outer stroke that reaches inwards.
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INB2);
    canvas.setLineWidth(1.0f);
    canvas.beginPath();
    canvas.rectangle(i.x, i.y, i.width, i.height);
    canvas.fillstroke();
}

// The instrument in effect at the header's position on each part's first
// staff, and the tempo in force over the header's first staff.
// The start of the measure at the margin's right edge: what the margin
// names stand for.
Score_pos marginPosition(const Score_layout& layout, float edge)
{
    // Takes the first measure whose right edge lies beyond the margin, even when its start is
    // hidden behind it. With the edge at 100, a measure spanning 40 to 90 is passed over and the
    // next, 90 to 150, is chosen.
    for (const Score_system& system : layout.m_systems) {
        for (const Score_frame& frame : system.m_frames)
            if (frame.m_is_measure && frame.m_marker > 0 && frame.m_x + frame.actualWidth() > edge)
                return Score_pos(static_cast<std::uint32_t>(frame.m_marker), 0, 1, 0);
    }
    // With no measure to the right of the edge the names fall back to the start of measure 1.
    return Score_pos(1, 0, 1, 0);
}

// Writes over the header staves that drawContinuousMargin has just drawn. Here left is the
// margin's left edge, where the text is indented from, and edge its right edge, which decides the
// measure whose tempo and instruments are named.
void drawMarginNames(Score_document& document, Score_layout& layout, Canvas_output& canvas, const Score_system& header,
                     float left, float edge)
{
    const Score_pos at = marginPosition(layout, edge);
    const float space = layout.spaceSize();
    for (std::size_t i = 0; i < header.m_staves.size(); ++i) {
        const Score_sys_staff& staff = header.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        // The height of the top line: a centre at 100, a top staff line of 2 and a line spacing of
        // 5 give 110.
        const float top = staff.m_center + staff.m_top_staffline * staff.m_line_spc;
        // The tempo belongs to the whole score, so it is written once, over the first staff, and
        // before the part checks below, which would otherwise skip it when that staff's part is
        // not found.
        if (i == 0) {
            const TTempo_info* tempo = nullptr;
            // Keeps the last entry at or before the position. Stopping at the first later entry
            // relies on the map being ordered by position.
            for (const auto& [position, info] : document.timeMaps().m_tempo_map) {
                if (!positionAtOrBefore(position, at))
                    break;
                tempo = &info;
            }
            // The beat is a fraction of count over division, so an entry with a zero division
            // gives no mark.
            if (tempo != nullptr && tempo->m_beat_divis != 0) {
                const ustring text = Score_obj_tempo::tempoMarkText(Score_dur(tempo->m_beat_count, tempo->m_beat_divis),
                                                                    tempo->m_bpm, false);
                if (!text.empty()) {
                    Canvas_style_ref* font = layout.selectTempoFont(canvas);
                    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CV1);
                    canvas.textPos(left + kMarginNameIndent * space, top + (kMarginNameRise + kMarginTempoRise) * space,
                                   1.0f);
                    canvas.showTextString(font, text);
                }
            }
        }
        const Score_part* part = document.findPart(staff.m_part_id);
        // A part with several staves is named once, beside its staff number 1.
        if (part == nullptr || staff.m_staff_num != 1)
            continue;
        Score_instrument instrument;
        if (!Score_rhythm_part_env(*part).instrumentAt(1, at, instrument))
            continue;
        const ustring name = instrument.nameText(false);
        if (name.empty())
            continue;
        Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleContinuousInstrument);
        canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CINS);
        canvas.textPos(left + kMarginNameIndent * space, top + kMarginNameRise * space, 1.0f);
        canvas.showTextString(font, name);
    }
}

// The pen's strokes, each segment as wide as its point asks.
void drawInkStrokes(Canvas_output& canvas, const UI_stroke_list& ink)
{
    const float line = canvas.defaultLineWidth();
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_HWST);
    // Each segment is a path of its own because the line width can change from point to point. The
    // later point sets the width, and a stroke of a single point draws nothing.
    const auto strokeOf = [&](const UI_stroke& points) {
        for (std::size_t k = 1; k < points.size(); ++k) {
            const UI_stroke_point& a = points[k - 1];
            const UI_stroke_point& b = points[k];
            // The point's width is a multiple of the canvas's default line; a point without one
            // gets twice the default.
            canvas.setLineWidth(b.width > 0.0f ? b.width * line : 2.0f * line);
            canvas.beginPath();
            canvas.moveTo(a.x, a.y);
            canvas.lineTo(b.x, b.y);
            canvas.stroke();
        }
    };
    for (const UI_stroke& stroke : ink.strokes())
        strokeOf(stroke);
    // The stroke still under the pen is kept apart from the finished ones and is drawn last.
    strokeOf(ink.currentStroke());
}

// Ties a mode that waits for the second click to the packet type of the connector it is placing. A
// mode without a row in the table below has no preview.
struct Preview_kind {
    std::uint32_t mode;
    std::int32_t packet_type;
    // Nothing is drawn while the range is a single position.
    bool needs_range;
};

constexpr Preview_kind kPreviewKinds[] = {
    {kModeGlissandoSecond, PACKET_GLISS, false}, {kModeGuitarTechniqueSecond, PACKET_GUITAR_TECHNIQUE, false},
    {kModeHairpinSecond, PACKET_HAIRPIN, true},  {kModeOctaveSecond, PACKET_OCTAVE, true},
    {kModeSlurSecond, PACKET_SLUR, true},        {kModeTrillSecond, PACKET_TRILL, false},
};

// The begin packet of the connector being placed.
Core_packet previewPacket(const UI_state& state, const Preview_kind& kind, const Score_pos& start)
{
    Core_packet packet(kind.packet_type);
    const std::uint32_t mode = state.modes().mode();
    const auto setEnum = [&packet](std::int32_t property, std::int32_t value) {
        setEnumProperty(packet, property, static_cast<std::uint16_t>(value));
    };
    if (mode == kModeGlissandoSecond) {
        setEnum(PROP_GLISS_TYPE, state.entry().glissType());
        packet.setInt(PROP_RHYTHMIC_COUNT, static_cast<std::int32_t>(start.m_count));
        packet.setInt(PROP_RHYTHMIC_DIVIS, static_cast<std::int32_t>(start.m_divis));
        // The start voice was noted with the first click, while the end voice is the first of the
        // voices now chosen, or voice 1 when none is.
        packet.setInt(PROP_ATTACHED_VOICE, state.entry().stretchStartVoice());
        packet.setInt(PROP_END_VOICE, state.entry().voices().empty() ? 1 : state.entry().voices().front());
    } else if (mode == kModeGuitarTechniqueSecond) {
        setEnum(PROP_GUITAR_TECHNIQUE, state.entry().guitartechnique());
        packet.setString(PROP_SCORE_TEXT, techniqueText(state.entry().guitartechnique()));
        setEnum(PROP_STYLE_ID, techniqueStyleId(state.entry().guitartechnique()));
    } else if (mode == kModeHairpinSecond) {
        setEnum(PROP_HAIRPIN_DIRECTION, state.entry().hairpinDir());
        packet.setBool(PROP_HAIRPIN_AS_TEXT, state.entry().hairpinAsText());
    } else if (mode == kModeOctaveSecond) {
        setEnum(PROP_OCTAVE_TYPE, state.entry().octaveType());
    } else if (mode == kModeTrillSecond) {
        setEnum(PROP_ORNAMENT_ACCIDENTAL, state.entry().trillAccidental());
    }
    // The first click's height picks the side: a staff degree below 1 puts the connector below the
    // staff, 1 or more above it. Packet types without a side are left alone. drawConnectorPreview
    // applies the same rule to the region, and the two must agree.
    if (packet.canHaveProperty(PROP_STAFF_SIDE))
        setEnum(PROP_STAFF_SIDE, state.entry().stretchStart().m_staff_deg < 1 ? kStaffSideBelow : kStaffSideAbove);
    return packet;
}

// Makes an unattached connector that drawConnectorPreview clones for each system it reaches. A
// glissando gives null here, since it is built from the notes in a branch of its own.
std::unique_ptr<Score_connector> previewConnector(const UI_state& state, const Core_packet& packet)
{
    const std::uint32_t mode = state.modes().mode();
    if (mode == kModeGuitarTechniqueSecond)
        return std::make_unique<Score_con_guitartech>();
    if (mode == kModeHairpinSecond) {
        // A hairpin shown as words is another class from the drawn wedge, though both use the
        // hairpin packet.
        if (state.entry().hairpinAsText())
            return std::make_unique<Score_con_cresdim>();
        return std::make_unique<Score_con_hairpin>();
    }
    if (mode == kModeOctaveSecond)
        return std::make_unique<Score_con_octave>();
    if (mode == kModeSlurSecond)
        return std::make_unique<Score_con_slur>();
    if (mode == kModeTrillSecond)
        return std::make_unique<Score_con_trill>();
    (void)packet;
    return nullptr;
}

// The staff index is used unchecked to index the system's staves, so callers must have turned away
// a negative result of findStaffIndex first. Without a document the context is left without the
// part looked up here.
void drawPreviewCopy(Score_document* document, Score_layout& layout, Canvas_output& canvas, Score_system& system,
                     std::int32_t staff_idx, Score_connector& connector, bool select_colour)
{
    Score_pasteup_ctx ctx = system.staffContext(&canvas, layout, static_cast<std::size_t>(staff_idx));
    ctx.m_staff_num = connector.m_staff_num;
    if (document != nullptr)
        ctx.m_part = document->findPart(system.m_staves[static_cast<std::size_t>(staff_idx)].m_part_id);
    Score_draw_opts options;
    options.selected = select_colour;
    canvas.drawInit(options);
    canvas.markSection(connector.typeName());
    connector.draw(ctx, options);
}

void drawGestureOverlay(Canvas_output& canvas, const UI_state& state)
{
    if (state.pointer().gesture().isEmpty())
        return;
    state.pointer().gesture().drawStroke(&canvas);
    state.pointer().gesture().drawGrid(&canvas);
}

}  // namespace

// Shows the connector that a second click at the present position would place. It works from
// temporary packets and connectors, so the score gains no object from it. select_colour draws it
// as if it were selected.
void drawConnectorPreview(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                          bool select_colour)
{
    const Preview_kind* kind = nullptr;
    for (const Preview_kind& k : kPreviewKinds)
        if (state.modes().mode() == k.mode)
            kind = &k;
    if (kind == nullptr)
        return;
    Score_pos start;
    Score_pos end;
    state.twoClickRange(start, end);
    const bool as_text = state.modes().isHairpinSecondClick() && state.entry().hairpinAsText();
    // The range may run in either direction, so it is empty when neither end comes before the
    // other. A hairpin written as words is let through, as it can stand at a single position.
    if (kind->needs_range && !as_text && !(start < end) && !(end < start))
        return;
    // Part, staff and side come from the first click alone; the second one contributes only the
    // range.
    const TPoint_info& from = state.entry().stretchStart();
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_next_pos = end;
    region.m_staff = from.m_staff_num;
    region.m_staff_side = from.m_staff_deg < 1 ? kStaffSideBelow : kStaffSideAbove;
    region.m_start_pkt = previewPacket(state, *kind, start);
    region.m_end_pkt = Core_packet(kind->packet_type);
    const auto part_id = static_cast<std::int32_t>(from.m_part_id);

    if (kind->packet_type == PACKET_GLISS) {
        // A glide lives in the start's system, built from its notes.
        Score_system* system = layout.systemAtRef(from.m_lox);
        if (document == nullptr || system == nullptr || start.m_marker == 0)
            return;
        const std::int32_t staff_idx = system->findStaffIndex(part_id, from.m_staff_num);
        if (staff_idx < 0)
            return;
        // The part id fills the low 32 bits and the staff number the high ones: part 3, staff 2
        // gives 2 * 4294967296 + 3 = 8589934595. The cast to unsigned keeps a negative id from
        // spreading its sign into the staff half.
        const std::uint64_t key = static_cast<std::uint32_t>(part_id) | (std::uint64_t{from.m_staff_num} << 32);
        std::unique_ptr<Score_con_gliss> glide =
            Score_con_gliss::build(*document, layout, *system, key, start.m_marker, region.m_start_pkt, nullptr);
        // The build can yield nothing, and then there is simply no preview for this position.
        if (glide != nullptr)
            drawPreviewCopy(document, layout, canvas, *system, staff_idx, *glide, select_colour);
        return;
    }

    const std::unique_ptr<Score_connector> connector = previewConnector(state, region.m_start_pkt);
    if (connector == nullptr)
        return;
    for (Score_system& system : layout.m_systems) {
        // A range over a system break is drawn in pieces, one in each system it reaches. Systems
        // without frames offer nothing to attach to.
        if (system.m_frames.empty() || !regionReachesSystem(system, region))
            continue;
        const std::int32_t staff_idx = system.findStaffIndex(part_id, from.m_staff_num);
        if (staff_idx < 0)
            continue;
        // Attaching ties the connector to one system and staff, so each system works on a fresh
        // clone and the original stays unattached for the next.
        std::unique_ptr<Score_connector> copy(connector->clone());
        if (copy->attachToFrame(system, staff_idx, region))
            drawPreviewCopy(document, layout, canvas, system, staff_idx, *copy, select_colour);
    }
}

void drawContinuousMeasureNumbers(Score_layout& layout, Canvas_output& canvas, const TRect& area, float zoom)
{
    // The zoom is a divisor below, so zero and negative values have to be turned away here.
    if (!layout.isContinuous() || zoom <= 0.0f)
        return;
    Canvas_style_ref* font = layout.selectStyleFont(canvas, kStyleContinuousMeasnum);
    canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CMMS);
    std::uint32_t count = 0;
    const float area_top = area.y + area.height;
    for (const Score_system& system : layout.m_systems) {
        const TRect bounds{system.m_bounds.left, system.m_bounds.bottom, system.m_bounds.right - system.m_bounds.left,
                           system.m_bounds.top - system.m_bounds.bottom};
        if (!bounds.overlaps(area, 0.0f)) {
            // Systems out of view still add their frames to the count, so that the thinning below
            // does not start afresh at the first visible system and show other numbers after a
            // scroll.
            count += static_cast<std::uint32_t>(system.m_frames.size());
            continue;
        }
        for (const Score_frame& frame : system.m_frames) {
            if (frame.m_measnum_text.empty())
                continue;
            // Below half size the numbers would crowd, so the first is kept and then each one that
            // brings the count to a multiple of five: the 1st, 5th, 10th and so on. The count must
            // go up before the horizontal test, or scrolling would shift the choice.
            if (zoom < 0.5f) {
                const bool first = count == 0;
                ++count;
                if (!first && count % 5 != 0)
                    continue;
            }
            const float right = frame.m_x + frame.actualWidth();
            if (right < area.x || frame.m_x > area.x + area.width)
                continue;
            const Canvas_text_bounds extent = canvas.measureTextImage(font, frame.m_measnum_text);
            // Text is drawn at a scale of 1 / zoom to keep its size on screen, so its measured
            // width has to be divided likewise: 10 at zoom 0.25 takes up 40 layout units.
            const float width = (extent.right - extent.left) / zoom;
            // Centres the number in its measure. For a frame at 100, 200 wide, and text 40 wide, x
            // is 180; at small zooms the further shift of half the text's width makes it 160.
            float x = frame.m_x + (frame.actualWidth() - width) * 0.5f;
            if (zoom < 0.5f)
                x -= width * 0.5f;
            const float y = area_top - kMeasureNumberRise / zoom + (extent.top - extent.bottom);
            canvas.textPos(x, y, 1.0f / zoom);
            canvas.showTextString(font, frame.m_measnum_text);
        }
    }
}

// Draws the fixed header at the left of the continuous view and returns its right edge in layout
// units, from which drawAreaScreen works out where the music may begin.
float drawContinuousMargin(Score_document* document, Score_layout& layout, Canvas_output& canvas, const UI_state& state,
                           const TRect& area, float strip_height, bool fill_background, bool draw_names)
{
    // drawAreaScreen already holds a lock on the layout when it calls this, so the lock must allow
    // nesting.
    const Score_layout_lock lock = layout.lock(kLockDrawContinuousMargin);
    const float width = layout.continuousHeaderInset();
    // The edge is moved to the end of a pixel and one line further, so the background does not
    // stop partway through a pixel.
    const float x1 = canvas.snapToPixelEnd(area.x + width) + canvas.defaultLineWidth();
    if (fill_background) {
        canvas.setElementColor(ENUM_OUTPUT_ELEMENT_CTBK);
        canvas.fillRect(area.x, area.y, x1 - area.x, area.height);
    }
    canvas.saveState();
    // Taking the strip off the height cuts it from the top, since y is the bottom edge. The
    // background above has already filled the full height, strip included.
    canvas.setClippingRect(canvasRect(TRect{area.x, area.y, area.width, area.height - strip_height}));
    const Area_draw_hooks hooks = screenHooks(state);
    Score_system& header = layout.continuousHeaderSystem();
    drawSystemRecord(document, layout, canvas, header, &hooks);
    if (draw_names && document != nullptr)
        drawMarginNames(*document, layout, canvas, header, area.x, x1);
    canvas.restoreState();
    return x1;
}

void drawAreaScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                    const TRect& area, const Area_view& view, bool overlays_only)
{
    canvas.markSection("drawAreaScreen");
    const TRect& v = view.visible;
    // The zoom divides the strip height below, so an unset one counts as 1.
    const float zoom = view.zoom > 0.0f ? view.zoom : 1.0f;
    canvas.setImageAlpha(state.modes().debug().m_show_with_transparency ? kTransparentOpacity : 1.0f);
    // The debug switch paints every part in the colour of its pick id.
    canvas.setPickMode(state.modes().debug().m_show_with_hit_test);
    Area_painter painter{&canvas, &layout};
    float margin = 0.0f;
    if (!overlays_only) {
        // Held as a named, releasable lock because it has to end before the callbacks further
        // down, not at the end of the block.
        Score_layout_lock lock = layout.lock(kLockDrawAreaScreen);
        TRect drawing = v;
        bool draw_score = true;
        if (layout.isContinuous()) {
            const TRect shown = intersection(area, v);
            draw_score = shown.width > 0.0f;
            if (draw_score) {
                // A fixed height on screen: at zoom 0.5 the strip is 46 layout units high.
                const float strip = kStripHeight / zoom;
                canvas.saveState();
                canvas.setClippingRect(canvasRect(shown));
                const float right = drawContinuousMargin(document, layout, canvas, state, v, strip, true);
                canvas.restoreState();
                margin = right - v.x;
                // What is left for the music, to the right of the margin and under the strip. For
                // a view at x 0, 1000 wide and 600 high, a right edge of 120, a line of 1 and zoom
                // 1, it starts at 121, 880 wide and 577 high.
                drawing = TRect{right + canvas.defaultLineWidth(), v.y, v.x + v.width - right, v.height - strip};
            }
        }
        if (draw_score && meets(drawing, area)) {
            const TRect clip = intersection(drawing, area);
            canvas.saveState();
            canvas.setClippingRect(canvasRect(clip));
            const Area_draw_hooks hooks = screenHooks(state);
            drawPages(layout, canvas, area, &hooks);
            // Each layer its own section, so that a surface comparing
            // drawings tells them apart from the page under them.
            canvas.markSection("interface areas");
            drawInterfaceAreas(canvas, state);
            canvas.markSection("insertion cursor");
            drawInsertionCursor(painter, state);
            canvas.markSection("selection staff marks");
            drawSelectionStaffMarks(painter, state, document);
            canvas.markSection("drag area");
            // The drag rectangle is for drags that carry no packet.
            if (state.pointer().inDrag() && state.pointer().dragPacket() == nullptr)
                state.pointer().dragAreaForUpdate().draw(&canvas);
            if (state.modes().mode() == kModeHandwriting) {
                canvas.markSection("ink");
                drawInkStrokes(canvas, state.pointer().ink());
            }
            if (view.draw_systems)
                drawSystems(document, layout, canvas, area, &hooks);
            canvas.markSection("gesture");
            drawGestureOverlay(canvas, state);
            if (state.modes().mode() == kModeLaunch) {
                canvas.markSection("launch");
                canvas.setElementColor(ENUM_OUTPUT_ELEMENT_INWS);
                // The fill goes 2 units past the clip on every side so that no unpainted rim is
                // left; the clipping cuts off the excess.
                canvas.fillRect(clip.x - 2, clip.y - 2, clip.width + 4, clip.height + 4);
            }
            if (state.entry().inplaceActive()) {
                canvas.markSection("in-place frame");
                drawInplaceFrame(canvas, state);
            }
            canvas.markSection("connector preview");
            drawConnectorPreview(document, layout, canvas, state, false);
            canvas.restoreState();
        }
        // Drawn after the clip is lifted, since the numbers stand in the strip that the music's
        // clip leaves out. Layouts that are not continuous return at once.
        drawContinuousMeasureNumbers(layout, canvas, v, zoom);
        // The view's callbacks run without this lock, so they may take the layout's lock for
        // themselves.
        lock.release();
        // Paired with the restoreState after the overlays, under the same overlays_only test.
        // Changing one condition without the other would unbalance the canvas's state stack.
        canvas.saveState();
        if (view.margin_width)
            view.margin_width(margin);
    }
    canvas.setAntialias(true);
    if (view.draw_overlays)
        view.draw_overlays(canvas, area);
    if (!overlays_only) {
        canvas.restoreState();
        // The cursor goes on last, over the overlays and with the state they may have altered
        // restored.
        if (view.draw_cursor)
            drawCursor(painter, state);
    }
}

void drawSystemScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, const UI_state& state,
                      std::size_t index)
{
    const Score_layout_lock lock = layout.lock(kLockDrawAreaScreen);
    // Set afresh here as in the other screen entry points, because a system can be drawn on its
    // own without drawAreaScreen having prepared the canvas.
    canvas.setImageAlpha(state.modes().debug().m_show_with_transparency ? kTransparentOpacity : 1.0f);
    canvas.setPickMode(state.modes().debug().m_show_with_hit_test);
    const Area_draw_hooks hooks = screenHooks(state);
    drawSystemWhole(document, layout, canvas, index, &hooks);
}

void drawAreaScreenCursor(Score_layout& layout, Canvas_output& canvas, UI_state& state)
{
    canvas.setImageAlpha(state.modes().debug().m_show_with_transparency ? kTransparentOpacity : 1.0f);
    canvas.setPickMode(state.modes().debug().m_show_with_hit_test);
    Area_painter painter{&canvas, &layout};
    drawCursor(painter, state);
}

// On a canvas that is not in screen mode the state, the view and overlays_only play no part:
// printing takes the document, layout and area alone.
void drawArea(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state, const TRect& area,
              const Area_view& view, bool overlays_only)
{
    if (canvas.screenMode())
        drawAreaScreen(document, layout, canvas, state, area, view, overlays_only);
    else
        drawAreaPrint(document, layout, canvas, area);
}

void drawStrokeList(Canvas_output& canvas, const UI_stroke_list& ink)
{
    drawInkStrokes(canvas, ink);
}

void fillAndDrawAreaScreen(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                           const TRect& area)
{
    canvas.setElementColor(kElementPageBackground);
    // Fills the whole area first, as drawAreaScreeniOS may leave out the page background.
    canvas.fillRect(area.x, area.y, area.width, area.height);
    drawAreaScreeniOS(document, layout, canvas, state, area);
}

void drawAreaScreeniOS(Score_document* document, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                       const TRect& area)
{
    const Score_layout_lock lock = layout.lock(kLockDrawAreaScreeniOS);
    Area_draw_hooks hooks = screenHooks(state);
    // Layouts with pages neither across nor down get 0 in place of the background element that
    // screenHooks chose. It must be set before drawPages reads the hooks.
    if (!layout.isPagesAcross() && !layout.isPagesDown())
        hooks.page_background = 0;
    drawPages(layout, canvas, area, &hooks);
    drawSystems(document, layout, canvas, area, &hooks);
    // Unlike on the drawAreaScreen path, the preview takes the selection colour here.
    drawConnectorPreview(document, layout, canvas, state, true);
    if (state.pointer().inDrag()) {
        Area_painter painter{&canvas, &layout};
        drawCursor(painter, state);
    }
}

// Appends without clearing, so bounds from an earlier call stay in the vector. Empty entries in
// the selection are skipped.
void collectAreaBounds(const UI_state& state, std::vector<TRect>& bounds)
{
    for (const auto& area : state.selection().areas())
        if (area)
            bounds.push_back(TRect{area->m_bounds.x, area->m_bounds.y, area->m_bounds.width, area->m_bounds.height});
}

// Returns false when the file can't be opened; an existing file is overwritten. The document is
// not const because titles, text metrics and the paste-up are brought up to date on the way.
bool dumpLayoutsToFile(Score_model& document, const UI_state& state, const ustring& path)
{
    (void)state;
    std::FILE* file = std::fopen(toUtf8(path).c_str(), "wb");
    if (file == nullptr)
        return false;
    {
        // The inner block ends the canvas before the file is closed, and the resources are
        // declared first so that they outlast the canvas using them.
        Canvas_resources resources;
        Canvas_output_tsk canvas(&resources, file);
        canvas.setScreenMode(false);
        for (std::uint32_t i = 0; i < document.viewCount(); ++i) {
            Score_layout* layout = document.layoutAt(i);
            if (layout == nullptr)
                continue;
            canvas.markSectionNumber("layout", i);
            canvas.markSection(toUtf8(layout->m_layout_name).c_str());
            // Titles and text metrics are prepared before the paste-up. The totals are read after
            // it, so the area below matches the layout as just pasted up.
            layout->ensureStaffTitles(document);
            layout->cacheTextMetrics(canvas);
            pasteupModelView(document, i, canvas);
            // The layout hangs down from y 0: a total height of 800 gives a rectangle from -800 up
            // to 0.
            drawAreaPrint(&document, *layout, canvas,
                          TRect{0.0f, -layout->m_total_height, layout->m_total_width, layout->m_total_height});
        }
        // The style references are given back while both the canvas and its resources still exist.
        canvas.releaseStyleRefs();
    }
    std::fclose(file);
    return true;
}
