// The load report a document's playback leaves in the editing state, the
// warning it raises, and the mixer's list of missing items.
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_load_report.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

// Drives playback loads of a score window whose missing items are scripted through the control,
// then follows them into the load report, the boxed warning and the list that command 269 shows.
// The alert preference links these steps: the warning's box writes it and the next load reads it.
// A separate test checks the report alone as a value that can be copied and cleared.
class MixerReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        // Saved before it is overwritten: the preferences outlive a test, and the test below
        // stores a cleared box in them, so TearDown puts the earlier value back.
        saved_alert = lockedAppPreferences()->m_alert_mixer_errors;
        lockedAppPreferences()->m_alert_mixer_errors = true;
    }
    void TearDown() override { lockedAppPreferences()->m_alert_mixer_errors = saved_alert; }
    static std::uint32_t firstInstrument(QelScoreWindow& window)
    {
        std::list<Score_instrument> used;
        usedInstruments(window.document()->model(), used);
        // Zero stands for a score that uses no instrument, so callers must rule it out before they
        // look the track up.
        return used.empty() ? 0 : used.front().m_track_ref;
    }

    // The window is a local of the test body, so it is destroyed before these members, which
    // outlast it.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Window_recording_control control;
    bool saved_alert = true;
    const std::vector<Scripted_prompts::Boxed_warning>& shown() const { return prompts.boxedWarnings; }
    static std::string textOf(const Scripted_prompts::Boxed_warning& w) { return toUtf8(w.text); }
};

}  // namespace

TEST_F(MixerReportTest, AMissingInstrumentWarnsOnceListsItAndAReloadClearsIt)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
    const std::uint32_t track = firstInstrument(window);
    ASSERT_NE(track, 0u);
    Score_instrument instrument;
    ASSERT_TRUE(getInstrument(window.document()->model(), track, instrument));
    // Taken before the failing load, because the list shown by 269 is later compared with this
    // label and not with the control's message.
    const std::string label = toUtf8(instrument.labelWithRef());
    EXPECT_TRUE(shown().empty()) << "nothing missing: no warning";
    EXPECT_FALSE(window.uiState().modes().loadReport().hasErrors());

    // The link assignment finds the instrument without sounds; the box is
    // cleared in the warning.
    control.missing.missing_tracks = {std::int32_t(track)};
    control.missing.missing_instruments = {std::int32_t(instrument.m_instrument_id)};
    control.missing.message = u"Flute sounds are not available.\r\n";
    // Answers the coming warning with its box cleared, which turns the stored preference from true
    // to false.
    prompts.boxAnswer = false;
    window.loadDocumentPlayback();
    // An assertion rather than an expectation, since the lines below index the first warning.
    ASSERT_EQ(shown().size(), 1u) << "the two refreshes report once";
    EXPECT_TRUE(shown()[0].box_at_start);
    EXPECT_EQ(shown()[0].caption, productTitle());
    EXPECT_EQ(textOf(shown()[0]), "Plug-ins/Instruments missing or disabled.\r\nFlute sounds are not available.\r\n");
    EXPECT_FALSE(lockedAppPreferences()->m_alert_mixer_errors) << "the cleared box is stored";
    const UI_load_report& report = window.uiState().modes().loadReport();
    EXPECT_EQ(report.m_mixer_errors, (std::set<std::uint32_t>{track}));
    EXPECT_EQ(report.errorCount(), 1u);
    EXPECT_EQ(report.missingInstrumentCount(), 1u);

    // With the preference off a reload warns no more.
    window.loadDocumentPlayback();
    EXPECT_EQ(shown().size(), 1u);

    // 269 lists the missing instrument; its box sets the preference again.
    prompts.boxAnswer = true;
    // The list comes up on request even with the preference off; its box starts cleared because it
    // mirrors the stored value.
    window.performAction(269, true);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(textOf(shown()[1]), "Plug-ins/Instruments missing or disabled.\r\n" + label + "\r\n");
    EXPECT_FALSE(shown()[1].box_at_start);
    EXPECT_TRUE(lockedAppPreferences()->m_alert_mixer_errors);

    // The instrument found again: the next load clears the report.
    control.missing = Ply_play_options();
    window.loadDocumentPlayback();
    EXPECT_FALSE(window.uiState().modes().loadReport().hasErrors());
    EXPECT_TRUE(window.uiState().modes().loadReport().m_detail_text.empty());
    // The preference is on again here, so the count staying at 2 comes from the empty report and
    // not from a silenced alert.
    EXPECT_EQ(shown().size(), 2u);
    window.performAction(269, true);
    ASSERT_EQ(shown().size(), 3u);
    // With no items left, 269 still opens its box, with the heading line alone.
    EXPECT_EQ(textOf(shown()[2]), "Plug-ins/Instruments missing or disabled.\r\n");
}

// Fills a report, copies it, then changes the original, so that state shared between the two would
// show up in the copy.
TEST(LoadReport, ACopyIsIndependentAndClearEmptiesEverything)
{
    UI_load_report report;
    report.noteMissingTrack(7, u"Flute");
    // The same track under a second name: the set still holds one 7, and the item text stays
    // "Flute".
    report.noteMissingTrack(7, u"Other name");
    report.m_missing_instruments.insert(2100);
    report.m_headline = u"Headline";
    report.m_detail_text = u"Detail";
    report.m_plugin_warnings = u"Newer";
    const UI_load_report copy = report;
    // Track 9 and the longer headline come after the copy, which must still hold only track 7 and
    // "Headline".
    report.noteMissingTrack(9, u"Horn");
    report.m_headline += u"!";
    EXPECT_EQ(copy.m_mixer_errors, (std::set<std::uint32_t>{7}));
    EXPECT_EQ(copy.missingItemsText(), u"Flute\r\n") << "a track noted again keeps its first name";
    EXPECT_EQ(copy.m_headline, u"Headline");
    EXPECT_TRUE(copy.hasErrors());
    EXPECT_TRUE(copy.hasPluginWarnings());
    report.clear();
    EXPECT_FALSE(report.hasErrors());
    EXPECT_FALSE(report.hasPluginWarnings());
    EXPECT_TRUE(report.m_missing_items.empty());
    EXPECT_TRUE(report.m_headline.empty() && report.m_detail_text.empty());
}
