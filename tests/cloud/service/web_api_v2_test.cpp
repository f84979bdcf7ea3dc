// The web API v2 client against the scripted TLS server: what each request
// sends, how replies decode, and the rejected-token signal, with the replies'
// messages delivered by a pump as the host's idle would.
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/service/web_api_v2.h"
#include "cloud/system/async_operation.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace web_api_v2_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

// Copies the value out as UTF-8, so comparisons go by content and failures print readable text.
std::string text(const String& value)
{
    CString utf8;
    utf8.appendString(value, kEncodingUtf8);
    return utf8.chars();
}

// Builds a complete 200 reply whose length is counted from the JSON text, so the client knows
// where the body ends.
std::string okJson(const std::string& json)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(json.size()) +
           "\r\n\r\n" + json;
}

// Counts "accessTokenExpired" and notes whether it came inside a pump.
class TokenListener final : public Object {
public:
    // The flag insidePump can only fall: one signal outside a pump turns it false for good, and
    // later ones cannot hide that. Without a signal it stays true, so a test must look at the
    // count as well.
    void notify(ISubject*, Message* message) override
    {
        if (message->matches("accessTokenExpired")) {
            ++expired;
            insidePump = insidePump && pumping;
        }
    }
    int expired = 0;
    bool pumping = false;
    bool insidePump = true;
};

// Delivers what is due until the operation has ended or 20 s have passed.
bool pumpUntilEnded(IAsyncOperation& operation, TokenListener* listener = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (operation.getState() < IAsyncOperation::kStateCompleted) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The mark is set only around the flush. A signal raised from another thread during the
        // yield, or straight from the call that starts a request, would therefore find it off.
        if (listener != nullptr)
            listener->pumping = true;
        SignalHandler::instance().flush(nullptr);
        if (listener != nullptr)
            listener->pumping = false;
        std::this_thread::yield();
    }
    return true;
}

// The pointer is borrowed: nothing is retained for the caller, and the operation keeps the result
// alive. Tests must read it before they release the operation. The class is checked before the
// cast, so an object of another kind gives null.
ServerResult* resultOf(IAsyncOperation& operation)
{
    Variant value;
    operation.getResult(value);
    Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
    return object != nullptr && object->canCast(ServerResult::metaClass()) ? static_cast<ServerResult*>(object)
                                                                           : nullptr;
}

// The request line's target and the body of one recorded request.
struct Sent {
    std::string line;
    std::string body;
};

// The line is kept whole, with method and version, as in "GET /v2/user/software HTTP/1.1". A
// request without a blank line has an empty body.
Sent split(const std::string& request)
{
    Sent sent;
    sent.line = request.substr(0, request.find("\r\n"));
    const std::size_t end = request.find("\r\n\r\n");
    if (end != std::string::npos)
        sent.body = request.substr(end + 4);
    return sent;
}

// Each test gets a new client, so a base address, language or observer set in one test does not
// reach the next.
class WebApiV2 : public ::testing::Test {
protected:
    void SetUp() override { server = new Server; }
    void TearDown() override { server->release(); }

    // Points the client at the scripted server below "/v2" (with a trailing '/' when asked).
    void pointAt(const ScriptedServer& http, bool slash = false)
    {
        // Tests that ask for the trailing slash expect the same request lines as the others, which
        // shows that the client joins root and path itself.
        const std::string root = "https://localhost:" + std::to_string(http.port()) + "/v2" + (slash ? "/" : "");
        ASSERT_TRUE(server->setBaseUrl(Url(String(root.c_str()))));
    }

    // Runs the request to its end; the one request the server read.
    Sent run(IAsyncOperation* operation, ScriptedServer& http)
    {
        // Expectations are used because a fatal assertion cannot leave a function that returns a
        // value. The operation is released here, so this helper suits tests that look only at what
        // was sent and not at the result.
        EXPECT_NE(operation, nullptr);
        EXPECT_TRUE(pumpUntilEnded(*operation));
        operation->release();
        const auto requests = http.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? Sent() : split(requests[0]);
    }

    Server* server = nullptr;
};

