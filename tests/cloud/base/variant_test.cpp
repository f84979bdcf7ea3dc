/*
 * Checks Variant, a value that holds an integer, a real, a text or an object, for ownership,
 * conversion and comparison. A text is either borrowed, with no reference counted, or shared, with
 * one reference per variant that copying, clearing and destruction keep in step. Small builders
 * make the variants for the case tables, which list the expected result of each conversion or
 * comparison.
 */
#include "cloud/base/object.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace variant_test {

using namespace Zyn;

String text(const char16_t* units)
{
    String result;
    result.append(units);
    return result;
}

Variant integer(std::int64_t value)
{
    Variant v;
    v.setInt64(value);
    return v;
}

Variant real(double value)
{
    Variant v;
    v.setFloat(value);
    return v;
}

// Takes no reference, so the caller's String must live as long as the variant and its copies,
// unless share() is called on them.
Variant borrowed(const String& value)
{
    Variant v;
    v.setString(value);
    return v;
}

TEST(Variant, BorrowedAndSharedCopiesCountReferences)
{
    const String value = text(u"shared text");
    const std::int32_t base = UnicodeText::of(value.text())->referenceCount();
    {
        Variant first = borrowed(value);
        Variant copy = first;
        EXPECT_FALSE(copy.isShared());
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base);

        first.share();
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base + 1);
        Variant second = first;
        EXPECT_TRUE(second.isShared());
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base + 2);
        first.share();  // already owned: no further reference
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base + 2);
        // Self-assignment must leave the count level: the text may not be released before it is
        // taken again.
        second = second;
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base + 2);
        first.clear();
        second.clear();
        EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base);
        copy.share();
    }
    EXPECT_EQ(UnicodeText::of(value.text())->referenceCount(), base);
}

TEST(Variant, TakeObjectOwnsOneReference)
{
    Object* object = newPlainObject();
    ASSERT_NE(object, nullptr);
    {
        Variant held;
        held.takeObject(object);
        EXPECT_EQ(held.type(), Variant::kObject | Variant::kShared);
        EXPECT_EQ(object->referenceCount(), 2);
        Variant copy;
        copy = held;
        EXPECT_EQ(object->referenceCount(), 3);
        held.setInt(5);  // overwriting releases
        EXPECT_EQ(object->referenceCount(), 2);
    }
    EXPECT_EQ(object->referenceCount(), 1);
    object->release();

    Variant none;
    // A null object still gets the shared object type, so clear has to cope with a null pointer.
    none.takeObject(nullptr);
    EXPECT_EQ(none.type(), Variant::kObject | Variant::kShared);
    EXPECT_EQ(none.objectValue(), nullptr);
    none.clear();
    EXPECT_EQ(none.type(), Variant::kEmpty);
}

TEST(Variant, CopyKeepsUpperByteAndClearsUnusedBits)
{
    Variant marked = integer(3);
    marked.setUpperByte(0x12);
    const Variant copy = marked;
    EXPECT_EQ(copy.type(), 0x1201);
    EXPECT_TRUE(copy == marked);
    // Equality compares the upper byte as well, so 3 and the marked 3 differ.
    EXPECT_FALSE(copy == integer(3));
    EXPECT_TRUE(integer(4) > copy);  // the upper byte does not order
}

TEST(Variant, TruthTextAndIntegerForms)
{
    const String one = text(u"1");
    const String seventeen = text(u"17");
    const String abc = text(u"abc");
    Object* object = newPlainObject();
    Variant objectValue;
    objectValue.setObject(object);
    struct Case {
        Variant value;
        bool isTrue;
        std::int64_t toInt;
        const char16_t* toString;
    };
    // A real is true when its whole part is not zero: 0.75 truncates to 0, -2.9 to -2. The texts
    // are false, even 1 and 17, though toInt reads their number. Reals print with up to 50
    // significant digits, so -0.9 shows the binary value nearest to it, while 0.75 and 1 are exact
    // and stay short.
    const Case cases[] = {
        {real(0.75), false, 0, u"0.75"},
        {real(1.0), true, 1, u"1"},
        {real(-0.9), false, 0, u"-0.90000000000000002220446049250313080847263336181641"},
        {real(-2.9), true, -2, u"-2.8999999999999999111821580299874767661094665527344"},
        {integer(-5), true, -5, u"-5"},
        {borrowed(one), false, 1, u"1"},
        {borrowed(seventeen), false, 17, u"17"},
        {borrowed(abc), false, 0, u"abc"},
        {objectValue, false, 0, u"[OBJECT]"},
        {Variant(), false, 0, u""},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so a conversion that appends, or that leaves the text alone for an
        // empty variant, fails.
        String out = text(u"old");
        EXPECT_TRUE(c.value.toString(out));
        SCOPED_TRACE(std::string(out.view().begin(), out.view().end()));
        EXPECT_EQ(c.value.isTrue(), c.isTrue);
        EXPECT_EQ(c.value.toInt(), c.toInt);
        EXPECT_EQ(out.view(), c.toString);
    }
    // asString does not convert: an object gives an empty text here, where toString gives
    // [OBJECT].
    EXPECT_TRUE(objectValue.asString().isEmpty());
    object->release();
}

