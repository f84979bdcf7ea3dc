// The menu bar's states and its run-time parts: the debug menu, the video
// lessons item, the score, template and demo lists, tidied separators and
// the Dynamic Parts submenu.
#include "ui-win32/commands/qelscorewindow_menus.h"

#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui/state/ui_debug_options.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

// Keeps the enabled and checked states of chosen commands and writes them into menus, and edits
// the menu tree after it is built. States are collected first under their command ids and reach
// the items only when applyTo or applyToAll runs, so items inserted later need another pass. The
// run-time lists give each item an id from a reserved range and record in a map which path the id
// stands for. Submenus are found by exact title or by the id of their first item, which is why a
// list that is to be refilled must not be left empty.
constexpr char kMenuSource[] = "qelscorewindow";

// A heading of the debug menu: no command runs it, and it is not greyed
// for that.

}  // namespace

// Registers the ids whose states are kept. The setters ignore any other id, so a command must be
// in updateUiCommands() before setEnabled or setChecked has an effect on it.
Command_states::Command_states()
{
    for (const std::int32_t id : updateUiCommands())
        m_states[id] = State{};
}

// Marks the states dirty only on a real change; an unknown id or a repeated value leaves the flag
// alone.
void Command_states::setEnabled(std::int32_t id, bool enabled)
{
    const auto it = m_states.find(id);
    if (it == m_states.end() || it->second.enabled == enabled)
        return;
    it->second.enabled = enabled;
    m_dirty = true;
}

// forced marks the states dirty even when the value is the same, for a caller that needs the menus
// written again. An id that is not kept is ignored, forced or not.
void Command_states::setChecked(std::int32_t id, bool checked, bool forced)
{
    const auto it = m_states.find(id);
    if (it == m_states.end())
        return;
    if (it->second.checked != checked || forced)
        m_dirty = true;
    it->second.checked = checked;
}

// Writes the states into this one menu, not into its submenus, and leaves the dirty flag as it is;
// applyToAll does both.
void Command_states::applyTo(Flat_menu& menu) const
{
    for (Flat_menu::Item& item : menu.items()) {
        if (item.separator || item.submenu || item.command <= 0)
            continue;
        const auto it = m_states.find(item.command);
        // Pop-up menus carry their kind and data of their own.
        const bool bound = menu.menu_data != 0 || item.command == kCommandShowBoundsOf || isCommandBound(item.command);
        // A kept item is greyed when it is disabled or when nothing runs it, so enabling an
        // unbound command still leaves it grey. Both fields are written each time, which lets a
        // greyed item come back.
        if (it != m_states.end()) {
            item.grayed = !it->second.enabled || !bound;
            item.checked = it->second.checked;
        } else if (!bound) {
            // Only sets the flag and never clears it, so an item without a kept state that was
            // inserted greyed stays greyed even when its command is bound.
            item.grayed = true;
        }
    }
}

// Each submenu gets its states from the level above and is then walked for its own submenus. Plain
// items directly on the bar passed in are not touched.
void Command_states::applyToAll(Flat_menu& bar)
{
    for (Flat_menu::Item& item : bar.items())
        if (item.submenu) {
            applyTo(*item.submenu);
            applyToAll(*item.submenu);
        }
    m_dirty = false;
}

// Compares the whole text, including any & and any shortcut after a tab, and returns the first
// match, submenu headings included. A null menu or no match gives -1.
int findMenuItemByText(const Flat_menu* menu, ustring_view text)
{
    if (menu == nullptr)
        return -1;
    const auto& items = menu->items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && items[i].text == text)
            return int(i);
    return -1;
}

