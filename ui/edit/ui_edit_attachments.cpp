/*
 * Finds the objects at one position of a part that hang on given pitches or on a voice, and
 * describes their change or removal as steps in the caller's delta. The part itself is not edited
 * here: the collecting functions walk it with a cursor and note packets by their step count, and
 * the deleting functions turn those counts into deletions behind a control packet naming the part.
 * The counts hold only for the list as it was walked, so the part must not change between
 * collecting and applying the delta. Slurs are handled apart from other voice attachments, because
 * they have two ends and may still be needed by notes between them.
 */
#include "ui/edit/ui_edit_attachments.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_region_list.h"
#include "score_tools/score_expression.h"
#include "ui/edit/ui_edit_deltas.h"
#include "util/log.h"

#include <algorithm>

namespace {

// What became of a pitch in an update: kKept was not among the old pitches and stays as it is,
// kMapped has a new pitch at the same index, and kDropped has an old index past the end of the new
// list.
enum Pitch_fate { kKept, kMapped, kDropped };

// The packets at the position, in list order; voice 0 takes every voice.
Score_part_cursor cursorAt(Score_part& part, const Score_pos& position, std::uint8_t voice)
{
    Score_part_filter filter;
    filter.setPosition(position);
    filter.setVoice(voice);
    return part.cursorFiltered(filter);
}

// Index of the first old pitch equal to code, -1 when none.
std::int32_t oldIndexOf(const std::vector<std::uint16_t>& old_pitches, std::uint16_t code)
{
    // With a pitch listed twice the first index counts, so what hangs on it follows the first of
    // the two new pitches.
    const auto it = std::find(old_pitches.begin(), old_pitches.end(), code);
    return it == old_pitches.end() ? -1 : static_cast<std::int32_t>(it - old_pitches.begin());
}

// One hit is enough, in the single pitch or anywhere in the list. A packet hanging on several
// pitches is therefore reported even if only one of them is given.
bool hangsOnAny(const Core_packet& packet, const std::vector<std::uint16_t>& pitches)
{
    std::uint16_t code = 0;
    if (packet.canHaveProperty(PROP_ATTACHED_PITCH) && packet.getRaw(PROP_ATTACHED_PITCH, &code) == kPacketOk &&
        std::find(pitches.begin(), pitches.end(), code) != pitches.end())
        return true;
    std::vector<std::uint16_t> list;
    if (packet.canHaveProperty(PROP_ATTACHED_PITCHES) &&
        packet.getUInt16Vector(PROP_ATTACHED_PITCHES, list) == kPacketOk)
        for (const std::uint16_t element : list)
            if (std::find(pitches.begin(), pitches.end(), element) != pitches.end())
                return true;
    return false;
}

// Equal positions, where a position without a marker equals any.
bool samePlace(const Score_pos& a, const Score_pos& b)
{
    // A missing marker on either side cannot rule a place out, so it counts as a match.
    if (a.m_marker == kNoMarker || b.m_marker == kNoMarker)
        return true;
    return positionsEqual(a, b);
}

// A "Notes" packet of the cursor's voice strictly inside the region.
bool voiceHasNoteInside(Score_part& part, std::uint8_t voice, const TRegion_pair& region)
{
    // Notes at the region's own ends do not count. The walk stops at the first packet at or after
    // the end, which relies on the cursor going through the part in position order.
    Score_part_filter filter;
    filter.setVoice(voice);
    Score_part_cursor cursor = part.cursorFiltered(filter);
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        if (positionAtOrBefore(at, region.m_start_pos))
            continue;
        if (positionAtOrBefore(region.m_end_pos, at))
            break;
        if (cursor.isType(PACKET_NOTES))
            return true;
    }
    return false;
}

// Gathers a slur's packets at both ends of its region. A region id can occur again elsewhere in a
// part, so the id alone is not enough and the packet must also sit at the region's start or end.
void collectSlurPackets(Score_part& part, std::uint16_t region_id, const TRegion_pair& region,
                        std::set<std::uint32_t>& indexes)
{
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        // Strictly past the end, so packets at the end position itself are still looked at; the
        // slur's closing packet may be among them.
        if (region.m_end_pos < at)
            break;
        if (!cursor.isType(PACKET_SLUR))
            continue;
        std::uint16_t id = 0;
        if (cursor.packet()->getRaw(PROP_REGION_ID, &id) != kPacketOk || id != region_id)
            continue;
        if (samePlace(at, region.m_start_pos) || samePlace(at, region.m_end_pos))
            indexes.insert(cursor.steps());
    }
}

}  // namespace

