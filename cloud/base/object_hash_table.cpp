#include "cloud/base/object_hash_table.h"

#include "cloud/base/meta_class.h"

#include <memory>
#include <new>

namespace Zyn {

namespace {

std::uint32_t hashOfElement(const Object& element, std::uint32_t bucketCount)
{
    return element.getHashCode(bucketCount);
}

}  // namespace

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

std::vector<Object*> ObjectHashTable::elements() const
{
    std::vector<Object*> all;
    if (m_buckets == nullptr)
        return all;
    all.reserve(static_cast<std::size_t>(m_count));
    for (std::int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        for (std::int32_t i = 0; i < m_buckets[bucket].count(); ++i)
            all.push_back(m_buckets[bucket].at(i));
    return all;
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
