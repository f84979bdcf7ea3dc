// The converter's kept heap.

#include "platform/process_heap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// The first two numbers of statm are the total and the resident size in pages, hence the factor:
// 2500 resident pages of 4096 bytes are 10240000 bytes. Gives 0 when the file cannot be read.
std::size_t residentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    unsigned long size = 0;
    unsigned long resident = 0;
    if (file != nullptr) {
        if (std::fscanf(file, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process: the settings stay with the process that makes them.
TEST(ProcessHeap, ReservesWithoutTouchingAndServesLargeBlocks)
{
    // In this style the child starts the test program afresh instead of going on from a fork of
    // this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells what went wrong: 1 when setting aside 256 MiB raised resident memory by
    // more than 16 MiB, 2 when a byte read back differs.
    EXPECT_EXIT(
        {
            constexpr std::size_t kReserve = std::size_t{256} << 20;
            const std::size_t before = residentBytes();
            keepProcessHeap(kReserve);
            if (residentBytes() > before + (std::size_t{16} << 20)) {
                std::fprintf(stderr, "the reserve was touched\n");
                std::exit(1);
            }
            // Blocks of the reserve's size and beyond, written and read back.
            for (const std::size_t bytes : {kReserve / 2, kReserve, kReserve + (std::size_t{1} << 20)}) {
                std::vector<unsigned char> block(bytes);
                // One byte in every 4096 is enough to reach each page. It holds the page's number
                // modulo 256, so neighbouring pages differ: page 257 holds 1.
                for (std::size_t i = 0; i < bytes; i += 4096)
                    block[i] = static_cast<unsigned char>(i >> 12);
                for (std::size_t i = 0; i < bytes; i += 4096) {
                    if (block[i] != static_cast<unsigned char>(i >> 12))
                        std::exit(2);
                }
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
