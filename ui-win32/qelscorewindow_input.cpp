// Input that arrives other than as menu commands: the queued MIDI input
// (WM_USER+12) and whether MIDI input is usable, pen strokes the recogniser
// turns into score objects, and the keyboard focus between the score view
// and a toolbar field. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "graphics/canvas_output.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "score/model/score_model.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_command_table.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/qelscorewindow_message_ids.h"
#include "ui-win32/qelscorewindow_prompts.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"
#include "util/app_messages.h"
#include "util/util_localization.h"

#include <vector>

namespace win = platform::window;

namespace {

// Queued MIDI input and pen strokes are turned here into changes of the score, and the keys are
// moved between score and toolbar. Both kinds of input follow one pattern: edit the model, report
// the change through documentChanged, then refresh layout and view. The focus methods share
// m_key_focus_view, which names the view being edited, or is null when the score has the keys.
constexpr char kInputSource[] = "qelscorewindow";

}  // namespace

void QelScoreWindow::processMidiInput()
{
    if (m_doc == nullptr || !m_ui_state->modes().midiInput())
        return;
    Score_layout* layout = currentLayout();
    if (layout == nullptr)
        return;
    // Actions are only collected during processing and run afterwards, once the layout shows the
    // new notes.
    std::vector<std::int32_t> actions;
    // Never waits: while the driver's thread holds the queue, the input
    // stays queued for the next message.
    const bool changed =
        m_ui_state->modes().midiInput()->processQueuedInput(m_doc->model(), *layout, *m_ui_state, actions);
    if (changed) {
        documentChanged();
        refreshLayoutAndView();
    }
    // This comes after the refresh, so the scroll works on the updated layout.
    if (m_ui_state->modes().isStepMode())
        scrollToPosition(m_ui_state->modes().midiInput()->stepPosition(), false);
    for (const std::int32_t action : actions)
        performAction(action, true);
    if (m_ui_state->entry().controllerLearn() && m_panels->performancePanel() != nullptr)
        m_panels->performancePanel()->syncFromState();
    updateFromState();
}

// Checks from the general to the particular: no MIDI input at all, no device connected, none
// opened. Each failure tells the user and gives false.
bool QelScoreWindow::checkMidiInput()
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
            if (win::Window* frame = frameWindow())
                frame->display().messagePort()->post(frame->id(),
                                                     win::Message{kMsgCommand, commandParam(kCommandPreferences), 0});
        // False even after Yes: the Preferences command is only posted and has not run yet, so the
        // caller must give up this attempt.
        return false;
    }
    return true;
}

void QelScoreWindow::applyHandwritingResult(const UI_stroke_list& strokes, Score_layout& layout)
{
    if (m_doc == nullptr || !m_recognizer)
        return;
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    // The first voice of the entry selection is used, or voice 1 when none is selected.
    const std::uint8_t voice = m_ui_state->entry().voices().empty() ? 1 : m_ui_state->entry().voices().front();
    // Failed recognition leaves before the paste, so the document is not marked as changed.
    if (!m_recognizer->recognize(m_doc->model(), layout, canvas.get(), strokes, voice))
        return;
    m_recognizer->pasteRecognized(m_doc->model(), voice);
    documentChanged();
    refreshLayoutAndView();
}

// Editing ends in the old view before it begins in the toolbar, so two views are not edited at
// once. If no toolbar item has the focus, m_key_focus_view stays null.
void QelScoreWindow::focusToolbarField()
{
    if (m_key_focus_view != nullptr) {
        m_key_focus_view->endFocusEditing();
        m_key_focus_view = nullptr;
    }
    if (m_toolbar_view != nullptr && m_toolbar_view->hasFocusedItem()) {
        m_key_focus_view = m_toolbar_view;
        m_toolbar_view->beginFocusEditing();
    }
}

// Safe to call when the toolbar has no focus: the editing step is skipped and the score still
// takes the keys.
void QelScoreWindow::returnFocusToScore()
{
    if (m_toolbar_view != nullptr && m_toolbar_view->hasFocusedItem())
        m_toolbar_view->endFocusEditing();
    m_key_focus_view = nullptr;
    // The view's own window takes the keys; the score client only hosts it.
    if (QelScoreView* v = view(); v != nullptr && v->hostWindow() != nullptr)
        v->hostWindow()->focus();
    else if (platform::window::Window* client = scoreClient())
        client->focus();
}
