#include "ui-win32/dialogs/qelrandomizeeventsdlg.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_exchange.h"

namespace {

constexpr std::int32_t kMaxPercent = 100;
constexpr std::int32_t kMaxVelocity = 127;

void setUpSlider(Dialog& dialog, std::int32_t id, std::int32_t maximum, std::int32_t position)
{
    if (auto* slider = dialog.controlAs<Trackbar_control>(id)) {
        slider->setRange(0, maximum);
        slider->setPosition(position);
    }
}

std::int32_t sliderPosition(const Dialog& dialog, std::int32_t id, std::int32_t fallback)
{
    const auto* slider = dialog.controlAs<Trackbar_control>(id);
    return slider != nullptr ? slider->position() : fallback;
}

void setEnabled(Dialog& dialog, std::int32_t id, bool on)
{
    if (Dialog_control* c = dialog.control(id))
        c->setEnabled(on);
}

std::int32_t typedVelocity(const ustring& text)
{
    std::int32_t value = 0;
    parseInt(text, value);
    return value;
}

}  // namespace

bool QelRandomizeEventsDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    centerOver(parentWindow());
    m_settings = rememberedRandomize();
    bool focusFirst = true;
    if (textToControl(*this, kRandomizeLowestText, m_lowestText) &&
        textToControl(*this, kRandomizeHighestText, m_highestText)) {
        checkToControl(*this, kRandomizeVelocities, m_velocities);
        checkToControl(*this, kRandomizeKeepDurations, m_keepDurations);
        checkToControl(*this, kRandomizeBeginnings, m_beginnings);
        checkToControl(*this, kRandomizeEndings, m_endings);
    } else {
        focusFirst = false;
    }
    setUpSlider(*this, kRandomizeBeginSlider, kMaxPercent, m_settings.beginnings_percent);
    setUpSlider(*this, kRandomizeEndSlider, kMaxPercent, m_settings.endings_percent);
    setUpSlider(*this, kRandomizeLowestSlider, kMaxVelocity, m_settings.lowest_velocity);
    setUpSlider(*this, kRandomizeHighestSlider, kMaxVelocity, m_settings.highest_velocity);
    for (std::int32_t id : {kRandomizeBeginnings, kRandomizeEndings, kRandomizeKeepDurations, kRandomizeVelocities})
        checkToControl(*this, id, false);
    setEnabled(*this, kRandomizeKeepDurations, false);
    showNumbers();
    return focusFirst;
}

void QelRandomizeEventsDlg::showNumbers()
{
    setItemText(kRandomizeLowestText,
                formatWideString(u"%i", sliderPosition(*this, kRandomizeLowestSlider, m_settings.lowest_velocity)));
    setItemText(kRandomizeHighestText,
                formatWideString(u"%i", sliderPosition(*this, kRandomizeHighestSlider, m_settings.highest_velocity)));
    setItemText(kRandomizeBeginNumber,
                formatWideString(u"%i", sliderPosition(*this, kRandomizeBeginSlider, m_settings.beginnings_percent)));
    setItemText(kRandomizeEndNumber,
                formatWideString(u"%i", sliderPosition(*this, kRandomizeEndSlider, m_settings.endings_percent)));
}

void QelRandomizeEventsDlg::readControls()
{
    m_lowestText = textFromControl(*this, kRandomizeLowestText);
    m_highestText = textFromControl(*this, kRandomizeHighestText);
    m_velocities = checkFromControl(*this, kRandomizeVelocities);
    m_settings.lowest_velocity = sliderPosition(*this, kRandomizeLowestSlider, m_settings.lowest_velocity);
    m_settings.highest_velocity = sliderPosition(*this, kRandomizeHighestSlider, m_settings.highest_velocity);
    m_settings.beginnings_percent = sliderPosition(*this, kRandomizeBeginSlider, m_settings.beginnings_percent);
    m_settings.endings_percent = sliderPosition(*this, kRandomizeEndSlider, m_settings.endings_percent);
    m_keepDurations = checkFromControl(*this, kRandomizeKeepDurations);
    m_beginnings = checkFromControl(*this, kRandomizeBeginnings);
    m_endings = checkFromControl(*this, kRandomizeEndings);
    rememberRandomize(m_settings);
}

void QelRandomizeEventsDlg::velocityTyped()
{
    readControls();
    // The sliders keep their positions inside their ranges.
    if (auto* slider = controlAs<Trackbar_control>(kRandomizeLowestSlider))
        slider->setPosition(typedVelocity(m_lowestText));
    if (auto* slider = controlAs<Trackbar_control>(kRandomizeHighestSlider))
        slider->setPosition(typedVelocity(m_highestText));
}

void QelRandomizeEventsDlg::enableRule()
{
    const bool beginnings = checkFromControl(*this, kRandomizeBeginnings);
    const bool keep = checkFromControl(*this, kRandomizeKeepDurations);
    if (beginnings && keep) {
        setEnabled(*this, kRandomizeEndings, false);
        setEnabled(*this, kRandomizeEndSlider, false);
        return;
    }
    if (!beginnings) {
        setEnabled(*this, kRandomizeKeepDurations, false);
        return;
    }
    setEnabled(*this, kRandomizeEndings, true);
    setEnabled(*this, kRandomizeEndSlider, true);
    setEnabled(*this, kRandomizeKeepDurations, true);
}

void QelRandomizeEventsDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if ((id == kRandomizeLowestText || id == kRandomizeHighestText) && code == kEditKillFocus) {
        velocityTyped();
    } else if ((id == kRandomizeKeepDurations || id == kRandomizeBeginnings) && code == kButtonClicked) {
        enableRule();
    } else if (id == kIdOk) {
        readControls();
        endDialog(kIdOk);
    } else if (id == kIdCancel) {
        endDialog(kIdCancel);
    }
}

std::intptr_t QelRandomizeEventsDlg::onNotify(std::int32_t, std::int32_t code)
{
    if (code == kTrackbarMoved)
        showNumbers();
    return 0;
}
