// The in-place text engine's least form: plain texts, rehearsal marks,
// instrument changes, lyrics and page texts of their own.
#include "ui/actions/ui_inplace.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_text_helpers.h"
#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// This choice alone decides what can be edited in place. Zero means the type has no such text, and
// inplaceEditsType, getInplaceText and applyInplaceText all refuse on it, so a type added here is
// accepted by all three at once.
std::int32_t textProperty(std::int32_t packet_type)
{
    switch (packet_type) {
    case PACKET_TEXT:
    case PACKET_REHEARSAL:
    case PACKET_USE_INSTRUMENT:
        return PROP_SCORE_TEXT;
    case PACKET_PAGE_TEXT:
        return PROP_PAGE_TEXT;
    case PACKET_LYRIC:
        return PROP_LYRIC_TEXT;
    default:
        return 0;
    }
}

// An index past the end answers false and leaves out as it was.
bool packetAt(const Core_packet_list& list, std::size_t index, Core_packet& out)
{
    if (index >= list.count())
        return false;
    out = list.packetAt(index);
    return true;
}

// A page text that shows a metadata item is edited through the item.
bool linkedToMetadata(const Core_packet& packet)
{
    // All the tests must hold. A page text whose property is missing, unreadable or set to
    // kMetadataNone counts as not linked and stays editable.
    std::uint16_t metadata = kMetadataNone;
    return packet.type() == PACKET_PAGE_TEXT && packet.canHaveProperty(PROP_METADATA_ID) &&
           packet.getEnumCode(PROP_METADATA_ID, metadata) == kPacketOk &&
           metadata != kMetadataNone;
}

// A lyric as it is typed: the syllable, " _" for each melisma step, "-"
// when the word goes on.
ustring lyricTypedText(const Core_packet& packet)
{
    ustring text;
    packet.getString(PROP_LYRIC_TEXT, text);
    // Syllable "glo" with a melisma count of 2 and a continuing word becomes "glo _ _-". A missing
    // count reads as 0, and zero or less adds nothing. applyInplaceText gives this form to
    // splitLyricSyllable, so the two must agree on it.
    for (std::int32_t i = edit_reads::intOr(packet, PROP_MELISMA_COUNT, 0); i > 0; --i)
        text += u" _";
    bool continues = false;
    if (packet.getBool(PROP_WORD_CONTINUES, continues) == kPacketOk && continues)
        text += u'-';
    return text;
}

// Starts a delta with two steps whose order matters: the switch to the header comes first, so that
// the move which follows counts header packets. The caller then appends the changes for the packet
// at that index.
void appendHeaderDelta(std::size_t index, Core_packet_list& delta)
{
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setBool(PROP_DELTA_EDIT_HEADER, true);
    delta.pushBack(select);
    appendMove(delta, static_cast<std::uint32_t>(index));
}

}  // namespace

bool inplaceEditsType(std::int32_t packet_type)
{
    return textProperty(packet_type) != 0;
}

bool locateInplacePacket(const Score_model& document, const Score_selection& reference, Core_packet& out)
{
    // The index is a rank within the list that was searched, so each branch must read the packet
    // from that same list: header, part timeline or part packets.
    std::size_t index = 0;
    if (reference.m_sel_type == kSelectionHeaderPacket)
        return findDocumentPacketByObjnum(document, reference.m_packet_objnum, index) &&
               packetAt(document.headerPackets(), index, out);
    const Score_part* part = document.findPart(reference.m_part_id);
    // Object number 0 stands for no object in a part, so it is refused before either part list is
    // searched.
    if (part == nullptr || reference.m_packet_objnum == 0)
        return false;
    if (reference.m_part_tm)
        return indexOfObjnumInTm(*part, reference.m_packet_objnum, index) &&
               packetAt(part->timelineList(), index, out);
    return indexOfObjnum(*part, reference.m_packet_objnum, index) && packetAt(part->packetList(), index, out);
}

