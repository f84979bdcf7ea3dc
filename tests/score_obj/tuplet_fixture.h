#pragma once
// A bench for tuplets over the beam bench (one treble staff, space 5, one
// frame of 16 counts, count c at x 10 + 5 c): a group of chords, beamed or
// not, with a tuplet over them, and a text-dump surface that also keeps the
// output elements it was asked to paint in.

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score_obj/score_con_tuplet.h"
#include "tests/score_obj/beam_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tuplet_test {

// The resources and the dump file of a recording surface, made before it and
// closed after it.
struct Recording_storage {
    Recording_storage();
    ~Recording_storage();
    Recording_storage(const Recording_storage&) = delete;
    Recording_storage& operator=(const Recording_storage&) = delete;

    Canvas_resources m_storage_resources;
    std::FILE* m_storage_file;
};

// A text-dump surface in screen mode (no device pixel, so nothing snaps)
// that keeps every element colour asked for.
class Recording_surface : private Recording_storage, public Canvas_output_tsk {
public:
    Recording_surface();
    ~Recording_surface() override;
    Recording_surface(const Recording_surface&) = delete;
    Recording_surface& operator=(const Recording_surface&) = delete;

    void setScreenColor(std::int32_t element) override;
    // What has been written so far.
    std::string dump();

    std::vector<std::int32_t> elements;
};

class Tuplet_bench {
public:
    Tuplet_bench() = default;
    Tuplet_bench(const Tuplet_bench&) = delete;
    Tuplet_bench& operator=(const Tuplet_bench&) = delete;

    // The chords under a processed beam (stems up or down) that the system
    // lists, and a tuplet of fits into into over all of them on the beam's
    // side, not yet processed.
    Score_con_tuplet& beamed(const std::vector<beam_test::Beamed>& notes, bool up, std::int32_t fits = 3,
                             std::int32_t into = 2);
    // Unbeamed chords of the given notated duration on the given degrees.
    Score_con_tuplet& unbeamed(const std::vector<std::int32_t>& degrees, std::uint32_t dur_divis, bool up,
                               std::int32_t fits = 3, std::int32_t into = 2);
    // Processes the tuplet, its text measured on the surface.
    void process();
    void draw(Score_draw_opts& options);
    // The beam that the system lists.
    Score_con_beam& listedBeam();

    beam_test::Beam_bench beams;
    Score_con_tuplet tuplet;
    Recording_surface surface;
};

// Staff geometry of the bench, page units from the centre line.
inline constexpr float kTopLine = 2.0f * notes_test::kSpace;
inline constexpr float kBottomLine = -2.0f * notes_test::kSpace;

}  // namespace tuplet_test
