/*
 * Fills the chord bench's glyph set with one-character glyphs of fixed sizes, so that expected
 * positions can be worked out by hand. The constructor stores each glyph under the id it carries
 * and then adds offsets to the few that have them. Between process calls, freshPosition clears the
 * shared position record.
 */
#include "tests/score_obj/signs_fixture.h"

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_glyphset_record.h"

namespace signs_test {

namespace {

Canvas_glyph_define glyph(std::int32_t id, const char16_t* text, float right, float above, float below)
{
    Canvas_glyph_define g;
    g.m_glyph_id = id;
    g.m_glyph_text = text;
    g.m_font.m_font_family = u"Test Music";
    g.m_font.m_font_size = 20.0f;
    g.m_left_extent = 1.0f;
    g.m_right_extent = right;
    g.m_above_extent = above;
    g.m_below_extent = below;
    g.m_x_to_right = right;
    return g;
}

}  // namespace

Signs_bench::Signs_bench()
{
    auto& glyphs = layout.m_glyphset.m_glyphs;
    const char16_t* headers[] = {u"G", u"G8", u"Gv", u"G15", u"C", u"F", u"Fv", u"P", u"K", u"T"};
    const char16_t* minis[] = {u"g", u"g8", u"gv", u"g15", u"c", u"f", u"fv", u"p", u"k", u"t"};
    // Header and mini of a clef lie ten ids apart: i = 5 puts "F" at 8 and "f" at 18.
    for (std::int32_t i = 0; i < 10; ++i) {
        glyphs[3 + i] = glyph(3 + i, headers[i], 12, 15, 15);
        glyphs[13 + i] = glyph(13 + i, minis[i], 8, 10, 10);
    }
    // Has to follow the loop, which assigns whole glyphs and would reset the offsets.
    glyphs[8].m_x_offset = kClefXOffset;
    glyphs[8].m_y_offset = kClefYOffset;

    glyphs[79] = glyph(79, u"c", 10, 5, 5);
    glyphs[80] = glyph(80, u"C", 10, 5, 5);
    const char16_t* digits[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    for (std::int32_t d = 0; d < 10; ++d)
        glyphs[81 + d] = glyph(81 + d, digits[d], 6, 5, 0);
    glyphs[91] = glyph(91, u"+", 4, 5, 0);
    glyphs[92] = glyph(92, u"+", 5, 2.5f, 2.5f);

    glyphs[59] = glyph(59, u"n", 3, 7, 7);
    glyphs[60] = glyph(60, u"b", 4, 7, 3);
    glyphs[61] = glyph(61, u"#", 5, 6, 6);
    glyphs[61].m_x_offset = kSharpXOffset;
    glyphs[61].m_y_offset = kSharpYOffset;
}

// Reuses one record, so a reference from an earlier call sees the reset too.
TPosition_info& Signs_bench::freshPosition(float left_space)
{
    position = TPosition_info{};
    position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    position.m_left_space = left_space;
    return position;
}

}  // namespace signs_test
