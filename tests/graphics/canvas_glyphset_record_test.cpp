/*
 * Checks that a table's lookup gives the same answer as a search of its map, first over a fixed
 * map with negative, small and large ids, then while a map is changed, copied, assigned, moved and
 * cleared. Font sizes serve as marks that tell entries apart, so a stale or shared entry shows up
 * as a wrong number. The second case is one running sequence in which later checks build on
 * earlier changes.
 */
#include "graphics/canvas_glyphset_record.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

Canvas_glyph_table::Map mapOf(std::initializer_list<std::pair<std::int32_t, float>> sizes)
{
    Canvas_glyph_table::Map map;
    for (const auto& [id, size] : sizes)
        map[id].m_font.m_font_size = size;
    return map;
}

// Gives -1 for an id without an entry, so no entry in these cases may use -1 as its size.
float sizeOf(const Canvas_glyph_table& table, std::int32_t id)
{
    const Canvas_glyph_define* define = table.lookup(id);
    return define != nullptr ? define->m_font.m_font_size : -1.0f;
}

}  // namespace

// Every id the index covers, its edges and the ids beyond it answer as find.
TEST(CanvasGlyphTable, LookupAnswersAsFind)
{
    const Canvas_glyph_table table(std::make_shared<const Canvas_glyph_table::Map>(
        mapOf({{-3, 1}, {0, 2}, {2, 3}, {511, 4}, {512, 5}, {70000, 6}})));
    for (const std::int32_t id : {-4, -3, -1, 0, 1, 2, 3, 510, 511, 512, 513, 70000, 70001}) {
        const auto found = table.find(id);
        const Canvas_glyph_define* expected = found != table.end() ? &found->second : nullptr;
        // Comparing addresses makes lookup return the very entry in the map that find reaches, not
        // an equal copy.
        EXPECT_EQ(table.lookup(id), expected) << "id " << id;
    }
    EXPECT_EQ(Canvas_glyph_table{}.lookup(2), nullptr);
}

// A change through the table, a copy's change, an assignment and a clear
// each leave lookups seeing the map as it is now.
TEST(CanvasGlyphTable, LookupFollowsChangesAndCopies)
{
    Canvas_glyph_table table;
    table[5].m_font.m_font_size = 1.0f;
    EXPECT_EQ(sizeOf(table, 5), 1.0f);
    EXPECT_EQ(sizeOf(table, 6), -1.0f);

    table[6].m_font.m_font_size = 2.0f;
    table.erase(5);
    EXPECT_EQ(sizeOf(table, 5), -1.0f);
    EXPECT_EQ(sizeOf(table, 6), 2.0f);

    Canvas_glyph_table copy = table;
    EXPECT_EQ(sizeOf(copy, 6), 2.0f);
    copy[6].m_font.m_font_size = 3.0f;
    copy.emplace(7, Canvas_glyph_define{});
    EXPECT_EQ(sizeOf(copy, 6), 3.0f);
    EXPECT_NE(copy.lookup(7), nullptr);
    EXPECT_EQ(sizeOf(table, 6), 2.0f) << "the original keeps its map";
    EXPECT_EQ(table.lookup(7), nullptr);

    for (auto& [id, define] : table.own())
        define.m_font.m_font_size += 10.0f;
    // The entry held 2, so a loop that writes through own() must leave lookup seeing 2 + 10 = 12.
    EXPECT_EQ(sizeOf(table, 6), 12.0f);

    table = copy;
    EXPECT_EQ(sizeOf(table, 6), 3.0f);
    Canvas_glyph_table moved = std::move(copy);
    EXPECT_EQ(sizeOf(moved, 6), 3.0f);
    table.clear();
    EXPECT_EQ(table.lookup(6), nullptr);
    EXPECT_EQ(sizeOf(moved, 6), 3.0f);
}
