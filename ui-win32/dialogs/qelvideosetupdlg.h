#pragma once
// The Video box: the video file, which views show the video staff and on
// which side, the frame rate, the video and score start frames and the
// movie's volume. "Attach Video..." picks a file and brings the staff views
// back to what they were when the box opened; "Remove" clears the file and
// hides the staff. Both put every control back to the fields. The window
// fills the fields before and reads them after OK.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>

inline constexpr std::int32_t kVideoTemplate = 206;
inline constexpr std::int32_t kVideoPath = 4413;
inline constexpr std::int32_t kVideoAttach = 4415;
inline constexpr std::int32_t kVideoRemove = 4417;
inline constexpr std::int32_t kVideoStaffViews = 4419;
inline constexpr std::int32_t kVideoStaffSide = 4421;
inline constexpr std::int32_t kVideoFrameRate = 4423;
inline constexpr std::int32_t kVideoStartFrame = 4424;
inline constexpr std::int32_t kVideoScoreStartFrame = 4425;
inline constexpr std::int32_t kVideoVolume = 4426;
inline constexpr std::int32_t kVideoVolumeSteps = 10000;

class QelVideoSetupDlg : public QelDialogImpl<QelVideoSetupDlg> {
public:
    QelVideoSetupDlg() : QelDialogImpl(kVideoTemplate) {}

    std::int32_t m_staffViews = 4;
    std::int32_t m_rememberedViews = 4;
    std::int32_t m_staffSide = 1;
    std::int32_t m_frameRate = 2;
    ustring m_path;
    ustring m_videoStart;
    ustring m_scoreStart;
    float m_volume = 1.0f;

    // Shows the open-file box with one filter; true with the chosen path.
    // Unset: the program's open-file dialog.
    std::function<bool(const ustring& name, const ustring& patterns, std::filesystem::path& path)> m_chooseFile;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void fieldsToControls();
    void attach();
    void remove();
    bool readControls();
};
