#include "ui-guis/panel_set/ui_interfaces.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-guis/panels/ui_mode_popup.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-guis/panels/ui_pref_record.h"
#include "ui-guis/panels/ui_text_format.h"

#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/palettes/ui_chords.h"
#include "ui-guis/palettes/ui_drumpad.h"
#include "ui-guis/palettes/ui_fretboard.h"
#include "ui-guis/palettes/ui_instrument_palette.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-guis/palettes/ui_parts_ctl.h"
#include "ui-guis/palettes/ui_piano.h"
#include "ui-guis/palettes/ui_playlink_palette.h"
#include "ui-interface/ui_background.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class Offering_control : public Quiet_control {
public:
    explicit Offering_control(std::set<std::int32_t> kinds) : m_kinds(std::move(kinds)) {}
    bool linkKindAvailable(std::int32_t kind) override { return m_kinds.count(kind) != 0; }

private:
    std::set<std::int32_t> m_kinds;
};

class UiInterfacesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_canvas.addImage(u"Palette/palette_bottom_left.png", 57, 56);
        m_canvas.addImage(u"Palette/palette_icon_bg.png", 57, 56);
        m_canvas.addImage(u"Palette/palette_bottom_right.png", 80, 56);
        for (int tier = 1; tier <= 11; ++tier) {
            const std::string name = "Palette/palette_icon_" + std::to_string(tier) + ".png";
            m_canvas.addImage(ustring(name.begin(), name.end()), 40, 40);
        }
        m_set.build(nullptr, &m_canvas);
        m_set.setSize(1000, 600);
        m_set.layout();
        // The view shows score units 100..600 across and 0..300 down at zoom 2.
        m_set.setViewTransform(100, 0, 500, 300, 2);
        for (auto& panel : m_set.m_panels)
            panel->layout(&m_canvas);
    }

    Ui_test_canvas m_canvas;
    UI_interfaces m_set;
};

