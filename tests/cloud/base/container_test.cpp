/*
 * Exercises the reference-counted containers and their iterators, mostly by counting destroyed
 * items and reading back ranks. A container starts without ownership; setOwnsObjects(true) before
 * the first add makes it release its items, otherwise the test keeps the reference that came with
 * new. Tests shared by array and list run over kKinds through the Container interface, while the
 * others use the concrete class for iterators, copies, casts and script calls. Removing one item
 * differs from removeAll: it leaves the item's reference to the caller, who has to release it.
 */
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "test_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Zyn;
using cloud_test::RankedItem;

// Lets one test body run on several container classes. The container that make returns carries one
// reference, which the test gives back with release.
struct Kind {
    const char* name;
    std::function<Container*()> make;
};

const Kind kKinds[] = {
    {"ObjectArray", [] { return static_cast<Container*>(new ObjectArray); }},
    {"ObjectList", [] { return static_cast<Container*>(new ObjectList); }},
};

// Reads the items in index order. The cast is unchecked, so the container may hold nothing but
// RankedItem objects.
std::vector<int> ranks(Container& container)
{
    std::vector<int> answer;
    for (std::int32_t i = 0; i < container.count(); ++i)
        answer.push_back(static_cast<RankedItem*>(container.at(i))->rank());
    return answer;
}

// Tells items of equal rank apart, which ranks cannot do; this is how the order among equals
// becomes visible.
std::vector<int> tags(Container& container)
{
    std::vector<int> answer;
    for (std::int32_t i = 0; i < container.count(); ++i)
        answer.push_back(static_cast<RankedItem*>(container.at(i))->tag());
    return answer;
}

TEST(CloudContainer, IndexOutsideAndAbsentRemovalAnswerNullAndFalse)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Container* container = kind.make();
        container->setOwnsObjects(true);
        // Never added, so its one reference stays with the test and is released by hand below.
        auto* absent = new RankedItem(9);
        for (int rank : {1, 2, 3})
            container->add(new RankedItem(rank));
        EXPECT_EQ(container->at(-1), nullptr);
        // Three items have the indexes 0 to 2, so 3 is the first one past the end.
        EXPECT_EQ(container->at(3), nullptr);
        EXPECT_NE(container->at(2), nullptr);
        EXPECT_FALSE(container->remove(absent));
        EXPECT_EQ(ranks(*container), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(container->index(absent), -1);
        // The temporary is a different object from the stored one, so this match at index 1 comes
        // from equality and not from the address.
        EXPECT_EQ(container->findEqualIndex(RankedItem(2)), 1);
        EXPECT_EQ(container->findEqual(RankedItem(7)), nullptr);
        absent->release();
        container->release();
    }
}

TEST(CloudContainer, AddSortedPutsLowerFirstKeepsEqualOnesInOrderAndRefusesNull)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Container* container = kind.make();
        container->setOwnsObjects(true);
        // Ranks order C (0) < A (1) < B (2); added A, B, C.
        container->addSorted(new RankedItem(1, nullptr, 'A'));
        container->addSorted(new RankedItem(2, nullptr, 'B'));
        container->addSorted(new RankedItem(0, nullptr, 'C'));
        EXPECT_EQ(tags(*container), (std::vector<int>{'C', 'A', 'B'}));
        // The container owns the three items, so this also gives up their last references, and the
        // second half starts empty.
        container->removeAll();
        for (int tag : {1, 2, 3})
            EXPECT_TRUE(container->addSorted(new RankedItem(5, nullptr, tag)));
        // Rank 4 goes before the three items of rank 5, which stay in the order they were added:
        // tags 0, 1, 2, 3.
        container->addSorted(new RankedItem(4, nullptr, 0));
        EXPECT_EQ(tags(*container), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_FALSE(container->addSorted(nullptr));
        // Four items were accepted since removeAll; the refused null must not take up a place.
        EXPECT_EQ(container->count(), 4);
        container->release();
    }
}

TEST(CloudContainer, OwningRemoveAllReleasesEachOnceAndNonOwningNone)
{
    for (const Kind& kind : kKinds) {
        for (bool owning : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (owning ? " owning" : " not owning"));
            int destroyed = 0;
            std::vector<RankedItem*> items;
            Container* container = kind.make();
            container->setOwnsObjects(owning);
            for (int rank : {1, 2, 3}) {
                // All three items share one counter, so a missing release shows as a number below
                // 3.
                items.push_back(new RankedItem(rank, &destroyed));
                container->add(items.back());
            }
            container->removeAll();
            EXPECT_TRUE(container->isEmpty());
            // An owning container held the sole references, so all three items are gone here. A
            // non-owning one has merely forgotten them, and the pointers in items are still good
            // for the releases that follow.
            EXPECT_EQ(destroyed, owning ? 3 : 0);
            if (!owning)
                for (RankedItem* item : items)
                    item->release();
            container->release();
            // The container is empty by now, so releasing it must leave the count at 3 in both
            // cases.
            EXPECT_EQ(destroyed, 3);
        }
    }
}

