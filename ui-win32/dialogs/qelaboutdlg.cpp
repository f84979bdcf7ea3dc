/*
 * Shows the about picture with the program's name and version drawn over it, and opens the
 * acknowledgements from its one button. onInitDialog reads the picture first, because the
 * picture's size decides the box and the box decides where the button goes. paintExtra later
 * stretches the same picture over the window and draws the texts and the button on top. A missing
 * or unreadable picture is an ordinary case: the box takes a fixed size and a white ground.
 */
#include "ui-win32/dialogs/qelaboutdlg.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_typeface.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "util/shell_open.h"
#include "util/window_localization.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace gfx = platform::gfx;
namespace win = platform::window;

namespace {

constexpr win::Size kPlainBox{300, 200};
constexpr gfx::Argb kVersionColour = 0xFFA0A0A0u;
constexpr double kVersionPoints = 8.0;
// The program's name across the top of the box, above the picture's staves.
constexpr gfx::Argb kNameColour = 0xFF2A3C5Au;
constexpr double kNamePoints = 20.0;
constexpr double kNameInset = 20.0;
// Pictures above this are not read.
constexpr std::uintmax_t kMaxPictureBytes = 32u << 20;

// Rounds to the nearest pixel, halves away from zero: 12.5 becomes 13.
int aboutPixels(double value)
{
    return static_cast<int>(std::lround(value));
}

// Answers null for a file that is missing, empty, too large or not readable; the caller then lays
// out the plain box.
gfx::ImagePtr readPicture(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code form reports a missing file through error instead of throwing. The size is
    // tested before the read, so an oversized file is never loaded into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxPictureBytes)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.empty() ? nullptr : gfx::decodeImage(bytes.data(), bytes.size());
}

}  // namespace

// The button sits in the lower right corner, a scaled inset of 10 from both edges. An 801 x 600
// picture at scale 1.5 gives a box of 600 x 450, since the halving is in whole numbers (400 x 300)
// before scaling. The inset is 15, so a 100 x 30 button lands at 485, 405.
About_layout aboutLayout(int pictureWidth, int pictureHeight, float scale, win::Size buttonSize)
{
    About_layout out;
    if (pictureWidth > 0 && pictureHeight > 0)
        out.box = {aboutPixels((pictureWidth / 2) * double(scale)), aboutPixels((pictureHeight / 2) * double(scale))};
    else
        out.box = kPlainBox;
    const int inset = aboutPixels(10.0 * scale);
    out.button = {out.box.width - inset - buttonSize.width, out.box.height - inset - buttonSize.height,
                  buttonSize.width, buttonSize.height};
    return out;
}

QelAboutDlg::QelAboutDlg(ustring supportFolder, float scale, ustring productName, ustring fullVersion)
    : QelDialogImpl(kAboutTemplate), m_supportFolder(std::move(supportFolder)), m_scale(scale),
      m_productName(std::move(productName)), m_versionText(std::move(fullVersion) + u", 64-bit")
{
    // Only a default: the member is public and can be replaced after construction. onCommand tests
    // it before the call, so an emptied one makes the button do nothing.
    m_open_document = [](const ustring& path) { shellOpen(path.c_str()); };
}

bool QelAboutDlg::onInitDialog()
{
    localizeWindowTexts(*this, "MainMenu");
    const std::filesystem::path picture =
        std::filesystem::path(toUtf8(m_supportFolder)) / "Images" / "About/about@2x.png";
    m_image = readPicture(picture);
    // Without the button the layout still runs, with a size of 0 x 0, and the frame is not set.
    Dialog_control* button = control(kAboutAcknowledgements);
    const win::Size buttonSize =
        button != nullptr ? win::Size{button->frame().width, button->frame().height} : win::Size{};
    const About_layout layout = m_image ? aboutLayout(m_image->width(), m_image->height(), m_scale, buttonSize)
                                        : aboutLayout(0, 0, m_scale, buttonSize);
    // Resized before centerOver below, so that the box is centred with its final size.
    if (win::Window* w = window())
        w->resize(layout.box.width, layout.box.height);
    if (button != nullptr)
        button->setFrame(layout.button);
    setCaption(m_productName);
    centerOver(parentWindow());
    return false;
}

void QelAboutDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdCancel) {
        endDialog(kIdCancel);
    } else if (id == kAboutAcknowledgements && m_open_document) {
        const std::filesystem::path document =
            std::filesystem::path(toUtf8(m_supportFolder)) / "Help" / "Acknowledgements.rtf";
        m_open_document(utf8StringToWide(document.string()));
    }
}

void QelAboutDlg::onPointer(win::Window& w, const win::PointerEvent& event)
{
    const Dialog_control* button = control(kAboutAcknowledgements);
    // The right and bottom edges do not belong to the button: at x 485 and width 100 it takes 485
    // to 584. When the button is missing, a left press anywhere closes the box.
    const bool onButton = button != nullptr && event.x >= button->frame().x &&
                          event.x < button->frame().x + button->frame().width && event.y >= button->frame().y &&
                          event.y < button->frame().y + button->frame().height;
    // The press ends the dialog and is not passed on. All other events, presses on the button
    // among them, go to the base class.
    if (event.action == win::PointerAction::down && event.button == win::Button::left && !onButton) {
        endDialog(kIdOk);
        return;
    }
    Dialog::onPointer(w, event);
}

void QelAboutDlg::paintExtra(gfx::Canvas& canvas)
{
    const win::Window* w = window();
    if (w == nullptr)
        return;
    // Taken from the window and not from the picture, so the picture fills the box whatever
    // rounding the layout did.
    const win::Size size = w->size();
    canvas.save();
    if (m_image)
        canvas.drawImage(*m_image, 0, 0, size.width, size.height, gfx::Filter::good);
    else
        canvas.clear(gfx::kOpaqueWhite);
    gfx::FontStyle bold;
    bold.weight = gfx::kWeightBold;
    // Without a matching typeface the name is left out and the rest is still painted.
    if (gfx::TypefacePtr face = gfx::matchFamilyStyle("sans-serif", bold)) {
        gfx::Paint paint;
        paint.color = kNameColour;
        // Points to pixels at 96 per inch: 20 points are about 26.7 pixels at scale 1. The text is
        // placed by its baseline, so adding the size to the inset of 20 puts it at about 46.7 and
        // keeps the letters below the inset.
        const double namePixels = kNamePoints * 96.0 / 72.0 * m_scale;
        const double inset = kNameInset * m_scale;
        canvas.drawText(*face, namePixels, m_productName, inset, inset + namePixels, paint);
    }
    const double pixels = kVersionPoints * 96.0 / 72.0 * m_scale;
    if (gfx::TypefacePtr face = gfx::matchFamilyStyle("sans-serif", gfx::FontStyle{})) {
        gfx::Paint paint;
        paint.color = kVersionColour;
        // The text's box starts 30 pixels above the bottom; its baseline
        // lies one line below that.
        canvas.drawText(*face, pixels, m_versionText, 20, size.height - 30 + pixels, paint);
    }
    canvas.restore();
    // The picture lies under the button.
    if (Dialog_control* button = control(kAboutAcknowledgements))
        button->paint(canvas, focusedControl() == button);
}