TEST_F(UiInterfacesFixture, BuildsShadowsAndBothPalettesInDrawingOrder)
{
    ASSERT_EQ(m_set.m_panels.size(), 15u);
    EXPECT_EQ(m_set.m_panels[0].get(), static_cast<UI_interface*>(m_set.m_margin_shadow));
    EXPECT_EQ(m_set.m_panels[1].get(), static_cast<UI_interface*>(m_set.m_top_shadow));
    EXPECT_EQ(m_set.m_panels[6].get(), static_cast<UI_interface*>(m_set.m_parts_ctl));
    EXPECT_EQ(m_set.m_pointer_panels,
              (std::vector<UI_interface*>{m_set.m_fretboard, m_set.m_chords, m_set.m_piano, m_set.m_drumpad,
                                          m_set.m_parts_ctl, m_set.m_playlink_palette, m_set.m_palette,
                                          m_set.m_floating_palette, m_set.m_perform_hud, m_set.m_launch_screen,
                                          m_set.m_mode_popup, m_set.m_pref_record, m_set.m_text_format}));
    for (UI_interface* panel :
         {static_cast<UI_interface*>(m_set.m_fretboard), static_cast<UI_interface*>(m_set.m_chords),
          static_cast<UI_interface*>(m_set.m_piano), static_cast<UI_interface*>(m_set.m_drumpad)})
        EXPECT_TRUE(panel->m_hidden);
    EXPECT_TRUE(m_set.m_playlink_palette->m_hidden);
    EXPECT_TRUE(m_set.m_parts_ctl->m_hidden);
    EXPECT_EQ(m_set.m_window_space.count(m_set.m_parts_ctl), 1u) << "at the layout's coordinates";
    EXPECT_FALSE(m_set.m_palette->m_hidden);
    EXPECT_TRUE(m_set.m_floating_palette->m_hidden);
    EXPECT_EQ(m_set.m_palette->m_tiers.size(), 11u);
    EXPECT_FLOAT_EQ(m_set.m_palette->m_origin_x, 500 - 342);
    EXPECT_FLOAT_EQ(m_set.m_palette->m_origin_y, -600);
    // A second build creates nothing new.
    m_set.build(nullptr, &m_canvas);
    EXPECT_EQ(m_set.m_panels.size(), 15u);

    // The instrument palettes, in the link palette's order, come between the
    // parts control and the link palette in both lists: drawn over the
    // control, under the link and notation palettes.
    m_set.buildInstrumentPalettes();
    std::vector<UI_interface*> drawn;
    for (const auto& panel : m_set.m_panels)
        drawn.push_back(panel.get());
    std::vector<UI_interface*> expected{m_set.m_margin_shadow, m_set.m_top_shadow, m_set.m_fretboard, m_set.m_chords,
                                        m_set.m_piano,         m_set.m_drumpad,    m_set.m_parts_ctl};
    for (const std::int32_t kind : {3, 2, 5, 6, 9, 10, 7, 8, 11, 12, 13, 17, 18})
        expected.push_back(m_set.m_instrument_palettes.at(kind));
    for (UI_interface* panel :
         {static_cast<UI_interface*>(m_set.m_playlink_palette), static_cast<UI_interface*>(m_set.m_palette),
          static_cast<UI_interface*>(m_set.m_floating_palette), static_cast<UI_interface*>(m_set.m_perform_hud),
          static_cast<UI_interface*>(m_set.m_launch_screen), static_cast<UI_interface*>(m_set.m_mode_popup),
          static_cast<UI_interface*>(m_set.m_pref_record), static_cast<UI_interface*>(m_set.m_text_format)})
        expected.push_back(panel);
    EXPECT_EQ(drawn, expected);
    expected.erase(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(m_set.m_pointer_panels, expected) << "the same order without the shadows";
}

// After the plug-in manager: the shown instrument palette asks to be built
// again; the hidden ones are built when next shown.
TEST_F(UiInterfacesFixture, MarginShadowLeadsTheContinuousMarginOrIsParked)
{
    ASSERT_NE(m_set.m_margin_shadow, nullptr);
    // At zoom 2 the shadow's offset is x * 2 - 120; -120 or less parks it.
    const struct {
        float x;
        float offset;
    } cases[] = {{80.0f, 40.0f}, {60.0f, 0.0f}, {0.5f, -119.0f}, {0.0f, -140.0f}, {-5.0f, -140.0f}};
    for (const auto& c : cases) {
        m_set.m_margin_shadow->m_draw_offset_y = 7;
        m_set.placeMarginShadow(c.x);
        EXPECT_FLOAT_EQ(m_set.m_margin_shadow->m_draw_offset_x, c.offset) << c.x;
        EXPECT_FLOAT_EQ(m_set.m_margin_shadow->m_draw_offset_y, 0.0f);
    }
}

TEST_F(UiInterfacesFixture, PluginManagerRebuildsTheShownInstrumentPalette)
{
    UI_state state;
    state.modes().setMode(kModePartsControl);
    m_set.updateVisibility(state);
    for (auto& [kind, palette] : m_set.m_instrument_palettes)
        palette->m_want_host_relayout = false;
    m_set.rebuildInstrumentPalettes();
    for (const auto& [kind, palette] : m_set.m_instrument_palettes)
        EXPECT_EQ(palette->m_want_host_relayout, kind == m_set.m_playlink_palette->m_selected_kind) << kind;
    m_set.showInstrumentPalette(5);
    EXPECT_TRUE(m_set.m_instrument_palettes.at(5)->m_want_host_relayout) << "built when shown";
}

// The parts-control mode shows the parts control and the link palette in
// place of the notation palettes; leaving it hides them again. The link
// palette's choice stays with the set.
TEST_F(UiInterfacesFixture, PartsControlModeShowsTheControlAndTheLinkPalette)
{
    UI_state state;
    state.modes().setShowDockedPalette(true);
    state.modes().setScoreEmpty(false);
    state.modes().setMode(kModePartsControl);
    m_set.updateVisibility(state);
    EXPECT_FALSE(m_set.m_parts_ctl->m_hidden);
    EXPECT_FALSE(m_set.m_playlink_palette->m_hidden);
    EXPECT_TRUE(m_set.m_parts_ctl->m_want_host_relayout) << "rebuilt from the layout";
    EXPECT_TRUE(m_set.m_palette->m_hidden);
    m_set.showFloatingPalette(true, 300, 100);
    EXPECT_TRUE(m_set.m_floating_palette->m_hidden) << "no floating palette in the mode";

    // One instrument palette: the link palette's kind (3 by default).
    ASSERT_TRUE(m_set.m_instrument_palettes_built);
    std::vector<std::int32_t> shown;
    for (const auto& [kind, palette] : m_set.m_instrument_palettes)
        if (!palette->m_hidden)
            shown.push_back(kind);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{3}));

    // A press on the link palette's third entry shows that kind's palette
    // at once; the set takes the command.
    Offering_control control({3, 5, 6});
    registerDispatcher(&control);
    UI_playlink_palette& links = *m_set.m_playlink_palette;
    links.rebuild(nullptr, &m_canvas);
    m_set.layout();
    links.layout(&m_canvas);
    const UI_rect third = links.m_entry_areas[2]->outerBounds(false);
    float x = third.x + third.width / 2, y = third.y + third.height / 2;
    m_set.panelToView(x, y);
    m_set.pointerDown(x, y, 1, 0);
    registerDispatcher(nullptr);
    EXPECT_EQ(links.m_selected_kind, 6);
    EXPECT_EQ(links.m_requested_command, kCommandNone) << "865 never reaches the dispatcher";
    EXPECT_FALSE(m_set.m_instrument_palettes[6]->m_hidden);
    EXPECT_TRUE(m_set.m_instrument_palettes[3]->m_hidden);
    m_set.pointerUp(x, y);

    state.modes().setMode(kModeSelect);
    m_set.updateVisibility(state);
    EXPECT_TRUE(m_set.m_parts_ctl->m_hidden);
    EXPECT_TRUE(m_set.m_playlink_palette->m_hidden);
    EXPECT_TRUE(m_set.m_instrument_palettes[6]->m_hidden);
    EXPECT_FALSE(m_set.m_palette->m_hidden);
}

