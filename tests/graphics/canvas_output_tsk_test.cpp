/*
 * Pins down the exact text that the dump surface writes for drawing calls. The golden cases run a
 * list of calls on a fresh surface through dumpDrawing and compare the whole dump with a stored
 * one by name, so adding, dropping or reordering a call changes the expected text. The later cases
 * state single rules of the format inline: how text is quoted, when a line is indented and how
 * lines are counted.
 */
#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "tests/graphics/golden_dump.h"

#include <gtest/gtest.h>

namespace {

const Canvas_fontspec kSerif{u"Liberation Serif", u"", 12, false, false};

TEST(TextDumpGolden, PathCalls)
{
    EXPECT_TRUE(matchesGolden("path_calls", dumpDrawing([](Canvas_output& out) {
                                  // Stands before beginPath, so its line is not indented, while
                                  // the moveTo after beginPath gets one more space.
                                  out.moveTo(1, 2);
                                  out.beginPath();
                                  out.moveTo(0, 0);
                                  out.lineTo(10, 0);
                                  out.lineRel(0, 5.5f);
                                  out.moveRel(-1, -1);
                                  out.bezier(1, 2, 3, 4, 5, 6);
                                  out.bezierQuad(7, 8, 9, 10);
                                  out.lineTo3(1, 1, 2, 2, 3, 3);
                                  out.closePath();
                                  out.moveTo(4, 4);
                                  out.beginPath();
                                  out.rectangle(0, 0, 20, 10);
                                  out.rectangle(Canvas_rect{1, 2, 3, 4});
                                  out.ellipse(0, 0, 4, 2);
                                  out.fillstroke();
                                  // The sizes try the number format at both ends. 123456789 has
                                  // more digits than a float keeps and is stored as 123456792.
                                  out.fillRect(0.25f, 0.5f, 1e-5f, 123456789.0f);
                                  out.moveTo(0, 0);
                                  out.setLineWidth(0.75f);
                                  out.setOption(kOptionRoundCaps);
                                  out.setOption(kOptionBevelJoins);
                                  out.setAntialias(true);
                                  out.stroke();
                                  out.fill();
                              })));
}

TEST(TextDumpGolden, StateAndTransforms)
{
    EXPECT_TRUE(matchesGolden("state_and_transforms", dumpDrawing([](Canvas_output& out) {
                                  out.markSectionNumber("layout", 3);
                                  out.markSection("Full score");
                                  out.saveState();
                                  out.translateOrigin(36, -72);
                                  out.applyScale(2, 2);
                                  out.setClippingRect(Canvas_rect{0, 0, 10, 10});
                                  out.restoreState();
                                  // The page's far edge in y becomes the origin, 0 + 842, and the
                                  // scale 4 turns into a drawing scale of 1 / 4.
                                  out.applyPageTransform(Canvas_rect{0, 0, 595, 842}, 4);
                                  out.resetOutelemColors();
                                  out.setScreenColor(3);
                                  out.clearToColor(1, 2, 3);
                                  out.setIndexedColor(1, Canvas_color{1, 0, 0, 1});
                                  out.fillRectIndexed(1, 0, 0, 1, 1);
                                  // The image is null, so the surface has to get by without
                                  // reading any picture.
                                  out.drawImage(0, 0, 1, 1, nullptr);
                                  out.yieldTime();
                              })));
}

TEST(TextDumpGolden, TextAndGlyphs)
{
    EXPECT_TRUE(matchesGolden("text_and_glyphs", dumpDrawing([](Canvas_output& out) {
                                  Canvas_style_ref* ref = out.getStyleRef(kSerif);
                                  // Asking again for an equal font must return the same reference,
                                  // not a second one for the same style.
                                  EXPECT_EQ(ref, out.getStyleRef(kSerif));
                                  out.textPos(10, 20, 1.5f);
                                  out.showTextString(ref, u"Allegro");
                                  // A lone character outside ASCII is written as its code, but the
                                  // same character with another beside it is written as quoted
                                  // text. The next two calls set these forms side by side, and the
                                  // private-use character after them is again a lone one.
                                  out.showTextString(ref, u"\u00e9");
                                  out.showTextString(ref, u"\u00e9!");
                                  out.showTextString(ref, u"\ue050");
                                  Canvas_text_bounds bounds = out.measureTextImage(ref, u"abc");
                                  EXPECT_EQ(bounds.left, 0);
                                  // The measure follows from the font size and not from real
                                  // glyphs: three characters of size 12 make 36 across, and the
                                  // top is 12 above the baseline. The dump therefore does not
                                  // depend on the fonts of the machine.
                                  EXPECT_EQ(bounds.right, 36);
                                  EXPECT_EQ(bounds.top, 12);
                                  EXPECT_EQ(bounds.bottom, 0);
                                  Canvas_glyph_define clef;
                                  clef.m_glyph_text.assign(1, u'\ue050');
                                  // The glyph carries its own font and offsets, so showGlyph takes
                                  // no style reference, and the serif one above plays no part in
                                  // the call.
                                  clef.m_font = Canvas_fontspec{u"Bravura", u"", 20, false, false};
                                  clef.m_x_offset = 1;
                                  clef.m_y_offset = -2;
                                  out.showGlyph(100, 50, clef, 2);
                                  out.releaseStyleRefs();
                              })));
}

TEST(TextDumpGolden, ObjectColours)
{
    EXPECT_TRUE(matchesGolden("object_colours", dumpDrawing([](Canvas_output& out) {
                                  Canvas_draw_flags flags;
                                  out.drawInit(flags);
                                  out.setElementColor(kElementSequenceNote);
                                  out.setStrokeColor8(255, 0, 0, 0.5f);
                                  out.setFillColorRGBA(Canvas_color{0, 0.5f, 1, 1});
                                  // Pick mode is turned on midway, so the same flags go through
                                  // drawInit once for real colors and once for pick colors. The
                                  // 300 below is then painted as an id, with green 1 and blue 44,
                                  // since 1 * 256 + 44 is 300.
                                  out.setPickMode(true);
                                  out.drawInit(flags);
                                  out.setColorRGB24(300);
                              })));
}

TEST(TextDump, WritesOneCodedLineForALoneNonAsciiCharacter)
{
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.showTextWithFont(kSerif, u"\u00e9"); }),
              " getStyleRef\n showText (0x00e9)\n");
    // With a second character the text goes out quoted and in UTF-8, where the accented letter
    // takes the two bytes c3 a9.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) { out.showTextWithFont(kSerif, u"\u00e9!"); }),
              " getStyleRef\n showText ('\xc3\xa9!')\n");
}

