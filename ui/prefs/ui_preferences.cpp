/*
 * Keeps the interface preferences by walking two built-in tables, each ended by a row with id 0.
 * Reset writes the tables' defaults, load lays the packets of a file over them, and save turns
 * each row back into a packet. The file knows a preference by its name and the program by its id,
 * and the table row joins the two. The shared variants run the same load and save on the
 * process-wide copy, and themes are listed straight from their folder.
 */
#include "ui/prefs/ui_preferences.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "ui/state/ui_shared_interface_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"
#include "util/name_tables.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

namespace {

constexpr char kThemeListSource[] = "ui_preferences.cpp";
constexpr char16_t kPreferenceFileExtension[] = u".tpk";

// A folder given as "a/b" or "a/b/" leads to the same path, and an empty folder gives the bare
// file name rather than one at the root.
ustring interfacePreferencesFile(const ustring& folder)
{
    ustring path = folder;
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return path + kInterfacePreferencesFileName;
}

ustring preferenceKey(const unit_vector& key)
{
    return ustring(key.begin(), key.end());
}

// A template because the flag and code tables have different row types. The walk stops at id 0, so
// a table must keep that last row and no real preference may use the id.
template <typename Row>
const Row* preferenceRowNamed(const Row* table, const ustring& name)
{
    for (const Row* row = table; row->id != 0; ++row)
        if (name == preferenceKey(row->key))
            return row;
    return nullptr;
}

// A missing property reads as empty text, which parsePreferenceValue then turns down for want of a
// digit.
ustring preferencePacketText(const Core_packet& packet, std::int32_t property)
{
    ustring text;
    if (packet.canHaveProperty(property))
        packet.getString(property, text);
    return text;
}

bool isPreferenceSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

Core_packet preferencePacket(const ustring& name, std::int32_t value)
{
    Core_packet packet(PACKET_PREFERENCE);
    packet.setString(PROP_PREFERENCE_NAME, name);
    // The text of a number is plain ASCII, so widening it character by character keeps it intact.
    const std::string digits = std::to_string(value);
    packet.setString(PROP_PREFERENCE_VALUE, ustring(digits.begin(), digits.end()));
    return packet;
}

}  // namespace

void resetInterfacePreferences(UI_preferences& preferences)
{
    // Clearing first also drops values under ids that no table row would overwrite.
    preferences.clear();
    for (const auto* row = uiBoolPreferenceTable; row->id != 0; ++row)
        preferences.setFlag(row->id, row->defaultValue);
    for (const auto* row = uiCodePreferenceTable; row->id != 0; ++row)
        preferences.setInteger(row->id, static_cast<std::int32_t>(row->defaultCode));
}

std::optional<std::int32_t> parsePreferenceValue(ustring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isPreferenceSpace(text[i]))
        ++i;
    bool negative = false;
    // The index moves on only when a sign is there; a plus is consumed too but leaves negative
    // false.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulated as a magnitude that stops growing past the 32-bit range.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        digits = true;
        // Capped at 2147483648 after each digit, so the next step stays far inside 64 bits however
        // long the number is.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - u'0'), kLimit);
    }
    if (!digits)
        return std::nullopt;
    // The cap itself is valid here, as -2147483648 fits in 32 bits; the positive side below ends
    // one lower, at 2147483647.
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, kLimit - 1));
}

void applyInterfacePreferencePackets(UI_preferences& preferences, const Core_packet_list& packets)
{
    for (const Core_packet_node* n = packets.firstNode(); n != packets.endNode(); n = n->m_next) {
        const ustring name = preferencePacketText(n->m_packet, PROP_PREFERENCE_NAME);
        const ustring value = preferencePacketText(n->m_packet, PROP_PREFERENCE_VALUE);
        // The flag table is searched first. A value that does not parse leaves the preference as
        // it was, and of two packets with the same name the later valid one wins.
        if (const auto* row = preferenceRowNamed(uiBoolPreferenceTable, name)) {
            if (const auto v = parsePreferenceValue(value))
                preferences.setFlag(row->id, *v != 0);
        } else if (const auto* row = preferenceRowNamed(uiCodePreferenceTable, name)) {
            if (const auto v = parsePreferenceValue(value))
                preferences.setInteger(row->id, *v);
        }
    }
}

void loadInterfacePreferences(UI_preferences& preferences, const ustring& folder)
{
    // Done before the file is touched, so a read that returns false or throws still leaves a full
    // set of defaults.
    resetInterfacePreferences(preferences);
    try {
        Core_storage storage;
        Core_packet_list packets;
        if (storage.readPacketFile(interfacePreferencesFile(folder), kStorageFormatXml, packets))
            applyInterfacePreferencePackets(preferences, packets);
    } catch (const std::exception&) {
        // An unreadable file leaves the defaults.
    }
}

bool saveInterfacePreferences(const UI_preferences& preferences, const ustring& folder)
{
    Core_packet_list packets;
    for (const auto* row = uiBoolPreferenceTable; row->id != 0; ++row)
        packets.pushBack(preferencePacket(preferenceKey(row->key), preferences.flag(row->id) ? 1 : 0));
    for (const auto* row = uiCodePreferenceTable; row->id != 0; ++row)
        packets.pushBack(preferencePacket(preferenceKey(row->key), preferences.integer(row->id)));
    try {
        Core_storage storage;
        return storage.writePacketFile(interfacePreferencesFile(folder), kStorageFormatXml, packets);
    } catch (const std::exception&) {
        return false;
    }
}

bool defaultFlagPreference(std::int32_t id)
{
    const TBool_preference* row = findBoolPreference(id);
    return row != nullptr && row->defaultValue;
}

std::int32_t defaultIntegerPreference(std::int32_t id)
{
    const TCode_preference* row = findCodePreference(id);
    return row != nullptr ? static_cast<std::int32_t>(row->defaultCode) : 0;
}

void loadSharedInterfacePreferences(const ustring& folder)
{
    // The file is read inside the callback, so the lock is held for the whole read and others see
    // either the old values or the finished load.
    withSharedInterfacePreferences([&](UI_preferences& shared) { loadInterfacePreferences(shared, folder); });
}

bool saveSharedInterfacePreferences(const ustring& folder)
{
    // Carries the result out of the callback.
    bool saved = false;
    withSharedInterfacePreferences([&](UI_preferences& shared) { saved = saveInterfacePreferences(shared, folder); });
    return saved;
}

bool listThemes(std::vector<Util_listed_file>& list)
{
    list.clear();
    return listFilesByExtension(list, appDataSubfolder(kThemesFolder), kPreferenceFileExtension, kThemeListSource);
}

ustring themeFile(ustring_view name)
{
    return listedFilePath(appDataSubfolder(kThemesFolder), name, kPreferenceFileExtension);
}
