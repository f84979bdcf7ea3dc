#pragma once
// A bench for chords of notes: a layout with a small glyph set of its own,
// a system with one five-line treble staff (space 5, line spacing 5) and one
// measure frame (LCM 16, left x 10, count c at x 5 c, 100 wide; score times 0
// to 1 whole note, so time t lies at x 10 + 80 t), a rhythm table that the
// cases fill, and a placement context over all of it.

#include "core/core_packet.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_obj_notes.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class Canvas_output;

namespace notes_test {

using score_obj_test::kSpace;
inline constexpr std::uint32_t kLcm = 16;
inline constexpr std::uint32_t kMarker = 1;
inline constexpr float kFrameX = 10.0f;
// Treble clef: a pitch's degree is its diatone - 6.
inline constexpr std::int8_t kTrebleOffset = -6;

// A note of a rhythm item: its staff degree, alteration and accidental.
struct Note {
    std::int32_t degree = 0;
    std::int8_t alteration = 0;
    std::int32_t accidental_glyph = 1;
    std::int32_t accidental_offset = 0;
};

// Metrics of the test glyph set in page units (a staff space of 5).
void fillTestGlyphset(Canvas_glyphset& set, float factor);

class Chord_bench {
public:
    Chord_bench();
    Chord_bench(const Chord_bench&) = delete;
    Chord_bench& operator=(const Chord_bench&) = delete;

    // An item at count (LCM units), grace number and voice of the given
    // notated duration, its notes as given.
    Score_rhythm_item& addItem(std::uint32_t count, std::uint32_t grace, std::uint8_t voice, std::uint32_t dur_count,
                               std::uint32_t dur_divis, std::initializer_list<Note> notes);
    // A "Notes" packet at count with the item's pitches and duration.
    Core_packet notesPacket(std::uint32_t count, std::uint32_t grace, std::uint8_t voice, std::uint32_t dur_count,
                            std::uint32_t dur_divis, std::initializer_list<Note> notes) const;
    // Builds the object at count / grace and processes packet.
    std::unique_ptr<Score_obj_notes> process(const Core_packet& packet, std::uint32_t count, std::uint32_t grace = 0);
    // addItem and notesPacket together, then process.
    std::unique_ptr<Score_obj_notes> chord(std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis,
                                           std::initializer_list<Note> notes, std::uint32_t grace = 0);

    Score_sys_staff& staff() { return system.m_staves.front(); }
    Score_frame& frame() { return system.m_frames.front(); }

    Score_layout layout;
    Score_system system;
    Score_rhythm_table table;
    Score_measure_record record;
    Score_pasteup_ctx ctx;
    TPosition_info position;
};

const TNoteobj_item* findItem(const Score_obj_notes& notes, std::uint16_t objsub);

// A page background and five staff lines around y 0, the origin moved to
// the frame's x and the middle of a width x height picture.
void drawTestStaff(Canvas_output& surface, const Score_layout& layout, float width, float height);

}  // namespace notes_test
