// The video window on a video thread of its own under a private X server:
// the thread makes only the windows offered to it and closes them when it
// ends; "Show Video" makes one window and raises it again; closing it
// raises its score window and makes the score forget it; its buttons and
// slider reach the score window; without a thread the command gives up.
#include "ui-win32/video/qelvideowindow.h"

#include "app/app_startup.h"
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/test_input.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/video/qelvideothread.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace win = platform::window;
using namespace video_window;

namespace {

constexpr int kWaitMs = 10000;
constexpr std::uint32_t kVideoEscape = 0xff1b;

// Polls a state another thread changes until it holds or the time is up.
template <class Done>
bool waitFor(Done done, int timeoutMs = kWaitMs)
{
    return test_support::waitUntil(done, timeoutMs / 1000.0);
}

// What a video window hands its score window, from the video thread.
struct Owner_record {
    std::mutex lock;
    std::vector<Fake_app::Posted> posts;

    QelVideoWindow::Owner owner()
    {
        QelVideoWindow::Owner result;
        result.post = [this](std::uint32_t message, std::uint64_t first, std::int64_t second) {
            std::lock_guard hold(lock);
            posts.push_back({message, first, second});
        };
        return result;
    }
    bool has(std::uint32_t message, std::uint64_t first)
    {
        std::lock_guard hold(lock);
        for (const Fake_app::Posted& post : posts)
            if (post.message == message && post.wParam == first)
                return true;
        return false;
    }
};

class VideoWindowXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        // The shipped key maps: Escape has its action.
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        // The video thread's dialogs are no business of the fixture's.
        Dialog_test_access::setShownHook(nullptr);
        ASSERT_TRUE(thread.start(server->displayName().c_str()));
    }
    void TearDown() override
    {
        thread.stop();
        DialogWindowTest::TearDown();
    }

    static std::intptr_t address(const std::shared_ptr<QelVideoWindow>& window)
    {
        return reinterpret_cast<std::intptr_t>(window.get());
    }

    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    QelVideoThread thread;
};

}  // namespace

TEST_F(VideoWindowXTest, ThreadMakesOnlyOfferedWindowsAndClosesThemWhenItEnds)
{
    auto first = std::make_shared<QelVideoWindow>(Video_document_info{}, QelVideoWindow::Owner{});
    auto stranger = std::make_shared<QelVideoWindow>(Video_document_info{}, QelVideoWindow::Owner{});
    // Never offered: its address alone makes nothing.
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(stranger)));
    offerVideoWindow(first);
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(first)));
    ASSERT_TRUE(first->waitCreated(kCreateWaitMs));
    EXPECT_TRUE(first->windowValid());
    EXPECT_FALSE(stranger->waitCreated(0));

    ASSERT_TRUE(thread.post(kMsgDestroyVideoWindow, 0, address(first)));
    EXPECT_TRUE(waitFor([&] { return !first->windowValid(); }));

    auto second = std::make_shared<QelVideoWindow>(Video_document_info{}, QelVideoWindow::Owner{});
    offerVideoWindow(second);
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(second)));
    ASSERT_TRUE(second->waitCreated(kCreateWaitMs));
    // The end of the thread closes what is still open.
    thread.stop();
    EXPECT_FALSE(second->windowValid());
    EXPECT_FALSE(thread.post(kMsgCreateVideoWindow, 0, address(second)));

    // A thread that cannot reach a display does not run.
    QelVideoThread unreachable;
    EXPECT_FALSE(unreachable.start("unix:nowhere"));
    EXPECT_FALSE(unreachable.post(kMsgCreateVideoWindow, 0, 0));
}

