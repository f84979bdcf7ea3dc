#pragma once
// The controls of a dialog, drawn by the dialog into its window: static
// texts and group boxes, push buttons, check boxes and radio buttons, edit
// fields, combo boxes, list boxes, list views, trackbars and read-only
// multi-line texts. Each control has its template's id and place (in the
// dialog's pixels) and tells its dialog what the user did as a command (id
// and notification code) or a notification. Window thread of the dialog.

#include "platform/window/window.h"
#include "ui-win32/dialogs/dialog_control.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "ui-win32/dialogs/edit_line.h"
#include "util/window_localization.h"

#include <cstdint>
#include <memory>
#include <vector>

class Dialog;

class Static_control final : public Dialog_control {
public:
    Static_control(Dialog& dialog, const Control_template& t);
    bool focusable() const override { return false; }
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    // The dialog font unless set: a size in pixels, the bold face or not.
    void setFont(double pixels, bool bold);
    double fontPixels() const { return m_font_pixels; }
    bool bold() const { return m_bold; }

private:
    ustring m_align;
    double m_font_pixels;
    bool m_bold = false;
};

// Push buttons (a default style among them), check boxes and radio buttons.
class Button_control final : public Dialog_control {
public:
    Button_control(Dialog& dialog, const Control_template& t);
    bool defaultStyle() const { return m_default; }
    void setDefaultStyle(bool on);
    std::int32_t checkState() const { return m_check; }
    void setCheckState(std::int32_t state);
    // A click as the user makes it: check boxes toggle, radio buttons check
    // themselves and clear their group, then the command goes out.
    void click();

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;
    void activate() override { click(); }

private:
    bool m_default = false;
    bool m_pressed = false;
    std::int32_t m_check = kUnchecked;
};

class Edit_control final : public Dialog_control {
public:
    Edit_control(Dialog& dialog, const Control_template& t);
    ustring text() const override { return m_line.text(); }
    void setText(ustring_view text) override;
    Edit_line& line() { return m_line; }
    void setReadOnly(bool on) { m_line.setReadOnly(on); }

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;
    void focusChanged(bool focused) override;

private:
    Edit_line m_line;
    bool m_dragging = false;
};

// One row of a list: its text (columns after the first in sub_texts), its
// 32-bit item data and, in a list view with check boxes, its check.
struct List_item {
    ustring text;
    std::vector<ustring> sub_texts;
    std::intptr_t data = 0;
    bool checked = false;
    bool selected = false;  // lists with several selected rows
};

class List_control final : public Dialog_control {
public:
    List_control(Dialog& dialog, const Control_template& t);
    // Appends at the end (whatever a sort style would say); the index.
    std::int32_t addItem(const ustring& text, std::intptr_t data = 0);
    void clear();
    std::int32_t count() const { return std::int32_t(m_items.size()); }
    List_item* item(std::int32_t index);
    // -1 for none.
    std::int32_t selection() const { return m_selection; }
    void setSelection(std::int32_t index);
    // The index of the row at a point of the dialog window, -1 for none.
    std::int32_t hitTest(int x, int y) const;
    void setColumns(std::vector<std::pair<ustring, int>> columns) { m_columns = std::move(columns); }
    // A list view's column titles over the rows (shown unless switched off).
    void setHeaderVisible(bool on) { m_header_visible = on; }
    bool checkBoxes() const { return m_check_boxes; }
    // The selection as the user changes it: the dialog hears of a change.
    void userSelect(std::int32_t index);

    // ---- several selected rows (the template's "multiple"); in a list of
    // one selection these follow selection().
    bool multipleSelection() const { return m_multiple; }
    bool isSelected(std::int32_t index) const;
    // Keeps the other rows; the dialog hears of the change.
    void setItemSelected(std::int32_t index, bool on);
    std::vector<std::int32_t> selectedRows() const;
    // At index (the end when outside); the dialog hears of the insertion.
    std::int32_t insertItem(std::int32_t index, List_item row);
    // The dialog hears of the deletion.
    void removeItem(std::int32_t index);
    void ensureVisible(std::int32_t index);
    // The first row shown.
    std::int32_t topIndex() const { return m_top; }
    void setTopIndex(std::int32_t index);
    // The key of the last kListKeyNotice.
    std::uint32_t noticeKey() const { return m_notice_key; }
    // Where the pointer was at the last drag notice, in the dialog's pixels.
    platform::window::Point dragPoint() const { return {m_drag_x, m_drag_y}; }

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;
    void activate() override;

private:
    friend struct List_control_test_access;
    int rowHeight() const;
    int headerHeight() const;
    platform::window::Rect rowsArea() const;
    void scrollIntoView();
    // A list view's item-changed notice, a list box's selection command.
    void selectionNotice();

