#pragma once
// Codes of the "Glyphset ID" enumeration: the built-in glyph sets a layout
// may name. The score writes them into layouts; the drawing side loads the
// set each one names.

#include <cstdint>

inline constexpr std::int32_t kGlyphsetDefault = 1;
inline constexpr std::int32_t kGlyphsetDidod = 2;
inline constexpr std::int32_t kGlyphsetJazz = 3;
