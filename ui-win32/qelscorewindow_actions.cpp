// The road of an action through the score window: what the window does
// before it, the window-level actions it answers itself, the hand-over to
// the action dispatcher and the refresh after it; the road of a ready edit
// command; a change the view reports. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

constexpr char kActionsSource[] = "qelscorewindow";
constexpr std::int32_t kVariantWithWaitBox = 7;
constexpr std::int32_t kActionWaitBox = 250;
constexpr std::int32_t kActionInsertAtCursor = 3;
constexpr std::int32_t kActionInsertDone = 5;
constexpr std::int32_t kActionReturnPlayback = 171;
constexpr std::int32_t kActionHideRestingStaves = 87;
constexpr std::int32_t kScoresMenuFirstItem = 32600;
constexpr std::int32_t kScoresActionFirst = 885;
constexpr std::int32_t kScoresActionLast = 900;
constexpr std::int32_t kFirstRecentCommand = 57616;

}  // namespace

bool QelScoreWindow::actionAffectsScore(std::int32_t action)
{
    return UI_state::actionRefreshesView(action);
}

bool QelScoreWindow::dispatchAction(std::int32_t action)
{
    Score_layout* layout = currentLayout();
    return ::performAction(m_doc->model(), layout, *m_ui_state, nullptr, std::uint32_t(action));
}

bool QelScoreWindow::performAction(std::int32_t action, bool refresh)
{
    if (m_doc == nullptr || action < 0)
        return false;
    // The box of the one long action of variant 7; released on every way out.
    std::unique_ptr<QelModelessBox> box;
    struct Box_scope {
        QelScoreWindow& window;
        std::unique_ptr<QelModelessBox>& box;
        ~Box_scope()
        {
            window.m_action_box_shown = false;
            if (box)
                box->destroyWindow();
        }
    } boxScope{*this, box};
    if (m_product_variant == kVariantWithWaitBox && action == kActionWaitBox) {
        box = openModelessBox(translate(u"Please wait...", kActionsSource), nullptr);
        m_action_box_shown = true;
    }

    const bool affectsScore = actionAffectsScore(action);
    if (affectsScore && view() != nullptr)
        view()->invalidateCursor();
    if (performWindowAction(action))
        return false;

    const bool changed = dispatchAction(action);
    Score_layout* layout = currentLayout();
    bool counted = changed;
    if (action == kActionInsertAtCursor && refresh && changed) {
        UI_state& state = *m_ui_state;
        const bool inplace = state.m_entry_inplace || state.m_inplace_initial;
        if (inplace && state.m_entry_range.m_sel_type != 0) {
            const Score_selection record = state.m_entry_range;
            state.clearSelection();
            state.addSelectedObject(record);
            state.m_inplace_initial = false;
        }
        if (state.m_entry_inplace && state.m_entry_range.m_sel_type != 0) {
            refreshLayoutAndView();
            if (startTextInplaceEditing(state.m_entry_range))
                counted = false;
        }
    }
    if (action != kActionReturnPlayback)
        m_ui_state->m_erase_will_rewind = false;
    if (changed && !m_ui_state->m_keep_keys)
        m_ui_state->clearKeySequence();
    if (counted)
        documentChanged();
    if (refresh) {
        if (layout != nullptr && layout->needsPasteup())
            refreshLayoutAndView();
        if (affectsScore)
            refreshLayoutAndView();
    }
    if (action == kActionHideRestingStaves && layout != nullptr)
        m_ui_state->validateSelectedStaff(*layout);
    if (m_interfaces && affectsScore && action != kActionInsertDone) {
        m_interfaces->onAction(*m_ui_state, action);
        serviceInterfaces();
    }
    return changed;
}

bool QelScoreWindow::startTextInplaceEditing(const Score_selection& record)
{
    // An object just entered opens the view's edit box on its text.
    return startTextInplaceEditing(record, 1, false, 0.0f, 0.0f);
}

bool QelScoreWindow::performWindowAction(std::int32_t action)
{
    if (m_doc == nullptr || m_ui_state == nullptr || !m_ui_state->isActionEnabled(action))
        return false;
    QelAppPublic* app = QelAppCtl::instance();
    UI_state& state = *m_ui_state;
    switch (action) {
    case 34:
        undoCommand();
        return true;
    case 35:
        redoCommand();
        return true;
    case 164:
    case 165:
    case 166:
        if (!state.isPlaying() && !state.isPerformMode())
            playCommand();
        return false;
    case 230:
        playCommand();
        return true;
    case 231:
        stopCommand();
        return true;
    case 232:
        togglePlayCommand();
        return true;
    case 233:
        if (app != nullptr)
            app->showReWireSlaveNotice();
        return true;
    case 263:
        showGoToMenu();
        return true;
    case 264:
        showMetronomeMenu();
        return true;
    case 268:
        refreshPlaybackSetup();
        openEffectEditor(state.m_custom_data_from_ui, 0);
        return true;
    case 271:
        showPresetMenu();
        return true;
    case 302:
        focusToolbarField();
        return true;
    case 303:
        returnFocusToScore();
        return true;
    case 849:
        showOutputsMenu(3);
        return true;
    case 850:
        showOutputsMenu(4);
        return true;
    case 940:
        documentChanged();
        return true;
    case 945:
        closeToolPanel();
        return true;
    // Nothing to do, or the window's dialogs, panels and file commands,
    // which their own commands bind; the dispatcher does not know them.
    case 251: case 252: case 253: case 254: case 255: case 256: case 257: case 258: case 259:
    case 260: case 261: case 262: case 265: case 266: case 267: case 269: case 270:
    case 846: case 847: case 859: case 862: case 880: case 884:
    case 912:
        openCommand();
        return true;
    case 913:
        importCommand();
        return true;
    case 954:
        attachMediaCommand();
        return true;
    case 914: case 915: case 916: case 917:
    case 918: case 919: case 920: case 921: case 922: case 923: case 924: case 925: case 926: case 927:
    case 941: case 942: case 943: case 944: case 955: case 956: case 957: case 958:
        return true;
    case 6:
        return state.isPartsControlMode();
    default:
        break;
    }
    if (action >= kScoresActionFirst && action <= kScoresActionLast) {
        const ustring path = menuItemPath(kScoresMenuFirstItem + (action - kScoresActionFirst));
        if (!path.empty() && app != nullptr)
            app->openFile(path, nullptr, false);
        return true;
    }
    if (action >= 902 && action <= 911) {
        openRecentCommand(kFirstRecentCommand + (action - 902));
        return true;
    }
    return false;
}

bool QelScoreWindow::applyEditCommand(UI_edit_command& command, bool refresh)
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return false;
    const bool changed = command.execute(m_doc->model(), *layout, *m_ui_state);
    if (changed)
        documentChanged();
    if (refresh)
        refreshLayoutAndView();
    return changed;
}

void QelScoreWindow::documentChanged()
{
    if (m_doc == nullptr)
        return;
    m_doc->countChange();
    updateWindowTitle();
}
