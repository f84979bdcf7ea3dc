/*
 * Runs the web service from the request to its result, against protocols registered for one test
 * and small servers on 127.0.0.1. The service picks a client by the URL's protocol, and the
 * client's download fills a memory stream that the test compares. Asynchronous transfers report
 * through messages that wait in the signal handler's queue until the test flushes it on the main
 * thread. The service, the queue and the user agent belong to the whole process, so tests
 * unregister their protocols, compare queue lengths with an earlier count and restore the agent
 * text.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/net/dav_client.h"
#include "cloud/net/http_client.h"
#include "cloud/net/network_support.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_service.h"
#include "http_test_server.h"
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace web_service_test {

using namespace Zyn;
namespace sockets = platform::sockets;

// Sends its text to each of count connections on 127.0.0.1, then closes them.
class LoopbackServer {
public:
    // Port 0 lets the system choose one, and localAddress writes the real port back into address.
    // The socket already listens before the thread starts, so a client may connect as soon as the
    // constructor returns, even if accept has not been reached yet.
    LoopbackServer(std::string text, int count) : m_text(std::move(text))
    {
        m_fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
        EXPECT_TRUE(sockets::parseAddress("127.0.0.1", 0, address));
        EXPECT_EQ(sockets::bind(m_fd, address), 0);
        EXPECT_EQ(sockets::listen(m_fd, 4), 0);
        EXPECT_EQ(sockets::localAddress(m_fd, address), 0);
        m_thread = std::thread([this, count] {
            for (int i = 0; i < count; ++i) {
                // A negative result also comes when the destructor shuts the socket down, and it
                // ends the thread before all expected connections have been served.
                const int peer = sockets::accept(m_fd, nullptr);
                if (peer < 0)
                    return;
                // The text goes out without reading a request first; the matching client sends
                // none.
                sockets::send(peer, m_text.data(), m_text.size(), 0);
                ::close(peer);
            }
        });
    }
    ~LoopbackServer()
    {
        // A connection that never came must not hold the test in accept.
        ::shutdown(m_fd, SHUT_RDWR);
        // The descriptor is closed after the join, so the thread cannot call accept on a number
        // that has been closed or given to another file.
        m_thread.join();
        sockets::close(m_fd);
    }
    SocketAddress address;

private:
    std::string m_text;
    int m_fd = -1;
    std::thread m_thread;
};

// Reads the whole reply of the server its protocol names into the target.
class LoopbackClient final : public WebClient {
public:
    explicit LoopbackClient(const SocketAddress& address) : m_address(address) {}
    // Connects to the address given at construction and ignores the host in the URL, so a test may
    // use any host text and still reach its own server.
    Result download(const String& path, IStream* destination, IWebHeaderCollection*, IObserver*) override
    {
        requested = std::u16string(path.view());
        IStream* stream = NetworkSupport::instance().connectTcp(m_address, 0);
        if (stream == nullptr)
            return kResultFailed;
        char buffer[256];
        // After the loop, count tells how the reply ended: 0 is the server's orderly close and
        // becomes status 200 with success, a negative value is a read error and becomes status 0
        // with failure. Bytes received before an error stay in the destination.
        std::int32_t count;
        while ((count = stream->read(buffer, sizeof buffer)) > 0)
            destination->write(buffer, count);
        stream->release();
        setLastStatus(count == 0 ? 200 : 0);
        return count == 0 ? kResultOk : kResultFailed;
    }
    std::u16string requested;

private:
    SocketAddress m_address;
};

// Counts the clients the service asks for, which lets a test prove that a protocol was, or was
// not, consulted. Each client gets its own copy of the address.
class LoopbackProtocol final : public WebClientProtocol {
public:
    LoopbackProtocol(const char* name, const SocketAddress& address) : WebClientProtocol(name), m_address(address) {}
    IWebClient* createClient() override
    {
        ++made;
        return new LoopbackClient(m_address);
    }
    std::atomic<int> made{0};

private:
    SocketAddress m_address;
};

// Takes the length from the stream and not from a terminating zero, so zero bytes in the content
// are kept.
std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

TEST(WebServiceTransfers, ARegisteredProtocolDownloadsFromALoopbackServer)
{
    LoopbackServer server("served bytes", 1);
    WebService& service = *WebService::instance();
    auto* protocol = new LoopbackProtocol("scrivo-loop", server.address);
    ASSERT_EQ(service.registerProtocol(protocol), kResultOk);

    MemoryStream* target = new MemoryStream;
    // Neither success nor failure below yields -1, so an unwritten status would be noticed.
    std::int32_t status = -1;
    Url url(String("scrivo-loop://127.0.0.1/folder/file.txt"));
    EXPECT_EQ(service.download(url, target, nullptr, nullptr, nullptr, &status), kResultOk);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(bytesOf(*target), "served bytes");
    EXPECT_EQ(protocol->made, 1);

    // A protocol nobody serves: no client, status cleared.
    Url unknown(String("scrivo-none://host/x"));
    // The status still holds 200 from the first download; reading 0 afterwards proves that the
    // failure overwrote it.
    EXPECT_EQ(service.download(unknown, target, nullptr, nullptr, nullptr, &status), kResultFailed);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(service.unregisterProtocol(protocol), kResultOk);
    // The protocol is no longer registered, so a second removal is an invalid argument; a null
    // protocol has a result code of its own.
    EXPECT_EQ(service.unregisterProtocol(protocol), kResultInvalidArgument);
    EXPECT_EQ(service.registerProtocol(nullptr), kResultInvalidPointer);
    target->release();
    protocol->release();
}

TEST(WebServiceClients, BuiltInNamesComeFirstAndDuplicatesAreRefused)
{
    WebService& service = *WebService::instance();
    // An empty address is enough, because neither of these protocols may ever be asked to make a
    // client.
    SocketAddress none;
    auto* https = new LoopbackProtocol("https", none);
    auto* again = new LoopbackProtocol("https", none);
    ASSERT_EQ(service.registerProtocol(https), kResultOk);
    // The code is compared as unsigned since the constant lies above the largest signed 32-bit
    // number. Unlike registerProtocol on the protocol object, the service's call tells the caller
    // about the refusal.
    EXPECT_EQ(static_cast<std::uint32_t>(service.registerProtocol(again)), 0x80075010u);
    // The HTTP client for "http" and "https" in any case; a registered
    // protocol of a built-in name is never asked.
    struct Case {
        const char* name;
        bool secure;
    };
    for (const Case& c : {Case{"HTTPS", true}, Case{"https", true}, Case{"Http", false}}) {
        SCOPED_TRACE(c.name);
        IWebClient* client = service.createClient(c.name);
        ASSERT_NE(client, nullptr);
        // The concrete type decides: a client made by the registered protocol would be a
        // LoopbackClient and the cast would give null. The name, whatever its case, also sets
        // whether the client is secure.
        auto* http = dynamic_cast<Http::Client*>(client);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->isSecure(), c.secure);
        client->release();
    }
    IWebClient* dav = service.createClient("DAV");
    ASSERT_NE(dav, nullptr);
    EXPECT_NE(dynamic_cast<DAVClient*>(dav), nullptr);
    dav->release();
    // The registration under "https" succeeded, yet it was not consulted for any of the clients
    // above.
    EXPECT_EQ(https->made, 0);
    // The second protocol was refused and is not in the service, so it needs only its own release.
    service.unregisterProtocol(https);
    https->release();
    again->release();
}

TEST(WebServiceClients, ARemoteOriginUrlReachesOnlyTheWebProtocols)
{
    // The server takes a single connection. If the refused download used it up, the permitted one
    // further down would find nobody to answer.
    LoopbackServer server("local file", 1);
    WebService& service = *WebService::instance();
    // A name the virtual file system never serves: once any test has made
    // it, its own protocols ("local", "resource", ...) answer before a
    // registered one is asked.
    auto* local = new LoopbackProtocol("scrivo-own", server.address);
    ASSERT_EQ(service.registerProtocol(local), kResultOk);
    Url url(String("scrivo-own://$APPSETTINGS/x"));
    MemoryStream* target = new MemoryStream;

    Attributes remote;
    // This request attribute marks the URL as coming from outside. The refusal happens before a
    // client is made, as the count of 0 and the empty target show.
    remote.setInt(kRequestRemoteOrigin, 1);
    EXPECT_EQ(service.download(url, target, nullptr, &remote, nullptr, nullptr), kResultFailed);
    EXPECT_EQ(local->made, 0);
    EXPECT_EQ(target->getSize(), 0);

    // The program's own URL of that protocol still works.
    Attributes own;
    // URL, target and protocol are the same as before; the missing attribute alone turns the
    // refusal into a download.
    EXPECT_EQ(service.download(url, target, nullptr, &own, nullptr, nullptr), kResultOk);
    EXPECT_EQ(local->made, 1);
    EXPECT_EQ(bytesOf(*target), "local file");
    service.unregisterProtocol(local);
    local->release();
    target->release();
}

TEST(WebServiceClients, TheUserAgentIsSetOnce)
{
    // The agent text is the process's: the test starts without one and
    // leaves the text it found, so a run that repeats it sees the same.
    const CString found = userAgent();
    ::Zyn::setUserAgent(nullptr);
    WebService& service = *WebService::instance();
    ASSERT_TRUE(userAgent().isEmpty());
    // The service accepts a text only while none is set and then answers with failure, leaving the
    // first text in place. The global function has no such limit, which is why the test can clear
    // and restore the text with it.
    EXPECT_EQ(service.setUserAgent(String("Scrivo/1.0")), kResultOk);
    EXPECT_STREQ(userAgent().chars(), "Scrivo/1.0");
    EXPECT_EQ(service.setUserAgent(String("Other/2.0")), kResultFailed);
    EXPECT_STREQ(userAgent().chars(), "Scrivo/1.0");
    ::Zyn::setUserAgent(found.chars());
}

}  // namespace web_service_test

namespace web_service_async_test {

using namespace Zyn;

// Records the messages that reach it and whether on the main thread.
class Recorder final : public Object {
public:
    // Turns a message into one line, the identifier followed by its arguments separated by spaces.
    // Whole floating-point values print without a fraction: progress 1.0 with data 2 becomes
    // "progressNotify 1 2".
    void notify(ISubject*, Message* message) override
    {
        std::string line = message->identifier();
        for (std::int32_t i = 0; i < message->argCount(); ++i) {
            String text;
            message->arg(i).toString(text);
            CString ascii;
            ascii.fromString(text, kEncodingAscii);
            line += std::string(" ") + ascii.chars();
        }
        lines.push_back(line);
        // Once one message has arrived on another thread, this stays false whatever follows.
        onMain = onMain && Threads::isMainThread();
    }
    std::vector<std::string> lines;
    bool onMain = true;
};

// Reports two steps of progress and answers 200; or, when told to hold,
// waits until the transfer is cancelled.
class StepClient final : public WebClient {
public:
    // The flag is a reference into the protocol that made the client, so the protocol has to
    // outlive its clients.
    StepClient(bool hold, std::atomic<bool>& started) : m_hold(hold), m_started(started) {}
    Result download(const String&, IStream* destination, IWebHeaderCollection*, IObserver* progress) override
    {
        // The transfer's observer must also offer the progress interface; without it the download
        // fails before it counts as started. The query's reference is given back after the last
        // use.
        IWebTransferProgress* sink = nullptr;
        if (progress == nullptr ||
            progress->queryInterface(kIidWebTransferProgress, reinterpret_cast<void**>(&sink)) != kResultOk)
            return kResultFailed;
        // Raised once the sink is at hand, so a test that sees it knows the client is inside
        // download and able to notice a cancel.
        m_started = true;
        if (m_hold) {
            // Cancelling is the only way out of this loop.
            while (!sink->isCancelled())
                std::this_thread::yield();
        } else {
            destination->write("ab", 2);
            // Both steps are reported back to back while the main thread delivers nothing, which
            // gives the service the chance to merge them.
            sink->progress(0.5, 1);
            sink->progress(1.0, 2);
        }
        sink->release();
        // A cancelled download also ends with 200 and success here, so a final message that fails
        // to appear was held back by the service, not by a failing client.
        setLastStatus(200);
        return kResultOk;
    }

private:
    bool m_hold;
    std::atomic<bool>& m_started;
};

class StepProtocol final : public WebClientProtocol {
public:
    StepProtocol(const char* name, bool hold) : WebClientProtocol(name), m_hold(hold) {}
    IWebClient* createClient() override { return new StepClient(m_hold, started); }
    // Shared by the clients this protocol makes and polled by the test from the main thread, hence
    // atomic.
    std::atomic<bool> started{false};

private:
    bool m_hold;
};

// Waits, without delivering anything, until count more entries are queued.
bool waitForQueued(std::int32_t count)
{
    // The count is compared with the length of the whole queue, so a caller adds what it found
    // before: with 3 entries waiting and 2 expected, it passes 5. After 20 seconds the wait gives
    // up with false, so a lost message fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SignalHandler::instance().queuedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(WebServiceAsync, ADownloadPostsOneMergedProgressThenItsEndOnTheMainThread)
{
    ASSERT_TRUE(Threads::isMainThread());
    WebService& service = *WebService::instance();
    auto* protocol = new StepProtocol("scrivo-steps", false);
    ASSERT_EQ(service.registerProtocol(protocol), kResultOk);
    auto* recorder = new Recorder;
    MemoryStream* target = new MemoryStream;
    // Taken before the transfer starts, so entries left in the queue by others are not mistaken
    // for its messages.
    const std::int32_t before = SignalHandler::instance().queuedCount();

    // Without an observer there is nobody to report to, and the call is refused before a transfer
    // begins.
    EXPECT_EQ(service.downloadAsync(nullptr, Url(String("scrivo-steps://h/p")), target, nullptr, nullptr),
              kResultInvalidArgument);
    ASSERT_EQ(service.downloadAsync(recorder, Url(String("scrivo-steps://h/p")), target, nullptr, nullptr), kResultOk);
    // One merged progress entry and the end.
    ASSERT_TRUE(waitForQueued(before + 2));
    // Nothing has been delivered up to here. Flushing runs the recorder's notify on this thread,
    // which is the main thread.
    SignalHandler::instance().flush(recorder);
    // The merged entry holds the later of the two steps, progress 1.0 with data 2; the step at 0.5
    // is not delivered. The end carries the result 0 and the status 200.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"progressNotify 1 2", "downloadComplete 0 200"}));
    EXPECT_TRUE(recorder->onMain);
    EXPECT_EQ(target->getSize(), 2);

    service.unregisterProtocol(protocol);
    protocol->release();
    target->release();
    recorder->release();
}

TEST(WebServiceAsync, ACancelledTransferIsAwaitedAndEndsWithoutAMessage)
{
    ASSERT_TRUE(Threads::isMainThread());
    WebService& service = *WebService::instance();
    auto* protocol = new StepProtocol("scrivo-hold", true);
    ASSERT_EQ(service.registerProtocol(protocol), kResultOk);
    auto* recorder = new Recorder;
    MemoryStream* target = new MemoryStream;

    ASSERT_EQ(service.downloadAsync(recorder, Url(String("scrivo-hold://h/p")), target, nullptr, nullptr), kResultOk);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The cancel must hit a download that is already running. Without this wait it could come
    // before the client was made, and the holding loop would not be exercised.
    while (!protocol->started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(protocol->started);
    // The transfer is found by its observer, the same object that was given to downloadAsync.
    EXPECT_EQ(service.cancelTransfer(recorder), kResultOk);
    EXPECT_EQ(service.cancelTransfer(nullptr), kResultInvalidArgument);
    // Delivers whatever is still queued for the recorder. Progress entries are tolerated, but a
    // line that does not begin with "progressNotify", such as the final message, fails the test.
    SignalHandler::instance().flush(recorder);
    for (const std::string& line : recorder->lines)
        EXPECT_EQ(line.rfind("progressNotify", 0), 0u) << line;

    service.unregisterProtocol(protocol);
    protocol->release();
    target->release();
    recorder->release();
}

}  // namespace web_service_async_test

namespace web_service_upload_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

// Keeps the final message's texts and its response stream's bytes.
class UploadRecorder final : public Object {
public:
    // Messages other than the final one are ignored. The final one holds the result, the HTTP
    // status and, as its third argument, an object with the reply's body or null.
    void notify(ISubject*, Message* message) override
    {
        if (!message->matches("uploadComplete"))
            return;
        result = message->arg(0).intValue();
        status = message->arg(1).intValue();
        IScriptObject* object = message->arg(2).objectValue();
        IMemoryStream* stream = nullptr;
        if (object != nullptr &&
            object->queryInterface(kIidMemoryStream, reinterpret_cast<void**>(&stream)) == kResultOk) {
            // The bytes are copied out so that the test can compare them after the message and its
            // stream are gone; the query's reference is then returned.
            body.assign(static_cast<const char*>(stream->getMemory()), static_cast<std::size_t>(stream->getSize()));
            stream->release();
        }
        // Kept apart from the text, because an empty body string alone could not tell an empty
        // stream from no stream.
        hasBody = object != nullptr;
        ++ends;
    }
    // Starts at -1, since 0 is the value of a successful upload.
    std::int64_t result = -1;
    std::int64_t status = 0;
    bool hasBody = false;
    std::string body;
    // Counted and not just flagged, so that a final message delivered twice is noticed.
    int ends = 0;
};

TEST(WebServiceUpload, TheEndCarriesTheReplysBodyOnlyWhenThereIsOne)
{
    ASSERT_TRUE(Threads::isMainThread());
    // The upload goes through the public interface instead of the concrete class. The query adds a
    // reference, which the last line of the test returns.
    IWebService* service = nullptr;
    ASSERT_EQ(WebService::instance()->queryInterface(kIidWebService, reinterpret_cast<void**>(&service)), kResultOk);
    struct Case {
        const char* reply;
        bool hasBody;
        const char* body;
    };
    // A 201 with two bytes must arrive as a stream holding "id", while a 204 of length 0 must
    // arrive with no object at all.
    for (const Case& c : {Case{"HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nid", true, "id"},
                          Case{"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", false, ""}}) {
        SCOPED_TRACE(c.reply);
        // Each round gets a new server with one scripted reply, so the request list checked below
        // holds this round's request alone.
        ScriptedServer server({{c.reply, Step::After::keep}});
        auto* source = new MemoryStream;
        source->write("take", 4);
        auto* recorder = new UploadRecorder;
        const Url url(String(("http://" + server.hostText() + "/up").c_str()));
        ASSERT_EQ(service->uploadAsync(recorder, url, source, nullptr, CString("text/plain"), CString("PUT"), nullptr),
                  kResultOk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The final message can reach the recorder only through a flush on this thread, so the
        // loop keeps flushing while the upload runs. The deadline turns a missing end into a
        // failed check of the count.
        while (recorder->ends == 0 && std::chrono::steady_clock::now() < deadline) {
            SignalHandler::instance().flush(recorder);
            std::this_thread::yield();
        }
        ASSERT_EQ(recorder->ends, 1);
        EXPECT_EQ(recorder->result, 0);
        EXPECT_EQ(recorder->hasBody, c.hasBody);
        EXPECT_EQ(recorder->body, c.body);
        // Exactly one request went out, and its first line carries the given method and the URL's
        // path without the host.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].rfind("PUT /up HTTP/1.1\r\n", 0), 0u);
        recorder->release();
        source->release();
    }
    service->release();
}

}  // namespace web_service_upload_test
