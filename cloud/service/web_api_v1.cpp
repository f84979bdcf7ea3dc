#include "cloud/service/web_api_v1.h"

#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_key_store.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/text_streamer.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"
#include "cloud/net/xml_http_request.h"
#include "cloud/service/result_lists.h"
#include "cloud/service/service_settings.h"

#include <new>

namespace Zyn {

namespace {

constexpr const char* kKeyId = "webapi_v1";
constexpr std::int32_t kCipherBytes = 16;

ServerV1* gServerV1 = nullptr;
CString gLanguage;

String textOf(const Attributes& list, const char* name)
{
    Variant value;
    return list.getAttribute(value, name) ? value.asString() : String();
}

template <typename T>
T* queried(IUnknown* unknown, const Iid& iid)
{
    void* object = nullptr;
    if (unknown == nullptr || unknown->queryInterface(iid, &object) != kResultOk)
        return nullptr;
    return static_cast<T*>(object);
}

// A request whose parameters could not be encrypted: it carries the reason.
void refuse(AsyncServiceRequest& request, const char* code, const char* reason)
{
    auto* response = new (std::nothrow) ServiceResponse;
    if (response == nullptr)
        return;
    response->resultCode = String(code);
    response->resultText = String(reason);
    request.setResponse(response);
    response->release();
}

// State 3 at once, its result the refused request.
IAsyncOperation* refusedOperation(AsyncServiceRequest& request, const char* code, const char* reason)
{
    refuse(request, code, reason);
    auto* operation = new (std::nothrow) AsyncOperation;
    if (operation == nullptr)
        return nullptr;
    Variant value;
    value.setObject(static_cast<Object*>(&request));
    operation->setResult(value);
    operation->setState(IAsyncOperation::kStateFailed);
    return operation;
}

void addCredentials(ServiceRequest& request, const Credentials& credentials)
{
    if (credentials.userName.isEmpty())
        return;
    request.add("username", credentials.userName);
    request.add("password", credentials.password);
}

// The list a finished request's payload holds, read by `read`; null when there is none or it is unreadable.
ProductList* readProductList(IUnknown* result, bool (ProductList::*read)(IStream&))
{
    auto* reply = queried<IServerResult>(result, kIidServerResult);
    IStream* payload = reply != nullptr ? reply->getResultStream() : nullptr;
    releaseInterface(reply);
    if (payload == nullptr)
        return nullptr;
    auto* products = new (std::nothrow) ProductList;
    const bool done = products != nullptr && (products->*read)(*payload);
    payload->release();
    if (!done) {
        if (products != nullptr)
            products->release();
        return nullptr;
    }
    return products;
}

}  // namespace

// ---- ServiceResponse -----------------------------------------------------------------

ServiceResponse::ServiceResponse(const ServiceResponse& other)
    : Object(), resultCode(other.resultCode), resultText(other.resultText)
{
    setPayload(other.m_payload);
}

ServiceResponse::~ServiceResponse()
{
    releaseInterface(m_payload);
}

MetaClass& ServiceResponse::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceResponse, "ServiceResponse", nullptr);
    return record;
}

const MetaClass& ServiceResponse::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceResponse::getMetaClass() const
{
    return metaClass();
}

Object* ServiceResponse::clone() const
{
    return new (std::nothrow) ServiceResponse(*this);
}

void ServiceResponse::setPayload(IStream* stream)
{
    if (stream != nullptr)
        stream->retain();
    releaseInterface(m_payload);
    m_payload = stream;
}

bool ServiceResponse::load(Storage& storage)
{
    const Attributes& list = storage.attributes();
    resultCode = textOf(list, "resultCode");
    resultText = textOf(list, "resultText");
    String data;
    if (XmlArchive::readCDATAText(list, data) && !data.isEmpty()) {
        IStream* payload = decodeBase64Stream(data);
        setPayload(payload);
        releaseInterface(payload);
    }
    return true;
}

