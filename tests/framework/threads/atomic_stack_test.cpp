#include "framework/threads/atomic_stack.h"

#include "tests/framework/threads/thread_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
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
    constexpr int kRounds = 20000;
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

}  // namespace
