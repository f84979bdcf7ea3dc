// A received score merged into a window's score through the clipboard.
#include "ui/actions/ui_score_transfer.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_map_builders.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/setup/ui_part_setup_deltas.h"

namespace {

constexpr std::uint32_t kTempoInstrumentId = 96;

// The part's one instrument; false when it uses none or several.
bool soleInstrument(const Score_part& part, Score_instrument& out)
{
    return onlyInstrument(part, out);
}

// Parts are tried in the window's order and the first match wins. A part with none or several
// instruments is never offered to matches.
Score_part* firstWindowPart(Score_model& window, const auto& matches)
{
    for (Score_part& part : window.partsVector()) {
        Score_instrument instrument;
        if (soleInstrument(part, instrument) && matches(instrument))
            return &part;
    }
    return nullptr;
}

}  // namespace

// Parts come first because the paste needs the window part ids that mapParts puts into the staff
// map, including those of parts it has just added.
bool UI_score_transfer::run(Score_model& received, Score_model& window)
{
    mapParts(received, window);
    if (m_staff_map.empty())
        return false;
    transferContent(received, window);
    return true;
}

// Tries the tempo instrument, then the track uuid, and adds a part only when both find nothing. A
// received part with none or several instruments skips both tries and gets null from
// createMatchingPart as well, so its staves stay out of the map and its ranges out of the paste.
// Entries are appended without clearing, so a second call on one object would extend the first
// call's map.
void UI_score_transfer::mapParts(Score_model& received, Score_model& window)
{
    for (std::size_t i = 0; i < received.partCount(); ++i) {
        const Score_part& part = *received.partAt(i);
        Score_instrument instrument;
        const bool single = soleInstrument(part, instrument);
        Score_part* match = nullptr;
        if (single && instrument.m_instrument_id == kTempoInstrumentId)
            match = firstWindowPart(
                window, [](const Score_instrument& other) { return other.m_instrument_id == kTempoInstrumentId; });
        // An empty uuid identifies nothing. Without this test, a part lacking one would match the
        // first window part that lacks one too.
        if (match == nullptr && single && !instrument.m_track_uuid.empty())
            match = firstWindowPart(
                window, [&](const Score_instrument& other) { return other.m_track_uuid == instrument.m_track_uuid; });
        // The received part object stays valid: only the window's parts grow.
        const std::int32_t source_id = static_cast<std::int32_t>(part.partId());
        const std::uint32_t staves = dataStaffCount(part);
        if (match == nullptr)
            match = createMatchingPart(window, received, part);
        if (match == nullptr)
            continue;
        // Only the id is kept. match points into the window's part list, which a later
        // createMatchingPart can grow, so the pointer must not be used beyond this round.
        const std::int32_t dest_id = static_cast<std::int32_t>(match->partId());
        // Staff numbers start at 1 and are paired one to one: received part 3 with two staves
        // matched to window part 7 gives {3, 1, 7, 1} and {3, 2, 7, 2}.
        for (std::uint32_t s = 1; s <= staves; ++s)
            m_staff_map.push_back({source_id, static_cast<std::int32_t>(s), dest_id, static_cast<std::int32_t>(s)});
    }
}

