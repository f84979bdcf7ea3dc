#pragma once
// The single-line edit box placed over a text while the user types it in
// place: a child window of the view with a font built from the program's
// font description scaled by the view's zoom. Tab, Enter (and Space without
// Shift when m_spaceEnds is set, as does a hyphen typed at the end, kept in
// the text) end the typing by posting kMsgCommitEdit with the character
// (Space for the hyphen) to the parent window; Escape posts
// kMsgCancelEdit with kCharEscape. Window thread of the parent.

#include "platform/window/window.h"
#include "ui-win32/dialogs/edit_line.h"

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr std::uint32_t kMsgCommitEdit = platform::window::kUserMessage + 13;
inline constexpr std::uint32_t kMsgCancelEdit = platform::window::kUserMessage + 14;

// The view's font description.
struct Text_edit_font {
    ustring family;
    ustring style;  // "Bold", "Italic", "Bold Italic", ...
    float size = 12;
    bool bold = false;
    bool italic = false;
};

// The font description as built, in the units of a logical font.
struct Text_edit_logfont {
    ustring face;  // at most 31 units
    std::int32_t point_size = 0;
    std::int32_t height = 0;  // negative: a character height in pixels
    std::int32_t weight = 0;  // 400 or 700
    bool italic = false;
};

// The face name, size, weight and slant for a description at a zoom, as
// setFont builds them; previous holds what the fields start from.
Text_edit_logfont buildTextEditFont(const Text_edit_font& font, float zoom, const Text_edit_logfont& previous);

class QelTextEdit final : public platform::window::WindowListener {
public:
    QelTextEdit();
    ~QelTextEdit() override;
    QelTextEdit(const QelTextEdit&) = delete;
    QelTextEdit& operator=(const QelTextEdit&) = delete;

    // Creates the window hidden inside parent at frame (parent pixels).
    bool create(platform::window::Display& display, platform::window::Window& parent,
                const platform::window::Rect& frame, bool rightAligned);
    void destroy();
    platform::window::Window* window() const { return m_window.get(); }
    void place(const platform::window::Rect& frame);
    // Shows the box and gives it the keyboard focus.
    void showAndFocus();

    // Builds the font, sets it with a redraw and zero margins.
    void setFont(const Text_edit_font& font, float zoom);
    const Text_edit_logfont& logFont() const { return m_logfont; }
    // Pixels of the font as drawn.
    std::int32_t fontAscent() const;
    std::int32_t fontHeight() const;

    void setText(ustring_view text);
    bool getText(ustring& out) const;
    Edit_line& line() { return m_line; }

    bool m_spaceEnds = false;
    // Called after a key changed the text (the box's update notification).
    std::function<void()> m_on_change;

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onFocus(platform::window::Window& window, bool focused) override;

private:
    void postToParent(std::uint32_t number, std::intptr_t value);

    std::unique_ptr<platform::window::Window> m_window;
    platform::window::Display* m_display = nullptr;
    platform::window::WindowId m_parent = 0;
    Text_edit_logfont m_logfont;
    Edit_line m_line;
    bool m_focused = false;
};
