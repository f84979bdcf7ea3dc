/*
 * Keeps a drag corner in a dialog and turns pointer events into window sizes. place() fits the
 * square to the client size it is given, paint() draws it at that frame, and pointer() runs the
 * drag: the press records pointer position and window size, and later events resize from that
 * record until the button is released.
 */
#include "ui-win32/dialogs/size_grip.h"

#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <algorithm>

namespace win = platform::window;

namespace {

Control_template gripTemplate()
{
    Control_template t;
    t.kind = Control_kind::custom;
    t.id = kSizeGripId;
    t.tab_stop = false;
    return t;
}

}  // namespace

Size_grip::Size_grip(Dialog& dialog, win::Size least) : Dialog_control(dialog, gripTemplate()), m_least(least) {}

void Size_grip::place(win::Size client, bool maximized)
{
    const win::Rect corner{client.width - kSide, client.height - kSide, kSide, kSide};
    if (corner.x != m_frame.x || corner.y != m_frame.y || m_frame.width != kSide)
        setFrame(corner);
    // Ends a drag that was under way; otherwise the next move event would resize a maximised
    // window.
    if (maximized && m_dragging)
        m_dragging = false;
    setVisible(!maximized);
}

void Size_grip::paint(platform::gfx::Canvas& canvas, bool)
{
    const Dialog_colors& colors = dialogColors();
    fillRect(canvas, m_frame, colors.face);
    const double right = m_frame.x + m_frame.width;
    const double bottom = m_frame.y + m_frame.height;
    // Three ridges across the corner: a shadow line with a light one below.
    for (int step = 0; step < 3; ++step) {
        // The reaches are 4, 8 and 12, so the dark lines stay within the 13-unit square.
        const double reach = 4.0 * step + 4.0;
        drawLine(canvas, right - reach, bottom, right, bottom - reach, colors.darkShadow);
        drawLine(canvas, right - reach + 1.5, bottom, right, bottom - reach + 1.5, colors.light);
    }
}

void Size_grip::pointer(const win::PointerEvent& event)
{
    win::Window* window = m_dialog.window();
    if (window == nullptr)
        return;
    if (event.action == win::PointerAction::down) {
        if (event.button != win::Button::left || window->isMaximized())
            return;
        m_dragging = true;
        m_start_x = event.root_x;
        m_start_y = event.root_y;
        m_start_size = window->size();
        return;
    }
    if (!m_dragging)
        return;
    // Measured from the press, not from the previous event, so clamping loses nothing: with start
    // width 400 and least width 300, moving 150 left gives 300, and moving back gives 400 again.
    const int width = std::max(m_least.width, m_start_size.width + event.root_x - m_start_x);
    const int height = std::max(m_least.height, m_start_size.height + event.root_y - m_start_y);
    if (width != window->size().width || height != window->size().height)
        window->resize(width, height);
    if (event.action == win::PointerAction::up)
        m_dragging = false;
}
