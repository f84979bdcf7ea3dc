/*
 * Checks the boxes that wrap plain values such as ids, dates, texts and variants as objects, so
 * they can be compared, stored, cloned and called from scripts. A first table walks the class
 * records and balances references; the cases after it cover ordering, equality across box types
 * and script messages. Storage cases save boxes into an attribute list and load fresh ones from
 * it. The string list at the end combines these parts: it searches, loads and saves boxed texts
 * through a queue. Boxes on the stack are lent to variants, so they must outlive them.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "cloud/base/unicode_text.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>

namespace boxed_test {

using namespace Zyn;

using cloud_test::narrow;

// Callers pass temporaries such as String("7"), so share() has to run before the text goes out of
// scope.
Variant textVariant(const String& text)
{
    Variant value;
    value.setString(text);
    value.share();
    return value;
}

// Settles no ownership: the caller either keeps the object alive, as with the boxes on the stack,
// or hands it over with kAttributeTakeOver.
Variant objectVariant(Object* object)
{
    Variant value;
    value.setObject(object);
    return value;
}

// The time defaults to midnight, and the milliseconds stay as DateTime sets them.
DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DateTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

UID sampleUid()
{
    UID uid;
    EXPECT_TRUE(uid.fromCString("{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B4}"));
    return uid;
}

TEST(CloudBoxed, RecordsNamesAndInterfaces)
{
    // The storage name drops the "Boxed::" prefix for four of the boxes, while the formatter keeps
    // it. A zero id in the last member means there is no further interface to ask for.
    struct Case {
        const MetaClass& record;
        const char* className;
        const char* storageName;
        Iid extra;
    };
    const Case cases[] = {
        {Boxed::UID::metaClass(), "Boxed::UID", "UID", kIidBoxedUID},
        {Boxed::Variant::metaClass(), "Boxed::Variant", "Variant", kIidBoxedVariant},
        {Boxed::String::metaClass(), "Boxed::String", "String", Iid{}},
        {Boxed::DateTime::metaClass(), "Boxed::DateTime", "DateTime", kIidBoxedDateTime},
        {Boxed::Formatter::metaClass(), "Boxed::Formatter", "Boxed::Formatter", kIidFormatter},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.record.className, c.className);
        EXPECT_STREQ(c.record.getClassName(), c.storageName);
        EXPECT_EQ(c.record.getParentType(), &Object::metaClass());
        Object* object = c.record.createObject();
        ASSERT_NE(object, nullptr) << c.className;
        EXPECT_EQ(&object->getMetaClass(), &c.record);
        if (!c.extra.isZero()) {
            void* answer = nullptr;
            EXPECT_EQ(object->queryInterface(c.extra, &answer), kResultOk) << c.className;
            EXPECT_NE(answer, nullptr);
            // A successful query adds a reference, so it is returned here; otherwise the count of
            // 1 expected at the end of the pass would not hold.
            if (answer != nullptr)
                static_cast<IUnknown*>(answer)->release();
        }
        void* script = nullptr;
        EXPECT_EQ(object->queryInterface(kIidScriptObject, &script), kResultOk);
        if (script != nullptr)
            static_cast<IUnknown*>(script)->release();
        Object* copy = object->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(&copy->getMetaClass(), &c.record);
        copy->release();
        // Back to the creator's single reference: the queries were balanced and the clone has a
        // count of its own.
        EXPECT_EQ(object->referenceCount(), 1);
        object->release();
    }
}

TEST(CloudBoxed, DateTimesOrderByTheMonthKey)
{
    // One second before February, with a higher day number than the later date, so the month has
    // to weigh more than the day.
    Boxed::DateTime late(at(2021, 1, 31, 23, 59, 59));
    Boxed::DateTime next(at(2021, 2, 1));
    EXPECT_EQ(late.compare(next), -1);
    EXPECT_EQ(next.compare(late), 1);
    EXPECT_FALSE(late.equals(next));
    // Impossible dates are not rolled over: February 2021 has 28 days, so the 31st would otherwise
    // become March 3 and the two would be equal.
    Boxed::DateTime february31(at(2021, 2, 31));
    Boxed::DateTime march3(at(2021, 3, 3));
    EXPECT_FALSE(february31.equals(march3));
    DateTime withMilliseconds = at(2021, 2, 1);
    // Half a second makes no difference, since both equals() and compare() leave the milliseconds
    // out.
    withMilliseconds.millisecond = 500;
    EXPECT_TRUE(Boxed::DateTime(withMilliseconds).equals(next));
    EXPECT_EQ(Boxed::DateTime(withMilliseconds).compare(next), 0);

    Boxed::DateTime fresh;
    EXPECT_EQ(narrow(DateTime::toString(fresh.value())), "1900/01/01 00:00:00.000");
    Variant month;
    // A real number is cut to a whole one, so the month reads back as 2.
    month.setFloat(2.9);
    EXPECT_TRUE(fresh.setProperty("month", month));
    // The text is accepted but not parsed: the call succeeds and the day becomes 0, not 7.
    Variant text = textVariant(String("7"));
    EXPECT_TRUE(fresh.setProperty("day", text));
    Variant read;
    ASSERT_TRUE(fresh.getProperty(read, "month"));
    EXPECT_EQ(read.kind(), Variant::kInt);
    EXPECT_EQ(read.intValue(), 2);
    ASSERT_TRUE(fresh.getProperty(read, "day"));
    EXPECT_EQ(read.intValue(), 0);
    Variant hundred;
    hundred.setInt(123);
    EXPECT_TRUE(fresh.setProperty("ms", hundred));
    EXPECT_EQ(fresh.value().millisecond, 123);
    // Property names are matched with their case, and an unknown one is refused for reading and
    // writing alike.
    EXPECT_FALSE(fresh.getProperty(read, "Month"));
    EXPECT_FALSE(fresh.setProperty("week", hundred));

    Message toSeconds("toSeconds");
    Variant seconds;
    ASSERT_TRUE(next.invokeMethod(seconds, toSeconds));
    EXPECT_EQ(seconds.intValue(), DateTime::toSeconds(at(2021, 2, 1)));
    // Method names are case-sensitive too, so this spelling finds nothing.
    Message other("toseconds");
    EXPECT_FALSE(next.invokeMethod(seconds, other));
}

TEST(CloudBoxed, StringsAndVariantsCompareByTextAndValue)
{
    Boxed::String abc(String("abc"));
    // Another box type with the same text counts as equal, while a difference in case does not.
    Boxed::Variant same(textVariant(String("abc")));
    Boxed::Variant upper(textVariant(String("ABC")));
    EXPECT_TRUE(abc.equals(same));
    EXPECT_FALSE(abc.equals(upper));
    EXPECT_TRUE(abc.equals(Boxed::String(String("abc"))));
    EXPECT_FALSE(abc.equals(Boxed::String(String("ABC"))));
    EXPECT_NE(abc.compare(upper), 0);
    Object plain;
    EXPECT_FALSE(abc.equals(plain));
    // The top bit is masked off before the remainder, which keeps the bucket between 0 and 511.
    EXPECT_EQ(abc.getHashCode(512), (String("abc").hashCode() & 0x7FFFFFFFu) % 512);

    Variant five;
    five.setInt(5);
    Boxed::Variant first(five);
    Boxed::Variant second(five);
    EXPECT_TRUE(first.equals(second));
    EXPECT_EQ(first.compare(second), 0);
    Variant six;
    six.setInt(6);
    EXPECT_EQ(first.compare(Boxed::Variant(six)), -1);
    EXPECT_EQ(Boxed::Variant(six).compare(first), 1);
    // A box made without a value reports an integer and not the empty kind.
    EXPECT_TRUE(Boxed::Variant().value().kind() == Variant::kInt);

    // Distinct objects that are equal by their own equals.
    Boxed::String left(String("held"));
    Boxed::String right(String("held"));
    Boxed::String different(String("Held"));
    Boxed::Variant holdsLeft(objectVariant(&left));
    Boxed::Variant holdsRight(objectVariant(&right));
    Boxed::Variant holdsDifferent(objectVariant(&different));
    // The variants hold different addresses, so the answer has to come from the held objects' own
    // equals().
    EXPECT_TRUE(holdsLeft.equals(holdsRight));
    EXPECT_FALSE(holdsLeft.equals(holdsDifferent));
    String text;
    ASSERT_TRUE(holdsLeft.toString(text, 0));
    EXPECT_EQ(narrow(text), "held");
    ASSERT_TRUE(first.toString(text, 0));
    EXPECT_EQ(narrow(text), "5");
}

TEST(CloudBoxed, UidEqualsTakesObjectsAndText)
{
    Boxed::UID uid(sampleUid());
    struct Case {
        const char* text;
        bool equal;
    };
    const Case cases[] = {
        {"{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B4}", true},
        {"{ce2d68ea-63f6-4587-a680-5f9eba2ef0b4}", true},
        {"{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B5}", false},
        {"not a uid", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Text that is no valid id still makes a successful call whose result is false; just the
        // outcome differs, not the return value.
        Message message("equals", textVariant(String(c.text)));
        Variant result;
        ASSERT_TRUE(uid.invokeMethod(result, message)) << c.text;
        EXPECT_EQ(result.isTrue(), c.equal) << c.text;
    }
    Boxed::UID twin(sampleUid());
    Boxed::UID zero;
    Variant result;
    Message withTwin("equals", objectVariant(&twin));
    ASSERT_TRUE(uid.invokeMethod(result, withTwin));
    EXPECT_TRUE(result.isTrue());
    Message withZero("equals", objectVariant(&zero));
    ASSERT_TRUE(uid.invokeMethod(result, withZero));
    EXPECT_FALSE(result.isTrue());
    Variant number;
    number.setInt(1);
    // A number is neither an object nor a text, so the call itself fails, unlike the one with an
    // unreadable text.
    Message withNumber("equals", number);
    EXPECT_FALSE(uid.invokeMethod(result, withNumber));
    EXPECT_TRUE(uid.equals(twin));
    EXPECT_EQ(uid.getHashCode(512), twin.getHashCode(512));
    String text;
    ASSERT_TRUE(uid.toString(text, 0));
    EXPECT_EQ(narrow(text), "{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B4}");
}

TEST(CloudBoxed, ValuesRoundTripThroughStorage)
{
    // The three boxes share one list without clashing because they save under names of their own,
    // such as "uid" and "time".
    Attributes attributes;
    Storage storage(attributes);
    Boxed::UID uid(sampleUid());
    Boxed::String text(String("some text"));
    Boxed::DateTime time(at(2017, 3, 9, 14, 5));
    ASSERT_TRUE(uid.save(storage));
    ASSERT_TRUE(text.save(storage));
    ASSERT_TRUE(time.save(storage));
    EXPECT_EQ(narrow(attributes.getString("uid")), "{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B4}");
    EXPECT_EQ(narrow(attributes.getString("time")), "2017/03/09 14:05:00.000");

    Boxed::UID uidRead;
    Boxed::String textRead;
    Boxed::DateTime timeRead;
    EXPECT_TRUE(uidRead.load(storage));
    EXPECT_TRUE(textRead.load(storage));
    EXPECT_TRUE(timeRead.load(storage));
    EXPECT_TRUE(uidRead.equals(uid));
    EXPECT_TRUE(textRead.equals(text));
    EXPECT_TRUE(timeRead.equals(time));

    // A bad text fails and leaves the value.
    attributes.setString("uid", String("{CE2D68EA-63F6"));
    EXPECT_FALSE(uidRead.load(storage));
    EXPECT_TRUE(uidRead.equals(uid));
}

TEST(CloudBoxed, FormatterWithoutAFormatterPrintsNothing)
{
    Boxed::Formatter formatter;
    Variant value;
    value.setInt(3);
    // With no formatter set the calls still succeed: print answers an empty text and scan an empty
    // variant, so a script sees no error.
    Message print("print", value);
    Variant result;
    ASSERT_TRUE(formatter.invokeMethod(result, print));
    EXPECT_EQ(result.kind(), Variant::kString);
    EXPECT_TRUE(result.asString().isEmpty());
    Message scan("scan", textVariant(String("12")));
    ASSERT_TRUE(formatter.invokeMethod(result, scan));
    EXPECT_EQ(result.kind(), Variant::kEmpty);
    EXPECT_STREQ(formatter.getName(), "");
}

TEST(CloudStringList, ContainsLoadsAndSavesBoxedStrings)
{
    StringList list;
    EXPECT_FALSE(list.contains(String("abc")));
    // The list takes the new box over, so it is not released here.
    list.list().add(new Boxed::String(String("abc")));
    EXPECT_TRUE(list.contains(String("abc")));
    EXPECT_FALSE(list.contains(String("ABC")));

    Attributes attributes;
    Storage storage(attributes);
    auto* first = new Boxed::String(String("first"));
    Variant five;
    five.setInt(5);
    // Placed between two texts to show that loading passes over a box of another class and goes
    // on.
    auto* number = new Boxed::Variant(five);
    auto* second = new Boxed::String(String("second"));
    for (Object* object : {static_cast<Object*>(first), static_cast<Object*>(number), static_cast<Object*>(second)})
        ASSERT_TRUE(attributes.queueAttribute("", objectVariant(object), kAttributeTakeOver));
    ASSERT_TRUE(list.load(storage));
    // Loading appends: "abc" stays at index 0, the two texts follow at 1 and 2, and the boxed 5 is
    // left out, which makes 3.
    ASSERT_EQ(list.list().count(), 3);
    EXPECT_EQ(list.list().at(1), first);
    EXPECT_EQ(list.list().at(2), second);
    // The queue is drained by the load, including the entry that was passed over, so a second load
    // would find nothing.
    Variant left;
    EXPECT_FALSE(attributes.unqueueAttribute("", left));

    Attributes saved;
    Storage target(saved);
    ASSERT_TRUE(list.save(target));
    // The saved state is read by a fresh list, and the items are compared by value at both ends to
    // confirm the order.
    StringList copy;
    ASSERT_TRUE(copy.load(target));
    ASSERT_EQ(copy.list().count(), 3);
    EXPECT_TRUE(copy.list().at(0)->equals(*list.list().at(0)));
    EXPECT_TRUE(copy.list().at(2)->equals(*second));
}

}  // namespace boxed_test
