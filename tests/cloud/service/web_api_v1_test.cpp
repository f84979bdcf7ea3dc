// The web API v1 client against the scripted TLS server: the encrypted
// "parameters" field with a key from the settings, plain pairs without a
// cipher, reply decoding, the fallbacks, the version query, a cancel, and a
// request refused at once when no key is configured; the two list readers.
#include "cloud/base/attributes.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/variant.h"
#include "cloud/crypto/cipher.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"
#include "cloud/net/xml_http_request.h"
#include "cloud/service/result_lists.h"
#include "cloud/service/service_client.h"
#include "cloud/service/service_settings.h"
#include "cloud/service/web_api_v1.h"
#include "service_test_support.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace web_api_v1_test {

using namespace Zyn;
using http_test::ScriptedServer;
using http_test::Step;

// Sixteen bytes each, made for these tests.
constexpr const char* kTestKey = "AAECAwQFBgcICQoLDA0ODw==";
// The client gets both strings as settings text and testCipher() decodes the same two, so the
// client and the test encrypt and decrypt with one key.
constexpr const char* kTestVector = "EBESExQVFhcYGRobHB0eHw==";

// Gives the value as UTF-8 bytes, so comparisons go by content and a failing expectation prints
// readable text. The bytes are copied into the returned string, so they outlive the local CString.
std::string text(const String& value)
{
    CString utf8;
    utf8.appendString(value, kEncodingUtf8);
    return utf8.chars();
}

// The status holds code and reason together, as in "404 Not Found". Content-Length is taken from
// body.size(), so an encrypted body may hold zero bytes and still be announced whole.
std::string reply(const char* status, const std::string& body, const char* type = "text/xml")
{
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Takes what follows the first blank line; the 4 skips its "\r\n\r\n". A request without a blank
// line gives an empty string.
std::string bodyOf(const std::string& request)
{
    const std::size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// Undoes form encoding: "a%2Eb+c" becomes "a.b c". Base64 text must pass through here before it is
// decoded, because a '+' of its own travels as "%2B" and a bare '+' stands for a space.
std::string percentDecoded(const std::string& encoded)
{
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // An escape needs two characters after the '%', so a cut one at the end, such as "%4", is
        // copied as it stands. After an escape, i moves by 2 here and by 1 in the loop header,
        // past all three characters.
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            out += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += encoded[i] == '+' ? ' ' : encoded[i];
        }
    }
    return out;
}

// Holds the same key and vector that makeKeyedClient() puts into the settings, so it can write
// replies the client can read and read what the client sent. The caller releases it.
Cipher* testCipher()
{
    auto* cipher = new Cipher;
    cipher->secretKey.decodeBase64(kTestKey);
    cipher->initialVector.decodeBase64(kTestVector);
    return cipher;
}

// Passes a whole byte string through the cipher in memory. A failure comes back as the text
// "(failed)", which matches no expected plain text and so shows up in the comparison that follows.
std::string run(Cipher& cipher, const std::string& bytes, bool encrypt)
{
    auto* source = new MemoryStream;
    source->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position behind the last byte, so the source is rewound for the cipher to
    // read it from the start.
    source->seek(0, kSeekSet);
    auto* target = new MemoryStream;
    const bool done = encrypt ? cipher.encrypt(*target, *source) : cipher.decrypt(*target, *source);
    // The length comes from the stream's size and not from a terminator, since encrypted bytes may
    // contain zeros.
    std::string out =
        done ? std::string(static_cast<const char*>(target->getMemory()), static_cast<std::size_t>(target->getSize()))
             : std::string("(failed)");
    source->release();
    target->release();
    return out;
}

// Messages are delivered on the calling thread by flush(), so an operation moves on only while
// this loop runs. The comparison relies on every ended state being numbered at or above
// kStateCompleted. After 20 seconds it gives up with false, so a reply that never comes fails the
// test instead of hanging it.
bool pumpUntilEnded(IAsyncOperation& operation)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (operation.getState() < IAsyncOperation::kStateCompleted) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        SignalHandler::instance().flush(nullptr);
        std::this_thread::yield();
    }
    return true;
}

// The pointer comes from queryInterface() and carries a reference of its own, which the caller
// must release. It therefore stays valid after the local Variant is gone. An operation without an
// object as its result gives null.
IServerResult* resultOf(IAsyncOperation& operation)
{
    Variant value;
    operation.getResult(value);
    void* result = nullptr;
    // The kind is tested first, so objectValue() is read only from a value that holds an object.
    if (value.kind() != Variant::kObject || value.objectValue() == nullptr ||
        value.objectValue()->queryInterface(kIidServerResult, &result) != kResultOk)
        return nullptr;
    return static_cast<IServerResult*>(result);
}

