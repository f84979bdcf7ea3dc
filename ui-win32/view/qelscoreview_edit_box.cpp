// The score view's in-place edit box: made, placed in the text's font at
// the zoom, grown while the user types, committed into the document or
// cancelled (a freshly inserted object leaves again through undo); lyrics
// go on with the next syllable, other texts are offered to the
// text-format bar.
#include "ui-win32/view/qelscoreview_edit_box.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score_tools/score_text_helpers.h"
#include "ui-win32/dialogs/qeltextedit.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/entry/ui_inplace.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>

namespace win = platform::window;

namespace {

// Widths here are in score units, since placeEditControl multiplies them by pixelsPerUnit.
constexpr float kEditMinWidth = 60.0f;
constexpr float kEditSpare = 20.0f;
// Both codes are compared with a page text's m_horz_anchor in grownEditLeft; kAlignRight is also
// compared with the alignment given to createEditControl.
constexpr std::int32_t kAlignCentre = 2;
constexpr std::int32_t kAlignRight = 3;

}  // namespace

// With room 500: text 30 gives 60 (the minimum), text 100 gives 120, text 490 gives 500 (spare cut
// to 10) and text 600 gives 500. The minimum is tested first, so a short text gets 60 even in a
// narrower room.
float inplaceEditWidth(float textWidth, float room)
{
    float t = textWidth;
    float spare = kEditSpare;
    if (t + kEditSpare < kEditMinWidth) {
        spare = kEditMinWidth - t;
    } else if (t > room) {
        t = room;
        spare = 0.0f;
    } else if (t + kEditSpare > room) {
        spare = room - t;
    }
    return t + std::max(spare, 0.0f);
}

// Keeps the anchored edge or centre in place while the box widens. From left 100, growing 60 to 80
// gives 90 for centred, 80 for right-aligned and 100 for any other anchor.
float grownEditLeft(std::int32_t anchor, float left, float oldWidth, float newWidth)
{
    if (anchor == kAlignCentre)
        return left - (newWidth - oldWidth) / 2.0f;
    if (anchor == kAlignRight)
        return left - (newWidth - oldWidth);
    return left;
}

QelViewEditBox::QelViewEditBox(QelScoreView& view) : m_view(view) {}

QelViewEditBox::~QelViewEditBox() = default;

// Drops the control without committing its text; the in-place state in UI_state stays as it is, so
// ending the edit is left to commitEdit or cancelEdit.
void QelViewEditBox::destroy()
{
    m_edit.reset();
}

// The new control is one pixel in size until placeEditControl runs. The packet copy is dropped
// too, and commitEdit does nothing until setEditPacket supplies another.
void QelViewEditBox::createEditControl(std::int32_t alignment)
{
    if (m_edit)
        m_edit->destroy();
    m_edit = std::make_unique<QelTextEdit>();
    m_edit_packet.reset();
    win::Window* host = m_view.hostWindow();
    // On failure m_edit is left null, which the other methods test for before they touch the
    // control.
    if (host == nullptr || !m_edit->create(host->display(), *host, win::Rect{0, 0, 1, 1}, alignment == kAlignRight)) {
        m_edit.reset();
        return;
    }
    m_edit->m_on_change = [this] { onEditChanged(); };
}

// Without a layout, or for a style the layout cannot resolve, the control keeps the font it has.
void QelViewEditBox::setEditStyle(std::uint32_t styleId)
{
    Score_layout* layout = m_view.currentLayout();
    Canvas_fontspec fontspec;
    if (layout != nullptr && layout->styleFontspec(styleId, fontspec))
        setEditFont(fontspec);
}

// Call this before placeEditControl, which takes the control's ascent and height from the font in
// force.
void QelViewEditBox::setEditFont(const Canvas_fontspec& fontspec)
{
    if (!m_edit)
        return;
    Text_edit_font font;
    font.family = fontspec.m_font_family;
    font.style = fontspec.m_font_variant;
    font.size = fontspec.m_font_size;
    font.bold = fontspec.m_font_bold;
    font.italic = fontspec.m_font_italic;
    m_edit->setFont(font, m_view.zoom());
}

