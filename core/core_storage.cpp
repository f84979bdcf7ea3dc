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
#include <stdexcept>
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

// Ids by four-character key: open addressing with linear probing. The
// schema's keys fill under a third of the slots, so probe runs stay short,
// and the table stays in the first-level cache while a file is read.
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
    static constexpr int kBits = 11;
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

// Hashed: the readers look a name or key up for every packet and property.
struct Core_storage_maps {
    std::unordered_map<ustring, std::int32_t> packet_names;  // schema name and key text
    std::unordered_map<ustring, std::int32_t> property_names;  // lower-cased name and key text
    Key_table packet_keys;
    Key_table property_keys;
};

namespace {

// Properties first, then packet types, each in id order; a later entry for
// the same name or key replaces an earlier one.
Core_storage_maps buildKeyMaps()
{
    Core_storage_maps maps;
    for (std::int32_t id = 1; id <= kMaxPropertyId; ++id) {
        const Core_property_info* info = propertyInfo(id);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        maps.property_names[lowered(info->m_name)] = id;
        maps.property_names[coreKeyText(info->m_key)] = id;
        maps.property_keys.assign(info->m_key, id);
    }
    for (std::int32_t type = 1; type <= kMaxPacketType; ++type) {
        const Core_packet_type_info* info = packetTypeInfo(type);
        if (info == nullptr || info->m_name == nullptr)
            continue;
        maps.packet_names[ustring(info->m_name)] = type;
        maps.packet_names[coreKeyText(info->m_key)] = type;
        maps.packet_keys.assign(info->m_key, type);
    }
    return maps;
}

const Core_storage_maps& sharedKeyMaps()
{
    static const Core_storage_maps maps = buildKeyMaps();
    return maps;
}

}  // namespace

Core_storage::Core_storage() : m_maps(sharedKeyMaps()) {}

std::int32_t Core_storage::packetTypeForName(const ustring& name) const
{
    const auto found = m_maps.packet_names.find(name);
    return found != m_maps.packet_names.end() ? found->second : 0;
}

std::int32_t Core_storage::propertyForName(const ustring& lowered_name) const
{
    const auto found = m_maps.property_names.find(lowered_name);
    return found != m_maps.property_names.end() ? found->second : 0;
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
