#pragma once
// UI_debug_options: the display switches of a score window's "Debug" menu,
// which the score drawing consults. A document may carry a default set as
// its "Debugging flags" word (bit i is switch i). Plain values; interface
// thread.

#include <cstddef>
#include <cstdint>
#include <span>

struct UI_debug_options {
    // Bit 0 ... bit 15, in archive order.
    bool m_show_object_bounds = false;
    // The menu sets it together with bit 0.
    bool m_show_conn_bounds = false;
    bool m_show_box_bounds = false;
    bool m_show_box_natural_bounds = false;
    bool m_show_frame_bounds = false;
    bool m_show_staff_bounds = false;
    bool m_show_system_bounds = false;
    bool m_show_margin_bounds = false;
    bool m_show_markers = false;
    bool m_show_curve_points = false;
    bool m_show_alignment_map = false;
    bool m_show_with_transparency = false;
    bool m_show_with_hit_test = false;
    bool m_show_unjustified = false;
    bool m_show_without_border = false;
    bool m_show_without_quantizing = false;

    bool operator==(const UI_debug_options&) const = default;
};

inline constexpr std::size_t kDebugOptionCount = 16;

// The switch of bit 0 ... 15; null for any other bit.
bool* debugOptionAt(UI_debug_options& options, std::size_t bit);
const bool* debugOptionAt(const UI_debug_options& options, std::size_t bit);

// Bit i set when switch i is on; bits 16 to 31 zero.
std::uint32_t packDebugOptions(const UI_debug_options& options);
// Switch i from bit i, for i = 0 to 15; higher bits are ignored.
void unpackDebugOptions(UI_debug_options& options, std::uint32_t mask);

// One switch command of the "Debug" menu.
struct UI_debug_menu_item {
    std::uint32_t m_command = 0;
    const char16_t* m_text = nullptr;
    std::size_t m_bit = 0;
};

// The toggles in menu order. Bits 3, 4 and 7 have none.
std::span<const UI_debug_menu_item> debugMenuToggles();

// The menu's "Set As Document Default": not a toggle; the window stores the
// packed word in the document's "Debugging flags".
inline constexpr std::uint32_t kDebugSetAsDocumentDefault = 32838;

// Flips the switch of a toggle command (" Objects" also gives bit 1 the new
// value of bit 0). False, with nothing changed, for any other command.
bool toggleDebugOption(UI_debug_options& options, std::uint32_t command);