// Has the shape OwnerCompletionHandler calls: the owner first, here a plain int, then the
// operation. Each call adds one, so a handler run twice would show as 2.
void countEnd(int& ended, IAsyncOperation&)
{
    ++ended;
}

// The language, the installed keys and the settings section live outside the fixture and would
// carry over from test to test. SetUp() and TearDown() therefore put them in place and take them
// away around each test, while the server is made by the test itself.
class WebApiV1 : public ::testing::Test {
protected:
    // This language is what the expected requests show as "locale=de".
    void SetUp() override { setWebApiV1Language(CString("de")); }
    void TearDown() override
    {
        // A test that ended before it made its client leaves the pointer null.
        if (server != nullptr)
            server->release();
        // Both the installed keys and the settings they came from are removed. Otherwise
        // WithoutAKeyNothingIsSent could find a key, depending on the order in which the tests
        // run.
        removeWebApiV1Keys();
        ServiceSettings::section("WebAPIv1").removeAll();
        setWebApiV1Language(CString());
    }

    // A client whose key came from the settings through the start hook.
    void makeKeyedClient()
    {
        // The order matters: the settings are written first, then the hook reads them, and only
        // then is the client made, which takes its key from what the hook installed.
        Attributes& settings = ServiceSettings::section("WebAPIv1");
        settings.setString("CipherKey", String(kTestKey));
        settings.setString("CipherIV", String(kTestVector));
        ASSERT_TRUE(installWebApiV1Keys());
        server = new ServerV1;
    }

    // The port is known only once the scripted server runs, so the address is put together here.
    // The path "/ws" goes in front of each action, which is why the request lines start with
    // "/ws/".
    void pointAt(const ScriptedServer& http)
    {
        server->security().serviceUrl =
            Url(String(("https://localhost:" + std::to_string(http.port()) + "/ws").c_str()));
    }

    // Null until the test makes its client; TearDown() gives up the reference.
    ServerV1* server = nullptr;
};

// Checks both directions with a cipher of the test's own: the scripted reply is encrypted before
// the client asks, and the recorded request is decrypted afterwards. A fault that the client made
// alike in encrypting and decrypting would still be noticed.
TEST_F(WebApiV1, AKeyedRequestSendsOneEncryptedFieldAndDecryptsItsReply)
{
    makeKeyedClient();
    Cipher* cipher = testCipher();
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                 R"(<ServiceResponse resultCode="OK" resultText="fine"/>)";
    ScriptedServer http({{reply("200 OK", run(*cipher, document, true)), Step::After::keep}},
                        &cloud_test::localhostCredential());
    pointAt(http);
    ProductQuery query;
    query.userName = String("ann");
    query.password = String("pw");
    // The '=' and the line break are also the separators of the plain text, so this value shows
    // that they are written into it unescaped.
    query.productFilter = String("a=b\nc");
    query.upgrade = true;
    IAsyncOperation* operation = server->requestProductList(query);
    // The call returns with the operation under way; nothing has been delivered yet, as no pump
    // has run.
    ASSERT_EQ(operation->getState(), IAsyncOperation::kStateStarted);
    ASSERT_TRUE(pumpUntilEnded(*operation));
    EXPECT_EQ(operation->getState(), IAsyncOperation::kStateCompleted);
    IServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(result->getResultCode()), "OK");
    EXPECT_EQ(text(result->getResultText()), "fine");
    result->release();
    operation->release();

    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind() with position 0 looks only at the start of the string, so a result of 0 means that
    // the request begins with this line.
    EXPECT_EQ(requests[0].rfind("POST /ws/productList.action HTTP/1.1\r\n", 0), 0u) << requests[0];
    const std::string body = bodyOf(requests[0]);
    ASSERT_EQ(body.rfind("parameters=", 0), 0u) << body;
    EXPECT_EQ(body.find('&'), std::string::npos);
    // The field is unwrapped in the reverse order of its making: the 11 characters of
    // "parameters=" are cut off, the percent escapes undone, the base64 text decoded and the bytes
    // decrypted.
    Material sealed;
    sealed.decodeBase64(percentDecoded(body.substr(11)).c_str());
    const std::string plain =
        run(*cipher,
            std::string(reinterpret_cast<const char*>(sealed.bytes()), static_cast<std::size_t>(sealed.size())), false);
    // Each pair is one "name=value" line closed by a line break. The filter "a=b\nc" therefore
    // spreads over two lines, and "upgrade=1" follows it directly. Locale and platform are added
    // by the client, not by the query.
    EXPECT_EQ(plain, "request=productList.action\nusername=ann\npassword=pw\nproductFilter=a=b\nc\n"
                     "upgrade=1\nlocale=de\nplatform=Win x64\n");
    cipher->release();
}

