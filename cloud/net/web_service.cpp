/*
 * Chooses a client for a URL's protocol and runs downloads and uploads with it, either in the
 * calling thread or as work items in the thread pool. The direct calls go through the transfer
 * template, which creates, connects, runs, disconnects and releases the client. The asynchronous
 * calls wrap the same direct calls in a TransferTask, which posts progress and the final result to
 * the caller's observer as messages. The service also keeps the list of registered protocols,
 * guarded by its own lock, while a separate mutex guards the pointer to the single instance.
 */
#include "cloud/net/web_service.h"

#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/kernel.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/message.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/thread_pool.h"
#include "cloud/base/variant.h"
#include "cloud/base/warning_output.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/news_reader.h"
#include "cloud/io/url.h"
#include "cloud/net/dav_client.h"
#include "cloud/net/http_client.h"
#include "cloud/net/http_stream.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_server.h"
#include "cloud/system/virtual_file_system.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

namespace Zyn {

namespace {

// Guards gService in instance and in the destructor. The mutex is not recursive, so a service must
// not be destroyed by a thread that holds it.
std::mutex gServiceLock;
WebService* gService = nullptr;

// Holds the registry's lock for one scope, so that early returns unlock too. With a null lock
// object it does nothing.
class RegistryLock {
public:
    explicit RegistryLock(ISyncObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->lock();
    }
    ~RegistryLock()
    {
        if (m_lock != nullptr)
            m_lock->unlock();
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    ISyncObject* m_lock;
};

// Compares with case and takes a null name as the empty one, so "Abc" and "abc" are two protocols
// here, unlike the built-in names, which ignore case.
bool sameName(IWebClientProtocol* protocol, const char* name)
{
    const char* own = protocol->getProtocol();
    return std::strcmp(own != nullptr ? own : "", name != nullptr ? name : "") == 0;
}

}  // namespace

WebService::WebService() : m_lock(LocalClassFactory::createInstance(kClassLock)) {}

WebService::~WebService()
{
    // Gives back the references that registerProtocol took.
    for (IWebClientProtocol* protocol : m_protocols)
        protocol->release();
    const std::lock_guard<std::mutex> guard(gServiceLock);
    // Only the shared instance clears the pointer; another WebService object may go without
    // touching it.
    if (gService == this)
        gService = nullptr;
}

WebService* WebService::instance()
{
    const std::lock_guard<std::mutex> guard(gServiceLock);
    if (gService == nullptr) {
        gService = new (std::nothrow) WebService;
        // Done once, together with the creation and under the same lock, so the kernel is given
        // the instance a single time however many threads ask for it.
        if (gService != nullptr)
            Kernel::instance().addObjectToRelease(gService, false);
    }
    return gService;
}

Result WebService::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebProtocolRegistry) {
        retain();
        *object = static_cast<IWebProtocolRegistry*>(this);
        return kResultOk;
    }
    if (object != nullptr && iid == kIidWebService) {
        retain();
        *object = static_cast<IWebService*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const MetaClass& WebService::metaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "WebService", nullptr);
    return record;
}

const MetaClass& WebService::getMetaClass() const
{
    return metaClass();
}

Result WebService::registerProtocol(IWebClientProtocol* protocol)
{
    if (protocol == nullptr)
        return kResultInvalidPointer;
    const RegistryLock holder(m_lock.get());
    // The search and the insertion share one lock scope; otherwise two threads could both find a
    // name free and both add it.
    for (IWebClientProtocol* listed : m_protocols)
        if (sameName(listed, protocol->getProtocol()))
            return kResultProtocolRegistered;
    protocol->retain();
    m_protocols.push_back(protocol);
    return kResultOk;
}

Result WebService::unregisterProtocol(IWebClientProtocol* protocol)
{
    if (protocol == nullptr)
        return kResultInvalidPointer;
    IWebClientProtocol* removed = nullptr;
    {
        const RegistryLock holder(m_lock.get());
        for (auto it = m_protocols.begin(); it != m_protocols.end(); ++it) {
            // The match is by pointer and not by name, so a different object with the same
            // protocol name removes nothing and gives kResultInvalidArgument.
            if (*it == protocol) {
                removed = *it;
                m_protocols.erase(it);
                break;
            }
        }
    }
    if (removed == nullptr)
        return kResultInvalidArgument;
    // Released outside the lock: the protocol's destructor may reach the registry.
    releaseInterface(removed);
    return kResultOk;
}

// The result carries no reference of its own: the registry's reference keeps it alive while it
// stays registered. A caller that needs it longer must retain it.
IWebClientProtocol* WebService::findProtocol(const char* name) const
{
    const RegistryLock holder(m_lock.get());
    for (IWebClientProtocol* listed : m_protocols)
        if (sameName(listed, name))
            return listed;
    return nullptr;
}

