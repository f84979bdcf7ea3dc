// The docked panels' requests, served in a fixed order: the actions they ask
// for run, their rectangles invalidated for the view's paint. Window thread
// only.
#include "ui-win32/window/qelscorewindow.h"

#include "graphics/canvas_output.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/state/ui_state.h"

#include <cmath>
#include <initializer_list>
#include <vector>

std::unique_ptr<Canvas_output> QelScoreWindow::makeMeasuringCanvas()
{
    if (QelScoreView* v = view())
        return v->makeMeasuringCanvas();
    return nullptr;
}

void QelScoreWindow::panelRectToView(const UI_interface* panel, float& x, float& y, float& width, float& height) const
{
    if (!m_interfaces || m_interfaces->inWindowSpace(panel))
        return;
    m_interfaces->panelToView(x, y);
    m_interfaces->panelLengthToView(width, height);
}

void QelScoreWindow::serviceInterfaces()
{
    if (!m_interfaces)
        return;
    UI_state& state = *m_ui_state;
    bool rendered = false;
    bool invalidateAll = false;
    for (UI_interface* panel : m_interfaces->panels()) {
        if (panel == nullptr)
            continue;
        if (panel->m_want_host_relayout) {
            std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
            const float x = panel->m_origin_x, y = panel->m_origin_y;
            const float width = panel->m_width, height = panel->m_height;
            panel->prepareCanvas(canvas.get());
            panel->rebuild(nullptr, canvas.get());
            panel->setFrame(x, y, width, height);
            rendered = true;
        }
        if (panel->m_want_area_update) {
            std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
            panel->updateAreas(canvas.get());
        }
        if (panel->m_want_state_sync)
            panel->syncFromState(&state);
        if (panel->m_want_layout) {
            std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
            panel->layout(canvas.get());
        }
        if (panel->m_want_apply_state)
            panel->applyToState(&state, &state.modes().mutableUiPreferences());
        if (panel->m_command_has_value)
            state.entry().setCustomDataFromUi(std::uint32_t(panel->m_command_value));

        const UI_request_record requests = panel->m_requests;
        const bool wholeView = panel->m_full_redraw;
        const std::int32_t action = panel->m_requested_command;
        panel->clearRequests();
        invalidateAll = invalidateAll || wholeView;

        if (action == kCommandControlPopupClick)
            m_popups->showPulldownMenu(panel);
        else if (action != kCommandNone && action != kCommandControlClick)
            performAction(action, true);
        // An action the panel raised while the first ran.
        const std::int32_t next = panel->m_requested_command;
        if (next != kCommandNone && next != action) {
            if (panel->m_command_has_value)
                state.entry().setCustomDataFromUi(std::uint32_t(panel->m_command_value));
            panel->clearRequests();
            performAction(next, true);
        }

        // Overlays too are drawn over the score in the paint, as the rest of
        // the view is.
        if (requests.m_dirty || requests.m_overlay_dirty) {
            for (const std::vector<UI_rect>* rects : {&requests.m_dirty_rects, &requests.m_overlay_rects})
                for (const UI_rect& rect : *rects) {
                    float x = rect.x, y = rect.y, width = rect.width, height = rect.height;
                    panelRectToView(panel, x, y, width, height);
                    invalidateViewRect(x, y, width, height);
                }
        }
    }
    if (rendered) {
        m_interfaces->layout();
        invalidateView();
    } else if (invalidateAll) {
        invalidateView();
    }
}
