#include "cloud/net/http_client.h"

#include "cloud/base/attributes.h"
#include "cloud/base/file_system.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/message.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/variant.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/stream_filter.h"
#include "cloud/io/url.h"
#include "cloud/net/network_support.h"
#include "cloud/net/socket_errors.h"
#include "cloud/net/socket_wait_cancel.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"
#include "cloud/system/error_handler.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace Zyn {

namespace {

constexpr const char* kDefaultUserAgent = "WebClient/1.0.18 Win x64";
constexpr std::int32_t kBlockBytes = 8192;

thread_local std::int32_t tRedirectDepth = 0;

IWebTransferProgress* transferProgress(IObserver* progress)
{
    IWebTransferProgress* answer = nullptr;
    if (progress != nullptr &&
        progress->queryInterface(kIidWebTransferProgress, reinterpret_cast<void**>(&answer)) != kResultOk)
        answer = nullptr;
    return answer;
}

bool cancelled(IObserver* progress)
{
    IWebTransferProgress* transfer = transferProgress(progress);
    if (transfer == nullptr)
        return false;
    const bool answer = transfer->isCancelled();
    transfer->release();
    return answer;
}

void reportProgress(IObserver* progress, double fraction, std::int64_t count)
{
    IWebTransferProgress* transfer = transferProgress(progress);
    if (transfer == nullptr)
        return;
    transfer->progress(fraction, count);
    transfer->release();
}

void notifyContentLength(IObserver* progress, std::int64_t length, HeaderList& headers)
{
    if (progress == nullptr)
        return;
    Variant size;
    size.setInt64(length);
    Variant collection;
    collection.setObject(&headers);
    Message message("contentLengthNotify", size, collection);
    progress->notify(nullptr, &message);
}

// Copies exactly length bytes; false when the source ends or fails first.
bool copyExactly(IStream& destination, IStream& source, std::int64_t length, IObserver* progress)
{
    char buffer[kBlockBytes];
    std::int64_t done = 0;
    while (done < length) {
        const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(kBlockBytes, length - done));
        const std::int32_t got = source.read(buffer, want);
        if (got <= 0 || destination.write(buffer, got) != got)
            return false;
        done += got;
        if (progress != nullptr) {
            if (cancelled(progress))
                return false;
            reportProgress(progress, length > 0 ? static_cast<double>(done) / static_cast<double>(length) : -1.0, done);
        }
    }
    return true;
}

bool isRedirect(std::int32_t status)
{
    return status == 301 || status == 302 || status == 307 || status == 308;
}

bool parseHexSize(const char* text, std::int64_t& size)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 16);
    if (errno == ERANGE || value < 0)
        return false;
    size = end == text ? 0 : value;
    return true;
}

bool sameText(const String& a, const String& b)
{
    return a.compare(b, 1) == 0;
}

}  // namespace

namespace Http {

// Connection ---------------------------------------------------------------

Connection::Connection(const String& host, const SocketAddress& address, bool secure)
    : m_host(host), m_address(address), m_secure(secure ? 1 : 0)
{}

Connection::Connection(const Connection& other)
    : Object(), m_host(other.m_host), m_address(other.m_address), m_secure(other.m_secure), m_stream(other.m_stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

Connection::~Connection()
{
    closeStream();
}

const MetaClass& Connection::metaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "Connection", nullptr);
    return record;
}

const MetaClass& Connection::getMetaClass() const
{
    return metaClass();
}

Object* Connection::clone() const
{
    return new (std::nothrow) Connection(*this);
}

Connection* Connection::connect(const String& hostText, bool secure)
{
    CString text;
    text.fromString(hostText, kEncodingUtf8);
    std::string host = text.chars();
    int port = secure ? 443 : 80;
    const std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = host.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(digits.c_str(), &end, 10);
        if (!digits.empty() && *end == '\0' && value > 0 && value <= 0xFFFF)
            port = static_cast<int>(value);
        host.resize(colon);
    }
    if (host.empty() || host.size() > 255)
        return nullptr;
    const String name(host.c_str(), kEncodingUtf8);
    SocketAddress address;
    if (NetworkSupport::instance().resolveHostName(address, name) != kResultOk)
        return nullptr;
    address.setPort(port);
    return new (std::nothrow) Connection(name, address, secure);
}

