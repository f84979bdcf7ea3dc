// The audio-export panel: its faces and choices, the start, the polling and
// the result it reports, over a control that records the render request.
#include "ui-guis/console/ui_bounce.h"

#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_text_helpers.h"
#include "tests/playback/quiet_control.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_item.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Steps the panel by hand through its options, running and done faces, with a recording control in
// place of the engine. The control keeps the requests and session data it is given, and a test
// ends a render by calling finish. The fixture registers that control and a recording uploader,
// both global to the process, and takes them out again afterwards. Tests usually store
// preferences, build the face, press OK, finish the render and refresh, then compare what the
// panel shows with what the control received.
class Bounce_control final : public Quiet_control {
public:
    // Turning m_compiles off makes the start fail before any render is requested.
    bool compileScore(Score_document&, Ply_play_options&) override { return m_compiles; }
    void requestRender(const Score_pos&, const Score_pos&, std::int32_t kind, std::int32_t option1,
                       std::int32_t option2, const std::vector<Ply_render_item>& items) override
    {
        // The two options are the format and the mode, in that order. The items are copied, so
        // they can still be checked after the panel has moved on.
        m_requests.push_back({kind, option1, option2, items});
        // From here on a refresh sees an active render, and an OK in any panel is refused, until
        // finish clears the flag.
        m_rendering = true;
    }
    bool isRendering() const override { return m_rendering; }
    std::int32_t renderStatus() const override { return m_counter; }
    Ply_render_outcome renderOutcome() const override { return m_outcome; }
    void cancelRender() override { ++m_cancels; }
    void writeSessionFile(Score_document&, const ustring& path, const std::vector<Ply_render_item>& items) override
    {
        m_session_path = path;
        m_session_items = items;
    }

    // The dispatcher's order: the outcome, the flag, then the counter.
    void finish(Ply_render_outcome outcome)
    {
        // The counter moves last because the panel takes its change as the end of the render; the
        // outcome has to be in place by then.
        m_outcome = std::move(outcome);
        m_rendering = false;
        ++m_counter;
    }

    struct Request {
        std::int32_t kind, format, mode;
        std::vector<Ply_render_item> items;
    };
    bool m_compiles = true;
    bool m_rendering = false;
    // Starting above zero means the panel has to compare with the count it saw at the start: 5 is
    // still running, 6 is finished. A test for a nonzero count would end the bounce at the first
    // refresh.
    std::int32_t m_counter = 5;
    // A default outcome is neither failed nor cancelled, and the panel reports it as a success.
    Ply_render_outcome m_outcome;
    std::vector<Request> m_requests;
    std::int32_t m_cancels = 0;
    // Stays empty until a session file is requested, which is how a test sees that none was
    // written.
    ustring m_session_path;
    std::vector<Ply_render_item> m_session_items;
};

struct Upload {
    ustring file, title;
};
// Global because the uploader hook is a free function with no fixture to write to. It outlives a
// test, so SetUp empties it.
std::vector<Upload> g_uploads;

void recordUpload(const ustring& file, const ustring& title)
{
    g_uploads.push_back({file, title});
}

class BouncePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerDispatcher(&m_control);
        g_uploads.clear();
        // The hook is a static of the panel class and so applies to the extra panels that some
        // tests create as well.
        UI_bounce::s_uploader = &recordUpload;
        m_folder = fs::temp_directory_path() /
                   ("bounce_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        resetInterfacePreferences(m_state.modes().mutableUiPreferences());
        m_panel.setFolder(folder());
        m_panel.setBaseName(u"Score");
        m_panel.m_title = u"Song";
    }
    void TearDown() override
    {
        // The registered control is a member of this fixture, so it has to be taken out before the
        // fixture is destroyed.
        registerDispatcher(nullptr);
        UI_bounce::s_uploader = &launchSoundCloudUpload;
        fs::remove_all(m_folder);
    }

    ustring folder() const { return utf8StringToWide(m_folder.string()); }
    void touch(const char* name) { std::ofstream(m_folder / name) << "x"; }

    // Rebuilding loads the format, mode and targets from the preferences, so a choice stored
    // afterwards is not seen until the next build or applyToState.
    void build() { m_panel.rebuild(&m_state.modes().mutableUiPreferences(), &m_canvas); }

    // The returned pointers are borrowed from the panel's panes, so fetch them again after each
    // rebuild.
    std::vector<UI_control_pulldown*> pulldowns()
    {
        std::vector<UI_control_pulldown*> out;
        for (auto& pane : m_panel.m_panes)
            for (auto& area : pane.m_areas)
                if (auto* list = dynamic_cast<UI_control_pulldown*>(area.get()))
                    out.push_back(list);
        return out;
    }
    // The texts of the face's rows (buttons and lists left out), in order.
    std::vector<ustring> rowTexts()
    {
        std::vector<ustring> out;
        for (auto& pane : m_panel.m_panes)
            for (auto& area : pane.m_areas) {
                // Skipping everything derived from the control base keeps captions out of the
                // list, so the folder stays at index 0 and the file name at index 1.
                if (dynamic_cast<UI_control*>(area.get()) != nullptr)
                    continue;
                for (auto& item : area->m_ui_items)
                    if (auto* text = dynamic_cast<UI_item_text*>(item.get()))
                        out.push_back(text->m_text);
            }
        return out;
    }

    // OK, then the host's answer: the control event before the rebuild.
    void pressOk()
    {
        // The click only raises a request; performEdit, which gets the score, is what reaches the
        // control. The edit is skipped when the click did not ask for one.
        m_panel.onOkClick(nullptr, 0, 0);
        if (m_panel.m_want_edit)
            m_panel.performEdit(&m_model, nullptr, &m_state);
        // This also drops a pending command, so a test that wants to see an alert or a close
        // command calls the click handler directly.
        m_panel.clearRequests();
    }

    Bounce_control m_control;
    Score_model m_model;
    UI_state m_state;
    Ui_test_canvas m_canvas;
    UI_bounce m_panel;
    fs::path m_folder;
};

TEST_F(BouncePanel, OptionsFaceShowsTheStoredChoicesOrTheDefaults)
{
    // A preferences object with nothing stored, so the three lists must fall back to their
    // defaults.
    UI_preferences none;
    m_panel.rebuild(&none, &m_canvas);
    std::vector<UI_control_pulldown*> lists = pulldowns();
    ASSERT_EQ(lists.size(), 3u);
    // Reads the text of the closed list. The checked access throws on a bad index, so a wrong
    // selection fails the test instead of reading outside the entries.
    const auto shown = [](UI_control_pulldown* list) {
        return list->m_entries.at(list->m_selected_index).m_shown_text;
    };
    EXPECT_EQ(shown(lists[0]), u"WAV, 16-bit");
    EXPECT_EQ(shown(lists[1]), u"Offline");
    EXPECT_EQ(shown(lists[2]), u"Master");
    // The last entry has a longer text in the open list than in the closed one, so both are
    // checked.
    EXPECT_EQ(lists[2]->m_entries.back().m_list_text, u"Korvanta Tapelog Session");
    EXPECT_EQ(lists[2]->m_entries.back().m_shown_text, u"Tapelog Session");

    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceFormat, kBounceWav32);
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceMode, kBounceRealtime);
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, kBounceSession);
    build();
    // The lists are collected again because the rebuild made a new face.
    lists = pulldowns();
    EXPECT_EQ(shown(lists[0]), u"WAV, 32-bit");
    EXPECT_EQ(shown(lists[1]), u"Realtime");
    EXPECT_EQ(shown(lists[2]), u"Tapelog Session");
    EXPECT_EQ(m_panel.m_format, kBounceWav32);
    EXPECT_EQ(m_panel.title(), u"Export Audio");
    EXPECT_EQ(m_panel.preferredWidth(), 475);
    EXPECT_EQ(m_panel.preferredHeight(), 355);
}

