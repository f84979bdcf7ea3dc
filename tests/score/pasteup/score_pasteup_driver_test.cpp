// The paste-up driver over generated scores: which systems it rebuilds,
// where it stops, what it trims, and how it places systems on pages in each
// page mode.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pages_dump.h"
#include "score/layout/score_records_dump.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_reuse.h"
#include "score/pasteup/score_pasteup_system.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_brace.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "tests/score/score_log_capture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace pasteup_test;

namespace {

constexpr float kPageWidth = 800.0f;
// Tall enough that the scores built here fit on a single page, which lets a test measure a system
// before it chooses the real page height.
constexpr float kTallPage = 100000.0f;
// Staff spaces between systems: 10 page units at space 5.
constexpr float kSystemSpacing = 2.0f;
// This is kSystemSpacing times a staff space of 5, so the two constants have to change together.
constexpr float kGap = 10.0f;

// A score of one part with a quarter note in every measure, laid out with
// per_system measures to a system, no margins, pages down.
std::unique_ptr<Score_bench> makeScore(std::uint32_t measures, std::uint32_t per_system,
                                       const std::function<void(Score_bench&)>& tweak = {})
{
    auto bench = std::make_unique<Score_bench>(measures);
    bench->addPart(1, 1);
    for (std::uint32_t m = 1; m <= measures; ++m)
        bench->add(1, m, notesAt(0, 1));
    // The tweak runs before finishDocument, so packets and parts it adds are taken in with the
    // rest. The layout fields assigned below are written afterwards and would override a value the
    // tweak gave them; tests change those on the returned bench.
    if (tweak)
        tweak(*bench);
    bench->finishDocument();
    Score_layout& layout = bench->layout;
    layout.m_part_list = {1};
    layout.m_max_system_measures = per_system;
    layout.m_page_width = kPageWidth;
    layout.m_page_height = kTallPage;
    layout.m_system_spacing = kSystemSpacing;
    layout.m_left_margin = 0.0f;
    layout.m_right_margin = 0.0f;
    layout.m_top_margin = 0.0f;
    layout.m_first_page_margin = 0.0f;
    layout.m_bottom_margin = 0.0f;
    return bench;
}

bool run(Score_bench& bench, bool first_only = false)
{
    // The result tells whether anything was laid out. It is false when nothing was dirty and also
    // when the score has no measures, even if that run removed old systems.
    return runPasteup(bench.document, bench.layout, bench.canvas, first_only, false);
}

float systemHeight(const Score_layout& layout)
{
    // Top minus bottom is positive because y grows upward. The first system stands for the others,
    // and at() throws if the layout has none.
    const Score_rect_bounds& b = layout.m_systems.at(0).m_bounds;
    return b.top - b.bottom;
}

// Lays the score out afresh with pages that hold exactly two systems.
void twoPerPage(Score_bench& bench)
{
    // Two runs are needed: the first, on a tall page, finds the height of a system, and the second
    // uses it. The records are cleared before both, so no system or page of an earlier height is
    // reused.
    bench.layout.m_page_height = kTallPage;
    bench.layout.m_pages.clear();
    bench.layout.m_systems.clear();
    run(bench);
    // Two systems and the gap between them fit with 1 unit to spare. A third would need another
    // gap and another system, far more than that unit, so it goes to the next page. This relies on
    // the systems being about equally tall.
    bench.layout.m_page_height = 2.0f * systemHeight(bench.layout) + kGap + 1.0f;
    bench.layout.m_pages.clear();
    bench.layout.m_systems.clear();
    run(bench);
}

// "p1[1-2 3-4] p2[5-6]": the measure ranges of the systems on each page.
std::string pageRanges(const Score_layout& layout)
{
    std::string out;
    for (const Score_page& page : layout.m_pages) {
        out += (out.empty() ? "p" : " p") + std::to_string(page.m_page_number) + "[";
        for (std::size_t i = 0; i < page.m_systems.size(); ++i) {
            // A page entry holds an index into layout.m_systems, not a system. Using at() makes an
            // index that a trim left behind throw and not read past the end.
            const Score_system& system = layout.m_systems.at(static_cast<std::size_t>(page.m_systems[i].m_system_idx));
            out += (i == 0 ? "" : " ") + std::to_string(system.m_first_marker) + "-" +
                   std::to_string(system.m_last_marker);
        }
        out += "]";
    }
    return out;
}

bool logged(const Score_log_capture& log, const std::u16string& text)
{
    // The whole text must match, so a check for "clean system 5" is not met by a longer message
    // that merely contains it.
    const std::vector<std::u16string> texts = log.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Core_packet pageBreak()
{
    Core_packet packet(PACKET_SYSTEM_BREAK);
    EXPECT_EQ(packet.setEnumCode(PROP_FORCE_BREAK, ENUM_FORCE_BREAK_PAGE), kPacketOk);
    // The break is stored for layout 0; the tests put it into the metapart at the measure that
    // shall open the new page.
    EXPECT_EQ(packet.setUInt32(PROP_LAYOUT_ID, 0), kPacketOk);
    return packet;
}

}  // namespace

TEST(PasteupDriver, PagesDownStackSystemsAndPagesFromTheOrigin)
{
    auto bench = makeScore(8, 2);
    twoPerPage(*bench);
    const Score_layout& layout = bench->layout;
    EXPECT_EQ(pageRanges(layout), "p1[1-2 3-4] p2[5-6 7-8]");
    const Score_page& first = layout.m_pages.at(0);
    const Score_page& second = layout.m_pages.at(1);
    // The first page starts at -25 and its coordinates go down from there. With zero margins the
    // first system's top is the page's top.
    EXPECT_FLOAT_EQ(first.m_top, -25.0f);
    EXPECT_FLOAT_EQ(first.m_left, 30.0f);
    EXPECT_FLOAT_EQ(second.m_top, first.m_bottom - 15.0f) << "pages down, 15 apart";
    EXPECT_FLOAT_EQ(layout.m_systems[0].m_bounds.top, -25.0f);
    EXPECT_FLOAT_EQ(layout.m_systems[1].m_bounds.top, layout.m_systems[0].m_bounds.bottom - kGap);
    EXPECT_FLOAT_EQ(layout.m_systems[2].m_bounds.top, second.m_top) << "a new page takes no gap first";
    EXPECT_FLOAT_EQ(layout.m_total_height, -second.m_bottom + 100.0f);
    // The left offset of 30, the page width of 800 and 50 beyond it make a total width of 880.
    // Pages placed below each other do not add to the width.
    EXPECT_FLOAT_EQ(layout.m_total_width, 30.0f + kPageWidth + 50.0f);
    EXPECT_EQ(first.m_page_index, 0);
    EXPECT_EQ(second.m_page_number, 2);
}

TEST(PasteupDriver, NothingDirtyOnlyRefreshesTheTotals)
{
    auto bench = makeScore(8, 2);
    twoPerPage(*bench);
    Score_layout& layout = bench->layout;
    const std::string before = dumpLayoutPages(layout);
    const float height = layout.m_total_height;
    const float width = layout.m_total_width;
    // The totals are zeroed so that finding the old values again proves the run computed them,
    // even though it returned false and rebuilt nothing.
    layout.m_total_height = 0.0f;
    layout.m_total_width = 0.0f;
    Score_log_capture log;
    EXPECT_FALSE(run(*bench));
    EXPECT_TRUE(logged(log, u"Pasteup: no dirty region"));
    EXPECT_FALSE(logged(log, u"Pasteup: fin"));
    EXPECT_FLOAT_EQ(layout.m_total_height, height);
    EXPECT_FLOAT_EQ(layout.m_total_width, width);
    EXPECT_EQ(dumpLayoutPages(layout), before);
}

// Twelve measures give six systems, two to a page. With system 2 dirty, the run rebuilds it,
// passes the clean system 3 on the same page, reaches system 4 at the top of page 3 and stops
// there, so system 5 is not visited.
TEST(PasteupDriver, StopsAtTheFirstCleanSystemThatStartsTheNextPage)
{
    struct Case {
        const char* what;
        std::uint32_t page_mode;
    };
    const Case cases[] = {{"pages down", kPageModeDown}, {"pages across", kPageModeAcross}};
    for (const Case& c : cases) {
        auto bench = makeScore(12, 2);
        bench->layout.m_page_mode = c.page_mode;
        twoPerPage(*bench);
        Score_layout& layout = bench->layout;
        ASSERT_EQ(pageRanges(layout), "p1[1-2 3-4] p2[5-6 7-8] p3[9-10 11-12]") << c.what;
        const std::string before = dumpLayoutPages(layout);
        const float height = layout.m_total_height;
        const float width = layout.m_total_width;
        layout.m_total_height = 0.0f;
        layout.m_total_width = 0.0f;
        // System 2 holds measures 5-6 and opens page 2. It comes back at its former size, so what
        // follows can keep its place; that is the condition for stopping early.
        layout.invalidateSystem(2);
        Score_log_capture log;
        EXPECT_TRUE(run(*bench)) << c.what;
        EXPECT_TRUE(logged(log, u"Pasteup: refreshed system 2")) << c.what;
        EXPECT_TRUE(logged(log, u"Pasteup: clean system 4")) << c.what;
        EXPECT_TRUE(logged(log, u"Pasteup: stopping after dirty region")) << c.what;
        EXPECT_FALSE(logged(log, u"Pasteup: clean system 5")) << c.what;
        EXPECT_EQ(dumpLayoutPages(layout), before) << c.what;
        // The page modes still take their totals from every page.
        EXPECT_FLOAT_EQ(layout.m_total_height, height) << c.what;
        EXPECT_FLOAT_EQ(layout.m_total_width, width) << c.what;
    }
}

TEST(PasteupDriver, StaleSystemsGoAndTheLaterPagesNameTheSystemsTheyHold)
{
    struct Case {
        const char* what;
        // Changes the layout after the first run and marks what it touched.
        std::function<void(Score_bench&)> change;
        const char* ranges;
        // False where the expected pages differ from those of a run from nothing. In the first row
        // the clean systems 7-8, 9-10 and 11-12 are kept with two measures though the limit is now
        // 3; a fresh run would give 7-9 and 10-12.
        bool same_as_fresh;
    };
    const Case cases[] = {
        // System 0 takes measure 3: the old 3-4 starts before the walk and
        // goes as stale, a new 4-6 is inserted, the old 5-6 goes too; the
        // clean 7-8 that starts page 2 as system 2 did must not stop the run,
        // since page 2 named the old 5-6 by that index.
        {"a system that gets one measure more",
         [](Score_bench& b) {
             b.layout.m_max_system_measures = 3;
             b.layout.invalidateSystem(0);
         },
         "p1[1-3 4-6] p2[7-8 9-10] p3[11-12]", false},
        {"every system rebuilt with one measure each",
         [](Score_bench& b) {
             // Every measure is dirty, so no old system survives: twelve systems of one measure,
             // two to a page on six pages, the same as a fresh run.
             b.layout.m_max_system_measures = 1;
             b.layout.invalidateMeasureRange(1, 12);
         },
         "p1[1-1 2-2] p2[3-3 4-4] p3[5-5 6-6] p4[7-7 8-8] p5[9-9 10-10] p6[11-11 12-12]", true},
    };
    for (const Case& c : cases) {
        auto bench = makeScore(12, 2);
        twoPerPage(*bench);
        c.change(*bench);
        Score_log_capture log;
        EXPECT_TRUE(run(*bench)) << c.what;
        EXPECT_TRUE(logged(log, u"Pasteup: inserted system 1")) << c.what;
        const Score_layout& layout = bench->layout;
        // Every system on exactly one page, each entry where its system is.
        std::vector<int> seen(layout.m_systems.size(), 0);
        for (const Score_page& page : layout.m_pages)
            for (const Score_page_system_info& entry : page.m_systems) {
                ASSERT_GE(entry.m_system_idx, 0) << c.what;
                ASSERT_LT(static_cast<std::size_t>(entry.m_system_idx), layout.m_systems.size()) << c.what;
                ++seen[static_cast<std::size_t>(entry.m_system_idx)];
                // The entry keeps its own copy of the system's top, so it must be written again
                // whenever the system moves.
                EXPECT_FLOAT_EQ(entry.m_top,
                                layout.m_systems[static_cast<std::size_t>(entry.m_system_idx)].m_bounds.top)
                    << c.what;
            }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << c.what;
        EXPECT_EQ(pageRanges(layout), c.ranges) << c.what;
        if (!c.same_as_fresh)
            continue;
        // The pages of the incremental run are saved as text before the records are cleared, so
        // they can be compared with the result of a full run.
        const std::string incremental = dumpLayoutPages(layout);
        bench->layout.m_pages.clear();
        bench->layout.m_systems.clear();
        run(*bench);
        EXPECT_EQ(incremental, dumpLayoutPages(bench->layout)) << c.what;
    }
}

TEST(PasteupDriver, DeletingTheLastMeasuresTrimsSystemsAndPages)
{
    auto bench = makeScore(12, 2);
    twoPerPage(*bench);
    // The same layout now shown with a score of 5 measures.
    auto shorter = makeScore(5, 2);
    // Measures 1-4 stay clean and keep systems 0 and 1. The walk rebuilds measure 5 as system 2
    // and then runs out of measures, which leaves the old fourth system and those after it to be
    // trimmed, along with page 3.
    bench->layout.invalidateFromMeasure(5);
    Score_log_capture log;
    EXPECT_TRUE(runPasteup(shorter->document, bench->layout, bench->canvas, false, false));
    EXPECT_TRUE(logged(log, u"Pasteup: trimming systems"));
    EXPECT_EQ(pageRanges(bench->layout), "p1[1-2 3-4] p2[5-5]");
    EXPECT_EQ(bench->layout.m_systems.size(), 3u);
    EXPECT_FLOAT_EQ(bench->layout.m_total_height, -bench->layout.m_pages[1].m_bottom + 100.0f);
}

// System 2 used to open page 2 and is clean, but on the taller page it follows system 1 on page 1.
// The walk must therefore not stop at it, and the old page 2 goes although there are still four
// systems.
TEST(PasteupDriver, FewerSystemsOnTheLastPageDropTheLaterPages)
{
    // Pages that would list systems placed elsewhere go even when the
    // system count stays.
    auto bench = makeScore(8, 2);
    twoPerPage(*bench);
    ASSERT_EQ(pageRanges(bench->layout), "p1[1-2 3-4] p2[5-6 7-8]");
    bench->layout.m_page_height = kTallPage;
    bench->layout.invalidateSystem(0);
    bench->layout.invalidateSystem(3);
    EXPECT_TRUE(run(*bench));
    EXPECT_EQ(pageRanges(bench->layout), "p1[1-2 3-4 5-6 7-8]");
    EXPECT_EQ(bench->layout.m_pages.size(), 1u);
}

// The break stands at measure 3, which would otherwise begin the second system of page 1. In the
// two page modes and on screen, page 1 therefore ends after measures 1-2; the strip has a single
// page and pays no attention to it.
TEST(PasteupDriver, ForceBreakOfPageInEachPageMode)
{
    struct Case {
        const char* what;
        std::uint32_t page_mode;
        bool short_page;
        const char* ranges;
    };
    const Case cases[] = {
        {"pages down: a new page though the system fits", kPageModeDown, false, "p1[1-2] p2[3-4 5-6]"},
        {"pages across: a new page though the system fits", kPageModeAcross, false, "p1[1-2] p2[3-4 5-6]"},
        {"continuous: ignored", kPageModeContinuous, false, "p1[1-1 2-2 3-3 4-4 5-5 6-6]"},
        {"screen: a system that does not fit stays", kPageModeScreen, true, "p1[1-2] p2[3-4 5-6]"},
    };
    for (const Case& c : cases) {
        auto bench = makeScore(6, 2, [](Score_bench& b) { b.add(0, 3, pageBreak()); });
        bench->layout.m_page_mode = c.page_mode;
        // Both measure limits are 2, so the screen row has systems of the same length as the page
        // rows.
        bench->layout.m_screen_system_measures = 2;
        if (c.short_page)
            bench->layout.m_page_height = 1.0f;
        EXPECT_TRUE(run(*bench)) << c.what;
        EXPECT_EQ(pageRanges(bench->layout), c.ranges) << c.what;
    }
}

TEST(PasteupDriver, PagesAcrossLieSideBySide)
{
    auto bench = makeScore(8, 2);
    // The mode is set before twoPerPage, so both of its runs place the pages across.
    bench->layout.m_page_mode = kPageModeAcross;
    twoPerPage(*bench);
    const Score_page& first = bench->layout.m_pages.at(0);
    const Score_page& second = bench->layout.m_pages.at(1);
    EXPECT_FLOAT_EQ(second.m_top, first.m_top);
    EXPECT_FLOAT_EQ(second.m_left, first.m_right + 15.0f);
    // Here the last page's right edge decides the total width, as its bottom edge decides the
    // total height when pages go down.
    EXPECT_FLOAT_EQ(bench->layout.m_total_width, second.m_right + 50.0f);
}

TEST(PasteupDriver, FirstPageMarginOnPageZeroTopMarginAfter)
{
    auto bench = makeScore(8, 2);
    bench->layout.m_first_page_margin = 50.0f;
    bench->layout.m_top_margin = 20.0f;
    twoPerPage(*bench);
    // twoPerPage sizes the page without regard to margins. Another 50 makes room for the first
    // page's margin, so two systems fit there again; the second page, with a margin of 20, has 30
    // to spare.
    bench->layout.m_page_height += 50.0f;
    bench->layout.m_pages.clear();
    bench->layout.m_systems.clear();
    run(*bench);
    const Score_layout& layout = bench->layout;
    ASSERT_EQ(layout.m_pages.size(), 2u);
    EXPECT_FLOAT_EQ(layout.m_pages[0].m_top_margin, 50.0f);
    EXPECT_FLOAT_EQ(layout.m_pages[1].m_top_margin, 20.0f);
    // The margin comes off the page top: -25 - 50 = -75. Later pages take the smaller top margin,
    // here 20 below their own top.
    EXPECT_FLOAT_EQ(layout.m_systems[0].m_bounds.top, -25.0f - 50.0f);
    EXPECT_FLOAT_EQ(layout.m_systems[2].m_bounds.top, layout.m_pages[1].m_top - 20.0f);
}

TEST(PasteupDriver, UserSystemDistanceSetsTheGapAlsoAtAPageTop)
{
    // The distance is given in staff spaces and the index counts systems from zero. At a space of
    // 5, 6 spaces become 30 units above system 1 and 4 spaces become 20 above system 2.
    const auto formatting = [](std::uint32_t system_index, float spaces) {
        Core_packet packet(PACKET_SYSTEM_FORMATTING);
        EXPECT_EQ(packet.setUInt32(PROP_LAYOUT_ID, 0), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_PART_ID, 0), kPacketOk);
        EXPECT_EQ(packet.setUInt32(PROP_SYSTEM_INDEX, system_index), kPacketOk);
        EXPECT_EQ(packet.setFloat(PROP_SYSTEM_DISTANCE, spaces), kPacketOk);
        return packet;
    };
    auto bench = makeScore(8, 2);
    twoPerPage(*bench);
    // The wider gaps need room: system 1 takes 20 more than the normal gap of 10, and system 2
    // takes 20 at a page top, where there is usually no gap. The additional 40 covers either page,
    // so the page breaks stay where they were.
    bench->layout.m_page_height += 40.0f;
    bench->document.headerPackets().pushBack(formatting(1, 6.0f));
    bench->document.headerPackets().pushBack(formatting(2, 4.0f));
    bench->layout.m_pages.clear();
    bench->layout.m_systems.clear();
    run(*bench);
    const Score_layout& layout = bench->layout;
    ASSERT_EQ(pageRanges(layout), "p1[1-2 3-4] p2[5-6 7-8]");
    EXPECT_FLOAT_EQ(layout.m_systems[1].m_bounds.top, layout.m_systems[0].m_bounds.bottom - 30.0f);
    // System 2 opens page 2, where the usual gap is dropped, but a distance set by the user still
    // counts. System 3 has no packet and falls back to kGap.
    EXPECT_FLOAT_EQ(layout.m_systems[2].m_bounds.top, layout.m_pages[1].m_top - 20.0f);
    EXPECT_FLOAT_EQ(layout.m_systems[3].m_bounds.top, layout.m_systems[2].m_bounds.bottom - kGap);
}