std::int32_t WebService::countProtocols() const
{
    const RegistryLock holder(m_lock.get());
    return static_cast<std::int32_t>(m_protocols.size());
}

IWebClientProtocol* WebService::protocolAt(std::int32_t index) const
{
    const RegistryLock holder(m_lock.get());
    // The sign is tested before the cast, which would turn -1 into a huge unsigned value. An index
    // is good only until the list changes, since removing an entry moves the later ones down.
    if (index < 0 || static_cast<std::size_t>(index) >= m_protocols.size())
        return nullptr;
    return m_protocols[static_cast<std::size_t>(index)];
}

INewsReader* WebService::createNewsReader()
{
    auto* reader = new (std::nothrow) XmlNewsReader;
    return reader != nullptr ? reader->asNewsReader() : nullptr;
}

IWebCredentials* WebService::createCredentials()
{
    auto* credentials = new (std::nothrow) WebCredentials;
    return credentials != nullptr ? static_cast<IWebCredentials*>(credentials) : nullptr;
}

namespace {

bool isBuiltIn(const char* protocol)
{
    for (const char* name : {"http", "https", "dav"})
        if (::strcasecmp(protocol, name) == 0)
            return true;
    return false;
}

// A missing list or a missing attribute counts as local, so a caller with remote data has to set
// the attribute to get the limit in createClient.
bool isRemoteOrigin(IAttributeList* options)
{
    Variant value;
    return options != nullptr && options->getAttribute(value, kRequestRemoteOrigin) && value.isTrue();
}

}  // namespace

// The text can be set while the current one is empty; once it is not, further calls fail and
// change nothing. The namespace prefix on the call below is needed because the plain name would
// find this member function.
Result WebService::setUserAgent(const String& text)
{
    if (!userAgent().isEmpty())
        return kResultFailed;
    CString converted;
    converted.fromString(text, kEncodingUtf8);
    ::Zyn::setUserAgent(converted.chars());
    return kResultOk;
}

// The order of the tests decides who serves a name: built-in clients first, then the virtual file
// system, then the registered protocols. A registered protocol named "http" is therefore never
// asked. The caller owns the returned client and must release it.
IWebClient* WebService::createClient(const char* protocol, bool remoteOrigin)
{
    const char* name = protocol != nullptr ? protocol : "";
    if (isBuiltIn(name)) {
        if (::strcasecmp(name, "dav") == 0)
            return new (std::nothrow) DAVClient;
        return new (std::nothrow) Http::Client(::strcasecmp(name, "https") == 0);
    }
    // This stands before both lookups, so a remote source reaches the built-in protocols and
    // nothing else: "HTTPS" has already returned a client above, while any name that is not built
    // in ends here with null.
    if (remoteOrigin) {
        reportWarning("A URL from a remote source names the protocol \"%s\", which it may not use.", name);
        return nullptr;
    }
    // The framework's own protocols read through the virtual file system.
    if (VirtualFileSystem::isAlive() && VirtualFileSystem::instance().findProtocolHandler(String(name)) != nullptr)
        return new (std::nothrow) LocalClient(String(name));
    IWebClientProtocol* found = nullptr;
    {
        // The reference is taken while the lock is held, so an unregisterProtocol in another
        // thread cannot destroy the protocol before createClient is called. That call is made
        // after unlocking, which leaves the protocol's code free to use the registry.
        const RegistryLock holder(m_lock.get());
        for (IWebClientProtocol* listed : m_protocols)
            if (sameName(listed, name)) {
                found = listed;
                found->retain();
                break;
            }
    }
    if (found == nullptr)
        return nullptr;
    IWebClient* client = found->createClient();
    found->release();
    return client;
}

namespace {

// The common frame of the direct transfers; run does the actual download or upload on the
// connected client. The status is cleared first, so it reads 0 when no client is found or the
// connection fails. Credentials are handed over before connect, and the client is released on each
// path after its creation.
template <typename Transfer>
Result transfer(WebService& service, const IUrl& url, IWebCredentials* credentials, IAttributeList* options,
                std::int32_t* status, Transfer run)
{
    if (status != nullptr)
        *status = 0;
    CString protocol;
    protocol.fromString(url.getProtocol(), kEncodingAscii);
    IWebClient* client = service.createClient(protocol.chars(), isRemoteOrigin(options));
    if (client == nullptr)
        return kResultFailed;
    client->setCredentials(credentials);
    Result result = client->connect(url.getHostName());
    if (result == kResultOk) {
        result = run(*client);
        // Read before disconnect, and also when run has failed, so the caller can see which status
        // came with the failure.
        if (status != nullptr)
            *status = client->getLastStatus();
        client->disconnect();
    }
    client->release();
    return result;
}

}  // namespace

