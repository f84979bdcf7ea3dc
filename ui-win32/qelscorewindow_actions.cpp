// The road of an action through the score window: what the window does
// before it, the window-level actions it answers itself, the hand-over to
// the action dispatcher and the refresh after it; the road of a ready edit
// command; a change the view reports. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

namespace {

// Carries an action through the window. performAction offers it to performWindowAction first, and
// what that leaves goes through dispatchAction to the free performAction with the model, layout
// and UI state. Afterwards the change is counted, the view refreshed and the interfaces told, in
// that order. A ready edit command takes the shorter road of applyEditCommand, which executes,
// counts and refreshes. Both roads meet in documentChanged, which updates the change count and
// then the window title.
constexpr char kActionsSource[] = "qelscorewindow";
constexpr std::int32_t kVariantWithWaitBox = 7;

}  // namespace

// The answer steers three steps of performAction: invalidating the view's cursor beforehand, the
// closing refresh and the notice to the interfaces.
bool QelScoreWindow::actionAffectsScore(std::int32_t action)
{
    return UI_state::actionRefreshesView(action);
}

bool QelScoreWindow::dispatchAction(std::int32_t action)
{
    Score_layout* layout = currentLayout();
    // The leading :: reaches the free function; without it the name would find this class's own
    // performAction. m_doc and m_ui_state are dereferenced here, so the caller must have them in
    // place.
    return ::performAction(m_doc->model(), layout, *m_ui_state, nullptr, std::uint32_t(action));
}

