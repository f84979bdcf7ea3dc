// The built program on the demo, on a private X server, with the keys of the
// shipped keyboard map: "s" lays a slur over the selected notes; with
// nothing selected "<" takes the crescendo tool, whose two clicks place a
// hairpin, and "#" the sharp tool, whose click sharpens the note under the
// pointer. Ctrl+Z takes them back one at a time.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace program_lines_test {

namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels on the demo at the program's start: an empty spot of the
// flute's measure 2, note heads' centres, the page below the systems.
constexpr win::Point kFluteMeasure2{338, 205};
constexpr win::Point kFluteMeasure2A{294, 207};
constexpr win::Point kCelloMeasure3First{361, 241};
constexpr win::Point kCelloMeasure3Second{407, 246};
constexpr win::Point kPageBelow{300, 500};
// The menu bar right of its titles.
constexpr win::Point kOffScore{700, 10};

const test_support::PixelTolerance kLinesScreen{24, 0.001};
const test_support::PixelTolerance kLinesSamePicture{8, 0.00002};

class ProgramLines : public program_tests::ProgramOnTheDemo {
protected:
    void click(win::Point p)
    {
        session->click(p.x, p.y);
        session->waitUntilStable();
    }

    void typeKey(char32_t c)
    {
        const char32_t text[] = {c, 0};
        ASSERT_TRUE(session->type(text));
        session->waitUntilStable();
    }

    // Input that must change the picture: false when it stays as it was.
    testing::AssertionResult changes(const std::function<void()>& input)
    {
        auto before = session->screenshot();
        if (!before)
            return testing::AssertionFailure() << "no screenshot";
        input();
        if (!session->waitForChange(*before))
            return testing::AssertionFailure() << "nothing changed; " << session->errorOutput();
        return testing::AssertionSuccess();
    }

    // The picture with the pointer off the score (a tool draws its mark
    // where the pointer is), after a click below the systems when a
    // selection is to be collapsed.
    std::unique_ptr<platform::gfx::RasterSurface> settledShot(bool collapse)
    {
        if (collapse)
            click(kPageBelow);
        session->moveTo(kOffScore.x, kOffScore.y);
        session->waitUntilStable();
        return session->screenshot();
    }

    testing::AssertionResult looksLike(platform::gfx::RasterSurface& shot, const char* golden)
    {
        return test_support::matchesGolden(shot, testDataFolder() / golden, kLinesScreen);
    }

    static testing::AssertionResult same(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
    {
        return test_support::pixelsMatch(a.pixels(), b.pixels(), a.width(), a.height(), kLinesSamePicture);
    }

    testing::AssertionResult undoneTo(platform::gfx::RasterSurface& from, platform::gfx::RasterSurface& to)
    {
        if (!session->key('z', win::kControl))
            return testing::AssertionFailure() << "no key makes z";
        if (!session->waitForChange(from))
            return testing::AssertionFailure() << "the undo changed nothing";
        auto shot = session->screenshot();
        if (!shot)
            return testing::AssertionFailure() << "no screenshot";
        return same(*shot, to);
    }
};

TEST_F(ProgramLines, SlurHairpinAndSharpByTheShippedKeysThenUndone)
{
    // The play position at measure 2, nothing selected: the picture the
    // last undo comes back to.
    session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y);
    auto plain = settledShot(true);
    ASSERT_TRUE(plain);

    session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y);
    session->waitUntilStable();
    ASSERT_TRUE(changes([&] { session->type(U"s"); }));
    auto slurred = settledShot(true);
    ASSERT_TRUE(slurred);
    EXPECT_FALSE(same(*slurred, *plain)) << session->errorOutput();
    // A slur over the flute's measure 2, from the first eighth to the half note.
    EXPECT_TRUE(looksLike(*slurred, "program_slur_keyed.png"));

    typeKey(U'<');
    click(kCelloMeasure3First);
    ASSERT_TRUE(changes([&] { session->click(kCelloMeasure3Second.x, kCelloMeasure3Second.y); }));
    auto hairpinned = settledShot(false);
    ASSERT_TRUE(hairpinned);
    EXPECT_FALSE(same(*hairpinned, *slurred));
    // A crescendo hairpin between the cello's two half notes of measure 3.
    EXPECT_TRUE(looksLike(*hairpinned, "program_hairpin_clicked.png"));

    typeKey(U'#');
    ASSERT_TRUE(changes([&] { session->click(kFluteMeasure2A.x, kFluteMeasure2A.y); }));
    auto sharpened = settledShot(false);
    ASSERT_TRUE(sharpened);
    EXPECT_FALSE(same(*sharpened, *hairpinned));
    // A sharp before the flute's quarter A of measure 2.
    EXPECT_TRUE(looksLike(*sharpened, "program_sharp_clicked.png"));

    EXPECT_TRUE(undoneTo(*sharpened, *hairpinned)) << "the sharp goes";
    auto hairpinAgain = session->screenshot();
    ASSERT_TRUE(hairpinAgain);
    EXPECT_TRUE(undoneTo(*hairpinAgain, *slurred)) << "the hairpin goes";
    auto slurAgain = session->screenshot();
    ASSERT_TRUE(slurAgain);
    EXPECT_TRUE(undoneTo(*slurAgain, *plain)) << "the slur goes";
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");
}

}  // namespace program_lines_test
