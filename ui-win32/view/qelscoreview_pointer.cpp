// The score view's pointer: presses, moves and releases by editing mode,
// the selection click with its context menu, the marquee, handwriting
// strokes, object and page-text drags from their start to the drop,
// zooming at a point, the pointer cursor and typed expressions.
#include "ui-win32/view/qelscoreview_pointer.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "ui-interface/ui_zoom_steps.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_drag.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_action_click.h"
#include "ui/actions/ui_action_drop.h"
#include "ui/entry/ui_inplace.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>

namespace win = platform::window;

namespace {

// Started when an ink stroke is released; the next handwriting press stops a timer still recorded
// in m_stroke_timer.
constexpr std::uint32_t kStrokePauseMs = 1500;
// In score units, added on all four sides of the stroke's bounds, so that a stroke of a single
// point still gives a rectangle 4 units wide and high.
constexpr float kStrokeMargin = 2.0f;
// In pixels, handed to scoreRectToPixels on top of the margin in score units, which shrinks on
// screen as the view is zoomed out.
constexpr std::int32_t kStrokePixelMargin = 2;
constexpr double kZoomStep = 1.1;
constexpr std::int32_t kObjectTypeChordSymbol = 5;
constexpr std::int32_t kObjectTypeBarline = 7;
// Objects of this kind have their hit height held inside their own system while they are dragged.
constexpr std::int32_t kObjectTypeClampedToSystem = 8;
// Compared with the selection's m_screen_objsub: a shift-click on this part of a barline sets the
// measure's width instead of starting an edit of the barline.
constexpr std::uint16_t kBarlineWidthHandle = 8;
constexpr std::int32_t kSelectionPartObject = 1;
constexpr std::int32_t kSelectionMarker = 4;
constexpr std::int32_t kSelectionTextObject = 5;

// Returns a pointer into the list, not a copy, so it holds only as long as the list keeps that
// packet in place. An index at or past the end gives null: with 3 packets, index 2 is the last
// that finds one.
const Core_packet* packetAt(const Core_packet_list& list, std::size_t index)
{
    return index < list.count() ? &list.packetAt(index) : nullptr;
}

}  // namespace

QelViewPointer::QelViewPointer(QelScoreView& view) : m_view(view) {}

// Defined here, where QelViewDrag is a complete type, because destroying m_drag has to delete one.
QelViewPointer::~QelViewPointer() = default;

// ---- presses

void QelViewPointer::onPointerDown(win::Point point, TPointer_event event)
{
    // Brings the point into score units, lets the panels have the press first and passes it to the
    // editing mode only when no panel took it. Without a document or a state the press is ignored.
    QelScoreDoc* doc = m_view.document();
    if (doc == nullptr || m_view.m_ui_state == nullptr)
        return;
    // The flag is cleared by the press it swallows, so exactly one press is lost. It is tested
    // after the document check: a press without a document leaves it set.
    if (m_swallow_next_down) {
        m_swallow_next_down = false;
        return;
    }
    UI_state& state = *m_view.m_ui_state;
    // While a text is edited in place, a press ends that edit and does nothing more: nothing is
    // selected or inserted at the point. The text is committed before the box is cancelled.
    if (state.entry().inplaceActive()) {
        m_view.m_edit_box->commitEdit(false);
        m_view.m_edit_box->cancelEdit();
        return;
    }
    m_view.m_window.panels().returnFocusToScore();
    if (m_view.m_host)
        m_view.m_host->focus();
    // From here on the event's x and y are score units. pointerDownInMode and the modes' handlers
    // take them as such, so neither may be called with the client's pixels.
    const QelScorePoint at = m_view.clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    event.x = at.x;
    event.y = at.y;
    // The keys first: a modifier change re-reads the pointer where it is now,
    // which may no longer be where it was pressed.
    m_view.readModifierKeys(m_view.m_modifiers);
    // Set inside the change below and read after it. This relies on performStateChange running its
    // work before it returns. It stays false when there are no panels, and the press then goes to
    // the score.
    bool onPanel = false;
    m_view.performStateChange([&](UI_state& pressed) {
        setCursorInfo(pressed, &doc->model(), m_view.currentLayout(), at.x, at.y);
        pressed.pointer().setTouchInput(event.kind == kPointerTouch);
        pressed.pointer().setPenInput(event.kind == kPointerPen);
        if (m_view.m_panels == nullptr)
            return;
        onPanel = m_view.m_panels->hitTest(at.x, at.y);
        if (onPanel) {
            m_view.m_panels->pointerDown(at.x, at.y, event.pointer_id);
            // The press's requests are answered before the release can
            // replace its command.
            m_view.m_window.serviceInterfaces();
        } else {
            m_view.m_panels->popUpPaletteAt(false, 0.0f, 0.0f);
        }
    });
    // A press on a panel leaves m_pointer_mode as it was, so the moves that follow it start no
    // drag in the score.
    if (!onPanel)
        pointerDownInMode(event);
}

