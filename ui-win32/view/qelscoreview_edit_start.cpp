// The start of in-place editing: the edit box over a text object or a page
// text, sized and placed at the zoom. Window thread only.
#include "ui-win32/view/qelscoreview_edit_box.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score_tools/score_text_helpers.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/entry/ui_inplace.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>

namespace {

// Opens the text control over a text object or a page text. Both starts first resolve the
// selection and give up while nothing has changed, then work out a box wider than the text so
// there is room to type. The control is then created, given its font, placed and filled, in that
// order. The box and the start flag go into the UI state, and the inserted object's state id into
// the edit box, before initInplaceEditing runs. The control is shown only once that call succeeds.
constexpr float kEditLeast = 13.0f;
constexpr float kEditGrowth = 0.4f;
constexpr float kEditGrowthSpaces = 8.0f;
constexpr float kVisibleSquare = 12.0f;
constexpr float kSectionRepeatDx = 2.0f;
constexpr float kSectionRepeatDy = -7.5f;

// The stored rectangle is a little larger than the box: a box of x 10, y 20, 50 wide and 12 high
// is kept as 9, 19, 52 and 14.5. That leaves 1 unit free on three sides and 1.5 beyond the far
// edge in y.
void storeInplaceBounds(UI_state& state, const TRect& box, std::int32_t start)
{
    state.entry().setInplaceBounds(TRect{box.x - 1.0f, box.y - 1.0f, box.width + 2.0f, box.height + 2.5f});
    state.entry().setInplaceInitial(start != 0);
}

}  // namespace

bool QelViewEditBox::startOnText(const Score_selection& reference, std::int32_t start, bool atPoint, float x, float y)
{
    Score_layout* layout = m_view.window().currentLayout();
    QelScoreDoc* doc = m_view.window().document();
    QelScoreView* v = &m_view;
    if (doc == nullptr || layout == nullptr || v == nullptr)
        return false;
    if (layout->findPlacedObject(reference) == nullptr && layout->findConnectorBySelection(reference) == nullptr)
        return false;
    Core_packet packet;
    if (!locateInplacePacket(doc->model(), reference, packet) || !inplaceEditsType(packet.type()))
        return false;
    const auto style = static_cast<std::uint32_t>(defaultStyleIdForPacket(packet));
    ustring text;
    if (!getInplaceText(doc->model(), *layout, reference, packet, text))
        return false;
    TBounds bounds;
    if (!v->objectBounds(reference, bounds))
        return false;
    Canvas_text_bounds extent;
    // A failed measure counts as width 0, so the object's drawn bounds alone then decide the size.
    const float textWidth = v->measureText(text, style, extent) ? extent.right - extent.left : 0.0f;
    const float widest = std::max(bounds.right - bounds.left, textWidth);
    // The box grows by 40 percent, capped at eight spaces, and never falls below 13. If eight
    // spaces come to 48 units, a text of 40 gives 56, one of 200 gives 248 and one of 5 gives 13.
    const float width =
        std::max(widest + std::min(kEditGrowth * widest, layout->spacesToUnits(kEditGrowthSpaces)), kEditLeast);
    createEditControl(1);
    setEditStyle(style);
    float px = bounds.left, py = bounds.below;
    // The caller's point counts for a chord only; other types ignore atPoint and use their own
    // bounds.
    if (atPoint && packet.type() == PACKET_NOTES) {
        px = x;
        py = y;
    } else if (packet.type() == PACKET_SECTION_REPEAT) {
        // The offsets start from the upper edge: with left 100 and above 50, the baseline starts
        // at 102, 42.5.
        px = bounds.left + kSectionRepeatDx;
        py = bounds.above + kSectionRepeatDy;
    }
    TRect box;
    placeEditControl(px, py, width, box);
    setEditText(text);
    setEditPacket(packet);
    setEditLyricMode(packet);
    storeInplaceBounds(m_view.window().uiState(), box, start);
    // 0 stands for an object that was there before, so there is no inserting step to take back.
    m_inserted_state = start != 0 ? doc->model().currentStateId() : 0;
    if (!initInplaceEditing(doc->model(), m_view.window().uiState(), reference))
        return false;
    showEditControl();
    v->invalidateAll();
    return true;
}

bool QelViewEditBox::startOnPageText(const Score_selection& reference, std::int32_t start)
{
    Score_layout* layout = m_view.window().currentLayout();
    QelScoreDoc* doc = m_view.window().document();
    QelScoreView* v = &m_view;
    if (doc == nullptr || layout == nullptr || v == nullptr || !inplaceEditsType(PACKET_PAGE_TEXT))
        return false;
    Score_page_text text;
    // The page index is tested here because it is used as a subscript next.
    if (!layout->findPageText(reference, text) || text.m_hidden || reference.m_page_idx < 0 ||
        static_cast<std::size_t>(reference.m_page_idx) >= layout->m_pages.size())
        return false;
    const Score_page& page = layout->m_pages[static_cast<std::size_t>(reference.m_page_idx)];
    float left = page.m_left + text.m_bounds.x;
    const float textWidth = text.m_bounds.width;
    float right = left + textWidth;
    const float bottom = page.m_bottom + text.m_bounds.y;
    const float top = bottom + text.m_bounds.height;
    const float usable = layout->m_page_width - layout->m_left_margin - layout->m_right_margin;
    // Only the widening is kept here; the branches below share it out by anchor. With a text from
    // 100 to 160 and 20 extra, centred gives 90 to 170, right 80 to 160, and the rest 100 to 180,
    // so the anchored edge or middle stays put.
    const float extra = inplaceEditWidth(textWidth, usable) - std::min(textWidth, usable);
    const auto anchor = static_cast<std::int32_t>(text.m_horz_anchor);
    if (anchor == ENUM_HORZ_ANCHOR_CENTER) {
        left -= extra / 2.0f;
        right += extra / 2.0f;
    } else if (anchor == ENUM_HORZ_ANCHOR_RIGHT) {
        left -= extra;
    } else {
        right += extra;
    }
    v->ensureVisible(right, top, kVisibleSquare);
    v->ensureVisible(left, bottom, kVisibleSquare);
    createEditControl(anchor);
    setEditFont(text.m_font);
    TRect box;
    placeEditControl(left, page.m_bottom + text.m_y, right - left, box);
    setEditText(text.m_text);
    Core_packet packet;
    // A page text can be edited without a packet; only the copy for the typed text is then left
    // out.
    if (locateInplacePacket(doc->model(), reference, packet))
        setEditPacket(packet);
    storeInplaceBounds(m_view.window().uiState(), box, start);
    m_inserted_state = start != 0 ? doc->model().currentStateId() : 0;
    if (!initInplaceEditing(doc->model(), m_view.window().uiState(), reference)) {
        logMessage(kLogErrors, u"Pgtext inplace editing could not start");
        return false;
    }
    showEditControl();
    v->invalidateAll();
    return false;
}
