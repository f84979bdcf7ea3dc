/*
 * Exercises the attribute tree and the memory pool beneath its short texts. Attributes are added
 * to lists and queues, then read back through typed getters, copied, moved, removed or handed
 * over. Many checks concern who owns a name or text: it may be owned, taken from a pool or
 * borrowed from the caller's memory. The last tests use a pool directly and then build trees on
 * several threads at once.
 */
#include "framework/memory_pool.h"
#include "framework/portable/attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Core::Portable;

TEST(Attributes, GetOrAddFindsFirstAndAddAppendsDuplicates)
{
    Attributes list;
    Attribute* a = list.getOrAdd("a");
    // getOrAdd returns the existing attribute, whereas add below appends a second one with the
    // same name.
    EXPECT_EQ(list.getOrAdd("a"), a);
    a->setInt(1);
    list.add("a")->setInt(2);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.getInt("a"), 1);
    EXPECT_EQ(list.indexOf("a"), 0);
    EXPECT_EQ(list.indexOf("b"), -1);
    EXPECT_STREQ(list.nameAt(1), "a");
    // An index past the end is allowed and gives an empty name or a null attribute.
    EXPECT_STREQ(list.nameAt(5), "");
    EXPECT_EQ(list.at(5), nullptr);
}

TEST(Attributes, TypedGettersConvertOrAnswerNothing)
{
    Attributes list;
    list.add("f")->setFloat(-2.7);
    list.add("i")->setInt(3);
    list.add("big")->setFloat(1e300);
    // Conversion to an integer cuts toward zero, so -2.7 becomes -2.
    EXPECT_EQ(list.getInt("f"), -2);
    EXPECT_DOUBLE_EQ(list.getFloat("i"), 3.0);
    EXPECT_EQ(list.getString("i"), nullptr);
    // 1e300 is beyond 64 bits and is held at the largest integer. A bare cast of such a value
    // would be undefined behaviour.
    EXPECT_EQ(list.getInt("big"), INT64_MAX);
    EXPECT_EQ(list.getInt("missing"), 0);
    EXPECT_EQ(list.getQueue("i"), nullptr);
    EXPECT_EQ(list.getAttributes(nullptr), nullptr);
}

TEST(Attributes, EmptyTextIsStoredAsNoText)
{
    Attributes list;
    Attribute* s = list.add("s");
    s->setString("");
    EXPECT_EQ(s->kind(), AttributeKind::kStringValue);
    EXPECT_EQ(list.getString("s"), nullptr);
    s->setString("abc");
    // The source is the text about to be replaced, so it has to be copied before the old one is
    // released.
    s->setString(s->stringValue());  // from its own text
    EXPECT_STREQ(list.getString("s"), "abc");
}

TEST(Attributes, LongNamesAreCutTo31Characters)
{
    Attributes list;
    const std::string name(40, 'n');
    list.add(name.c_str())->setInt(7);
    // The stored name has 31 characters but the lookup compares the full 40, so the long name does
    // not find its own attribute.
    EXPECT_EQ(list.find(name.c_str()), nullptr);
    EXPECT_EQ(list.getInt(name.substr(0, 31).c_str()), 7);
}

TEST(Attributes, CopyOfEmptyValueIsIntegerZero)
{
    AttributeValue empty;
    // Caller flags share the type word with the kind. They travel with a copy, even from an empty
    // value.
    empty.setCallerFlags(0x100);
    AttributeValue copy;
    copy.copyFrom(empty, AttributeAllocator::getDefault());
    EXPECT_EQ(copy.kind(), AttributeKind::kIntValue);
    EXPECT_EQ(copy.intValue(), 0);
    EXPECT_EQ(copy.type() & AttributeValue::kCallerFlags, 0x100);
    copy.clear();
    EXPECT_EQ(copy.type(), 0x100);  // caller flags survive clear
}

TEST(Attributes, ShortTextsComeFromTheSmallStringPool)
{
    AttributeValue value;
    // 31 characters and the terminating zero make 32 bytes, which still fits a pool element. One
    // character more goes to ordinary memory.
    value.setString(std::string(31, 'x').c_str());
    EXPECT_NE(value.type() & AttributeValue::kPooledText, 0);
    value.setString(std::string(32, 'x').c_str());
    EXPECT_EQ(value.type() & AttributeValue::kPooledText, 0);

    // The switch affects the whole process, so the former state is kept and put back for the tests
    // that follow.
    const bool former = Core::AtomicMemoryPool::setPoolsDisabled(true);
    value.setString("short");
    EXPECT_EQ(value.type() & AttributeValue::kPooledText, 0);
    Core::AtomicMemoryPool::restorePoolsDisabled(former);
}

