// The signing surface: an item's hash follows what decides its pixels, and
// its bounds hold every pixel a raster surface inks for it.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_signature.h"
#include "graphics/canvas_skia_win.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace signing_test {

// Side of the raster in device pixels. At kScale it shows 100 units each way, and a unit y of -10
// lands on device row 20, which is why the drawings below keep x within 0..100 and y within
// -100..0.
constexpr int kSide = 200;
constexpr float kScale = 2.0f;
constexpr char16_t kClef[] = u"\uE050";
constexpr char16_t kNotehead[] = u"\uE0A4";

using Drawing = std::function<void(Canvas_output&)>;

// Tests that draw music glyphs skip themselves when the font file is not in the data folder, as
// their ink would then not be that of the expected glyphs.
bool haveMusicFont()
{
    return fs::exists(graphicsDataFolder() / kFontsFolderName / (toUtf8(kMusicFontFamily) + ".otf"));
}

Canvas_fontspec musicFont(float size)
{
    return Canvas_fontspec{kMusicFontFamily, u"", size, false, false};
}

void line(Canvas_output& c, float x0, float y0, float x1, float y1, float width)
{
    c.setLineWidth(width);
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
}

// The style is asked of the surface being drawn on, not kept from another one, so a signing
// surface knows the text by its style as well as by its reference.
void glyph(Canvas_output& c, const char16_t* text, float x, float y, float r, float g, float b)
{
    c.setFillColor(r, g, b, 1);
    Canvas_style_ref* ref = c.getStyleRef(musicFont(24));
    c.textPos(x, y, 1);
    c.showTextString(ref, text);
}

// Holds the one set of resources and the one measuring surface that every signing in a test
// shares. The measuring surface is given the address of the resources, so it must be declared
// after them: members are destroyed in reverse order, and it then goes first.
class Signature : public ::testing::Test {
protected:
    Canvas_resources resources;
    Canvas_skia_win measuring{&resources, nullptr, Canvas_device_rect{0, 0, 1, 1}, kScale};

    // Gives the style references back while both the measuring surface and its resources still
    // exist.
    void TearDown() override { measuring.releaseStyleRefs(); }

    // Runs a drawing on a signing surface of its own, so colours, options and scale set by one
    // drawing cannot reach the next. One device pixel is 1 / 2 = 0.5 units here; the raster in the
    // bounds test is set up with the same value, so that the two can be compared.
    std::vector<Canvas_signature_item> sign(const Drawing& draw)
    {
        Canvas_signature signing(measuring, kScale);
        signing.setDevicePixel(1.0f / kScale);
        draw(signing);
        return signing.takeItems();
    }
};