// A refused root changes nothing: after the http and file attempts the base address still has the
// scheme https. Roots with and without a final '/' must give the same joined address.
TEST_F(WebApiV2, RootsMustBeHttpsAndJoinWithOneSlash)
{
    EXPECT_FALSE(server->setBaseUrl(Url(String("http://webapi.korvanta.example/v2"))));
    EXPECT_FALSE(server->setBaseUrl(Url(String("file:///tmp/v2"))));
    EXPECT_EQ(text(server->baseUrl().getProtocol()), "https");
    for (const char* root : {"https://h.example/v2", "https://h.example/v2/"}) {
        SCOPED_TRACE(root);
        ASSERT_TRUE(server->setBaseUrl(Url(String(root))));
        String url;
        server->makeUrl(String("user/software")).getUrl(url, true);
        EXPECT_EQ(text(url), "https://h.example/v2/user/software");
    }
}

// The sign-in sends its values in the body of a POST and not in the address. The token of the
// credentials goes out as "client_id", and the access token is what comes back.
TEST_F(WebApiV2, TheSignInPostsItsFourFieldsAndNoToken)
{
    ScriptedServer http({{okJson(R"({"resultCode":"OK","response":{"access_token":"t-1"}})"), Step::After::keep}},
                        &cloud_test::localhostCredential());
    pointAt(http);
    server->setLocale(CString("de"));
    Credentials credentials;
    credentials.userName = String("ann@x.example");
    credentials.password = String("p w");
    credentials.token = String("client-7");
    IAsyncOperation* operation = server->requestAccessToken(credentials);
    ASSERT_TRUE(pumpUntilEnded(*operation));
    ServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(result->getResultCode()), "OK");
    // The name is looked up inside the "response" object of the reply, not beside the result code.
    EXPECT_EQ(text(result->getResultString("access_token")), "t-1");
    operation->release();
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Sent sent = split(requests[0]);
    EXPECT_EQ(sent.line, "POST /v2/user/get_token HTTP/1.1");
    EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // Names are escaped like values, so "client_id" is sent as "client%5Fid". In the values '@'
    // becomes "%40", '.' becomes "%2E", '-' becomes "%2D" and a space becomes '+'.
    EXPECT_EQ(sent.body, "username=ann%40x%2Eexample&password=p+w&client%5Fid=client%2D7&language=de") << sent.body;
    EXPECT_EQ(sent.body.find("access_token"), std::string::npos);
}

// The order is fixed: first the parameters of the request itself, then the token, then the
// language. The whole request line is compared, so an extra or misplaced pair fails the case.
TEST_F(WebApiV2, GetsCarryTheirParametersThenTokenAndLanguage)
{
    struct Case {
        const char* name;
        int kind;  // 0 products, 1 products with upgrade, 2 extensions, 3 version, 4 version with a product
        const char* target;
    };
    // The extension request leaves out the filter although the query has one. A version query
    // without ids drops "productId" but still sends "contentId", as a key with no value.
    const std::vector<Case> cases = {
        {"products", 0, "/v2/user/software?productFilter=f&access_token=tok&language=de"},
        {"upgrade", 1, "/v2/user/software?productFilter=f&upgrade=1&access_token=tok&language=de"},
        {"extensions", 2, "/v2/user/extensions?access_token=tok&language=de"},
        {"version, no product", 3, "/v2/content/version?contentId&access_token=tok&language=de"},
        {"version", 4, "/v2/content/version?productId=p1&contentId=c1&access_token=tok&language=de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer http({{okJson(R"({"resultCode":"OK","response":[]})"), Step::After::keep}},
                            &cloud_test::localhostCredential());
        // Only the extensions case uses a root with a final '/', and its target still has a single
        // slash after "/v2".
        pointAt(http, c.kind == 2);
        server->setLocale(CString("de"));
        ProductQuery products;
        products.token = String("tok");
        products.productFilter = String("f");
        products.upgrade = c.kind == 1;
        ContentQuery content;
        content.token = String("tok");
        if (c.kind == 4) {
            content.productId = String("p1");
            content.contentId = String("c1");
        }
        IAsyncOperation* operation = c.kind <= 1   ? server->requestProductList(products)
                                     : c.kind == 2 ? server->requestExtensionList(products)
                                                   : server->requestVersion(content);
        EXPECT_EQ(run(operation, http).line, std::string("GET ") + c.target + " HTTP/1.1");
    }
}

