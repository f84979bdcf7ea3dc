#include "platform/registry.h"

#include "platform/crash_log.h"
#include "platform/known_folders.h"
#include "platform/private_files.h"
#include "platform/safe_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

// File form, little-endian throughout:
//   magic "SCRVREG1", key count (u32)
//   per key: path length in units (u32), the units; value count (u32)
//   per value: name length in units (u32), the units, type (u32),
//              data size (u32), the bytes
//   CRC-32 of every byte before it (u32)

namespace platform {

namespace {

constexpr char kRegistryMagic[8] = {'S', 'C', 'R', 'V', 'R', 'E', 'G', '1'};
// A larger file is not ours.
constexpr std::size_t kMaxRegistryFileBytes = 16u << 20;
// The temporary file a save writes before the rename.
constexpr char kRegistryTemporarySuffix[] = ".new";

}  // namespace

std::uint32_t registryChecksum(const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putUnits(std::vector<std::uint8_t>& out, ustring_view text)
{
    putU32(out, static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

// Reads the file form; every count is checked against the bytes left.
class Registry_bytes {
public:
    Registry_bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}

    bool u32(std::uint32_t& v)
    {
        if (m_left < 4)
            return false;
        v = std::uint32_t(m_data[0]) | std::uint32_t(m_data[1]) << 8 | std::uint32_t(m_data[2]) << 16 |
            std::uint32_t(m_data[3]) << 24;
        skip(4);
        return true;
    }
    bool units(ustring& text)
    {
        std::uint32_t count = 0;
        if (!u32(count) || count > m_left / 2)
            return false;
        text.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            text[i] = static_cast<char16_t>(m_data[2 * i] | m_data[2 * i + 1] << 8);
        skip(2 * std::size_t(count));
        return true;
    }
    bool bytes(std::vector<std::uint8_t>& out)
    {
        std::uint32_t count = 0;
        if (!u32(count) || count > m_left)
            return false;
        out.assign(m_data, m_data + count);
        skip(count);
        return true;
    }
    std::size_t left() const { return m_left; }

private:
    void skip(std::size_t n)
    {
        m_data += n;
        m_left -= n;
    }

    const std::uint8_t* m_data;
    std::size_t m_left;
};

bool knownRegistryType(std::uint32_t type)
{
    return type >= static_cast<std::uint32_t>(RegistryType::sz) &&
           type <= static_cast<std::uint32_t>(RegistryType::dword);
}

void warnDamagedRegistry(const std::filesystem::path& file)
{
    std::u16string text = u"Registry file '";
    for (unsigned char c : file.string())
        text.push_back(c < 0x80 ? char16_t(c) : u'?');
    text += u"' is damaged or unreadable; read as empty";
    CrashLog::instance().add(LogLevel::warning, text.c_str(), text.size());
}

}  // namespace

RegistryHive RegistryHive::fromFile(const std::filesystem::path& file, bool read_only)
{
    RegistryHive hive;
    hive.m_file = file;
    hive.m_read_only = read_only;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return hive;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    bool too_large = false;
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxRegistryFileBytes) {
            too_large = true;
            break;
        }
    }
    if (!in.is_open() || too_large || in.bad() || !hive.readBytes(bytes.data(), bytes.size())) {
        hive.m_damaged = true;
        warnDamagedRegistry(file);
    }
    return hive;
}

RegistryHive RegistryHive::user()
{
    const std::filesystem::path config = configHomeFolder();
    if (config.empty())
        return RegistryHive();
    return fromFile(config / kUserFolderName / kRegistryFileName, false);
}

RegistryHive RegistryHive::machine()
{
    const std::vector<std::filesystem::path> folders = configFolders();
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path file = folder / kUserFolderName / kRegistryFileName;
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            return fromFile(file, true);
    }
    return fromFile(folders.front() / kUserFolderName / kRegistryFileName, true);
}

const RegistryHive::Key* RegistryHive::findKey(ustring_view key) const
{
    for (const Key& k : m_keys)
        if (k.path == key)
            return &k;
    return nullptr;
}

RegistryHive::Key* RegistryHive::findKey(ustring_view key)
{
    return const_cast<Key*>(static_cast<const RegistryHive*>(this)->findKey(key));
}

bool RegistryHive::hasKey(ustring_view key) const
{
    return findKey(key) != nullptr;
}

