/*
 * Drives the palette from three sides: the step from editing state to a list of commands, the
 * built palette with its tier icons and popups under pointer input, and the techniques and
 * tooltips it takes from shared tables. The fixture builds a palette on a test canvas and reads
 * its members directly; m_tiers, m_tier_cells and m_tier_layers run in parallel, and the layers
 * are indexes into m_panes. Layout and area updates are requested first and carried out later, so
 * the tests call layout or updateAreas before reading new frames or popup contents. Techniques
 * tables and tooltip sources outlive a single test, so the tests that set them put them back at
 * the end.
 */
#include "ui-guis/palettes/ui_palette.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/support/packet_list_of.h"
#include "ui-guis/palettes/ui_techniques_list.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "util/util_markup.h"

#include "tests/ui-interface/ui_test_canvas.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Commands = std::vector<std::int32_t>;

// Both ends of the range count, so 412 and 430 themselves are hits.
bool holdsAny(const Commands& list, std::int32_t lo, std::int32_t hi)
{
    return std::any_of(list.begin(), list.end(), [&](std::int32_t c) { return c >= lo && c <= hi; });
}

// One entry state with the command in hand, and the cells it should mark. The list is compared in
// order, not as a set.
struct Entry_case {
    const char* name;
    std::uint32_t mode;
    Score_dur duration;
    std::int32_t dots;
    std::vector<std::uint8_t> voices;
    std::int32_t command;
    Commands expected;
};

TEST(UiPaletteMarks, EntrySettingsGiveTheirCells)
{
    // In the first case 1/8 gives 416, the dot turns 436 into 437, and voice 2 gives 79. Voices 1
    // and 2 together give the single cell 82, not 78 and 79. A measure rest leaves out both the
    // duration and its two dots, and keeps 438 and the cell of voice 3.
    const Entry_case cases[] = {
        {"step eighth, one dot, voice 2", kModeStep, {1, 8}, 1, {2}, 416, {416, 437, 79}},
        {"note quarter", kModeNote, {1, 4}, 0, {1}, 415, {415, 436, 78}},
        {"rest double whole", kModeRest, {2, 1}, 0, {1}, 422, {422, 436, 78}},
        {"rest, two voices", kModeRest, {1, 2}, 0, {1, 2}, 424, {424, 436, 82}},
        {"grace sixteenth", kModeGrace, {1, 16}, 0, {1}, 433, {433, 436, 78}},
        {"measure rest: no duration", kModeMeasureRest, {1, 1}, 2, {3}, 1000, {438, 80}},
    };
    for (const Entry_case& c : cases) {
        // A fresh state for each case keeps the dots and voices of one from leaking into the next.
        UI_state state;
        state.modes().setMode(c.mode);
        state.entry().setDuration(c.duration);
        state.entry().setDots(c.dots);
        state.entry().setVoices(c.voices);
        EXPECT_EQ(UI_palette::activeCommands(state, c.command), c.expected) << c.name;
    }
}

TEST(UiPaletteMarks, OddDurationsTupletsNoteheadsAndSlashes)
{
    UI_state state;
    state.modes().setMode(kModeStep);
    // No cell stands for 3/8. Although 416 is passed in, it is not marked, so the duration cell
    // follows the entry state and not the command.
    state.entry().setDuration({3, 8});
    EXPECT_FALSE(holdsAny(UI_palette::activeCommands(state, 416), 412, 430));

    state.entry().setDuration({1, 8});
    // Each setting adds a cell of its own: the tuplet 444 and the notehead 463. The untouched dots
    // and voices still give 436 and 78.
    state.entry().setTupletFits(3);
    state.entry().setNoteSymbol(2);
    EXPECT_EQ(UI_palette::activeCommands(state, 416), (Commands{416, 436, 444, 78, 463}));
    state.entry().setTupletFits(5);
    // The note symbol is still 2 from above, yet 463 drops out and 467 comes in right after the
    // duration. The tuplet cell moves from 444 to 266 with the new count of 5.
    state.entry().setRhythmSlash(true);
    state.entry().setRhythmSlashHasStem(true);
    // A slash shows its own cell and no notehead.
    EXPECT_EQ(UI_palette::activeCommands(state, 416), (Commands{416, 467, 436, 266, 78}));
}

