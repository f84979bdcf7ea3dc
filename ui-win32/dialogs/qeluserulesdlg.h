#pragma once
// "Rules": the document's playback rule sets, with the buttons that run the
// window's rule-set commands. Modeless, one per score window, hidden rather
// than closed. It writes nothing into the score itself: "Use" hands the
// chosen set and voice scope to the editing state's use-rules mode, the
// other buttons hand their window action to the window. The voice scope
// keeps its choice between showings. Window thread of the dialog.
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>

class Score_document;
class UI_state;

inline constexpr std::int32_t kUseRulesTemplate = 207;
inline constexpr std::int32_t kUseRulesList = 4431;
inline constexpr std::int32_t kUseRulesVoices = 4429;
inline constexpr std::int32_t kUseRulesNew = 4428;
inline constexpr std::int32_t kUseRulesEdit = 4430;
inline constexpr std::int32_t kUseRulesImport = 4434;
inline constexpr std::int32_t kUseRulesExport = 4432;
inline constexpr std::int32_t kUseRulesDelete = 4433;

class QelUseRulesDlg : public QelDialogImpl<QelUseRulesDlg> {
public:
    // performAction runs a window action (956, 270, 955, 957, 958).
    QelUseRulesDlg(Score_document& document, UI_state& state, std::function<void(std::int32_t)> performAction);

    // The list again from the document's "Rules" packets, ids ascending,
    // the first selected.
    void fillRuleSets();
    // The id of the selected rule set, 0 with none.
    std::uint32_t selectedRulesId() const;
    // Shown normally and raised; the list read again.
    void showAndRefresh();
    bool isVisible() const;
    void hideDialog();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    Score_document& m_document;
    UI_state& m_state;
    std::function<void(std::int32_t)> m_perform_action;
};