TEST_F(Signature, HashAndBoundsFollowWhatDecidesThePixels)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    // Two drawings and whether they should agree. Hash and bounds are judged apart, since a change
    // may alter the pixels without moving the box around them: a recoloured glyph keeps its bounds
    // but not its hash.
    struct Case {
        const char* name;
        Drawing before;
        Drawing after;
        bool same_hash;
        bool same_bounds;
    };
    const Case cases[] = {
        {"equal line", [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); }, true, true},
        {"moved line", [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) { line(c, 10, -30, 60, -30, 1); }, false, false},
        {"line moved by a hundredth", [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) { line(c, 10.01f, -10, 60.01f, -10, 1); }, false, true},
        {"wider line", [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) { line(c, 10, -10, 60, -10, 4); }, false, false},
        {"line on the origin thickened by a vertical scale",
         [](Canvas_output& c) {
             // The line lies on the moved origin, so the vertical scale leaves its place alone and
             // only thickens it: width 1 becomes 1 * 2 * 2 = 4 device pixels here and 1 * 3 * 2 =
             // 6 in the drawing after. A signature made from the unscaled width would miss the
             // change.
             c.saveState();
             c.translateOrigin(0, -10);
             c.applyScale(1, 2);
             line(c, 10, 0, 60, 0, 1);
             c.restoreState();
         },
         [](Canvas_output& c) {
             c.saveState();
             c.translateOrigin(0, -10);
             c.applyScale(1, 3);
             line(c, 10, 0, 60, 0, 1);
             c.restoreState();
         },
         false, false},
        {"same line through a moved origin", [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) {
             // The moved origin is added to the coordinates: (5, -5) + (5, -5) = (10, -10) and 5 +
             // 55 = 60, the same line as before. What counts is where the line ends up, not the
             // calls that took it there.
             c.saveState();
             c.translateOrigin(5, -5);
             line(c, 5, -5, 55, -5, 1);
             c.restoreState();
         },
         true, true},
        {"recoloured glyph", [](Canvas_output& c) { glyph(c, kNotehead, 30, -40, 0, 0, 0); },
         [](Canvas_output& c) { glyph(c, kNotehead, 30, -40, 0, 0, 1); }, false, true},
        {"changed glyph", [](Canvas_output& c) { glyph(c, kNotehead, 30, -40, 0, 0, 0); },
         [](Canvas_output& c) { glyph(c, kClef, 30, -40, 0, 0, 0); }, false, false},
        {"equal glyph", [](Canvas_output& c) { glyph(c, kClef, 30, -40, 0, 0, 0); },
         [](Canvas_output& c) { glyph(c, kClef, 30, -40, 0, 0, 0); }, true, true},
        {"glyph clipped", [](Canvas_output& c) { glyph(c, kClef, 30, -40, 0, 0, 0); },
         [](Canvas_output& c) {
             // The clip covers y from -38 to 0, device rows 0 to 76, while the glyph is placed at
             // row 80. Part of its ink is cut away, so both the hash and the bounds must change.
             c.saveState();
             c.setClippingRect(Canvas_rect{0, -38, 100, 38});
             glyph(c, kClef, 30, -40, 0, 0, 0);
             c.restoreState();
         },
         false, false},
        // The clip's lower edge at 75.2 or 75.8 device pixels: row 75, which
        // the clef inks, is cut off only by the first.
        {"glyph clip moved within a pixel",
         [](Canvas_output& c) {
             c.saveState();
             c.setClippingRect(Canvas_rect{0, -37.6f, 100, 37.6f});
             glyph(c, kClef, 30, -40, 0, 0, 0);
             c.restoreState();
         },
         [](Canvas_output& c) {
             // The edge moves from 75.2 to 75.8, inside the same pixel row, so the bounds in whole
             // pixels stay equal. The hash has to tell the two apart, which it could not do from
             // the rounded clip alone.
             c.saveState();
             c.setClippingRect(Canvas_rect{0, -37.9f, 100, 37.9f});
             glyph(c, kClef, 30, -40, 0, 0, 0);
             c.restoreState();
         },
         false, true},
    };
    for (const Case& c : cases) {
        const std::vector<Canvas_signature_item> a = sign(c.before);
        const std::vector<Canvas_signature_item> b = sign(c.after);
        // A drawing without section marks is signed as a single item, so the comparison can use
        // the first one. Asserting the size first also keeps the index within the vector.
        ASSERT_EQ(a.size(), 1u) << c.name;
        ASSERT_EQ(b.size(), 1u) << c.name;
        EXPECT_EQ(a[0].hash == b[0].hash, c.same_hash) << c.name;
        EXPECT_EQ(a[0].bounds == b[0].bounds, c.same_bounds) << c.name;
    }
}