IStream* Connection::getStream(IObserver* progress)
{
    if (m_stream != nullptr)
        return m_stream;
    if (isSecure()) {
        IProgressNotify* monitor = nullptr;
        if (progress != nullptr &&
            progress->queryInterface(kIidProgressNotify, reinterpret_cast<void**>(&monitor)) != kResultOk)
            monitor = nullptr;
        m_stream = NetworkSupport::instance().connectTls(m_address, m_host, monitor);
        releaseInterface(monitor);
    } else {
        m_stream = NetworkSupport::instance().connectTcp(m_address, 6);
    }
    return m_stream;
}

void Connection::closeStream()
{
    releaseInterface(m_stream);
    m_stream = nullptr;
}

// Transaction --------------------------------------------------------------

Transaction::Transaction() : m_request(new Request) {}

Transaction::~Transaction()
{
    m_request->release();
}

void Transaction::prepare(Connection& connection, const char* method, const char* path, HttpBody* response,
                          HttpBody* request)
{
    progress = nullptr;
    direction = 0;
    followRedirects = false;
    m_connection = &connection;
    m_responseBody = response;
    m_requestBody = request;
    m_request->setVersion(kHttpVersion11);
    m_request->setMethod(method);
    m_request->setPath(path);
    CString host;
    host.fromString(connection.host(), kEncodingAscii);
    headers().set("Host", host.chars());
}

void Transaction::setUserAgent()
{
    const CString agent = userAgent();
    headers().set("User-Agent", agent.isEmpty() ? kDefaultUserAgent : agent.chars());
}

bool Transaction::setCredentials(IWebCredentials* credentials)
{
    if (credentials == nullptr)
        return true;
    // Basic credentials are the password in the clear: never over plain TCP.
    if (m_connection == nullptr || !m_connection->isSecure())
        return false;
    CString pair;
    pair.fromString(credentials->getUserName(), kEncodingAscii);
    pair.append(":");
    pair.appendString(credentials->getPassword(), kEncodingAscii);
    const Material bytes(pair.chars(), pair.length());
    CString header("Basic ");
    header.append(bytes.encodeToText(kClassBase64Coder).chars());
    headers().set("Authorization", header.chars());
    return true;
}

bool Transaction::perform(std::int32_t& status)
{
    status = 0;
    // A cancelled transfer stops its socket waits, also in the connection's handshake.
    const SocketWaitCancel stop([](void* observer) { return cancelled(static_cast<IObserver*>(observer)); }, progress);
    const std::int64_t bodyStart =
        m_requestBody != nullptr && m_requestBody->stream != nullptr ? m_requestBody->stream->tell() : 0;
    for (std::int32_t attempt = 0; attempt < 2; ++attempt) {
        Result failure = kResultOk;
        bool good = false;
        {
            ErrorScope scope;
            m_stream = m_connection->getStream(progress);
            if (m_stream != nullptr) {
                m_request->detachStreams();
                m_request->attachStream(m_stream);
                good = writeRequest() && readResponse(status);
            }
            const bool close = std::strcmp(response().headers().lookup("Connection").chars(), "close") == 0;
            if (close || !good)
                m_connection->closeStream();
            m_request->detachStreams();
            m_stream = nullptr;
            if (!good && scope.context() != nullptr)
                failure = ErrorContext::getResult(*scope.context());
        }
        if (good)
            return true;
        if (failure != kResultConnectionReset && failure != kResultConnectionAborted)
            return false;
        // The body went out once already: send it again only from its start.
        if (m_requestBody != nullptr && m_requestBody->stream != nullptr) {
            IStream& body = *m_requestBody->stream;
            if (!body.isSeekable() || body.seek(bodyStart, kSeekSet) != bodyStart)
                return false;
        }
    }
    return false;
}

bool Transaction::writeRequest()
{
    if (m_requestBody != nullptr) {
        headers().set("Content-Type", m_requestBody->contentType.chars());
        headers().set("Content-Length", std::to_string(m_requestBody->length).c_str());
    }
    if (m_stream == nullptr)
        return false;
    const std::string line = std::string(m_request->method().chars()) + " " + m_request->path().chars() + " " +
                             (m_request->version() == kHttpVersion11 ? "HTTP/1.1" : "HTTP/1.0");
    // The head goes out in one write: line by line, a kept-alive socket
    // waits for the peer's delayed acknowledgement at every request.
    auto* head = new MemoryStream;
    const bool built = writeLine(*head, line.c_str()) && headers().writeTo(*head) && writeLine(*head, "");
    const bool sent = built && m_stream->write(head->getMemory(), head->getSize()) == head->getSize();
    head->release();
    if (!sent)
        return false;
    if (m_requestBody == nullptr)
        return true;
    if (m_requestBody->stream == nullptr)
        return m_requestBody->length == 0;
    return copyExactly(*m_stream, *m_requestBody->stream, m_requestBody->length, direction == 1 ? progress : nullptr);
}

