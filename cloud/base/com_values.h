#pragma once
// The text of a new unique identifier, and COM VARIANT records (as system
// queries hand them over) turned into framework variants.

#include "cloud/base/string_interfaces.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class Variant;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": a new random identifier in
// upper-case hexadecimal, 38 characters; all zero when the random source fails.
String newUIDText();

// VARIANT type codes: the low 12 bits, and the by-reference bit.
inline constexpr std::uint16_t kVtEmpty = 0;
inline constexpr std::uint16_t kVtNull = 1;
inline constexpr std::uint16_t kVtI4 = 3;
inline constexpr std::uint16_t kVtBstr = 8;
inline constexpr std::uint16_t kVtDispatch = 9;
inline constexpr std::uint16_t kVtBool = 11;
inline constexpr std::uint16_t kVtVariant = 12;
inline constexpr std::uint16_t kVtUnknown = 13;
inline constexpr std::uint16_t kVtTypeMask = 0x0FFF;
inline constexpr std::uint16_t kVtByRef = 0x4000;
inline constexpr std::int16_t kVariantTrue = -1;
inline constexpr std::int16_t kVariantFalse = 0;

// Our record of a COM VARIANT: a type word and one value of the type.
struct ComVariant {
    std::uint16_t type = kVtEmpty;
    std::uint16_t reserved[3] = {};
    union {
        std::int32_t i4;
        std::int16_t boolean;
        Bstr bstr;
        IUnknown* unknown;
        std::int32_t* i4Ref;
        std::int16_t* booleanRef;
        Bstr* bstrRef;
        IUnknown** unknownRef;
        ComVariant* variantRef;
        std::int64_t raw = 0;
    };
};

// Empties target, then converts: VT_NULL stays empty, VT_I4 and VT_BOOL
// (sign-extended, true is -1) become integers, VT_BSTR an owned text, and
// VT_DISPATCH and VT_UNKNOWN a borrowed object (the object's scripting
// interface, null when it has none); by reference through the pointer (a null
// pointer to a number gives 0). VT_VARIANT by reference converts the pointed
// record. True for those types; anything else, VT_EMPTY included, false.
bool fromComVariant(Variant& target, const ComVariant& value);

}  // namespace Zyn
