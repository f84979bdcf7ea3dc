#include "cloud/net/xml_http_request.h"

#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/stream.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/http_message.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

constexpr const char* kTextType = "text/plain;charset=UTF-8";
constexpr const char* kBinaryType = "application/octet-stream";

template <typename Interface>
Interface* queried(const Variant& value, const Iid& iid)
{
    IScriptObject* object = value.kind() == Variant::kObject ? value.objectValue() : nullptr;
    Interface* answer = nullptr;
    if (object == nullptr || object->queryInterface(iid, reinterpret_cast<void**>(&answer)) != kResultOk)
        return nullptr;
    return answer;
}

template <typename T>
void drop(T*& reference)
{
    if (reference != nullptr)
        reference->release();
    reference = nullptr;
}

CString asciiOf(const Variant& value)
{
    CString text;
    text.fromString(value.asString(), kEncodingAscii);
    return text;
}

CString utf8Of(const Variant& value)
{
    CString text;
    text.fromString(value.asString(), kEncodingUtf8);
    return text;
}

}  // namespace

XMLHttpRequest::XMLHttpRequest(const XMLHttpRequest& other)
    : Object(), IXMLHttpRequest(), m_readyState(other.m_readyState), m_headers(other.m_headers), m_flags(other.m_flags),
      m_asynchronous(other.m_asynchronous), m_method(other.m_method), m_credentials(other.m_credentials),
      m_url(other.m_url), m_contentType(other.m_contentType), m_response(other.m_response), m_status(other.m_status)
{
    if (m_headers != nullptr)
        m_headers->retain();
    if (m_credentials != nullptr)
        m_credentials->retain();
    if (m_response != nullptr)
        m_response->retain();
}

XMLHttpRequest::~XMLHttpRequest()
{
    // A running transfer reports to this object: stop it and forget what it queued.
    if ((m_flags & kStarted) != 0 && m_asynchronous) {
        if (WebService* service = WebService::instance())
            service->cancelTransfer(this);
    }
    if (Threads::isMainThread())
        SignalHandler::instance().cancelMessages(this);
    drop(m_headers);
    drop(m_credentials);
    drop(m_response);
}

MetaClass& XMLHttpRequest::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newXMLHttpRequest, "XMLHttpRequest", nullptr);
    return record;
}

const MetaClass& XMLHttpRequest::metaClass()
{
    return metaClassRecord();
}

const MetaClass& XMLHttpRequest::getMetaClass() const
{
    return metaClass();
}

Object* XMLHttpRequest::clone() const
{
    return new (std::nothrow) XMLHttpRequest(*this);
}