// x and y give the left end of the text's baseline, in score units with y up; out receives the box
// as really placed, after rounding to pixels. With k 2, no scroll, ascent 20 and height 26, (100,
// -50) and width 60 give pixels left 199, top 80, width 121, and out (99.5, -53, 60.5, 13).
void QelViewEditBox::placeEditControl(float x, float y, float width, TRect& out)
{
    // The requested values are kept, not the rounded ones, so repeated growth in onEditChanged
    // does not add up rounding errors.
    m_edit_x = x;
    m_edit_y = y;
    m_edit_width = width;
    const float k = m_view.pixelsPerUnit();
    // The box starts one pixel left of the text; the right edge adds that pixel back and so still
    // falls at x + width.
    const int left = roundToIntF(x * k) - m_view.scroll().offsetX() - 1;
    const int baseline = roundToIntF(-y * k) - m_view.scroll().offsetY();
    const int right = left + 1 + roundToIntF(width * k);
    const int ascent = m_edit ? m_edit->fontAscent() : 0;
    const int height = m_edit ? m_edit->fontHeight() : 0;
    const int top = baseline - ascent;
    if (m_edit)
        m_edit->place(win::Rect{left, top, right - left, height});
    // The scroll offset goes back in because out is a place in the score, not in the client. Its y
    // is the lower edge, negated because pixels count downwards.
    out.x = static_cast<float>(left + m_view.scroll().offsetX()) / k;
    out.y = -static_cast<float>(top + height + m_view.scroll().offsetY()) / k;
    out.width = static_cast<float>(right - left) / k;
    out.height = static_cast<float>(height) / k;
}

void QelViewEditBox::setEditText(const ustring& text)
{
    if (!m_edit)
        return;
    // While this is set, onEditChanged returns at once, so text put in by the program neither
    // resizes the box nor changes the state.
    m_setting_edit_text = true;
    m_edit->setText(text);
    m_setting_edit_text = false;
    m_edit->line().selectAll();
}

void QelViewEditBox::setEditLyricMode(const Core_packet& packet)
{
    if (m_edit)
        m_edit->m_spaceEnds = packet.type() == PACKET_LYRIC;
}

// commitEdit only requires that this copy exists, and continuesWithLyrics reads its type; the
// packet that gets written comes from the editing state.
void QelViewEditBox::setEditPacket(const Core_packet& packet)
{
    m_edit_packet = std::make_unique<Core_packet>(packet);
}

void QelViewEditBox::showEditControl()
{
    if (m_edit)
        m_edit->showAndFocus();
}

// Widens the box to fit what has been typed. It gives up quietly when the edited object can no
// longer be located.
void QelViewEditBox::onEditChanged()
{
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (m_setting_edit_text || !m_edit || doc == nullptr || layout == nullptr || m_view.uiState() == nullptr)
        return;
    UI_state& state = *m_view.uiState();
    ustring text;
    m_edit->getText(text);
    Score_page_text pageText;
    const bool isPageText = layout->findPageText(state.entry().inplaceRange(), pageText);
    Core_packet packet;
    if (!locateInplacePacket(doc->model(), state.entry().inplaceRange(), packet))
        return;
    Canvas_text_bounds extent;
    // A text that cannot be measured counts as width 0, which asks for the minimum width.
    const float textWidth =
        m_view.measureText(text, static_cast<std::uint32_t>(defaultStyleIdForPacket(packet)), extent)
            ? extent.right - extent.left
            : 0.0f;
    const float room = layout->m_page_width - layout->m_left_margin - layout->m_right_margin;
    const float width = inplaceEditWidth(textWidth, room);
    // The box never shrinks during an edit: deleting characters leaves it as wide as it was.
    if (!(width > m_edit_width))
        return;
    // Must come before placeEditControl, which overwrites m_edit_width with the new width.
    if (isPageText)
        m_edit_x = grownEditLeft(static_cast<std::int32_t>(pageText.m_horz_anchor), m_edit_x, m_edit_width, width);
    TRect box;
    placeEditControl(m_edit_x, m_edit_y, width, box);
    // The recorded bounds reach past the box by 1 unit at the left, right and bottom and by 1.5 at
    // the top.
    const TRect bounds{box.x - 1.0f, box.y - 1.0f, box.width + 2.0f, box.height + 2.5f};
    m_view.performStateChange([&bounds](UI_state& edited) { edited.entry().setInplaceBounds(bounds); });
    m_view.invalidateAll();
}

