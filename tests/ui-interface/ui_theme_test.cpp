// Interface themes: the default laid down first, the named theme over it
// element by element, a score's packets last; colour lists of the wrong
// length, unknown elements and names that would leave the themes folder.
#include "ui-interface/ui_theme.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_resources.h"
#include "tests/support/packet_list_of.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Element ids, stored in packets as PROP_OUTPUT_ELEMENT and used again as the keys for
// findThemeColors.
constexpr std::uint16_t kPageBackground = 54;
constexpr std::uint16_t kTooltipBackground = 80;
constexpr std::uint16_t kControlLabel = 86;
// The colour expected where a packet has no usable stroke list.
constexpr Canvas_color kFallback{1.0F, 0.4F, 0.4F, 1.0F};

// Builds one colour packet. An empty list leaves its property out of the packet altogether, which
// is how the cases below get a missing stroke or fill; other lengths are written as given,
// including wrong ones.
Core_packet themeColor(std::uint16_t element, std::vector<float> stroke, std::vector<float> fill)
{
    Core_packet packet(PACKET_THEME_COLOR);
    packet.setEnumCode(PROP_OUTPUT_ELEMENT, element);
    if (!stroke.empty())
        packet.setFloatVector(PROP_STROKE_COLOR, stroke);
    if (!fill.empty())
        packet.setFloatVector(PROP_FILL_COLOR, fill);
    return packet;
}

// Gives each test its own temporary data folder with a small Default theme in it, and points the
// application's data folder there. That setting is shared by the whole process, so it is saved
// first and put back afterwards.
class ThemeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "scrivo-themes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The extra "Data" level keeps files written as "../name" inside the temporary folder,
        // where TearDown removes them.
        fs::create_directories(m_folder / "Data" / "Themes");
        // Must be read before the next line replaces it.
        m_saved_folder = appDataFolder();
        setAppDataFolder(utf8StringToWide((m_folder / "Data").string()));
        // The three elements have different colours, so a test can tell which of them a later
        // theme has changed. The tooltip fill with blue at 0.8 is the usual sign that Default is
        // still in force.
        writeTheme("Default", {themeColor(kPageBackground, {1, 1, 1, 1}, {1, 1, 1, 1}),
                               themeColor(kTooltipBackground, {0, 0, 0, 1}, {1, 1, 0.8F, 1}),
                               themeColor(kControlLabel, {0.2F, 0.2F, 0.2F, 1}, {0.1F, 0.1F, 0.1F, 1})});
    }
    void TearDown() override
    {
        setAppDataFolder(m_saved_folder);
        fs::remove_all(m_folder);
    }

    // Writes <folder>/<relative>.tpk, relative to the data folder's "Themes".
    void writeTheme(const std::string& relative, const std::vector<Core_packet>& packets)
    {
        // The extension is appended to the name as text, so ".." becomes a file called "...tpk"
        // inside Themes and not a step up.
        const fs::path path = m_folder / "Data" / "Themes" / (relative + ".tpk");
        // Needed for names with a folder in them, such as "sub/Evil".
        fs::create_directories(path.parent_path());
        Core_storage storage;
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(storage.writePacketFile(utf8StringToWide(path.string()), kStorageFormatXml, packetListOf(packets)));
    }

    fs::path m_folder;
    ustring m_saved_folder;
};

TEST_F(ThemeFolder, DefaultIsAppliedOnce)
{
    Canvas_resources theme;
    // The result counts the files applied. Asking for Default by name gives 1, so it is not laid
    // down a second time as the named theme.
    EXPECT_EQ(loadInterfaceTheme(nullptr, theme, u"Default"), 1);
    ASSERT_NE(theme.findThemeColors(kTooltipBackground), nullptr);
    EXPECT_EQ(theme.findThemeColors(kTooltipBackground)->m_fill, (Canvas_color{1, 1, 0.8F, 1}));
    EXPECT_TRUE(theme.themeName().empty()) << "the name is stored only with a score's packets";
}

TEST_F(ThemeFolder, NamedThemeOverridesOnlyWhatItNames)
{
    writeTheme("Sunny", {themeColor(kTooltipBackground, {0, 0, 1, 1}, {0, 0, 1, 0.5F})});
    Canvas_resources theme;
    // Two files this time: Default and then Sunny. Sunny names just the tooltip, so the page and
    // label colours checked below must still be those of Default.
    EXPECT_EQ(loadInterfaceTheme(nullptr, theme, u"Sunny"), 2);
    EXPECT_EQ(theme.findThemeColors(kTooltipBackground)->m_stroke, (Canvas_color{0, 0, 1, 1}));
    EXPECT_EQ(theme.findThemeColors(kTooltipBackground)->m_fill, (Canvas_color{0, 0, 1, 0.5F}));
    EXPECT_EQ(theme.findThemeColors(kPageBackground)->m_fill, (Canvas_color{1, 1, 1, 1}));
    EXPECT_EQ(theme.findThemeColors(kControlLabel)->m_stroke, (Canvas_color{0.2F, 0.2F, 0.2F, 1}));
}

