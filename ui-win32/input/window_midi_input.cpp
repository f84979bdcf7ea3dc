// The input part's MIDI: the queued input (WM_USER+12), whether it is usable,
// the notes' transposition and entry from the context menu's point.
#include "ui-win32/input/window_input.h"

#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "score/model/score_model.h"
#include "ui-guis/handwriting/ui_myscript_recognizer.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"
#include "util/app_messages.h"
#include "util/util_localization.h"

#include <vector>

namespace win = platform::window;

namespace {

constexpr char kInputSource[] = "qelscorewindow";

}  // namespace

QelWindowInput::QelWindowInput(QelScoreWindow& window) : m_window(window) {}

QelWindowInput::~QelWindowInput() = default;

void QelWindowInput::processMidiInput()
{
    if (m_window.document() == nullptr || !m_window.uiState().modes().midiInput())
        return;
    Score_layout* layout = m_window.currentLayout();
    if (layout == nullptr)
        return;
    std::vector<std::int32_t> actions;
    // Never waits: while the driver's thread holds the queue, the input
    // stays queued for the next message.
    const bool changed =
        m_window.uiState().modes().midiInput()->receiveMidi(m_window.document()->model(), m_window.uiState(), actions);
    if (changed) {
        m_window.documentChanged();
        m_window.refreshLayoutAndView();
    }
    if (m_window.uiState().modes().isStepMode())
        m_window.scrollToPosition(m_window.uiState().modes().midiInput()->entryPosition(), false);
    for (const std::int32_t action : actions)
        m_window.performAction(action, true);
    if (m_window.uiState().entry().controllerLearn() && m_window.panels().performancePanel() != nullptr)
        m_window.panels().performancePanel()->syncFromState();
    m_window.updateFromState();
}

bool QelWindowInput::checkMidiInput()
{
    const Ply_midi_in* input = getMidiInput();
    if (input == nullptr) {
        showMessage(translate(u"MIDI input could not be initialized.", kInputSource));
        return false;
    }
    if (input->deviceCount() == 0) {
        showMessage(translate(u"No MIDI input devices are connected.", kInputSource));
        return false;
    }
    if (input->openDeviceCount() == 0) {
        const QelAnswer answer = windowPrompts().askYesNoCancel(
            translate(u"No MIDI input device is selected.  Choose one now?", kInputSource), productTitle());
        if (answer == QelAnswer::Yes)
            if (win::Window* frame = m_window.frameWindow())
                frame->display().messagePort()->post(frame->id(),
                                                     win::Message{kMsgCommand, commandParam(kCommandPreferences), 0});
        return false;
    }
    return true;
}

void QelWindowInput::setMidiInputTransposition(bool on)
{
    if (m_on_transposition) {
        m_on_transposition(on);
        return;
    }
    if (Ply_midi_in* input = getMidiInput())
        input->setTransposeInput(on);
}

void QelWindowInput::midiEntryAtPointCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    UI_state& state = m_window.uiState();
    updatePointInfo(state, *layout, m_window.popups().contextPointX(), m_window.popups().contextPointY());
    state.clearSelection();
    if (state.modes().midiInput())
        state.modes().midiInput()->engageRecord(m_window.document()->model(), *layout, state,
                                                state.selection().partId(), state.selection().staffNum(),
                                                state.pointer().contextInfo().m_over_pos, false);
    if (QelScoreView* v = m_window.view()) {
        v->refreshCursorObject();
        v->invalidateAll();
    }
}
