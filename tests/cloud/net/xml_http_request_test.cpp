// The scriptable request against the scripted TLS server, its messages
// delivered by a pump as the host's idle would.
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/net/http_message.h"
#include "cloud/net/xml_http_request.h"
#include "http_test_server.h"
#include "test_authority.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace xml_http_request_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

// Records the request's messages by name.
class Listener final : public Object {
public:
    // Appends in delivery order, so a test can compare the whole sequence with the one it expects.
    // The list keeps growing until a test clears it.
    void notify(ISubject*, Message* message) override { names.emplace_back(message->identifier()); }
    std::vector<std::string> names;
};

// Delivers what is due until the request is done or 20 s have passed.
bool pumpUntilDone(XMLHttpRequest& request)
{
    // A steady clock, so that a change of the system time can neither shorten nor stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The state is read before the time, so a request that is already done returns true without a
    // flush or a look at the deadline.
    while (request.getReadyState() != kRequestDone) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The worker thread only queues messages; it is this call, on the calling thread, that
        // hands them to the request and lets its ready state move on. Without it the loop would
        // run until the deadline.
        SignalHandler::instance().flush(nullptr);
        std::this_thread::yield();
    }
    return true;
}

Url urlOf(const ScriptedServer& server, const char* path)
{
    return Url(String(("https://localhost:" + std::to_string(server.port()) + path).c_str()));
}

TEST(XmlHttpRequestStates, NewOpenedAndTheHeaderRule)
{
    // Made with new and given up with release() at the end of the test: the request is reference
    // counted and must not be deleted directly.
    auto* request = new XMLHttpRequest;
    EXPECT_EQ(request->getReadyState(), 0);
    EXPECT_EQ(request->getStatus(), 0);
    EXPECT_EQ(request->getState(), 0);
    // Before an open both setting a header and sending are refused with a result code, so a caller
    // that ignores the result gets no other sign.
    EXPECT_EQ(request->setRequestHeader(CString("X-Other"), CString("1")), kResultUnexpected);
    EXPECT_EQ(request->send(Variant()), kResultUnexpected);

    // The script face: "open" with a method and a URL is asynchronous; a third argument 0 is not.
    Variant result;
    Variant method;
    method.assignText(String("GET"));
    Variant url;
    url.assignText(String("https://localhost/x"));
    Message open("open", method, url);
    // Two answers come back: the return value says whether the method name is known, and the
    // variant carries the method's own result. Both have to be looked at.
    ASSERT_TRUE(request->invokeMethod(result, open));
    EXPECT_EQ(result.intValue(), kResultOk);
    EXPECT_TRUE(request->isAsynchronous());
    EXPECT_EQ(request->getReadyState(), 1);
    Variant zero;
    zero.setInt(0);
    // A request that is opened but not yet sent may be opened again; the second open replaces the
    // first one's mode.
    Message openSync("open", method, url, zero);
    ASSERT_TRUE(request->invokeMethod(result, openSync));
    EXPECT_FALSE(request->isAsynchronous());

    // The same call that was refused above now passes, because the request is open. A header other
    // than the content type leaves contentType() empty.
    EXPECT_EQ(request->setRequestHeader(CString("X-Other"), CString("1")), kResultOk);
    EXPECT_TRUE(request->contentType().isEmpty());
    // The lower-case spelling is accepted too, yet contentType() stays empty. The body test spells
    // it "Content-Type", and there the type does reach the server.
    EXPECT_EQ(request->setRequestHeader(CString("content-type"), CString("a/b")), kResultOk);
    EXPECT_TRUE(request->contentType().isEmpty());

    Variant state;
    // The property getter returns whether it answers for the name. Here "status" is answered
    // although nothing was sent, "responseText" is not, and "status" cannot be set.
    EXPECT_TRUE(request->getProperty(state, "readyState"));
    EXPECT_EQ(state.intValue(), 1);
    EXPECT_TRUE(request->getProperty(state, "status"));
    EXPECT_FALSE(request->getProperty(state, "responseText"));
    EXPECT_FALSE(request->setProperty("status", state));
    Message unknown("fetch");
    EXPECT_FALSE(request->invokeMethod(result, unknown));
    request->release();
}

