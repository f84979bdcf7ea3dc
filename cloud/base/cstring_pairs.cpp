#include "cloud/base/cstring_pairs.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// Up to this many pairs a look-up compares the stored hashes one by one.
constexpr std::size_t kIndexFromPairs = 8;
// An emptied store larger than this is given back rather than kept.
constexpr std::size_t kKeptStoreBytes = 64 * 1024;
constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// A to Z of eight bytes at once folded to a to z; other bytes stay.
std::uint64_t foldWord(std::uint64_t word)
{
    const std::uint64_t low = word & (0x7F * kByteOnes);
    // The top bit of each byte says: at least 'A', and past 'Z'.
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kByteOnes;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kByteOnes;
    const std::uint64_t upper = atLeastA & ~pastZ & ~word & (0x80 * kByteOnes);
    return word | (upper >> 2);
}

std::uint64_t load64(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint32_t load32(const char* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The last one to eight bytes as a word; bytes may be read twice, the same
// way for equal keys.
std::uint64_t tailWord(const char* bytes, std::size_t count)
{
    if (count >= 4)
        return load32(bytes) | static_cast<std::uint64_t>(load32(bytes + count - 4)) << 32;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | byte(count / 2) << 8 | byte(count - 1) << 16;
}

// Of the ASCII case-folded key, a word at a time, so that keys equal under
// either case rule hash alike.
std::uint32_t foldedHash(std::string_view key)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const char* bytes = key.data();
    const std::size_t size = key.size();
    std::uint64_t hash = size * kMultiplier;
    const auto mix = [&](std::uint64_t word) {
        hash = (hash ^ foldWord(word)) * kMultiplier;
        hash ^= hash >> 29;
    };
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8)
        mix(load64(bytes + at));
    if (at < size)
        mix(tailWord(bytes + at, size - at));
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool sameFolded(const char* first, const char* second, std::size_t length)
{
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8)
        if (foldWord(load64(first + at)) != foldWord(load64(second + at)))
            return false;
    for (; at < length; ++at)
        if (foldAscii(static_cast<unsigned char>(first[at])) != foldAscii(static_cast<unsigned char>(second[at])))
            return false;
    return true;
}

std::string_view viewOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

CString copyOf(std::string_view text)
{
    // The store ends every text with a NUL.
    return text.empty() ? CString() : CString(text.data());
}

}  // namespace

Result CStringPairs::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidCStringDictionary || iid == kIidUnknown) {
        retain();
        *object = static_cast<ICStringDictionary*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::string_view CStringPairs::keyBytes(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return {};
    const Pair& pair = m_pairs[static_cast<std::size_t>(index)];
    return {m_bytes.data() + pair.key, pair.keyLength};
}

std::string_view CStringPairs::valueBytes(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return {};
    const Pair& pair = m_pairs[static_cast<std::size_t>(index)];
    return {m_bytes.data() + pair.value, pair.valueLength};
}

CString CStringPairs::keyAt(std::int32_t index) const
{
    return copyOf(keyBytes(index));
}

CString CStringPairs::valueAt(std::int32_t index) const
{
    return copyOf(valueBytes(index));
}

CString CStringPairs::lookup(const char* key) const
{
    const std::string_view name = viewOf(key);
    return valueAt(find(name, foldedHash(name)));
}

void CStringPairs::set(const char* key, const char* value)
{
    setBytes(viewOf(key), viewOf(value));
}

void CStringPairs::append(const char* key, const char* value)
{
    appendBytes(viewOf(key), viewOf(value));
}

bool CStringPairs::sameKey(const Pair& pair, std::string_view key) const
{
    if (pair.keyLength != key.size())
        return false;
    const char* stored = m_bytes.data() + pair.key;
    return m_caseSensitive ? std::memcmp(stored, key.data(), key.size()) == 0
                           : sameFolded(stored, key.data(), key.size());
}

std::int32_t CStringPairs::find(std::string_view key, std::uint32_t hash) const
{
    if (m_slots.empty()) {
        for (std::size_t i = 0; i < m_pairs.size(); ++i)
            if (m_pairs[i].hash == hash && sameKey(m_pairs[i], key))
                return static_cast<std::int32_t>(i);
        return -1;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::int32_t at = m_slots[slot];
        if (at < 0)
            return -1;
        const Pair& pair = m_pairs[static_cast<std::size_t>(at)];
        if (pair.hash == hash && sameKey(pair, key))
            return at;
    }
}

std::size_t CStringPairs::store(std::string_view text)
{
    const std::size_t at = m_bytes.size();
    m_bytes.append(text);
    m_bytes.push_back('\0');
    return at;
}

bool CStringPairs::inStore(std::string_view text) const
{
    const char* begin = m_bytes.data();
    return !text.empty() && text.data() >= begin && text.data() < begin + m_bytes.size();
}

void CStringPairs::setBytes(std::string_view key, std::string_view value)
{
    if (inStore(key) || inStore(value)) {
        // The store may move while it grows: work from copies.
        try {
            const std::string keyCopy(key);
            const std::string valueCopy(value);
            setBytes(keyCopy, valueCopy);
        } catch (const std::bad_alloc&) {
            // Memory ran out: nothing changes.
        }
        return;
    }
    const std::uint32_t hash = foldedHash(key);
    const std::int32_t at = find(key, hash);
    if (at < 0) {
        appendHashed(key, value, hash);
        return;
    }
    Pair& pair = m_pairs[static_cast<std::size_t>(at)];
    try {
        if (value.size() <= pair.valueLength) {
            // In place: the tail of the old value becomes unused.
            if (!value.empty())
                std::memmove(m_bytes.data() + pair.value, value.data(), value.size());
            m_bytes[pair.value + value.size()] = '\0';
            m_unusedBytes += pair.valueLength - value.size();
        } else {
            const std::size_t offset = store(value);
            m_unusedBytes += pair.valueLength + 1;
            pair.value = offset;
        }
        pair.valueLength = static_cast<std::uint32_t>(value.size());
    } catch (const std::bad_alloc&) {
        // The old value stays.
    }
    compactIfWasteful();
}

void CStringPairs::appendBytes(std::string_view key, std::string_view value)
{
    if (inStore(key) || inStore(value)) {
        try {
            const std::string keyCopy(key);
            const std::string valueCopy(value);
            appendBytes(keyCopy, valueCopy);
        } catch (const std::bad_alloc&) {
            // Memory ran out: nothing changes.
        }
        return;
    }
    appendHashed(key, value, foldedHash(key));
}

void CStringPairs::appendHashed(std::string_view key, std::string_view value, std::uint32_t hash)
{
    const std::size_t at = m_bytes.size();
    try {
        m_bytes.resize(at + key.size() + value.size() + 2);
        m_pairs.push_back(Pair{at, at + key.size() + 1, static_cast<std::uint32_t>(key.size()),
                               static_cast<std::uint32_t>(value.size()), hash});
    } catch (const std::bad_alloc&) {
        // Memory ran out: the pair is not added.
        m_bytes.resize(at);
        return;
    }
    char* stored = m_bytes.data() + at;
    if (!key.empty())
        std::memcpy(stored, key.data(), key.size());
    stored[key.size()] = '\0';
    if (!value.empty())
        std::memcpy(stored + key.size() + 1, value.data(), value.size());
    stored[key.size() + 1 + value.size()] = '\0';
    if (m_pairs.size() <= kIndexFromPairs)
        return;
    if (m_pairs.size() * 2 > m_slots.size())
        rebuildIndex();
    else
        index(count() - 1);
}

void CStringPairs::index(std::int32_t at)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = m_pairs[static_cast<std::size_t>(at)].hash & mask;
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = at;
}

