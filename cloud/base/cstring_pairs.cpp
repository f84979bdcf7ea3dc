#include "cloud/base/cstring_pairs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace Zyn {

namespace {

// The longest key or value kept: a CString's length is 32-bit.
constexpr std::size_t kMaxTextBytes = INT32_MAX;
// Up to this many pairs a look-up compares the stored hashes one by one.
constexpr std::size_t kIndexFromPairs = 8;
// The index holds at most one pair to this many slots, so that most probes
// end at their first slot; the first index serves 16 pairs.
constexpr std::size_t kSlotsPerPair = 4;
constexpr std::size_t kFirstIndexSlots = 64;
// An emptied index larger than this is given back rather than kept.
constexpr std::size_t kKeptSlots = 4096;
// The store's first size.
constexpr std::size_t kFirstStoreBytes = 512;
// An emptied store (or pair list) larger than this is given back rather than kept.
constexpr std::size_t kKeptStoreBytes = 64 * 1024;
constexpr std::size_t kKeptPairs = 1024;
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

// One to seven bytes as a word; bytes may be read twice, the same way for
// equal keys.
std::uint64_t shortWord(const char* bytes, std::size_t count)
{
    if (count >= 4)
        return load32(bytes) | static_cast<std::uint64_t>(load32(bytes + count - 4)) << 32;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | byte(count / 2) << 8 | byte(count - 1) << 16;
}

// The two halves of the full product folded into one word.
std::uint64_t multiplyFold(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Of the ASCII case-folded key, sixteen bytes to a multiplication, so that
// keys equal under either case rule hash alike. Inlined, as the three members
// so marked in the header: together they are most of a header line's cost.
[[gnu::always_inline]] inline std::uint32_t foldedHash(std::string_view key)
{
    constexpr std::uint64_t kFirst = 0xA0761D6478BD642FULL;
    constexpr std::uint64_t kSecond = 0xE7037ED1A0B428DBULL;
    const char* bytes = key.data();
    std::size_t size = key.size();
    std::uint64_t hash = size * 0x9E3779B97F4A7C15ULL;
    for (; size > 16; bytes += 16, size -= 16)
        hash = multiplyFold(foldWord(load64(bytes)) ^ kFirst, foldWord(load64(bytes + 8)) ^ hash);
    // The last one to sixteen bytes; the two words may overlap.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (size >= 8) {
        first = load64(bytes);
        second = load64(bytes + size - 8);
    } else if (size > 0) {
        first = shortWord(bytes, size);
    }
    hash = multiplyFold(foldWord(first) ^ kFirst, foldWord(second) ^ kSecond ^ hash);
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
    return {m_store.get() + pair.key, pair.keyLength};
}

std::string_view CStringPairs::valueBytes(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return {};
    const Pair& pair = m_pairs[static_cast<std::size_t>(index)];
    return {m_store.get() + pair.value, pair.valueLength};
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
    std::size_t free = kNoSlot;
    return valueAt(find(name, foldedHash(name), free));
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
    const char* stored = m_store.get() + pair.key;
    return m_caseSensitive ? std::memcmp(stored, key.data(), key.size()) == 0
                           : sameFolded(stored, key.data(), key.size());
}

std::int32_t CStringPairs::find(std::string_view key, std::uint32_t hash, std::size_t& free) const
{
    free = kNoSlot;
    if (m_slots.empty()) {
        for (std::size_t i = 0; i < m_pairs.size(); ++i)
            if (m_pairs[i].hash == hash && sameKey(m_pairs[i], key))
                return static_cast<std::int32_t>(i);
        return -1;
    }
    for (std::size_t at = hash & m_slotMask;; at = (at + 1) & m_slotMask) {
        const Slot& slot = m_slots[at];
        if (slot.generation != m_generation) {
            free = at;
            return -1;
        }
        if (slot.hash == hash && sameKey(m_pairs[static_cast<std::size_t>(slot.pair)], key))
            return slot.pair;
    }
}

bool CStringPairs::inStore(std::string_view text) const
{
    const char* begin = m_store.get();
    return !text.empty() && begin != nullptr && text.data() >= begin && text.data() < begin + m_storeSize;
}

char* CStringPairs::room(std::size_t bytes)
{
    return m_storeCapacity - m_storeSize >= bytes ? m_store.get() + m_storeSize : growStore(bytes);
}

char* CStringPairs::growStore(std::size_t bytes)
{
    std::size_t capacity = std::max(kFirstStoreBytes, m_storeCapacity * 2);
    while (capacity - m_storeSize < bytes)
        capacity *= 2;
    std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
    if (grown == nullptr)
        return nullptr;
    if (m_storeSize > 0)
        std::memcpy(grown.get(), m_store.get(), m_storeSize);
    m_store = std::move(grown);
    m_storeCapacity = capacity;
    return m_store.get() + m_storeSize;
}

void CStringPairs::onCopies(std::string_view key, std::string_view value,
                            void (CStringPairs::*change)(std::string_view, std::string_view))
{
    // The store may move while it grows: the change works from copies.
    try {
        const std::string keyCopy(key);
        const std::string valueCopy(value);
        (this->*change)(keyCopy, valueCopy);
    } catch (const std::bad_alloc&) {
        // Memory ran out: nothing changes.
    }
}

void CStringPairs::setBytes(std::string_view key, std::string_view value)
{
    if (key.size() > kMaxTextBytes || value.size() > kMaxTextBytes)
        return;
    if (inStore(key) || inStore(value)) {
        onCopies(key, value, &CStringPairs::setBytes);
        return;
    }
    const std::uint32_t hash = foldedHash(key);
    std::size_t free = kNoSlot;
    const std::int32_t at = find(key, hash, free);
    if (at < 0) {
        appendHashed(key, value, hash, free);
        return;
    }
    Pair& pair = m_pairs[static_cast<std::size_t>(at)];
    if (value.size() <= pair.valueLength) {
        // In place: the tail of the old value becomes unused.
        char* stored = m_store.get() + pair.value;
        if (!value.empty())
            std::memcpy(stored, value.data(), value.size());
        stored[value.size()] = '\0';
        m_unusedBytes += pair.valueLength - value.size();
    } else {
        char* stored = room(value.size() + 1);
        if (stored == nullptr)
            return;
        std::memcpy(stored, value.data(), value.size());
        stored[value.size()] = '\0';
        m_unusedBytes += pair.valueLength + 1;
        pair.value = m_storeSize;
        m_storeSize += value.size() + 1;
    }
    pair.valueLength = static_cast<std::uint32_t>(value.size());
    compactIfWasteful();
}

void CStringPairs::appendBytes(std::string_view key, std::string_view value)
{
    if (key.size() > kMaxTextBytes || value.size() > kMaxTextBytes)
        return;
    if (inStore(key) || inStore(value)) {
        onCopies(key, value, &CStringPairs::appendBytes);
        return;
    }
    appendHashed(key, value, foldedHash(key), kNoSlot);
}

void CStringPairs::appendHashed(std::string_view key, std::string_view value, std::uint32_t hash, std::size_t free)
{
    char* stored = room(key.size() + value.size() + 2);
    if (stored == nullptr)
        return;
    const std::size_t at = m_storeSize;
    try {
        m_pairs.push_back(Pair{at, at + key.size() + 1, static_cast<std::uint32_t>(key.size()),
                               static_cast<std::uint32_t>(value.size()), hash});
    } catch (const std::bad_alloc&) {
        // Memory ran out: the pair is not added.
        return;
    }
    if (!key.empty())
        std::memcpy(stored, key.data(), key.size());
    stored[key.size()] = '\0';
    if (!value.empty())
        std::memcpy(stored + key.size() + 1, value.data(), value.size());
    stored[key.size() + 1 + value.size()] = '\0';
    m_storeSize += key.size() + value.size() + 2;
    if (m_slots.empty() ? m_pairs.size() > kIndexFromPairs : m_pairs.size() * kSlotsPerPair > m_slotMask + 1)
        rebuildIndex();
    else if (free != kNoSlot)
        m_slots[free] = Slot{hash, count() - 1, m_generation};
    else if (!m_slots.empty())
        index(count() - 1);
}

void CStringPairs::index(std::int32_t pair)
{
    const std::uint32_t hash = m_pairs[static_cast<std::size_t>(pair)].hash;
    std::size_t at = hash & m_slotMask;
    while (m_slots[at].generation == m_generation)
        at = (at + 1) & m_slotMask;
    m_slots[at] = Slot{hash, pair, m_generation};
}

void CStringPairs::rebuildIndex()
{
    if (m_pairs.size() <= kIndexFromPairs) {
        m_slots.clear();
        m_slotMask = 0;
        return;
    }
    std::size_t size = kFirstIndexSlots;
    while (size < m_pairs.size() * kSlotsPerPair)
        size *= 2;
    try {
        m_slots.assign(size, Slot{0, -1, 0});
        m_slotMask = size - 1;
    } catch (const std::bad_alloc&) {
        // Without an index every look-up compares the hashes one by one.
        m_slots.clear();
        m_slotMask = 0;
        return;
    }
    for (std::int32_t i = 0; i < count(); ++i)
        index(i);
}

void CStringPairs::remove(const char* key)
{
    const std::string_view name = viewOf(key);
    std::size_t free = kNoSlot;
    const std::int32_t at = find(name, foldedHash(name), free);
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
    // The index stays for the next fill, every slot free under a new generation.
    if (++m_generation == 0) {
        m_generation = 1;
        for (Slot& slot : m_slots)
            slot.generation = 0;
    }
    if (m_slots.size() > kKeptSlots) {
        std::vector<Slot>().swap(m_slots);
        m_slotMask = 0;
    }
    m_storeSize = 0;
    m_unusedBytes = 0;
    if (m_storeCapacity > kKeptStoreBytes) {
        m_store.reset();
        m_storeCapacity = 0;
    }
    if (m_pairs.capacity() > kKeptPairs)
        std::vector<Pair>().swap(m_pairs);
}

void CStringPairs::compactIfWasteful()
{
    if (m_unusedBytes <= kKeptStoreBytes / 16 || m_unusedBytes * 2 <= m_storeSize)
        return;
    std::size_t needed = 0;
    for (const Pair& pair : m_pairs)
        needed += pair.keyLength + pair.valueLength + 2;
    std::unique_ptr<char[]> kept(new (std::nothrow) char[std::max<std::size_t>(needed, 1)]);
    if (kept == nullptr)
        return;
    std::size_t size = 0;
    for (Pair& pair : m_pairs) {
        std::memcpy(kept.get() + size, m_store.get() + pair.key, pair.keyLength + 1);
        pair.key = size;
        size += pair.keyLength + 1;
        std::memcpy(kept.get() + size, m_store.get() + pair.value, pair.valueLength + 1);
        pair.value = size;
        size += pair.valueLength + 1;
    }
    m_store = std::move(kept);
    m_storeSize = size;
    m_storeCapacity = std::max<std::size_t>(needed, 1);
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
