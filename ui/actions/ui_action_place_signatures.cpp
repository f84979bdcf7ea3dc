// Time signatures, key signatures and clefs at the pointer, the opening
// tempo, time and key of the score, and the removal of one signature type
// at one position from every part.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/actions/ui_action_rebar.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_transposition.h"

#include <cstddef>
#include <vector>

namespace {

// Turns a click or a picked value into a list of edit packets and applies the list to the score as
// one step. The signature routines settle a target position, look for a packet of the same type
// there, then delete it and write the new one at its index. A clef only has its position settled
// here, and placeItemAt does the rest. Changes of meter also rebar the measures, using a region
// taken before the write. The first measure is a special case throughout, because a signature can
// stand at kOpening or at that measure's own start.
constexpr std::uint32_t kTempoBeatCount = 1;
constexpr std::uint32_t kTempoBeatDivis = 4;
constexpr std::uint16_t kTempoOnStaffGroups = 4;

// Marker 0 belongs to no measure: it stands for the stretch of packets ahead of the first marker
// point.
const Score_pos kOpening(0, 0, 1, 0);

// The bound position carries the pointer's measure in its marker and the measure's end in its
// count. Clearing the count alone gives the start of the same measure, so a bound at marker 7 with
// count 4 becomes marker 7 with count 0.
Score_pos measureStart(const TPoint_info& info)
{
    Score_pos start = info.m_bound_pos;
    start.m_count = 0;
    return start;
}

// Beaming has its own counts in the entry state but no divisors of its own, so the meter's
// divisors are written for both.
Core_packet timeSignature(const UI_state& state)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, state.entry().meterCounts());
    packet.setUInt32Vector(PROP_METER_DIVISORS, state.entry().meterDivisors());
    packet.setUInt32Vector(PROP_METER_BEAMING_COUNTS, state.entry().meterBeamingCounts());
    packet.setUInt32Vector(PROP_METER_BEAMING_DIVISORS, state.entry().meterDivisors());
    packet.setBool(PROP_METER_AS_COMMON, state.entry().meterAsCommon());
    return packet;
}

// Edit part, move, delete when one stood there, the marker point when
// missing, the new signature; applied as one step.
void writeSignature(Score_model& document, Core_packet_list& delta, std::int32_t part_id, std::size_t index, bool found,
                    bool marker_missing, std::uint32_t marker, const Core_packet& packet)
{
    // The list may already hold removals for other parts, so the part to edit is named again
    // before the move.
    appendEditPart(delta, part_id);
    appendMove(delta, static_cast<std::uint32_t>(index));
    if (found)
        appendDelete(delta);
    // The marker point has to come before the signature, which belongs to the measure whose marker
    // precedes it. Marker 0 has no marker point to write.
    if (marker_missing && marker != 0)
        delta.pushBack(markerPoint(marker));
    delta.pushBack(packet);
    applyAsNewStep(document, delta);
}

// The first packet of the type before the metapart's first "Marker point".
bool openingIndex(Score_part& metapart, std::int32_t type, std::size_t& index)
{
    // A miss leaves the index at 0, and replaceOpening then writes the new packet at the head of
    // the metapart's list.
    index = 0;
    std::size_t at = 0;
    for (const Core_packet_node* node = metapart.packetList().firstNode(); node != metapart.packetList().endNode();
         node = node->m_next, ++at) {
        // Whatever follows the first marker point belongs to a measure and is not an opening
        // packet. With a tempo, a key signature and then a marker point, a search for the key
        // gives index 1, while a search for a time signature ends here.
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            return false;
        if (node->m_packet.type() == type) {
            index = at;
            return true;
        }
    }
    return false;
}

// The metapart's opening packet of the type replaced in one new undo step:
// the one standing there deleted, make() written when write; nothing when
// neither.
template <typename Make>
void replaceOpening(Score_model& document, std::int32_t type, bool write, Make make)
{
    std::size_t index = 0;
    const bool found = openingIndex(document.metapart(), type, index);
    // Leaving early keeps an empty step out of the undo history. A packet that is found while
    // write is false still goes on, and is deleted with nothing put in its place.
    if (!found && !write)
        return;
    Core_packet_list delta;
    appendEditMetapart(delta);
    appendMove(delta, static_cast<std::uint32_t>(index));
    if (found)
        appendDelete(delta);
    if (write)
        delta.pushBack(make());
    applyAsNewStep(document, delta);
}

}  // namespace

// Only appends to the delta and leaves the document as it is; the caller applies the list together
// with the new signature.
void appendSignatureRemovals(Score_document& document, const Score_pos& position, std::int32_t packet_type,
                             Core_packet_list& delta)
{
    for (const std::uint32_t part_id : document.partIdsInOrder(0, false)) {
        Score_part* part = document.findPart(static_cast<std::int32_t>(part_id));
        if (part == nullptr)
            continue;
        bool found = false;
        std::size_t index = 0;
        // The visit does not stop at a match, so the found flag keeps the index of the first one.
        forEachPacketAt(*part, position, [&](const Core_packet& packet, std::size_t at) {
            if (!found && packet.type() == packet_type) {
                found = true;
                index = at;
            }
        });
        if (!found)
            continue;
        // The index counts within this part's own list, so the edit must be switched to the part
        // before the move. Parts without a match add nothing to the delta.
        appendEditPart(delta, static_cast<std::int32_t>(part_id));
        appendMove(delta, static_cast<std::uint32_t>(index));
        appendDelete(delta);
    }
}

