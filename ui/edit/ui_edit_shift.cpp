/*
 * Works out which items anchored by an offset in a measure follow the music when it moves past an
 * edit point, and writes their new offsets as steps into a delta without changing the score.
 * shiftAttachments walks one measure of a part, drops the items that must stay, computes the new
 * offset of the rest and asks slotTaken whether that place is free. slotTaken in turn rests on
 * occupiesSameSlot, which the tie entry code also uses to find a tie to replace. Occupancy is
 * judged from the part as it stands, before any step of the delta is applied.
 */
#include "ui/edit/ui_edit_shift.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_staff_setup.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_expression.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"
#include "util/log.h"

namespace {

using edit_reads::enumOr;
using edit_reads::intOr;
using edit_reads::uintOr;

// Sign of a - b, offsets compared by cross-multiplication.
int compareOffsets(Score_dur a, Score_dur b)
{
    // Widened to 64 bits so that the product of two 32-bit values cannot overflow. 1/3 against 2/8
    // compares 1 * 8 with 2 * 3, giving 1. Neither offset needs to be reduced, but both divisors
    // must be nonzero.
    const std::uint64_t left = std::uint64_t{a.m_count} * b.m_divis;
    const std::uint64_t right = std::uint64_t{b.m_count} * a.m_divis;
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool neverMoves(std::int32_t type)
{
    return type == PACKET_CHORD_SYMBOL || type == PACKET_TEXT || type == PACKET_SWING || type == PACKET_REPLAY;
}

// A clef moves only from inside the measure.
bool clefStays(const Core_packet& clef, const Score_pos& at, const Attachment_shift& request, Score_dur length)
{
    const std::uint32_t count = uintOr(clef, PROP_RHYTHMIC_COUNT, 0);
    const Score_dur offset(count, uintOr(clef, PROP_RHYTHMIC_DIVIS, 1));
    // A clef at the edit point stays even when m_include_at_edit_point is set. So does one at the
    // start of the measure (count 0, also when unset) or exactly at its end: with a length of 4/4,
    // a clef at 4/4 stays and one at 2/4 may move.
    if (positionsEqual(at, request.m_position) || count == 0 || compareOffsets(offset, length) == 0)
        return true;
    // Equality was handled above, so this catches clefs beyond the measure's length, and only for
    // a forward shift.
    return !request.m_backwards && compareOffsets(offset, length) >= 0;
}

std::uint8_t staffOfVoice(std::uint8_t voice)
{
    // Voices 1 to 4 belong to staff 1, 5 to 8 to staff 2.
    return voice >= 5 ? 2 : 1;
}

// Another packet at the new place takes the moving packet's slot.
bool slotTaken(Score_part& part, const Core_packet_node* moving, const Score_pos& place, std::uint8_t voice)
{
    Score_part_filter filter;
    filter.setPosition(place);
    filter.setVoice(voice);
    Score_part_cursor cursor = part.cursorFiltered(filter);
    // The moving packet is skipped by node, not by content: a backward shift larger than its
    // offset leaves the place unchanged, and the packet would otherwise block itself.
    while (cursor.stepForward())
        if (cursor.node() != moving && occupiesSameSlot(moving->m_packet, *cursor.packet()))
            return true;
    return false;
}

}  // namespace

bool occupiesSameSlot(const Core_packet& packet, const Core_packet& other)
{
    const std::int32_t type = packet.type();
    if (type != other.type())
        return false;
    // The starting values matter for types lacking a property: without a staff two packets count
    // as on the same staff, without a side they never count as on the same side. Unset values read
    // as staff 1 and above.
    bool staff_equal = true;
    if (packet.canHaveProperty(PROP_STAFF))
        staff_equal = intOr(packet, PROP_STAFF, 1) == intOr(other, PROP_STAFF, 1);
    bool side_equal = false;
    if (packet.canHaveProperty(PROP_STAFF_SIDE))
        side_equal = staff_equal && enumOr(packet, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE) ==
                                        enumOr(other, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    // Instrument changes pass although the staves differ, because one that applies to all voices
    // also clashes with a change on the other staff.
    if (!staff_equal && type != PACKET_USE_INSTRUMENT)
        return false;
    switch (type) {
    case PACKET_USE_INSTRUMENT: {
        const std::int32_t a = enumOr(packet, PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_ALL);
        const std::int32_t b = enumOr(other, PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_ALL);
        // "All" on either packet is enough to clash. Two changes for the same single voice clash
        // only on the same staff.
        return a == ENUM_APPLY_TO_VOICE_ALL || b == ENUM_APPLY_TO_VOICE_ALL || (staff_equal && a == b);
    }
    case PACKET_TEXT:
        // Texts never displace each other, so several can stand at one position.
        return false;
    case PACKET_DYNAMIC:
        return side_equal;
    case PACKET_EXPRESSION: {
        ustring a;
        ustring b;
        packet.getString(PROP_EXPRESSION_IDENT, a);
        other.getString(PROP_EXPRESSION_IDENT, b);
        return expressionsConflictByText(a, b, side_equal);
    }
    case PACKET_LYRIC:
        // Each verse has its own slot: verses 1 and 2 coexist under a note, and a second verse 1
        // takes the place of the first.
        return uintOr(packet, PROP_LYRIC_VERSE_NUM, 0) == uintOr(other, PROP_LYRIC_VERSE_NUM, 0);
    case PACKET_PAUSE:
        return side_equal && enumOr(packet, PROP_PAUSE_TYPE, ENUM_PAUSE_TYPE_NONE) ==
                                 enumOr(other, PROP_PAUSE_TYPE, ENUM_PAUSE_TYPE_NONE);
    default:
        break;
    }
    // From here on, a differing key separates the packets, and the first attachment or repeat key
    // the type carries settles the answer.
    if (packet.canHaveProperty(PROP_REGION_ID) && intOr(packet, PROP_REGION_ID, 0) != intOr(other, PROP_REGION_ID, 0))
        return false;
    // A start and an end are different slots, so one line can end where another of the same type
    // begins.
    if (packet.canHaveProperty(PROP_START_OR_END) && enumOr(packet, PROP_START_OR_END, ENUM_START_OR_END_START) !=
                                                         enumOr(other, PROP_START_OR_END, ENUM_START_OR_END_START))
        return false;
    if (packet.canHaveProperty(PROP_ATTACHED_PITCH)) {
        if (intOr(packet, PROP_ATTACHED_PITCH, 0) != intOr(other, PROP_ATTACHED_PITCH, 0))
            return false;
        // An unset voice equals an explicit 1, which is why ties of voice 1 can be stored without
        // the property.
        return intOr(packet, PROP_ATTACHED_VOICE, 1) == intOr(other, PROP_ATTACHED_VOICE, 1);
    }
    if (packet.canHaveProperty(PROP_ATTACHED_VOICE))
        return intOr(packet, PROP_ATTACHED_VOICE, 1) == intOr(other, PROP_ATTACHED_VOICE, 1);
    if (packet.canHaveProperty(PROP_REPEAT_TYPE))
        return packet.propertyEquals(other, PROP_REPEAT_TYPE);
    // With no further key, the type and the staff alone decide.
    return true;
}

bool shiftAttachments(Score_document& document, const Attachment_shift& request, Core_packet_list& delta)
{
    delta.clear();
    Score_part* part = document.findPart(request.m_part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"Part not found, shift attachments");
        return false;
    }
    const std::uint32_t marker = request.m_position.m_marker;
    // The length is measured on the metapart whichever part is searched.
    const Score_dur length = measureRhythmicTotal(document.metapart(), marker);
    const Score_dur edit_offset(request.m_position.m_count, request.m_position.m_divis);
    const bool single_voice = request.isSingleVoice();
    const bool several_staves = dataStaffCount(*part) > 1;
    Score_part_filter filter;
    filter.setMarker(marker);
    filter.setVoice(request.m_voice);
    bool written = false;
    // From the list's head, so the cursor's steps are list indices.
    Score_part_cursor cursor = part->cursorFiltered(filter);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        const std::int32_t type = packet.type();
        if (type == PACKET_MARKER_POINT || neverMoves(type))
            continue;
        if (type == PACKET_CLEF && clefStays(packet, cursor.position(), request, length))
            continue;
        const bool voice_attachment = isVoiceAttachment(packet);
        // Items tied to no voice move only if a single voice is concerned; with a second voice
        // sounding, they may belong to it.
        if (!single_voice && !voice_attachment)
            continue;
        if (voice_attachment && (part->attachmentVoice(packet) != request.m_voice || request.m_shifted_voices.empty()))
            continue;
        if (several_staves && packet.canHaveProperty(PROP_STAFF) &&
            intOr(packet, PROP_STAFF, 1) != staffOfVoice(request.m_voice))
            continue;
        if (!packet.canHaveProperty(PROP_SPECIFIC_COUNT))
            continue;
        const Score_dur offset(uintOr(packet, PROP_SPECIFIC_COUNT, 0), uintOr(packet, PROP_SPECIFIC_DIVIS, 1));
        const int versus_edit = compareOffsets(offset, edit_offset);
        // An item at 4/8 with the edit point at 2/4 compares equal and moves only when the request
        // includes the edit point. Earlier items never move.
        if (request.m_include_at_edit_point ? versus_edit < 0 : versus_edit <= 0)
            continue;
        Score_dur moved = offset;
        if (request.m_backwards) {
            if (offset.m_count == 0)
                continue;
            // An amount larger than the offset would take it below zero, so the offset is kept: an
            // item at 1/4 shifted back by 1/2 stays at 1/4.
            if (compareOffsets(offset, request.m_amount) >= 0)
                moved = subtractDurations(offset, request.m_amount);
        } else {
            moved = addDurations(offset, request.m_amount);
        }
        reduceDuration(moved);
        if (slotTaken(*part, cursor.node(), Score_pos(marker, moved.m_count, moved.m_divis, 0), request.m_voice))
            continue;
        // The change holds only the two offset properties, leaving the rest of the item alone.
        // Since no step inserts or deletes, the list indices of later steps stay valid.
        Core_packet change(type);
        change.setUInt32(PROP_SPECIFIC_COUNT, moved.m_count);
        change.setUInt32(PROP_SPECIFIC_DIVIS, moved.m_divis);
        appendPropertyStepMetapartFlag(static_cast<std::uint32_t>(request.m_part_id), cursor.steps(), change, delta);
        written = true;
    }
    return written;
}