TEST(CloudContainer, ArrayBuiltFromAnOwningContainerOwnsItsOwnReferences)
{
    int destroyed = 0;
    auto* source = new ObjectList;
    source->setOwnsObjects(true);
    for (int rank : {1, 2})
        source->add(new RankedItem(rank, &destroyed));
    // The copy takes over the owning flag and adds a reference to the same items, raising each
    // from 1 to 2.
    auto* copy = new ObjectArray(*source);
    EXPECT_TRUE(copy->ownsObjects());
    EXPECT_EQ(copy->items().growBy(), ObjectArray::kCopyGrowBy);
    EXPECT_EQ(ranks(*copy), (std::vector<int>{1, 2}));
    source->release();
    // Releasing the source brings the items back from 2 to 1. Had the copy taken the pointers
    // without references, the count would be 2 here and the copy would hold dead items.
    EXPECT_EQ(destroyed, 0);
    copy->release();
    EXPECT_EQ(destroyed, 2);

    auto* plain = new ObjectArray;
    EXPECT_EQ(plain->items().growBy(), ObjectArray::kGrowBy);
    // The flag follows the source: an array that was never made owning gives a copy that does not
    // own either.
    auto* plainCopy = new ObjectArray(*plain);
    EXPECT_FALSE(plainCopy->ownsObjects());
    plainCopy->release();
    plain->release();
}

TEST(CloudContainer, ArrayIteratorPastTheEndGoesBackThroughNullOnce)
{
    ObjectArray* array = new ObjectArray;
    array->setOwnsObjects(true);
    for (int rank : {1, 2, 3})
        array->add(new RankedItem(rank));
    Iterator* iterator = array->newIterator();
    int seen = 0;
    while (iterator->next() != nullptr)
        ++seen;
    EXPECT_EQ(seen, 3);
    // The null answer moved one more step; the way back answers null once.
    iterator->last();
    // After last() the iterator stands on index 2. This next() answers rank 3 and moves to 3, past
    // the end; the first previous() answers null for that place and steps back to 2, the second
    // answers rank 3.
    iterator->next();
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->previous(), nullptr);
    auto* last = static_cast<RankedItem*>(iterator->previous());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rank(), 3);
    // Going back to the start works from wherever the walk left the iterator.
    iterator->first();
    EXPECT_EQ(static_cast<RankedItem*>(iterator->next())->rank(), 1);
    iterator->release();
    array->release();
}

TEST(CloudContainer, ScriptViewCountsFindsAndHandsOutAnIteratorThatHoldsTheContainer)
{
    ObjectArray* array = new ObjectArray;
    array->setOwnsObjects(true);
    for (int rank : {1, 2})
        array->add(new RankedItem(rank));

    Variant count;
    EXPECT_TRUE(array->getProperty(count, "count"));
    EXPECT_EQ(count.intValue(), 2);
    // An unknown property name answers false, which is how a script can tell it from a property
    // with an empty value.
    EXPECT_FALSE(array->getProperty(count, "counts"));

    Variant index;
    // A script may pass a float as index. The fraction is cut, so 1.7 becomes 1; rounding would
    // give 2, past the last item.
    index.setFloat(1.7);
    Message at("at", index);
    Variant result;
    EXPECT_TRUE(array->invokeMethod(result, at));
    EXPECT_EQ(objectFrom(result.objectValue()), array->at(1));

    // Items without a text form: a text argument finds nothing and leaves the result.
    Variant text;
    const String wanted("1");
    text.setString(wanted);
    Message findText("findEqual", text);
    Variant untouched;
    // A value set beforehand shows that the call did not write the result: a cleared variant would
    // no longer be an int of 77.
    untouched.setInt(77);
    // The answer true means that the method name is known, not that an item was found.
    EXPECT_TRUE(array->invokeMethod(untouched, findText));
    EXPECT_EQ(untouched.kind(), Variant::kInt);
    EXPECT_EQ(untouched.intValue(), 77);

    // Equal in rank to the second item but a separate object, so the result has to be the array's
    // own item and not the probe handed in.
    RankedItem probe(2);
    Variant probeValue;
    probeValue.setObject(&probe);
    Message findObject("findEqual", probeValue);
    Variant found;
    EXPECT_TRUE(array->invokeMethod(found, findObject));
    EXPECT_EQ(objectFrom(found.objectValue()), array->at(1));

    Variant walker;
    Message newIterator("newIterator");
    EXPECT_TRUE(array->invokeMethod(walker, newIterator));
    EXPECT_TRUE(walker.isShared());
    const std::int32_t countWithIterator = array->referenceCount();
    // One reference came from new, the other belongs to the iterator inside walker.
    EXPECT_EQ(countWithIterator, 2);
    // From here on the iterator alone keeps the array alive, so the calls below work only as long
    // as walker holds the iterator.
    array->release();
    Object* iterator = objectFrom(walker.objectValue());
    ASSERT_NE(iterator, nullptr);
    Message next("next");
    Variant item;
    EXPECT_TRUE(iterator->invokeMethod(item, next));
    EXPECT_EQ(static_cast<RankedItem*>(objectFrom(item.objectValue()))->rank(), 1);
    Message done("done");
    Variant isDone;
    iterator->invokeMethod(isDone, done);
    // One of two items has been read, so the walk is not done.
    EXPECT_EQ(isDone.intValue(), 0);
    Message jump("jump");
    EXPECT_FALSE(iterator->invokeMethod(isDone, jump));
    // Clearing the variant releases the iterator and with it the array.
    walker.clear();
}