bool getInplaceText(const Core_packet& packet, ustring& text)
{
    const std::int32_t property = textProperty(packet.type());
    if (property == 0)
        return false;
    // Cleared only once the type is accepted, so a refusal leaves the caller's text alone. If the
    // property cannot be read the answer is still true, whatever text was left.
    text.clear();
    if (packet.type() == PACKET_LYRIC)
        text = lyricTypedText(packet);
    else
        packet.getString(property, text);
    return true;
}

bool initInplaceEditing(const Score_model& document, UI_state& state, const Score_selection& reference)
{
    Core_packet packet;
    // Both refusals come before any write to the state, so a failed start keeps the current
    // selection and any editing already under way.
    if (!locateInplacePacket(document, reference, packet)) {
        logMessage(kLogUI, u"In-place editing: the object %u was not found", reference.m_packet_objnum);
        return false;
    }
    if (!inplaceEditsType(packet.type()) || linkedToMetadata(packet)) {
        logMessage(kLogUI, u"In-place editing: packet type %d is not edited in place", packet.type());
        return false;
    }
    // The edited object becomes the whole selection, replacing what was selected before.
    state.clearSelection();
    state.addSelectedObject(reference);
    if (packet.type() == PACKET_LYRIC) {
        // The lyric's verse is kept so that nextLyricSyllable goes on in the same verse. If the
        // packet has no readable verse number, the one remembered earlier stays in force.
        state.m_entry_lyric_range = reference;
        std::uint32_t verse = 0;
        if (packet.getUInt32(PROP_LYRIC_VERSE_NUM, verse) == kPacketOk)
            state.m_entry_lyric_verse_num = verse;
    }
    state.m_inplace_active = true;
    state.m_inplace_range = reference;
    return true;
}

bool applyInplaceText(Core_packet& packet, const ustring& text, bool& empty)
{
    const std::int32_t property = textProperty(packet.type());
    if (property == 0)
        return false;
    // Empty text is still written to the packet. The flag only reports it, so the caller can
    // decide what becomes of the object, and it is not set when the type is refused.
    empty = text.empty();
    // Typed lyrics may carry melisma and hyphen signs, which must go back into their own
    // properties, so they are split instead of being stored as one string.
    if (packet.type() == PACKET_LYRIC)
        splitLyricSyllable(packet, text);
    else
        packet.setString(property, text);
    return true;
}

