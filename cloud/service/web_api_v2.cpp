#include "cloud/service/web_api_v2.h"

#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/translated_texts.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/io/json_archive.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/xml_http_request.h"
#include "cloud/service/result_lists.h"
#include "cloud/service/service_settings.h"

#include <new>

namespace Zyn {

namespace {

Object* objectIn(const Variant& value)
{
    return value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

template <typename T>
T* castIn(const Variant& value)
{
    Object* object = objectIn(value);
    return object != nullptr && object->canCast(T::metaClass()) ? static_cast<T*>(object) : nullptr;
}

void copyAsTexts(const Attributes& list, IStringDictionary& out)
{
    for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
        CString name;
        Variant value;
        list.getAttributeName(name, i);
        list.getAttributeValue(value, i);
        out.set(String(name.chars(), kEncodingUtf8), value.asString());
    }
}

ServerResult* serverResultIn(IUnknown* result)
{
    Object* object = objectFrom(result);
    return object != nullptr && object->canCast(ServerResult::metaClass()) ? static_cast<ServerResult*>(object)
                                                                           : nullptr;
}

// The items of a reply's response list; null without a list or when they cannot be read.
template <typename List>
List* listOfReply(IUnknown* result)
{
    ServerResult* reply = serverResultIn(result);
    AttributeQueue* list = reply != nullptr ? reply->response.getResponseList() : nullptr;
    if (list == nullptr)
        return nullptr;
    auto* items = new (std::nothrow) List;
    if (items == nullptr)
        return nullptr;
    if (!items->loadItems(*list)) {
        items->release();
        return nullptr;
    }
    return items;
}

Server* gServer = nullptr;

}  // namespace

// ---- Response ------------------------------------------------------------------------

Response::Response(const Response& other) : Object()
{
    m_attributes.copyFrom(const_cast<Attributes&>(other.m_attributes).asUnknown());
}

MetaClass& Response::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newResponse, "Response", nullptr);
    return record;
}

const MetaClass& Response::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Response::getMetaClass() const
{
    return metaClass();
}

Object* Response::clone() const
{
    return new (std::nothrow) Response(*this);
}

String Response::getResultCode() const
{
    return m_attributes.getString("resultCode");
}

String Response::getResultText() const
{
    String text = m_attributes.getString("resultText");
    if (text.isEmpty()) {
        const Variant response = getResponse();
        if (response.kind() == Variant::kString)
            text = response.asString();
    }
    return text;
}

Variant Response::getResponse() const
{
    Variant value;
    m_attributes.getAttribute(value, "response");
    return value;
}

Attributes* Response::getResponseAttributes() const
{
    return castIn<Attributes>(getResponse());
}

AttributeQueue* Response::getResponseList() const
{
    return castIn<AttributeQueue>(getResponse());
}

bool Response::isAccessTokenRejected() const
{
    if (getResultCode().compare(String("OK")) == 0)
        return false;
    return getResponse().asString().indexOf(String("Invalid Token"), 1) >= 0;
}

// ---- ServerResult --------------------------------------------------------------------

ServerResult::ServerResult(const ServerResult& other)
    : Object(), IServerResult(), status(other.status), response(other.response)
{}

Result ServerResult::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidServerResult) {
        retain();
        *object = static_cast<IServerResult*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& ServerResult::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServerResult, "ServerResult", nullptr);
    return record;
}

const MetaClass& ServerResult::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServerResult::getMetaClass() const
{
    return metaClass();
}

Object* ServerResult::clone() const
{
    return new (std::nothrow) ServerResult(*this);
}

String ServerResult::getResultCode()
{
    String code = response.getResultCode();
    return code.isEmpty() ? defaultResultCode(status) : code;
}

String ServerResult::getResultText()
{
    if (response.isAccessTokenRejected())
        return Texts::webApiAuthorizationExpired.get();
    String text = response.getResultText();
    return text.isEmpty() ? errorTextFor(getResultCode(), status) : text;
}

String ServerResult::getResultString(const char* key)
{
    if (Attributes* list = response.getResponseAttributes()) {
        StringDictionary texts;
        copyAsTexts(*list, texts);
        return texts.lookup(String(key != nullptr ? key : "", kEncodingUtf8));
    }
    return response.getResponse().asString();
}

bool ServerResult::getResultDictionary(IStringDictionary& out)
{
    if (Attributes* list = response.getResponseAttributes()) {
        copyAsTexts(*list, out);
        return true;
    }
    IStream* stream = getResultStream();
    if (stream == nullptr)
        return false;
    Attributes document;
    const bool read = JsonArchive(*stream).readAttributes("", document);
    stream->release();
    if (!read)
        return false;
    copyAsTexts(document, out);
    return true;
}

IStream* ServerResult::getResultStream()
{
    const Variant value = response.getResponse();
    if (value.kind() == Variant::kString)
        return decodeBase64Stream(value.asString());
    return streamOf(value);
}

// ---- Request -------------------------------------------------------------------------

