#pragma once
// Zyn::CryptoKeyStore: the process's key materials by name and kind. An entry
// is found by the name's class-name hash (top bit cleared) and its kind, and
// the name itself is compared too, so two names of one hash never share a
// key. Any thread.

#include "cloud/io/material.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zyn {

class CryptoKeyStore {
public:
    // Created on first use, destroyed at module exit.
    static CryptoKeyStore& instance();

    // The key's identifier: hashClassName of the name, top bit cleared.
    static std::uint32_t keyIdentifier(const char* name);

    // Replaces the material of the same name and kind, else adds an entry.
    void addKey(const char* name, std::int32_t kind, const Material& material);
    // Copies the entry's material into the target; false (target untouched) when none.
    bool findKey(const char* name, std::int32_t kind, Material& target) const;
    bool removeKey(const char* name, std::int32_t kind);
    void removeAll();

    CryptoKeyStore() = default;
    CryptoKeyStore(const CryptoKeyStore&) = delete;
    CryptoKeyStore& operator=(const CryptoKeyStore&) = delete;

private:
    struct Entry {
        std::uint32_t identifier;
        std::int32_t kind;
        std::string name;
        Material material;
    };

    Entry* find(const char* name, std::int32_t kind) const;

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

}  // namespace Zyn
