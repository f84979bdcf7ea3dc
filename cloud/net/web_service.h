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

class WebService final : public Object, public IWebProtocolRegistry {
public:
    WebService();
    ~WebService() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result registerProtocol(IWebClientProtocol* protocol) override;
    Result unregisterProtocol(IWebClientProtocol* protocol) override;
    IWebClientProtocol* findProtocol(const char* name) const override;
    std::int32_t countProtocols() const override;
    IWebClientProtocol* protocolAt(std::int32_t index) const override;

    // A new XML news reader's interface, count 1; null when memory runs out.
    INewsReader* createNewsReader();
    // New empty credentials, count 1; null when memory runs out.
    IWebCredentials* createCredentials();

    // kResultFailed, and nothing changed, once a user agent is set.
    Result setUserAgent(const String& text);

    // A new client for the protocol (one reference for the caller), or null.
    // The built-in names "http", "https" and "dav" (any case) come first:
    // the HTTP client for the first two, null for "dav" until its client is
    // built; then a registered protocol
    // of the very name. A remote-origin request reaches the built-in names
    // only.
    IWebClient* createClient(const char* protocol, bool remoteOrigin = false);

    // The URL's path from its host into the target through the protocol's
    // client; kResultFailed (and a warning for a refused remote-origin URL)
    // when there is no client; else the client's result, its HTTP status in
    // status (when given, 0 first).
    // The extra headers (may be null) go out with the request in their order.
    Result download(const IUrl& url, IStream* target, IWebCredentials* credentials, IAttributeList* options,
                    IObserver* progress, std::int32_t* status, IWebHeaderCollection* extraHeaders = nullptr);
    // An empty method is "POST".
    Result upload(const IUrl& url, IStream* source, IWebCredentials* credentials, IAttributeList* options,
                  IObserver* progress, std::int32_t* status, const CString& contentType = CString(),
                  const CString& method = CString());

    // For "http" the local HTTP server (one reference for the caller), else null.
    IWebServer* createServer(const char* protocol);
    // For "http" and "https" a range-reading stream over the resource (one
    // reference for the caller); null for other schemes or when the host
    // does not resolve.
    IStream* openStream(const IUrl& url, std::int32_t mode, IWebCredentials* credentials);
    // Queues the transfer on the thread pool; the observer (also the
    // transfer's identity for cancelTransfer) gets "progressNotify"
    // (fraction, count; merged), "contentLengthNotify" and at the end
    // "downloadComplete" (result, status) or "uploadComplete" (result,
    // status, response or none) on the main thread, unless cancelled.
    // kResultInvalidArgument without an observer. Stream, credentials and
    // options are retained until the transfer ends.
    Result downloadAsync(IObserver* observer, const IUrl& url, IStream* target, IWebCredentials* credentials,
                         IAttributeList* options);
    Result uploadAsync(IObserver* observer, const IUrl& url, IStream* source, IWebCredentials* credentials,
                       IAttributeList* options);
    // Drops the observer's queued transfer, or stops its running one and
    // waits for it; no final message follows.
    Result cancelTransfer(IObserver* observer);
    // Every running and later transfer is told to stop.
    Result terminate();
    static bool isTerminated();

    // Made on first use; null when memory runs out. Released by the kernel
    // at stop, after which a new one is made.
    static WebService* instance();

private:
    AutoPtr<ISyncObject> m_lock;
    std::vector<IWebClientProtocol*> m_protocols;
};

}  // namespace Zyn