void appendDebugMenu(Flat_menu& bar)
{
    auto debug = std::make_shared<Flat_menu>();
    debug->append(u"Packet Editor", kCommandPacketEditor);
    debug->append(u"Rebuild Score", kCommandRebuildScore);
    debug->appendSeparator();
    debug->append(u"Batch Process Files...", kCommandMergeScoreFile);
    debug->appendSeparator();
    debug->append(u"Create Sampler File...", kCommandCreateSamplerFile);
    debug->appendSeparator();
    // A heading for the choices below it. applyTo names this id explicitly so that it is not
    // greyed for lack of a handler.
    debug->append(u"Show Bounds Of:", kCommandShowBoundsOf);
    const auto toggles = debugMenuToggles();
    // The four bounds choices, a separator, then the display switches.
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // The split depends on position: toggles 0 to 3 must be the bounds choices in the order
        // debugMenuToggles() returns them.
        if (i == 4)
            debug->appendSeparator();
        debug->append(toggles[i].m_text, std::int32_t(toggles[i].m_command));
    }
    debug->append(u"Set As Document Default", std::int32_t(kDebugSetAsDocumentDefault));
    debug->appendSeparator();
    debug->append(u"Flash Screen Updates", kCommandFlashScreenUpdates);
    debug->appendSeparator();
    debug->append(u"Pickle Layout View", kCommandPickleLayoutView);
    debug->append(u"Unpickle Layout View", kCommandUnpickleLayoutView);
    bar.appendSubmenu(u"Debug", std::move(debug));
}

namespace {

// The File menu and the position right after its "Open Recent" (0 when it
// has none); null without a File menu.
Flat_menu* fileMenuAfterRecent(Flat_menu& bar, std::size_t& position)
{
    const int file = findMenuItemByText(&bar, kMenuFileTitle);
    if (file < 0 || !bar.items()[std::size_t(file)].submenu)
        return nullptr;
    Flat_menu* menu = bar.items()[std::size_t(file)].submenu.get();
    // A failed search gives -1, so the sum is 0 and the item goes to the top of the menu. With
    // Open Recent at index 3, as in the menu table, the position is 4, just before Close.
    position = std::size_t(findMenuItemByText(menu, kMenuOpenRecentTitle) + 1);
    return menu;
}

// A position past the end is cut down to the item count, so the item is appended.
void insertItem(Flat_menu& menu, std::size_t position, Flat_menu::Item item)
{
    auto& items = menu.items();
    items.insert(items.begin() + std::ptrdiff_t(std::min(position, items.size())), std::move(item));
}

Flat_menu::Item commandItem(std::int32_t id, const ustring& text, bool greyed)
{
    Flat_menu::Item item;
    item.text = text;
    item.command = id;
    item.grayed = greyed;
    return item;
}

}  // namespace

// Does nothing without a File menu. There is no check for an existing item, so each call adds
// another. It uses the same position as insertScoresMenu, so whichever runs later ends up above
// the other.
void insertVideoLessonsItem(Flat_menu& bar)
{
    std::size_t position = 0;
    Flat_menu* file = fileMenuAfterRecent(bar, position);
    if (file == nullptr)
        return;
    Flat_menu::Item item;
    item.text = translate(u"Video Lessons", kMenuSource);
    item.command = kCommandVideoLessons;
    insertItem(*file, position, std::move(item));
}

// Adds the ids to map without clearing it first, and does so even when there is no File menu to
// take the popup.
void insertScoresMenu(Flat_menu& bar, std::span<const Menu_list_entry> entries, const ustring& title,
                      Menu_path_map& map)
{
    auto popup = std::make_shared<Flat_menu>();
    std::int32_t id = kScoresMenuFirst;
    for (const Menu_list_entry& entry : entries) {
        // Ids past the served range would run other commands.
        if (id > kScoresMenuLast)
            break;
        popup->append(entry.title, id);
        map[id] = entry.path;
        ++id;
    }
    std::size_t position = 0;
    Flat_menu* file = fileMenuAfterRecent(bar, position);
    if (file == nullptr)
        return;
    Flat_menu::Item item;
    item.text = title;
    item.submenu = std::move(popup);
    insertItem(*file, position, std::move(item));
}

