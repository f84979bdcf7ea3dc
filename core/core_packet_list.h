#pragma once
// Ordered sequences of packets (documents, parts, undo steps, deltas, packet
// files) and the cursor that walks them. The list is doubly linked and
// circular around a sentinel node; a node keeps its address while others are
// inserted or erased. No locking: a list belongs to whoever holds it.

#include "core/core_packet.h"

#include <cstddef>
#include <cstdint>

struct Core_packet_node {
    Core_packet_node* m_next = nullptr;
    Core_packet_node* m_prev = nullptr;
    Core_packet m_packet;
};

// Walks from a start node to an end node (a list's sentinel). The first
// next() stays on the start packet, so the usual loop is
//   for (auto c = list.cursor(); c.next();) use(*c.packet());
class Core_packet_cursor {
public:
    Core_packet_cursor() = default;
    Core_packet_cursor(Core_packet_node* start, Core_packet_node* end);

    // No nodes at all: next() returns false at once.
    void initEmpty();
    // Moves one packet on (the first call only clears pending); true while
    // the cursor stands on a packet.
    bool next();
    // Clears pending, then steps n times; n = 0 returns true at once.
    bool advance(std::uint32_t n);
    // One packet back; false while pending or at the start.
    bool previous();
    // True when the node after the current one is not the end.
    bool hasMore() const;

    // The current packet; null at the end.
    Core_packet* packet() const { return m_current != m_end ? &m_current->m_packet : nullptr; }
    Core_packet_node* node() const { return m_current; }
    // Forward steps from the start, backward steps subtracted.
    std::int32_t index() const { return m_index; }

private:
    Core_packet_node* m_current = nullptr;
    Core_packet_node* m_start = nullptr;
    Core_packet_node* m_end = nullptr;
    bool m_pending = false;
    std::int32_t m_index = 0;
};

class Core_packet_list {
public:
    Core_packet_list();
    Core_packet_list(const Core_packet_list& other);
    Core_packet_list(Core_packet_list&& other) noexcept;
    Core_packet_list& operator=(const Core_packet_list& other);
    Core_packet_list& operator=(Core_packet_list&& other) noexcept;
    ~Core_packet_list();

    void clear();
    // From the first node to the sentinel.
    Core_packet_cursor cursor();

    void pushBack(const Core_packet& packet);
    // Inserts a copy before position (at the end for the sentinel or null);
    // returns the new node.
    Core_packet_node* insertBefore(Core_packet_node* position, const Core_packet& packet);
    // Removes the node and returns the one after it; the sentinel stays.
    Core_packet_node* erase(Core_packet_node* node);
    void appendList(const Core_packet_list& other);

    // The packet at 0-based position n, found by walking; throws
    // std::out_of_range when n is not below the count.
    Core_packet& packetAt(std::size_t n);
    const Core_packet& packetAt(std::size_t n) const;

    std::size_t count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    Core_packet_node* firstNode() { return m_sentinel.m_next; }
    const Core_packet_node* firstNode() const { return m_sentinel.m_next; }
    Core_packet_node* endNode() { return &m_sentinel; }
    const Core_packet_node* endNode() const { return &m_sentinel; }

    // Same count and pairwise equal packets in order.
    bool operator==(const Core_packet_list& other) const;
    bool operator!=(const Core_packet_list& other) const { return !(*this == other); }

private:
    void takeNodes(Core_packet_list& other) noexcept;

    Core_packet_node m_sentinel;
    std::size_t m_count = 0;
};

// True when both runs hold the same number of packets, pairwise equal.
bool packetRangesEqual(const Core_packet_node* first, const Core_packet_node* end, const Core_packet_node* other_first,
                       const Core_packet_node* other_end);