// A content address is handed out for a later download instead of being requested here. The
// language is set on purpose, to show that it is not added to such an address.
TEST_F(WebApiV2, ContentUrlsHaveTheTokenAndNoLanguage)
{
    ASSERT_TRUE(server->setBaseUrl(Url(String("https://h.example/v2/"))));
    server->setLocale(CString("de"));
    ContentQuery query;
    query.token = String("tok");
    query.contentId = String("c9");
    Url url;
    server->makeContentUrl(url, query);
    String written;
    url.getUrl(written, true);
    EXPECT_EQ(text(written), "https://h.example/v2/content/download?contentId=c9&access_token=tok");
    // The form for display keeps the address readable and replaces only the value of the token, so
    // "tok" becomes "redacted" while the content id stays.
    EXPECT_EQ(text(redactedUrlText(url)), "https://h.example/v2/content/download?contentId=c9&access_token=redacted");
}

// Covers the forms in which a token can turn up in a message: plain, with the name escaped, in
// capitals, and inside an address that is itself escaped as a parameter.
TEST(WebApiTexts, TokensAreCutFromErrorTexts)
{
    struct Case {
        const char* given;
        const char* shown;
    };
    // A plain value ends at '&', at a space or at a quotation mark, and a text may hold several.
    // In the nested address the separators are escaped too, so the cut runs on to the space and
    // takes "%26language%3Dde" with it. An empty value is left as it is.
    const Case cases[] = {
        {"at https://h.example/x?a=1&access_token=t-9&b=2 failed",
         "at https://h.example/x?a=1&access_token=redacted&b=2 failed"},
        {"body access%5Ftoken=t%2D9&language=de", "body access%5Ftoken=redacted&language=de"},
        {"ACCESS_TOKEN=abc", "ACCESS_TOKEN=redacted"},
        {"next=https%3A%2F%2Fh.example%2Fx%3Faccess_token%3Dt%252D9%26language%3Dde end",
         "next=https%3A%2F%2Fh.example%2Fx%3Faccess_token%3Dredacted end"},
        {"next=x%3Faccess%5Ftoken%3Dt", "next=x%3Faccess%5Ftoken%3Dredacted"},
        {"\"access_token=abc\" and access_token=def", "\"access_token=redacted\" and access_token=redacted"},
        {"access_token=", "access_token="},
        {"no token here", "no token here"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(text(redactedText(String(c.given))), c.shown);
    }
}

// The body of a download is content and cannot say that something went wrong, so the HTTP status
// has to. The 404 gives a failing code, and the status itself stays readable in the result.
TEST_F(WebApiV2, ARawDownloadAnswered404FailsTheProtocol)
{
    ScriptedServer http({{"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", Step::After::keep}},
                        &cloud_test::localhostCredential());
    pointAt(http);
    ContentQuery query;
    query.token = String("tok");
    query.contentId = String("c9");
    IAsyncOperation* operation = server->requestContentDownload(query);
    ASSERT_TRUE(pumpUntilEnded(*operation));
    ServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->status, 404);
    EXPECT_EQ(text(result->getResultCode()), "ProtocolFailed");
    EXPECT_NE(text(result->getResultText()).find("404"), std::string::npos);
    operation->release();
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(split(requests[0]).line, "GET /v2/content/download?contentId=c9&access_token=tok HTTP/1.1");
}