void QelViewPointer::pointerDownInMode(const TPointer_event& event)
{
    // The tests run in order and the first that holds takes the press: playing comes before every
    // editing mode, so a click during playback neither selects nor inserts.
    UI_state& state = *m_view.m_ui_state;
    Score_layout* layout = m_view.currentLayout();
    // Tested by the handwriting branch and the last one. The selecting, playing, real-time, step
    // and gesture branches take a touch in any case.
    const bool touchRefused = event.kind == kPointerTouch && !m_view.touchEntryAllowed();
    // The entry functions share one signature, so a plain function pointer is enough. Without a
    // layout the click is dropped, as they take the layout by reference.
    const auto click = [this, layout, &event](void (*entry)(Score_model&, Score_layout&, UI_state&, float, float)) {
        if (layout == nullptr)
            return;
        m_view.performEdit([layout, &event, entry](Score_model& model, UI_state& clicked) {
            entry(model, *layout, clicked, event.x, event.y);
            return false;
        });
    };
    if (state.modes().isPlaying()) {
        click(clickWhilePlaying);
    } else if (state.modes().isSelectMode()) {
        selectAtPointer(event);
    } else if (state.modes().isRengMode()) {
        click(clickRealtimeEntry);
    } else if (state.modes().isStepMode()) {
        click(clickStepEntry);
    } else if (state.modes().isGestureMode()) {
        // A gesture records its point in the state and leaves m_pointer_mode alone, so its release
        // runs no insertion.
        m_view.performStateChange(
            [&event](UI_state& pressed) { pressed.pointer().gestureForUpdate().addPoint(event.x, event.y); });
    } else if (state.modes().isHandwritingMode()) {
        if (!touchRefused) {
            // A timer left by the stroke before is stopped first, or it could fire in the middle
            // of this one. The id goes back to 0, which stands for no timer running.
            if (m_stroke_timer != 0 && m_view.m_host)
                m_view.m_host->killTimer(m_stroke_timer);
            m_stroke_timer = 0;
            m_pointer_mode = kPointerModeInkStroke;
            m_view.performStateChange([&event](UI_state& pressed) {
                // The old points go before the first new one is added, so the ink holds one stroke
                // at a time. Points are recorded with the pen's kind whatever device drew them.
                pressed.pointer().clearInkStroke();
                pressed.pointer().addInkPoint(event.x, event.y, static_cast<float>(kPointerPen));
            });
            // The bounds are kept as least x, greatest x, least y, greatest y. All start at the
            // pressed point, since widenStroke can only extend them and would otherwise keep the
            // place of the last stroke.
            m_stroke_bounds[0] = m_stroke_bounds[1] = event.x;
            m_stroke_bounds[2] = m_stroke_bounds[3] = event.y;
            invalidateStroke();
        }
    } else if (state.modes().mode() == kModeEnharmonicTool) {
        std::vector<Score_selection> hits;
        m_view.objectsAt(event.x, event.y, hits);
        // Only the first hit counts: a chord symbol lying under another object does not start the
        // command.
        if (!hits.empty() && hits.front().m_score_obj_type == kObjectTypeChordSymbol) {
            const Score_selection chord = hits.front();
            // The chord is selected just for the command and the selection is cleared after it,
            // along with whatever was selected before the press.
            m_view.performStateChange([&chord](UI_state& pressed) { pressed.addSelectedObject(chord); });
            runViewAction(ENUM_UI_COMMAND_CHEN);
            m_view.performStateChange([](UI_state& pressed) { pressed.clearSelection(); });
        } else {
            // Anything but a chord symbol begins an insertion, which the release completes. The
            // mode is set before the command runs.
            m_pointer_mode = kPointerModeActionMoved;
            runViewAction(ENUM_UI_COMMAND_INSERT_START);
        }
    } else if (!touchRefused) {
        // An insertion is three commands: the start here, then the insert and its end at the
        // release. The preset expression mode begins with its own command but ends with the same
        // two.
        m_pointer_mode = kPointerModeActionPressed;
        runViewAction(state.modes().mode() == kModePresetExpression ? ENUM_UI_COMMAND_PXPM
                                                                    : ENUM_UI_COMMAND_INSERT_START);
    }
}

void QelViewPointer::selectAtPointer(const TPointer_event& event)
{
    // Selects what lies under the pointer, then arms the drag that a following move may start, and
    // last handles shift-clicks, double clicks and the menu. The steps after the edit read the
    // selection as the click left it.
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (doc == nullptr || m_view.m_ui_state == nullptr)
        return;
    if (layout == nullptr) {
        // Nothing to select: the typed keys end all the same.
        m_view.performStateChange([](UI_state& pressed) { pressed.clearKeySequence(); });
        return;
    }
    UI_state& state = *m_view.m_ui_state;
    // The point comes from the state, not from the event: beginObjectDrag reads the same place as
    // the start of its drag, so click and drag agree on where the press was.
    const float x = state.pointer().pointerX();
    const float y = state.pointer().pointerY();
    std::vector<Score_selection> hits;
    m_view.objectsAt(x, y, hits);
    // With nothing selected and no docked palette, a right click on an empty spot opens no menu,
    // since there are no hits. With a selection, or with the palette docked, the same click on the
    // same spot does open it.
    bool wish = event.right_button || event.secondary;
    if (!state.selection().hasSelectedObjects() && !state.selection().hasRangeSelection() &&
        !state.modes().showDockedPalette())
        wish = wish && !hits.empty();
    // Ctrl+click adds to the selection; the right button and the menu key
    // open the menu.
    const bool menu = wish;
    // The click is an edit of the editing state the window performs; the
    // selection it changed reaches the panels as an action's does.
    m_view.performEdit([&](Score_model& model, UI_state& clicked) {
        clicked.clearKeySequence();
        clickSelect(model, *layout, clicked, hits, x, y, event.click_count, menu);
        // Kept until the release, which runs a further command when shift is held and this click
        // found a staff.
        m_click_hit_staff = clicked.pointer().infoFound();
        return false;
    });
    // A double click or a press that opens the menu arms no drag. Otherwise one selected object
    // can be dragged by the next move, and in select mode a press that left no single object
    // selected begins a marquee, except by touch.
    if (event.click_count != 2 && !menu) {
        if (state.selection().singleSelectionKind())
            m_pointer_mode = kPointerModeObjectPressed;
        else if (state.modes().isSelectMode() && event.kind != kPointerTouch)
            m_pointer_mode = kPointerModeMarqueePressed;
    }
    m_view.m_edit_box->hideTextFormatBar();
    m_view.invalidateAll();
    // Read after the edit above, so this is the object the click has just selected and not the one
    // selected before it.
    const Score_selection single = state.selection().singleSelectedObject();
    const bool one = state.selection().singleSelectionKind();
    if (one && state.keys().shift()) {
        if (single.m_score_obj_type == kObjectTypeBarline && single.m_screen_objsub == kBarlineWidthHandle) {
            m_view.performStateChange([&](UI_state& pressed) {
                // The point's information is read first and its marker then replaced by the
                // barline's own: the command that follows acts on the measure whose barline was
                // clicked, even where the point itself falls in a neighbouring one.
                updatePointInfo(pressed, *layout, x, y);
                pressed.pointer().contextInfoForUpdate().m_bound_pos.m_marker = single.m_from_pos.m_marker;
            });
            runViewAction(ENUM_UI_COMMAND_MRFW);
        }
    } else if (event.click_count == 2 && state.keys().modifierCount() == 0) {
        // When the edit box takes the text, the method ends here: no page text is tried, and no
        // menu opens even if the right button made the double click.
        if (one && (single.m_sel_type == kSelectionPartObject || single.m_sel_type == kSelectionTextObject) &&
            m_view.editBox().startOnText(single, 0, true, x, y))
            return;
        if (state.selection().objects().size() == 1 &&
            state.selection().objects().front().m_sel_type == kSelectionHeaderPacket)
            m_view.editBox().startOnPageText(state.selection().objects().front(), 0);
    }
    if (menu) {
        // The menu is placed in root coordinates: with the host at (100, 50) and the click at (30,
        // 20) in the client, it opens at (130, 70). Without a host the client's point is used as
        // it is.
        const win::Point client = m_view.scoreToClient(x, y);
        const win::Point origin = m_view.m_host ? m_view.m_host->positionOnRoot() : win::Point{};
        m_view.m_menu_opened_on_press = true;
        m_view.showContextMenu(win::Point{origin.x + client.x, origin.y + client.y});
    }
}

