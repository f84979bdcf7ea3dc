// The in-place text engine: starting an edit, the shown text and the
// reading of typed text per packet kind, and the lyric advance.
#include "ui/entry/ui_inplace.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_packet_text.h"
#include "score_tools/score_text_helpers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/entry/ui_chord_symbol_text.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "ui/entry/ui_note_texts.h"
#include "ui/entry/ui_tempo_text.h"
#include "ui/entry/ui_value_texts.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A typed rules group must have exactly this many string units; applyInplaceText turns down
// anything shorter, longer or empty.
constexpr std::size_t kRulesGroupUnits = 4;

// Leaves out untouched when it returns false. An index equal to the count is already past the end:
// with 3 packets, 2 is the last index accepted.
bool packetAt(const Core_packet_list& list, std::size_t index, Core_packet& out)
{
    if (index >= list.count())
        return false;
    out = list.packetAt(index);
    return true;
}

// The type must be able to carry an editing text and this packet must hold one. getInplaceText
// then shows it in place of the text built for the type.
bool holdsEditingText(const Core_packet& packet)
{
    return packet.canHaveProperty(PROP_EDITING_TEXT) && packet.hasProperty(PROP_EDITING_TEXT);
}

// The Notes sub-object is a velocity, or the part shows tablature.
bool noteEditable(const Score_model& document, const Score_selection& selection)
{
    std::int32_t index = 0;
    bool velocity = false;
    // Fails when the sub-object names no note, so neither a velocity nor a fret can be meant.
    if (!noteOfSubobject(selection.m_packet_objsub, index, velocity))
        return false;
    const Score_part* part = document.findPart(selection.m_part_id);
    // A velocity is accepted without looking at the part; a fret needs the part to exist and to
    // have a tablature staff.
    return velocity || (part != nullptr && part->tabStaff() != 0);
}

}  // namespace

// The gate initInplaceEditing puts before an edit. Every type listed here has a case in
// applyInplaceText, whose default refuses the text, so a type added here needs a case there too.
bool inplaceEditsType(std::int32_t packet_type)
{
    switch (packet_type) {
    case PACKET_PAGE_TEXT:
    case PACKET_MARKER_POINT:
    case PACKET_TIME_SIGNATURE:
    case PACKET_CHORD_SYMBOL:
    case PACKET_TEMPO:
    case PACKET_REHEARSAL:
    case PACKET_SECTION_REPEAT:
    case PACKET_TEMPO_CHANGE:
    case PACKET_ADJUST_PITCH:
    case PACKET_ADJUST_VOLUME:
    case PACKET_ADJUST_TEMPO:
    case PACKET_USE_INSTRUMENT:
    case PACKET_USE_RULES:
    case PACKET_NOTES:
    case PACKET_TEXT:
    case PACKET_DYNAMIC:
    case PACKET_LYRIC:
    case PACKET_SWING:
    case PACKET_PAUSE:
    case PACKET_HARP_TUNING:
        return true;
    default:
        return false;
    }
}

// Searches one of three lists, chosen by the selection: the document's header packets, the part's
// packets or the part's timeline packets. An index means something only in the list it was found
// in, so each search is paired with a read of that same list.
bool locateInplacePacket(const Score_model& document, const Score_selection& selection, Core_packet& out)
{
    std::size_t index = 0;
    // Header packets belong to no part, so this case comes before the part lookup, which could
    // fail for them.
    if (selection.m_sel_type == kSelectionHeaderPacket)
        return findDocumentPacketByObjnum(document, selection.m_packet_objnum, index) &&
               packetAt(document.headerPackets(), index, out);
    const Score_part* part = document.findPart(selection.m_part_id);
    if (part == nullptr)
        return false;
    // A measure is found by the marker of its start and needs no object number, so it is handled
    // before the test for zero below.
    if (selection.m_sel_type == kSelectionMeasure)
        return indexOfMarker(*part, selection.m_from_pos.m_marker, index) && packetAt(part->packetList(), index, out);
    if (selection.m_packet_objnum == 0)
        return false;
    if (selection.m_part_tm)
        return indexOfObjnumInTm(*part, selection.m_packet_objnum, index) && packetAt(part->timelineList(), index, out);
    return indexOfObjnum(*part, selection.m_packet_objnum, index) && packetAt(part->packetList(), index, out);
}

