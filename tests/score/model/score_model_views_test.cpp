// The model's layout views: which views the "Layout control" packets make,
// the look-ups over them, the fan-outs, and the views' ownership: a view
// that another thread holds outlives rebuildLayouts, and a model's copy has
// layouts of its own.
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"

#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "tests/score/layout/score_layout_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace layout_test;

// The part-layout flag is what makes rebuildLayouts turn this one control into a view per part
// instead of a single full-score view.
Core_packet partLayout(const char16_t* name)
{
    Core_packet packet = layoutControl(name);
    EXPECT_EQ(packet.setBool(PROP_PART_LAYOUT, true), kPacketOk);
    return packet;
}

// (layout-control index, part layout, part id) of every view, in order.
using View_key = std::tuple<std::uint32_t, bool, std::uint32_t>;

// Flattens the views to plain tuples, so that two models, or one model before and after a rebuild,
// can be compared by value although their view objects differ.
std::vector<View_key> viewKeys(const Score_model& model)
{
    std::vector<View_key> keys;
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        const Score_layout* view = model.layoutAt(i);
        keys.emplace_back(view->m_layout_index, view->m_part_layout, view->m_part_id);
    }
    return keys;
}

// A system record covering first..last.
Score_system systemOf(std::int32_t first, std::int32_t last)
{
    Score_system system;
    system.m_first_marker = first;
    system.m_last_marker = last;
    return system;
}

// The glyph set folder is declared before the model, so it is set up first and outlives the model.
struct Views : ::testing::Test {
    Glyphset_folder glyphsets;
    Score_model model;
};

// One row for the tests that try several headers: the controls are pushed in this order, and
// expected lists the views that must come out, in view order.
struct Layout_case {
    const char* name;
    std::vector<Core_packet> controls;
    std::vector<View_key> expected;
};

TEST_F(Views, LayoutControlsMakeOneViewEachAndOnePerPartForAPartLayout)
{
    addThreeParts(model);
    // The first number of a key is the control's place among the layout controls, not the view's
    // index. With a score and then parts, the three part views are views 1 to 3 but all carry
    // layout index 1. A full score has part id 0.
    const std::vector<Layout_case> cases = {
        {"no layout control gives one full-score view", {}, {{0, false, 0}}},
        {"a part layout makes three views, in part order",
         {partLayout(u"Parts")},
         {{0, true, 1}, {0, true, 2}, {0, true, 3}}},
        {"score, then parts",
         {layoutControl(u"Score"), partLayout(u"Parts")},
         {{0, false, 0}, {1, true, 1}, {1, true, 2}, {1, true, 3}}},
    };
    for (const Layout_case& c : cases) {
        // The parts stay from case to case; only the controls are replaced. Without the clear, the
        // controls of earlier cases would add views to this one.
        model.headerPackets().clear();
        for (const Core_packet& control : c.controls)
            model.headerPackets().pushBack(control);
        EXPECT_TRUE(model.rebuildLayouts());
        EXPECT_EQ(viewKeys(model), c.expected) << c.name;
        for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
            const Score_layout& view = *model.layoutAt(i);
            if (view.isPartLayout()) {
                EXPECT_EQ(view.m_part_list, std::vector<std::int32_t>{static_cast<std::int32_t>(view.m_part_id)})
                    << c.name;
            }
        }
    }
}

TEST_F(Views, APageViewIsBuiltWithTheViewsBeforeItAlone)
{
    addThreeParts(model);
    // In the last case the page view is the third one, index 2: the two device layouts before it
    // stay, so its index still holds, and the three part views after it are not built.
    const std::vector<Layout_case> cases = {
        {"the score first: its view alone", {layoutControl(u"Score"), partLayout(u"Parts")}, {{0, false, 0}}},
        {"parts first: the first part's view", {partLayout(u"Parts"), layoutControl(u"Score")}, {{0, true, 1}}},
        {"device layouts before the score are kept",
         {layoutControl(u"iPad"), layoutControl(u"iPhone"), layoutControl(u"Score"), partLayout(u"Parts")},
         {{0, false, 0}, {1, false, 0}, {2, false, 0}}},
    };
    for (const Layout_case& c : cases) {
        model.headerPackets().clear();
        for (const Core_packet& control : c.controls)
            model.headerPackets().pushBack(control);
        model.rebuildLayouts();
        const std::int32_t whole = firstPageView(model);
        // The key is taken from the full set of views, because the shorter rebuild below replaces
        // them. A negative index would become a huge one here, and at() would throw instead of
        // reading out of bounds.
        const View_key printed = viewKeys(model).at(static_cast<std::size_t>(whole));
        EXPECT_TRUE(model.rebuildViewsToFirstPageView());
        EXPECT_EQ(viewKeys(model), c.expected) << c.name;
        EXPECT_EQ(firstPageView(model), whole) << c.name;
        // Nothing may follow the page view, so the last view must be the same one that the full
        // rebuild chose.
        EXPECT_EQ(viewKeys(model).back(), printed) << c.name;
    }
}

