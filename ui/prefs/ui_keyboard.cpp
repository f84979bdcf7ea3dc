/*
 * Serves the choices for three kinds of key map by listing a folder anew on each call, so nothing
 * is kept between calls. The public functions differ just in the kind they hand to the shared
 * helpers above them. An index is a position in one listing, and it means the same map in a later
 * call only while the folder still lists the same files in the same order.
 */
#include "ui/prefs/ui_keyboard.h"

#include "ui/state/ui_key_maps.h"

namespace {

// The stem is the translation context of the display names.
constexpr char kKeyMapListSource[] = "ui_keyboard.cpp";

bool listKeyMaps(UI_key_map_kind kind, std::vector<Util_listed_file>& list)
{
    list.clear();
    return listFilesByExtension(list, keyMapFolder(kind), kKeyMapExtension, kKeyMapListSource);
}

std::int32_t keyMapIndex(UI_key_map_kind kind, ustring_view name)
{
    std::vector<Util_listed_file> list;
    listKeyMaps(kind, list);
    return findIdByName(list, name);
}

Util_listed_file keyMapAt(UI_key_map_kind kind, std::uint32_t index)
{
    std::vector<Util_listed_file> list;
    listKeyMaps(kind, list);
    // The index is unsigned, so a -1 from keyMapIndex passed on here becomes 4294967295 and gives
    // the blank entry.
    return index < list.size() ? list[index] : Util_listed_file();
}

}  // namespace

bool listKeyboardMaps(std::vector<Util_listed_file>& list)
{
    return listKeyMaps(UI_key_map_kind::keyboard, list);
}

bool listNumpadMaps(std::vector<Util_listed_file>& list)
{
    return listKeyMaps(UI_key_map_kind::numpad, list);
}

bool listStepEntryMaps(std::vector<Util_listed_file>& list)
{
    return listKeyMaps(UI_key_map_kind::step_entry, list);
}

std::int32_t keyboardMapIndex(ustring_view name)
{
    return keyMapIndex(UI_key_map_kind::keyboard, name);
}

std::int32_t numpadMapIndex(ustring_view name)
{
    return keyMapIndex(UI_key_map_kind::numpad, name);
}

std::int32_t stepEntryMapIndex(ustring_view name)
{
    return keyMapIndex(UI_key_map_kind::step_entry, name);
}

Util_listed_file keyboardMapAt(std::uint32_t index)
{
    return keyMapAt(UI_key_map_kind::keyboard, index);
}

Util_listed_file numpadMapAt(std::uint32_t index)
{
    return keyMapAt(UI_key_map_kind::numpad, index);
}

Util_listed_file stepEntryMapAt(std::uint32_t index)
{
    return keyMapAt(UI_key_map_kind::step_entry, index);
}
