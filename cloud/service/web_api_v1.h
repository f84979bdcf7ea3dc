#pragma once
// The web API v1: action requests sent as form POSTs (their parameters
// encrypted into one "parameters" field when the client has a cipher), XML
// "ServiceResponse" replies decoded (decrypted first), and the v1 client
// with its actions. Main thread only.

#include "cloud/base/object.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/url.h"
#include "cloud/service/server_interface.h"
#include "cloud/service/web_api.h"

#include <cstdint>

namespace Zyn {

class Cipher;
class IStream;
class IXMLHttpRequest;

// The decoded reply of one request.
class ServiceResponse final : public Object {
public:
    ServiceResponse() = default;
    ServiceResponse(const ServiceResponse& other);
    ~ServiceResponse() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "resultCode", "resultText" and the root's character data (Base64) as payload.
    bool load(Storage& storage) override;

    String resultCode;
    String resultText;
    // Retained, or null.
    void setPayload(IStream* stream);
    IStream* payload() const { return m_payload; }

private:
    IStream* m_payload = nullptr;
};

// Reads a reply body (decrypted first with the cipher when one is given)
// into a new response (count 1); null when it cannot be read. The XML is
// read with no classes allowed.
ServiceResponse* decodeServiceReply(IStream& body, const Cipher* cipher);

class ServiceRequest : public Object {
public:
    explicit ServiceRequest(const char* action = nullptr);
    ServiceRequest(const ServiceRequest& other);
    ~ServiceRequest() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    void setAction(const String& action) { m_parameters.set(String("request"), action); }
    String getAction() const { return m_parameters.lookup(String("request")); }
    StringDictionary& parameters() { return m_parameters; }
    void add(const char* key, const String& value) { m_parameters.append(String(key), value); }

    ServiceResponse* response() const { return m_response; }
    // Retained; replaces the earlier one.
    void setResponse(ServiceResponse* response);

private:
    ServiceResponse* m_response = nullptr;
    StringDictionary m_parameters;
};

class AsyncServiceRequest final : public ServiceRequest, public IServerResult {
public:
    explicit AsyncServiceRequest(const char* action = nullptr) : ServiceRequest(action) {}
    AsyncServiceRequest(const AsyncServiceRequest& other);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    String getResultCode() override;
    String getResultText() override;
    String getResultString(const char* key) override;
    bool getResultDictionary(IStringDictionary& out) override;
    IStream* getResultStream() override;

    std::int32_t status = 0;
};

// The service URL, the auth token and the cipher every v1 request passes through.
class ServerSecurity {
public:
    enum class Encoding { plain, encrypted, failed };

    ServerSecurity() = default;
    ServerSecurity(const ServerSecurity& other);
    ServerSecurity& operator=(const ServerSecurity&) = delete;
    ~ServerSecurity();

    // "ServiceURL", "CipherKey", "CipherIV" (Base64) and "AuthToken" of the credentials' attributes.
    void setCredentials(IWebCredentials& credentials);
    void addStandardParameters(ServiceRequest& request) const;
    // Without a cipher: plain (nothing written). With one: the single
    // "parameters" pair; failed (nothing written) when the cipher has no
    // 16-byte key and vector or encrypting failed.
    Encoding encodeParameters(IStringDictionary& destination, const IStringDictionary& source) const;

    Url serviceUrl;
    String authToken;
    // Retained; null for none.
    void setCipher(Cipher* cipher);
    Cipher* cipher() const { return m_cipher; }

private:
    Cipher* m_cipher = nullptr;
};

// The language every v1 request sends as "locale"; empty: the framework's.
void setWebApiV1Language(const CString& language);

// Follows one v1 request; its completion step decodes the reply into the request.
class ServiceOperation final : public WebRequestOperation {
public:
    // Retains the cipher (may be null) and the request.
    ServiceOperation(IXMLHttpRequest* http, AsyncServiceRequest& request, Cipher* cipher);
    ~ServiceOperation() override;
    bool rawReply = false;

protected:
    void completeRequest() override;

private:
    Cipher* m_cipher;
    AsyncServiceRequest* m_request;
};

class ServerV1 final : public Object, public IServer {
public:
    ServerV1();
    ~ServerV1() override;

    // The process-wide client, made on first use (not retained for the caller).
    static ServerV1& instance();
    static ServerV1* existing();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    ServerSecurity& security() { return m_security; }
    // Sends an action request; an operation in state 1, or one in state 3
    // (nothing sent) when the parameters could not be encrypted.
    IAsyncOperation* send(AsyncServiceRequest& request);

    std::int32_t getProtocolKind() override { return 2; }
    IAsyncOperation* requestProductList(const ProductQuery& query) override;
    IContainer* getProductList(IUnknown* result) override;
    IAsyncOperation* requestExtensionList(const ProductQuery& query) override;
    IContainer* getExtensionList(IUnknown* result) override;
    IWebCredentials* getServiceCredentials() override;
    void makeContentUrl(Url& url, const ContentQuery& query) override;
    IAsyncOperation* requestVersion(const ContentQuery& query) override;
    IAsyncOperation* requestContentDownload(const ContentQuery&) override { return nullptr; }

private:
    ServerSecurity m_security;
};

// The "webapi_v1" vector and key from the settings ("WebAPIv1": "CipherIV",
// "CipherKey", Base64) into the key store when both are 16 bytes; true.
bool installWebApiV1Keys();
void removeWebApiV1Keys();

Object* newServiceRequest();
Object* newAsyncServiceRequest();
Object* newServiceResponse();

}  // namespace Zyn