// Builds the text in layers, later ones replacing earlier ones: the score text, then the text made
// for the packet's type, then a stored editing text. out is not cleared on entry, so pass an empty
// string. False means this packet offers no text to edit.
bool getInplaceText(const Score_model& document, const Score_layout& layout, Score_selection selection,
                    const Core_packet& packet, ustring& out)
{
    if (packet.canHaveProperty(PROP_SCORE_TEXT))
        packet.getString(PROP_SCORE_TEXT, out);
    switch (packet.type()) {
    case PACKET_MARKER_POINT:
        // Cleared first so that score text read above, or text the caller passed in, cannot show
        // for a measure without a number text.
        out.clear();
        packet.getString(PROP_MEASNUM_TEXT, out);
        break;
    case PACKET_TIME_SIGNATURE:
        timeSignatureText(packet, out);
        break;
    case PACKET_CHORD_SYMBOL:
        chordSymbolText(document, layout, selection, packet, out);
        break;
    case PACKET_TEMPO:
        tempoText(packet, out);
        break;
    case PACKET_SECTION_REPEAT:
        repeatCountText(packet, out);
        break;
    case PACKET_TEMPO_CHANGE:
        tempoChangeText(document, selection, packet, out);
        break;
    case PACKET_ADJUST_PITCH:
    case PACKET_ADJUST_VOLUME:
        out = describePlaybackChange(&packet);
        break;
    case PACKET_ADJUST_TEMPO:
        adjustTempoText(packet, out);
        break;
    case PACKET_USE_RULES:
        out.clear();
        packet.getString(PROP_RULES_GROUP, out);
        break;
    case PACKET_NOTES: {
        if (!noteEditable(document, selection))
            return false;
        std::int32_t index = 0;
        bool velocity = false;
        // Decodes the sub-object again because noteEditable keeps its index to itself. The result
        // can be ignored, since the same call has just succeeded there.
        noteOfSubobject(selection.m_packet_objsub, index, velocity);
        if (velocity)
            velocityText(packet, index, out);
        else
            fretText(document, selection, packet, out);
        break;
    }
    case PACKET_DYNAMIC:
        out = dynamicPacketText(packet);
        break;
    case PACKET_LYRIC:
        lyricText(packet, out);
        break;
    case PACKET_SWING:
        swingText(packet, out);
        break;
    case PACKET_PAUSE:
        pauseText(packet, out);
        break;
    case PACKET_HARP_TUNING:
        harpPedalText(packet, out);
        break;
    // These kinds have no builder of their own: they show the score text read at the top or the
    // editing text read below.
    case PACKET_PAGE_TEXT:
    case PACKET_REHEARSAL:
    case PACKET_USE_INSTRUMENT:
    case PACKET_TEXT:
        break;
    default:
        // Wider than inplaceEditsType: a type not listed there still yields text if it can carry
        // either property.
        if (!packet.canHaveProperty(PROP_SCORE_TEXT) && !packet.canHaveProperty(PROP_EDITING_TEXT))
            return false;
        break;
    }
    // Has to come after the switch, or the text built for the type would overwrite the editing
    // text.
    if (holdsEditingText(packet))
        packet.getString(PROP_EDITING_TEXT, out);
    return true;
}

