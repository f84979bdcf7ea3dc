// The page text packet of a title, header and footer choice, and the start
// of in-place editing over a text object or a page text.
#include "ui-win32/qelscorewindow_pagetexts.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score_tools/score_text_helpers.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/entry/ui_inplace.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>

namespace win = platform::window;

namespace {

constexpr char kPageTextSource[] = "qelscorewindow";
constexpr std::uint16_t kAnchorTop = 1, kAnchorBottom = 3;
constexpr std::uint16_t kAnchorLeft = 1, kAnchorCentre = 2, kAnchorRight = 3;
// Added to the bottom margin, so a margin of 36 gives a vertical padding of 18.
constexpr float kBottomPaddingShift = -18.0f;
// The part name's offset applies only below a top margin above this.
constexpr float kPartNameMinTop = 12.0f;
// The edit box is never narrower than kEditLeast. Above that it grows by a share of the text's
// width, capped at a number of staff spaces.
constexpr float kEditLeast = 13.0f;
constexpr float kEditGrowth = 0.4f;
constexpr float kEditGrowthSpaces = 8.0f;
constexpr float kVisibleSquare = 12.0f;
constexpr float kSectionRepeatDx = 2.0f;
constexpr float kSectionRepeatDy = -7.5f;

// One row per page text kind: its placeholder text, its metadata field and the distance added to
// the top margin when it stands at the top of the page.
struct Style_text {
    std::int32_t style;
    const char16_t* text;
    std::int32_t metadata;
    float top_offset;
};

constexpr Style_text kStyles[] = {
    {kStyleTitle, u"Title", kMetadataTitle, 18.0f},
    {kStyleSubtitle, u"Subtitle", kMetadataSubtitle, 54.0f},
    {kStyleDedication, u"Dedication", kMetadataDedication, -6.0f},
    {kStyleCredit, u"Composer/Lyricist", kMetadataCredit, 48.0f},
    {kStylePartName, u"Part name", kMetadataPartName, -12.0f},
    {kStyleCopyright, u"Copyright notice", kMetadataCopyright, 0.0f},
    {kStyleDate, u"Date", kMetadataDate, 60.0f},
    {kStylePageNumbers, u"Page number", kMetadataPageNumber, 0.0f},
};

// Returns null for a kind without a row; pageTextPacket then falls back to the text "Text", no
// offset and no metadata.
const Style_text* styleText(std::int32_t style)
{
    for (const Style_text& s : kStyles)
        if (s.style == style)
            return &s;
    return nullptr;
}

// Stores the edit box slightly enlarged: one unit on the left, right and low y side, and 1.5 on
// the high y side. A box at 10, 20 sized 50 by 12 is stored as 9, 19, 52 by 14.5. Any nonzero
// start sets the initial flag.
void storeInplaceBounds(UI_state& state, const TRect& box, std::int32_t start)
{
    state.entry().setInplaceBounds(TRect{box.x - 1.0f, box.y - 1.0f, box.width + 2.0f, box.height + 2.5f});
    state.entry().setInplaceInitial(start != 0);
}

}  // namespace