TEST_F(Signature, SectionsSplitTheDrawingIntoItemsAndEmptyOnesAreLeftOut)
{
    const auto items = sign([](Canvas_output& c) {
        c.markSection("staff lines");
        line(c, 0, -10, 90, -10, 0.5f);
        c.markSectionNumber("object", 1);
        // Followed at once by another mark, so nothing is drawn under it. The same goes for object
        // 1, hence five marks but only three items.
        c.markSection("nothing drawn");
        c.markSectionNumber("object", 2);
        line(c, 20, -40, 20, -60, 1);
        c.markSectionNumber("object", 3);
        c.setFillColor(1, 0, 0, 1);
        c.fillRect(50, -80, 10, 10);
    });
    ASSERT_EQ(items.size(), 3u);
    // Each item's bounds: the line's, the stem's and the square's pixels.
    std::vector<Canvas_pixel_box> boxes;
    for (const auto& item : items)
        boxes.push_back(item.bounds);
    // Unit coordinates doubled, with y turned over: the line from (0, -10) to (90, -10) gives
    // 0..180 at row 20, the stem from y -40 to -60 gives rows 80 to 120, and the square at (50,
    // -80) gives 100..120 by 140..160.
    for (const Canvas_pixel_box& expected :
         {Canvas_pixel_box{0, 20, 180, 20}, Canvas_pixel_box{40, 80, 40, 120}, Canvas_pixel_box{100, 140, 120, 160}}) {
        // Bounds may be wider than the bare geometry, as they also take in line width and edge
        // pixels, but by no more than 12 pixels in all on each axis. Without that limit a box
        // around the whole canvas would pass. The items are searched rather than indexed, since
        // they do not come out in drawing order.
        const bool found = std::any_of(boxes.begin(), boxes.end(), [&](const Canvas_pixel_box& b) {
            return b.left <= expected.left && b.top <= expected.top && b.right >= expected.right &&
                   b.bottom >= expected.bottom && b.right - b.left <= expected.right - expected.left + 12 &&
                   b.bottom - b.top <= expected.bottom - expected.top + 12;
        });
        EXPECT_TRUE(found) << expected.left << "," << expected.top;
    }
}

TEST_F(Signature, BoundsHoldEveryPixelTheRasterInks)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    // Drawings picked for ink that is easy to underestimate: joins and caps that reach past the
    // points of the path, curves, scaled or turned text, and paths whose starting point is
    // implied.
    struct Case {
        const char* name;
        Drawing draw;
    };
    const Case cases[] = {
        {"thin line", [](Canvas_output& c) { line(c, 10.3f, -10.7f, 80.1f, -40.2f, 0.3f); }},
        {"thick mitred corner",
         [](Canvas_output& c) {
             // The two arms meet at a sharp angle, so the mitre reaches well beyond the corner
             // point at (50, -20). Bounds widened by half the line width alone would leave its tip
             // out.
             c.setOption(kOptionMiterJoins);
             c.setLineWidth(3);
             c.beginPath();
             c.moveTo(10, -80);
             c.lineTo(50, -20);
             c.lineTo(90, -80);
             c.stroke();
         }},
        {"round caps",
         [](Canvas_output& c) {
             c.setOption(kOptionRoundCaps);
             line(c, 20, -50, 70, -50, 6);
         }},
        {"curve",
         [](Canvas_output& c) {
             c.setLineWidth(1.5f);
             c.beginPath();
             c.moveTo(10, -50);
             // The control points at y -10 and -90 lie farther out than the curve itself. Larger
             // bounds are accepted here, as the test looks only for ink outside them.
             c.bezier(30, -10, 60, -90, 90, -50);
             c.fillstroke();
         }},
        {"ellipse",
         [](Canvas_output& c) {
             c.beginPath();
             c.ellipse(20.4f, -70.6f, 40.2f, 25.3f);
             c.fill();
         }},
        {"line begun without a move",
         [](Canvas_output& c) {
             c.setLineWidth(1);
             // No moveTo comes first, so the surface decides where the path starts. The signing
             // and the raster must decide alike, or the line would be inked outside the signed
             // bounds.
             c.beginPath();
             c.lineTo(50, -50);
             c.stroke();
         }},
        {"ellipse then a relative line",
         [](Canvas_output& c) {
             c.setLineWidth(1);
             c.beginPath();
             c.ellipse(20, -70, 40, 25);
             // Starts from whatever current point the ellipse leaves behind, so both surfaces have
             // to leave the same one.
             c.lineRel(30, 0);
             c.stroke();
         }},
        {"relative move on a new path",
         [](Canvas_output& c) {
             c.setLineWidth(1);
             c.beginPath();
             c.moveTo(80, -80);
             c.lineTo(90, -90);
             c.stroke();
             c.beginPath();
             // A relative move directly after beginPath depends on which current point, if any,
             // survives from the path before. Both strokes fall into one item, as no section is
             // marked between them, so the bounds must hold the two together.
             c.moveRel(10, -10);
             c.lineRel(20, 0);
             c.stroke();
         }},
        {"scaled and moved glyph",
         [](Canvas_output& c) {
             c.saveState();
             c.translateOrigin(12.5f, -30.25f);
             c.applyScale(1.5f, 1.5f);
             glyph(c, kClef, 10, -20, 0, 0, 0);
             c.restoreState();
         }},
        {"glyph text at a scale",
         [](Canvas_output& c) {
             Canvas_style_ref* ref = c.getStyleRef(musicFont(20));
             c.setFillColor(0, 0, 0, 1);
             // The scale of 1.7 comes with the text position, not from applyScale, so it must
             // enter the bounds by another way than in the case above.
             c.textPos(15, -60, 1.7f);
             c.showTextString(ref, u"\uE0A4\uE050");
         }},
        {"turned glyph",
         [](Canvas_output& c) {
             Canvas_style_ref* ref = c.getStyleRef(musicFont(24));
             c.setFillColor(0, 0, 0, 1);
             c.textPos(50, -50, 1);
             // Turning the text turns its box as well: the upright bounds of the glyph would not
             // cover the ink.
             c.setTextAngle(0.7f);
             c.showTextString(ref, kClef);
         }},
    };
    for (const Case& c : cases) {
        const std::vector<Canvas_signature_item> items = sign(c.draw);
        ASSERT_EQ(items.size(), 1u) << c.name;
        const Canvas_pixel_box& b = items[0].bounds;
        // A new raster for each case, as the options and line widths set by one drawing would
        // otherwise stay on for the next.
        Canvas_skia_win raster(&resources, nullptr, Canvas_device_rect{0, 0, kSide, kSide}, kScale);
        raster.setDevicePixel(1.0f / kScale);
        // The background is opaque white, so any pixel that differs from 0xFFFFFFFF counts as ink,
        // including the faint ones on smoothed edges. A drawing in white would go unnoticed.
        raster.clearToColor(255, 255, 255);
        c.draw(raster);
        const std::uint32_t* pixels = raster.raster().pixels();
        int inked = 0, outside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if (pixels[y * kSide + x] == 0xFFFFFFFFu)
                    continue;
                ++inked;
                // The right and bottom edges are exclusive: a box from 40 to 44 holds columns 40
                // to 43.
                if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
                    ++outside;
            }
        // Without this a drawing that inks nothing, or falls wholly off the raster, would pass the
        // next check for no reason.
        EXPECT_GT(inked, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": bounds " << b.left << "," << b.top << " " << b.right << "," << b.bottom;
    }
}