// ---- moves

void QelViewPointer::onPointerMove(win::Point point, TPointer_event event)
{
    // Turns an armed press into a drag, then gives the move to the panels or to the running drag.
    // A move over a panel ends before the drags, so a drag stands still until the pointer is over
    // the score again.
    QelScoreDoc* doc = m_view.document();
    if (doc == nullptr || m_view.m_ui_state == nullptr)
        return;
    UI_state& state = *m_view.m_ui_state;
    state.pointer().setTouchInput(event.kind == kPointerTouch);
    state.pointer().setPenInput(event.kind == kPointerPen);
    // Any move counts, however short. When beginObjectDrag refuses, the mode stays at pressed and
    // the next move tries again; its state checks may have a different answer by then.
    if (m_pointer_mode == kPointerModeObjectPressed && beginObjectDrag())
        m_pointer_mode = kPointerModeObjectDrag;
    else if (m_pointer_mode == kPointerModeMarqueePressed)
        m_pointer_mode = kPointerModeMarqueeDrag;
    else if (m_pointer_mode == kPointerModeActionPressed)
        m_pointer_mode = kPointerModeActionMoved;
    const QelScorePoint at = m_view.clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    event.x = at.x;
    event.y = at.y;
    // The entry cursor leaves the score for a panel and comes back.
    UI_change_set cursorMoved;
    cursorMoved.add(UI_change::cursor);
    cursorMoved.add(UI_change::redraw);
    if (m_view.m_panels != nullptr && m_view.m_panels->hitTest(at.x, at.y)) {
        // The change is made on the move that enters the panel; further moves over it find the
        // flag already off and go straight to the panel.
        if (state.pointer().cursorOverScore()) {
            m_view.performStateChange([](UI_state& moved) { moved.pointer().setCursorOverScore(false); }, cursorMoved);
            m_view.updatePointer(&point);
            m_view.setPointerCursor(1);
        }
        m_view.performStateChange([&at, this](UI_state&) { m_view.m_panels->pointerMove(at.x, at.y); });
        return;
    }
    // Tested after the panels, which a finger may work even where it may not enter notes.
    if (event.kind == kPointerTouch && !m_view.touchEntryAllowed())
        return;
    // The counterpart of the change above: the first move back over the score turns the cursor on
    // again and tells the panels, once, that the pointer has left them.
    if (!state.pointer().cursorOverScore()) {
        m_view.performStateChange([](UI_state& moved) { moved.pointer().setCursorOverScore(true); }, cursorMoved);
        m_view.setPointerCursor(1);
        if (m_view.m_panels != nullptr)
            m_view.m_panels->pointerLeft();
    }
    switch (m_pointer_mode) {
    case kPointerModeObjectDrag:
        dragSelectedObject(point, false);
        break;
    case kPointerModeMarqueeDrag:
        if (Score_layout* layout = m_view.currentLayout()) {
            // Taken before dragUpdate moves the corner. Afterwards the old rectangle is no longer
            // known, and its outline would stay on the screen where the marquee shrinks.
            const QelPixelRect before = m_view.scoreRectToPixels(state.pointer().dragRect(2.0f), 0);
            // A marquee that asks for the view drawn again has it drawn
            // whole; else only where its rectangle was and is.
            const Action_result dragged = m_view.performStateChange([layout, &at](UI_state& moved) {
                dragUpdate(*layout, moved, TPoint{at.x, at.y});
            });
            if (!dragged.redraw()) {
                m_view.invalidateClient(before);
                m_view.invalidateClient(m_view.scoreRectToPixels(state.pointer().dragRect(2.0f), 0));
            }
        }
        break;
    case kPointerModeActionMoved:
        // The pointer is brought up to date before the audition, which reads the place to sound
        // from the state.
        m_view.updatePointer(&point);
        // The note the release would insert sounds as the pointer moves.
        if (Score_layout* layout = m_view.currentLayout())
            m_view.performEdit([layout](Score_model& model, UI_state& moved) {
                auditionWhileInserting(model, *layout, moved);
                return false;
            });
        break;
    case kPointerModeInkStroke:
        m_view.performStateChange(
            [&at](UI_state& moved) { moved.pointer().addInkPoint(at.x, at.y, static_cast<float>(kPointerPen)); });
        // The bounds take in the new point before they are invalidated, or the newest piece of the
        // stroke would lie outside the part drawn again.
        widenStroke(at.x, at.y);
        invalidateStroke();
        break;
    default:
        // No drag is under way, or an object's drag could not begin: the move just updates the
        // pointer.
        m_view.updatePointer(&point);
        break;
    }
    m_view.m_track_leave = false;
    m_view.m_msg_handled = false;
}

// ---- releases