bool placeTimeSignatureAtPointer(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    const Score_pos start = measureStart(info);
    const bool first = start.m_marker == document.metapart().firstMarker();
    const Score_pos t = first ? kOpening : start;
    Core_packet_list delta;
    std::int32_t part_id = static_cast<std::int32_t>(info.m_part_id);
    if (state.entry().meterAllStaffs()) {
        appendSignatureRemovals(document, t, PACKET_TIME_SIGNATURE, delta);
        // A signature at the first measure's start would outrule the opening one.
        if (first)
            appendSignatureRemovals(document, start, PACKET_TIME_SIGNATURE, delta);
        part_id = 0;
    }
    // Nothing has been applied yet at this point, so an unknown part drops the collected removals
    // and leaves the score unchanged.
    Score_part* part = document.findPart(part_id);
    if (part == nullptr)
        return false;
    std::size_t index = 0;
    bool missing = false;
    bool found = findPacketIndex(*part, t, true, PACKET_TIME_SIGNATURE, 0, index, missing);
    if (first && !found) {
        // The second lookup has its own output variables, so that a miss at the measure's start
        // keeps the insertion index found for the opening.
        std::size_t start_index = 0;
        bool start_missing = false;
        if (findPacketIndex(*part, start, true, PACKET_TIME_SIGNATURE, 0, start_index, start_missing)) {
            found = true;
            index = start_index;
            missing = start_missing;
        }
    }
    // The region is taken while the old meter is still in force and is used only after the write,
    // so these calls must keep their order.
    const Rebar_region region = rebarRegion(document, start.m_marker);
    writeSignature(document, delta, part_id, index, found, missing, info.m_bound_pos.m_marker, timeSignature(state));
    // The measures the new meter governs take its length in the same step.
    rebarMeasures(document, region);
    return true;
}

bool placeKeySignatureAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    const Score_pos t = measureStart(info);
    const std::uint32_t first = document.metapart().firstMarker();
    Core_packet_list delta;
    std::int32_t part_id = static_cast<std::int32_t>(info.m_part_id);
    if (state.entry().keyAllStaffs()) {
        appendSignatureRemovals(document, t, PACKET_KEY_SIGNATURE, delta);
        if (t.m_marker == first)
            appendSignatureRemovals(document, kOpening, PACKET_KEY_SIGNATURE, delta);
        part_id = 0;
    }
    Score_part* part = document.findPart(part_id);
    if (part == nullptr)
        return false;
    std::int32_t tonic = state.entry().keyTonic();
    // A key for one staff of a transposed score is adjusted by that staff's instrument, unless
    // concert pitch was asked for. A key for all staffs has no single instrument to go by and
    // keeps the picked tonic, as does a position where the map yields no instrument. Only the
    // local copy changes, never the entry state.
    if (!state.entry().keyAllStaffs() && !state.entry().keyConcert() &&
        static_cast<std::int32_t>(layout.scoreTransposition()) == kScoreTranspositionTransposed) {
        Score_instrument instrument;
        if (part->maps().instrumentMap(state.currentVoice(0)).valueAt(t, instrument))
            transposeNoteNameUp(instrument.m_sounding_pitch, tonic);
    }
    std::size_t index = 0;
    bool missing = false;
    bool found = findPacketIndex(*part, t, true, PACKET_KEY_SIGNATURE, 0, index, missing);
    // The order is the reverse of the time signature's: the measure's start is searched first and
    // the opening second. A key found at the opening is replaced where it stands; with neither
    // present, the new key goes to the measure's start.
    if (t.m_marker == first && !found) {
        std::size_t opening_index = 0;
        bool opening_missing = false;
        if (findPacketIndex(*part, kOpening, true, PACKET_KEY_SIGNATURE, 0, opening_index, opening_missing)) {
            found = true;
            index = opening_index;
            missing = opening_missing;
        }
    }
    Core_packet packet(PACKET_KEY_SIGNATURE);
    setEnumIfValid(packet, PROP_TONIC, tonic);
    setEnumIfValid(packet, PROP_TONIC_MODE, state.entry().keyMode());
    packet.setBool(PROP_SHOW_CANCEL_KEYSIG, state.entry().keyShowCautionaryNaturals());
    writeSignature(document, delta, part_id, index, found, missing, info.m_bound_pos.m_marker, packet);
    return true;
}