// The run leaves its mark on the layout it is given: the page mode becomes across and a single
// system remains, while the old pages stay. A caller that needs its layout afterwards should pass
// a copy.
TEST(PasteupDriver, FirstSystemOnlyBuildsOneSystemAcrossAndNeverTrims)
{
    auto bench = makeScore(8, 2);
    twoPerPage(*bench);
    EXPECT_TRUE(run(*bench, true));
    EXPECT_EQ(bench->layout.m_systems.size(), 1u);
    EXPECT_EQ(bench->layout.m_page_mode, kPageModeAcross);
    EXPECT_EQ(bench->layout.m_pages.size(), 2u) << "no trim";
    EXPECT_EQ(bench->layout.m_systems[0].m_last_marker, 2);
}

TEST(PasteupDriver, AScoreThatLostEveryMeasureKeepsNoStaleSystemOrPage)
{
    auto bench = makeScore(4, 2);
    ASSERT_TRUE(run(*bench));
    ASSERT_EQ(bench->layout.m_systems.size(), 2u);
    Core_packet_list& meta = bench->document.metapart().packetList();
    // The first node is fetched anew on each turn, because the one just erased must not be used
    // again.
    while (meta.firstNode() != meta.endNode())
        meta.erase(meta.firstNode());
    // The packets were erased directly from the list, so the marker cache has to be rebuilt by
    // hand before the next run counts the measures.
    bench->document.metapart().rebuildMarkerCache();
    bench->layout.invalidateFromMeasure(1);
    // False means that no system was laid out, but the run still removes the old systems and pages
    // and resets the total height. A caller must not read false as "the layout is unchanged".
    EXPECT_FALSE(run(*bench));
    EXPECT_TRUE(bench->layout.m_systems.empty());
    EXPECT_TRUE(bench->layout.m_pages.empty());
    EXPECT_EQ(bench->layout.m_total_height, kResetTotalExtent);
}