TEST(UiPaletteMarks, ClearingKeepingAndArmedTools)
{
    UI_state state;
    state.modes().setMode(kModeStep);
    state.entry().setDuration({1, 8});
    // A list holding just kCommandNone differs from the empty list below: markActiveCommands takes
    // the first as an order to clear the marks and the second as an order to leave them alone.
    for (std::int32_t command : {1, 164, 165, 223})
        EXPECT_EQ(UI_palette::activeCommands(state, command), (Commands{kCommandNone})) << command;
    for (std::int32_t command : {77, 279, 483, 484, 773, 800, 843, 91, 330})
        EXPECT_TRUE(UI_palette::activeCommands(state, command).empty()) << command;

    // In select mode the duration set earlier no longer counts. Tool 514 brings the voice cell
    // with it, while 532 stands alone although voice 2 is still set.
    state.modes().setMode(kModeSelect);
    state.entry().setVoices({2});
    EXPECT_EQ(UI_palette::activeCommands(state, 514), (Commands{79, 514}));
    EXPECT_EQ(UI_palette::activeCommands(state, 532), (Commands{532}));
    // Not a tool that stays armed.
    EXPECT_TRUE(UI_palette::activeCommands(state, 416).empty());
    state.modes().setMode(kModeFlow);
    // Direction 12 gives cell 327. Passing 327 as the command must not list it twice, while
    // another command such as 6 is added after it.
    state.entry().setFlowDir(12);
    EXPECT_EQ(UI_palette::activeCommands(state, 327), (Commands{327}));
    EXPECT_EQ(UI_palette::activeCommands(state, 6), (Commands{327, 6}));
}

// A palette built on a canvas that knows the palette's images.
class UiPaletteFixture : public ::testing::Test {
protected:
    // The images have to be known to the canvas before rebuild, and the frame has to be set before
    // layout, because the tests take their pointer positions from the resulting cell bounds.
    void SetUp() override
    {
        m_canvas.addImage(u"Palette/palette_bottom_left.png", 57, 56);
        m_canvas.addImage(u"Palette/palette_icon_bg.png", 57, 56);
        m_canvas.addImage(u"Palette/palette_bottom_right.png", 80, 56);
        for (int tier = 1; tier <= 11; ++tier) {
            const std::string name = "Palette/palette_icon_" + std::to_string(tier) + ".png";
            // Widening the name byte by byte is enough because it is plain ASCII.
            m_canvas.addImage(ustring(name.begin(), name.end()), 40, 40);
        }
        m_palette.rebuild(nullptr, &m_canvas);
        m_palette.setFrame(0, 0, 900, 300);
        m_palette.layout(&m_canvas);
    }

