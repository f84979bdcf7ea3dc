// The View menu's commands: page arrangement, transposed or concert display,
// the display toggles, zoom and the layout view shown. The settings go into
// the current layout and its "Layout control" packet without an undo step or
// a counted change. Window thread.
#include "ui-win32/commands/window_commands.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/qelshowrestingstavesdlg.h"
#include "ui-win32/dialogs/qelzoomdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_command_ids.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <cmath>

namespace {

// These values go both into the layout's field and, narrowed to 16 bits, into the packet as an
// enum code, so the two must stay the same numbers.
constexpr std::uint16_t kTransposed = 2;
constexpr std::uint16_t kConcertPitch = 3;
constexpr std::uint16_t kConcertTuning = 4;

// The property into the packet; a status other than 0 is logged and the
// packet keeps its value.
template <class Set>
void writeLayoutControl(Score_document& document, const Score_layout& layout, const char* name, Set set)
{
    // Without a packet for this layout nothing is stored and nothing is logged. The callers set
    // the layout's own field in any case, so the display still follows the command.
    Core_packet* packet = document.layoutControlPacket(layout.m_layout_index);
    if (packet == nullptr)
        return;
    if (const std::int32_t status = set(*packet); status != 0)
        logMessage(1, u"Layout control %S refused: %d", name, status);
}

}  // namespace

// An id that is neither pages down nor continuous selects the across arrangement.
void QelWindowCommands::setPageModeCommand(std::int32_t id)
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    const std::uint32_t mode = id == kCommandPagesDown    ? kPageModeDown
                               : id == kCommandContinuous ? kPageModeContinuous
                                                          : kPageModeAcross;
    const std::uint32_t old = layout->m_page_mode;
    // Choosing the mode already shown stops here, so the built systems and pages are not thrown
    // away for nothing.
    if (old == mode)
        return;
    {
        // The systems and pages were built for the old mode. They are cleared and the rebuild flag
        // is set under one lock, and the block releases it before the packet is written and the
        // layout refreshed.
        Score_layout_lock lock = layout->lock("Rebuild clear");
        layout->m_systems.clear();
        layout->m_pages.clear();
        // The header and its maps serve the continuous mode alone, so they are reset when entering
        // or leaving it. A change between down and across leaves them as they are.
        if (old == kPageModeContinuous || mode == kPageModeContinuous) {
            layout->m_continuous_header = Score_system();
            layout->m_continuous_ymaps.clear();
        }
        layout->setRebuildFlag(1);
    }
    writeLayoutControl(m_window.document()->model(), *layout, "Page mode", [mode](Core_packet& packet) {
        return packet.setEnumCode(PROP_PAGE_MODE, static_cast<std::uint16_t>(mode));
    });
    // Set before the refresh, so that the rebuild works with the new mode.
    layout->m_page_mode = mode;
    m_window.refreshLayoutAndView();
    m_window.playback().followPlayback(true);
    if (m_window.interfaces() != nullptr)
        m_window.serviceInterfaces();
}

void QelWindowCommands::setTranspositionDisplayCommand(std::int32_t id)
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    // Starting from the present value makes an unknown id a no-op: nothing changes and the
    // comparison below returns.
    std::uint32_t value = layout->m_score_transposition;
    if (id == kCommandTransposed)
        value = kTransposed;
    else if (id == kCommandConcertTuning)
        value = kConcertTuning;
    else if (id == kCommandConcertPitch)
        value = kConcertPitch;
    if (layout->m_score_transposition == value)
        return;
    writeLayoutControl(m_window.document()->model(), *layout, "Score transposition", [value](Core_packet& packet) {
        return packet.setEnumCode(PROP_SCORE_TRANSPOSITION, static_cast<std::uint16_t>(value));
    });
    layout->m_score_transposition = value;
    const bool preference = appPreferencesCopy().m_transpose_midi_input;
    // Input is transposed only when the user's preference asks for it and the score is shown
    // transposed. Going to either concert display therefore turns it off, whatever the preference.
    m_window.input().setMidiInputTransposition(preference && value == kTransposed);
    m_window.relayoutAndRedraw();
}

void QelWindowCommands::toggleTabGridlinesCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    const bool shown = !layout->m_show_tab_gridlines;
    layout->m_show_tab_gridlines = shown;
    writeLayoutControl(m_window.document()->model(), *layout, "Show tab gridlines",
                       [shown](Core_packet& packet) { return packet.setBool(PROP_SHOW_TAB_GRIDLINES, shown); });
    // Gridlines take no part in the spacing here: a repaint is enough, where the toggles for
    // hidden items and cuts lay the score out again.
    if (QelScoreView* v = m_window.view())
        v->invalidateAll();
}

void QelWindowCommands::toggleHiddenItemsCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    const bool revealed = !layout->m_reveal_hidden;
    layout->m_reveal_hidden = revealed;
    writeLayoutControl(m_window.document()->model(), *layout, "Reveal hidden items",
                       [revealed](Core_packet& packet) { return packet.setBool(PROP_REVEAL_HIDDEN_ITEMS, revealed); });
    // The new layout may no longer show what was selected, so the selection is dropped before the
    // relayout.
    m_window.uiState().clearSelection();
    m_window.relayoutAndRedraw();
}

