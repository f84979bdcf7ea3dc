// The layout work of a delta carried out on the views: only the systems it
// names are marked dirty and laid out again, and the pages that follow equal
// those of a paste-up from scratch.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

using namespace delta_test;

namespace {

// The divisor of each note's duration as well as the value given to the marker points: a count of
// 1 over 4 makes the quarter note that buildModel puts in each measure.
constexpr std::uint32_t kWorkLcm = 4;

// A canvas whose output is thrown away, since the tests look at the views and the log and not at
// what is drawn. The canvas keeps its place as the last member because members are initialised in
// the order declared, and it is given the address of the resources and the open sink. Copying is
// deleted: a second copy would close the same FILE again.
struct Work_dump_canvas {
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    Canvas_output_tsk canvas{&resources, sink};
    Work_dump_canvas() { canvas.setScreenMode(false); }
    ~Work_dump_canvas() { std::fclose(sink); }
    Work_dump_canvas(const Work_dump_canvas&) = delete;
    Work_dump_canvas& operator=(const Work_dump_canvas&) = delete;
};

// measures of 4/4 with a quarter note in each, in parts 1..parts, laid out
// at most per_system measures to a system on letter pages (pages page_width
// wide when given); settled as after opening.
void buildModel(Score_model& model, std::uint32_t measures, std::uint32_t per_system, std::uint32_t parts,
                float page_width = 0.0f)
{
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    Core_packet control(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(control, parts, true, false);
    EXPECT_EQ(control.setUInt32(PROP_MAX_SYSTEM_MEASURES, per_system), kPacketOk);
    // Zero stands for no width given and leaves the page width that the defaults set.
    if (page_width != 0.0f) {
        EXPECT_EQ(control.setFloat(PROP_PAGE_WIDTH, page_width), kPacketOk);
    }
    model.headerPackets().pushBack(control);
    Core_packet_list& meta = model.metapart().packetList();
    for (std::uint32_t m = 1; m <= measures; ++m) {
        meta.pushBack(score_test::markerPoint(m, kWorkLcm, kWorkLcm));
        // The meter stands once, right after the marker of measure 1; the later measures carry no
        // time signature of their own.
        if (m == 1) {
            Core_packet meter(PACKET_TIME_SIGNATURE);
            meter.setUInt32Vector(PROP_METER_COUNTS, {4});
            meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
            meta.pushBack(meter);
        }
    }
    score_test::addEnd(meta);
    // The number runs on across the parts, so no two notes share one: with 8 measures and 2 parts,
    // part 1 has 100 to 107 and part 2 has 108 to 115. The packets the tests add use 900 and 77,
    // outside that range.
    std::uint32_t objnum = 100;
    for (std::uint32_t id = 1; id <= parts; ++id) {
        Score_part* part = model.addPart(id);
        for (std::uint32_t m = 1; m <= measures; ++m) {
            part->packetList().pushBack(score_test::markerPoint(m, kWorkLcm, kWorkLcm));
            Core_packet note = score_test::withObjnum(score_test::notes(0, 1, kWorkLcm, 1, {60}), objnum++);
            note.setUInt32(PROP_DURATION_COUNT, 1);
            note.setUInt32(PROP_DURATION_DIVIS, kWorkLcm);
            part->packetList().pushBack(note);
        }
        score_test::addEnd(part->packetList());
    }
    settleDocument(model);
    model.rebuildLayouts();
}

// Where the measure's "Marker point" sits in the list, plus one.
std::uint32_t insideMeasure(const Core_packet_list& list, std::uint32_t marker)
{
    // The result is used as a move count from the start of the list. With a marker and a note to
    // each measure, the marker of measure 4 is at index 6 and the result is 7, between that marker
    // and its note. When no marker matches, the result is the length of the list, so the edit
    // lands at its end.
    std::uint32_t index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        std::uint32_t value = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, value) == kPacketOk &&
            value == marker)
            return index + 1;
    }
    return index;
}

