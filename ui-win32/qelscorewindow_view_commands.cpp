// The View menu's commands of the score window: page arrangement,
// transposed or concert display, the display toggles, zoom and the layout
// view shown. The settings go into the current layout and its "Layout
// control" packet without an undo step or a counted change. Window thread.
#include "ui-win32/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/dialogs/qelshowrestingstavesdlg.h"
#include "ui-win32/dialogs/qelzoomdlg.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_command_ids.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <cmath>

namespace {

constexpr std::uint16_t kTransposed = 2;
constexpr std::uint16_t kConcertPitch = 3;
constexpr std::uint16_t kConcertTuning = 4;

// The property into the packet; a status other than 0 is logged and the
// packet keeps its value.
template <class Set>
void writeLayoutControl(Score_document& document, const Score_layout& layout, const char* name, Set set)
{
    Core_packet* packet = document.layoutControlPacket(layout.m_layout_index);
    if (packet == nullptr)
        return;
    if (const std::int32_t status = set(*packet); status != 0)
        logMessage(1, u"Layout control %S refused: %d", name, status);
}

}  // namespace

void QelScoreWindow::setPageModeCommand(std::int32_t id)
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    const std::uint32_t mode = id == kCommandPagesDown    ? kPageModeDown
                               : id == kCommandContinuous ? kPageModeContinuous
                                                          : kPageModeAcross;
    const std::uint32_t old = layout->m_page_mode;
    if (old == mode)
        return;
    {
        Score_layout_lock lock = layout->lock("Rebuild clear");
        layout->m_systems.clear();
        layout->m_pages.clear();
        if (old == kPageModeContinuous || mode == kPageModeContinuous) {
            layout->m_continuous_header = Score_system();
            layout->m_continuous_ymaps.clear();
        }
        layout->setRebuildFlag(1);
    }
    writeLayoutControl(m_doc->model(), *layout, "Page mode", [mode](Core_packet& packet) {
        return packet.setEnumCode(PROP_PAGE_MODE, static_cast<std::uint16_t>(mode));
    });
    layout->m_page_mode = mode;
    refreshLayoutAndView();
    m_playback->followPlayback(true);
    if (m_interfaces)
        serviceInterfaces();
}

void QelScoreWindow::setTranspositionDisplayCommand(std::int32_t id)
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    std::uint32_t value = layout->m_score_transposition;
    if (id == kCommandTransposed)
        value = kTransposed;
    else if (id == kCommandConcertTuning)
        value = kConcertTuning;
    else if (id == kCommandConcertPitch)
        value = kConcertPitch;
    if (layout->m_score_transposition == value)
        return;
    writeLayoutControl(m_doc->model(), *layout, "Score transposition", [value](Core_packet& packet) {
        return packet.setEnumCode(PROP_SCORE_TRANSPOSITION, static_cast<std::uint16_t>(value));
    });
    layout->m_score_transposition = value;
    const bool preference = appPreferencesCopy().m_transpose_midi_input;
    setMidiInputTransposition(preference && value == kTransposed);
    relayoutAndRedraw();
}

void QelScoreWindow::setMidiInputTransposition(bool on)
{
    if (Ply_midi_in* input = getMidiInput())
        input->setTransposeInput(on);
}

void QelScoreWindow::toggleTabGridlinesCommand()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    const bool shown = !layout->m_show_tab_gridlines;
    layout->m_show_tab_gridlines = shown;
    writeLayoutControl(m_doc->model(), *layout, "Show tab gridlines",
                       [shown](Core_packet& packet) { return packet.setBool(PROP_SHOW_TAB_GRIDLINES, shown); });
    if (QelScoreView* v = view())
        v->invalidateAll();
}

void QelScoreWindow::toggleHiddenItemsCommand()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    const bool revealed = !layout->m_reveal_hidden;
    layout->m_reveal_hidden = revealed;
    writeLayoutControl(m_doc->model(), *layout, "Reveal hidden items",
                       [revealed](Core_packet& packet) { return packet.setBool(PROP_REVEAL_HIDDEN_ITEMS, revealed); });
    m_ui_state->clearSelection();
    relayoutAndRedraw();
}

