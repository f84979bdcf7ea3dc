// The window brought into line with its editing state: every change flag
// served once and cleared, the model's revision counters compared with the
// ones last seen, the relayouts before it, scrolling to a score position,
// another layout view shown, the font names and the preferences copied into
// the state; the paste-up the window and its view lay out with. Window
// thread only.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <functional>

namespace {

constexpr float kPlaylistMinimumHeight = 450.0f;
constexpr float kPlaylistRowHeight = 28.0f;
// Page layouts: the target's left margin and top margin, staff spaces.
constexpr float kScrollLeftSpaces = 12.0f;
constexpr float kScrollTopSpaces = 11.0f;
// Share of the visible width a bar's left edge may reach before the view scrolls, although the bar
// is still in sight.
constexpr float kScrollKeepFraction = 0.7f;

}  // namespace

float playlistPanelHeight(std::size_t rows)
{
    // Up to 16 rows need at most 448 and get the minimum of 450; 17 rows give 476.
    return std::max(kPlaylistMinimumHeight, static_cast<float>(rows) * kPlaylistRowHeight);
}

// Lays out the model and records in the state what the new layout makes out of date. Titles and
// text metrics are prepared before the paste-up runs. When nothing changed, no change is marked.
bool pasteUpForView(Score_model& model, Score_layout& layout, Canvas_output& canvas, UI_state& state,
                    const TRect* shown, const std::function<bool()>& staleChanged)
{
    layout.ensureStaffTitles(model);
    layout.cacheTextMetrics(canvas);
    const bool changed = runPasteup(model, layout, canvas, state.modes().isPartsControlMode(),
                                    state.modes().debug().m_show_unjustified, shown);
    if (changed) {
        state.markChanged(UI_change::selection);
        state.markChanged(UI_change::input_areas);
        // staleChanged is asked only after a change. If it returns true, no redraw is marked; an
        // empty function counts as false.
        if (!staleChanged || !staleChanged())
            state.markChanged(UI_change::redraw);
    }
    return changed;
}

// Tells whether a bar lies wholly outside the visible rectangle or starts too far to the right in
// it. With visible x 0 and width 100, a bar at x 75 asks for a scroll because 75 is past 70, while
// one at x 60 does not. A bar cut by the left, top or bottom edge counts as shown, as long as it
// starts before that 70 mark.
bool scrollNeededToShow(const TRect& visible, const TRect& bounds, bool force)
{
    if (force)
        return true;
    const bool right = bounds.x > visible.x + visible.width;
    const bool left = visible.x > bounds.x + bounds.width;
    const bool below = bounds.y > visible.y + visible.height;
    const bool above = visible.y > bounds.y + bounds.height;
    const bool pastKeep = bounds.x > visible.x + kScrollKeepFraction * visible.width;
    return right || left || below || above || pastKeep;
}

// An empty result carries no changes and no relayout, so this serves only what the state has
// already recorded.
void QelScoreWindow::updateFromState()
{
    applyResult(Action_result{});
}

