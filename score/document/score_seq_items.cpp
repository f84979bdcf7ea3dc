// Timeline items from the "Sequence note" and "Sequence MIDI" packets.
#include "score/document/score_seq_items.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "util/log.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// False for a note the items leave out.
bool readNote(const Core_packet& packet, Score_seq_item& item)
{
    // Written as a negated less-than so that a NaN time fails as well as a zero or negative
    // length.
    if (!(item.m_start_rtime < item.m_stop_rtime)) {
        logMessage(kLogErrors, u"Sequence note %d has invalid duration",
                   static_cast<std::int32_t>(item.m_score_objnum));
        return false;
    }
    std::vector<std::uint16_t> pitches;
    packet.getUInt16Vector(PROP_PITCHES, pitches);
    if (pitches.empty())
        return false;
    // One packet yields one item: the first pitch, symbol and intensity stand for the whole note,
    // and further entries in those lists are ignored.
    item.m_pitch.fromCode(pitches.front());
    item.m_articulation = readPacketEnumCode(packet, PROP_ARTICULATION).value_or(kSeqCodeNone);
    std::vector<std::uint8_t> symbols;
    packet.getUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    if (!symbols.empty())
        item.m_note_symbol = symbols.front();
    std::vector<float> intensities;
    packet.getFloatVector(PROP_INTENSITIES, intensities);
    // An empty list leaves the item's preset velocity of 0.5 in place.
    if (!intensities.empty())
        item.m_velocity = intensities.front();
    return true;
}

void readMidi(const Core_packet& packet, Score_seq_item& item)
{
    item.m_midi_opcode = readPacketEnumCode(packet, PROP_MIDI_OPCODE).value_or(kSeqCodeNone);
    std::int32_t value = 0;
    // Narrowed to a byte without a range check, so a stored 300 would come out as 44.
    if (packet.getInt(PROP_MIDI_CC, value) == kPacketOk)
        item.m_midi_cc = static_cast<std::uint8_t>(value);
    value = 0;
    if (packet.getInt(PROP_MIDI_VALUE, value) == kPacketOk)
        item.m_midi_value = static_cast<std::uint16_t>(value);
}

}  // namespace

bool seqItemBefore(const Score_seq_item& left, const Score_seq_item& right)
{
    if (left.m_start_rtime != right.m_start_rtime)
        return left.m_start_rtime < right.m_start_rtime;
    if (left.m_stop_rtime != right.m_stop_rtime)
        return left.m_stop_rtime < right.m_stop_rtime;
    if (left.m_pitch != right.m_pitch)
        return left.m_pitch < right.m_pitch;
    // Items read from MIDI packets keep the default pitch and string 0, so between two of them
    // only the times decide.
    return left.m_tab_string < right.m_tab_string;
}

void rebuildSeqItems(Score_document& document, Score_part& part)
{
    std::vector<Score_seq_item>& items = part.seqItems();
    // Items are built anew, so stamps and tie flags set on the old ones are lost here.
    items.clear();
    Core_packet_list& list = part.timelineList();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        const std::int32_t type = packet.type();
        if (type != PACKET_SEQUENCE_NOTE && type != PACKET_SEQUENCE_MIDI)
            continue;
        Score_seq_item item;
        item.m_item_type = type == PACKET_SEQUENCE_NOTE ? kSeqItemNote : kSeqItemMidi;
        // The drawn number is written back into the packet, so the next rebuild finds the same one
        // and links by objnum keep working. This comes before readNote, which names the number in
        // its log line; a note dropped there still keeps its number.
        if (packet.getUInt32(PROP_SCORE_OBJNUM, item.m_score_objnum) != kPacketOk) {
            item.m_score_objnum = document.nextScoreObjnum();
            packet.setUInt32(PROP_SCORE_OBJNUM, item.m_score_objnum);
        }
        packet.getDouble(PROP_START_RTIME, item.m_start_rtime);
        packet.getDouble(PROP_STOP_RTIME, item.m_stop_rtime);
        if (item.m_item_type == kSeqItemNote) {
            if (!readNote(packet, item))
                continue;
        } else {
            readMidi(packet, item);
        }
        items.push_back(item);
    }
    // Stable, so items that tie in the ordering stay in the order of their packets in the timeline
    // list.
    std::stable_sort(items.begin(), items.end(), seqItemBefore);
}