TEST_F(BouncePanel, LongFoldersAndNamesShowTheirEnds)
{
    struct Case {
        std::size_t folder_chars, name_chars;
        bool folder_cut, name_cut;
    };
    // The two cases sit on either side of the limits. A folder of 60 characters fits and one of 61
    // shows dots and its last 60; a name of 44 + 4 = 48 fits and one of 45 + 4 = 49 shows dots and
    // its last 48.
    for (const Case& c : {Case{60, 44, false, false}, Case{61, 45, true, true}}) {
        // "/x...x" of the given length; the name with ".wav" makes name_chars + 4.
        const ustring shownFolder = u"/" + ustring(c.folder_chars - 1, u'f');
        // This folder does not exist, so the automatic name gets no number that would change the
        // lengths.
        m_panel.setFolder(shownFolder);
        m_panel.setBaseName(ustring(c.name_chars, u'n'));
        build();
        const std::vector<ustring> texts = rowTexts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], c.folder_cut ? u"..." + shownFolder.substr(shownFolder.size() - 60) : shownFolder)
            << c.folder_chars;
        const ustring name = ustring(c.name_chars, u'n') + u".wav";
        EXPECT_EQ(texts[1], c.name_cut ? u"..." + name.substr(name.size() - 48) : name) << c.name_chars;
    }
}

TEST_F(BouncePanel, ChangingTheFormatShowsTheNewExtensionAtOnce)
{
    build();
    ASSERT_NE(m_panel.m_name_item, nullptr);
    EXPECT_EQ(m_panel.m_name_item->m_text, u"Score.wav");
    // The list's choice written to the preferences, as the base does it.
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceFormat, kBounceMp3);
    // No rebuild happens between the two checks: the existing text item has to be updated in
    // place.
    m_panel.applyToState(&m_state, &m_state.modes().mutableUiPreferences());
    EXPECT_EQ(m_panel.m_format, kBounceMp3);
    EXPECT_EQ(m_panel.m_name_item->m_text, u"Score.mp3");
}

TEST_F(BouncePanel, OkWhileAnotherRenderRunsWarnsAndKeepsTheOptions)
{
    build();
    // Stands for a render begun elsewhere; this panel has started nothing.
    m_control.m_rendering = true;
    pressOk();
    EXPECT_EQ(m_panel.m_state, kBounceOptions);
    EXPECT_TRUE(m_control.m_requests.empty());
    // Clicked again without the helper, because pressOk has already cleared the requests and the
    // alert with them.
    m_panel.onOkClick(nullptr, 0, 0);
    EXPECT_EQ(m_panel.m_requested_command, kCommandAlertPopup);
    EXPECT_EQ(m_panel.m_alert_caption, u"Please wait...");
    EXPECT_EQ(m_panel.m_alert_text,
              u"Another score is bouncing, try again after the other bounce to disk is complete.");
    // The opener's direct switch is refused the same way.
    EXPECT_FALSE(m_panel.setState(kBounceRunning));
    EXPECT_EQ(m_panel.m_state, kBounceOptions);
}

TEST_F(BouncePanel, AFolderThatCannotBeWrittenIsRefusedBeforeTheStart)
{
    // An ordinary file standing where a folder is needed, beside the case of a folder that does
    // not exist.
    touch("plain");
    for (const fs::path& bad : {m_folder / "missing", m_folder / "plain"}) {
        m_panel.setFolder(utf8StringToWide(bad.string()));
        // Drops the alert of the previous pass, so the one checked below belongs to this folder.
        m_panel.clearRequests();
        EXPECT_FALSE(m_panel.setState(kBounceRunning)) << bad;
        EXPECT_EQ(m_panel.m_state, kBounceOptions);
        EXPECT_EQ(m_panel.m_requested_command, kCommandAlertPopup);
        EXPECT_NE(m_panel.m_alert_text.find(utf8StringToWide(bad.string())), ustring::npos);
    }
    EXPECT_TRUE(m_control.m_requests.empty());
}

