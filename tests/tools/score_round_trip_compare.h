#pragma once
// What a round trip through a foreign format must keep, as text that a test
// compares and prints: per part its name and staves, and per measure the
// meter, key and clefs in force at its start (measureSummary); and per part
// and measure the notes with their positions, pitches, durations, voices,
// staves and ties ("~" after a pitch tied to the next note: notesSummary). Both read a checked document.

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/values/score_pitch.h"
#include "text/text_convert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace round_trip {

inline std::vector<std::uint32_t> markers(const Score_document& document)
{
    std::vector<std::uint32_t> out;
    const Core_packet_list& meta = document.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0 &&
            marker != 0)
            out.push_back(marker);
    }
    return out;
}

// Measures are numbered by their place, not by marker: importers number
// markers their own way.
inline std::string measureSummary(const Score_document& document)
{
    std::string out;
    const std::vector<std::uint32_t> measures = markers(document);
    out += "measures " + std::to_string(measures.size()) + "\n";
    for (const Score_part& part : document.partsVector()) {
        out += "part '" + toUtf8(part.partName()) + "' staves " + std::to_string(part.staffCount()) + "\n";
        const Score_part_maps& maps = part.maps();
        for (std::size_t m = 0; m < measures.size(); ++m) {
            const Score_pos start(measures[m], 0, 1, 0);
            std::string line = " " + std::to_string(m + 1) + ":";
            Score_timesig timesig;
            if (!maps.timesig_maps.empty() && maps.timesigMap(1).valueAt(start, timesig) &&
                !timesig.m_meter_counts.empty() && !timesig.m_meter_divisors.empty())
                line += " time " + std::to_string(timesig.m_meter_counts.front()) + "/" +
                        std::to_string(timesig.m_meter_divisors.front());
            TKeysig_info key;
            if (!maps.keysig_maps.empty() && maps.keysigMap(1).valueAt(start, key))
                line += " key " + std::to_string(key.m_fifths) + " mode " + std::to_string(key.m_tonic_mode);
            for (std::uint8_t staff = 1; staff <= part.staffCount() && staff <= maps.clef_maps.size(); ++staff) {
                TClef_info clef;
                if (maps.clefMap(staff).valueAt(start, clef))
                    line += " clef" + std::to_string(staff) + " " + std::to_string(clef.m_clef_type);
            }
            out += line + "\n";
        }
    }
    return out;
}

// One line per "Notes" or "Rest" packet: measure place, offset in whole
// notes, voice, staff, duration, and the pitches with their ties.
inline std::string notesSummary(Score_document& document)
{
    std::string out;
    const std::vector<std::uint32_t> measures = markers(document);
    for (Score_part& part : document.partsVector()) {
        out += "part '" + toUtf8(part.partName()) + "'\n";
        for (std::size_t m = 0; m < measures.size(); ++m) {
            Score_part_filter filter;
            filter.setMarker(measures[m]);
            Score_part_cursor cursor = part.cursorAtMarkerFiltered(measures[m], filter);
            while (cursor.stepForward() && cursor.isInMarker(measures[m])) {
                const Core_packet& packet = *cursor.packet();
                if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
                    continue;
                const Score_pos at = cursor.position();
                std::uint32_t count = 0;
                std::uint32_t divis = 1;
                std::int32_t voice = 1;
                std::int32_t staff = 1;
                packet.getUInt32(PROP_DURATION_COUNT, count);
                packet.getUInt32(PROP_DURATION_DIVIS, divis);
                packet.getInt(PROP_VOICE, voice);
                packet.getInt(PROP_STAFF, staff);
                Score_dur offset(at.m_count, at.m_divis);
                reduceDuration(offset);
                Score_dur length(count, divis);
                reduceDuration(length);
                std::string line = " " + std::to_string(m + 1) + " @" + std::to_string(offset.m_count) + "/" +
                                   std::to_string(offset.m_divis) + " grace " + std::to_string(at.m_grace_num) + " v" +
                                   std::to_string(voice) + " s" + std::to_string(staff) + " " +
                                   std::to_string(length.m_count) + "/" + std::to_string(length.m_divis);
                if (packet.type() == PACKET_REST) {
                    line += " rest";
                } else {
                    std::vector<std::uint16_t> pitches;
                    std::vector<std::uint16_t> tied;
                    packet.getUInt16Vector(PROP_PITCHES, pitches);
                    packet.getUInt16Vector(PROP_TIE_OUT_PITCHES, tied);
                    for (const std::uint16_t code : pitches) {
                        Score_pitch pitch;
                        pitch.fromCode(code);
                        line += " " + toUtf8(pitch.toString());
                        if (std::find(tied.begin(), tied.end(), code) != tied.end())
                            line += "~";
                    }
                }
                out += line + "\n";
            }
        }
    }
    return out;
}

}  // namespace round_trip
