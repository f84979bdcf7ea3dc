#pragma once
// The framework's HTTP/1.1 client: the connection to one server with its
// kept-alive socket stream, the transaction that writes one request and
// reads its response, and the client the web service makes for "http" and
// "https". Synchronous on the caller's thread; one thread at a time.
//
// Peers are not trusted: heads are read with the message layer's limits, a
// negative length or chunk size fails, a body with neither length nor
// chunking is read to the close, and a fixed body or chunk fails unless
// every byte came. Credentials go only over TLS; redirects go only to http
// or https, never from https to http, drop the credentials on a change of
// host and carry the remote-origin mark.

#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/http_message.h"
#include "cloud/net/socket.h"
#include "cloud/net/web_client.h"

#include <cstdint>
#include <functional>

namespace Zyn {

class IObserver;
class IStream;
class IWebCredentials;

// A request or response body: the caller fills all three for a request; for
// a response it gives the destination and the transaction fills the rest.
struct HttpBody {
    std::int64_t length = 0;
    CString contentType;
    IStream* stream = nullptr;
};

// Redirects followed in a row by one call on one thread at most.
inline constexpr std::int32_t kMaxHttpRedirects = 3;

namespace Http {

// A chunked body from the source into the destination, the sizes added to
// total; after each chunk the callback may stop the read (false). False for
// a bad or negative size, a cut chunk or a bad trailer.
bool readChunks(IStream& source, IStream& destination, std::int64_t& total,
                const std::function<bool(std::int64_t)>& afterChunk);

class Connection final : public Object {
public:
    // The host text's last ":" gives the port when it reads as one (else 80,
    // or 443 when secure); the name is resolved now, no socket is opened.
    // Null when the name does not resolve.
    static Connection* connect(const String& hostText, bool secure);

    Connection(const Connection& other);
    ~Connection() override;
    Connection& operator=(const Connection&) = delete;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    // The kept stream, opened (TCP or TLS) on first use; not retained for
    // the caller; null when it cannot be opened.
    IStream* getStream(IObserver* progress);
    void closeStream();

    const String& host() const { return m_host; }
    const SocketAddress& address() const { return m_address; }
    bool isSecure() const { return m_secure != 0; }

private:
    Connection(const String& host, const SocketAddress& address, bool secure);

    String m_host;
    SocketAddress m_address;
    std::int32_t m_secure;
    IStream* m_stream = nullptr;
};

// One request on a connection; lives on the stack of one call.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Version 1.1, method and path, "Host" set to the connection's host.
    void prepare(Connection& connection, const char* method, const char* path, HttpBody* response, HttpBody* request);
    // "Authorization: Basic" from the name and password; false (nothing set)
    // when the connection is not secure.
    bool setCredentials(IWebCredentials* credentials);
    // "User-Agent": the web service's text, else the framework's default.
    void setUserAgent();
    // At most two attempts, the second only after a reset or aborted
    // connection and only when the request body can be rewound. The status
    // of the last head read, 0 when none.
    bool perform(std::int32_t& status);

    HeaderList& headers() const { return m_request->headers(); }
    Response& response() const { return m_request->response(); }

    IObserver* progress = nullptr;
    // 1: the progress belongs to the request body, 2: to the response body.
    std::int32_t direction = 0;
    bool followRedirects = false;

private:
    bool writeRequest();
    bool readResponse(std::int32_t& status);
    bool readFixedBody(IStream& destination, std::int64_t length, bool reportProgress);
    bool readChunkedBody(IStream& destination, std::int64_t& total, bool reportProgress);
    bool readToClose(IStream& destination, std::int64_t& total, bool reportProgress);

    Connection* m_connection = nullptr;
    Request* m_request;
    HttpBody* m_responseBody = nullptr;
    HttpBody* m_requestBody = nullptr;
    IStream* m_stream = nullptr;
};

class Client : public WebClient {
public:
    explicit Client(bool secure = false);
    ~Client() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    Result connect(const String& server) override;
    Result disconnect() override;
    Result download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                    IObserver* progress) override;
    Result upload(const CString& contentType, IStream* source, const String& path, IStream* response,
                  const CString& method, IObserver* progress) override;
    // Empty method: "POST". Redirects are not followed.
    virtual Result sendRequest(const char* method, HttpBody* requestBody, const String& path, HttpBody* responseBody,
                               IObserver* progress);

    bool isSecure() const { return m_secure; }
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    bool followsRedirects() const { return m_followRedirects; }
    Connection* connection() const { return m_connection; }

    // The path percent-encoded up to its "?", as ASCII.
    static CString encodePath(const String& path);

protected:
    // The agent, the credentials (refused with a warning on a plain
    // connection), the progress and the perform; the status recorded.
    bool runTransaction(Transaction& transaction, IObserver* progress, std::int32_t direction);

private:
    Result followRedirect(IStream* destination, IWebHeaderCollection* extraHeaders, IObserver* progress,
                          const CString& location);

    String m_host;
    Connection* m_connection = nullptr;
    bool m_followRedirects = true;
    bool m_secure;
};

}  // namespace Http

}  // namespace Zyn