TEST(XmlHttpRequestBodies, PostPutAndOtherMethods)
{
    cloud_test::trustedAuthority();
    // A null header means that none is set, which leaves the choice of the type to the request.
    // The expected text has three forms: null for a request that must go out as a plain GET, an
    // empty text for one that must never reach the server, and otherwise the headers and body to
    // find in what was sent.
    struct Case {
        const char* method;
        const char* header;
        int data;  // 0: "a=1", 1: an integer, 2: none
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"POST", nullptr, 0, "Content-Type: text/plain;charset=UTF-8\r\nContent-Length: 3\r\n\r\na=1"},
        {"POST", "application/x-www-form-urlencoded", 0,
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1"},
        // An empty body: typed, but the client refuses an empty upload before sending.
        {"PUT", nullptr, 1, ""},
        {"post", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new server for each case, so that its list of requests holds this case's request alone
        // and index 0 is unambiguous.
        ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Step::After::keep}},
                              &cloud_test::localhostCredential());
        auto* request = new XMLHttpRequest;
        // Opened as synchronous, so send() returns only when the request is done and no pump is
        // needed.
        ASSERT_EQ(request->open(CString(c.method), urlOf(server, "/form"), false, String(), String()), kResultOk);
        if (c.header != nullptr)
            request->setRequestHeader(CString("Content-Type"), CString(c.header));
        Variant data;
        if (c.data == 0)
            data.assignText(String("a=1"));
        else if (c.data == 1)
            data.setInt(7);
        // The result tells only that the sending was taken on. The refused upload also returns
        // kResultOk and reaches ready state 4; its failure shows in getState(), which is 3 there
        // and 2 after a successful transfer.
        ASSERT_EQ(request->send(data), kResultOk);
        EXPECT_EQ(request->getReadyState(), 4);
        // Handled before the list of requests is indexed, because for this case the list is empty.
        // The null check comes first, since the text is then dereferenced.
        if (c.expected != nullptr && *c.expected == '\0') {
            EXPECT_STREQ(request->contentType().chars(), "application/octet-stream");
            EXPECT_EQ(request->getState(), 3);
            EXPECT_TRUE(server.requests().empty());
            // The continue skips the release at the end of the loop, so this path needs its own.
            request->release();
            continue;
        }
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string sent = server.requests()[0];
        if (c.expected != nullptr) {
            // The leading line break pins the type to the start of a header line. As the expected
            // text runs on through the blank line to the body, the two headers must also be the
            // last ones, in this order.
            EXPECT_NE(sent.find(std::string("\r\n") + c.expected), std::string::npos) << sent;
        } else {
            // An upload is only "POST" or "PUT" exactly: this goes out as a download.
            EXPECT_EQ(sent.rfind("GET /form HTTP/1.1\r\n", 0), 0u) << sent;
            // The text handed to send() is not announced either: no length header means that the
            // GET carries no body.
            EXPECT_EQ(sent.find("Content-Length"), std::string::npos);
        }
        request->release();
    }
}