// Serves the changes carried by the result together with those recorded in the state, and returns
// the set it served. Without a document only a redraw is served and the rest stays recorded. The
// order of the steps matters: a change raised by one step is still served in this pass if its own
// turn comes later, otherwise it waits for the next refresh.
UI_change_set QelScoreWindow::applyResult(const Action_result& result)
{
    UI_change_set servedChanges;
    // layOutCurrent() reads the document's model, so a relayout without a document stops here,
    // before any change is recorded or cleared.
    if (m_ui_state == nullptr || (result.relayout && m_doc == nullptr))
        return servedChanges;
    UI_state& state = *m_ui_state;
    UI_change_set pending = result.changes;
    QelScoreView* v = view();
    // Positions in measures an edit removed move to one that remains.
    if (m_doc != nullptr)
        state.repairPositions(m_doc->model());
    // Until the selection is served, the view's picture shows the one before.
    if (v != nullptr && (pending.has(UI_change::selection) || state.pendingChanges().has(UI_change::selection)))
        v->holdSignatures(true);
    if (result.relayout) {
        // The view's paste-up keeps or drops its picture by the selection and
        // redraw changes it finds recorded.
        state.markChanged(pending);
        // Emptying the local set loses nothing: served() also looks in the state's record, which
        // now holds these changes and those the layout adds.
        pending = UI_change_set{};
        layOutCurrent();
    }
    // Served in this order, each once: what the result carries and what the
    // state records until its turn (the layout, a change served here raising
    // another). The others stay recorded: the view reads the cursor's as it
    // follows the pointer.
    const auto served = [&state, &pending, &servedChanges](UI_change change) {
        const bool recorded = pending.has(change) || state.pendingChanges().has(change);
        pending.remove(change);
        // Cleared before the caller acts on it, so the same change raised again during that work
        // survives as a new one.
        state.clearChange(change);
        if (recorded)
            servedChanges.add(change);
        return recorded;
    };
    // pending is a local copy; without this, changes that came with the result and found no step
    // here would vanish on return.
    const auto keepUnserved = [&state, &pending] { state.markChanged(pending); };
    if (m_doc == nullptr) {
        state.modes().setScoreEmpty(true);
        if (served(UI_change::redraw))
            invalidateView();
        keepUnserved();
        return servedChanges;
    }
    Score_model& model = m_doc->model();
    Score_layout* layout = currentLayout();
    state.modes().setScoreEmpty(model.partCount() == 0);
    bool panelsChanged = false;

    if (served(UI_change::pointer_moved)) {
        if (v != nullptr)
            v->movePointerTo(state.pointer().pointerX(), state.pointer().pointerY(), true);
    }
    if (served(UI_change::selection)) {
        // Without a layout the selection data cannot be rebuilt, but the signatures are still
        // released and the panels still told.
        if (layout != nullptr) {
            state.selection().setInfoValid(false);
            state.refreshSelectionInfo(model, *layout);
            state.selection().rebuildSelectionCaches();
            state.buildSelectionAreas(*layout, nullptr);
        }
        if (v != nullptr)
            v->holdSignatures(false);
        panelsChanged = true;
    }
    if (served(UI_change::part_voice))
        panelsChanged = true;
    // Both are read into variables first. Calling served() twice inside one || would skip the
    // second call and leave held_notes recorded.
    const bool instruments = served(UI_change::instrument_panels);
    const bool held = served(UI_change::held_notes);
    if (instruments || held) {
        UI_change_set panelChanges;
        if (instruments)
            panelChanges.add(UI_change::instrument_panels);
        if (held)
            panelChanges.add(UI_change::held_notes);
        m_panels->refreshFretboard(panelChanges);
        panelsChanged = true;
    }
    if (served(UI_change::tooltips)) {
        state.reloadTooltipSources();
        if (m_interfaces) {
            // The canvas is destroyed at the end of this block, so the tooltips may use the
            // pointer only during the call.
            std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
            m_interfaces->rebuildTooltips(canvas.get());
        }
    }
    if (served(UI_change::input_areas)) {
        if (layout != nullptr)
            state.buildInputAreas(model, *layout, nullptr);
    }
    // Marker 0 means no scroll is asked for. The request is used up after one try, even if
    // scrollToPosition() gives up early. It comes after the relayout so that the bar is looked up
    // in the new layout.
    if (state.selection().movePos().m_marker != 0) {
        scrollToPosition(state.selection().movePos(), state.selection().moveForceLeft());
        state.selection().setMovePos(Score_pos{});
        state.selection().setMoveForceLeft(false);
    }
    if (served(UI_change::play_position)) {
        state.setPlayTime(realTimeAtPos(model, state.modes().playPos()));
        m_input->showHandwritingPosition();
        // Every window's video window shows the frame at its edit position.
        if (QelAppPublic* app = QelAppCtl::instance(); app != nullptr && m_playback->videoWindow())
            app->postToAllWindows(kMsgVideoForward, std::uint64_t(model.documentId()), 0);
    }
    const bool handwritingShown = m_input->handwritingView() != nullptr && m_input->handwritingView()->isVisible();
    bool toolbarRequests = false;
    if (served(UI_change::mode)) {
        // An instrument shown follows the state below, or at the next refresh.
        if (m_interfaces && m_interfaces->updateVisibility(state))
            pending.add(UI_change::instrument_panels);
        // These two modes hide the handwriting view. The panel's flag is turned off with it;
        // otherwise the toggle step below would find the flag set and show the view again.
        if ((state.modes().isPartsControlMode() || state.modes().isPerformMode()) && handwritingShown) {
            m_input->handwritingView()->setVisible(false);
            m_frame->UpdateLayout();
            state.modes().setShowHandwritingPanel(false);
            toolbarRequests = true;
        }
    }
    if (state.modes().interfacesToggled()) {
        state.modes().setInterfacesToggled(false);
        // Visibility is updated before the panels are refreshed. In the condition below, served()
        // stands left of the || so that its change is cleared even when shown is already true.
        const bool shown = m_interfaces && m_interfaces->updateVisibility(state);
        // An on-screen instrument just shown takes the state of now.
        if (served(UI_change::instrument_panels) || shown) {
            UI_change_set panelChanges;
            panelChanges.add(UI_change::instrument_panels);
            m_panels->refreshFretboard(panelChanges);
            panelsChanged = true;
        }
        if (m_input->handwritingView() != nullptr) {
            const bool shown = m_input->handwritingView()->isVisible();
            // The view's real visibility is compared with the flag, so a toggle that leaves them
            // equal does nothing. A view about to appear is refreshed while still hidden.
            if (!shown && state.modes().showHandwritingPanel()) {
                m_input->refreshHandwritingView();
                m_input->handwritingView()->setVisible(true);
                m_frame->UpdateLayout();
                toolbarRequests = true;
            } else if (shown && !state.modes().showHandwritingPanel()) {
                m_input->handwritingView()->setVisible(false);
                m_frame->UpdateLayout();
                toolbarRequests = true;
            }
        }
    }
    if (m_toolbar_view != nullptr) {
        if (served(UI_change::toolbar) || toolbarRequests)
            m_toolbar_view->serviceRequests();
        // Runs on every refresh that has a toolbar, whether or not a toolbar change was served.
        updateToolbarFromState();
    }

    bool gauge = false;
    // The revisions are tested for difference, not for growth, so a lower number also counts as a
    // change. The new number is stored before the work starts, so a refresh nested in that work
    // would not repeat it.
    if (model.measuresRevision() != m_seen.layout) {
        m_seen.layout = model.measuresRevision();
        if (m_toolbar_view != nullptr) {
            gauge = true;
            m_toolbar_view->serviceRequests();
        }
    }
    if (model.instrumentsRevision() != m_seen.instruments) {
        m_seen.instruments = model.instrumentsRevision();
        m_playback->refreshPlaybackInstruments();
        serviceInterfaces();
    }
    if (model.partsRevision() != m_seen.parts) {
        m_seen.parts = model.partsRevision();
        m_playback->refreshPlaybackOutputs();
        serviceInterfaces();
        m_commands->resetDynamicPartsMenu();
        m_commands->buildDynamicPartsMenu();
    }
    // Noted without a comparison; this method takes no step of its own for it.
    m_seen.view = model.videoRevision();
    if (model.rehearsalRevision() != m_seen.playlist) {
        m_seen.playlist = model.rehearsalRevision();
        if (m_interfaces && m_interfaces->reloadPlaylist(model)) {
            serviceInterfaces();
            invalidateView();
        }
    }
    if (model.tabTuningsRevision() != m_seen.tunings) {
        m_seen.tunings = model.tabTuningsRevision();
        panelsChanged = true;
    }
    // Without a toolbar served() is not reached, and the gauge change stays recorded. A new
    // measures revision counts as a gauge change too.
    if (m_toolbar_view != nullptr && (served(UI_change::timeline_gauge) || gauge))
        m_toolbar_view->serviceRequests();
    if (served(UI_change::selected_part) || m_input->handwritingPartChanged())
        m_input->refreshHandwritingView();
    // The steps above only set panelsChanged, so the interfaces are told once however many of them
    // asked for it.
    if (m_interfaces && panelsChanged) {
        m_interfaces->onSelectionChanged(state);
        serviceInterfaces();
    }
    // Served last, so a redraw raised by any step above goes out in this same pass.
    if (served(UI_change::redraw))
        invalidateView();
    keepUnserved();
    if (result.relayout) {
        // layOutCurrent() invalidated the pointer's information, so the pointer is updated again
        // once the new layout is in place.
        if (v != nullptr)
            v->updatePointer(nullptr);
        if (m_input->handwritingView() != nullptr && m_input->handwritingView()->isVisible())
            m_input->refreshHandwritingView();
    }
    // The panels are told of the action with what stays recorded.
    Action_result finished = result;
    finished.changes = state.pendingChanges();
    finishAction(finished);
    return servedChanges;
}

