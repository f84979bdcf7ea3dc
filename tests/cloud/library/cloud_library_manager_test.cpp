// The cloud library manager: the built library driven through dlopen as the
// program drives it, and the manager linked in for what only the inside
// shows (the v2 root, the user agent, the operation protocol).
#include "cloud/api/cloud_library_api.h"
#include "cloud/base/kernel.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/message.h"
#include "cloud/class_registrations.h"
#include "cloud/io/url.h"
#include "cloud/service/cloud_library_manager.h"
#include "cloud/service/service_settings.h"
#include "cloud/service/web_api_v2.h"
#include "cloud/system/async_operation.h"
#include "cloud/system/settings.h"
#include "platform/known_folders.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace cloud_library_manager_test {

using Korvanta::ICloudLibraryManager;

class Recorder final : public Korvanta::ICloudLibraryObserver {
public:
    void onOperationEnded(std::int32_t state, void* reserved1, void* reserved2) override
    {
        states.push_back(state);
        insideIdle.push_back(idling);
        reservedZero = reservedZero && reserved1 == nullptr && reserved2 == nullptr;
    }
    void onAccessTokenExpired() override
    {
        ++expired;
        expiredInsideIdle = expiredInsideIdle && idling;
    }

    std::vector<std::int32_t> states;
    std::vector<bool> insideIdle;
    bool idling = false;
    bool reservedZero = true;
    int expired = 0;
    bool expiredInsideIdle = true;
};

// A listener on 127.0.0.1 that accepts nothing: a request to it stays in
// its TLS handshake until it is cancelled.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A connection waits to be accepted.
    bool hasCaller() const
    {
        pollfd watched{m_fd, POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1;
    }
    int port = 0;

private:
    int m_fd = -1;
};

std::string text(const Zyn::String& value)
{
    Zyn::CString utf8;
    utf8.appendString(value, Zyn::kEncodingUtf8);
    return utf8.chars();
}

