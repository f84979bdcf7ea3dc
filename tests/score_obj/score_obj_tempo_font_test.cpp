// The tempo font stand-in: its note characters and dot are the music font's
// metronome glyphs, everything else the text family, measured and drawn on
// the raster surface.
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/graphics/gfx_typeface.h"
#include "score/layout/score_layout.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kPixels = 4.0f;
constexpr float kSize = 8.0f;

class TempoFont : public testing::Test {
protected:
    void SetUp() override
    {
        // The private font files are registered first, because the lookup that follows decides
        // whether the tests run at all.
        addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
        const auto music = platform::gfx::matchFamilyStyle(kTempoMusicFamily, platform::gfx::FontStyle{});
        // A lookup can answer with a substitute family, so a match alone proves little and its
        // name is compared too. Skipping in SetUp keeps the test body from running: a machine
        // without the font reports skipped tests, not failures.
        if (!music || music->familyName() != kTempoMusicFamily)
            GTEST_SKIP() << "run tools/setup to install the music font";
    }

    Canvas_text_bounds measured(const char16_t* family, const ustring& text)
    {
        // Size, variant and weight are the same for every family, so two results differ only
        // through the family or the text.
        return surface.measureTextImage(surface.getStyleRef(Canvas_fontspec{family, u"", kSize, false, false}), text);
    }

    Source_data_folder data_folder;
    Canvas_resources resources;
    // Declared after the resources whose address it takes: members are destroyed in reverse order,
    // so the resources outlive the surface.
    Canvas_skia_win surface{&resources, nullptr, Canvas_device_rect{0, -100, 100, 0}, kPixels};
};

void expectSame(const Canvas_text_bounds& a, const Canvas_text_bounds& b)
{
    EXPECT_FLOAT_EQ(a.left, b.left);
    EXPECT_FLOAT_EQ(a.right, b.right);
    EXPECT_FLOAT_EQ(a.top, b.top);
    EXPECT_FLOAT_EQ(a.bottom, b.bottom);
}

}  // namespace

TEST(TempoFontMap, NoteCharactersAndDotOnly)
{
    struct Case {
        char16_t tempo;
        char16_t music;
    };
    // A music value of 0 means the character stays in the text family. The dot is character 64,
    // '@', while the full stop gives 0, so "72.5" keeps its decimal point as text. 'A' and 'G'
    // test both edges of the range B to F.
    const Case cases[] = {
        {u'B', 0xECA2}, {u'C', 0xECA3}, {u'D', 0xECA5}, {u'E', 0xECA7}, {u'F', 0xECA9}, {64, 0xECB7},
        {u'A', 0},      {u'G', 0},      {u'=', 0},      {u'6', 0},      {u'(', 0},      {u'.', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tempo));
        EXPECT_EQ(tempoMusicCharacter(c.tempo), c.music);
    }
}

TEST_F(TempoFont, NoteIsTheMusicGlyphAndTheRestTheTextFamily)
{
    const auto* music_family = u"Bravura";
    expectSame(measured(kTempoFontFamily, u"D"), measured(music_family, u"\uECA5"));
    expectSame(measured(kTempoFontFamily, u"@"), measured(music_family, u"\uECB7"));
    expectSame(measured(kTempoFontFamily, u"=60"), measured(kTempoTextFamily, u"=60"));
    // One string mixes both families here. The note and its dot must add width, so the mark has to
    // be wider than the same text without them.
    const Canvas_text_bounds mark = measured(kTempoFontFamily, u"(D@=60)");
    EXPECT_GT(mark.right - mark.left, measured(kTempoTextFamily, u"(=60)").right);
    EXPECT_NE(measured(kTempoFontFamily, u"D").right, measured(kTempoTextFamily, u"D").right)
        << "the letter D is not drawn";
}

TEST_F(TempoFont, LayoutTempoFontDrawsInk)
{
    Score_layout layout;
    Canvas_style_ref* ref = layout.selectTempoFont(surface);
    ASSERT_NE(ref, nullptr);
    surface.setScreenMode(false);
    surface.clearToColor(255, 255, 255);
    surface.setFillGrey(0.0f, 1.0f);
    surface.textPos(1.0f, 8.0f, 1.0f);
    surface.showTextString(ref, u"(D=60)");
    std::size_t dark = 0;
    auto& raster = surface.raster();
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            // The background is opaque white and the fill is black, so the red channel alone tells
            // ink from paper. Antialiased edge pixels count only when they are darker than half.
            const platform::gfx::Argb c = test_support::pixelAt(raster, x, y);
            dark += platform::gfx::alphaOf(c) > 0x80u && platform::gfx::redOf(c) < 0x80u ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50u);
}
