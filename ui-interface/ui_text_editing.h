#pragma once
// UI_text_editing: one area's number or text being edited in place. The
// area makes it and hands it to its panel; the host lays a native edit
// field over the box and passes the typed text to commit. Interface thread
// only; the area pointer does not own.

#include "text/ustring.h"

#include <cstdint>

class UI_interface_area;

inline constexpr std::int32_t kEditWholeNumber = 0;
inline constexpr std::int32_t kEditNumber = 1;
inline constexpr std::int32_t kEditText = 2;

class UI_text_editing {
public:
    UI_text_editing(float x, float y, float height, float width, std::int32_t kind, UI_interface_area* area);
    virtual ~UI_text_editing() = default;
    // Converts the text by kind and writes it into the area; an empty or
    // unparsable text changes nothing.
    virtual void commit(const ustring& text);
    virtual void cancel() {}

    // Each stores only when the record is of that kind.
    bool setIntValue(std::int32_t v);
    bool setFloatValue(float v);
    bool setText(const ustring& text);
    void setUnitSuffix(const ustring& text) { m_unit_suffix = text; }

    UI_interface_area* m_area;
    float m_width;
    float m_height;
    float m_x;
    float m_y;
    std::int32_t m_kind;
    bool m_show_sign = false;
    std::int32_t m_int_value = 0;
    float m_float_value = 0;
    ustring m_text;
    ustring m_unit_suffix;
};
