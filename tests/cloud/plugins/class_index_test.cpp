// The registry's class index as it grows, loses and regains classes, and the
// registry under threads: instances made and released on several threads
// while another registers classes, and the instance table read while it changes.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/main_thread.h"
#include "cloud/plugins/class_index.h"
#include "cloud/plugins/plugin_manager.h"
#include "plugin_fixtures.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace class_index_test {

using namespace Zyn;
using cloud_test::narrow;
using plugin_fixtures::info;

// The number goes into the last four bytes, highest byte first, and the group into data1, so equal
// numbers in different groups are different IDs. For 1000, which is 0x3E8, data4[6] is 0x03 and
// data4[7] is 0xE8.
UID numbered(int number, std::uint32_t group = 0xC1C1C1C1)
{
    UID id;
    id.data1 = group;
    id.data4[4] = static_cast<std::uint8_t>(number >> 24);
    id.data4[5] = static_cast<std::uint8_t>(number >> 16);
    id.data4[6] = static_cast<std::uint8_t>(number >> 8);
    id.data4[7] = static_cast<std::uint8_t>(number);
    return id;
}

std::string text(const UID& id)
{
    char buffer[UID::kTextBytes];
    id.toCString(buffer);
    return buffer;
}

TEST(ClassIndex, FindsEveryClassThroughGrowthRemovalAndReturn)
{
    constexpr int kClasses = 1000;
    std::vector<ClassDescription*> descriptions;
    ClassIndex index;
    for (int i = 0; i < kClasses; ++i) {
        // The vector keeps the reference from new, so a description taken out of the index can go
        // back in; the loop at the end of the test releases them.
        descriptions.push_back(new ClassDescription(info(text(numbered(i)).c_str(), "C", "Cat")));
        index.insert({numbered(i), descriptions.back(), nullptr});
    }
    // Every other class goes; a removed one is found no more, the rest stay.
    for (int i = 0; i < kClasses; i += 2)
        index.remove(numbered(i), descriptions[static_cast<std::size_t>(i)]);
    // Removal by description when the class ID asked for names another class.
    index.remove(numbered(3), descriptions[5]);
    // Churn: removed classes come back under their old IDs, twice over.
    for (int round = 0; round < 2; ++round) {
        // Multiples of four went out with the other even numbers, and these alone come back.
        // Insert, remove, insert leaves each of them present, and in the second round the first
        // insert meets an ID that is already there.
        for (int i = 0; i < kClasses; i += 4) {
            index.insert({numbered(i), descriptions[static_cast<std::size_t>(i)], nullptr});
            index.remove(numbered(i), descriptions[static_cast<std::size_t>(i)]);
            index.insert({numbered(i), descriptions[static_cast<std::size_t>(i)], nullptr});
        }
    }
    // 0, 4 and 996 are multiples of four and came back, while 2, 6 and 998 are even and stayed
    // out. 3 must survive although the mismatched removal named its ID: the description passed
    // belonged to 5, so 5 is the one missing.
    const struct {
        int number;
        bool found;
    } cases[] = {{0, true},  {2, false}, {3, true},   {4, true},    {5, false},
                 {6, false}, {7, true},  {996, true}, {998, false}, {999, true}};
    for (const auto& expected : cases) {
        const ClassRecord* record = index.find(numbered(expected.number));
        ASSERT_EQ(record != nullptr, expected.found) << expected.number;
        if (record != nullptr) {
            EXPECT_EQ(record->description, descriptions[static_cast<std::size_t>(expected.number)]);
            EXPECT_EQ(record->classID, numbered(expected.number));
        }
    }
    int found = 0;
    for (int i = 0; i < kClasses; ++i)
        found += index.find(numbered(i)) != nullptr ? 1 : 0;
    // 250 multiples of four came back and 500 odd numbers stayed, less number 5: 749.
    EXPECT_EQ(found, kClasses / 4 + kClasses / 2 - 1);
    EXPECT_EQ(index.find(numbered(0, 0xC2C2C2C2)), nullptr);
    for (ClassDescription* description : descriptions)
        description->release();
}

