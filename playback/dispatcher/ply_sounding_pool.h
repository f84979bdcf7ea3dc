#pragma once
// A fixed pool of note-event copies in a linked order: the dispatcher's
// sounding and late lists. Every slot is built before playback; adding
// copies an event into a free slot and removing returns the slot without
// freeing it. An event holds its lists in place, so a run that stays within
// the pool's size allocates nothing. Dispatcher thread only.

#include "playback/dispatcher/ply_play_event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Ply_sounding_note {
    Ply_play_event event;
    std::uint32_t off_time = 0;  // ms of the note-off planned when sent
    bool shortened = false;
    bool cut = false;
    bool forced_release = false;
};

class Ply_sounding_pool {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit Ply_sounding_pool(std::size_t slots);

    // Null when the pool is full; otherwise the new last entry, a copy of
    // event, with its index in index when given.
    Ply_sounding_note* add(const Ply_play_event& event, std::uint32_t* index = nullptr) noexcept;
    // Returns the entry's slot; gives the next index in order.
    std::uint32_t remove(std::uint32_t index) noexcept;
    void clear() noexcept;

    std::uint32_t first() const noexcept { return m_head; }
    std::uint32_t next(std::uint32_t index) const noexcept { return m_slots[index].next; }
    Ply_sounding_note& at(std::uint32_t index) noexcept { return m_slots[index].note; }
    const Ply_sounding_note& at(std::uint32_t index) const noexcept { return m_slots[index].note; }
    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::size_t capacity() const noexcept { return m_slots.size(); }

private:
    struct Slot {
        Ply_sounding_note note;
        std::uint32_t prev = kNone;
        std::uint32_t next = kNone;
    };
    std::vector<Slot> m_slots;
    std::uint32_t m_head = kNone;
    std::uint32_t m_tail = kNone;
    std::uint32_t m_free = kNone;
    std::size_t m_size = 0;
};

// Copies src into dst; never allocates.
void copyEventInto(Ply_play_event& dst, const Ply_play_event& src) noexcept;