// Ends a running edit so that another can begin. The m_committing test stops a commit's own work
// from ending the same edit again.
void QelViewEditBox::endBeforeEdit()
{
    if (m_committing || !m_edit || m_view.uiState() == nullptr || !m_view.uiState()->entry().inplaceActive())
        return;
    UI_state& state = *m_view.uiState();
    ustring text;
    m_edit->getText(text);
    // The selection the edit acts on stays, unless it is the typed object.
    const std::vector<Score_selection> selected = state.selection().objects();
    // Read before the edit ends, as ending it may change the in-place range.
    const std::uint32_t typed = state.entry().inplaceRange().m_packet_objnum;
    // A new object left empty is cancelled, which undoes its insertion; anything else is committed
    // without moving on to the next syllable.
    if (text.empty() && state.entry().inplaceInitial())
        cancelEdit();
    else
        commitEdit(false);
    const bool holdsTyped = std::any_of(selected.begin(), selected.end(),
                                        [&](const Score_selection& s) { return s.m_packet_objnum == typed; });
    // The earlier selection returns only if ending the edit emptied it; a selection made meanwhile
    // is kept.
    if (!holdsTyped && !selected.empty() && state.selection().objects().empty())
        m_view.performStateChange([&](UI_state& kept) { kept.selection().setObjects(selected); });
}

void QelViewEditBox::commitEdit(bool advance)
{
    // Only the outermost call clears the flag, so a nested commit cannot lift the guard while the
    // outer one is still working.
    const bool outer = !m_committing;
    m_committing = true;
    struct Reset {
        bool& flag;
        bool outer;
        ~Reset()
        {
            if (outer)
                flag = false;
        }
    } reset{m_committing, outer};
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (!m_edit || !m_edit_packet || doc == nullptr || layout == nullptr || m_view.uiState() == nullptr)
        return;
    UI_state& state = *m_view.uiState();
    if (!state.entry().inplaceActive())
        return;
    if (m_edit->window() != nullptr)
        m_edit->window()->hide();
    ustring text;
    m_edit->getText(text);
    bool deleteWhenEmpty = true;
    // A working copy: the editing state receives it inside the edit below, so a refused text
    // leaves the state's packet untouched.
    Core_packet written = state.entry().inplacePacket();
    // When the text is refused the control comes back with the focus and the edit stays active.
    if (!applyInplaceText(doc->model(), *layout, state.entry().inplaceRange(), written, text, deleteWhenEmpty)) {
        m_edit->showAndFocus();
        return;
    }
    if (win::Window* host = m_view.hostWindow())
        host->focus();
    // The text goes into the document as one edit the window performs, laid
    // out again when it changed something or the object is new.
    m_view.performEditLaidOut([&](Score_model& model, UI_state& edited, bool& relayout) {
        edited.entry().setInplacePacket(written);
        bool changed = false;
        std::uint16_t metadata = kMetadataNone;
        if (written.type() == PACKET_PAGE_TEXT && written.getEnumCode(PROP_METADATA_ID, metadata) == kPacketOk &&
            metadata != kMetadataNone) {
            // A text that shows a metadata item changes the item, in every layout.
            changed = setPageTextByMetadata(model, metadata, text);
        } else if (text.empty() && deleteWhenEmpty) {
            changed = m_view.window().performAction(ENUM_UI_COMMAND_DELS, false).changed;
        } else {
            UI_edit_command command(UI_edit_kind::commit_inplace);
            command.m_inplace_packet = written;
            changed = command.execute(model, *layout, edited, {edited.entry().inplaceRange()});
        }
        // Read before the flag is cleared. A new object counts as a change even if its text was
        // left as inserted.
        const bool fresh = edited.entry().inplaceInitial();
        edited.entry().setInplaceActive(false);
        edited.entry().setInplaceInitial(false);
        relayout = changed || fresh;
        return relayout;
    });
    m_view.invalidateAll();
    // Copied now because editNextSyllable may move the in-place range to another lyric.
    const Score_selection edited = state.entry().inplaceRange();
    if (advance)
        editNextSyllable();
    if (!isLyricEntry())
        offerObjectToTextFormatBar(edited);
}

