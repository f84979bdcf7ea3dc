#pragma once
// Zyn::WebService: the process-wide web service, created on first use and
// put on the kernel's release list: the registry of web client protocols
// and the factories of news readers and credentials. Any thread.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/sync_object.h"

#include <vector>

namespace Zyn {

class IAttributeList;
class INewsReader;
class IObserver;
class IStream;
class IUrl;
class IWebClient;
class IWebClientProtocol;
class IWebCredentials;
class IWebHeaderCollection;
class IWebServer;
class String;

// The request option (an integer, not 0: set) that marks a transfer whose
// URL came from outside, such as a server's reply or a feed: only the web
// protocols "http", "https" and "dav" serve it.
inline constexpr const char* kRequestRemoteOrigin = "remoteOrigin";

inline constexpr Iid kIidWebTransferProgress = iidFromText("{6C1F7E52-3B0D-4C55-9B8E-2A41D07C9E13}");

// What a transfer offers its client, reached through the progress observer:
// progress reports and the question whether to stop.
class IWebTransferProgress : public IUnknown {
public:
    virtual void progress(double fraction, std::int64_t count) = 0;
    virtual bool isCancelled() = 0;

protected:
    ~IWebTransferProgress() = default;
};

inline constexpr Result kResultProtocolRegistered = static_cast<Result>(0x80075010u);

inline constexpr Iid kIidWebProtocolRegistry = iidFromText("{5F65BF56-E061-485C-93F2-0FCD0E7DAB58}");

class IWebProtocolRegistry : public IUnknown {
public:
    // Appended and retained; kResultProtocolRegistered when a protocol of
    // the same name (case-sensitive) is listed.
    virtual Result registerProtocol(IWebClientProtocol* protocol) = 0;
    // This very protocol, unlinked and released; kResultInvalidArgument when
    // not listed.
    virtual Result unregisterProtocol(IWebClientProtocol* protocol) = 0;
    // The first listed protocol of the name, not retained, or null.
    virtual IWebClientProtocol* findProtocol(const char* name) const = 0;
    virtual std::int32_t countProtocols() const = 0;
    virtual IWebClientProtocol* protocolAt(std::int32_t index) const = 0;

protected:
    ~IWebProtocolRegistry() = default;
};

inline constexpr Iid kIidWebService = iidFromText("{028915AA-ED87-4EA3-A6B0-68B1FB192D0F}");

// The web service's operations, in their slot order.
class IWebService : public IUnknown {
public:
    // kResultFailed, and nothing changed, once a user agent is set.
    virtual Result setUserAgent(const String& text) = 0;
    // A new client for the protocol (one reference for the caller), or null:
    // "http" and "https" (any case) the HTTP client, "dav" none until its
    // client is built, a protocol the virtual file system serves the local
    // client, else a registered protocol of the very name. A remote-origin
    // request reaches "http", "https" and "dav" only.
    virtual IWebClient* createClient(const char* protocol, bool remoteOrigin = false) = 0;
    // For "http" the local HTTP server (one reference for the caller), else null.
    virtual IWebServer* createServer(const char* protocol) = 0;
    // A new XML news reader's interface, count 1; null when memory runs out.
    virtual INewsReader* createNewsReader() = 0;
    // New empty credentials, count 1; null when memory runs out.
    virtual IWebCredentials* createCredentials() = 0;
    // For "http" and "https" a range-reading stream over the resource (one
    // reference for the caller); null for other schemes or when the host
    // does not resolve.
    virtual IStream* openStream(const IUrl& url, std::int32_t mode, IWebCredentials* credentials) = 0;
    // The URL's path and parameters from its host into the target through
    // the protocol's client; kResultFailed (and a warning for a refused
    // remote-origin URL) when there is no client; else the client's result,
    // its HTTP status in status (when given, 0 first).
    virtual Result download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                            IObserver* progress, std::int32_t* status) = 0;
    // Queues the transfer on the thread pool; the observer (also the
    // transfer's identity for cancelTransfer) gets "progressNotify"
    // (fraction, count; merged), "contentLengthNotify" and at the end
    // "downloadComplete" (result, status) or "uploadComplete" (result,
    // status, the response stream when it holds data, else none) on the main
    // thread, unless cancelled. kResultInvalidArgument without an observer.
    // Stream, credentials and options are retained until the transfer ends.
    virtual Result downloadAsync(IObserver* observer, const IUrl& url, IStream* target, IWebCredentials* credentials,
                                 IAttributeList* options) = 0;
    // The content type and method (empty: "POST") go with the body; the
    // reply's body goes to the response stream (may be null).
    virtual Result upload(const IUrl& url, IStream* source, IWebCredentials* credentials, IAttributeList* options,
                          const CString& contentType, const CString& method, IStream* response, IObserver* progress,
                          std::int32_t* status) = 0;
    virtual Result uploadAsync(IObserver* observer, const IUrl& url, IStream* source, IWebCredentials* credentials,
                               const CString& contentType, const CString& method, IAttributeList* options) = 0;
    // Drops the observer's queued transfer, or stops its running one and
    // waits for it; no final message follows.
    virtual Result cancelTransfer(IObserver* observer) = 0;
    // Every running and later transfer is told to stop.
    virtual Result terminate() = 0;

protected:
    ~IWebService() = default;
};

class WebService final : public Object, public IWebService, public IWebProtocolRegistry {
public:
    WebService();
    ~WebService() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    Result registerProtocol(IWebClientProtocol* protocol) override;
    Result unregisterProtocol(IWebClientProtocol* protocol) override;
    IWebClientProtocol* findProtocol(const char* name) const override;
    std::int32_t countProtocols() const override;
    IWebClientProtocol* protocolAt(std::int32_t index) const override;

    Result setUserAgent(const String& text) override;
    IWebClient* createClient(const char* protocol, bool remoteOrigin = false) override;
    IWebServer* createServer(const char* protocol) override;
    INewsReader* createNewsReader() override;
    IWebCredentials* createCredentials() override;
    IStream* openStream(const IUrl& url, std::int32_t mode, IWebCredentials* credentials) override;
    Result download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                    IObserver* progress, std::int32_t* status) override;
    // The same, the extra headers (may be null) going out in their order.
    Result download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                    IObserver* progress, std::int32_t* status, IWebHeaderCollection* extraHeaders);
    Result downloadAsync(IObserver* observer, const IUrl& url, IStream* target, IWebCredentials* credentials,
                         IAttributeList* options) override;
    Result upload(const IUrl& url, IStream* source, IWebCredentials* credentials, IAttributeList* options,
                  const CString& contentType, const CString& method, IStream* response, IObserver* progress,
                  std::int32_t* status) override;
    Result uploadAsync(IObserver* observer, const IUrl& url, IStream* source, IWebCredentials* credentials,
                       const CString& contentType, const CString& method, IAttributeList* options) override;
    Result cancelTransfer(IObserver* observer) override;
    Result terminate() override;
    static bool isTerminated();

    // Made on first use; null when memory runs out. Released by the kernel
    // at stop, after which a new one is made.
    static WebService* instance();

private:
    AutoPtr<ISyncObject> m_lock;
    std::vector<IWebClientProtocol*> m_protocols;
};

}  // namespace Zyn