// Refills a submenu two levels down, known by its first item's id lying in rangeFirst to
// rangeFirst + span, both ends included. It must therefore hold an item already, be it a
// placeholder or an earlier fill. When none is found, the result is false and map keeps its
// contents.
bool fillListMenu(Flat_menu& bar, std::int32_t rangeFirst, std::int32_t span, std::int32_t last,
                  std::span<const Menu_list_entry> entries, Menu_path_map& map)
{
    Flat_menu* list = nullptr;
    for (Flat_menu::Item& top : bar.items()) {
        if (!top.submenu)
            continue;
        for (Flat_menu::Item& item : top.submenu->items()) {
            if (!item.submenu || item.submenu->items().empty())
                continue;
            const std::int32_t first = item.submenu->items().front().command;
            if (first >= rangeFirst && first <= rangeFirst + span) {
                list = item.submenu.get();
                break;
            }
        }
        if (list != nullptr)
            break;
    }
    if (list == nullptr)
        return false;
    list->items().clear();
    // Drops the paths of the previous fill, so that a shorter list leaves no old ids behind.
    map.clear();
    std::int32_t id = rangeFirst;
    for (const Menu_list_entry& entry : entries) {
        // last is itself usable: with rangeFirst 100 and last 102, five entries give three items,
        // and the result is still true.
        if (id > last)
            break;
        list->append(entry.title, id);
        map[id] = entry.path;
        ++id;
    }
    return true;
}

std::size_t Flat_menu_editor::itemCount() const
{
    return m_menu.items().size();
}

// Separators and submenu headings give 0. The position must be below itemCount(), as at() throws
// otherwise; removeItem and replaceItem ignore such a position instead.
std::int32_t Flat_menu_editor::commandId(std::size_t position) const
{
    const Flat_menu::Item& item = m_menu.items().at(position);
    return item.separator || item.submenu ? 0 : item.command;
}

QelMenu* Flat_menu_editor::subMenu(std::size_t position)
{
    Flat_menu* sub = m_menu.items().at(position).submenu.get();
    if (sub == nullptr)
        return nullptr;
    // Editors are cached by the submenu's address, not its position, so the same submenu gives the
    // same editor after items are inserted above it. This object owns the editor; the caller gets
    // a plain pointer.
    std::unique_ptr<Flat_menu_editor>& editor = m_submenus[sub];
    if (!editor)
        editor = std::make_unique<Flat_menu_editor>(*sub);
    return editor.get();
}

// Searches this level only and leaves text unchanged when it returns false.
bool Flat_menu_editor::commandText(std::int32_t id, ustring& text) const
{
    for (const Flat_menu::Item& item : m_menu.items())
        if (!item.separator && !item.submenu && item.command == id) {
            text = item.text;
            return true;
        }
    return false;
}

void Flat_menu_editor::removeItem(std::size_t position)
{
    auto& items = m_menu.items();
    if (position < items.size())
        items.erase(items.begin() + std::ptrdiff_t(position));
}

// The :: in the call is needed because this method's name hides the free function, which appends
// when the position is past the end.
void Flat_menu_editor::insertItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed)
{
    ::insertItem(m_menu, position, commandItem(id, text, greyed));
}

// Puts a wholly new item in place, so the old one's check mark or submenu is gone.
void Flat_menu_editor::replaceItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed)
{
    auto& items = m_menu.items();
    if (position < items.size())
        items[position] = commandItem(id, text, greyed);
}

// Goes by place, not title: the first bar entry with a submenu is taken as the File menu, so
// nothing with a submenu may be put before it.
Flat_menu* fileMenuOf(Flat_menu& bar)
{
    for (Flat_menu::Item& top : bar.items())
        if (top.submenu)
            return top.submenu.get();
    return nullptr;
}

