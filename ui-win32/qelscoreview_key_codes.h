#pragma once
// The view's key codes: X key symbols turned into the virtual keys the key
// handling names, with the flag that tells the arrow and page block from the
// numeric keypad's navigation keys (NumLock off). Any thread.
#include <cstdint>

inline constexpr std::uint32_t kVkBack = 0x08;
inline constexpr std::uint32_t kVkTab = 0x09;
inline constexpr std::uint32_t kVkClear = 0x0C;
inline constexpr std::uint32_t kVkReturn = 0x0D;
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
inline constexpr std::uint32_t kVkMenu = 0x12;
inline constexpr std::uint32_t kVkEscape = 0x1B;
inline constexpr std::uint32_t kVkSpace = 0x20;
inline constexpr std::uint32_t kVkPrior = 0x21;
inline constexpr std::uint32_t kVkNext = 0x22;
inline constexpr std::uint32_t kVkEnd = 0x23;
inline constexpr std::uint32_t kVkHome = 0x24;
inline constexpr std::uint32_t kVkLeft = 0x25;
inline constexpr std::uint32_t kVkUp = 0x26;
inline constexpr std::uint32_t kVkRight = 0x27;
inline constexpr std::uint32_t kVkDown = 0x28;
inline constexpr std::uint32_t kVkInsert = 0x2D;
inline constexpr std::uint32_t kVkDelete = 0x2E;
inline constexpr std::uint32_t kVkNumpad0 = 0x60;
inline constexpr std::uint32_t kVkNumpad9 = 0x69;
inline constexpr std::uint32_t kVkMultiply = 0x6A;
inline constexpr std::uint32_t kVkAdd = 0x6B;
inline constexpr std::uint32_t kVkSeparator = 0x6C;
inline constexpr std::uint32_t kVkSubtract = 0x6D;
inline constexpr std::uint32_t kVkDecimal = 0x6E;
inline constexpr std::uint32_t kVkDivide = 0x6F;
inline constexpr std::uint32_t kVkF1 = 0x70;
inline constexpr std::uint32_t kVkF12 = 0x7B;

// Key flags, as the high word of a key message's lParam.
inline constexpr std::uint32_t kKeyFlagExtended = 0x0100;
inline constexpr std::uint32_t kKeyFlagRepeat = 0x4000;

struct QelViewKey {
    std::uint32_t key = 0;  // 0: a key the view has no code for
    std::uint32_t flags = 0;
};

// The virtual key and flags of an X key symbol: the separate arrow and page
// block, Insert, Delete and the keypad's Enter and divide are extended; the
// keypad's navigation keys (its digits with NumLock off) are not.
QelViewKey viewKeyOf(std::uint32_t keysym, bool repeat);

// With NumLock off the keypad's navigation keys stand for its digits; an
// extended key stays what it is.
std::uint32_t numpadKeyOf(std::uint32_t key, std::uint32_t flags);
// The keypad's keys as received: digits, operators, decimal point, and its
// Enter (extended Return).
bool isNumpadKey(std::uint32_t key, std::uint32_t flags);
// The keys the view acts on at key-down.
bool isViewKey(std::uint32_t key, std::uint32_t flags);
