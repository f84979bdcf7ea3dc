// The About box under a private Xvfb: its size follows the picture and the
// window's scale, the button sits inside the lower right corner, the button
// opens the acknowledgements and keeps the box, and any other click or Esc
// closes it. A missing picture gives the plain white box.
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"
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

class AboutDialogTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-about-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Images" / "About");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    void writePicture(int width, int height)
    {
        auto surface = platform::gfx::RasterSurface::create(width, height);
        ASSERT_TRUE(surface);
        surface->canvas().clear(0xFF204080u);
        ASSERT_TRUE(surface->writePng(folder / "Images" / "About" / "about@2x.png"));
    }
    QelAboutDlg makeDialog(float scale) const
    {
        return QelAboutDlg(utf8StringToWide(folder.string()), scale, u"Scrivo", u"1.2.3.456");
    }
    win::Rect button(QelAboutDlg& dialog) const { return dialog.control(kAboutAcknowledgements)->frame(); }

    std::filesystem::path folder;
};

TEST(AboutLayout, HalfThePictureTimesTheScaleAndTheButtonTenScaledPixelsIn)
{
    const About_layout big = aboutLayout(1000, 600, 1.5f, {113, 21});
    EXPECT_EQ(big.box.width, 750);
    EXPECT_EQ(big.box.height, 450);
    EXPECT_EQ(big.button.x + big.button.width, 750 - 15);
    EXPECT_EQ(big.button.y + big.button.height, 450 - 15);
    EXPECT_EQ(big.button.width, 113) << "the button keeps its size";
    const About_layout plain = aboutLayout(0, 0, 1.0f, {113, 21});
    EXPECT_EQ(plain.box.width, 300);
    EXPECT_EQ(plain.box.height, 200);
    // Odd sizes: the picture's half is a whole pixel count first.
    const About_layout odd = aboutLayout(801, 401, 1.25f, {10, 10});
    EXPECT_EQ(odd.box.width, 500);
    EXPECT_EQ(odd.box.height, 250);
}

TEST_F(AboutDialogTest, AButtonClickOpensTheAcknowledgementsAndKeepsTheBox)
{
    writePicture(1000, 600);
    QelAboutDlg dialog = makeDialog(1.5f);
    std::vector<std::string> opened;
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
    script->then([&] { return !opened.empty(); });
    script->then([&] {
        EXPECT_TRUE(dialog.modalRunning()) << "the box stays open";
        // The picture itself shows under the version text's left.
        clickAt(*dialog.window(), 10, 10);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (folder / "Help" / "Acknowledgements.rtf").string());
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