TEST_F(VideoWindowXTest, TellsTheWindowManagerTheAspectAboveTheStripAndTheLeastSize)
{
    auto video = std::make_shared<QelVideoWindow>(Video_document_info{}, QelVideoWindow::Owner{});
    offerVideoWindow(video);
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(video)));
    ASSERT_TRUE(video->waitCreated(kCreateWaitMs));

    xcb_connection_t* conn = xcb_connect(server->displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(conn), 0);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, video->windowId(), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(reply), 18 * 4);
    const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // Flags: minimum size 16, aspect 128, base size 256.
    EXPECT_EQ(hints[0] & (16u | 128u | 256u), 16u | 128u | 256u);
    EXPECT_EQ(hints[5], 300u);
    EXPECT_EQ(hints[6], 259u);
    // No film: 4:3 for the picture, the 34-pixel strip as the base.
    EXPECT_EQ(hints[11], 4u);
    EXPECT_EQ(hints[12], 3u);
    EXPECT_EQ(hints[13], 4u);
    EXPECT_EQ(hints[14], 3u);
    EXPECT_EQ(hints[15], 0u);
    EXPECT_EQ(hints[16], 34u);
    std::free(reply);
    xcb_disconnect(conn);
}

TEST_F(VideoWindowXTest, CorrectsASizeTheUserGaveItToTheFilmsAspect)
{
    auto video = std::make_shared<QelVideoWindow>(Video_document_info{}, QelVideoWindow::Owner{});
    offerVideoWindow(video);
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(video)));
    ASSERT_TRUE(video->waitCreated(kCreateWaitMs));
    video->requestShow(nullptr);
    ASSERT_TRUE(waitFor([&] { return video->windowVisible(); }));

    xcb_connection_t* conn = xcb_connect(server->displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(conn), 0);
    auto sizeNow = [&] {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(conn, xcb_get_geometry(conn, video->windowId()), nullptr);
        win::Size size;
        if (geometry != nullptr) {
            size = {geometry->width, geometry->height};
            std::free(geometry);
        }
        return size;
    };
    ASSERT_TRUE(waitFor([&] { return sizeNow().width == kDefaultClient.width; }));
    // As a window manager would on a drag of the right edge to 400.
    const std::uint32_t width = 400;
    xcb_configure_window(conn, video->windowId(), XCB_CONFIG_WINDOW_WIDTH, &width);
    xcb_flush(conn);
    EXPECT_TRUE(waitFor([&] {
        const win::Size size = sizeNow();
        return size.width == 400 && size.height == 334;
    })) << sizeNow().width
        << " x " << sizeNow().height;
    xcb_disconnect(conn);
}

TEST_F(VideoWindowXTest, ShowVideoTwiceRaisesOneWindowAndClosingRaisesItsScore)
{
    app.videoThreadPost = [this](std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
        thread.post(message, std::intptr_t(wParam), std::intptr_t(lParam));
    };
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("video.scrivo"), false, false));
    const std::int32_t id = window.document()->model().documentId();
    int broughtToFront = 0;
    window.frame().setBringToFrontHandler([&] { ++broughtToFront; });

    window.playback().showVideoWindow();
    const std::shared_ptr<QelVideoWindow> video = window.playback().videoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(waitFor([&] { return video->windowVisible(); }));
    window.playback().showVideoWindow();
    EXPECT_EQ(window.playback().videoWindow(), video) << "the open window is raised, no second one made";

    // Keys typed into the video window reach the score's view: Escape
    // leaves note entry.
    window.uiState().setUIMode(kModeNote);
    EXPECT_TRUE(display->runUntil(
        [&] {
            input->tap(kVideoEscape);
            return display->runUntil([&] { return window.uiState().modes().isSelectMode(); }, 200);
        },
        kWaitMs));

    // The toggle closes a shown window: placement stored, every score told.
    window.playback().toggleVideoWindowCommand();
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard hold(app.allWindowPostsLock);
        return app.allWindowPosts.size() >= 2;
    }));
    std::vector<Fake_app::Posted> posts;
    {
        std::lock_guard hold(app.allWindowPostsLock);
        posts = app.allWindowPosts;
    }
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].message, kMsgBringDocumentToFront);
    EXPECT_EQ(posts[0].wParam, std::uint64_t(id));
    EXPECT_EQ(posts[1].message, kMsgVideoWindowClosed);
    EXPECT_EQ(posts[1].lParam, std::int64_t(reinterpret_cast<std::intptr_t>(video.get())));
    ASSERT_FALSE(app.placements.empty());
    EXPECT_EQ(app.placements.back().first, kPlacementName);
    EXPECT_TRUE(waitFor([&] { return !video->windowValid(); }));

    for (const Fake_app::Posted& post : posts) {
        std::intptr_t result = 0;
        window.ProcessWindowMessage(0, post.message, std::intptr_t(post.wParam), std::intptr_t(post.lParam), result);
    }
    EXPECT_EQ(broughtToFront, 1);
    EXPECT_EQ(window.playback().videoWindow(), nullptr);
}