TEST(Attributes, RemoveKeepsOrderOfTheOthers)
{
    Attributes list;
    list.add("one");
    list.add("two");
    list.add("three");
    EXPECT_TRUE(list.remove("two"));
    EXPECT_FALSE(list.remove("two"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_STREQ(list.nameAt(0), "one");
    EXPECT_STREQ(list.nameAt(1), "three");
}

TEST(Attributes, PreAllocatedListPlacesFirstAttributesInItsBlock)
{
    // Created with new so that the delete at the end tests the release of both the block and the
    // attributes outside it.
    auto* list = new PreAllocatedAttributes(2);
    auto* allocator = static_cast<AttributeBufferAllocator*>(list->allocator());
    Attribute* a = list->add("a");
    Attribute* b = list->add("b");
    Attribute* c = list->add("c");
    // 100 characters are too long for the small-string pool, so this text has its own allocation,
    // which removeAll must release although the slot itself stays used.
    a->setString(std::string(100, 'a').c_str());
    EXPECT_TRUE(allocator->contains(a));
    EXPECT_TRUE(allocator->contains(b));
    // The block has room for two, so the third attribute is allocated elsewhere.
    EXPECT_FALSE(allocator->contains(c));
    EXPECT_EQ(allocator->used(), 2);
    list->removeAll();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(allocator->used(), 2);  // slots are not reused
    list->add("d");
    delete list;  // the sanitizer build reports leaked texts or double frees
}

TEST(Attributes, MakeOwnedSurvivesTheInputBlock)
{
    Attributes list;
    {
        std::string name = "borrowed-name";
        std::string text = "borrowed text";
        // With this flag the attribute keeps the caller's pointer instead of copying the name, and
        // the string must stay alive until makeOwned.
        Attribute* attribute = list.add(name.c_str(), AttributeAllocator::kBorrowedName);
        attribute->setString(text.c_str(), true);
        AttributeQueue* queue = list.add("q")->makeQueue();
        queue->appendString(text.c_str(), true);
        // The nested list borrows as well, to show that makeOwned reaches queues and nested lists
        // and not just the top level.
        Attributes* nested = list.add("n")->makeAttributes(list.allocator());
        nested->add(name.c_str(), AttributeAllocator::kBorrowedName)->setString(text.c_str(), true);
        EXPECT_FALSE(attribute->hasInlineName());
        list.makeOwned();
        // Assigning the same length overwrites the characters in place. A pointer that was still
        // borrowed would now show '#' signs, even before the strings are destroyed.
        name.assign(name.size(), '#');
        text.assign(text.size(), '#');
    }
    EXPECT_STREQ(list.nameAt(0), "borrowed-name");
    EXPECT_STREQ(list.getString("borrowed-name"), "borrowed text");
    EXPECT_STREQ(list.getQueue("q")->at(0)->stringValue(), "borrowed text");
    EXPECT_STREQ(list.getAttributes("n")->getString("borrowed-name"), "borrowed text");
    EXPECT_EQ(list.at(0)->type() & AttributeValue::kSharedText, 0);
}

TEST(Attributes, DeepCopyKeepsStructureAndBorrowing)
{
    static const char kShared[] = "shared";
    Attributes source;
    source.add("i")->setInt(5);
    source.add("s")->setString(kShared, true);
    AttributeQueue* queue = source.add("q")->makeQueue();
    queue->appendInt(1);
    queue->appendQueue()->appendFloat(2.5);
    queue->appendAttributes(source.allocator())->add("x")->setInt(9);
    source.add("noqueue")->makeQueue();
    source.find("noqueue")->clear();
    // The former queue is now integer zero, so the copy also has to deal with a value whose
    // container is gone.
    source.find("noqueue")->copyFrom(AttributeValue(), nullptr);

    Attributes copy(source);
    ASSERT_EQ(copy.count(), source.count());
    EXPECT_EQ(copy.getInt("i"), 5);
    // This compares addresses, not characters: copying a borrowed text copies the pointer, so the
    // shared text must outlive both lists.
    EXPECT_EQ(copy.getString("s"), kShared);  // still borrowed
    AttributeQueue* copied = copy.getQueue("q");
    ASSERT_NE(copied, nullptr);
    // Containers, unlike borrowed texts, are duplicated, so the two trees can be changed and
    // destroyed independently.
    EXPECT_NE(copied, queue);
    ASSERT_EQ(copied->count(), 3);
    EXPECT_DOUBLE_EQ(copied->at(1)->queue()->at(0)->floatValue(), 2.5);
    EXPECT_EQ(copied->at(2)->attributes()->getInt("x"), 9);
}

TEST(Attributes, TakeAttributesHandsOverTheNestedList)
{
    AttributeValue value;
    Attributes* nested = value.makeAttributes(nullptr);
    nested->add("k")->setInt(1);
    Attributes* taken = value.takeAttributes();
    EXPECT_EQ(taken, nested);
    EXPECT_EQ(value.attributes(), nullptr);
    // The value still counts as an attribute list after its list was taken, so code that checks
    // the kind must also check the pointer.
    EXPECT_EQ(value.kind(), AttributeKind::kAttributesValue);
    delete taken;
    AttributeValue number;
    number.setInt(3);
    EXPECT_EQ(number.takeAttributes(), nullptr);
}

TEST(Attributes, QueueMoveFromLeavesOtherEmpty)
{
    AttributeQueue a;
    AttributeQueue b;
    a.appendInt(1);
    b.appendInt(2);
    b.appendString("x");
    a.moveFrom(b);
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(b.count(), 0);
    // The moved items follow the existing one in their old order: 1, 2, "x".
    EXPECT_STREQ(a.at(2)->stringValue(), "x");
}

TEST(Attributes, EstimateSize)
{
    Attributes list;
    list.add("ab")->setInt(1);  // 2 + 8 + 4
    list.add("s")->setString("xyz");  // 1 + 5 + 4
    Attributes* nested = list.add("n")->makeAttributes(nullptr);
    nested->add("k")->setFloat(1);  // nested: 1 + 8 + 4
    // A deep estimate adds the nested list's 13 to its own name and overhead, 42 in total. The
    // shallow one counts 0 for it and gives 29.
    EXPECT_EQ(list.estimateSize(true), 14 + 10 + (1 + 13 + 4));
    EXPECT_EQ(list.estimateSize(false), 14 + 10 + (1 + 0 + 4));
}

TEST(MemoryPool, TakesUntilEmptyAndCountsUse)
{
    Core::AtomicMemoryPool pool(20, 3, "test");
    // The requested 20 bytes are rounded up to 32, which keeps the elements aligned to 16.
    EXPECT_EQ(pool.elementSize(), 32);
    EXPECT_EQ(pool.total(), 3);
    std::vector<void*> taken;
    // An exhausted pool answers null instead of growing, which ends the loop after three elements.
    while (void* element = pool.take()) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(element) % 16, 0u);
        taken.push_back(element);
    }
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(pool.inUse(), 3);
    pool.giveBack(taken.back());
    EXPECT_EQ(pool.inUse(), 2);
    // Growing adds capacity without disturbing the elements already handed out: 3 + 2 = 5.
    EXPECT_TRUE(pool.addBlock(2));
    EXPECT_EQ(pool.total(), 5);
    EXPECT_TRUE(pool.owns(taken[0]));
}