TEST(PasteupDriver, EmptyMetapartReturnsFalseAndChangesNothing)
{
    // This bench has a part but no measures and a layout that was never filled, so unlike the
    // previous test there is nothing to remove either.
    Score_bench bench(0);
    bench.addPart(1, 1);
    bench.finishDocument();
    bench.layout.m_part_list = {1};
    bench.layout.m_page_width = kPageWidth;
    bench.layout.m_page_height = kTallPage;
    EXPECT_FALSE(runPasteup(bench.document, bench.layout, bench.canvas, false, false));
    EXPECT_TRUE(bench.layout.m_pages.empty());
    EXPECT_TRUE(bench.layout.m_systems.empty());
}

// The strip is one page that grows to the right. Its systems hold one measure each although the
// limit is 2, so six measures make six systems.
TEST(PasteupDriver, ContinuousStripHoldsEverySystemAtOneStaffHeight)
{
    auto bench = makeScore(6, 2);
    bench->layout.m_page_mode = kPageModeContinuous;
    EXPECT_TRUE(run(*bench));
    const Score_layout& layout = bench->layout;
    // The strip ends a system at every barline that nothing crosses.
    ASSERT_EQ(pageRanges(layout), "p1[1-1 2-2 3-3 4-4 5-5 6-6]");
    const Score_page& strip = layout.m_pages[0];
    EXPECT_TRUE(strip.m_strip);
    EXPECT_FLOAT_EQ(strip.m_top, 0.0f);
    EXPECT_FLOAT_EQ(strip.m_right, layout.m_systems.back().m_bounds.right + 30.0f);
    // Equal centres keep the staff lines at one height from system to system, so that the strip
    // reads as a single unbroken staff.
    for (const Score_system& system : layout.m_systems)
        EXPECT_FLOAT_EQ(system.m_staves.at(0).m_center, layout.m_systems[0].m_staves.at(0).m_center);
    EXPECT_FLOAT_EQ(layout.m_systems[1].m_bounds.left, layout.m_systems[0].m_bounds.right)
        << "systems follow each other to the right";
    // The header drawn at the view's left edge was built from the first
    // system and makes the strip's left margin.
    Score_system& header = bench->layout.continuousHeaderSystem();
    ASSERT_EQ(header.m_staves.size(), 1u);
    EXPECT_FALSE(header.m_frames.empty());
    // The left margin is 5 plus the width of the header system, so the first notes begin to the
    // right of the header drawn over the strip.
    EXPECT_FLOAT_EQ(strip.m_left_margin, 5.0f + header.m_bounds.right - header.m_bounds.left);
    EXPECT_FLOAT_EQ(strip.m_top_margin, 32.0f);
    EXPECT_FLOAT_EQ(layout.m_total_width, strip.m_right + 100.0f);
    EXPECT_FLOAT_EQ(layout.m_total_height, -strip.m_bottom + 100.0f);
}

