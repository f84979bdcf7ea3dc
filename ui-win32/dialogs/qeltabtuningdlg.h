#pragma once
// "Tablature Tuning": the string pitches as text (the last string first) and
// the capo fret of the next tablature-tuning object, and whether it shows
// the tuning and the capo. OK checks the texts and stays open on the first
// fault, which a message box names.
#include "score/records/score_tab_tuning.h"
#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>

inline constexpr std::int32_t kTabTuningTemplate = 202;
inline constexpr std::int32_t kTabTuningText = 4403;
inline constexpr std::int32_t kTabTuningCapo = 4404;
inline constexpr std::int32_t kTabTuningShowCapo = 4405;
inline constexpr std::int32_t kTabTuningShowTuning = 4407;
inline constexpr std::int32_t kMaxCapoFret = 24;

class QelTabTuningDlg : public QelDialogImpl<QelTabTuningDlg> {
public:
    QelTabTuningDlg() : QelDialogImpl(kTabTuningTemplate) {}

    // The texts and string count from the entry tuning, before the run.
    void loadTuning(const Score_tab_tuning& tuning);
    // The first fault of the texts against m_stringCount, translated; empty
    // when they are good (then the pitches, string 1 first, and the capo).
    ustring checkTexts(std::vector<Score_pitch>& pitches, std::int32_t& capo) const;

    ustring m_tuningText;
    ustring m_capoText;
    Score_tab_tuning m_tuning;
    bool m_showStringTuning = false;
    bool m_showCapoText = true;
    std::int32_t m_stringCount = 0;

    // Shows a fault over the dialog; tests replace it.
    std::function<void(QelTabTuningDlg&, const ustring&)> m_show_fault;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void onClose(std::int32_t id);
};