// Builds the packet from the dialog's choice alone and changes no model; adding it is left to the
// caller.
Core_packet pageTextPacket(const Pgtext_choice& choice, const Page_margins& margins)
{
    // Places 0 to 2 are top left, centre and right; 3 to 5 are the same along the bottom. If both
    // rows are set, top wins for the anchor and for the padding.
    const bool* p = choice.places;
    const bool top = p[0] || p[1] || p[2];
    const bool bottom = p[3] || p[4] || p[5];
    Core_packet packet(PACKET_PAGE_TEXT);
    packet.setEnumCode(PROP_VERT_ANCHOR, top ? kAnchorTop : kAnchorBottom);
    // Zero means no place was chosen, and the horizontal anchor is then left out of the packet.
    // The tests run left, centre, right, so the last one set decides the anchor.
    std::uint16_t horizontal = 0;
    float paddingX = 0.0f;
    if (p[0] || p[3]) {
        horizontal = kAnchorLeft;
        paddingX = margins.left;
    }
    if (p[1] || p[4])
        horizontal = kAnchorCentre;
    if (p[2] || p[5]) {
        horizontal = kAnchorRight;
        paddingX = margins.right;
    }
    if (horizontal != 0)
        packet.setEnumCode(PROP_HORZ_ANCHOR, horizontal);
    packet.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(choice.kind));
    if (choice.kind == kStylePageNumbers)
        packet.setBool(PROP_IS_PAGE_NUMBERING, true);
    packet.setEnumCode(PROP_SHOW_ON_FIRST, static_cast<std::uint16_t>(choice.show_on));
    packet.setEnumCode(PROP_SHOW_ON_PAGES, static_cast<std::uint16_t>(choice.even_odd));
    const Style_text* style = styleText(choice.kind);
    float paddingY = 0.0f;
    if (bottom)
        paddingY = margins.bottom + kBottomPaddingShift;
    if (top) {
        float offset = style != nullptr ? style->top_offset : 0.0f;
        // The part name's offset is -12, so it is dropped unless the top margin exceeds 12, which
        // keeps the padding from going below zero for small margins. A margin of 30 gives 18; a
        // margin of 10 stays 10.
        if (choice.kind == kStylePartName && !(margins.top > kPartNameMinTop))
            offset = 0.0f;
        paddingY = margins.top + offset;
    }
    packet.setFloat(PROP_PADDING_VERTICAL, paddingY);
    packet.setFloat(PROP_PADDING_HORIZONTAL, paddingX);
    packet.setString(PROP_PAGE_TEXT, translate(style != nullptr ? style->text : u"Text", kPageTextSource));
    // The link needs both the user's choice and a known style; otherwise the text stands alone
    // with kMetadataNone.
    const std::int32_t metadata = choice.link_to_metadata && style != nullptr ? style->metadata : kMetadataNone;
    packet.setEnumCode(PROP_METADATA_ID, static_cast<std::uint16_t>(metadata));
    return packet;
}

// Checks everything that can be checked first, then fills the edit box, stores its bounds in the
// state, starts the edit, and only then shows the control. Returns false if any of these checks or
// the start fails.
bool QelScoreWindow::startTextInplaceEditing(const Score_selection& reference, std::int32_t start, bool atPoint,
                                             float x, float y)
{
    Score_layout* layout = currentLayout();
    QelScoreView* v = view();
    if (m_doc == nullptr || layout == nullptr || v == nullptr)
        return false;
    // The reference may name a placed object or a connector; it is refused only when the layout
    // knows it as neither.
    if (layout->findPlacedObject(reference) == nullptr && layout->findConnectorBySelection(reference) == nullptr)
        return false;
    Core_packet packet;
    if (!locateInplacePacket(m_doc->model(), reference, packet) || !inplaceEditsType(packet.type()))
        return false;
    const auto style = static_cast<std::uint32_t>(defaultStyleIdForPacket(packet));
    ustring text;
    if (!getInplaceText(m_doc->model(), *layout, reference, packet, text))
        return false;
    TBounds bounds;
    if (!v->objectBounds(reference, bounds))
        return false;
    Canvas_text_bounds extent;
    // When the text can't be measured its width counts as zero, and the object's own bounds
    // decide.
    const float textWidth = v->measureText(text, style, extent) ? extent.right - extent.left : 0.0f;
    const float widest = std::max(bounds.right - bounds.left, textWidth);
    // Growth is 40 percent, capped at eight staff spaces. If eight spaces were 48 units, a width
    // of 50 would become 70, while 200 would become 248 and not 280. A width of 5 gives 7 and is
    // raised to 13.
    const float width =
        std::max(widest + std::min(kEditGrowth * widest, layout->spacesToUnits(kEditGrowthSpaces)), kEditLeast);
    v->editBox().createEditControl(1);
    v->editBox().setEditStyle(style);
    // The box normally starts at the object's left edge and lower bound. The passed point counts
    // only for notes with atPoint set; a section repeat gets a fixed shift from its upper left
    // corner.
    float px = bounds.left, py = bounds.below;
    if (atPoint && packet.type() == PACKET_NOTES) {
        px = x;
        py = y;
    } else if (packet.type() == PACKET_SECTION_REPEAT) {
        px = bounds.left + kSectionRepeatDx;
        py = bounds.above + kSectionRepeatDy;
    }
    TRect box;
    v->editBox().placeEditControl(px, py, width, box);
    v->editBox().setEditText(text);
    v->editBox().setEditPacket(packet);
    v->editBox().setEditLyricMode(packet);
    // placeEditControl has filled box by now, and the bounds must be in the state before
    // initInplaceEditing is handed that state.
    storeInplaceBounds(*m_ui_state, box, start);
    if (!initInplaceEditing(m_doc->model(), *m_ui_state, reference))
        return false;
    v->editBox().showEditControl();
    v->invalidateAll();
    return true;
}

