// Two-click lines: hairpins, octave lines and guitar techniques, and the
// shared writer of a begin and end pair.
#include "ui/actions/ui_action_stretch.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_tables.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_lines.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_state.h"

#include <set>

namespace {

// Pairs the two UI modes of one kind of line: in the first the tool waits for a starting click, in
// the second for the closing one. A finished line goes back to the first mode, so the same tool
// can lay another at once.
struct Line_modes {
    std::uint32_t first;
    std::uint32_t second;
};

constexpr Line_modes kHairpinModes{kModeHairpinFirst, kModeHairpinSecond};
constexpr Line_modes kOctaveModes{kModeOctaveFirst, kModeOctaveSecond};
constexpr Line_modes kGuitarModes{kModeGuitarTechniqueFirst, kModeGuitarTechniqueSecond};
// Kept out of kAllModes because a slur moves on to its second mode only when the first click finds
// an item; beginLineStretch handles that case before its loop.
constexpr Line_modes kSlurModes{kModeSlurFirst, kModeSlurSecond};
constexpr Line_modes kTrillModes{kModeTrillFirst, kModeTrillSecond};
// The kinds whose first click enters the second-click mode unconditionally.
constexpr Line_modes kAllModes[] = {kHairpinModes, kOctaveModes, kGuitarModes, kTrillModes};

// "Ornament accidental" codes of the palette trills 1138-1141.
constexpr std::int32_t kPaletteTrillAccidentals[] = {1, 2, 4, 3};

// Modes whose line may start and end at one position.
bool allowsSingleLine(const UI_state& state)
{
    // The answer depends on the mode at the time of the call, so the second-click mode must still
    // be set while placeRegionPair runs. That is why completeLine changes the mode only after the
    // pair is written. A hairpin may have no length only when it is shown as text.
    const std::uint32_t mode = state.modes().mode();
    if (mode == kModeGuitarTechniqueSecond || mode == kModeOctaveSecond || mode == kModeTrillSecond)
        return true;
    return mode == kModeHairpinSecond && state.entry().hairpinAsText();
}

void setPosition(Core_packet& packet, const Score_pos& position)
{
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
    // The grace property is written only for a nonzero grace number, so a packet at an ordinary
    // position does not carry it.
    if (position.m_grace_num != 0)
        packet.setUInt32(PROP_SPECIFIC_GRACE, position.m_grace_num);
}

void appendMove(std::uint32_t by, Core_packet_list& delta)
{
    // Moves in a delta are relative: placeRegionPair first moves to the begin position, then only
    // by the distance from there to the end.
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, by));
}

void appendMarkerPoint(std::uint32_t marker, Core_packet_list& delta)
{
    delta.pushBack(entry_reads::markerPoint(marker));
}

// Slurs, hairpins and guitar techniques keep their regions per staff, while trills and octave
// lines share one list for the whole part. An unknown type gives null, which completeLine turns
// into a refusal.
Score_region_list* regionListOf(Score_part& part, std::int32_t packet_type, std::uint8_t staff)
{
    Score_part_maps& maps = part.maps();
    switch (packet_type) {
    case PACKET_SLUR:
        return &maps.slurMap(staff);
    case PACKET_TRILL:
        return &maps.trillMap();
    case PACKET_HAIRPIN:
        return &maps.hairpinMap(staff);
    case PACKET_OCTAVE:
        return &maps.octaveMap();
    case PACKET_GUITAR_TECHNIQUE:
        return &maps.guitartechMap(staff);
    default:
        return nullptr;
    }
}

// The common frame of the second clicks: both templates get one new
// objnum and a region id free on the staff the pair is written to.
bool completeLine(Score_model& document, Score_layout& layout, UI_state& state, Core_packet begin, Core_packet end,
                  std::uint32_t first_mode)
{
    // The pointer, the part and a free region id are all checked before an object number is
    // requested, so a refused click leaves the document as it was.
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.entry().stretchStart().m_part_id));
    if (part == nullptr)
        return false;
    Score_region_list* regions = regionListOf(*part, begin.type(), state.entry().stretchStart().m_staff_num);
    // Region id 0 stands for none here, both when the type has no region list and when the list
    // returns 0. Either way no line is laid.
    const std::uint16_t region_id = regions == nullptr ? 0 : regions->freeRegionId();
    if (region_id == 0)
        return false;
    const std::uint32_t objnum = document.nextScoreObjnum();
    // Begin and end are taken by value, so they can be stamped here without touching the caller's
    // packets. Both get the same object number and region id, which is what ties the two packets
    // together as one line.
    for (Core_packet* packet : {&begin, &end}) {
        packet->setUInt32(PROP_SCORE_OBJNUM, objnum);
        packet->setUInt16(PROP_REGION_ID, region_id);
    }
    if (!placeRegionPair(document, layout, state, begin, end))
        return false;
    // Reached only after a successful placement. After a refusal the second-click mode and the
    // remembered start stay as they are, so another closing click can still finish the line.
    state.setUIMode(first_mode);
    return true;
}

