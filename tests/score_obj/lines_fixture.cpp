/*
 * Prepares a layout with octave and trill glyphs of known size and a three-measure system for
 * lines that span a region. A case builds a region, attaches a connector to it and may add notes
 * to the measures. The first marker is stored because both the measures and xAt count from it, so
 * a bench may begin at another measure and keep the same x positions.
 */
#include "tests/score_obj/lines_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyphset_record.h"
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

namespace lines_test {

namespace {

// The width serves as right extent and as x to right alike, and the left extent is not set.
void addGlyph(Canvas_glyphset& set, std::int32_t id, const char16_t* text, float width, float height, float depth)
{
    Canvas_glyph_define glyph;
    glyph.m_glyph_id = id;
    glyph.m_glyph_text = text;
    glyph.m_font.m_font_family = u"Bravura";
    glyph.m_font.m_font_size = 20.0f;
    glyph.m_right_extent = width;
    glyph.m_x_to_right = width;
    glyph.m_above_extent = height;
    glyph.m_below_extent = depth;
    set.m_glyphs[id] = glyph;
}

}  // namespace

Lines_bench::Lines_bench(std::uint32_t first) : first_marker(first)
{
    layout.m_space_height = kSpace;
    Canvas_glyphset& set = layout.m_glyphset;
    set.m_staffline_thickness = 0.5f;
    set.m_slide_thickness = 0.75f;
    addGlyph(set, ENUM_GLYPH_ID_8VA, u"\uE511", kOctaveGlyphWidth, kOctaveGlyphHeight, 0.2f);
    addGlyph(set, ENUM_GLYPH_ID_8VB, u"\uE51C", kOctaveGlyphWidth, kOctaveGlyphHeight, 0.2f);
    addGlyph(set, ENUM_GLYPH_ID_15MA, u"\uE514", kOctaveGlyphWidth, kOctaveGlyphHeight, 0.2f);
    addGlyph(set, ENUM_GLYPH_ID_15MB, u"\uE51D", kOctaveGlyphWidth, kOctaveGlyphHeight, 0.2f);
    addGlyph(set, ENUM_GLYPH_ID_TRNM, u"\uE566", kTrillGlyphWidth, kTrillGlyphHeight, kTrillGlyphDepth);
    // This text holds two characters but is one glyph under one id; its size is the plain trill's,
    // since the metrics come from the constants and not from the text.
    addGlyph(set, ENUM_GLYPH_ID_TRSH, u"\uE566\uE262", kTrillGlyphWidth, kTrillGlyphHeight, kTrillGlyphDepth);
    addGlyph(set, ENUM_GLYPH_ID_TRNT, u"\uE566\uE261", kTrillGlyphWidth, kTrillGlyphHeight, kTrillGlyphDepth);
    addGlyph(set, ENUM_GLYPH_ID_TRFL, u"\uE566\uE260", kTrillGlyphWidth, kTrillGlyphHeight, kTrillGlyphDepth);

    line_test::addMeasureRow(system, 1, first_marker, kSpace);

    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_staff_idx = 0;
}

float Lines_bench::xAt(std::uint32_t marker, float count) const
{
    // With the first marker at 11, measure 13 and count 1 give 10 + 200 + 25 = 235.
    return 10.0f + 100.0f * static_cast<float>(marker - first_marker) + 25.0f * count;
}

TRegion_pair Lines_bench::region(std::int32_t packet_type, Score_pos start, Score_pos end, std::int32_t side) const
{
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_objnum = 40;
    region.m_staff_side = side;
    region.m_start_pkt = Core_packet(packet_type);
    // Start and end packets carry the type and nothing else, so a case that needs properties sets
    // them on the returned region.
    region.m_end_pkt = Core_packet(packet_type);
    return region;
}

void Lines_bench::attachOwned(Score_connector& line, const TRegion_pair& region)
{
    // A refusal marks the test as failed but does not stop it, so the template that calls this
    // still hands the line to the system.
    EXPECT_TRUE(line.attachToFrame(system, 0, region));
}

void Lines_bench::addNote(std::uint32_t marker, std::int32_t count)
{
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    // A failed assertion leaves just this function; the calling test runs on without the note.
    ASSERT_NE(frame, nullptr);
    frame->m_boxes[0].m_objects.push_back(std::make_unique<Anchor_note>(count));
}

}  // namespace lines_test