TEST(PasteupDriver, AnExportCopyLeavesTheWindowsDocumentAndLayout)
{
    auto bench = makeScore(8, 2, [](Score_bench& b) { b.add(1, 2, item(PACKET_TEXT, 1)); });
    twoPerPage(*bench);
    const std::vector<Core_packet> packets = scorePackets(bench->document);
    const std::string pages = dumpLayoutPages(bench->layout);

    // The export's copies: the document, and the layout without its records,
    // paging down.
    Score_document document = bench->document;
    // The layout is copied through copyFrom, and the records are cleared in the copy. The run then
    // builds the copy from nothing while the window's layout keeps its pages.
    std::unique_ptr<Score_layout> layout = Score_layout::copyFrom(bench->layout);
    layout->m_pages.clear();
    layout->m_systems.clear();
    layout->m_page_mode = kPageModeDown;
    // A renumbered item shows whose packets the copy's run writes into.
    Score_part& part = *document.findPart(1);
    // The earlier runs already numbered the items, and numbers that exist are kept. Taking the
    // number off the text gives this run something to write, so packets shared with the window's
    // document would show the change there.
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_TEXT)
            node->m_packet.removeProperty(PROP_SCORE_OBJNUM);
    EXPECT_TRUE(runPasteup(document, *layout, bench->canvas, false, false));
    EXPECT_EQ(scorePackets(bench->document), packets) << "the window's document is untouched";
    EXPECT_NE(scorePackets(document), packets) << "the copy got its number";
    EXPECT_EQ(dumpLayoutPages(bench->layout), pages);
    EXPECT_EQ(dumpLayoutPages(*layout), pages);
}

