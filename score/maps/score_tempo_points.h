#pragma once
// What the metapart's tempo marks and a part's playback marks mean for
// playback: the tempo points (one per "Tempo", "Tempo change" and "Adjust
// tempo" mark, keyed by position) from which the document's real-time maps
// and the compiler's tempo segments are built, and the playback changes that
// act while the score plays. They live with the score model because the
// document's own real-time maps are built from them. Document thread.

#include "core/core_enum_codes.h"
#include "score/document/score_document.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <map>
#include <vector>

// A quarter note at 90 per minute: the pace without any "Tempo" mark.
inline constexpr double kDefaultPace = 60.0 / 90.0 * 4.0;

// "Tempo change type" codes.
inline constexpr std::uint32_t kRampNone = ENUM_TEMPO_CHANGE_TYPE_NONE;
inline constexpr std::uint32_t kRampAccelerando = ENUM_TEMPO_CHANGE_TYPE_ACCEL;
inline constexpr std::uint32_t kRampRitardando = ENUM_TEMPO_CHANGE_TYPE_RITARD;

struct Ply_tempo_point {
    std::uint32_t m_beat_count = 1;
    std::uint32_t m_beat_divis = 4;
    std::uint32_t m_ramp_kind = kRampNone;
    double m_ramp_ratio = 1.0;  // "Adjust bpm" of a tempo change
    double m_start_time = 0.0;  // score time, whole notes
    double m_end_time = 0.0;  // where the next point starts; the score's end for the last
    double m_start_pace = kDefaultPace;  // seconds per whole note
    double m_end_pace = kDefaultPace;
    double m_constant = 1.0;
    double m_tempo_factor = 1.0;  // "Adjust tempo" in force
};

using Ply_tempo_points = std::map<Score_pos, Ply_tempo_point>;

// The point's own pace at score time t, before its tempo factor: linear
// between the ramp's start and end (t clamped into them); the start pace
// when both times are equal.
double tempoPointPace(const Ply_tempo_point& point, double t);
// Seconds per whole note of the point with the greatest key at or before
// position, divided by its tempo factor: its start pace when y lies in
// [start, end) or the point has no length, else its pace at x. kDefaultPace
// without such a point. Callers pass y = -1 for the pace at x.
double paceAt(const Ply_tempo_points& points, const Score_pos& position, double x, double y);

// Empties points, then fills them from the metapart. Needs the marker time
// maps (buildMarkerTimeMaps). A "Tempo" with 0 beats per minute or a beat
// count of 0, and a "Tempo change" with an "Adjust bpm" of 0, are skipped
// with a logged warning.
void buildTempoPoints(Score_document& document, Ply_tempo_points& points);

// Kinds of a playback change.
inline constexpr std::uint32_t kChangeReplay = 0;
inline constexpr std::uint32_t kChangeTempoReset = 1;  // 'tonr'
inline constexpr std::uint32_t kChangeAdjustTempo = 2;  // "Replay" 'ajtm'
inline constexpr std::uint32_t kChangeSaveTempo = 3;  // 'scap'
inline constexpr std::uint32_t kChangeRestoreTempo = 4;  // 'rcap'
inline constexpr std::uint32_t kChangeVamp = 5;  // 'mvua'
inline constexpr std::uint32_t kChangeVolume = 6;  // metapart "Adjust volume"

struct Ply_playback_change {
    std::uint32_t m_kind = kChangeReplay;
    Score_pos m_position;
    // Kind 1: the pace (seconds per whole note) of the "Tempo" in force;
    // kinds 0 and 2: the "Tempo change" factor.
    double m_value = 0.0;
    // Per-pass tempo factors ("Tempo changes", or the single factor).
    std::vector<double> m_tempo_list;
    float m_decibels = 0.0f;
};

// Empties changes, then collects the metapart's volume adjustments and the
// replay and tempo marks of the part (none when part_id names no part, or
// is 0), sorted by position. Needs the tempo map (buildTempoMap).
void buildPlaybackChanges(Score_document& document, std::uint32_t part_id, std::vector<Ply_playback_change>& changes);
