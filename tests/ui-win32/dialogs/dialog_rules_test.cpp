// The dialog layer's rules that need no window: value exchange, templates,
// the in-place edit box's font, the menu palette and item sizes, the file
// dialog's patterns, the file target's filter and one-line editing.
#include "graphics/canvas_fonts.h"
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "ui-win32/dialogs/edit_line.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/interface_view_commands.h"
#include "ui-win32/dialogs/qeltextedit.h"

#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace win = platform::window;

TEST(DialogExchange, FloatTextsFollowTheReadRule)
{
    struct Case {
        const char16_t* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {u"0", true, 0},    {u"0x", false, 0},    {u"  12.5\t", true, 12.5}, {u"\t-3", true, -3},
        {u"0.0", true, 0},  {u"-0", false, 0},    {u".0", false, 0},         {u"", false, 0},
        {u"   ", false, 0}, {u"1e3", true, 1000}, {u"1e", false, 0},         {u"2.5cm", false, 0},
        {u"+4", true, 4},   {u"1 2", false, 0},   {u"inf", false, 0},        {u"0x10", false, 0},
    };
    for (const Case& c : cases) {
        double value = -77;
        EXPECT_EQ(parseDialogFloat(c.text, value), c.accepted) << toUtf8(c.text);
        EXPECT_EQ(value, c.accepted ? c.value : -77) << toUtf8(c.text) << ": a refused text leaves the field";
    }
}

TEST(DialogTemplates, ShippedTemplatesHoldTheMessageBoxes)
{
    std::map<std::int32_t, Dialog_template> table;
    ustring error;
    ASSERT_TRUE(readDialogTemplates(SCRIVO_RESOURCES_FOLDER_U u"/Dialogs/templates.xml", table, error))
        << toUtf8(error);
    ASSERT_EQ(table.count(154), 1u);
    const Dialog_template& box = table.at(154);
    EXPECT_EQ(box.caption, u"Message");
    EXPECT_EQ(box.width, 244);
    EXPECT_EQ(box.height, 71);
    ASSERT_EQ(box.controls.size(), 5u);
    EXPECT_EQ(box.controls[0].id, 4084);
    EXPECT_EQ(box.controls[0].align, u"centre");
    EXPECT_EQ(box.controls[4].id, 2);
    EXPECT_FALSE(box.controls[4].visible);
    EXPECT_EQ(table.at(142).controls[0].kind, Control_kind::default_button);
    EXPECT_EQ(table.at(198).controls[2].text, u"Visit Download Page");
}

