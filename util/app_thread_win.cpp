/*
 * Runs a worker thread through one fixed sequence: onThreadStart, then run, then cleanup, with
 * start() blocked until the first of these has answered. Owner and worker talk through the events
 * start() creates; runIntervalLoop waits on stop, wake, message and a timer and turns them into
 * the end of the loop, onWake, onMessage or the next runOnce. The bail-out flag is shared by the
 * whole process, and the loop looks at it at the top of each pass.
 */
#include "util/app_thread_win.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstring>

namespace {

std::atomic<bool> g_bailOut{false};

constexpr std::size_t kTraceLineUnits = 500;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr std::size_t kErrorTextBytes = 256;

}  // namespace

void setThreadBailOut()
{
    g_bailOut.store(true, std::memory_order_relaxed);
}

bool isThreadBailOut()
{
    return g_bailOut.load(std::memory_order_relaxed);
}

ustring systemErrorText(std::uint32_t code)
{
    char buffer[kErrorTextBytes] = {};
    // The GNU strerror_r answers a text that may or may not be the buffer.
    const char* text = strerror_r(int(code), buffer, sizeof buffer);
    if (text == nullptr || text[0] == 0)
        return u"(No error message found)";
    return utf8StringToWide(text);
}

App_thread_win::App_thread_win() = default;

App_thread_win::~App_thread_win() = default;

std::uint32_t App_thread_win::runOnce()
{
    return 0;
}

void App_thread_win::onWake() {}

void App_thread_win::onMessage() {}

bool App_thread_win::start(const char16_t* name)
{
    // A second start while the thread runs is refused and leaves its events, name and error text
    // alone.
    if (m_thread != nullptr && m_thread->isStarted() && !m_thread->hasEnded())
        return false;
    m_counter_frequency = platform::performanceFrequency();

    std::memset(m_name, 0, sizeof m_name);
    // The copy stops at 31 units, so the last zero from memset remains: a name of 40 units keeps
    // its first 31.
    for (std::size_t i = 0; name != nullptr && i + 1 < kNameCapacity && name[i] != 0; ++i)
        m_name[i] = name[i];

    // New events for each start, so a stop or wake signalled to an earlier run does not carry over
    // into this one.
    m_started_event = std::make_unique<platform::Event>();
    m_stop_event = std::make_unique<platform::Event>();
    m_wake_event = std::make_unique<platform::Event>();
    m_message_event = std::make_unique<platform::Event>();

    m_thread = std::make_unique<platform::Thread>();
    if (!m_thread->start(toUtf8(m_name), [this] { return threadEntry(this); })) {
        m_error_text = systemErrorText(std::uint32_t(m_thread->startError()));
        // Without a thread object a later start is not refused and stop has nothing to join.
        m_thread.reset();
        return false;
    }
    m_thread_id.store(m_thread->id(), std::memory_order_relaxed);
    // The thread stores the start result before it sets the event.
    m_started_event->wait(platform::kWaitForever);
    return m_start_result;
}

std::uint32_t App_thread_win::threadEntry(App_thread_win* self)
{
    // The worker stores its id too, because start() may not have done so yet when the log line
    // below reads it.
    self->m_thread_id.store(platform::currentThreadId(), std::memory_order_relaxed);
    logMessage(kLogThreading, u"Thread started: %s, ID %d", self->m_name, int(self->threadId()));
    self->m_start_result = self->onThreadStart();
    if (!self->m_start_result) {
        // Cleanup comes before the event, so it has finished by the time start() returns false.
        self->cleanup();
        self->m_started_event->set();
        return 1;
    }
    self->m_started_event->set();
    self->run();
    logMessage(kLogThreading, u"Thread cleanup: %s", self->m_name);
    self->cleanup();
    logMessage(kLogThreading, u"Thread leaving: %s", self->m_name);
    return 0;
}

bool App_thread_win::runIntervalLoop()
{
    platform::Event timerEvent;
    platform::OneShotTimer timer;
    // Order matters: when several are set, the first wins.
    platform::Event* waitSet[] = {m_stop_event.get(), m_wake_event.get(), m_message_event.get(), &timerEvent};
    constexpr int kStopIndex = 0;
    constexpr int kWakeIndex = 1;
    constexpr int kMessageIndex = 2;

    std::uint32_t pass = 0;
    bool havePrevious = false;
    std::uint32_t previousStart = 0;
    std::uint32_t previousInterval = 0;
    for (;;) {
        if (isThreadBailOut()) {
            logMessage(kLogErrors, u"Thread bailing: %s", m_name);
            return true;
        }
        const std::uint32_t passStart = platform::millisecondClock();
        if (!havePrevious) {
            previousStart = passStart;
            havePrevious = true;
        }
        if (m_trace.load(std::memory_order_relaxed)) {
            // Compares the interval the last pass asked for with the time between the two starts,
            // runOnce included: 20 ms asked and 23 ms measured log as 0.02, 0.023 and 0.003.
            const double requested = previousInterval / kMillisecondsPerSecond;
            const double waited = std::uint32_t(passStart - previousStart) / kMillisecondsPerSecond;
            char16_t line[kTraceLineUnits];
            formatWide(line, kTraceLineUnits, kFormatTruncate,
                       u"%s interval call %4u, requested:%g, waited:%g, diff:%g", m_name, unsigned(pass), requested,
                       waited, waited - requested);
            logMessage(kLogThreading, u"%s", line);
        }

        const std::uint32_t interval = runOnce();
        // Unsigned differences stay right across the clock's wrap.
        const std::uint32_t elapsed = platform::millisecondClock() - passStart;
        bool stopped = false;
        // When runOnce asks for 20 ms after working 5, the wait is 15; after working 20 or more,
        // the next pass follows without a wait. A wake or message ends the wait early, and the
        // next pass then starts at once.
        if (elapsed < interval) {
            if (!timer.arm(interval - elapsed, timerEvent))
                return false;
            const int which = platform::waitAny(waitSet, 4, platform::kWaitForever);
            timer.cancel();
            // A timer that fired while another event ended the wait must not
            // end the next wait early.
            timerEvent.reset();
            if (which == kStopIndex)
                stopped = true;
            else if (which == kWakeIndex)
                onWake();
            else if (which == kMessageIndex)
                onMessage();
        } else {
            // An overrunning pass does not wait, but it still looks at the
            // stop event, or stop would hang while runOnce overruns.
            stopped = m_stop_event->wait(0);
        }
        ++pass;
        previousStart = passStart;
        previousInterval = interval;
        if (stopped)
            return true;
    }
}

void App_thread_win::wake()
{
    if (m_wake_event != nullptr)
        m_wake_event->set();
}

void App_thread_win::stop()
{
    if (m_stop_event == nullptr)
        return;
    // The event comes first, then the join: a run that does not react to the stop event keeps the
    // owner waiting here.
    m_stop_event->set();
    if (m_thread != nullptr)
        m_thread->join(platform::kWaitForever);
}

void App_thread_win::raiseToZuvAudio()
{
    platform::setCurrentThreadPriority(platform::ThreadPriority::highest);
    if (platform::requestRealtimeClass(platform::kAudioTaskName, platform::RealtimeLevel::normal) != 0)
        logMessage(kLogErrors, u"Error calling AvSetMmThreadCharacteristicsW()");
}

void App_thread_win::raiseToAboveNormal()
{
    platform::setCurrentThreadPriority(platform::ThreadPriority::aboveNormal);
}