// The client is made without makeKeyedClient(), so it has no key. The caller still gets an
// operation, one that has already failed and carries a result with code and text, so callers can
// treat it like any other failed request.
TEST_F(WebApiV1, WithoutAKeyNothingIsSent)
{
    ScriptedServer http({{reply("200 OK", "<ServiceResponse/>"), Step::After::keep}},
                        &cloud_test::localhostCredential());
    server = new ServerV1;
    pointAt(http);
    IAsyncOperation* operation = server->requestExtensionList(ProductQuery());
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->getState(), IAsyncOperation::kStateFailed);
    IServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(result->getResultCode()), "NotConfigured");
    EXPECT_NE(text(result->getResultText()).find("no web service key"), std::string::npos);
    result->release();
    operation->release();
    // Whatever the refused request might have queued is delivered first, so that the zero counts
    // below also cover work put off until a pump.
    SignalHandler::instance().flush(nullptr);
    EXPECT_EQ(http.connections(), 0);
    EXPECT_TRUE(http.requests().empty());
}

// With the cipher taken away, the pairs go out as an ordinary form body and the replies are read
// as plain text. The cases cover a reply with data, one with only code and text, and an error page
// that is not a service reply.
TEST_F(WebApiV1, WithoutACipherPlainPairsAndTheirReplies)
{
    struct Case {
        const char* name;
        std::string answer;
        const char* code;
        const char* resultText;
        const char* payload;  // nullptr: none
    };
    // The CDATA text is decoded into the payload, and reading that as a string gives it with
    // "\r\n" at the end. The HTML page has no result code, so the code and a text naming status
    // 500 are filled in by the client.
    const std::vector<Case> cases = {
        {"with data",
         reply("200 OK", R"(<ServiceResponse resultCode="OK" resultText=""><![CDATA[aGVsbG8=]]></ServiceResponse>)"),
         "OK", "", "hello\r\n"},
        {"no data", reply("200 OK", R"(<ServiceResponse resultCode="Busy" resultText="Try later"/>)"), "Busy",
         "Try later", nullptr},
        {"server error", reply("500 Internal Server Error", "<html><body>oops</body></html>", "text/html"),
         "ProtocolFailed", "An error occurred at the server (Status 500).", nullptr},
    };
    makeKeyedClient();
    // The client was made with a key, but without a cipher it sends plain pairs instead of
    // refusing the request.
    server->security().setCipher(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer http({{c.answer, Step::After::keep}}, &cloud_test::localhostCredential());
        pointAt(http);
        ProductQuery query;
        query.productFilter = String("f");
        IAsyncOperation* operation = server->requestExtensionList(query);
        ASSERT_TRUE(pumpUntilEnded(*operation));
        IServerResult* result = resultOf(*operation);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(text(result->getResultCode()), c.code);
        EXPECT_EQ(text(result->getResultText()), c.resultText);
        // The stream comes with a reference that is given back below through releaseInterface(),
        // which is also called with null in the two cases without a payload.
        IStream* payload = result->getResultStream();
        EXPECT_EQ(payload != nullptr, c.payload != nullptr);
        StringDictionary dictionary;
        if (c.payload != nullptr) {
            EXPECT_EQ(text(result->getResultString(nullptr)), c.payload);
        } else {
            // Without a payload there is nothing to fill the dictionary from, and the call says so
            // by returning false.
            EXPECT_FALSE(result->getResultDictionary(dictionary));
        }
        releaseInterface(payload);
        result->release();
        operation->release();
        const auto requests = http.requests();
        ASSERT_EQ(requests.size(), 1u);
        // Form encoding writes the '.' of the action as "%2E" and the space of the platform as
        // '+'. The upgrade flag is false and sends no pair.
        EXPECT_EQ(bodyOf(requests[0]), "request=extensionList%2Eaction&productFilter=f&locale=de&platform=Win+x64");
    }
}

