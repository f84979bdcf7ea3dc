// The window's side of a workstation send against a recording dispatcher.
#include "ui/services/ui_arrangio_bounce.h"

#include "platform/crash_log.h"
#include "playback/dispatcher/ply_preset_item.h"
#include "score/model/score_model.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/playback/quiet_control.h"
#include "text/text_convert.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Checks what an Arrangio_window_host asks of the playback dispatcher when it bounces a score for
// a send. The recording dispatcher registers itself while it lives and turns render, session,
// preset and cancel requests into lines of text, so one vector comparison covers their arguments,
// number and order. The fixture builds a two-part score with three instruments and a temporary
// folder; the tests call bounce directly, then read the recorded lines and the link's asset list.
// A test that needs a dispatcher must create the control before the bounce, since the window is
// never handed it.
class Bounce_control final : public Quiet_control {
public:
    Bounce_control() { registerDispatcher(this); }
    // Clears the registration, so no pointer to a dead control stays behind and a later test can
    // start with no dispatcher.
    ~Bounce_control() override { registerDispatcher(nullptr); }
    std::vector<std::string> calls;
    bool rendering = false;
    // Succeeds without leaving a line, so the expected lists hold no entry for compiling.
    bool compileScore(Score_document&, Ply_play_options&) override { return true; }
    bool isRendering() const override { return rendering; }
    void cancelRender() override { calls.push_back("cancelRender"); }
    // The two positions are dropped, so the tests say nothing about the rendered range; kind, both
    // options and the items are kept, as in "render 4 1 2 /x/Song.scrivex:100".
    void requestRender(const Score_pos&, const Score_pos&, std::int32_t kind, std::int32_t option1,
                       std::int32_t option2, const std::vector<Ply_render_item>& items) override
    {
        calls.push_back("render " + std::to_string(kind) + " " + std::to_string(option1) + " " +
                        std::to_string(option2) + list(items));
    }
    void writeSessionFile(Score_document&, const ustring& path, const std::vector<Ply_render_item>& files) override
    {
        calls.push_back("session " + toUtf8(path) + list(files));
    }
    void exportPluginPresets(Score_document&, const ustring& folder, const std::vector<Ply_preset_item>& items) override
    {
        std::string line = "presets " + toUtf8(folder);
        for (const Ply_preset_item& item : items)
            line += " " + toUtf8(item.m_path) + ":" + std::to_string(item.m_track_reference);
        calls.push_back(line);
    }
    // Each item brings its own leading space, so an empty list adds nothing to the line. Paths may
    // hold spaces, as in "Flute (1).wav", so the lines are fit for comparing whole, not for
    // splitting.
    static std::string list(const std::vector<Ply_render_item>& items)
    {
        std::string text;
        for (const Ply_render_item& item : items)
            text += " " + toUtf8(item.path) + ":" + std::to_string(item.value);
        return text;
    }
};

// The link decides whether a notes send takes a preset bank: 5 counts as a plug-in instrument, 1
// does not.
Score_instrument instrument(std::uint32_t ref, const char16_t* name, std::int32_t link)
{
    Score_instrument out;
    out.m_track_ref = ref;
    out.m_track_name = wideToUnits(name);
    out.m_track_abbr = wideToUnits(u"Abbr.");
    out.m_playback_link = link;
    return out;
}

class ArrangioBounceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/arrangio-bounce-XXXXXX";
        // A failure here returns from SetUp, and googletest then skips the test's body.
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        platform::CrashLog::instance().setEchoToStderr(false);
        platform::CrashLog_test_access::clear();
        // The first part plays a flute (a plug-in instrument), the second a flute and an oboe.
        const Score_instrument fluteA = instrument(300, u"Flute", 5);
        const Score_instrument fluteB = instrument(301, u"Flute", 1);
        const Score_instrument oboe = instrument(302, u"Oboe", 1);
        // Both flutes share a name and differ in reference, 300 and 301, which forces the numbered
        // files "Flute (1)" and "Flute (2)".
        m_model.trackTables().m_instruments = {fluteA, fluteB, oboe};
        m_model.addPart(1)->maps().instrumentMap(0).entries()[Score_pos(1, 0, 1, 1)] = fluteA;
        Score_part& second = *m_model.addPart(2);
        second.maps().instrumentMap(0).entries()[Score_pos(1, 0, 1, 1)] = fluteB;
        // The oboe has the same position as the flute but sits in the part's second map, so
        // neither entry overwrites the other.
        second.maps().instrumentMap(1).entries()[Score_pos(1, 0, 1, 1)] = oboe;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    Arrangio_window_host host()
    {
        // The second callback captures the fixture, so the returned host must not outlive the
        // test.
        return Arrangio_window_host([] { return nullptr; }, [this](bool merge) { m_merge = merge; });
    }
    // Gives a link the host it needs but does nothing when asked, so the recorded lines come from
    // the window's own bounce.
    struct Quiet_host final : Arrangio_link_host {
        bool isRendering() override { return false; }
        void cancelRender() override {}
        void bounce(UI_arrangio_link&, std::int32_t, Score_document*, Score_part*, UI_state*) override {}
        void setMergeIntoOpenDocument(bool) override {}
    };
    std::filesystem::path m_folder;
    Score_model m_model;
    UI_state m_state;
    Quiet_host m_quiet;
    // Empty until the window's callback runs, which tells a call with false from no call.
    std::optional<bool> m_merge;
};

