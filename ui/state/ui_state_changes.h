#pragma once
// What an operation on the editing state changed, recorded as it happens and
// taken once by whoever shows the change (the window, after each action).
// Interface thread only.

#include <cstdint>

enum class UI_change : std::uint8_t {
    // The view is drawn again.
    redraw,
    // The selection's caches and areas are rebuilt, the panels told.
    selection,
    // The entry cursor looks different or stands elsewhere.
    cursor,
    // The mouse pointer is put where the state's pointer is.
    pointer_moved,
    // The editing mode changed.
    mode,
    // The input areas are rebuilt.
    input_areas,
    // The play position moved.
    play_position,
    // The play time shown changed.
    play_time,
    // The toolbar serves its requests.
    toolbar,
    // The timeline gauge is redrawn.
    timeline_gauge,
    // The on-screen instruments show the state again.
    instrument_panels,
    // The tooltips' sources are loaded again.
    tooltips,
    // The selected part or voice shown in the panels changed.
    part_voice,
    // The notes held on the instruments changed.
    held_notes,
    // The selection code changed the current part.
    selected_part,
};

class UI_change_set {
public:
    void add(UI_change change) noexcept { m_bits |= bit(change); }
    void add(UI_change_set other) noexcept { m_bits |= other.m_bits; }
    void remove(UI_change change) noexcept { m_bits &= ~bit(change); }
    [[nodiscard]] bool has(UI_change change) const noexcept { return (m_bits & bit(change)) != 0; }
    [[nodiscard]] bool empty() const noexcept { return m_bits == 0; }
    bool operator==(const UI_change_set&) const = default;

private:
    static constexpr std::uint32_t bit(UI_change change) noexcept
    {
        return std::uint32_t{1} << static_cast<unsigned>(change);
    }
    std::uint32_t m_bits = 0;
};