// Shows which values decide whether a pair is sent. Without a user name, the password is left out
// too. The product list sends its filter even when empty, the extension list only when it has one,
// and the extension list takes no notice of the upgrade flag.
TEST_F(WebApiV1, EachListRequestSendsOnlyItsOwnPairs)
{
    struct Case {
        const char* name;
        bool extensions;
        const char* userName;
        const char* filter;
        bool upgrade;
        const char* authToken;
        const char* body;
    };
    const std::vector<Case> cases = {
        // An empty value is written as its key alone.
        {"products, empty password and filter", false, "ann", "", false, "",
         "request=productList%2Eaction&username=ann&password&productFilter&locale=de&platform=Win+x64"},
        {"products, no user, upgrade", false, "", "f", true, "",
         "request=productList%2Eaction&productFilter=f&upgrade=1&locale=de&platform=Win+x64"},
        {"products, every pair", false, "ann", "f", true, "a-1",
         "request=productList%2Eaction&username=ann&password&productFilter=f&upgrade=1&authToken=a%2D1&locale=de&"
         "platform=Win+x64"},
        {"extensions, empty filter, upgrade ignored", true, "", "", true, "",
         "request=extensionList%2Eaction&locale=de&platform=Win+x64"},
    };
    makeKeyedClient();
    server->security().setCipher(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer http({{reply("200 OK", R"(<ServiceResponse resultCode="OK"/>)"), Step::After::keep}},
                            &cloud_test::localhostCredential());
        pointAt(http);
        ProductQuery query;
        query.userName = String(c.userName);
        query.productFilter = String(c.filter);
        query.upgrade = c.upgrade;
        // One client serves all cases, so the token is set anew in each round; otherwise the "a-1"
        // of the third case would also be sent by the fourth.
        server->security().authToken = String(c.authToken);
        IAsyncOperation* operation =
            c.extensions ? server->requestExtensionList(query) : server->requestProductList(query);
        ASSERT_TRUE(pumpUntilEnded(*operation));
        operation->release();
        const auto requests = http.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(bodyOf(requests[0]), c.body);
    }
}

// The product list reads the stored document, the extension list JSON; each refuses the other's form.
TEST_F(WebApiV1, EachListReaderTakesOnlyItsOwnFormOfTheReply)
{
    Korvanta::loadCloudLibrary();
    const std::string json = R"([{"id": "p1", "title": "One"}, {"id": "p2", "title": "Two"}])";
    // The document is made from the same JSON, so both payloads describe the same two products and
    // a refusal can only come from their form.
    ProductList stored;
    {
        MemoryStream* stream = service_test::streamOf(json);
        ASSERT_TRUE(stored.loadFromJson(*stream));
        stream->release();
    }
    const std::string document = service_test::documentOf(stored);
    ASSERT_FALSE(document.empty());
    struct Case {
        const char* name;
        bool withResponse;
        std::string payload;
        bool extensions;
        std::int32_t count;  // -1: no list
    };
    const Case cases[] = {
        {"document as products", true, document, false, 2}, {"JSON as extensions", true, json, true, 2},
        {"JSON as products", true, json, false, -1},        {"document as extensions", true, document, true, -1},
        {"no response, products", false, "", false, -1},    {"no response, extensions", false, "", true, -1},
    };
    server = new ServerV1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request is put together by hand and never started, so the readers are tested without
        // a server. It stands in for the finished operation that they normally get.
        auto* request = new AsyncServiceRequest("productList.action");
        if (c.withResponse) {
            auto* response = new ServiceResponse;
            MemoryStream* payload = service_test::streamOf(c.payload);
            // Request and response hold references of their own to what they are given, so the
            // test drops its references at once and later releases only the request.
            response->setPayload(payload);
            payload->release();
            request->setResponse(response);
            response->release();
        }
        // The way through IServerResult names the one base whose IUnknown is meant, the interface
        // under which results are handed to the readers.
        IUnknown* result = static_cast<IServerResult*>(request);
        IContainer* list = c.extensions ? server->getExtensionList(result) : server->getProductList(result);
        if (c.count < 0) {
            EXPECT_EQ(list, nullptr);
        } else {
            // Both readers return a ProductList, also for extensions. The count is asserted before
            // the second item is read, and its id "p2" shows that the order of the reply is kept.
            auto* products = dynamic_cast<ProductList*>(list);
            ASSERT_NE(products, nullptr);
            ASSERT_EQ(products->items().count(), c.count);
            EXPECT_EQ(service_test::utf8Of(static_cast<const Product&>(*products->items().at(1)).id()), "p2");
        }
        if (list != nullptr)
            list->release();
        request->release();
    }
}

