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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace signing_test {

constexpr int kSide = 200;
constexpr float kScale = 2.0f;
constexpr char16_t kClef[] = u"\uE050";
constexpr char16_t kNotehead[] = u"\uE0A4";

using Drawing = std::function<void(Canvas_output&)>;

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

void glyph(Canvas_output& c, const char16_t* text, float x, float y, float r, float g, float b)
{
    c.setFillColor(r, g, b, 1);
    Canvas_style_ref* ref = c.getStyleRef(musicFont(24));
    c.textPos(x, y, 1);
    c.showTextString(ref, text);
}

class Signature : public ::testing::Test {
protected:
    Canvas_resources resources;
    Canvas_skia_win measuring{&resources, nullptr, Canvas_device_rect{0, 0, 1, 1}, kScale};

    void TearDown() override { measuring.releaseStyleRefs(); }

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
        {"same line through a moved origin",
         [](Canvas_output& c) { line(c, 10, -10, 60, -10, 1); },
         [](Canvas_output& c) {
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
        {"glyph clipped",
         [](Canvas_output& c) { glyph(c, kClef, 30, -40, 0, 0, 0); },
         [](Canvas_output& c) {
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
    for (const Canvas_pixel_box& expected :
         {Canvas_pixel_box{0, 20, 180, 20}, Canvas_pixel_box{40, 80, 40, 120}, Canvas_pixel_box{100, 140, 120, 160}}) {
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
    struct Case {
        const char* name;
        Drawing draw;
    };
    const Case cases[] = {
        {"thin line", [](Canvas_output& c) { line(c, 10.3f, -10.7f, 80.1f, -40.2f, 0.3f); }},
        {"thick mitred corner",
         [](Canvas_output& c) {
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
             c.bezier(30, -10, 60, -90, 90, -50);
             c.fillstroke();
         }},
        {"ellipse", [](Canvas_output& c) {
             c.beginPath();
             c.ellipse(20.4f, -70.6f, 40.2f, 25.3f);
             c.fill();
         }},
        {"line begun without a move",
         [](Canvas_output& c) {
             c.setLineWidth(1);
             c.beginPath();
             c.lineTo(50, -50);
             c.stroke();
         }},
        {"ellipse then a relative line",
         [](Canvas_output& c) {
             c.setLineWidth(1);
             c.beginPath();
             c.ellipse(20, -70, 40, 25);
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
             c.textPos(15, -60, 1.7f);
             c.showTextString(ref, u"\uE0A4\uE050");
         }},
        {"turned glyph",
         [](Canvas_output& c) {
             Canvas_style_ref* ref = c.getStyleRef(musicFont(24));
             c.setFillColor(0, 0, 0, 1);
             c.textPos(50, -50, 1);
             c.setTextAngle(0.7f);
             c.showTextString(ref, kClef);
         }},
    };
    for (const Case& c : cases) {
        const std::vector<Canvas_signature_item> items = sign(c.draw);
        ASSERT_EQ(items.size(), 1u) << c.name;
        const Canvas_pixel_box& b = items[0].bounds;
        Canvas_skia_win raster(&resources, nullptr, Canvas_device_rect{0, 0, kSide, kSide}, kScale);
        raster.setDevicePixel(1.0f / kScale);
        raster.clearToColor(255, 255, 255);
        c.draw(raster);
        const std::uint32_t* pixels = raster.raster().pixels();
        int inked = 0, outside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if (pixels[y * kSide + x] == 0xFFFFFFFFu)
                    continue;
                ++inked;
                if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
                    ++outside;
            }
        EXPECT_GT(inked, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": bounds " << b.left << "," << b.top << " " << b.right << ","
                              << b.bottom;
    }
}

TEST_F(Signature, ScreenColoursLookedUpAgainAfterTheThemeChanges)
{
    constexpr std::int32_t kElement = 1;
    Canvas_signature signing(measuring, kScale);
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
            const char16_t text[] = {static_cast<char16_t>(u'a' + i % 26), static_cast<char16_t>(u'a' + i / 26 % 26),
                                     static_cast<char16_t>(u'a' + i / 676 % 26)};
            signing.markSectionNumber("text", static_cast<std::uint32_t>(i));
            signing.textPos(10, -20, 1);
            signing.showText(ref, text, 3);
            largest = std::max(largest, cache.size());
        }
        return signing.takeItems();
    };
    signTexts(kMostCachedTextBounds + 100);
    EXPECT_LE(largest, kMostCachedTextBounds);
    // A signing after the cache was emptied draws as one on a fresh cache.
    const std::vector<Canvas_signature_item> warm = signTexts(200);
    cache.clear();
    EXPECT_EQ(signTexts(200), warm);
}

}  // namespace signing_test
