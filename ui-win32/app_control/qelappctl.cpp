/*
 * Ties the program's subsystems to one application object, which passes calls on to parts it owns,
 * such as the window set, the thread queue and the hand-off. Work reaches the main loop in two
 * ways: a signal call sets one of the shell's events, and a post puts a message where
 * takeThreadMessage() can fetch it. Playback code comes in through Shell_app_signals and other
 * code through Shell_services; both forward to the same object. The constructor records its thread
 * as the main one, and the destructor withdraws the global pointers before the parts behind them
 * go.
 */
#include "ui-win32/application/qelappctl.h"

#include "app/app_engine.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "score/model/score_model.h"
#include "ui-win32/app_control/qelappctl_windows.h"

#include "text/text_convert.h"
#include "ui-products/ui_product_scrivo.h"
#include "ui-products/ui_products.h"
#include "ui-win32/app_control/app_engine_start.h"
#include "ui-win32/app_control/app_hand_off.h"
#include "ui-win32/app_control/app_hives.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/app_pending_documents.h"
#include "ui-win32/app_control/app_remote_control.h"
#include "ui-win32/app_control/app_thread_queue.h"
#include "ui-win32/app_control/app_window_set.h"
#include "ui-win32/app_control/app_window_threads.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/document_recovery.h"
#include "ui-win32/application/usage_history.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/video/qelvideothread.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/prefs/app_preferences.h"
#include "util/app_messages.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cmath>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The kernel's thread id, widened so that it can be kept and compared as a plain number.
std::uint64_t currentThread()
{
    return static_cast<std::uint64_t>(::gettid());
}

}  // namespace

// ---------------------------------------------------------------- helpers

bool osIsXPOrLater(std::int32_t major, std::int32_t minor)
{
    return major > 5 || (major == 5 && minor == 1);
}

bool osIsVistaOrLater(std::int32_t major, std::int32_t)
{
    // The minor number plays no part: 6.0 passes, 5.1 does not.
    return major > 5;
}

bool osIsWindows8OrLater(std::int32_t major, std::int32_t minor)
{
    return major >= 6 && minor >= 2;
}

ustring linuxVersionText()
{
    struct utsname name {};
    ustring text = u"Linux ";
    // When uname() fails the text stays at the bare system name, so callers get a non-empty string
    // either way.
    if (uname(&name) == 0)
        text += utf8StringToWide(name.release);
    return text;
}

// Dots per inch from a screen's pixel and millimetre widths, rounded to a whole number. 1920
// pixels over 508 mm give 1920 * 25.4 / 508 = 96; 2560 over 597 mm give 108.9, so 109.
float screenDpi(std::int32_t widthPixels, std::int32_t widthMillimetres)
{
    // A width of zero or less would divide by zero or give a meaningless density, so the reference
    // density stands in.
    if (widthPixels <= 0 || widthMillimetres <= 0)
        return kReferenceDpi;
    return std::round(float(widthPixels) * 25.4f / float(widthMillimetres));
}

// ---------------------------------------------------------------- services

ustring Shell_services::applicationTitle() const
{
    const ustring name = m_app.productName();
    // The product name can still be empty, and a title must not be.
    return name.empty() ? ustring(u"Scrivo") : name;
}

Window_handle Shell_services::mainWindow() const
{
    return m_app.mainWindow();
}

void Shell_services::postToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second)
{
    m_app.postToAllWindows(message, first, second);
}

bool Shell_services::runElevatedCommands(std::vector<ustring> pieces, ustring& errorText)
{
    return m_app.runElevatedCommandLine(pieces, errorText);
}

void Shell_services::openFileFilters(unit_vector& out) const
{
    // The leading :: picks the free function; without it the name would find this member instead.
    // The same holds in sharingServiceClientId().
    out = wideToUnits(::openFileFilters());
}

ustring Shell_services::programFolder() const
{
    return appPaths().programDir;
}

ustring Shell_services::sharingServiceClientId() const
{
    return ::sharingServiceClientId();
}

ustring Shell_services::supportFolder() const
{
    return appPaths().supportDir;
}

ustring Shell_services::userDataFolder() const
{
    return appPaths().userDataDir;
}

// ---------------------------------------------------------------- signals

