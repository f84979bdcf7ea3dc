#pragma once
// The document's header list: where a new header packet goes (the list
// keeps its kinds in rank order, each layout followed by its text styles and
// page texts), searches by objnum and for the formatting of a system or a
// staff, the video settings, and how a selection resolves to a packet or a
// cursor. Look-ups answer null, false or a not-found place and log nothing.
// Document thread.

#include "core/core_packet.h"
#include "score/document/score_document.h"
#include "score/document/score_selection.h"
#include "score_tools/score_timecode.h"

#include <cstddef>
#include <cstdint>

// The 0-based index before which a new header packet of the type goes. With
// per_layout, a "Text style" or "Page text" goes at the end of its kind in
// layout layout_index (the list's end when there is no such layout); a type
// without a rank goes at the end.
std::size_t documentPacketInsertIndex(const Score_document& document, std::int32_t packet_type, bool per_layout,
                                      std::int32_t layout_index);
// The first header packet with the "Score objnum"; index its position.
bool findDocumentPacketByObjnum(const Score_document& document, std::uint32_t objnum, std::size_t& index);
// The "System formatting" / "Staff formatting" packet of a system of a
// layout and part (and staff). The packets stand in ascending system order,
// so a later system ends the search; when not found, index is where one
// belongs (the first later system, or the list's end).
bool findSystemFormattingPacket(const Score_document& document, std::uint32_t system_index, std::uint32_t layout_id,
                                std::uint32_t part_id, std::size_t& index);
bool findStaffFormattingPacket(const Score_document& document, std::uint32_t system_index, std::uint32_t layout_id,
                               std::uint32_t part_id, std::uint8_t staff, std::size_t& index);

// Kind 2: a cursor over the header list; any other kind: over the packet
// list (timeline list with m_part_tm) of the part m_part_id names. An empty
// cursor when no part has that id.
Score_part_cursor cursorForSelection(Score_document& document, const Score_selection& selection);
// Copies the selected packet into packet. Kind 5 copies the measure's
// "Marker point" when there is one and answers true either way; kinds 1 and
// 2 find the packet by m_packet_objnum; every other kind answers false.
bool locateSelection(Score_document& document, const Score_selection& selection, Core_packet& packet);

// The stored enumeration code, widened; the packet status (1 when absent,
// out unchanged).
std::int32_t readEnumProperty(const Core_packet& packet, std::int32_t property_id, std::int32_t& out);

// The first "Video control" header packet, as the video player reads it.
struct TVideo_control {
    // "File full path" is not empty.
    bool m_has_video = false;
    // "Framerate" code; "24" when absent.
    std::int32_t m_frame_rate = kTimecode24;
    Score_timecode m_video_start_frame;
    Score_timecode m_score_start_frame;
    float m_volume = 0.0f;

    void readFromPacket(const Core_packet& packet);
};