// Tells whether a packet belongs to a voice without being its note or rest. Notes and rests are
// ruled out first, so having a voice property does not turn them into attachments. After that a
// voice property decides, then the expression's definition, then the type.
bool isVoiceAttachment(const Core_packet& packet)
{
    const std::int32_t type = packet.type();
    if (type == PACKET_NOTES || type == PACKET_REST)
        return false;
    if (packet.canHaveProperty(PROP_VOICE) || packet.canHaveProperty(PROP_ATTACHED_VOICE))
        return true;
    if (type == PACKET_EXPRESSION) {
        ustring ident;
        Score_expression_def definition;
        // An expression counts only when its ident is readable, its definition is found and that
        // definition moves with the voice. An unknown expression is thus left alone when a voice's
        // attachments are deleted.
        return packet.getString(PROP_EXPRESSION_IDENT, ident) == kPacketOk && findExpressionDef(ident, definition) &&
               definition.m_moves_with_voice;
    }
    return type == PACKET_LYRIC || type == PACKET_SLUR || type == PACKET_GUITAR_TECHNIQUE;
}

// The two lists are matched by index. With old pitches {60, 64} and new pitches {62}, an object on
// 60 moves to 62, one on 64 is removed, and one on 67 is kept because 67 is not an old pitch. More
// old than new pitches is logged, but the update goes on. True means that steps were added to the
// delta.
bool updatePitchAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, const std::vector<std::uint16_t>& old_pitches,
                            const std::vector<std::uint16_t>& new_pitches, Core_packet_list& delta)
{
    if (old_pitches.size() > new_pitches.size())
        logMessage(kLogErrors, u"Update Pitch Attachments: old_strings.size() > new_strings.size()\n");
    Score_part* part = document.findPart(part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"Part not found, update pitch attachments");
        return false;
    }
    // An old pitch past the end of the new list has no counterpart: what
    // hangs on it alone is removed, and a bend drops it from its list.
    const auto counterpart = [&](std::uint16_t code, std::uint16_t& out) {
        const std::int32_t i = oldIndexOf(old_pitches, code);
        if (i < 0) {
            out = code;
            return kKept;
        }
        if (static_cast<std::size_t>(i) >= new_pitches.size())
            return kDropped;
        out = new_pitches[static_cast<std::size_t>(i)];
        return kMapped;
    };
    const std::uint32_t part_number = static_cast<std::uint32_t>(part_id);
    bool written = false;
    std::set<std::uint32_t> removed;
    Score_part_cursor cursor = cursorAt(*part, position, voice);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        std::uint16_t code = 0;
        if (packet.canHaveProperty(PROP_ATTACHED_PITCH) && packet.getRaw(PROP_ATTACHED_PITCH, &code) == kPacketOk) {
            std::uint16_t mapped = 0;
            const Pitch_fate fate = counterpart(code, mapped);
            if (fate == kMapped) {
                Core_packet change(packet.type());
                change.setUInt16(PROP_ATTACHED_PITCH, mapped);
                appendPropertyStep(part_number, cursor.steps(), change, delta);
                written = true;
            } else if (fate == kDropped) {
                removed.insert(cursor.steps());
            }
        }
        std::vector<std::uint16_t> list;
        if (packet.canHaveProperty(PROP_ATTACHED_PITCHES) && packet.hasProperty(PROP_ATTACHED_PITCHES) &&
            packet.getUInt16Vector(PROP_ATTACHED_PITCHES, list) == kPacketOk) {
            std::vector<std::uint16_t> mapped_list;
            for (const std::uint16_t element : list) {
                std::uint16_t mapped = 0;
                if (counterpart(element, mapped) != kDropped)
                    mapped_list.push_back(mapped);
            }
            // A list that had pitches and lost all of them leaves the object nothing to hang on,
            // so the packet is deleted instead of getting an empty list. A list that was empty to
            // begin with does not cause a deletion.
            if (!list.empty() && mapped_list.empty()) {
                removed.insert(cursor.steps());
                continue;
            }
            Core_packet change(packet.type());
            // data() of an empty vector may be null, so an empty list is passed as a valid pointer
            // with a count of zero.
            static const std::uint16_t kNothing = 0;
            change.setUInt16List(PROP_ATTACHED_PITCHES, mapped_list.empty() ? &kNothing : mapped_list.data(),
                                 static_cast<std::uint32_t>(mapped_list.size()));
            appendPropertyStep(part_number, cursor.steps(), change, delta);
            written = true;
        }
    }
    // Deletions last: the steps before them count the list as it was.
    if (!removed.empty()) {
        // The deletions carry only step counts, so a control packet naming the part has to come
        // before them in the delta.
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setUInt32(PROP_DELTA_EDIT_PART, part_number);
        delta.pushBack(control);
        appendPacketDeletions(removed, 0u, delta);
        written = true;
    }
    return written;
}