TEST(InstanceClasses, AnInstanceHandedOutOftenNamesItsClassesInTheOrderTheyCame)
{
    // Addresses that crowd the table's probes; each instance is in one to three times.
    constexpr int kInstances = 600;
    // The instances are addresses sixteen bytes apart in one block. They serve as keys, and no
    // object is built in them.
    std::vector<char> block(kInstances * 16);
    ClassDescription* classes[3] = {new ClassDescription(info(text(numbered(1)).c_str(), "A", "Cat")),
                                    new ClassDescription(info(text(numbered(2)).c_str(), "B", "Cat")),
                                    new ClassDescription(info(text(numbered(3)).c_str(), "C", "Cat"))};
    const auto instance = [&block](int i) {
        return static_cast<const void*>(&block[static_cast<std::size_t>(i) * 16]);
    };
    InstanceClasses table;
    // Instance i gets i % 3 + 1 entries, at most one a pass, so the entries of one instance are
    // added with others in between. Instance 5 gets classes[2], then classes[0], then classes[1].
    for (int times = 0; times < 3; ++times)
        for (int i = 0; i < kInstances; ++i)
            if (times <= i % 3)
                table.add(instance(i), classes[(i + times) % 3]);
    // Every other instance loses its earliest class first.
    for (int i = 0; i < kInstances; i += 2)
        ASSERT_EQ(table.takeFirst(instance(i)), classes[i % 3]) << i;
    for (int i = 0; i < kInstances; ++i) {
        // An even instance has lost one entry, so its count is one less and its order starts one
        // later. Instance 4 began with classes[1] and classes[2]; the first is gone, held is 1,
        // and (4 + 1 + 0) % 3 gives classes[2]. Instance 0 had a single entry and now has none.
        const int held = i % 3 + 1 - (i % 2 == 0 ? 1 : 0);
        const int taken = i % 2 == 0 ? 1 : 0;
        for (int k = 0; k < held; ++k) {
            // find must not remove what it reports, or the takeFirst after it would give a later
            // class or null.
            ASSERT_EQ(table.find(instance(i)), classes[(i + taken + k) % 3]) << i;
            ASSERT_EQ(table.takeFirst(instance(i)), classes[(i + taken + k) % 3]) << i;
        }
        EXPECT_EQ(table.find(instance(i)), nullptr) << i;
        EXPECT_EQ(table.takeFirst(instance(i)), nullptr) << i;
    }
    // clear has to drop an entry that was not taken out before. It runs ahead of the releases
    // below, while the description in the entry still exists.
    table.add(instance(0), classes[0]);
    table.clear();
    EXPECT_EQ(table.find(instance(0)), nullptr);
    for (ClassDescription* description : classes)
        description->release();
}

