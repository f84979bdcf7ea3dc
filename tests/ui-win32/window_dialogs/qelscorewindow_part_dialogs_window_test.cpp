// The score window's Score Parts command under a private X server, used
// through the test extension: the demo's cello row dragged above the flute,
// OK; then the flute's "Show" box cleared, OK. The page follows each, the
// view's layout holds the order and the hidden part, and each Ctrl+Z takes
// one dialog's change back.
#include "ui-win32/window/qelscorewindow.h"

#include "app/app_startup.h"
#include "core/core_property_ids.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/model/score_model.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_controls_test_access.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qelscoresetupdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

namespace win = platform::window;

namespace {

// The flute's staff gone from the page: thousands of pixels; each golden
// allows a few hundred.
constexpr test_support::PixelTolerance kPageTolerance{24, 0.002};

class ScorePartsXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        resetLaunchScreenShown(true);
    }
    void openShown(QelScoreWindow& window)
    {
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        win::Window& frame = *window.frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        frame.moveTo(20, 30);
        frame.resize(640, 400);
        ASSERT_TRUE(display->runUntil([&] { return frame.size().width == 640 && frame.size().height == 400; }, 5000));
        test_support::settle(*display);
    }
    static std::vector<std::uint32_t> layoutList(const Score_model& model, std::int32_t property)
    {
        std::vector<std::uint32_t> out;
        model.layoutControlPacket(0)->getUInt32Vector(property, out);
        return out;
    }
    // Score Parts from the loop, as a panel's command comes; act once it is
    // painted, OK once done() holds. The dialog's write is waited for.
    void runScoreParts(win::Window& frame, std::function<void()> act, std::function<bool()> done)
    {
        shown = nullptr;
        bool closed = false;
        frame.display().messagePort()->post(frame.id(), win::Message{kMsgCommand, commandParam(32918), 0});
        script->then([&] { return partsDialog() != nullptr && partsDialog()->painted(); });
        script->then([&] {
            EXPECT_EQ(rows().count(), 2);
            act();
            return true;
        });
        script->then([&] { return done(); });
        script->then([&] {
            partsDialog()->controlAs<Button_control>(kIdOk)->click();
            closed = true;
            return true;
        });
        ASSERT_TRUE(display->runUntil([&] { return closed && script->finished(); }, 20000));
    }
    // The page under the closed dialog painted again.
    void waitForRepaint(win::Window& frame)
    {
        EXPECT_TRUE(display->runUntil(
            [&] {
                auto pixels = frame.readPixels();
                return pixels && (test_support::pixelAt(*pixels, frame.size().width / 2, frame.size().height / 2) &
                                  0xFFFFFF) != 0;
            },
            10000));
        test_support::settle(*display);
    }
    QelScoreSetupDlg* partsDialog() const { return dynamic_cast<QelScoreSetupDlg*>(shown); }
    List_control& rows() const { return *partsDialog()->controlAs<List_control>(kScoreSetupList); }
    win::Point rowPoint(std::int32_t row, int x_offset) const
    {
        const win::Rect rect = List_control_test_access::rowRect(rows(), row);
        return {rect.x + x_offset, rect.y + rect.height / 2};
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

}  // namespace

TEST_F(ScorePartsXTest, ADraggedRowAndAHiddenPartReachThePageAndEachUndoTakesOneDialogBack)
{
    QelScoreWindow window;
    openShown(window);
    win::Window& frame = *window.frameWindow();
    Score_model& model = window.document()->model();
    ASSERT_EQ(model.partCount(), 2u);
    ASSERT_TRUE(matchesPicture(frame, "score_parts_before.png", kPageTolerance)) << "flute above cello";

    // The cello's row dragged above the flute's: the cello's staff on top.
    runScoreParts(
        frame,
        [&] {
            // Press on the cello's name, drag it over the flute's, release.
            const win::Point cello = rowPoint(1, 60), flute = rowPoint(0, 60);
            input->moveToWindow(*partsDialog()->window(), cello.x, cello.y);
            input->button(win::Button::left, true);
            for (int step = 1; step <= 6; ++step)
                input->moveToWindow(*partsDialog()->window(), cello.x, cello.y + (flute.y - cello.y) * step / 6);
            input->button(win::Button::left, false);
        },
        [&] { return rows().item(0)->data == 2; });
    EXPECT_EQ(layoutList(model, PROP_PART_ORDER), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_TRUE(layoutList(model, PROP_PART_HIDDEN).empty());
    waitForRepaint(frame);
    EXPECT_TRUE(matchesPicture(frame, "score_parts_cello_above.png", kPageTolerance)) << "cello above flute";
    EXPECT_TRUE(differsFromPicture(frame, "score_parts_before.png", kPageTolerance));

    // The flute's "Show" box, in the second row now, cleared: the cello alone.
    runScoreParts(
        frame,
        [&] {
            const win::Point box = rowPoint(1, 6);
            clickAt(*partsDialog()->window(), box.x, box.y);
        },
        [&] { return !rows().item(1)->checked; });
    EXPECT_EQ(layoutList(model, PROP_PART_ORDER), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(layoutList(model, PROP_PART_HIDDEN), (std::vector<std::uint32_t>{1}));
    waitForRepaint(frame);
    EXPECT_TRUE(matchesPicture(frame, "score_parts_cello_only.png", kPageTolerance)) << "the cello alone";
    EXPECT_TRUE(differsFromPicture(frame, "score_parts_cello_above.png", kPageTolerance));

    // Ctrl+Z: the second dialog's change, then the first's.
    frame.focus();
    test_support::settle(*display);
    ASSERT_TRUE(input->tap('z', win::kControl));
    ASSERT_TRUE(display->runUntil([&] { return layoutList(model, PROP_PART_HIDDEN).empty(); }, 10000));
    EXPECT_EQ(layoutList(model, PROP_PART_ORDER), (std::vector<std::uint32_t>{2, 1}));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(frame, "score_parts_cello_above.png", kPageTolerance)) << "the flute shown again";
    ASSERT_TRUE(input->tap('z', win::kControl));
    ASSERT_TRUE(display->runUntil([&] { return layoutList(model, PROP_PART_ORDER).empty(); }, 10000));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(frame, "score_parts_before.png", kPageTolerance)) << "flute above cello again";
    EXPECT_TRUE(differsFromPicture(frame, "score_parts_cello_above.png", kPageTolerance));
}
