/*
 * Builds the frames that open a system ahead of its first measure, and the narrow frame that
 * stands for hidden cuts. pasteupSystemHeader looks up the clef, key and time signature in force
 * on each shown staff, places them in one header frame, and puts the indent, title and bracket
 * frames before it. The title frame's width comes from measuring the staff names and group titles
 * in their styles. Both builders place objects first, collecting their positions in one list, then
 * space the frame from that list and append it to the caller's group.
 */
#include "score/pasteup/score_pasteup_header.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_entries.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score/pasteup/score_pasteup_system_marks.h"
#include "score/records/score_timesig.h"
#include "score/values/key_spelling.h"
#include "score_obj/score_con_title.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_timesig.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_scale.h"
#include "util/util_localization.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr const char* kSourceFile = "score_pasteup_header.cpp";
// The instrument maps that name a part's staves.
constexpr std::uint8_t kNameMaps[] = {1, 2, 5, 6};

// Gives the frame one box for each staff of the system, hidden ones included, so that an index
// into m_staves is also the index of the staff's box.
Score_frame emptyFrame(const Score_system& system)
{
    Score_frame frame;
    frame.m_looseness = 0.0f;
    frame.resizeBoxes(system.m_staves.size());
    return frame;
}

// For frames whose width is decided beforehand (indent, title, bracket). Width and natural width
// are equal, and no staff lines are drawn through them.
Score_frame fixedFrame(const Score_system& system, float width)
{
    Score_frame frame = emptyFrame(system);
    frame.m_has_stafflines = false;
    frame.m_width = width;
    frame.m_natural_width = width;
    return frame;
}

void placeClef(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, const TClef_info& clef,
               std::vector<TPosition_info>& positions)
{
    auto object = std::make_unique<Score_obj_clef>();
    // Changed on a copy: a tablature staff shows the tablature clef whatever clef is in force, and
    // the caller's clef info stays as it was.
    TClef_info info = clef;
    if (staff.isTablature())
        info.m_clef_type = ENUM_CLEF_TYPE_TAB;
    object->setClefInfo(info);
    placeFrameObject(ctx, std::move(object), Core_packet(), 0, 1, positions);
}

void placeKey(Score_pasteup_ctx& ctx, const TKeysig_info& key, std::vector<TPosition_info>& positions)
{
    auto object = std::make_unique<Score_obj_keysig>();
    object->setKeyInfo(key);
    // Must follow setKeyInfo, which supplies the current key. With the key as its own previous
    // one, the signature at the system's head does not count as a change from another key.
    object->takeCurrentAsPrevious();
    placeFrameObject(ctx, std::move(object), key.m_packet, 0, 1, positions);
}

void placeTimesig(Score_pasteup_ctx& ctx, const Score_timesig& timesig, std::vector<TPosition_info>& positions)
{
    // Set for this one placement and cleared again, so that nothing placed later through the same
    // context passes for an object of the metapart.
    ctx.m_from_meta = timesig.m_from_metapart;
    placeFrameObject(ctx, std::make_unique<Score_obj_timesig>(), timesig.m_packet, 0, 1, positions);
    ctx.m_from_meta = false;
}