TEST(PasteupDriver, StavesAreSetSmallerUntilEverySystemFitsItsPage)
{
    // Four parts, one system; the page's height a part of that system's
    // height at the layout's space of 5.
    struct Case {
        const char* what;
        float page_share;
        bool smaller;
        // At the least space a system still too tall carries on over pages.
        std::size_t pages;
        // Staves that still reach past their page's foot, told of.
        std::size_t past_foot;
    };
    const Case cases[] = {
        {"a page taller than the system keeps the space", 1.5f, false, 1, 0},
        {"a page of 0.6 of the system: staves set smaller until it fits", 0.6f, true, 1, 0},
        {"a page with no room: the least space, 2, and a staff to a page", 0.001f, true, 4, 4},
    };
    for (const Case& c : cases) {
        auto bench = makeScore(4, 4, [](Score_bench& b) {
            for (std::uint32_t part = 2; part <= 4; ++part) {
                b.addPart(part, 1);
                for (std::uint32_t m = 1; m <= 4; ++m)
                    b.add(part, m, notesAt(0, 1));
            }
        });
        Score_layout& layout = bench->layout;
        layout.m_part_list = {1, 2, 3, 4};
        layout.m_space_height = 5.0f;
        // 7.5 is 1.5 times the staff space of 5. The fit has to keep this ratio, which is checked
        // below with the new space.
        layout.m_title_gap = 7.5f;
        run(*bench);
        ASSERT_EQ(layout.m_systems.size(), 1u) << c.what;
        const float height = systemHeight(layout);
        // The page height comes from a system measured on a tall page. The records are then
        // cleared, so that the run before the fit sees the short page from the start.
        layout.m_page_height = c.page_share * height;
        layout.m_pages.clear();
        layout.m_systems.clear();
        run(*bench);
        // The return value says whether the staves were set smaller. It is also true in the last
        // row, where the space reached its floor and the staves still do not fit.
        EXPECT_EQ(fitStavesToPages(bench->document, layout, bench->canvas, false), c.smaller) << c.what;
        ASSERT_EQ(layout.m_pages.size(), c.pages) << c.what;
        ASSERT_EQ(layout.m_pages[0].m_systems.size(), 1u) << c.what;
        // With next to no page height, each of the four staves gets a page of its own and reaches
        // past its foot, so all 4 are counted and named in the warning. The other rows give 0 and
        // an empty warning.
        EXPECT_EQ(countStavesPastPageFoot(layout), c.past_foot) << c.what;
        const ustring warning = stavesPastPageFootWarning(layout);
        if (c.past_foot == 0)
            EXPECT_TRUE(warning.empty()) << c.what;
        else
            EXPECT_NE(warning.find(u" 4 staves are taller than their pages"), ustring::npos) << toUtf8(warning);
        const Score_page_system_info& placed = layout.m_pages[0].m_systems[0];
        if (!c.smaller) {
            EXPECT_FLOAT_EQ(layout.m_space_height, 5.0f) << c.what;
        } else if (c.page_share < 0.01f) {
            EXPECT_FLOAT_EQ(layout.m_space_height, 2.0f) << c.what;
        } else {
            // For a share of 0.6 the proportional space is 5 x 0.6 = 3. The result must lie below
            // 3 and above 2.7: small enough to fit, but not much smaller than needed.
            EXPECT_LT(layout.m_space_height, 5.0f * c.page_share) << c.what;
            EXPECT_GT(layout.m_space_height, 5.0f * c.page_share * 0.9f) << c.what;
            EXPECT_GE(placed.m_bottom, layout.m_pages[0].contentBottom()) << c.what;
            EXPECT_FLOAT_EQ(layout.m_title_gap, 1.5f * layout.m_space_height) << c.what;
        }
    }
}

namespace {

// One single-staff part and then two-staff parts, every staff in one
// bracket, two measures in one system; the page as tall as a share of that
// system's height.
std::unique_ptr<Score_bench> makeTallScore(std::uint32_t parts)
{
    // makeScore supplies part 1 with one staff, and the tweak adds parts with two, so there are 2
    // x parts - 1 staves; 12 parts give 23. The page keeps the tall height from makeScore, and
    // callers set their own after measuring.
    auto bench = makeScore(2, 2, [parts](Score_bench& b) {
        for (std::uint32_t part = 2; part <= parts; ++part) {
            b.addPart(part, 2);
            for (std::uint32_t m = 1; m <= 2; ++m) {
                b.add(part, m, notesAt(0, 1));
                b.add(part, m, notesAt(0, 2));
            }
        }
    });
    Score_layout& layout = bench->layout;
    // makeScore sets the part list to part 1 alone, so it is filled again here with all parts.
    // Giving the staves one bracket group makes a single bracket span the whole system, which
    // later has to be cut at the page edges.
    layout.m_part_list.clear();
    for (std::uint32_t part = 1; part <= parts; ++part) {
        layout.m_part_list.push_back(static_cast<std::int32_t>(part));
        for (Score_sys_staff& staff : bench->document.findPart(static_cast<std::int32_t>(part))->staves())
            staff.m_bracket_group = 1;
    }
    layout.m_show_brackets = ENUM_SHOW_BRACKETS_GROUPS;
    return bench;
}

float wholeSystemHeight(Score_bench& bench)
{
    Score_layout& layout = bench.layout;
    // The page height is put back, but the records are not: the layout is left without systems or
    // pages. Call this before the run under test, not after it.
    const float page = layout.m_page_height;
    layout.m_page_height = kTallPage;
    layout.m_pages.clear();
    layout.m_systems.clear();
    run(bench);
    const float height = systemHeight(layout);
    layout.m_page_height = page;
    layout.m_pages.clear();
    layout.m_systems.clear();
    return height;
}

std::vector<std::size_t> shownStaves(const Score_system& system)
{
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < system.m_staves.size(); ++i)
        if (!system.m_staves[i].m_is_hidden)
            shown.push_back(i);
    return shown;
}