Result XMLHttpRequest::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidXMLHttpRequest || iid == kIidXMLHttpRequestAlias) {
        retain();
        *object = static_cast<IXMLHttpRequest*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::int32_t XMLHttpRequest::getState()
{
    if ((m_flags & kFailed) != 0)
        return 3;
    if (m_readyState == kRequestDone)
        return 2;
    return (m_flags & kStarted) != 0 ? 1 : 0;
}

void XMLHttpRequest::raise(const char* name)
{
    raise(name, Variant(), Variant());
}

void XMLHttpRequest::raise(const char* name, const Variant& first, const Variant& second)
{
    if (!m_asynchronous)
        return;
    auto* message = first.kind() == Variant::kEmpty ? new Message(name) : new Message(name, first, second);
    if (Threads::isMainThread()) {
        signal(message);
        message->release();
    } else {
        // Takes over the reference; a waiting message of the name is replaced.
        deferSignal(message);
    }
}

void XMLHttpRequest::setReadyState(std::int32_t state)
{
    if (state == m_readyState)
        return;
    m_readyState = state;
    raise("onreadystatechange");
}

void XMLHttpRequest::reset()
{
    m_method = CString();
    m_contentType = CString();
    drop(m_credentials);
    drop(m_response);
    drop(m_headers);
    m_flags = 0;
    m_status = 0;
}

Result XMLHttpRequest::abort()
{
    if ((m_flags & kStarted) != 0 && m_asynchronous) {
        if (WebService* service = WebService::instance())
            service->cancelTransfer(this);
        // What the transfer queued before it stopped must not reach the reset request.
        if (Threads::isMainThread())
            SignalHandler::instance().cancelMessages(this);
        m_flags = static_cast<std::uint8_t>((m_flags & ~kStarted) | kFailed);
        raise("onabort");
    }
    reset();
    setReadyState(kRequestUnsent);
    return kResultOk;
}

Result XMLHttpRequest::open(const CString& method, const Url& url, bool asynchronous, const String& user,
                            const String& password)
{
    abort();
    m_asynchronous = asynchronous;
    m_method = method;
    m_url.assign(url);
    if (!user.isEmpty()) {
        if (WebService* service = WebService::instance()) {
            m_credentials = service->createCredentials();
            if (m_credentials != nullptr)
                m_credentials->setCredentials(user, password, String());
        }
    }
    setReadyState(kRequestOpened);
    return kResultOk;
}

Result XMLHttpRequest::setRequestHeader(const CString& name, const CString& value)
{
    if (m_readyState != kRequestOpened)
        return kResultUnexpected;
    if (std::strcmp(name.chars(), "Content-Type") == 0)
        m_contentType = value;
    return kResultOk;
}

IStream* XMLHttpRequest::makeBody(const Variant& data)
{
    const char* method = m_method.chars();
    if (std::strcmp(method, "POST") != 0 && std::strcmp(method, "PUT") != 0)
        return nullptr;
    IStream* body = queried<IStream>(data, kIidStream);
    if (body == nullptr) {
        auto* memory = new MemoryStream;
        if (data.kind() == Variant::kString) {
            const CString bytes = utf8Of(data);
            memory->write(bytes.chars(), bytes.length());
            memory->seek(0, kSeekSet);
            if (m_contentType.isEmpty())
                m_contentType = kTextType;
        }
        body = memory;
    }
    if (m_contentType.isEmpty())
        m_contentType = kBinaryType;
    return body;
}

Result XMLHttpRequest::send(const Variant& data, IAttributeList* context)
{
    if (m_readyState != kRequestOpened)
        return kResultUnexpected;
    WebService* service = WebService::instance();
    if (service == nullptr)
        return kResultFailed;
    IStream* body = makeBody(data);
    if (m_asynchronous) {
        if (body == nullptr) {
            drop(m_response);
            m_response = new MemoryStream;
            service->downloadAsync(this, m_url, m_response, m_credentials, context);
        } else {
            service->uploadAsync(this, m_url, body, m_credentials, m_contentType, m_method, context);
        }
        m_flags |= kStarted;
        raise("onloadstart");
    } else {
        m_flags |= kStarted;
        drop(m_response);
        m_response = new MemoryStream;
        std::int32_t status = 0;
        const Result result = body == nullptr
                                  ? service->download(m_url, m_response, m_credentials, context, nullptr, &status)
                                  : service->upload(m_url, body, m_credentials, context, m_contentType, m_method,
                                                    m_response, nullptr, &status);
        m_status = status;
        m_flags = result == kResultOk ? 0 : kFailed;
        setReadyState(kRequestDone);
    }
    if (body != nullptr)
        body->release();
    return kResultOk;
}

Result XMLHttpRequest::getResponseHeader(const CString& name, CString& value)
{
    if (m_headers == nullptr)
        return kResultFailed;
    const CString found = m_headers->getEntries().lookup(name.chars());
    if (found.isEmpty())
        return kResultFailed;
    value = found;
    return kResultOk;
}

void XMLHttpRequest::notify(ISubject*, Message* message)
{
    if (message == nullptr)
        return;
    retain();
    if (message->matches("progressNotify")) {
        Variant progress;
        progress.setFloat(message->arg(0).kind() == Variant::kFloat ? message->arg(0).floatValue()
                                                                    : static_cast<double>(message->arg(0).intValue()));
        Variant count;
        const Variant& given = message->arg(1);
        count.setInt64(given.kind() == Variant::kInt     ? given.intValue()
                       : given.kind() == Variant::kFloat ? static_cast<std::int64_t>(given.floatValue())
                                                         : 0);
        raise("onprogress", progress, count);
    } else if (message->matches("contentLengthNotify")) {
        drop(m_headers);
        m_headers = queried<IWebHeaderCollection>(message->arg(1), kIidWebHeaderCollection);
        setReadyState(kRequestHeadersReceived);
        setReadyState(kRequestLoading);
    } else if (message->matches("downloadComplete") || message->matches("uploadComplete")) {
        m_status = static_cast<std::int32_t>(message->arg(1).intValue());
        if (message->matches("uploadComplete")) {
            drop(m_response);
            m_response = queried<IStream>(message->arg(2), kIidStream);
        }
        const bool good = message->arg(0).intValue() == 0;
        m_flags = static_cast<std::uint8_t>((m_flags & ~kStarted & ~kFailed) | (good ? 0 : kFailed));
        setReadyState(kRequestDone);
        raise(good ? "onload" : "onerror");
        raise("onloadend");
    }
    release();
}

bool XMLHttpRequest::getProperty(Variant& value, const char* name)
{
    if (std::strcmp(name, "readyState") == 0) {
        value.setInt(m_readyState);
        return true;
    }
    if (std::strcmp(name, "status") == 0) {
        value.setInt(m_status);
        return true;
    }
    return false;
}

bool XMLHttpRequest::setProperty(const char*, const Variant&)
{
    return false;
}

bool XMLHttpRequest::invokeMethod(Variant& result, Message& message)
{
    const char* method = message.identifier();
    if (std::strcmp(method, "abort") == 0) {
        result.setInt(abort());
        return true;
    }
    if (std::strcmp(method, "open") == 0) {
        Url url;
        if (IUrl* given = queried<IUrl>(message.arg(1), kIidUrl)) {
            url.assign(*given);
            given->release();
        } else {
            url.setUrl(message.arg(1).asString(), kUrlFile);
        }
        const Variant& async = message.arg(2);
        const bool asynchronous =
            message.argCount() < 3 ||
            ((async.kind() == Variant::kInt || async.kind() == Variant::kFloat) && async.isTrue());
        const String user = message.argCount() > 3 ? message.arg(3).asString() : String();
        const String password = message.argCount() > 4 ? message.arg(4).asString() : String();
        result.setInt(open(asciiOf(message.arg(0)), url, asynchronous, user, password));
        return true;
    }
    if (std::strcmp(method, "setRequestHeader") == 0) {
        result.setInt(setRequestHeader(utf8Of(message.arg(0)), utf8Of(message.arg(1))));
        return true;
    }
    if (std::strcmp(method, "send") == 0) {
        result.setInt(send(message.argCount() > 0 ? message.arg(0) : Variant(), nullptr));
        return true;
    }
    return false;
}

Object* newXMLHttpRequest()
{
    return new (std::nothrow) XMLHttpRequest;
}

}  // namespace Zyn
