#pragma once
// Theme records: the stroke and fill colour of each drawable element and the
// four image and button adjustments, filled packet by packet. The theme
// loader applies the default theme, the chosen theme and a score's own theme
// packets in that order, so a later packet overrides an earlier one element
// by element. A plain value; used on the thread that loads the theme.

#include "core/core_packet.h"

#include <array>
#include <cstdint>
#include <map>

// Red, green, blue, alpha; each 0..1.
using Theme_rgba = std::array<float, 4>;

// The colour an element takes when its packet gives none of its own.
inline constexpr Theme_rgba kThemeFallbackColor{1.0F, 0.4F, 0.4F, 1.0F};

struct Theme_element_color {
    Theme_rgba m_stroke = kThemeFallbackColor;
    Theme_rgba m_fill = kThemeFallbackColor;
};

struct Theme_adjustments {
    float m_image_brightness = 0.0F;
    float m_image_contrast = 0.0F;
    float m_button_brightness = 0.0F;
    float m_button_contrast = 0.0F;
};

struct Theme_record {
    // "Output element" code -> its colours.
    std::map<std::uint16_t, Theme_element_color> m_colors;
    Theme_adjustments m_adjustments;
};

// A "Theme color" packet sets both colours of its element (1 "Default" when
// it names none); other packets, and one whose element cannot be read, are
// ignored. A colour list of any length but four gives the fallback stroke,
// and the fill copies the stroke.
void readThemeColor(Theme_record& theme, const Core_packet& packet);
// A "Theme adjustment" packet overwrites the values it carries; other
// packets are ignored.
void readThemeAdjustment(Theme_adjustments& values, const Core_packet& packet);
