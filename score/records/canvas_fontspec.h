#pragma once
// The font description of text styles, glyphs and style references. A plain
// record with no dependencies, so the score tools (which read it from
// packets and order it) and the drawing surfaces can share it.

#include "text/ustring.h"

struct Canvas_fontspec {
    ustring m_font_family;
    // "", "Bold", "Italic" or "Bold Italic".
    ustring m_font_variant;
    float m_font_size = 0.0f;  // points
    bool m_font_bold = false;
    bool m_font_italic = false;

    bool operator==(const Canvas_fontspec&) const = default;
};
