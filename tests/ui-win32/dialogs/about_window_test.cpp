// The About box under a private Xvfb: its size follows the picture and the
// window's scale, the button sits inside the lower right corner, the button
// opens the acknowledgements and keeps the box, and any other click or Esc
// closes it. A missing picture gives the plain white box.
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qelaboutdlg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace win = platform::window;

namespace {

// Gives a test its own picture folder and the helpers to build an About box that looks there. A
// test writes a picture or leaves the folder empty, makes the dialog, queues its steps on the
// script and then calls runModal, which holds it until the box closes. The steps capture locals by
// reference, so they are meant to run inside that call.
class AboutDialogTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        // The process id keeps two test processes from sharing a folder. Tests within one process
        // get the same name again, which works because TearDown empties it between them.
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-about-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Images" / "About");
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure instead of throwing, so the base class's
        // TearDown still runs.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    // Width and height are the picture's own pixels, twice what the box shows at scale 1: 600 by
    // 400 gives a box of 300 by 200. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void writePicture(int width, int height, platform::gfx::Argb colour = 0xFF204080u)
    {
        auto surface = platform::gfx::RasterSurface::create(width, height);
        ASSERT_TRUE(surface);
        surface->canvas().clear(colour);
        ASSERT_TRUE(surface->writePng(folder / "Images" / "About" / "about@2x.png"));
    }
    // The scale is passed in, so the sizes expected by the tests do not hang on the display.
    QelAboutDlg makeDialog(float scale, const ustring& name = u"Scrivo") const
    {
        return QelAboutDlg(utf8StringToWide(folder.string()), scale, name, u"1.2.3.456");
    }
    // The box's top third as shown: where the program's name stands.
    std::vector<std::uint32_t> titleBand(const ustring& name)
    {
        QelAboutDlg dialog = makeDialog(1.0f, name);
        std::vector<std::uint32_t> band;
        script->then([&] { return dialog.painted(); });
        script->then([&] {
            display->sync();
            // The pixels are read inside a step because the window has to be up. If the read fails
            // the band stays empty, which the caller checks before it compares anything.
            auto pixels = dialog.window()->readPixels();
            // Masking with 0xFFFFFF drops the alpha byte. A box 300 by 200 gives 200 / 3 = 66 rows
            // of 300 pixels, 19,800 values.
            if (pixels)
                for (int y = 0; y < pixels->height() / 3; ++y)
                    for (int x = 0; x < pixels->width(); ++x)
                        band.push_back(test_support::pixelAt(*pixels, x, y) & 0xFFFFFFu);
            return true;
        });
        // Keys go to the window that has the focus, so Esc waits for it.
        script->then([&] { return dialog.keyboardFocus(); });
        script->then([&] {
            input->tap(platform::window::kKeyEscape);
            return true;
        });
        dialog.runModal(*display, nullptr);
        return band;
    }
    win::Rect button(QelAboutDlg& dialog) const { return dialog.control(kAboutAcknowledgements)->frame(); }

    std::filesystem::path folder;
};

TEST(AboutLayout, HalfThePictureTimesTheScaleAndTheButtonTenScaledPixelsIn)
{
    // Half of 1000 by 600 is 500 by 300, times 1.5 is 750 by 450. The margin grows too, 10 * 1.5 =
    // 15, while the button's 113 by 21 is taken as already scaled.
    const About_layout big = aboutLayout(1000, 600, 1.5f, {113, 21});
    EXPECT_EQ(big.box.width, 750);
    EXPECT_EQ(big.box.height, 450);
    EXPECT_EQ(big.button.x + big.button.width, 750 - 15);
    EXPECT_EQ(big.button.y + big.button.height, 450 - 15);
    EXPECT_EQ(big.button.width, 113) << "the button keeps its size";
    // A picture size of zero stands for no picture and selects the fixed box.
    const About_layout plain = aboutLayout(0, 0, 1.0f, {113, 21});
    EXPECT_EQ(plain.box.width, 300);
    EXPECT_EQ(plain.box.height, 200);
    // Odd sizes: the picture's half is a whole pixel count first.
    const About_layout odd = aboutLayout(801, 401, 1.25f, {10, 10});
    // 801 / 2 is 400 and 400 * 1.25 is 500. Keeping the half pixel would give 500.625, which
    // rounds to 501.
    EXPECT_EQ(odd.box.width, 500);
    EXPECT_EQ(odd.box.height, 250);
}

TEST_F(AboutDialogTest, AButtonClickOpensTheAcknowledgementsAndKeepsTheBox)
{
    writePicture(1000, 600);
    QelAboutDlg dialog = makeDialog(1.5f);
    std::vector<std::string> opened;
    // Replaces the opening of the document with a record of the path asked for.
    dialog.m_open_document = [&](const ustring& path) { opened.push_back(toUtf8(path)); };
    win::Rect frame;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_TRUE(dialog.hasPicture());
        const win::Size size = dialog.window()->size();
        EXPECT_EQ(size.width, 750);
        EXPECT_EQ(size.height, 450);
        frame = button(dialog);
        EXPECT_EQ(frame.x + frame.width, 735);
        EXPECT_EQ(frame.y + frame.height, 435);
        EXPECT_EQ(dialog.versionText(), u"1.2.3.456, 64-bit");
        EXPECT_EQ(dialog.caption(), u"Scrivo");
        clickAt(*dialog.window(), frame.x + frame.width / 2, frame.y + frame.height / 2);
        return true;
    });
    // The click comes back as an event later on, so the script waits for its effect before it
    // looks at the box.
    script->then([&] { return !opened.empty(); });
    script->then([&] {
        EXPECT_TRUE(dialog.modalRunning()) << "the box stays open";
        // The picture itself shows under the version text's left.
        clickAt(*dialog.window(), 10, 10);
        return true;
    });
    // A click beside the button ends the box with kIdOk, whereas Esc ends it with kIdCancel.
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (folder / "Help" / "Acknowledgements.rtf").string());
}

// The box names the program: dark letters across the top of a white
// picture, and another name draws other letters.
TEST_F(AboutDialogTest, TheProgramsNameStandsAcrossTheTop)
{
    writePicture(600, 400, 0xFFFFFFFFu);
    const std::vector<std::uint32_t> plain = titleBand(u"Scrivo");
    const std::vector<std::uint32_t> other = titleBand(u"Scrivo Studio");
    ASSERT_FALSE(plain.empty()) << "the box was shown and read";
    std::size_t dark = 0;
    // A pixel counts as dark when both red and green are below half; blue is not looked at.
    for (const std::uint32_t rgb : plain)
        if (((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80)
            ++dark;
    EXPECT_GT(dark, 150u) << "the name's letters, on the white picture";
    EXPECT_NE(plain, other) << "the name shown is the product's";
}

TEST_F(AboutDialogTest, WithoutAPictureAPlainWhiteBoxThatEscapeCloses)
{
    QelAboutDlg dialog = makeDialog(1.0f);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_FALSE(dialog.hasPicture());
        EXPECT_EQ(dialog.window()->size().width, 300);
        EXPECT_EQ(dialog.window()->size().height, 200);
        return true;
    });
    script->then([&] { return dialog.keyboardFocus(); });
    script->then([&] {
        input->tap(platform::window::kKeyEscape);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdCancel);
}

}  // namespace