TEST(CloudUnknownList, ContainsFindsAnotherInterfaceOfTheObjectButRemoveDoesNot)
{
    auto* list = new UnknownList;
    auto* object = new Object;
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->getFirst(), nullptr);
    // With true the list takes a reference of its own, so the count goes from 1 to 2; with false,
    // further below, it takes over the caller's.
    EXPECT_TRUE(list->add(object->asSubject(), true));
    EXPECT_EQ(object->referenceCount(), 2);
    EXPECT_TRUE(list->contains(object->asObserver()));
    // Subject and observer are two interface pointers of one object. contains recognises the
    // object behind either, while remove wants the pointer that was added.
    EXPECT_FALSE(list->remove(object->asObserver()));
    EXPECT_EQ(list->getLast(), object->asSubject());

    IUnknownIterator* iterator = list->createIterator();
    EXPECT_FALSE(iterator->done());
    EXPECT_EQ(iterator->nextUnknown(), object->asSubject());
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->nextUnknown(), nullptr);
    iterator->release();

    void* container = nullptr;
    EXPECT_EQ(list->queryInterface(kIidContainer, &container), kResultOk);
    // queryInterface hands out a reference, which has to be given back or the list would outlive
    // its last release.
    static_cast<IUnknown*>(container)->release();

    EXPECT_TRUE(list->remove(object->asSubject()));
    // remove does not release, so the list's reference passes to the test. One release brings the
    // count from 2 to 1, and the add with false then gives that last reference to the list.
    EXPECT_EQ(object->referenceCount(), 2);
    object->release();
    list->add(object->asSubject(), false);
    // Remove-all releases every element: the list held the last reference.
    list->release();
}

