#pragma once
// A font record built in one line for the tests' tables.

#include "graphics/canvas_fontspec.h"

namespace test_support {

inline Canvas_fontspec fontspecOf(const char16_t* family, float size, bool bold = false, bool italic = false,
                                  const char16_t* variant = u"")
{
    Canvas_fontspec fontspec;
    fontspec.m_font_family = family;
    fontspec.m_font_variant = variant;
    fontspec.m_font_size = size;
    fontspec.m_font_bold = bold;
    fontspec.m_font_italic = italic;
    return fontspec;
}

}  // namespace test_support
