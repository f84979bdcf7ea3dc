#pragma once
// Score_pasteup_pendconn: for one staff of the system being collected, what
// is still open at the end of the measure placed last: a tie, glissando or
// slide into the next measure, a bend that reaches past the barline, a
// region marking ("Start or end" packets: slurs, hairpins, lines, ...) begun
// and not yet ended, and two facts of the measure (it lies in a repeat
// ending, it is a pickup). The continuous strip is cut into chunks only
// where no staff has anything pending.
//
// One record per staff lives for one system paste-up; region counts cover
// only regions that begin within the measures collected for that system.
// Document thread.

#include <cstdint>
#include <unordered_map>

class Core_packet;
class Score_document;
class Score_part;
class Score_rhythm_table;

class Score_pasteup_pendconn {
public:
    // Empty maps, every flag false, both times 0, divisor 0.
    Score_pasteup_pendconn() = default;

    // The five flags, both times and the divisor back to their start; the
    // maps stay. resetForMeasure keeps the bend end as well.
    void reset();
    void resetForMeasure();

    // Brings the record to the end of the measure: its two facts, the region
    // packets of the part's measure, glissandi and slides, then its times. A
    // measure whose "Rhythmic LCM" is 0 is logged; its regions still count,
    // its glissandi, slides, times and bends are left out.
    void advance(Score_document& document, Score_part& part, std::uint32_t marker);
    // What advance logs for the measure, and no more: the record stays as it
    // is. The page modes never ask whether anything is pending (only the
    // continuous strip's chunks do), so their measure loop reports the
    // measure and leaves the record alone.
    void reportMeasure(Score_document& document, Score_part& part, std::uint32_t marker);
    // Tie pending: the last item of some voice of the measure's table is tied
    // forward.
    void setTiePending(const Score_rhythm_table& table);
    // A "Start" adds one to the region's count, an end takes one away; other
    // packets change nothing.
    void countRegionPacket(const Core_packet& packet);
    // The last packet of the type in the measure sits on a note that lasts
    // to the barline, or no later note of the part follows it there.
    bool packetReachesMeasureEnd(Score_document& document, Score_part& part, std::uint32_t marker,
                                 std::int32_t packet_type) const;
    // Measure divisor and end time from the part's "Marker point"; the
    // latest bend end from its "Bend" packets.
    void readMeasureTimes(Score_document& document, Score_part& part, std::uint32_t marker);
    // The metapart's repeat endings hold the measure's start.
    void setInEnding(Score_document& document, std::uint32_t marker);
    // The metapart's "Marker point" has "Marker type" "Pickup".
    void setPickup(Score_document& document, std::uint32_t marker);

    // A bend ends after the measure, or less than one count (but not no
    // time) before its end (logged); false before any measure.
    bool bendExtendsPastEnd() const;
    // Something crosses the barline; with show_hidden, hidden regions count.
    bool hasPending(bool show_hidden) const;

    // Key: (packet type << 16) | "Region ID".
    std::unordered_map<std::uint32_t, std::int32_t> m_region_counts;
    // The "Hidden" of the region's start packet.
    std::unordered_map<std::uint32_t, bool> m_region_hidden;
    bool m_tie_pending = false;
    bool m_slide_pending = false;
    bool m_gliss_pending = false;
    bool m_in_ending = false;
    bool m_pickup = false;
    // Score times (whole notes from the start of the score).
    double m_bend_end = 0.0;
    double m_measure_end = 0.0;
    // The "Rhythmic LCM" of the measure placed last; 0 before any.
    std::uint32_t m_measure_divisor = 0;
};
