#pragma once
// Zyn::CryptoKeyStore: the process's key materials by name and kind. An entry
// is found by the name's class-name hash (top bit cleared) and its kind, and
// the name itself is compared too, so two names of one hash never share a
// key. Adding never replaces a key. Key bytes are zeroed when an entry goes
// and are never logged. Any thread.

#include "cloud/base/object.h"
#include "cloud/base/unknown.h"
#include "cloud/io/material.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zyn {

class CryptoKeyStore final : public Object {
public:
    // Created on first use, destroyed at module exit.
    static CryptoKeyStore& instance();

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // The key's identifier: hashClassName of the name, top bit cleared.
    static std::uint32_t keyIdentifier(const char* name);

    // kResultFailed (the held key kept) when the name and kind are taken.
    Result addKeyData(const char* name, std::int32_t kind, const void* bytes, std::int32_t count);
    Result addKey(const char* name, std::int32_t kind, const Material& material);
    // Copies the entry's bytes into the target; kResultFailed (target
    // untouched) when none.
    Result getKey(Material& target, const char* name, std::int32_t kind) const;
    bool findKey(const char* name, std::int32_t kind, Material& target) const
    {
        return getKey(target, name, kind) == kResultOk;
    }
    // kResultFalse when there is none.
    Result removeKey(const char* name, std::int32_t kind);
    // Every kind of the name; kResultFalse when there was none.
    Result removeKeys(const char* name);
    void removeAll();

    // Zeroes the material's bytes in place (its size kept).
    static void zeroBytes(Material& material);

    CryptoKeyStore() = default;
    ~CryptoKeyStore() override;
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
    static bool matches(const Entry& entry, const char* name);
    void drop(std::size_t index);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

}  // namespace Zyn