// An instrument palette sits above the link palette, at most up to 10 below
// the mode strip: with 3 sound sources (90 high) in a 600-high window that
// is 453.
TEST_F(UiInterfacesFixture, InstrumentPalettesTakeTheRoomAboveTheLinkPalette)
{
    m_set.buildInstrumentPalettes();
    m_set.m_playlink_palette->m_entry_count = 3;
    UI_instrument_palette& palette = *m_set.m_instrument_palettes[3];
    palette.m_categories.resize(40);
    m_set.layout();
    EXPECT_FLOAT_EQ(palette.m_origin_x, 1000 - 315);
    EXPECT_FLOAT_EQ(palette.m_origin_y, -600 + 90 + 24);
    EXPECT_FLOAT_EQ(palette.m_height, 453);
    EXPECT_FLOAT_EQ(palette.m_min_y, -595);
    palette.m_categories.resize(2);
    m_set.layout();
    EXPECT_FLOAT_EQ(palette.m_height, 60) << "two rows";
}

// The actions reach the parts control through the set; without a chosen
// gap or rows it answers as a set without one.
TEST_F(UiInterfacesFixture, PartsOperationsGoToTheControl)
{
    EXPECT_EQ(m_set.selectedGap(), -1);
    EXPECT_FALSE(m_set.hasSelection());
    m_set.m_parts_ctl->clearRequests();
    m_set.requestHostRelayout();
    EXPECT_TRUE(m_set.m_parts_ctl->m_want_host_relayout);
    m_set.moveSelectedParts();
    m_set.deleteSelectedParts();
    m_set.deletePart(1);
    m_set.setDocument(nullptr);
    EXPECT_EQ(m_set.m_parts_ctl->m_document, nullptr);

    // An undo in the parts-control mode rebuilds the control; elsewhere not.
    m_set.m_parts_ctl->clearRequests();
    m_set.onUndoRedo(kModeSelect);
    EXPECT_FALSE(m_set.m_parts_ctl->m_want_host_relayout);
    m_set.onUndoRedo(kModePartsControl);
    EXPECT_TRUE(m_set.m_parts_ctl->m_want_host_relayout);
}