TEST(CloudLibraryManagerLoaded, DrivenAsTheProgramDrivesIt)
{
    void* library = dlopen(SCRIVO_CLOUD_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = ICloudLibraryManager* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(library, kCloudLibraryManagerEntry));
    ASSERT_NE(entry, nullptr) << dlerror();

    // Two threads at once: one manager.
    ICloudLibraryManager* seen[2] = {nullptr, nullptr};
    std::thread first([&] { seen[0] = entry(); });
    std::thread second([&] { seen[1] = entry(); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    ICloudLibraryManager& manager = *entry();
    EXPECT_EQ(&manager, seen[0]);

    EXPECT_EQ(manager.terminate(), Korvanta::kCloudWrongState);
    EXPECT_EQ(manager.setUserAgent(nullptr, "1.0"), Korvanta::kCloudMissingArgument);
    EXPECT_EQ(manager.setUserAgent("Scrivo", nullptr), Korvanta::kCloudMissingArgument);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(manager.getLastErrorText(buffer, 0), Korvanta::kCloudFailed);
    EXPECT_EQ(manager.getLastErrorText(nullptr, 8), Korvanta::kCloudFailed);
    EXPECT_EQ(manager.getLastErrorText(buffer, 8), Korvanta::kCloudOk);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x') << "one zero byte only";

    // The program's start-up, timer and shut-down.
    Recorder recorder;
    EXPECT_EQ(manager.initialize(nullptr), Korvanta::kCloudOk);
    EXPECT_EQ(manager.initialize(nullptr), Korvanta::kCloudWrongState);
    EXPECT_EQ(manager.setApplicationIdentity("SCRIVO", nullptr), Korvanta::kCloudOk);
    EXPECT_EQ(manager.setObserver(&recorder), Korvanta::kCloudOk);
    EXPECT_EQ(manager.setLocale("de"), Korvanta::kCloudOk);
    EXPECT_EQ(manager.setLocale(nullptr), Korvanta::kCloudOk);
    EXPECT_EQ(manager.setUserAgent("Scrivo", "5.0"), Korvanta::kCloudOk);
    EXPECT_EQ(manager.cancelOperation(), Korvanta::kCloudOk);
    EXPECT_EQ(manager.idle(), Korvanta::kCloudOk);
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_EQ(manager.terminate(), Korvanta::kCloudOk);
    EXPECT_EQ(manager.terminate(), Korvanta::kCloudWrongState);
    EXPECT_EQ(manager.setObserver(nullptr), Korvanta::kCloudOk);
    dlclose(library);
}

class CloudLibraryManagerInside : public ::testing::Test {
protected:
    void SetUp() override { Korvanta::loadCloudLibrary(); }
    void TearDown() override
    {
        manager().setObserver(nullptr);
        // The one manager outlives the test: the next one finds the default root.
        manager().setApplicationIdentity(nullptr, Zyn::kDefaultWebApiV2Root);
        std::error_code error;
        std::filesystem::remove(links(), error);
    }
    static Zyn::CloudLibraryManager& manager() { return Zyn::CloudLibraryManager::instance(); }
    static std::filesystem::path links() { return platform::executableFolder() / "weblinks.xml"; }

    // A "weblinks.xml" beside the program naming the root.
    static void writeLinks(const char* root)
    {
        auto* store = new Zyn::XmlSettings(Zyn::String("Weblinks"));
        auto* url = new Zyn::Url(Zyn::String(root));
        store->getAttributes(Zyn::String("AppLinks")).setObject("WebAPIv2", url, Zyn::kAttributeShare);
        url->release();
        Zyn::Url file;
        file.fromPosixPath(links().string().c_str(), Zyn::kUrlFile);
        ASSERT_TRUE(store->save(file));
        store->release();
    }

    // A started operation that the test ends; the manager takes it over.
    static Zyn::AsyncOperation* started()
    {
        auto* operation = new Zyn::AsyncOperation;
        operation->setState(Zyn::IAsyncOperation::kStateStarted);
        return operation;
    }
    static void end(Zyn::AsyncOperation& operation, std::int32_t state, const char* code, const char* reason)
    {
        auto* result = new Zyn::ServerResult;
        result->status = 200;
        result->response.attributes().setString("resultCode", Zyn::String(code));
        result->response.attributes().setString("resultText", Zyn::String(reason));
        Zyn::Variant value;
        value.setObject(static_cast<Zyn::IScriptObject*>(result));
        operation.setResult(value);
        result->release();
        operation.setState(state);
    }
    static void idle(Recorder& recorder)
    {
        recorder.idling = true;
        manager().idle();
        recorder.idling = false;
    }
};

TEST_F(CloudLibraryManagerInside, TheV2RootMovesOnlyToAnHttpsWeblink)
{
    const std::string initial = text(manager().baseUrlText());
    EXPECT_EQ(initial.rfind("https://", 0), 0u);
    EXPECT_NE(initial.find(".example/v2"), std::string::npos);
    struct Case {
        const char* link;
        const char* expected;  // nullptr: the root stays
    };
    const Case cases[] = {{"http://webapi.other.example/v2", nullptr},
                          {"https://webapi.other.example/v2", "https://webapi.other.example/v2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        writeLinks(c.link);
        const std::string before = text(manager().baseUrlText());
        ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
        const std::string expected = c.expected != nullptr ? c.expected : before;
        EXPECT_EQ(text(manager().baseUrlText()), expected);
        Zyn::String used;
        Zyn::Server::instance().baseUrl().getUrl(used, true);
        EXPECT_EQ(text(used), expected);
        // The program's identity keeps it; a plain http server URL is refused too.
        EXPECT_EQ(manager().setApplicationIdentity("SCRIVO", nullptr), Korvanta::kCloudOk);
        EXPECT_EQ(manager().setApplicationIdentity("SCRIVO", "http://plain.example/v2"), Korvanta::kCloudOk);
        EXPECT_EQ(text(manager().baseUrlText()), expected);
        EXPECT_EQ(text(manager().applicationIdentity()), "SCRIVO");
        EXPECT_EQ(manager().terminate(), Korvanta::kCloudOk);
    }
}

TEST_F(CloudLibraryManagerInside, TheUserAgentNamesTheProgramAndThePlatform)
{
    EXPECT_EQ(manager().setUserAgent("name", "1.0"), Korvanta::kCloudOk);
    EXPECT_STREQ(Zyn::userAgent().chars(), "name/1.0 Win x64");
    // A missing text hands nothing on.
    EXPECT_EQ(manager().setUserAgent(nullptr, "2.0"), Korvanta::kCloudMissingArgument);
    EXPECT_EQ(manager().setUserAgent("other", nullptr), Korvanta::kCloudMissingArgument);
    EXPECT_STREQ(Zyn::userAgent().chars(), "name/1.0 Win x64");
}

TEST_F(CloudLibraryManagerInside, AnOperationReportsStartedThenItsEndInsideIdle)
{
    Recorder recorder;
    ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
    struct Case {
        std::int32_t state;
        const char* code;
        std::int32_t told;
        const char* error;
    };
    const Case cases[] = {
        {Zyn::IAsyncOperation::kStateCompleted, "OK", Korvanta::kOperationSucceeded, ""},
        {Zyn::IAsyncOperation::kStateCompleted, "Busy", Korvanta::kOperationFailed, "went wrong"},
        {Zyn::IAsyncOperation::kStateFailed, "OK", Korvanta::kOperationFailed, "went wrong"},
        {Zyn::IAsyncOperation::kStateCanceled, "OK", Korvanta::kOperationCancelled, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        recorder.states.clear();
        recorder.insideIdle.clear();
        Zyn::AsyncOperation* operation = started();
        operation->retain();
        ASSERT_EQ(manager().runOperation(operation), Korvanta::kCloudOk);
        EXPECT_EQ(recorder.states, std::vector<std::int32_t>{Korvanta::kOperationStarted});
        EXPECT_TRUE(manager().isBusy());
        EXPECT_EQ(manager().setObserver(&recorder), Korvanta::kCloudWrongState);
        EXPECT_EQ(manager().setApplicationIdentity("SCRIVO", nullptr), Korvanta::kCloudWrongState);
        EXPECT_EQ(manager().runOperation(started()), Korvanta::kCloudWrongState);
        if (c.state == Zyn::IAsyncOperation::kStateCanceled)
            EXPECT_EQ(manager().cancelOperation(), Korvanta::kCloudOk);
        else
            end(*operation, c.state, c.code, "went wrong");
        EXPECT_FALSE(manager().isBusy());
        EXPECT_EQ(recorder.states.size(), 1u) << "the end waits for idle";
        idle(recorder);
        EXPECT_EQ(recorder.states, (std::vector<std::int32_t>{Korvanta::kOperationStarted, c.told}));
        EXPECT_EQ(recorder.insideIdle, (std::vector<bool>{false, true}));
        if (c.error != nullptr && *c.error != '\0') {
            char buffer[32];
            EXPECT_EQ(manager().getLastErrorText(buffer, sizeof buffer), Korvanta::kCloudOk);
            EXPECT_STREQ(buffer, c.error);
            EXPECT_EQ(manager().getLastErrorText(buffer, 4), Korvanta::kCloudFailed);
            EXPECT_EQ(buffer[0], '\0');
        }
        operation->release();
    }
    EXPECT_TRUE(recorder.reservedZero);
}

TEST_F(CloudLibraryManagerInside, AnEndWithoutObserverIsDroppedAndNotReplayed)
{
    Recorder recorder;
    ASSERT_EQ(manager().setObserver(nullptr), Korvanta::kCloudOk);
    Zyn::AsyncOperation* operation = started();
    operation->retain();
    ASSERT_EQ(manager().runOperation(operation), Korvanta::kCloudOk);
    end(*operation, Zyn::IAsyncOperation::kStateCompleted, "OK", "");
    manager().idle();
    ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
    idle(recorder);
    EXPECT_TRUE(recorder.states.empty());
    // An operation that never started ends failed at once.
    ASSERT_EQ(manager().runOperation(new Zyn::AsyncOperation), Korvanta::kCloudOk);
    EXPECT_FALSE(manager().isBusy());
    idle(recorder);
    EXPECT_EQ(recorder.states, (std::vector<std::int32_t>{Korvanta::kOperationStarted, Korvanta::kOperationFailed}));
    operation->release();
}

TEST_F(CloudLibraryManagerInside, AnEndMessageTellsItsStateAsAnInteger)
{
    Recorder recorder;
    ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
    struct Case {
        const char* name;
        Zyn::Variant argument;
        bool given;
        std::vector<std::int32_t> told;
    };
    Zyn::Variant integer;
    integer.setInt(2);
    Zyn::Variant fraction;
    fraction.setFloat(3.9);
    // The variant refers to the string, which outlives it.
    const Zyn::String one("1");
    Zyn::Variant text;
    text.setString(one);
    const Case cases[] = {
        {"integer", integer, true, {2}},
        {"floating point, truncated", fraction, true, {3}},
        {"text", text, true, {0}},
        {"no argument", Zyn::Variant(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.states.clear();
        Zyn::Message message = c.given ? Zyn::Message("operationState", c.argument) : Zyn::Message("operationState");
        manager().notify(nullptr, &message);
        EXPECT_EQ(recorder.states, c.told);
    }
    // Other messages are ignored.
    recorder.states.clear();
    Zyn::Message other("operationStates", integer);
    manager().notify(nullptr, &other);
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_EQ(recorder.expired, 0);
}

TEST_F(CloudLibraryManagerInside, AnEndLeftByTheLastSessionIsNotToldToTheNext)
{
    Recorder recorder;
    ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
    ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
    Zyn::AsyncOperation* operation = started();
    operation->retain();
    ASSERT_EQ(manager().runOperation(operation), Korvanta::kCloudOk);
    // Cancelled by the shut-down; no idle follows it.
    ASSERT_EQ(manager().terminate(), Korvanta::kCloudOk);
    EXPECT_EQ(operation->getState(), Zyn::IAsyncOperation::kStateCanceled);
    ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
    Zyn::AsyncOperation* next = started();
    next->retain();
    ASSERT_EQ(manager().runOperation(next), Korvanta::kCloudOk);
    end(*next, Zyn::IAsyncOperation::kStateCompleted, "OK", "");
    idle(recorder);
    EXPECT_EQ(recorder.states, (std::vector<std::int32_t>{Korvanta::kOperationStarted, Korvanta::kOperationStarted,
                                                          Korvanta::kOperationSucceeded}));
    ASSERT_EQ(manager().setObserver(nullptr), Korvanta::kCloudOk);
    EXPECT_EQ(manager().terminate(), Korvanta::kCloudOk);
    next->release();
    operation->release();
}

TEST_F(CloudLibraryManagerInside, ARejectedTokenReachesTheObserver)
{
    Recorder recorder;
    ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
    ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
    Zyn::Message expired("accessTokenExpired");
    Zyn::Server::instance().signal(&expired);
    EXPECT_EQ(recorder.expired, 1);
    ASSERT_EQ(manager().terminate(), Korvanta::kCloudOk);
    Zyn::Server::instance().signal(&expired);
    EXPECT_EQ(recorder.expired, 1) << "not observed after terminate";
}

TEST_F(CloudLibraryManagerInside, ACancelOrShutDownEndsTheRequestInFlight)
{
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "terminate" : "cancelOperation");
        SilentListener silent;
        ASSERT_NE(silent.port, 0);
        Recorder recorder;
        ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
        const std::string root = "https://127.0.0.1:" + std::to_string(silent.port) + "/v2";
        ASSERT_EQ(manager().setApplicationIdentity("SCRIVO", root.c_str()), Korvanta::kCloudOk);
        ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
        ASSERT_EQ(manager().runOperation(Zyn::Server::instance().requestExtensionList(Zyn::ProductQuery())),
                  Korvanta::kCloudOk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!silent.hasCaller() && std::chrono::steady_clock::now() < deadline) {
            idle(recorder);
            std::this_thread::yield();
        }
        ASSERT_TRUE(silent.hasCaller());
        // The cancel waits for the request's worker: one that sat out its 60 s
        // handshake time-out would end past the deadline.
        EXPECT_EQ(shutDown ? manager().terminate() : manager().cancelOperation(), Korvanta::kCloudOk);
        while (recorder.states.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            idle(recorder);
            std::this_thread::yield();
        }
        EXPECT_EQ(recorder.states,
                  (std::vector<std::int32_t>{Korvanta::kOperationStarted, Korvanta::kOperationCancelled}));
        EXPECT_FALSE(manager().isBusy());
        if (shutDown) {
            // The next start-up runs operations again.
            ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
        }
        ASSERT_EQ(manager().setObserver(nullptr), Korvanta::kCloudOk);
        EXPECT_EQ(manager().terminate(), Korvanta::kCloudOk);
    }
}

TEST_F(CloudLibraryManagerInside, AV2RequestOverHttpsEndsInsideIdle)
{
    struct Case {
        const char* json;
        std::int32_t told;
        int expired;
        const char* error;
    };
    const Case cases[] = {
        {R"({"resultCode":"OK","response":[]})", Korvanta::kOperationSucceeded, 0, ""},
        {R"({"resultCode":"OK","response":"Invalid Token"})", Korvanta::kOperationSucceeded, 0, ""},
        {R"({"resultCode":"Denied","response":"invalid token"})", Korvanta::kOperationFailed, 1,
         "Your authorization has expired. Please log in again."},
        {R"({"resultCode":"Denied","response":"no such list"})", Korvanta::kOperationFailed, 0, "no such list"},
        {R"({"resultCode":"Denied","resultText":"No list at /v2/x?access_token=tok&language=de"})",
         Korvanta::kOperationFailed, 0, "No list at /v2/x?access_token=redacted&language=de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string json = c.json;
        http_test::ScriptedServer http({{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                             std::to_string(json.size()) + "\r\n\r\n" + json,
                                         http_test::Step::After::keep}},
                                       &cloud_test::localhostCredential());
        ASSERT_EQ(manager().initialize(nullptr), Korvanta::kCloudOk);
        const std::string root = "https://localhost:" + std::to_string(http.port()) + "/v2";
        ASSERT_EQ(manager().setApplicationIdentity("SCRIVO", root.c_str()), Korvanta::kCloudOk);
        Recorder recorder;
        ASSERT_EQ(manager().setObserver(&recorder), Korvanta::kCloudOk);
        Zyn::ProductQuery query;
        query.token = Zyn::String("tok");
        ASSERT_EQ(manager().runOperation(Zyn::Server::instance().requestExtensionList(query)), Korvanta::kCloudOk);
        EXPECT_EQ(recorder.states, std::vector<std::int32_t>{Korvanta::kOperationStarted});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (recorder.states.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            idle(recorder);
            std::this_thread::yield();
        }
        EXPECT_EQ(recorder.states, (std::vector<std::int32_t>{Korvanta::kOperationStarted, c.told}))
            << "connections " << http.connections() << ", busy " << manager().isBusy();
        EXPECT_EQ(recorder.insideIdle, (std::vector<bool>{false, true}));
        EXPECT_EQ(recorder.expired, c.expired);
        EXPECT_TRUE(recorder.expiredInsideIdle);
        if (*c.error != '\0') {
            char buffer[128];
            ASSERT_EQ(manager().getLastErrorText(buffer, sizeof buffer), Korvanta::kCloudOk);
            EXPECT_STREQ(buffer, c.error);
        }
        const auto requests = http.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].rfind("GET /v2/user/extensions?access_token=tok&language=", 0), 0u) << requests[0];
        manager().setObserver(nullptr);
        EXPECT_EQ(manager().terminate(), Korvanta::kCloudOk);
    }
}

}  // namespace cloud_library_manager_test