void QelViewPointer::onPointerUp(win::Point point, TPointer_event event)
{
    // Finishes whatever the press and moves began. A missing document does not end the method at
    // once, since the pointer mode has to return to idle in that case too.
    QelScoreDoc* doc = m_view.document();
    if (m_view.m_ui_state == nullptr)
        return;
    UI_state& state = *m_view.m_ui_state;
    (void)event;
    const QelScorePoint at = m_view.clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    bool panelHandled = false;
    m_view.performStateChange([&](UI_state& released) {
        if (doc != nullptr)
            released.entry().clearAuditionNotes();
        if (m_view.m_panels != nullptr && m_view.m_panels->hitTest(at.x, at.y)) {
            m_view.m_panels->pointerUp(at.x, at.y);
            m_view.m_window.serviceInterfaces();
            // Read after the change. A release over a panel completes no insertion, offers nothing
            // to the format bar and runs no tab tuning command.
            panelHandled = true;
        }
    });
    // A click on a panel (the bar's own among them) offers nothing; the bar
    // comes up for a selected text only while it is hidden.
    if (doc != nullptr && !panelHandled && state.selection().singleSelectionKind() && m_view.m_panels != nullptr &&
        m_view.m_panels->textFormatBarFollowsSelection() && !m_view.m_panels->textFormatBarShown() &&
        !state.entry().inplace())
        m_view.m_edit_box->offerObjectToTextFormatBar(state.selection().singleSelectedObject());
    // A release during a gesture skips the work of its mode, but the mode is still reset below.
    if (m_pointer_mode != kPointerModeIdle && !m_view.m_in_gesture) {
        switch (m_pointer_mode) {
        case kPointerModeObjectDrag:
            dragSelectedObject(point, true);
            m_view.updatePointer(&point);
            // Done here as well as in the drop, because dragSelectedObject can return early, for
            // instance when the selection is gone. The state was handed the address of a packet
            // inside m_drag, which must not outlast the drag.
            state.pointer().setInDrag(false);
            state.pointer().setDragPacket(nullptr);
            break;
        case kPointerModeMarqueeDrag:
            if (doc != nullptr)
                if (Score_layout* layout = m_view.currentLayout()) {
                    m_view.performEdit([layout](Score_model& model, UI_state& released) {
                        finishDragSelect(model, *layout, released);
                        return false;
                    });
                    m_view.invalidateAll();
                }
            break;
        case kPointerModeActionPressed:
        case kPointerModeActionMoved:
            // Over a panel the insertion is given up without either command. Tab tuning has a
            // command of its own further down, run whatever the pointer mode was.
            if (!panelHandled && state.modes().mode() != kModeTabTuning) {
                runViewAction(ENUM_UI_COMMAND_INSERT);
                runViewAction(ENUM_UI_COMMAND_INSERT_DONE);
            }
            break;
        case kPointerModeInkStroke:
            m_view.performStateChange([](UI_state& released) { released.pointer().finishInkStroke(); });
            // The id is recorded so that a press within the pause can stop the timer before it
            // fires.
            m_stroke_timer = kStrokeTimerId;
            if (m_view.m_host)
                m_view.m_host->setTimer(kStrokeTimerId, kStrokePauseMs);
            break;
        default:
            // A press that never moved (object or marquee pressed): the
            // click was all of it.
            break;
        }
    }
    // Comes before the document check, so that no release leaves a mode behind for the next move
    // to carry on.
    releasePointerMode();
    if (doc == nullptr)
        return;
    if (state.modes().mode() == kModeTabTuning && !panelHandled)
        runViewAction(ENUM_UI_COMMAND_OTTD);
    // The click was judged at the press, but shift is read at the release. The flag is then
    // cleared, so that a later release does not run the command for the same click.
    if (m_click_hit_staff && state.keys().shift())
        runViewAction(ENUM_UI_COMMAND_SHSC);
    m_click_hit_staff = false;
}

void QelViewPointer::releasePointerMode()
{
    m_pointer_mode = kPointerModeIdle;
}

// ---- object drags

bool QelViewPointer::beginObjectDrag()
{
    // Turns the selected object into a list and an index and copies its packet. Everything is
    // gathered in a local drag and moved to m_drag at the end, so a refusal on the way changes
    // neither m_drag nor the state.
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (doc == nullptr || layout == nullptr || m_view.m_ui_state == nullptr)
        return false;
    UI_state& state = *m_view.m_ui_state;
    if (!state.selection().singleSelectionKind() || state.modes().isPlaying())
        return false;
    const Score_selection record = state.selection().singleSelectedObject();
    Score_model& model = doc->model();
    auto drag = std::make_unique<QelViewDrag>();
    drag->kind = record.m_sel_type;
    const Core_packet_list* list = nullptr;
    std::size_t index = 0;
    Score_part& meta = model.metapart();
    if (record.m_sel_type == kSelectionPartObject) {
        Score_part* part = model.findPart(record.m_part_id);
        if (part == nullptr)
            return false;
        // A part keeps two lists, and m_part_tm tells which holds the object. The search and the
        // list chosen below must go by the same flag, as an index into one means nothing in the
        // other.
        const bool found = record.m_part_tm ? indexOfObjnumInTm(*part, record.m_packet_objnum, index)
                                            : indexOfObjnum(*part, record.m_packet_objnum, index);
        if (!found)
            return false;
        drag->part_id = record.m_part_id;
        drag->in_tm = record.m_part_tm;
        list = record.m_part_tm ? &part->timelineList() : &part->packetList();
    } else if (record.m_sel_type == kSelectionMarker) {
        // A marker is dragged only while drag handles are shown. What moves is the packet that
        // holds the measure's width for this layout and part, and the drag is refused where there
        // is none.
        if (!state.modes().showDragHandles() ||
            !indexOfMarkerWidth(meta, record.m_from_pos.m_marker, layout->m_layout_index, layout->m_part_id, index))
            return false;
        list = &meta.packetList();
    } else if (record.m_sel_type == kSelectionHeaderPacket) {
        if (!findDocumentPacketByObjnum(model, record.m_packet_objnum, index))
            return false;
        list = &model.headerPackets();
    } else {
        return false;
    }
    const Core_packet* packet = packetAt(*list, index);
    if (packet == nullptr)
        return false;
    // The list, part, index and packet are switched together. The drop writes by part, flag and
    // index, so changing only some of them would point it at a different packet.
    if (packet->type() == PACKET_SECTION_REPEAT || packet->type() == PACKET_SECTION_BREAK) {
        // The measure's width moves, not the mark.
        if (!indexOfMarkerWidth(meta, record.m_from_pos.m_marker, layout->m_layout_index, layout->m_part_id, index))
            return false;
        list = &meta.packetList();
        drag->part_id = 0;
        drag->in_tm = false;
        packet = packetAt(*list, index);
        if (packet == nullptr)
            return false;
    }
    drag->index = index;
    drag->info.m_drag_point = record.m_packet_objsub;
    // Both copies start out equal. The drag works on the edited one, while the initial one stays
    // as it was and goes along with the drop, so that the two can be compared.
    drag->info.m_initial_packet = *packet;
    drag->info.m_edited_packet = *packet;
    Score_part* part = model.findPart(record.m_part_id);
    // An object with a region end carries that packet along, which the drop writes as well.
    // Timeline objects and widths kept in the metapart have no partner, and neither has an object
    // whose region end is found at its own index.
    if (record.m_sel_type == kSelectionPartObject && !record.m_part_tm && drag->part_id != 0 && part != nullptr &&
        indexOfRegionEnd(*part, record.m_packet_objnum, drag->partner_index) && drag->partner_index != index &&
        packetAt(*list, drag->partner_index) != nullptr) {
        drag->has_partner = true;
        drag->partner = *packetAt(*list, drag->partner_index);
        drag->partner_initial = drag->partner;
        drag->info.m_region_end_packet = drag->partner;
    }
    // The state still holds the place from before this move, as its point is not yet applied. The
    // distance of this first move therefore counts in the drag.
    drag->start_x = drag->x = state.pointer().pointerX();
    drag->start_y = drag->y = state.pointer().pointerY();
    // From here on the drag belongs to m_drag. The state's flag is set after it, so it never
    // announces a drag that was refused.
    m_drag = std::move(drag);
    UI_change_set cursor;
    cursor.add(UI_change::cursor);
    m_view.performStateChange([](UI_state& dragged) { dragged.pointer().setInDrag(true); }, cursor);
    return true;
}