// Records a result without showing it. Signatures held here are released when applyResult() next
// serves the selection.
void QelScoreWindow::deferResult(Action_result& result)
{
    // Not shown now: the record keeps what changed for the next refresh.
    result.relayout = false;
    // Recorded first, so that the pending set read back below holds this result's changes along
    // with the earlier ones.
    m_ui_state->markChanged(result.changes);
    if (QelScoreView* v = view(); v != nullptr && result.changes.has(UI_change::selection))
        v->holdSignatures(true);
    result.changes = m_ui_state->pendingChanges();
    finishAction(result);
}

void QelScoreWindow::updateToolbarFromState()
{
    if ((m_toolbar_view == nullptr && !m_interfaces) || m_doc == nullptr)
        return;
    Ply_display display;
    if (Ply_control* dispatcher = getDispatcher(); dispatcher != nullptr)
        dispatcher->copyDisplay(display);
    // While stopped, the display shows the start of the selection and its time. While playing, the
    // values copied from the dispatcher stand.
    if (!m_ui_state->modes().isPlaying()) {
        display.display_position = m_ui_state->selection().start();
        display.playing_time = realTimeAtPos(m_doc->model(), m_ui_state->selection().start());
    }
    if (m_interfaces && m_interfaces->showViewInfo(display, true))
        serviceInterfaces();
    // Interfaces can exist without a toolbar, so it is tested again once they have been served.
    if (m_toolbar_view == nullptr)
        return;
    m_toolbar_view->showTransport(display, true);
    m_toolbar_view->serviceRequests();
}