bool nextLyricSyllable(Score_model& document, UI_state& state, std::int32_t& start)
{
    const Score_selection entry = state.m_entry_range;
    Score_part* part = document.findPart(entry.m_part_id);
    // The entry range must name a real part and a measure, since the search starts from its
    // position.
    if (part == nullptr || entry.m_part_id == 0 || entry.m_from_pos.m_marker == 0)
        return false;
    const std::uint8_t voice = state.currentVoice(entry.m_staff_num);
    // One step forward to the next notes in the voice now chosen for this staff. Both 0 and
    // kNoMarker mean there are none, and the entry range then stays where it is.
    const Score_pos chord = nthNotesFrom(*part, entry.m_from_pos, voice, 1);
    if (chord.m_marker == 0 || chord.m_marker == kNoMarker)
        return false;
    // An unset staff counts as 1, the same default the search below uses for a lyric without a
    // staff property, so the two match.
    const std::int32_t staff = entry.m_data_staff_num != 0 ? entry.m_data_staff_num : 1;
    const std::uint32_t verse = state.m_entry_lyric_verse_num;
    std::uint32_t objnum = 0;
    // The walk is not cut short from inside the callback, so once a number is found the first test
    // skips the remaining packets and the first match wins. A lyric without a verse number never
    // matches.
    forEachPacketAt(*part, chord, [&](const Core_packet& packet, std::size_t) {
        std::uint32_t packetVerse = 0;
        if (objnum != 0 || packet.type() != PACKET_LYRIC || edit_reads::intOr(packet, PROP_STAFF, 1) != staff ||
            packet.getUInt32(PROP_LYRIC_VERSE_NUM, packetVerse) != kPacketOk || packetVerse != verse)
            return;
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
    });
    // Number 0 after the search means no lyric was found for this chord, staff and verse, so one
    // is created for the user to type into.
    const bool created = objnum == 0;
    if (created) {
        objnum = document.nextScoreObjnum();
        std::size_t index = 0;
        bool missing = false;
        insertIndexAt(*part, chord, 0, index, missing);
        // The count is stored in lowest terms: 2 over 8 has the divisor 2 and becomes 1 over 4,
        // and 0 over 4 has the divisor 4 and becomes 0 over 1. The lower limits of 1 prevent a
        // division by zero when the position has no divisor set.
        const std::uint32_t divis = std::max(1u, chord.m_divis);
        const std::uint32_t g = std::max(1u, std::gcd(chord.m_count, divis));
        Core_packet lyric(PACKET_LYRIC);
        lyric.setUInt32(PROP_SPECIFIC_COUNT, chord.m_count / g);
        lyric.setUInt32(PROP_SPECIFIC_DIVIS, divis / g);
        lyric.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
        // Grace number, staff and voice are written only when they differ from 0, 1 and 1. The
        // search above reads a missing staff as 1, so it will find this lyric again.
        if (chord.m_grace_num != 0)
            lyric.setUInt32(PROP_SPECIFIC_GRACE, chord.m_grace_num);
        if (staff != 1)
            lyric.setUInt8(PROP_STAFF, static_cast<std::uint8_t>(staff));
        if (voice != 1 && lyric.canHaveProperty(PROP_VOICE))
            lyric.setUInt8(PROP_VOICE, voice);
        lyric.setUInt32(PROP_SCORE_OBJNUM, objnum);
        Core_packet_list delta;
        // The steps depend on their order: choose the part, move to the insertion index, then
        // insert. They are applied together as one new step.
        appendEditPart(delta, entry.m_part_id);
        appendMove(delta, static_cast<std::uint32_t>(index));
        delta.pushBack(lyric);
        applyAsNewStep(document, delta);
    }
    // Start and end are the same chord, and the object number is the found or the new one. Storing
    // this as the entry range makes the next call continue from here.
    Score_selection next;
    next.m_sel_type = 1;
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
    state.m_entry_range = next;
    state.m_entry_lyric_range = next;
    state.clearSelection();
    state.addSelectedObject(next);
    // Tells the caller which case occurred: 1 for a lyric just created, 0 for one that was already
    // there.
    start = created ? 1 : 0;
    return true;
}

bool commitHeaderDrag(Score_model& document, UI_state& state, std::size_t index, const Core_packet& initial,
                      const Core_packet& edited)
{
    // The merge starts from the initial packet and takes over only properties present in the
    // edited one, so a property the edited packet lacks keeps its value and is not deleted. If the
    // initial packet has 10 and 20 and the edited one carries only 15 for the first, the result is
    // 15 and 20, and the difference holds the first alone.
    Core_packet merged = initial;
    std::vector<std::int32_t> present;
    edited.listPropertyIds(kListPresentRows, present);
    for (const std::int32_t property : present)
        merged.copyPropertyFrom(property, edited);
    Core_packet_list steps;
    // A drag that ends with equal values adds no edit step and asks for no redraw.
    if (!initial.appendDiffSteps(merged, steps) || steps.empty())
        return false;
    Core_packet_list delta;
    // The index must be the header position of the packet that initial was read from, because the
    // difference steps are applied to whatever stands there.
    appendHeaderDelta(index, delta);
    for (const Core_packet_node* n = steps.firstNode(); n != steps.endNode(); n = n->m_next)
        delta.pushBack(n->m_packet);
    applyAsNewStep(document, delta);
    state.m_needs_redraw = true;
    return true;
}