namespace {

// The playback side's way to the application object. It keeps only a reference, so it must be
// unregistered before that object ends; ~QelAppCtl() does so.
class Shell_app_signals final : public Ply_app_signals {
public:
    explicit Shell_app_signals(QelAppCtl& app) : m_app(app) {}
    // Turns an event index into the matching signal call; an index without a case is ignored.
    void setEvent(std::int32_t index) override
    {
        switch (index) {
        case kAppEventPosition:
            m_app.signalPositionEvent();
            break;
        case kAppEventRefresh:
            m_app.signalRefreshEvent();
            break;
        case kAppEventDeviceReset:
            m_app.signalDeviceEvent();
            break;
        case kAppEventMidiInput:
            m_app.signalMidiInputEvent();
            break;
        default:
            break;
        }
    }
    void postThreadMessage(std::uint32_t id, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        m_app.postToMainThread(id, wparam, lparam);
    }
    void postWindowMessage(std::uint32_t id, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        m_app.postToAllWindows(id, wparam, lparam);
    }
    // The screen saver is not tracked: the state reads 0 whatever was set before.
    std::int32_t screenSaverState() override { return 0; }
    void setScreenSaverState(std::int32_t) override {}

private:
    QelAppCtl& m_app;
};

}  // namespace

// Runs while QelAppCtl is still being constructed. The signals object only stores the reference
// here, and must not call through it yet.
QelAppCtl::Shell::Shell(QelAppCtl& app) : services(app), signals(std::make_unique<Shell_app_signals>(app))
{
    // Every wait slot holds an event from the start: an empty one would fail
    // the main loop's wait at once.
    for (auto& event : events)
        event = std::make_unique<platform::Event>(platform::EventReset::automatic, false);
}

QelAppCtl::Shell::~Shell() = default;

// ---------------------------------------------------------------- the object

QelAppCtl::QelAppCtl()
    : m_main_thread_id(currentThread()), m_windows(std::make_unique<App_window_set>()),
      m_window_threads(std::make_unique<App_window_threads>()), m_queue(std::make_unique<App_thread_queue>()),
      m_hand_off(std::make_unique<App_hand_off>()), m_remote_control(std::make_unique<App_remote_control>()),
      m_pending(std::make_unique<App_pending_documents>()), m_hives(std::make_unique<App_hives>()),
      m_engine_start(std::make_unique<App_engine_start>()), m_shell(std::make_unique<Shell>(*this))
{
    recentDocuments().locked()->setMaxEntries(kRecentDocumentsAtConstruction);
    // Every editing state made from now on gets the note-entry controller.
    registerMidiInputMaker();
}

QelAppCtl::~QelAppCtl()
{
    // The global pointer leads into m_shell, which is destroyed after this body, so it has to be
    // cleared first. The comparison leaves a signals object that someone else registered in place.
    if (appSignals() == m_shell->signals.get())
        registerAppSignals(nullptr);
    if (m_shell->servicesRegistered)
        setAppServices(nullptr);
    if (instance() == this)
        setInstance(nullptr);
}

ustring QelAppCtl::shippedScoresTitle() const
{
    return shippedScoresMenuTitle();
}

ustring QelAppCtl::productName() const
{
    return m_product_name;
}

bool QelAppCtl::isXPOrLater() const
{
    return osIsXPOrLater(m_os_major, m_os_minor);
}

bool QelAppCtl::isVistaOrLater() const
{
    return osIsVistaOrLater(m_os_major, m_os_minor);
}

bool QelAppCtl::isWindows8OrLater() const
{
    return osIsWindows8OrLater(m_os_major, m_os_minor);
}

float QelAppCtl::dpiScaleForWindow(Window_handle) const
{
    // A ratio to the reference density: a screen at twice kReferenceDpi gives 2.0. The window is
    // not looked at, so all windows share one scale.
    return m_shell->screenDpi / kReferenceDpi;
}

float QelAppCtl::monitorDpiForWindow(Window_handle) const
{
    return m_shell->screenDpi;
}

bool QelAppCtl::hasIntegratedPen() const
{
    return platform::window::anyPenDevicePresent();
}

ustring QelAppCtl::osVersionText() const
{
    return linuxVersionText();
}

bool QelAppCtl::isMainThread() const
{
    // Compares with the id taken in the constructor, so the object has to be created on the thread
    // that runs the main loop.
    return currentThread() == m_main_thread_id;
}

Locked_preferences QelAppCtl::preferences()
{
    return lockedAppPreferences();
}

bool QelAppCtl::hasRecoverableDocuments()
{
    // Without the :: this would call itself without end.
    return ::hasRecoverableDocuments();
}

void QelAppCtl::registerWindow(QelAppWindow* window)
{
    // The menus are rebuilt only when the set took the window; the new window then gets its recent
    // list along with the others.
    if (m_windows->add(window))
        rebuildRecentMenus();
}

void QelAppCtl::unregisterWindow(QelAppWindow* window)
{
    m_windows->remove(window);
}

std::size_t QelAppCtl::windowCount() const
{
    return m_windows->size();
}

std::size_t QelAppCtl::occupiedWindowCount() const
{
    std::size_t count = 0;
    for (QelAppWindow* window : m_windows->snapshot())
        if (window->isOccupied())
            ++count;
    return count;
}

void QelAppCtl::setMainWindow(Window_handle window)
{
    m_windows->setMainWindow(window);
}