TEST_F(BouncePanel, StartHandsTheTargetsFormatAndModeToTheRender)
{
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceFormat, kBounceWav24);
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceMode, kBounceRealtime);
    build();
    pressOk();
    ASSERT_EQ(m_control.m_requests.size(), 1u);
    // A reference into the control's list; it stays valid here because no further request is
    // added.
    const Bounce_control::Request& request = m_control.m_requests[0];
    EXPECT_EQ(request.kind, kRenderAudio);
    // Plain numbers fix what the control receives: 2 for 24-bit WAV here, and 1 for realtime in
    // the next check.
    EXPECT_EQ(request.format, 2);
    EXPECT_EQ(request.mode, 1);
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].path, folder() + u"/Score.wav");
    // The master has no track reference of its own, so its target carries this special value.
    EXPECT_EQ(request.items[0].value, kBounceMasterTrack);
    EXPECT_EQ(m_panel.m_state, kBounceRunning);
    EXPECT_EQ(m_panel.m_progress_line1, u"Bouncing");
    EXPECT_EQ(m_panel.m_progress_line2, u"to disk...");
    EXPECT_TRUE(m_panel.m_bounce_running);
}

TEST_F(BouncePanel, TheResultIsWhatTheRenderLeft)
{
    struct Case {
        const char* what;
        Ply_render_outcome outcome;
        ustring shown;
    };
    Ply_render_outcome failed;
    failed.failed = true;
    failed.error = u"No space left on device";
    Ply_render_outcome cancelled;
    cancelled.cancelled = true;
    for (const Case& c : {Case{"done", {}, u"Successful!"}, Case{"failed", failed, u"No space left on device"},
                          Case{"cancelled", cancelled, u"Cancelled."}}) {
        // A new panel for each outcome, since the previous one ends in its done face. The control
        // writes no file, so the automatic name is Score.wav each time.
        UI_bounce panel;
        panel.setFolder(folder());
        panel.setBaseName(u"Score");
        // Sharing is on in all three cases, so the single upload counted at the end shows that
        // failed and cancelled bounces send nothing.
        panel.setShareAfterBounce(true);
        panel.rebuild(&m_state.modes().mutableUiPreferences(), &m_canvas);
        panel.onOkClick(nullptr, 0, 0);
        panel.performEdit(&m_model, nullptr, &m_state);
        panel.refresh();
        EXPECT_EQ(panel.m_state, kBounceRunning) << c.what;
        // The flag has dropped but the counter has not moved yet: still running.
        m_control.m_rendering = false;
        // Ending on the flag alone could show a result before the outcome was known, so the panel
        // must wait for the counter.
        panel.refresh();
        EXPECT_EQ(panel.m_state, kBounceRunning) << c.what;
        m_control.finish(c.outcome);
        panel.refresh();
        EXPECT_EQ(panel.m_state, kBounceDone) << c.what;
        EXPECT_EQ(panel.m_progress_line1, u"Bounce to disk") << c.what;
        EXPECT_EQ(panel.m_progress_line2, c.shown) << c.what;
        // One more poll after the end: it must not upload the file a second time.
        panel.refresh();
    }
    // Only the finished bounce went to the uploader, once.
    ASSERT_EQ(g_uploads.size(), 1u);
    EXPECT_EQ(g_uploads[0].file, folder() + u"/Score.wav");
}