TEST(CloudObjectList, RemovingUnderTheActiveIteratorContinuesTheWalkAndLeavesASecondIterator)
{
    auto* list = new ObjectList;
    list->setOwnsObjects(true);
    for (int rank : {1, 2, 3, 4})
        list->add(new RankedItem(rank));
    // Created first, so this is the iterator the list knows about and moves when a node goes away.
    Iterator* active = list->newIterator();
    Iterator* second = list->newIterator();
    std::vector<int> walked;
    while (Object* item = active->next()) {
        auto* ranked = static_cast<RankedItem*>(item);
        walked.push_back(ranked->rank());
        // The item just answered: the iterator already stands on the next one.
        if (ranked->rank() == 2) {
            // Index 2 is rank 3, the node the iterator stands on after answering rank 2. remove
            // has to move it on to rank 4 before the node goes, or the next step would start from
            // a removed node.
            Object* following = list->at(2);
            EXPECT_TRUE(list->remove(following));
            // Even an owning list leaves the reference of a single removed item to the caller.
            following->release();
        }
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(ranks(*list), (std::vector<int>{1, 2, 4}));
    // Only the active iterator is moved: with the active one on the first node
    // and the second on the next, removing the first moves the active one only.
    active->first();
    // Brings the second iterator to rank 2, while the active one stands on rank 1.
    second->next();
    Object* removed = list->at(0);
    Object* atSecond = list->at(1);
    EXPECT_TRUE(list->remove(removed));
    removed->release();
    // The active iterator stood on the removed node and was moved to rank 2. The second one
    // already stood there, so both now answer the same item.
    EXPECT_EQ(static_cast<RankedItem*>(active->next())->rank(), 2);
    EXPECT_EQ(second->next(), atSecond);
    EXPECT_EQ(ranks(*list), (std::vector<int>{2, 4}));

    // The active one, once gone, hands the registration to the next iterator.
    active->release();
    second->release();
    Iterator* third = list->newIterator();
    // The list is {2, 4} and the new iterator stands on rank 2. Its answer of 4 after the removal
    // shows that it was moved, so it is now the registered one.
    removed = list->at(0);
    list->remove(removed);
    removed->release();
    EXPECT_EQ(static_cast<RankedItem*>(third->next())->rank(), 4);
    third->release();
    list->release();
}

TEST(CloudObjectList, PreviousAfterLastWalksBackwardsThenAnswersNull)
{
    auto* list = new ObjectList;
    list->setOwnsObjects(true);
    for (int rank : {1, 2, 3})
        list->add(new RankedItem(rank));
    Iterator* iterator = list->newIterator();
    // Stands on the last item rather than behind it, so the first previous() answers rank 3 and
    // not null.
    iterator->last();
    std::vector<int> walked;
    while (Object* item = iterator->previous())
        walked.push_back(static_cast<RankedItem*>(item)->rank());
    EXPECT_EQ(walked, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(iterator->done());
    list->removeAll();
    // The iterator outlives the nodes, and asking it after the list was emptied still answers
    // null.
    EXPECT_EQ(iterator->next(), nullptr);
    iterator->release();
    list->release();
}

TEST(CloudObjectList, StackIsItsOwnClassAndCastsToListAndContainer)
{
    int destroyed = 0;
    auto* stack = new ObjectStack;
    stack->setOwnsObjects(true);
    stack->add(new RankedItem(1, &destroyed));
    EXPECT_TRUE(stack->isClass(ObjectStack::metaClass()));
    // isClass compares the exact class, whereas canCast also accepts the base classes.
    EXPECT_FALSE(stack->isClass(ObjectList::metaClass()));
    EXPECT_TRUE(stack->canCast(ObjectList::metaClass()));
    EXPECT_TRUE(stack->canCast(Container::metaClass()));
    EXPECT_FALSE(stack->canCast(ObjectArray::metaClass()));

    Object* copy = stack->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isClass(ObjectStack::metaClass()));
    auto* copied = static_cast<ObjectStack*>(copy);
    EXPECT_TRUE(copied->ownsObjects());
    // clone copies the items too: a different object that is equal to the first. The copy
    // constructor, in contrast, shares the items.
    EXPECT_NE(copied->at(0), stack->at(0));
    EXPECT_TRUE(copied->at(0)->equals(*stack->at(0)));
    copy->release();
    // The cloned item counts into the same counter, so destroying the copy gives 1 while the
    // original item lives on.
    EXPECT_EQ(destroyed, 1);
    stack->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(CloudObjectList, NonOwningCopySharesTheItems)
{
    RankedItem first(1);
    RankedItem second(2);
    ObjectList* list = new ObjectList;
    // These items live on the stack, so the list must stay non-owning; it must not release
    // references it never took.
    list->add(&first);
    list->add(&second);
    auto* copy = new ObjectList(*list);
    EXPECT_FALSE(copy->ownsObjects());
    EXPECT_EQ(copy->at(0), &first);
    EXPECT_EQ(copy->at(1), &second);
    copy->release();
    list->release();
    EXPECT_EQ(first.referenceCount(), 1);
}

}  // namespace

namespace {

TEST(CloudStringList, OwnsItsItemsAndClonesCopies)
{
    int destroyed = 0;
    auto* strings = new Zyn::StringList;
    EXPECT_TRUE(strings->list().ownsObjects());
    // The counter of a RankedItem makes ownership visible. The inner list owns from the start,
    // with no call to setOwnsObjects.
    strings->list().add(new cloud_test::RankedItem(1, &destroyed));
    Zyn::Object* copy = strings->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isClass(Zyn::StringList::metaClass()));
    // A reference into the clone, valid until copy is released.
    auto& copied = static_cast<Zyn::StringList*>(copy)->list();
    ASSERT_EQ(copied.count(), 1);
    EXPECT_NE(copied.at(0), strings->list().at(0));
    strings->release();
    // The clone has its own item, so releasing the original destroys one item and leaves the other
    // for the clone.
    EXPECT_EQ(destroyed, 1);
    copy->release();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