TEST(Variant, FromStringClassifiesNumbers)
{
    struct Case {
        const char16_t* text;
        std::uint16_t kind;
        double value;
    };
    // After the first digit up to two signs pass, and the integer ends at the first: 1+2-3 is 1. A
    // third sign, a second point, a leading plus or a trailing blank makes the input a string.
    const Case cases[] = {
        {u"12", Variant::kInt, 12},    {u"1.5e3", Variant::kFloat, 1500}, {u"-1.5e3", Variant::kFloat, -1500},
        {u"1-2", Variant::kInt, 1},    {u"1+2-3", Variant::kInt, 1},      {u"1.2.3", Variant::kString, 0},
        {u"abc", Variant::kString, 0}, {u"", Variant::kString, 0},        {u"1+2-3+4", Variant::kString, 0},
        {u"+42", Variant::kString, 0}, {u"42 ", Variant::kString, 0},
    };
    for (const Case& c : cases) {
        const String source = text(c.text);
        Variant v = integer(9);
        v.fromString(source);
        SCOPED_TRACE(std::string(source.view().begin(), source.view().end()));
        EXPECT_EQ(v.kind(), c.kind);
        // A string result borrows the source: it has the same text pointer and is not marked
        // shared.
        EXPECT_FALSE(v.isShared());
        if (c.kind == Variant::kInt)
            EXPECT_EQ(v.intValue(), static_cast<std::int64_t>(c.value));
        else if (c.kind == Variant::kFloat)
            EXPECT_EQ(v.floatValue(), c.value);
        else
            EXPECT_EQ(v.stringValue(), source.text());
    }
    // assignText, unlike fromString, keeps its own reference, so the word outlives the String
    // destroyed at the end of the inner scope.
    Variant owned;
    {
        const String temporary = text(u"word");
        owned.assignText(temporary);
    }
    EXPECT_TRUE(owned.isShared());
    EXPECT_EQ(owned.asString().view(), u"word");
}

TEST(Variant, EqualityAndOrderAcrossKinds)
{
    // Named Strings, because the borrowed variants in the table point into them.
    const String lower = text(u"abc");
    const String upper = text(u"ABC");
    const String b = text(u"b");
    const String nine = text(u"9");
    const String sameText = text(u"abc");
    const String emptyText = text(u"");
    const String sharedEmpty;
    struct Case {
        Variant left;
        Variant right;
        bool equal;
        bool greater;
    };
    // 16777217 is 2^24 + 1, which single precision rounds to 16777216, so against that real it is
    // both equal and greater. Two integers compare exactly. An empty variant differs from integer
    // 0.
    const Case cases[] = {
        {integer(3), real(3.0), true, false},
        {integer(16777217), real(16777216.0), true, true},  // equal in single precision, ordered in double
        {integer(16777217), integer(16777216), false, true},
        {borrowed(lower), borrowed(upper), false, false},  // lower case sorts first
        {borrowed(lower), borrowed(sameText), true, false},
        {borrowed(b), integer(7), false, true},  // the integer counts as the empty text
        {real(0.5), borrowed(nine), false, true},  // the string counts as 0.0
        {borrowed(nine), real(0.5), false, false},
        {integer(-1), integer(1), false, false},
        {real(2.0), integer(1), false, true},
        {Variant(), integer(0), false, false},
        {borrowed(sharedEmpty), borrowed(emptyText), true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].left == cases[i].right, cases[i].equal);
        EXPECT_EQ(cases[i].left > cases[i].right, cases[i].greater);
    }
}

}  // namespace variant_test
