// The link palette: the sound sources a dispatcher offers, in list order with
// their pairs, the first build's choice, a click's mark and command, and a
// rebuild that keeps the choice.
#include "ui-guis/palettes/ui_playlink_palette.h"

#include "tests/playback/quiet_control.h"
#include "tests/ui-interface/ui_test_canvas.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Answers the one question these tests vary, which sound sources exist, from a fixed set; all
// other calls keep the behaviour of Quiet_control.
class Offering_control : public Quiet_control {
public:
    explicit Offering_control(std::set<std::int32_t> kinds) : m_kinds(std::move(kinds)) {}
    bool linkKindAvailable(std::int32_t kind) override { return m_kinds.count(kind) != 0; }

private:
    std::set<std::int32_t> m_kinds;
};

// Registers the control as the dispatcher while it lives.
class Registered {
public:
    // The registration holds the control's address, so declare the control first: locals are
    // destroyed in reverse order, and the dispatcher is then back to null before the control is
    // gone.
    explicit Registered(Ply_control& control) { registerDispatcher(&control); }
    ~Registered() { registerDispatcher(nullptr); }
};

// Entry areas and kinds are parallel lists: the area at index i stands for the kind at index i.
// Returning a list rather than one kind also exposes a second entry left marked.
std::vector<std::int32_t> selectedKinds(const UI_playlink_palette& palette)
{
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < palette.m_entry_areas.size(); ++i)
        if (palette.m_entry_areas[i]->isSelected())
            out.push_back(palette.m_kinds[i]);
    return out;
}

TEST(UiPlaylinkPalette, ListsTheOfferedKindsAndTheFirstBuildChoosesTheFirst)
{
    Offering_control control({3, 5, 6, 17, 18});
    Registered registered(control);
    Ui_test_canvas canvas;
    UI_playlink_palette palette;
    palette.rebuild(nullptr, &canvas);
    EXPECT_EQ(palette.m_kinds, (std::vector<std::int32_t>{3, 5, 6, 17, 18}));
    EXPECT_EQ(palette.m_names, (std::vector<ustring>{u"Scrivo Instruments", u"VST Instruments", u"VST Presets",
                                                     u"ReWire MIDI", u"External MIDI"}));
    EXPECT_EQ(palette.m_entry_count, 5);
    EXPECT_EQ(palette.m_selected_kind, 3);
    EXPECT_EQ(selectedKinds(palette), (std::vector<std::int32_t>{3}));
    // An area carries its index in the list, not its kind. The palette turns it into the kind on a
    // click: the click test below presses index 2 and finds 6 posted.
    for (std::size_t i = 0; i < palette.m_entry_areas.size(); ++i) {
        EXPECT_EQ(palette.m_entry_areas[i]->m_uicmd, kCommandPaletteSetPlaylink);
        EXPECT_EQ(palette.m_entry_areas[i]->m_uicmd_value, std::int32_t(i));
    }
}

TEST(UiPlaylinkPalette, OneKindOfAPairListsBoth)
{
    // Only 10 is offered, yet 9 is listed before it and becomes the choice, because a pair is
    // listed whole.
    Offering_control control({10});
    Registered registered(control);
    UI_playlink_palette palette;
    palette.rebuildLinkList();
    EXPECT_EQ(palette.m_kinds, (std::vector<std::int32_t>{9, 10}));
    EXPECT_EQ(palette.m_names, (std::vector<ustring>{u"VSL Special Edition", u"VSL Special Edition ZUV"}));
    EXPECT_EQ(palette.m_selected_kind, 9);
}

TEST(UiPlaylinkPalette, NoDispatcherListsNothing)
{
    // Nothing is registered here, which relies on the other tests having set the dispatcher back
    // to null. With an empty list the choice stays at its initial 3.
    UI_playlink_palette palette;
    palette.rebuildLinkList();
    EXPECT_TRUE(palette.m_kinds.empty());
    EXPECT_EQ(palette.m_selected_kind, 3);
}

TEST(UiPlaylinkPalette, AClickMarksItsEntryPostsItsKindAndARebuildKeepsIt)
{
    Offering_control control({3, 5, 6, 17, 18});
    Registered registered(control);
    Ui_test_canvas canvas;
    UI_playlink_palette palette;
    palette.rebuild(nullptr, &canvas);
    // The areas need a frame and a layout before their bounds can serve as click positions.
    palette.setFrame(0, 0, 315, 150);
    palette.layout(&canvas);

    // The second round clicks the entry that is already chosen. Requests are cleared first, so the
    // command found afterwards must come from that click.
    for (int round = 0; round < 2; ++round) {
        const UI_rect third = palette.m_entry_areas[2]->outerBounds(false);
        palette.clearRequests();
        palette.onPointerDown(third.x + third.width / 2, third.y + third.height / 2, 1, 0);
        EXPECT_EQ(palette.m_selected_kind, 6) << round;
        EXPECT_EQ(selectedKinds(palette), (std::vector<std::int32_t>{6})) << round;
        EXPECT_EQ(palette.m_requested_command, kCommandPaletteSetPlaylink) << round;
        EXPECT_EQ(palette.m_command_value, 6) << round;
        palette.onPointerUp(third.x + third.width / 2, third.y + third.height / 2, 1);
    }

    // Kind 5 is neither the first entry nor the one just clicked, so a rebuild that fell back to
    // the first kind, 3, would show.
    const UI_rect second = palette.m_entry_areas[1]->outerBounds(false);
    palette.onPointerDown(second.x + second.width / 2, second.y + second.height / 2, 1, 0);
    EXPECT_EQ(palette.m_selected_kind, 5);
    palette.rebuild(nullptr, &canvas);
    EXPECT_EQ(palette.m_selected_kind, 5);
    EXPECT_EQ(selectedKinds(palette), (std::vector<std::int32_t>{5}));
}

}  // namespace
