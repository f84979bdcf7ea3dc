// The main loop: the main thread waits on the four events, the remote
// control's work, its own message queue and the window threads' end events,
// and turns each wake-up into window messages, a device reopen, a poll of the
// remote control or a new window thread.
#include "platform/farcon/farcon_wait.h"
#include "platform/threads.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_control.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_engine_start.h"
#include "ui-win32/app_control/app_hand_off.h"
#include "ui-win32/app_control/app_remote_control.h"
#include "ui-win32/app_control/app_thread_queue.h"
#include "ui-win32/app_control/app_window_set.h"
#include "ui-win32/app_control/app_window_threads.h"
#include "ui-win32/app_control/instance_handoff.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/document_recovery.h"
#include "ui-win32/application/qelappctl.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/cloud_library_client.h"
#include "util/dialog_presenter.h"
#include "util/log.h"
#include "util/path_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr char16_t kLoopCaption[] = u"Application";
constexpr char16_t kWaitFailedText[] = u"ERROR: Wait for multiple objects failed.";
constexpr char16_t kTooManyThreadsText[] = u"ERROR: Cannot create any more threads.";
constexpr char16_t kThreadFailedText[] = u"ERROR: Cannot create thread.";
constexpr char kWindowThreadName[] = "ScoreWindow";

// Wait slots: the four events, the remote control's work, the cloud
// library's timer, the queue, then one per window thread.
constexpr std::size_t kRemoteControlSlot = kAppEventCount;
constexpr std::size_t kCloudLibrarySlot = kAppEventCount + 1;
constexpr std::size_t kQueueSlot = kAppEventCount + 2;
constexpr std::size_t kFixedSlots = kAppEventCount + 3;
static_assert(kFixedSlots + kMaxWindowThreads <= platform::kMaxWaitEvents);

// Sleeps on the remote-control network's descriptors and sets the main loop's
// event when they have work, in place of a periodic poll; after each wake it
// waits for the main thread's poll, which takes the work off the descriptors.
class Remote_control_waiter {
public:
    Remote_control_waiter() = default;
    Remote_control_waiter(const Remote_control_waiter&) = delete;
    Remote_control_waiter& operator=(const Remote_control_waiter&) = delete;
    ~Remote_control_waiter() { stop(); }

    // Main thread. False when no thread could wait (the caller keeps its timer).
    bool start(platform::Event& due)
    {
        m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stop < 0)
            return false;
        const bool started = m_thread.start("RemoteControl", [this, &due]() -> std::uint32_t {
            while (Korvanta::Farcon::waitForWork(m_stop)) {
                due.set();
                m_polled.wait(platform::kWaitForever);
            }
            return 0;
        });
        if (!started) {
            ::close(m_stop);
            m_stop = -1;
        }
        return started;
    }

    // Main thread, after each poll of the remote control.
    void polled() { m_polled.set(); }

    void stop()
    {
        if (m_stop < 0)
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof(one));
        m_polled.set();
        m_thread.join(platform::kWaitForever);
        ::close(m_stop);
        m_stop = -1;
    }

private:
    platform::Thread m_thread;
    platform::Event m_polled{platform::EventReset::automatic, false};
    // Readable once the thread is to end.
    int m_stop = -1;
};

}  // namespace

std::uint32_t QelAppCtl::addWindowThread(const std::filesystem::path& path, std::int32_t showCommand, bool openOrNew,
                                         bool fromPending, bool firstWindow, bool untitled)
{
    if (m_window_threads->full()) {
        dialogPresenter().showMessageBox(kNoWindow, kTooManyThreadsText, kLoopCaption);
        return 0;
    }
    logMessage(kLogUI, u"Adding window thread for '%s'", pathDisplayText(path).c_str());

    Window_thread_request request;
    request.path = path;
    request.showCommand = showCommand;
    request.openOrNew = openOrNew;
    request.fromPending = fromPending;
    request.untitled = untitled;
    request.firstWindow = firstWindow;
    Window_thread_slot slot;
    slot.thread = std::make_unique<platform::Thread>();
    slot.ended = std::make_shared<platform::Event>(platform::EventReset::manual, false);
    auto body = m_window_threads->body();
    // Claimed before the thread runs: a window opened beside it waits for
    // the start even when its own setup comes first.
    if (firstWindow)
        m_engine_start->claim();
    const bool started =
        slot.thread->start(kWindowThreadName, [this, request, body, ended = slot.ended]() -> std::uint32_t {
            std::uint32_t code = 0;
            // No exception leaves the thread: the window's end still counts.
            try {
                code = body ? body(request) : windowThreadMain(request);
            } catch (const std::exception& error) {
                logMessage(kLogErrors, u"Window thread failed: %s", utf8StringToWide(error.what()).c_str());
            } catch (...) {
                logMessage(kLogErrors, u"Window thread failed.");
            }
            // A first window that ended before its start leaves no one waiting.
            if (request.firstWindow)
                m_engine_start->abandon();
            ended->set();
            return code;
        });
    if (!started) {
        if (firstWindow)
            m_engine_start->abandon();
        dialogPresenter().showMessageBox(kNoWindow, kThreadFailedText, productName());
        return 0;
    }
    const std::uint32_t id = slot.thread->id();
    m_window_threads->add(std::move(slot));
    return id;
}

