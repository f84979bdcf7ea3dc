/*
 * Keeps packets in heap nodes linked in a ring around a sentinel that is a member of the list, so
 * a cursor ends its walk by comparing node addresses. Node creation goes through insertBefore,
 * which pushBack and appendList rely on; erase and clear delete nodes. Moves and copy assignment
 * hand whole chains over with takeNodes. Cursors hold bare node pointers, so erasing the node a
 * cursor stands on leaves that cursor dangling.
 */
#include "core/core_packet_list.h"

#include <stdexcept>

// ---------------------------------------------------------------- cursor

Core_packet_cursor::Core_packet_cursor(Core_packet_node* start, Core_packet_node* end)
    : m_current(start), m_start(start), m_end(end), m_pending(true)
{}

void Core_packet_cursor::initEmpty()
{
    m_current = nullptr;
    m_start = nullptr;
    m_end = nullptr;
    m_pending = false;
    m_index = 0;
}

bool Core_packet_cursor::next()
{
    if (m_current == m_end)
        return false;
    if (m_pending) {
        m_pending = false;
    } else {
        // Reached only off the end node, so m_current is not null here and the walk never runs
        // past the sentinel into the first packet again.
        m_current = m_current->m_next;
        ++m_index;
    }
    return m_current != m_end;
}

bool Core_packet_cursor::advance(std::uint32_t n)
{
    m_pending = false;
    bool result = true;
    // From the start of three packets, advance(2) stands on the third and returns true; advance(3)
    // reaches the end and returns false; advance(4) also stops there, with index 3.
    for (std::uint32_t step = 0; step < n; ++step) {
        if (m_current == m_end)
            return false;
        m_current = m_current->m_next;
        ++m_index;
        result = m_current != m_end;
    }
    return result;
}

bool Core_packet_cursor::previous()
{
    if (m_pending || m_current == m_start)
        return false;
    // From the end node this steps to the last packet, since the sentinel's m_prev is the tail.
    m_current = m_current->m_prev;
    --m_index;
    return true;
}

bool Core_packet_cursor::hasMore() const
{
    return m_current != nullptr && m_current->m_next != m_end;
}

// ---------------------------------------------------------------- list

Core_packet_list::Core_packet_list()
{
    // An empty ring points at itself, so inserting and erasing need no special case for the first
    // or last node.
    m_sentinel.m_next = &m_sentinel;
    m_sentinel.m_prev = &m_sentinel;
}

// The delegated constructor has finished before copying starts, so if a copy throws, the
// destructor runs and frees the nodes made so far.
Core_packet_list::Core_packet_list(const Core_packet_list& other) : Core_packet_list()
{
    appendList(other);
}

Core_packet_list::Core_packet_list(Core_packet_list&& other) noexcept : Core_packet_list()
{
    takeNodes(other);
}

Core_packet_list& Core_packet_list::operator=(const Core_packet_list& other)
{
    if (this != &other) {
        // Copying comes before clear(), so a throwing copy leaves this list as it was.
        Core_packet_list copy(other);
        clear();
        takeNodes(copy);
    }
    return *this;
}

Core_packet_list& Core_packet_list::operator=(Core_packet_list&& other) noexcept
{
    if (this != &other) {
        clear();
        takeNodes(other);
    }
    return *this;
}

Core_packet_list::~Core_packet_list()
{
    clear();
}

// This list must be empty on entry: its links are overwritten, and nodes still held would be lost.
void Core_packet_list::takeNodes(Core_packet_list& other) noexcept
{
    if (other.m_count == 0)
        return;
    m_sentinel.m_next = other.m_sentinel.m_next;
    m_sentinel.m_prev = other.m_sentinel.m_prev;
    // The outer nodes still point at the other list's sentinel and must be turned to this one.
    m_sentinel.m_next->m_prev = &m_sentinel;
    m_sentinel.m_prev->m_next = &m_sentinel;
    m_count = other.m_count;
    other.m_sentinel.m_next = &other.m_sentinel;
    other.m_sentinel.m_prev = &other.m_sentinel;
    other.m_count = 0;
}

void Core_packet_list::clear()
{
    Core_packet_node* node = m_sentinel.m_next;
    while (node != &m_sentinel) {
        Core_packet_node* next = node->m_next;
        delete node;
        node = next;
    }
    m_sentinel.m_next = &m_sentinel;
    m_sentinel.m_prev = &m_sentinel;
    m_count = 0;
}

Core_packet_cursor Core_packet_list::cursor()
{
    return Core_packet_cursor(m_sentinel.m_next, &m_sentinel);
}

void Core_packet_list::pushBack(const Core_packet& packet)
{
    insertBefore(&m_sentinel, packet);
}

Core_packet_node* Core_packet_list::insertBefore(Core_packet_node* position, const Core_packet& packet)
{
    if (position == nullptr)
        position = &m_sentinel;
    // Allocated and copied before any link changes, so a throw here leaves the ring intact.
    auto* node = new Core_packet_node{position, position->m_prev, packet};
    position->m_prev->m_next = node;
    position->m_prev = node;
    ++m_count;
    return node;
}

Core_packet_node* Core_packet_list::erase(Core_packet_node* node)
{
    if (node == nullptr || node == &m_sentinel)
        return &m_sentinel;
    // The node must belong to this list, because m_count is lowered here. Its successor is read
    // before the delete.
    Core_packet_node* next = node->m_next;
    node->m_prev->m_next = next;
    next->m_prev = node->m_prev;
    delete node;
    --m_count;
    return next;
}

void Core_packet_list::appendList(const Core_packet_list& other)
{
    // Counted, so appending a list to itself copies each packet once.
    const Core_packet_node* node = other.m_sentinel.m_next;
    for (std::size_t i = other.m_count; i > 0; --i, node = node->m_next)
        pushBack(node->m_packet);
}

Core_packet& Core_packet_list::packetAt(std::size_t n)
{
    return const_cast<Core_packet&>(static_cast<const Core_packet_list&>(*this).packetAt(n));
}

const Core_packet& Core_packet_list::packetAt(std::size_t n) const
{
    if (n >= m_count)
        throw std::out_of_range("packet index beyond the list");
    const Core_packet_node* node = m_sentinel.m_next;
    for (; n > 0; --n)
        node = node->m_next;
    return node->m_packet;
}

bool Core_packet_list::operator==(const Core_packet_list& other) const
{
    return m_count == other.m_count &&
           packetRangesEqual(m_sentinel.m_next, &m_sentinel, other.m_sentinel.m_next, &other.m_sentinel);
}

bool packetRangesEqual(const Core_packet_node* first, const Core_packet_node* end, const Core_packet_node* other_first,
                       const Core_packet_node* other_end)
{
    for (; first != end && other_first != other_end; first = first->m_next, other_first = other_first->m_next) {
        if (first->m_packet != other_first->m_packet)
            return false;
    }
    // Runs of two and three packets with equal starts leave the loop with only one side at its
    // end, giving false.
    return first == end && other_first == other_end;
}
