// Header-list placement and searches, selection look-ups, video settings.
#include "score/document/score_header.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"

#include <limits>

namespace {

constexpr std::int32_t kFirstRank = 1;
// The largest value, so as a requested rank it is never exceeded and the packet goes to the end of
// the list.
constexpr std::int32_t kNoRank = std::numeric_limits<std::int32_t>::max();
// The ranks a layout's own text styles and page texts stop before.
constexpr std::int32_t kLayoutStyleRank = 8;
constexpr std::int32_t kLayoutPageTextRank = 9;

// The ranks that do not depend on the side of the first "Layout control";
// kNoRank for the other kinds.
std::int32_t fixedRank(std::int32_t packet_type)
{
    switch (packet_type) {
    case PACKET_DOCUMENT:
        return 2;
    case PACKET_RULES:
        return 10;
    case PACKET_PICKLE:
        return 11;
    case PACKET_CHANNEL:
        return 12;
    case PACKET_INSTRUMENT:
        return 13;
    case PACKET_HITPOINT:
        return 14;
    default:
        return kNoRank;
    }
}

// The rank of a packet in the list: by its kind and side of the first
// "Layout control"; a kind without one there keeps the rank before it.
std::int32_t listRank(std::int32_t packet_type, bool after_first_layout, std::int32_t previous)
{
    // Ranks follow the intended list order, but each further layout brings the rank back to 7, so
    // a list with two layouts can read 6, 7, 8, 9, 7, 8, 9, 10. Text styles are the kind that has
    // a rank on both sides: 6 for the document's own, 8 for a layout's.
    switch (packet_type) {
    case PACKET_KEYBOARD_MAPPING:
        return after_first_layout ? previous : 4;
    case PACKET_THEME_COLOR:
        return after_first_layout ? previous : 5;
    case PACKET_TEXT_STYLE:
        return after_first_layout ? kLayoutStyleRank : 6;
    case PACKET_LAYOUT_CONTROL:
        return 7;
    case PACKET_PAGE_TEXT:
        return after_first_layout ? kLayoutPageTextRank : previous;
    default: {
        const std::int32_t rank = fixedRank(packet_type);
        // kNoRank must not become the running rank: it would exceed every other stop and end the
        // search at the first packet of an unranked kind. Such a packet counts as part of the
        // group it stands in.
        return rank == kNoRank ? previous : rank;
    }
    }
}

// The rank a new packet of the type asks for; a new layout goes after the
// page texts of the last one.
std::int32_t requestedRank(std::int32_t packet_type)
{
    switch (packet_type) {
    case PACKET_KEYBOARD_MAPPING:
        return 4;
    case PACKET_THEME_COLOR:
        return 5;
    case PACKET_TEXT_STYLE:
        return 6;
    case PACKET_LAYOUT_CONTROL:
        // Higher than the 7 a layout has in the list, so the search passes the styles (8) and page
        // texts (9) of existing layouts and stops at the first packet ranked 10 or more, such as
        // the rules.
        return 9;
    default:
        // A page text has no fixed rank, so one requested without a layout gets kNoRank and is
        // appended.
        return fixedRank(packet_type);
    }
}

bool hasObjnum(const Core_packet& packet, std::uint32_t objnum)
{
    // A packet without the property yields an empty optional, which equals no number, not even 0.
    return readPacketUInt32(packet, PROP_SCORE_OBJNUM) == objnum;
}

// The formatting search of both kinds; staff 0 for "System formatting".
bool findFormattingPacket(const Score_document& document, std::int32_t packet_type, std::uint32_t system_index,
                          std::uint32_t layout_id, std::uint32_t part_id, std::uint8_t staff, std::size_t& index)
{
    // Returns true with the index of the match. On false the index is where a packet for this
    // system keeps the order: before the first one of the same kind with a higher system, or the
    // list's count when there is none.
    const Core_packet_list& list = document.headerPackets();
    index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != packet_type)
            continue;
        // Missing properties read as 0, so a packet that leaves out its layout or part matches a
        // search for id 0.
        const std::uint32_t system = readPacketUInt32(packet, PROP_SYSTEM_INDEX).value_or(0);
        bool same = system == system_index && readPacketUInt32(packet, PROP_LAYOUT_ID).value_or(0) == layout_id &&
                    readPacketUInt32(packet, PROP_PART_ID).value_or(0) == part_id;
        if (packet_type == PACKET_STAFF_FORMATTING) {
            std::int32_t own_staff = 0;
            packet.getInt(PROP_STAFF, own_staff);
            same = same && own_staff == staff;
        }
        if (same)
            return true;
        // Relies on packets of one kind standing in ascending system order across all layouts and
        // parts. With systems 1 and 3 present, a search for 2 stops at 3; a match placed after a
        // higher system would not be found.
        if (system > system_index)
            return false;
    }
    return false;
}

// The list a kind-1 selection names; null when no part has the id.
Core_packet_list* selectedPartList(Score_document& document, const Score_selection& selection)
{
    Score_part* part = document.findPart(selection.m_part_id);
    if (part == nullptr)
        return nullptr;
    return selection.m_part_tm ? &part->timelineList() : &part->packetList();
}

}  // namespace

