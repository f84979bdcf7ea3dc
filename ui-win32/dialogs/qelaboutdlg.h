#pragma once
// The About box: a borderless pop-up showing the about picture (drawn at half
// its pixel size times the window's scale) with the version over its lower
// left corner, and a button that opens the acknowledgements. Esc, and a
// click anywhere but on the button, close it.
#include "platform/graphics/gfx_image.h"
#include "platform/window/window.h"
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>

inline constexpr std::int32_t kAboutTemplate = 139;
inline constexpr std::int32_t kAboutAcknowledgements = 4400;

// The box's pixel size and the button's frame for a picture of the pixel
// size (0 x 0: no picture) at the scale; the button keeps its size.
struct About_layout {
    platform::window::Size box;
    platform::window::Rect button;
};
About_layout aboutLayout(int pictureWidth, int pictureHeight, float scale, platform::window::Size buttonSize);

class QelAboutDlg : public QelDialogImpl<QelAboutDlg> {
public:
    // supportFolder: the program's "Support" folder; scale: the window's.
    QelAboutDlg(ustring supportFolder, float scale, ustring productName, ustring fullVersion);

    const ustring& versionText() const { return m_versionText; }
    bool hasPicture() const { return m_image != nullptr; }
    // Opens a document with the desktop; tests record instead.
    std::function<void(const ustring&)> m_open_document;

    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    void paintExtra(platform::gfx::Canvas& canvas) override;

private:
    ustring m_supportFolder;
    float m_scale;
    ustring m_productName;
    platform::gfx::ImagePtr m_image;
    ustring m_versionText;
};