// Runs every check before it touches the state, so a false return leaves the selection and the
// entry as they were. On success the object is the only one selected, and the entry holds its
// packet and range for the edit.
bool initInplaceEditing(const Score_model& document, UI_state& state, const Score_selection& selection)
{
    const std::int32_t kind = selection.m_sel_type;
    if (kind != kSelectionPartPacket && kind != kSelectionHeaderPacket && kind != kSelectionMeasure) {
        logMessage(kLogErrors, u"initInplaceEditing: wrong type of range");
        return false;
    }
    // A measure is exempt because locateInplacePacket finds it by marker, not by object number.
    if (kind != kSelectionMeasure && selection.m_packet_objnum == 0) {
        logMessage(kLogErrors, u"initInplaceEditing: object number is zero");
        return false;
    }
    Core_packet packet;
    if (!locateInplacePacket(document, selection, packet)) {
        logMessage(kLogErrors, u"initInplaceEditing: packet was not found in part %u",
                   static_cast<std::uint32_t>(selection.m_part_id));
        return false;
    }
    if (!inplaceEditsType(packet.type())) {
        logMessage(kLogErrors, u"initInplaceEditing: packet type was not recognized");
        return false;
    }
    // Page texts that stand for the page number or the part name are refused, without a log
    // message; other page texts go on.
    if (packet.type() == PACKET_PAGE_TEXT) {
        std::uint16_t metadata = 0;
        if (packet.getEnumCode(PROP_METADATA_ID, metadata) == kPacketOk &&
            (metadata == kMetadataPageNumber || metadata == kMetadataPartName))
            return false;
    }
    std::int32_t note = 0;
    bool velocity = false;
    // Tests only that the sub-object names a note. Whether the part shows tablature is tested by
    // getInplaceText.
    if (packet.type() == PACKET_NOTES && !noteOfSubobject(selection.m_packet_objsub, note, velocity))
        return false;
    // The selection must be replaced before the lyric step below, which reads the single selected
    // object back from it.
    state.clearSelection();
    state.addSelectedObject(selection);
    if (packet.type() == PACKET_LYRIC) {
        state.entry().setLyricRange(state.selection().singleSelectedObject());
        std::uint32_t verse = 0;
        // A lyric without a verse number leaves the entry's current verse as it is.
        if (packet.getUInt32(PROP_LYRIC_VERSE_NUM, verse) == kPacketOk)
            state.entry().setLyricVerseNum(verse);
    }
    state.entry().setInplaceActive(true);
    state.entry().setInplacePacket(packet);
    state.entry().setInplaceRange(selection);
    return true;
}

// Writes the typed text into the caller's packet only; the document is const here, so putting the
// packet into the score is left to the caller. deleteWhenEmpty is only ever cleared, for measure
// starts, section repeats, notes and pauses, so the caller must set its starting value. On false
// the packet should not be used, as an earlier property may already have been written.
bool applyInplaceText(const Score_model& document, const Score_layout& layout, Score_selection selection,
                      Core_packet& packet, ustring text, bool& deleteWhenEmpty)
{
    switch (packet.type()) {
    case PACKET_PAGE_TEXT:
        if (packet.setString(PROP_PAGE_TEXT, text) != kPacketOk)
            return false;
        // Marks the page text as edited along with the new text; both writes must succeed.
        return packet.setBool(PROP_IS_TEXT_EDITED, true) == kPacketOk;
    case PACKET_REHEARSAL:
    case PACKET_USE_INSTRUMENT:
    case PACKET_TEXT:
        return packet.setString(PROP_SCORE_TEXT, text) == kPacketOk;
    case PACKET_USE_RULES:
        // The length is tested first, so a text of the wrong length never reaches the packet.
        return text.size() == kRulesGroupUnits && packet.setString(PROP_RULES_GROUP, text) == kPacketOk;
    case PACKET_LYRIC:
        // Takes whatever was typed: this case cannot refuse a text.
        setLyricFromText(packet, text);
        return true;
    case PACKET_MARKER_POINT:
        // Cleared before parsing, so it holds even when the text is refused.
        deleteWhenEmpty = false;
        return parseMeasureNumberText(packet, text);
    case PACKET_TIME_SIGNATURE:
        return parseTimeSignatureText(packet, text);
    case PACKET_CHORD_SYMBOL:
        return applyChordSymbolText(document, layout, selection, packet, text);
    case PACKET_TEMPO:
        return parseTempoText(packet, text);
    case PACKET_SECTION_REPEAT:
        deleteWhenEmpty = false;
        return parseRepeatCountText(packet, text);
    case PACKET_TEMPO_CHANGE:
        return parseTempoChangeText(document, selection, packet, text);
    case PACKET_ADJUST_PITCH:
        return parseAdjustPitchText(packet, text);
    case PACKET_ADJUST_VOLUME:
        return parseAdjustVolumeText(packet, text);
    case PACKET_ADJUST_TEMPO:
        return parseAdjustTempoText(packet, text);
    case PACKET_NOTES: {
        deleteWhenEmpty = false;
        std::int32_t index = 0;
        bool velocity = false;
        if (!noteOfSubobject(selection.m_packet_objsub, index, velocity))
            return false;
        // A velocity is addressed by the note index decoded above, while the fret parser gets the
        // whole selection.
        return velocity ? parseVelocityText(packet, index, text) : parseFretText(document, selection, packet, text);
    }
    case PACKET_DYNAMIC:
        return parseDynamicText(packet, text);
    case PACKET_SWING:
        return parseSwingText(packet, text);
    case PACKET_PAUSE:
        deleteWhenEmpty = false;
        return parsePauseText(packet, text);
    case PACKET_HARP_TUNING:
        return parseHarpPedalText(packet, text);
    default:
        return false;
    }
}