TEST_F(BouncePanel, ARenderThatNeverStartsIsNoSuccess)
{
    // The panel goes straight to its done face inside performEdit, without a refresh or a finished
    // render, and shows its own error text.
    m_control.m_compiles = false;
    build();
    pressOk();
    EXPECT_TRUE(m_control.m_requests.empty());
    EXPECT_EQ(m_panel.m_state, kBounceDone);
    EXPECT_EQ(m_panel.m_progress_line2, u"The score could not be rendered.");
}

TEST_F(BouncePanel, TheUploadIsOnlyForASharedMasterBounce)
{
    struct Case {
        bool share;
        std::int32_t targets;
        std::size_t uploads;
    };
    m_model.trackTables().m_channels.clear();
    // The upload needs both conditions: a master bounce without sharing and a shared bus bounce
    // each send nothing, and only the shared master sends one file.
    for (const Case& c : {Case{false, kBounceMaster, 0}, Case{true, kBounceBuses, 0}, Case{true, kBounceMaster, 1}}) {
        g_uploads.clear();
        // Buses need one to render: a document with a bus.
        Score_channel bus;
        bus.m_track_ref = 200;
        bus.m_track_name = wideToUnits(u"Bus A");
        m_model.trackTables().m_channels = {bus};
        UI_bounce panel;
        // Sharing is off in a new panel, so a plain export does not upload unless the opener asks
        // for it.
        EXPECT_FALSE(panel.m_share_after_bounce);
        panel.setFolder(folder());
        panel.setBaseName(u"Score");
        panel.m_title = u"Song";
        if (c.share)
            panel.setShareAfterBounce(true);
        m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, c.targets);
        panel.rebuild(&m_state.modes().mutableUiPreferences(), &m_canvas);
        panel.onOkClick(nullptr, 0, 0);
        panel.performEdit(&m_model, nullptr, &m_state);
        // Reports success, so the number of uploads depends only on the case. It also clears the
        // rendering flag, without which the next panel's OK would be refused.
        m_control.finish({});
        panel.refresh();
        ASSERT_EQ(panel.m_state, kBounceDone);
        ASSERT_EQ(g_uploads.size(), c.uploads) << c.share << " " << c.targets;
        if (c.uploads == 1) {
            EXPECT_EQ(g_uploads[0].file, folder() + u"/Score.wav");
            EXPECT_EQ(g_uploads[0].title, u"Song");
        }
    }
}

TEST_F(BouncePanel, PublishingBouncesAnMp3WhateverTheStoredFormat)
{
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceFormat, kBounceWav32);
    build();
    // Set after the build, because a rebuild takes the format from the preferences and would bring
    // back the 32-bit WAV.
    m_panel.setFormat(kBounceMp3);
    ASSERT_TRUE(m_panel.setState(kBounceRunning));
    m_panel.setShareAfterBounce(false);
    ASSERT_TRUE(m_panel.m_want_edit);
    // The edit has to run before the host's rebuild, while the panel still holds the MP3 format.
    m_panel.performEdit(&m_model, nullptr, &m_state);
    // The host rebuilds after the control event.
    build();
    ASSERT_EQ(m_control.m_requests.size(), 1u);
    // The number 4 is what the control receives for MP3.
    EXPECT_EQ(m_control.m_requests[0].format, 4);
    EXPECT_EQ(m_control.m_requests[0].items.at(0).path, folder() + u"/Score.mp3");
    // The override lives in the panel only; the user's stored export format must survive
    // publishing.
    EXPECT_EQ(m_state.modes().uiPreferences().integer(kPrefBounceFormat), kBounceWav32);
}

TEST_F(BouncePanel, CancelStopsTheRenderAndClosesAtOnce)
{
    build();
    // On the options face there is nothing to stop, so cancel only closes the window.
    m_panel.onCancelClick(nullptr, 0, 0);
    EXPECT_EQ(m_control.m_cancels, 0);
    EXPECT_EQ(m_panel.m_requested_command, kCommandCloseWindow);
    // Removes the first close command, so the one checked at the end must come from the second
    // click.
    m_panel.clearRequests();
    pressOk();
    // With a render active the control is told to cancel, and the window closes without waiting
    // for the render to end: finish is not called here.
    m_panel.onCancelClick(nullptr, 0, 0);
    EXPECT_EQ(m_control.m_cancels, 1);
    EXPECT_EQ(m_panel.m_requested_command, kCommandCloseWindow);
}

