/*
 * Checks how CString and the two value vectors manage storage: when they allocate, to what size
 * they round, and when they let go. Capacity is read from the text's buffer or the vector.
 * Ownership shows in reference counts, which rise by one per stored copy and must return to their
 * start once the vector is emptied or destroyed.
 */
#include "cloud/base/character_class.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/value_vector.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

namespace value_vector_test {

using namespace Zyn;

// The text must have a buffer: an empty one may have none, and this would then call through null.
std::int32_t capacityOf(const CString& text)
{
    return static_cast<CStringBuffer*>(text.buffer())->capacity();
}

TEST(CloudCString, FromStringReservesBytesPerUnitByEncoding)
{
    // The start length puts the request just past a 16-byte step, so one
    // byte less would fit the smaller capacity.
    struct Case {
        const char* start;
        TextEncoding encoding;
        const char* result;
    };
    // For the two units of "ab" the request is 4, 2 or 1 bytes per unit, plus one. In the first
    // row 7 held + 9 requested + 1 for the terminator is 17, which rounds to 32; a request of 8
    // would fit 16.
    const Case cases[] = {
        {"1234567", kEncodingUtf8, "1234567ab"},  // 9 bytes
        {"12345678901", kEncodingUtf16Le, "12345678901"},  // 5 bytes, nothing converted
        {"12345678901", kEncodingUtf16Be, "12345678901"},
        {"1234567890123", kEncodingLatin1, "1234567890123ab"},  // 3 bytes
    };
    for (const Case& c : cases) {
        CString value(c.start);
        value.fromString(String("ab"), c.encoding);
        EXPECT_STREQ(value.chars(), c.result) << c.start;
        // Holds for the UTF-16 rows too, so room is made even though nothing is converted.
        EXPECT_EQ(capacityOf(value), 32) << c.start;
    }
    CString empty;
    empty.fromString(String(), kEncodingUtf8);
    EXPECT_EQ(empty.buffer(), nullptr);
}

TEST(CloudCString, ReserveDetachesASharedBuffer)
{
    CString first("shared");
    CString second = first;
    ASSERT_EQ(first.buffer(), second.buffer());
    ASSERT_TRUE(second.reserve(100));
    EXPECT_NE(first.buffer(), second.buffer());
    EXPECT_STREQ(first.chars(), "shared");
    EXPECT_STREQ(second.chars(), "shared");
    EXPECT_GE(capacityOf(second), 101);
    EXPECT_LT(capacityOf(first), 101);
    EXPECT_TRUE(CharacterClasses::instance().isAlpha(u'\u00E9'));
}

// Every slot of a vector holds the same counted value; the value's count
// tells how many copies the vector keeps.
TEST(CloudValueVector, StringVectorResizesByItsStep)
{
    String text;
    text.append(u"held");
    const std::int32_t base = UnicodeText::of(text.text())->referenceCount();

    StringVector vector(5);
    // The step is 5, so 7 rounds up to 10. Capacity grows but no elements appear.
    ASSERT_TRUE(vector.resize(7));
    EXPECT_EQ(vector.capacity(), 10);
    EXPECT_EQ(vector.count(), 0);
    ASSERT_TRUE(vector.resize(0));
    EXPECT_EQ(vector.capacity(), 0);

    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(vector.add(text));
    EXPECT_EQ(vector.capacity(), 10);
    EXPECT_EQ(UnicodeText::of(text.text())->referenceCount(), base + 8);
    ASSERT_TRUE(vector.resize(5));
    EXPECT_EQ(vector.count(), 5);
    EXPECT_EQ(vector.capacity(), 5);
    EXPECT_EQ(UnicodeText::of(text.text())->referenceCount(), base + 5);
    EXPECT_EQ(vector[4].compare(text), 0);
    ASSERT_TRUE(vector.resize(3));  // rounds up to the capacity it has
    // Truncation follows the rounded capacity, 5, not the 3 asked for.
    EXPECT_EQ(vector.count(), 5);
    vector.clear();
    EXPECT_EQ(UnicodeText::of(text.text())->referenceCount(), base);
    EXPECT_EQ(vector.capacity(), 0);
}

TEST(CloudValueVector, VariantVectorReleasesWhatItDrops)
{
    Object* object = newPlainObject();
    ASSERT_NE(object, nullptr);
    {
        VariantVector vector(5);
        ASSERT_TRUE(vector.resize(7));
        EXPECT_EQ(vector.capacity(), 10);
        // A negative size acts like 0 and gives the storage back.
        ASSERT_TRUE(vector.resize(-1));
        EXPECT_EQ(vector.capacity(), 0);
        EXPECT_EQ(vector.count(), 0);

        Variant held;
        held.takeObject(object);
        // One reference from creation, one from takeObject. Eight copies make 10, clearing held
        // leaves 9, and resize(5) drops three more to 6.
        EXPECT_EQ(object->referenceCount(), 2);
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(vector.add(held));
        held.clear();
        EXPECT_EQ(object->referenceCount(), 9);
        ASSERT_TRUE(vector.resize(5));
        EXPECT_EQ(vector.count(), 5);
        EXPECT_EQ(object->referenceCount(), 6);
        EXPECT_EQ(vector[4].kind(), Variant::kObject);
        ASSERT_TRUE(vector.resize(12));
        EXPECT_EQ(vector.capacity(), 15);
        EXPECT_EQ(object->referenceCount(), 6);
    }
    // The creator's reference is the one left, and release gives it up.
    EXPECT_EQ(object->referenceCount(), 1);
    object->release();
}

}  // namespace value_vector_test
