/*
 * Adds rest glyphs and a canvas with discarded output to the bench, so that text and rests can be
 * laid out and drawn without a screen.
 */
#include "tests/score_obj/text_fixture.h"

#include "core/core_property_ids.h"
#include "core/core_schema.h"

#include <gtest/gtest.h>

namespace text_test {

namespace {

// Sizes scale with f, but the text border values don't: at 0.6 the dot height is 1.5 and the
// padding stays 0.2.
void addRestGlyphs(Canvas_glyphset& set, float f)
{
    for (std::int32_t id = 39; id <= 47; ++id) {
        Canvas_glyph_define g;
        g.m_glyph_id = id;
        g.m_glyph_text = u"r";
        g.m_font.m_font_family = u"Test Music";
        g.m_font.m_font_size = 20.0f;
        g.m_left_extent = kRestLeft * f;
        g.m_right_extent = kRestRight * f;
        g.m_above_extent = kRestAbove * f;
        g.m_below_extent = kRestBelow * f;
        g.m_x_to_center = kRestToCenter * f;
        g.m_x_to_right = kRestRight * f;
        set.m_glyphs[id] = g;
    }
    set.m_dot_y_from_line = 2.5f * f;
    set.m_text_border_padding = 0.2f;
    set.m_text_border_thickness = 0.5f;
}

}  // namespace

// The canvas takes sink.file, so the sink must be initialised before it.
Text_bench::Text_bench() : sink{std::fopen("/dev/null", "w")}, canvas(&resources, sink.file)
{
    addRestGlyphs(layout.m_glyphset, 1.0f);
    addRestGlyphs(layout.m_small_glyphset, 0.6f);
    canvas.setScreenMode(false);
    ctx.m_canvas = &canvas;
}

Text_bench::~Text_bench()
{
    // Runs before the members are destroyed, so the context never holds a dead canvas.
    ctx.m_canvas = nullptr;
}

Core_packet Text_bench::packet(std::int32_t type, const char16_t* text)
{
    Core_packet packet(type);
    // Null leaves the text property out; an empty string still sets it.
    if (text != nullptr) {
        EXPECT_EQ(packet.setString(PROP_SCORE_TEXT, ustring(text)), kPacketOk);
    }
    return packet;
}

}  // namespace text_test
