// Score_layout's page texts found by rectangle and by selection record: the
// boxes are relative to their page's left and bottom edges, edges touch, and
// a page index past the pages finds nothing.
#include "score/layout/score_layout.h"

#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds one text in page coordinates, measured from the page's left and bottom edges. A TRect
// here is x, y, width, height, so {100, 700, 100, 20} covers x 100..200 and y 700..720. The format
// rectangle is the handle that a search reports separately from the box.
Score_page_text pageText(std::uint32_t objnum, TRect bounds, TRect format)
{
    Score_page_text text;
    text.m_text = u"text";
    text.m_objnum = objnum;
    text.m_bounds = bounds;
    text.m_fmtpush_rect = format;
    return text;
}

// Two pages side by side, left edges 30 and 657, bottoms -767: page 0 holds
// text 1 (box 100..200 x 700..720, handle 202..214 x 700..716) and text 2;
// page 1 holds a second text with objnum 1 and text 3.
void twoPages(Score_layout& layout)
{
    for (int i = 0; i < 2; ++i) {
        Score_page page;
        // Gives left edges 30 and 657 and right edges 642 and 1269, so a strip 15 wide between the
        // pages belongs to neither.
        page.m_left = 30.0f + 627.0f * static_cast<float>(i);
        page.m_right = page.m_left + 612.0f;
        page.m_top = -25.0f;
        // Layout y is the page y plus this bottom edge: a box at page y 700 sits at 700 - 817 =
        // -117. The rectangles in the tests depend on this value.
        page.m_bottom = -817.0f;
        page.m_page_index = i;
        layout.m_pages.push_back(page);
    }
    // Objnum 1 occurs on both pages, so an objnum names a text only together with a page index.
    // The lookup test also relies on objnum 1 being the first text of each page.
    layout.m_pages[0].m_texts = {pageText(1, {100, 700, 100, 20}, {202, 700, 12, 16}),
                                 pageText(2, {100, 20, 50, 10}, {152, 20, 8, 10})};
    layout.m_pages[1].m_texts = {pageText(1, {300, 700, 40, 20}, {342, 700, 8, 12}),
                                 pageText(3, {10, 10, 20, 10}, {32, 10, 8, 10})};
}

// "page:objnum/objsub" for each selection.
std::vector<std::string> found(const std::vector<Score_selection>& selections)
{
    std::vector<std::string> out;
    for (const Score_selection& s : selections)
        out.push_back(std::to_string(s.m_page_idx) + ":" + std::to_string(s.m_packet_objnum) + "/" +
                      std::to_string(s.m_screen_objsub));
    return out;
}

// The expected lists fix the order of the results too: by page, then by text, with the box (objsub
// 1) before its handle (objsub 2). In the last case y runs -800..-750, which meets text 2 at
// -797..-787 and text 3 at -807..-797 but neither of the upper texts at -117.
TEST(LayoutPageTexts, RectanglesFindTextsAndHandlesOnTheirPages)
{
    Score_layout layout;
    twoPages(layout);
    // Page 0's text 1 spans x 130..230 and y -117..-97 on the layout; its
    // handle x 232..244, y -117..-101.
    const struct {
        const char* what;
        TRect rect;
        std::vector<std::string> expected;
    } cases[] = {
        {"inside the box only", {150, -110, 10, 5}, {"0:1/1"}},
        {"touching the box's right edge", {230, -100, 1, 1}, {"0:1/1"}},
        {"the gap between box and handle", {230.5f, -110, 1, 1}, {}},
        {"the handle only", {235, -105, 2, 2}, {"0:1/2"}},
        {"box and handle", {200, -110, 40, 5}, {"0:1/1", "0:1/2"}},
        {"page coordinates without the page's offset find nothing there", {150, 705, 10, 5}, {}},
        {"a text on the second page", {957, -110, 5, 5}, {"1:1/1"}},
        {"across both pages' lower texts", {0, -800, 2000, 50}, {"0:2/1", "0:2/2", "1:3/1", "1:3/2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Score_selection> selections;
        // The return value must agree with the list: true exactly when at least one selection was
        // added.
        EXPECT_EQ(layout.pageTextsInRect(c.rect, selections), !c.expected.empty());
        EXPECT_EQ(found(selections), c.expected);
    }
}

TEST(LayoutPageTexts, ASelectionRecordNamesAHeaderPacketOnItsPage)
{
    Score_layout layout;
    twoPages(layout);
    std::vector<Score_selection> selections;
    const Score_log_capture log;
    // Page 1's text 1 starts at x 657 + 300 = 957, so the rectangle begins on its left edge and
    // ends well before its handle at 999.
    ASSERT_TRUE(layout.pageTextsInRect({957, -110, 5, 5}, selections));
    ASSERT_EQ(selections.size(), 1u);
    const Score_selection& s = selections[0];
    EXPECT_EQ(s.m_sel_type, kSelectionHeaderPacket);
    // A page text has no place in the music, so both ends of the record hold the same position,
    // 0/1 with no marker or grace number.
    for (const Score_pos& pos : {s.m_from_pos, s.m_to_pos}) {
        EXPECT_EQ(pos.m_marker, 0u);
        EXPECT_EQ(pos.m_count, 0u);
        EXPECT_EQ(pos.m_divis, 1u);
        EXPECT_EQ(pos.m_grace_num, 0u);
    }
    EXPECT_FALSE(s.m_lox.m_is_valid);
    EXPECT_EQ(s.m_screen_objnum, 1u);
    EXPECT_EQ(s.m_packet_objsub, 1u);
    EXPECT_EQ(s.m_score_obj_type, 1);
    EXPECT_EQ(s.m_page_idx, 1);
    const std::vector<std::u16string> texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Found page text item by bounds rectangle, objnum=1"),
              texts.end());
}

// findPageText copies the text out, while pageTextAt points into the layout's own page. Both must
// agree on every case.
TEST(LayoutPageTexts, LookUpsBySelectionTakeThePageThenTheObjnum)
{
    Score_layout layout;
    twoPages(layout);
    const struct {
        const char* what;
        std::int32_t page;
        std::uint32_t objnum;
        bool found;
        float x;  // the found text's box x
        bool logged;
    } cases[] = {
        {"objnum 1 on page 0", 0, 1, true, 100, false},
        {"the same objnum on page 1 is that page's text", 1, 1, true, 300, false},
        {"an objnum the page lacks", 0, 3, false, 0, false},
        {"a page index equal to the page count", 2, 1, false, 0, true},
        {"a negative page index", -1, 1, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_selection selection;
        selection.m_page_idx = c.page;
        selection.m_packet_objnum = c.objnum;
        const Score_log_capture log;
        Score_page_text copy;
        EXPECT_EQ(layout.findPageText(selection, copy), c.found);
        Score_page_text* text = layout.pageTextAt(selection);
        EXPECT_EQ(text != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(copy.m_bounds.x, c.x);
            // Holds only because each found case names the first text of its page; a case for a
            // later text needs its own index here.
            EXPECT_EQ(text, &layout.m_pages[c.page].m_texts[0]);
            EXPECT_EQ(copy.m_fmtpush_rect.x, text->m_fmtpush_rect.x) << "every member copied";
        }
        const std::vector<std::u16string> texts = log.texts();
        // Each of the two lookups logs a bad page index once, hence 2. A valid page that merely
        // lacks the objnum logs nothing.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), u"startPgtextEditor: page index out of range"),
                  c.logged ? 2 : 0);
    }
}

}  // namespace
