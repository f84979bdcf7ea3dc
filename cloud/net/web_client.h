#pragma once
// The bases of the framework's web clients: Zyn::WebClientProtocol (a
// protocol handler that registers with the web service), Zyn::WebClient
// (credentials, server text, connected flag, last status) and
// Zyn::SimpleFileClient, whose file operations are all unavailable. Nothing
// here opens a connection. One thread at a time per client.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IStream;
class IWebHeaderCollection;
class IWebCredentials;
class WebFileInfoArray;
struct WebFileInfo;

inline constexpr Iid kIidWebClientProtocol = iidFromText("{9EBEFD7A-2826-40FB-B246-22C1CE8C833B}");
inline constexpr Iid kIidWebClient = iidFromText("{5CDA5C33-D396-4206-9F2E-0B0A2BBDC752}");
inline constexpr Iid kIidFileClient = iidFromText("{5DDA5C32-D396-4206-9F2E-0B0A2BBDC763}");

class IWebClient : public IUnknown {
public:
    // Retains the new credentials (may be null), releases the old.
    virtual void setCredentials(IWebCredentials* credentials) = 0;
    // The server: a host with an optional port.
    virtual Result connect(const String& server) = 0;
    virtual Result disconnect() = 0;
    virtual bool isConnected() const = 0;
    // The HTTP status of the last request; 0 after connect.
    virtual std::int32_t getLastStatus() const = 0;
    // The extra headers (may be null) go out in their order.
    virtual Result download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                            IObserver* progress) = 0;
    // The response body goes to the response stream (may be null); an empty
    // method is "POST".
    virtual Result upload(const CString& contentType, IStream* source, const String& path, IStream* response,
                          const CString& method, IObserver* progress) = 0;

protected:
    ~IWebClient() = default;
};

class IWebClientProtocol : public IUnknown {
public:
    virtual const char* getProtocol() const = 0;
    // A new client for the protocol, count 1; null when none can be made.
    virtual IWebClient* createClient() = 0;

protected:
    ~IWebClientProtocol() = default;
};

class IFileClient : public IUnknown {
public:
    virtual Result getQuota(std::int64_t& used, std::int64_t& available, std::int64_t& total) = 0;
    virtual Result getFileInfo(const String& path, WebFileInfo& info) = 0;
    virtual Result createFolder(const String& path) = 0;
    // A new array for the caller, or null.
    virtual WebFileInfoArray* listFolder(const String& path) = 0;
    virtual Result removeFile(const String& path) = 0;
    virtual Result copyFile(const String& destination, const String& source) = 0;
    virtual Result moveFile(const String& destination, const String& source) = 0;

protected:
    ~IFileClient() = default;
};

class WebClientProtocol : public Object, public IWebClientProtocol {
public:
    explicit WebClientProtocol(const char* protocol);
    ~WebClientProtocol() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;

    const char* getProtocol() const override { return m_protocol.chars(); }

    // Lists the protocol with the web service unless one of the same name
    // (byte-exact) is listed already; the flag is set either way.
    void registerProtocol();
    // Unlists this very protocol; the flag is cleared.
    void unregisterProtocol();
    bool isRegistered() const { return m_registered; }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    CString m_protocol;
    bool m_registered = false;
};

class WebClient : public Object, public IWebClient {
public:
    WebClient() = default;
    ~WebClient() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Shares the credentials and the server text, copies both numbers.
    Object* clone() const override;

    void setCredentials(IWebCredentials* credentials) override;
    Result connect(const String& server) override;
    Result disconnect() override;
    bool isConnected() const override { return m_connected != 0; }
    std::int32_t getLastStatus() const override { return m_lastStatus; }
    Result download(const String& path, IStream* destination, IWebHeaderCollection* extraHeaders,
                    IObserver* progress) override;
    Result upload(const CString& contentType, IStream* source, const String& path, IStream* response,
                  const CString& method, IObserver* progress) override;

    IWebCredentials* credentials() const { return m_credentials; }
    const String& server() const { return m_server; }
    // The clients that send requests record each answer's status here.
    void setLastStatus(std::int32_t status) { m_lastStatus = status; }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    void copyClientInto(WebClient& copy) const;

private:
    IWebCredentials* m_credentials = nullptr;
    String m_server;
    std::int32_t m_connected = 0;
    std::int32_t m_lastStatus = 0;
};

class SimpleFileClient : public WebClient, public IFileClient {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // All three 0, kResultOk.
    Result getQuota(std::int64_t& used, std::int64_t& available, std::int64_t& total) override;
    Result getFileInfo(const String& path, WebFileInfo& info) override;
    Result createFolder(const String& path) override;
    // Null.
    WebFileInfoArray* listFolder(const String& path) override;
    Result removeFile(const String& path) override;
    Result copyFile(const String& destination, const String& source) override;
    Result moveFile(const String& destination, const String& source) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

Object* newWebClient();
Object* newSimpleFileClient();

}  // namespace Zyn