std::size_t tidySeparators(Flat_menu& menu)
{
    auto& items = menu.items();
    bool afterSeparator = false;
    std::size_t i = 0;
    while (i < items.size()) {
        if (!items[i].separator) {
            afterSeparator = false;
            ++i;
        } else if (afterSeparator || i == 0 || i + 1 == items.size()) {
            // i stays put because the next item slides into this index, and afterSeparator keeps
            // its value, so a run shrinks to its first separator. For A, sep, sep, B: index 1 is
            // kept, index 2 is erased, B is then read at index 2, and the result is 3.
            items.erase(items.begin() + std::ptrdiff_t(i));
        } else {
            afterSeparator = true;
            ++i;
        }
    }
    return items.size();
}

// Works from the innermost submenus outward. The items of the menu passed in are not tidied
// themselves, only those of its submenus.
void tidyMenuSeparators(Flat_menu& menu)
{
    for (Flat_menu::Item& item : menu.items())
        if (item.submenu) {
            tidyMenuSeparators(*item.submenu);
            tidySeparators(*item.submenu);
        }
}

Flat_menu* findDynamicPartsMenu(Flat_menu& bar)
{
    for (Flat_menu::Item& top : bar.items()) {
        if (!top.submenu)
            continue;
        for (Flat_menu::Item& item : top.submenu->items()) {
            if (!item.submenu || item.submenu->items().empty())
                continue;
            // The id decides, not the title, so a translated heading does not matter. Offsets from
            // 0 to kDynamicPartsCount - 1 belong to this submenu.
            const std::int32_t offset = item.submenu->items().front().command - kDynamicPartsFirst;
            if (offset >= 0 && offset < kDynamicPartsCount)
                return item.submenu.get();
        }
    }
    return nullptr;
}

void buildDynamicPartsMenu(Flat_menu& bar, std::span<const Dynamic_part_layout> layouts,
                           std::span<const std::int32_t> shownParts, const ustring& fullScoreText)
{
    Flat_menu* menu = findDynamicPartsMenu(bar);
    if (menu == nullptr || layouts.empty())
        return;
    menu->items().clear();
    // Index 0, the full score, always leads; the shown parts follow in the order of shownParts,
    // each with the first layout of its part id. A part without a layout is left out.
    std::vector<std::size_t> entries{0};
    for (const std::int32_t part : shownParts)
        for (std::size_t i = 0; i < layouts.size(); ++i)
            if (layouts[i].part_id == part) {
                entries.push_back(i);
                break;
            }
    for (const std::size_t index : entries) {
        const Dynamic_part_layout& layout = layouts[index];
        if (layout.for_device || index >= std::size_t(kDynamicPartsCount))
            continue;
        // Compares with the neighbour in layouts, not with the item shown just before.
        if (index > 0 && layouts[index - 1].group != layout.group)
            menu->appendSeparator();
        // The id comes from the index in layouts, not from the place in the menu, so that
        // checkDynamicPartsMenu can work back to the layout. If only the part of layout 2 is
        // shown, the items have the offsets 0 and 2.
        menu->append(index == 0 ? fullScoreText : layout.name, kDynamicPartsFirst + std::int32_t(index));
    }
}

void checkDynamicPartsMenu(Flat_menu& bar, std::size_t layoutCount, std::int64_t current)
{
    Flat_menu* menu = findDynamicPartsMenu(bar);
    if (menu == nullptr)
        return;
    for (Flat_menu::Item& item : menu->items()) {
        const std::int64_t index = std::int64_t(item.command) - kDynamicPartsFirst;
        if (item.separator || index < 0 || index >= std::int64_t(layoutCount))
            continue;
        // Sets or clears every item in range, so at most the current layout's item stays checked;
        // a current of -1 clears them all.
        item.checked = index == current;
    }
}

void resetDynamicPartsMenu(Flat_menu& bar)
{
    Flat_menu* menu = findDynamicPartsMenu(bar);
    if (menu == nullptr)
        return;
    menu->items().clear();
    // The placeholder's id keeps the submenu recognisable; findDynamicPartsMenu would skip an
    // empty one, and the next build would do nothing.
    menu->append(u"...", kDynamicPartsFirst);
}
