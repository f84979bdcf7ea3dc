/*
 * Drives the cloud client against a recording stub library and compares the text of the calls the
 * stub received. Taking the record also empties it, so a check sees what happened since the
 * previous take. The tests cover a missing manager, the normal start, idle and stop, and a
 * restart.
 */
#include "ui/services/cloud_library_client.h"

#include "platform/crash_log.h"
#include "text/ustring.h"

#include "tests/ui/services/cloud_stub_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string takeCalls()
{
    return cloud_stub::takeCalls(CLOUD_STUB_LIBRARY);
}

// Never dereferenced; the stub just prints it, which gives the 0x1234 expected below.
void* const kContext = reinterpret_cast<void*>(0x1234);

// The client is process-wide: each test leaves it stopped, with the stub
// as its library.
class CloudLibraryClientTest : public ::testing::Test {
protected:
    void SetUp() override { CloudLibraryClient::setLibraryFile(CLOUD_STUB_LIBRARY); }
    void TearDown() override
    {
        CloudLibraryClient::stop();
        CloudLibraryClient::setLibraryFile(CLOUD_STUB_LIBRARY);
        // Comes after stop, so that the terminate it records does not leak into the next test.
        takeCalls();
    }
};

TEST_F(CloudLibraryClientTest, WithoutAManagerNothingIsCalled)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"not started", CLOUD_STUB_LIBRARY},
        {"no such library", "/nonexistent/libKorvantaCloud.so"},
        {"library without the entry point", CLOUD_STUB_NO_ENTRY_LIBRARY},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        CloudLibraryClient::setLibraryFile(entry.file);
        // The first case names a working library, so starting it would reach a manager. Comparing
        // with a std::string compares the text, not the pointers.
        if (entry.file != std::string(CLOUD_STUB_LIBRARY))
            CloudLibraryClient::start(kContext);
        CloudLibraryClient::idle();
        CloudLibraryClient::stop();
        const std::string calls = takeCalls();
        // The record is empty if an earlier test has loaded the stub, as it stays loaded after
        // stop; otherwise it reads "(not loaded)".
        EXPECT_TRUE(calls.empty() || calls == "(not loaded)") << calls;
    }
    // Two starts without a manager: one line in the log.
    int missing = 0;
    for (const auto& entry : platform::CrashLog::instance().entries())
        missing += entry.text.find(u"The cloud library is not available") != ustring::npos ? 1 : 0;
    EXPECT_EQ(missing, 1);
    // A later start with the library there finds the manager.
    CloudLibraryClient::setLibraryFile(CLOUD_STUB_LIBRARY);
    CloudLibraryClient::start(kContext);
    EXPECT_NE(takeCalls().find("initialize"), std::string::npos);
}

TEST_F(CloudLibraryClientTest, StartsIdlesAndStopsThroughTheNamedSlotsOnly)
{
    CloudLibraryClient::start(kContext);
    const std::string started = takeCalls();
    // The search is case-sensitive, so it finds "observer1" and not "setObserver". The number is
    // cut off because it depends on how many observers the stub has seen.
    EXPECT_EQ(started.substr(0, started.rfind("observer")),
              "initialize 0x1234;setApplicationIdentity SCRIVO null;setObserver ");
    // Searching from setObserver skips the null of the identity call.
    EXPECT_EQ(started.find("null;", started.rfind("setObserver")), std::string::npos) << started;
    CloudLibraryClient::idle();
    CloudLibraryClient::idle();
    EXPECT_EQ(takeCalls(), "idle;idle;");
    CloudLibraryClient::stop();
    CloudLibraryClient::stop();
    CloudLibraryClient::idle();
    EXPECT_EQ(takeCalls(), "terminate;");
}

TEST_F(CloudLibraryClientTest, ASecondStartKeepsTheObserverAndARestartMakesANewOne)
{
    CloudLibraryClient::start(kContext);
    const std::string first = takeCalls();
    const std::string firstObserver = first.substr(first.rfind("setObserver "));
    CloudLibraryClient::start(kContext);
    EXPECT_EQ(takeCalls(), "");
    // The stub's idle calls back into the observer, so the first one must still be alive after the
    // second start.
    CloudLibraryClient::idle();
    EXPECT_EQ(takeCalls(), "idle;");

    CloudLibraryClient::stop();
    CloudLibraryClient::start(kContext);
    const std::string again = takeCalls();
    // rfind from position 0 is a prefix test. The record opens with terminate because it was not
    // taken after stop.
    ASSERT_EQ(again.rfind("terminate;initialize 0x1234;setApplicationIdentity SCRIVO null;setObserver ", 0), 0u)
        << again;
    // The stub names observers by address, so a different name means an address it had not seen.
    EXPECT_NE(again.substr(again.rfind("setObserver ")), firstObserver);
}

}  // namespace