TEST(DialogTemplates, BrokenFilesAreRefusedWithAReason)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-dialog-templates-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no root", "<dialogs/>"},
        {"no size", "<templates><dialog id=\"1\"/></templates>"},
        {"control without place",
         "<templates><dialog id=\"1\" w=\"9\" h=\"9\"><button id=\"3\"/></dialog></templates>"},
        {"huge place", "<templates><dialog id=\"1\" w=\"9\" h=\"9\"><button id=\"3\" x=\"1\" y=\"1\" w=\"99999\" "
                       "h=\"1\"/></dialog></templates>"},
        {"negative size", "<templates><dialog id=\"1\" w=\"-5\" h=\"9\"/></templates>"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = folder / "t.xml";
        std::ofstream(file) << c.text;
        std::map<std::int32_t, Dialog_template> table;
        ustring error;
        EXPECT_FALSE(readDialogTemplates(utf8StringToWide(file.string()), table, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::filesystem::remove_all(folder);
}

TEST(TextEditFont, FamiliesSizesAndWeightsAsTheBoxBuildsThem)
{
    ASSERT_STREQ(reinterpret_cast<const char*>(fontSubstitute(u"Baskerville")),
                 reinterpret_cast<const char*>(u"Palatino Linotype"));
    EXPECT_EQ(ustring(fontSubstitute(u"Lucida Grande")), u"Lucida Sans Unicode");
    EXPECT_EQ(fontSubstitute(u"baskerville"), nullptr) << "exact, case-sensitive";
    EXPECT_EQ(fontSubstitute(u"Nothing Like It"), nullptr);

    struct Case {
        Text_edit_font font;
        float zoom;
        const char16_t* face;
        std::int32_t points, height, weight;
        bool italic;
    };
    const Case cases[] = {
        {{u"Baskerville", u"", 12, false, false}, 1, u"Palatino Linotype", 9, -12, 400, false},
        {{u"No Such Family 42", u"", 12, false, false}, 1, u"Times New Roman", 9, -12, 400, false},
        {{u"DejaVu Sans", u"Bold Italic", 10, false, false}, 2, u"DejaVu Sans", 15, -20, 700, true},
        {{u"DejaVu Sans", u"Italic", 14, true, false}, 1, u"DejaVu Sans", 11, -15, 700, true},
        // 2 x 1.25 x 0.75 = 1.875 rounds to 2; 0.5 x 0.75 x 1 = 0.375 rounds to 0.
        {{u"DejaVu Sans", u"Bold", 2, false, false}, 1.25f, u"DejaVu Sans", 2, -3, 700, false},
        {{u"DejaVu Sans", u"", 0.5f, false, true}, 1, u"DejaVu Sans", 0, 0, 400, true},
    };
    for (const Case& c : cases) {
        const Text_edit_logfont f = buildTextEditFont(c.font, c.zoom, {});
        EXPECT_EQ(f.face, c.face) << toUtf8(c.font.family);
        EXPECT_EQ(f.point_size, c.points) << toUtf8(c.font.family) << " " << c.font.size;
        EXPECT_EQ(f.height, c.height) << toUtf8(c.font.family) << " " << c.font.size;
        EXPECT_EQ(f.weight, c.weight) << toUtf8(c.font.style);
        EXPECT_EQ(f.italic, c.italic) << toUtf8(c.font.style);
    }
}

TEST(PopupMenuPlace, CentredOnTheCursorAndKeptOnItsMonitor)
{
    // Two monitors side by side, the second lower and shorter.
    const std::vector<win::Rect> monitors{{0, 0, 800, 600}, {800, 100, 640, 400}};
    const win::Size root{1440, 600};
    const win::Size menu{100, 200};
    struct Case {
        const char* what;
        win::Point cursor;
        bool centred;
        win::Point expected;
    };
    const Case cases[] = {
        {"centred on the cursor's height", {300, 300}, true, {300, 200}},
        {"top left at the cursor when not centred", {300, 300}, false, {300, 300}},
        {"near the top: held at the monitor's top", {300, 40}, true, {300, 0}},
        {"near the bottom: held above it", {300, 590}, true, {300, 400}},
        {"at the right edge: moved left", {790, 300}, true, {700, 200}},
        {"on the second monitor: kept inside it", {1400, 480}, true, {1340, 300}},
        {"second monitor's top", {900, 120}, true, {900, 100}},
        {"on no monitor: x moved into the nearest", {1000, 50}, true, {1000, 100}},
        {"left of every monitor", {-50, 300}, true, {0, 200}},
    };
    for (const Case& c : cases) {
        const win::Point at = popupMenuPlace(menu, c.cursor, monitors, root, c.centred);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
    // Without monitors the root window is the room; a menu taller than the
    // room starts at its top.
    const win::Point tall = popupMenuPlace({100, 900}, {50, 300}, {}, root, true);
    EXPECT_EQ(tall.x, 50);
    EXPECT_EQ(tall.y, 0);
}

TEST(FlatMenuPalette, SystemColoursGiveTheTwoPalettes)
{
    System_colors c;
    c.window = 0xFFFFFFFF;
    c.windowText = 0xFF000000;
    c.buttonFace = 0xFFD4D0C8;
    c.highlight = 0xFF316AC5;
    c.grayText = 0xFF808080;
    const Menu_palette deep = paletteFromSystemColors(c, 32);
    EXPECT_EQ(deep.menuBackground, moveToward(0xFFFFFFFF, 0xFF000000, 3));
    EXPECT_EQ(deep.menuBackground, 0xFFF8F8F8u) << "255 - 255 * 3 / 100 = 248";
    EXPECT_EQ(deep.iconColumn, 0xFFDCD9D3u) << "D4 + (FF - D4) * 20 / 100";
    EXPECT_EQ(deep.selectionFill, moveToward(0xFF316AC5, 0xFFFFFFFF, 70));
    EXPECT_EQ(deep.checkedSelectedFill, moveToward(0xFF316AC5, 0xFFFFFFFF, 60));
    EXPECT_EQ(deep.iconShadow, moveToward(0xFFD4D0C8, 0xFF000000, 35));
    // Truncation toward zero on a move downwards: 0xD4 - 0xD4 * 35 / 100 = 212 - 74.
    EXPECT_EQ((deep.iconShadow >> 16) & 0xFF, 212u - 74u);

    const Menu_palette simple = paletteFromSystemColors(c, 8);
    EXPECT_EQ(simple.menuBackground, c.window);
    EXPECT_EQ(simple.iconColumn, c.buttonFace);
    EXPECT_EQ(simple.selectionFill, c.window);
    EXPECT_EQ(simple.checkedSelectedFill, c.window);
    EXPECT_EQ(simple.iconShadow, c.grayText);
    EXPECT_EQ(simple.selectionBorder, c.highlight);
    EXPECT_EQ(paletteFromSystemColors(c, 4).menuBackground, c.window);
}

TEST(FlatMenuItems, SeparatorsAreFivePixelsAndItemsFollowTheButtonSize)
{
    Flat_menu menu;
    Flat_menu::Item& separator = menu.appendSeparator();
    EXPECT_EQ(measureMenuItem(separator, menuMetrics()).height, 5);
    EXPECT_EQ(measureMenuItem(separator, menuMetrics()).width, 0);
    Menu_metrics m;
    m.button_cx = 20;
    m.button_cy = 30;
    m.check_width = 13;
    Flat_menu::Item& open = menu.append(u"&Open\tCtrl+O", 100);
    const win::Size size = measureMenuItem(open, m);
    EXPECT_EQ(size.height, 32) << "button cy + 2 beats the font's height + 10";
    EXPECT_EQ(menuItemMeasuredText(u"&Open\tCtrl+O").substr(0, 5), u"Open ");
    const int text = int(std::ceil(textWidth(menuItemMeasuredText(u"&Open\tCtrl+O"), m.font_pixels)));
    EXPECT_EQ(size.width, text + 2 * 20 + 14 - 13);
    m.button_cy = 4;
    EXPECT_EQ(measureMenuItem(open, m).height, int(std::lround(m.font_pixels)) + 10);
    open.is_default = true;
    EXPECT_GT(measureMenuItem(open, m).width, size.width) << "the default item is measured bold";
}

TEST(FileDialogPatterns, NamesMatchTheChosenFilter)
{
    struct Case {
        const char16_t* name;
        const char16_t* patterns;
        bool match;
    };
    const Case cases[] = {
        {u"Song.scrivo", u"*.scrivo", true},
        {u"SONG.SCRIVO", u"*.scrivo", true},
        {u"Song.plek", u"*.scrivo;*.plek", true},
        {u"Song.scrivo.bak", u"*.scrivo", false},
        {u"notes.txt", u"*.*", true},
        {u"README", u"*.*", true},
        {u"a1.mid", u"a?.mid", true},
        {u"a12.mid", u"a?.mid", false},
        {u"x.mid", u"", false},
        {u"x.mxl", u"*.mid; *.mxl", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileMatchesPatterns(c.name, c.patterns), c.match) << toUtf8(c.name) << " " << toUtf8(c.patterns);
}

TEST(FileTargetFilter, DescriptionDropsTheDotPatternKeepsIt)
{
    struct Case {
        const char16_t* extension;
        const char16_t* description;
        const char16_t* pattern;
    };
    const Case cases[] = {
        {u".wav", u"wav File", u"*.wav"},
        {u".", u". File", u"*."},
        {u".scrivo", u"scrivo File", u"*.scrivo"},
        {u"mp3", u"mp3 File", u"*mp3"},
    };
    for (const Case& c : cases) {
        const File_target_filter f = fileTargetFilter(c.extension);
        EXPECT_EQ(f.description, c.description) << toUtf8(c.extension);
        EXPECT_EQ(f.pattern, c.pattern) << toUtf8(c.extension);
    }
}

TEST(EditLine, KeysMoveSelectAndEdit)
{
    auto key = [](std::uint32_t keysym, char32_t c = 0, win::Modifiers m = 0) {
        win::KeyEvent e;
        e.keysym = keysym;
        e.character = c;
        e.modifiers = m;
        return e;
    };
    Edit_line line;
    line.setText(u"12.5cm");
    line.selectAll();
    EXPECT_EQ(line.key(key('7', U'7')), Edit_line::Key_result::changed);
    EXPECT_EQ(line.text(), u"7") << "typing replaces the selection";
    line.key(key(win::kKeyLeft));
    line.key(key('-', U'-'));
    EXPECT_EQ(line.text(), u"-7");
    line.key(key(0xff57));  // End
    line.key(key(win::kKeyLeft, 0, win::kShift));
    line.key(key(win::kKeyLeft, 0, win::kShift));
    EXPECT_EQ(line.selectionStart(), 0u);
    EXPECT_EQ(line.selectionEnd(), 2u);
    line.key(key(win::kKeyBackSpace));
    EXPECT_EQ(line.text(), u"");
    EXPECT_EQ(line.key(key(win::kKeyBackSpace)), Edit_line::Key_result::moved) << "nothing left to delete";
    line.key(key(0x1F3B5, U'\U0001F3B5'));
    EXPECT_EQ(line.text().size(), 2u) << "a character beyond the first plane is a surrogate pair";
    line.key(key(win::kKeyLeft));
    EXPECT_EQ(line.caret(), 0u) << "the caret steps over the pair";
    line.key(key(win::kKeyDelete));
    EXPECT_EQ(line.text(), u"") << "Delete takes the whole pair";
    line.setReadOnly(true);
    EXPECT_EQ(line.key(key('a', U'a')), Edit_line::Key_result::ignored);
    EXPECT_EQ(line.key(key('\r', U'\r')), Edit_line::Key_result::ignored) << "control characters are not typed";
}

TEST(DialogText, WrapsAtWordsAndBreaksLongWords)
{
    const double width = textWidth(u"alpha beta");
    const std::vector<ustring> lines = wrapText(u"alpha beta gamma delta\nsecond", width + 1);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"alpha beta");
    EXPECT_EQ(lines.back(), u"second");
    const std::vector<ustring> cut = wrapText(u"abcdefghijklmnopqrstuvwxyz", textWidth(u"abcde") + 0.5);
    ASSERT_GT(cut.size(), 1u);
    EXPECT_EQ(cut[0], u"abcde");
    ustring joined;
    for (const ustring& l : cut)
        joined += l;
    EXPECT_EQ(joined, u"abcdefghijklmnopqrstuvwxyz") << "nothing of a long word is lost";
    EXPECT_EQ(withoutMnemonic(u"&Save && Quit"), u"Save & Quit");
    EXPECT_EQ(mnemonicOf(u"Save && &Quit"), u'q');
    EXPECT_EQ(mnemonicOf(u"No mnemonic"), 0);
}

TEST(FlatMenuItems, ImagesAreDrawnPlainGreyedOrLifted)
{
    const auto red = platform::gfx::Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, 0xFFFF0000u));
    ASSERT_TRUE(red);
    const Menu_palette palette = paletteFromSystemColors(systemColors(), 32);
    const Menu_metrics& m = menuMetrics();
    // The 8 x 8 image centred in the icon box at the item's left.
    const int x = (m.button_cx - 8) / 2;
    const int y = 1 + (m.button_cy - 8) / 2;
    struct Case {
        const char* what;
        bool grayed, highlighted;
        int px, py;
        Argb color;
    };
    const Case cases[] = {
        {"plain", false, false, x, y, 0xFFFF0000u},
        {"plain, nothing beyond", false, false, x + 8, y + 8, palette.iconColumn},
        {"greyed: the silhouette", true, false, x, y, palette.iconShadow},
        {"lifted: the image one up and left", false, true, x - 1, y - 1, 0xFFFF0000u},
        {"lifted: the shadow one down and right", false, true, x + 8, y + 8, palette.iconShadow},
    };
    for (const Case& c : cases) {
        auto surface = platform::gfx::RasterSurface::create(120, m.button_cy + 2);
        Flat_menu menu;
        Flat_menu::Item& item = menu.append(u"Play", 1);
        item.image = red;
        item.grayed = c.grayed;
        drawMenuItem(surface->canvas(), {0, 0, 120, m.button_cy + 2}, item, c.highlighted, palette, m);
        EXPECT_EQ(test_support::pixelAt(*surface, c.px, c.py), c.color) << c.what;
    }
}

TEST(ChoiceMenuPoint, APointerOnNoScreenTakesTheNearestScreensX)
{
    // Two screens side by side with a gap: 0..1023 and 1280..2559.
    std::vector<win::ScreenInfo> screens(2);
    screens[0].bounds = {0, 0, 1024, 768};
    screens[1].bounds = {1280, 0, 1280, 1024};
    struct Case {
        const char* what;
        win::Point pointer, expected;
    };
    const Case cases[] = {
        {"on a screen: unchanged", {500, 300}, {500, 300}},
        {"on the second screen", {1300, 900}, {1300, 900}},
        {"left of everything", {-40, 300}, {0, 300}},
        {"in the gap, nearer the first", {1100, 300}, {1023, 300}},
        {"in the gap, nearer the second", {1250, 300}, {1280, 300}},
        {"below the first: y stays", {500, 900}, {500, 900}},
        {"right of everything, y off too", {2700, 1500}, {2559, 1500}},
    };
    for (const Case& c : cases) {
        const win::Point at = choiceMenuPoint(c.pointer, screens);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
    EXPECT_EQ(choiceMenuPoint({-5, -5}, {}).x, -5) << "no screen known: the pointer as it is";
}

namespace {

class Plain_panel final : public UI_interface {
public:
    Plain_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
};

}  // namespace

TEST(PanelAreas, DeactivateClearsHighlightsInGroupsAndRedrawsThem)
{
    Plain_panel panel;
    auto plain = std::make_shared<UI_interface_area>();
    plain->setFrame({0, -20, 40, 20});
    auto group = std::make_shared<UI_interface_area_grp>();
    auto inner = std::make_shared<UI_interface_area>();
    inner->setFrame({50, -20, 30, 20});
    group->m_areas.push_back(inner);
    auto quiet = std::make_shared<UI_interface_area>();
    quiet->setFrame({100, -20, 30, 20});
    panel.m_layout.addArea(plain);
    panel.m_layout.addArea(group);
    panel.m_layout.addArea(quiet);
    plain->m_highlighted = true;
    inner->m_highlighted = true;
    panel.m_hover_area = plain.get();
    panel.clearRequests();

    panel.deactivateAreas();
    EXPECT_FALSE(plain->isHighlighted());
    EXPECT_FALSE(inner->isHighlighted()) << "areas inside a group too";
    EXPECT_EQ(panel.m_hover_area, nullptr) << "the next move finds the hover again";
    EXPECT_TRUE(panel.m_requests.m_dirty);
    EXPECT_EQ(panel.m_requests.m_dirty_rects.size(), 2u) << "the two that were active are redrawn, no other";
    EXPECT_FALSE(plain->isInvalidated());
    EXPECT_FALSE(group->isInvalidated());
}

TEST(FlatMenuItems, MnemonicUnderlinesShowOnlyWithKeyboardCues)
{
    const Menu_palette palette = paletteFromSystemColors(systemColors(), 32);
    const Menu_metrics& m = menuMetrics();
    const auto draw = [&](const char16_t* text, bool cues) {
        auto surface = platform::gfx::RasterSurface::create(160, m.button_cy + 2);
        Flat_menu menu;
        Flat_menu::Item& item = menu.append(text, 1);
        drawMenuItem(surface->canvas(), {0, 0, 160, m.button_cy + 2}, item, false, palette, m, cues);
        // Text pixels in the rows below the baseline, across the text part.
        int dark = 0;
        for (int y = 0; y < m.button_cy + 2; ++y)
            for (int x = m.button_cx + 1; x < 160; ++x)
                dark += test_support::pixelAt(*surface, x, y) == palette.menuText;
        return dark;
    };
    EXPECT_GT(draw(u"&Open", true), draw(u"&Open", false)) << "the cue underlines the O";
    EXPECT_EQ(draw(u"Open", true), draw(u"Open", false)) << "no mnemonic, no underline";
    EXPECT_EQ(draw(u"&&Open", true), draw(u"&&Open", false)) << "a doubled ampersand is no mnemonic";
}