TEST_F(ThemeFolder, MissingNamedThemeLeavesTheDefault)
{
    Canvas_resources theme;
    // A name without a file is not an error; the count stays at 1 for Default.
    EXPECT_EQ(loadInterfaceTheme(nullptr, theme, u"Nowhere"), 1);
    EXPECT_EQ(theme.findThemeColors(kTooltipBackground)->m_fill, (Canvas_color{1, 1, 0.8F, 1}));
}

// Each packet of a named theme, against the element's resulting stroke and fill.
TEST_F(ThemeFolder, ColourPacketsOfANamedTheme)
{
    struct Case {
        const char* what;
        std::vector<Core_packet> packets;
        Canvas_color stroke;
        Canvas_color fill;
    };
    // A list counts as a colour only with exactly 4 values. A bad or missing stroke becomes the
    // fallback, and a bad or missing fill copies the resulting stroke. So 3 stroke values and no
    // fill give the fallback twice, while 5 fill values beside a good green stroke give green
    // twice.
    const Case cases[] = {
        {"no fill takes the stroke",
         {themeColor(kTooltipBackground, {0.5F, 0.25F, 0, 1}, {})},
         {0.5F, 0.25F, 0, 1},
         {0.5F, 0.25F, 0, 1}},
        {"the later packet wins",
         {themeColor(kTooltipBackground, {1, 0, 0, 1}, {1, 0, 0, 1}),
          themeColor(kTooltipBackground, {0, 1, 0, 1}, {0, 0, 1, 1})},
         {0, 1, 0, 1},
         {0, 0, 1, 1}},
        {"3 values give the default", {themeColor(kTooltipBackground, {0, 1, 0}, {})}, kFallback, kFallback},
        {"5 fill values give the stroke",
         {themeColor(kTooltipBackground, {0, 1, 0, 1}, {1, 1, 1, 1, 1})},
         {0, 1, 0, 1},
         {0, 1, 0, 1}},
        {"no stroke and 4 fill values",
         {themeColor(kTooltipBackground, {}, {0, 0, 0, 0.5F})},
         kFallback,
         {0, 0, 0, 0.5F}},
    };
    for (const Case& c : cases) {
        // Overwrites the same file for each case; the new Canvas_resources below keeps colours of
        // the previous case from showing through.
        writeTheme("Case", c.packets);
        Canvas_resources theme;
        loadInterfaceTheme(nullptr, theme, u"Case");
        const Canvas_theme_colors* colors = theme.findThemeColors(kTooltipBackground);
        // Fatal, because the pointer is read on the next lines.
        ASSERT_NE(colors, nullptr) << c.what;
        EXPECT_EQ(colors->m_stroke, c.stroke) << c.what;
        EXPECT_EQ(colors->m_fill, c.fill) << c.what;
    }
}

TEST_F(ThemeFolder, PacketWithoutElementSetsDefaultElement)
{
    Core_packet packet(PACKET_THEME_COLOR);
    packet.setFloatVector(PROP_STROKE_COLOR, {0, 0, 1, 1});
    // The adjustment packet carries no values, so it also checks that an empty one does no harm to
    // the load.
    writeTheme("Bare", {packet, Core_packet(PACKET_THEME_ADJUSTMENT)});
    Canvas_resources theme;
    loadInterfaceTheme(nullptr, theme, u"Bare");
    // A packet that names no element is stored under id 1, and with no fill given it takes the
    // blue stroke for both.
    ASSERT_NE(theme.findThemeColors(1), nullptr);
    EXPECT_EQ(theme.findThemeColors(1)->m_fill, (Canvas_color{0, 0, 1, 1}));
}

TEST_F(ThemeFolder, ScorePacketsWinOverEveryFile)
{
    // The page background is set at three levels: 1 in Default, 0.9 in Sunny and 0.2 in the score.
    // The last one applied must be what remains.
    writeTheme("Sunny", {themeColor(kPageBackground, {0.9F, 0.9F, 0.5F, 1}, {0.9F, 0.9F, 0.5F, 1})});
    const Core_packet_list score =
        packetListOf({themeColor(kPageBackground, {0.2F, 0.3F, 0.4F, 1}, {0.2F, 0.3F, 0.4F, 1})});
    Canvas_resources theme;
    loadInterfaceTheme(&score, theme, u"Sunny");
    EXPECT_EQ(theme.findThemeColors(kPageBackground)->m_fill, (Canvas_color{0.2F, 0.3F, 0.4F, 1}));
    // Set here because score packets were passed; with nullptr in their place the name stays
    // empty.
    EXPECT_EQ(theme.themeName(), u"Sunny");
}