// "Apply to voice" of a slur on the voice (1-8).
std::uint16_t slurVoiceCode(std::uint8_t voice)
{
    // Voices 5 to 8 fold onto 1 to 4, since the codes count voices within a staff: voice 6 gives
    // the code of voice 2, and voice 8 that of voice 4. Voices 1 and 5 take the default branch, as
    // would a value out of range.
    switch (voice) {
    case 2:
    case 6:
        return ENUM_APPLY_TO_VOICE_STAFF_VOICE_2;
    case 3:
    case 7:
        return ENUM_APPLY_TO_VOICE_STAFF_VOICE_3;
    case 4:
    case 8:
        return ENUM_APPLY_TO_VOICE_STAFF_VOICE_4;
    default:
        return ENUM_APPLY_TO_VOICE_STAFF_VOICE_1;
    }
}

// Notes of the voice (0 any) of the first click's part at both ends of the
// stretch on its data staff.
bool notesAtBothEnds(Score_model& document, UI_state& state, std::uint8_t voice)
{
    // Both ends are tested on the data staff of the first click, even if the pointer is now over
    // another staff. One end without a matching item is enough to refuse the slur.
    Score_pos start;
    Score_pos end;
    state.twoClickRange(start, end);
    const std::int32_t part_id = static_cast<std::int32_t>(state.entry().stretchStart().m_part_id);
    const std::uint8_t staff = state.entry().stretchStart().m_data_staff_num;
    return hasItemAtPosition(document, part_id, staff, start, voice) &&
           hasItemAtPosition(document, part_id, staff, end, voice);
}

// Both packets of a slur pair with the side (none: left out) and voice.
bool completeSlurPair(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t side,
                      std::uint16_t voice_code)
{
    Core_packet begin(PACKET_SLUR);
    if (side != kStaffSideNone)
        begin.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    if (voice_code != 0)
        begin.setEnumCode(PROP_APPLY_TO_VOICE, voice_code);
    // The end is a full copy, so the side and voice stand on both packets. Trills, hairpins and
    // octave lines differ: their end packet starts with nothing but its type.
    const Core_packet end = begin;
    return completeLine(document, layout, state, begin, end, kSlurModes.first);
}

}  // namespace

bool beginLineStretch(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    // The point must be stored before twoClickRange is asked for the range of this click. It is
    // stored even when a slur click then finds no note; the mode stays on the first click in that
    // case, and the next click overwrites the point.
    state.entry().setStretchStart(state.pointer().pointerInfo());
    if (state.modes().mode() == kSlurModes.first) {
        Score_pos start;
        Score_pos end;
        state.twoClickRange(start, end);
        if (hasItemAtPosition(document, static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id),
                              state.pointer().pointerInfo().m_data_staff_num, start, 0))
            state.setUIMode(kSlurModes.second);
        return false;
    }
    // One routine serves all these kinds: the current mode tells which tool is active, and its row
    // gives the mode to enter. The result is false because a first click only changes editing
    // state.
    for (const Line_modes& modes : kAllModes)
        if (state.modes().mode() == modes.first)
            state.setUIMode(modes.second);
    return false;
}