// A scripted server is started only to learn a port and is gone at the end of the inner block, so
// nothing should be listening there when the client connects. The failure still arrives as a
// result with code and text.
TEST_F(WebApiV1, NoServerGivesNetworkFailed)
{
    makeKeyedClient();
    int port = 0;
    {
        ScriptedServer gone({}, &cloud_test::localhostCredential());
        port = gone.port();
    }
    server->security().serviceUrl = Url(String(("https://localhost:" + std::to_string(port) + "/ws").c_str()));
    IAsyncOperation* operation = server->requestProductList(ProductQuery());
    ASSERT_TRUE(pumpUntilEnded(*operation));
    IServerResult* result = resultOf(*operation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(result->getResultCode()), "NetworkFailed");
    EXPECT_EQ(text(result->getResultText()),
              "Failed to connect to the server.\nPlease check your Internet connection and try again.");
    result->release();
    operation->release();
}

// The query goes out readable in the address although the client has a key, and the reply is taken
// as it is, not as a service document.
TEST_F(WebApiV1, TheVersionQueryIsARawGet)
{
    makeKeyedClient();
    // Whatever the status, the code is "OK"; the body is the payload.
    for (const char* status : {"200 OK", "404 Not Found"}) {
        SCOPED_TRACE(status);
        ScriptedServer http({{reply(status, "v=3", "text/plain"), Step::After::keep}},
                            &cloud_test::localhostCredential());
        pointAt(http);
        // The product id is set but does not appear in the request line below. The content id is
        // sent as "ident", and the extension flag becomes "version=extensions".
        ContentQuery query;
        query.productId = String("p1");
        query.contentId = String("c1");
        query.extension = true;
        IAsyncOperation* operation = server->requestVersion(query);
        ASSERT_TRUE(pumpUntilEnded(*operation));
        IServerResult* result = resultOf(*operation);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(text(result->getResultCode()), "OK");
        // The payload is compared only for the 200 answer; as text, the body "v=3" reads back with
        // a line end added.
        if (status[0] == '2') {
            EXPECT_EQ(text(result->getResultString(nullptr)), "v=3\r\n");
        }
        result->release();
        operation->release();
        const auto requests = http.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].rfind("GET /ws/version.action?ident=c1&version=extensions HTTP/1.1\r\n", 0), 0u)
            << requests[0];
    }
}

// The address made here names no host, only the webservice scheme and the action. Where the
// service lives and which key to use come from the credentials when the download runs. For an
// extension the id gets the prefix "extensions.", so "c1" becomes "extensions.c1".
TEST_F(WebApiV1, ContentUrlsAndServiceCredentialsComeFromTheSettings)
{
    makeKeyedClient();
    ContentQuery query;
    query.contentId = String("c1");
    for (bool extension : {false, true}) {
        query.extension = extension;
        Url url;
        server->makeContentUrl(url, query);
        String written;
        url.getUrl(written, true);
        EXPECT_EQ(text(written), extension ? "webservice:///downloadContentPackage.action?contentId=extensions.c1"
                                           : "webservice:///downloadContentPackage.action?contentId=c1");
    }
    // The credentials are read from the section "ServiceCredentials", while makeKeyedClient()
    // fills "WebAPIv1". The client's own key therefore does not show up in them.
    IWebCredentials* credentials = server->getServiceCredentials();
    ASSERT_NE(credentials, nullptr);
    auto* list = new Attributes;
    credentials->getAttributes(list);
    // The names are compared by position below, so the order of the four entries is part of what
    // is tested.
    ASSERT_EQ(list->countAttributes(), 4);
    const char* names[] = {"ServiceURL", "CipherKey", "CipherIV", "AuthToken"};
    for (int i = 0; i < 4; ++i) {
        CString name;
        list->getAttributeName(name, i);
        EXPECT_STREQ(name.chars(), names[i]);
    }
    // Nothing configured: every secret is empty.
    EXPECT_TRUE(list->getString("CipherKey").isEmpty());
    list->release();
    credentials->release();
}

