#include "cloud/crypto/crypto_key_store.h"

#include "cloud/base/meta_class.h"

#include <algorithm>
#include <cstring>

namespace Zyn {

CryptoKeyStore& CryptoKeyStore::instance()
{
    static CryptoKeyStore store;
    return store;
}

const MetaClass& CryptoKeyStore::metaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "CryptoKeyStore", nullptr);
    return record;
}

const MetaClass& CryptoKeyStore::getMetaClass() const
{
    return metaClass();
}

std::uint32_t CryptoKeyStore::keyIdentifier(const char* name)
{
    return hashClassName(name) & 0x7FFFFFFFu;
}

bool CryptoKeyStore::matches(const Entry& entry, const char* name)
{
    const char* text = name != nullptr ? name : "";
    return entry.identifier == keyIdentifier(text) && entry.name == text;
}

CryptoKeyStore::Entry* CryptoKeyStore::find(const char* name, std::int32_t kind) const
{
    for (const std::unique_ptr<Entry>& entry : m_entries)
        if (entry->kind == kind && matches(*entry, name))
            return entry.get();
    return nullptr;
}

void CryptoKeyStore::zeroBytes(Material& material)
{
    if (material.size() > 0)
        std::memset(const_cast<std::uint8_t*>(material.bytes()), 0, static_cast<std::size_t>(material.size()));
}

void CryptoKeyStore::drop(std::size_t index)
{
    zeroBytes(m_entries[index]->material);
    std::fill(m_entries[index]->name.begin(), m_entries[index]->name.end(), '\0');
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

CryptoKeyStore::~CryptoKeyStore()
{
    removeAll();
}

Result CryptoKeyStore::addKeyData(const char* name, std::int32_t kind, const void* bytes, std::int32_t count)
{
    if (count < 0 || (bytes == nullptr && count > 0))
        return kResultInvalidArgument;
    const std::lock_guard<std::mutex> guard(m_lock);
    if (find(name, kind) != nullptr)
        return kResultFailed;
    const char* text = name != nullptr ? name : "";
    m_entries.push_back(std::unique_ptr<Entry>(new Entry{keyIdentifier(text), kind, text, Material(bytes, count)}));
    return kResultOk;
}

Result CryptoKeyStore::addKey(const char* name, std::int32_t kind, const Material& material)
{
    return addKeyData(name, kind, material.bytes(), material.size());
}

Result CryptoKeyStore::getKey(Material& target, const char* name, std::int32_t kind) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    const Entry* entry = find(name, kind);
    if (entry == nullptr)
        return kResultFailed;
    target.assignBytes(entry->material);
    return kResultOk;
}

Result CryptoKeyStore::removeKey(const char* name, std::int32_t kind)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->kind == kind && matches(*m_entries[i], name)) {
            drop(i);
            return kResultOk;
        }
    return kResultFalse;
}

Result CryptoKeyStore::removeKeys(const char* name)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    bool removed = false;
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (matches(*m_entries[i], name)) {
            drop(i);
            removed = true;
        }
    return removed ? kResultOk : kResultFalse;
}

void CryptoKeyStore::removeAll()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t i = m_entries.size(); i-- > 0;)
        drop(i);
}

}  // namespace Zyn