bool Transaction::readResponse(std::int32_t& status)
{
    Response& answer = response();
    do {
        if (!answer.readFrom())
            return false;
    } while (answer.status() == 100);
    status = answer.status();
    if (status >= 400)
        return false;
    HeaderList& heads = answer.headers();
    HttpBody discarded;
    HttpBody& body = m_responseBody != nullptr ? *m_responseBody : discarded;
    body.contentType = heads.lookup("Content-Type");
    if (std::strcmp(m_request->method().chars(), "HEAD") == 0) {
        body.length = heads.getContentLength();
        return body.length >= 0;
    }
    bool reportProgress = direction == 2;
    MemoryStream* thrownAway = nullptr;
    IStream* destination = body.stream;
    if ((isRedirect(status) && followRedirects) || destination == nullptr) {
        thrownAway = new MemoryStream;
        destination = thrownAway;
        reportProgress = reportProgress && !isRedirect(status);
    }
    bool good = false;
    if (!heads.lookup("Content-Length").isEmpty()) {
        body.length = heads.getContentLength();
        if (body.length >= 0) {
            if (reportProgress)
                notifyContentLength(progress, body.length, heads);
            good = readFixedBody(*destination, body.length, reportProgress);
        }
    } else if (heads.isChunked()) {
        body.length = 0;
        good = readChunkedBody(*destination, body.length, reportProgress);
    } else {
        body.length = 0;
        good = readToClose(*destination, body.length, reportProgress);
    }
    if (thrownAway != nullptr)
        thrownAway->release();
    return good;
}

bool Transaction::readFixedBody(IStream& destination, std::int64_t length, bool report)
{
    return copyExactly(destination, *m_stream, length, report ? progress : nullptr);
}

bool Transaction::readChunkedBody(IStream& destination, std::int64_t& total, bool report)
{
    return readChunks(*m_stream, destination, total, [&](std::int64_t sofar) {
        if (!report || progress == nullptr)
            return true;
        if (cancelled(progress))
            return false;
        reportProgress(progress, -1.0, sofar);
        notifyContentLength(progress, sofar, response().headers());
        return true;
    });
}

bool Transaction::readToClose(IStream& destination, std::int64_t& total, bool report)
{
    char buffer[kBlockBytes];
    for (;;) {
        const std::int32_t got = m_stream->read(buffer, kBlockBytes);
        if (got == 0)
            break;
        if (got < 0 || destination.write(buffer, got) != got)
            return false;
        total += got;
        if (report && progress != nullptr) {
            if (cancelled(progress))
                return false;
            reportProgress(progress, -1.0, total);
        }
    }
    // The peer ended the body by closing: the socket cannot serve another request.
    m_connection->closeStream();
    return true;
}

bool readChunks(IStream& source, IStream& destination, std::int64_t& total,
                const std::function<bool(std::int64_t)>& afterChunk)
{
    for (;;) {
        CString line;
        if (!readLine(source, line))
            return false;
        std::int64_t size = 0;
        if (!parseHexSize(line.chars(), size))
            return false;
        if (size == 0) {
            HeaderList trailer;
            return trailer.readFrom(source);
        }
        if (!copyExactly(destination, source, size, nullptr))
            return false;
        total += size;
        if (!afterChunk(total))
            return false;
        if (!readLine(source, line))
            return false;
    }
}

// Client -------------------------------------------------------------------

Client::Client(bool secure) : m_secure(secure) {}

Client::~Client()
{
    Client::disconnect();
}

const MetaClass& Client::metaClass()
{
    static const MetaClass record(&WebClient::metaClass(), nullptr, "Client", nullptr);
    return record;
}

const MetaClass& Client::getMetaClass() const
{
    return metaClass();
}

Result Client::connect(const String& server)
{
    disconnect();
    Connection* connection = Connection::connect(server, m_secure);
    if (connection == nullptr)
        return kResultFailed;
    m_connection = connection;
    m_host = server;
    setLastStatus(0);
    WebClient::connect(server);
    return kResultOk;
}

Result Client::disconnect()
{
    if (m_connection != nullptr)
        m_connection->release();
    m_connection = nullptr;
    m_host = String();
    return WebClient::disconnect();
}