    // Looks the tier up by its position in m_tiers, which is also its position in m_tier_cells.
    // The cell stays owned by the palette; a tier without an icon gives null.
    UI_interface_area* cellOfTier(std::int32_t tier)
    {
        for (std::size_t i = 0; i < m_palette.m_tiers.size(); ++i)
            if (m_palette.m_tiers[i] == tier)
                return m_palette.m_tier_cells[i].get();
        return nullptr;
    }
    // Goes through m_tier_layers to reach the pane. A reference cannot be null, so an unknown tier
    // falls back to pane 0; a test has to ask for a tier that exists to learn anything about its
    // popup.
    UI_interface_layout& popupOfTier(std::int32_t tier)
    {
        for (std::size_t i = 0; i < m_palette.m_tiers.size(); ++i)
            if (m_palette.m_tiers[i] == tier)
                return m_palette.m_panes[m_palette.m_tier_layers[i]];
        return m_palette.m_panes[0];
    }
    // The tier must have an icon, since the cell is used without a null check.
    UI_point centreOf(std::int32_t tier)
    {
        const UI_rect r = cellOfTier(tier)->outerBounds(false);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Gathers the marks from every pane, hidden popups included. Selected areas without a command
    // are left out, and sorting frees the tests from the order of panes and cells.
    std::vector<std::int32_t> selectedCommands()
    {
        std::vector<std::int32_t> out;
        for (auto& pane : m_palette.m_panes)
            for (auto& area : pane.m_areas)
                if (area->isSelected() && area->m_uicmd != kCommandNone)
                    out.push_back(area->m_uicmd);
        std::sort(out.begin(), out.end());
        return out;
    }

    Ui_test_canvas m_canvas;
    UI_palette m_palette{false};
};

TEST_F(UiPaletteFixture, BuildsElevenIconsAndAPopupForEach)
{
    // Tier 7 is absent, so position and tier number part ways after the sixth entry: tier 8 sits
    // at index 6.
    EXPECT_EQ(m_palette.m_tiers, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    ASSERT_EQ(m_palette.m_tier_layers.size(), 11u);
    for (std::uint32_t layer : m_palette.m_tier_layers) {
        ASSERT_LT(layer, m_palette.m_panes.size());
        EXPECT_TRUE(m_palette.m_panes[layer].m_hidden);
    }
    std::size_t cells = 0;
    // The last layer is skipped because it is the techniques popup, whose cells do not come from
    // the table. Of the rest, breaks and areas without an upward shift are not counted, which
    // leaves 218 - 8 = 210.
    for (std::size_t i = 0; i + 1 < m_palette.m_tier_layers.size(); ++i)
        for (auto& area : m_palette.m_panes[m_palette.m_tier_layers[i]].m_areas)
            if (!area->isBreak() && area->m_shift_y > 0)
                ++cells;
    // Every table row but the eight of tier 12 is a cell.
    EXPECT_EQ(cells, 210u);
    // Right after a build there is one techniques popup, the default one, and the last tier shows
    // it.
    EXPECT_EQ(m_palette.m_technique_layers.size(), 1u);
    EXPECT_EQ(m_palette.m_default_technique_layer, m_palette.m_tier_layers.back());
    ASSERT_NE(cellOfTier(3), nullptr);
    EXPECT_GT(cellOfTier(3)->outerBounds(false).width, 0);
}

TEST_F(UiPaletteFixture, MarksTheEntryCellsAndClearsOnNone)
{
    UI_state state;
    state.modes().setMode(kModeStep);
    state.entry().setDuration({1, 8});
    state.entry().setDots(1);
    state.entry().setVoices({2});
    m_palette.markActiveCommands(state, 416);
    EXPECT_EQ(selectedCommands(), (std::vector<std::int32_t>{79, 416, 437}));
    // Command 800 yields an empty list, so the earlier marks stay; command 1 yields kCommandNone
    // and wipes them.
    m_palette.markActiveCommands(state, 800);
    EXPECT_EQ(selectedCommands(), (std::vector<std::int32_t>{79, 416, 437}));
    m_palette.markActiveCommands(state, 1);
    EXPECT_TRUE(selectedCommands().empty());
}

TEST_F(UiPaletteFixture, HoverOpensAndMenuAimKeepsThePopup)
{
    const UI_point three = centreOf(3);
    m_palette.onPointerMove(three.x, three.y, 1);
    EXPECT_EQ(m_palette.m_open_tier, 3);
    EXPECT_FALSE(popupOfTier(3).m_hidden);
    const UI_rect cell = cellOfTier(3)->outerBounds(false);
    // The popup is anchored at the middle of the icon's lower edge, as y grows upwards. The aim of
    // later moves is measured from this point.
    EXPECT_FLOAT_EQ(m_palette.m_anchor_x, cell.x + cell.width / 2);
    EXPECT_FLOAT_EQ(m_palette.m_anchor_y, cell.y);

    // Up and to the right across the next icon, steeper than 0.65 rad.
    const UI_rect next = cellOfTier(4)->outerBounds(false);
    const float upX = next.x + 2;
    // A slope of 0.9 is about 0.73 rad, so it passes the limit: 20 units to the right go with 18
    // units up.
    const float upY = m_palette.m_anchor_y + (upX - m_palette.m_anchor_x) * 0.9f;
    // The point must still lie on the icon of tier 4. Above it, the popup could stay open for some
    // other reason and the check would prove nothing.
    ASSERT_LT(upY, next.y + next.height);
    m_palette.onPointerMove(upX, upY, 1);
    EXPECT_EQ(m_palette.m_open_tier, 3);

    // Down by more than 4 units over that icon switches to it.
    m_palette.onPointerMove(upX, upY - 5, 1);
    EXPECT_EQ(m_palette.m_open_tier, 4);
    EXPECT_TRUE(popupOfTier(3).m_hidden);
    EXPECT_FALSE(popupOfTier(4).m_hidden);

    // Leaving the icons and the popup closes it.
    m_palette.onPointerMove(cell.x, -200, 1);
    EXPECT_EQ(m_palette.m_open_tier, 0);
    EXPECT_TRUE(popupOfTier(4).m_hidden);
}

// A popup opened, switched or closed by hover dirties what the palette
// draws, where the popup was and where it is, not the whole view; a moved
// palette still repaints the view.
TEST_F(UiPaletteFixture, HoverDirtiesThePaletteNotTheView)
{
    // Does the host's part. Hovering only asks for a layout, so the popup's frame can be trusted
    // after this has run.
    const auto served = [&] {
        if (m_palette.m_want_layout)
            m_palette.layout(&m_canvas);
    };
    // One dirty rectangle has to hold the whole frame. Several that cover it only together do not
    // count.
    const auto covered = [&](const UI_rect& f) {
        for (const UI_rect& r : m_palette.m_requests.m_dirty_rects)
            if (r.x <= f.x && r.y <= f.y && r.x + r.width >= f.x + f.width && r.y + r.height >= f.y + f.height)
                return true;
        return false;
    };
    // Drops the requests left over from SetUp, which would otherwise hide what the hover itself
    // asks for.
    m_palette.clearRequests();
    const UI_point three = centreOf(3);
    m_palette.onPointerMove(three.x, three.y, 1);
    served();
    ASSERT_EQ(m_palette.m_open_tier, 3);
    EXPECT_FALSE(m_palette.m_full_redraw);
    EXPECT_TRUE(m_palette.m_requests.m_dirty);
    EXPECT_TRUE(covered(popupOfTier(3).m_frame));
    EXPECT_TRUE(covered(m_palette.m_panes[0].m_frame));

    // A copy, taken before the switch: the area the old popup leaves has to be repainted too, and
    // its frame should be the one it had while open.
    const UI_rect threePopup = popupOfTier(3).m_frame;
    m_palette.clearRequests();
    const UI_rect next = cellOfTier(4)->outerBounds(false);
    // Just above the icon's lower edge the path is too flat to count as aiming for the open popup,
    // so the palette switches at once.
    m_palette.onPointerMove(next.x + next.width / 2, next.y + 2, 1);
    served();
    ASSERT_EQ(m_palette.m_open_tier, 4);
    EXPECT_FALSE(m_palette.m_full_redraw);
    EXPECT_TRUE(covered(threePopup));
    EXPECT_TRUE(covered(popupOfTier(4).m_frame));

    m_palette.clearRequests();
    m_palette.onPointerMove(three.x, three.y, 1);
    // The frame moves by 50 while the hover is still waiting for its layout. The move has to win,
    // and the whole view is redrawn.
    m_palette.setFrame(0, 50, 900, 300);
    served();
    EXPECT_TRUE(m_palette.m_full_redraw);
}

TEST_F(UiPaletteFixture, ClicksPinAndUnpinATier)
{
    const UI_point twelve = centreOf(12);
    m_palette.onPointerDown(twelve.x, twelve.y, 1, 0);
    m_palette.onPointerUp(twelve.x, twelve.y, 1);
    EXPECT_TRUE(m_palette.m_pinned);
    EXPECT_EQ(m_palette.m_open_tier, 12);
    EXPECT_FALSE(popupOfTier(12).m_hidden);
    // The selected mark sits on the icon of tier 3 although tier 12 is the pinned one, and it goes
    // away with the pin.
    EXPECT_TRUE(cellOfTier(3)->isSelected());
    EXPECT_FALSE(cellOfTier(12)->isSelected());

    // While pinned, hovering another icon opens nothing.
    const UI_point five = centreOf(5);
    m_palette.onPointerMove(five.x, five.y, 1);
    EXPECT_EQ(m_palette.m_open_tier, 12);

    // A click on another icon opens it and stays pinned.
    m_palette.onPointerDown(five.x, five.y, 1, 0);
    EXPECT_TRUE(m_palette.m_pinned);
    EXPECT_EQ(m_palette.m_open_tier, 5);
    EXPECT_TRUE(popupOfTier(12).m_hidden);

    // A second press on the pinned icon releases the pin and closes the popup in one go.
    m_palette.onPointerDown(five.x, five.y, 1, 0);
    EXPECT_FALSE(m_palette.m_pinned);
    EXPECT_EQ(m_palette.m_open_tier, 0);
    EXPECT_FALSE(cellOfTier(3)->isSelected());
    EXPECT_TRUE(popupOfTier(5).m_hidden);
}

TEST_F(UiPaletteFixture, TiersWithoutACellOpenNothing)
{
    // These are the gap in the tiers, the value for no open tier, and one number past either end.
    // None may change the state, whether opened or pinned.
    for (std::int32_t tier : {7, 0, 13, -1}) {
        m_palette.openTier(tier);
        EXPECT_EQ(m_palette.m_open_tier, 0) << tier;
        m_palette.pinTier(tier);
        EXPECT_FALSE(m_palette.m_pinned) << tier;
    }
    // Opening a tier that is already pinned keeps the pin, and resetting the pointer does not
    // close it as leaving would close a hovered popup. Pinning 0 does close it, and the anchor
    // goes back to -1.
    m_palette.pinTier(3);
    m_palette.openTier(3);
    EXPECT_TRUE(m_palette.m_pinned);
    m_palette.resetPointer();
    EXPECT_EQ(m_palette.m_open_tier, 3);
    m_palette.pinTier(0);
    EXPECT_EQ(m_palette.m_open_tier, 0);
    EXPECT_FLOAT_EQ(m_palette.m_anchor_x, -1);
}

TEST_F(UiPaletteFixture, SetInstrumentActsOncePerPairUntilARebuild)
{
    // Choosing an instrument only raises the request; updateAreas then carries it out.
    m_palette.setInstrument(2, 40);
    EXPECT_TRUE(m_palette.m_want_area_update);
    m_palette.updateAreas(&m_canvas);
    m_palette.clearRequests();
    // Lowered by hand, so that a later true can only come from the next setInstrument.
    m_palette.m_want_area_update = false;
    EXPECT_EQ(m_palette.m_technique_layers.count({2, 40}), 1u);
    // The count is checked first because operator[] would add a missing pair and change the map
    // under test.
    EXPECT_EQ(m_palette.m_tier_layers.back(), (m_palette.m_technique_layers[{2, 40}]));
    // Taken once the popup of this pair exists. Neither the switch to {1, 0} nor the way back may
    // add a pane.
    const std::size_t panes = m_palette.m_panes.size();

    m_palette.setInstrument(2, 40);
    EXPECT_FALSE(m_palette.m_want_area_update);
    // Back and forth builds nothing new.
    m_palette.setInstrument(1, 0);
    m_palette.updateAreas(&m_canvas);
    m_palette.setInstrument(2, 40);
    m_palette.updateAreas(&m_canvas);
    EXPECT_EQ(m_palette.m_panes.size(), panes);

    // A rebuild forgets which pair was set, so the same pair has to raise the request again
    // instead of being skipped as unchanged.
    m_palette.rebuild(nullptr, &m_canvas);
    m_palette.m_want_area_update = false;
    m_palette.setInstrument(2, 40);
    EXPECT_TRUE(m_palette.m_want_area_update);
}

// The techniques popup of an instrument: three techniques on one row, four
// and more split into two, their cells raised accordingly; greyed unless
// the list forces them valid; none gives the single "No specific
// techniques" cell. Names come from the built-in commands' glyphs here.
TEST_F(UiPaletteFixture, TechniquesPopupsSplitIntoRowsFromFourTechniques)
{
    // Instrument 5 gets three techniques that are forced valid, instrument 6 gets four that are
    // not, and instrument 7 is left without an entry. Row count and greying are thus checked
    // together.
    Util_markup markup;
    std::string rows;
    for (const char* code : {"doit", "fall", "rips"})
        rows += std::string("<instrument-technique force-valid=\"y\"><link>svo3</link><instrument-id>5</instrument-id>"
                            "<technique>") +
                code + "</technique></instrument-technique>";
    for (const char* code : {"doit", "fall", "rips", "scop"})
        rows += std::string("<instrument-technique><link>svo3</link><instrument-id>6</instrument-id><technique>") +
                code + "</technique></instrument-technique>";
    markup.setDocUtf8("<instrument-techniques>" + rows + "</instrument-techniques>");
    Techniques_tables tables;
    readTechniquesList(markup, {}, tables);
    // The palette was already built in SetUp. The new tables still take effect because the popup
    // of an instrument is made when that instrument is first chosen.
    setTechniquesTables(tables);

    struct Popup {
        std::vector<float> shifts;  // of the technique cells
        std::size_t breaks = 0;
        std::vector<float> greys;
    };
    // The last tier layer is repointed to the chosen instrument's popup, so it has to be read
    // after updateAreas. Breaks are counted apart, and areas without a command, such as the
    // header, are skipped.
    const auto popupFor = [&](std::int32_t id) {
        m_palette.setInstrument(3, id);
        m_palette.updateAreas(&m_canvas);
        Popup popup;
        const UI_interface_layout& pane = m_palette.m_panes[m_palette.m_tier_layers.back()];
        for (const auto& area : pane.m_areas) {
            if (area->isBreak()) {
                ++popup.breaks;
            } else if (area->m_uicmd != kCommandNone) {
                popup.shifts.push_back(area->m_shift_y);
                if (UI_item_text* text = area->firstTextItem())
                    popup.greys.push_back(text->m_text_color.red);
            }
        }
        return popup;
    };
    const Popup three = popupFor(5);
    EXPECT_EQ(three.shifts, (std::vector<float>{68, 68, 68}));
    EXPECT_EQ(three.breaks, 1u) << "only the header's";
    EXPECT_EQ(three.greys, (std::vector<float>{0.15f, 0.15f, 0.15f})) << "forced valid";
    const Popup four = popupFor(6);
    // Both rows carry the same shift of 98; it is the second break, beyond the header's, that
    // splits them.
    EXPECT_EQ(four.shifts, (std::vector<float>{98, 98, 98, 98}));
    EXPECT_EQ(four.breaks, 2u);
    EXPECT_EQ(four.greys, (std::vector<float>{0.4f, 0.4f, 0.4f, 0.4f})) << "no sound, not forced";

    m_palette.setInstrument(3, 7);
    m_palette.updateAreas(&m_canvas);
    const UI_interface_layout& none = m_palette.m_panes[m_palette.m_tier_layers.back()];
    ASSERT_EQ(none.m_areas.size(), 3u);
    ASSERT_NE(none.m_areas[2]->firstTextItem(), nullptr);
    EXPECT_EQ(none.m_areas[2]->firstTextItem()->m_text, u"No specific techniques");
    // The tables are shared, so they are emptied again for the tests that follow.
    setTechniquesTables({});
}

// A technique shown by its name takes "JazzText" 14, or the font of its text
// style among the panel's glyph-set packets, scaled by 7/5 when the style
// scales; a style id the packets lack keeps "JazzText".
TEST(UiPaletteTechniqueFont, NameInJazzTextOrItsTextStyle)
{
    const auto style = [](std::uint16_t id, const char16_t* family, float size, bool scales) {
        Core_packet packet(PACKET_TEXT_STYLE);
        packet.setEnumCode(PROP_STYLE_ID, id);
        packet.setString(PROP_FONT_FAMILY, family);
        packet.setFloat(PROP_FONT_SIZE, size);
        packet.setBool(PROP_FONT_WILL_SCALE, scales);
        return packet;
    };
    const Core_packet_list styles =
        packetListOf({style(12, u"Serif Face", 10, true), style(13, u"Fixed Face", 9, false)});
    struct Case {
        std::int32_t style_id;
        const char16_t* family;
        // Style 12 scales, 10 * 7 / 5 = 14, which equals the default size, so the family is what
        // tells them apart. Style 13 does not scale and keeps 9. Ids 0 and 40 both end at the
        // default.
        float size;
    } cases[] = {{0, u"JazzText", 14}, {12, u"Serif Face", 14}, {13, u"Fixed Face", 9}, {40, u"JazzText", 14}};
    for (const Case& c : cases) {
        const Canvas_fontspec font = UI_palette::techniqueNameFont(c.style_id, styles);
        EXPECT_EQ(font.m_font_family, c.family) << c.style_id;
        EXPECT_FLOAT_EQ(font.m_font_size, c.size) << c.style_id;
    }
}

Core_packet tooltipEntry(std::uint16_t command, const char16_t* title)
{
    Core_packet packet(PACKET_TOOLTIP_ENTRY);
    packet.setEnumCode(PROP_UI_COMMAND, command);
    packet.setString(PROP_TOOLTIP_TEXT, title);
    return packet;
}

// The palette's tooltips open upward and cover its cells' commands and the
// built-in techniques' commands, which no cell of the popups carries.
TEST(UiPaletteTooltips, CellsAndBuiltinTechniquesGetTooltipsAbove)
{
    // Held for the whole test so that the shared sources can be published again at the end.
    const UI_tooltip_sources_ptr saved = currentTooltipSources();
    Core_packet mapping(PACKET_KEYBOARD_MAPPING);
    mapping.setEnumCode(PROP_UI_COMMAND, 416);
    // This is a key sequence and has nothing to do with command 5 below.
    mapping.setString(PROP_KEYBOARD_SEQUENCE, u"5");
    // Command 5 has a tooltip text but no cell, which shows that the palette picks out its own
    // commands instead of taking over the whole list.
    publishTooltipSources(UI_tooltip_sources{
        packetListOf({tooltipEntry(416, u"Eighth note"), tooltipEntry(727, u"Doit"), tooltipEntry(5, u"Stop")}),
        packetListOf({mapping})});
    Techniques_tables tables;
    Util_markup markup;
    markup.setDoc(u"");
    readTechniquesList(markup, {}, tables);
    setTechniquesTables(tables);

    Ui_test_canvas canvas;
    UI_palette palette(false);
    // Sources and tables are both in place by now, as the tooltips are checked straight after this
    // call.
    palette.rebuild(nullptr, &canvas);
    EXPECT_TRUE(palette.m_tooltips_above);
    EXPECT_EQ(palette.m_tooltips.count(416), 1u);
    EXPECT_EQ(palette.m_tooltips.count(727), 1u) << "a built-in technique";
    EXPECT_EQ(palette.m_tooltips.count(5), 0u) << "no cell has it";
    publishTooltipSources(*saved);
    setTechniquesTables({});
}

}  // namespace
