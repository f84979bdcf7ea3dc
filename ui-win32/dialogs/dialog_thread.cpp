/*
 * Holds one display pointer and one active window pointer per thread as plain non-owning pointers;
 * setters and Active_window_scope write them, and handle lookups read the display.
 */
#include "ui-win32/dialogs/dialog_thread.h"

namespace win = platform::window;

namespace {

thread_local win::Display* t_display = nullptr;
thread_local win::Window* t_active = nullptr;

}  // namespace

void setDialogThreadDisplay(win::Display* display)
{
    // Dropping the display drops the active window too, so no window outlives its display here.
    t_display = display;
    if (display == nullptr)
        t_active = nullptr;
}

win::Display* dialogThreadDisplay()
{
    return t_display;
}

void setDialogActiveWindow(win::Window* window)
{
    t_active = window;
}

win::Window* dialogActiveWindow()
{
    return t_active;
}

win::Window* windowOfHandle(Window_handle handle)
{
    if (handle == kNoWindow || t_display == nullptr)
        return nullptr;
    return t_display->findWindow(win::WindowId(handle));
}

Window_handle handleOfWindow(const win::Window* window)
{
    return window != nullptr ? Window_handle(window->id()) : kNoWindow;
}

Active_window_scope::Active_window_scope(win::Window* window) : m_previous(t_active)
{
    t_active = window;
}

Active_window_scope::~Active_window_scope()
{
    // Restoring the saved value lets scopes nest, provided they end in reverse order.
    t_active = m_previous;
}