// Where the first "Layout control" sits in the header.
std::uint32_t firstLayoutControl(const Score_model& model)
{
    // A move by this index stops at the control itself, as a property change needs; one more goes
    // past it, as an insertion after it needs. Without a layout control the result is the length
    // of the header.
    std::uint32_t index = 0;
    const Core_packet_list& header = model.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL)
            break;
    return index;
}

bool includes(const std::vector<std::uint32_t>& views, std::uint32_t view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Gives zero-based indices into m_systems, not measure numbers: in the fixture, measure 4 is in
// system 3.
std::set<std::uint32_t> dirtySystems(const Score_layout& view)
{
    std::set<std::uint32_t> out;
    for (std::size_t i = 0; i < view.m_systems.size(); ++i)
        if (view.m_systems[i].m_is_dirty)
            out.insert(static_cast<std::uint32_t>(i));
    return out;
}

// The systems the paste-up built (refreshed, added or inserted), from its log.
std::set<std::uint32_t> builtSystems(const Score_log_capture& log)
{
    // A text counts when it starts with one of the prefixes, and the digits right after the prefix
    // are the system index; stoul ignores what follows them. The prefixes must match the
    // paste-up's log texts exactly, or systems go missing from the result. Being a set, it doesn't
    // show whether a system was built twice.
    std::set<std::uint32_t> out;
    for (const std::u16string& text : log.texts())
        for (const std::u16string prefix :
             {u"Pasteup: refreshed system ", u"Pasteup: added system ", u"Pasteup: inserted system "})
            if (text.rfind(prefix, 0) == 0)
                out.insert(
                    static_cast<std::uint32_t>(std::stoul(std::string(text.begin() + prefix.size(), text.end()))));
    return out;
}

// The pages of view 0 laid out from scratch on a copy of the model.
std::string freshPages(const Score_model& model, Canvas_output& canvas)
{
    Score_model fresh(model);
    // Both lists have to go. With the pages alone cleared, the paste-up places the kept systems
    // again without building them, and the result would no longer be one from scratch.
    fresh.layoutAt(0)->m_pages.clear();
    fresh.layoutAt(0)->m_systems.clear();
    pasteupModelView(fresh, 0, canvas);
    return dumpLayoutPages(*fresh.layoutAt(0));
}

// Gives each test its own model of 8 measures in 2 parts, already laid out and with no dirty
// system in view 0, so what a test finds dirty or built comes from its own delta or steps.
class LayoutWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // System i holds measure i + 1, on more than one page.
        buildModel(model, 8, 1, 2);
        pasteupDirtyViews(model, dump.canvas);
        // The expected system indices in the tests rest on one measure to a system. A failed
        // assertion in SetUp keeps the test body from running on a wrong layout.
        ASSERT_EQ(model.layoutAt(0)->m_systems.size(), 8u);
        ASSERT_GT(model.layoutAt(0)->m_pages.size(), 1u);
        ASSERT_TRUE(dirtySystems(*model.layoutAt(0)).empty());
    }

    void apply(const Core_packet_list& delta)
    {
        // The inverse is dropped, so a delta stays applied and later deltas in the same test build
        // on it.
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
    }

    Source_data_folder data_folder;
    Work_dump_canvas dump;
    Score_model model;
};

