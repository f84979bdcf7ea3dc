// The View menu's display commands without a display: page arrangement,
// transposed or concert display and the toggles go into the layout and its
// "Layout control" packet, with no undo step and no counted change.
#include "ui-win32/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/qelscoredoc.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "tests/ui-win32/window_fakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records each requested value in call order and does not call the base class, so a test sees how
// often the window switched as well as to what.
class View_command_window final : public QelScoreWindow {
public:
    void setMidiInputTransposition(bool on) override { transpositions.push_back(on); }
    std::vector<bool> transpositions;
};

// Each test starts with an opened score that has been laid out. A failed assertion in SetUp skips
// the test body, so the bodies can use layout() and packet() without null checks. Both look their
// object up again at each call, so no pointer is held across a command.
class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        window.refreshLayoutAndView();
        ASSERT_NE(layout(), nullptr);
        ASSERT_NE(packet(), nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp has failed, and then there may be no document.
        if (window.m_doc != nullptr)
            window.m_doc->markSaved();
        lockedAppPreferences()->m_transpose_midi_input = savedTranspose;
    }
    Score_model& model() { return window.m_doc->model(); }
    Score_layout* layout() { return window.currentLayout(); }
    // Finds the packet through the index of the current layout, so a layout must exist before this
    // is called.
    const Core_packet* packet() { return model().layoutControlPacket(layout()->m_layout_index); }
    std::uint16_t packetCode(std::int32_t property)
    {
        std::uint16_t code = 0;
        packet()->getEnumCode(property, code);
        return code;
    }
    bool packetFlag(std::int32_t property)
    {
        bool value = false;
        packet()->getBool(property, value);
        return value;
    }
    // Marks both caches so that emptying one shows.
    void markCaches()
    {
        // System 0 is written next, so an empty layout has to stop here.
        ASSERT_GT(layout()->systemCount(), 0u);
        layout()->m_systems[0].m_hidden_resting_parts = {kMark};
        // Leaves exactly one entry whatever the cache held before, so the mark is its only
        // content.
        layout()->m_continuous_ymaps.resize(1);
        layout()->m_continuous_ymaps[0].m_part_id = kMark;
    }
    // The number of systems cannot show whether the cache was emptied, because a new layout fills
    // it again. Only the mark in system 0 tells old entries from rebuilt ones.
    bool firstCacheKept()
    {
        const auto& systems = layout()->m_systems;
        return !systems.empty() && systems[0].m_hidden_resting_parts == std::vector<std::int32_t>{kMark};
    }
    bool secondCacheKept()
    {
        for (const Score_continuous_ymap& map : layout()->m_continuous_ymaps)
            if (map.m_part_id == kMark)
                return true;
        return false;
    }
    void setTransposePreference(bool on)
    {
        lockedAppPreferences()->m_transpose_midi_input = on;
    }

    // Must differ from every part id a real layout would store, or a rebuilt cache would pass for
    // a kept one.
    static constexpr std::int32_t kMark = 987654;
    // Read while the fixture is constructed, before a test can change the preference. TearDown
    // writes it back, since the preference outlives the fixture.
    const bool savedTranspose = appPreferencesCopy().m_transpose_midi_input;
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    View_command_window window;
};

TEST_F(ViewCommandsTest, PageModesEmptyTheCachesTheChangeNeeds)
{
    // Any real change of mode empties the systems. The continuous maps go only when Continuous
    // (32986) is left or entered, so 32860 to 32861 keeps them.
    const struct {
        std::int32_t from;
        std::int32_t to;
        std::uint32_t mode;
        bool firstKept;
        bool secondKept;
    } cases[] = {
        {32860, 32860, kPageModeAcross, true, true},      // the same mode: nothing
        {32986, 32861, kPageModeDown, false, false},      // Continuous -> Pages Down
        {32860, 32861, kPageModeDown, false, true},       // Pages Across -> Pages Down
        {32861, 32986, kPageModeContinuous, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from * 100000 + c.to);
        window.onCommand(c.from);
        // Marked after the first command, so that only what the second one empties is measured.
        // The undo and change counts are taken here for the same reason.
        markCaches();
        const std::size_t undo = model().undoCount();
        const std::int32_t changes = window.m_doc->changeCount();
        window.onCommand(c.to);
        EXPECT_EQ(layout()->m_page_mode, c.mode);
        EXPECT_EQ(packetCode(PROP_PAGE_MODE), c.mode);
        EXPECT_EQ(firstCacheKept(), c.firstKept);
        EXPECT_EQ(secondCacheKept(), c.secondKept);
        EXPECT_GT(layout()->systemCount(), 0u) << "laid out again";
        EXPECT_EQ(model().undoCount(), undo);
        EXPECT_EQ(window.m_doc->changeCount(), changes);
    }
}

TEST_F(ViewCommandsTest, ConcertPitchAndTransposedSwitchMidiInputTransposition)
{
    setTransposePreference(true);
    // Four commands give three records: false for Concert Pitch, true for Transposed, none for the
    // repeat, false for Concert Tuning.
    window.onCommand(32859);  // Concert Pitch
    window.onCommand(32855);  // Transposed
    window.onCommand(32855);  // already shown: nothing
    window.onCommand(32857);  // Concert Tuning
    EXPECT_EQ(window.transpositions, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(layout()->m_score_transposition, 4u);
    EXPECT_EQ(packetCode(PROP_SCORE_TRANSPOSITION), 4);

    setTransposePreference(false);
    window.transpositions.clear();
    // The layout is still in Concert Tuning from above, so this is a real switch and does produce
    // a call, now with false.
    window.onCommand(32855);
    EXPECT_EQ(window.transpositions, std::vector<bool>{false}) << "off without the preference";
    EXPECT_EQ(window.m_doc->changeCount(), 0);
}

TEST_F(ViewCommandsTest, TogglesInvertTheLayoutAndThePacket)
{
    const struct {
        std::int32_t id;
        bool Score_layout::*member;
        std::int32_t property;
    } cases[] = {
        {32932, &Score_layout::m_show_tab_gridlines, PROP_SHOW_TAB_GRIDLINES},
        {32974, &Score_layout::m_reveal_hidden, PROP_REVEAL_HIDDEN_ITEMS},
        {33204, &Score_layout::m_hide_cuts, PROP_HIDE_CUTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The starting value is read and not assumed, so a row works with either default. Sending
        // the command twice shows that it inverts: one that merely set the flag would fail one of
        // the two rounds.
        const bool before = layout()->*c.member;
        window.onCommand(c.id);
        EXPECT_EQ(layout()->*c.member, !before);
        EXPECT_EQ(packetFlag(c.property), !before);
        window.onCommand(c.id);
        EXPECT_EQ(layout()->*c.member, before);
        EXPECT_EQ(packetFlag(c.property), before);
    }
    EXPECT_EQ(model().undoCount(), 0u);
    EXPECT_EQ(window.m_doc->changeCount(), 0);
}

TEST_F(ViewCommandsTest, WithoutADocumentNothingRuns)
{
    // A separate window, because the fixture's own already has a document.
    View_command_window empty;
    // Six of these nine ids change the layout in the tests above. Here they must return without
    // reaching for a document or layout.
    for (const std::int32_t id : {32860, 32861, 32986, 32855, 32974, 33204, 32814, 32785, 33001})
        empty.onCommand(id);
    EXPECT_TRUE(empty.transpositions.empty());
}

}  // namespace
