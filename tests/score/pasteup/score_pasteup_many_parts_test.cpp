// A score of more parts than a byte counts: a slur on a staff past the 256th
// keeps its anchors on its own staff and is drawn from its own notes, on a
// system laid out whole and on the pages of one carried on over pages.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/records/pitch_list_packets.h"
#include "score_obj/score_con_slur.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "tests/score/pasteup/staffconn_fixture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pasteup_test;

namespace {

constexpr std::uint32_t kParts = 300;
constexpr std::uint32_t kSlurPart = 290;
constexpr std::uint16_t kSlurStaff = kSlurPart - 1;
// The staff a one-byte index of kSlurStaff wraps to.
constexpr std::uint16_t kWrappedStaff = kSlurStaff % 256;
// A part past it whose two half notes are tied.
constexpr std::uint32_t kTiePart = kSlurPart + 1;
constexpr std::uint16_t kTieStaff = kTiePart - 1;

std::int32_t objnumOf(std::uint32_t part, std::uint32_t count)
{
    return static_cast<std::int32_t>(10 * part + count);
}

Core_packet chordOf(std::uint32_t part, std::uint32_t count, std::uint32_t quarters, std::int8_t diatone)
{
    Core_packet packet = score_test::withObjnum(score_test::rhythmic(PACKET_NOTES, count, quarters, kLcm),
                                                static_cast<std::uint32_t>(objnumOf(part, count)));
    EXPECT_EQ(writePitchList({Score_pitch(diatone, 0)}, packet, PROP_PITCHES), kPacketOk);
    return packet;
}

// kParts one-staff parts of one measure, one system to a page as tall as
// page_height. The slur's part has four quarter notes over the staff
// (stems down, the slur above them); every other part two half notes
// under it (tied in the next part), so that the staff a wrapped index names
// has other notes.
std::unique_ptr<Score_bench> manyParts(float page_height)
{
    auto bench = std::make_unique<Score_bench>(1);
    for (std::uint32_t part = 1; part <= kParts; ++part) {
        bench->addPart(part, 1);
        if (part == kSlurPart) {
            for (std::uint32_t c = 0; c < 4; ++c)
                bench->add(part, 1, chordOf(part, c, 1, 12));
        } else if (part == kTiePart) {
            const Score_pitch a3(-3, 0);
            bench->add(part, 1, staffconn_test::chord(0, 2, 1, 10 * part, {a3}, {}, {a3}));
            bench->add(part, 1, staffconn_test::chord(2, 2, 1, 10 * part + 2, {a3}, {a3}));
        } else {
            bench->add(part, 1, chordOf(part, 0, 2, -3));
            bench->add(part, 1, chordOf(part, 2, 2, -3));
        }
    }
    bench->finishDocument();
    bench->document.findPart(kSlurPart)->maps().slurMap(1).m_pairs.push_back(
        staffconn_test::regionEntry(PACKET_SLUR, Score_pos(1, 0, kLcm), Score_pos(1, 3, kLcm)));
    Score_layout& layout = bench->layout;
    layout.m_part_list.clear();
    for (std::uint32_t part = 1; part <= kParts; ++part)
        layout.m_part_list.push_back(static_cast<std::int32_t>(part));
    layout.m_max_system_measures = 1;
    layout.m_page_width = 800.0f;
    layout.m_page_height = page_height;
    layout.m_left_margin = 0.0f;
    layout.m_right_margin = 0.0f;
    layout.m_top_margin = 0.0f;
    layout.m_first_page_margin = 0.0f;
    layout.m_bottom_margin = 0.0f;
    return bench;
}

Score_object* objectWithObjnum(Score_box& box, std::int32_t objnum)
{
    for (const auto& object : box.m_objects)
        if (object != nullptr && object->m_score_objnum == objnum)
            return object.get();
    return nullptr;
}

Score_system* systemShowing(Score_layout& layout, std::size_t staff)
{
    for (Score_system& system : layout.m_systems)
        if (system.m_staves.size() == kParts && !system.m_staves[staff].m_is_hidden)
            return &system;
    return nullptr;
}

// The slur of the layout's system that shows its staff, its anchors, and
// its drawn outline against its first and last notes: each end above its
// note's head, within two spaces of it, and over it.
void expectSlurOnItsOwnNotes(Score_bench& bench, const std::string& what)
{
    Score_layout& layout = bench.layout;
    Score_system* shown = systemShowing(layout, kSlurStaff);
    ASSERT_NE(shown, nullptr) << what;
    Score_system& system = *shown;
    Score_con_slur* slur = nullptr;
    for (const auto& connector : system.m_connectors)
        if (auto* s = dynamic_cast<Score_con_slur*>(connector.get()); s != nullptr && s->m_staff_idx == kSlurStaff)
            slur = s;
    ASSERT_NE(slur, nullptr) << what;
    EXPECT_EQ(slur->m_start.cp_staff_idx, kSlurStaff) << what;
    EXPECT_EQ(slur->m_end.cp_staff_idx, kSlurStaff) << what;
    ASSERT_EQ(slur->m_start.cp_nframe, slur->m_end.cp_nframe) << what;
    const Score_object* start = slur->startObject(system);
    const Score_object* end = slur->endObject(system);
    EXPECT_EQ(start != nullptr ? start->m_score_objnum : -1, objnumOf(kSlurPart, 0)) << what;
    EXPECT_EQ(end != nullptr ? end->m_score_objnum : -1, objnumOf(kSlurPart, 3)) << what;
    EXPECT_TRUE(slur->m_conn_above) << what;

    Score_frame& frame = system.m_frames.at(slur->m_start.cp_nframe);
    const Score_sys_staff& staff = system.m_staves[kSlurStaff];
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &bench.canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    Score_draw_opts options;
    options.m_outline_only = true;
    slur->draw(ctx, options);
    ASSERT_GE(options.m_outline.size(), 2u) << what;
    const TPoint ends[2] = {options.m_outline.front(), options.m_outline.back()};
    Score_box& box = frame.m_boxes.at(kSlurStaff);
    const std::int32_t counts[2] = {0, 3};
    for (int e = 0; e < 2; ++e) {
        Score_object* note = objectWithObjnum(box, objnumOf(kSlurPart, counts[e]));
        ASSERT_NE(note, nullptr) << what;
        ctx.m_frame = &frame;
        ctx.m_staff_idx = kSlurStaff;
        TBounds head;
        note->getBounds(ctx, head, false);
        const float left = frame.m_x + head.left - staff.m_spc;
        const float right = frame.m_x + head.right + staff.m_spc;
        const float top = staff.m_center + head.above;
        EXPECT_GE(ends[e].x, left) << what << ", end " << e;
        EXPECT_LE(ends[e].x, right) << what << ", end " << e;
        EXPECT_GE(ends[e].y, top) << what << ", end " << e;
        EXPECT_LE(ends[e].y, top + 2.0f * staff.m_spc) << what << ", end " << e;
    }
}

// The tie of its part in the system that shows its staff, drawn on that
// staff under its notes' heads.
void expectTieOnItsOwnStaff(Score_bench& bench, const std::string& what)
{
    Score_system* shown = systemShowing(bench.layout, kTieStaff);
    ASSERT_NE(shown, nullptr) << what;
    Score_system& system = *shown;
    Score_connector* tie = nullptr;
    for (const auto& connector : system.m_connectors)
        if (connector->isTie() && connector->m_part_id == static_cast<std::int32_t>(kTiePart))
            tie = connector.get();
    ASSERT_NE(tie, nullptr) << what;
    EXPECT_EQ(tie->m_staff_idx, kTieStaff) << what;
    // The tied note's frame: the tie holds none.
    Score_frame* frame = nullptr;
    Score_object* note = nullptr;
    for (Score_frame& f : system.m_frames)
        if (note == nullptr && f.m_boxes.size() > kTieStaff) {
            note = objectWithObjnum(f.m_boxes[kTieStaff], objnumOf(kTiePart, 0));
            frame = &f;
        }
    ASSERT_NE(note, nullptr) << what;
    const Score_sys_staff& staff = system.m_staves[kTieStaff];
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &bench.canvas;
    ctx.m_layout = &bench.layout;
    ctx.m_system = &system;
    ctx.m_frame = frame;
    ctx.m_staff_idx = kTieStaff;
    TBounds head;
    note->getBounds(ctx, head, false);
    const float bottom = staff.m_center + head.below;
    Score_draw_opts options;
    options.m_outline_only = true;
    tie->draw(ctx, options);
    ASSERT_FALSE(options.m_outline.empty()) << what;
    for (const TPoint& point : options.m_outline)
        EXPECT_NEAR(point.y, bottom, 2.0f * staff.m_spc) << what << ", tie";
}

}  // namespace