bool completeSlur(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo() || !notesAtBothEnds(document, state, 0))
        return false;
    // The voice nearest the first click counts; either end with notes in
    // more than one voice puts the slur on that voice's side.
    TPoint_info second;
    getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0, second);
    std::uint8_t voice = 0;
    // Both calls write to the same voice variable. The second click is asked first and the first
    // click last, so that the first click's voice is the one left for the side and the voice code
    // below.
    const std::uint32_t at_second = nearestVoiceOfPoint(document, layout, second, 1, voice);
    const TPoint_info first = state.entry().stretchStart();
    const std::uint32_t at_first = nearestVoiceOfPoint(document, layout, first, 1, voice);
    std::int32_t side = kStaffSideNone;
    // A side is forced only where voices share a position. With two voices at either end, voice 6
    // puts the slur below and voice 5 above, while voices 3, 4, 7 and 8 leave the side open.
    if (at_second > 1 || at_first > 1) {
        if (voice == 1 || voice == 5)
            side = kStaffSideAbove;
        else if (voice == 2 || voice == 6)
            side = kStaffSideBelow;
    }
    // Voice 0 or a voice above 8 gives code 0, which completeSlurPair reads as "leave the voice
    // property out".
    const std::uint16_t voice_code = voice >= 1 && voice <= 8 ? slurVoiceCode(voice) : 0;
    return completeSlurPair(document, layout, state, side, voice_code);
}

bool slurSelection(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    // Without any entry voice, voice 1 is assumed. Unlike completeSlur, which accepts any voice at
    // the ends, this one needs notes of this very voice at both.
    const std::uint8_t voice = state.entry().voices().empty() ? 1 : state.entry().voices().front();
    if (!notesAtBothEnds(document, state, voice))
        return false;
    if (voice == 2)
        return completeSlurPair(document, layout, state, kStaffSideBelow, ENUM_APPLY_TO_VOICE_STAFF_VOICE_2);
    // The side follows the stretch's hint, so that the selection cycle finds
    // the slur it laid: above, then below.
    const std::int32_t side = state.entry().stretchStart().m_staff_deg < 1 ? kStaffSideBelow : kStaffSideAbove;
    return completeSlurPair(document, layout, state, side, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1);
}

bool completeTrill(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet begin(PACKET_TRILL);
    // Only the begin packet carries the accidental and the attached voice.
    begin.setEnumCode(PROP_ORNAMENT_ACCIDENTAL, static_cast<std::uint16_t>(state.entry().trillAccidental()));
    if (state.pointer().hasPointerInfo()) {
        const TPoint_info first = state.entry().stretchStart();
        // Voice 0 means no voice was found near the first click; the trill is then written without
        // an attached voice instead of being refused.
        const std::uint8_t voice = nearestVoiceAtPoint(document, layout, first, 0);
        if (voice != 0)
            begin.setUInt8(PROP_ATTACHED_VOICE, voice);
    }
    return completeLine(document, layout, state, begin, Core_packet(PACKET_TRILL), kTrillModes.first);
}

bool completeHairpin(Score_model& document, Score_layout& layout, UI_state& state)
{
    // The pair is written to the first click's staff, so a closing click on another staff is
    // refused. Without pointer information this test is passed over, and completeLine does the
    // refusing.
    if (state.pointer().hasPointerInfo() &&
        state.pointer().pointerInfo().m_staff_num != state.entry().stretchStart().m_staff_num)
        return false;
    Core_packet begin(PACKET_HAIRPIN);
    begin.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(state.entry().hairpinDir()));
    begin.setBool(PROP_HAIRPIN_AS_TEXT, state.entry().hairpinAsText());
    return completeLine(document, layout, state, begin, Core_packet(PACKET_HAIRPIN), kHairpinModes.first);
}

bool completeOctaveLine(Score_model& document, Score_layout& layout, UI_state& state)
{
    Core_packet begin(PACKET_OCTAVE);
    begin.setEnumCode(PROP_OCTAVE_TYPE, static_cast<std::uint16_t>(state.entry().octaveType()));
    return completeLine(document, layout, state, begin, Core_packet(PACKET_OCTAVE), kOctaveModes.first);
}

bool completeGuitarTechnique(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::int32_t technique = state.entry().guitartechnique();
    Core_packet begin(PACKET_GUITAR_TECHNIQUE);
    // The technique is written on both packets, but the text and its style only on the begin
    // packet.
    begin.setEnumCode(PROP_GUITAR_TECHNIQUE, static_cast<std::uint16_t>(technique));
    begin.setString(PROP_SCORE_TEXT, techniqueText(technique));
    begin.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(techniqueStyleId(technique)));
    Core_packet end(PACKET_GUITAR_TECHNIQUE);
    end.setEnumCode(PROP_GUITAR_TECHNIQUE, static_cast<std::uint16_t>(technique));
    return completeLine(document, layout, state, begin, end, kGuitarModes.first);
}