TEST_F(Signature, ScreenColoursLookedUpAgainAfterTheThemeChanges)
{
    constexpr std::int32_t kElement = 1;
    Canvas_signature signing(measuring, kScale);
    // The order matters: the theme is changed first, then the element colours are reset so that
    // they are looked up anew, and only then is the screen colour chosen. Without the reset the
    // second square could still be signed with the red found for the first.
    const auto square = [&](const Canvas_color& fill) {
        resources.setThemeColors(kElement, fill, fill);
        signing.resetOutelemColors();
        signing.markSection("square");
        signing.setScreenColor(kElement);
        signing.fillRect(10, -20, 10, 10);
    };
    square(Canvas_color{1, 0, 0, 1});
    square(Canvas_color{0, 0, 1, 1});
    const std::vector<Canvas_signature_item> items = signing.takeItems();
    // Both squares are marked with the same section name and cover the same pixels, yet they stay
    // two items, which then differ by colour alone.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].bounds, items[1].bounds);
    EXPECT_NE(items[0].hash, items[1].hash) << "a red and a blue square signed alike";
}

TEST_F(Signature, TextBoundsCacheStaysBoundedAndKeepsMeasuring)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    Canvas_text_bounds_cache cache;
    std::size_t largest = 0;
    const auto signTexts = [&](std::size_t count) {
        Canvas_signature signing(measuring, kScale, &cache);
        Canvas_style_ref* ref = signing.getStyleRef(musicFont(24));
        for (std::size_t i = 0; i < count; ++i) {
            // Counts in base 26 with the lowest letter first: 0 gives "aaa" and 27 gives "bba".
            // The texts stay distinct up to 26 * 26 * 26 = 17576, so each asks for an entry of its
            // own.
            const char16_t text[] = {static_cast<char16_t>(u'a' + i % 26), static_cast<char16_t>(u'a' + i / 26 % 26),
                                     static_cast<char16_t>(u'a' + i / 676 % 26)};
            signing.markSectionNumber("text", static_cast<std::uint32_t>(i));
            signing.textPos(10, -20, 1);
            // The length is passed along because the array has no terminating zero.
            signing.showText(ref, text, 3);
            // Sampled after every text: if the cache is emptied on the way, its size at the end
            // says nothing about how large it had grown.
            largest = std::max(largest, cache.size());
        }
        return signing.takeItems();
    };
    // Goes 100 texts past the limit, so that the cache has to give something up while a signing is
    // using it.
    signTexts(kMostCachedTextBounds + 100);
    EXPECT_LE(largest, kMostCachedTextBounds);
    // A signing after the cache was emptied draws as one on a fresh cache.
    const std::vector<Canvas_signature_item> warm = signTexts(200);
    cache.clear();
    EXPECT_EQ(signTexts(200), warm);
}

