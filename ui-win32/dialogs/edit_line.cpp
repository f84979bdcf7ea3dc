/*
 * Edits and draws one line of UTF-16 text with two indexes, caret and anchor, whose span is the
 * selection. Text changes go through setText or replaceSelection, which leave nothing selected and
 * scroll the caret into view. Painting stores the box that scrolling and hit tests measure
 * against, so a first paint must come before pointer input. Drawing, scrolling and hit tests all
 * take x positions from advanceTo, which keeps clicks in step with what is shown.
 */
#include "ui-win32/dialogs/edit_line.h"

#include "platform/graphics/gfx_canvas.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <algorithm>
#include <cmath>

namespace gfx = platform::gfx;
namespace win = platform::window;

namespace {

constexpr int kTextInset = 2;

// True for the second unit of a pair that encodes one character above U+FFFF. The arrow and delete
// keys use it to treat the pair as one step.
bool isSurrogateTail(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void Edit_line::setText(ustring_view text)
{
    m_text.assign(text);
    m_caret = m_anchor = m_text.size();
    // Reset by hand because scrollToCaret returns early while no box is known.
    m_scroll = 0;
    scrollToCaret();
}

void Edit_line::select(std::size_t start, std::size_t end)
{
    // Start becomes the anchor and end the caret, so a start beyond end is allowed and puts the
    // caret at the front.
    m_anchor = std::min(start, m_text.size());
    m_caret = std::min(end, m_text.size());
    scrollToCaret();
}

void Edit_line::replaceSelection(ustring_view text)
{
    // Taken before the edit, since it depends on the old caret and anchor. With units 2 to 4 of
    // "abcdef" selected, "X" gives "abXef" and the caret lands at 3.
    const std::size_t from = selectionStart();
    m_text.replace(from, selectionEnd() - from, text);
    m_caret = m_anchor = from + text.size();
    scrollToCaret();
}

Edit_line::Key_result Edit_line::key(const win::KeyEvent& event)
{
    if (!event.down)
        return Key_result::ignored;
    const bool shift = (event.modifiers & win::kShift) != 0;
    const bool control = (event.modifiers & win::kControl) != 0;
    // With Shift the anchor stays behind, so the selection grows or shrinks; without it the anchor
    // follows and the selection vanishes.
    auto moveTo = [&](std::size_t index) {
        m_caret = index;
        if (!shift)
            m_anchor = index;
        scrollToCaret();
        return Key_result::moved;
    };
    switch (event.keysym) {
    case win::kKeyLeft: {
        // Without Shift, Left collapses a selection to its near edge instead of stepping from the
        // caret.
        if (!shift && hasSelection())
            return moveTo(selectionStart());
        // With a pair in units 1 and 2 and the caret at 3, the step gives 2, which is a tail, so
        // it goes on to 1.
        std::size_t i = m_caret > 0 ? m_caret - 1 : 0;
        if (i > 0 && isSurrogateTail(m_text[i]))
            --i;
        return moveTo(i);
    }
    case win::kKeyRight: {
        if (!shift && hasSelection())
            return moveTo(selectionEnd());
        std::size_t i = std::min(m_text.size(), m_caret + 1);
        if (i < m_text.size() && isSurrogateTail(m_text[i]))
            ++i;
        return moveTo(i);
    }
    case 0xff50:  // Home
        return moveTo(0);
    case 0xff57:  // End
        return moveTo(m_text.size());
    case win::kKeyBackSpace:
        if (m_read_only)
            return Key_result::ignored;
        if (!hasSelection()) {
            // At the text's start the key still counts as handled, but not as a change.
            if (m_caret == 0)
                return Key_result::moved;
            // The anchor moves to select the character before the caret, and replaceSelection then
            // erases it like any selection.
            m_anchor = m_caret - 1;
            if (m_anchor > 0 && isSurrogateTail(m_text[m_anchor]))
                --m_anchor;
        }
        replaceSelection(u"");
        return Key_result::changed;
    case win::kKeyDelete:
        if (m_read_only)
            return Key_result::ignored;
        if (!hasSelection()) {
            if (m_caret >= m_text.size())
                return Key_result::moved;
            m_anchor = m_caret + 1;
            if (m_anchor < m_text.size() && isSurrogateTail(m_text[m_anchor]))
                ++m_anchor;
        }
        replaceSelection(u"");
        return Key_result::changed;
    default:
        break;
    }
    // Must come before the character test below, which turns away everything typed with Control.
    if (control && (event.keysym == 'a' || event.keysym == 'A')) {
        selectAll();
        return Key_result::moved;
    }
    const char32_t c = event.character;
    // Alt and a letter is a mnemonic, never typed.
    const bool alt = (event.modifiers & win::kAlt) != 0;
    if (c < 0x20 || c == 0x7f || control || alt || m_read_only)
        return Key_result::ignored;
    ustring typed;
    if (c >= 0x10000) {
        // Splits the character into a pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
        // give 0xD83D and lower ten bits 0x200 give 0xDE00.
        typed += char16_t(0xD800 + ((c - 0x10000) >> 10));
        typed += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        typed += char16_t(c);
    }
    replaceSelection(typed);
    return Key_result::changed;
}

void Edit_line::setFont(gfx::TypefacePtr face, double pixels)
{
    m_face = std::move(face);
    m_pixels = pixels;
}

double Edit_line::advanceTo(std::size_t index) const
{
    if (index == 0 || m_text.empty())
        return 0;
    // Measures the whole run up to the index; an index past the end counts as the end.
    const ustring_view head(m_text.data(), std::min(index, m_text.size()));
    if (m_face)
        return gfx::measureText(*m_face, m_pixels, head).advance;
    return textWidth(head, m_pixels);
}

void Edit_line::scrollToCaret()
{
    const double room = m_box.width - 2 * kTextInset;
    if (room <= 0)
        return;
    // With a box 104 wide the room is 100: a caret at 130 scrolls the text by 30, and moving it
    // back to 10 lowers the scroll to 10.
    const double caretX = advanceTo(m_caret);
    if (caretX - m_scroll > room)
        m_scroll = caretX - room;
    if (caretX < m_scroll)
        m_scroll = caretX;
    // Closes a gap at the right after text was deleted: a total of 110 scrolled by 30 fills only
    // 80 of 100, so the scroll drops to 10.
    const double total = advanceTo(m_text.size());
    if (total - m_scroll < room)
        m_scroll = std::max(0.0, total - room);
}

void Edit_line::paint(gfx::Canvas& canvas, const win::Rect& box, bool focused, bool enabled)
{
    // Stored first, because scrollToCaret and later indexAt calls work from m_box.
    m_box = box;
    scrollToCaret();
    const Dialog_colors& colors = dialogColors();
    const double total = advanceTo(m_text.size());
    const double room = box.width - 2 * kTextInset;
    double origin = box.x + kTextInset - m_scroll;
    // Right alignment holds only while the text fits; longer text is placed by the scroll offset.
    if (m_right && total < room)
        origin = box.right() - kTextInset - total;
    const double ascent = m_pixels * 0.76, descent = m_pixels * 0.24;
    // Centres the text height in the box: at 11 pixels in a box of height 20 at y 0, (20 + 8.36 -
    // 2.64) / 2 is 12.86, rounded to 13.
    const double baseline = std::round(box.y + (box.height + ascent - descent) / 2);
    canvas.save();
    canvas.clipRect(box.x, box.y, box.width, box.height);
    if (focused && hasSelection()) {
        const double x0 = origin + advanceTo(selectionStart());
        const double x1 = origin + advanceTo(selectionEnd());
        fillRect(canvas,
                 {int(std::lround(x0)), int(baseline - ascent) - 1, int(std::lround(x1 - x0)),
                  int(std::lround(ascent + descent)) + 2},
                 colors.highlight);
    }
    if (!m_text.empty()) {
        gfx::Paint paint;
        paint.color = enabled ? colors.text : colors.grayText;
        const gfx::Typeface& face = m_face ? *m_face : dialogTypeface();
        canvas.drawText(face, m_pixels, m_text, std::round(origin), baseline, paint);
        if (focused && hasSelection()) {
            // The selected part again in the highlight text colour, clipped to the highlight.
            const double x0 = origin + advanceTo(selectionStart());
            const double x1 = origin + advanceTo(selectionEnd());
            canvas.save();
            canvas.clipRect(x0, box.y, x1 - x0, box.height);
            paint.color = colors.highlightText;
            canvas.drawText(face, m_pixels, m_text, std::round(origin), baseline, paint);
            canvas.restore();
        }
    }
    if (focused && !hasSelection()) {
        const int x = int(std::lround(origin + advanceTo(m_caret)));
        fillRect(canvas, {x, int(baseline - ascent) - 1, 1, int(std::lround(ascent + descent)) + 2}, colors.text);
    }
    canvas.restore();
}

std::size_t Edit_line::indexAt(int x) const
{
    const double total = advanceTo(m_text.size());
    const double room = m_box.width - 2 * kTextInset;
    // The same origin as in paint; if the two differed, clicks would miss the drawn characters.
    double origin = m_box.x + kTextInset - m_scroll;
    if (m_right && total < room)
        origin = m_box.right() - kTextInset - total;
    std::size_t best = 0;
    double bestDistance = 1e9;
    for (std::size_t i = 0; i <= m_text.size(); ++i) {
        // The place between the halves of a pair is no caret position.
        if (i < m_text.size() && i > 0 && isSurrogateTail(m_text[i]))
            continue;
        const double d = std::abs(origin + advanceTo(i) - x);
        // The strict comparison gives the lower index on a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void Edit_line::pointerDown(int x, bool extend)
{
    m_caret = indexAt(x);
    if (!extend)
        m_anchor = m_caret;
}

void Edit_line::pointerDrag(int x)
{
    m_caret = indexAt(x);
    scrollToCaret();
}
