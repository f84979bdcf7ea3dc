#pragma once
// Zyn::StringKeyTable: values under 8-bit keys in a fixed number of buckets,
// chosen by the interning tables' hash (which reads only four characters;
// each entry also keeps the byte hash of its whole key, so that a bucket's
// walk compares texts only where that matches). Entries are appended at the end of
// their bucket and never removed while the table lives; a second entry under
// one key stays behind the first and is never found. Not locked.

#include "cloud/base/byte_hash.h"
#include "cloud/base/meta_class.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Zyn {

template <typename Value>
class StringKeyTable {
public:
    static constexpr std::uint32_t kDefaultBuckets = 100;

    explicit StringKeyTable(std::uint32_t bucketCount = kDefaultBuckets) : m_buckets(bucketCount > 0 ? bucketCount : 1)
    {}

    // The first entry's value under the key (compared with strcmp), or null.
    Value* find(const char* key)
    {
        const std::size_t length = std::strlen(key);
        const std::uint32_t check = hashBytes(key, length);
        for (Entry& entry : bucketOf(key)) {
            if (entry.check == check && entry.key.size() == length && std::memcmp(entry.key.data(), key, length) == 0)
                return &entry.value;
        }
        return nullptr;
    }
    const Value* find(const char* key) const { return const_cast<StringKeyTable*>(this)->find(key); }

    // A new entry holding a copy of the key; valid until the next add.
    Value& add(const char* key)
    {
        std::vector<Entry>& bucket = bucketOf(key);
        const std::size_t length = std::strlen(key);
        bucket.push_back(Entry{hashBytes(key, length), std::string(key, length), Value{}});
        ++m_count;
        return bucket.back().value;
    }

    std::int32_t count() const { return m_count; }

private:
    struct Entry {
        std::uint32_t check;
        std::string key;
        Value value;
    };

    std::vector<Entry>& bucketOf(const char* key)
    {
        return m_buckets[(hashClassName(key) & 0x7FFFFFFFu) % m_buckets.size()];
    }

    std::vector<std::vector<Entry>> m_buckets;
    std::int32_t m_count = 0;
};

}  // namespace Zyn
