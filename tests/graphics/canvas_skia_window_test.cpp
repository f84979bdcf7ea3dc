// The raster canvas reaches a real window: a paint draws through
// Canvas_skia_win and copies it to the window's canvas, and the window's
// pixels, read back from the X server, match a reviewed picture.

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/window/window.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/xvfb_server.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::window;

// Well under the diagonal it guards, which makes 161 of 16,000 pixels differ.
constexpr test_support::PixelTolerance kCanvasTolerance{24, 0.003};

// Draws a small panel-like picture: a grey ground, a blue bar, a red ring, a
// diagonal line and a word, in units at scale 1.5 (y up, top edge y = 0).
struct SkiaPainter : WindowListener {
    Canvas_resources resources;
    int paints = 0;
    bool diagonal = true;

    void onPaint(Window&, PaintContext& paint) override
    {
        ++paints;
        const Rect& d = paint.damage;
        Canvas_skia_win canvas(&resources, &paint.canvas, Canvas_device_rect{d.x, d.y, d.right(), d.bottom()}, 1.5f);
        canvas.clearToColor(230, 230, 230);
        canvas.setFillColor(0.2f, 0.4f, 0.8f, 1);
        canvas.fillRect(8, -30, 90, 14);
        canvas.setStrokeColor(0.8f, 0.1f, 0.1f, 1);
        canvas.setLineWidth(2);
        canvas.beginPath();
        canvas.ellipse(70, -62, 30, 26);
        canvas.stroke();
        if (diagonal) {
            canvas.setStrokeGrey(0, 1);
            canvas.setLineWidth(1);
            canvas.beginPath();
            canvas.moveTo(8, -40);
            canvas.lineTo(50, -62);
            canvas.stroke();
        }
        if (Canvas_style_ref* style = canvas.getStyleRef(Canvas_fontspec{u"DejaVu Sans", u"", 11, false, false})) {
            canvas.setFillGrey(0.1f, 1);
            canvas.textPos(8, -8, 1);
            canvas.showTextString(style, u"Scrivo");
        }
        canvas.blitTo(paint.canvas);
    }
};

TEST(CanvasSkiaWindow, PaintThroughRasterCanvasMatchesReviewedPicture)
{
    std::string error;
    auto server = test_support::XvfbServer::start(error);
    ASSERT_TRUE(server) << error;
    auto display = Display::open(server->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    SkiaPainter painter;
    WindowOptions options;
    options.title = "raster canvas";
    options.frame = {0, 0, 160, 100};
    auto window = display->createWindow(options, &painter);
    ASSERT_TRUE(display->runUntil([&] { return painter.paints > 0; }, 5000));
    display->sync();

    // A second paint of one corner alone leaves the picture whole.
    window->invalidate({100, 60, 60, 40});
    ASSERT_TRUE(display->runUntil([&] { return painter.paints > 1; }, 5000));
    display->sync();
    auto pixels = window->readPixels();
    ASSERT_TRUE(pixels);
    // The golden shows the grey ground, a blue bar across the middle, a red
    // ring at the right, a black diagonal at the left and "Scrivo" at the top.
    const auto golden = testDataFolder() / "window_raster_canvas.png";
    EXPECT_TRUE(test_support::matchesGolden(*pixels, golden, kCanvasTolerance));

    // Its twin: the same paint without the thin diagonal.
    painter.diagonal = false;
    window->invalidateAll();
    ASSERT_TRUE(display->runUntil([&] { return painter.paints > 2; }, 5000));
    display->sync();
    auto twin = window->readPixels();
    ASSERT_TRUE(twin);
    EXPECT_TRUE(test_support::differsFromGolden(*twin, golden, kCanvasTolerance))
        << "guards the smallest stroke: the picture without the diagonal must not match";
}

}  // namespace
