#pragma once
// Dialog and menu texts replaced by their translations (util_localization.h)
// before a dialog or a menu bar is shown. The window layer's controls and
// menus implement the two small interfaces below. The catalogue name is the
// caller's name for translate: dialogs pass "ScoreWindow", the score window's
// menu bar "MainMenu". Thread that owns the window or menu.

#include "text/ustring.h"

#include <cstddef>

class Localizable_window {
public:
    virtual ~Localizable_window() = default;
    virtual ustring text() const = 0;
    virtual void setText(ustring_view text) = 0;
    // Direct children, in the order the window layer visits them.
    virtual std::size_t childCount() const = 0;
    virtual Localizable_window* child(std::size_t index) = 0;
};

// Items by position (a text set by command would land on the first item
// that carries the command). A separator has an empty text.
class Localizable_menu {
public:
    virtual ~Localizable_menu() = default;
    virtual std::size_t itemCount() const = 0;
    virtual ustring itemText(std::size_t position) const = 0;
    // Null when the item opens no submenu.
    virtual Localizable_menu* submenu(std::size_t position) = 0;
    // Replaces the item's text; it keeps its command and submenu.
    virtual void setItemText(std::size_t position, ustring_view text) = 0;
};

// The window's own text, then every descendant's, depth first.
void localizeWindowTexts(Localizable_window& window, const char* catalogueName);
// One window: a non-empty text (cut at its first zero) is translated and set
// again, even when unchanged. Always true, so that a walk goes on.
bool localizeOneWindowText(Localizable_window& window, const char* catalogueName);
// Every item and, recursively, every submenu: the first "&" goes, the text
// before a tab is translated and the tab and shortcut stay. In US English the
// menu keeps its texts, ampersands and all.
void localizeMenu(Localizable_menu& menu, const char* catalogueName);
