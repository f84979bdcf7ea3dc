#include "graphics/canvas_glyphset_record.h"

namespace {

// The fallback glyph every record starts with.
constexpr char16_t kFallbackFamily[] = u"Times New Roman";
constexpr float kFallbackSize = 8.0f;
constexpr char16_t kFallbackText[] = u"?";
constexpr float kFallbackExtent = 3.0f;

}  // namespace

void initGlyphset(Canvas_glyphset& set)
{
    set = Canvas_glyphset{};
    Canvas_glyph_define& fallback = set.m_glyphs[kGlyphFallbackId];
    fallback.m_glyph_id = kGlyphFallbackId;
    fallback.m_glyph_text = kFallbackText;
    fallback.m_font.m_font_family = kFallbackFamily;
    fallback.m_font.m_font_size = kFallbackSize;
    fallback.m_left_extent = kFallbackExtent;
    fallback.m_right_extent = kFallbackExtent;
}

const Canvas_glyph_define& glyphDefinition(const Canvas_glyphset& set, std::int32_t glyph_id)
{
    if (auto it = set.m_glyphs.find(glyph_id); it != set.m_glyphs.end())
        return it->second;
    static const Canvas_glyph_define kEmpty;
    auto fallback = set.m_glyphs.find(kGlyphFallbackId);
    return fallback != set.m_glyphs.end() ? fallback->second : kEmpty;
}
