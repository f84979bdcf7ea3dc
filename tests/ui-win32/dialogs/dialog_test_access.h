#pragma once
// What tests read of the dialog layer and the menus behind their public
// calls: the hooks called once a dialog or a menu has been painted, and the
// beeps (the window layer has no bell).
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/flat_menu.h"

#include <functional>
#include <utility>

struct Dialog_test_access {
    // Called once after each dialog's first paint; nullptr for none.
    static void setShownHook(std::function<void(Dialog&)> hook) { Dialog::shownHook() = std::move(hook); }
    static int beepCount() { return Dialog::beepCounter().load(); }
};

struct Menu_tracker_test_access {
    // Called once a tracking's first menu has been painted; nullptr for none.
    static void setShownHook(std::function<void(Menu_tracker&)> hook) { Menu_tracker::shownHook() = std::move(hook); }
};