// Each signing keeps the hashes of its state (colours, line, scale) until
// the state changes: a stroke after any change signs as a fresh surface set
// up the same way signs it.
TEST_F(Signature, EachStrokeSignsAsOnAFreshSurfaceWhateverTheStateBefore)
{
    constexpr std::int32_t kRed = 1, kBlue = 2;
    resources.setThemeColors(kRed, Canvas_color{1, 0, 0, 1}, Canvas_color{1, 0, 0, 1});
    resources.setThemeColors(kBlue, Canvas_color{0, 0, 1, 1}, Canvas_color{0, 0, 1, 1});
    using Step = std::function<void(Canvas_output&)>;
    // The steps build on each other and their order is part of the test. Values are set, changed
    // and set back, so that a hash kept from the earlier value would show up if it were not
    // renewed.
    const std::vector<Step> steps = {
        // The themed colours made the elements' device colours.
        [](Canvas_output& c) { c.resetOutelemColors(); },
        [](Canvas_output& c) { c.setLineWidth(1); },
        [](Canvas_output& c) { c.setLineWidth(2); },
        [](Canvas_output& c) { c.setLineWidth(1); },
        [](Canvas_output& c) { c.setStrokeColor(1, 0, 0, 1); },
        [](Canvas_output& c) { c.setStrokeColor(0, 0, 1, 1); },
        [](Canvas_output& c) { c.setStrokeColor(1, 0, 0, 1); },
        [](Canvas_output& c) { c.setScreenColor(kBlue); },
        [](Canvas_output& c) { c.setScreenColor(kRed); },
        [](Canvas_output& c) { c.setScreenColor(kRed); },
        [](Canvas_output& c) { c.setScreenColor(kBlue); },
        [](Canvas_output& c) { c.setOption(kOptionRoundCaps); },
        [](Canvas_output& c) { c.setOption(kOptionSquareCaps); },
        [](Canvas_output& c) { c.setOption(kOptionButtCaps); },
        [](Canvas_output& c) { c.setOption(kOptionRoundJoins); },
        [](Canvas_output& c) { c.setOption(kOptionMiterJoins); },
        [](Canvas_output& c) { c.setAntialias(false); },
        [](Canvas_output& c) { c.setAntialias(true); },
        [](Canvas_output& c) {
            // The state saved here is restored by the next step, so the line between the two is
            // the only one drawn under the scale. The pair must stay together and in this order.
            c.saveState();
            c.applyScale(1, 2);
        },
        [](Canvas_output& c) { c.restoreState(); },
        [](Canvas_output& c) { c.setLineWidth(0.5f); },
    };
    // Each step's line lies apart from the others.
    const auto drawLine = [](Canvas_output& c, std::size_t i) {
        c.markSectionNumber("line", static_cast<std::uint32_t>(i));
        c.beginPath();
        c.moveTo(10, -4.0f * static_cast<float>(i) - 4);
        c.lineTo(60, -4.0f * static_cast<float>(i) - 6);
        c.stroke();
    };
    const std::vector<Canvas_signature_item> all = sign([&](Canvas_output& c) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i](c);
            drawLine(c, i);
        }
    });
    ASSERT_EQ(all.size(), steps.size());
    // Every step changes what its line looks like but the repeated ones.
    std::set<std::uint64_t> hashes;
    for (const Canvas_signature_item& item : all)
        hashes.insert(item.hash);
    // With 21 steps, at least 17 different hashes are asked for.
    EXPECT_GE(hashes.size(), steps.size() - 4);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Goes through the same steps up to this one but strokes only once, at the end, so no hash
        // can have been kept from an earlier stroke. All steps from the first are replayed because
        // later ones rely on state set before, such as the restore on its save.
        const std::vector<Canvas_signature_item> alone = sign([&](Canvas_output& c) {
            for (std::size_t j = 0; j <= i; ++j)
                steps[j](c);
            drawLine(c, i);
        });
        ASSERT_EQ(alone.size(), 1u);
        // Searched for instead of compared by index, because the items come out sorted. The whole
        // item must match, bounds as well as hash.
        EXPECT_TRUE(std::find(all.begin(), all.end(), alone[0]) != all.end()) << "step " << i;
    }
}