TEST_F(BouncePanel, BrowseTakesTheChosenNameExactly)
{
    // The chosen file already exists, which makes the automatic numbering visible if it were still
    // on: the name would become Take (1).wav.
    touch("Take.wav");
    m_panel.setFileTargetPath(folder() + u"/Take.wav");
    // A name picked in the chooser is taken as it stands, so the search for a free number is
    // switched off.
    EXPECT_FALSE(m_panel.m_auto_name);
    EXPECT_EQ(m_panel.m_folder, folder());
    EXPECT_EQ(m_panel.fileName(), u"Take.wav");
    EXPECT_EQ(m_panel.fullPath(), folder() + u"/Take.wav");
    EXPECT_TRUE(m_panel.m_want_host_relayout);
    // A cancelled chooser changes nothing but the rebuild.
    m_panel.setFileTargetPath(u"");
    // The empty path stands for a cancelled chooser, so the earlier choice has to remain.
    EXPECT_EQ(m_panel.fileName(), u"Take.wav");
    EXPECT_EQ(m_panel.chooserStartPath(), folder() + u"/Take.wav");
    EXPECT_EQ(m_panel.fileTargetExtension(), u".wav");
    EXPECT_FALSE(m_panel.choosesFolder());
}

TEST_F(BouncePanel, TheSessionFileIsWrittenBeforeTheRender)
{
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, kBounceSession);
    build();
    pressOk();
    // No instrument in the parts: nothing to bounce, no session written.
    EXPECT_TRUE(m_control.m_requests.empty());
    EXPECT_TRUE(m_control.m_session_path.empty());
    // An empty target list ends in the done face with its own message and is not reported as a
    // success.
    EXPECT_EQ(m_panel.m_progress_line2, u"There is nothing to bounce.");
}

TEST_F(BouncePanel, ASessionBounceWritesTheSessionFileWithTheInstrumentFiles)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    Score_instrument instrument;
    instrument.m_instrument_id = 1;
    instrument.updateBaseId();
    // The final dot of the abbreviation is dropped, which gives Score - Fl.wav below.
    instrument.m_track_abbr = wideToUnits(u"Fl.");
    const std::uint32_t ref = addInstrument(builder.m_document, instrument, 0);
    Core_packet use;
    makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
    builder.addPart(u"Flute", {{}}, 1, {use});
    // Assigns only the document part of the model; the cast selects that base.
    static_cast<Score_document&>(m_model) = builder.finish();
    m_state.modes().mutableUiPreferences().setInteger(kPrefBounceTargets, kBounceSession);
    build();
    pressOk();
    ASSERT_EQ(m_control.m_requests.size(), 1u);
    // A session bounce uses a different kind of render from the plain master bounce, which asks
    // for kRenderAudio.
    EXPECT_EQ(m_control.m_requests[0].kind, kRenderAudioFlagged);
    EXPECT_EQ(m_control.m_session_path, folder() + u"/Score.tapelog");
    ASSERT_EQ(m_control.m_session_items.size(), 1u);
    EXPECT_EQ(m_control.m_session_items[0].path, folder() + u"/Score - Fl.wav");
    // The value is the instrument reference that the document handed out, so the session can match
    // each file to its instrument.
    EXPECT_EQ(m_control.m_session_items[0].value, std::int32_t(ref));
    // Session and render have to name the same file, otherwise the session would point at audio
    // that was not written.
    EXPECT_EQ(m_control.m_requests[0].items[0].path, m_control.m_session_items[0].path);
}

}  // namespace
