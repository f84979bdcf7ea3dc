// Core_storage: the context's look-up maps, its texts, and the byte sink and
// writer of the binary form.
#include "core/core_storage.h"

#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage_internal.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <array>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

ustring coreStorageText(ustring_view text)
{
    return translate(text, __FILE__);
}

ustring coreStorageSystemError(ustring_view prefix, int error_number)
{
    return coreStorageText(prefix) + u" " + utf8CStringToWide(std::strerror(error_number));
}

ustring coreKeyText(std::uint32_t key)
{
    ustring text;
    for (const char c : keyToText(key))
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

std::string keyToText(std::uint32_t key)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((key >> (24 - 8 * i)) & 0xFF);
    return text;
}

namespace {

ustring lowered(const char16_t* name)
{
    ustring text(name);
    for (char16_t& unit : text)
        unit = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(unit)));
    return text;
}

}  // namespace

void Core_file_sink::put(const void* bytes, std::size_t length)
{
    if (length != 0 && std::fwrite(bytes, 1, length, m_file) != length)
        throw std::runtime_error(std::strerror(errno));
}

void Core_file_sink::endMessage()
{
    if (std::fflush(m_file) != 0)
        throw std::runtime_error(std::strerror(errno));
}

bool Core_storage::Writer::write(const void* bytes, std::size_t length)
{
    if (m_sink == nullptr)
        return false;
    m_sink->put(bytes, length);
    return true;
}

namespace {

// Ids by four-character key: open addressing with linear probing in 2^Bits
// slots, at most half of them used, so probe runs stay short and the table
// stays in the first-level cache while a file is read.
template <int Bits>
class Key_table {
public:
    // A later assignment to the same key replaces an earlier one.
    void assign(std::uint32_t key, std::int32_t id)
    {
        for (std::uint32_t i = slotOf(key);; i = (i + 1) & kMask) {
            Slot& slot = m_slots[i];
            if (slot.id == 0 || slot.key == key) {
                if (slot.id == 0 && ++m_used > kMaxUsed)
                    throw std::length_error("too many keys for the key table");
                slot = {key, id};
                return;
            }
        }
    }
    // 0 when the key has no id.
    std::int32_t find(std::uint32_t key) const
    {
        for (std::uint32_t i = slotOf(key);; i = (i + 1) & kMask) {
            const Slot& slot = m_slots[i];
            if (slot.id == 0 || slot.key == key)
                return slot.id;
        }
    }

private:
    static constexpr int kBits = Bits;
    static constexpr std::uint32_t kMask = (1u << kBits) - 1;
    static constexpr std::size_t kMaxUsed = (std::size_t{1} << kBits) / 2;
    struct Slot {
        std::uint32_t key = 0;
        std::int32_t id = 0;  // 0: empty
    };
    static std::uint32_t slotOf(std::uint32_t key) { return (key * 2654435761u) >> (32 - kBits); }

    std::array<Slot, std::size_t{1} << kBits> m_slots{};
    std::size_t m_used = 0;
};

}  // namespace

// The names of the schema, by schema name and key text: the text form's
// readers look one up for every packet and property.
struct Core_storage_names {
    std::unordered_map<ustring, std::int32_t> packet_names;  // schema name and key text
    std::unordered_map<ustring, std::int32_t> property_names;  // lower-cased name and key text
};

// The key tables are made with the maps; the name maps, which cost the most
// to make and which only the text form reads, when a name is first looked up.
// Any thread.
struct Core_storage_maps {
    Core_storage_maps();
    // Sized for the schema's packet types and properties.
    static_assert(kMaxPacketType <= 128 && kMaxPropertyId <= 1024, "key tables too small for the schema");
    Key_table<8> packet_keys;
    Key_table<11> property_keys;
    // Names of four characters, as keys: a text of four characters that no
    // name spells is found by key alone, without the name maps.
    Key_table<8> packet_short_names;
    Key_table<8> property_short_names;
    const Core_storage_names& names() const;

private:
    mutable std::once_flag names_made;
    mutable Core_storage_names name_maps;
};