// A signing keeps the ink bounds of the texts it drew last: each of many
// texts, drawn among the others, signs as it does alone on a fresh surface
// with nothing kept.
TEST_F(Signature, EachTextAmongManySignsAsItDoesAlone)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    constexpr std::size_t kTexts = 300;
    const auto text = [](std::size_t i) {
        // Two letters are distinct up to 26 * 26 = 676, more than the 300 texts used: 0 gives "Aa"
        // and 27 gives "Bb". No text can thus be answered rightly by the bounds kept for another.
        return std::u16string{static_cast<char16_t>(u'A' + i % 26), static_cast<char16_t>(u'a' + i / 26 % 26)};
    };
    const auto drawText = [&](Canvas_output& c, std::size_t i) {
        c.markSectionNumber("text", static_cast<std::uint32_t>(i));
        // Two sizes in turn: the style asked for changes with every text.
        Canvas_style_ref* ref = c.getStyleRef(musicFont(i % 2 == 0 ? 12 : 16));
        // Ten texts to a row, 9 units apart, with rows 3 units apart: text 27 stands at x 5 + 7 *
        // 9 = 68 and y -8 - 2 * 3 = -14. The place depends only on the index, so a text drawn
        // alone lands where it does among the others.
        c.textPos(5.0f + static_cast<float>(i % 10) * 9.0f, -8.0f - static_cast<float>(i / 10) * 3.0f, 1);
        c.showTextString(ref, text(i));
    };
    Canvas_text_bounds_cache kept;
    // Does what sign does, but with a text bounds cache that the caller owns and can hand to
    // several signings.
    const auto signWithCache = [&](const Drawing& draw, Canvas_text_bounds_cache* cache) {
        Canvas_signature signing(measuring, kScale, cache);
        signing.setDevicePixel(1.0f / kScale);
        draw(signing);
        return signing.takeItems();
    };
    // The second pass starts with the bounds the first one left in the shared cache, so both a
    // cold and a used cache are compared with the fresh ones.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Canvas_signature_item> all = signWithCache(
            [&](Canvas_output& c) {
                for (std::size_t i = 0; i < kTexts; ++i)
                    drawText(c, i);
            },
            &kept);
        ASSERT_EQ(all.size(), kTexts);
        for (std::size_t i = 0; i < kTexts; ++i) {
            Canvas_text_bounds_cache fresh;
            const std::vector<Canvas_signature_item> alone =
                signWithCache([&](Canvas_output& c) { drawText(c, i); }, &fresh);
            ASSERT_EQ(alone.size(), 1u);
            EXPECT_TRUE(std::find(all.begin(), all.end(), alone[0]) != all.end()) << "text " << i << ", pass " << pass;
        }
    }
}

