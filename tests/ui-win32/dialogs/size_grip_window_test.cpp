// The size grip of a resizable dialog under a private Xvfb: a drag on it
// through the test extension resizes the window, never below the template
// size; maximising hides it, restoring shows it again; its picture.
#include "dialog_window_fixture.h"

#include "tests/support/window/window_read_back.h"
#include "ui-win32/dialogs/size_grip.h"

using namespace platform::window;

namespace {

class Grip_dialog final : public Dialog {
public:
    Grip_dialog() : Dialog(gripTemplate()) {}
    int resizes = 0;

protected:
    bool onInitDialog() override
    {
        enableSizeGrip();
        return true;
    }
    void onSizeChanged(Size) override { ++resizes; }

private:
    static Dialog_template gripTemplate()
    {
        Dialog_template t;
        t.id = 9300;
        t.caption = u"Grip";
        t.width = 80;
        t.height = 50;
        t.resizable = true;
        return t;
    }
};

class SizeGripTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        ASSERT_TRUE(dialog.create(*display, nullptr));
        ASSERT_TRUE(display->runUntil([&] { return dialog.painted(); }, 10000));
        window = dialog.window();
        grip = dialog.sizeGrip();
        ASSERT_NE(grip, nullptr);
        least = dialog.templateSize();
    }
    void TearDown() override
    {
        dialog.destroyWindow();
        DialogWindowTest::TearDown();
    }
    // Presses on the grip, moves by (dx, dy) in two steps and releases.
    void dragGrip(int dx, int dy)
    {
        const Rect g = grip->frame();
        const Point origin = window->positionOnRoot();
        const int x = origin.x + g.x + g.width / 2, y = origin.y + g.y + g.height / 2;
        input->moveTo(x, y);
        input->button(Button::left, true);
        ASSERT_TRUE(display->runUntil([&] { return grip->dragging(); }, 10000));
        input->moveTo(x + dx / 2, y + dy / 2);
        input->moveTo(x + dx, y + dy);
        input->button(Button::left, false);
        ASSERT_TRUE(display->runUntil([&] { return !grip->dragging(); }, 10000));
    }

    Grip_dialog dialog;
    Window* window = nullptr;
    Size_grip* grip = nullptr;
    Size least;
};

bool sameSize(Size a, Size b)
{
    return a.width == b.width && a.height == b.height;
}

TEST_F(SizeGripTest, ADragOnTheGripResizesAndTheGripFollowsTheCorner)
{
    EXPECT_TRUE(sameSize(window->size(), least));
    dragGrip(40, 30);
    const Size wanted{least.width + 40, least.height + 30};
    ASSERT_TRUE(display->runUntil([&] { return sameSize(window->size(), wanted); }, 10000))
        << window->size().width << "x" << window->size().height;
    const Rect g = grip->frame();
    EXPECT_EQ(g.x + g.width, wanted.width);
    EXPECT_EQ(g.y + g.height, wanted.height);
    EXPECT_TRUE(grip->visible());
}

TEST_F(SizeGripTest, TheWindowIsNeverSmallerThanItsTemplate)
{
    dragGrip(40, 30);
    ASSERT_TRUE(display->runUntil([&] { return window->size().width == least.width + 40; }, 10000));
    // Back past the least size: held there on both axes.
    dragGrip(-90, -70);
    ASSERT_TRUE(display->runUntil([&] { return sameSize(window->size(), least); }, 10000))
        << window->size().width << "x" << window->size().height;
    // Asked for less from outside the grip: put back.
    const int before = dialog.resizes;
    window->resize(least.width - 30, 20);
    ASSERT_TRUE(display->runUntil([&] { return dialog.resizes > before && sameSize(window->size(), least); }, 10000))
        << window->size().width << "x" << window->size().height;
}

TEST_F(SizeGripTest, MaximisedHidesTheGripAndRestoredShowsItAgain)
{
    const Size root = display->rootSize();
    const Point at = window->positionOnRoot();
    const Rect restored{at.x, at.y, least.width, least.height};
    test_support::maximizeAsWindowManager(*window, true, restored);
    ASSERT_TRUE(display->runUntil([&] { return window->isMaximized() && sameSize(window->size(), root); }, 10000));
    EXPECT_FALSE(grip->visible());
    // A press where the grip was starts no drag.
    input->moveToWindow(*window, root.width - 5, root.height - 5);
    input->button(Button::left, true);
    input->button(Button::left, false);
    display->sync();
    display->dispatch(50);
    EXPECT_FALSE(grip->dragging());

    // Full screen and back: still maximised, at the size of the screen.
    window->setFullScreen(true);
    window->setFullScreen(false);
    display->sync();
    display->dispatch(20);
    ASSERT_TRUE(display->runUntil([&] { return sameSize(window->size(), root); }, 10000));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(grip->visible());

    test_support::maximizeAsWindowManager(*window, false, restored);
    ASSERT_TRUE(display->runUntil([&] { return !window->isMaximized() && sameSize(window->size(), least); }, 10000));
    EXPECT_TRUE(grip->visible());
    const Rect g = grip->frame();
    EXPECT_EQ(g.x + g.width, least.width);
    EXPECT_EQ(g.y + g.height, least.height);
}

TEST_F(SizeGripTest, TheGripIsDrawnInTheLowerRightCorner)
{
    // The grip's ridges: the window without them differs in 54 of its 9,720
    // pixels; the golden allows 12.
    const test_support::PixelTolerance tolerance{8, 12.0 / 9720.0};
    dialog.updateNow();
    EXPECT_TRUE(matchesPicture(*window, "size_grip.png", tolerance));
    grip->setVisible(false);
    dialog.updateNow();
    EXPECT_TRUE(differsFromPicture(*window, "size_grip.png", tolerance));
}

}  // namespace
