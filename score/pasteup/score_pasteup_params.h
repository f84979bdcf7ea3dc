#pragma once
// Score_pasteup_params: what the paste-up driver hands the paste-up of one
// system, and the last marker that the system placed. Caller's thread.
#include <cstdint>

struct Score_pasteup_params {
    // In: the marker of the system's first measure.
    std::uint32_t m_first_marker = 0;
    // In: the width available for the frames, page units.
    float m_width = 0.0f;
    // In: the frames keep their base widths.
    std::uint8_t m_no_justify = 0;
    // In: the continuous strip or the continuous-view header.
    std::uint8_t m_strip = 0;
    // In: the system with index 0.
    std::uint8_t m_first_system = 0;
    // Out: the highest marker placed; 0 when the system stayed empty.
    std::uint32_t m_last_marker = 0;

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
};
