#include "ui-win32/panels/qelscorewindow_panel_set.h"

#include "graphics/canvas_output.h"
#include "ui-guis/panels/ui_launch_screen.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-guis/panels/ui_text_format.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/palette_cells_hook.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <memory>

QelPanelSet::QelPanelSet(Canvas_output* canvas, std::function<std::unique_ptr<Canvas_output>()> measuringCanvas)
    : m_measuring_canvas(std::move(measuringCanvas))
{
    m_set.build(nullptr, canvas);
    if (UI_launch_screen* screen = m_set.m_launch_screen) {
        std::vector<UI_launch_template_button> templates;
        for (const LaunchTemplateScore& score : launchTemplateScores())
            templates.push_back({score.action, score.title});
        screen->setTemplates(std::move(templates));
        screen->rebuild(nullptr, canvas);
    }
    for (auto& panel : m_set.m_panels)
        panel->layout(canvas);
    watchPaletteCells(m_set);
}

QelPanelSet::~QelPanelSet()
{
    unwatchPaletteCells(m_set);
}

std::vector<UI_interface*> QelPanelSet::panels()
{
    std::vector<UI_interface*> out;
    out.reserve(m_set.m_panels.size());
    for (auto& panel : m_set.m_panels)
        out.push_back(panel.get());
    return out;
}

bool QelPanelSet::inWindowSpace(const UI_interface* panel) const
{
    return m_set.m_window_space.count(panel) != 0;
}

void QelPanelSet::layout()
{
    m_set.setSize(std::max(0.0f, m_set.m_view_width) * m_set.m_zoom,
                  std::max(0.0f, m_set.m_view_height) * m_set.m_zoom);
    m_set.layout();
    // Placed at once: a paint may come before the window serves the requests.
    std::unique_ptr<Canvas_output> canvas = m_measuring_canvas ? m_measuring_canvas() : nullptr;
    if (canvas)
        for (auto& panel : m_set.m_panels)
            panel->layout(canvas.get());
}

void QelPanelSet::refreshVisible(UI_state& state)
{
    m_set.refreshVisible(state);
}

bool QelPanelSet::showViewInfo(const Ply_display& display, bool force)
{
    m_set.showViewInfo(display, force);
    return m_set.m_perform_hud != nullptr && !m_set.m_perform_hud->m_hidden;
}

bool QelPanelSet::textFormatBarShown() const
{
    return m_set.m_text_format != nullptr && !m_set.m_text_format->m_hidden;
}

void QelPanelSet::showTextFormatBar(const Score_layout& layout, const Core_packet& packet, UI_state&)
{
    UI_text_format* bar = m_set.m_text_format;
    if (bar == nullptr)
        return;
    bar->setFamilies(m_families != nullptr ? *m_families : std::vector<ustring>());
    bar->loadFont(layout, packet);
    m_set.showTextFormatBar(true);
}

bool QelPanelSet::setRecentDocuments(const std::vector<ustring>& paths)
{
    UI_launch_screen* screen = m_set.m_launch_screen;
    if (screen == nullptr)
        return false;
    screen->setRecentList(launchRecentEntries(paths));
    screen->requestHostRelayout();
    return true;
}

void QelPanelSet::rebuildTooltips(Canvas_output* canvas)
{
    m_set.rebuildTooltips(canvas);
}

void QelPanelSet::setViewTransform(const TRect& visible, float zoom)
{
    const bool resized = visible.width * zoom != m_set.m_width || visible.height * zoom != m_set.m_height;
    m_set.setViewTransform(visible.x, visible.y, visible.width, visible.height, zoom);
    if (resized)
        layout();
}

void QelPanelSet::drawPanels(Canvas_output& canvas, const TRect& area, bool overlayPass)
{
    m_set.drawPanels(&canvas, UI_rect{area.x, area.y, area.width, area.height}, overlayPass);
}

void QelScoreWindow::setUpInterfaces()
{
    if (m_interfaces)
        return;
    // The panels keep the theme's colours they were built with.
    loadTheme();
    std::unique_ptr<Canvas_output> canvas = makeMeasuringCanvas();
    auto set = std::make_unique<QelPanelSet>(canvas.get(), [this] { return makeMeasuringCanvas(); });
    set->setFontFamilies(&m_dialogs->fontFamilies());
    if (QelScoreView* v = view())
        v->setPanels(set.get());
    m_interfaces = std::move(set);
    if (m_doc != nullptr)
        m_interfaces->setDocument(&m_doc->model());
    m_interfaces->layout();
    // An instrument shown follows the state at the next refresh.
    if (m_interfaces->updateVisibility(*m_ui_state))
        m_ui_state->markChanged(UI_change::instrument_panels);
}

void QelPanelSet::refreshInstrumentPanels(UI_state& state, UI_change_set changes)
{
    std::unique_ptr<Canvas_output> canvas = m_measuring_canvas ? m_measuring_canvas() : nullptr;
    m_set.refreshInstrumentPanels(state, canvas.get(), changes);
}
