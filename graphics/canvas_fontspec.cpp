/*
 * Compares font descriptions field by field, the first difference deciding, and checks that one
 * names a family and a size.
 */
#include "graphics/canvas_fontspec.h"

bool fontspecLess(const Canvas_fontspec& a, const Canvas_fontspec& b)
{
    if (a.m_font_family != b.m_font_family)
        return a.m_font_family < b.m_font_family;
    if (a.m_font_variant != b.m_font_variant)
        return a.m_font_variant < b.m_font_variant;
    if (a.m_font_size != b.m_font_size)
        return a.m_font_size < b.m_font_size;
    // The two differ here, so a not being bold means that b is.
    if (a.m_font_bold != b.m_font_bold)
        return !a.m_font_bold;
    return !a.m_font_italic && b.m_font_italic;
}

bool fontspecIsValid(const Canvas_fontspec& fontspec)
{
    return !fontspec.m_font_family.empty() && fontspec.m_font_size > 0;
}