    std::vector<List_item> m_items;
    std::int32_t m_selection = -1;
    std::int32_t m_top = 0;
    bool m_list_view, m_check_boxes;
    std::vector<std::pair<ustring, int>> m_columns;
    std::int32_t m_press_row = -1;
    int m_press_x = 0, m_press_y = 0;
    bool m_drag_sent = false;
    bool m_multiple = false;
    bool m_header_visible = true;
    // A press on a selected row of several keeps them until the release,
    // so that they can be dragged together.
    bool m_select_on_release = false;
    int m_drag_x = 0, m_drag_y = 0;
    std::uint32_t m_notice_key = 0;
};

class Combo_popup;

class Combo_control final : public Dialog_control {
public:
    Combo_control(Dialog& dialog, const Control_template& t);
    ~Combo_control() override;
    std::int32_t addItem(const ustring& text, std::intptr_t data = 0);
    void clear();
    std::int32_t count() const { return std::int32_t(m_items.size()); }
    const List_item* item(std::int32_t index) const;
    std::int32_t selection() const { return m_selection; }
    // Shows the item's text in the field; -1 clears it.
    void setSelection(std::int32_t index);
    // The selected item's data, or fallback with no selection.
    std::intptr_t selectedData(std::intptr_t fallback = -1) const;
    // The first item whose data equals value, or no selection.
    void selectData(std::intptr_t value);
    ustring text() const override;
    void setText(ustring_view text) override;
    bool editable() const { return m_editable; }
    bool dropped() const { return m_popup != nullptr; }
    void closePopup();
    // The user's choice from the drop-down list.
    void choose(std::int32_t index);

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;

private:
    friend class Combo_popup;
    void openPopup();
    platform::window::Rect fieldRect() const;

    std::vector<List_item> m_items;
    std::int32_t m_selection = -1;
    bool m_editable;
    Edit_line m_line;
    std::unique_ptr<Combo_popup> m_popup;
};

class Trackbar_control final : public Dialog_control {
public:
    Trackbar_control(Dialog& dialog, const Control_template& t);
    void setRange(std::int32_t minimum, std::int32_t maximum);
    std::int32_t position() const { return m_position; }
    void setPosition(std::int32_t position);
    // As the user moves it: the dialog hears of a change.
    void userMove(std::int32_t position);

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;

private:
    std::int32_t positionAt(int x) const;

    std::int32_t m_min = 0, m_max = 100, m_position = 0;
    bool m_dragging = false;
};

// Read-only text of many lines, wrapped at the control's width and scrolled
// vertically; the text is shown as plain text, markup and all.
class Text_view_control final : public Dialog_control {
public:
    Text_view_control(Dialog& dialog, const Control_template& t);
    void setText(ustring_view text) override;
    std::int32_t lineCount();
    std::int32_t firstVisibleLine() const { return m_top; }
    std::int32_t visibleLines() const;
    void scrollTo(std::int32_t line);

    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;

private:
    const std::vector<ustring>& lines();
    platform::window::Rect textArea() const;

    std::vector<ustring> m_lines;
    bool m_wrapped = false;
    std::int32_t m_top = 0;
};

// A control of a kind the dialog layer does not draw (a class name of its
// own): the owning dialog draws into its frame.
class Custom_control final : public Dialog_control {
public:
    Custom_control(Dialog& dialog, const Control_template& t) : Dialog_control(dialog, t) {}
    bool focusable() const override { return false; }
    void paint(platform::gfx::Canvas&, bool) override {}
};

std::unique_ptr<Dialog_control> makeControl(Dialog& dialog, const Control_template& t);
