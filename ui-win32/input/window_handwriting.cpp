// The input part's handwriting panel: a hidden child window along the
// bottom of the client area hosting the strip and its ink; the pen's rest
// hands the strokes to the window's recogniser.
#include "ui-win32/input/window_input.h"

#include "graphics/canvas_output.h"
#include "platform/handwriting/handwriting_engine.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "ui-guis/handwriting/qel_handwriting_interface_view.h"
#include "ui-guis/handwriting/ui_myscript_recognizer.h"
#include "ui-interface/ui_theme.h"
#include "ui-interface/ui_view_host.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/crash_guard.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_view_owner.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_services.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace win = platform::window;

namespace {

// The scripted answers of the developer option, for every window thread.
std::mutex g_script_lock;
std::optional<platform::handwriting::Handwriting_script> g_script;

// The host of the panel's child window: every event inside the crash guard.
class Handwriting_host final : public UI_view_host {
public:
    using UI_view_host::UI_view_host;

protected:
    void runEvent(const std::function<void()>& handler) override { guardedCall(handler); }
};

// What the panel's view asks of the score window: a key pressed on it goes
// to the score view as it is; releases and characters go nowhere.
class Handwriting_owner final : public Score_window_view_owner, public UI_handwriting_owner {
public:
    using Score_window_view_owner::Score_window_view_owner;
    void forwardKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t flags) override
    {
        if (QelScoreView* view = m_window.view()) {
            win::KeyEvent event;
            event.keysym = key;
            event.modifiers = flags & ~kViewKeyRepeat;
            view->takeKey(event);
        }
    }
    void forwardKeyUp(std::uint32_t) override {}
    void forwardChar(char32_t, std::uint32_t, std::uint32_t) override {}
    // The pen rested on the panel.
    Ink_outcome recognizeInk(const UI_stroke_list& strokes, Score_layout& strip) override
    {
        return m_window.input().applyHandwritingResult(strokes, strip) ? Ink_outcome::handled : Ink_outcome::no_engine;
    }
};

class Handwriting_view final : public QelDockedInterfaceView {
public:
    explicit Handwriting_view(QelScoreWindow& window)
        : m_window(window), m_view(std::make_unique<UI_handwriting_view>()), m_host(m_view), m_owner(window)
    {
        m_view.setOwner(&m_owner);
        m_view.setWindow(&m_host);
        m_view.setRecognitionOwner(&m_owner);
        m_view.setZoom(1.0f);
    }
    ~Handwriting_view() override
    {
        if (m_child)
            m_view.onDestroy();
        m_child.reset();
    }

    bool open(win::Window& parent)
    {
        QelAppPublic* app = QelAppCtl::instance();
        m_view.setDisplayScale(app != nullptr ? app->dpiScaleForWindow(parent.id()) : 1.0f);
        // The strip scrolls sideways, and a finger pans it sideways.
        m_view.setScrollFlags(true, false);
        win::WindowOptions options;
        options.kind = win::WindowKind::child;
        options.parent = &parent;
        options.visible = false;
        m_child = m_host.open(parent.display(), options);
        return m_child != nullptr;
    }

    QelHandwritingInterfaceView& view() { return m_view; }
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
    void rebuildFor(Score_model&, Score_layout&) override
    {
        UI_handwriting_view* hand = m_view.handwritingPanel();
        std::unique_ptr<Canvas_output> canvas = m_window.makeMeasuringCanvas();
        if (hand == nullptr || !canvas)
            return;
        hand->rebuildStrip(*canvas);
        hand->requestResize();
        m_host.invalidateAll();
    }
    void resetStrip() override
    {
        if (UI_handwriting_view* hand = m_view.handwritingPanel())
            hand->resetStrip();
    }
    win::Window* hostWindow() const override { return m_child.get(); }
    int hostHeight() const override { return handwritingPanelHeight(m_view.scale()); }

private:
    QelScoreWindow& m_window;
    QelHandwritingInterfaceView m_view;
    Handwriting_host m_host;
    Handwriting_owner m_owner;
    std::unique_ptr<win::Window> m_child;
    bool m_visible = false;
};

}  // namespace

std::unique_ptr<QelDockedInterfaceView> makeHandwritingView(QelScoreWindow& window, win::Window& parent)
{
    auto view = std::make_unique<Handwriting_view>(window);
    if (!view->open(parent))
        return nullptr;
    return view;
}