namespace {

// The path and, when it has any, "?" and the parameters.
String requestPath(const IUrl& url)
{
    // Example: path "a/b" with parameters "x=1" becomes "/a/b?x=1", and an empty path without
    // parameters becomes "/". LocalClient::download takes the slash off and splits the parameters
    // away again.
    String path = url.getPath();
    if (path.isEmpty() || path.chars()[0] != u'/')
        path.insert(0, String("/"));
    String parameters;
    url.getParameters(parameters);
    if (!parameters.isEmpty()) {
        path.append(String("?"));
        path.append(parameters);
    }
    return path;
}

}  // namespace

Result WebService::download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                            IObserver* progress, std::int32_t* status)
{
    return download(url, target, credentials, options, progress, status, nullptr);
}

Result WebService::download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                            IObserver* progress, std::int32_t* status, IWebHeaderCollection* extraHeaders)
{
    // The lambda may capture by reference because transfer calls it before returning and does not
    // keep it.
    return transfer(*this, url, credentials, options, status, [&](IWebClient& client) {
        return client.download(requestPath(url), target, extraHeaders, progress);
    });
}

Result WebService::upload(const IUrl& url, IStream* source, IWebCredentials* credentials, IAttributeList* options,
                          const CString& contentType, const CString& method, IStream* response, IObserver* progress,
                          std::int32_t* status)
{
    return transfer(*this, url, credentials, options, status, [&](IWebClient& client) {
        return client.upload(contentType, source, requestPath(url), response, method, progress);
    });
}

// Other protocols, "https" included, give null. The server comes back without a socket: open has
// to succeed before run, and the caller owns the reference.
IWebServer* WebService::createServer(const char* protocol)
{
    if (protocol == nullptr || ::strcasecmp(protocol, "http") != 0)
        return nullptr;
    return new (std::nothrow) Http::Server;
}

// Works on an HTTP connection directly and does not pass through createClient, so registered and
// file system protocols give null here. The scheme is compared without regard to case.
IStream* WebService::openStream(const IUrl& url, std::int32_t mode, IWebCredentials* credentials)
{
    CString scheme;
    scheme.fromString(url.getProtocol(), kEncodingAscii);
    const bool secure = ::strcasecmp(scheme.chars(), "https") == 0;
    if (!secure && ::strcasecmp(scheme.chars(), "http") != 0)
        return nullptr;
    Http::Connection* connection = Http::Connection::connect(url.getHostName(), secure);
    if (connection == nullptr)
        return nullptr;
    return new (std::nothrow) Stream(connection, requestPath(url), credentials, mode);
}

namespace {

// Shared by all transfers of the process. Nothing in this code sets it back to false.
std::atomic<bool> gTerminated{false};

// One asynchronous download or upload: a pool work item whose progress
// observer the client reports to.
class TransferTask final : public Object, public IWorkItem, public IWebTransferProgress {
public:
    // The URL and the two texts are copied and the stream, credentials and options retained, so
    // the caller may drop its own after queueing. The observer is stored without a reference: it
    // has to stay alive as long as the task can post to it.
    TransferTask(bool upload, IObserver* observer, const IUrl& url, IStream* stream, IWebCredentials* credentials,
                 IAttributeList* options, const CString& contentType = CString(), const CString& method = CString())
        : m_upload(upload), m_contentType(contentType), m_method(method), m_observer(observer), m_url(url),
          m_stream(stream), m_credentials(credentials), m_options(options)
    {
        if (m_stream != nullptr)
            m_stream->retain();
        if (m_credentials != nullptr)
            m_credentials->retain();
        if (m_options != nullptr)
            m_options->retain();
    }
    ~TransferTask() override
    {
        releaseInterface(m_stream);
        releaseInterface(m_credentials);
        releaseInterface(m_options);
    }

    // download and upload receive the task as a plain observer; through this query a client can
    // get from there to progress and isCancelled.
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidWebTransferProgress) {
            retain();
            *object = static_cast<IWebTransferProgress*>(this);
            return kResultOk;
        }
        return Object::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // The observer's address serves as the ID, and cancelTransfer computes the same value.
    // Transfers queued for one observer therefore share an ID.
    std::intptr_t getWorkID() override { return reinterpret_cast<std::intptr_t>(m_observer); }
    void cancel() override { m_cancelled = true; }

