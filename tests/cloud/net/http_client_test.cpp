// The HTTP client against a scripted server on 127.0.0.1.
#include "cloud/base/library_statics.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/net/http_client.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"
#include "http_test_server.h"
#include "test_authority.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace http_client_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

// The copy goes by pointer and size, not up to a terminator, so a NUL inside a body survives. It
// starts at the beginning of the buffer, so no seek is needed after a download has left the
// position at the end.
std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// A connected plain client, released by the test.
Http::Client* clientFor(const ScriptedServer& server)
{
    auto* client = new Http::Client(false);
    // A gtest ASSERT macro returns without a value and so can't be used in a function that returns
    // one. A failed connect is therefore recorded and the test goes on with the unconnected
    // client.
    EXPECT_EQ(client->connect(String(server.hostText().c_str())), kResultOk);
    return client;
}

// A text shorter than the head yields false: compare clamps the length to what is there and finds
// the two unequal, without throwing.
bool startsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

// The port comes from the digits after the colon. Without them, with letters or with a number
// above 65535, it falls back to the default of the scheme, 80 for plain and 443 for secure.
// "localhost:70000" with secure false thus gives 80, not a wrapped value. No server is started
// here, so a connection object has to come back without a listener on the port.
TEST(HttpClientConnection, PortsFromTheHostText)
{
    struct Case {
        const char* host;
        bool secure;
        int port;
    };
    for (const Case& c :
         {Case{"localhost:8080", false, 8080}, Case{"localhost:abc", false, 80}, Case{"localhost:abc", true, 443},
          Case{"localhost", true, 443}, Case{"localhost:70000", false, 80}}) {
        SCOPED_TRACE(c.host);
        Http::Connection* connection = Http::Connection::connect(String(c.host), c.secure);
        // The lines below dereference the pointer, so a null one must end the test here.
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->address().port(), c.port);
        EXPECT_EQ(cloud_test::narrow(connection->host()), "localhost");
        connection->release();
    }
    // The top-level name "invalid" is reserved and never resolves, so this takes the path of a
    // failed lookup, which answers with null instead of a connection.
    EXPECT_EQ(Http::Connection::connect(String("no-such-host.invalid"), false), nullptr);
}

// Each case scripts a single reply and checks the result, the status and the bytes delivered,
// since these three vary independently. What the server does after the reply matters: a body
// without a length ends only at the close, and the cut bodies need the close too, or the client
// would go on waiting for the missing bytes.
TEST(HttpClientDownload, BodiesByLengthChunksAndClose)
{
    struct Case {
        const char* name;
        std::string reply;
        // What the server does with the socket once the reply is out.
        Step::After after;
        Result result;
        // The bytes expected in the destination, also on failure. A body cut after 4 of 10 bytes
        // fails but leaves "abcd" behind, so a caller can't take a filled stream as success. The
        // body of a 404 isn't delivered at all.
        std::string body;
        // The status of the head that was read, not of the transfer: it stays 200 when the body is
        // cut or its length is refused. After an interim 100 it is that of the final reply.
        std::int32_t status;
    };
    // Chunk sizes are hexadecimal and end at a semicolon, so "a;name=x" announces 10 bytes and the
    // rest of that line is ignored. A size of "-5" is refused before any of the following bytes
    // are delivered.
    const std::vector<Case> cases = {
        {"fixed", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Step::After::keep, kResultOk, "hello", 200},
        {"interim", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Step::After::keep,
         kResultOk, "ok", 200},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", Step::After::keep,
         kResultOk, "hello", 200},
        {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na;name=x\r\n0123456789\r\n0\r\n\r\n",
         Step::After::keep, kResultOk, "0123456789", 200},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nwhole body", Step::After::close, kResultOk, "whole body", 200},
        {"cut fixed body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", Step::After::close, kResultFailed,
         "abcd", 200},
        {"cut chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nabc", Step::After::close,
         kResultFailed, "abc", 200},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", Step::After::keep, kResultFailed, "", 200},
        {"negative chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n",
         Step::After::keep, kResultFailed, "", 200},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", Step::After::keep, kResultFailed, "",
         404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and client for each case keep a socket left in the middle of a body from
        // disturbing the next one.
        ScriptedServer server({{c.reply, c.after}});
        Http::Client* client = clientFor(server);
        auto* target = new MemoryStream;
        EXPECT_EQ(client->download(String("/file"), target, nullptr, nullptr), c.result);
        EXPECT_EQ(client->getLastStatus(), c.status);
        EXPECT_EQ(bytesOf(*target), c.body);
        target->release();
        client->release();
    }
}