TEST(InstanceClasses, ALookUpOffTheLockMeetsEveryChangeAndAnswersRight)
{
    // One writer keeps every held instance in the table while it moves them
    // along their probes (a second entry past a crowd, then the first taken
    // out) and grows the table; a reader meanwhile looks them up without the
    // writer's lock and must always find them, with their own class.
    constexpr int kHeld = 500;
    // A round takes the table from 500 entries to 2500 and back: 1500 for the crowd and a second
    // one for each held instance, then as many removals.
    constexpr int kCrowd = 1500;
    constexpr int kRounds = 40;
    // The extra slot, number kHeld + kCrowd, is never added to the table. The reader asks for it
    // once a pass and must get null.
    std::vector<char> block((kHeld + kCrowd + 1) * 16);
    const auto instance = [&block](int i) {
        return static_cast<const void*>(&block[static_cast<std::size_t>(i) * 16]);
    };
    ClassDescription* held = new ClassDescription(info(text(numbered(1)).c_str(), "Held", "Cat"));
    ClassDescription* crowd = new ClassDescription(info(text(numbered(2)).c_str(), "Crowd", "Cat"));
    InstanceClasses table;
    for (int i = 0; i < kHeld; ++i)
        table.add(instance(i), held);
    std::atomic<bool> writing{true};
    std::atomic<long> lookUps{0};
    std::atomic<long> wrong{0};
    std::thread reader([&] {
        // The reader goes on while the writer works and for at least 5000 look-ups, ten passes
        // over the held instances, so a writer that finishes early does not cut the check short.
        for (int i = 0; writing.load() || lookUps.load() < 10 * kHeld; i = (i + 1) % kHeld) {
            if (table.find(instance(i)) != held)
                wrong.fetch_add(1);
            if (i == 0 && table.find(instance(kHeld + kCrowd)) != nullptr)
                wrong.fetch_add(1);
            lookUps.fetch_add(1);
        }
    });
    // The changes wait for the reader's first look-up; otherwise the writer could be done before
    // the other thread had started.
    while (lookUps.load() == 0)
        std::this_thread::yield();
    int untaken = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = kHeld; i < kHeld + kCrowd; ++i)
            table.add(instance(i), crowd);
        // The second entry must be in before the first is taken out. In the other order an
        // instance would for a moment have no entry, and the reader would get null.
        for (int i = 0; i < kHeld; ++i)
            table.add(instance(i), held);
        for (int i = 0; i < kHeld; ++i)
            untaken += table.takeFirst(instance(i)) == held ? 0 : 1;
        for (int i = kHeld; i < kHeld + kCrowd; ++i)
            untaken += table.takeFirst(instance(i)) == crowd ? 0 : 1;
    }
    // Ends the reader's loop. After the join no other thread uses the table, so the counters are
    // final and findWhileChangesHeld can be called without a lock.
    writing.store(false);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(untaken, 0);
    for (int i = 0; i < kHeld; ++i)
        EXPECT_EQ(table.findWhileChangesHeld(instance(i)), held) << i;
    held->release();
    crowd->release();
}

// Atomic because several threads make and destroy instances at the same time. Zero at the end
// shows that none was left behind.
std::atomic<int> gLive{0};

class Counted final : public Unknown {
public:
    Counted() { gLive.fetch_add(1); }
    ~Counted() override { gLive.fetch_sub(1); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
};

IUnknown* newCounted(const UID&, void*)
{
    return new Counted;
}

// Made in one block of memory, so that each instance has the address of the one before.
alignas(16) unsigned char gBlock[64];

class InBlock final : public IUnknown {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (!(iid == kIidUnknown)) {
            *object = nullptr;
            return kResultNoInterface;
        }
        retain();
        *object = static_cast<IUnknown*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return ++m_count; }
    std::uint32_t release() override
    {
        // The new count is kept in a local, because m_count may not be read once the destructor
        // has run. The destructor is called by hand and nothing is deleted, since the memory is
        // gBlock.
        const std::uint32_t left = --m_count;
        if (left == 0)
            this->~InBlock();
        return left;
    }

private:
    std::uint32_t m_count = 1;
};

IUnknown* newInBlock(const UID&, void*)
{
    // Builds in the same bytes again, so the earlier InBlock has to be destroyed first, or the new
    // one would overwrite a live object.
    return new (gBlock) InBlock;
}

TEST(PlugInManager, AnInstanceAtTheAddressOfOneReleasedWhileHeldNamesItsOwnClass)
{
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> factory(new ClassFactory);
    // Both classes share one create function, so nothing in an instance tells them apart; the
    // class name has to come from what the manager recorded.
    const UID first = numbered(1, 0xC4C4C4C4);
    const UID second = numbered(2, 0xC4C4C4C4);
    factory->registerClass(info(text(first).c_str(), "First", "Block"), &newInBlock, nullptr);
    factory->registerClass(info(text(second).c_str(), "Second", "Block"), &newInBlock, nullptr);
    manager->registerFactory(factory.get());
    const auto classOf = [&manager](void* object) {
        IClassDescription* found = manager->getClassDescriptionOfInstance(static_cast<IUnknown*>(object));
        return found != nullptr ? narrow(found->getName()) : std::string("none");
    };

    for (int round = 0; round < 2; ++round) {
        void* held = nullptr;
        ASSERT_EQ(manager->createInstance(first, kIidUnknown, &held), kResultOk);
        // The second reference keeps the object alive through releaseInstance, which gives back
        // one. As the object still exists, the manager must still name its class.
        static_cast<IUnknown*>(held)->retain();
        manager->releaseInstance(static_cast<IUnknown*>(held));
        EXPECT_EQ(classOf(held), "First") << "still held elsewhere";
        // The last reference goes without the manager, which may therefore still have First noted
        // for this address. The next instance is built right there and must be named Second.
        static_cast<IUnknown*>(held)->release();

        void* next = nullptr;
        ASSERT_EQ(manager->createInstance(second, kIidUnknown, &next), kResultOk);
        ASSERT_EQ(next, held);
        EXPECT_EQ(classOf(next), "Second") << round;
        manager->releaseInstance(static_cast<IUnknown*>(next));
    }
    manager->unregisterFactory(factory.get());
}