TEST(TextDump, IndentsMoveToOnlyWhileAPathIsOpen)
{
    // The fill ends the path, so the first moveTo is indented by two spaces and the second by one,
    // like the other calls.
    EXPECT_EQ(dumpDrawing([](Canvas_output& out) {
                  out.beginPath();
                  out.moveTo(1, 2);
                  out.fill();
                  out.moveTo(3, 4);
              }),
              " beginPath\n  moveTo (x=1,y=2)\n fill\n moveTo (x=3,y=4)\n");
}

TEST(TextDump, CountsTheLinesItWrites)
{
    // The stream sets buffer and size when it is flushed or closed. They must not be read before
    // fclose, and the buffer then belongs to the caller, who frees it.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    ASSERT_NE(file, nullptr);
    std::uint32_t count = 0;
    {
        // The inner block destroys the surface before the file is closed, so the surface never
        // outlives the stream it writes to.
        Canvas_resources resources;
        Canvas_output_tsk surface(&resources, file);
        surface.lineTo3(1, 2, 3, 4, 5, 6);
        surface.drawImageNatural(0, 0, nullptr);
        surface.markSection("x");
        surface.getStyleRef(kSerif);
        surface.releaseStyleRefs();
        // Read after the references are released, as the count has to include what that call
        // writes.
        count = surface.lineCount();
        // Releasing through the surface must also empty the shared resources, which hold the
        // references.
        EXPECT_EQ(resources.styleRefCount(), 0u);
    }
    std::fclose(file);
    const std::string text(buffer, size);
    std::free(buffer);
    // Five calls give six lines, so the count is one of lines and not of calls. The next check
    // compares it with the line breaks really in the text.
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')), count);
}

}  // namespace