CString Client::encodePath(const String& path)
{
    CString text;
    text.fromString(path, kEncodingUtf8);
    const std::string whole = text.chars();
    const std::size_t question = whole.find('?');
    const std::string head = whole.substr(0, question);
    CString encoded;
    for (const unsigned char c : head) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          std::strchr("-._~/", c) != nullptr;
        if (keep) {
            const char one[2] = {static_cast<char>(c), '\0'};
            encoded.append(one);
        } else {
            encoded.appendFormat("%%%02X", c);
        }
    }
    if (question != std::string::npos)
        encoded.append(whole.substr(question).c_str());
    return encoded;
}

Result Client::download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                        IObserver* progress)
{
    if (!isConnected() || m_connection == nullptr)
        return kResultUnexpected;
    HttpBody response;
    response.stream = destination;
    Transaction transaction;
    transaction.prepare(*m_connection, "GET", encodePath(path).chars(), &response, nullptr);
    if (extraHeaders != nullptr) {
        ICStringDictionary& extra = extraHeaders->getEntries();
        for (std::int32_t i = 0; i < extra.count(); ++i)
            transaction.headers().set(extra.keyAt(i).chars(), extra.valueAt(i).chars());
    }
    const bool good = runTransaction(transaction, progress, 2);
    if (good && isRedirect(getLastStatus()) && m_followRedirects)
        return followRedirect(destination, extraHeaders, progress, transaction.response().headers().lookup("Location"));
    return good ? kResultOk : kResultFailed;
}

Result Client::followRedirect(IStream* destination, IWebHeaderCollection* extraHeaders, IObserver* progress,
                              const CString& location)
{
    if (tRedirectDepth >= kMaxHttpRedirects) {
        reportWarning("Maximum number of HTTP redirects exceeded!\n");
        return kResultFailed;
    }
    Url target;
    target.setUrl(String(location.chars(), kEncodingUtf8), 0);
    const String& scheme = target.getProtocol();
    const bool toSecure = sameText(scheme, String("https"));
    if (!toSecure && !sameText(scheme, String("http"))) {
        // The location is not logged: its query may hold a secret.
        reportWarning("A redirect to an address other than http or https is not followed.\n");
        return kResultFailed;
    }
    if (m_secure && !toSecure) {
        reportWarning("A redirect from a secure to a plain connection is not followed.\n");
        return kResultFailed;
    }
    WebService* service = WebService::instance();
    if (service == nullptr)
        return kResultFailed;
    // Credentials stay with the host that was given them.
    CString here;
    here.fromString(m_host, kEncodingUtf8);
    CString there;
    there.fromString(target.getHostName(), kEncodingUtf8);
    IWebCredentials* keep = strcasecmp(here.chars(), there.chars()) == 0 ? credentials() : nullptr;
    Attributes options;
    options.setInt(kRequestRemoteOrigin, 1);
    ++tRedirectDepth;
    std::int32_t status = 0;
    const Result result = service->download(target, destination, keep, &options, progress, &status, extraHeaders);
    --tRedirectDepth;
    setLastStatus(status);
    return result;
}

Result Client::upload(const CString& contentType, IStream* source, const String& path, IStream* response,
                      const CString& method, IObserver* progress)
{
    if (!isConnected() || m_connection == nullptr)
        return kResultUnexpected;
    if (source == nullptr || !source->isSeekable())
        return kResultInvalidArgument;
    const std::int64_t size = source->seek(0, kSeekEnd);
    source->seek(0, kSeekSet);
    if (size <= 0)
        return kResultInvalidArgument;
    HttpBody request;
    request.length = size;
    request.contentType = contentType;
    request.stream = source;
    HttpBody answer;
    answer.stream = response;
    return sendRequest(method.chars(), &request, path, &answer, progress);
}

Result Client::sendRequest(const char* method, HttpBody* requestBody, const String& path, HttpBody* responseBody,
                           IObserver* progress)
{
    if (!isConnected() || m_connection == nullptr)
        return kResultUnexpected;
    Transaction transaction;
    transaction.prepare(*m_connection, method != nullptr && *method != '\0' ? method : "POST", encodePath(path).chars(),
                        responseBody, requestBody);
    return runTransaction(transaction, progress, 1) ? kResultOk : kResultFailed;
}

bool Client::runTransaction(Transaction& transaction, IObserver* progress, std::int32_t direction)
{
    transaction.setUserAgent();
    if (!transaction.setCredentials(credentials())) {
        reportWarning("Credentials are sent only over a secure connection.\n");
        return false;
    }
    transaction.progress = progress;
    transaction.direction = direction;
    transaction.followRedirects = m_followRedirects;
    setLastStatus(0);
    std::int32_t status = 0;
    const bool good = transaction.perform(status);
    setLastStatus(status);
    return good;
}

}  // namespace Http

}  // namespace Zyn