Request::Request(const Request& other) : Object(), m_path(other.m_path), m_parameters(other.m_parameters) {}

MetaClass& Request::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newRequest, "Request", nullptr);
    return record;
}

const MetaClass& Request::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Request::getMetaClass() const
{
    return metaClass();
}

Object* Request::clone() const
{
    return new (std::nothrow) Request(*this);
}

// ---- ServerOperation -----------------------------------------------------------------

ServerOperation::ServerOperation(IXMLHttpRequest* request, Object* client)
    : WebRequestOperation(request), m_client(client)
{
    if (m_client != nullptr)
        m_client->retain();
}

ServerOperation::~ServerOperation()
{
    if (m_client != nullptr)
        m_client->release();
}

ServerResult* decodeServerReply(IStream* body, std::int32_t status, bool raw)
{
    auto* result = new (std::nothrow) ServerResult;
    if (result == nullptr)
        return nullptr;
    result->status = status;
    Attributes& reply = result->response.attributes();
    if (raw) {
        reply.setString("resultCode", String(status == 200 ? "OK" : "ProtocolFailed"));
        if (body != nullptr) {
            if (auto* holder = new (std::nothrow) StreamHolder(body)) {
                reply.setObject("response", holder, kAttributeShare);
                holder->release();
            }
        }
    } else if (body != nullptr) {
        body->seek(0, kSeekSet);
        // Whatever the reader produced stays; a reply without a code falls back.
        JsonArchive(*body).readAttributes("", reply);
    }
    return result;
}

void ServerOperation::completeRequest()
{
    IXMLHttpRequest* http = request();
    ServerResult* result = decodeServerReply(http->getResponse(), http->getStatus(), raw);
    if (result == nullptr)
        return;
    Variant value;
    value.setObject(static_cast<IScriptObject*>(result));
    setResult(value);
    const bool rejected = result->response.isAccessTokenRejected();
    result->release();
    if (rejected && m_client != nullptr) {
        auto* message = new (std::nothrow) Message("accessTokenExpired");
        if (message != nullptr) {
            m_client->signal(message);
            message->release();
        }
    }
}

// ---- Server --------------------------------------------------------------------------

Server::Server() : m_baseUrl(String(kDefaultWebApiV2Root)) {}

Server::Server(const Server& other) : Object(), IServer(), m_baseUrl(other.m_baseUrl), m_locale(other.m_locale) {}

Server::~Server()
{
    if (gServer == this)
        gServer = nullptr;
}

Server& Server::instance()
{
    if (gServer == nullptr) {
        gServer = new Server;
        Kernel::instance().addObjectToRelease(gServer, false);
    }
    return *gServer;
}

Server* Server::existing()
{
    return gServer;
}

Result Server::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidServer) {
        retain();
        *object = static_cast<IServer*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& Server::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServer, "Server", nullptr);
    return record;
}

const MetaClass& Server::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Server::getMetaClass() const
{
    return metaClass();
}

Object* Server::clone() const
{
    return new (std::nothrow) Server(*this);
}

bool Server::setBaseUrl(const Url& url)
{
    if (url.getProtocol().compare(String("https")) != 0 || url.getHostName().isEmpty())
        return false;
    m_baseUrl.assign(url);
    return true;
}

Url Server::makeUrl(const String& path) const
{
    return appendPathSegment(m_baseUrl, path);
}

void Server::addCommonParameters(Request& request, const Credentials* credentials) const
{
    if (credentials != nullptr)
        request.add("access_token", credentials->token);
    CString language = m_locale;
    if (language.isEmpty())
        if (ILocaleManager* manager = getLocaleManager())
            language = manager->getLanguage();
    request.add("language", String(language.chars(), kEncodingUtf8));
}

IAsyncOperation* Server::wrap(IXMLHttpRequest* request, bool raw)
{
    auto* operation = new (std::nothrow) ServerOperation(request, this);
    if (operation == nullptr)
        return newFailedOperation();
    operation->raw = raw;
    operation->setState(IAsyncOperation::kStateStarted);
    return operation;
}

IAsyncOperation* Server::sendGetUrl(const Url& url, bool raw)
{
    auto* request = new (std::nothrow) XMLHttpRequest;
    if (request == nullptr)
        return newFailedOperation();
    if (request->open(CString("GET"), url, true, String(), String()) != kResultOk) {
        request->release();
        return newFailedOperation();
    }
    IAsyncOperation* operation = wrap(request, raw);
    Variant nothing;
    nothing.setInt(0);
    request->send(nothing);
    request->release();
    return operation;
}

IAsyncOperation* Server::sendGet(const Request& request, bool raw)
{
    Url url = makeUrl(request.path());
    if (IUrlParameters* query = url.getParameterList()) {
        const StringDictionary& parameters = request.parameters();
        for (std::int32_t i = 0; i < parameters.count(); ++i)
            query->append(parameters.keyAt(i), parameters.valueAt(i));
    }
    return sendGetUrl(url, raw);
}

