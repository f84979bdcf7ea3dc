// Tooltips of a panel: the entry's title and details, the bracketed key
// chosen from the key mappings, one-line tooltips, and the shared lists
// replaced by one thread while another builds from them.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/graphics/gfx_typeface.h"
#include "tests/support/packet_list_of.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "util/key_symbol_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// The tests on single commands file their tooltips under 415 and use 416 as the neighbour that
// must not match.
constexpr std::int32_t kCommand = 415;
constexpr std::int32_t kSymbolUp = 7;

// buildContents does nothing, so the panel holds just the areas and tooltips that a test puts in.
class Tooltip_test_panel : public UI_interface {
public:
    Tooltip_test_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override {}
};

// Builds one entry of the tooltip list. The details go in order to the four detail properties, and
// an empty string is still set as a property, which differs from passing no detail.
Core_packet tooltipEntry(std::uint16_t command, const char16_t* title, std::vector<const char16_t*> details = {})
{
    Core_packet packet(PACKET_TOOLTIP_ENTRY);
    packet.setEnumCode(PROP_UI_COMMAND, command);
    packet.setString(PROP_TOOLTIP_TEXT, title);
    const std::int32_t properties[] = {PROP_TOOLTIP_DETAILS_1, PROP_TOOLTIP_DETAILS_2, PROP_TOOLTIP_DETAILS_3,
                                       PROP_TOOLTIP_DETAILS_4};
    // The second bound keeps i inside the four-element properties array; a fifth detail would be
    // dropped without notice.
    for (std::size_t i = 0; i < details.size() && i < 4; ++i)
        packet.setString(properties[i], details[i]);
    return packet;
}

// Builds one key mapping and sets just the properties that the arguments ask for. A null sequence
// leaves the property out, while u"" stores an empty one, and the key text test uses both.
Core_packet mapping(std::uint16_t command, const char16_t* sequence, bool shift = false, std::uint16_t symbol = 1)
{
    Core_packet packet(PACKET_KEYBOARD_MAPPING);
    packet.setEnumCode(PROP_UI_COMMAND, command);
    if (sequence != nullptr)
        packet.setString(PROP_KEYBOARD_SEQUENCE, sequence);
    // The default 1 means that no symbol property is written, so this helper cannot make a mapping
    // that carries symbol 1 explicitly.
    if (symbol != 1)
        packet.setEnumCode(PROP_KEYBOARD_SYMBOL, symbol);
    if (shift)
        packet.setBool(PROP_KEYBOARD_SHIFT, true);
    return packet;
}

// The texts of the tooltip's one area, a break as "|".
std::optional<std::vector<ustring>> tooltipTexts(const UI_interface& panel, std::int32_t command)
{
    // The look-up uses find so that a missing tooltip comes back as nullopt. A tooltip that exists
    // without any text gives an empty vector instead, and the tests tell the two apart.
    const auto found = panel.m_tooltips.find(command);
    if (found == panel.m_tooltips.end())
        return std::nullopt;
    // The ASSERT macros need a function returning void, so this one records a failure and goes on.
    EXPECT_EQ(found->second.m_areas.size(), 1U);
    std::vector<ustring> texts;
    // The items are listed in their stored order, so a comparison checks where key, breaks and
    // details stand as well as their texts. An item that is neither a break nor a text is left
    // out.
    for (const auto& item : found->second.m_areas.front()->m_ui_items) {
        if (item->isBreak())
            texts.push_back(u"|");
        else if (item->isText())
            texts.push_back(static_cast<const UI_item_text&>(*item).m_text);
    }
    return texts;
}

