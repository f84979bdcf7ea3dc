#pragma once
// The compiled play data the dispatcher plays: the lists and tables the
// compile request stores under the play lock. Nothing here changes while a
// run plays; the dispatcher walks each list with a cursor that only moves
// forward. Score times are whole notes from the start of the score.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/document/score_tempo_segment.h"
#include "score/maps/score_tempo_points.h"
#include "score/maps/score_vamp_sections.h"
#include "score/queries/score_measure_queries.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// A controller or pedal change due at a score time.
struct Ply_controller_entry {
    double time = 0.0;
    std::uint32_t link_kind = 0;
    Ply_controller_item item;
};

struct Ply_measure_entry {
    Score_pos position;
    ustring number_text;
    Score_dur time_signature{4, 4};
    std::int32_t key = 0;  // "Tonic" code
    std::int32_t mode = 0;  // "Tonic mode" code
};

// A fermata, tenuto, caesura or breath mark that holds playback.
struct Ply_pause_record {
    Score_pos last_note_start;
    Score_pos last_note_end;
    double seconds = 0.0;  // the pause's length in seconds; 0: use length
    double length = 0.0;  // whole notes
    double longest_duration = 0.0;  // whole notes: the longest note under the pause
    std::uint32_t part_id = 0;
    bool hold_kind = false;
    bool break_kind = false;
    bool started = false;
};

struct Ply_cut_region {
    Score_pos start;
    Score_pos end;
};

struct Ply_dispatch_lists {
    std::uint32_t document_id = 0;
    std::vector<Score_pos> positions;
    std::vector<Score_pos> triggers;
    // Whole notes from each trigger point to the next; 0/1 for the last.
    std::vector<Score_dur> trigger_spans;
    std::vector<Score_pos> metronome;
    // Ordered by start.
    std::vector<Ply_play_event> notes;
    std::vector<Ply_play_event> timeline_notes;
    std::vector<Ply_attached_audio_item> audio_items;
    std::vector<Ply_controller_entry> controllers;
    // In the entry order of the score model's collector; level 1 piece marks, 2 rehearsal marks.
    std::vector<Score_rehearsal_entry> rehearsal_marks;
    std::vector<Ply_measure_entry> measures;
    // Marker -> score time of the measure start.
    std::unordered_map<std::uint32_t, double> marker_times;
    // Marker -> rhythmic length of the measure; its keys are the measure markers in order.
    std::map<std::uint32_t, Score_dur> measure_lengths;
    std::map<std::uint32_t, double> measure_starts;
    Ply_tempo_points tempo_points;
    Ply_tempo_map tempo_map;
    // Record 0 is the live loop record.
    std::vector<Ply_flow_record> flow_records;
    // Marker -> indexes of the records looked at in that measure, 0 first.
    std::map<std::uint32_t, std::vector<std::uint32_t>> marker_map;
    std::vector<Ply_pause_record> pauses;
    std::vector<Ply_playback_change> changes;
    std::vector<Ply_hairpin_ramp> hairpin_ramps;
    std::vector<Ply_cut_region> cut_regions;
    Score_pos score_start;
    Score_pos score_end;
    // Score time of the score before the play range, for display.
    double offset = 0.0;
    std::int32_t frame_rate_kind = 1;
    // "Video volume" of the metapart's "Video control".
    float video_volume = 0.0f;
};
