#pragma once
// The font description of text styles, glyphs and style references, and its
// order and validity. A plain record over the text type alone, so that the
// score tools (which read it from packets) and the drawing surfaces (whose
// style-reference cache it keys) share it. Any thread.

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

// Families (as 16-bit units, a prefix first), variants, size, bold (false
// first), italic. The key order of the drawing-resource cache's font maps.
bool fontspecLess(const Canvas_fontspec& a, const Canvas_fontspec& b);
// A family and a size above 0.
bool fontspecIsValid(const Canvas_fontspec& fontspec);
