// Music glyphs come from the program's own music font file, whatever fonts
// the system has. The case runs this program again under a font
// configuration made here that holds two text fonts of squares and no music
// font: fontconfig stands one of them in for the music font, and "Decoy
// Private", the one with a square on the music font's first private-use
// character, in for that character.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_canvas.h"
#include "tests/graphics/run_tool.h"
#include "tests/graphics/square_font.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "SCRIVO_MUSIC_FONT_CHILD";
constexpr char32_t kBraceCharacter = 0xE000;
constexpr float kSize = 40.0f;

Canvas_text_bounds inkOf(const gfx::Typeface& face, const std::u16string& text)
{
    const gfx::TextExtents extents = gfx::measureText(face, kSize, text);
    return Canvas_text_bounds{static_cast<float>(extents.ink.left), static_cast<float>(extents.ink.right),
                              static_cast<float>(-extents.ink.top), static_cast<float>(-extents.ink.bottom)};
}

void expectSame(const Canvas_text_bounds& a, const Canvas_text_bounds& b)
{
    EXPECT_FLOAT_EQ(a.left, b.left);
    EXPECT_FLOAT_EQ(a.right, b.right);
    EXPECT_FLOAT_EQ(a.top, b.top);
    EXPECT_FLOAT_EQ(a.bottom, b.bottom);
}

std::string familyOf(const gfx::TypefacePtr& face)
{
    return face ? face->familyName() : "none";
}

}  // namespace

// Not a test of its own (CTest leaves ...Child suites out): the body of the run below.
TEST(MusicFontChild, GlyphsComeFromTheProgramsFile)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by MusicFont.GlyphsComeFromTheProgramsFileWhateverFontsTheSystemHas";
    const gfx::TypefacePtr music =
        gfx::typefaceFromFile(graphicsDataFolder() / kFontsFolderName / (toUtf8(kMusicFontFamily) + ".otf"));
    ASSERT_NE(music, nullptr);
    // What fontconfig answers for the music font and its glyph here.
    const std::string music_family = toUtf8(kMusicFontFamily);
    ASSERT_NE(familyOf(gfx::matchFamilyStyle(music_family, {})), music_family);
    ASSERT_EQ(familyOf(gfx::matchFamilyStyleCharacter(music_family, {}, kBraceCharacter)), "Decoy Private");
    ASSERT_EQ(familyOf(gfx::matchFamilyStyleCharacter("Decoy Plain", {}, kBraceCharacter)), "Decoy Private");

    struct Case {
        const char* shows;
        const char16_t* family;
        std::u16string text;
        std::u16string music_text;  // empty: no ink
    };
    const Case cases[] = {
        {"the music font's brace", kMusicFontFamily, u"\uE000", u"\uE000"},
        {"a tempo mark's quarter note", kTempoFontFamily, u"D", u"\uECA5"},
        {"a private-use character of a text font that lacks it", u"Decoy Plain", u"A\uE000", u""},
    };
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{0, -100, 100, 0}, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{c.family, u"", kSize, false, false});
        Canvas_text_bounds measured = surface.measureTextImage(ref, c.text);
        if (c.music_text.empty()) {
            // Only the letter's square.
            expectSame(measured, surface.measureTextImage(ref, u"A"));
        } else {
            expectSame(measured, inkOf(*music, c.music_text));
        }
    }
}

TEST(MusicFont, GlyphsComeFromTheProgramsFileWhateverFontsTheSystemHas)
{
    if (!fs::exists(graphicsDataFolder() / kFontsFolderName / (toUtf8(kMusicFontFamily) + ".otf")))
        GTEST_SKIP() << "run tools/setup to install the music font";
    const fs::path folder = fs::temp_directory_path() / ("music-font-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "fonts");
    ASSERT_TRUE(writeSquareFont(folder / "fonts" / "decoy-plain.ttf", "Decoy Plain", {U'A'}));
    ASSERT_TRUE(writeSquareFont(folder / "fonts" / "decoy-private.ttf", "Decoy Private", {U'A', kBraceCharacter}));
    const fs::path config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (folder / "fonts").string()
                          << "</dir>\n  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
    std::string output;
    const bool passed = runTool({"env", "FONTCONFIG_FILE=" + config.string(), "XDG_CACHE_HOME=" + folder.string(),
                                 std::string(kChildVariable) + "=1", fs::read_symlink("/proc/self/exe").string(),
                                 "--gtest_filter=MusicFontChild.GlyphsComeFromTheProgramsFile"},
                                output);
    EXPECT_TRUE(passed) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    fs::remove_all(folder);
}
