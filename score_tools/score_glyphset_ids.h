#pragma once
// Codes of the "Glyphset ID" enumeration: the built-in glyph sets a layout
// may name. The score writes them into layouts; the drawing side loads the
// set each one names.

#include "core/core_enum_codes.h"

#include <cstdint>

inline constexpr std::int32_t kGlyphsetDefault = ENUM_GLYPHSET_ID_DEFAULT;
inline constexpr std::int32_t kGlyphsetDidod = ENUM_GLYPHSET_ID_DIDOD;
inline constexpr std::int32_t kGlyphsetJazz = ENUM_GLYPHSET_ID_JAZZ;
