#pragma once
// What every control of a dialog shares: the notification codes and check
// states it sends, and the base class with its template's id, place, text
// and states. Window thread of the dialog.
#include "platform/window/window.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "util/window_localization.h"

#include <cstdint>

class Dialog;

// Notification codes of commands, as the controls send them.
inline constexpr std::int32_t kButtonClicked = 0;
inline constexpr std::int32_t kSelectionChanged = 1;  // combo and list boxes
inline constexpr std::int32_t kListDoubleClick = 2;
inline constexpr std::int32_t kComboEditChange = 5;
inline constexpr std::int32_t kEditSetFocus = 0x100;
inline constexpr std::int32_t kEditKillFocus = 0x200;
inline constexpr std::int32_t kEditChange = 0x300;
// Notifications of list views and trackbars.
inline constexpr std::int32_t kNotifyClick = -2;
inline constexpr std::int32_t kNotifyDoubleClick = -3;
inline constexpr std::int32_t kListViewItemChanged = -101;
inline constexpr std::int32_t kListViewBeginDrag = -109;
// After a begin-drag notice: the pointer moved (dragPoint) and was released.
inline constexpr std::int32_t kListViewDragMove = -190;
inline constexpr std::int32_t kListViewDragEnd = -191;
inline constexpr std::int32_t kTrackbarMoved = -1500;
// A key a list left unused (List_control::noticeKey); a non-zero answer uses it.
inline constexpr std::int32_t kListKeyNotice = -1510;

// Check states.
inline constexpr std::int32_t kUnchecked = 0;
inline constexpr std::int32_t kChecked = 1;

class Dialog_control : public Localizable_window {
public:
    Dialog_control(Dialog& dialog, const Control_template& t);
    ~Dialog_control() override;
    Dialog_control(const Dialog_control&) = delete;
    Dialog_control& operator=(const Dialog_control&) = delete;

    Control_kind kind() const { return m_kind; }
    std::int32_t id() const { return m_id; }
    const platform::window::Rect& frame() const { return m_frame; }
    // Every move goes through here (the dialog's resize rules too); then
    // frameChanged.
    void setFrame(const platform::window::Rect& frame);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool tabStop() const { return m_tab_stop; }
    bool groupStart() const { return m_group; }
    // Takes the keyboard focus when visible, enabled and a tab stop.
    virtual bool focusable() const;
    // After the frame changed: a control places what it holds (WM_SIZE).
    virtual void frameChanged() {}

    // ---- Localizable_window
    ustring text() const override { return m_text; }
    void setText(ustring_view text) override;
    std::size_t childCount() const override { return 0; }
    Localizable_window* child(std::size_t) override { return nullptr; }

    virtual void paint(platform::gfx::Canvas& canvas, bool focused) = 0;
    // Pointer events in the dialog window's pixels; presses inside the frame,
    // moves and the release that follows.
    virtual void pointer(const platform::window::PointerEvent&) {}
    // True when the control used the key.
    virtual bool key(const platform::window::KeyEvent&) { return false; }
    virtual void focusChanged(bool) {}
    // The mnemonic's action (a button's click, the focus for others).
    virtual void activate() {}

    Dialog& dialog() const { return m_dialog; }
    void invalidate();

protected:
    void command(std::int32_t code);
    std::intptr_t notify(std::int32_t code);

    Dialog& m_dialog;
    Control_kind m_kind;
    std::int32_t m_id;
    ustring m_text;
    platform::window::Rect m_frame;
    bool m_visible, m_enabled, m_tab_stop, m_group;
};