// Every staff shown once in the systems of the two measures, each of them
// inside its page, whole parts to a page, the measures at the same x on
// every page, and each page's barlines and bracket over its own staves.
void expectEveryStaffOnceInsideItsPage(const Score_layout& layout, std::size_t staves, const std::string& what,
                                       bool whole_parts = true)
{
    // The ASSERT macros return from this helper only, so after a fatal failure here the calling
    // test still goes on.
    ASSERT_FALSE(layout.m_systems.empty()) << what;
    std::vector<int> seen(staves, 0);
    const Score_system& first = layout.m_systems.front();
    for (const Score_page& page : layout.m_pages)
        for (const Score_page_system_info& entry : page.m_systems) {
            const Score_system& system = layout.m_systems.at(static_cast<std::size_t>(entry.m_system_idx));
            const std::string where = what + ", system " + std::to_string(entry.m_system_idx);
            EXPECT_LE(entry.m_top, page.m_top) << where;
            // The bottom must not lie below the content's foot; as y grows upward, that means
            // greater or equal. The 0.01 allows for rounding in the sums of many staff heights.
            EXPECT_GE(entry.m_bottom, page.contentBottom() - 0.01f) << where;
            EXPECT_EQ(system.m_first_marker, 1) << where;
            EXPECT_EQ(system.m_last_marker, 2) << where;
            // A system on any page keeps entries for all staves and hides those shown elsewhere.
            // Staff indexes therefore mean the same on every page, and the checks below can
            // compare them.
            ASSERT_EQ(system.m_staves.size(), staves) << where;
            ASSERT_EQ(system.m_frames.size(), first.m_frames.size()) << where;
            for (std::size_t f = 0; f < system.m_frames.size(); ++f) {
                // The measures have to line up from page to page although different staves are
                // shown, so the widths must come from all the staves and not from those in sight.
                EXPECT_FLOAT_EQ(system.m_frames[f].m_x, first.m_frames[f].m_x) << where;
                EXPECT_FLOAT_EQ(system.m_frames[f].m_width, first.m_frames[f].m_width) << where;
            }
            const std::vector<std::size_t> shown = shownStaves(system);
            ASSERT_FALSE(shown.empty()) << where;
            // Last minus first plus one equals the number of staves only if none between them is
            // missing: 3, 4, 5 gives 3, while 3, 5 would give 3 against 2.
            EXPECT_EQ(shown.back() - shown.front() + 1, shown.size()) << where << ": one run of staves";
            for (const std::size_t i : shown)
                ++seen[i];
            // A part's staves stay together.
            if (whole_parts && shown.front() > 0) {
                // If the staff just above the first one shown had the same part, the page break
                // would have split that part.
                EXPECT_NE(system.m_staves[shown.front()].m_part_id, system.m_staves[shown.front() - 1].m_part_id)
                    << where;
            }
            std::size_t barlines = 0;
            std::size_t brackets = 0;
            for (const auto& connector : system.m_connectors) {
                if (dynamic_cast<const Score_con_barline*>(connector.get()) != nullptr)
                    ++barlines;
                if (const auto* bracket = dynamic_cast<const Score_con_bracket*>(connector.get())) {
                    ++brackets;
                    EXPECT_EQ(bracket->m_first_staff_idx, shown.front()) << where;
                    EXPECT_EQ(bracket->m_final_staff_idx, shown.back()) << where;
                }
                // A connector with staff number 0 is not tied to one staff, and a negative index
                // means its staff is not in the system; both are passed over. Others must belong
                // to a staff shown on this page.
                const std::int32_t own = system.findStaffIndex(connector->m_part_id, connector->m_staff_num);
                if (connector->m_staff_num != 0 && own >= 0) {
                    EXPECT_FALSE(system.m_staves[static_cast<std::size_t>(own)].m_is_hidden)
                        << where << ": a connector of a staff on another page";
                }
            }
            EXPECT_GE(barlines, 2u) << where;
            // A bracket joins several staves, so a page showing one staff has none.
            EXPECT_EQ(brackets, shown.size() > 1 ? 1u : 0u) << where;
        }
    for (std::size_t i = 0; i < staves; ++i)
        EXPECT_EQ(seen[i], 1) << what << ": staff " << i;
}

}  // namespace

TEST(PasteupDriver, ASystemTallerThanItsPageAtTheLeastSpaceCarriesOnOverPages)
{
    // Twelve parts, 23 staves; pages of about a third of the system.
    constexpr std::uint32_t kParts = 12;
    constexpr std::size_t kStaves = 2 * kParts - 1;
    struct Case {
        const char* what;
        // The staff space the score starts at; fitStavesToPages sets it
        // smaller when it is above the least.
        float space;
        float page_share;
        std::size_t least_pages;
        // False for pages lower than a two-staff part. Its staves then have to go to different
        // pages, and the check for whole parts would not hold.
        bool whole_parts;
    };
    const Case cases[] = {
        {"at the least space", kLeastStaffSpace, 0.35f, 3, true},
        {"staves set smaller first, then carried on", 5.0f, 0.14f, 3, true},
        {"pages of about two parts", kLeastStaffSpace, 0.18f, 5, true},
        {"pages smaller than a part part its staves", kLeastStaffSpace, 0.075f, 12, false},
    };
    for (const Case& c : cases) {
        auto bench = makeTallScore(kParts);
        Score_layout& layout = bench->layout;
        // The factor is the wanted space over the present one, so the score starts at c.space
        // whatever the layout's default is.
        scaleStaffSpaces(bench->document, layout, c.space / layout.m_space_height);
        // The height is measured at the starting space and divided back to the least space. At the
        // least space the divisor is 1; from 5 down to 2 it is 2.5. The share thus refers to the
        // system as it will be once the staves cannot shrink further.
        layout.m_page_height = c.page_share * wholeSystemHeight(*bench) / (c.space / kLeastStaffSpace);
        run(*bench);
        fitStavesToPages(bench->document, layout, bench->canvas, false);
        EXPECT_NEAR(layout.m_space_height, kLeastStaffSpace, 1e-3f) << c.what;
        EXPECT_GE(layout.m_pages.size(), c.least_pages) << c.what;
        // Each page holds one piece of the carried-on system, and each piece is a system record of
        // its own.
        EXPECT_EQ(layout.m_pages.size(), layout.m_systems.size()) << c.what;
        expectEveryStaffOnceInsideItsPage(layout, kStaves, c.what, c.whole_parts);
        EXPECT_EQ(countStavesPastPageFoot(layout), 0u) << c.what;
    }
}