TEST_F(UiInterfacesFixture, VisibilityFollowsTheModeAndAnEmptyScore)
{
    UI_state state;
    state.modes().setShowDockedPalette(true);
    state.modes().setScoreEmpty(true);
    state.modes().setMode(kModeSelect);
    m_set.updateVisibility(state);
    EXPECT_TRUE(m_set.m_palette->m_hidden);

    // Step entry forces the docked palette up with the durations pinned.
    state.modes().setMode(kModeStep);
    m_set.updateVisibility(state);
    EXPECT_FALSE(m_set.m_palette->m_hidden);
    EXPECT_TRUE(m_set.m_palette->m_pinned);
    EXPECT_EQ(m_set.m_palette->m_open_tier, 3);

    state.modes().setScoreEmpty(false);
    state.modes().setMode(kModeSelect);
    state.modes().setShowDockedPalette(false);
    m_set.updateVisibility(state);
    EXPECT_TRUE(m_set.m_palette->m_hidden);
    state.modes().setShowDockedPalette(true);
    m_set.updateVisibility(state);
    EXPECT_FALSE(m_set.m_palette->m_hidden);
    state.modes().setMode(kModePerform);
    m_set.updateVisibility(state);
    EXPECT_TRUE(m_set.m_palette->m_hidden);
}

TEST_F(UiInterfacesFixture, StepEntryLetsGoOfTheDurationsItPinned)
{
    UI_state state;
    state.modes().setShowDockedPalette(true);
    state.modes().setScoreEmpty(false);
    state.modes().setMode(kModeStep);
    m_set.updateVisibility(state);
    UI_palette& palette = *m_set.m_palette;
    ASSERT_TRUE(palette.m_pinned);
    ASSERT_EQ(palette.m_open_tier, 3);
    state.modes().setMode(kModeSelect);
    m_set.updateVisibility(state);
    EXPECT_FALSE(palette.m_pinned) << "the durations let go";
    EXPECT_EQ(palette.m_open_tier, 0);
    EXPECT_FALSE(palette.m_hidden);

    // Durations the musician pinned stay out of step entry.
    palette.openTier(3);
    palette.pinTier(3);
    m_set.updateVisibility(state);
    EXPECT_TRUE(palette.m_pinned);
    EXPECT_EQ(palette.m_open_tier, 3);
}

TEST_F(UiInterfacesFixture, FloatingPaletteStaysInsideTheView)
{
    // Right edge of the view is 500 x 2 = 1000 panel units: 60 inside.
    m_set.showFloatingPalette(true, 590, 100);
    UI_palette& floating = *m_set.m_floating_palette;
    EXPECT_FALSE(floating.m_hidden);
    EXPECT_TRUE(m_set.m_palette->m_hidden);
    EXPECT_FLOAT_EQ(floating.m_origin_x, 1000 - 804 + 60);
    EXPECT_FLOAT_EQ(floating.m_origin_y, (100 - 300) * 2 - 100);

    // Near the bottom (-600 panel units) it moves 200 up.
    // (View y grows upward: the view's bottom edge is its top 0.)
    m_set.showFloatingPalette(true, 250, 5);
    EXPECT_FLOAT_EQ(floating.m_origin_x, (250 - 100) * 2 - 140);
    EXPECT_FLOAT_EQ(floating.m_origin_y, (5 - 300) * 2 - 100 + 200);

    // Left of the view and above it: 60 in, a palette's height below the top.
    m_set.showFloatingPalette(true, 100, 320);
    EXPECT_FLOAT_EQ(floating.m_origin_x, 60);
    EXPECT_FLOAT_EQ(floating.m_origin_y, -76);

    // A pinned tier keeps it up, where it opened, however the pointer asks
    // for it again elsewhere.
    floating.pinTier(3);
    m_set.showFloatingPalette(false, 0, 0);
    EXPECT_FALSE(floating.m_hidden);
    m_set.showFloatingPalette(true, 250, 5);
    EXPECT_FLOAT_EQ(floating.m_origin_x, 60);
    EXPECT_FLOAT_EQ(floating.m_origin_y, -76);
    floating.pinTier(0);
    m_set.showFloatingPalette(false, 0, 0);
    EXPECT_TRUE(floating.m_hidden);
    EXPECT_FALSE(m_set.m_floating_shown);
}