ServiceResponse* decodeServiceReply(IStream& body, const Cipher* cipher)
{
    IStream* source = &body;
    MemoryStream* decrypted = nullptr;
    body.seek(0, kSeekSet);
    if (cipher != nullptr) {
        decrypted = new (std::nothrow) MemoryStream;
        if (decrypted == nullptr || !cipher->decrypt(*decrypted, body)) {
            releaseInterface(static_cast<IStream*>(decrypted));
            return nullptr;
        }
        decrypted->seek(0, kSeekSet);
        source = decrypted;
    }
    XmlArchive archive(*source, kXmlArchiveCharacterData);
    // A reply makes no objects.
    archive.allowClasses({});
    Attributes document;
    const bool read = archive.loadAttributes("ServiceResponse", document);
    releaseInterface(static_cast<IStream*>(decrypted));
    if (!read)
        return nullptr;
    auto* response = new (std::nothrow) ServiceResponse;
    if (response == nullptr)
        return nullptr;
    Storage storage(document);
    response->load(storage);
    return response;
}

// ---- ServiceRequest ------------------------------------------------------------------

ServiceRequest::ServiceRequest(const char* action)
{
    if (action != nullptr && *action != '\0')
        setAction(String(action));
}

ServiceRequest::ServiceRequest(const ServiceRequest& other) : Object(), m_parameters(other.m_parameters)
{
    setResponse(other.m_response);
}

ServiceRequest::~ServiceRequest()
{
    if (m_response != nullptr)
        m_response->release();
}

void ServiceRequest::setResponse(ServiceResponse* response)
{
    if (response != nullptr)
        response->retain();
    if (m_response != nullptr)
        m_response->release();
    m_response = response;
}

MetaClass& ServiceRequest::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServiceRequest, "ServiceRequest", nullptr);
    return record;
}

const MetaClass& ServiceRequest::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServiceRequest::getMetaClass() const
{
    return metaClass();
}

Object* ServiceRequest::clone() const
{
    return new (std::nothrow) ServiceRequest(*this);
}

// ---- AsyncServiceRequest -------------------------------------------------------------

AsyncServiceRequest::AsyncServiceRequest(const AsyncServiceRequest& other)
    : ServiceRequest(other), IServerResult(), status(other.status)
{}

Result AsyncServiceRequest::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidServerResult) {
        retain();
        *object = static_cast<IServerResult*>(this);
        return kResultOk;
    }
    return ServiceRequest::queryInterface(iid, object);
}

MetaClass& AsyncServiceRequest::metaClassRecord()
{
    static MetaClass record(&ServiceRequest::metaClass(), &newAsyncServiceRequest, "AsyncServiceRequest", nullptr);
    return record;
}

const MetaClass& AsyncServiceRequest::metaClass()
{
    return metaClassRecord();
}

const MetaClass& AsyncServiceRequest::getMetaClass() const
{
    return metaClass();
}

Object* AsyncServiceRequest::clone() const
{
    return new (std::nothrow) AsyncServiceRequest(*this);
}

String AsyncServiceRequest::getResultCode()
{
    String code = response() != nullptr ? response()->resultCode : String();
    return code.isEmpty() ? defaultResultCode(status) : code;
}

String AsyncServiceRequest::getResultText()
{
    String text = response() != nullptr ? response()->resultText : String();
    return text.isEmpty() ? errorTextFor(getResultCode(), status) : text;
}

String AsyncServiceRequest::getResultString(const char*)
{
    IStream* payload = response() != nullptr ? response()->payload() : nullptr;
    if (payload == nullptr)
        return String();
    payload->seek(0, kSeekSet);
    return readTextLines(payload, String("\r\n"));
}

bool AsyncServiceRequest::getResultDictionary(IStringDictionary& out)
{
    IStream* payload = response() != nullptr ? response()->payload() : nullptr;
    if (payload == nullptr)
        return false;
    auto* read = new (std::nothrow) StringDictionary;
    if (read == nullptr)
        return false;
    payload->seek(0, kSeekSet);
    Object* loaded = readStoredObject(*payload, read);
    const bool ok = loaded != nullptr;
    if (ok) {
        for (std::int32_t i = 0; i < read->count(); ++i)
            out.set(read->keyAt(i), read->valueAt(i));
        loaded->release();
    }
    read->release();
    return ok;
}