// The signs of one staff at the position; time signatures as shown_time says.
template <typename ShowTime>
void placeStaffSigns(Canvas_output& canvas, Score_layout& layout, Score_system& system, Score_frame& frame,
                     std::uint32_t staff_idx, Score_part& part, const Score_pos& at, ShowTime shown_time,
                     std::vector<TPosition_info>& positions)
{
    const Score_sys_staff& staff = system.m_staves[staff_idx];
    const Score_measure_record record = measureRecordAt(layout, part, staff.m_staff_num, at);
    // One context serves all the signs of this staff; they go into the frame's box for staff_idx.
    Score_pasteup_ctx ctx = framePlacementContext(&canvas, layout, system, frame, staff_idx, part, record);

    TClef_info clef;
    // The lookup fills clef, so it has to succeed before the clef's packet can be asked whether it
    // is hidden in this layout. The key and time signature tests below rely on the same order.
    if (clefInForce(part, staff.m_staff_num, at, clef) && !isHiddenHere(layout, clef.m_packet))
        placeClef(ctx, staff, clef, positions);
    TKeysig_info key;
    // A tablature staff gets no key signature, whatever key is in force.
    if (!staff.isTablature() && keyInForce(part, staff.m_staff_num, at, key) &&
        keyNeedsSignature(layout, record, key) && !isHiddenHere(layout, key.m_packet))
        placeKey(ctx, key, positions);
    Score_timesig timesig;
    Score_pos starts;
    // timesigInForce also reports where the signature began, and shown_time decides from that. A
    // signature in force is therefore not necessarily shown.
    if (timesigInForce(part, staff.m_staff_num, at, timesig, &starts) && shown_time(starts) &&
        !isHiddenHere(layout, timesig.m_packet))
        placeTimesig(ctx, timesig, positions);
}

std::uint32_t titleSetting(const Score_layout& layout, const Score_part& metapart, std::uint32_t marker,
                           const Core_packet& marker_point)
{
    // The layout has one setting for the system that starts the score and one for those after it.
    // A setting on the marker point overrides either; when the packet has none, the layout's
    // choice stands.
    std::uint32_t setting = marker == metapart.firstMarker() ? layout.m_systitle_first : layout.m_systitle_following;
    if (std::uint16_t code = 0; marker_point.getEnumCode(PROP_SYSTITLE_MEASURE, code) == kPacketOk)
        setting = code;
    return setting;
}

ustring unitsText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

// The widest staff name of the parts with shown staves; 0 without any.
float widestStaffName(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                      const Score_layout& layout, const Score_system& system, std::uint32_t marker, bool abbreviated)
{
    // Collected as a set, so a part with several shown staves is measured once and a part whose
    // staves are all hidden does not widen the column.
    std::set<std::int32_t> shown_parts;
    for (const Score_sys_staff& staff : system.m_staves) {
        if (!staff.m_is_hidden)
            shown_parts.insert(staff.m_part_id);
    }
    float widest = 0.0f;
    const Score_pos at{marker, 0, 1, 0};
    for (const Score_part& part : document.partsVector()) {
        if (shown_parts.count(static_cast<std::int32_t>(part.partId())) == 0)
            continue;
        // Names can differ between the maps, so each map with an instrument in force at this
        // position is measured and the widest one counts.
        for (std::uint8_t map : kNameMaps) {
            Score_instrument instrument;
            if (!instrumentInForce(part, map, at, instrument))
                continue;
            // A copy, because measureStaffTitle may append the transposition to it.
            ustring text = unitsText(abbreviated ? instrument.m_track_abbr : instrument.m_track_name);
            float width = 0.0f;
            std::int32_t glyph = kTitleGlyphNone;
            measureStaffTitle(params, canvas, layout, instrument, text, width, glyph);
            widest = std::max(widest, width);
        }
    }
    return widest;
}

}  // namespace