void QelScoreWindow::toggleHideCutsCommand()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    const bool hidden = !layout->m_hide_cuts;
    layout->m_hide_cuts = hidden;
    writeLayoutControl(m_doc->model(), *layout, "Hide cuts",
                       [hidden](Core_packet& packet) { return packet.setBool(PROP_HIDE_CUTS, hidden); });
    m_ui_state->clearSelection();
    relayoutAndRedraw();
}

void QelScoreWindow::showRestingStavesCommand()
{
    if (m_doc == nullptr)
        return;
    QelShowRestingStavesDlg dialog(currentLayout(), m_doc->model(), *m_ui_state);
    if (m_dialogs->runCommandDialog(dialog) == kIdOk)
        performAction(ENUM_UI_COMMAND_SRST, true);
}

bool QelScoreWindow::pointerOnScreen(platform::window::Point& point) const
{
    platform::window::Window* frame = frameWindow();
    if (frame == nullptr)
        return false;
    point = frame->display().pointerOnRoot();
    return true;
}

void QelScoreWindow::zoomStepCommand(std::int32_t direction)
{
    QelScoreView* v = view();
    if (m_doc == nullptr || v == nullptr)
        return;
    platform::window::Point anchor;
    if (m_ui_state->modes().isPlaying()) {
        Score_layout* layout = currentLayout();
        if (layout == nullptr)
            return;
        const TRect bar = getBarBounds(*layout, *m_ui_state);
        const platform::window::Point client = v->scoreToClient(bar.x, bar.y);
        platform::window::Window* host = scoreClient();
        const platform::window::Point origin = host != nullptr ? host->positionOnRoot() : platform::window::Point{};
        anchor = {client.x + origin.x, client.y + origin.y};
    } else if (!pointerOnScreen(anchor)) {
        return;
    }
    v->zoomAtPoint(direction, anchor);
}

void QelScoreWindow::zoomToCommand()
{
    QelScoreView* v = view();
    if (m_doc == nullptr || v == nullptr)
        return;
    QelZoomDlg dialog;
    dialog.m_zoomPercent = std::round(static_cast<double>(v->zoom()) * 100.0 * 10.0) / 10.0;
    if (m_dialogs->runCommandDialog(dialog) != kIdOk)
        return;
    v->setZoom(static_cast<float>(dialog.m_zoomPercent / 100.0), true);
    if (Score_layout* layout = currentLayout(); layout != nullptr && layout->isContinuous())
        v->updateContinuousHeader();
    v->updatePointer(nullptr);
}

void QelScoreWindow::midiEntryAtPointCommand()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    UI_state& state = *m_ui_state;
    updatePointInfo(state, *layout, m_context_point_x, m_context_point_y);
    state.clearSelection();
    if (state.modes().midiInput())
        state.modes().midiInput()->startEntryAt(m_doc->model(), *layout, state, state.selection().partId(),
                                                state.selection().staffNum(), state.pointer().contextInfo().m_over_pos,
                                                false);
    if (QelScoreView* v = view()) {
        v->refreshCursorObject();
        v->invalidateAll();
    }
}

void QelScoreWindow::selectLayoutViewCommand(std::int32_t id)
{
    // An index the score has no layout view for would leave none shown.
    if (m_doc == nullptr || m_ui_state == nullptr ||
        m_doc->model().layoutAt(std::uint32_t(id - kDynamicPartsFirst)) == nullptr)
        return;
    // The selection lives in the state and goes over to the new layout.
    m_ui_state->modes().setLayoutIndex(static_cast<std::uint32_t>(id - kDynamicPartsFirst));
    showCurrentLayout();
    // Playing on, the parts the new view hides fall silent.
    m_playback->refreshPlayingParts();
}
