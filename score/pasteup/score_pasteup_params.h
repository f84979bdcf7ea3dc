#pragma once
// Score_pasteup_params: what the paste-up driver hands the system paste-up
// and gets back from it (the last marker placed). Caller's thread.

#include <cstddef>
#include <cstdint>

struct Score_pasteup_params {
    // In: the marker of the system's first measure.
    std::uint32_t m_first_marker = 0;
    // In: the room for the frames, page units.
    float m_width = 0.0f;
    // In: the frames keep their base widths.
    std::uint8_t m_no_justify = 0;
    // In: the continuous strip or the continuous view's header.
    std::uint8_t m_strip = 0;
    // In: the system with index 0.
    std::uint8_t m_first_system = 0;
    // Out: the highest marker placed; 0 when the system stayed empty.
    std::uint32_t m_last_marker = 0;
    // In: the staves this system shows, by index, when it carries on a
    // system too tall for its page: the others are laid out (so that the
    // measures and their widths stay those of the whole system) and hidden.
    // A count of 0 shows them all.
    std::uint32_t m_staff_window_first = 0;
    std::uint32_t m_staff_window_count = 0;
    // Out: every staff in the window rests, so the window shows them all.
    std::uint8_t m_window_shows_resting = 0;

    void clear()
    {
        m_width = 0.0f;
        m_no_justify = 0;
        m_strip = 0;
    }
    void setWidth(float width) { m_width = width; }
    void setNoJustify(bool on) { m_no_justify = on ? 1 : 0; }
    void setStrip(bool on) { m_strip = on ? 1 : 0; }
    void setFirstSystem(bool on) { m_first_system = on ? 1 : 0; }
    void startAt(std::uint32_t marker)
    {
        m_first_marker = marker;
        m_last_marker = 0;
    }
    void setLastMarker(std::uint32_t marker) { m_last_marker = marker; }
    void setStaffWindow(std::uint32_t first, std::uint32_t count)
    {
        m_staff_window_first = first;
        m_staff_window_count = count;
    }
    bool inStaffWindow(std::size_t staff_idx) const
    {
        return m_staff_window_count == 0 ||
               (staff_idx >= m_staff_window_first && staff_idx - m_staff_window_first < m_staff_window_count);
    }
};
