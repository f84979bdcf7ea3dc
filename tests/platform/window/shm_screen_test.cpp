// The shared-memory read-back of a rectangle of the screen: the pixels the
// server holds, a change seen at the next read, an area clipped to the
// screen, and a clear error where there is nothing to read.

#include "window_test_fixture.h"

#include "tests/support/window/shm_screen.h"

#include <cstdint>
#include <cstring>

namespace window_tests {

using platform::gfx::Argb;
using test_support::ShmScreen;

namespace {

// The pixel at (x, y) of the area as 0xRRGGBB (the server's padding byte
// left out).
std::uint32_t rgbAt(const ShmScreen& screen, int x, int y)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, screen.pixels() + (std::size_t(y) * std::size_t(screen.area().width) + std::size_t(x)) * 4,
                sizeof pixel);
    return pixel & 0xFFFFFFu;
}

// Every pixel of the area is rgb.
bool allOf(const ShmScreen& screen, std::uint32_t rgb)
{
    for (int y = 0; y < screen.area().height; ++y)
        for (int x = 0; x < screen.area().width; ++x)
            if (rgbAt(screen, x, y) != rgb)
                return false;
    return true;
}

}  // namespace

using ShmScreenTest = XvfbTest;

TEST_F(ShmScreenTest, ReadsThePixelsTheServerHoldsAndSeesAChange)
{
    Recorder recorder;
    recorder.fill = platform::gfx::makeArgb(255, 0x12, 0x34, 0x56);
    auto window = openWindow(recorder, {40, 30, 200, 150});
    settle();
    std::string error;
    // A margin of the empty screen around the window.
    const auto screen = ShmScreen::open(server->displayName(), {30, 20, 220, 170}, error);
    ASSERT_TRUE(screen) << error;
    ASSERT_TRUE(screen->read());
    EXPECT_EQ(rgbAt(*screen, 10, 10), 0x123456u);
    EXPECT_EQ(rgbAt(*screen, 209, 159), 0x123456u);
    EXPECT_NE(rgbAt(*screen, 9, 10), 0x123456u);
    EXPECT_NE(rgbAt(*screen, 210, 160), 0x123456u);

    recorder.fill = platform::gfx::makeArgb(255, 0xAB, 0xCD, 0xEF);
    const std::size_t paints = recorder.paints.size();
    window->invalidateAll();
    ASSERT_TRUE(display->runUntil([&] { return recorder.paints.size() > paints; }, 5000));
    settle();
    ASSERT_TRUE(screen->read());
    EXPECT_EQ(rgbAt(*screen, 10, 10), 0xABCDEFu);
    EXPECT_EQ(rgbAt(*screen, 209, 159), 0xABCDEFu);
}

TEST_F(ShmScreenTest, AnAreaIsClippedToTheScreenAndAnEmptyOneRefused)
{
    Recorder recorder;
    recorder.fill = platform::gfx::makeArgb(255, 0x20, 0x40, 0x60);
    auto window = openWindow(recorder, {1024 - 100, 768 - 80, 100, 80});
    settle();
    std::string error;
    const auto screen = ShmScreen::open(server->displayName(), {1024 - 100, 768 - 80, 300, 300}, error);
    ASSERT_TRUE(screen) << error;
    const Rect area = screen->area();
    EXPECT_EQ(area.x, 1024 - 100);
    EXPECT_EQ(area.y, 768 - 80);
    EXPECT_EQ(area.width, 100);
    EXPECT_EQ(area.height, 80);
    EXPECT_EQ(screen->byteCount(), std::size_t(100 * 80 * 4));
    ASSERT_TRUE(screen->read());
    EXPECT_TRUE(allOf(*screen, 0x204060u));

    struct Refused {
        const char* what;
        Rect area;
    };
    for (const Refused& refused : {Refused{"empty", {10, 10, 0, 5}}, Refused{"off the screen", {2000, 10, 50, 50}}}) {
        error.clear();
        EXPECT_EQ(ShmScreen::open(server->displayName(), refused.area, error), nullptr) << refused.what;
        EXPECT_EQ(error, "no area of the screen to read") << refused.what;
    }
    EXPECT_EQ(ShmScreen::open("not a display", {0, 0, 10, 10}, error), nullptr);
    EXPECT_EQ(error, "cannot connect to the X server not a display");
}

}  // namespace window_tests