TEST(BuildTooltip, KeyTextFromTheMappings)
{
    struct Case {
        const char* what;
        std::vector<Core_packet> mappings;
        ustring key;  // empty: no key item
    };
    // The fifth case traces three mappings of one command: "x" gives X, the symbol mapping adds
    // its Shift+ but not its name, and the empty sequence does not wipe the X, which leaves
    // Shift+X.
    const Case cases[] = {
        {"the 1-character sequence beats the 3, Shift+ before an upper-case letter",
         {mapping(kCommand, u"abc"), mapping(kCommand, u"Q")},
         u" [ Shift+Q ] "},
        {"lower case shown upper, without Shift+", {mapping(kCommand, u"q")}, u" [ Q ] "},
        {"the shift flag shows Shift+", {mapping(kCommand, u"5", true)}, u" [ Shift+5 ] "},
        {"a symbol-only key shows its name",
         {mapping(kCommand, nullptr, false, kSymbolUp)},
         u" [ " + keySymbolName(kSymbolUp) + u" ] "},
        {"a symbol after a sequence keeps the sequence shown",
         {mapping(kCommand, u"x"), mapping(kCommand, nullptr, true, kSymbolUp), mapping(kCommand, u"")},
         u" [ Shift+X ] "},
        {"mappings of other commands are ignored", {mapping(kCommand + 1, u"z")}, u""},
    };
    Ui_test_canvas canvas;
    for (const Case& c : cases) {
        // Each case gets a new panel, so a tooltip stored by the case before cannot satisfy this
        // one.
        Tooltip_test_panel panel;
        panel.buildTooltip(kCommand, packetListOf({tooltipEntry(kCommand, u"Quarter note")}), packetListOf(c.mappings),
                           &canvas);
        const auto texts = tooltipTexts(panel, kCommand);
        // This has to stop the test on failure, because the comparison below dereferences the
        // optional.
        ASSERT_TRUE(texts.has_value()) << c.what;
        // The key is expected as a text item of its own right after the title, with no break
        // between them.
        std::vector<ustring> expected{u"Quarter note"};
        if (!c.key.empty())
            expected.push_back(c.key);
        EXPECT_EQ(*texts, expected) << c.what;
    }
}

TEST(BuildTooltip, EmptyDetailLinesAreSkippedWithTheirBreaks)
{
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    // Details 1 and 3 are empty. If their breaks were kept, the result would show two breaks in a
    // row before "two" and again before "four".
    panel.buildTooltip(kCommand, packetListOf({tooltipEntry(kCommand, u"Title", {u"", u"two", u"", u"four"})}),
                       Core_packet_list(), &canvas);
    EXPECT_EQ(tooltipTexts(panel, kCommand), (std::vector<ustring>{u"Title", u"|", u"two", u"|", u"four"}));
}

TEST(BuildTooltip, FirstEntryOnlyAndNoneWithoutOne)
{
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    // Both entries carry command 415, so the first in list order has to win. Nothing in the list
    // carries 416, and building that one must not leave even an empty layout in the map.
    const Core_packet_list entries =
        packetListOf({tooltipEntry(kCommand, u"First"), tooltipEntry(kCommand, u"Second")});
    panel.buildTooltip(kCommand, entries, Core_packet_list(), &canvas);
    panel.buildTooltip(kCommand + 1, entries, Core_packet_list(), &canvas);
    EXPECT_EQ(tooltipTexts(panel, kCommand), (std::vector<ustring>{u"First"}));
    EXPECT_FALSE(tooltipTexts(panel, kCommand + 1).has_value());
}

TEST(BuildTooltip, LayoutTakesTheThemeColourAndIsHidden)
{
    Ui_test_canvas canvas;
    // The two colours differ so that a swap shows: the first is expected as the border and the
    // second as the fill.
    canvas.resources()->setThemeColors(80, Canvas_color{0, 0, 0, 1}, Canvas_color{0.9F, 0.9F, 0.6F, 1});
    Tooltip_test_panel panel;
    panel.buildTooltip(kCommand, packetListOf({tooltipEntry(kCommand, u"Quarter note")}), Core_packet_list(), &canvas);
    const UI_interface_layout& layout = panel.m_tooltips.at(kCommand);
    EXPECT_TRUE(layout.m_hidden);
    EXPECT_TRUE(layout.m_fill);
    EXPECT_EQ(layout.m_fill_color, (Canvas_color{0.9F, 0.9F, 0.6F, 1}));
    EXPECT_EQ(layout.m_border_top, (std::vector<Canvas_color>{{0, 0, 0, 1}}));
    EXPECT_TRUE(layout.m_floating && layout.m_fixed_width && layout.m_fixed_height);
    EXPECT_EQ(layout.m_align, 1);
    EXPECT_EQ(layout.m_vertical_align, 2);
    EXPECT_GT(layout.m_natural_width, 0.0F) << "placed, so its natural size is known";
    // The layout paints the box and its border here, so the area inside draws neither and carries
    // no command.
    const UI_interface_area& area = *layout.m_areas.front();
    EXPECT_FALSE(area.m_draw_border || area.m_draw_background);
    EXPECT_EQ(area.m_uicmd, kCommandNone);
}

