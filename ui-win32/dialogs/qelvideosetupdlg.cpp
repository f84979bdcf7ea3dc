#include "ui-win32/dialogs/qelvideosetupdlg.h"

#include "score_tools/score_timecode.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qeldialogtables.h"
#include "util/file_dialogs.h"
#include "util/path_text.h"
#include "util/window_localization.h"

#include <array>
#include <filesystem>

namespace {

constexpr char kVideoSource[] = "qelvideosetupdlg";

constexpr Dialog_choice kStaffViews[] = {{u"Don't show", 1}, {u"In continuous view", 2}, {u"In all views", 4}};
constexpr Dialog_choice kStaffSides[] = {{u"At the top", 1}, {u"At the bottom", 2}};

constexpr char16_t kVideoFilterName[] = u"Video Files";
constexpr char16_t kVideoPatterns[] = u"*.mp4;*.m4v;*.mpg;*.mpeg;*.mov;*.avi;*.wmv";

bool comboValue(const Dialog& dialog, std::int32_t id, std::int32_t& value)
{
    std::intptr_t data = 0;
    if (!comboDataFromControl(dialog, id, data))
        return false;
    value = static_cast<std::int32_t>(data);
    return true;
}

}  // namespace

bool QelVideoSetupDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    fillChoiceList(*this, kVideoStaffViews, kStaffViews, kVideoSource);
    fillChoiceList(*this, kVideoStaffSide, kStaffSides, kVideoSource);
    if (auto* rates = controlAs<Combo_control>(kVideoFrameRate))
        for (const std::int32_t kind : timecodeRateKinds())
            rates->addItem(timecodeRateName(kind), kind);
    if (auto* slider = controlAs<Trackbar_control>(kVideoVolume))
        slider->setRange(0, kVideoVolumeSteps);
    m_rememberedViews = m_staffViews == 1 ? 4 : m_staffViews;
    fieldsToControls();
    return true;
}

void QelVideoSetupDlg::fieldsToControls()
{
    comboDataToControl(*this, kVideoStaffViews, m_staffViews);
    comboDataToControl(*this, kVideoStaffSide, m_staffSide);
    comboDataToControl(*this, kVideoFrameRate, m_frameRate);
    if (!textToControl(*this, kVideoPath, m_path) || !textToControl(*this, kVideoStartFrame, m_videoStart) ||
        !textToControl(*this, kVideoScoreStartFrame, m_scoreStart))
        return;
    if (auto* slider = controlAs<Trackbar_control>(kVideoVolume))
        slider->setPosition(static_cast<std::int32_t>(m_volume * kVideoVolumeSteps));
}

void QelVideoSetupDlg::attach()
{
    std::filesystem::path path;
    const bool chosen = m_chooseFile ? m_chooseFile(kVideoFilterName, kVideoPatterns, path)
                                     : showOpenFileDialog(kVideoFilterName, kVideoPatterns, u"", path);
    if (!chosen)
        return;
    // The setting keeps the film's path as text.
    m_path = pathDisplayText(path);
    m_staffViews = m_rememberedViews;
    fieldsToControls();
}

void QelVideoSetupDlg::remove()
{
    m_path.clear();
    m_staffViews = 1;
    fieldsToControls();
}

bool QelVideoSetupDlg::readControls()
{
    if (!comboValue(*this, kVideoStaffViews, m_staffViews) || !comboValue(*this, kVideoStaffSide, m_staffSide) ||
        !comboValue(*this, kVideoFrameRate, m_frameRate))
        return false;
    for (const auto& [id, field] : std::array<std::pair<std::int32_t, ustring*>, 3>{
             {{kVideoPath, &m_path}, {kVideoStartFrame, &m_videoStart}, {kVideoScoreStartFrame, &m_scoreStart}}}) {
        if (control(id) == nullptr)
            return false;
        *field = textFromControl(*this, id);
    }
    if (const auto* slider = controlAs<Trackbar_control>(kVideoVolume))
        m_volume = static_cast<float>(slider->position()) / kVideoVolumeSteps;
    return true;
}

void QelVideoSetupDlg::onCommand(std::int32_t id, std::int32_t)
{
    switch (id) {
    case kIdOk:
        readControls();
        endDialog(kIdOk);
        break;
    case kIdCancel:
        endDialog(kIdCancel);
        break;
    case kVideoAttach:
        attach();
        break;
    case kVideoRemove:
        remove();
        break;
    default:
        break;
    }
}
