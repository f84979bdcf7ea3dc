#pragma once
// The value a property row holds: nothing, a signed or unsigned 32-bit
// integer, or a text. The first value a row is given fixes the kind the row
// converts later values to. Pure; any thread.

#include "text/ustring.h"

#include <cstdint>

class Property_value {
public:
    enum class Kind : std::uint8_t { empty, int32, uint32, text };

    Property_value() = default;
    static Property_value ofInt(std::int32_t value);
    static Property_value ofUnsigned(std::uint32_t value);
    static Property_value ofText(ustring_view text);

    Kind kind() const { return m_kind; }
    bool empty() const { return m_kind == Kind::empty; }
    std::int32_t intValue() const { return m_int; }
    std::uint32_t unsignedValue() const { return m_unsigned; }
    const ustring& textValue() const { return m_text; }

    // The value as text: decimal for the integers, "" for nothing.
    ustring toText() const;
    // The value converted to kind; false (out untouched) when the text is no
    // number or the number does not fit. Nothing converts to nothing.
    bool convertTo(Kind kind, Property_value& out) const;

private:
    Kind m_kind = Kind::empty;
    std::int32_t m_int = 0;
    std::uint32_t m_unsigned = 0;
    ustring m_text;
};