// Works on the page text as laid out on one page, so the reference must carry a valid page index.
// Hidden page texts are not edited.
bool QelScoreWindow::startPageTextInplaceEditing(const Score_selection& reference, std::int32_t start)
{
    Score_layout* layout = currentLayout();
    QelScoreView* v = view();
    if (m_doc == nullptr || layout == nullptr || v == nullptr || !inplaceEditsType(PACKET_PAGE_TEXT))
        return false;
    Score_page_text text;
    if (!layout->findPageText(reference, text) || text.m_hidden || reference.m_page_idx < 0 ||
        static_cast<std::size_t>(reference.m_page_idx) >= layout->m_pages.size())
        return false;
    const Score_page& page = layout->m_pages[static_cast<std::size_t>(reference.m_page_idx)];
    // Text bounds are relative to the page's left and bottom edges, so adding those gives layout
    // coordinates. Here y grows upwards: top is bottom plus height.
    float left = page.m_left + text.m_bounds.x;
    const float textWidth = text.m_bounds.width;
    float right = left + textWidth;
    const float bottom = page.m_bottom + text.m_bounds.y;
    const float top = bottom + text.m_bounds.height;
    const float usable = layout->m_page_width - layout->m_left_margin - layout->m_right_margin;
    // Only the room added beyond the text itself, with the text's width limited to the space
    // between the margins.
    const float extra = inplaceEditWidth(textWidth, usable) - std::min(textWidth, usable);
    const auto anchor = static_cast<std::int32_t>(text.m_horz_anchor);
    // The box widens away from the anchored side so the text keeps its place. With left 100, width
    // 40 and 20 extra, a centred text gets 90 to 150, a right-anchored one 80 to 140, and any
    // other 100 to 160.
    if (anchor == kAnchorCentre) {
        left -= extra / 2.0f;
        right += extra / 2.0f;
    } else if (anchor == kAnchorRight) {
        left -= extra;
    } else {
        right += extra;
    }
    // Two opposite corners of the widened box are brought into view, not just the spot where the
    // text begins.
    v->ensureVisible(right, top, kVisibleSquare);
    v->ensureVisible(left, bottom, kVisibleSquare);
    v->editBox().createEditControl(anchor);
    v->editBox().setEditFont(text.m_font);
    TRect box;
    v->editBox().placeEditControl(left, page.m_bottom + text.m_y, right - left, box);
    v->editBox().setEditText(text.m_text);
    Core_packet packet;
    // A packet that can't be located is not fatal here; the box then keeps its text without one.
    if (locateInplacePacket(m_doc->model(), reference, packet))
        v->editBox().setEditPacket(packet);
    storeInplaceBounds(*m_ui_state, box, start);
    if (!initInplaceEditing(m_doc->model(), *m_ui_state, reference)) {
        logMessage(kLogErrors, u"Pgtext inplace editing could not start");
        return false;
    }
    v->editBox().showEditControl();
    v->invalidateAll();
    return false;
}
