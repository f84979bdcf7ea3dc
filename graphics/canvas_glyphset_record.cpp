#include "graphics/canvas_glyphset_record.h"

namespace {

// The fallback glyph every record starts with.
constexpr char16_t kFallbackFamily[] = u"Times New Roman";
constexpr float kFallbackSize = 8.0f;
constexpr char16_t kFallbackText[] = u"?";
constexpr float kFallbackExtent = 3.0f;

}  // namespace

Canvas_glyph_table::Map& Canvas_glyph_table::own()
{
    if (m_map == nullptr)
        m_map = std::make_shared<Map>();
    else if (m_map.use_count() > 1)
        m_map = std::make_shared<Map>(*m_map);
    // Every map of a table is made here as a changeable one and is changed
    // only while no other table holds it.
    return const_cast<Map&>(*m_map);
}

const Canvas_glyph_table::Map& Canvas_glyph_table::view() const
{
    static const Map kNone;
    return m_map != nullptr ? *m_map : kNone;
}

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