IStream* AsyncServiceRequest::getResultStream()
{
    IStream* payload = response() != nullptr ? response()->payload() : nullptr;
    if (payload != nullptr) {
        payload->retain();
        payload->seek(0, kSeekSet);
    }
    return payload;
}

// ---- ServerSecurity ------------------------------------------------------------------

ServerSecurity::ServerSecurity(const ServerSecurity& other) : serviceUrl(other.serviceUrl), authToken(other.authToken)
{
    setCipher(other.m_cipher);
}

ServerSecurity::~ServerSecurity()
{
    if (m_cipher != nullptr)
        m_cipher->release();
}

void ServerSecurity::setCipher(Cipher* cipher)
{
    if (cipher != nullptr)
        cipher->retain();
    if (m_cipher != nullptr)
        m_cipher->release();
    m_cipher = cipher;
}

void ServerSecurity::setCredentials(IWebCredentials& credentials)
{
    auto* list = new (std::nothrow) Attributes;
    if (list == nullptr)
        return;
    credentials.getAttributes(list);
    serviceUrl = Url(textOf(*list, "ServiceURL"));
    if (auto* cipher = new (std::nothrow) Cipher) {
        cipher->secretKey.assignString(textOf(*list, "CipherKey"));
        cipher->initialVector.assignString(textOf(*list, "CipherIV"));
        setCipher(cipher);
        cipher->release();
    }
    authToken = textOf(*list, "AuthToken");
    list->release();
}

void ServerSecurity::addStandardParameters(ServiceRequest& request) const
{
    if (!authToken.isEmpty())
        request.add("authToken", authToken);
    CString language = gLanguage;
    if (language.isEmpty())
        if (ILocaleManager* manager = getLocaleManager())
            language = manager->getLanguage();
    request.add("locale", String(language.chars(), kEncodingUtf8));
    request.add("platform", String("Win x64"));
}

ServerSecurity::Encoding ServerSecurity::encodeParameters(IStringDictionary& destination,
                                                          const IStringDictionary& source) const
{
    if (m_cipher == nullptr)
        return Encoding::plain;
    // Without the configured key the cipher would produce nothing usable.
    if (m_cipher->secretKey.size() != kCipherBytes || m_cipher->initialVector.size() != kCipherBytes)
        return Encoding::failed;
    auto* text = new (std::nothrow) MemoryStream;
    if (text == nullptr)
        return Encoding::failed;
    bool written = true;
    {
        TextStreamer writer(text, kEncodingUtf8, kLineEndLf, kTextStreamerNoMark);
        for (std::int32_t i = 0; i < source.count() && written; ++i) {
            String line(source.keyAt(i));
            line.append(String("="));
            line.append(source.valueAt(i));
            written = writer.writeLine(line, true);
        }
        written = written && writer.flush();
    }
    auto* sealed = new (std::nothrow) MemoryStream;
    const bool encrypted = written && sealed != nullptr && m_cipher->encrypt(*sealed, *text);
    text->release();
    if (!encrypted) {
        releaseInterface(static_cast<IStream*>(sealed));
        return Encoding::failed;
    }
    const Material block(sealed->getMemory(), static_cast<std::int32_t>(sealed->getSize()));
    sealed->release();
    destination.set(String("parameters"), block.asString());
    return Encoding::encrypted;
}

void setWebApiV1Language(const CString& language)
{
    gLanguage = language;
}

// ---- ServiceOperation ----------------------------------------------------------------

ServiceOperation::ServiceOperation(IXMLHttpRequest* http, AsyncServiceRequest& request, Cipher* cipher)
    : WebRequestOperation(http), m_cipher(cipher), m_request(&request)
{
    if (m_cipher != nullptr)
        m_cipher->retain();
    m_request->retain();
}

