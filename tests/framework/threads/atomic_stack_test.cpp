#include "framework/threads/atomic_stack.h"

#include "tests/framework/threads/thread_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Core::Platform::AtomicStackEntry;
using Core::Platform::Win32AtomicStack;

struct alignas(16) Block {
    AtomicStackEntry entry;
    int owner = -1;
    int uses = 0;
};

Block* blockOf(AtomicStackEntry* entry)
{
    return reinterpret_cast<Block*>(entry);
}

TEST(AtomicStackTest, OneEntryPopsOnceThenEmpty)
{
    Win32AtomicStack stack;
    Block block;
    EXPECT_EQ(stack.popAll(), nullptr);
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.push(&block.entry), nullptr);
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.pop(), &block.entry);
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.depth(), 0u);
}

TEST(AtomicStackTest, PushAnswersThePreviousTopAndPopAllTakesTheChain)
{
    Win32AtomicStack stack;
    Block blocks[3];
    EXPECT_EQ(stack.push(&blocks[0].entry), nullptr);
    EXPECT_EQ(stack.push(&blocks[1].entry), &blocks[0].entry);
    EXPECT_EQ(stack.push(&blocks[2].entry), &blocks[1].entry);
    EXPECT_EQ(stack.depth(), 3u);
    AtomicStackEntry* chain = stack.popAll();
    EXPECT_EQ(stack.depth(), 0u);
    EXPECT_EQ(stack.pop(), nullptr);
    ASSERT_EQ(chain, &blocks[2].entry);
    ASSERT_EQ(chain->getNext(), &blocks[1].entry);
    ASSERT_EQ(chain->getNext()->getNext(), &blocks[0].entry);
    EXPECT_EQ(chain->getNext()->getNext()->getNext(), nullptr);
}

// Threads pop blocks, write into them and push them back; a lost, doubled
// or torn entry (an ABA mix-up) shows as a wrong count or a block that two
// threads held at once.
TEST(AtomicStackTest, ConcurrentPushAndPopLoseNothing)
{
    constexpr int kBlocks = 16;
    constexpr int kThreads = 4;
    constexpr int kRounds = 50000;
    Win32AtomicStack stack;
    std::vector<Block> blocks(kBlocks);
    for (Block& block : blocks)
        stack.push(&block.entry);

    std::atomic<int> overlaps{0};
    std::atomic<int> totalUses{0};
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<platform::Thread>());
        ASSERT_TRUE(threads.back()->start("stack", [&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Hold two at a time so that popped entries come back in
                // another order (the pattern that trips ABA).
                AtomicStackEntry* first = stack.pop();
                AtomicStackEntry* second = stack.pop();
                for (AtomicStackEntry* entry : {first, second}) {
                    if (entry == nullptr)
                        continue;
                    Block* block = blockOf(entry);
                    if (block->owner != -1)
                        ++overlaps;
                    block->owner = t;
                    ++block->uses;
                    ++totalUses;
                }
                for (AtomicStackEntry* entry : {first, second}) {
                    if (entry == nullptr)
                        continue;
                    blockOf(entry)->owner = -1;
                    stack.push(entry);
                }
            }
            return 0u;
        }));
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->join(20 * test_support::kPatience));

    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(stack.depth(), kBlocks);
    int popped = 0;
    int uses = 0;
    while (AtomicStackEntry* entry = stack.pop()) {
        ++popped;
        uses += blockOf(entry)->uses;
    }
    EXPECT_EQ(popped, kBlocks);
    EXPECT_EQ(uses, totalUses.load());
}

// A pool's use: each owner rewrites all its data (beside the entry) between
// pop and push, while others pop, push and take the whole stack. Data seen
// torn on pop or changed before push means two owners at once or a hand-over
// without ordering (the thread build reports the latter as a race); at the
// end every entry comes out exactly once.
TEST(AtomicStackTest, OwnersHandTheirDataThroughTheStackAndEveryEntryComesOutOnce)
{
    constexpr int kSlots = 16;
    constexpr int kThreads = 8;
    constexpr int kRounds = 50000;
    struct alignas(16) Slot {
        AtomicStackEntry entry;
        std::array<std::uint64_t, 6> data{};
    };
    Win32AtomicStack stack;
    std::vector<Slot> slots(kSlots);
    for (Slot& slot : slots)
        stack.push(&slot.entry);

    const auto slotOf = [](AtomicStackEntry* entry) { return reinterpret_cast<Slot*>(entry); };
    const auto uniform = [](const Slot& slot) {
        for (std::uint64_t word : slot.data)
            if (word != slot.data[0])
                return false;
        return true;
    };
    std::atomic<int> torn{0};
    std::atomic<int> changed{0};
    std::atomic<int> looped{0};
    std::atomic<int> started{0};
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<platform::Thread>());
        ASSERT_TRUE(threads.back()->start("stack", [&, t] {
            // All begin together, so that they contend from the first round.
            ++started;
            while (started.load() < kThreads)
                platform::yieldThread();
            std::array<AtomicStackEntry*, 3> held{};
            for (int round = 0; round < kRounds; ++round) {
                const std::uint64_t stamp = (std::uint64_t(t + 1) << 32) | std::uint64_t(round);
                // Holding one to three at a time returns them in a changed
                // order (the pattern that trips ABA); thread 0 now and then
                // takes the whole stack, keeps three and puts the rest back.
                int count = 0;
                if (t == 0 && round % 64 == 0) {
                    // A chain longer than the slots has a loop.
                    int walked = 0;
                    for (AtomicStackEntry* entry = stack.popAll(); entry != nullptr; ++walked) {
                        if (walked == kSlots) {
                            ++looped;
                            break;
                        }
                        AtomicStackEntry* next = entry->getNext();
                        if (count < 3)
                            held[std::size_t(count++)] = entry;
                        else
                            stack.push(entry);
                        entry = next;
                    }
                } else {
                    const int wanted = 1 + (round + t) % 3;
                    for (int i = 0; i < wanted; ++i)
                        if (AtomicStackEntry* entry = stack.pop())
                            held[std::size_t(count++)] = entry;
                }
                for (int i = 0; i < count; ++i) {
                    Slot& slot = *slotOf(held[std::size_t(i)]);
                    if (!uniform(slot))
                        ++torn;
                    slot.data.fill(stamp);
                }
                for (int i = count - 1; i >= 0; --i) {
                    Slot& slot = *slotOf(held[std::size_t(i)]);
                    for (std::uint64_t word : slot.data)
                        if (word != stamp)
                            ++changed;
                    stack.push(&slot.entry);
                }
            }
            return 0u;
        }));
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->join(20 * test_support::kPatience));

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(changed.load(), 0);
    EXPECT_EQ(looped.load(), 0);
    EXPECT_EQ(stack.depth(), kSlots);
    // A doubled entry would make a cycle: pop no more than there are.
    std::vector<int> seen(kSlots, 0);
    for (int i = 0; i <= kSlots; ++i) {
        AtomicStackEntry* entry = stack.pop();
        if (entry == nullptr)
            break;
        const auto index = slotOf(entry) - slots.data();
        ASSERT_TRUE(index >= 0 && index < kSlots) << "an entry the test never pushed";
        ++seen[std::size_t(index)];
    }
    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ(seen[std::size_t(i)], 1) << "slot " << i;
    EXPECT_EQ(stack.pop(), nullptr);
}

}  // namespace