void QelScoreWindow::relayoutAndRedraw()
{
    Score_layout* layout = currentLayout();
    if (m_doc == nullptr || layout == nullptr)
        return;
    {
        // The lock ends with this inner block, so the relayout that follows does not run under it.
        Score_layout_lock lock = layout->lock("Rebuild clear");
        layout->setRebuildFlag(1);
        for (std::size_t i = 0; i < layout->systemCount(); ++i)
            layout->invalidateSystem(static_cast<std::int32_t>(i));
    }
    refreshLayoutAndView();
    if (m_interfaces)
        serviceInterfaces();
}

// The result carries no changes of its own; the relayout records them in the state and
// applyResult() then serves them.
void QelScoreWindow::refreshLayoutAndView()
{
    Action_result result;
    result.relayout = true;
    applyResult(result);
}

// Lays out through the view if there is one, otherwise directly. The state and the document must
// be set, which applyResult() checks before calling.
void QelScoreWindow::layOutCurrent()
{
    m_ui_state->pointer().invalidatePointerInfo();
    if (QelScoreView* v = view()) {
        v->createSystems();
    } else {
        // No view: the current layout laid out as the view would, alone.
        Score_layout* layout = currentLayout();
        // Declared before the canvas that points to it, so it is destroyed after the canvas.
        Canvas_resources resources;
        // One pixel is enough, because this canvas serves the layout's measuring and is not shown.
        Canvas_skia_win measuring(&resources, nullptr, Canvas_device_rect{0, 0, 1, 1}, 1.0f);
        if (layout != nullptr) {
            pasteUpForView(m_doc->model(), *layout, measuring, *m_ui_state);
            measuring.releaseStyleRefs();
        }
    }
}

// Brings the bar of the position, on the selected part and staff, into view. It returns without
// scrolling when the view, layout or document is missing, when the bar already shows well enough,
// or when it cannot be located.
void QelScoreWindow::scrollToPosition(const Score_pos& position, bool force)
{
    QelScoreView* v = view();
    Score_layout* layout = currentLayout();
    if (v == nullptr || layout == nullptr || m_doc == nullptr)
        return;
    TRect visible = v->clientRectToScore(QelPixelRect{0, 0, v->clientWidth(), v->clientHeight()});
    const bool continuous = layout->isContinuous();
    if (continuous) {
        const float header = layout->continuousHeaderWidth();
        // The header takes up the left of the view, so bars beneath it do not count as visible. A
        // view 1000 wide with a header of 120 leaves 880, and the 0.7 limit then falls 616 to the
        // right of the header.
        visible.x += header;
        visible.width -= header;
    }
    const UI_staff_id staff{m_ui_state->selection().partId(), m_ui_state->selection().staffNum()};
    const TRect bounds = getBarBounds(*layout, position, false, staff, false);
    if (!scrollNeededToShow(visible, bounds, force))
        return;
    TBox_locator locator;
    if (!layout->locateMeasure(m_ui_state->selection().partId(), m_ui_state->selection().staffNum(),
                               static_cast<std::int32_t>(position.m_marker), locator))
        return;
    Score_system* system = layout->systemAtRef(locator);
    Score_frame* frame = layout->frameAtRef(locator);
    if (system == nullptr || frame == nullptr)
        return;
    float x = 0.0f, y = 0.0f;
    if (continuous) {
        // A forced scroll can get here with the bar already in view; the header is updated only
        // when the bar itself calls for a scroll.
        if (scrollNeededToShow(visible, bounds, false))
            v->updateContinuousHeader();
        // Subtracting the header's width keeps the frame from ending up beneath it. The y comes
        // from the visible rectangle, not from the bar.
        x = frame->m_x - layout->continuousHeaderWidth();
        y = visible.y + visible.height;
    } else {
        x = frame->m_x - layout->spacesToUnits(kScrollLeftSpaces);
        // Measured from the top of the system and reduced by the staff's extent, so the target
        // depends on which staff is selected.
        y = system->m_bounds.top + layout->spacesToUnits(kScrollTopSpaces) -
            system->staffVerticalExtent(locator.m_staff_idx);
    }
    v->scrollPointTo(0.0f, 1.0f, x, y, true);
}