Window_handle QelAppCtl::mainWindow() const
{
    return m_windows->mainWindow();
}

void QelAppCtl::rebuildRecentMenus()
{
    const Qel_recent_documents list = recentDocuments().copy();
    // The list is copied once and captured by value, so the windows show the same entries and a
    // callback does not depend on this function's locals.
    for (QelAppWindow* window : m_windows->snapshot())
        window->updateFileMenu([list](QelMenu& file) { fillRecentMenu(file, list); });
}

void QelAppCtl::clearRecentDocuments()
{
    // The emptied list is copied out inside the inner block, so the list's lock is released before
    // the registry is written and before rebuildRecentMenus() reads the list again.
    Qel_recent_documents emptied;
    {
        const Locked_recent_documents recent = recentDocuments().locked();
        recent->clear();
        emptied = *recent;
    }
    m_hives->withUser([&](platform::RegistryHive& user) {
        if (emptied.writeToRegistry(user, registryRoot()))
            user.save();
    });
    rebuildRecentMenus();
}

// Sets message only when it answers false. Running print jobs are the one obstacle checked here.
bool QelAppCtl::canExit(ustring& message)
{
    // A print job prints its own copy of a document on its thread.
    if (runningPrintJobCount() == 0)
        return true;
    message = translate(u"The application can't exit because print jobs are still running.", "qelappctl");
    return false;
}

void QelAppCtl::stopPlayingInAllWindows()
{
    for (QelAppWindow* window : m_windows->snapshot())
        window->sendMessage(kMsgStopPlaying, 0, 0);
}

void QelAppCtl::lastWindowClosing()
{
    if (Ply_midi_in* input = getMidiInput())
        input->closeDevices();
    // The preferences lock lasts to the end of this condition and is released before
    // sendHistory(), so sending does not hold up other users of the preferences.
    if (!lockedAppPreferences()->m_usage_history || !hasHistoryToSend())
        return;
    // Files that did not reach the collection stay for the next time.
    if (sendHistory())
        deleteHistoryFiles();
}

// Without a running video thread the message is dropped silently.
void QelAppCtl::postToVideoThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    if (m_shell->videoThread)
        m_shell->videoThread->post(message, std::intptr_t(wParam), std::intptr_t(lParam));
}

void QelAppCtl::startVideoThread()
{
    auto thread = std::make_unique<QelVideoThread>();
    if (thread->start()) {
        // Stored only after a successful start, so postToVideoThread() does not post to a thread
        // that failed to start.
        m_shell->videoThread = std::move(thread);
        return;
    }
    const char16_t* text = u"ERROR: Cannot create video thread.";
    logMessage(1, u"%s", text);
    // Nobody answers a box in a screenshot run.
    if (!screenshotRequested())
        showMessageText(text);
}

void QelAppCtl::postToMainThread(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    QelThreadMessage queued;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    postToMainThread(queued);
}

bool QelAppCtl::takeThreadMessage(QelThreadMessage& out)
{
    return m_queue->take(out);
}

void QelAppCtl::postToAllWindows(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    for (QelAppWindow* window : m_windows->snapshot())
        window->postMessage(message, wParam, lParam);
}

namespace {

// Tolerates an empty slot. The events reset automatically, so several signals before the loop
// wakes count as one; the woken code must handle all that is pending.
void setEvent(const std::unique_ptr<platform::Event>& event)
{
    if (event)
        event->set();
}

}  // namespace

// The four signal calls use fixed slots 0 to 3 of the shell's events. Code that waits on the array
// has to keep to the same order.
void QelAppCtl::signalPositionEvent()
{
    setEvent(m_shell->events[0]);
}

void QelAppCtl::signalRefreshEvent()
{
    setEvent(m_shell->events[1]);
}

void QelAppCtl::signalDeviceEvent()
{
    setEvent(m_shell->events[2]);
}

void QelAppCtl::signalMidiInputEvent()
{
    setEvent(m_shell->events[3]);
}

bool QelAppCtl::isInstallingSoundPack() const
{
    return m_installing_sound_pack.load();
}

// ---------------------------------------------------------------- hand-over

void QelAppCtl::pollHandOffs()
{
    m_hand_off->poll([this](Hand_off_message&& message) {
        // The path goes into the queue before its message is posted, so it is there when the main
        // loop handles the message and calls readHandOffPath(). Moving the path out leaves the
        // message number intact for the post below.
        if (message.message == kMsgOpenHandedOffPath)
            m_queue->pushHandedPath(std::move(message.path));
        postToMainThread(message.message, 0, 0);
    });
}

ustring QelAppCtl::readHandOffPath()
{
    return m_queue->takeHandedPath();
}

void QelAppCtl::bringMainWindowToFront()
{
    // Does nothing while there is no main window entry.
    if (QelAppWindow* window = m_windows->mainEntry())
        window->bringToFront();
}
