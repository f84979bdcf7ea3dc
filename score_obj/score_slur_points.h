#pragma once
// Slur_points: the reshaping of one piece of a slur. The begin "Slur" packet
// keeps it per piece in four float-list properties, one per point: piece k
// owns entries 2k (x) and 2k + 1 (y); entries of pieces without a stored
// pair hold a quiet NaN. Caller's thread.

#include "score/layout/score_layout_types.h"

#include <cstdint>

class Core_packet;

struct Slur_points {
    // Added to the computed end points; staff spaces of the layout.
    TPoint m_start_point_offset;
    TPoint m_end_point_offset;
    // Relative to the final start (end) point; in the staff's m_spc.
    TPoint m_control_point1;
    TPoint m_control_point2;
    // Which piece of the slur this is; negative for a slur whose start
    // measure lies in no system: such a piece reads and writes nothing.
    std::int32_t m_segment_num = 0;
    // A pair was found stored for this piece, or a handle was dragged.
    bool m_has_adjustments = false;

    // The pair of this piece in the list property; false (point unchanged)
    // when the packet has no list, the list is too short or either value is
    // NaN.
    bool readSegment(const Core_packet& packet, std::int32_t property_id, TPoint& point) const;
    // Pads the list with NaN up to this piece's pair and stores the point
    // there; a setter's status goes through checkStatus (which throws).
    void writeSegment(Core_packet& packet, std::int32_t property_id, const TPoint& point) const;
    // The four points into their four properties; only for a "Slur" packet.
    void writeAll(Core_packet& packet) const;
    // Reads the four points in order; sets m_has_adjustments when any pair
    // is found.
    void readAll(const Core_packet& packet);
    void clearToNaN();
};

// The quiet NaN (0xFFC00000) of unset entries.
float slurUnsetEntry();
