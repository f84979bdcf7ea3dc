/*
 * Builds chord symbol packets, places the symbol and turns its drawing into text a test can
 * compare. A case makes a packet with chordPacket, may add a string diagram to it with addDiagram,
 * and hands it to the bench's symbol call, which processes a new object at the given count. dumpOf
 * draws that object on a dump surface, and shownTexts and countLines then read the dump line by
 * line. Placing and drawing share the bench's context, so the canvas it points at is swapped just
 * for the time of a drawing.
 */
#include "tests/score_obj/chordsym_fixture.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/layout/score_draw_opts.h"
#include "score/values/score_pitch.h"
#include "tests/graphics/golden_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace chordsym_test {

namespace {

// Chord-symbol glyphs 191..199 and text accidentals 208..212, each shown as
// the one character given.
void addGlyphs(Canvas_glyphset& set)
{
    const std::pair<std::int32_t, const char16_t*> glyphs[] = {
        {191, u"b"}, {193, u"n"}, {194, u"#"}, {196, u"M"}, {197, u"-"}, {198, u"o"},
        {199, u"%"}, {208, u"f"}, {209, u"F"}, {210, u"N"}, {211, u"s"}, {212, u"S"},
    };
    for (const auto& [id, text] : glyphs) {
        Canvas_glyph_define g;
        g.m_glyph_id = id;
        g.m_glyph_text = text;
        g.m_font.m_font_family = u"Test Music";
        g.m_font.m_font_size = 20.0f;
        g.m_right_extent = kGlyphRight;
        g.m_above_extent = kGlyphAbove;
        g.m_below_extent = kGlyphBelow;
        g.m_y_offset = kGlyphY;
        set.m_glyphs[id] = g;
    }
}

}  // namespace

Core_packet chordPacket(std::int32_t root, const char16_t* label, std::int32_t over)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    EXPECT_EQ(packet.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(root)), kPacketOk);
    // A null label leaves the property unset, whereas an empty string is still written as a label.
    if (label != nullptr) {
        EXPECT_EQ(packet.setString(PROP_CHORD_LABEL, ustring(label)), kPacketOk);
    }
    if (over != 0) {
        EXPECT_EQ(packet.setEnumCode(PROP_CHORD_OVER, static_cast<std::uint16_t>(over)), kPacketOk);
    }
    return packet;
}

// The three lists run in parallel: entry i of each belongs to note i, so they must be filled
// together and in the same order.
void addDiagram(Core_packet& packet, std::initializer_list<Diagram_note> notes)
{
    std::vector<std::uint16_t> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::int8_t> fingerings;
    for (const Diagram_note& note : notes) {
        Score_pitch pitch;
        EXPECT_TRUE(pitch.parseName(note.pitch)) << "bad pitch in the case";
        pitches.push_back(pitch.toCode());
        strings.push_back(note.string);
        fingerings.push_back(note.fingering);
    }
    EXPECT_EQ(packet.setBool(PROP_SHOW_DIAGRAM, true), kPacketOk);
    EXPECT_EQ(packet.setUInt16Vector(PROP_PITCHES, pitches), kPacketOk);
    EXPECT_EQ(packet.setUInt8Vector(PROP_TAB_STRINGS, strings), kPacketOk);
    EXPECT_EQ(packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
}

Chordsym_bench::Chordsym_bench()
{
    addGlyphs(layout.m_glyphset);
    addGlyphs(layout.m_small_glyphset);
    ctx.m_part = &part;
}

std::unique_ptr<Score_obj_chordsym> Chordsym_bench::symbol(const Core_packet& packet, std::int32_t count)
{
    auto object = std::make_unique<Score_obj_chordsym>();
    object->m_rh_count = count;
    // Position is a bench member, so it is reset here to keep values of an earlier symbol out of
    // this one.
    position = TPosition_info{};
    position.m_count = count;
    position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
    object->process(ctx, packet, position);
    return object;
}

std::string Chordsym_bench::dumpOf(Score_object& object)
{
    return dumpDrawing([&](Canvas_output& surface) {
        ctx.m_canvas = &surface;
        object.draw(ctx, Score_draw_opts{});
        // Without this the context would go on pointing at the dump's surface after the drawing.
        ctx.m_canvas = &canvas;
    });
}

std::vector<Shown> shownTexts(const std::string& dump)
{
    std::vector<Shown> shown;
    std::istringstream in(dump);
    // The position is kept across lines because a text is shown where the last textPos line put
    // it; texts with no new position between them get the same x and y.
    float x = 0.0f;
    float y = 0.0f;
    for (std::string line; std::getline(in, line);) {
        float scale = 0.0f;
        if (std::sscanf(line.c_str(), " textPos (x=%f,y=%f,scale=%f)", &x, &y, &scale) == 3)
            continue;
        const std::string head = " showText ('";
        // The two characters cut from the end are the closing quote and bracket: " showText ('F')"
        // has 15 characters and the head 12, which leaves one, "F".
        if (line.rfind(head, 0) == 0 && line.size() >= head.size() + 2)
            shown.push_back(Shown{x, y, line.substr(head.size(), line.size() - head.size() - 2)});
    }
    return shown;
}

std::size_t countLines(const std::string& dump, const std::string& prefix)
{
    std::size_t count = 0;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
            ++count;
    }
    return count;
}

}  // namespace chordsym_test
