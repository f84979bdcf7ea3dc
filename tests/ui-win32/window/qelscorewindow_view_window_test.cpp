// The score window's zoom commands under a private X server: "Zoom To..."
// shows the view's zoom in percent and refuses values outside the view's
// range, and "Zoom In" while playing keeps the playing bar's corner in place.
#include "ui-win32/window/qelscorewindow.h"

#include "score/layout/score_layout.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "ui-win32/dialogs/qelzoomdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/state/ui_state.h"

#include <memory>
#include <vector>

namespace win = platform::window;

namespace {

class ViewWindowXTest : public DialogWindowTest {
protected:
    void openDemo()
    {
        resetLaunchScreenShown(true);
        window = std::make_unique<QelScoreWindow>();
        ASSERT_TRUE(window->onCreate(*display));
        ASSERT_TRUE(window->openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        win::Window& frame = *window->frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        // A score view of 800 x 578 under the menu bar and the toolbar.
        frame.resize(800, 578 + QelWindowFrame_test_access::scoreClientTop(window->frame()));
        ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 800; }, 5000));
        test_support::settle(*display);
        ASSERT_NE(window->view(), nullptr);
    }
    void TearDown() override
    {
        if (window && window->document() != nullptr)
            window->document()->markSaved();
        // The window goes before its display.
        window.reset();
        DialogWindowTest::TearDown();
    }
    // The bar at the cursor's upper-left corner on the screen.
    win::Point barCornerOnScreen()
    {
        const TRect bar = getBarBounds(*window->currentLayout(), window->uiState());
        const win::Point client = window->view()->scoreToClient(bar.x, bar.y);
        const win::Point origin = window->scoreClient()->positionOnRoot();
        return {client.x + origin.x, client.y + origin.y};
    }

    Support_folder support;
    Fake_app app;
    std::unique_ptr<QelScoreWindow> window;
};

}  // namespace

TEST_F(ViewWindowXTest, ZoomToShowsThePercentAndRefusesValuesOutsideTheRange)
{
    openDemo();
    QelScoreView& view = *window->view();
    std::vector<double> shown;
    double typed = 0.0;
    window->dialogs().setCommandDialogRunner([&](Dialog& dialog) {
        auto& zoom = dynamic_cast<QelZoomDlg&>(dialog);
        shown.push_back(zoom.m_zoomPercent);
        zoom.m_zoomPercent = typed;
        return kIdOk;
    });
    view.setZoom(1.0f, true);
    typed = 33.3;
    window->onCommand(32785);
    EXPECT_FLOAT_EQ(view.zoom(), 0.333f);
    for (const double refused : {5.0, 600.0}) {
        typed = refused;
        window->onCommand(32785);
        EXPECT_FLOAT_EQ(view.zoom(), 0.333f) << refused << " % lies outside the range";
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_DOUBLE_EQ(shown[0], 100.0);
    EXPECT_DOUBLE_EQ(shown[1], 33.3);
    EXPECT_DOUBLE_EQ(shown[2], 33.3);

    // Cancel keeps the zoom.
    window->dialogs().setCommandDialogRunner([](Dialog& dialog) {
        dynamic_cast<QelZoomDlg&>(dialog).m_zoomPercent = 200.0;
        return kIdCancel;
    });
    window->onCommand(32785);
    EXPECT_FLOAT_EQ(view.zoom(), 0.333f);
}

TEST_F(ViewWindowXTest, ZoomInWhilePlayingKeepsThePlayingBarsCorner)
{
    openDemo();
    QelScoreView& view = *window->view();
    UI_state& state = window->uiState();
    // The cursor follows playback into the second measure.
    state.selection().setEnd(Score_pos(2, 0, 1));
    state.selection().setStart(state.selection().end());
    state.modes().setPlaying(true);
    // Wider than the window, so that the view can scroll either way.
    view.setZoom(2.0f, true);
    const win::Point before = barCornerOnScreen();
    const float zoom = view.zoom();
    window->onCommand(32814);
    EXPECT_GT(view.zoom(), zoom);
    const win::Point after = barCornerOnScreen();
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);

    const float zoomedIn = view.zoom();
    window->onCommand(32815);
    EXPECT_LT(view.zoom(), zoomedIn);
    EXPECT_NEAR(view.zoom(), zoom, 0.1f) << "one step out, back on the pixel grid near where it was";
    state.modes().setPlaying(false);
}
