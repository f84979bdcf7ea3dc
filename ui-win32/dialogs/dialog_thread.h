#pragma once
// What the dialog layer knows of the window thread it runs on: the thread's
// display and its active window (the owner of boxes and dialogs that are
// given none). The window thread sets them when it opens its display.
// Everything here is per thread.

#include "platform/window/window.h"
#include "util/app_services.h"

void setDialogThreadDisplay(platform::window::Display* display);
platform::window::Display* dialogThreadDisplay();
void setDialogActiveWindow(platform::window::Window* window);
// The active window of the thread: the innermost modal dialog's window while
// one runs, else the window set above; null for none.
platform::window::Window* dialogActiveWindow();
// A window of the thread's display by its handle (its window id), or null.
platform::window::Window* windowOfHandle(Window_handle handle);
Window_handle handleOfWindow(const platform::window::Window* window);

// Keeps the active window for the life of a modal dialog.
class Active_window_scope {
public:
    explicit Active_window_scope(platform::window::Window* window);
    ~Active_window_scope();
    Active_window_scope(const Active_window_scope&) = delete;
    Active_window_scope& operator=(const Active_window_scope&) = delete;

private:
    platform::window::Window* m_previous;
};
