#pragma once
// The one iterator over the score model's packet lists (a part's main list,
// its timeline list, the document's header list) and its selection record.
// A cursor walks in one direction, passes over the packets its filter
// rejects, and remembers the "Marker" and "Rhythmic LCM" of the last
// "Marker point" it passed, so every packet it stops on has a measure and a
// unit for its "Rhythmic count". It is a plain value: copy it to look ahead.
// It never changes the list and stays valid while its nodes stay in it.
// Used on the thread that owns the document.

#include "core/core_packet_list.h"
#include "score/values/score_pos.h"

#include <cstdint>

class Core_packet_view;
struct Score_selection;

class Score_part_filter {
public:
    Score_part_filter() = default;
    static Score_part_filter ofType(std::int32_t packet_type);

    // Every switch off; type, marker, staff and voices zeroed; the position stays.
    void clearTests();
    void setType(std::int32_t packet_type);
    // Marker 0 (or a staff or voice of 0) switches the test off.
    void setMarker(std::uint32_t marker);
    void setBeforeMarker(std::uint32_t marker);
    void setThroughMarker(std::uint32_t marker);
    void setStaff(std::uint8_t staff);
    void setVoice(std::uint8_t voice);
    void setAttachedVoice(std::uint8_t voice);
    void setPosition(const Score_pos& position);

    bool m_type_test = false;
    bool m_marker_test = false;
    bool m_before_marker_test = false;
    bool m_through_marker_test = false;
    bool m_staff_test = false;
    bool m_voice_test = false;
    bool m_attached_voice_test = false;
    bool m_position_test = false;
    std::int32_t m_type = 0;
    std::uint32_t m_marker = 0;
    std::uint8_t m_staff = 0;
    std::uint8_t m_voice = 0;
    std::uint8_t m_attached_voice = 0;
    Score_pos m_position{0, 0, 1, 0};
};

class Score_part_cursor {
public:
    // Stands at its end: every step returns false.
    Score_part_cursor() = default;
    // Forward from first up to (not including) end.
    static Score_part_cursor forwardWalk(const Score_part_filter& filter, Core_packet_node* first,
                                         Core_packet_node* end);
    // Backward: the packets before base, down to and including stop.
    static Score_part_cursor backwardWalk(const Score_part_filter& filter, Core_packet_node* base,
                                          Core_packet_node* stop);

    // The next packet the filter accepts; the first step looks at the start
    // packet itself. False at the end, or where a marker test ends the walk.
    bool stepForward();
    bool stepBackward();
    // The step that matches the cursor's direction.
    bool step() { return m_forward ? stepForward() : stepBackward(); }
    // Passes over the start packet, then steps n times; true for n = 0.
    bool advance(std::uint32_t n);

    bool atEnd() const;
    // Null at the end.
    Core_packet* packet() const;
    Core_packet_node* node() const;
    // Marker, offset in the measure's LCM and grace number of the current packet.
    Score_pos position() const;
    // position() of the packet the view reads, as if the cursor stood on it.
    Score_pos positionOfView(const Core_packet_view& view) const;

    bool isType(std::int32_t packet_type) const;
    bool isEitherType(std::int32_t first, std::int32_t second) const;
    bool isNotesOrClef() const;
    // "Voice" of a current "Notes" or "Rest" (1 when absent), else 0.
    std::uint8_t noteVoice() const;
    bool isInMarker(std::uint32_t marker) const { return m_cur_marker == marker; }
    bool isPastMarker(std::uint32_t marker) const { return m_cur_marker > marker; }
    bool isAtEndMarker() const { return m_cur_marker == kEndMarker; }
    // A copy could not step any more.
    bool isLast() const;
    // A copy could not step, or would step into another measure.
    bool isLastInMeasure() const;
    // The current packet belongs to the edit target. past_end is set (never
    // cleared) when the cursor's measure lies after the target's last one,
    // so a caller walking forward can stop (score_part_cursor_target.cpp).
    bool isInSelection(const Score_selection& target, bool& past_end) const;

    bool isForward() const { return m_forward; }
    // Nodes moved so far: from a list's head, the current packet's index.
    std::uint32_t steps() const { return m_steps; }
    std::uint32_t currentMarker() const { return m_cur_marker; }
    std::uint32_t currentLcm() const { return m_cur_lcm; }
    const Score_part_filter& filter() const { return m_filter; }

private:
    bool accepts(const Core_packet& packet) const;
    void readMarkerPoint(const Core_packet& packet);

    Core_packet_node* m_current = nullptr;
    Core_packet_node* m_end = nullptr;
    Core_packet_node* m_rev_base = nullptr;
    Core_packet_node* m_rev_end = nullptr;
    Score_part_filter m_filter;
    bool m_first_step = true;
    bool m_forward = true;
    std::uint32_t m_steps = 0;
    std::uint32_t m_cur_marker = 0;
    std::uint32_t m_cur_lcm = 1;
    bool m_rescan = false;
};
