/*
 * Puts a tuplet over a row of chords and runs its processing and drawing against a surface that
 * records them. Either beamed or unbeamed comes first: it fills the frame with chords and anchors
 * the tuplet to the first and last of them. Then process and draw each lend the surface to the
 * shared context for one call and set the canvas back to null. The surface keeps its text in a
 * temporary file that dump reads back whole.
 */
#include "tests/score_obj/tuplet_fixture.h"

#include "core/core_property_ids.h"
#include "score/layout/score_draw_opts.h"

#include <gtest/gtest.h>

#include <memory>

namespace tuplet_test {

// tmpfile gives null when it fails, which the destructor and dump both check for.
Recording_storage::Recording_storage() : m_storage_file(std::tmpfile()) {}

Recording_storage::~Recording_storage()
{
    if (m_storage_file != nullptr)
        std::fclose(m_storage_file);
}

// Recording_storage is the first base, so its resources and file exist before the canvas base is
// given them, and outlive that base.
Recording_surface::Recording_surface() : Canvas_output_tsk(&m_storage_resources, m_storage_file)
{
    setScreenMode(true);
}

Recording_surface::~Recording_surface()
{
    // Runs while the resources in the storage base still exist.
    releaseStyleRefs();
}

void Recording_surface::setScreenColor(std::int32_t element)
{
    elements.push_back(element);
    Canvas_output_tsk::setScreenColor(element);
}

std::string Recording_surface::dump()
{
    std::string text;
    if (m_storage_file == nullptr)
        return text;
    // Text still in the stream's buffer must reach the file before it is read from the start.
    std::fflush(m_storage_file);
    std::rewind(m_storage_file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_storage_file)) > 0;)
        text.append(buffer, n);
    // Back to the end, so later drawing is added after the old text; a stream also needs
    // repositioning between reading and writing. A second dump returns the earlier text again
    // along with the new.
    std::fseek(m_storage_file, 0, SEEK_END);
    return text;
}

namespace {

// Ties the tuplet to the bench's one staff and voice; the ends, the side and the ratio are what
// the callers vary.
void anchorTuplet(Score_con_tuplet& tuplet, const Score_connector::Pos& start, const Score_connector::Pos& end, bool up,
                  std::int32_t fits, std::int32_t into)
{
    tuplet.m_part_id = 1;
    tuplet.m_staff_num = 1;
    tuplet.m_staff_idx = 0;
    tuplet.m_voice = 1;
    tuplet.m_conn_above = up;
    tuplet.m_tuplet_fits = fits;
    tuplet.m_tuplet_into = into;
    tuplet.m_start = start;
    tuplet.m_end = end;
}

}  // namespace

Score_con_tuplet& Tuplet_bench::beamed(const std::vector<beam_test::Beamed>& notes, bool up, std::int32_t fits,
                                       std::int32_t into)
{
    beams.beam(notes, up);
    beams.process();
    // The system gets a clone made after processing, so the listed beam is a separate object from
    // beams.made; later changes to one do not show in the other.
    beams.chords.system.m_connectors.emplace_back(beams.made.clone());
    anchorTuplet(tuplet, beams.made.m_start, beams.made.m_end, up, fits, into);
    return tuplet;
}

// Lays the chords end to end from count 0. With an LCM of 16 and a dur_divis of 8 each chord takes
// 2 counts, so three of them stand at 0, 2 and 4. The degrees must not be empty, since the tuplet
// is anchored to the first and last chord.
Score_con_tuplet& Tuplet_bench::unbeamed(const std::vector<std::int32_t>& degrees, std::uint32_t dur_divis, bool up,
                                         std::int32_t fits, std::int32_t into)
{
    Score_box& box = beams.chords.frame().m_boxes.front();
    std::vector<Score_connector::Pos> anchors;
    std::uint32_t count = 0;
    for (const std::int32_t degree : degrees) {
        Score_rhythm_item& item = beams.chords.addItem(count, 0, 1, 1, dur_divis, {notes_test::Note{degree}});
        item.m_beam_stem_up = up;
        std::unique_ptr<Score_obj_notes> chord = beams.chords.process(
            beams.chords.notesPacket(count, 0, 1, 1, dur_divis, {notes_test::Note{degree}}), count);
        // The raw pointer is noted before ownership moves to the box, and stays good while the box
        // holds the chord.
        beams.placed.push_back(chord.get());
        Score_connector::Pos anchor;
        anchor.cp_nframe = 0;
        anchor.cp_staff_idx = 0;
        // The box's size before the push is the index the chord is about to get.
        anchor.cp_nobj = static_cast<std::uint16_t>(box.m_objects.size());
        anchor.cp_pos = Score_pos(notes_test::kMarker, count, notes_test::kLcm);
        box.m_objects.push_back(std::move(chord));
        anchors.push_back(anchor);
        count += notes_test::kLcm / dur_divis;
    }
    anchorTuplet(tuplet, anchors.front(), anchors.back(), up, fits, into);
    return tuplet;
}

void Tuplet_bench::process()
{
    beams.chords.ctx.m_canvas = &surface;
    tuplet.process(beams.chords.ctx, beams.document);
    beams.chords.ctx.m_canvas = nullptr;
}

void Tuplet_bench::draw(Score_draw_opts& options)
{
    beams.chords.ctx.m_canvas = &surface;
    tuplet.draw(beams.chords.ctx, options);
    beams.chords.ctx.m_canvas = nullptr;
}

Score_con_beam& Tuplet_bench::listedBeam()
{
    // Needs beamed to have run first, as unbeamed lists no connector. The cast throws if the first
    // connector is not a beam.
    return dynamic_cast<Score_con_beam&>(*beams.chords.system.m_connectors.front());
}

}  // namespace tuplet_test