// Reads the received part into a setup record, turns that into a delta against the window,
// corrects the uuid in the delta and applies it. Both early returns come before applyDelta, so the
// window has gained no part when they give null.
Score_part* UI_score_transfer::createMatchingPart(Score_model& window, Score_model& received, const Score_part& part)
{
    Score_instrument instrument;
    if (!soleInstrument(part, instrument))
        return nullptr;
    const std::uint32_t new_id = window.nextPartId();
    UI_part_setup record;
    record.readFromPart(received, part);
    record.markAsNew();
    record.setPartId(new_id);
    Core_packet_list delta;
    // A new part's instrument takes the next track reference of the window's
    // counter; it keeps the received instrument's uuid, so that a later
    // transfer finds it again.
    applyToPart(record, window, delta, new_id);
    if (delta.empty())
        return nullptr;
    for (Core_packet_node* node = delta.firstNode(); node != delta.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        std::uint32_t ref = 0;
        // Only an instrument packet with the record's own track reference is changed. Other
        // packets in the delta pass through untouched.
        if (packet.type() != PACKET_INSTRUMENT || packet.getUInt32(PROP_TRACK_REFERENCE, ref) != kPacketOk ||
            ref != record.trackReference())
            continue;
        // With no received uuid the property is taken out rather than written empty, so the new
        // part does not keep a uuid that the received one never had.
        if (instrument.m_track_uuid.empty())
            packet.removeProperty(PROP_TRACK_UUID);
        else
            packet.setUInt8Vector(PROP_TRACK_UUID, instrument.m_track_uuid);
    }
    Core_packet_list inverse;
    // The uuid must be settled in the delta before this call, since the delta is what reaches the
    // window. The inverse filled in here is what undo uses to take the part away again.
    window.applyDelta(delta, inverse, true);
    window.pushUndo(inverse);
    m_parts_created = true;
    return window.findPart(static_cast<std::int32_t>(new_id));
}

// A mark becomes a selection of one point: both ends are its own position, and the packet and
// screen numbers are the same object number. A mark without an object number cannot be named this
// way and is passed over.
void UI_score_transfer::collectTempoTargets(Score_model& received, std::vector<Score_selection>& targets)
{
    Score_part_cursor cursor = received.metapart().cursor();
    while (cursor.stepForward()) {
        if (!cursor.isEitherType(PACKET_TEMPO, PACKET_REHEARSAL))
            continue;
        std::uint32_t objnum = 0;
        if (cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk)
            continue;
        Score_selection target;
        target.m_sel_type = kSelectionPartPacket;
        target.m_from_pos = cursor.position();
        target.m_to_pos = target.m_from_pos;
        target.m_packet_objnum = objnum;
        target.m_screen_objnum = objnum;
        target.m_packet_objsub = 1;
        target.m_screen_objsub = 1;
        targets.push_back(target);
    }
}

// Copies the marks and one range for each mapped staff, from the received score's first marker to
// its end, then pastes at the window's first marker. A window without a first marker has no place
// to paste at, so nothing is copied.
void UI_score_transfer::transferContent(Score_model& received, Score_model& window)
{
    const std::uint32_t first = window.metapart().firstMarker();
    if (first == 0)
        return;
    std::vector<Score_selection> targets;
    collectTempoTargets(received, targets);
    const Score_pos from(received.metapart().firstMarker(), 0, 1, 0);
    const Score_pos to = endPos(received.metapart());
    for (const UI_staff_mapping& mapping : m_staff_map) {
        Score_selection range;
        range.m_sel_type = 0;
        range.m_from_pos = from;
        range.m_to_pos = to;
        range.m_part_id = mapping.m_source_part_id;
        range.m_staff_num = static_cast<std::uint8_t>(mapping.m_source_staff);
        range.m_data_staff_num = range.m_staff_num;
        targets.push_back(range);
    }
    UI_clipboard_set set;
    Score_layout layout;
    set.copyRanges(received, layout, targets, true);
    // The targets redirect received staves to window staves and must be set before the paste.
    // Ident (0, 0) is mapped onto itself, apart from the staff mappings.
    set.setTarget(TStaff_ident(0, 0), TStaff_ident(0, 0));
    for (const UI_staff_mapping& mapping : m_staff_map)
        set.setTarget(TStaff_ident(mapping.m_source_part_id, static_cast<std::uint8_t>(mapping.m_source_staff)),
                      TStaff_ident(mapping.m_dest_part_id, static_cast<std::uint8_t>(mapping.m_dest_staff)));
    // Opened after mapParts has pushed its own steps, so undoing the paste alone leaves the added
    // parts in the window.
    set.beginUndoStep();
    set.paste(window, Score_pos(first, 0, 1, 1), false, false, false, true);
}
