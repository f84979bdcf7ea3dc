/*
 * Exercises the ordered name and value list that the cloud code uses for properties, queues and
 * saved state. Values go in as variants or objects with an ownership mode, and come back by name,
 * by index, through a queue or through a script call. Objects that count their own destruction
 * show who holds a reference at each point. Later cases put a Storage over one list to save
 * another list or object into it and load it back. The order of names is compared in most of them,
 * because the list promises to keep it.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "test_items.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Zyn;
using cloud_test::RankedItem;

// Collects the names by index, so comparisons cover their order as well as their presence.
std::vector<std::string> names(const Attributes& attributes)
{
    std::vector<std::string> answer;
    for (std::int32_t i = 0; i < attributes.countAttributes(); ++i) {
        CString name;
        attributes.getAttributeName(name, i);
        answer.emplace_back(name.chars());
    }
    return answer;
}

Variant intValue(std::int32_t value)
{
    Variant variant;
    variant.setInt(value);
    return variant;
}

using cloud_test::narrow;

TEST(CloudAttributes, SettingANameAgainKeepsItsPlaceAndNamesAreExact)
{
    Attributes attributes;
    attributes.setInt("a", 1);
    attributes.setInt("b", 2);
    // The second write to "a" changes its value from 1 to 3 but leaves it ahead of "b".
    attributes.setInt("a", 3);
    EXPECT_EQ(names(attributes), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(attributes.getInt("a"), 3);
    // Unlike atoms, attribute names are not folded: "A" becomes a third entry and "a" keeps its 3.
    attributes.setInt("A", 4);
    EXPECT_EQ(names(attributes), (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_EQ(attributes.getInt("a"), 3);

    CString name("kept");
    // Three entries make 2 the last index. A failed look-up by index empties the name it was given
    // and does not leave "kept" in it.
    EXPECT_FALSE(attributes.getAttributeName(name, 3));
    EXPECT_TRUE(name.isEmpty());
    Variant value;
    EXPECT_FALSE(attributes.getAttributeValue(value, -1));
    EXPECT_TRUE(attributes.remove("b"));
    EXPECT_FALSE(attributes.remove("b"));
    EXPECT_EQ(names(attributes), (std::vector<std::string>{"a", "A"}));
}

TEST(CloudAttributes, MissingNamesAndNonNumbersReadAsNothing)
{
    Attributes attributes;
    // A failed look-up by name leaves the caller's variant as it was, so a default can be placed
    // in it beforehand.
    Variant untouched = intValue(42);
    EXPECT_FALSE(attributes.getAttribute(untouched, "missing"));
    EXPECT_EQ(untouched.kind(), Variant::kInt);
    EXPECT_EQ(untouched.intValue(), 42);

    struct Case {
        const char* name;
        std::int32_t expected;
    };
    // Digits in a text are not parsed by getInt(), which answers 0 here.
    attributes.setString("text", String("5"));
    Variant real;
    // The fraction is cut towards zero, so -2.9 reads as -2 and not as -3.
    real.setFloat(-2.9);
    attributes.setAttribute("real", real, 0);
    attributes.setInt("int", 7);
    const Case cases[] = {{"missing", 0}, {"text", 0}, {"real", -2}, {"int", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributes.getInt(c.name), c.expected);
    }
    // The other direction does convert: the number 7 reads as the text "7".
    EXPECT_EQ(narrow(attributes.getString("int")), "7");
    EXPECT_TRUE(attributes.getString("missing").isEmpty());
    attributes.setCString("ascii", "plain");
    EXPECT_STREQ(attributes.getCString("ascii").chars(), "plain");
}

TEST(CloudAttributes, StringsAreOwnedAndSharedObjectsKeptAlive)
{
    Attributes attributes;
    {
        String text("borrowed");
        Variant borrowed;
        borrowed.setString(text);
        attributes.setAttribute("text", borrowed, 0);
        // Clearing the source before the read shows that the list keeps text of its own and not a
        // link to this String.
        text.clear();
    }
    EXPECT_EQ(narrow(attributes.getString("text")), "borrowed");

    int destroyed = 0;
    auto* object = new RankedItem(1, &destroyed);
    // Sharing adds a reference, so the release on the next line does not destroy the item;
    // removing the attribute then drops the last one.
    attributes.setObject("object", object, kAttributeShare);
    object->release();
    EXPECT_EQ(destroyed, 0);
    attributes.remove("object");
    EXPECT_EQ(destroyed, 1);
    // Through a property accessor on the list interface; none refuses.
    Property accessor(static_cast<IAttributeList*>(&attributes));
    // Lives on the stack, so the list has to give its reference back before the scope ends; the
    // count goes from 1 to 2 and back to 1.
    RankedItem viaAccessor(9, &destroyed);
    EXPECT_TRUE(accessor.setObject("accessor", &viaAccessor, kAttributeShare));
    EXPECT_EQ(viaAccessor.referenceCount(), 2);
    attributes.remove("accessor");
    EXPECT_EQ(viaAccessor.referenceCount(), 1);
    // An accessor over no list at all refuses the value and does not crash.
    EXPECT_FALSE(Property(nullptr).setObject("accessor", &viaAccessor, kAttributeShare));

    // Take over: the list holds the caller's reference.
    auto* adopted = new RankedItem(2, &destroyed);
    // The count stays at 1 and there is no release here, because the creator's reference now
    // belongs to the list.
    attributes.setObject("adopted", adopted, kAttributeTakeOver);
    EXPECT_EQ(adopted->referenceCount(), 1);
    // Copy: a clone is stored.
    RankedItem original(3, &destroyed);
    // The list gets a separate but equal object, so the one on the stack keeps no tie to it.
    attributes.setObject("copy", &original, kAttributeCopy);
    Variant stored;
    attributes.getAttribute(stored, "copy");
    EXPECT_NE(objectFrom(stored.objectValue()), &original);
    EXPECT_TRUE(objectFrom(stored.objectValue())->equals(original));
    // Emptied before removeAll(), so the variant no longer refers to the clone when the list drops
    // it.
    stored.clear();
    attributes.removeAll();
    // The shared item, the adopted one and the clone make 3; the two items on the stack are still
    // alive.
    EXPECT_EQ(destroyed, 3);
}

TEST(CloudAttributes, QueueReplacesAPlainValueAndUnqueuesInOrder)
{
    Attributes attributes;
    // The plain 9 is dropped when the first value is queued under the same name, so it does not
    // show up among the values taken.
    attributes.setInt("queue", 9);
    for (std::int32_t value : {1, 2, 3})
        attributes.queueAttribute("queue", intValue(value), 0);
    Variant queue;
    attributes.getAttribute(queue, "queue");
    Object* queueObject = objectFrom(queue.objectValue());
    ASSERT_NE(queueObject, nullptr);
    // isClass() asks for the exact class and canCast() accepts a parent too, so together they show
    // that the queue is a kind of ObjectArray.
    EXPECT_TRUE(queueObject->isClass(AttributeQueue::metaClass()));
    EXPECT_TRUE(queueObject->canCast(ObjectArray::metaClass()));
    std::vector<std::int64_t> taken;
    Variant value;
    // A false answer marks the drained queue and ends the loop; a name that is absent gives the
    // same answer.
    while (attributes.unqueueAttribute("queue", value))
        taken.push_back(value.intValue());
    EXPECT_EQ(taken, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(attributes.unqueueAttribute("queue", value));
    EXPECT_FALSE(attributes.unqueueAttribute("missing", value));

    // getObject skips (and releases) what is not of the class.
    int destroyed = 0;
    ObjectArray items;
    items.setOwnsObjects(true);
    items.add(new RankedItem(1, &destroyed));
    auto* wanted = new ObjectList;
    items.add(wanted);
    // The queue takes its own references, which is why emptying the owning array next destroys
    // nothing.
    attributes.queueObjects("items", items, kAttributeShare);
    items.removeAll();
    EXPECT_EQ(destroyed, 0);
    // The ranked item comes first but is no Container, so it is taken off and released, raising
    // the counter to 1. The list behind it is returned, and its reference passes to the caller.
    Object* found = attributes.getObject("items", Container::metaClass());
    EXPECT_EQ(found, wanted);
    EXPECT_EQ(destroyed, 1);
    ASSERT_NE(found, nullptr);
    found->release();
    EXPECT_EQ(attributes.nextObject("items"), nullptr);
}

TEST(CloudAttributes, QueueIteratorMapsItemsToObjectsOfTheClass)
{
    Attributes attributes;
    // Both objects are handed over by kAttributeTakeOver, so this case holds no reference and
    // releases neither.
    auto* list = new ObjectList;
    auto* plain = new Object;
    attributes.queueAttribute(
        "q",
        [&] {
            Variant v;
            v.setObject(list);
            return v;
        }(),
        kAttributeTakeOver);
    attributes.queueAttribute(
        "q",
        [&] {
            Variant v;
            v.setObject(plain);
            return v;
        }(),
        kAttributeTakeOver);
    // Asked for the Attribute class, the iterator gives the queue's own entries and does not
    // unwrap them.
    Iterator* raw = attributes.newQueueIterator("q", Attribute::metaClass());
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->next()->isClass(Attribute::metaClass()));
    raw->release();
    Iterator* mapped = attributes.newQueueIterator("q", Container::metaClass());
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->next(), list);
    // The plain object is still ahead, so done() is false although no further match exists. A
    // caller must therefore check next() for null as well as done().
    EXPECT_FALSE(mapped->done());
    EXPECT_EQ(mapped->next(), nullptr);
    EXPECT_TRUE(mapped->done());
    mapped->release();
    EXPECT_EQ(attributes.newQueueIterator("missing", Object::metaClass()), nullptr);
}

TEST(CloudAttributes, CopyFromCopiesNestedListsDeeply)
{
    Attributes source;
    source.setInt("n", 1);
    auto* nested = new Attributes;
    nested->setCString("inner", "x");
    source.setObject("nested", nested, kAttributeTakeOver);

    struct Case {
        const char* name;
        bool throughInterface;
    };
    for (const Case& c : {Case{"Attributes", false}, Case{"list interface", true}}) {
        SCOPED_TRACE(c.name);
        Attributes copy;
        // Must be missing from the names afterwards: copyFrom() replaces the contents and does not
        // merge.
        copy.setInt("old", 5);
        if (c.throughInterface) {
            // Any object that answers the list interface: a stand-in forwards to source.
            struct Forwarder : Object {
                explicit Forwarder(Attributes& list) : target(list) {}
                // Just the list interface is passed on to the target. Other requests are answered
                // by the forwarder itself, so copyFrom() has to work through the interface here.
                Result queryInterface(const Iid& iid, void** object) override
                {
                    if (iid == kIidAttributeList)
                        return target.queryInterface(iid, object);
                    return Object::queryInterface(iid, object);
                }
                Attributes& target;
            } forwarder(source);
            EXPECT_TRUE(copy.copyFrom(forwarder.asUnknown()));
        } else {
            EXPECT_TRUE(copy.copyFrom(source.asUnknown()));
        }
        EXPECT_EQ(names(copy), (std::vector<std::string>{"n", "nested"}));
        Variant value;
        copy.getAttribute(value, "nested");
        // The nested list must be another object with the same content, or a later change to the
        // copy would reach the source.
        auto* copiedNested = dynamic_cast<Attributes*>(objectFrom(value.objectValue()));
        ASSERT_NE(copiedNested, nullptr);
        EXPECT_NE(copiedNested, nested);
        EXPECT_STREQ(copiedNested->getCString("inner").chars(), "x");
    }
    Object* clone = source.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isClass(Attributes::metaClass()));
    EXPECT_EQ(static_cast<Attributes*>(clone)->getInt("n"), 1);
    clone->release();
}

TEST(CloudAttributes, ValidNamesOnlyInPlainLists)
{
    Attributes plain;
    PersistentAttributes persistent;
    // The hyphen and the space each turn into an underscore in a plain list, while a persistent
    // list leaves the name alone.
    CString name("my-key 2");
    plain.makeValidName(name);
    EXPECT_STREQ(name.chars(), "my_key_2");
    CString kept("my-key 2");
    persistent.makeValidName(kept);
    EXPECT_STREQ(kept.chars(), "my-key 2");
    // A byte above 127 is replaced too, one underscore for the one byte.
    CString high("caf\xE9");
    plain.makeValidName(high);
    EXPECT_STREQ(high.chars(), "caf_");
}

TEST(CloudAttributes, FiltersAcceptTheirNamesOrEverythingElse)
{
    // The filter needs just the names, so the other members of the entries stay null.
    const ScriptMember table[] = {{"x", nullptr, nullptr}, {"y", nullptr, nullptr}};
    const AttributeFilter only(table, 2, false);
    // The last argument turns the choice round: the same two names are now the ones refused, and
    // "z" and the empty name pass.
    const AttributeFilter except(table, 2, true);
    struct Case {
        const char* name;
        bool onlyAccepts;
    };
    for (const Case& c : {Case{"x", true}, Case{"y", true}, Case{"z", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(only.accept(c.name), c.onlyAccepts);
        EXPECT_EQ(except.accept(c.name), !c.onlyAccepts);
    }
    Attributes source;
    for (const char* name : {"x", "y", "z"})
        source.setInt(name, 1);
    Attributes target;
    target.setInt("w", 0);
    // Adding keeps what the target has: "w" stays first, then "x" and "y" pass the filter. The
    // second call brings just "z", so no name appears twice.
    target.addFrom(&source, &only);
    EXPECT_EQ(names(target), (std::vector<std::string>{"w", "x", "y"}));
    target.addFrom(&source, &except);
    EXPECT_EQ(names(target), (std::vector<std::string>{"w", "x", "y", "z"}));
}

TEST(CloudAttributes, PersistentListsSaveNamesAsDataAndLoadThemBack)
{
    PersistentAttributes original;
    original.setInt("my-key 2", 7);
    // An empty name is a proper entry here and has to survive the round trip beside one with a
    // hyphen and a space.
    original.setCString("", "empty name");
    Attributes archive;
    Storage storage(archive);
    EXPECT_TRUE(original.save(storage));
    // The archive holds one queue under the empty name, of nested Attribute objects.
    EXPECT_EQ(names(archive), (std::vector<std::string>{""}));

    // Each Attribute saves "id" and "value".
    Attributes attributeState;
    Storage attributeStorage(attributeState);
    original.findAttribute("my-key 2")->save(attributeStorage);
    EXPECT_EQ(names(attributeState), (std::vector<std::string>{"id", "value"}));

    PersistentAttributes loaded;
    // Loading replaces the contents, so this entry must not be among the names afterwards.
    loaded.setInt("stale", 1);
    EXPECT_TRUE(loaded.load(storage));
    EXPECT_EQ(names(loaded), (std::vector<std::string>{"my-key 2", ""}));
    EXPECT_EQ(loaded.getInt("my-key 2"), 7);
    EXPECT_EQ(narrow(loaded.getString("")), "empty name");
}

TEST(CloudAttributes, ObjectsStoreAndRestoreThroughNestedLists)
{
    ObjectArray array;
    // The ownership flag is part of the saved state: the restored array is made without it and
    // must report it after loading.
    array.setOwnsObjects(true);
    array.add(new ObjectList);
    array.add(new ObjectList);
    Attributes attributes;
    EXPECT_TRUE(attributes.storeObject("array", &array, false));
    ObjectArray restored;
    EXPECT_TRUE(attributes.restoreObject("array", restored));
    EXPECT_EQ(restored.count(), 2);
    EXPECT_TRUE(restored.ownsObjects());
    EXPECT_FALSE(attributes.restoreObject("missing", restored));

    Attributes kept;
    // With true as the last argument the value is an object of the array's own class, which the
    // check below reads back directly.
    EXPECT_TRUE(kept.storeObject("clone", &array, true));
    Variant value;
    kept.getAttribute(value, "clone");
    EXPECT_TRUE(objectFrom(value.objectValue())->isClass(ObjectArray::metaClass()));
}

TEST(CloudAttributes, CreateObjectKnowsTheThreeListClasses)
{
    Attributes attributes;
    struct Case {
        const char* name;
        ClassId classId;
        const MetaClass* made;
    };
    // A null record marks the id that the factory must refuse.
    const Case cases[] = {{"Attributes", kClassAttributes, &Attributes::metaClass()},
                          {"AttributeQueue", kClassAttributeQueue, &AttributeQueue::metaClass()},
                          {"PersistentAttributes", kClassPersistentAttributes, &PersistentAttributes::metaClass()},
                          {"other", kIidSubject, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a junk non-null value, so the null check proves that a refused request clears
        // the pointer.
        void* answer = reinterpret_cast<void*>(1);
        const Result result = attributes.createObject(c.classId, kIidUnknown, &answer);
        if (c.made == nullptr) {
            EXPECT_EQ(result, kResultNoInterface);
            EXPECT_EQ(answer, nullptr);
            continue;
        }
        ASSERT_EQ(result, kResultOk);
        EXPECT_TRUE(objectFrom(static_cast<IUnknown*>(answer))->isClass(*c.made));
        // The created object comes with a reference for the caller, returned here.
        static_cast<IUnknown*>(answer)->release();
    }
}

TEST(CloudAttributes, ScriptsSeeAttributesAsProperties)
{
    Attributes attributes;
    EXPECT_TRUE(attributes.setProperty("size", intValue(3)));
    Variant size;
    EXPECT_TRUE(attributes.getProperty(size, "size"));
    EXPECT_EQ(size.intValue(), 3);
    Message count("countAttributes");
    Variant result;
    EXPECT_TRUE(attributes.invokeMethod(result, count));
    EXPECT_EQ(result.intValue(), 1);
    // For a script the name comes back as the call's result, where the C++ method fills its first
    // argument.
    Message name("getAttributeName", intValue(0));
    EXPECT_TRUE(attributes.invokeMethod(result, name));
    EXPECT_EQ(narrow(result.asString()), "size");
}

TEST(CloudClassConstants, CopiesARegisteredClassesConstantsInOrder)
{
    // Static because the registration refers to this record beyond the end of the test; the flag
    // keeps a repeated run in one process from registering it twice.
    static MetaClass record;
    static bool registered = false;
    constexpr ClassId kClass = iidFromText("{0C1A55E5-0000-4000-8000-000000000137}");
    if (!registered) {
        registered = true;
        registerClass(record, &Object::metaClass(), "ConstantHolder", nullptr, nullptr, false);
        record.classId = kClass;
        // An integer constant uses the third field and a text constant the fourth; the copy turns
        // each into an attribute of the matching kind, in table order.
        record.constants[0] = {ConstantKind::integer, "limit", 12, nullptr};
        record.constants[1] = {ConstantKind::text, "label", 0, "twelve"};
        record.constantCount = 2;
    }
    Attributes attributes;
    EXPECT_TRUE(ClassConstants::copyTo(attributes, kClass));
    EXPECT_EQ(names(attributes), (std::vector<std::string>{"limit", "label"}));
    EXPECT_EQ(attributes.getInt("limit"), 12);
    EXPECT_EQ(narrow(attributes.getString("label")), "twelve");
    EXPECT_FALSE(ClassConstants::copyTo(attributes, kIidSubject));
}

}  // namespace