std::vector<Score_group_title> shownGroupTitles(Canvas_output& canvas, const Score_layout& layout,
                                                const Score_system& system, bool score_start, bool abbreviated)
{
    std::vector<Score_group_title> shown;
    for (const Score_staff_title& title : layout.m_staff_titles) {
        if (!title.m_group)
            continue;
        // A title meant for the first system is passed over on later ones, and a title that skips
        // the first is passed over only where the score starts.
        if ((title.m_show_on_system == ENUM_SHOW_ON_SYSTEM_FIRST && !score_start) ||
            (title.m_show_on_system == ENUM_SHOW_ON_SYSTEM_SKIP_FIRST && score_start))
            continue;
        Score_group_title group;
        group.m_text = abbreviated ? title.m_abbr_text : title.m_text;
        // Tested after the choice between full and short text: a title without a short form
        // disappears on systems that use abbreviations.
        if (group.m_text.empty())
            continue;
        bool any = false;
        for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
            const Score_sys_staff& staff = system.m_staves[i];
            if (staff.m_is_hidden ||
                std::find(title.m_parts.begin(), title.m_parts.end(), staff.m_part_id) == title.m_parts.end())
                continue;
            // The first match fixes the top staff and each further match moves the bottom one.
            // Matches at staves 2, 3 and 5 give the span 2 to 5, even if staff 4 is hidden or
            // belongs to a part outside the group.
            group.m_first_staff = any ? group.m_first_staff : i;
            group.m_final_staff = i;
            any = true;
        }
        // Without a shown staff the title has nothing to stand beside, and its staff range was
        // never set.
        if (!any)
            continue;
        Canvas_style_ref* style = layout.selectStyleFont(canvas, title.m_style_id);
        const TBounds bounds = measureTitleLines(canvas, style, group.m_text);
        group.m_width = bounds.right - bounds.left;
        shown.push_back(std::move(group));
    }
    return shown;
}

// The gap is added only when there is something to separate: widths 30 and 42 with a gap of 6 give
// 48, while no titles, or only titles of zero width, give 0.
float groupTitleColumn(const Score_layout& layout, const std::vector<Score_group_title>& titles)
{
    float widest = 0.0f;
    for (const Score_group_title& title : titles)
        widest = std::max(widest, title.m_width);
    return widest > 0.0f ? widest + layout.m_title_gap : 0.0f;
}

// text is both input and output: the caller gets back the name with any transposition added, along
// with its width and the accidental to draw after it. kTitleGlyphNone means that no accidental
// follows.
void measureStaffTitle(const Score_pasteup_params&, Canvas_output& canvas, const Score_layout& layout,
                       const Score_instrument& instrument, ustring& text, float& width, std::int32_t& glyph)
{
    glyph = kTitleGlyphNone;
    const std::uint32_t display = layout.scoreTransposition();
    // The "in ..." ending is added only for instruments set to show their key, and not when the
    // layout displays concert pitch or concert tuning.
    if (instrument.m_show_transposition == ENUM_SHOW_TRANSPOSITION_INKEY &&
        display != ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH && display != ENUM_SCORE_TRANSPOSITION_CONCERT_TUNING) {
        const std::int32_t pitch = instrument.m_sounding_pitch;
        text += u" ";
        text += translate(u"in", kSourceFile, u"score_pasteup");
        text += u" ";
        text += noteNameLetterText(pitch);
        const std::int32_t alteration = noteNameAlteration(pitch);
        // The accidental is kept out of the text and returned as a glyph. For an instrument in B
        // flat the text ends in the letter and glyph becomes the flat.
        glyph = alteration < 0 ? kTitleGlyphFlat : alteration > 0 ? kTitleGlyphSharp : kTitleGlyphNone;
    }
    Canvas_style_ref* style = layout.selectStyleFont(canvas, kStaffTitleStyle);
    const TBounds bounds = measureTitleLines(canvas, style, text);
    width = bounds.right - bounds.left;
    // The text bounds do not include the accidental, so its scaled extent is added; otherwise the
    // title column would come out too narrow for it.
    if (glyph != kTitleGlyphNone)
        width += titleGlyphScale(layout) * layout.glyph(glyph, false).m_x_to_right;
}

