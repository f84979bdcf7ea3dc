#pragma once
// The notes, rests, signs and connectors of an engraving fixture as the page
// shows them: the fixture imported and pasted up for print, then read back
// from the laid-out systems.

#include "score/values/score_pos.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Score_model;

namespace engraving_notes {

inline const std::filesystem::path kNotesFixtures = std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// One drawn chord: where it stands and what it shows.
struct Shown_chord {
    std::size_t system = 0;
    std::int32_t measure = 0;  // place of the measure in the score, from 1
    std::size_t staff_idx = 0;
    std::int32_t count = 0;  // over lcm
    std::int32_t lcm = 1;
    std::int32_t grace = 0;
    std::int32_t voice = 1;
    std::vector<std::int32_t> degrees;  // heads, with the staff index they sit on
    std::vector<std::int32_t> head_staves;
    bool grace_flag = false;
    bool stem = false;
    bool stem_up = false;
    bool slash = false;
    bool beamed = false;
    std::int32_t flags = 0;
    bool draws_flags = false;
    float x = 0.0f;  // page x of the column
    float stem_x = 0.0f;  // page x of the stem
    float stem_low = 0.0f;  // the stem's ends, page y (upward)
    float stem_high = 0.0f;
    std::vector<std::int32_t> artic_staves;  // articulation items: the staff index and degree of each
    std::vector<std::int32_t> artic_degrees;
};

struct Shown_rest {
    std::int32_t measure = 0;
    std::size_t staff_idx = 0;
    std::int32_t voice = 1;
    std::int32_t degree = 0;  // of the glyph's origin from the middle line
    std::int32_t glyph = 0;
    float x = 0.0f;  // page x of the column
    float low = 0.0f;  // the glyph's lowest and highest page y (upward)
    float high = 0.0f;
    float left = 0.0f;  // the glyph's and its dots' page x extent
    float right = 0.0f;
    float space = 0.0f;  // of its staff
};

struct Shown_connector {
    std::size_t system = 0;
    std::string type;
    std::size_t staff_idx = 0;
    Score_pos start;
    Score_pos end;
    bool grace = false;  // beams: a grace-note beam
    bool tremolo = false;  // beams: the strokes of a two-note tremolo
    std::vector<std::size_t> anchor_staves;  // beams: the staff index of each anchor
    float start_edge = 0.0f;  // beams: page y of the outer edge at the end stems
    float end_edge = 0.0f;
    float x = 0.0f;  // barlines: page x of the frame edge the lines start at
};

// A key signature drawn inside a measure (not at a system's start).
struct Shown_key {
    std::int32_t measure = 0;
    std::size_t staff_idx = 0;
    std::string glyphs;  // "n" natural, "b" flat, "#" sharp, in drawing order
    float left = 0.0f;  // page x extent
    float right = 0.0f;
};

// A clef drawn in a measure, a system's header or its trailer.
struct Shown_clef {
    std::size_t system = 0;
    std::int32_t measure = 0;  // 0 in a header or trailer
    std::size_t staff_idx = 0;
    std::int32_t type = 0;
    bool header = false;
    bool trailer = false;
    float left = 0.0f;  // page x extent
    float right = 0.0f;
};

struct Shown_page {
    std::vector<Shown_chord> chords;
    std::vector<Shown_rest> rests;
    std::vector<std::string> instrument_labels;  // of the instrument changes shown
    std::vector<Shown_key> keys;
    std::vector<Shown_clef> clefs;
    std::vector<Shown_key> trailer_keys;  // the courtesy keys at systems' ends
    std::vector<Shown_connector> connectors;
    std::vector<std::int32_t> markers;  // of every measure frame, in order
    // Of every system, each staff's outer lines: page y of its top and bottom line.
    std::vector<std::vector<std::pair<float, float>>> staff_lines;
};

// The place in the score, from 1, of the measure whose frame has the marker.
std::int32_t measurePlace(const Shown_page& page, std::int32_t marker);

// The fixture imported and pasted up for print, as PDF export lays it out;
// `adjust` changes the imported score first.
Shown_page showFixture(const std::string& name, const std::function<void(Score_model&)>& adjust = {});

// The chords of a measure from left to right.
std::vector<Shown_chord> chordsIn(const Shown_page& page, std::int32_t measure);

std::vector<Shown_connector> connectorsOf(const Shown_page& page, const std::string& type);

}  // namespace engraving_notes
