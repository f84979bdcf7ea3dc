#pragma once
// The quantizing options of an editing state: recording fills them from the
// "Record..." preferences, imports from the "Import..." ones.

#include <cstdint>

struct UI_quantize_settings {
    // Carried for callers; the quantizer does not read it.
    bool m_flag = false;
    // A MIDI note number: notes below it go to the lower staff.
    std::uint32_t m_split_point = 60;
    // 1 to 10: how far apart chord notes may be struck.
    std::uint32_t m_chord_looseness = 2;
    bool m_use_tuplets = true;
    bool m_use_multivoice = false;
};

// What the "Import..." preferences hold until the user changes them; a
// converter without preferences converts with these.
inline constexpr UI_quantize_settings kImportQuantizeDefaults{false, 60, 2, true, false};