// Moves lyric entry to the next syllable's notes, reusing a lyric of the same staff and verse
// there or inserting an empty one. created is written only once those notes are found; on false
// nothing has changed.
bool advanceLyricEntry(Score_model& document, UI_state& state, bool& created)
{
    const Score_selection entry = state.entry().range();
    Score_part* part = document.findPart(entry.m_part_id);
    if (part == nullptr || entry.m_part_id == 0 || entry.m_from_pos.m_marker == 0)
        return false;
    const std::uint8_t voice = state.currentVoice(entry.m_staff_num);
    // The next syllable goes where the entered syllable's extender ends, as
    // pasted lyrics do: its count of notes on (one underscore, like none,
    // the next note).
    std::uint32_t steps = 1;
    std::size_t at = 0;
    Core_packet entered;
    // Stays 0 unless the entered lyric is found and has a count, which leaves steps at 1. A count
    // of 3 goes three notes on. The test for more than 1 also keeps a negative count from turning
    // into a huge unsigned step.
    std::int32_t melisma = 0;
    if (entry.m_packet_objnum != 0 && indexOfObjnum(*part, entry.m_packet_objnum, at) &&
        packetAt(part->packetList(), at, entered) && entered.type() == PACKET_LYRIC &&
        entered.getInt(PROP_MELISMA_COUNT, melisma) == kPacketOk && melisma > 1)
        steps = static_cast<std::uint32_t>(melisma);
    const Score_pos chord = nthNotesFrom(*part, entry.m_from_pos, voice, steps);
    // No notes that far on in this voice: entry stays where it is.
    if (chord.m_marker == 0 || chord.m_marker == kNoMarker)
        return false;
    // Staff 0 counts as staff 1, the same default the search below uses for lyrics that carry no
    // staff.
    const std::int32_t staff = entry.m_data_staff_num != 0 ? entry.m_data_staff_num : 1;
    const std::uint32_t verse = state.entry().lyricVerseNum();
    std::uint32_t objnum = 0;
    forEachPacketAt(*part, chord, [&](const Core_packet& packet, std::size_t) {
        std::uint32_t packetVerse = 0;
        // Once a number is found the rest are skipped, so the first match wins. Voice is not
        // compared, and a lyric without a verse number never matches.
        if (objnum != 0 || packet.type() != PACKET_LYRIC || edit_reads::intOr(packet, PROP_STAFF, 1) != staff ||
            packet.getUInt32(PROP_LYRIC_VERSE_NUM, packetVerse) != kPacketOk || packetVerse != verse)
            return;
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    });
    created = objnum == 0;
    if (created) {
        // Taken before the insertion because both the new packet and the selection built below
        // must carry the same number.
        objnum = document.nextScoreObjnum();
        std::size_t index = 0;
        bool missing = false;
        insertIndexAt(*part, chord, 0, index, missing);
        const std::uint32_t divis = std::max(1u, chord.m_divis);
        // Reduces the offset to lowest terms: 2/8 has divisor 2 and is stored as 1/4, and 0/8
        // becomes 0/1. Raising the denominator to at least 1 keeps the divisor from being 0.
        const std::uint32_t g = std::max(1u, std::gcd(chord.m_count, divis));
        Core_packet lyric(PACKET_LYRIC);
        lyric.setUInt32(PROP_SPECIFIC_COUNT, chord.m_count / g);
        lyric.setUInt32(PROP_SPECIFIC_DIVIS, divis / g);
        lyric.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
        if (chord.m_grace_num != 0)
            lyric.setUInt32(PROP_SPECIFIC_GRACE, chord.m_grace_num);
        // Staff and voice are written only when they differ from 1; the search above reads a
        // missing staff as 1.
        if (staff != 1)
            lyric.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(staff));
        if (voice != 1 && lyric.canHaveProperty(PROP_VOICE))
            lyric.setUInt8(PROP_VOICE, voice);
        lyric.setUInt32(PROP_SCORE_OBJNUM, objnum);
        Core_packet_list delta;
        // The order matters: choose the part, move to the index, then give the packet to insert.
        // The index holds only while the part's list is unchanged since insertIndexAt.
        delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(entry.m_part_id)));
        delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
        delta.pushBack(lyric);
        applyAsNewStep(document, delta);
    }
    // A found lyric and a new one are selected the same way; only the object number tells them
    // apart.
    Score_selection next;
    next.m_sel_type = kSelectionPartPacket;
    next.m_from_pos = chord;
    next.m_to_pos = chord;
    next.m_part_id = entry.m_part_id;
    next.m_staff_num = entry.m_staff_num;
    next.m_data_staff_num = static_cast<std::uint8_t>(staff);
    next.m_packet_objnum = objnum;
    next.m_screen_objnum = objnum;
    next.m_packet_objsub = 1;
    next.m_screen_objsub = 1;
    next.m_score_obj_type = 1;
    // The next call starts from this range, so repeated calls walk along the voice. The in-place
    // packet and active flag are not touched here.
    state.entry().setRange(next);
    state.entry().setLyricRange(next);
    state.clearSelection();
    state.addSelectedObject(next);
    return true;
}

// Commits only the properties that differ between initial and edited. index must be the packet's
// place in the header list at the time of the call.
bool commitHeaderDrag(Score_model& document, UI_state& state, std::size_t index, const Core_packet& initial,
                      const Core_packet& edited)
{
    Core_packet merged = initial;
    std::vector<std::int32_t> present;
    edited.listPropertyIds(kListPresentRows, present);
    // Starts from initial and overlays what edited holds, so a property missing from edited keeps
    // its old value and is not removed.
    for (const std::int32_t property : present)
        merged.copyPropertyFrom(property, edited);
    Core_packet_list steps;
    // An empty difference means the drag changed nothing: no delta is applied and no redraw is
    // requested.
    if (!initial.appendDiffSteps(merged, steps) || steps.empty())
        return false;
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setBool(PROP_DELTA_EDIT_HEADER, true);
    delta.pushBack(select);
    delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    // The difference steps follow the header choice and the move, since they apply to the packet
    // those two point at.
    for (const Core_packet_node* n = steps.firstNode(); n != steps.endNode(); n = n->m_next)
        delta.pushBack(n->m_packet);
    applyAsNewStep(document, delta);
    state.markChanged(UI_change::redraw);
    return true;
}
