#pragma once
// The property list: a list control of two columns, a label and a value per
// row, with a divider between them that can be dragged and an in-place
// editor over the selected row's value (property_rows.h). It tells its
// dialog of selections and value changes as notifications, with the row in
// notifiedRow(); a non-zero answer to "changing" vetoes the change. Window
// thread of the dialog.

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/property_rows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Notifications to the dialog.
inline constexpr std::int32_t propertyNotifySelected = -3001;
inline constexpr std::int32_t propertyNotifyChanging = -3002;
inline constexpr std::int32_t propertyNotifyChanged = -3003;
inline constexpr std::int32_t propertyNotifyCollapsed = -3004;
inline constexpr std::int32_t propertyNotifyExpanded = -3005;
inline constexpr std::int32_t propertyNotifyClick = -3007;
inline constexpr std::int32_t propertyNotifyDoubleClick = -3008;
// A key the list left, for its dialog (keyOfNotice()); the answer is not read.
inline constexpr std::int32_t propertyNotifyKey = -3010;

// The list's own messages, from its rows and editors (message()).
inline constexpr std::uint32_t propertyEditorCommit = 1454;
inline constexpr std::uint32_t propertyEditorCancel = 1455;
inline constexpr std::uint32_t propertySetValue = 1456;
inline constexpr std::uint32_t propertyExpand = 1457;
inline constexpr std::uint32_t propertyCollapse = 1458;
inline constexpr std::uint32_t propertyNavigate = 1459;

// Style bits.
inline constexpr std::uint32_t kPropertyCategorized = 1;
inline constexpr std::uint32_t kPropertyFlat = 4;
inline constexpr std::uint32_t kPropertyKeepSelection = 8;
inline constexpr std::uint32_t kPropertySelectText = 0x10;
inline constexpr std::uint32_t kPropertyFixedDivider = 0x20;

// Text height of the list's font; rows are 3 pixels taller.
inline constexpr int kPropertyTextHeight = 13;
inline constexpr int kPropertyMargin = 16;
// The divider stays this far from either side of the list.
inline constexpr int kPropertyDividerInset = 10;
// Drop-down lists: no taller than this, a border of this width.
inline constexpr int kPropertyDropMaxHeight = 140;
inline constexpr int kPropertyDropBorder = 1;

class Property_drop_popup;
class Property_drop_field;

class CPropertyListCtrl final : public Dialog_control {
public:
    CPropertyListCtrl(Dialog& dialog, const Control_template& t);
    ~CPropertyListCtrl() override;

    // ---- rows: the list owns them
    std::int32_t addRow(std::unique_ptr<IProperty> row);
    // Closes the editor first.
    void clearRows();
    std::int32_t count() const { return std::int32_t(m_rows.size()); }
    IProperty* row(std::int32_t index) const;
    std::int32_t selection() const { return m_selection; }
    // Selects as the user does: the row gets its editor, the dialog hears.
    void userSelect(std::int32_t index);
    std::int32_t rowHeight() const { return kPropertyTextHeight + 3; }
    platform::window::Rect rowRect(std::int32_t index) const;
    std::int32_t hitTest(int x, int y) const;

    std::uint32_t style() const { return m_style; }
    void setStyle(std::uint32_t style);
    // A fixed label column; unfixed, every resize halves the width.
    void setSplit(int x, bool fixed);
    int splitX() const { return m_split_x; }
    bool dragging() const { return m_drag_start_x != 0; }
    int trackX() const { return m_track_x; }

    // ---- the in-place editor
    Property_editor* editor() const { return m_editor.get(); }
    std::int32_t editedRow() const { return m_edited_row; }
    bool editorFocused() const { return m_editor_focused; }
    bool openEditor(IProperty* row, std::int32_t index);
    void closeEditor();
    // The focus moves from the editor to the list (the editor commits or cancels).
    void focusList();
    void focusEditor();

    // The row of the last notification (null for none) and the key of the
    // last key notice.
    IProperty* notifiedRow() const { return m_notified_row; }
    std::uint32_t keyOfNotice() const { return m_notice_key; }

    // The list's messages; the answer as a list box's.
    std::intptr_t message(std::uint32_t id, std::intptr_t first, std::intptr_t second);
    // Runs after the current input event, as a posted message does.
    void post(std::uint32_t id, std::intptr_t first, std::intptr_t second);

    // ---- Dialog_control
    void frameChanged() override;
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;
    bool key(const platform::window::KeyEvent& event) override;
    void focusChanged(bool focused) override;

    // The editor's drop-down list while it is open, else null.
    Property_drop_popup* popup() const { return m_popup.get(); }
    // Below the field's cell, its width, height pixels high.
    void openDropPopup(Property_drop_field& field, int height);
    void closeDropPopup();
    void invalidatePopup();
    bool hasFocus() const;
    // Runs what was posted (after an input event of the list or its popup).
    void runPosted();

private:
    friend class Property_drop_popup;
    void selectionChanged();
    std::intptr_t notifyRow(std::int32_t code, IProperty* row);
    void commit();
    void cancel();
    void setValue(IProperty* row, const Property_value& value);
    void navigate(std::uint32_t key);
    int dividerX() const;
    int clampTrack(int x) const;

    std::vector<std::unique_ptr<IProperty>> m_rows;
    std::int32_t m_selection = -1;
    std::int32_t m_top = 0;
    std::unique_ptr<Property_editor> m_editor;
    std::vector<std::unique_ptr<Property_editor>> m_closed_editors;
    std::int32_t m_edited_row = -1;
    bool m_editor_focused = false;
    std::uint32_t m_style = 0;
    int m_drag_start_x = 0;
    int m_track_x = 0;
    int m_split_x = 0;
    bool m_split_fixed = false;
    IProperty* m_notified_row = nullptr;
    std::uint32_t m_notice_key = 0;
    struct Posted {
        std::uint32_t id;
        std::intptr_t first, second;
    };
    std::vector<Posted> m_posted;
    bool m_running_posted = false;
    std::unique_ptr<Property_drop_popup> m_popup;
    // Closed editors and lists, freed at the list's next input event (one
    // may close itself from its own handler).
    std::vector<std::unique_ptr<Property_drop_popup>> m_closed_popups;
};
