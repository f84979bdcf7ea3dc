#pragma once
// The size grip of a resizable dialog: a small square in the window's lower
// right corner; dragging it with the left button resizes the window, never
// below the least size. The dialog keeps it in its corner and hides it while
// the window is maximised.

#include "ui-win32/dialogs/dialog_controls.h"

#include <cstdint>

inline constexpr std::int32_t kSizeGripId = -2;

class Size_grip final : public Dialog_control {
public:
    static constexpr int kSide = 13;

    Size_grip(Dialog& dialog, platform::window::Size least);
    bool focusable() const override { return false; }
    void paint(platform::gfx::Canvas& canvas, bool focused) override;
    void pointer(const platform::window::PointerEvent& event) override;

    // Into the corner of a client area of that size; hidden when maximised.
    void place(platform::window::Size client, bool maximized);
    platform::window::Size least() const { return m_least; }
    bool dragging() const { return m_dragging; }

private:
    platform::window::Size m_least;
    bool m_dragging = false;
    int m_start_x = 0, m_start_y = 0;
    platform::window::Size m_start_size;
};