void QelWindowInput::setUpHandwritingView()
{
    auto* host = dynamic_cast<Handwriting_view*>(m_handwriting_view);
    UI_handwriting_view* hand = host != nullptr ? host->view().handwritingPanel() : nullptr;
    if (hand == nullptr || m_window.document() == nullptr)
        return;
    // Without a pen the panel waits for its toolbar button instead of
    // taking the bottom of every window at start.
    QelAppPublic* app = QelAppCtl::instance();
    if (app == nullptr || !app->hasIntegratedPen())
        m_window.uiState().modes().setShowHandwritingPanel(false);
    hand->setDocument(&m_window.document()->model());
    hand->setEditingState(&m_window.uiState());
    hand->requestHostRelayout();
    if (QelScoreView* v = m_window.view())
        host->view().setInterfaceInfo(&v->screenResources());
    host->view().processRequests();
}

bool QelWindowInput::handwritingPartChanged() const
{
    return m_handwriting_view != nullptr && m_window.uiState().selection().partId() != m_strip_part_id;
}

void QelWindowInput::forgetHandwritingDocument()
{
    m_strip_part_id = kNoStripPart;
    auto* host = dynamic_cast<Handwriting_view*>(m_handwriting_view);
    if (host == nullptr)
        return;
    if (UI_handwriting_view* hand = host->view().handwritingPanel()) {
        hand->clearInk();
        hand->setDocument(nullptr);
    }
    if (host->isVisible()) {
        host->setVisible(false);
        m_window.uiState().modes().setShowHandwritingPanel(false);
        m_window.frame().UpdateLayout();
    }
}

void QelWindowInput::showHandwritingPosition()
{
    auto* host = dynamic_cast<Handwriting_view*>(m_handwriting_view);
    if (host != nullptr && host->isVisible())
        host->view().scrollToCursor();
}

bool loadHandwritingScript(const std::string& path, std::string& error)
{
    // Scripts are small: a larger file is refused before it is read.
    constexpr std::streamoff kMostBytes = 4 << 20;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot be read";
        return false;
    }
    if (file.tellg() > kMostBytes) {
        error = "is larger than 4 MB";
        return false;
    }
    file.seekg(0);
    std::ostringstream text;
    text << file.rdbuf();
    platform::handwriting::Handwriting_script script;
    if (!platform::handwriting::readHandwritingScript(text.str(), script, error))
        return false;
    const std::lock_guard<std::mutex> guard(g_script_lock);
    g_script = std::move(script);
    return true;
}

void QelWindowInput::startRecognizer()
{
    if (m_recognizer)
        return;
    std::unique_ptr<platform::handwriting::Engine> engine;
    {
        const std::lock_guard<std::mutex> guard(g_script_lock);
        if (g_script) {
            auto scripted = std::make_unique<platform::handwriting::Scripted_engine>();
            scripted->results = g_script->results;
            scripted->live_elements = g_script->live_elements;
            engine = std::move(scripted);
        }
    }
    if (!engine)
        engine = platform::handwriting::makeSystemEngine();
    m_recognizer = std::make_unique<UI_myscript_recognizer>(std::move(engine), appServices().supportFolder());
    // Without an engine nothing is recognised: the panel keeps the ink and says so.
    m_engine_ready = m_recognizer->startEngine();
}

void QelWindowInput::stopRecognizer()
{
    if (m_recognizer)
        m_recognizer->stopEngine();
    m_recognizer.reset();
    m_engine_ready = false;
}

void QelWindowInput::refreshHandwritingView()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_handwriting_view == nullptr || m_window.document() == nullptr || layout == nullptr)
        return;
    // Another part's ink and systems go before the strip shows this part.
    if (handwritingPartChanged()) {
        m_handwriting_view->resetStrip();
        m_strip_part_id = m_window.uiState().selection().partId();
    }
    m_handwriting_view->rebuildFor(m_window.document()->model(), *layout);
    m_handwriting_view->serviceRequests();
}

bool QelWindowInput::applyHandwritingResult(const UI_stroke_list& strokes, Score_layout& layout)
{
    if (!m_recognizer || !m_engine_ready)
        return false;
    if (m_window.document() == nullptr)
        return true;
    std::unique_ptr<Canvas_output> canvas = m_window.makeMeasuringCanvas();
    const std::uint8_t voice =
        m_window.uiState().entry().voices().empty() ? 1 : m_window.uiState().entry().voices().front();
    if (!m_recognizer->recognize(m_window.document()->model(), layout, canvas.get(), strokes, voice))
        return true;
    m_recognizer->pasteRecognized(m_window.document()->model(), voice);
    m_window.documentChanged();
    m_window.refreshLayoutAndView();
    return true;
}