// Cancels before any pump has run, so no reply has been delivered yet, and then checks that
// neither queued nor late messages reopen the operation.
TEST_F(WebApiV1, ACancelStaysCancelled)
{
    makeKeyedClient();
    server->security().setCipher(nullptr);
    ScriptedServer http({{reply("200 OK", R"(<ServiceResponse resultCode="OK"/>)"), Step::After::keep}},
                        &cloud_test::localhostCredential());
    pointAt(http);
    IAsyncOperation* operation = server->requestProductList(ProductQuery());
    auto* web = static_cast<WebRequestOperation*>(operation);
    IXMLHttpRequest* request = web->request();
    // The test's own reference keeps the request valid until the end, whatever the operation does
    // with it when it is cancelled.
    request->retain();
    int ended = 0;
    auto* counter = new OwnerCompletionHandler<int, &countEnd>(ended);
    operation->setCompletionHandler(counter);
    // The handler runs within cancel() itself: the count is already 1 before the next flush.
    operation->cancel();
    EXPECT_EQ(operation->getState(), IAsyncOperation::kStateCanceled);
    EXPECT_EQ(ended, 1);
    SignalHandler::instance().flush(nullptr);
    // A late message from the request changes nothing.
    Message late("onload");
    web->notify(nullptr, &late);
    EXPECT_EQ(operation->getState(), IAsyncOperation::kStateCanceled);
    EXPECT_EQ(ended, 1);
    // The handler refers to the local counter, so it is detached before the test gives up its
    // reference and the counter goes out of scope.
    operation->setCompletionHandler(nullptr);
    counter->release();
    request->release();
    operation->release();
}

TEST_F(WebApiV1, ServiceDownloadsGoThroughTheWebserviceScheme)
{
    makeKeyedClient();
    ASSERT_TRUE(addWebServiceProtocol());
    Cipher* cipher = testCipher();
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed);
        ScriptedServer http({{reply("200 OK", "v=3", "text/plain"), Step::After::close}},
                            &cloud_test::localhostCredential());
        Attributes& settings = ServiceSettings::section("ServiceCredentials");
        // The section is filled before getServiceCredentials() is called, so each round gets
        // credentials for its own port and key.
        settings.setString("ServiceURL", String(("https://localhost:" + std::to_string(http.port()) + "/ws").c_str()));
        settings.setString("CipherKey", String(keyed ? kTestKey : ""));
        settings.setString("CipherIV", String(keyed ? kTestVector : ""));
        IWebCredentials* credentials = server->getServiceCredentials();
        ASSERT_NE(credentials, nullptr);
        auto* target = new MemoryStream;
        // Starts at a value no HTTP reply can have, so the 200 below must have been written by the
        // download.
        std::int32_t status = -1;
        // The download returns when it is done, so unlike the operations above it needs no pump,
        // and the recorded requests can be read straight away.
        const Result result = WebService::instance()->download(Url(String("webservice:///version.action")), target,
                                                               credentials, nullptr, nullptr, &status);
        const auto requests = http.requests();
        if (keyed) {
            EXPECT_EQ(result, kResultOk);
            EXPECT_EQ(status, 200);
            EXPECT_EQ(
                std::string(static_cast<const char*>(target->getMemory()), static_cast<std::size_t>(target->getSize())),
                "v=3");
            ASSERT_EQ(requests.size(), 1u);
            const std::string prefix = "GET /ws/version.action?parameters=";
            ASSERT_EQ(requests[0].rfind(prefix, 0), 0u) << requests[0];
            // The field ends at the space before "HTTP/1.1". The second argument of substr() is a
            // length, so the length of the prefix is taken off the position found.
            const std::string field =
                requests[0].substr(prefix.size(), requests[0].find(' ', prefix.size()) - prefix.size());
            Material sealed;
            sealed.decodeBase64(percentDecoded(field).c_str());
            EXPECT_EQ(
                run(*cipher,
                    std::string(reinterpret_cast<const char*>(sealed.bytes()), static_cast<std::size_t>(sealed.size())),
                    false),
                "request=version.action\nlocale=de\nplatform=Win x64\n");
        } else {
            // No key in the credentials: refused before anything is sent.
            EXPECT_EQ(result, kResultFailed);
            EXPECT_TRUE(requests.empty());
        }
        target->release();
        credentials->release();
    }
    // TearDown() clears only the "WebAPIv1" section, so this test removes its own settings and the
    // scheme it registered.
    ServiceSettings::section("ServiceCredentials").removeAll();
    removeWebServiceProtocol();
    cipher->release();
}

}  // namespace web_api_v1_test
