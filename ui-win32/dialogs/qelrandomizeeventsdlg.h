#pragma once
// "Randomize Events": how far note beginnings and endings may move (a
// percentage each), whether durations stay, and the range of random
// velocities. The sliders start where the last run in the process left
// them; the check boxes always start unchecked.
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

#include <cstdint>

inline constexpr std::int32_t kRandomizeTemplate = 197;
inline constexpr std::int32_t kRandomizeLowestText = 4341;
inline constexpr std::int32_t kRandomizeHighestText = 4342;
inline constexpr std::int32_t kRandomizeBeginSlider = 4343;
inline constexpr std::int32_t kRandomizeKeepDurations = 4347;
inline constexpr std::int32_t kRandomizeBeginNumber = 4348;
inline constexpr std::int32_t kRandomizeBeginnings = 4349;
inline constexpr std::int32_t kRandomizeEndings = 4350;
inline constexpr std::int32_t kRandomizeEndSlider = 4351;
inline constexpr std::int32_t kRandomizeVelocities = 4352;
inline constexpr std::int32_t kRandomizeLowestSlider = 4353;
inline constexpr std::int32_t kRandomizeHighestSlider = 4354;
inline constexpr std::int32_t kRandomizeEndNumber = 4355;

class QelRandomizeEventsDlg : public QelDialogImpl<QelRandomizeEventsDlg> {
public:
    QelRandomizeEventsDlg() : QelDialogImpl(kRandomizeTemplate) {}

    bool m_velocities = false;
    ustring m_lowestText;
    ustring m_highestText;
    bool m_keepDurations = false;
    bool m_beginnings = false;
    bool m_endings = false;
    // The slider values as the dialog last read them.
    Randomize_settings m_settings;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void showNumbers();
    // The controls into the fields, the sliders into the remembered values.
    void readControls();
    void velocityTyped();
    void enableRule();
};