void CStringPairs::rebuildIndex()
{
    if (m_pairs.size() <= kIndexFromPairs) {
        m_slots.clear();
        return;
    }
    std::size_t size = 16;
    while (size < m_pairs.size() * 2)
        size *= 2;
    try {
        m_slots.assign(size, -1);
    } catch (const std::bad_alloc&) {
        // Without an index every look-up compares the hashes one by one.
        m_slots.clear();
        return;
    }
    for (std::int32_t i = 0; i < count(); ++i)
        index(i);
}

void CStringPairs::remove(const char* key)
{
    const std::string_view name = viewOf(key);
    const std::int32_t at = find(name, foldedHash(name));
    if (at < 0)
        return;
    const Pair& pair = m_pairs[static_cast<std::size_t>(at)];
    m_unusedBytes += pair.keyLength + pair.valueLength + 2;
    m_pairs.erase(m_pairs.begin() + at);
    // Later pairs moved down one place.
    rebuildIndex();
    compactIfWasteful();
}

void CStringPairs::removeAll()
{
    m_pairs.clear();
    m_bytes.clear();
    m_slots.clear();
    m_unusedBytes = 0;
    if (m_bytes.capacity() > kKeptStoreBytes)
        std::string().swap(m_bytes);
}

void CStringPairs::compactIfWasteful()
{
    if (m_unusedBytes <= kKeptStoreBytes / 16 || m_unusedBytes * 2 <= m_bytes.size())
        return;
    std::size_t needed = 0;
    for (const Pair& pair : m_pairs)
        needed += pair.keyLength + pair.valueLength + 2;
    std::string kept;
    try {
        kept.reserve(needed);
    } catch (const std::bad_alloc&) {
        // The unused bytes stay until a later change.
        return;
    }
    // Within the reserved room nothing below allocates or throws.
    for (Pair& pair : m_pairs) {
        const std::size_t key = kept.size();
        kept.append(m_bytes, pair.key, pair.keyLength + 1);
        const std::size_t value = kept.size();
        kept.append(m_bytes, pair.value, pair.valueLength + 1);
        pair.key = key;
        pair.value = value;
    }
    m_bytes.swap(kept);
    m_unusedBytes = 0;
}

void CStringPairs::copyFrom(const ICStringDictionary& other)
{
    if (&other == this)
        return;
    removeAll();
    for (std::int32_t i = 0; i < other.count(); ++i)
        append(other.keyAt(i).chars(), other.valueAt(i).chars());
}

void CStringPairs::convertTo(IStringDictionary& target, TextEncoding encoding) const
{
    target.removeAll();
    for (std::int32_t i = 0; i < count(); ++i) {
        String key;
        String value;
        key.appendCString(encoding, keyBytes(i).data());
        value.appendCString(encoding, valueBytes(i).data());
        target.append(key, value);
    }
}

}  // namespace Zyn
