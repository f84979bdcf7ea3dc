#pragma once
// The document's time maps, derived from the metapart and never stored:
// where each measure starts and ends in score time (whole notes), the
// "Tempo" marks in force, and the two real-time maps (with and without the
// "Adjust tempo" factors). Built and read by score_time.h. Document thread.

#include "score/document/score_tempo_segment.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <map>

// One "Tempo" packet of the metapart.
struct TTempo_info {
    std::int32_t m_kind = 0;
    double m_rate = 0.0;  // seconds per whole note
    double m_bpm = 0.0;
    std::uint32_t m_beat_count = 0;
    std::uint32_t m_beat_divis = 0;
};

struct Score_time_maps {
    // Marker to the score time at which its measure starts.
    std::map<std::uint32_t, double> m_marker_start_times;
    // Score time at which a measure ends to its marker (a later measure of
    // length 0 wins).
    std::map<double, std::uint32_t> m_end_time_markers;
    std::map<Score_pos, TTempo_info> m_tempo_map;
    Ply_tempo_map m_rtime_map;
    Ply_tempo_map m_nominal_rtime_map;

    void clear()
    {
        m_marker_start_times.clear();
        m_end_time_markers.clear();
        m_tempo_map.clear();
        m_rtime_map.clear();
        m_nominal_rtime_map.clear();
    }
};
