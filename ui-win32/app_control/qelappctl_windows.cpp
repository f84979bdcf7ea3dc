// Window threads: each opens its own display, builds one score window on
// it and runs the display's loop until the frame is gone. Other threads
// reach the window through its link, which posts to the window's display.
#include "ui-win32/app_control/qelappctl_windows.h"
#include "platform/threads.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "ui-win32/app_control/app_engine_start.h"
#include "ui-win32/app_control/app_window_threads.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/services/ui_rezu.h"
#include "util/date_seed.h"
#include "util/log.h"
#include "util/path_text.h"

namespace win = platform::window;

namespace {

// A call waits in steps this long, so that it notices a display that closed.
constexpr std::uint32_t kCallStepMs = 50;
// Window 0: the display's own handler, which runs the queued calls.
constexpr win::WindowId kThreadHandler = 0;
constexpr std::uint32_t kMsgRunCalls = 0x8001;

}  // namespace

Score_window_link::Score_window_link(QelScoreWindow& window, win::Display& display)
    : m_window(&window), m_port(display.messagePort()), m_thread(platform::currentThreadId())
{
    display.setThreadMessageHandler([this](const win::Message& message) {
        if (message.number == kMsgRunCalls)
            runCalls();
    });
}

Score_window_link::~Score_window_link() = default;

void Score_window_link::attachFrame()
{
    const win::Window* frame = m_window != nullptr ? m_window->frameWindow() : nullptr;
    m_frame.store(frame != nullptr ? frame->id() : 0);
}

void Score_window_link::detach()
{
    std::lock_guard lock(m_calls_lock);
    m_window = nullptr;
    m_frame.store(0);
    m_calls.clear();
}

bool Score_window_link::onWindowThread() const
{
    return platform::currentThreadId() == m_thread;
}

void Score_window_link::showProgressText(const ustring& text)
{
    if (onWindowThread() && m_window != nullptr)
        m_window->frame().showProgressText(text);
}

void Score_window_link::postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    const win::WindowId frame = m_frame.load();
    if (frame != 0)
        m_port->post(frame, win::Message{message, static_cast<std::intptr_t>(wParam), lParam});
}

bool Score_window_link::call(const std::function<void(QelScoreWindow&)>& work) const
{
    if (onWindowThread()) {
        if (m_window == nullptr)
            return false;
        work(*m_window);
        return true;
    }
    auto done = std::make_shared<platform::Event>(platform::EventReset::manual, false);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_calls_lock);
        if (m_window == nullptr)
            return false;
        id = ++m_last_call;
        m_calls.push_back({id, work, done});
    }
    if (!m_port->post(kThreadHandler, win::Message{kMsgRunCalls, 0, 0})) {
        forgetCall(id);
        return false;
    }
    // A window thread that waits serves its own display meanwhile, so that
    // two windows calling each other do not wait for ever.
    win::Display* own = dialogThreadDisplay();
    for (;;) {
        if (own != nullptr)
            own->dispatch(kCallStepMs);
        if (done->wait(own != nullptr ? 0 : kCallStepMs))
            return true;
        // A display that closed runs no more calls.
        if (!m_port->wake()) {
            forgetCall(id);
            return done->isSet();
        }
    }
}

void Score_window_link::callLater(std::function<void(QelScoreWindow&)> work) const
{
    if (onWindowThread()) {
        if (m_window != nullptr)
            work(*m_window);
        return;
    }
    {
        std::lock_guard lock(m_calls_lock);
        if (m_window == nullptr)
            return;
        m_calls.push_back({++m_last_call, std::move(work), nullptr});
    }
    // A display that closed runs no more calls; the call goes with the link.
    m_port->post(kThreadHandler, win::Message{kMsgRunCalls, 0, 0});
}

void Score_window_link::forgetCall(std::uint64_t id) const
{
    std::lock_guard lock(m_calls_lock);
    std::erase_if(m_calls, [id](const Call& c) { return c.id == id; });
}

void Score_window_link::runCalls()
{
    for (;;) {
        Call next;
        {
            std::lock_guard lock(m_calls_lock);
            if (m_calls.empty() || m_window == nullptr)
                return;
            next = std::move(m_calls.front());
            m_calls.pop_front();
        }
        next.work(*m_window);
        if (next.done)
            next.done->set();
    }
}

void Score_window_link::sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    call([&](QelScoreWindow& window) { window.onWindowMessage(message, wParam, lParam); });
}