// The pieces of a carried-on system depend on each other, since where one page ends decides where
// the next begins. Marking any of them dirty must therefore give the same pages as a run from
// nothing.
TEST(PasteupDriver, ACarriedOnSystemIsRebuiltWholeAsAFreshRunLaysItOut)
{
    constexpr std::uint32_t kParts = 12;
    struct Case {
        const char* what;
        std::function<void(Score_layout&)> change;
    };
    const Case cases[] = {
        {"its second page marked dirty", [](Score_layout& l) { l.invalidateSystem(1); }},
        {"its last page marked dirty", [](Score_layout& l) { l.invalidateSystem(l.m_systems.size() - 1); }},
        {"taller pages: fewer of them",
         [](Score_layout& l) {
             l.m_page_height *= 1.6f;
             l.invalidateMeasureRange(1, 2);
         }},
        {"pages that take it whole",
         [](Score_layout& l) {
             // All the pieces cover measures 1-2, so marking from measure 2 on touches each of
             // them although measure 1 is not named. One page is left, and the others have to go.
             l.m_page_height = kTallPage;
             l.invalidateFromMeasure(2);
         }},
        {"shorter pages: more of them",
         [](Score_layout& l) {
             // Just the first piece is marked. Its page now holds fewer staves, so the later
             // pieces must be built again as well and new ones added.
             l.m_page_height *= 0.6f;
             l.invalidateSystem(0);
         }},
    };
    for (const Case& c : cases) {
        auto bench = makeTallScore(kParts);
        Score_layout& layout = bench->layout;
        scaleStaffSpaces(bench->document, layout, kLeastStaffSpace / layout.m_space_height);
        // The system is measured at the least space, after the scaling. Pages of 0.3 of its height
        // need at least four pieces, above the three asserted below.
        layout.m_page_height = 0.3f * wholeSystemHeight(*bench);
        run(*bench);
        ASSERT_GE(layout.m_systems.size(), 3u) << c.what;
        c.change(layout);
        EXPECT_TRUE(run(*bench)) << c.what;
        const std::string incremental = dumpLayoutPages(layout);
        expectEveryStaffOnceInsideItsPage(layout, 2 * kParts - 1, c.what);
        layout.m_pages.clear();
        layout.m_systems.clear();
        run(*bench);
        EXPECT_EQ(incremental, dumpLayoutPages(layout)) << c.what;
    }
}

namespace {

// Page k's system built on its own with the staves [first, first + count)
// shown, put where the placed one is. Through a reuse of its own, which keeps
// no measures yet (every pass runs), as the driver builds a page: its system
// then holds the objects of the parts the window reaches only.
Score_system builtAlone(Score_bench& bench, const Score_meta_lists& lists, std::size_t k, std::size_t first,
                        std::size_t count)
{
    // A reuse carries measures from one page of a system to the next. An empty one makes this
    // build independent of the other pages, which is what the comparison needs.
    Score_pasteup_reuse fresh;
    Score_layout& layout = bench.layout;
    // A reference into the layout's systems: nothing in this function may add or remove systems
    // while it is in use. The new system is kept apart in `alone`.
    const Score_system& placed = layout.m_systems[k];
    Score_pasteup_params params;
    params.clear();
    params.setWidth(layout.m_page_width - (layout.m_left_margin + layout.m_right_margin));
    // These settings have to match what the driver gave the placed system: the same width, the
    // same first measure, and the first-system setting for index 0 alone. Any difference would
    // show up as a difference in layout.
    params.setFirstSystem(k == 0);
    params.startAt(static_cast<std::uint32_t>(placed.m_first_marker));
    params.setStaffWindow(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count));
    Score_system alone;
    alone.readSystemFormatting(layout, nullptr);
    pasteupSystem(params, bench.document, bench.canvas, layout, alone, lists, static_cast<std::uint32_t>(k), fresh);
    // The order matters. The staves are arranged first, then the bounds are computed from them,
    // and the finished system is moved to the top and left of the placed one. Without the move the
    // coordinates in two dumps would differ even for equal systems.
    alone.resetVertical();
    alone.layoutFrames(0.0f);
    alone.arrange(&bench.canvas, layout);
    alone.computeFullBounds(&bench.canvas, layout);
    alone.moveTo(placed.m_bounds.top);
    alone.layoutFrames(placed.m_bounds.left);
    return alone;
}

}  // namespace

// A page of a carried-on system takes every part that fits: with the next
// part's staves as well it would reach past its foot. Tall scores of many
// pages, where each page is first built with a window of staves shorter
// than the rest.
TEST(PasteupDriver, EachPageOfACarriedOnSystemTakesEveryPartThatFits)
{
    struct Case {
        std::uint32_t parts;
        float share;
        std::size_t least_pages;
    };
    // 40 parts make 79 staves and 60 parts make 119. The small shares spread them over many pages,
    // so the choice of how many staves to try is tested far from both ends of the score.
    for (const Case& c : {Case{40, 0.04f, 20}, Case{40, 0.1f, 8}, Case{60, 0.03f, 30}}) {
        const std::string what = std::to_string(c.parts) + " parts, share " + std::to_string(c.share);
        auto bench = makeTallScore(c.parts);
        Score_layout& layout = bench->layout;
        scaleStaffSpaces(bench->document, layout, kLeastStaffSpace / layout.m_space_height);
        layout.m_page_height = c.share * wholeSystemHeight(*bench);
        run(*bench);
        ASSERT_GE(layout.m_systems.size(), c.least_pages) << what;
        expectEveryStaffOnceInsideItsPage(layout, 2 * c.parts - 1, what);
        Score_meta_lists lists;
        lists.readMetaPacketLists(bench->document);
        // The last system is left out, since no further part follows that could have been added to
        // it.
        for (std::size_t k = 0; k + 1 < layout.m_systems.size(); ++k) {
            const Score_system& placed = layout.m_systems[k];
            const std::vector<std::size_t> shown = shownStaves(placed);
            ASSERT_FALSE(shown.empty()) << what << ", system " << k;
            // The next part's staves: up to the next part edge after the
            // first staff the page left out.
            std::size_t end = shown.back() + 1;
            const std::int32_t next_part = placed.m_staves.at(end).m_part_id;
            while (end < placed.m_staves.size() && placed.m_staves[end].m_part_id == next_part)
                ++end;
            const Score_system more = builtAlone(*bench, lists, k, shown.front(), end - shown.front());
            const Score_page& page = layout.m_pages.at(k);
            // Below the content's foot means a smaller y. The page with one more part must fail to
            // fit, or the driver ended it too early.
            EXPECT_LT(more.m_bounds.bottom, page.contentBottom()) << what << ", system " << k;
        }
    }
}