TEST_F(LayoutWorkTest, ADeltaDirtiesAndLaysOutAgainOnlyTheSystemsItNames)
{
    // The delta is a function and not a ready list because its move counts depend on the packets
    // present when the case runs, and earlier cases have inserted some.
    struct Case {
        const char* what;
        std::function<Core_packet_list(Score_model&)> delta;
        std::set<std::uint32_t> dirty;
    };
    // Marker and packet are captured by value, since the returned function is called after inPart
    // has ended and its parameters are gone.
    const auto inPart = [](std::uint32_t marker, Core_packet packet) {
        return [marker, packet](Score_model& m) {
            return packetListOf({control(PROP_DELTA_EDIT_PART, 1),
                                 control(PROP_DELTA_MOVE, insideMeasure(m.findPart(1)->packetList(), marker)), packet});
        };
    };
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    Core_packet formatting(PACKET_SYSTEM_FORMATTING);
    // Layout 0 and system index 2 name the third system of view 0, hence the expected set {2}.
    formatting.setUInt32(PROP_LAYOUT_ID, 0);
    formatting.setUInt32(PROP_SYSTEM_INDEX, 2);
    const Case cases[] = {
        // Each system's break was decided by trying the next system's first
        // measure: a change there lays out the system before too.
        {"a text in measure 4: its system and the one before", inPart(4, item(900)), {2, 3}},
        {"a clef from measure 5 on: the systems its map range shows and the one before",
         inPart(5, clef),
         {3, 4, 5, 6, 7}},
        {"system formatting of system 2: that system",
         [formatting](Score_model&) {
             return packetListOf({control(PROP_DELTA_EDIT_HEADER), formatting});
         },
         {2}},
    };
    // The cases share one model and run in order; each ends with the view clean, which the next
    // one's dirty set relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(c.delta(model));
        EXPECT_EQ(dirtySystems(*model.layoutAt(0)), c.dirty);
        {
            // The capture lives only in this block, so it holds the paste-up of view 0 and not
            // that of the part layouts after it.
            const Score_log_capture log;
            EXPECT_TRUE(pasteupModelView(model, 0, dump.canvas));
            EXPECT_EQ(builtSystems(log), c.dirty);
        }
        // The part layouts' turn; view 0 is clean now.
        EXPECT_FALSE(includes(pasteupDirtyViews(model, dump.canvas), 0));
        EXPECT_TRUE(dirtySystems(*model.layoutAt(0)).empty());
        EXPECT_EQ(dumpLayoutPages(*model.layoutAt(0)), freshPages(model, dump.canvas));
    }
}

TEST_F(LayoutWorkTest, ALayoutSettingEmptiesTheViewsAndEverySystemIsBuiltAgain)
{
    Core_packet change(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(change.setUInt32(PROP_MAX_SYSTEM_MEASURES, 2), kPacketOk);
    // The move stops at the existing control, and the property set changes that packet in place,
    // where a plain packet would be inserted as a new one.
    apply(packetListOf({control(PROP_DELTA_EDIT_HEADER), control(PROP_DELTA_MOVE, firstLayoutControl(model)),
                        control(PROP_DELTA_PROPSET, 1), change}));
    EXPECT_TRUE(model.layoutAt(0)->m_systems.empty());
    EXPECT_EQ(model.layoutAt(0)->m_max_system_measures, 2u) << "the view was set up again";
    const Score_log_capture log;
    EXPECT_TRUE(pasteupModelView(model, 0, dump.canvas));
    std::set<std::uint32_t> every;
    // The indices come from the new system count, so the log must name each system from 0 to the
    // last, with none carried over.
    for (std::uint32_t i = 0; i < model.layoutAt(0)->m_systems.size(); ++i)
        every.insert(i);
    EXPECT_EQ(builtSystems(log), every);
    EXPECT_EQ(dumpLayoutPages(*model.layoutAt(0)), freshPages(model, dump.canvas));
}

TEST_F(LayoutWorkTest, APageTextEditPlacesThePagesAgainWithoutRebuildingASystem)
{
    Core_packet text(PACKET_PAGE_TEXT);
    ASSERT_EQ(text.setFromTextOrThrow(PROP_PAGE_TEXT, u"Nocturne"), kPacketOk);
    text.setUInt32(PROP_SCORE_OBJNUM, 77);
    text.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_TOP);
    text.setEnumCode(PROP_HORZ_ANCHOR, ENUM_HORZ_ANCHOR_LEFT);
    apply(
        packetListOf({control(PROP_DELTA_EDIT_HEADER), control(PROP_DELTA_MOVE, firstLayoutControl(model) + 1), text}));
    // Pages gone but systems kept is the state that lets the paste-up place again without
    // building.
    EXPECT_TRUE(model.layoutAt(0)->m_pages.empty());
    EXPECT_EQ(model.layoutAt(0)->m_systems.size(), 8u);
    const Score_log_capture log;
    EXPECT_TRUE(pasteupModelView(model, 0, dump.canvas));
    EXPECT_TRUE(builtSystems(log).empty());
    const std::string pages = dumpLayoutPages(*model.layoutAt(0));
    // Equality with the fresh pages alone would also hold if both left the text out, so its
    // presence is checked separately.
    EXPECT_NE(pages.find("Nocturne"), std::string::npos) << pages;
    EXPECT_EQ(pages, freshPages(model, dump.canvas));
}