void pasteupSystemHeader(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                         Score_layout& layout, Score_system& system, std::uint32_t first_marker,
                         const Core_packet& marker_point, std::vector<Score_frame>& group)
{
    // Strips other than 0 get no header frames at all, and the group is left as it came.
    if (params.m_strip != 0)
        return;
    Score_part& metapart = document.metapart();
    const bool score_start = first_marker == metapart.firstMarker();
    const Score_pos at{first_marker, 0, 1, 0};

    // Built first but appended last. The walk over the staves both fills it and finds out whether
    // a bracket frame has to go in front of it.
    Score_frame header = emptyFrame(system);
    header.m_is_system_header = true;
    std::vector<TPosition_info> positions;
    bool bracket = false;
    const Score_sys_staff* previous = nullptr;
    for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        Score_part* part = document.findPart(staff.m_part_id);
        if (staff.m_is_hidden || part == nullptr)
            continue;
        // previous is the last shown staff, null for the first one, so hidden staves between two
        // shown ones do not affect the question. Once one staff needs a bracket, the rest are not
        // asked.
        bracket = bracket || staffNeedsBracket(layout, staff, previous);
        previous = &staff;
        // A time signature is shown only if it begins at this system's first measure, or if the
        // system starts the score. One that begins at marker 9 appears on a system starting at 9
        // but is not repeated on one starting at 13.
        placeStaffSigns(
            canvas, layout, system, header, i, *part, at,
            [&](const Score_pos& starts) { return starts.m_marker == first_marker || score_start; }, positions);
    }

    // The indent is stored in staff spaces and converted to the layout's units. Without the
    // property there is no indent frame; with it, the frame goes in ahead of the title and
    // bracket.
    if (float indent = 0.0f; marker_point.getFloat(PROP_SYSTEM_INDENT, indent) == kPacketOk)
        group.push_back(fixedFrame(system, layout.spacesToUnits(indent)));

    const std::uint32_t setting = titleSetting(layout, metapart, first_marker, marker_point);
    // Both 0 and the explicit "none" code mean no title frame.
    if (setting != 0 && setting != ENUM_SYSTITLE_FIRST_NONE) {
        const bool abbreviated = setting == ENUM_SYSTITLE_FIRST_PART_ABBR;
        const float groups =
            groupTitleColumn(layout, shownGroupTitles(canvas, layout, system, score_start, abbreviated));
        // The group titles have their own column beside the names, each with its gap. Names 50
        // wide, a gap of 6 and a widest group title of 42 give 50 + 6 + 48 = 104.
        const float width = widestStaffName(params, document, canvas, layout, system, first_marker, abbreviated) +
                            layout.m_title_gap + groups;
        if (width > 0.0f) {
            Score_frame title = fixedFrame(system, width);
            // Keeps which form of the names was measured; pasteupFrameKind also recognizes a title
            // frame by this value.
            title.m_frame_kind = static_cast<std::int32_t>(setting);
            group.push_back(std::move(title));
        }
    }

    if (bracket) {
        Score_frame frame = fixedFrame(system, bracketFrameWidth(layout, system));
        frame.m_draw_bracket = true;
        group.push_back(std::move(frame));
    }

    // Runs once all staves are done: positions holds the signs of every shown staff, so the frame
    // is spaced for all of them together.
    spaceFrame(document, layout, system, header, positions);
    header.m_is_system_first = true;
    group.push_back(std::move(header));
}