// The whole head is compared as one string, so an added header, another order or another spelling
// fails the test. The order is Host, then the caller's extras, then the agent.
TEST(HttpClientDownload, TheRequestHeadCarriesHostExtrasAndTheAgent)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Step::After::keep}});
    Http::Client* client = clientFor(server);
    auto* target = new MemoryStream;
    HeaderList extra;
    extra.set("Accept", "text/plain");
    // The caller's agent must not win: the expected text holds a single User-Agent line, with the
    // process's own value.
    extra.set("User-Agent", "replaced");
    // Blanks are escaped in the path but left alone after the question mark: "/a b/c?x=1 2" goes
    // out as "/a%20b/c?x=1 2".
    ASSERT_EQ(client->download(String("/a b/c?x=1 2"), target, &extra, nullptr), kResultOk);
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The process's agent text once one is set, else the framework's default.
    const CString agent = userAgent();
    EXPECT_EQ(requests[0], std::string("GET /a%20b/c?x=1 2 HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/plain\r\n") +
                               "User-Agent: " + (agent.isEmpty() ? "WebClient/1.0.18 Win x64" : agent.chars()) +
                               "\r\n\r\n");
    target->release();
    client->release();
}

// The number of connections the server counts shows whether the socket was reused. The value is
// compared with its case, so "Close" leaves the connection in use and the second request arrives
// on the first socket, while "close" leads to a second one.
TEST(HttpClientDownload, KeptConnectionsCloseOnlyOnTheExactWord)
{
    struct Case {
        const char* value;
        int connections;
    };
    for (const Case& c : {Case{"close", 2}, Case{"Close", 1}, Case{"keep-alive", 1}}) {
        SCOPED_TRACE(c.value);
        const std::string first =
            std::string("HTTP/1.1 200 OK\r\nConnection: ") + c.value + "\r\nContent-Length: 1\r\n\r\na";
        // The server closes after "close" too, as a server would.
        const Step::After after = std::string(c.value) == "close" ? Step::After::close : Step::After::keep;
        ScriptedServer server({{first, after}, {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nb", Step::After::keep}});
        Http::Client* client = clientFor(server);
        // Both downloads share one destination and the second appends to the first, so "ab" proves
        // that both bodies arrived and in which order.
        auto* target = new MemoryStream;
        EXPECT_EQ(client->download(String("/1"), target, nullptr, nullptr), kResultOk);
        EXPECT_EQ(client->download(String("/2"), target, nullptr, nullptr), kResultOk);
        EXPECT_EQ(bytesOf(*target), "ab");
        EXPECT_EQ(server.connections(), c.connections);
        target->release();
        client->release();
    }
}

TEST(HttpClientDownload, AResetConnectionIsTriedOnceMoreOnANewSocket)
{
    // The first step answers the request with a reset instead of a reply, and the second is served
    // to the retry. A client that gave up at once would leave the second step unused and report a
    // failure.
    ScriptedServer server(
        {{"", Step::After::resetInstead}, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwhole", Step::After::keep}});
    Http::Client* client = clientFor(server);
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/r"), target, nullptr, nullptr), kResultOk);
    EXPECT_EQ(bytesOf(*target), "whole");
    EXPECT_EQ(server.connections(), 2);
    target->release();
    client->release();

    // Reset twice: no third attempt.
    ScriptedServer twice({{"", Step::After::resetInstead}, {"", Step::After::resetInstead}});
    client = clientFor(twice);
    target = new MemoryStream;
    EXPECT_EQ(client->download(String("/r"), target, nullptr, nullptr), kResultFailed);
    // A request is recorded even when it is answered by a reset, so the count of 2 stands for the
    // first attempt and its one retry.
    EXPECT_EQ(twice.requests().size(), 2u);
    target->release();
    client->release();
}

// A retried upload has to send its body again, though the first attempt has already read the
// source to its end. Without a rewind the second request would announce 7 bytes and carry none.
TEST(HttpClientUpload, BodiesGoWholeAndAreRewoundForTheRetry)
{
    ScriptedServer server(
        {{"", Step::After::resetInstead}, {"HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nid", Step::After::keep}});
    Http::Client* client = clientFor(server);
    auto* source = new MemoryStream;
    // The position is left at the end, after the 7 bytes, and isn't moved back here. The upload
    // has to start from the beginning of the source by itself.
    source->write("payload", 7);
    auto* answer = new MemoryStream;
    EXPECT_EQ(client->upload(CString("text/plain"), source, String("/up"), answer, CString("PUT"), nullptr), kResultOk);
    EXPECT_EQ(client->getLastStatus(), 201);
    EXPECT_EQ(bytesOf(*answer), "id");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Equal requests, head and body, show that the retry repeats the first attempt byte for byte.
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_TRUE(startsWith(requests[1], "PUT /up HTTP/1.1\r\n"));
    // The match runs from the content headers over the blank line into the body, so it also fixes
    // that Content-Length is the last header and counts just the 7 bytes of the source.
    EXPECT_NE(requests[1].find("\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\npayload"), std::string::npos);

    // Empty and unseekable sources are refused before anything is sent.
    auto* empty = new MemoryStream;
    EXPECT_EQ(client->upload(CString(), empty, String("/up"), nullptr, CString(), nullptr), kResultInvalidArgument);
    // The count still stands at the two requests from before, so the refusal happened without
    // touching the network.
    EXPECT_EQ(server.requests().size(), 2u);
    empty->release();
    answer->release();
    source->release();
    client->release();

    auto* unconnected = new Http::Client(false);
    // Without a connect before it the call ends with its own result code, which a caller can tell
    // apart from the failed transfers above.
    EXPECT_EQ(unconnected->download(String("/"), nullptr, nullptr, nullptr), kResultUnexpected);
    unconnected->release();
}

// A reply to HEAD announces a length but carries no body. Treating it like a GET would make the
// client wait for 1234 bytes or swallow the next reply as their start.
TEST(HttpClientHead, TheLengthComesFromTheHeadWithoutABody)
{
    ScriptedServer server(
        {{"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nContent-Type: audio/wav\r\n\r\n", Step::After::keep},
         {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz", Step::After::keep}});
    Http::Client* client = clientFor(server);
    HttpBody body;
    ASSERT_EQ(client->sendRequest("HEAD", nullptr, String("/big"), &body, nullptr), kResultOk);
    EXPECT_EQ(body.length, 1234);
    EXPECT_EQ(std::string(body.contentType.chars()), "audio/wav");
    // The kept socket still serves the next request: no body was waited for.
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/next"), target, nullptr, nullptr), kResultOk);
    EXPECT_EQ(bytesOf(*target), "z");
    // A single connection shows that the socket was still in step after the HEAD and wasn't
    // replaced for the second request.
    EXPECT_EQ(server.connections(), 1);
    target->release();
    client->release();
}

TEST(HttpClientSafety, BasicCredentialsNeverGoOverPlainHttp)
{
    // A good reply stands ready, so the failure below can come only from the client's refusal.
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Step::After::keep}});
    Http::Client* client = clientFor(server);
    auto* credentials = new WebCredentials;
    credentials->setCredentials(String("user"), String("secret"), String());
    client->setCredentials(credentials);
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/private"), target, nullptr, nullptr), kResultFailed);
    // No request at all may arrive. Sending one without the Authorization header would fail this
    // check as well.
    EXPECT_TRUE(server.requests().empty());
    target->release();
    credentials->release();
    client->release();
}

TEST(HttpClientRedirects, FollowedThroughTheServiceAtMostThreeTimes)
{
    // The target server is made before the one that redirects, because its port is part of the
    // Location text.
    ScriptedServer final({{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone", Step::After::keep}});
    const std::string toFinal = "HTTP/1.1 301 Moved Permanently\r\nLocation: http://" + final.hostText() +
                                "/there\r\nContent-Length: 5\r\n\r\nmoved";
    ScriptedServer first({{toFinal, Step::After::keep}});
    Http::Client* client = clientFor(first);
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/here"), target, nullptr, nullptr), kResultOk);
    // The status is that of the last reply in the chain, not the 301 that started it.
    EXPECT_EQ(client->getLastStatus(), 200);
    // Only the final body reaches the destination.
    EXPECT_EQ(bytesOf(*target), "done");
    // The index below needs an entry, so the count is asserted first.
    ASSERT_EQ(final.requests().size(), 1u);
    EXPECT_TRUE(startsWith(final.requests()[0], "GET /there HTTP/1.1\r\n"));
    target->release();
    client->release();

    // A server redirecting to itself: the fourth redirect fails with the warning.
    cloud_test::EventRecorder recorder;
    // Declared after the recorder and so destroyed before it: the listening ends while the
    // recorder it refers to still exists.
    const cloud_test::Listening listening(recorder);
    // The server puts its own port in place of $PORT, which isn't known when the script is
    // written. Six replies are scripted but four are used, the first request and three followed
    // redirects, so it is the client's limit that ends the loop and not a lack of replies.
    ScriptedServer looping(std::vector<Step>(
        6, Step{"HTTP/1.1 302 Moved Temporarily\r\nLocation: http://127.0.0.1:$PORT/loop\r\nContent-Length: 0\r\n\r\n",
                Step::After::close}));
    client = clientFor(looping);
    target = new MemoryStream;
    EXPECT_EQ(client->download(String("/loop"), target, nullptr, nullptr), kResultFailed);
    EXPECT_EQ(looping.requests().size(), 4u);
    bool warned = false;
    for (const AlertEvent& event : recorder.events)
        warned = warned || cloud_test::narrow(event.message) == "Maximum number of HTTP redirects exceeded!";
    EXPECT_TRUE(warned);
    target->release();
    client->release();
}

// A path without a host and schemes other than HTTP make the download fail instead of being
// opened. The destination stays empty, so nothing from a local file can reach it.
TEST(HttpClientRedirects, LocationsThatCannotOrMayNotBeFollowed)
{
    struct Case {
        const char* name;
        const char* location;
    };
    for (const Case& c :
         {Case{"path only", "/elsewhere"}, Case{"local url", "local://$APPSETTINGS/x"},
          Case{"file url", "file:///etc/passwd"}, Case{"file url with a token", "file:///x?access_token=s3cret"}}) {
        SCOPED_TRACE(c.name);
        cloud_test::EventRecorder recorder;
        const cloud_test::Listening listening(recorder);
        ScriptedServer server({{std::string("HTTP/1.1 301 Moved Permanently\r\nLocation: ") + c.location +
                                    "\r\nContent-Length: 0\r\n\r\n",
                                Step::After::keep}});
        Http::Client* client = clientFor(server);
        auto* target = new MemoryStream;
        EXPECT_EQ(client->download(String("/a"), target, nullptr, nullptr), kResultFailed);
        EXPECT_EQ(bytesOf(*target), "");
        // The log names no secret of the location.
        for (const AlertEvent& event : recorder.events)
            EXPECT_EQ(cloud_test::narrow(event.message).find("s3cret"), std::string::npos);
        target->release();
        client->release();
    }
}

}  // namespace http_client_test

namespace http_client_test {

// The stream learns the size from a HEAD request and then turns each read into one ranged GET.
// With 10 bytes and reads of 4, the ranges are 0-3, 4-7 and 8-9. Ends are inclusive, and the last
// one is cut at the size, so that read returns 2.
TEST(HttpRangeStream, ReadsInRangesOnOneConnectionUpToTheSize)
{
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", Step::After::keep},
                           {"HTTP/1.1 206 Partial Content\r\nContent-Length: 4\r\n\r\n0123", Step::After::keep},
                           {"HTTP/1.1 206 Partial Content\r\nContent-Length: 4\r\n\r\n4567", Step::After::keep},
                           {"HTTP/1.1 206 Partial Content\r\nContent-Length: 2\r\n\r\n89", Step::After::keep}});
    Url url(String(("http://" + server.hostText() + "/media/clip.wav").c_str()));
    IStream* stream = WebService::instance()->openStream(url, 0, nullptr);
    ASSERT_NE(stream, nullptr);
    char buffer[4];
    std::string read;
    // The read at position 10 returns 0 and ends the loop. It sends nothing, which the count of
    // four requests below confirms.
    for (std::int32_t got; (got = stream->read(buffer, 4)) > 0;)
        read.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(read, "0123456789");
    EXPECT_EQ(stream->tell(), 10);
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(startsWith(requests[0], "HEAD /media/clip.wav HTTP/1.1\r\n"));
    const char* ranges[] = {"bytes=0-3", "bytes=4-7", "bytes=8-9"};
    // The line break after the range is part of the search, so a longer number such as 0-39
    // wouldn't pass for 0-3.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(requests[i + 1].find(std::string("\r\nRange: ") + ranges[i] + "\r\n"), std::string::npos) << i;
    EXPECT_EQ(server.connections(), 1);
    stream->release();

    // A server that ignores the range and sends more than asked fails the read.
    ScriptedServer whole({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", Step::After::keep},
                          {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", Step::After::keep}});
    Url wholeUrl(String(("http://" + whole.hostText() + "/x").c_str()));
    stream = WebService::instance()->openStream(wholeUrl, 0, nullptr);
    ASSERT_NE(stream, nullptr);
    // Four bytes were asked for and ten announced. The read reports an error rather than a
    // shortened result, and the position stays at 0, as if no read had been made.
    EXPECT_EQ(stream->read(buffer, 4), -1);
    EXPECT_EQ(stream->tell(), 0);
    stream->release();

    // A scheme other than HTTP yields no stream at all, so callers must check for null before
    // reading.
    Url other(String("ftp://127.0.0.1/x"));
    EXPECT_EQ(WebService::instance()->openStream(other, 0, nullptr), nullptr);
}

}  // namespace http_client_test

namespace http_client_test {

// The counterpart of the refusal over plain HTTP: on a secure connection the credentials go out
// with the first request, without waiting for a 401. The second reply redirects from https to
// http, and the client must fail there instead of following.
TEST(HttpClientTls, CredentialsGoOverTlsAndRedirectsNeverDropToPlain)
{
    ScriptedServer secure(
        {{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret", Step::After::keep},
         {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/plain\r\nContent-Length: 0\r\n\r\n", Step::After::keep}},
        &cloud_test::localhostCredential());
    auto* client = new Http::Client(true);
    ASSERT_EQ(client->connect(String(("localhost:" + std::to_string(secure.port())).c_str())), kResultOk);
    auto* credentials = new WebCredentials;
    credentials->setCredentials(String("user"), String("secret"), String());
    client->setCredentials(credentials);
    auto* target = new MemoryStream;
    ASSERT_EQ(client->download(String("/private"), target, nullptr, nullptr), kResultOk);
    EXPECT_EQ(bytesOf(*target), "secret");
    ASSERT_EQ(secure.requests().size(), 1u);
    // "user:secret" in Base64, on the first request.
    EXPECT_NE(secure.requests()[0].find("\r\nAuthorization: Basic dXNlcjpzZWNyZXQ=\r\n"), std::string::npos);

    auto* other = new MemoryStream;
    EXPECT_EQ(client->download(String("/moved"), other, nullptr, nullptr), kResultFailed);
    EXPECT_EQ(bytesOf(*other), "");
    other->release();
    target->release();
    credentials->release();
    client->release();
}

TEST(HttpClientTls, CredentialsStayWithTheirHostAcrossARedirect)
{
    // Made first because its port goes into the Location of the other server.
    ScriptedServer elsewhere({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Step::After::keep}},
                             &cloud_test::localhostCredential());
    ScriptedServer first({{"HTTP/1.1 301 Moved Permanently\r\nLocation: https://127.0.0.1:" +
                               std::to_string(elsewhere.port()) + "/there\r\nContent-Length: 0\r\n\r\n",
                           Step::After::keep}},
                         &cloud_test::localhostCredential());
    auto* client = new Http::Client(true);
    ASSERT_EQ(client->connect(String(("localhost:" + std::to_string(first.port())).c_str())), kResultOk);
    auto* credentials = new WebCredentials;
    credentials->setCredentials(String("user"), String("secret"), String());
    client->setCredentials(credentials);
    auto* target = new MemoryStream;
    EXPECT_EQ(client->download(String("/here"), target, nullptr, nullptr), kResultOk);
    EXPECT_EQ(bytesOf(*target), "ok");
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests()[0].find("Authorization"), std::string::npos);
    target->release();
    credentials->release();
    client->release();
}

}  // namespace http_client_test
