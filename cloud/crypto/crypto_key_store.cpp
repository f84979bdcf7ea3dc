#include "cloud/crypto/crypto_key_store.h"

#include "cloud/base/meta_class.h"

namespace Zyn {

CryptoKeyStore& CryptoKeyStore::instance()
{
    static CryptoKeyStore store;
    return store;
}

std::uint32_t CryptoKeyStore::keyIdentifier(const char* name)
{
    return hashClassName(name) & 0x7FFFFFFFu;
}

CryptoKeyStore::Entry* CryptoKeyStore::find(const char* name, std::int32_t kind) const
{
    const char* text = name != nullptr ? name : "";
    const std::uint32_t identifier = keyIdentifier(text);
    for (const std::unique_ptr<Entry>& entry : m_entries)
        if (entry->identifier == identifier && entry->kind == kind && entry->name == text)
            return entry.get();
    return nullptr;
}

void CryptoKeyStore::addKey(const char* name, std::int32_t kind, const Material& material)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (Entry* entry = find(name, kind)) {
        entry->material.assignBytes(material);
        return;
    }
    const char* text = name != nullptr ? name : "";
    auto entry = std::unique_ptr<Entry>(new Entry{keyIdentifier(text), kind, text, Material(material)});
    m_entries.push_back(std::move(entry));
}

bool CryptoKeyStore::findKey(const char* name, std::int32_t kind, Material& target) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const Entry* entry = find(name, kind);
    if (entry == nullptr)
        return false;
    target.assignBytes(entry->material);
    return true;
}

bool CryptoKeyStore::removeKey(const char* name, std::int32_t kind)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const Entry* entry = find(name, kind);
    if (entry == nullptr)
        return false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->get() == entry) {
            m_entries.erase(it);
            break;
        }
    }
    return true;
}

void CryptoKeyStore::removeAll()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}

}  // namespace Zyn
