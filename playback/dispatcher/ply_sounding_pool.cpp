#include "playback/dispatcher/ply_sounding_pool.h"

#include <type_traits>

Ply_sounding_pool::Ply_sounding_pool(std::size_t slots) : m_slots(slots)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].next = i + 1 < m_slots.size() ? std::uint32_t(i + 1) : kNone;
    }
    m_free = m_slots.empty() ? kNone : 0;
}

Ply_sounding_note* Ply_sounding_pool::add(const Ply_play_event& event, std::uint32_t* out_index) noexcept
{
    if (m_free == kNone)
        return nullptr;
    const std::uint32_t index = m_free;
    if (out_index != nullptr)
        *out_index = index;
    Slot& slot = m_slots[index];
    m_free = slot.next;
    copyEventInto(slot.note.event, event);
    slot.note.off_time = 0;
    slot.note.shortened = false;
    slot.note.cut = false;
    slot.note.forced_release = false;
    slot.prev = m_tail;
    slot.next = kNone;
    if (m_tail != kNone)
        m_slots[m_tail].next = index;
    else
        m_head = index;
    m_tail = index;
    ++m_size;
    return &slot.note;
}

std::uint32_t Ply_sounding_pool::remove(std::uint32_t index) noexcept
{
    Slot& slot = m_slots[index];
    const std::uint32_t following = slot.next;
    if (slot.prev != kNone)
        m_slots[slot.prev].next = slot.next;
    else
        m_head = slot.next;
    if (slot.next != kNone)
        m_slots[slot.next].prev = slot.prev;
    else
        m_tail = slot.prev;
    slot.prev = kNone;
    slot.next = m_free;
    m_free = index;
    --m_size;
    return following;
}

void Ply_sounding_pool::clear() noexcept
{
    while (m_head != kNone)
        remove(m_head);
}

void copyEventInto(Ply_play_event& dst, const Ply_play_event& src) noexcept
{
    // The record owns nothing on the heap: its lists are held in place.
    static_assert(std::is_nothrow_copy_assignable_v<Ply_play_event>);
    dst = src;
}
