#pragma once
// The property list's in-place editors: a text field, and a read-only field
// with a drop button that opens a list of options below it. Window thread
// of the dialog.

#include "platform/window/window.h"
#include "ui-win32/dialogs/property_rows.h"

#include <memory>
#include <vector>

class Property_edit_field final : public Property_editor {
public:
    Property_edit_field(CPropertyListCtrl& list, const platform::window::Rect& cell, ustring_view text,
                        bool digitsOnly);
    ustring text() const override { return m_line.text(); }
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    bool key(const platform::window::KeyEvent& event) override;
    void character(char32_t c) override;
    void pointer(const platform::window::PointerEvent& event) override;
    void focusGained() override { m_cancelled = true; }
    void focusLost() override;
    void selectAll() override { m_line.selectAll(); }
    bool cancelled() const { return m_cancelled; }
    Edit_line& line() { return m_line; }

private:
    Edit_line m_line;
    bool m_digits_only;
    // True until a character is typed after the field got the focus.
    bool m_cancelled = true;
};

class Property_drop_field final : public Property_editor {
public:
    Property_drop_field(CPropertyListCtrl& list, const platform::window::Rect& cell, std::vector<ustring> options,
                        std::int32_t selected);
    ~Property_drop_field() override;
    ustring text() const override { return m_text; }
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    bool key(const platform::window::KeyEvent& event) override;
    void character(char32_t c) override;
    void pointer(const platform::window::PointerEvent& event) override;
    void focusLost() override {}

    // The drop button: as wide as the field is high, at its right edge.
    platform::window::Rect buttonRect() const;
    // min(140, line height x options + 2 x border), computed once.
    int popupHeight();
    void openPopup();
    bool popupOpen() const;
    const std::vector<ustring>& options() const { return m_options; }
    std::int32_t hot() const { return m_hot; }
    void setHot(std::int32_t index) { m_hot = index; }
    // Enter in the list: the option's text into the field, a commit, the
    // focus back to the list (without an option only the focus moves).
    void takeHot();
    // Esc in the list: a cancel, the focus back to the list.
    void cancelPopup();

private:
    std::vector<ustring> m_options;
    ustring m_text;
    std::int32_t m_hot = -1;
    int m_popup_height = -1;
    bool m_pressed = false;
};

// The drop field's list, a popup window below the field.
class Property_drop_popup final : public platform::window::WindowListener {
public:
    explicit Property_drop_popup(Property_drop_field& field) : m_field(field) {}
    ~Property_drop_popup() override;
    bool open(platform::window::Display& display, platform::window::Window& owner, const platform::window::Rect& frame);
    platform::window::Window* window() const { return m_window.get(); }
    Property_drop_field& field() const { return m_field; }
    bool key(const platform::window::KeyEvent& event);
    void invalidate();
    void hide()
    {
        if (m_window) {
            m_window->releaseInput();
            m_window->hide();
        }
    }

    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onFocus(platform::window::Window& window, bool focused) override;

private:
    Property_drop_field& m_field;
    std::unique_ptr<platform::window::Window> m_window;
    std::int32_t m_top = 0;
    bool m_armed = false;
};
