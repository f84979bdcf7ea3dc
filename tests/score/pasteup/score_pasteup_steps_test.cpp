// The paste-up laid out in steps, each run stopped past a growing shown area
// as the window lays out a score after its first paint: the steps together
// give the layout of one run, and no step builds again what one before it
// laid out.
#include "score/layout/score_page.h"
#include "score/layout/score_pages_dump.h"
#include "score/layout/score_records_dump.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pasteup_test;

namespace {

constexpr float kPageWidth = 800.0f;
constexpr float kTallPage = 100000.0f;
// Between systems: 10 page units at space 5.
constexpr float kSystemSpacing = 2.0f;
constexpr float kGap = 10.0f;

struct Score_case {
    const char* what;
    std::uint32_t measures;
    // 0: as many measures as the width takes.
    std::uint32_t per_system;
    std::uint32_t systems_per_page;
    std::int32_t page_mode;
    // Notes in measure m: 1 + (m * varied) % 4, so that widths differ.
    std::uint32_t varied;
};

std::unique_ptr<Score_bench> makeScore(const Score_case& c)
{
    auto bench = std::make_unique<Score_bench>(c.measures);
    bench->addPart(1, 1);
    for (std::uint32_t m = 1; m <= c.measures; ++m) {
        const std::uint32_t notes = 1 + (m * c.varied) % 4;
        for (std::uint32_t n = 0; n < notes; ++n)
            bench->add(1, m, notesAt(n, 1));
    }
    bench->finishDocument();
    Score_layout& layout = bench->layout;
    layout.m_part_list = {1};
    layout.m_max_system_measures = c.per_system;
    layout.m_page_width = kPageWidth;
    layout.m_page_height = kTallPage;
    layout.m_system_spacing = kSystemSpacing;
    layout.m_left_margin = 0.0f;
    layout.m_right_margin = 0.0f;
    layout.m_top_margin = 0.0f;
    layout.m_first_page_margin = 0.0f;
    layout.m_bottom_margin = 0.0f;
    layout.m_page_mode = c.page_mode;
    // Pages that hold the case's count of the tallest system.
    runPasteup(bench->document, layout, bench->canvas, false, false);
    float tallest = 0.0f;
    for (const Score_system& system : layout.m_systems)
        tallest = std::max(tallest, system.m_bounds.top - system.m_bounds.bottom);
    layout.m_page_height = static_cast<float>(c.systems_per_page) * (tallest + kGap) + 1.0f;
    return bench;
}

void clearLayout(Score_layout& layout)
{
    layout.m_pages.clear();
    layout.m_systems.clear();
}

// The pages with their systems, then every system's records.
std::string layoutDump(const Score_layout& layout)
{
    std::string out = dumpLayoutPages(layout);
    for (std::size_t k = 0; k < layout.m_systems.size(); ++k)
        dumpSystemRecords(layout.m_systems[k], k, 0, out);
    return out;
}

// Every measure in exactly one system, in order.
void expectEveryMeasureOnce(const Score_layout& layout, std::uint32_t measures, const std::string& where)
{
    std::int32_t next = 1;
    for (const Score_page& page : layout.m_pages) {
        for (const Score_page_system_info& entry : page.m_systems) {
            const Score_system& system = layout.m_systems.at(static_cast<std::size_t>(entry.m_system_idx));
            EXPECT_EQ(system.m_first_marker, next) << where << ", page " << page.m_page_number;
            next = system.m_last_marker + 1;
        }
    }
    EXPECT_EQ(next, static_cast<std::int32_t>(measures) + 1) << where;
}

// From the first page through page `pages` of the whole layout.
TRect pagesInSight(const std::vector<Score_page>& whole, std::size_t pages)
{
    const Score_page& first = whole.front();
    const Score_page& last = whole.at(std::min(pages, whole.size()) - 1);
    return TRect{first.m_left, last.m_bottom, last.m_right - first.m_left, first.m_top - last.m_bottom};
}

bool logged(const Score_log_capture& log, const std::string& text)
{
    const std::u16string wide(text.begin(), text.end());
    const std::vector<std::u16string> texts = log.texts();
    return std::find(texts.begin(), texts.end(), wide) != texts.end();
}

const Score_case kScores[] = {
    {"two systems a page, pages down", 24, 2, 2, kPageModeDown, 0},
    {"one system a page, pages across", 15, 3, 1, kPageModeAcross, 0},
    {"measures of differing widths, the last systems shared out", 61, 0, 3, kPageModeDown, 3},
};

}  // namespace