void QelViewPointer::dragSelectedObject(win::Point point, bool drop)
{
    // Runs for each move of the drag and once more, with drop set, at the release. The object and
    // its context are looked up afresh in the current layout every time; what lasts between the
    // calls is in m_drag.
    QelScoreDoc* doc = m_view.document();
    Score_layout* layout = m_view.currentLayout();
    if (doc == nullptr || layout == nullptr || m_view.m_ui_state == nullptr || !m_drag)
        return;
    UI_state& state = *m_view.m_ui_state;
    if (!state.selection().singleSelectionKind())
        return;
    const Score_selection record = state.selection().singleSelectedObject();
    if (record.m_sel_type == kSelectionHeaderPacket) {
        dragPageText(record, point, drop);
        return;
    }
    QelViewDrag& drag = *m_drag;
    Score_system* system = layout->systemAtRef(record.m_lox);
    Score_frame* frame = layout->frameAtRef(record.m_lox);
    Score_sys_staff* staff = layout->staffAtRef(record.m_lox);
    // Owned here while the context holds a bare pointer to it, so it has to outlive every use of
    // the context. Its style references are given back on both ways out.
    std::unique_ptr<Canvas_output> canvas = m_view.makeMeasuringCanvas();
    Score_pasteup_ctx ctx;
    Score_object* object = nullptr;
    Score_connector* connector = nullptr;
    if (record.m_sel_type == kSelectionPartObject && system != nullptr && frame != nullptr && staff != nullptr) {
        object = layout->findPlacedObject(record);
        ctx = system->boxContext(canvas.get(), *layout, *frame, static_cast<std::size_t>(record.m_lox.m_staff_idx));
    }
    // What is not a placed object may be a connector, which is found by the selection itself and
    // needs neither a frame nor a staff. If its staff is not in the system, the context has just
    // the canvas, layout and system set below.
    if (object == nullptr) {
        connector = layout->findConnectorBySelection(record);
        if (connector != nullptr) {
            if (system == nullptr)
                system = layout->systemAt(record.m_lox.m_system_idx);
            const std::int32_t staffIdx =
                system != nullptr ? system->findStaffIndex(connector->m_part_id, connector->m_staff_num) : -1;
            if (staffIdx >= 0)
                ctx = system->staffContext(canvas.get(), *layout, static_cast<std::size_t>(staffIdx));
            ctx.m_canvas = canvas.get();
            ctx.m_layout = layout;
            ctx.m_system = system;
        }
    }
    // The object is no longer in the layout, so the drag ends here. Further moves of the same
    // press, and its release, then return at the test of m_drag above.
    if (object == nullptr && connector == nullptr) {
        if (canvas)
            canvas->releaseStyleRefs();
        m_drag.reset();
        return;
    }
    ctx.m_part = doc->model().findPart(record.m_part_id);
    // The chord operations read the measure's rhythm table for the staff.
    Score_rhythm_table table;
    Score_measure_record measure;
    // The marker is tested to be above 0 before it is made unsigned. Timeline objects, objects
    // without a part and connectors need no table.
    if (object != nullptr && ctx.m_part != nullptr && staff != nullptr && frame != nullptr && frame->m_marker > 0 &&
        record.m_part_id != 0 && !record.m_part_tm) {
        const auto marker = static_cast<std::uint32_t>(frame->m_marker);
        // A data staff number of 0 means none was recorded: a record with 0 on staff 2 reads staff
        // 2, while one with 3 reads staff 3 wherever it is drawn.
        const std::uint8_t dataStaff = record.m_data_staff_num != 0 ? record.m_data_staff_num : staff->m_staff_num;
        const auto transposition = static_cast<std::int32_t>(layout->m_score_transposition);
        table.setStaff(*staff);
        table.build(*ctx.m_part, 0, dataStaff, marker, transposition, false, false);
        table.resolveItems(*ctx.m_part, dataStaff, marker);
        // The measure is copied so that the layout's own record is not left pointing at the local
        // table. Both locals are declared outside this block because the context refers to them
        // until the drag or drop has run.
        if (ctx.m_measure != nullptr)
            measure = *ctx.m_measure;
        measure.m_rhythm_table = &table;
        ctx.m_measure = &measure;
    }
    const QelScorePoint at = m_view.clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    const float k = m_view.pixelsPerUnit();
    drag.x = at.x;
    drag.y = at.y;
    // Distances are measured from the start of the drag and not from the last move, so they do not
    // add up errors. Starting at 100 with the pointer now at 103.5 gives 3.5 units, or 7 pixels at
    // 2 pixels a unit.
    drag.info.m_dx = at.x - drag.start_x;
    drag.info.m_dy = at.y - drag.start_y;
    drag.info.m_screen_dx = drag.info.m_dx * k;
    drag.info.m_screen_dy = drag.info.m_dy * k;
    if (object != nullptr && !drag.info.m_changed && frame != nullptr && staff != nullptr) {
        // The grip: how far from the object's anchor it was grabbed. With the start at 120, the
        // frame at 100 and the anchor 15 into it, the offset is 5, and a pointer at 130 puts the
        // anchor at 125. It is fixed from the first change on, so the object keeps its place under
        // the pointer.
        drag.offset_x = drag.start_x - (object->anchorX(ctx) + frame->m_x);
        drag.offset_y = drag.start_y - (object->anchorY(ctx) + staff->m_center);
        state.pointer().setDragObjectOffset(TPoint{drag.offset_x, drag.offset_y});
    }
    drag.info.m_grab_x = drag.offset_x;
    drag.info.m_grab_y = drag.offset_y;
    drag.info.m_x = at.x;
    drag.info.m_y = at.y;
    // A timeline object is given no sideways distance, in units or in pixels, so just its vertical
    // distance is left. The pointer's own place above stays as it is.
    if (record.m_sel_type == kSelectionPartObject && record.m_part_tm) {
        drag.info.m_dx = 0.0f;
        drag.info.m_screen_dx = 0.0f;
    }
    // Copied before the object's handler runs; the comparison after it tells whether this one move
    // changed the packet, which m_changed does not.
    const Core_packet kept = drag.info.m_edited_packet;
    m_view.updatePointer(&point);
    float hitY = at.y - drag.offset_y;
    // The system's top is the larger value. With bounds from 200 to 300, a height of 340 becomes
    // 299 and one of 150 becomes 200, so the hit stays within this system. The clamp needs a
    // system at least one unit high.
    if (object != nullptr && object->objectKind() == kObjectTypeClampedToSystem && system != nullptr)
        hitY = std::clamp(hitY, system->m_bounds.bottom, system->m_bounds.top - 1.0f);
    TPoint_info info;
    // A mark placed by offset and distance (a dynamic, a text) may move into
    // another part's staff; anything else is dropped into its own part.
    const Core_packet& initial = drag.info.m_initial_packet;
    // An object with a region end is left out because the move below carries a single packet and
    // could not take the end along.
    const bool movesAcrossParts =
        object != nullptr && !object->isNoteObject() && !object->isRest() && record.m_part_id != 0 &&
        !record.m_part_tm && !drag.has_partner && initial.canHaveProperty(PROP_STAFF_DISTANCE) &&
        initial.canHaveProperty(PROP_HORIZONTAL_OFFSET) && initial.canHaveProperty(PROP_SPECIFIC_COUNT);
    std::int8_t dropDegree = 0;
    // When nothing is hit, the place found by an earlier move stays in the drag's information, and
    // the drop position below is taken from that.
    if (getPointInfo(*layout, at.x - drag.offset_x, hitY, 0, info)) {
        drag.info.m_staff_ref = info.m_lox.m_staff_idx;
        drag.info.m_target_staff_num = info.m_staff_num;
        drag.info.m_part_id = static_cast<std::int32_t>(info.m_part_id);
        drag.info.m_note_pos = info.m_over_pos;
        drag.info.m_grid_pos = info.m_upcoming_pos;
        drag.info.m_pointer_pos = info.m_bound_pos;
        dropDegree = info.m_staff_deg;
        // The drop writes into the object's own part, so a pointer over
        // another part's staff still measures from the object's staff.
        if (object != nullptr && staff != nullptr && record.m_part_id != 0 && !movesAcrossParts &&
            static_cast<std::int32_t>(info.m_part_id) != record.m_part_id) {
            drag.info.m_staff_ref = record.m_lox.m_staff_idx;
            drag.info.m_target_staff_num = staff->m_staff_num;
            drag.info.m_part_id = record.m_part_id;
        }
    }
    drag.info.m_drop_pos = drag.info.m_pointer_pos;
    drag.info.m_modifier = state.keys().shift();
    if (!drop) {
        // The handler works on the copies in the drag's information, not on the model. The
        // connector is not null in the other branch, as the method has already returned when
        // neither was found.
        if (object != nullptr)
            object->dragpointDrag(ctx, drag.info);
        else
            connector->dragpointDrag(ctx, drag.info);
    } else {
        if (object != nullptr)
            object->dragpointDrop(ctx, drag.info);
        else
            connector->dragpointDrop(ctx, drag.info, 0);
    }
    if (canvas)
        canvas->releaseStyleRefs();
    // The cursor shows the dragged object from its first change on.
    UI_change_set cursor;
    if (!drag.cursor_updated && drag.info.m_changed) {
        drag.cursor_updated = true;
        cursor.add(UI_change::cursor);
    }
    if (!drop) {
        const bool moved = !(kept == drag.info.m_edited_packet);
        m_view.performStateChange(
            [&drag, moved](UI_state& dragged) {
                // The sounded notes are cleared only when this move changed the packet; a move
                // that leaves it equal lets them sound on. The packet is passed by address and
                // stays inside m_drag.
                if (dragged.entry().echoSelection() && moved)
                    dragged.entry().clearAuditionNotes();
                dragged.pointer().setDragPacket(&drag.info.m_edited_packet);
            },
            cursor);
    } else {
        // The drop's own edit ends what the drag sounded and showed.
        const auto dropped = [](UI_state& dragged) {
            dragged.entry().clearAuditionNotes();
            dragged.pointer().setDragPacket(nullptr);
        };
        const std::uint32_t marker = record.m_from_pos.m_marker;
        if (drag.info.m_changed) {
            // Both partner pointers are set or both are null, so the commit finds a pair to
            // compare or none at all.
            const Core_packet* partner = drag.has_partner ? &drag.info.m_region_end_packet : nullptr;
            UI_drag_packets packets;
            packets.part_id = drag.part_id;
            packets.in_tm = drag.in_tm;
            packets.index = drag.index;
            packets.initial = &drag.info.m_initial_packet;
            packets.edited = &drag.info.m_edited_packet;
            packets.partner_index = drag.partner_index;
            packets.partner_initial = partner != nullptr ? &drag.partner_initial : nullptr;
            packets.partner = partner;
            const bool needsTarget = drag.info.m_measure_changed || drag.info.m_part_changed;
            // The drop is an edit the window performs and shows; one that
            // changes nothing lays out again from its measure.
            Edit_action commit;
            commit.instruments = true;
            commit.unchanged = [marker](Score_layout& shown) { shown.invalidateFromMeasure(marker); };
            // A drop its object handled by changing the layout alone is laid
            // out again; nothing is written.
            const bool layoutOnly = drag.info.m_layout_changed && !drag.info.m_handled;
            // Three outcomes: a mark that leaves its measure or part is removed and inserted anew;
            // any other change is written in place; and a drop that needs a target without pointer
            // information, or that changed just the layout, writes nothing and is laid out again
            // from its measure.
            if (!layoutOnly && needsTarget && movesAcrossParts && drag.info.m_pointer_pos.m_marker != kNoMarker) {
                // The mark leaves its measure or part: removed there and
                // inserted where it was dropped.
                UI_object_drop moved;
                // The pointer's position is the target here, as it names the measure to insert in;
                // without a marker the drop falls to the branches below.
                moved.m_new_pos = drag.info.m_pointer_pos;
                moved.m_new_part_id = drag.info.m_part_id;
                moved.m_drop_staff_deg = dropDegree;
                moved.m_moved = true;
                moved.m_part_changed = drag.info.m_part_changed;
                moved.m_old_packet = drag.info.m_initial_packet;
                moved.m_new_packet = drag.info.m_edited_packet;
                moved.m_index = static_cast<std::uint32_t>(drag.index);
                // The drop data is captured by value, the rest by reference to this call's locals.
                // The state's drag packet is cleared before the model is written.
                commit.edit = [&record, moved, &dropped](Score_model& model, UI_state& edited) {
                    dropped(edited);
                    commitObjectDrop(model, record, moved);
                    return true;
                };
            } else if (!layoutOnly && !(needsTarget && !state.pointer().hasPointerInfo())) {
                commit.edit = [&packets, &dropped](Score_model& model, UI_state& edited) {
                    dropped(edited);
                    return commitDrag(model, packets);
                };
            } else {
                commit.edit = [&dropped](Score_model&, UI_state& edited) {
                    dropped(edited);
                    return false;
                };
            }
            // The edit has to run before this returns, since it refers to the packets, the record
            // and the drag, which end soon after.
            m_view.m_window.performAction(commit, cursor);
        } else {
            // Nothing moved: what the gesture recorded is shown all the same.
            Edit_action nothing;
            nothing.relayout = false;
            nothing.edit = [&dropped](Score_model&, UI_state& edited) {
                dropped(edited);
                return false;
            };
            m_view.m_window.performAction(nothing, cursor);
        }
        // Released after the action, whose edits read the packets inside it. The local reference
        // to the drag must not be used past this line, hence the return.
        m_drag.reset();
        // The window's damage drew afresh what the drop changed (all of it
        // when it changed the selection or the pages); the dragged object was
        // drawn over the kept picture, which is painted again.
        m_view.repaintAll();
        return;
    }
    // A move that does not drop writes nothing to the model, so no edit invalidates for it: the
    // dragged object's old and new places are drawn again with the whole view.
    m_view.invalidateAll();
}