TEST(XmlHttpRequestAsync, AGetTellsItsCourseInOrderOnTheMainThread)
{
    // The pump below delivers messages on the thread it runs on, so the test has to be on the main
    // thread itself.
    ASSERT_TRUE(Threads::isMainThread());
    ScriptedServer server(
        {{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello", Step::After::keep}},
        &cloud_test::localhostCredential());
    auto* request = new XMLHttpRequest;
    auto* listener = new Listener;
    // Attached before open(), so anything that open() signals is part of the sequence checked
    // below.
    request->addObserver(listener);
    ASSERT_EQ(request->open(CString("GET"), urlOf(server, "/a"), true, String(), String()), kResultOk);
    ASSERT_EQ(request->send(Variant()), kResultOk);
    ASSERT_TRUE(pumpUntilDone(*request));
    EXPECT_EQ(request->getStatus(), 200);
    EXPECT_EQ(request->getState(), 2);
    CString type;
    // The server wrote "Content-Type", so the lookup of a response header ignores case. An absent
    // header is reported as kResultFailed.
    EXPECT_EQ(request->getResponseHeader(CString("content-type"), type), kResultOk);
    EXPECT_STREQ(type.chars(), "text/plain");
    EXPECT_EQ(request->getResponseHeader(CString("X-Absent"), type), kResultFailed);
    // The cast is unchecked and relies on the response being held in a memory stream. The length 5
    // is given explicitly because the bytes need not end with a zero.
    auto* memory = static_cast<MemoryStream*>(request->getResponse());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(memory->getMemory()), 5), "hello");
    // Progress between two deliveries arrives once; the order of the rest is fixed.
    std::vector<std::string> withoutProgress;
    // How many progress messages arrive depends on the timing of worker and pump, so they are
    // counted apart and only bounded from above.
    int progress = 0;
    for (const std::string& name : listener->names) {
        if (name == "onprogress")
            ++progress;
        else
            withoutProgress.push_back(name);
    }
    EXPECT_EQ(withoutProgress,
              (std::vector<std::string>{"onreadystatechange", "onloadstart", "onreadystatechange", "onreadystatechange",
                                        "onreadystatechange", "onload", "onloadend"}));
    EXPECT_LE(progress, 2);
    // Idle: nothing more.
    listener->names.clear();
    SignalHandler::instance().flush(nullptr);
    EXPECT_TRUE(listener->names.empty());

    // Synchronous: nothing signalled, done when send returns.
    ASSERT_EQ(request->open(CString("GET"), urlOf(server, "/a"), false, String(), String()), kResultOk);
    // Cleared after open() and not before it, so that only what send() signals is judged.
    listener->names.clear();
    server.requests();
    request->send(Variant());
    EXPECT_EQ(request->getReadyState(), 4);
    EXPECT_TRUE(listener->names.empty());

    // The listener leaves the request before its own reference is given up, so the request is not
    // left with an observer that is gone.
    request->removeObserver(listener);
    listener->release();
    request->release();
}

TEST(XmlHttpRequestAsync, AbortOfARunningRequestThenOfAnIdleOne)
{
    ASSERT_TRUE(Threads::isMainThread());
    // The transfer's end reaches the request only through a flush: for the
    // request it is still running, whatever the worker has done.
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Step::After::keep}},
                          &cloud_test::localhostCredential());
    auto* request = new XMLHttpRequest;
    auto* listener = new Listener;
    request->addObserver(listener);
    ASSERT_EQ(request->open(CString("GET"), urlOf(server, "/slow"), true, String(), String()), kResultOk);
    // Taken before send(), because the queue may already hold messages. The wait below looks for
    // growth: with 1 queued here it ends at 4.
    const std::int32_t before = SignalHandler::instance().queuedCount();
    ASSERT_EQ(request->send(Variant()), kResultOk);
    // Let the worker finish and queue its messages, the end among them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Nothing is flushed in this loop, so the messages pile up undelivered. Running out of time is
    // not a failure: without a flush the request still counts as running and abort() is checked
    // all the same.
    while (SignalHandler::instance().queuedCount() < before + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Drops what open() and send() signalled, leaving only the messages of the abort.
    listener->names.clear();
    // The two messages are there as soon as abort() returns, with no flush between: they are
    // delivered directly and do not wait in the queue.
    EXPECT_EQ(request->abort(), kResultOk);
    EXPECT_EQ(listener->names, (std::vector<std::string>{"onabort", "onreadystatechange"}));
    EXPECT_EQ(request->getReadyState(), 0);
    listener->names.clear();
    // An idle request has nothing to stop, so a second abort stays silent.
    request->abort();
    EXPECT_TRUE(listener->names.empty());
    // Nothing the stopped transfer queued arrives afterwards.
    SignalHandler::instance().flush(nullptr);
    EXPECT_TRUE(listener->names.empty());
    // A late end of the transfer would have moved the state to 4; it stays at 0, as for a new
    // request.
    EXPECT_EQ(request->getReadyState(), 0);
    request->removeObserver(listener);
    listener->release();
    request->release();
}

}  // namespace xml_http_request_test