ServiceOperation::~ServiceOperation()
{
    if (m_cipher != nullptr)
        m_cipher->release();
    m_request->release();
}

void ServiceOperation::completeRequest()
{
    IXMLHttpRequest* http = request();
    m_request->status = http->getStatus();
    if (IStream* body = http->getResponse()) {
        if (rawReply) {
            if (auto* response = new (std::nothrow) ServiceResponse) {
                response->resultCode = String("OK");
                body->seek(0, kSeekSet);
                response->setPayload(body);
                m_request->setResponse(response);
                response->release();
            }
        } else if (ServiceResponse* response = decodeServiceReply(*body, m_cipher)) {
            m_request->setResponse(response);
            response->release();
        }
    }
    Variant value;
    value.setObject(static_cast<Object*>(m_request));
    setResult(value);
}

// ---- ServerV1 ------------------------------------------------------------------------

ServerV1::ServerV1()
{
    String root = ServiceSettings::text("WebAPIv1", "ServiceRoot");
    m_security.serviceUrl = Url(root.isEmpty() ? String(kDefaultWebApiV1Root) : root);
    if (auto* cipher = new (std::nothrow) Cipher) {
        cipher->loadFromKeyStore(String(kKeyId));
        m_security.setCipher(cipher);
        cipher->release();
    }
}

ServerV1::~ServerV1()
{
    if (gServerV1 == this)
        gServerV1 = nullptr;
}

ServerV1& ServerV1::instance()
{
    if (gServerV1 == nullptr) {
        gServerV1 = new ServerV1;
        Kernel::instance().addObjectToRelease(gServerV1, false);
    }
    return *gServerV1;
}

ServerV1* ServerV1::existing()
{
    return gServerV1;
}

Result ServerV1::queryInterface(const Iid& iid, void** object)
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

IAsyncOperation* ServerV1::send(AsyncServiceRequest& request)
{
    if (m_security.serviceUrl.getProtocol().compare(String("https")) != 0)
        return refusedOperation(request, "NotConfigured", "The web service address is not an https address.");
    m_security.addStandardParameters(request);
    StringDictionary outgoing;
    const ServerSecurity::Encoding encoding = m_security.encodeParameters(outgoing, request.parameters());
    if (encoding == ServerSecurity::Encoding::failed)
        return refusedOperation(request, "NotConfigured",
                                "The request could not be encrypted: no web service key is configured.");
    if (encoding == ServerSecurity::Encoding::plain)
        outgoing.copyFrom(request.parameters());
    const Url url = appendPathSegment(m_security.serviceUrl, request.getAction());
    auto* http = new (std::nothrow) XMLHttpRequest;
    if (http == nullptr)
        return newFailedOperation();
    if (http->open(CString("POST"), url, true, String(), String()) != kResultOk) {
        http->release();
        return newFailedOperation();
    }
    http->setRequestHeader(CString("Content-Type"), CString("application/x-www-form-urlencoded"));
    auto* operation = new (std::nothrow) ServiceOperation(http, request, m_security.cipher());
    if (operation == nullptr) {
        http->release();
        return newFailedOperation();
    }
    operation->setState(IAsyncOperation::kStateStarted);
    sendFormBody(*http, outgoing);
    http->release();
    return operation;
}

IAsyncOperation* ServerV1::requestProductList(const ProductQuery& query)
{
    auto* request = new (std::nothrow) AsyncServiceRequest("productList.action");
    if (request == nullptr)
        return newFailedOperation();
    addCredentials(*request, query);
    request->add("productFilter", query.productFilter);
    if (query.upgrade)
        request->add("upgrade", String("1"));
    IAsyncOperation* operation = send(*request);
    request->release();
    return operation;
}

