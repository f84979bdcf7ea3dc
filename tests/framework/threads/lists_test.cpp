/*
 * Pins down the growth and index rules of Vector, the first-in, first-out order of LinkedList, and
 * the way IntrusiveLinkedList joins the neighbours of a removed item.
 */
#include "framework/threads/lists.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorTest, GrowsInWholeStepsAndKeepsItsElements)
{
    // The argument is the growth step: capacity moves in multiples of 5, so the sixth element
    // takes it from 5 to 10.
    Core::Vector<int> vector(5);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(vector.append(i));
    EXPECT_EQ(vector.capacity(), 5);
    ASSERT_TRUE(vector.append(5));
    EXPECT_EQ(vector.capacity(), 10);
    EXPECT_EQ(vector.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(vector.at(i), i);
}

TEST(VectorTest, SetCapacityRoundsUpCutsAndFrees)
{
    Core::Vector<int> vector(5);
    for (int i = 0; i < 9; ++i)
        vector.append(i);
    // Seven rounds up to two steps, 10, but the count is cut to the 7 asked for, so the last two
    // of the nine elements are dropped.
    ASSERT_TRUE(vector.setCapacity(7));
    EXPECT_EQ(vector.capacity(), 10);
    EXPECT_EQ(vector.count(), 7);
    EXPECT_EQ(vector.at(6), 6);
    ASSERT_TRUE(vector.setCapacity(0));
    EXPECT_EQ(vector.capacity(), 0);
    EXPECT_EQ(vector.count(), 0);
    // A vector freed to capacity 0 can still grow again.
    EXPECT_TRUE(vector.append(42));
    EXPECT_EQ(vector.at(0), 42);
}

TEST(VectorTest, IndexOutsideTheElementsGivesADefault)
{
    Core::Vector<const char*> vector(5);
    static const char kText[] = "x";
    vector.append(kText);
    EXPECT_EQ(vector.at(0), kText);
    EXPECT_EQ(vector.at(1), nullptr);
    EXPECT_EQ(vector.at(-1), nullptr);
    EXPECT_FALSE(vector.set(1, kText));
    EXPECT_FALSE(vector.removeAt(1));
    // With one element, index 1 would still be a valid insert at the end; 2 is the first that
    // leaves a gap.
    EXPECT_FALSE(vector.insertAt(2, kText));
}

TEST(VectorTest, InsertAndRemoveShiftTheRest)
{
    Core::Vector<int> vector(2);
    vector.append(1);
    vector.append(3);
    ASSERT_TRUE(vector.insertAt(1, 2));
    ASSERT_TRUE(vector.insertAt(0, 0));
    // Inserting at index 4 with four elements appends.
    ASSERT_TRUE(vector.insertAt(4, 4));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vector.at(i), i);
    ASSERT_TRUE(vector.removeAt(0));
    EXPECT_EQ(vector.at(0), 1);
    // Removing the front moved the value 4 from index 4 to 3.
    EXPECT_EQ(vector.indexOf(4), 3);
    EXPECT_EQ(vector.indexOf(9), -1);
    vector.removeAll();
    EXPECT_TRUE(vector.isEmpty());
}

TEST(LinkedListTest, RemovesInAppendOrderAndNullWhenEmpty)
{
    Core::LinkedList<int*> list;
    int a = 1, b = 2;
    EXPECT_EQ(list.removeFirst(), nullptr);
    list.append(&a);
    list.append(&b);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.removeFirst(), &a);
    EXPECT_EQ(list.removeFirst(), &b);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_TRUE(list.isEmpty());
}

// The links live in the item itself through the base class; the list is handed pointers, and the
// test's array owns the items.
struct Item : Core::IntrusiveLink<Item> {
    int value = 0;
};

TEST(IntrusiveLinkedListTest, UnlinksFromAnywhere)
{
    Core::IntrusiveLinkedList<Item> list;
    Item items[3];
    for (int i = 0; i < 3; ++i) {
        items[i].value = i;
        list.append(&items[i]);
    }
    list.remove(&items[1]);
    EXPECT_EQ(list.getFirst(), &items[0]);
    // Both directions are checked, since unlinking the middle item must mend the next and the
    // previous link.
    EXPECT_EQ(items[0].getNext(), &items[2]);
    EXPECT_EQ(items[2].getPrevious(), &items[0]);
    list.remove(&items[2]);
    EXPECT_EQ(list.getLast(), &items[0]);
    EXPECT_EQ(list.removeFirst(), &items[0]);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