// A packet_type of 0 accepts all types. Part 0 gives an empty set silently, while an id that finds
// no part is logged. The set keeps the step counts unique and in ascending order.
std::set<std::uint32_t> collectPitchAttachmentIndexes(Score_document& document, std::int32_t part_id,
                                                      std::uint8_t voice, const Score_pos& position,
                                                      const std::vector<std::uint16_t>& pitches,
                                                      std::int32_t packet_type)
{
    std::set<std::uint32_t> indexes;
    if (part_id == 0)
        return indexes;
    Score_part* part = document.findPart(part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"Part not found, get delete pitch attachment indexes");
        return indexes;
    }
    Score_part_cursor cursor = cursorAt(*part, position, voice);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet_type != 0 && packet.type() != packet_type)
            continue;
        if (hangsOnAny(packet, pitches))
            indexes.insert(cursor.steps());
    }
    return indexes;
}

bool deletePitchAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, const std::vector<std::uint16_t>& pitches,
                            std::int32_t packet_type, Core_packet_list& delta)
{
    const std::set<std::uint32_t> indexes =
        collectPitchAttachmentIndexes(document, part_id, voice, position, pitches, packet_type);
    // Tested before the control packet is pushed, so a search without hits leaves the delta as it
    // was.
    if (indexes.empty())
        return false;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id));
    delta.pushBack(control);
    return appendPacketDeletions(indexes, 0u, delta) > 0;
}

// Works in two passes: the walk over the position collects plain attachments at once and only
// remembers slurs, then the slurs are judged by their whole region. An unknown part gives an empty
// set.
std::set<std::uint32_t> collectVoiceAttachmentIndexes(Score_document& document, std::int32_t part_id,
                                                      std::uint8_t voice, const Score_pos& position)
{
    std::set<std::uint32_t> indexes;
    Score_part* part = part_id == 0 ? nullptr : document.findPart(part_id);
    if (part == nullptr)
        return indexes;
    // A slur by its region id and its objnum: a long part may use an id again.
    std::set<std::pair<std::uint16_t, std::uint32_t>> slur_ids;
    // Voice 0 lets packets of all voices through, because an attachment's voice is asked of the
    // part through attachmentVoice below rather than left to the filter.
    Score_part_cursor cursor = cursorAt(*part, position, 0);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (!isVoiceAttachment(packet))
            continue;
        if (packet.canHaveProperty(PROP_REGION_ID)) {
            std::uint16_t id = 0;
            std::uint32_t objnum = 0;
            if (packet.type() == PACKET_SLUR && packet.getRaw(PROP_REGION_ID, &id) == kPacketOk) {
                packet.getUInt32(PROP_SCORE_OBJNUM, objnum);
                slur_ids.insert({id, objnum});
            }
            // Packets that can have a region id never reach the voice test below. Slurs among them
            // wait for the second pass, and other kinds are left out of the result.
            continue;
        }
        if (part->attachmentVoice(packet) == voice)
            indexes.insert(cursor.steps());
    }
    for (const auto& [id, objnum] : slur_ids) {
        TRegion_pair region;
        // The object number goes along with the id so that the right slur is found where an id is
        // used again. A slur whose region is not found is left in place.
        if (!part->maps().findSlurRegion(id, region, objnum))
            continue;
        // A slur from beat 1 to beat 3 stays while the voice has a note on beat 2. With no note in
        // between, its packets at both ends are collected, so that neither end is left without the
        // other.
        if (!voiceHasNoteInside(*part, voice, region))
            collectSlurPackets(*part, id, region, indexes);
    }
    return indexes;
}

// Takes the same path as deletePitchAttachments, with the set chosen by voice. An empty set
// returns before anything is pushed, so the delta gets no control packet without deletions to
// follow.
bool deleteVoiceAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, Core_packet_list& delta)
{
    const std::set<std::uint32_t> indexes = collectVoiceAttachmentIndexes(document, part_id, voice, position);
    if (indexes.empty())
        return false;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id));
    delta.pushBack(control);
    return appendPacketDeletions(indexes, 0u, delta) > 0;
}