TEST_F(UiInterfacesFixture, RoutesViewPointsToThePaletteUnderThem)
{
    UI_palette& palette = *m_set.m_palette;
    const UI_rect cell = palette.m_tier_cells[2]->outerBounds(false);
    float x = cell.x + cell.width / 2, y = cell.y + cell.height / 2;
    m_set.panelToView(x, y);
    float back_x = x, back_y = y;
    m_set.viewToPanel(back_x, back_y);
    EXPECT_FLOAT_EQ(back_x, cell.x + cell.width / 2);

    EXPECT_TRUE(m_set.hitTest(x, y));
    EXPECT_FALSE(m_set.hitTest(101, 1));
    m_set.pointerMove(x, y);
    EXPECT_EQ(palette.m_open_tier, 3);
    m_set.pointerDown(x, y, 1, 0);
    EXPECT_EQ(m_set.m_pointer_owner, &palette);
    EXPECT_TRUE(palette.m_pinned);
    m_set.pointerUp(x, y);
    EXPECT_EQ(m_set.m_pointer_owner, nullptr);
    // A release without a press is ignored.
    m_set.pointerUp(x, y);

    m_set.pointerDown(x, y, 1, 0);
    m_set.pointerUp(x, y);
    EXPECT_FALSE(palette.m_pinned);
    m_set.pointerMove(x, y - 0.5f);
    m_set.pointerLeave();
    EXPECT_EQ(palette.m_open_tier, 0);
}

TEST_F(UiInterfacesFixture, ActionsMarkBothPalettes)
{
    UI_state state;
    state.modes().setMode(kModeNote);
    state.entry().setDuration({1, 4});
    m_set.onAction(state, 415, UI_change_set{});
    for (UI_palette* palette : {m_set.m_palette, m_set.m_floating_palette})
        EXPECT_EQ(palette->m_selected_commands, (std::vector<std::int32_t>{415, 436, 78}));
    state.selection().setPlaylink(2);
    state.selection().setInstrumentId(7);
    m_set.onSelectionChanged(state);
    EXPECT_EQ(m_set.m_palette->m_playlink, 2);
    EXPECT_EQ(m_set.m_floating_palette->m_instrument_id, 7);
}