bool placeRegionPair(Score_model& document, Score_layout& /*layout*/, UI_state& state,
                     const Core_packet& begin_template, const Core_packet& end_template)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.entry().stretchStart().m_part_id));
    if (part == nullptr)
        return false;
    Score_pos start;
    Score_pos end;
    state.twoClickRange(start, end);
    // Two clicks at one position are refused here, before anything is removed, unless the current
    // mode allows a line without length.
    if (!allowsSingleLine(state) && positionsEqual(start, end))
        return false;

    const std::int32_t type = begin_template.type();
    std::int32_t side = kStaffSideNone;
    if (type == PACKET_SLUR) {
        // A slur brings its own side in the template, and getEnumCode answers 0 when it could read
        // one. Other kinds take the side from the first click: a staff degree of 0 or less means
        // below, 1 or more above.
        std::uint16_t own = 0;
        if (begin_template.getEnumCode(PROP_STAFF_SIDE, own) == 0)
            side = own;
    } else {
        side = state.entry().stretchStart().m_staff_deg < 1 ? kStaffSideBelow : kStaffSideAbove;
    }
    // The replaced lines are looked up on the staff the pair goes to.
    const std::uint8_t staff = state.entry().stretchStart().m_staff_num;
    std::set<std::uint32_t> replaced;
    // Lines of the same type already in the range are deleted in a delta of their own, with its
    // own undo entry. Undoing once therefore takes away the new line, and undoing again brings the
    // old ones back.
    if (collectLinesInRangeOfType(*part, staff, side, type, start, end, replaced)) {
        Core_packet_list removal;
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
        removal.pushBack(control);
        appendPacketDeletions(replaced, 0u, removal);
        Core_packet_list inverse;
        document.applyDelta(removal, inverse, true);
        document.pushUndo(inverse);
    }

    // The templates are constant, so position, end marking and staff go onto copies. Both packets
    // get the first click's staff, whatever staff the pointer is on.
    Core_packet begin = begin_template;
    setPosition(begin, start);
    begin.setEnumCode(PROP_START_OR_END, ENUM_START_OR_END_START);
    begin.setUInt8(PROP_STAFF, staff);
    if (begin.canHaveProperty(PROP_STAFF_SIDE))
        begin.setEnumCode(PROP_STAFF_SIDE, static_cast<std::uint16_t>(side));
    Core_packet finish = end_template;
    setPosition(finish, end);
    finish.setEnumCode(PROP_START_OR_END, ENUM_START_OR_END_END);
    finish.setUInt8(PROP_STAFF, staff);
    setRhythmicPosition(document, start, begin);
    setRhythmicPosition(document, end, finish);

    std::size_t i1 = 0;
    std::size_t i2 = 0;
    bool m1 = false;
    bool m2 = false;
    // The indices must be looked up after the removal above, because deleting packets shifts the
    // ones behind them.
    findPacketIndex(*part, start, true, 0, 0, i1, m1);
    findPacketIndex(*part, end, true, 0, 0, i2, m2);
    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
    delta.pushBack(control);
    appendMove(static_cast<std::uint32_t>(i1), delta);
    // A marker point goes in ahead of the begin packet when the search asks for one. Both indices
    // then rise by one together, so the second move stays the same: indices 10 and 14 give moves
    // of 10 and 4 with or without it.
    if (m1) {
        appendMarkerPoint(start.m_marker, delta);
        ++i1;
        ++i2;
    }
    delta.pushBack(begin);
    // The difference is unsigned, so this relies on the end position not lying before the start in
    // the packet list.
    appendMove(static_cast<std::uint32_t>(i2 - i1), delta);
    // When both ends share a marker, the point written for the start already covers the end, and a
    // second one would be a duplicate.
    if (m2 && end.m_marker != start.m_marker)
        appendMarkerPoint(end.m_marker, delta);
    delta.pushBack(finish);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

void registerStretchPlacements()
{
    // All first-click modes share beginLineStretch, which finds the kind from the mode, while each
    // second-click mode has a routine that builds its own packets.
    registerPlacementRoutine(kHairpinModes.first, beginLineStretch);
    registerPlacementRoutine(kOctaveModes.first, beginLineStretch);
    registerPlacementRoutine(kGuitarModes.first, beginLineStretch);
    registerPlacementRoutine(kSlurModes.first, beginLineStretch);
    registerPlacementRoutine(kTrillModes.first, beginLineStretch);
    registerPlacementRoutine(kSlurModes.second, completeSlur);
    registerPlacementRoutine(kTrillModes.second, completeTrill);
    registerPlacementRoutine(kHairpinModes.second, completeHairpin);
    registerPlacementRoutine(kOctaveModes.second, completeOctaveLine);
    registerPlacementRoutine(kGuitarModes.second, completeGuitarTechnique);
}

