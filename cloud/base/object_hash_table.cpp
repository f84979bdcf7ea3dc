/*
 * Stores borrowed object pointers in hash buckets and stamps each entry with a rising number when
 * it is added. Adding may first double the buckets, which rehashes every entry and uses the stamps
 * to restore the order within each bucket. Listing uses the same stamps to give an order that does
 * not depend on growth. Because entries are dereferenced and rehashed later, an element must stay
 * alive, with an unchanged hash, for as long as it is in the table. The process-wide formatter
 * factory list is also created here.
 */
#include "cloud/base/object_hash_table.h"

#include "cloud/base/meta_class.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Zyn {

namespace {

std::uint32_t hashOfElement(const Object& element, std::uint32_t bucketCount)
{
    return element.getHashCode(bucketCount);
}

// Past this the buckets stop doubling and only lengthen. The count is always a
// power of two, so a hash reduces to a bucket by a mask.
constexpr std::size_t kMaxBuckets = std::size_t{1} << 30;

}  // namespace

// A failed allocation is swallowed and leaves m_valid false; add, remove, find and elements test
// that flag before they touch a bucket.
ObjectHashTable::ObjectHashTable() : m_hash(&hashOfElement)
{
    try {
        m_buckets.resize(kBucketCount);
        m_valid = true;
    } catch (const std::bad_alloc&) {
    }
}

ObjectHashTable::~ObjectHashTable() = default;

// The mask keeps the index in range even if an element's getHashCode override ignores the size it
// is given.
std::size_t ObjectHashTable::bucketOf(const Object& object) const
{
    const auto size = static_cast<std::uint32_t>(m_buckets.size());
    return m_hash(object, size) & (size - 1);
}

bool ObjectHashTable::grow()
{
    const std::size_t size = m_buckets.size();
    // Tested before the new element goes in: the table doubles from 512 to 1024 when the 513th
    // element is added. The second test also keeps the size within 32 bits.
    if (static_cast<std::size_t>(m_count) < size || size > kMaxBuckets / 2)
        return true;
    try {
        std::vector<Bucket> grown(2 * size);
        // Hashes depend on the bucket count, so every entry is hashed again with the new size
        // instead of being moved by its old index.
        const auto newSize = static_cast<std::uint32_t>(grown.size());
        for (const Bucket& bucket : m_buckets)
            for (const Entry& entry : bucket)
                grown[m_hash(*entry.object, newSize) & (newSize - 1)].push_back(entry);
        // Old buckets mix in a new one: the order added comes back by the stamps.
        for (Bucket& bucket : grown)
            if (bucket.size() > 1)
                std::stable_sort(bucket.begin(), bucket.end(),
                                 [](const Entry& a, const Entry& b) { return a.order < b.order; });
        // Nothing before this swap changes m_buckets, so running out of memory partway only
        // discards the new buckets.
        m_buckets.swap(grown);
    } catch (const std::bad_alloc&) {
        // The table keeps working with the buckets it has.
    }
    return true;
}

bool ObjectHashTable::add(Object* element)
{
    if (element == nullptr || !m_valid)
        return false;
    // Must come before bucketOf, because growing changes which bucket the element belongs to.
    grow();
    try {
        m_buckets[bucketOf(*element)].push_back(Entry{element, m_nextOrder});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Stamp and count advance only once the entry is stored, so a failed add leaves the table as
    // it was.
    ++m_nextOrder;
    ++m_count;
    return true;
}

bool ObjectHashTable::remove(Object* element)
{
    if (element == nullptr || !m_valid)
        return false;
    Bucket& bucket = m_buckets[bucketOf(*element)];
    // Takes the earliest entry when the element was added more than once; erase keeps the others
    // in order. Buckets never shrink again.
    const auto found =
        std::find_if(bucket.begin(), bucket.end(), [element](const Entry& entry) { return entry.object == element; });
    if (found == bucket.end())
        return false;
    bucket.erase(found);
    --m_count;
    return true;
}

std::vector<Object*> ObjectHashTable::elements() const
{
    std::vector<Object*> all;
    if (!m_valid)
        return all;
    if (m_buckets.size() == static_cast<std::size_t>(kBucketCount)) {
        all.reserve(static_cast<std::size_t>(m_count));
        for (const Bucket& bucket : m_buckets)
            for (const Entry& entry : bucket)
                all.push_back(entry.object);
        return all;
    }
    // Grown: listed as a table of kBucketCount buckets would list them.
    struct Listed {
        std::uint32_t bucket;
        std::uint64_t order;
        Object* object;
    };
    std::vector<Listed> listed;
    listed.reserve(static_cast<std::size_t>(m_count));
    // Hashing again with 512 finds the bucket an ungrown table would use. An element whose hash is
    // 1537 % size sits in bucket 513 of 1024 but is listed under bucket 1. Stamps are unique
    // within a table, so the sort needs no stability.
    for (const Bucket& bucket : m_buckets)
        for (const Entry& entry : bucket)
            listed.push_back({m_hash(*entry.object, kBucketCount) % kBucketCount, entry.order, entry.object});
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.bucket != b.bucket ? a.bucket < b.bucket : a.order < b.order;
    });
    all.reserve(listed.size());
    for (const Listed& item : listed)
        all.push_back(item.object);
    return all;
}

Object* ObjectHashTable::find(const Object& key) const
{
    if (!m_valid)
        return nullptr;
    const auto size = static_cast<std::uint32_t>(m_buckets.size());
    // The key is hashed directly, so it has to produce the same getHashCode as the element it
    // should match. Buckets are in stamp order, which makes the first match the earliest added.
    for (const Entry& entry : m_buckets[key.getHashCode(size) & (size - 1)])
        if (entry.object->equals(key))
            return entry.object;
    return nullptr;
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
    if (!m_valid)
        return copy;
    try {
        copy->m_buckets = m_buckets;
    } catch (const std::bad_alloc&) {
        copy->release();
        return nullptr;
    }
    copy->m_count = m_count;
    // Later additions to the copy must be stamped above the copied entries; starting again from 0
    // would let the next growth sort them to the front.
    copy->m_nextOrder = m_nextOrder;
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
    // Built on the first call, so a static in another source file can use the list from its own
    // constructor.
    static List list(5);
    return list;
}

}  // namespace Zyn
