#pragma once
// The score compiler's context: what one compile of a document knows besides
// the document itself (the instruments by track reference, the measures with
// their lengths and start times, the hairpin ramps), and the time arithmetic
// over its measures. One per compile request, built on the stack of the
// window thread that asks for playback, inside the dispatcher's play lock.
//
// Score times are whole notes from the start of the score, which is the start
// of a lead-in (marker 99) as long as the longest grace group written before
// the first beat; the first measure starts where the lead-in ends. Marker
// numbers grow along the score, and 99 lies below every measure marker.

#include "playback/dispatcher/ply_drum_set.h"
#include "score/values/score_dur.h"
#include "score/values/score_flagset.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class Score_document;
class UI_instrument_entry;

// The drum-set override of the standard-drum-map option.
inline constexpr std::uint32_t kStandardDrumSetId = 99;

// Four-character codes.
constexpr std::uint32_t fourCharCode(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Techniques the item handlers and the chord emitter both read or set.
inline constexpr std::uint32_t kTrillHalf = fourCharCode("trhf");
inline constexpr std::uint32_t kTrillWhole = fourCharCode("trwh");
inline constexpr std::uint32_t kMinorThird = fourCharCode("min3");
inline constexpr std::uint32_t kMajorThird = fourCharCode("maj3");
inline constexpr std::uint32_t kFourth = fourCharCode("per4");
// The instrument whose slides are glissandi.
inline constexpr std::uint32_t kGlissOnSlideBaseId = 2803;

// One hairpin's level ramp for one voice.
struct Ply_hairpin_ramp {
    std::uint32_t link_kind = 0;
    std::uint32_t track_ref = 0;
    std::uint32_t part_id = 0;
    std::uint8_t voice = 0;
    std::uint8_t channel = 0;
    std::uint32_t rules_id = 0;
    Score_pos start;
    Score_pos end;
    double start_time = 0.0;
    double end_time = 0.0;
    Score_flagset techniques;
    float start_level = 8.0f;
    float end_level = 8.0f;
    // "Hairpin direction" code.
    std::uint32_t direction = 1;
};

struct Ply_compiler {
    std::unordered_map<std::uint32_t, Score_instrument> instruments{8};
    // Instrument ids of the string sections the sampler plays as a whole.
    std::set<std::uint32_t> section_ids;
    std::uint32_t document_id = 0;
    std::uint32_t drum_set_override = 0;
    std::vector<Ply_drum_set> drum_sets;
    // Marker -> length {"Rhythmic bound", "Rhythmic LCM"}; 99 the lead-in.
    std::map<std::uint32_t, Score_dur> marker_table;
    std::unordered_map<std::uint32_t, double> marker_start_times{8};
    // A measure of the metapart has marker 99, so the table holds no lead-in.
    bool measure_99 = false;
    Score_pos end_position;
    std::uint32_t first_marker = 0;
    std::vector<Ply_hairpin_ramp> hairpin_ramps;
    // Parts that hold "Audio file" packets.
    std::set<std::uint32_t> audio_parts;

    Ply_compiler();
};

// The program (from 1; 0 none) an instrument-list entry plays with in MIDI:
// its General MIDI export program, else its own MIDI program.
std::uint8_t listedProgram(const UI_instrument_entry& entry);
// For the MIDI-export routing: instruments of the built-in sampler kinds take
// the program of their instrument-list entry and play on the MIDI export
// link; drum kits on channel 10 with drum set 99, every other such
// instrument on a channel of its own in list order (1 to 16 without 10, then
// the same on the next port, "MIDI bus" counting ports from 0).
void prepareExportInstruments(std::list<Score_instrument>& instruments);
// Track reference -> a copy of each instrument (a later duplicate wins).
void fillInstrumentTable(Ply_compiler& compiler, const std::list<Score_instrument>& instruments);
// The sampler link's section codes ('vlns', 'vlas', 'cels', 'bsss') as the
// instrument ids of those sections; other codes are ignored.
void collectSectionIds(Ply_compiler& compiler, const std::vector<std::uint32_t>& section_codes);
// The first drum set with the id, or null.
const Ply_drum_set* findDrumSet(const Ply_compiler& compiler, std::uint32_t id);

// Marker table and start times from the metapart's "Marker point" packets; a
// packet without "Marker", "Rhythmic bound" or "Rhythmic LCM", or with an
// LCM of 0, is left out (the last one logged).
void buildMarkerTable(Ply_compiler& compiler, Score_document& document);
// 0.0 for a marker the table lacks; a count of -2 is the measure's end; the
// grace number plays no part.
double scoreTimeAt(const Ply_compiler& compiler, const Score_pos& position);
// The next marker of the table; 0 after the last and for a marker it lacks.
std::uint32_t nextMarker(const Ply_compiler& compiler, std::uint32_t marker);
// Length of a marker's measure, 0/1 when the table lacks it.
Score_dur measureLengthOf(const Ply_compiler& compiler, std::uint32_t marker);
// The position a duration after pos, exact, crossing bar lines: a duration
// that ends on a bar line gives count 0 of the next measure, one that reaches
// past the score ends at the last measure's end. The null position for a
// marker the table lacks.
Score_pos advancePosition(const Ply_compiler& compiler, const Score_pos& position, Score_dur duration);