TEST_F(Views, LookUpsFindViewsByIndexLayoutAndPart)
{
    addThreeParts(model);
    model.headerPackets().pushBack(layoutControl(u"Score"));
    model.headerPackets().pushBack(partLayout(u"Parts"));
    model.rebuildLayouts();
    ASSERT_EQ(model.viewCount(), 4u);
    EXPECT_EQ(model.layoutAt(4), nullptr) << "an index equal to the count names no view";
    EXPECT_EQ(model.viewShared(4), nullptr);
    // The two arguments count different things: findLayoutView takes a layout-control index,
    // layoutAt a view index. They meet at 1 here because the score before it makes just one view;
    // views 2 and 3 belong to control 1 as well.
    EXPECT_EQ(model.findLayoutView(1), model.layoutAt(1)) << "the first view of the layout control";
    EXPECT_EQ(model.findLayoutView(2), nullptr);
    // The full score shows part 2 as well, but is no part layout.
    EXPECT_EQ(model.findLayoutForPart(2), model.layoutAt(2));
    EXPECT_EQ(model.findLayoutForPart(9), nullptr);
}

TEST_F(Views, BuiltInLayoutsTakeTheirFixedSettings)
{
    addThreeParts(model);
    model.headerPackets().pushBack(layoutControl(u"Score"));
    model.rebuildLayouts();
    const Score_layout& parts_control = model.partsControlLayout();
    EXPECT_EQ(parts_control.m_page_mode, kPageModeDown);
    EXPECT_EQ(parts_control.m_video_staff_views, ENUM_VIDEO_STAFF_VIEWS_NONE);
    EXPECT_FLOAT_EQ(parts_control.m_left_margin, 70.0f);
    EXPECT_EQ(parts_control.notationModeByte(), 1);
    EXPECT_EQ(model.handwritingLayout().m_layout_name, ustring(u"handwriting"));
}

TEST_F(Views, FanOutsReachEveryViewAndTheHandwritingLayout)
{
    addThreeParts(model);
    model.headerPackets().pushBack(partLayout(u"Parts"));
    model.rebuildLayouts();
    // The handwriting layout is not reached through layoutAt, so it is added by hand to get the
    // same checks as the numbered views.
    std::vector<Score_layout*> layouts{&model.handwritingLayout()};
    for (std::uint32_t i = 0; i < model.viewCount(); ++i)
        layouts.push_back(model.layoutAt(i));
    for (Score_layout* layout : layouts) {
        layout->m_systems = {systemOf(1, 4), systemOf(5, 8), systemOf(9, 12)};
        // The flag is cleared by hand, so a value of 1 afterwards can only come from the
        // invalidation.
        layout->setRebuildFlag(false);
    }
    // Measures 6 to 9 touch the systems 5-8 and 9-12 but not 1-4, so the first system must stay
    // clean in each layout. Measure 9 shows that the end of the range counts.
    model.invalidateMeasureRangeAll(6, 9);
    for (const Score_layout* layout : layouts) {
        EXPECT_EQ(layout->m_rebuild_requested, 1);
        EXPECT_FALSE(layout->m_systems[0].m_is_dirty);
        EXPECT_TRUE(layout->m_systems[1].m_is_dirty);
        EXPECT_TRUE(layout->m_systems[2].m_is_dirty);
    }
    // The first system is still clean in both views at this point, so the marks below show that
    // this call reaches view 1 and does not spread to view 0.
    model.invalidateViewSystem(1, 0);
    EXPECT_TRUE(model.layoutAt(1)->m_systems[0].m_is_dirty) << "one view's one system";
    EXPECT_FALSE(model.layoutAt(0)->m_systems[0].m_is_dirty);
    model.invalidateViewSystem(7, 0);  // no such view: nothing happens
    model.clearLayoutSystems();
    for (std::uint32_t i = 0; i < model.viewCount(); ++i)
        EXPECT_TRUE(model.layoutAt(i)->m_systems.empty());
}

TEST_F(Views, PartViewsTakeTheirOwnPartsRestMaps)
{
    addThreeParts(model);
    model.headerPackets().pushBack(layoutControl(u"Score"));
    model.headerPackets().pushBack(partLayout(u"Parts"));
    TRegion_pair rest;
    rest.m_start_pos = Score_pos(2, 0, 1);
    rest.m_end_pos = Score_pos(3, 0, 1);
    // The maps are filled before rebuildLayouts because the views take them over during the
    // rebuild. The rest goes to part 2 alone, the cut to the metapart, which stands for the whole
    // score.
    model.findPart(2)->maps().restingMap().m_pairs.push_back(rest);
    TRegion_pair cut = rest;
    cut.m_region_id = 5;
    model.metapart().maps().cutsMap().m_pairs.push_back(cut);
    model.rebuildLayouts();
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        const Score_layout& view = *model.layoutAt(i);
        EXPECT_EQ(view.m_cuts_map.m_pairs.size(), 1u) << "every view takes the cuts";
        // The score is view 0, so part 2 is view 2 and the only one to expect a rest. The score
        // shows part 2 too, but with three parts it takes no part's rests.
        const bool rests = view.isPartLayout() && view.m_part_id == 2;
        EXPECT_EQ(view.m_resting_map.m_pairs.size(), rests ? 1u : 0u) << "view " << i;
    }
}

