// The score view under the program's theme: it draws the score, ink on
// paper, and a part of the client drawn alone equals the same pixels of a
// paint of the whole client.
#include "tests/ui-win32/view/qelscoreview_fixture.h"

#include "platform/graphics/gfx_surfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The part (client pixels) painted alone onto a surface of the client.
std::unique_ptr<platform::gfx::RasterSurface> partPaint(QelScoreView& view, const QelPixelRect& part)
{
    auto surface = platform::gfx::RasterSurface::create(view.clientWidth(), view.clientHeight());
    const std::int32_t sx = view.scroll().offsetX(), sy = view.scroll().offsetY();
    surface->canvas().save();
    surface->canvas().translate(-sx, -sy);
    view.paintScore(surface->canvas(), QelPixelRect{part.left + sx, part.top + sy, part.right + sx, part.bottom + sy});
    surface->canvas().restore();
    return surface;
}

// The whole client painted afresh.
std::unique_ptr<platform::gfx::RasterSurface> wholePaint(QelScoreView& view)
{
    return partPaint(view, QelPixelRect{0, 0, view.clientWidth(), view.clientHeight()});
}

std::size_t differingIn(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b, const QelPixelRect& part)
{
    const std::uint32_t* pa = a.pixels();
    const std::uint32_t* pb = b.pixels();
    std::size_t differing = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width()) + static_cast<std::size_t>(x);
            differing += pa[i] != pb[i] ? 1 : 0;
        }
    return differing;
}

}  // namespace

TEST_F(ScoreViewTest, TheThemedViewDrawsTheScoreInkOnPaper)
{
    openDemo();
    auto whole = wholePaint(*view);
    const std::size_t client = static_cast<std::size_t>(view->clientWidth()) * view->clientHeight();
    const std::uint32_t* pixels = whole->pixels();
    std::size_t paper = 0;
    for (std::size_t i = 0; i < client; ++i)
        paper += pixels[i] == 0xffffffffu ? 1 : 0;
    // The page's paper fills most of the client; the title, the staves and
    // the notes are ink on it.
    EXPECT_GT(paper, client / 2);
    EXPECT_GE(inkPixels(*whole), 3000u);
}

// Parts whose edges cut the title, the tempo texts, a beam, a slur and a
// staff line: each drawn alone gives the pixels a whole paint gives there.
TEST_F(ScoreViewTest, APartPaintedAloneEqualsTheWholePaintThere)
{
    openDemo();
    auto whole = wholePaint(*view);
    struct Case {
        const char* name;
        QelPixelRect part;
    };
    const Case cases[] = {
        {"the right edge through a tempo text", {37, 23, 411, 389}},
        {"the left edge just before a tempo text", {385, 23, 411, 389}},
        {"the right edge through the title", {0, 0, 395, 400}},
        {"the bottom edge through the tempo texts", {100, 0, 600, 178}},
        {"the left edge through the title", {300, 50, 500, 80}},
        {"an edge through a beam", {280, 150, 560, 300}},
        {"edges through a slur", {200, 186, 400, 300}},
        {"the top edge through a staff line", {50, 200, 600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(differingIn(*whole, *partPaint(*view, c.part), c.part), 0u);
    }
    if (const char* folder = std::getenv("SCRIVO_TEST_PICTURES")) {
        whole->writePng(std::string(folder) + "/part-whole.png");
        partPaint(*view, cases[0].part)->writePng(std::string(folder) + "/part-alone.png");
    }
}
