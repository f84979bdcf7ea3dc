/*
 * Keeps glyph definitions in a map that copies of a table share, with a per-table index of
 * pointers into it for quick lookup. Changes go through own, which drops the index and copies a
 * shared map first; the next lookup of an indexed id builds the index again.
 */
#include "graphics/canvas_glyphset_record.h"

namespace {

// The fallback glyph every record starts with.
constexpr char16_t kFallbackFamily[] = u"Times New Roman";
constexpr float kFallbackSize = 8.0f;
constexpr char16_t kFallbackText[] = u"?";
constexpr float kFallbackExtent = 3.0f;

}  // namespace

Canvas_glyph_table& Canvas_glyph_table::operator=(const Canvas_glyph_table& other)
{
    if (this != &other) {
        m_map = other.m_map;
        // The index points into the map just given up, so it must go with it.
        m_index.clear();
    }
    return *this;
}

// The first lookup after a change, and ids outside the index.
const Canvas_glyph_define* Canvas_glyph_table::lookupSlow(std::int32_t id) const
{
    if (id >= 0 && id < kIndexedIds) {
        if (m_index.empty())
            buildIndex();
        return m_index[static_cast<std::size_t>(id)];
    }
    const Map& map = view();
    const auto it = map.find(id);
    return it != map.end() ? &it->second : nullptr;
}

void Canvas_glyph_table::buildIndex() const
{
    // Filled to full size even for an empty table, so lookupSlow does not take it for unbuilt and
    // build it again.
    m_index.assign(static_cast<std::size_t>(kIndexedIds), nullptr);
    for (const auto& [id, define] : view()) {
        // The map is sorted by id, so nothing after this can be indexed.
        if (id >= kIndexedIds)
            break;
        if (id >= 0)
            m_index[static_cast<std::size_t>(id)] = &define;
    }
}

Canvas_glyph_table::Map& Canvas_glyph_table::own()
{
    // Dropped before the caller can erase or add entries, which would leave it stale.
    m_index.clear();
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
    // Lets a table without a map be read and iterated as an empty one.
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
    if (const Canvas_glyph_define* define = set.m_glyphs.lookup(glyph_id))
        return *define;
    // Returned when the set lacks even the fallback, as a cleared table does; static, so the
    // reference stays valid.
    static const Canvas_glyph_define kEmpty;
    const Canvas_glyph_define* fallback = set.m_glyphs.lookup(kGlyphFallbackId);
    return fallback != nullptr ? *fallback : kEmpty;
}
