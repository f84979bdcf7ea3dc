// The score window's toolbar: the transport strip on a child window under
// the menu bar, hosted by the dialog layer's view, and its set-up with the
// document. Window thread only.
#include "ui-win32/window/qelscorewindow.h"

#include "ui-win32/frame/window_frame.h"

#include "platform/window/window.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-interface/ui_theme.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/interface_view_commands.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_view_owner.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <cmath>
#include <utility>

namespace win = platform::window;

namespace {

constexpr char kToolbarSource[] = "qelscorewindow";

// The strip takes the window's width and never scrolls: its content is
// kept to the window before each event and paint.
class Toolbar_host final : public QelInterfaceViewHost {
public:
    explicit Toolbar_host(QelInterfaceView& view) : QelInterfaceViewHost(view), m_iview(view) {}

    void onPaint(win::Window& window, win::PaintContext& paint) override
    {
        fitContent();
        QelInterfaceViewHost::onPaint(window, paint);
    }
    void onResize(win::Window& window, win::Size size) override
    {
        QelInterfaceViewHost::onResize(window, size);
        fitContent();
    }
    void onPointer(win::Window& window, const win::PointerEvent& event) override
    {
        fitContent();
        QelInterfaceViewHost::onPointer(window, event);
    }
    void onWheel(win::Window&, const win::WheelEvent&) override {}

private:
    void fitContent()
    {
        UI_scroll_window& scroll = m_iview.scrollWindow();
        scroll.setContentSize(scroll.clientWidth(), scroll.clientHeight());
    }

    QelInterfaceView& m_iview;
};

class Toolbar_view final : public QelDockedInterfaceView {
public:
    explicit Toolbar_view(QelScoreWindow& window)
        : m_window(window), m_view(std::make_unique<UI_toolbar>()), m_host(m_view), m_owner(window)
    {
        m_view.setOwner(&m_owner);
        m_view.setWindow(&m_host);
    }
    ~Toolbar_view() override
    {
        // The window goes before the view it reports to.
        m_child.reset();
    }

    bool open(win::Window& parent)
    {
        QelAppPublic* app = QelAppCtl::instance();
        m_scale = app != nullptr ? app->dpiScaleForWindow(parent.id()) : 1.0f;
        m_view.setDisplayScale(m_scale);
        win::WindowOptions options;
        options.kind = win::WindowKind::child;
        options.parent = &parent;
        options.visible = false;
        m_child = m_host.open(parent.display(), options);
        return m_child != nullptr;
    }

    UI_interface* panel() override { return m_view.panel(); }
    void serviceRequests() override { m_view.processRequests(); }
    void tick() override { m_view.tick(); }
    void refreshPanel() override { m_view.refreshPanel(); }
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override
    {
        m_visible = visible;
        if (m_child && visible)
            m_child->show();
        else if (m_child)
            m_child->hide();
    }
    void showTransport(const Ply_display& display, bool force) override
    {
        UI_toolbar* bar = toolbar();
        if (bar == nullptr)
            return;
        updateTimeline();
        updatePartName();
        const UI_state& state = m_window.uiState();
        bar->syncFromState(&m_window.uiState());
        // The record's position leads the state's while the score plays;
        // stopped, the state's play position stands.
        if (state.modes().isPlaying() && display.display_position.m_marker != 0)
            bar->setTimelinePositions(std::int32_t(display.display_position.m_marker),
                                      std::int32_t(state.pointer().firstVisibleMarker()),
                                      std::int32_t(state.pointer().lastVisibleMarker()));
        updateInfoText();
        bar->setViewInfo(display, force);
    }
    void takeTheme(Canvas_resources&) override
    {
        m_owner.loadInterfaceTheme(m_view.resources());
        rebuild();
        m_host.invalidateAll();
    }
    win::Window* hostWindow() const override { return m_child.get(); }
    int hostHeight() const override { return int(std::lround(kToolbarHeight * m_scale)); }

    UI_toolbar* toolbar() const { return static_cast<UI_toolbar*>(m_view.panel()); }
    // Built again and laid out, as for a new document.
    void rebuild()
    {
        m_view.rebuildPanel();
        m_markers.clear();
        m_view.processRequests();
    }

    // The current part's name: the metapart's in parts-control mode, the
    // selected part's otherwise, empty for none.
    void updatePartName()
    {
        UI_toolbar* bar = toolbar();
        if (bar == nullptr)
            return;
        const UI_state* state = &m_window.uiState();
        Score_model* model = m_window.document() != nullptr ? &m_window.document()->model() : nullptr;
        const Score_part* part = nullptr;
        if (model != nullptr && state != nullptr)
            part =
                state->modes().isPartsControlMode() ? &model->metapart() : model->findPart(state->selection().partId());
        bar->setPartName(part != nullptr ? part->partName() : ustring());
    }

    // What the window wants the user to know beyond the buttons: the load
    // report's headline while instruments or plug-ins are missing.
    void updateInfoText()
    {
        if (UI_toolbar* bar = toolbar())
            bar->setInfoText(m_window.uiState().modes().loadReport().m_headline);
    }

private:
    // The score's measures on the timeline when they changed; the needle and
    // the gauge follow the state.
    void updateTimeline()
    {
        UI_toolbar* bar = toolbar();
        if (m_window.document() == nullptr || bar == nullptr)
            return;
        const Score_model& model = m_window.document()->model();
        const auto& cache = model.metapart().markerCache();
        std::vector<std::int32_t> markers;
        markers.reserve(cache.size());
        for (const auto& entry : cache)
            markers.push_back(std::int32_t(entry.first));
        if (markers != m_markers) {
            m_markers = markers;
            bar->setTimelineMarkers(std::move(markers), {});
        }
    }

    QelScoreWindow& m_window;
    QelInterfaceView m_view;
    Toolbar_host m_host;
    // The toolbar is never closed on its own.
    Score_window_view_owner m_owner;
    std::unique_ptr<win::Window> m_child;
    std::vector<std::int32_t> m_markers;
    float m_scale = 1.0f;
    bool m_visible = false;
};

}  // namespace

std::unique_ptr<QelDockedInterfaceView> makeToolbarView(QelScoreWindow& window, win::Window& parent)
{
    auto view = std::make_unique<Toolbar_view>(window);
    if (!view->open(parent))
        return nullptr;
    return view;
}

void QelScoreWindow::setUpToolbar()
{
    if (m_toolbar_view == nullptr)
        return;
    m_frame->showProgressText(translate(u"Setting up toolbar...", kToolbarSource));
    auto* host = dynamic_cast<Toolbar_view*>(m_toolbar_view);
    UI_toolbar* bar = host != nullptr ? host->toolbar() : nullptr;
    if (bar == nullptr)
        return;
    bar->setDocument(m_doc != nullptr ? &m_doc->model() : nullptr);
    host->rebuild();
    host->updatePartName();
    Ply_control* dispatcher = getDispatcher();
    // The toolbar's meter reads the master levels.
    if (dispatcher != nullptr)
        dispatcher->enableMeterFeed(true);
    bar->setMasterVolume(dispatcher != nullptr ? dispatcher->masterVolume() : lockedAppPreferences()->m_volume);
    bar->setTitle(m_toolbar_title);
    bar->setLoadReport(m_ui_state->modes().loadReport());
    host->updateInfoText();
    if (QelScoreView* v = view())
        m_toolbar_view->takeTheme(v->screenResources());
    m_toolbar_view->serviceRequests();
}