// A system's break depends on the measure that starts the next system: a
// change there lays out the system before as well, a change inside a
// system does not.
TEST(LayoutWork, AChangedMeasureThatStartsASystemAlsoDirtiesTheSystemBefore)
{
    Source_data_folder data_folder;
    Work_dump_canvas dump;
    // Systems 0..2 hold measures 1-2, 3-4, 5-6 on wide pages.
    Score_model model;
    // The width is there so that the limit of two measures, and not lack of room, decides the
    // breaks.
    buildModel(model, 6, 2, 1, 1600.0f);
    pasteupDirtyViews(model, dump.canvas);
    ASSERT_EQ(model.layoutAt(0)->m_systems.size(), 3u) << dumpLayoutPages(*model.layoutAt(0));
    using Step = Score_layout_step_kind;
    // Steps take measure numbers, while the expected sets hold system indices. Measure 3 starts
    // system 1, so systems 0 and 1 become dirty; measure 4 is inside it, so only system 1 does.
    // Measure 1 has no system before it. Invalidate_from marks no later system here: from measure
    // 3, system 2 stays clean.
    const struct {
        const char* what;
        Score_layout_step step;
        std::set<std::uint32_t> dirty;
    } cases[] = {
        {"from the first measure of system 1", {Step::Invalidate_from, 3}, {0, 1}},
        {"from a measure inside system 1", {Step::Invalidate_from, 4}, {1}},
        {"a range from the first measure of system 2", {Step::Invalidate_range, 5, 6}, {1, 2}},
        {"from the score's first measure", {Step::Invalidate_from, 1}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Running the steps only marks systems; the paste-up at the end of the loop lays them out
        // and clears the marks for the next case.
        model.runLayoutWork({c.step});
        EXPECT_EQ(dirtySystems(*model.layoutAt(0)), c.dirty);
        pasteupDirtyViews(model, dump.canvas);
    }
}

TEST_F(LayoutWorkTest, StepsNamingNoSystemOrViewChangeNothing)
{
    const std::string before = dumpLayoutPages(*model.layoutAt(0));
    using Step = Score_layout_step_kind;
    // Invalidate_system takes the view first and then the system: view 5 doesn't exist, and view 0
    // has systems 0 to 7 but no 9.
    model.runLayoutWork({{Step::Invalidate_system, 5, 0},
                         {Step::Invalidate_system, 0, 9},
                         {Step::Invalidate_part_caches, 1},
                         {Step::Chord_diagrams, 42}});
    EXPECT_TRUE(dirtySystems(*model.layoutAt(0)).empty());
    // An empty result covers the part layouts too, not just view 0.
    EXPECT_TRUE(pasteupDirtyViews(model, dump.canvas).empty());
    EXPECT_EQ(dumpLayoutPages(*model.layoutAt(0)), before);
}

TEST_F(LayoutWorkTest, RebuildingTheViewsGivesEmptyViewsThatAreLaidOutWhole)
{
    // Holding the old view also keeps its address in use, so the new view can't be given the same
    // one and the pointer comparison below means something.
    const std::shared_ptr<Score_layout> old = model.viewShared(0);
    model.runLayoutWork({{Score_layout_step_kind::Rebuild_views}});
    EXPECT_NE(model.viewShared(0), old);
    EXPECT_EQ(old->m_systems.size(), 8u) << "a holder keeps the old view whole";
    EXPECT_TRUE(model.layoutAt(0)->m_systems.empty());
    EXPECT_TRUE(includes(pasteupDirtyViews(model, dump.canvas), 0));
    EXPECT_EQ(model.layoutAt(0)->m_systems.size(), 8u);
}

}  // namespace