// A full score of one part folds its rests as the part's own layout does,
// so it takes that part's maps too.
TEST_F(Views, AFullScoreOfOnePartTakesItsRestMaps)
{
    addPart(model, 1, u"Flute", u"Fl.");
    model.headerPackets().pushBack(layoutControl(u"Score"));
    TRegion_pair rest;
    rest.m_start_pos = Score_pos(2, 0, 1);
    rest.m_end_pos = Score_pos(3, 0, 1);
    model.findPart(1)->maps().restingMap().m_pairs.push_back(rest);
    model.findPart(1)->maps().mbarRestMap().m_pairs.push_back(rest);
    model.rebuildLayouts();
    ASSERT_EQ(model.viewCount(), 1u);
    EXPECT_FALSE(model.layoutAt(0)->isPartLayout());
    EXPECT_EQ(model.layoutAt(0)->m_resting_map.m_pairs.size(), 1u);
    EXPECT_EQ(model.layoutAt(0)->m_mbar_rest_map.m_pairs.size(), 1u);
}

// A view handed to another thread (a print or an export) stays whole while
// the document's thread rebuilds its views.
TEST_F(Views, AHeldViewOutlivesRebuildLayouts)
{
    addThreeParts(model);
    model.headerPackets().pushBack(layoutControl(u"Score"));
    model.rebuildLayouts();
    // The shared pointer makes the test a second owner of the view. The plain pointer from
    // layoutAt would not keep it alive through a rebuild.
    std::shared_ptr<Score_layout> held = model.viewShared(0);
    // One system is planted as a mark: views built later start with no systems, so the reader can
    // tell that it still sees the old view whole.
    held->m_systems = {systemOf(1, 4)};
    const std::weak_ptr<Score_layout> watch = held;

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // The thread captures the pointer by value and so owns a share of its own. That share is gone
    // once the thread has been joined, which the expiry check at the end relies on.
    std::thread reader([held, &stop, &wrong] {
        while (!stop.load()) {
            const Score_layout_lock lock = held->lock("reader");
            if (held->m_systems.size() != 1 || held->m_part_list.size() != 3)
                ++wrong;
        }
    });
    for (int i = 0; i < 50; ++i)
        model.rebuildLayouts();
    // The flag must be set before the join, since the reader loops until it sees it.
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // Comparing addresses is sound only while the old view is still held: its memory cannot have
    // been reused for the new one.
    EXPECT_NE(model.layoutAt(0), held.get()) << "the model has a new view";
    EXPECT_TRUE(model.layoutAt(0)->m_systems.empty());
    held.reset();
    EXPECT_TRUE(watch.expired()) << "the last holder lets the old view go";
}

TEST_F(Views, ACopyOfTheModelHasLayoutsOfItsOwn)
{
    addThreeParts(model);
    model.headerPackets().pushBack(partLayout(u"Parts"));
    model.rebuildLayouts();
    // The original gets a laid-out system and a cleared rebuild flag, so the empty systems and the
    // flag of 1 found in the copy show that neither was carried over.
    model.layoutAt(0)->m_systems = {systemOf(1, 4)};
    model.layoutAt(0)->setRebuildFlag(false);

    const Score_model copy(model);
    EXPECT_EQ(copy.documentId(), model.documentId());
    ASSERT_EQ(viewKeys(copy), viewKeys(model));
    for (std::uint32_t i = 0; i < copy.viewCount(); ++i) {
        EXPECT_NE(copy.layoutAt(i), model.layoutAt(i));
        EXPECT_EQ(copy.layoutAt(i)->m_part_list, model.layoutAt(i)->m_part_list);
        EXPECT_TRUE(copy.layoutAt(i)->m_systems.empty()) << "laid out again from the copy's packets";
        EXPECT_EQ(copy.layoutAt(i)->m_rebuild_requested, 1);
    }
    model.rebuildLayouts();
    EXPECT_EQ(copy.layoutAt(0)->m_part_list, std::vector<std::int32_t>{1}) << "the original's rebuild leaves the copy";

    Score_model assigned;
    // Assignment must follow the same rule as the copy constructor: equal views by key, but
    // separate objects.
    assigned = copy;
    EXPECT_EQ(viewKeys(assigned), viewKeys(copy));
    EXPECT_NE(assigned.layoutAt(0), copy.layoutAt(0));
}

}  // namespace
