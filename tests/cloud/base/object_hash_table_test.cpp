#include "cloud/base/meta_class.h"
#include "cloud/base/object_hash_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace object_hash_table_test {

using namespace Zyn;

// Equal by key, hashed by the key's bytes.
class Keyed : public Object {
public:
    explicit Keyed(std::int32_t key) : m_key(key) {}
    bool equals(const Object& other) const override
    {
        const auto* keyed = dynamic_cast<const Keyed*>(&other);
        return keyed != nullptr && keyed->m_key == m_key;
    }
    std::uint32_t getHashCode(std::uint32_t size) const override
    {
        return size == 0 ? 0 : (hashBytes(&m_key, sizeof m_key) & 0x7FFFFFFFu) % size;
    }

private:
    std::int32_t m_key;
};

TEST(CloudHashBytes, MatchesTheReferenceAtAnyAlignment)
{
    EXPECT_EQ(hashBytes("", 0), 0xDEADBEEFu);
    const char text[] = "Four score and seven years ago";
    EXPECT_EQ(hashBytes(text, sizeof text - 1), 0x17770551u);

    alignas(8) char storage[64] = {};
    std::uint32_t first = 0;
    for (int offset = 0; offset < 4; ++offset) {
        std::memcpy(storage + offset, text, sizeof text - 1);
        const std::uint32_t hash = hashBytes(storage + offset, sizeof text - 1);
        if (offset == 0)
            first = hash;
        EXPECT_EQ(hash, first) << offset;
        std::memset(storage, 0, sizeof storage);
    }
    // Every tail length, 1 to 12 bytes past the blocks, changes the hash.
    for (std::size_t length = 13; length <= 25; ++length)
        EXPECT_NE(hashBytes(text, length), hashBytes(text, length - 1)) << length;
}

TEST(CloudObjectHashTable, FindsTheEarliestEqualElementOfOneBucket)
{
    ObjectHashTable table;
    EXPECT_EQ(table.bucketCount(), 512);
    Keyed first(7);
    Keyed second(7);
    Keyed other(8);
    ASSERT_TRUE(table.add(&first));
    ASSERT_TRUE(table.add(&second));
    ASSERT_TRUE(table.add(&other));
    EXPECT_EQ(table.count(), 3);

    const Keyed key(7);
    EXPECT_EQ(table.find(key), &first);
    EXPECT_EQ(table.find(Keyed(8)), &other);
    EXPECT_EQ(table.find(Keyed(9)), nullptr);
    ASSERT_TRUE(table.remove(&first));
    EXPECT_EQ(table.find(key), &second);
    EXPECT_FALSE(table.remove(&first));
    EXPECT_EQ(table.count(), 2);

    // Added twice, removed once: still there once.
    ASSERT_TRUE(table.add(&other));
    EXPECT_EQ(table.count(), 3);
    ASSERT_TRUE(table.remove(&other));
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.find(Keyed(8)), &other);
    ASSERT_TRUE(table.remove(&other));
    EXPECT_EQ(table.find(Keyed(8)), nullptr);
    ASSERT_TRUE(table.remove(&second));
    EXPECT_EQ(table.count(), 0);
}

TEST(CloudObjectHashTable, DefaultHashElementsAreFoundOnlyByThemselves)
{
    ObjectHashTable table;
    Object* element = newPlainObject();
    Object* lookalike = newPlainObject();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(lookalike, nullptr);
    ASSERT_TRUE(table.add(element));
    EXPECT_EQ(element->referenceCount(), 1);  // not retained
    EXPECT_EQ(table.find(*element), element);
    EXPECT_EQ(table.find(*lookalike), nullptr);
    EXPECT_TRUE(table.remove(element));
    element->release();
    lookalike->release();
}

TEST(CloudObjectHashTable, CloneHasBucketsOfItsOwnInTheSameOrder)
{
    Keyed first(3);
    Keyed second(3);
    Object* created = ObjectHashTable::metaClass().createObject();
    ASSERT_NE(created, nullptr);
    auto* table = dynamic_cast<ObjectHashTable*>(created);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 0);
    table->add(&first);
    table->add(&second);

    Object* copied = table->clone();
    ASSERT_NE(copied, nullptr);
    auto* copy = dynamic_cast<ObjectHashTable*>(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 2);
    EXPECT_EQ(copy->find(Keyed(3)), &first);
    table->release();  // frees only its own buckets
    EXPECT_TRUE(copy->remove(&first));
    EXPECT_EQ(copy->find(Keyed(3)), &second);
    copy->release();
}

class NamedFactory final : public FormatterFactory {
public:
    NamedFactory() : FormatterFactory("Test.Formatter") {}
    IFormatter* create() const override { return nullptr; }
};

TEST(CloudFormatterFactory, TheListGrowsInStepsOfFive)
{
    FormatterFactory::List& list = FormatterFactory::getList();
    EXPECT_EQ(&list, &FormatterFactory::getList());
    EXPECT_EQ(list.growBy(), 5);
    static const NamedFactory records[6];
    const std::int32_t base = list.count();
    const std::int32_t capacity = list.capacity();
    ASSERT_EQ(capacity, (base + 4) / 5 * 5) << "a list left larger than its count";
    for (const NamedFactory& record : records) {
        ASSERT_TRUE(list.add(&record));
        // The smallest multiple of 5 holding the count: the sixth grows 5 to 10.
        EXPECT_EQ(list.capacity(), (list.count() + 4) / 5 * 5);
    }
    EXPECT_EQ(list.count(), base + 6);
    EXPECT_EQ(list[base + 5], &records[5]);
    EXPECT_STREQ(list[base]->name(), "Test.Formatter");
    for (int i = 0; i < 6; ++i)
        list.removeAt(base);
    // The process-wide list as the test found it, for a repeated run.
    ASSERT_TRUE(list.resize(capacity));
    EXPECT_EQ(list.count(), base);
}

}  // namespace object_hash_table_test