TEST_F(VideoWindowXTest, ShowVideoWithoutAThreadEndsAfterTheWait)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("video.scrivo"), false, false));
    const auto start = std::chrono::steady_clock::now();
    window.playback().showVideoWindow();
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, std::int64_t(kCreateWaitMs));
    EXPECT_EQ(window.playback().videoWindow(), nullptr);
}

TEST_F(VideoWindowXTest, ButtonsAndSliderReachTheScoreWindow)
{
    Owner_record record;
    Video_document_info info;
    info.volume = 0.5f;
    auto video = std::make_shared<QelVideoWindow>(info, record.owner());
    offerVideoWindow(video);
    ASSERT_TRUE(thread.post(kMsgCreateVideoWindow, 0, address(video)));
    ASSERT_TRUE(video->waitCreated(kCreateWaitMs));
    video->requestShow(nullptr);
    ASSERT_TRUE(waitFor([&] { return video->windowVisible(); }));
    // No window manager: the window stands at the root's origin at its
    // default size. Clicked until it is mapped and answers.
    const auto places = controlPlaces(kDefaultClient);
    auto centre = [&](std::int32_t id) {
        for (const Control_place& place : places)
            if (place.id == id)
                return win::Point{place.frame.x + place.frame.width / 2, place.frame.y + place.frame.height / 2};
        return win::Point{};
    };
    for (const std::int32_t id : {kPlay, kStop, kForward10}) {
        SCOPED_TRACE(id);
        const win::Point at = centre(id);
        EXPECT_TRUE(waitFor([&] {
            input->moveTo(at.x, at.y);
            input->click(win::Button::left);
            display->sync();
            return waitFor([&] { return record.has(kMsgCommand, std::uint64_t(commandParam(id))); }, 200);
        }));
    }
    // The slider's far end: the volume goes to the score window.
    const Control_place& slider = places.back();
    input->moveTo(slider.frame.x + slider.frame.width - 1, slider.frame.y + slider.frame.height / 2);
    input->click(win::Button::left);
    EXPECT_TRUE(waitFor([&] { return record.has(kMsgVideoVolume, std::uint64_t(kSliderRange)); }));
}

TEST_F(VideoWindowXTest, TheScoreWindowStoresTheSlidersVolumeAndPassesKeysToItsView)
{
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("video.scrivo"), false, false));
    Score_model& model = window.document()->model();
    Core_packet video(PACKET_VIDEO_CONTROL);
    video.setFloat(PROP_VIDEO_VOLUME, 0.5f);
    model.headerPackets().pushBack(video);
    std::intptr_t result = 0;
    window.ProcessWindowMessage(0, kMsgVideoVolume, kSliderRange, 0, result);
    Score_video_control control;
    model.videoControl(control);
    EXPECT_FLOAT_EQ(control.m_video_volume, 1.0f);
    // Beyond what the slider can give: ignored.
    window.ProcessWindowMessage(0, kMsgVideoVolume, 5000, 0, result);
    model.videoControl(control);
    EXPECT_FLOAT_EQ(control.m_video_volume, 1.0f);

    // A key from the video window goes to the view: Escape leaves note entry.
    window.uiState().setUIMode(kModeNote);
    win::KeyEvent escape;
    escape.keysym = kVideoEscape;
    escape.character = 0x1b;
    const auto packed = packVideoKey(escape);
    window.ProcessWindowMessage(0, kMsgVideoKey, packed.first, packed.second, result);
    EXPECT_TRUE(window.uiState().modes().isSelectMode());
}