    // Runs the whole transfer in the pool's thread, with this task as the client's observer, and
    // ends by posting one completion message. If no service can be had, the message still comes,
    // with kResultFailed and status 0. A cancelled task posts no completion.
    void work() override
    {
        progress(0.0, 0);
        WebService* service = WebService::instance();
        std::int32_t status = 0;
        Result result = kResultFailed;
        // Only an upload collects a reply body; a download writes straight to the caller's stream.
        MemoryStreamObject* response = m_upload ? new MemoryStreamObject : nullptr;
        if (service != nullptr) {
            result = m_upload ? service->upload(m_url, m_stream, m_credentials, m_options, m_contentType, m_method,
                                                response, this, &status)
                              : service->download(m_url, m_stream, m_credentials, m_options, this, &status);
        }
        if (m_cancelled) {
            if (response != nullptr)
                response->release();
            return;
        }
        // The task gives up the stream before it posts the completion, so it no longer holds the
        // stream when the observer learns of the end. The pointer is cleared because the
        // destructor releases it as well.
        releaseInterface(m_stream);
        m_stream = nullptr;
        // Argument 0 of the completion is the Result of the call and argument 1 the client's last
        // status, for example kResultFailed with 0 when the connection could not be made.
        Variant code;
        code.setInt(result);
        Variant http;
        http.setInt(status);
        Message* done = nullptr;
        if (m_upload) {
            // The reply's body when it holds data, else none.
            Variant body;
            if (response->getSize() > 0)
                body.setObject(response);
            done = new Message("uploadComplete", code, http, body);
            response->release();
        } else {
            done = new Message("downloadComplete", code, http);
        }
        SignalHandler::instance().postMessage(m_observer, done, 0);
    }

    void notify(ISubject*, Message* message) override
    {
        if (message == nullptr || !message->matches("contentLengthNotify") || m_cancelled)
            return;
        // A new message is built because posting outlives this call, while the received one may
        // sit on the sender's stack, as in LocalClient::download.
        SignalHandler::instance().postMessage(m_observer,
                                              new Message("contentLengthNotify", message->arg(0), message->arg(1)), -1);
    }

    void progress(double fraction, std::int64_t count) override
    {
        // Silences a cancelled task even if its client goes on reporting until it notices.
        if (m_cancelled)
            return;
        Variant part;
        part.setFloat(fraction);
        Variant bytes;
        bytes.setInt64(count);
        SignalHandler::instance().postMessage(m_observer, new Message("progressNotify", part, bytes), -1);
    }

    // True for this task's own cancel and for the general stop. work tests only the first, so a
    // transfer ended by terminate still posts its completion.
    bool isCancelled() override { return m_cancelled || gTerminated; }

private:
    bool m_upload;
    CString m_contentType;
    CString m_method;
    IObserver* m_observer;
    Url m_url;
    IStream* m_stream;
    IWebCredentials* m_credentials;
    IAttributeList* m_options;
    std::atomic<bool> m_cancelled{false};
};

// kResultOk means that the transfer was handed to the pool; its outcome arrives later in the
// completion message. Without an observer nobody could receive that message, so null is refused
// before a task is made.
Result queue(bool upload, IObserver* observer, const IUrl& url, IStream* stream, IWebCredentials* credentials,
             IAttributeList* options, const CString& contentType = CString(), const CString& method = CString())
{
    if (observer == nullptr)
        return kResultInvalidArgument;
    IThreadPool* pool = ThreadPool::instance();
    if (pool == nullptr)
        return kResultFailed;
    // The pool takes over the task's reference.
    pool->addWork(new TransferTask(upload, observer, url, stream, credentials, options, contentType, method));
    return kResultOk;
}

}  // namespace

Result WebService::downloadAsync(IObserver* observer, const IUrl& url, IStream* target, IWebCredentials* credentials,
                                 IAttributeList* options)
{
    return queue(false, observer, url, target, credentials, options);
}

Result WebService::uploadAsync(IObserver* observer, const IUrl& url, IStream* source, IWebCredentials* credentials,
                               const CString& contentType, const CString& method, IAttributeList* options)
{
    return queue(true, observer, url, source, credentials, options, contentType, method);
}

// Succeeds even when there is no pool or no transfer for this observer, so a caller can use it
// without knowing whether one is still running.
Result WebService::cancelTransfer(IObserver* observer)
{
    if (observer == nullptr)
        return kResultInvalidArgument;
    IThreadPool* pool = ThreadPool::instance();
    if (pool != nullptr)
        pool->cancelWork(reinterpret_cast<std::intptr_t>(observer), true);
    return kResultOk;
}

// Sets the flag and returns without waiting for running transfers, which learn of it when they
// next ask isCancelled. A transfer queued afterwards still starts but reports itself cancelled
// from the beginning.
Result WebService::terminate()
{
    gTerminated = true;
    return kResultOk;
}

bool WebService::isTerminated()
{
    return gTerminated;
}

}  // namespace Zyn
