#pragma once
// The registry: typed values under keys, one store per hive. A key is a path
// with '/' between its parts ("Software/Scrivo Music/Scrivo 1/Preferences"),
// matched exactly; a key keeps its values in the order they were first
// written, and a value its type and its bytes (texts as UTF-16 units with
// their terminating zero, as they are stored).
//
// Each hive lives in one file of ours: the user's hive in
// $XDG_CONFIG_HOME/Scrivo Music/ (saved through a temporary file and a
// rename), the machine's read from the configuration folders of
// $XDG_CONFIG_DIRS (default /etc/xdg) and never written. A file that is
// missing reads as an empty hive; a damaged or unreadable one reads as an
// empty hive with a warning in the crash log, and the first save keeps it
// beside the new file as "registry.damaged".
// A hive made with the default constructor lives in memory only (tests).
//
// One thread at a time per hive.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

inline constexpr char kRegistryFileName[] = "registry";
inline constexpr char kRegistryDamagedSuffix[] = ".damaged";

// The value types, numbered as the stored files number them.
enum class RegistryType : std::uint32_t { sz = 1, expandSz = 2, binary = 3, dword = 4 };

struct RegistryValue {
    ustring name;
    RegistryType type = RegistryType::binary;
    std::vector<std::uint8_t> data;
};

class RegistryHive {
public:
    // An empty, writable hive saved nowhere.
    RegistryHive() = default;
    // The hive of file; read_only hives refuse every change and never save.
    static RegistryHive fromFile(const std::filesystem::path& file, bool read_only);
    // <config home>/Scrivo Music/registry.
    static RegistryHive user();
    // The first configuration folder holding Scrivo Music/registry (the
    // first folder when none does), read only.
    static RegistryHive machine();

    bool readOnly() const { return m_read_only; }
    // The file was there but could not be read as a hive.
    bool damaged() const { return m_damaged; }
    const std::filesystem::path& file() const { return m_file; }

    bool hasKey(ustring_view key) const;
    // Creates the key when it is missing; false for a read-only hive.
    bool createKey(ustring_view key);
    // Null when the key or the value is missing.
    const RegistryValue* value(ustring_view key, ustring_view name) const;
    // The names of the key's direct subkeys, each once, in the order their
    // first key was made; a subkey counts when any key lies below it. An
    // empty key lists the top-level names.
    std::vector<ustring> subkeys(ustring_view key) const;
    // The value at index in written order; null past the end.
    const RegistryValue* valueAt(ustring_view key, std::size_t index) const;

    // Replaces the value (keeping its place) or appends it, creating the key.
    // False for a read-only hive.
    bool setValue(ustring_view key, ustring_view name, RegistryType type, std::vector<std::uint8_t> data);
    bool setDword(ustring_view key, ustring_view name, std::uint32_t value);
    // The text's units and a terminating zero.
    bool setText(ustring_view key, ustring_view name, ustring_view text, RegistryType type = RegistryType::sz);

    // Writes the hive to its file (creating its folder) through a temporary
    // file; a failed save leaves the old file. False for a read-only or an
    // in-memory hive, or a failed write, with the C library's error number in
    // *error when error is not null.
    bool save(int* error = nullptr);

    // The file form, and reading it: false when the bytes are damaged, with
    // the hive then empty.
    std::vector<std::uint8_t> toBytes() const;
    bool readBytes(const std::uint8_t* data, std::size_t size);

private:
    struct Key {
        ustring path;
        std::vector<RegistryValue> values;
    };
    const Key* findKey(ustring_view key) const;
    Key* findKey(ustring_view key);

    std::vector<Key> m_keys;
    std::filesystem::path m_file;
    bool m_read_only = false;
    bool m_damaged = false;
};

// The checksum that ends the file form (CRC-32), over size bytes.
std::uint32_t registryChecksum(const std::uint8_t* data, std::size_t size);

// The number of a REG_DWORD of exactly four bytes.
std::optional<std::uint32_t> registryDword(const RegistryValue& value);
// The units of a text value up to its first zero (every unit when it has
// none); an odd last byte is dropped.
ustring registryText(const RegistryValue& value);
// Whether the value is text: REG_SZ or REG_EXPAND_SZ.
bool isRegistryText(const RegistryValue& value);

}  // namespace platform