std::vector<ustring> RegistryHive::subkeys(ustring_view key) const
{
    std::vector<ustring> names;
    for (const Key& k : m_keys) {
        ustring_view rest(k.path);
        if (!key.empty()) {
            if (rest.size() <= key.size() + 1 || rest.substr(0, key.size()) != key || rest[key.size()] != u'/')
                continue;
            rest.remove_prefix(key.size() + 1);
        }
        const ustring name(rest.substr(0, rest.find(u'/')));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

bool RegistryHive::createKey(ustring_view key)
{
    if (m_read_only)
        return false;
    if (findKey(key) == nullptr)
        m_keys.push_back(Key{ustring(key), {}});
    return true;
}

const RegistryValue* RegistryHive::value(ustring_view key, ustring_view name) const
{
    const Key* k = findKey(key);
    if (k == nullptr)
        return nullptr;
    for (const RegistryValue& v : k->values)
        if (v.name == name)
            return &v;
    return nullptr;
}

const RegistryValue* RegistryHive::valueAt(ustring_view key, std::size_t index) const
{
    const Key* k = findKey(key);
    return k != nullptr && index < k->values.size() ? &k->values[index] : nullptr;
}

bool RegistryHive::setValue(ustring_view key, ustring_view name, RegistryType type, std::vector<std::uint8_t> data)
{
    if (!createKey(key))
        return false;
    Key& k = *findKey(key);
    for (RegistryValue& v : k.values) {
        if (v.name == name) {
            v.type = type;
            v.data = std::move(data);
            return true;
        }
    }
    k.values.push_back(RegistryValue{ustring(name), type, std::move(data)});
    return true;
}

bool RegistryHive::setDword(ustring_view key, ustring_view name, std::uint32_t value)
{
    std::vector<std::uint8_t> data;
    putU32(data, value);
    return setValue(key, name, RegistryType::dword, std::move(data));
}

bool RegistryHive::setText(ustring_view key, ustring_view name, ustring_view text, RegistryType type)
{
    std::vector<std::uint8_t> data;
    data.reserve(2 * text.size() + 2);
    for (char16_t c : text) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return setValue(key, name, type, std::move(data));
}

std::vector<std::uint8_t> RegistryHive::toBytes() const
{
    std::vector<std::uint8_t> out(std::begin(kRegistryMagic), std::end(kRegistryMagic));
    putU32(out, static_cast<std::uint32_t>(m_keys.size()));
    for (const Key& k : m_keys) {
        putUnits(out, k.path);
        putU32(out, static_cast<std::uint32_t>(k.values.size()));
        for (const RegistryValue& v : k.values) {
            putUnits(out, v.name);
            putU32(out, static_cast<std::uint32_t>(v.type));
            putU32(out, static_cast<std::uint32_t>(v.data.size()));
            out.insert(out.end(), v.data.begin(), v.data.end());
        }
    }
    putU32(out, registryChecksum(out.data(), out.size()));
    return out;
}

bool RegistryHive::readBytes(const std::uint8_t* data, std::size_t size)
{
    m_keys.clear();
    constexpr std::size_t kMagicBytes = sizeof kRegistryMagic;
    if (data == nullptr || size < kMagicBytes + 8 || std::memcmp(data, kRegistryMagic, kMagicBytes) != 0)
        return false;
    Registry_bytes crc_field(data + size - 4, 4);
    std::uint32_t stored_crc = 0;
    crc_field.u32(stored_crc);
    if (stored_crc != registryChecksum(data, size - 4))
        return false;

    Registry_bytes in(data + kMagicBytes, size - kMagicBytes - 4);
    std::vector<Key> keys;
    std::uint32_t key_count = 0;
    // A key takes at least 8 bytes, a value at least 12.
    if (!in.u32(key_count) || key_count > in.left() / 8)
        return false;
    for (std::uint32_t i = 0; i < key_count; ++i) {
        Key key;
        std::uint32_t value_count = 0;
        if (!in.units(key.path) || !in.u32(value_count) || value_count > in.left() / 12)
            return false;
        for (std::uint32_t j = 0; j < value_count; ++j) {
            RegistryValue value;
            std::uint32_t type = 0;
            if (!in.units(value.name) || !in.u32(type) || !knownRegistryType(type) || !in.bytes(value.data))
                return false;
            value.type = static_cast<RegistryType>(type);
            key.values.push_back(std::move(value));
        }
        keys.push_back(std::move(key));
    }
    if (in.left() != 0)
        return false;
    m_keys = std::move(keys);
    return true;
}

bool RegistryHive::save(int* error)
{
    const auto fail = [error](int e) {
        if (error != nullptr)
            *error = e;
        return false;
    };
    if (m_read_only || m_file.empty())
        return fail(EROFS);
    // The settings hold the paths of the user's recent scores: owner-only.
    if (!makePrivateFolder(m_file.parent_path()))
        return fail(errno != 0 ? errno : EIO);
    const std::vector<std::uint8_t> bytes = toBytes();
    std::filesystem::path temporary = m_file;
    temporary += kRegistryTemporarySuffix;
    // The first save after a damaged read keeps the damaged file.
    std::filesystem::path backup;
    if (m_damaged) {
        backup = m_file;
        backup += kRegistryDamagedSuffix;
    }
    SafeFileWriter writer(m_file, temporary, backup);
    if (!writer.open())
        return fail(writer.error());
    if (std::fwrite(bytes.data(), 1, bytes.size(), writer.file()) != bytes.size()) {
        const int e = errno != 0 ? errno : EIO;
        writer.abandon();
        return fail(e);
    }
    if (!writer.commit())
        return fail(writer.error());
    if (!keepPrivate(m_file))
        return fail(errno);
    m_damaged = false;
    if (error != nullptr)
        *error = 0;
    return true;
}

std::optional<std::uint32_t> registryDword(const RegistryValue& value)
{
    if (value.type != RegistryType::dword || value.data.size() != 4)
        return std::nullopt;
    const std::uint8_t* d = value.data.data();
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 | std::uint32_t(d[3]) << 24;
}

bool isRegistryText(const RegistryValue& value)
{
    return value.type == RegistryType::sz || value.type == RegistryType::expandSz;
}

ustring registryText(const RegistryValue& value)
{
    ustring text;
    for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

}  // namespace platform
