#pragma once
// A bench for beams over the chord bench (one treble staff, space 5, one
// frame of 16 counts, count c at x 10 + 5 c): beamed chords of one head
// each, built from rhythm items as the paste-up leaves them and placed in
// the frame's box, and a beam over them.

#include "score/document/score_document.h"
#include "score_obj/score_con_beam.h"
#include "tests/score_obj/notes_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace beam_test {

// One beamed chord: where it stands, its notated duration (whole notes),
// its head's degree and what the rhythm table says of it.
struct Beamed {
    std::uint32_t count = 0;
    std::uint32_t dur_count = 1;
    std::uint32_t dur_divis = 8;
    std::int32_t degree = 0;
    std::uint32_t tuplet = 1;
    std::int8_t overrides = 0;
    // "Tremolo type" and "Tremolo number" of the packet.
    std::uint16_t tremolo_type = 1;
    std::uint8_t tremolo_number = 0;
    std::uint32_t grace = 0;
};

class Beam_bench {
public:
    Beam_bench() = default;
    Beam_bench(const Beam_bench&) = delete;
    Beam_bench& operator=(const Beam_bench&) = delete;

    // Processes the chords into the box, then a beam over them (a tremolo
    // beam with trem) with stems up or down; not yet processed.
    Score_con_beam& beam(const std::vector<Beamed>& notes, bool up, bool trem = false);
    // The chord at anchor i of the beam.
    Score_obj_notes& chord(std::size_t i);
    void process();

    notes_test::Chord_bench chords;
    Score_document document;
    Score_con_beam made;
    std::vector<Score_obj_notes*> placed;
};

// The stem x of anchor i, relative to the frame.
float stemX(Beam_bench& bench, std::size_t i);

// The paths of a text dump, each as its moveTo and lineTo points, closed by
// closing_call ("fill", "stroke"), in drawing order.
std::vector<std::vector<TPoint>> dumpPaths(const std::string& dump, const std::string& closing_call);

}  // namespace beam_test