TEST(SetTooltipText, EmptyTextStillStoresALayout)
{
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    panel.setTooltipText(7, u"", &canvas);
    panel.setTooltipText(8, u"Hello", &canvas);
    // An empty vector rather than nullopt: command 7 has a layout with one area, and that area
    // holds no text item.
    ASSERT_EQ(tooltipTexts(panel, 7), std::vector<ustring>{});
    EXPECT_EQ(tooltipTexts(panel, 8), (std::vector<ustring>{u"Hello"}));
    const UI_interface_layout& layout = panel.m_tooltips.at(8);
    EXPECT_TRUE(layout.m_hidden);
    EXPECT_EQ(layout.m_vertical_align, 1);
    // Unlike a tooltip made by buildTooltip, a one-line tooltip has its area draw the border and
    // background, in a fixed orange instead of a theme colour.
    const UI_interface_area& area = *layout.m_areas.front();
    EXPECT_TRUE(area.m_draw_border && area.m_border_pixel && area.m_draw_background);
    EXPECT_EQ(area.m_fill_color[0], (Canvas_color{1.0F, 0.7F, 0.5F, 1.0F}));
}

// Publishes a snapshot for one test and puts back the one before.
class Published_sources {
public:
    // The current snapshot is taken in the initialiser list, before the body publishes the new
    // one. In the other order the destructor would put back the test's own lists.
    explicit Published_sources(UI_tooltip_sources sources) : m_saved(currentTooltipSources())
    {
        publishTooltipSources(std::move(sources));
    }
    ~Published_sources() { publishTooltipSources(*m_saved); }

private:
    UI_tooltip_sources_ptr m_saved;
};

// Makes an area with nothing but a command, which is what the rebuild collects from the layout and
// the panes.
std::shared_ptr<UI_interface_area> commandArea(std::int32_t command)
{
    auto area = std::make_shared<UI_interface_area>();
    area->m_uicmd = command;
    return area;
}

TEST(RebuildTooltips, OnePerCommandOfTheLayoutAndPanes)
{
    // The list has an entry for kCommandNone too, so the missing tooltip for that area comes from
    // the command being skipped and not from a failed look-up.
    Published_sources sources(UI_tooltip_sources{
        packetListOf({tooltipEntry(10, u"Ten"), tooltipEntry(11, u"Eleven"), tooltipEntry(kCommandNone, u"None")}),
        packetListOf({mapping(10, u"t")})});
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    panel.m_layout.addArea(commandArea(10));
    panel.m_layout.addArea(commandArea(kCommandNone));
    panel.m_panes.emplace_back();
    panel.m_panes.back().addArea(commandArea(11));
    // No area carries command 99, so this tooltip survives only if the rebuild fails to clear the
    // map first.
    panel.setTooltipText(99, u"stale", &canvas);

    panel.rebuildTooltips(&canvas, false);
    EXPECT_FALSE(panel.m_tooltips_above);
    EXPECT_EQ(panel.m_tooltips.size(), 2U) << "the old ones are gone, none for command 1";
    EXPECT_EQ(tooltipTexts(panel, 10), (std::vector<ustring>{u"Ten", u" [ T ] "}));
    EXPECT_EQ(tooltipTexts(panel, 11), (std::vector<ustring>{u"Eleven"}));
}

TEST(RebuildTooltips, AnEmptyListBuildsNothing)
{
    // Each round empties one of the two lists and leaves the other filled, which shows that either
    // one being empty is enough to stop the build.
    for (const bool tooltips_empty : {true, false}) {
        UI_tooltip_sources lists{packetListOf({tooltipEntry(10, u"Ten")}), packetListOf({mapping(10, u"t")})};
        (tooltips_empty ? lists.m_tooltips : lists.m_key_mappings).clear();
        Published_sources sources(std::move(lists));
        Ui_test_canvas canvas;
        Tooltip_test_panel panel;
        panel.m_layout.addArea(commandArea(10));
        // The size of 1 checked at the end is this tooltip: with an empty list the rebuild must
        // return before it clears the map, and the direct build must not add command 10.
        panel.setTooltipText(99, u"kept", &canvas);
        panel.rebuildTooltips(&canvas, false);
        panel.buildTooltips(&canvas, {10});
        EXPECT_FALSE(panel.m_tooltips_above);
        EXPECT_EQ(panel.m_tooltips.size(), 1U);
    }
}

