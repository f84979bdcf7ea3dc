#include "cloud/base/object_hash_table.h"

#include "cloud/base/meta_class.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace Zyn {

namespace {

constexpr std::uint32_t rotate(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    a -= c;
    a ^= rotate(c, 4);
    c += b;
    b -= a;
    b ^= rotate(a, 6);
    a += c;
    c -= b;
    c ^= rotate(b, 8);
    b += a;
    a -= c;
    a ^= rotate(c, 16);
    c += b;
    b -= a;
    b ^= rotate(a, 19);
    a += c;
    c -= b;
    c ^= rotate(b, 4);
    b += a;
}

void finalMix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
{
    c ^= b;
    c -= rotate(b, 14);
    a ^= c;
    a -= rotate(c, 11);
    b ^= a;
    b -= rotate(a, 25);
    c ^= b;
    c -= rotate(b, 16);
    a ^= c;
    a -= rotate(c, 4);
    b ^= a;
    b -= rotate(a, 14);
    c ^= b;
    c -= rotate(b, 24);
}

// Little-endian word from the bytes, whatever their alignment.
std::uint32_t word(const unsigned char* k)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t value;
        std::memcpy(&value, k, sizeof value);
        return value;
    }
    return static_cast<std::uint32_t>(k[0]) | static_cast<std::uint32_t>(k[1]) << 8 |
           static_cast<std::uint32_t>(k[2]) << 16 | static_cast<std::uint32_t>(k[3]) << 24;
}

std::uint32_t hashOfElement(const Object& element, std::uint32_t bucketCount)
{
    return element.getHashCode(bucketCount);
}

}  // namespace

std::uint32_t hashBytes(const void* bytes, std::size_t count)
{
    const auto* k = static_cast<const unsigned char*>(bytes);
    std::uint32_t a = 0xDEADBEEFu + static_cast<std::uint32_t>(count);
    std::uint32_t b = a;
    std::uint32_t c = a;
    while (count > 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        count -= 12;
        k += 12;
    }
    if (count == 0)
        return c;
    // The last 1 to 12 bytes, zero-padded.
    unsigned char tail[12] = {};
    std::memcpy(tail, k, count);
    a += word(tail);
    b += word(tail + 4);
    c += word(tail + 8);
    finalMix(a, b, c);
    return c;
}

ObjectHashTable::ObjectHashTable() : m_hash(&hashOfElement)
{
    m_buckets = new (std::nothrow) ObjectList[kBucketCount];
}

ObjectHashTable::~ObjectHashTable()
{
    delete[] m_buckets;
}

std::int32_t ObjectHashTable::bucketOf(const Object& object) const
{
    return static_cast<std::int32_t>(m_hash(object, kBucketCount) % kBucketCount);
}

bool ObjectHashTable::add(Object* element)
{
    if (element == nullptr || m_buckets == nullptr)
        return false;
    if (!m_buckets[bucketOf(*element)].add(element))
        return false;
    ++m_count;
    return true;
}

bool ObjectHashTable::remove(Object* element)
{
    if (element == nullptr || m_buckets == nullptr)
        return false;
    if (!m_buckets[bucketOf(*element)].remove(element))
        return false;
    --m_count;
    return true;
}

Object* ObjectHashTable::find(const Object& key) const
{
    if (m_buckets == nullptr)
        return nullptr;
    return m_buckets[key.getHashCode(kBucketCount) % kBucketCount].findEqual(key);
}

Object* ObjectHashTable::clone() const
{
    auto* copy = new (std::nothrow) ObjectHashTable;
    if (copy == nullptr)
        return nullptr;
    if (!copy->isValid()) {
        copy->release();
        return nullptr;
    }
    if (m_buckets == nullptr)
        return copy;
    for (std::int32_t i = 0; i < kBucketCount; ++i) {
        for (ObjectList::Node* node = m_buckets[i].chain().first; node != nullptr; node = node->next) {
            if (!copy->m_buckets[i].add(node->object)) {
                copy->release();
                return nullptr;
            }
            ++copy->m_count;
        }
    }
    return copy;
}

Object* newObjectHashTable()
{
    auto* table = new (std::nothrow) ObjectHashTable;
    if (table != nullptr && !table->isValid()) {
        table->release();
        return nullptr;
    }
    return table;
}

MetaClass& ObjectHashTable::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newObjectHashTable, "ObjectHashTable", nullptr);
    return record;
}

const MetaClass& ObjectHashTable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectHashTable::getMetaClass() const
{
    return metaClassRecord();
}

FormatterFactory::List& FormatterFactory::getList()
{
    static List list(5);
    return list;
}

}  // namespace Zyn