// Whatever the server answers, the caller gets a code and a text fit to show. When the reply
// cannot be read, both are made from the HTTP status; when it has a code but no text, the text is
// made from the code, as in "The request failed (Busy).".
TEST_F(WebApiV2, UnreadableOrRefusedRepliesGiveTheirFallbackTexts)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* code;
        const char* text;
    };
    // Unlike okJson() this takes status and content type as well, because the cases need error
    // pages and empty bodies.
    const auto answer = [](const char* status, const std::string& body, const char* type) {
        return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::vector<Case> cases = {
        {"html page", answer("200 OK", "<html>oops</html>", "text/html"), "ProtocolFailed",
         "An error occurred at the server (Status 200)."},
        {"empty body", answer("502 Bad Gateway", "", "text/plain"), "ProtocolFailed",
         "An error occurred at the server (Status 502)."},
        {"code without text", answer("200 OK", R"({"resultCode":"Busy"})", "application/json"), "Busy",
         "The request failed (Busy)."},
        // A reply cut short is no success, though its code came first.
        {"cut short", answer("200 OK", R"({"resultCode":"OK","response":[{"id":)", "application/json"),
         "ProtocolFailed", "An error occurred at the server (Status 200)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer http({{c.reply, Step::After::keep}}, &cloud_test::localhostCredential());
        pointAt(http);
        IAsyncOperation* operation = server->requestExtensionList(ProductQuery());
        ASSERT_TRUE(pumpUntilEnded(*operation));
        ServerResult* result = resultOf(*operation);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(text(result->getResultCode()), c.code);
        EXPECT_EQ(text(result->getResultText()), c.text);
        // None of these replies yields a list, and null is how the reader says so. The result is
        // borrowed from the operation, so it is read before the release.
        EXPECT_EQ(server->getExtensionList(static_cast<IServerResult*>(result)), nullptr);
        operation->release();
    }
}

// The scripted server lives just long enough to give a port and is closed before the request is
// made, so the connection should find nobody there.
TEST_F(WebApiV2, NoServerGivesNetworkFailed)
{
    int port = 0;
    {
        ScriptedServer gone({}, &cloud_test::localhostCredential());
        port = gone.port();
    }
    // Setting the base address succeeds although nothing listens there; the failure appears only
    // when the request runs.
    ASSERT_TRUE(server->setBaseUrl(Url(String(("https://localhost:" + std::to_string(port) + "/v2").c_str()))));
    IAsyncOperation* operation = server->requestExtensionList(ProductQuery());
    ASSERT_TRUE(pumpUntilEnded(*operation));
    ServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(result->getResultCode()), "NetworkFailed");
    operation->release();
}

// The words are found in any case and anywhere in the response text, as in "invalid TOKEN given",
// but count only when the result code is not "OK". The signal must come while messages are being
// delivered, so that observers run inside the host's pump.
TEST_F(WebApiV2, InvalidTokenInAnyCaseSignalsInsideTheDelivery)
{
    struct Case {
        const char* json;
        int expired;
    };
    const std::vector<Case> cases = {
        {R"({"resultCode":"Failed","response":"invalid TOKEN given"})", 1},
        {R"({"resultCode":"Failed","response":"Invalid Token"})", 1},
        {R"({"resultCode":"OK","response":"Invalid Token"})", 0},
        {R"({"resultCode":"Failed","response":"other"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ScriptedServer http({{okJson(c.json), Step::After::keep}}, &cloud_test::localhostCredential());
        pointAt(http);
        auto* listener = new TokenListener;
        server->addObserver(listener);
        IAsyncOperation* operation = server->requestExtensionList(ProductQuery());
        // Starting the request must not signal by itself; the pump below is the first chance for
        // it.
        EXPECT_EQ(listener->expired, 0);
        ASSERT_TRUE(pumpUntilEnded(*operation, listener));
        EXPECT_EQ(listener->expired, c.expired);
        // This also holds in the two cases without a signal, since the flag starts as true; the
        // count above tells them apart.
        EXPECT_TRUE(listener->insidePump);
        if (c.expired == 1) {
            ServerResult* result = resultOf(*operation);
            ASSERT_NE(result, nullptr);
            // The server's own wording is replaced by a text that tells the user what to do.
            EXPECT_EQ(text(result->getResultText()), "Your authorization has expired. Please log in again.");
        }
        operation->release();
        // The client goes on to the next case, so the listener is taken off its list before the
        // test gives up its reference.
        server->removeObserver(listener);
        listener->release();
    }
}

}  // namespace web_api_v2_test
