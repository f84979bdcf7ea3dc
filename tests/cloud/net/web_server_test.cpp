// The local HTTP server answering raw sockets on loopback, and the local
// client reading the framework's own URLs.
#include "cloud/base/file_system.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/net/http_message.h"
#include "cloud/net/network_support.h"
#include "cloud/net/web_server.h"
#include "cloud/net/web_service.h"
#include "cloud/system/virtual_file_system.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace web_server_test {

using namespace Zyn;

// Notes the requests that reach it and writes no answer, so what a client receives is the server's
// own default head. The reference methods return a fixed 1 because the handler lives on the test's
// stack; it therefore has to outlive the server that uses it.
class CountingHandler final : public IWebServerHandler {
public:
    Result queryInterface(const Iid&, void** object) override
    {
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    // An empty name leaves the server's default in the Server header; any other text replaces it.
    String getServerName() override { return name; }
    void handleRequest(IWebRequest& request) override
    {
        // The cast is unchecked and holds because this handler is given only to an Http::Server,
        // whose requests are of this type.
        auto& http = static_cast<Http::Request&>(request);
        paths.push_back(http.path().chars());
        ++calls;
    }
    String name;
    // Raised on the server's thread and read by the test, hence atomic. The path list has no such
    // protection and is read after the server's thread has been joined.
    std::atomic<int> calls{0};
    std::vector<std::string> paths;
};

// The server listening on 127.0.0.1 with a port of the system's choice,
// run on a thread of its own until the test ends.
class Running {
public:
    // The order matters: the handler is set before requests can arrive, open binds the socket,
    // getAddress then replaces the address with the one really bound, including its port, and the
    // thread starts last because run needs an opened server.
    explicit Running(IWebServerHandler* handler) : m_server(new Http::Server)
    {
        m_server->setHandler(handler);
        SocketAddress address;
        EXPECT_EQ(NetworkSupport::instance().stringToAddress(address, String("127.0.0.1")), kResultOk);
        EXPECT_EQ(m_server->open(address), kResultOk);
        EXPECT_EQ(m_server->getAddress(address), kResultOk);
        port = address.port();
        m_thread = std::thread([this] { result = m_server->run(); });
    }
    ~Running()
    {
        // stop makes run return, join waits for that, and only then is the reference dropped,
        // since the thread uses the server until run has ended.
        m_server->stop();
        m_thread.join();
        m_server->release();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Sends the bytes and reads the answer to the server's close.
    std::string exchange(const std::string& request) const
    {
        // An empty result means that no connection was made or that the server closed without
        // sending a byte.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char buffer[512];
            // recv gives 0 when the server closes and a negative value on error; either ends the
            // loop. Without the server's close this would wait on, so the helper suits answers
            // that end with the connection.
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return answer;
    }

    // Lends the pointer without adding a reference; a caller that wants it beyond this object's
    // life must retain it.
    Http::Server* server() const { return m_server; }

    int port = 0;
    std::atomic<Result> result{kResultFailed};

private:
    Http::Server* m_server;
    std::thread m_thread;
};

TEST(LocalWebServer, AnswersEachConnectionOnceWithAHeadAndClosesIt)
{
    // Declared outside the inner block so that it outlives the server, and so that the block's end
    // joins the thread before the counts are read.
    CountingHandler handler;
    {
        Running running(&handler);
        EXPECT_GT(running.port, 0);
        struct Case {
            const char* request;
            const char* answer;
        };
        // The four requests take different ways out: two valid ones get 200, one of them with a
        // query; a missing Host header gets 400; and the doubled space in the request line gets no
        // answer at all, just the close.
        for (const Case& c : {
                 Case{"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n",
                      "HTTP/1.0 200 OK\r\nServer: WebServer/1.0\r\nConnection: close\r\n\r\n"},
                 Case{"GET /x?a=1 HTTP/1.1\r\nHost: localhost\r\n\r\n",
                      "HTTP/1.0 200 OK\r\nServer: WebServer/1.0\r\nConnection: close\r\n\r\n"},
                 Case{"GET / HTTP/1.1\r\n\r\n",
                      "HTTP/1.0 400 Bad Request\r\nServer: WebServer/1.0\r\nConnection: close\r\n\r\n"},
                 Case{"GET  / HTTP/1.1\r\nHost: localhost\r\n\r\n", ""},
             }) {
            SCOPED_TRACE(c.request);
            EXPECT_EQ(running.exchange(c.request), c.answer);
        }
    }
    // Of the four requests only the two valid ones reached the handler; the others were settled
    // before it. The path it sees still includes the query.
    EXPECT_EQ(handler.calls.load(), 2);
    EXPECT_EQ(handler.paths, (std::vector<std::string>{"/", "/x?a=1"}));

    // Set before the second server starts, so its thread never reads the name while it is being
    // changed.
    handler.name = String("Scrivo Test/2");
    Running named(&handler);
    EXPECT_EQ(named.exchange("HEAD / HTTP/1.0\r\nHost: h\r\n\r\n"),
              "HTTP/1.0 200 OK\r\nServer: Scrivo Test/2\r\nConnection: close\r\n\r\n");
}

TEST(LocalWebServer, StopWakesTheWaitingLoopAndOnlyLoopbackIsServed)
{
    CountingHandler handler;
    // Held by pointer so that it can be destroyed in the middle of the test. The extra reference
    // keeps the server usable after that.
    auto running = std::make_unique<Running>(&handler);
    Http::Server* server = running->server();
    server->retain();
    // This returns only once run has ended, as the destructor joins the thread. No client has
    // connected, so a stop that failed to wake the waiting loop would hang here.
    running.reset();
    EXPECT_EQ(handler.calls.load(), 0);
    // A second stop does nothing.
    server->stop();
    server->release();

    auto* idle = new Http::Server;
    // Running without a successful open reports an error at once instead of waiting.
    EXPECT_EQ(idle->run(), kResultUnexpected);
    SocketAddress any;
    ASSERT_EQ(NetworkSupport::instance().stringToAddress(any, String("0.0.0.0")), kResultOk);
    EXPECT_EQ(idle->open(any), kResultInvalidArgument);
    SocketAddress none;
    EXPECT_EQ(idle->getAddress(none), kResultFailed);
    idle->release();

    // The server's protocol name is accepted in capitals, and no server is made for https.
    IWebServer* made = WebService::instance()->createServer("HTTP");
    ASSERT_NE(made, nullptr);
    made->release();
    EXPECT_EQ(WebService::instance()->createServer("https"), nullptr);
}

TEST(LocalWebClient, ReadsTheFrameworksOwnUrlsWithoutTheLeadingSlashOrParameters)
{
    // The file system is a setting of the whole process, so the previous one is kept here and put
    // back at the end.
    IFileSystem* before = getFileSystem();
    setFileSystem(&VirtualFileSystem::instance());
    Url file;
    file.setUrl(String("memory://webtest/notes.txt"), 0);
    IStream* out = VirtualFileSystem::instance().openStream(file, kOpenWrite | kOpenCreate, nullptr);
    ASSERT_NE(out, nullptr);
    out->write("memo", 4);
    out->release();

    IWebClient* client = WebService::instance()->createClient("memory");
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->connect(String("webtest")), kResultOk);
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/notes.txt?a=1"), target, nullptr, nullptr), kResultOk);
    EXPECT_EQ(std::string(static_cast<const char*>(target->getMemory()), static_cast<std::size_t>(target->getSize())),
              "memo");
    auto* missing = new MemoryStream;
    // A missing file fails without writing anything to the target.
    EXPECT_EQ(client->download(String("/absent.txt"), missing, nullptr, nullptr), kResultFailed);
    EXPECT_EQ(missing->getSize(), 0);
    EXPECT_EQ(client->upload(CString(), target, String("/notes.txt"), nullptr, CString(), nullptr),
              kResultNotImplemented);
    missing->release();
    target->release();
    client->release();

    // A URL from outside never reaches the framework's own protocols.
    EXPECT_EQ(WebService::instance()->createClient("memory", true), nullptr);
    setFileSystem(before);
}

}  // namespace web_server_test