void QelWindowCommands::toggleHideCutsCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    const bool hidden = !layout->m_hide_cuts;
    layout->m_hide_cuts = hidden;
    writeLayoutControl(m_window.document()->model(), *layout, "Hide cuts",
                       [hidden](Core_packet& packet) { return packet.setBool(PROP_HIDE_CUTS, hidden); });
    // Cleared before the relayout for the same reason as with hidden items: a selected passage may
    // lie in a cut that is now hidden.
    m_window.uiState().clearSelection();
    m_window.relayoutAndRedraw();
}

void QelWindowCommands::showRestingStavesCommand()
{
    if (m_window.document() == nullptr)
        return;
    QelShowRestingStavesDlg dialog(m_window.currentLayout(), m_window.document()->model(), m_window.uiState());
    // The follow-up action runs after OK only; a cancelled dialog triggers nothing here.
    if (m_window.dialogs().runCommandDialog(dialog) == kIdOk)
        m_window.performAction(ENUM_UI_COMMAND_SRST, true);
}

// The zoom needs a fixed point in root coordinates. During playback that is the corner of the
// current bar's bounds, so the music being played stays in sight wherever the pointer is.
// Otherwise it is the pointer, and without a pointer position there is no zoom.
void QelWindowCommands::zoomStepCommand(std::int32_t direction)
{
    QelScoreView* v = m_window.view();
    if (m_window.document() == nullptr || v == nullptr)
        return;
    platform::window::Point anchor;
    if (m_window.uiState().modes().isPlaying()) {
        Score_layout* layout = m_window.currentLayout();
        if (layout == nullptr)
            return;
        const TRect bar = getBarBounds(*layout, m_window.uiState());
        const platform::window::Point client = v->scoreToClient(bar.x, bar.y);
        platform::window::Window* host = m_window.scoreClient();
        const platform::window::Point origin = host != nullptr ? host->positionOnRoot() : platform::window::Point{};
        // The bar's point is relative to the client area, so the window's root position is added:
        // (120, 80) in a client at (300, 200) becomes (420, 280). Without a host window the origin
        // counts as (0, 0).
        anchor = {client.x + origin.x, client.y + origin.y};
    } else if (!m_window.pointerOnScreen(anchor)) {
        return;
    }
    v->zoomAtPoint(direction, anchor);
}

void QelWindowCommands::zoomToCommand()
{
    QelScoreView* v = m_window.view();
    if (m_window.document() == nullptr || v == nullptr)
        return;
    QelZoomDlg dialog;
    // The zoom factor becomes a percentage with one decimal: 0.3333 gives 33.33, times 10 is
    // 333.3, rounded 333, shown as 33.3.
    dialog.m_zoomPercent = std::round(static_cast<double>(v->zoom()) * 100.0 * 10.0) / 10.0;
    if (m_window.dialogs().runCommandDialog(dialog) != kIdOk)
        return;
    v->setZoom(static_cast<float>(dialog.m_zoomPercent / 100.0), true);
    // The continuous header is drawn to suit the zoom, so it is updated after the new zoom is set,
    // and only in that mode.
    if (Score_layout* layout = m_window.currentLayout(); layout != nullptr && layout->isContinuous())
        v->updateContinuousHeader();
    v->updatePointer(nullptr);
}

// The layout index is the id's distance from kDynamicPartsFirst, so that id plus 2 selects index
// 2. The index must be set before showCurrentLayout, which works on whatever layout is current,
// and the playing parts are refreshed last, once the new view is in place.
void QelWindowCommands::selectLayoutViewCommand(std::int32_t id)
{
    // An index the score has no layout view for would leave none shown.
    if (m_window.document() == nullptr ||
        m_window.document()->model().layoutAt(std::uint32_t(id - kDynamicPartsFirst)) == nullptr)
        return;
    // The selection lives in the state and goes over to the new layout.
    m_window.uiState().modes().setLayoutIndex(static_cast<std::uint32_t>(id - kDynamicPartsFirst));
    showCurrentLayout();
    // Playing on, the parts the new view hides fall silent.
    m_window.playback().refreshPlayingParts();
}

// Brings everything that depends on the current layout into line with it, for use after the
// current layout has changed. The relayout comes first, so that the view, toolbar, interfaces,
// mixer and staff selection are updated against the finished layout.
void QelWindowCommands::showCurrentLayout()
{
    if (m_window.document() == nullptr || m_window.currentLayout() == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    m_window.relayoutAndRedraw();
    if (QelScoreView* v = m_window.view())
        v->zoomBy(v->zoom(), false);
    if (m_window.toolbarView() != nullptr) {
        m_window.toolbarView()->serviceRequests();
    }
    if (m_window.interfaces() != nullptr) {
        // The interfaces get the model before they are serviced, so the service pass works on this
        // document.
        m_window.interfaces()->setDocument(&model);
        m_window.serviceInterfaces();
    }
    m_window.panels().refreshMixerConsole();
    checkDynamicPartsMenu();
    // Asked for again instead of kept from the check at the top, since the relayout and the
    // services have run in between.
    if (Score_layout* layout = m_window.currentLayout())
        m_window.uiState().validateSelectedStaff(*layout);
    m_window.performAction(ENUM_UI_COMMAND_PLLY, true);
    m_window.invalidateView();
}
