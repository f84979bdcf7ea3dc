#pragma once
// TPointer_event: one pointer contact (mouse, pen, finger) as the views that
// take pen and touch input hand it on: where it is, in the view's units, and
// what it carries.

#include <cstdint>

inline constexpr std::int32_t kPointerGeneric = 0;
inline constexpr std::int32_t kPointerMouse = 1;
inline constexpr std::int32_t kPointerPen = 2;
inline constexpr std::int32_t kPointerTouch = 3;
inline constexpr std::int32_t kPointerTouchpad = 4;

struct TPointer_event {
    std::int32_t kind = kPointerMouse;
    std::int32_t pointer_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t click_count = 1;
    // A held-back touch that has been handed on.
    bool promoted = false;
    // The pen's barrel button held.
    bool secondary = false;
    // The pen's eraser end.
    bool inverted = false;
    // The mouse's right button (the score view's mouse path).
    bool right_button = false;
};
