#include "util/window_localization.h"

#include "util/cstring_text.h"
#include "util/util_localization.h"

namespace {

void localizeDescendants(Localizable_window& window, const char* catalogueName)
{
    for (std::size_t i = 0; i < window.childCount(); ++i) {
        Localizable_window* child = window.child(i);
        if (child == nullptr)
            continue;
        localizeOneWindowText(*child, catalogueName);
        localizeDescendants(*child, catalogueName);
    }
}

}  // namespace

void localizeWindowTexts(Localizable_window& window, const char* catalogueName)
{
    localizeOneWindowText(window, catalogueName);
    localizeDescendants(window, catalogueName);
}

bool localizeOneWindowText(Localizable_window& window, const char* catalogueName)
{
    const ustring text = cstringToWide(wideToCString(window.text()));
    if (text.empty())
        return true;
    window.setText(translate(text, catalogueName));
    return true;
}

void localizeMenu(Localizable_menu& menu, const char* catalogueName)
{
    if (isUsEnglish())
        return;
    // The count is read again after every item.
    for (std::size_t position = 0; position < menu.itemCount(); ++position) {
        ustring text = cstringToWide(wideToCString(menu.itemText(position)));
        if (text.empty())
            continue;
        const std::size_t ampersand = text.find(u'&');
        if (ampersand != ustring::npos)
            text.erase(ampersand, 1);
        const std::size_t tab = text.find(u'\t');
        const ustring message = text.substr(0, tab);
        const ustring suffix = tab == ustring::npos ? ustring() : text.substr(tab);
        menu.setItemText(position, translate(message, catalogueName) + suffix);
        if (Localizable_menu* submenu = menu.submenu(position))
            localizeMenu(*submenu, catalogueName);
    }
}