// A page text moves up and down only; its drop writes the header packet.
void QelViewPointer::dragPageText(const Score_selection& record, win::Point point, bool drop)
{
    // Called from dragSelectedObject, which has checked the layout, the state and m_drag; they are
    // used here without another test.
    Score_layout* layout = m_view.currentLayout();
    UI_state& state = *m_view.m_ui_state;
    QelViewDrag& drag = *m_drag;
    Score_page_text* text = layout->pageTextAt(record);
    // The text is gone from the layout: the drag ends and nothing is written.
    if (text == nullptr) {
        m_drag.reset();
        return;
    }
    const QelScorePoint at = m_view.clientToScore(static_cast<float>(point.x), static_cast<float>(point.y));
    const float k = m_view.pixelsPerUnit();
    drag.x = drag.info.m_x = at.x;
    drag.y = drag.info.m_y = at.y;
    drag.info.m_dx = at.x - drag.start_x;
    drag.info.m_dy = at.y - drag.start_y;
    drag.info.m_screen_dx = drag.info.m_dx * k;
    drag.info.m_screen_dy = drag.info.m_dy * k;
    m_view.updatePointer(&point);
    Score_pasteup_ctx ctx;
    ctx.m_layout = layout;
    if (drop)
        text->dragpointDrop(ctx, drag.info);
    else
        text->dragpointDrag(ctx, drag.info);
    // Decided by comparing the packets, not left to the text's handler: a text dragged away and
    // back to where it was counts as unchanged, and its drop writes nothing.
    drag.info.m_changed = !(drag.info.m_edited_packet == drag.info.m_initial_packet);
    // On a drop the state lets go of the packet before m_drag, which owns it, is released below.
    state.pointer().setDragPacket(drop ? nullptr : &drag.info.m_edited_packet);
    if (drop) {
        Edit_action commit;
        if (drag.info.m_changed) {
            // Refers to the drag by reference, so the action must be performed before the reset
            // that follows.
            commit.edit = [&drag](Score_model& model, UI_state& edited) {
                return commitHeaderDrag(model, edited, drag.index, drag.info.m_initial_packet,
                                        drag.info.m_edited_packet);
            };
        }
        m_view.m_window.performAction(commit);
        m_drag.reset();
    }
    m_view.invalidateAll();
}

