#pragma once
// The web API v2 client: GETs and form POSTs below one HTTPS base URL, JSON
// replies decoded into a ServerResult, "accessTokenExpired" signalled to the
// client's observers when a reply rejects the access token, and the storage
// requests. Main thread only.

#include "cloud/base/attributes.h"
#include "cloud/base/object.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/url.h"
#include "cloud/service/server_interface.h"
#include "cloud/service/web_api.h"

#include <cstdint>

namespace Zyn {

class AttributeQueue;
class Transfer;
class IXMLHttpRequest;

// The decoded reply: "resultCode", "resultText" and "response".
class Response final : public Object {
public:
    Response() = default;
    Response(const Response& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    Attributes& attributes() { return m_attributes; }
    String getResultCode() const;
    String getResultText() const;
    Variant getResponse() const;
    // Not retained; null unless "response" holds a list.
    Attributes* getResponseAttributes() const;
    AttributeQueue* getResponseList() const;
    bool isAccessTokenRejected() const;

private:
    Attributes m_attributes;
};

class ServerResult final : public Object, public IServerResult {
public:
    ServerResult() = default;
    ServerResult(const ServerResult& other);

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
    Response response;
};

// A reply body decoded (count 1): raw keeps the body as "response" with
// "OK" for status 200, else "ProtocolFailed"; otherwise the body is read as
// JSON. Null only when memory runs out.
ServerResult* decodeServerReply(IStream* body, std::int32_t status, bool raw);

// A request: a path below the base URL and its parameters.
class Request final : public Object {
public:
    Request() = default;
    explicit Request(const char* path) : m_path(path) {}
    Request(const Request& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    const String& path() const { return m_path; }
    void setPath(const String& path) { m_path = path; }
    StringDictionary& parameters() { return m_parameters; }
    const StringDictionary& parameters() const { return m_parameters; }
    void add(const char* key, const String& value) { m_parameters.append(String(key), value); }

private:
    String m_path;
    StringDictionary m_parameters;
};

// The request operation of the v2 client: its completion step decodes the reply.
class ServerOperation final : public WebRequestOperation {
public:
    // The client is retained (its observers hear of rejected tokens).
    ServerOperation(IXMLHttpRequest* request, Object* client);
    ~ServerOperation() override;
    bool raw = false;

protected:
    void completeRequest() override;

private:
    Object* m_client;
};

struct StorageQuery : Credentials {
    String categoryId;
    String parentId;
};

struct AssetDescriptor : Credentials {
    String categoryId;
    String parentId;
    String fileName;
    String typeDescription;
    String extension;
    String mimeType;
    std::int32_t typeValue1 = 0;
    std::int32_t typeValue2 = 0;
    std::int64_t fileSize = 0;
    String description;
};

struct AssetProgress : Credentials {
    String categoryId;
    String assetId;
    std::int32_t percentDone = 0;
};

struct AssetLocation : Credentials {
    String categoryId;
    String assetId;
};

struct UploadRequest : Credentials {
    String categoryId;
    String parentId;
    String description;
};

inline constexpr std::int64_t kStorageSizeLimit = 5368709120LL;

class Server final : public Object, public IServer {
public:
    Server();
    Server(const Server& other);
    ~Server() override;

    // The process-wide client, made on first use (not retained for the caller).
    static Server& instance();
    // Null until made.
    static Server* existing();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    // A base URL that is not "https" is refused (false, nothing changed).
    bool setBaseUrl(const Url& url);
    const Url& baseUrl() const { return m_baseUrl; }
    void setLocale(const CString& locale) { m_locale = locale; }
    const CString& locale() const { return m_locale; }

    std::int32_t getProtocolKind() override { return 1; }
    IAsyncOperation* requestProductList(const ProductQuery& query) override;
    IContainer* getProductList(IUnknown* result) override;
    IAsyncOperation* requestExtensionList(const ProductQuery& query) override;
    IContainer* getExtensionList(IUnknown* result) override { return getProductList(result); }
    IWebCredentials* getServiceCredentials() override { return nullptr; }
    void makeContentUrl(Url& url, const ContentQuery& query) override;
    IAsyncOperation* requestVersion(const ContentQuery& query) override;
    IAsyncOperation* requestContentDownload(const ContentQuery& query) override;
    IAsyncOperation* requestAccessToken(const Credentials& credentials);

    std::int64_t getStorageSizeLimit() const { return kStorageSizeLimit; }
    IAsyncOperation* requestStorageList(const StorageQuery& query);
    IContainer* readStorageList(IUnknown* result);
    IAsyncOperation* requestAssetCreation(const AssetDescriptor& asset);
    // The upload URL must be a web URL; a reply naming another scheme gives false.
    bool readAssetCreation(Url& uploadUrl, String& assetId, IUnknown* result);
    IAsyncOperation* requestProgressUpdate(const AssetProgress& progress);
    void makeAssetDownloadUrl(Url& url, const AssetLocation& location);
    // A queued upload transfer of the local file (a reference for the
    // caller), not yet listed; null when none could be made.
    Transfer* uploadFile(const Url& source, const UploadRequest& request);

    // The built request URL of a path with its query (the base URL, one '/', the path).
    Url makeUrl(const String& path) const;

private:
    void addCommonParameters(Request& request, const Credentials* credentials) const;
    IAsyncOperation* sendGet(const Request& request, bool raw);
    IAsyncOperation* sendGetUrl(const Url& url, bool raw);
    IAsyncOperation* sendPost(Request& request, const Credentials* credentials);
    IAsyncOperation* wrap(IXMLHttpRequest* request, bool raw);

    Url m_baseUrl;
    CString m_locale;
};

Object* newResponse();
Object* newServerResult();
Object* newRequest();
Object* newServer();

}  // namespace Zyn
