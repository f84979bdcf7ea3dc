// The score window's side of playback under a private X server: the
// "Locating samples..." box of an engine reset, and the view following the
// play position in the continuous layout. The dispatcher is a stand-in that
// answers from its fields.
#include "ui-win32/window/qelscorewindow.h"

#include "app/app_startup.h"
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/dispatcher/ply_display.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "tests/playback/quiet_control.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_state.h"

namespace win = platform::window;

namespace {

// Registers itself as the dispatcher for its lifetime.
class Playback_state_control final : public Quiet_control {
public:
    Playback_state_control() { registerDispatcher(this); }
    ~Playback_state_control() override { registerDispatcher(nullptr); }

    bool copyDisplay(Ply_display& out) override
    {
        out = display;
        return true;
    }
    std::int32_t playingDocument() const override { return playingId; }
    bool isPlaying() const override { return display.playing; }
    bool isResetPending() const override { return resetPending; }

    Ply_display display;
    std::int32_t playingId = 0;
    bool resetPending = false;
};

// Notes each box it opens; the boxes are the window's own.
class Box_noting_window final : public QelScoreWindow {
public:
    std::vector<std::string> boxes;

protected:
    std::unique_ptr<QelModelessBox> openModelessBox(const ustring& text, std::function<bool()> stillNeeded) override
    {
        boxes.push_back(toUtf8(text));
        return QelScoreWindow::openModelessBox(text, std::move(stillNeeded));
    }
};

class PlaybackWindowXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        resetLaunchScreenShown(true);
    }

    // WM_USER+9 as the main thread posts it.
    static void postPlaybackState(QelScoreWindow& window)
    {
        std::intptr_t result = 0;
        window.ProcessWindowMessage(window.frameWindow()->id(), kMsgPlaybackState, 0, 0, result);
    }

    Support_folder support;
    Fake_app app;
    Playback_state_control control;
};

}  // namespace

TEST_F(PlaybackWindowXTest, EngineResetOpensOneLocatingBoxInTheMainWindowOnly)
{
    Box_noting_window first, second;
    ASSERT_TRUE(first.onCreate(*display));
    ASSERT_TRUE(second.onCreate(*display));
    app.main = Window_handle(first.frameWindow()->id());
    control.resetPending = true;
    // Every window hears of the reset, twice while it lasts.
    for (int message = 0; message < 2; ++message) {
        postPlaybackState(first);
        postPlaybackState(second);
    }
    EXPECT_EQ(first.boxes, std::vector<std::string>{"Locating samples..."});
    EXPECT_TRUE(first.playback().locatingBoxShown());
    EXPECT_TRUE(second.boxes.empty());
    EXPECT_FALSE(second.playback().locatingBoxShown());

    // The box goes by itself once the reset is over; the next reset opens a new one.
    control.resetPending = false;
    ASSERT_TRUE(display->runUntil([&] { return !first.playback().locatingBoxShown(); }, 5000));
    postPlaybackState(first);
    control.resetPending = true;
    postPlaybackState(first);
    EXPECT_EQ(first.boxes.size(), 2u);
    EXPECT_TRUE(first.playback().locatingBoxShown());
}

TEST_F(PlaybackWindowXTest, ContinuousViewFollowsClearOfTheHeaderOnceTheScrollBarIsLetGo)
{
    // Flute and cello, 240 measures, in the continuous layout.
    Score_document generated;
    buildGeneratedScore(generated, 2, 240);
    Core_packet layoutControl(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layoutControl, 2, true, false);
    layoutControl.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_CONTINUOUS);
    generated.headerPackets().pushBack(layoutControl);
    const ustring path = support.scratch + u"/continuous.scrivo";
    Core_storage context;
    ASSERT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, generated)) << toUtf8(context.errorText());

    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(path, false, false));
    win::Window& frame = *window.frameWindow();
    ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
    frame.resize(640, 480);
    ASSERT_TRUE(display->runUntil(
        [&] {
            return window.scoreClient()->size().height ==
                   480 - QelWindowFrame_test_access::scoreClientTop(window.frame());
        },
        5000));
    test_support::settle(*display);
    Score_layout& layout = *window.currentLayout();
    ASSERT_TRUE(layout.isContinuous());
    QelScoreView& view = *window.view();
    const UI_state& state = window.uiState();

    // Our document plays at measure 120, far right of the view.
    constexpr std::uint32_t kMeasure = 120;
    control.playingId = window.document()->model().documentId();
    control.display.playing = true;
    control.display.display_position = Score_pos(kMeasure, 0, 1);

    // While the user holds the horizontal thumb the view stays where it is.
    const UI_pixel_rect thumb = view.scroll().horizontalThumbRect();
    ASSERT_FALSE(thumb.empty());
    win::Window& client = *window.scoreClient();
    input->moveToWindow(client, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    input->button(win::Button::left, true);
    ASSERT_TRUE(display->runUntil([&] { return view.scrollBarHeld(); }, 5000));
    const int heldAt = view.scroll().offsetX();
    window.playback().followPlayback(false);
    EXPECT_TRUE(state.modes().isPlaying());
    EXPECT_EQ(view.scroll().offsetX(), heldAt);

    // Let go, the next position scrolls the measure to the header's right edge.
    input->button(win::Button::left, false);
    ASSERT_TRUE(display->runUntil([&] { return !view.scrollBarHeld(); }, 5000));
    window.playback().followPlayback(false);
    const Score_system* system = layout.findSystemWithMeasure(kMeasure);
    ASSERT_NE(system, nullptr);
    const Score_frame* measure = system->findFrameByMeasure(kMeasure);
    ASSERT_NE(measure, nullptr);
    const float headerWidth = layout.continuousHeaderWidth();
    EXPECT_GT(headerWidth, 0.0f);
    EXPECT_GT(view.scroll().offsetX(), heldAt);
    EXPECT_NEAR(measure->m_x - state.pointer().visibleRect().x, headerWidth, 1.5f / view.pixelsPerUnit());
    EXPECT_FALSE(window.closeDocument(kCloseKeepWindow));
}
