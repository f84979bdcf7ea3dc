#pragma once
// The score window's two accelerator tables and the match of a key press
// against one. Static data; interface thread of each window.

#include <cstdint>
#include <span>

namespace platform::window {
struct KeyEvent;
}
struct Window_key_event;

// Accelerators: keys are keysyms of the US layout, letters lower case.
inline constexpr std::uint8_t kAccelShift = 1;
inline constexpr std::uint8_t kAccelControl = 2;
inline constexpr std::uint8_t kAccelAlt = 4;
struct Accelerator {
    std::uint8_t modifiers = 0;
    std::uint32_t keysym = 0;
    std::int32_t command = 0;
};
inline constexpr int kAcceleratorsWindow = 137;
inline constexpr int kAcceleratorsEditing = 138;
// Table 137 or 138; empty for any other number.
std::span<const Accelerator> acceleratorTable(int table);
// The command of the key press in the table, 0 for none.
std::int32_t matchAccelerator(std::span<const Accelerator> table, const Window_key_event& event);
std::int32_t matchAccelerator(std::span<const Accelerator> table, const platform::window::KeyEvent& event);