void Score_window_link::handOverOpen(const std::filesystem::path& path, bool takePending)
{
    call([&](QelScoreWindow& window) { window.documents().takeHandOver(path, takePending); });
}

QelWindowState Score_window_link::windowState() const
{
    QelWindowState state;
    call([&](QelScoreWindow& window) {
        state.hasDocument = window.hasDocument();
        state.pendingOpen = window.documents().hasPendingOpen();
        state.pristine = window.hasPristineDocument();
        if (window.document() != nullptr) {
            state.path = window.document()->file();
            state.documentId = window.document()->model().documentId();
        }
        if (const win::Window* frame = window.frameWindow()) {
            const win::Point at = frame->positionOnRoot();
            const win::Size size = frame->size();
            state.placement.showCommand = 1;
            state.placement.left = at.x;
            state.placement.top = at.y;
            state.placement.right = at.x + size.width;
            state.placement.bottom = at.y + size.height;
        }
    });
    return state;
}

bool Score_window_link::isOccupied() const
{
    const QelWindowState state = windowState();
    return state.hasDocument || state.pendingOpen;
}

bool Score_window_link::mergeScore(const Score_model& other)
{
    bool merged = false;
    call([&](QelScoreWindow& window) {
        // Only a window that shows a document of its own, with nothing
        // waiting, merges.
        if (window.hasDocument() && !window.hasPristineDocument() && !window.documents().hasPendingOpen())
            merged = window.mergeScore(other);
    });
    if (!merged)
        logMessage(kLogUI, u"The received score was not merged; it opens in a window of its own.");
    return merged;
}

Window_handle Score_window_link::frameWindow() const
{
    return m_frame.load();
}

bool Score_window_link::bringToFront()
{
    bool alive = false;
    call([&](QelScoreWindow& window) {
        if (win::Window* frame = window.frameWindow()) {
            frame->raise();
            frame->focus();
            alive = true;
        }
    });
    return alive;
}

QelMenu* Score_window_link::fileMenu()
{
    return onWindowThread() && m_window != nullptr ? m_window->fileMenuEditor() : nullptr;
}

void Score_window_link::updateFileMenu(std::function<void(QelMenu&)> work)
{
    callLater([work = std::move(work)](QelScoreWindow& window) {
        if (QelMenu* file = window.fileMenuEditor())
            work(*file);
    });
}

// ---------------------------------------------------------------- the thread

std::uint32_t QelAppCtl::windowThreadMain(const Window_thread_request& request)
{
    seedRandom();
    std::string error;
    std::unique_ptr<win::Display> display = win::Display::open(nullptr, error);
    if (!display) {
        logMessage(kLogErrors, u"Main window creation failed.");
        return 0;
    }
    setDialogThreadDisplay(display.get());
    Score_window_link* link = nullptr;
    int code = 0;
    {
        QelScoreWindow window;
        window.setFirstWindow(request.firstWindow);
        {
            auto owned = std::make_unique<Score_window_link>(window, *display);
            link = owned.get();
            m_window_threads->keepLink(std::move(owned));
        }
        window.setAppWindow(link);
        if (!window.onCreate(*display)) {
            logMessage(kLogErrors, u"Main window creation failed.");
        } else {
            link->attachFrame();
            window.frame().restorePlacement();
            registerWindow(link);
            // The newest window is the main one until another is activated.
            setMainWindow(link->frameWindow());

            const ustring shownPath = pathDisplayText(request.path);
            bool soundPack = isRezuFile(shownPath);
            if (soundPack)
                installSoundPack(shownPath);
            if (request.fromPending)
                window.openDocument(ustring(), true, false);
            else if (!request.path.empty() && !soundPack)
                openRequestedPath(window, request.path, request.untitled);
            else if (request.openOrNew)
                window.openDocument(ustring(), false, false);
            // The set-up above started the engine; a first window left empty
            // did not, and no later window waits for it.
            if (request.firstWindow)
                m_engine_start->abandon();
            // A document that could not open leaves an empty window the user
            // can still close; a screenshot run has nothing to take and ends.
            if (screenshotRequested() && !window.hasDocument()) {
                window.frame().endUnopenedScreenshotRun(shownPath);
            } else {
                window.showEmptyFrame();
                if (win::Window* frame = window.frameWindow())
                    frame->focus();
            }
            code = display->run();
        }
        unregisterWindow(link);
        link->detach();
    }
    setDialogThreadDisplay(nullptr);
    return static_cast<std::uint32_t>(code);
}