IAsyncOperation* Server::sendPost(Request& request, const Credentials* credentials)
{
    addCommonParameters(request, credentials);
    const Url url = makeUrl(request.path());
    auto* http = new (std::nothrow) XMLHttpRequest;
    if (http == nullptr)
        return newFailedOperation();
    if (http->open(CString("POST"), url, true, String(), String()) != kResultOk) {
        http->release();
        return newFailedOperation();
    }
    http->setRequestHeader(CString("Content-Type"), CString("application/x-www-form-urlencoded"));
    IAsyncOperation* operation = wrap(http, false);
    sendFormBody(*http, request.parameters());
    http->release();
    return operation;
}

IAsyncOperation* Server::requestProductList(const ProductQuery& query)
{
    Request request("user/software");
    request.add("productFilter", query.productFilter);
    if (query.upgrade)
        request.add("upgrade", String("1"));
    addCommonParameters(request, &query);
    return sendGet(request, false);
}

IAsyncOperation* Server::requestExtensionList(const ProductQuery& query)
{
    Request request("user/extensions");
    addCommonParameters(request, &query);
    return sendGet(request, false);
}

IContainer* Server::getProductList(IUnknown* result)
{
    return listOfReply<ProductList>(result);
}

void Server::makeContentUrl(Url& url, const ContentQuery& query)
{
    url = makeUrl(String("content/download"));
    if (IUrlParameters* parameters = url.getParameterList()) {
        if (!query.productId.isEmpty())
            parameters->append(String("productId"), query.productId);
        parameters->append(String("contentId"), query.contentId);
        parameters->append(String("access_token"), query.token);
    }
}

IAsyncOperation* Server::requestVersion(const ContentQuery& query)
{
    Request request("content/version");
    if (!query.productId.isEmpty())
        request.add("productId", query.productId);
    request.add("contentId", query.contentId);
    addCommonParameters(request, &query);
    return sendGet(request, false);
}

IAsyncOperation* Server::requestContentDownload(const ContentQuery& query)
{
    Url url;
    makeContentUrl(url, query);
    return sendGetUrl(url, true);
}

IAsyncOperation* Server::requestAccessToken(const Credentials& credentials)
{
    Request request("user/get_token");
    request.add("username", credentials.userName);
    request.add("password", credentials.password);
    request.add("client_id", credentials.token);
    return sendPost(request, nullptr);
}

IAsyncOperation* Server::requestStorageList(const StorageQuery& query)
{
    Request request("user/storage");
    request.add("categoryId", query.categoryId);
    if (!query.parentId.isEmpty())
        request.add("parentId", query.parentId);
    addCommonParameters(request, &query);
    return sendGet(request, false);
}

IContainer* Server::readStorageList(IUnknown* result)
{
    return listOfReply<StorageList>(result);
}

IAsyncOperation* Server::requestAssetCreation(const AssetDescriptor& asset)
{
    Request request("user/storage/create_asset");
    request.add("categoryId", asset.categoryId);
    if (!asset.parentId.isEmpty())
        request.add("parentId", asset.parentId);
    request.add("fileName", asset.fileName);
    request.add("extension", asset.extension);
    request.add("mimeType", asset.mimeType);
    String size;
    size.appendNumber(asset.fileSize);
    request.add("fileSize", size);
    if (!asset.description.isEmpty())
        request.add("description", asset.description);
    return sendPost(request, &asset);
}

bool Server::readAssetCreation(Url& uploadUrl, String& assetId, IUnknown* result)
{
    ServerResult* reply = serverResultIn(result);
    Attributes* list = reply != nullptr ? reply->response.getResponseAttributes() : nullptr;
    if (list == nullptr)
        return false;
    const String text = list->getString("uploadUrl");
    uploadUrl = Url();
    if (!text.isEmpty()) {
        const Url given(text);
        // A reply names a web location only; anything else is never read.
        if (!isRemoteSafeUrl(given))
            return false;
        uploadUrl = given;
    }
    assetId = list->getString("assetId");
    return true;
}

IAsyncOperation* Server::requestProgressUpdate(const AssetProgress& progress)
{
    Request request("user/storage/update_progress");
    request.add("categoryId", progress.categoryId);
    request.add("assetId", progress.assetId);
    String percent;
    percent.appendNumber(progress.percentDone);
    request.add("percentDone", percent);
    return sendPost(request, &progress);
}

void Server::makeAssetDownloadUrl(Url& url, const AssetLocation& location)
{
    url = makeUrl(String("user/storage/download"));
    if (IUrlParameters* parameters = url.getParameterList()) {
        parameters->append(String("categoryId"), location.categoryId);
        parameters->append(String("assetId"), location.assetId);
        parameters->append(String("access_token"), location.token);
    }
}

Object* newResponse()
{
    return new (std::nothrow) Response;
}

Object* newServerResult()
{
    return new (std::nothrow) ServerResult;
}

Object* newRequest()
{
    return new (std::nothrow) Request;
}

Object* newServer()
{
    return new (std::nothrow) Server;
}

}  // namespace Zyn
