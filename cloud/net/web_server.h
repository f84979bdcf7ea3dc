#pragma once
// The framework's local HTTP server (Zyn::WebServer, Zyn::Http::Server):
// one connection at a time on the thread that runs it, a request head read,
// the handler called, a head with "Connection: close" written back. It binds
// only loopback addresses: it serves any peer that reaches it. And
// Zyn::LocalClient, the web client over the virtual file system's own URL
// protocols.

#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/net/socket.h"
#include "cloud/net/web_client.h"

#include <atomic>
#include <cstdint>

namespace Zyn {

class IWebRequest;

inline constexpr Iid kIidWebServer = iidFromText("{2368E9FA-AE55-4FE5-ABC2-A1B7C8ECB90F}");

class IWebServerHandler : public IUnknown {
public:
    // The "Server" header's text; empty: the default.
    virtual String getServerName() = 0;
    virtual void handleRequest(IWebRequest& request) = 0;

protected:
    ~IWebServerHandler() = default;
};

class IWebServer : public IUnknown {
public:
    // Not retained: the caller keeps it alive while the server may run.
    virtual void setHandler(IWebServerHandler* handler) = 0;
    // kResultInvalidArgument for an address other than loopback.
    virtual Result open(const SocketAddress& address) = 0;
    virtual Result getAddress(SocketAddress& address) = 0;
    // Serves until stop; kResultUnexpected without a socket.
    virtual Result run() = 0;
    // From any thread; wakes a waiting run.
    virtual void stop() = 0;

protected:
    ~IWebServer() = default;
};

class WebServer : public Object, public IWebServer {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    void setHandler(IWebServerHandler* handler) override { m_handler = handler; }

protected:
    IWebServerHandler* m_handler = nullptr;
};

namespace Http {

class Server final : public WebServer {
public:
    Server() = default;
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    Result open(const SocketAddress& address) override;
    Result getAddress(SocketAddress& address) override;
    Result run() override;
    void stop() override;

private:
    void serve(ISocket& connection, const char* serverName);

    ISocket* m_socket = nullptr;
    std::atomic<bool> m_stopping{false};
};

}  // namespace Http

class LocalClient final : public WebClient {
public:
    explicit LocalClient(const String& protocol = String());

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    Result connect(const String& server) override;
    // The path without a leading "/" under the protocol and host; the text
    // after the last "?" (past the first character) becomes the parameters.
    Result download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                    IObserver* progress) override;

    const String& protocol() const { return m_protocol; }

private:
    String m_protocol;
    String m_host;
};

Object* newHttpServer();
Object* newLocalClient();

}  // namespace Zyn
