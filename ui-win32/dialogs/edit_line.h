#pragma once
// One line of editable text: its characters, the caret and the selection, the
// keys that move and edit them, and its drawing into a box with a font. The
// dialogs' edit fields and the in-place edit box share it. Window threads.

#include "platform/graphics/gfx_typeface.h"
#include "platform/window/window_events.h"
#include "text/ustring.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {
class Canvas;
}

class Edit_line {
public:
    enum class Key_result { ignored, moved, changed };

    const ustring& text() const { return m_text; }
    // Replaces the text; the caret goes to its end, nothing selected.
    void setText(ustring_view text);
    std::size_t caret() const { return m_caret; }
    std::size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    std::size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    // start..end in units, cut to the text; end npos means the end.
    void select(std::size_t start, std::size_t end);
    void selectAll() { select(0, ustring::npos); }
    // Replaces the selection with the text (typing, pasting).
    void replaceSelection(ustring_view text);
    void setReadOnly(bool on) { m_read_only = on; }

    // Arrows, Home, End (with Shift they extend the selection), Backspace,
    // Delete, Control+A; then the key's character when it types one.
    Key_result key(const platform::window::KeyEvent& event);

    // Font and box for drawing and hit tests; the text scrolls sideways to
    // keep the caret in view.
    void setFont(platform::gfx::TypefacePtr face, double pixels);
    double fontPixels() const { return m_pixels; }
    const platform::gfx::Typeface* face() const { return m_face.get(); }
    void setRightAligned(bool on) { m_right = on; }
    void paint(platform::gfx::Canvas& canvas, const platform::window::Rect& box, bool focused, bool enabled);
    // The unit index nearest the point's x within the box drawn last.
    std::size_t indexAt(int x) const;
    void pointerDown(int x, bool extend);
    void pointerDrag(int x);

private:
    double advanceTo(std::size_t index) const;
    void scrollToCaret();

    ustring m_text;
    std::size_t m_caret = 0, m_anchor = 0;
    bool m_read_only = false;
    bool m_right = false;
    platform::gfx::TypefacePtr m_face;
    double m_pixels = 11;
    platform::window::Rect m_box;
    double m_scroll = 0;
};