bool QelViewEditBox::isLyricEntry() const
{
    return m_view.uiState() != nullptr && m_view.uiState()->modes().mode() == kModeLyric;
}

// The packet copy outlives the commit, so a lyric edited outside lyric mode still leads on to the
// next syllable.
bool QelViewEditBox::continuesWithLyrics() const
{
    return isLyricEntry() || (m_edit_packet && m_edit_packet->type() == PACKET_LYRIC);
}

// The typed text is dropped without reaching the document. An object that existed before stays as
// it was; a newly inserted one is taken back. The work answers false, so the window does not count
// a cancel as a change to the score.
void QelViewEditBox::cancelEdit()
{
    if (m_view.uiState() == nullptr)
        return;
    UI_state& state = *m_view.uiState();
    if (state.entry().inplaceActive()) {
        if (m_edit && m_edit->window() != nullptr)
            m_edit->window()->hide();
        if (win::Window* host = m_view.hostWindow())
            host->focus();
        m_view.performEditLaidOut([this](Score_model& model, UI_state& edited, bool& relayout) {
            edited.entry().setInplaceActive(false);
            if (edited.entry().inplaceInitial())
                relayout = takeBackInsertedObject(model, edited);
            edited.entry().setInplaceInitial(false);
            return false;
        });
    }
    m_view.invalidateAll();
}

// True when the insertion was undone. Callers use the answer to ask for a new layout, not to
// report a change.
bool QelViewEditBox::takeBackInsertedObject(Score_model& model, UI_state& state)
{
    QelScoreDoc* doc = m_view.document();
    if (doc == nullptr)
        return false;
    // The object inserted for an edit goes, and its step with it; as after
    // an undo, nothing stays selected. Only that step: an edit made over it
    // since is never undone here.
    if (model.currentStateId() != m_inserted_state)
        return false;
    // The redo steps are saved around the undo and put back afterwards, so the withdrawn insertion
    // does not turn up as a step to redo.
    model.saveRedoStack();
    if (!model.undo())
        return false;
    model.restoreRedoStack();
    state.clearSelection();
    doc->uncountChange();
    m_view.window().updateWindowTitle();
    return true;
}

// Moves the edit to the next lyric, making one where needed, and opens the box on it.
void QelViewEditBox::editNextSyllable()
{
    QelScoreDoc* doc = m_view.document();
    if (doc == nullptr || m_view.uiState() == nullptr || !continuesWithLyrics())
        return;
    UI_state& state = *m_view.uiState();
    bool advanced = false;
    bool created = false;
    m_view.performEditLaidOut([&](Score_model& model, UI_state& edited, bool& relayout) {
        edited.entry().setRange(edited.entry().lyricRange());
        advanced = advanceLyricEntry(model, edited, created);
        relayout = advanced;
        // Stepping to a lyric that already exists is laid out again but is not a change to the
        // score; only a created one is.
        return advanced && created;
    });
    if (!advanced)
        return;
    const std::int32_t start = created ? 1 : 0;
    // A lyric made for an edit that cannot start is not left behind empty.
    if (!startOnText(state.entry().lyricRange(), start, false, 0.0f, 0.0f) && start != 0)
        m_view.performEditLaidOut([this](Score_model& model, UI_state& edited, bool& relayout) {
            relayout = takeBackInsertedObject(model, edited);
            return false;
        });
}

// Nothing is shown when the reference no longer leads to a packet or the packet has no text style.
void QelViewEditBox::offerObjectToTextFormatBar(const Score_selection& reference)
{
    // The bar places itself by the visible area.
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (doc == nullptr || layout == nullptr || m_view.panels() == nullptr || m_view.uiState() == nullptr)
        return;
    Core_packet packet;
    if (!locateInplacePacket(doc->model(), reference, packet) || !packetHasTextStyle(packet))
        return;
    m_view.panels()->showTextFormatBar(*layout, packet, *m_view.uiState());
    m_view.window().serviceInterfaces();
}

void QelViewEditBox::hideTextFormatBar()
{
    if (m_view.panels() != nullptr)
        m_view.panels()->hideTextFormatBar();
}
