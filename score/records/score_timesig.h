#pragma once
// Score_timesig: the meter in force from a position on. It keeps a copy of
// its "Time signature" packet, the packet's four meter lists, and what every
// reader derives from them: the common divisors, the groups over them and
// the measure length. 2/4 + 3/8 has meter divisor 8, groups 4 and 3 and
// length 7/8. A plain value; used on the thread that owns the document.

#include "core/core_packet.h"
#include "score/values/score_dur.h"

#include <cstdint>
#include <utility>
#include <vector>

struct Score_timesig {
    // Built from the packets of another part (the metapart's meters in a part).
    bool m_from_metapart = false;
    Core_packet m_packet;
    // Sum of the meter groups over the meter divisor, not reduced.
    Score_dur m_measure_length;
    // Least common multiples of "Meter divisors" / "Meter beaming divisors".
    std::uint32_t m_meter_divisor = 1;
    std::uint32_t m_beaming_divisor = 1;
    // Each count scaled to its common divisor.
    std::vector<std::int32_t> m_meter_groups;
    std::vector<std::int32_t> m_beaming_groups;
    std::vector<std::uint32_t> m_meter_counts;
    std::vector<std::uint32_t> m_meter_divisors;
    // Copies of the meter lists when the packet has no valid beaming lists.
    std::vector<std::uint32_t> m_meter_beaming_counts;
    std::vector<std::uint32_t> m_meter_beaming_divisors;

    // As constructed, except that the beaming divisor keeps its value.
    void clear();

    // Reads the packet's meter lists and derives the rest. A packet that
    // cannot give a meter (no counts or divisors, a divisor list of the wrong
    // length, a divisor of 0, values too large to combine) is refused with a
    // logged warning: false, and the record cleared. Beaming lists that do
    // not fit are replaced by the meter lists.
    bool readFromPacket(const Core_packet& packet, bool from_metapart);

    // (sum of the meter counts, sum of the meter divisors).
    std::pair<std::int32_t, std::int32_t> totals() const;
    // The sum of the counts; 6/8 counts in two.
    std::int32_t beatsPerMeasure() const;
    // For a single count, its successive division factors (3: 3, 2, 0);
    // false for any other meter, the outputs untouched.
    bool beatGrouping(std::int32_t& a, std::int32_t& b, std::int32_t& c) const;
    // The next boundary after the offset (count / divis whole notes) on the
    // coarsest meter level it lies on; false when there is none.
    bool nextGroupBoundary(std::uint32_t count, std::uint32_t divis, std::uint32_t& next_count,
                           std::uint32_t& next_divis) const;
};
