#pragma once
// The lists the compile request builds for the dispatcher besides the notes:
// pauses (fermatas, tenutos, caesuras, breath marks), per-measure display
// information, the rehearsal marks, the audio files attached to parts, and
// the hairpin ramps. Window thread of the compile request, after
// compileParts.

#include "playback/dispatcher/ply_compiler.h"
#include "score/document/score_part_maps.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/score_timesig.h"
#include "text/ustring.h"

#include <cstdint>
#include <utility>
#include <vector>

class Score_document;

struct Ply_pause_mark {
    std::uint32_t part_id = 0;
    // A fermata or a tenuto.
    std::uint8_t hold = 0;
    // A caesura or a breath mark.
    std::uint8_t break_flow = 0;
    Score_pos position;
    // Latest start and end of the staff's notes and rests at or before the
    // pause in its measure; the measure's start until one is seen.
    Score_pos last_note_start;
    Score_pos last_note_end;
    // Longest note or rest exactly at the pause.
    Score_dur longest{0, 1};
    double whole_notes = 0.0;
    double seconds = 0.0;
    // Set and cleared by the dispatcher.
    std::uint8_t started = 0;
};

struct Ply_measure_info {
    Score_pos position;
    ustring number_text;
    Score_timesig timesig;
    std::pair<std::int32_t, std::int32_t> totals{0, 0};
    TKeysig_info key;
};

struct Ply_audio_file_record {
    std::uint32_t document_id = 0;
    std::uint32_t part_id = 0;
    std::uint32_t staff = 1;
    std::uint32_t track_ref = 0;
    Score_pos position;
    double time = 0.0;
    double offset = 0.0;
    double length = 0.0;
    ustring full_path;
    ustring relative_path;
    ustring resolved_path;
};

// Only the parts that start with the silent instrument when some do, else
// every part; sorted by the last note start, a hold first where those are
// equal or null.
void buildPauseList(Ply_compiler& compiler, Score_document& document, std::vector<Ply_pause_mark>& out);
void buildMeasureInfo(Score_document& document, std::vector<Ply_measure_info>& out);
// The metapart's marks with the bare entry at its first measure leading.
void buildRehearsalList(Score_document& document, std::vector<Score_rehearsal_entry>& out);
// The "Audio file" packets of the compiler's audio parts, by score time.
void buildAudioFileList(Ply_compiler& compiler, Score_document& document, std::vector<Ply_audio_file_record>& out);
void copyHairpinRamps(const Ply_compiler& compiler, std::vector<Ply_hairpin_ramp>& out);