TEST(MemoryPool, PooledTreesOnManyThreads)
{
    // 4 x 200 trees of 10 short texts each: far more texts than the
    // small-string pool holds, so every one comes from the pool only when the
    // texts of the trees before it were given back.
    constexpr int kThreads = 4;
    // At most 4 x 10 = 40 of these texts are alive at one time, against 8000 over the whole run.
    constexpr int kTrees = 200;
    constexpr int kTexts = 10;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            // Each thread writes to its own slot and the vector is not resized, so no lock is
            // needed. The counts are checked after the joins.
            int& fault = faults[std::size_t(t)];
            for (int i = 0; i < kTrees; ++i) {
                // The tree is destroyed at the end of each pass, which gives its texts back before
                // the next tree is built.
                Attributes list;
                AttributeQueue* queue = list.add("q")->makeQueue();
                for (int j = 0; j < kTexts; ++j)
                    queue->appendString(("t" + std::to_string(t) + "." + std::to_string(j)).c_str());
                // With i below 200, t * 1000 + i differs for each tree of each thread, so a mix-up
                // between threads would show.
                list.add("n")->makeAttributes(nullptr)->add("x")->setInt(t * 1000 + i);

                const AttributeQueue* read = list.getQueue("q");
                if (read == nullptr || read->count() != kTexts) {
                    ++fault;
                    continue;
                }
                for (int j = 0; j < kTexts; ++j) {
                    const AttributeValue* value = read->at(j);
                    const std::string expected = "t" + std::to_string(t) + "." + std::to_string(j);
                    // The text must be right and must also carry the pool flag. A fallback to
                    // ordinary memory counts as a fault.
                    if (value->stringValue() == nullptr || value->stringValue() != expected ||
                        (value->type() & AttributeValue::kPooledText) == 0)
                        ++fault;
                }
                const Attributes* nested = list.getAttributes("n");
                if (nested == nullptr || nested->getInt("x") != t * 1000 + i)
                    ++fault;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[std::size_t(t)], 0) << "thread " << t;
}
