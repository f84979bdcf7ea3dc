#pragma once
// The score view's pointer: presses, moves and releases by editing mode,
// the selection click, the marquee, handwriting strokes and object drags,
// each edit performed through the window. Points are client pixels.
// Window thread only.
#include "platform/window/window_events.h"
#include "ui-interface/ui_pointer_event.h"
#include "ui-win32/view/qelscoreview_types.h"

#include <cstdint>
#include <memory>

class QelScoreView;
struct QelViewDrag;
struct Score_selection;

class QelViewPointer {
public:
    explicit QelViewPointer(QelScoreView& view);
    ~QelViewPointer();
    QelViewPointer(const QelViewPointer&) = delete;
    QelViewPointer& operator=(const QelViewPointer&) = delete;

    void onPointerDown(platform::window::Point point, TPointer_event event);
    void onPointerMove(platform::window::Point point, TPointer_event event);
    void onPointerUp(platform::window::Point point, TPointer_event event);
    void selectAtPointer(const TPointer_event& event);
    void dragSelectedObject(platform::window::Point point, bool drop);
    // True when the press on the single selected object starts its drag.
    bool beginObjectDrag();
    bool dragging() const { return m_drag != nullptr; }
    std::int32_t pointerMode() const { return m_pointer_mode; }
    void releasePointerMode();
    // The pause timer after a handwriting stroke: its id while it runs (0
    // for none), and its end.
    std::uint32_t strokeTimer() const { return m_stroke_timer; }
    bool strokeTimerRunning() const { return m_stroke_timer != 0; }
    void strokeTimerEnded() { m_stroke_timer = 0; }

private:
    friend struct QelViewPointer_test_access;
    // The pointer's way into the editing mode, after the panels.
    void pointerDownInMode(const TPointer_event& event);
    void runViewAction(std::int32_t action);
    void invalidateStroke();
    void widenStroke(float x, float y);
    void dragPageText(const Score_selection& record, platform::window::Point point, bool drop);

    QelScoreView& m_view;
    std::int32_t m_pointer_mode = kPointerModeIdle;
    bool m_swallow_next_down = false;
    std::uint32_t m_stroke_timer = 0;
    // Least x, greatest x, least y, greatest y of the stroke, score units.
    float m_stroke_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The last selection click hit a staff of a system.
    bool m_click_hit_staff = false;
    std::unique_ptr<QelViewDrag> m_drag;
};