IAsyncOperation* ServerV1::requestExtensionList(const ProductQuery& query)
{
    auto* request = new (std::nothrow) AsyncServiceRequest("extensionList.action");
    if (request == nullptr)
        return newFailedOperation();
    addCredentials(*request, query);
    if (!query.productFilter.isEmpty())
        request->add("productFilter", query.productFilter);
    IAsyncOperation* operation = send(*request);
    request->release();
    return operation;
}

IContainer* ServerV1::getProductList(IUnknown* result)
{
    return readProductList(result, &ProductList::loadFrom);
}

IContainer* ServerV1::getExtensionList(IUnknown* result)
{
    return readProductList(result, &ProductList::loadFromJson);
}

IWebCredentials* ServerV1::getServiceCredentials()
{
    WebService* service = WebService::instance();
    IWebCredentials* credentials = service != nullptr ? service->createCredentials() : nullptr;
    if (credentials == nullptr)
        return nullptr;
    auto* list = new (std::nothrow) Attributes;
    if (list != nullptr) {
        // Deployment values from the settings, never built in.
        for (const char* key : {"ServiceURL", "CipherKey", "CipherIV", "AuthToken"})
            list->setString(key, ServiceSettings::text("ServiceCredentials", key));
        credentials->setAttributes(list);
        list->release();
    }
    return credentials;
}

void ServerV1::makeContentUrl(Url& url, const ContentQuery& query)
{
    url = Url(String("webservice:///downloadContentPackage.action"));
    String id;
    if (query.extension) {
        id.append(String("extensions"));
        id.append(String("."));
    }
    id.append(query.contentId);
    if (IUrlParameters* parameters = url.getParameterList())
        parameters->append(String("contentId"), id);
}

IAsyncOperation* ServerV1::requestVersion(const ContentQuery& query)
{
    Url url = appendPathSegment(m_security.serviceUrl, String("version.action"));
    if (IUrlParameters* parameters = url.getParameterList()) {
        parameters->append(String("ident"), query.contentId);
        parameters->append(String("version"), query.extension ? String("extensions") : query.productId);
    }
    auto* request = new (std::nothrow) AsyncServiceRequest;
    auto* http = new (std::nothrow) XMLHttpRequest;
    if (request == nullptr || http == nullptr ||
        http->open(CString("GET"), url, true, String(), String()) != kResultOk) {
        if (request != nullptr)
            request->release();
        releaseInterface(static_cast<IXMLHttpRequest*>(http));
        return newFailedOperation();
    }
    auto* operation = new (std::nothrow) ServiceOperation(http, *request, nullptr);
    request->release();
    if (operation == nullptr) {
        http->release();
        return newFailedOperation();
    }
    operation->rawReply = true;
    operation->setState(IAsyncOperation::kStateStarted);
    Variant nothing;
    nothing.setInt(0);
    http->send(nothing);
    http->release();
    return operation;
}

// ---- the key store entries -----------------------------------------------------------

bool installWebApiV1Keys()
{
    Material key;
    Material vector;
    key.assignString(ServiceSettings::text("WebAPIv1", "CipherKey"));
    vector.assignString(ServiceSettings::text("WebAPIv1", "CipherIV"));
    // No configured pair: the store stays empty and v1 requests are refused.
    if (key.size() == kCipherBytes && vector.size() == kCipherBytes) {
        CryptoKeyStore& store = CryptoKeyStore::instance();
        store.addKey(kKeyId, kKeyKindInitialVector, vector);
        store.addKey(kKeyId, kKeyKindSecretKey, key);
    }
    CryptoKeyStore::zeroBytes(key);
    CryptoKeyStore::zeroBytes(vector);
    return true;
}

void removeWebApiV1Keys()
{
    CryptoKeyStore::instance().removeKeys(kKeyId);
}

Object* newServiceRequest()
{
    return new (std::nothrow) ServiceRequest;
}

Object* newAsyncServiceRequest()
{
    return new (std::nothrow) AsyncServiceRequest;
}

Object* newServiceResponse()
{
    return new (std::nothrow) ServiceResponse;
}

}  // namespace Zyn
