// Score_layout: the page texts placed on its pages, found by rectangle and
// by selection record. Read only; callers hold the lock when a paste-up may
// run on another thread.
#include "score/layout/score_layout.h"

#include "util/log.h"

namespace {

// A page text selected by its box (objsub 1) or by its formatting handle (2).
constexpr std::uint16_t kPageTextObjsub = 1;
constexpr std::uint16_t kPageTextFormatObjsub = 2;
constexpr std::int32_t kPageTextObjType = 1;

// rect moved by the page's left and bottom edges meets other; edges touch.
bool meetsOnPage(const TRect& rect, const Score_page& page, const TRect& other)
{
    // Only rect is shifted by the page's edges; other is compared as it stands. With m_left 100, a
    // rect at x 10 and width 50 spans 110 to 160, so an other that starts at 160 still meets it.
    const float x = page.m_left + rect.x;
    const float y = page.m_bottom + rect.y;
    // The closed comparisons let an other of zero width and height work as a point test.
    return x <= other.x + other.width && x + rect.width >= other.x && y <= other.y + other.height &&
           y + rect.height >= other.y;
}

// Both kinds of selection carry the same packet object and packet objsub; only m_screen_objsub
// tells the box from the formatting handle.
Score_selection pageTextSelection(const Score_page_text& text, std::uint32_t page_index, std::uint16_t objsub)
{
    Score_selection selection;
    selection.m_sel_type = kSelectionHeaderPacket;
    selection.m_from_pos = Score_pos(0, 0, 1, 0);
    selection.m_to_pos = Score_pos(0, 0, 1, 0);
    selection.m_part_id = 0;
    selection.m_staff_num = 0;
    selection.m_packet_objnum = text.m_objnum;
    selection.m_screen_objnum = text.m_objnum;
    selection.m_packet_objsub = kPageTextObjsub;
    selection.m_screen_objsub = objsub;
    selection.m_score_obj_type = kPageTextObjType;
    selection.m_page_idx = static_cast<std::int32_t>(page_index);
    return selection;
}

}  // namespace

// Appends to selections without clearing it, in page order and then text order. One text can add
// two entries, its box first and then its handle. False means that nothing was appended.
bool Score_layout::pageTextsInRect(const TRect& rect, std::vector<Score_selection>& selections) const
{
    bool any = false;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const Score_page& page = m_pages[i];
        const auto index = static_cast<std::uint32_t>(i);
        for (const Score_page_text& text : page.m_texts) {
            if (meetsOnPage(text.m_bounds, page, rect)) {
                logMessage(kLogUI, u"Found page text item by bounds rectangle, objnum=%u", text.m_objnum);
                selections.push_back(pageTextSelection(text, index, kPageTextObjsub));
                any = true;
            }
            if (meetsOnPage(text.m_fmtpush_rect, page, rect)) {
                logMessage(kLogUI, u"Found page text formatting by bounds rectangle, objnum=%u", text.m_objnum);
                selections.push_back(pageTextSelection(text, index, kPageTextFormatObjsub));
                any = true;
            }
        }
    }
    return any;
}

// On a miss, text keeps what the caller had in it.
bool Score_layout::findPageText(const Score_selection& selection, Score_page_text& text) const
{
    const Score_page_text* found = pageTextAt(selection);
    if (found == nullptr)
        return false;
    text = *found;
    return true;
}

// Uses only the page index and m_packet_objnum, so a box selection and a handle selection lead to
// the same text. If an object number occurs twice on a page, the first one wins. The result points
// into m_pages and is good only while that element stays in place.
const Score_page_text* Score_layout::pageTextAt(const Score_selection& selection) const
{
    if (selection.m_page_idx < 0 || static_cast<std::size_t>(selection.m_page_idx) >= m_pages.size()) {
        logMessage(kLogErrors, u"startPgtextEditor: page index out of range");
        return nullptr;
    }
    for (const Score_page_text& text : m_pages[static_cast<std::size_t>(selection.m_page_idx)].m_texts)
        if (text.m_objnum == selection.m_packet_objnum)
            return &text;
    return nullptr;
}

Score_page_text* Score_layout::pageTextAt(const Score_selection& selection)
{
    // The cast to const picks the other overload; without it this method would call itself without
    // end. Dropping const afterwards is legal because this object is not const here.
    return const_cast<Score_page_text*>(static_cast<const Score_layout&>(*this).pageTextAt(selection));
}