// ---- handwriting strokes

void QelViewPointer::widenStroke(float x, float y)
{
    // Extends the four bounds by one point: a stroke begun at (10, 20) has 10, 10, 20, 20, and
    // after the point (14, 18) it has 10, 14, 18, 20.
    m_stroke_bounds[0] = std::min(m_stroke_bounds[0], x);
    m_stroke_bounds[1] = std::max(m_stroke_bounds[1], x);
    m_stroke_bounds[2] = std::min(m_stroke_bounds[2], y);
    m_stroke_bounds[3] = std::max(m_stroke_bounds[3], y);
}

void QelViewPointer::invalidateStroke()
{
    // Left, lower edge, width and height. Bounds of 10, 14, 18, 20 give a rectangle at (8, 16), 8
    // wide and 6 high. The margin is counted twice in the sizes because the corner has already
    // moved out by one.
    const TRect rect{m_stroke_bounds[0] - kStrokeMargin, m_stroke_bounds[2] - kStrokeMargin,
                     m_stroke_bounds[1] - m_stroke_bounds[0] + 2 * kStrokeMargin,
                     m_stroke_bounds[3] - m_stroke_bounds[2] + 2 * kStrokeMargin};
    const QelPixelRect pixels = m_view.scoreRectToPixels(rect, kStrokePixelMargin);
    // A rectangle that covers no pixel is not passed on.
    if (pixels.right > pixels.left && pixels.bottom > pixels.top)
        m_view.invalidateClient(pixels);
}