TEST(PasteupManyParts, ASlurPastStaff256EndsOnItsOwnNotes)
{
    static_assert(kWrappedStaff != kSlurStaff);
    auto bench = manyParts(100000.0f);
    scaleStaffSpaces(bench->document, bench->layout, kLeastStaffSpace / bench->layout.m_space_height);
    ASSERT_TRUE(runPasteup(bench->document, bench->layout, bench->canvas, false, false));
    ASSERT_EQ(bench->layout.m_systems.size(), 1u);
    expectSlurOnItsOwnNotes(*bench, "one system");
    expectTieOnItsOwnStaff(*bench, "one system");
    const float whole = bench->layout.m_systems[0].m_bounds.top - bench->layout.m_systems[0].m_bounds.bottom;

    // Pages of about 30 staves: the page that shows the slur's staff keeps
    // the objects of its own staves only.
    bench->layout.m_page_height = 0.1f * whole;
    bench->layout.m_pages.clear();
    bench->layout.m_systems.clear();
    ASSERT_TRUE(runPasteup(bench->document, bench->layout, bench->canvas, false, false));
    ASSERT_GE(bench->layout.m_systems.size(), 5u);
    expectSlurOnItsOwnNotes(*bench, "carried on over pages");
    expectTieOnItsOwnStaff(*bench, "carried on over pages");
}
