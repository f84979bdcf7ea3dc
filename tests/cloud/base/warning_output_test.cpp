// Warning and debug output, and the log event broadcaster they report through.
#include "cloud/base/file_system.h"
#include "cloud/base/log_event_broadcaster.h"
#include "cloud/base/warning_output.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"
#include "tests/support/platform/debug_output_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace warning_output_test {

using namespace Zyn;

using cloud_test::narrow;

using Recorder = cloud_test::EventRecorder;
using cloud_test::Listening;

// Sets TZ for one test and puts the old value back.
class TimeZone {
public:
    // Copies the old value into a string at once, since setenv may invalidate the pointer getenv
    // returned. m_had keeps a variable that was unset apart from one set to empty text.
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library takes up the changed TZ at this call.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

// Its address serves as a handle inside this program; the body does not matter.
void marker() {}

TEST(CloudWarningOutput, CutsLongTextTo4095InBothOutputs)
{
    const std::string longText(5000, 'x');
    test_support::Debug_output_capture capture;
    debugPrint("%s", longText.c_str());
    EXPECT_EQ(capture.lastWrite(), std::string(4095, 'x'));

    Recorder recorder;
    // Declared after the recorder, so it unregisters before the recorder is destroyed.
    const Listening listening(recorder);
    reportWarning("%s", longText.c_str());
    const std::string debugLine = capture.lastWrite();
    // The 13-character prefix counts towards the limit, which leaves 4082 of the x's; the event
    // has no prefix and carries 4095.
    EXPECT_EQ(debugLine.size(), 4095u);
    EXPECT_EQ(debugLine.substr(0, 13), "### Warning: ");
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(narrow(recorder.events[0].message), std::string(4095, 'x'));
}

TEST(CloudWarningOutput, TrailingNewlinesReachTheDebuggerButNotTheEvent)
{
    setHostModuleHandle(reinterpret_cast<std::uint64_t>(&marker));
    test_support::Debug_output_capture capture;
    Recorder recorder;
    const Listening listening(recorder);
    reportWarning("%d files skipped\n\n", 3);
    // Reset before the checks, because a failed ASSERT leaves the function at once and would leave
    // the handle set for later tests.
    setHostModuleHandle(0);

    EXPECT_EQ(capture.text(), "### Warning: 3 files skipped\n\n");
    EXPECT_EQ(capture.writeCount(), 1);
    ASSERT_EQ(recorder.events.size(), 1u);
    const AlertEvent& event = recorder.events[0];
    EXPECT_EQ(narrow(event.message), "3 files skipped");
    EXPECT_EQ(event.severity, AlertSeverity::warning);
    // The module holding the recorded handle: this test program, without extension.
    EXPECT_EQ(narrow(event.module), "cloud_base_tests");
    EXPECT_TRUE(event.hasTime());
}

TEST(CloudLogEventBroadcaster, FillsAnUnsetTimeWithTheLocalTimeAndKeepsAnyOther)
{
    // In POSIX zone texts the sign is reversed, so -5:30 means ahead of UTC. The offset is fixed,
    // with no daylight saving time to shift the sum below.
    const TimeZone zone("SCR-5:30");
    Recorder recorder;
    const Listening listening(recorder);

    AlertEvent unset(String("unset"), AlertSeverity::info);
    AlertEvent halfSecond(String("half"), AlertSeverity::info);
    // Milliseconds alone do not count as a time: the broadcaster must fill this event like the
    // unset one.
    halfSecond.time.millisecond = 500;
    AlertEvent given(String("given"), AlertSeverity::error);
    given.time = DateTime{2017, 3, 4, 5, 6, 7, 8};

    // The clock is read on both sides of the reports, which brackets the times filled in between.
    const std::time_t before = std::time(nullptr);
    getLogEventBroadcaster()->reportEvent(unset);
    getLogEventBroadcaster()->reportEvent(halfSecond);
    getLogEventBroadcaster()->reportEvent(given);
    const std::time_t after = std::time(nullptr);

    ASSERT_EQ(recorder.events.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const DateTime& time = recorder.events[i].time;
        // timegm reads the fields as UTC, so the 19800 seconds of the zone are taken off
        // afterwards. tm_year counts from 1900 and tm_mon from 0, unlike DateTime.
        std::tm fields{};
        fields.tm_year = time.year - 1900;
        fields.tm_mon = time.month - 1;
        fields.tm_mday = time.day;
        fields.tm_hour = time.hour;
        fields.tm_min = time.minute;
        fields.tm_sec = time.second;
        // Local time 5:30 ahead of UTC.
        const std::time_t utc = timegm(&fields) - (5 * 3600 + 30 * 60);
        EXPECT_GE(utc, before) << i;
        EXPECT_LE(utc, after) << i;
    }
    const DateTime& kept = recorder.events[2].time;
    EXPECT_EQ(kept.year, 2017);
    EXPECT_EQ(kept.second, 7);
    EXPECT_EQ(kept.millisecond, 8);
    EXPECT_EQ(narrow(recorder.events[2].message), "given");
    // The caller's record is not changed.
    EXPECT_FALSE(unset.hasTime());
}

TEST(CloudLogEventBroadcaster, ListenersAddedTwiceHearTwiceAndLeaveOneAtATime)
{
    ILogEventBroadcaster* broadcaster = getLogEventBroadcaster();
    const AlertEvent event(String("tick"), AlertSeverity::info);
    // No listeners: nothing happens, nothing fails.
    EXPECT_EQ(broadcaster->reportEvent(event), kResultOk);

    Recorder twice;
    Recorder once;
    Recorder absent;
    // Registrations are not merged: twice holds two and hears the event twice.
    broadcaster->addListener(&twice);
    broadcaster->addListener(&once);
    broadcaster->addListener(&twice);
    broadcaster->reportEvent(event);
    EXPECT_EQ(twice.events.size(), 2u);
    EXPECT_EQ(once.events.size(), 1u);

    // Takes away one of the two registrations, so the next event adds one to each count: 3 and 2.
    broadcaster->removeListener(&twice);
    // Removing a listener that was not added changes nothing.
    broadcaster->removeListener(&absent);
    broadcaster->reportEvent(event);
    EXPECT_EQ(twice.events.size(), 3u);
    EXPECT_EQ(once.events.size(), 2u);
    EXPECT_TRUE(absent.events.empty());

    // Leaves none of these listeners behind: the recorders are locals, and the broadcaster would
    // keep pointers to them after the test.
    broadcaster->removeListener(&twice);
    broadcaster->removeListener(&once);
    broadcaster->reportEvent(event);
    EXPECT_EQ(twice.events.size(), 3u);
    EXPECT_EQ(once.events.size(), 2u);

    void* sink = nullptr;
    ASSERT_EQ(broadcaster->queryInterface(kIidEventSink, &sink), kResultOk);
    void* same = nullptr;
    ASSERT_EQ(broadcaster->queryInterface(kIidLogEventBroadcaster, &same), kResultOk);
    EXPECT_EQ(sink, same);
    // One release for each successful queryInterface, which hands out a counted reference.
    broadcaster->release();
    broadcaster->release();
}

}  // namespace warning_output_test