namespace {

// The metapart's own packet that a cut region was read from, so that its
// number is written where it lasts; null when it is gone.
Core_packet* regionPacket(Score_part& metapart, const Core_packet& copy, std::uint32_t marker)
{
    Score_part_filter filter = Score_part_filter::ofType(copy.type());
    filter.setMarker(marker);
    Score_part_cursor cursor = metapart.cursorAtMarkerFiltered(marker, filter);
    while (cursor.stepForward()) {
        // The region holds only a copy, so its source is found by comparing contents among the
        // packets of the same type at that marker. If two are equal, the first is taken.
        if (*cursor.packet() == copy)
            return cursor.packet();
    }
    return nullptr;
}

std::int32_t regionObjnum(Score_document& document, Score_part& metapart, const Core_packet& copy, std::uint32_t marker)
{
    if (Core_packet* packet = regionPacket(metapart, copy, marker))
        return static_cast<std::int32_t>(document.objnumOf(*packet));
    // A bare region (no packet behind it) has no number.
    std::uint32_t objnum = 0;
    // The copy is read only if its packet type has this property at all; otherwise the number
    // stays 0.
    if (validatePacketProperty(copy.type(), PROP_SCORE_OBJNUM) == 0)
        copy.getUInt32(PROP_SCORE_OBJNUM, objnum);
    return static_cast<std::int32_t>(objnum);
}

void placeCutMark(Score_pasteup_ctx& ctx, std::uint16_t direction, std::uint32_t count, std::int32_t objnum,
                  std::vector<TPosition_info>& positions)
{
    // The mark is not in the document, so a flow packet is made up for it. Its count over a
    // division of 1 gives its place in the frame, and the object number ties the mark to the
    // region's packet.
    Core_packet flow(PACKET_FLOW);
    flow.setEnumCode(PROP_FLOW_DIRECTION, direction);
    flow.setUInt32(PROP_SPECIFIC_COUNT, count);
    flow.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    flow.setUInt32(PROP_SCORE_OBJNUM, static_cast<std::uint32_t>(objnum));
    placeFrameObject(ctx, std::make_unique<Score_obj_flow>(), flow, static_cast<std::int32_t>(count), 1, positions);
}

}  // namespace

void pasteupCutFrame(const Score_pasteup_params&, Score_document& document, Canvas_output& canvas, Score_layout& layout,
                     Score_system& system, std::uint32_t marker, std::vector<Score_frame>& group)
{
    // Cut frames exist only while the layout hides its cuts; otherwise the group is left
    // unchanged. Past this point a frame is always appended, even if neither mark below applies,
    // so the caller chooses where one belongs.
    if (!layout.m_hide_cuts)
        return;
    Score_frame frame = emptyFrame(system);
    frame.m_is_cut_frame = true;
    frame.m_is_measure = true;
    frame.m_draw_right_edge = true;
    // With marker 0 the frame stands for no measure of its own: the group's firstMarker skips it
    // and lastMarker is not raised by it, although it is flagged as a measure.
    frame.m_marker = 0;

    std::vector<TPosition_info> positions;
    Score_part& metapart = document.metapart();
    // The marks go only into the first staff's box. The metapart stands in as owner if that
    // staff's part cannot be found.
    if (!system.m_staves.empty()) {
        Score_part* part = document.findPart(system.m_staves.front().m_part_id);
        Score_part& owner = part != nullptr ? *part : metapart;
        const Score_measure_record record;
        TRegion_pair region;
        if (layout.cutStartBefore(metapart, marker, region)) {
            Score_pasteup_ctx ctx = framePlacementContext(&canvas, layout, system, frame, 0, owner, record);
            const std::int32_t objnum =
                regionObjnum(document, metapart, region.m_start_pkt, region.m_start_pos.m_marker);
            placeCutMark(ctx, ENUM_FLOW_DIRECTION_CUT_START, 0, objnum, positions);
        }
        // Not an alternative to the test above: where one cut ends and another starts, both marks
        // are placed. The start goes at count 0 and the end at count 1, so they get separate
        // positions.
        if (layout.cutEndBefore(metapart, marker, region)) {
            Score_pasteup_ctx ctx = framePlacementContext(&canvas, layout, system, frame, 0, owner, record);
            const std::int32_t objnum = regionObjnum(document, metapart, region.m_end_pkt, region.m_end_pos.m_marker);
            placeCutMark(ctx, ENUM_FLOW_DIRECTION_CUT_END, 1, objnum, positions);
        }
    }
    frame.collectPositions(document, layout, system, positions);
    frame.computeSpacing(layout, positions);
    const float width = layout.spacesToUnits(kCutFrameSpaces);
    // Set after the spacing, so the frame gets the same fixed width whether it holds one mark, two
    // or none.
    frame.m_width = width;
    frame.m_natural_width = width;
    frame.computeExtents(&canvas, document, layout, system);
    group.push_back(std::move(frame));
}