// A reference taken before the signing is known by its face until the
// signing asks for its style; from then on by the style, as on a surface
// that asked for it first.
TEST_F(Signature, ATextSignsByTheStyleItsReferenceWasLastKnownBy)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    // Taken from the measuring surface, so no signing surface has yet been asked for this style.
    Canvas_style_ref* before = measuring.getStyleRef(musicFont(24));
    const auto show = [](Canvas_output& c, Canvas_style_ref* ref, std::uint32_t n) {
        c.markSectionNumber("text", n);
        c.textPos(20, -20.0f - 40.0f * static_cast<float>(n), 1);
        c.showTextString(ref, kClef);
    };
    const std::vector<Canvas_signature_item> all = sign([&](Canvas_output& c) {
        // Must come before the next line: once the signing is asked for the same style, the
        // reference would be known by that style and no longer by its face.
        show(c, before, 0);
        show(c, c.getStyleRef(musicFont(24)), 1);
    });
    // The two halves are signed apart, each on a surface that sees only one way of getting the
    // reference. The numbers 0 and 1 put the texts at y -20 and -60, the same places as in the
    // joint drawing.
    const std::vector<Canvas_signature_item> by_face = sign([&](Canvas_output& c) { show(c, before, 0); });
    const std::vector<Canvas_signature_item> by_style =
        sign([&](Canvas_output& c) { show(c, c.getStyleRef(musicFont(24)), 1); });
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(by_face.size(), 1u);
    ASSERT_EQ(by_style.size(), 1u);
    EXPECT_TRUE(std::find(all.begin(), all.end(), by_face[0]) != all.end());
    EXPECT_TRUE(std::find(all.begin(), all.end(), by_style[0]) != all.end());
}

// The drawing's own measures of text, taken through the signing surface's
// caches, are the measuring surface's, also once the kept measures were
// emptied.
TEST_F(Signature, TextMeasuredThroughTheSigningIsTheMeasuringSurfacesMeasure)
{
    if (!haveMusicFont())
        GTEST_SKIP() << "run tools/setup to install the music font";
    Canvas_text_bounds_cache kept;
    for (int pass = 0; pass < 2; ++pass) {
        Canvas_signature signing(measuring, kScale, &kept);
        for (const float size : {12.0f, 24.0f}) {
            Canvas_style_ref* ref = signing.getStyleRef(musicFont(size));
            // The empty text is measured too, so having no ink must give the same bounds both
            // ways.
            for (const std::u16string& text : {std::u16string(kClef), std::u16string(kNotehead),
                                               std::u16string(u"\uE0A4\uE050"), std::u16string(u"")}) {
                const Canvas_text_bounds got = signing.measureTextImage(ref, text);
                const Canvas_text_bounds expected =
                    measuring.measureTextImage(measuring.getStyleRef(musicFont(size)), text);
                // Compared exactly, without a tolerance: a measure that went through the cache
                // must not be rounded or scaled on the way.
                EXPECT_EQ(got.left, expected.left);
                EXPECT_EQ(got.right, expected.right);
                EXPECT_EQ(got.top, expected.top);
                EXPECT_EQ(got.bottom, expected.bottom);
            }
        }
        // Emptied between the passes, so the second one has to measure everything anew and still
        // get the same numbers.
        kept.clear();
    }
}

// The items come out in their order whatever the order they were drawn in,
// equal ones included.
TEST_F(Signature, ItemsComeOutInOrderWhateverTheOrderDrawn)
{
    constexpr std::size_t kLines = 700;
    const auto drawLine = [](Canvas_output& c, std::size_t i) {
        c.markSectionNumber("line", static_cast<std::uint32_t>(i));
        // Every seventh line drawn twice over the one before.
        const std::size_t at = i % 7 == 0 && i > 0 ? i - 1 : i;
        c.setLineWidth(0.5f + static_cast<float>(at % 5));
        c.beginPath();
        c.moveTo(static_cast<float>(at % 40), -static_cast<float>(at / 40));
        c.lineTo(static_cast<float>(at % 40) + 3, -static_cast<float>(at / 40) - 2);
        c.stroke();
    };
    const std::vector<Canvas_signature_item> forwards = sign([&](Canvas_output& c) {
        for (std::size_t i = 0; i < kLines; ++i)
            drawLine(c, i);
    });
    const std::vector<Canvas_signature_item> backwards = sign([&](Canvas_output& c) {
        // Tests before it decrements, so the unsigned index runs from 699 down to 0 and stops
        // there without wrapping.
        for (std::size_t i = kLines; i-- > 0;)
            drawLine(c, i);
    });
    // Lines that repeat the one before are kept as items of their own, not merged.
    ASSERT_EQ(forwards.size(), kLines);
    EXPECT_TRUE(std::is_sorted(forwards.begin(), forwards.end()));
    EXPECT_EQ(forwards, backwards);
}

}  // namespace signing_test