TEST_F(ArrangioBounceTest, TheInstrumentsOfTheSelectedPartsElseAllOnceEach)
{
    const auto refs = [](const std::vector<Exchange_instrument>& instruments) {
        std::vector<std::int32_t> out;
        for (const auto& i : instruments)
            out.push_back(i.trackReference);
        return out;
    };
    EXPECT_EQ(refs(sendInstruments(m_model, {})), (std::vector<std::int32_t>{300, 301, 302}));
    // Two staves of one part are selected, yet 301 and 302 appear once each and the first part's
    // 300 stays out.
    EXPECT_EQ(refs(sendInstruments(m_model, {TStaff_ident(2, 1), TStaff_ident(2, 2)})),
              (std::vector<std::int32_t>{301, 302}));
    const auto first = sendInstruments(m_model, {TStaff_ident(1, 1)});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].trackName, u"Flute");
    EXPECT_EQ(first[0].trackAbbreviation, u"Abbr.");
    EXPECT_EQ(first[0].playbackLink, 5);
}

TEST_F(ArrangioBounceTest, RendersEachSendKindIntoTheExchangeFolder)
{
    Bounce_control control;
    Arrangio_window_host window = host();
    UI_arrangio_link link(m_quiet);
    link.setTemporaryFolder(m_folder);
    link.prepareExchange(u"Song");
    // The expected paths are built from the folder the link reports, as mkdtemp's name differs
    // from run to run.
    const std::string x = link.exchangeFolder().string();

    window.bounce(link, UI_arrangio_link::kSendAudio, &m_model, nullptr, &m_state);
    // The session file is written before the render and lists paths relative to the exchange
    // folder, while the render gets full paths. Both carry the track references 300 to 302 as
    // values.
    const std::vector<std::string> audio{
        "session " + x + "/Song.tapelog Media/Flute (1).wav:300 Media/Flute (2).wav:301 Media/Oboe.wav:302",
        "render 3 2 2 " + x + "/Media/Flute (1).wav:300 " + x + "/Media/Flute (2).wav:301 " + x +
            "/Media/Oboe.wav:302"};
    EXPECT_EQ(control.calls, audio);
    EXPECT_EQ(link.assetList(),
              (std::vector<std::string>{"Media/Flute (1).wav", "Media/Flute (2).wav", "Media/Oboe.wav"}));

    const struct {
        std::int32_t kind;
        const char* render;
    } rows[] = {{UI_arrangio_link::kSendMidi, "render 4 1 2 "}, {UI_arrangio_link::kSendScore, "render 5 1 2 "}};
    for (const auto& row : rows) {
        // Only the control is emptied between sends. The link still holds the three audio files
        // when the first notes send starts, so a list of one bank shows that a bounce replaces the
        // list and does not add to it.
        control.calls.clear();
        window.bounce(link, row.kind, &m_model, nullptr, &m_state);
        // Of the three instruments only 300 has link 5, so one bank is asked for, named after that
        // reference. The main file carries 100 instead of a track reference.
        const std::vector<std::string> notes{"presets " + x + "/Presets " + x + "/Presets/300.fxb:300",
                                             row.render + x + "/Song.scrivex:100"};
        EXPECT_EQ(control.calls, notes) << row.kind;
        EXPECT_EQ(link.assetList(), std::vector<std::string>{"./Presets/300.fxb"});
    }

    // The second part alone has no plug-in instrument: no banks, an empty list.
    control.calls.clear();
    // Part 2 plays only 301 and 302, both with link 1. The presets request is then left out, not
    // sent with an empty list, and the bank listed by the previous send is gone.
    link.copyStaffSelection({TStaff_ident(2, 1)});
    window.bounce(link, UI_arrangio_link::kSendMidi, &m_model, nullptr, &m_state);
    EXPECT_EQ(control.calls, std::vector<std::string>{"render 4 1 2 " + x + "/Song.scrivex:100"});
    EXPECT_TRUE(link.assetList().empty());
}

TEST_F(ArrangioBounceTest, TheDispatchersFlagStopAndTheWindowsMerge)
{
    Arrangio_window_host window = host();
    UI_arrangio_link link(m_quiet);
    // No dispatcher: nothing renders, nothing runs.
    EXPECT_FALSE(window.isRendering());
    window.cancelRender();
    window.bounce(link, UI_arrangio_link::kSendAudio, &m_model, nullptr, &m_state);
    EXPECT_TRUE(link.assetList().empty());
    {
        // The control lives for this block only; its destructor leaves the merge check below
        // without a dispatcher.
        Bounce_control control;
        control.rendering = true;
        EXPECT_TRUE(window.isRendering());
        window.cancelRender();
        EXPECT_EQ(control.calls, std::vector<std::string>{"cancelRender"});
        // A document that is no score model is not rendered.
        Score_document plain;
        window.bounce(link, UI_arrangio_link::kSendMidi, &plain, nullptr, &m_state);
        // The one line is still the cancelRender from above.
        EXPECT_EQ(control.calls.size(), 1u);
    }
    window.setMergeIntoOpenDocument(true);
    EXPECT_EQ(m_merge, std::optional<bool>(true));
}

}  // namespace