TEST_F(ThemeFolder, AdjustmentsStartAtZeroAndAbsentOnesKeepTheirValue)
{
    Core_packet both(PACKET_THEME_ADJUSTMENT);
    both.setFloat(PROP_IMAGE_BRIGHTNESS, 0.5F);
    both.setFloat(PROP_BUTTON_CONTRAST, -0.25F);
    // Replaces the Default written by SetUp, so this test has no colours at all.
    writeTheme("Default", {both});
    Core_packet image_only(PACKET_THEME_ADJUSTMENT);
    image_only.setFloat(PROP_IMAGE_CONTRAST, 0.75F);
    writeTheme("Bright", {image_only});

    Canvas_resources theme;
    // A leftover from an earlier theme, which the load has to clear.
    theme.themeAdjustments().m_button_brightness = 0.9F;
    loadInterfaceTheme(nullptr, theme, u"Bright");
    const Theme_adjustments& values = theme.themeAdjustments();
    // Comes from Default and survives because Bright gives just the contrast. An absent property
    // must leave the value alone and not set it to 0.
    EXPECT_EQ(values.m_image_brightness, 0.5F);
    EXPECT_EQ(values.m_image_contrast, 0.75F);
    EXPECT_EQ(values.m_button_brightness, 0.0F) << "reset before the default is applied";
    EXPECT_EQ(values.m_button_contrast, -0.25F);
}

// A name from the preferences that would reach outside the themes folder
// reads no file but the default.
TEST_F(ThemeFolder, NamesThatLeaveTheFolderGiveTheDefault)
{
    const Core_packet evil = themeColor(kTooltipBackground, {1, 0, 1, 1}, {1, 0, 1, 1});
    // These files really exist where the names would lead, so a loader that followed one would
    // find it, return 2 and turn the tooltip magenta.
    writeTheme("../Evil", {evil});
    writeTheme("sub/Evil", {evil});
    writeTheme("..", {evil});
    // The remaining names are bare separators and an empty string; they too must end with Default
    // alone.
    for (const ustring name : {u"../Evil", u"sub/Evil", u"sub\\Evil", u"..", u"/", u"\\", u""}) {
        Canvas_resources theme;
        EXPECT_EQ(loadInterfaceTheme(nullptr, theme, name), 1) << toUtf8(name);
        EXPECT_EQ(theme.findThemeColors(kTooltipBackground)->m_fill, (Canvas_color{1, 1, 0.8F, 1})) << toUtf8(name);
    }
}

TEST_F(ThemeFolder, UnreadableFilesApplyNothing)
{
    Canvas_resources theme;
    EXPECT_FALSE(applyThemeFile(theme, utf8StringToWide((m_folder / "none.tpk").string())));
    const fs::path garbage = m_folder / "garbage.tpk";
    std::FILE* file = std::fopen(garbage.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Stops in the middle of a tag, so the file can be opened but does not parse. The result of
    // applying it is left unchecked; what counts is that no colour was stored.
    std::fputs("<packetlist><packet type=", file);
    std::fclose(file);
    applyThemeFile(theme, utf8StringToWide(garbage.string()));
    EXPECT_EQ(theme.findThemeColors(kTooltipBackground), nullptr);
}

TEST(ColorForId, UnknownElementGivesClearColourAndKeepsIt)
{
    Ui_test_canvas canvas;
    // The arguments are the stroke and then the fill; colorForId returns the fill, and the stroke
    // is reached through themeColorsForId.
    canvas.resources()->setThemeColors(kTooltipBackground, Canvas_color{0, 0, 0, 1}, Canvas_color{1, 1, 0.8F, 1});
    EXPECT_EQ(canvas.colorForId(kTooltipBackground), (Canvas_color{1, 1, 0.8F, 1}));
    EXPECT_EQ(canvas.themeColorsForId(kTooltipBackground).m_stroke, (Canvas_color{0, 0, 0, 1}));

    // Has to come before colorForId(77): findThemeColors merely looks, while colorForId stores a
    // clear entry for an unknown id.
    EXPECT_EQ(canvas.resources()->findThemeColors(77), nullptr);
    EXPECT_EQ(canvas.colorForId(77), (Canvas_color{0, 0, 0, 0}));
    ASSERT_NE(canvas.resources()->findThemeColors(77), nullptr) << "the entry is inserted";
    EXPECT_EQ(canvas.resources()->findThemeColors(77)->m_stroke, (Canvas_color{0, 0, 0, 0}));
}

// The shipped themes load through the same path: Dark over Default.
TEST(ShippedThemeLoad, DarkKeepsTheDefaultPage)
{
    const ustring saved = appDataFolder();
    setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U);
    Canvas_resources theme;
    EXPECT_EQ(loadInterfaceTheme(nullptr, theme, u"Dark"), 2);
    // Put back right after the load and ahead of the checks; the colours are in memory by then,
    // and no fatal check stands in between to skip this.
    setAppDataFolder(saved);
    // Dark does not change the page, so the white comes from Default.
    EXPECT_EQ(theme.findThemeColors(kPageBackground)->m_fill, (Canvas_color{1, 1, 1, 1}));
    EXPECT_NE(theme.findThemeColors(kTooltipBackground)->m_fill, (Canvas_color{1, 1, 0.88F, 1}));
    // Ids start at 1 and the count itself is a valid id, hence the inclusive end. The two themes
    // together must cover the whole range.
    for (std::int32_t element = 1; element <= kOutputElementCount; ++element)
        EXPECT_NE(theme.findThemeColors(element), nullptr) << element;
}

}  // namespace