// ---- actions and the state's requests

void QelViewPointer::runViewAction(std::int32_t action)
{
    // The mode's commands go through here, while work written as a function goes through
    // performEdit.
    const Action_result result = m_view.m_window.performAction(action, true);
    // An action that lays out nothing leaves what it changed recorded: what
    // the pointer asked for is shown now all the same.
    if (!result.relayout && (result.selection() || result.redraw()))
        m_view.m_window.updateFromState();
}

// Wraps a function as an action of the window. Callers capture their locals by reference and read
// the results afterwards, so the work must be done when this returns.
Action_result QelScoreView::performEdit(const std::function<bool(Score_model&, UI_state&)>& work, UI_change_set changes,
                                        bool relayout)
{
    Edit_action edit;
    edit.edit = work;
    edit.relayout = relayout;
    return m_window.performAction(edit, changes);
}

Action_result QelScoreView::performEditLaidOut(const std::function<bool(Score_model&, UI_state&, bool&)>& work)
{
    // The work sets its third argument, which is the flag of this very object. The object must
    // therefore stay in place until the action is done. The flag starts as false, so work that
    // leaves it alone asks for no layout.
    Edit_action edit;
    edit.relayout = false;
    // The window reads relayout after the edit, which decides it.
    edit.edit = [&work, &edit](Score_model& model, UI_state& state) { return work(model, state, edit.relayout); };
    return m_window.performAction(edit);
}

Action_result QelScoreView::performStateChange(const std::function<void(UI_state&)>& work, UI_change_set changes)
{
    // Without a state the work is not run at all and the result is empty, so a caller's captured
    // values keep what they were set to before.
    if (m_ui_state == nullptr)
        return {};
    if (document() == nullptr) {
        // Without a document the window shows only that the view is drawn.
        work(*m_ui_state);
        Action_result result;
        result.changes = changes;
        // The changes asked for are replaced by those the window reports back, so that callers
        // testing redraw see what was really applied.
        result.changes = m_window.applyResult(result);
        return result;
    }
    return performEdit(
        [&work](Score_model&, UI_state& state) {
            work(state);
            // False, as work on the state alone changes nothing in the model.
            return false;
        },
        changes);
}

// ---- zoom, cursor, typed expressions

void QelScoreView::zoomAtPoint(std::int32_t direction, win::Point screen)
{
    Score_layout* layout = currentLayout();
    if (document() == nullptr || layout == nullptr)
        return;
    const win::Point origin = m_host ? m_host->positionOnRoot() : win::Point{};
    // The point arrives in screen coordinates: with the host at (100, 50), a point at (500, 350)
    // is (400, 300) in the client.
    float fx = 0.0f, fy = 0.0f;
    clientFractions(screen.x - origin.x, screen.y - origin.y, fx, fy);
    // The score point under the pointer is read before the zoom changes and scrolled back to the
    // same fractions of the client after it. In the other order the score would slide away from
    // under the pointer.
    const QelScorePoint anchor = scoreAtFractions(fx, fy);
    // Any direction above 0 steps up; 0 and below step down.
    const double zoom = direction > 0 ? zoomStepUp(layout->spaceSize(), m_screen_ppi, m_zoom, kZoomStep)
                                      : zoomStepDown(layout->spaceSize(), m_screen_ppi, m_zoom, kZoomStep);
    setZoom(static_cast<float>(zoom), false);
    scrollPointTo(fx, fy, anchor.x, anchor.y, false);
}

void QelScoreView::setPointerCursor(std::int32_t hitCode)
{
    if (!m_host)
        return;
    // The system's pointer is hidden only when the view draws its own cursor in its place. With no
    // document, no state or another hit code, the arrow stays, or there would be no pointer to
    // see.
    const bool ownCursor = document() != nullptr && hitCode == 1 && m_ui_state != nullptr && !wantsSystemPointer();
    m_host->setCursor(ownCursor ? win::Cursor::hidden : win::Cursor::arrow);
}

bool QelScoreView::typeXpCharacter(char16_t character)
{
    // False means the character was not taken and the caller may use it otherwise. The state is
    // tested for null first, as the mode is read from it.
    if (m_ui_state == nullptr || !m_ui_state->modes().isTypedExpressionMode() || !UI_entry::isExpressionChar(character))
        return false;
    m_ui_state->typeExpressionChar(character);
    return true;
}