bool actLineOverSelection(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    UI_state& state = call.m_state;
    const std::uint32_t action = call.m_action;
    const std::uint32_t before = state.modes().mode();
    std::int32_t type = 0;
    UI_placement_routine complete = nullptr;
    if (action == ENUM_UI_COMMAND_SADS) {
        state.setUIMode(kSlurModes.second);
        // toggleSelectionLine can change the document and still answer false, which ends the
        // expression before a slur is laid. Comparing the undo count before and after catches such
        // a change, so the caller still hears of it.
        const std::size_t steps = call.m_document.undoCount();
        const bool placed = toggleSelectionLine(call.m_document, *call.m_layout, state, PACKET_SLUR) &&
                            slurSelection(call.m_document, *call.m_layout, state);
        state.setUIMode(kModeSelect);
        return placed || call.m_document.undoCount() != steps;
    }
    if (action == ENUM_UI_COMMAND_SADT) {
        state.entry().setTrillAccidental(ENUM_ORNAMENT_ACCIDENTAL_NONE);
        state.setUIMode(kTrillModes.second);
        type = PACKET_TRILL;
        complete = completeTrill;
    } else if (action >= ENUM_UI_COMMAND_SAPM && action <= ENUM_UI_COMMAND_SASL) {
        // The action codes and the technique codes run in the same order, so the distance from the
        // first action is added to the first technique: SAPM gives palm mute, and the action after
        // it the next technique.
        state.entry().setGuitartechnique(static_cast<std::int32_t>(action) - ENUM_UI_COMMAND_SAPM +
                                         ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
        state.setUIMode(kGuitarModes.second);
        type = PACKET_GUITAR_TECHNIQUE;
        complete = completeGuitarTechnique;
    } else if (action >= ENUM_UI_COMMAND_PHCR && action <= ENUM_UI_COMMAND_PDMT) {
        // The direction comes from the parity of the action number: odd gives 1, even gives 2. The
        // codes from PCRT upward are the text forms, so inserting or renumbering actions in this
        // range would change both results.
        state.entry().setHairpinDir(action % 2 == 1 ? 1 : 2);
        state.entry().setHairpinAsText(action >= ENUM_UI_COMMAND_PCRT);
        state.setUIMode(kHairpinModes.first);
        type = PACKET_HAIRPIN;
        complete = completeHairpin;
    } else if (action >= ENUM_UI_COMMAND_P8VA && action <= ENUM_UI_COMMAND_P15B) {
        state.entry().setOctaveType(static_cast<std::int32_t>(action) - ENUM_UI_COMMAND_P8VA + ENUM_OCTAVE_TYPE_8VA);
        state.setUIMode(kOctaveModes.first);
        type = PACKET_OCTAVE;
        complete = completeOctaveLine;
    } else {
        return false;
    }
    const std::size_t steps = call.m_document.undoCount();
    const bool placed = toggleSelectionLine(call.m_document, *call.m_layout, state, type) &&
                        complete(call.m_document, *call.m_layout, state);
    const bool changed = placed || call.m_document.undoCount() != steps;
    // A line laid over the selection leaves no tool behind, or the next click
    // would start another line instead of selecting; with nothing laid the
    // tool stays for its two clicks.
    if (changed)
        state.setUIMode(before);
    return changed;
}

bool actTrillAtPointer(UI_action_call& call)
{
    // The range test also guards the table lookup below, where the distance from PTRN is used
    // directly as an index.
    if (call.m_layout == nullptr || call.m_action < ENUM_UI_COMMAND_PTRN || call.m_action > ENUM_UI_COMMAND_PTRF)
        return false;
    UI_state& state = call.m_state;
    state.entry().setTrillAccidental(kPaletteTrillAccidentals[call.m_action - ENUM_UI_COMMAND_PTRN]);
    state.setUIMode(kTrillModes.first);
    beginLineStretch(call.m_document, *call.m_layout, state);
    // The pointer serves as both clicks, so the trill starts and ends at one position, which
    // allowsSingleLine permits in the second trill mode. The result of beginLineStretch says
    // nothing about success; the mode does, since it stays on the first click when there is no
    // pointer information.
    return state.modes().mode() == kTrillModes.second && completeTrill(call.m_document, *call.m_layout, state);
}