// The docked chord library, piano and drum pad along the lower edge beside
// the fretboard; the docked palette on the last of them shown.
TEST_F(UiInterfacesFixture, DockedPanelsShareTheLowerEdgeWithTheFretboard)
{
    UI_state state;
    state.modes().setScoreEmpty(false);
    state.modes().setShowDockedPalette(true);
    state.modes().setShowDockedFretboard(true);
    state.modes().setShowDockedChordLibrary(true);
    state.modes().setShowDockedPiano(true);
    state.modes().setShowDockedDrumpad(true);
    m_set.setSize(1100, 600);
    m_set.updateVisibility(state);
    m_set.layout();
    EXPECT_FALSE(m_set.m_fretboard->m_hidden);
    EXPECT_FLOAT_EQ(m_set.m_fretboard->m_origin_x, 970);
    EXPECT_FLOAT_EQ(m_set.m_fretboard->m_width, 130);
    EXPECT_FLOAT_EQ(m_set.m_fretboard->m_height, 600);
    EXPECT_FLOAT_EQ(m_set.m_chords->m_width, 1100);
    EXPECT_FLOAT_EQ(m_set.m_drumpad->m_width, 970);
    EXPECT_FLOAT_EQ(m_set.m_drumpad->m_height, 160);
    // The piano's own width is at most what its keys fill.
    EXPECT_LE(m_set.m_piano->m_width, 970);
    EXPECT_FLOAT_EQ(m_set.m_palette->m_origin_y, -600 + 160);

    // Only the chord library and the piano: the piano decides.
    state.modes().setShowDockedDrumpad(false);
    m_set.updateVisibility(state);
    m_set.layout();
    EXPECT_TRUE(m_set.m_drumpad->m_hidden);
    EXPECT_FLOAT_EQ(m_set.m_palette->m_origin_y, -600 + 110);

    // Without the fretboard every panel takes the full width.
    state.modes().setShowDockedFretboard(false);
    state.modes().setShowDockedDrumpad(true);
    m_set.updateVisibility(state);
    m_set.layout();
    EXPECT_FLOAT_EQ(m_set.m_drumpad->m_width, 1100);
    EXPECT_FLOAT_EQ(m_set.m_palette->m_origin_y, -600 + 160);

    // An empty score hides them all.
    state.modes().setScoreEmpty(true);
    m_set.updateVisibility(state);
    EXPECT_TRUE(m_set.m_chords->m_hidden);
    EXPECT_TRUE(m_set.m_piano->m_hidden);
    EXPECT_TRUE(m_set.m_drumpad->m_hidden);
}

// The set says when an on-screen instrument came into view, and passes on
// what changed: the keys held on a MIDI keyboard are pressed only with the
// held notes' change.
TEST_F(UiInterfacesFixture, InstrumentsFollowTheHeldNotesOnlyWithTheirChange)
{
    Score_model model;
    m_set.setDocument(&model);
    UI_state state;
    state.modes().setScoreEmpty(false);
    state.modes().setShowDockedPiano(true);
    EXPECT_TRUE(m_set.updateVisibility(state)) << "the piano came into view";
    EXPECT_FALSE(m_set.updateVisibility(state)) << "the piano was shown already";
    ASSERT_FALSE(m_set.m_piano->m_hidden);
    for (std::uint8_t key : {60, 64}) {
        UI_held_note note;
        note.m_pitch.spellInKey(key, 2, 1, false);
        state.entry().addHeldNote(note);
    }
    const struct {
        const char* name;
        std::vector<UI_change> changes;
        std::set<std::int32_t> held;
    } cases[] = {
        {"held notes", {UI_change::held_notes}, {60, 64}},
        {"instruments", {UI_change::instrument_panels}, {}},
        {"both", {UI_change::instrument_panels, UI_change::held_notes}, {60, 64}},
    };
    for (const auto& c : cases) {
        UI_change_set changes;
        for (const UI_change change : c.changes)
            changes.add(change);
        m_set.refreshInstrumentPanels(state, &m_canvas, changes);
        EXPECT_EQ(m_set.m_piano->m_held_keys, c.held) << c.name;
    }
    EXPECT_FALSE(state.pendingChanges().has(UI_change::instrument_panels)) << "the caller is told, not the state";
    m_set.setDocument(nullptr);
}

TEST_F(UiInterfacesFixture, EscapeReleasesHeldKeysAndPadsUnlessThePointerHoldsThem)
{
    m_set.m_piano->pressKey(60, false);
    m_set.m_piano->m_pointer_down = true;
    m_set.releaseAllKeys();
    EXPECT_EQ(m_set.m_piano->m_held_keys.size(), 1u);
    m_set.m_piano->m_pointer_down = false;
    m_set.releaseAllKeys();
    EXPECT_TRUE(m_set.m_piano->m_held_keys.empty());

    m_set.m_drumpad->show();
    m_set.m_drumpad->holdPad(65);
    m_set.m_drumpad->m_pointer_down = true;
    m_set.releaseAllPads();
    EXPECT_EQ(m_set.m_drumpad->m_held_pitches.size(), 1u);
    m_set.m_drumpad->m_pointer_down = false;
    m_set.releaseAllPads();
    EXPECT_TRUE(m_set.m_drumpad->m_held_pitches.empty());
}

}  // namespace