TEST(PasteupDriver, EachPageOfACarriedOnSystemIsThatPageBuiltAlone)
{
    // The pages after the first start from the measures the first built.
    for (const float share : {0.3f, 0.12f}) {
        auto bench = makeTallScore(12);
        Score_layout& layout = bench->layout;
        scaleStaffSpaces(bench->document, layout, kLeastStaffSpace / layout.m_space_height);
        layout.m_page_height = share * wholeSystemHeight(*bench);
        run(*bench);
        ASSERT_GE(layout.m_systems.size(), 3u) << share;
        Score_meta_lists lists;
        lists.readMetaPacketLists(bench->document);
        for (std::size_t k = 0; k < layout.m_systems.size(); ++k) {
            const Score_system& placed = layout.m_systems[k];
            const std::vector<std::size_t> shown = shownStaves(placed);
            ASSERT_FALSE(shown.empty()) << share << ", system " << k;
            // The shown staves form one run, so the first index and the distance to the last
            // describe the window completely.
            const Score_system alone = builtAlone(*bench, lists, k, shown.front(), shown.back() + 1 - shown.front());
            std::string expected;
            std::string got;
            // The same index is passed for both systems, so the texts can differ only through the
            // records themselves.
            dumpSystemRecords(alone, k, 0, expected);
            dumpSystemRecords(placed, k, 0, got);
            EXPECT_EQ(got, expected) << share << ", system " << k;
            // The staves of parts the page does not show hold no objects;
            // those it shows hold theirs.
            std::set<std::int32_t> shown_parts;
            // Whole parts are collected, not single staves: a part with one staff on this page and
            // one on another still has its objects built for both, as the check below expects.
            for (const std::size_t i : shown)
                shown_parts.insert(placed.m_staves[i].m_part_id);
            for (std::size_t i = 0; i < placed.m_staves.size(); ++i) {
                std::size_t objects = 0;
                // The objects are summed over all frames, so a staff passes with a single object
                // anywhere and a staff of another page must be empty in every measure.
                for (const Score_frame& frame : placed.m_frames)
                    objects += frame.m_boxes.at(i).m_objects.size();
                const bool own = shown_parts.count(placed.m_staves[i].m_part_id) != 0;
                if (own)
                    EXPECT_GT(objects, 0u) << share << ", system " << k << ", staff " << i;
                else
                    EXPECT_EQ(objects, 0u) << share << ", system " << k << ", staff " << i;
            }
        }
    }
}

TEST(PasteupDriver, ARunStoppedPastTheShownPageLeavesTheRestToTheNextRun)
{
    struct Case {
        const char* what;
        std::int32_t page_mode;
        bool tall;
    };
    const Case cases[] = {{"pages down", kPageModeDown, false},
                          {"pages across", kPageModeAcross, false},
                          {"a system carried on over pages", kPageModeDown, true}};
    for (const Case& c : cases) {
        // Both makers return the same pointer type. The tall score gives several pieces of one
        // system, the other six systems on three pages, so stopping is tested between systems and
        // within one.
        auto bench = c.tall ? makeTallScore(12) : makeScore(12, 2);
        Score_layout& layout = bench->layout;
        layout.m_page_mode = c.page_mode;
        if (c.tall) {
            scaleStaffSpaces(bench->document, layout, kLeastStaffSpace / layout.m_space_height);
            layout.m_page_height = 0.3f * wholeSystemHeight(*bench);
        } else {
            twoPerPage(*bench);
        }
        layout.m_pages.clear();
        layout.m_systems.clear();
        ASSERT_TRUE(run(*bench)) << c.what;
        const std::string whole = dumpLayoutPages(layout);
        const std::size_t pages = layout.m_pages.size();
        ASSERT_GE(pages, 3u) << c.what;
        // Copied by value, because the pages are cleared next and a reference would dangle.
        const Score_page first = layout.m_pages.front();

        // Only the first page is in sight.
        layout.m_pages.clear();
        layout.m_systems.clear();
        // A rectangle is given as left, bottom, width and height with y upward, so the lower edge
        // comes second and the height is top minus bottom.
        const TRect shown{first.m_left, first.m_bottom, first.m_right - first.m_left, first.m_top - first.m_bottom};
        ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << c.what;
        // Stopping early counts as success, so the return value does not tell that work is left.
        // The flag does, and needsPasteup stays true to make the caller run again.
        EXPECT_TRUE(layout.m_pasteup_unfinished) << c.what;
        EXPECT_EQ(layout.m_pages.size(), 1u) << c.what;
        EXPECT_TRUE(layout.needsPasteup()) << c.what;
        const Score_page& partial = layout.m_pages.front();
        EXPECT_EQ(partial.m_systems.size(), first.m_systems.size()) << c.what;
        EXPECT_FLOAT_EQ(partial.m_bottom, first.m_bottom) << c.what;

        // Then the next page; then the rest: the same layout as one run.
        // Half a page more in sight: the second page starts in it, the third past it.
        const float pageWidth = first.m_right - first.m_left, pageHeight = first.m_top - first.m_bottom;
        // The rectangle grows by half a page both downward and to the right, so it reaches the
        // second page in either page mode. The third page begins two page lengths away and stays
        // out of sight.
        const TRect two{first.m_left, first.m_bottom - 0.5f * pageHeight, 1.5f * pageWidth, 1.5f * pageHeight};
        ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &two)) << c.what;
        EXPECT_TRUE(layout.m_pasteup_unfinished) << c.what;
        EXPECT_EQ(layout.m_pages.size(), 2u) << c.what;
        // No rectangle is passed here, so the run goes on to the end and clears the flag. The text
        // must equal that of the single run, whatever the points where the work was interrupted.
        EXPECT_TRUE(run(*bench)) << c.what;
        EXPECT_FALSE(layout.m_pasteup_unfinished) << c.what;
        EXPECT_FALSE(layout.needsPasteup()) << c.what;
        EXPECT_EQ(layout.m_pages.size(), pages) << c.what;
        EXPECT_EQ(dumpLayoutPages(layout), whole) << c.what;

        // A layout with systems is laid out whole.
        layout.invalidateSystem(0);
        EXPECT_TRUE(layout.needsPasteup()) << c.what;
        EXPECT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << c.what;
        EXPECT_FALSE(layout.m_pasteup_unfinished) << c.what;
        EXPECT_FALSE(layout.needsPasteup()) << c.what;
        EXPECT_EQ(dumpLayoutPages(layout), whole) << c.what;
        // Asked again with nothing changed, nothing is left either.
        layout.setRebuildFlag(1);
        EXPECT_FALSE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << c.what;
        EXPECT_FALSE(layout.needsPasteup()) << c.what;
    }
}
