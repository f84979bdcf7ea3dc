#pragma once
// Zyn::ObjectHashTable: non-owning buckets, 512 at first and doubled whenever
// the elements outnumber them, keyed by each element's getHashCode and matched
// by equals (Zyn::hashBytes, in byte_hash.h, is the byte hash of such keys);
// the process-wide list of value formatter factory records. One thread at a
// time, except getList's creation.

#include "cloud/base/byte_hash.h"
#include "cloud/base/object.h"
#include "cloud/base/object_list.h"
#include "cloud/base/vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zyn {

class IFormatter;

class ObjectHashTable : public Object {
public:
    // The buckets a new table has; elements() lists in the order of this many.
    static constexpr std::int32_t kBucketCount = 512;
    using HashFunction = std::uint32_t (*)(const Object& element, std::uint32_t bucketCount);

    ObjectHashTable();
    ~ObjectHashTable() override;
    ObjectHashTable(const ObjectHashTable&) = delete;
    ObjectHashTable& operator=(const ObjectHashTable&) = delete;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // Buckets of its own holding the same elements in the same order; null when memory runs out.
    Object* clone() const override;

    // Not retained, no duplicate check: an element added twice is in twice.
    // False only when memory runs out.
    bool add(Object* element);
    // One entry of the element, by identity; false when it is not there.
    bool remove(Object* element);
    // The earliest added element of the key's bucket that equals the key.
    Object* find(const Object& key) const;
    std::int32_t count() const { return m_count; }
    // Every element, by its bucket among kBucketCount whatever the table has
    // grown to, each bucket in the order added; not retained.
    std::vector<Object*> elements() const;
    std::int32_t bucketCount() const { return static_cast<std::int32_t>(m_buckets.size()); }
    bool isValid() const { return m_valid; }

private:
    struct Entry {
        Object* object;
        // When it was added: keeps the order added across a growth.
        std::uint64_t order;
    };
    using Bucket = std::vector<Entry>;

    std::size_t bucketOf(const Object& object) const;
    bool grow();

    std::vector<Bucket> m_buckets;
    HashFunction m_hash;
    std::int32_t m_count = 0;
    std::uint64_t m_nextOrder = 0;
    bool m_valid = false;
};

// A new empty table, count 1; null when memory runs out.
Object* newObjectHashTable();

// A value formatter's static factory record.
class FormatterFactory {
public:
    explicit FormatterFactory(const char* name) : m_name(name) {}
    virtual ~FormatterFactory() = default;
    FormatterFactory(const FormatterFactory&) = delete;
    FormatterFactory& operator=(const FormatterFactory&) = delete;

    // A new formatter, count 1; null when memory runs out.
    virtual IFormatter* create() const = 0;
    const char* name() const { return m_name; }

    // The process-wide list, created empty (growth step 5) on first use by
    // any thread, its storage freed at module exit. It owns no record.
    using List = Vector<const FormatterFactory*>;
    static List& getList();

private:
    const char* m_name;
};

}  // namespace Zyn
