#pragma once
// A bench for the connectors that join notes with lines (glissandi,
// slides, lyric lines): a system of measures 11, 12 and 13 on one staff
// (part 1, staff 1, space and line spacing 5, centre 0), each frame 100 wide
// with an LCM and length of 4, count c at x 25 c from its left edge (10, 110,
// 210); placed notes that answer fixed attach points and keep the requests
// they were asked; rhythm items for the builders; a placement context.

#include "score/layout/score_attach_request.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "tests/score_obj/staff_space.h"

#include <cstdint>
#include <vector>

namespace line_test {

using score_obj_test::kSpace;
inline constexpr std::uint32_t kFirstMarker = 11;
inline constexpr std::int32_t kPart = 1;

// Frame x of measure marker (11..13) and count (of 4).
float xAt(std::uint32_t marker, float count);

// One five-line staff of the part (line spacing space) and three measures of
// 100 units from first_marker, the first at x 10, four counts each.
void addMeasureRow(Score_system& system, std::int32_t part_id, std::uint32_t first_marker, float space);

// A placed chord: a line leaving it rightward attaches 6 right of its
// column, one arriving 2 left of it; y is the head's degree in half line
// spaces, 1 above or below it by the request's side.
class Line_note : public Score_object {
public:
    Line_note(std::int32_t objnum, std::int32_t count, std::int32_t degree);
    bool isNoteObject() const override { return true; }
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;

    std::int32_t m_degree = 0;
    // Added to every x answered.
    float m_x_shift = 0.0f;
    std::vector<Score_attach_request> m_requests;
};

// A syllable (at the lyric band's level unless told otherwise): its line
// starts 12 right of its column, a hyphen arriving ends 1 left of it; its
// baseline is 20 below the staff centre.
class Syllable : public Score_object {
public:
    Syllable(std::int32_t count, bool lyric_level = true);
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
};

// A rhythm item of voice 1 on staff 1 with one note per pitch.
Score_rhythm_item rhythmItem(std::uint32_t objnum, std::uint32_t marker, std::uint32_t count, std::uint32_t duration,
                             std::vector<Score_pitch> pitches, std::int8_t degree);

class Line_bench {
public:
    Line_bench();
    Line_bench(const Line_bench&) = delete;
    Line_bench& operator=(const Line_bench&) = delete;

    // Places object in the box of measure marker; returns it.
    template <class T>
    T& place(std::uint32_t marker, T* object)
    {
        boxOf(marker).m_objects.emplace_back(object);
        return *object;
    }
    // The index of the last object placed in the measure's box.
    std::uint16_t lastIndex(std::uint32_t marker);
    Score_box& boxOf(std::uint32_t marker);

    Score_layout layout;
    Score_system system;
    Score_pasteup_ctx ctx;
};

}  // namespace line_test