TEST(PasteupSteps, StepsOfOneThreeAndAllPagesGiveTheLayoutOfOneRun)
{
    for (const Score_case& c : kScores) {
        auto bench = makeScore(c);
        Score_layout& layout = bench->layout;
        clearLayout(layout);
        ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false)) << c.what;
        const std::vector<Score_page> whole = layout.m_pages;
        const std::string expected = layoutDump(layout);
        ASSERT_GE(whole.size(), 4u) << c.what;
        expectEveryMeasureOnce(layout, c.measures, c.what);

        for (const std::size_t step : {std::size_t{1}, std::size_t{3}, whole.size()}) {
            const std::string where = std::string(c.what) + ", steps of " + std::to_string(step) + " pages";
            clearLayout(layout);
            std::size_t runs = 0;
            do {
                ++runs;
                const std::size_t laid_out = layout.m_systems.size();
                const TRect shown = pagesInSight(whole, runs * step);
                ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << where;
                const auto first_built =
                    std::min_element(layout.m_rebuilt_systems.begin(), layout.m_rebuilt_systems.end());
                ASSERT_NE(first_built, layout.m_rebuilt_systems.end()) << where << ", run " << runs;
                EXPECT_GE(*first_built, laid_out)
                    << where << ", run " << runs << ": built again a system laid out before";
                if (layout.m_pasteup_unfinished) {
                    EXPECT_EQ(layout.m_pages.size(), runs * step) << where << ", run " << runs;
                }
            } while (layout.m_pasteup_unfinished && runs <= whole.size());
            EXPECT_FALSE(layout.m_pasteup_unfinished) << where;
            EXPECT_FALSE(layout.needsPasteup()) << where;
            EXPECT_EQ(runs, (whole.size() + step - 1) / step) << where;
            EXPECT_EQ(layoutDump(layout), expected) << where;
            expectEveryMeasureOnce(layout, c.measures, where);
        }
    }
}

// The system a stopped run kept is placed by the next one; asked for a
// rebuild in between (an edit to its measures marks no system yet), the next
// run builds it again.
TEST(PasteupSteps, ARebuildAskedBetweenStepsBuildsTheKeptSystemAgain)
{
    for (const bool edited : {false, true}) {
        auto bench = makeScore(kScores[0]);
        Score_layout& layout = bench->layout;
        clearLayout(layout);
        runPasteup(bench->document, layout, bench->canvas, false, false);
        const std::vector<Score_page> whole = layout.m_pages;
        const std::string expected = layoutDump(layout);

        clearLayout(layout);
        const TRect first = pagesInSight(whole, 1);
        ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &first)) << edited;
        ASSERT_TRUE(layout.m_pasteup_unfinished) << edited;
        const std::size_t laid_out = layout.m_systems.size();
        if (edited)
            layout.invalidateFromMeasure(static_cast<std::uint32_t>(layout.m_systems.back().m_last_marker) + 1);

        const Score_log_capture log;
        const TRect two = pagesInSight(whole, 2);
        ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &two)) << edited;
        EXPECT_EQ(logged(log, "Pasteup: kept system " + std::to_string(laid_out)), !edited) << edited;
        ASSERT_FALSE(layout.m_rebuilt_systems.empty()) << edited;
        // Built again, the last system placed is built with it.
        EXPECT_EQ(layout.m_rebuilt_systems.front(), edited ? laid_out - 2 : laid_out) << edited;
        runPasteup(bench->document, layout, bench->canvas, false, false);
        EXPECT_EQ(layoutDump(layout), expected) << edited;
    }
}

// An edit on the first page between steps, laid out alone (as a window lays
// out a click while the rest is still to come) or with the first page in
// sight: it rebuilds the first page's systems, the layout stays
// unfinished, and the steps after it lay out the rest as one run would.
TEST(PasteupSteps, AnEditBetweenStepsLeavesTheRestToTheSteps)
{
    for (const Score_case& c : kScores) {
        for (const std::size_t before : {std::size_t{1}, std::size_t{2}}) {
            for (const bool alone : {true, false}) {
                const std::string where = std::string(c.what) + ", edit after " + std::to_string(before) + " pages" +
                                          (alone ? ", laid out alone" : ", first page in sight");
                auto bench = makeScore(c);
                Score_layout& layout = bench->layout;
                clearLayout(layout);
                runPasteup(bench->document, layout, bench->canvas, false, false);
                const std::vector<Score_page> whole = layout.m_pages;
                const std::string expected = layoutDump(layout);
                const std::string expectedPages = dumpLayoutPages(layout);

                clearLayout(layout);
                for (std::size_t step = 1; step <= before; ++step) {
                    const TRect shown = pagesInSight(whole, step);
                    ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << where;
                }
                ASSERT_TRUE(layout.m_pasteup_unfinished) << where;
                const std::size_t laid_out = layout.m_systems.size();
                layout.invalidateFromMeasure(1);
                const TRect first = pagesInSight(whole, 1);
                ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, alone ? nullptr : &first))
                    << where;
                if (before > 1 || !alone) {
                    EXPECT_TRUE(layout.m_pasteup_unfinished) << where;
                    const std::size_t first_page_systems = whole.front().m_systems.size();
                    // The first page's, and at most the system the next step
                    // places first, kept for it.
                    for (const std::uint32_t k : layout.m_rebuilt_systems)
                        EXPECT_LE(k, first_page_systems) << where << ": rebuilt a system past the first page";
                }

                std::size_t runs = 0;
                while (layout.m_pasteup_unfinished && runs++ <= whole.size()) {
                    const TRect shown = pagesInSight(whole, layout.m_pages.size() + 1);
                    ASSERT_TRUE(runPasteup(bench->document, layout, bench->canvas, false, false, &shown)) << where;
                }
                EXPECT_FALSE(layout.m_pasteup_unfinished) << where;
                EXPECT_FALSE(layout.needsPasteup()) << where;
                EXPECT_GE(layout.m_systems.size(), laid_out) << where;
                EXPECT_EQ(dumpLayoutPages(layout), expectedPages) << where;
                EXPECT_TRUE(layoutDump(layout) == expected) << where << ": the systems differ from one run's";
                expectEveryMeasureOnce(layout, c.measures, where);
            }
        }
    }
}