namespace {

// The key a text of four 8-bit characters spells; false for any other text.
bool keyOfText(ustring_view text, std::uint32_t& key)
{
    if (text.size() != 4)
        return false;
    key = 0;
    for (const char16_t unit : text) {
        if (unit > 0xFF)
            return false;
        key = (key << 8) | unit;
    }
    return true;
}

// Properties first, then packet types, each in id order; a later entry for
// the same name or key replaces an earlier one.
void buildKeyTables(Core_storage_maps& maps)
{
    std::uint32_t key = 0;
    for (std::int32_t id = 1; id <= kMaxPropertyId; ++id) {
        const Core_property_info* info = propertyInfo(id);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        maps.property_keys.assign(info->m_key, id);
        if (std::char_traits<char16_t>::length(info->m_name) == 4 && keyOfText(lowered(info->m_name), key))
            maps.property_short_names.assign(key, id);
    }
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        const Core_packet_type_info* info = packetTypeInfo(type);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        maps.packet_keys.assign(info->m_key, type);
        if (keyOfText(info->m_name, key))
            maps.packet_short_names.assign(key, type);
    }
}

// In the key tables' order, with the same rule.
void buildNameMaps(Core_storage_names& names)
{
    for (std::int32_t id = 1; id <= kMaxPropertyId; ++id) {
        const Core_property_info* info = propertyInfo(id);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        names.property_names[lowered(info->m_name)] = id;
        names.property_names[coreKeyText(info->m_key)] = id;
    }
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        const Core_packet_type_info* info = packetTypeInfo(type);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        names.packet_names[ustring(info->m_name)] = type;
        names.packet_names[coreKeyText(info->m_key)] = type;
    }
}

const Core_storage_maps& sharedKeyMaps()
{
    static const Core_storage_maps maps;
    return maps;
}

}  // namespace

Core_storage_maps::Core_storage_maps()
{
    buildKeyTables(*this);
}

const Core_storage_names& Core_storage_maps::names() const
{
    std::call_once(names_made, [this] { buildNameMaps(name_maps); });
    return name_maps;
}

Core_storage::Core_storage() : m_maps(sharedKeyMaps()) {}

std::int32_t Core_storage::packetTypeForName(const ustring& name) const
{
    // Files name packets by key: a key that is no name needs no name map.
    std::uint32_t key = 0;
    if (keyOfText(name, key) && m_maps.packet_short_names.find(key) == 0)
        return m_maps.packet_keys.find(key);
    const auto& names = m_maps.names().packet_names;
    const auto found = names.find(name);
    return found != names.end() ? found->second : 0;
}

std::int32_t Core_storage::propertyForName(const ustring& lowered_name) const
{
    std::uint32_t key = 0;
    if (keyOfText(lowered_name, key) && m_maps.property_short_names.find(key) == 0)
        return m_maps.property_keys.find(key);
    const auto& names = m_maps.names().property_names;
    const auto found = names.find(lowered_name);
    return found != names.end() ? found->second : 0;
}

std::int32_t Core_storage::packetTypeForKey(std::uint32_t key) const
{
    return m_maps.packet_keys.find(key);
}

std::int32_t Core_storage::propertyForKey(std::uint32_t key) const
{
    return m_maps.property_keys.find(key);
}

void listWrittenRows(const Core_packet& packet, bool for_xml, std::vector<const Core_relation_info*>& rows)
{
    std::vector<const Core_relation_info*> present;
    packet.listPropertyRows(kListPresentRows, present);
    rows.clear();
    for (const Core_relation_info* row : present) {
        const Core_property_info* info = propertyInfo(row->m_property_id);
        if (info == nullptr || !row->m_stored_flag || info->m_removed_flag)
            continue;
        if (info->m_data_type == kDataTypeAtd || info->m_data_type == kDataTypeAtdList)
            continue;
        if (for_xml && row->m_property_id == PROP_PICKLE_DATA)
            continue;
        rows.push_back(row);
    }
}