TEST(PlugInManager, InstancesNameTheirClassOnEveryThreadWhileClassesAreRegistered)
{
    Threads::registerMainThread();
    constexpr int kMade = 8;
    constexpr int kLater = 200;
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    AutoPtr<PlugInManager> manager(new PlugInManager);
    AutoPtr<ClassFactory> made(new ClassFactory);
    std::vector<std::string> names;
    for (int i = 0; i < kMade; ++i) {
        names.push_back("Made" + std::to_string(i));
        made->registerClass(info(text(numbered(i)).c_str(), names.back().c_str(), "Threads"), &newCounted, nullptr);
    }
    manager->registerFactory(made.get());

    std::atomic<int> wrong{0};
    std::atomic<int> running{kThreads};
    std::atomic<bool> registering{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is taken by value because the loop changes it; the rest is taken by reference and
        // outlives the threads, which are joined further down.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds || registering.load(); ++round) {
                // A few held at once, so that the records of several live instances meet.
                void* held[kMade] = {};
                // The shift by thread and round varies the order in which classes are asked for.
                // Thread 1 in round 2 starts with (0 + 1 + 2) % 8, class 3. The check below uses
                // the same sum to know which class held[i] must name.
                for (int i = 0; i < kMade; ++i)
                    if (manager->createInstance(numbered((i + t + round) % kMade), kIidUnknown, &held[i]) != kResultOk)
                        wrong.fetch_add(1);
                for (int i = 0; i < kMade; ++i) {
                    IClassDescription* found = manager->getClassDescriptionOfInstance(static_cast<IUnknown*>(held[i]));
                    if (found == nullptr || !(found->getClassID() == numbered((i + t + round) % kMade)))
                        wrong.fetch_add(1);
                }
                for (void* object : held)
                    manager->releaseInstance(static_cast<IUnknown*>(object));
            }
            running.fetch_sub(1);
        });
    }
    // Registration racing creation: one class at a time, so that the index grows under the creators.
    std::vector<AutoPtr<ClassFactory>> later;
    // Each class has a factory of its own, kept in the vector until it is unregistered. The group
    // differs from that of the Made classes, so numbers 0 to 7 do not clash.
    for (int i = 0; i < kLater; ++i) {
        later.emplace_back(new ClassFactory);
        later.back()->registerClass(info(text(numbered(i, 0xC3C3C3C3)).c_str(), "Later", "Later"), &newCounted,
                                    nullptr);
        manager->registerFactory(later.back().get());
    }
    // Must come before the joins: the creators loop for as long as this flag is set, however many
    // rounds they have done.
    registering.store(false);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(running.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(gLive.load(), 0);
    for (int i = 0; i < kLater; ++i) {
        void* object = nullptr;
        ASSERT_EQ(manager->createInstance(numbered(i, 0xC3C3C3C3), kIidUnknown, &object), kResultOk) << i;
        manager->releaseInstance(static_cast<IUnknown*>(object));
    }
    IClassDescription* first = manager->getClassDescription(numbered(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(narrow(first->getName()), "Made0");
    for (AutoPtr<ClassFactory>& factory : later)
        manager->unregisterFactory(factory.get());
    manager->unregisterFactory(made.get());
    EXPECT_EQ(manager->getClassDescription(numbered(0)), nullptr);
    EXPECT_EQ(gLive.load(), 0);
}

}  // namespace class_index_test
