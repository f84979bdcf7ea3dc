#pragma once
// Zyn::XMLHttpRequest: a request object after the browser's of that name,
// run through the web service synchronously or on its workers. An
// asynchronous request tells its observers of its course ("on..."
// messages) on the main thread; from another thread a message waits as a
// deferred one, a newer of the same name taking its place.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"

#include <cstdint>

namespace Zyn {

class IAttributeList;
class IStream;
class IWebCredentials;
class IWebHeaderCollection;

inline constexpr Iid kIidXMLHttpRequest = iidFromText("{0909BE1F-9A47-4767-A388-1DDBD12CFD3F}");
inline constexpr Iid kIidXMLHttpRequestAlias = iidFromText("{26E783FE-62BF-427A-A544-6BD271E8DCF0}");

// Ready states.
inline constexpr std::int32_t kRequestUnsent = 0;
inline constexpr std::int32_t kRequestOpened = 1;
inline constexpr std::int32_t kRequestHeadersReceived = 2;
inline constexpr std::int32_t kRequestLoading = 3;
inline constexpr std::int32_t kRequestDone = 4;

class IXMLHttpRequest : public IUnknown {
public:
    // 3 failed or aborted, 2 done, 1 started, else 0.
    virtual std::int32_t getState() = 0;
    virtual std::int32_t getReadyState() = 0;
    // Not retained; null before a reply.
    virtual IStream* getResponse() = 0;
    virtual std::int32_t getStatus() = 0;
    virtual Result abort() = 0;
    // Credentials only for a non-empty user.
    virtual Result open(const CString& method, const Url& url, bool asynchronous, const String& user,
                        const String& password) = 0;
    // kResultUnexpected unless opened; only "Content-Type" counts.
    virtual Result setRequestHeader(const CString& name, const CString& value) = 0;
    // kResultUnexpected unless opened. "POST" and "PUT" (exactly) send the
    // body: a stream as it is, a string in UTF-8, anything else empty.
    virtual Result send(const Variant& body, IAttributeList* context = nullptr) = 0;
    // Not retained; null before the reply's head.
    virtual IWebHeaderCollection* getResponseHeaders() = 0;
    // kResultFailed without headers or for a missing or empty field.
    virtual Result getResponseHeader(const CString& name, CString& value) = 0;

protected:
    ~IXMLHttpRequest() = default;
};

class XMLHttpRequest final : public Object, public IXMLHttpRequest {
public:
    XMLHttpRequest() = default;
    XMLHttpRequest(const XMLHttpRequest& other);
    ~XMLHttpRequest() override;
    XMLHttpRequest& operator=(const XMLHttpRequest&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    std::int32_t getState() override;
    std::int32_t getReadyState() override { return m_readyState; }
    IStream* getResponse() override { return m_response; }
    std::int32_t getStatus() override { return m_status; }
    Result abort() override;
    Result open(const CString& method, const Url& url, bool asynchronous, const String& user,
                const String& password) override;
    Result setRequestHeader(const CString& name, const CString& value) override;
    Result send(const Variant& body, IAttributeList* context = nullptr) override;
    IWebHeaderCollection* getResponseHeaders() override { return m_headers; }
    Result getResponseHeader(const CString& name, CString& value) override;

    // The web service's transfer messages.
    void notify(ISubject* subject, Message* message) override;

    // The script face: "readyState" and "status"; "abort", "open",
    // "setRequestHeader", "send".
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

    bool isAsynchronous() const { return m_asynchronous; }
    const CString& contentType() const { return m_contentType; }

private:
    static constexpr std::uint8_t kStarted = 0x1;
    static constexpr std::uint8_t kFailed = 0x2;

    void setReadyState(std::int32_t state);
    void raise(const char* name);
    void raise(const char* name, const Variant& first, const Variant& second);
    void reset();
    // The body stream for POST and PUT (a reference for the caller), else null.
    IStream* makeBody(const Variant& data);

    std::int32_t m_readyState = kRequestUnsent;
    IWebHeaderCollection* m_headers = nullptr;
    std::uint8_t m_flags = 0;
    bool m_asynchronous = true;
    CString m_method;
    IWebCredentials* m_credentials = nullptr;
    Url m_url;
    CString m_contentType;
    IStream* m_response = nullptr;
    std::int32_t m_status = 0;
};

Object* newXMLHttpRequest();

}  // namespace Zyn