bool placeClefAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    // These staff types take no clef from the pointer, so the click is declined before anything is
    // built.
    if (info.m_staff_type == kStaffTypeTablature || info.m_staff_type == kStaffTypePercussion ||
        info.m_staff_type == kStaffTypeDrumSet)
        return false;
    if (document.findPart(static_cast<std::int32_t>(info.m_part_id)) == nullptr)
        return false;
    Score_pos t = info.m_upcoming_pos;
    // With nothing left of the pointer, a click at or over the column that
    // opens the measure puts the clef before it. The bound's count is the
    // measure's end, so the start is compared, never the bound itself.
    const Score_pos start = measureStart(info);
    const bool at_start = positionsEqual(info.m_over_pos, start) || positionsEqual(info.m_next_pos, start);
    // A marker of 0 in the previous position means that nothing lies to the left of the pointer.
    if (info.m_prev_pos.m_marker == 0 && at_start)
        t = start;
    // This test has to follow the one above, which may just have moved the clef to the measure's
    // start. If the first marker is 5, a clef at marker 5 with count 0 goes to kOpening, while one
    // at a later count stays in the measure.
    if (t.m_marker == document.metapart().firstMarker() && t.m_count == 0)
        t = kOpening;
    Core_packet packet(PACKET_CLEF);
    setEnumIfValid(packet, PROP_CLEF_TYPE, state.entry().clefType());
    return placeItemAt(document, layout, state, packet, kPlacedItemKind, t);
}

bool setOpeningTimeSignature(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (state.modes().mode() == kModeTimeSignature)
        return false;
    // The empty checks come first because front() must not be called on an empty vector. An empty
    // list or a leading zero means that no meter is picked, and an existing opening signature is
    // then removed without a successor.
    const bool write = !state.entry().meterCounts().empty() && !state.entry().meterDivisors().empty() &&
                       state.entry().meterCounts().front() != 0 && state.entry().meterDivisors().front() != 0;
    const Rebar_region region = rebarRegion(document, document.metapart().firstMarker());
    replaceOpening(document, PACKET_TIME_SIGNATURE, write, [&] { return timeSignature(state); });
    rebarMeasures(document, region);
    return true;
}

bool setOpeningKeySignature(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (state.modes().mode() == kModeKeySignature)
        return false;
    const bool write = state.entry().keyTonic() != 0 && state.entry().keyMode() != 0;
    // The opening key is written with the tonic as picked, without the instrument adjustment of
    // the pointer routine, and carries no setting for cautionary naturals.
    replaceOpening(document, PACKET_KEY_SIGNATURE, write, [&] {
        Core_packet packet(PACKET_KEY_SIGNATURE);
        setEnumIfValid(packet, PROP_TONIC, state.entry().keyTonic());
        setEnumIfValid(packet, PROP_TONIC_MODE, state.entry().keyMode());
        return packet;
    });
    // True says that the mode did not block the call, not that the score changed.
    return true;
}

bool setOpeningTempo(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (state.modes().mode() == kModeTempo)
        return false;
    Score_part& metapart = document.metapart();
    const std::uint32_t first = metapart.firstMarker();
    if (first == 0)
        return false;
    std::size_t index = 0;
    bool missing = false;
    indexOfMarker(metapart, first, index);
    // Without an existing tempo, the new one goes directly behind the first marker point: a marker
    // at index 3 gives index 4.
    ++index;
    // A value of 0 says there is no second measure and lifts the limit in the loop below. The size
    // check also keeps std::next from stepping past the only entry.
    const std::uint32_t second =
        metapart.markerCache().size() > 1 ? std::next(metapart.markerCache().begin())->first : 0;
    bool found = false;
    Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_TEMPO));
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        if (at.m_marker == 0)
            continue;
        // The limit excludes the second measure's start, so a tempo exactly there ends the search
        // and is left alone.
        if (second != 0 && !(at < Score_pos(second, 0, 1, 0)))
            break;
        found = findPacketIndex(metapart, at, true, PACKET_TEMPO, 0, index, missing);
        // Only the first tempo inside the first measure is replaced; later ones in that measure
        // stay.
        break;
    }
    // A tempo of 0.0 means none is picked, so an existing one is deleted and nothing is written.
    const bool write = state.entry().tempoBpm() != 0.0;
    if (found || write) {
        Core_packet_list delta;
        appendEditMetapart(delta);
        appendMove(delta, static_cast<std::uint32_t>(index));
        if (found)
            appendDelete(delta);
        if (write) {
            if (missing)
                delta.pushBack(markerPoint(first));
            Core_packet packet(PACKET_TEMPO);
            if (!state.entry().tempoText().empty())
                packet.setString(PROP_SCORE_TEXT, state.entry().tempoText());
            // The tempo is counted in beats of 1 over 4, so 120 reads as 120 quarter notes per
            // minute.
            packet.setUInt32(PROP_BEAT_COUNT, kTempoBeatCount);
            packet.setUInt32(PROP_BEAT_DIVIS, kTempoBeatDivis);
            packet.setDouble(PROP_BEATS_PER_MIN, state.entry().tempoBpm());
            packet.setBool(PROP_SHOW_TEMPO_PARENS, false);
            packet.setBool(PROP_SHOW_TEMPO_MM, true);
            packet.setEnumCode(PROP_SHOW_ON_STAFFS, kTempoOnStaffGroups);
            delta.pushBack(packet);
        }
        applyAsNewStep(document, delta);
    }
    return true;
}