// One thread keeps replacing the shared lists while another builds tooltips
// from them; run under a sanitizer it fails on any read of a freed list.
TEST(TooltipSources, ReplacedWhileAnotherThreadBuilds)
{
    // Starts the test from empty lists and puts the earlier ones back at the end. It is destroyed
    // after the join, so the reloader cannot publish over the restored lists.
    const Published_sources restore(UI_tooltip_sources{});
    std::atomic<bool> done{false};
    std::thread reloader([&] {
        for (int i = 0; i < 2000; ++i) {
            std::vector<Core_packet> entries, keys;
            for (std::uint16_t c = 10; c < 20; ++c) {
                // Title and key change together with the round: even rounds give "Even" with "ab",
                // odd ones "Odd" with "c". The last round is 1999, hence the "Odd" and C expected
                // at the end.
                entries.push_back(tooltipEntry(c, i % 2 == 0 ? u"Even" : u"Odd", {u"detail"}));
                keys.push_back(mapping(c, i % 2 == 0 ? u"ab" : u"c"));
            }
            publishTooltipSources(UI_tooltip_sources{packetListOf(entries), packetListOf(keys)});
        }
        done = true;
    });
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    const std::vector<std::int32_t> commands{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    int rounds = 0;
    // Runs until the reloader has finished and at least 50 builds are done, so a reloader that
    // ends early still leaves a minimum of work.
    while (!done || rounds < 50) {
        panel.buildTooltips(&canvas, commands);
        ++rounds;
    }
    reloader.join();
    // The loop's last build may have used an older snapshot. This one comes after the join, so it
    // must see the lists of round 1999.
    panel.buildTooltips(&canvas, commands);
    EXPECT_EQ(panel.m_tooltips.size(), commands.size());
    EXPECT_EQ(tooltipTexts(panel, 10), (std::vector<ustring>{u"Odd", u" [ C ] ", u"|", u"detail"})) << "the last list";
}

// The shipped tooltip list with the shipped keyboard map.
TEST(ShippedTooltips, TitlesWithTheirKeys)
{
    const Published_sources restore(UI_tooltip_sources{});
    const ustring resources = SCRIVO_RESOURCES_FOLDER_U;
    reloadTooltipSourceFiles(resources + u"/Lists/Tooltips.tpk", resources + u"/Keymaps/English (US) Shortcuts.tpk");
    const UI_tooltip_sources_ptr sources = currentTooltipSources();
    // An empty list makes buildTooltips do nothing, so a failed load stops here instead of showing
    // up as missing tooltips further down.
    ASSERT_FALSE(sources->m_tooltips.empty());
    ASSERT_FALSE(sources->m_key_mappings.empty());
    Ui_test_canvas canvas;
    Tooltip_test_panel panel;
    panel.buildTooltips(&canvas, {11, 416, 441, 64});
    EXPECT_EQ(tooltipTexts(panel, 11), (std::vector<ustring>{u"Move up", u" [ " + keySymbolName(kSymbolUp) + u" ] "}));
    EXPECT_EQ(tooltipTexts(panel, 416),
              (std::vector<ustring>{u"Eighth note", u" [ 4 ] ", u"|", u"The duration of the notes you enter."}));
    // Index 1 is the key, right after the title. Command 64 has no text check of its own and is
    // covered by the count of 4 below.
    EXPECT_EQ(tooltipTexts(panel, 441)->at(1), u" [ R ] ");
    EXPECT_EQ(panel.m_tooltips.size(), 4U);
}

TEST(InterfaceFonts, FamiliesAreInstalledOnes)
{
    for (const ustring& family : {uiFontForLanguage(), uiSerifFontForLanguage(), uiFont(-1).m_font_family}) {
        EXPECT_TRUE(platform::gfx::familyInstalled(toUtf8(family))) << toUtf8(family);
    }
    // Both sizes fit a base of 12 plus the argument: 12 - 1 = 11 and 12 + 2 = 14.
    EXPECT_EQ(uiFont(-1).m_font_size, 11.0F);
    EXPECT_EQ(uiFont(2).m_font_size, 14.0F);
}

}  // namespace