std::size_t documentPacketInsertIndex(const Score_document& document, std::int32_t packet_type, bool per_layout,
                                      std::int32_t layout_index)
{
    // Other kinds do not belong to a single layout, so for them the flag is dropped and
    // layout_index has no effect.
    per_layout = per_layout && (packet_type == PACKET_TEXT_STYLE || packet_type == PACKET_PAGE_TEXT);
    const std::int32_t stop_above = per_layout
                                        ? (packet_type == PACKET_TEXT_STYLE ? kLayoutStyleRank : kLayoutPageTextRank)
                                        : requestedRank(packet_type);
    const Core_packet_list& list = document.headerPackets();
    std::int32_t rank = kFirstRank;
    // Counts layouts from 0 as they are passed; -1 means none yet, which also tells listRank()
    // which side of the first layout a packet is on.
    std::int32_t layout = -1;
    std::size_t index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const std::int32_t type = node->m_packet.type();
        if (type == PACKET_LAYOUT_CONTROL)
            ++layout;
        rank = listRank(type, layout >= 0, rank);
        if (per_layout) {
            if (layout < 0 || layout < layout_index)
                continue;
            // For a layout, text style, page text and second layout at 0 to 3, a new style of
            // layout 0 goes to 2, before the page text, and a new page text goes to 3, before the
            // next layout. In the last layout a higher rank, such as the rules' 10, ends the
            // search.
            if (layout > layout_index || rank > stop_above)
                return index;
        } else if (rank > stop_above) {
            return index;
        }
    }
    return list.count();
}

bool findDocumentPacketByObjnum(const Score_document& document, std::uint32_t objnum, std::size_t& index)
{
    const Core_packet_list& list = document.headerPackets();
    index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        if (hasObjnum(node->m_packet, objnum))
            return true;
    }
    return false;
}

bool findSystemFormattingPacket(const Score_document& document, std::uint32_t system_index, std::uint32_t layout_id,
                                std::uint32_t part_id, std::size_t& index)
{
    return findFormattingPacket(document, PACKET_SYSTEM_FORMATTING, system_index, layout_id, part_id, 0, index);
}

bool findStaffFormattingPacket(const Score_document& document, std::uint32_t system_index, std::uint32_t layout_id,
                               std::uint32_t part_id, std::uint8_t staff, std::size_t& index)
{
    return findFormattingPacket(document, PACKET_STAFF_FORMATTING, system_index, layout_id, part_id, staff, index);
}

Score_part_cursor cursorForSelection(Score_document& document, const Score_selection& selection)
{
    // Only a header selection walks the header list; the other kinds, measure selections included,
    // go by the part id. An id that finds no part gives a default cursor.
    if (selection.m_sel_type == kSelectionHeaderPacket)
        return document.documentPacketCursor();
    Score_part* part = document.findPart(selection.m_part_id);
    if (part == nullptr)
        return Score_part_cursor();
    return selection.m_part_tm ? part->tmCursor() : part->cursor();
}

bool locateSelection(Score_document& document, const Score_selection& selection, Core_packet& packet)
{
    if (selection.m_sel_type == kSelectionMeasure) {
        Score_part_cursor cursor = document.metapart().cursorAtMarker(selection.m_from_pos.m_marker);
        if (cursor.stepForward())
            packet = *cursor.packet();
        return true;
    }
    // Objnums are handed out from 1, so 0 means the selection names no packet and the search is
    // skipped.
    if (selection.m_packet_objnum == 0)
        return false;
    const Core_packet_list* list = nullptr;
    if (selection.m_sel_type == kSelectionHeaderPacket)
        list = &document.headerPackets();
    else if (selection.m_sel_type == kSelectionPartPacket)
        list = selectedPartList(document, selection);
    // Still null for a selection kind that names no list, or for a part id that finds no part.
    if (list == nullptr)
        return false;
    for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
        if (hasObjnum(node->m_packet, selection.m_packet_objnum)) {
            packet = node->m_packet;
            return true;
        }
    }
    return false;
}

std::int32_t readEnumProperty(const Core_packet& packet, std::int32_t property_id, std::int32_t& out)
{
    std::uint16_t code = 0;
    const std::int32_t status = packet.getEnumCode(property_id, code);
    // On failure out keeps the caller's value, so a caller can set a default first and ignore the
    // status, as readFromPacket() does with the frame rate.
    if (status == kPacketOk)
        out = code;
    return status;
}

void TVideo_control::readFromPacket(const Core_packet& packet)
{
    *this = TVideo_control();
    ustring path;
    packet.getString(PROP_FILE_FULL_PATH, path);
    // A video counts as present by its path alone; the remaining properties are read even when the
    // path is empty.
    m_has_video = !path.empty();
    readEnumProperty(packet, PROP_FRAMERATE, m_frame_rate);
    readTimecodeProperty(m_video_start_frame, packet, PROP_VIDEO_START_FRAME);
    readTimecodeProperty(m_score_start_frame, packet, PROP_SCORE_START_FRAME);
    packet.getFloat(PROP_VIDEO_VOLUME, m_volume);
}
