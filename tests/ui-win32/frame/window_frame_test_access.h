#pragma once
// What tests reach of the score window's frame behind its public calls:
// the command bar, where the score view starts, and a view that a window
// without a frame treats as its frame's.
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"

struct QelWindowFrame_test_access {
    static CCommandBarXPCtrl* commandBar(const QelWindowFrame& frame) { return frame.commandBar(); }
    // Under the bar and the toolbar.
    static int scoreClientTop(const QelWindowFrame& frame)
    {
        const CCommandBarXPCtrl* bar = frame.commandBar();
        int top = bar != nullptr && bar->window() != nullptr ? CCommandBarXPCtrl::kBarHeight : 0;
        if (frame.toolbarWindow() != nullptr)
            top += frame.m_window.toolbarView()->hostHeight();
        return top;
    }
    // The caller keeps the view alive while it is set; nullptr for none.
    static void setFramelessView(QelWindowFrame& frame, QelScoreView* view) { frame.m_frameless_view = view; }
};
