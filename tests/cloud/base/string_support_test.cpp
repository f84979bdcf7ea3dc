/*
 * Checks four supports of the string code that don't depend on each other here: a vector that
 * grows in fixed steps, the two pointer holders, the classes and case mapping of single
 * characters, and the code pages behind text encodings. The pointer test counts destructions
 * through an object that reports its own end.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/character_class.h"
#include "cloud/base/object.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/vector.h"

#include <gtest/gtest.h>

namespace {

using namespace Zyn;

TEST(CloudVector, ResizesInStepsOfItsGrowth)
{
    // The argument is the growth step. A request for 3 is rounded up to a capacity of 5, and seven
    // elements need 10.
    Vector<int> vector(5);
    EXPECT_TRUE(vector.resize(3));
    EXPECT_EQ(vector.capacity(), 5);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(vector.add(i));
    EXPECT_EQ(vector.capacity(), 10);
    EXPECT_EQ(vector.count(), 7);
    // Shrinking keeps the first elements and lowers the count.
    EXPECT_TRUE(vector.resize(4));
    // 4 is rounded up to 5 as well, so the count falls from 7 to 5 and not to 4; element 4 is the
    // last one kept.
    EXPECT_EQ(vector.capacity(), 5);
    EXPECT_EQ(vector.count(), 5);
    EXPECT_EQ(vector[4], 4);
    EXPECT_TRUE(vector.resize(0));
    EXPECT_EQ(vector.capacity(), 0);
    EXPECT_EQ(vector.count(), 0);
}

// Adds one to the caller's counter on destruction. It keeps a reference, so the counter must
// outlive the object.
class CountedObject final : public Object {
public:
    explicit CountedObject(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedObject() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(CloudPointers, HoldersReleaseTheirReferenceOnce)
{
    int destroyed = 0;
    {
        AutoPtr<IUnknown> held(static_cast<ISubject*>(new CountedObject(destroyed)));
        EXPECT_TRUE(held);
        // The move leaves the source empty, so the two holders release the object once between
        // them when the block ends.
        AutoPtr<IUnknown> moved(std::move(held));
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(destroyed, 1);

    auto* object = new CountedObject(destroyed);
    {
        SharedPtr<CountedObject> first(object);
        SharedPtr<CountedObject> second = first;
        // Two holders make exactly 2, so no reference is left over for the raw pointer. After the
        // reset below, second alone keeps the object alive.
        EXPECT_EQ(object->referenceCount(), 2);
        first.reset();
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(CloudCharacterClass, ClassifiesAndMapsSingleUnits)
{
    const CharacterClass& classes = CharacterClass::instance();
    EXPECT_TRUE(classes.isAlpha(u'é'));
    EXPECT_FALSE(classes.isAlpha(u'3'));
    EXPECT_TRUE(classes.isAlphaNumeric(u'3'));
    EXPECT_TRUE(classes.isDigit(u'7'));
    // An Arabic-Indic three, which Unicode lists as a decimal digit, is not one here.
    EXPECT_FALSE(classes.isDigit(u'\u0663'));
    EXPECT_TRUE(classes.isWhitespace(u'\t'));
    EXPECT_FALSE(classes.isWhitespace(u'x'));
    EXPECT_TRUE(classes.isAscii(u'~'));
    EXPECT_FALSE(classes.isAscii(u'é'));
    EXPECT_TRUE(classes.isPrintable(u'é'));
    EXPECT_TRUE(classes.isPrintable(u' '));
    EXPECT_FALSE(classes.isPrintable(u'\x07'));
    EXPECT_TRUE(classes.isLowercase(u'ä'));
    EXPECT_TRUE(classes.isUppercase(u'Ä'));
    EXPECT_EQ(classes.toUppercase(u'ä'), u'Ä');
    EXPECT_EQ(classes.toLowercase(u'Σ'), u'σ');
    // Half of a surrogate pair has no case and comes back unchanged.
    EXPECT_EQ(classes.toUppercase(u'\xD800'), u'\xD800');
    EXPECT_EQ(&CharacterClass::instance(), &classes);
}

TEST(CloudTextEncoding, CodesNameTheirCodePages)
{
    EXPECT_EQ(kEncodingAscii, 0x41534349u);
    struct Case {
        TextEncoding encoding;
        std::uint32_t conversion;
        std::uint32_t codePage;
    };
    // The two UTF-16 encodings have a code page but no conversion page, which shows as 0. An
    // unknown code also converts with 0, but is named as UTF-8, 65001.
    const Case cases[] = {
        {kEncodingAscii, 20127, 20127}, {kEncodingLatin1, 28591, 28591},   {kEncodingWindowsWestern, 1252, 1252},
        {kEncodingOemUs, 437, 437},     {kEncodingMacRoman, 10000, 10000}, {kEncodingShiftJis, 932, 932},
        {kEncodingUtf8, 65001, 65001},  {kEncodingSystem, 65001, 65001},   {kEncodingUtf16Le, 0, 1200},
        {kEncodingUtf16Be, 0, 1201},    {fourCharCode("Xyz1"), 0, 65001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(conversionCodePage(c.encoding), c.conversion);
        EXPECT_EQ(codePageOf(c.encoding), c.codePage);
    }
}

}  // namespace
