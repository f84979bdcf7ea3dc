/*
 * Tests PosixSocketIDSet, an ordered set of descriptors, and its static wait, which takes up to
 * three sets and rewrites them to hold just the descriptors that are ready. The tests of add,
 * remove and clear use bare numbers, while the waiting tests use real socket pairs. The entries
 * helper copies a set out by index, so one comparison covers both content and order.
 */
#include "cloud/net/posix_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace socket_id_set_test {

using Core::Platform::PosixSocketIDSet;

std::vector<int> entries(const PosixSocketIDSet& set)
{
    std::vector<int> out;
    for (std::int32_t i = 0; i < set.count(); ++i)
        out.push_back(set.at(i));
    return out;
}

// A connected pair of UNIX stream sockets, closed with the fixture.
struct Pair {
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
    ~Pair()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

TEST(SocketIDSet, AddsOnceInOrderUpToSixtyFour)
{
    PosixSocketIDSet set;
    set.add(7);
    set.add(7);
    set.add(3);
    EXPECT_EQ(entries(set), (std::vector<int>{7, 3}));
    // The set already holds 7 and 3, so 62 more fit: 100 to 161, with 161 at index 63. The later
    // add of 1000 is dropped without replacing anything.
    for (int fd = 100; set.count() < PosixSocketIDSet::kCapacity; ++fd)
        set.add(fd);
    set.add(1000);
    EXPECT_EQ(set.count(), 64);
    EXPECT_FALSE(set.isSet(1000));
    EXPECT_TRUE(set.isSet(7));
    EXPECT_EQ(set.at(63), 161);
}

TEST(SocketIDSet, RemovalKeepsOrderAndAbsentRemovalOrEmptyClearChangeNothing)
{
    PosixSocketIDSet set;
    set.clear();
    EXPECT_EQ(set.count(), 0);
    for (int fd : {4, 5, 6})
        set.add(fd);
    set.remove(9);
    EXPECT_EQ(entries(set), (std::vector<int>{4, 5, 6}));
    set.remove(4);
    EXPECT_EQ(entries(set), (std::vector<int>{5, 6}));
    set.remove(6);
    EXPECT_EQ(entries(set), (std::vector<int>{5}));
    set.clear();
    EXPECT_EQ(set.count(), 0);
    EXPECT_FALSE(set.isSet(5));
}

TEST(SocketIDSet, AWaitKeepsTheReadyDescriptorsAndATimeOutEmptiesTheSets)
{
    Pair ready;
    Pair idle;
    // Writing to one end makes the other end, fds[0], readable.
    ASSERT_EQ(::write(ready.fds[1], "x", 1), 1);

    PosixSocketIDSet read;
    read.add(idle.fds[0]);
    read.add(ready.fds[0]);
    PosixSocketIDSet error;
    error.add(idle.fds[0]);
    // The sets are input and output at once: the idle descriptor is gone from both afterwards, so
    // a caller has to add its descriptors again before the next wait.
    EXPECT_EQ(PosixSocketIDSet::wait(&read, nullptr, &error, 5000), 1);
    EXPECT_EQ(entries(read), (std::vector<int>{ready.fds[0]}));
    EXPECT_EQ(error.count(), 0);

    PosixSocketIDSet write;
    write.add(idle.fds[0]);
    EXPECT_EQ(PosixSocketIDSet::wait(nullptr, &write, nullptr, 5000), 1);
    EXPECT_TRUE(write.isSet(idle.fds[0]));

    PosixSocketIDSet quiet;
    quiet.add(idle.fds[0]);
    EXPECT_EQ(PosixSocketIDSet::wait(&quiet, nullptr, nullptr, 1), 0);
    EXPECT_EQ(quiet.count(), 0);
}

TEST(SocketIDSet, AClosedDescriptorIsMarkedFailedAndANegativeOneIgnored)
{
    PosixSocketIDSet read;
    read.add(-5);
    // poll ignores negative descriptors; a closed one is marked as failed.
    Pair pair;
    // Duplicating and closing yields a number that is known to be closed while the pair stays
    // open. This holds as long as nothing opens a descriptor before the wait.
    const int closed = ::dup(pair.fds[0]);
    ::close(closed);
    PosixSocketIDSet error;
    error.add(closed);
    EXPECT_EQ(PosixSocketIDSet::wait(&read, nullptr, &error, 5000), 1);
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(entries(error), (std::vector<int>{closed}));
}

}  // namespace socket_id_set_test
