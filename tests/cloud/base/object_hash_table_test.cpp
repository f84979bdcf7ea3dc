#include "cloud/base/meta_class.h"
#include "cloud/base/object_hash_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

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

// Past its first 512 buckets the table grows; what it answers must not change.
TEST(CloudObjectHashTable, GrowingPastTheFirstBucketsKeepsFindsAndOrder)
{
    constexpr int kKeys = 1500;
    std::vector<std::unique_ptr<Keyed>> elements;
    ObjectHashTable table;
    // Every key twice, the second copies after all the first.
    for (int round = 0; round < 2; ++round)
        for (int key = 0; key < kKeys; ++key) {
            elements.push_back(std::make_unique<Keyed>(key));
            ASSERT_TRUE(table.add(elements.back().get()));
        }
    EXPECT_EQ(table.count(), 2 * kKeys);
    EXPECT_GT(table.bucketCount(), 512);
    for (int key = 0; key < kKeys; ++key)
        ASSERT_EQ(table.find(Keyed(key)), elements[static_cast<std::size_t>(key)].get()) << key;
    EXPECT_EQ(table.find(Keyed(kKeys)), nullptr);

    // Listed as 512 buckets list them: by bucket, each in the order added.
    std::vector<Object*> expected;
    for (std::uint32_t bucket = 0; bucket < 512; ++bucket)
        for (const auto& element : elements)
            if (element->getHashCode(512) == bucket)
                expected.push_back(element.get());
    EXPECT_EQ(table.elements(), expected);

    Object* copied = table.clone();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(dynamic_cast<ObjectHashTable&>(*copied).elements(), expected);
    copied->release();

    for (int key = 0; key < kKeys; key += 2)
        ASSERT_TRUE(table.remove(elements[static_cast<std::size_t>(key)].get()));
    EXPECT_EQ(table.count(), 2 * kKeys - kKeys / 2);
    EXPECT_EQ(table.find(Keyed(4)), elements[kKeys + 4].get());
    EXPECT_EQ(table.find(Keyed(5)), elements[5].get());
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