// Returns true only when the dispatcher reports a change. An action the window answers itself
// yields false although it ran, and skips the counting, refresh and notice below.
bool QelScoreWindow::performAction(std::int32_t action, bool refresh)
{
    // The test for negatives matters because dispatchAction casts to unsigned: -1 would arrive
    // there as 4294967295.
    if (m_doc == nullptr || action < 0)
        return false;
    // The box of the one long action of variant 7; released on every way out.
    std::unique_ptr<QelModelessBox> box;
    // boxScope is declared after box and so is destroyed first: the window is closed while the
    // pointer still owns the object, and then the object is freed.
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
    if (m_product_variant == kVariantWithWaitBox && action == ENUM_UI_COMMAND_CTRH) {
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
    if (action == ENUM_UI_COMMAND_INSERT && refresh && changed) {
        UI_state& state = *m_ui_state;
        // m_inplace_initial works once: with it set and m_entry_inplace clear, the entered object
        // becomes the selection, the flag is dropped and no edit box opens. With m_entry_inplace
        // set, the box is tried as well.
        const bool inplace = state.m_entry_inplace || state.m_inplace_initial;
        if (inplace && state.m_entry_range.m_sel_type != 0) {
            // A copy, so clearing the selection and adding to it cannot alter the record in
            // between.
            const Score_selection record = state.m_entry_range;
            state.clearSelection();
            state.addSelectedObject(record);
            state.m_inplace_initial = false;
        }
        if (state.m_entry_inplace && state.m_entry_range.m_sel_type != 0) {
            // The refresh comes first so that the new object is laid out before an edit box opens
            // on it. If the box opens, the insert is not counted here, though the method still
            // returns true.
            refreshLayoutAndView();
            if (startTextInplaceEditing(state.m_entry_range))
                counted = false;
        }
    }
    if (action != ENUM_UI_COMMAND_PLRT)
        m_ui_state->m_erase_will_rewind = false;
    if (changed && !m_ui_state->m_keep_keys)
        m_ui_state->clearKeySequence();
    if (counted)
        documentChanged();
    if (refresh) {
        // A layout waiting for its paste-up is refreshed even when the action is not one that
        // affects the score.
        if (layout != nullptr && layout->needsPasteup())
            refreshLayoutAndView();
        if (affectsScore)
            refreshLayoutAndView();
    }
    if (action == ENUM_UI_COMMAND_HRST && layout != nullptr)
        m_ui_state->validateSelectedStaff(*layout);
    if (m_interfaces && affectsScore && action != ENUM_UI_COMMAND_INSERT_DONE) {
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

// True means the action is finished and performAction goes no further. False passes it on to the
// dispatcher; that is the answer for a disabled action, for an unlisted id, and for STRP, STRT and
// PLSP, which may begin play here and still run there.
bool QelScoreWindow::performWindowAction(std::int32_t action)
{
    if (m_doc == nullptr || m_ui_state == nullptr || !m_ui_state->isActionEnabled(action))
        return false;
    QelAppPublic* app = QelAppCtl::instance();
    UI_state& state = *m_ui_state;
    switch (action) {
    case ENUM_UI_COMMAND_UNDO:
        undoCommand();
        return true;
    case ENUM_UI_COMMAND_REDO:
        redoCommand();
        return true;
    case ENUM_UI_COMMAND_STRP:
    case ENUM_UI_COMMAND_STRT:
    case ENUM_UI_COMMAND_PLSP:
        if (!state.isPlaying() && !state.isPerformMode())
            playCommand();
        return false;
    case ENUM_UI_COMMAND_ENPF:
        playCommand();
        return true;
    case ENUM_UI_COMMAND_EXPF:
        stopCommand();
        return true;
    case ENUM_UI_COMMAND_TGPF:
        togglePlayCommand();
        return true;
    case ENUM_UI_COMMAND_ISSL:
        if (app != nullptr)
            app->showReWireSlaveNotice();
        return true;
    case ENUM_UI_COMMAND_OPRH:
        showGoToMenu();
        return true;
    case ENUM_UI_COMMAND_OPMM:
        showMetronomeMenu();
        return true;
    case ENUM_UI_COMMAND_OPVI:
        refreshPlaybackSetup();
        openEffectEditor(state.m_custom_data_from_ui, 0);
        return true;
    case ENUM_UI_COMMAND_PXPM:
        showPresetMenu();
        return true;
    case ENUM_UI_COMMAND_UEBS:
        focusToolbarField();
        return true;
    case ENUM_UI_COMMAND_UEBQ:
        returnFocusToScore();
        return true;
    case ENUM_UI_COMMAND_OVIM:
        showOutputsMenu(3);
        return true;
    case ENUM_UI_COMMAND_ORIM:
        showOutputsMenu(4);
        return true;
    case ENUM_UI_COMMAND_RUED:
        // performAction returns before its own counting when an action is answered here, so the
        // change is counted on the spot.
        documentChanged();
        return true;
    case ENUM_UI_COMMAND_UCPD:
        closeToolPanel();
        return true;
    // Nothing to do, or the window's dialogs, panels and file commands,
    // which their own commands bind; the dispatcher does not know them.
    case ENUM_UI_COMMAND_OTSG:
    case ENUM_UI_COMMAND_OKSG:
    case ENUM_UI_COMMAND_OTTD:
    case ENUM_UI_COMMAND_OPSI:
    case ENUM_UI_COMMAND_OPUR:
    case ENUM_UI_COMMAND_OPHP:
    case ENUM_UI_COMMAND_OPGT:
    case ENUM_UI_COMMAND_OTPS:
    case ENUM_UI_COMMAND_OPAR:
    case ENUM_UI_COMMAND_OPAV:
    case ENUM_UI_COMMAND_OPSS:
    case ENUM_UI_COMMAND_OPPT:
    case ENUM_UI_COMMAND_OPGD:
    case ENUM_UI_COMMAND_OTPD:
    case ENUM_UI_COMMAND_OVTM:
    case ENUM_UI_COMMAND_OMER:
    case ENUM_UI_COMMAND_OPRE:
    case ENUM_UI_COMMAND_TGMX:
    case ENUM_UI_COMMAND_OPMC:
    case ENUM_UI_COMMAND_UMFX:
    case ENUM_UI_COMMAND_UMOT:
    case ENUM_UI_COMMAND_PCEP:
    case ENUM_UI_COMMAND_LSNS:
    case ENUM_UI_COMMAND_LSOF:
        openCommand();
        return true;
    case ENUM_UI_COMMAND_LSIF:
        importCommand();
        return true;
    case ENUM_UI_COMMAND_ATCH:
        attachMediaCommand();
        return true;
    case ENUM_UI_COMMAND_LSSC:
    case ENUM_UI_COMMAND_LSLP:
    case ENUM_UI_COMMAND_LSOH:
    case ENUM_UI_COMMAND_LSTO:
    case ENUM_UI_COMMAND_LSAS:
    case ENUM_UI_COMMAND_LSKV:
    case ENUM_UI_COMMAND_LSFB:
    case ENUM_UI_COMMAND_LSGP:
    case ENUM_UI_COMMAND_LSTW:
    case ENUM_UI_COMMAND_LSYT:
    case ENUM_UI_COMMAND_LSVM:
    case ENUM_UI_COMMAND_AGMI:
    case ENUM_UI_COMMAND_BYAG:
    case ENUM_UI_COMMAND_LAAG:
    case ENUM_UI_COMMAND_XBEG:
    case ENUM_UI_COMMAND_XEND:
    case ENUM_UI_COMMAND_XEXE:
    case ENUM_UI_COMMAND_XSTP:
    case ENUM_UI_COMMAND_IMRU:
    case ENUM_UI_COMMAND_NRUL:
    case ENUM_UI_COMMAND_EXRS:
    case ENUM_UI_COMMAND_DERS:
        return true;
    case ENUM_UI_COMMAND_ESCAPE_KEY:
        // Taken by the window in parts control mode; otherwise the key goes on to the dispatcher.
        return state.isPartsControlMode();
    default:
        break;
    }
    if (action >= ENUM_UI_COMMAND_LST1 && action <= ENUM_UI_COMMAND_LS16) {
        // The offset among the actions is the offset in the menu: LST1 + 2 asks for the path at
        // kScoresMenuFirst + 2. An empty path opens nothing, yet the action counts as answered.
        const ustring path = menuItemPath(kScoresMenuFirst + (action - ENUM_UI_COMMAND_LST1));
        if (!path.empty() && app != nullptr)
            app->openFile(path, nullptr, false);
        return true;
    }
    if (action >= ENUM_UI_COMMAND_LSR0 && action <= ENUM_UI_COMMAND_LSR9) {
        openRecentCommand(kFirstRecentFileCommand + (action - ENUM_UI_COMMAND_LSR0));
        return true;
    }
    return false;
}

// The command must carry its parameters already. The refresh depends on the argument alone, so it
// happens even when execute reports no change.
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