int QelAppCtl::runMainLoop(bool firstWindow)
{
    Shell& shell = *m_shell;
    m_hand_off->startThread([this] { pollHandOffs(); });
    // Also when the remote control is off: it may start later from the
    // preferences, and until then the waiter sleeps.
    Remote_control_waiter remoteControl;
    if (remoteControl.start(m_remote_control->due()))
        m_remote_control->stopTimer();
    if (firstWindow) {
        addWindowThread(m_path_argument, 1, true, false, true);
        // A file named twice on the command line opens once.
        std::vector<std::filesystem::path> started{m_path_argument};
        for (const std::filesystem::path& path : m_further_paths) {
            const std::filesystem::path cleaned = pathWithoutDoubleQuotes(path);
            if (std::any_of(started.begin(), started.end(), [&](const std::filesystem::path& earlier) {
                    return pathsNameSameFile(pathWithoutDoubleQuotes(earlier), cleaned);
                }))
                continue;
            started.push_back(path);
            addWindowThread(path, 1, true, false, false);
        }
    }

    int exitCode = 0;
    std::vector<platform::Event*> handles;
    while (m_window_threads->size() != 0) {
        handles.clear();
        for (const auto& event : shell.events)
            handles.push_back(event.get());
        handles.push_back(&m_remote_control->due());
        // Never set when the timer could not be armed.
        handles.push_back(&shell.cloudIdle.due());
        handles.push_back(&m_queue->signal());
        m_window_threads->appendEndEvents(handles);
        const int result = platform::waitAny(handles.data(), handles.size(), platform::kWaitForever);
        if (result < 0) {
            dialogPresenter().showMessageBox(kNoWindow, kWaitFailedText, kLoopCaption);
            // The windows still run: they end first, then the shut-down.
            m_window_threads->joinAll();
            exitCode = 1;
            break;
        }
        const auto slot = static_cast<std::size_t>(result);
        if (slot == kAppEventPosition) {
            postToAllWindows(kMsgPlayPosition, 0, 0);
        } else if (slot == kAppEventRefresh) {
            postToAllWindows(kMsgPlaybackState, 0, 0);
        } else if (slot == kAppEventDeviceReset) {
            reopenAudioDevice();
        } else if (slot == kAppEventMidiInput) {
            routeMidiInput();
        } else if (slot == kRemoteControlSlot) {
            pollRemoteControl();
            remoteControl.polled();
        } else if (slot == kCloudLibrarySlot) {
            CloudLibraryClient::idle();
        } else if (slot == kQueueSlot) {
            // Several posts before the wake count once: take all of them.
            QelThreadMessage message;
            while (takeThreadMessage(message))
                handleThreadMessage(message);
        } else {
            const std::size_t index = slot - kFixedSlots;
            m_window_threads->removeEnded(index);
            logMessage(kLogThreading, u"Window thread removed, event count now %d",
                       static_cast<int>(kFixedSlots + m_window_threads->size()));
        }
    }

    m_hand_off->stopThread();
    return exitCode;
}

void QelAppCtl::handleThreadMessage(const QelThreadMessage& message)
{
    switch (message.message) {
    case kMsgOpenHandedOffPath: {
        bringMainWindowToFront();
        const ustring path = readHandOffPath();
        if (!path.empty())
            openFile(pathFromWide(path), nullptr, false);
        break;
    }
    case kMsgBringToFront:
        bringMainWindowToFront();
        break;
    case kMsgOpenInNewWindow:
        // The path's bytes; a sender that gives only text gives its UTF-8.
        addWindowThread(message.path.empty() ? pathFromWide(message.text) : message.path, 1, true,
                        (message.wParam & kNewWindowPending) != 0, false, (message.wParam & kNewWindowUntitled) != 0);
        break;
    case kMsgReopenRecoverable:
        reopenRecoverableDocuments();
        break;
    case kMsgCloudLibraryIdle:
        CloudLibraryClient::idle();
        break;
    default:
        // The main thread dispatches nothing to windows.
        break;
    }
}

void QelAppCtl::reopenRecoverableDocuments()
{
    std::vector<std::uint32_t> numbers;
    recoverableDocuments(numbers);
    for (const std::uint32_t number : numbers) {
        // Offered once, whatever follows.
        setDocumentRefState(number, false, false);
        ustring path;
        if (recoverDocument(number, path))
            openFile(path, nullptr, false);
    }
}

void QelAppCtl::routeMidiInput()
{
    Window_handle target = mainWindow();
    if (const Ply_control* dispatcher = getDispatcher(); dispatcher != nullptr && dispatcher->isPlaying()) {
        const std::int32_t playing = dispatcher->playingDocument();
        for (QelAppWindow* window : m_windows->snapshot())
            if (const QelWindowState state = window->windowState(); state.hasDocument && state.documentId == playing) {
                if (window->frameWindow() != kNoWindow)
                    target = window->frameWindow();
                break;
            }
    }
    for (QelAppWindow* window : m_windows->snapshot())
        if (target != kNoWindow && window->frameWindow() == target) {
            window->postMessage(kMsgMidiInputWaits, 0, 0);
            return;
        }
    if (QelAppWindow* window = m_windows->mainEntry())
        window->postMessage(kMsgMidiInputWaits, 0, 0);
}

void QelAppCtl::postToMainThread(const QelThreadMessage& message)
{
    m_queue->post(message);
}
