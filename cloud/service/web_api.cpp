#include "cloud/service/web_api.h"

#include "cloud/base/message.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/translated_texts.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/web_service.h"
#include "cloud/net/xml_http_request.h"

#include <new>

namespace Zyn {

String defaultResultCode(std::int32_t status)
{
    return String(status != 0 ? "ProtocolFailed" : "NetworkFailed");
}

String errorTextFor(const String& code, std::int32_t status)
{
    String text;
    if (code.compare(String("NetworkFailed")) == 0)
        return Texts::webApiConnectFailed.get();
    if (code.compare(String("OK")) == 0)
        return text;
    Variant argument;
    if (code.compare(String("ProtocolFailed")) == 0) {
        argument.setInt(status);
        text.appendFormat(Texts::webApiServerError.get(), argument);
    } else {
        argument.setString(code);
        text.appendFormat(Texts::webApiRequestFailed.get(), argument);
    }
    return text;
}

StreamHolder::StreamHolder(IStream* stream) : m_stream(stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

StreamHolder::~StreamHolder()
{
    releaseInterface(m_stream);
}

Result StreamHolder::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidStream && m_stream != nullptr) {
        m_stream->retain();
        *object = m_stream;
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

IStream* streamOf(const Variant& value)
{
    IScriptObject* object = value.kind() == Variant::kObject ? value.objectValue() : nullptr;
    void* stream = nullptr;
    if (object == nullptr || object->queryInterface(kIidStream, &stream) != kResultOk)
        return nullptr;
    return static_cast<IStream*>(stream);
}

IStream* decodeBase64Stream(const String& text)
{
    if (text.isEmpty())
        return nullptr;
    Material material;
    material.assignString(text);
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return nullptr;
    if (material.size() > 0)
        stream->write(material.bytes(), material.size());
    stream->seek(0, kSeekSet);
    return stream;
}

void setRemoteOrigin(Attributes& options)
{
    options.setInt(kRequestRemoteOrigin, 1);
}

bool isRemoteSafeUrl(const IUrl& url)
{
    const String& protocol = url.getProtocol();
    return protocol.compare(String("https")) == 0 || protocol.compare(String("http")) == 0;
}

String redactedUrlText(const IUrl& url)
{
    IUrl* copy = nullptr;
    if (url.clone(copy) != kResultOk || copy == nullptr)
        return String();
    if (IUrlParameters* parameters = copy->getParameterList()) {
        const String key("access_token");
        if (!parameters->lookup(key).isEmpty())
            parameters->set(key, String("redacted"));
    }
    String text;
    copy->getUrl(text, true);
    copy->release();
    return text;
}

namespace {

// The length of the key at the position (ASCII letters in any case), else 0.
// The "%3d" forms are a URL carried inside another URL's query: their value
// runs on to the end of that URL, which is cut whole.
std::int32_t tokenKeyAt(const char16_t* chars, std::int32_t length, std::int32_t at)
{
    for (const char* key : {"access_token=", "access%5ftoken=", "access_token%3d", "access%5ftoken%3d"}) {
        std::int32_t i = 0;
        while (key[i] != '\0' && at + i < length) {
            char16_t c = chars[at + i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != static_cast<char16_t>(key[i]))
                break;
            ++i;
        }
        if (key[i] == '\0')
            return i;
    }
    return 0;
}

bool endsTokenValue(char16_t c)
{
    return c == u'&' || c == u';' || c == u'#' || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u' ' ||
           c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

String redactedText(const String& text)
{
    const char16_t* chars = text.chars();
    const std::int32_t length = text.length();
    if (chars == nullptr || length <= 0)
        return text;
    String out;
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t key = tokenKeyAt(chars, length, at);
        if (key == 0) {
            out.append(chars + at, 1);
            ++at;
            continue;
        }
        out.append(chars + at, key);
        at += key;
        std::int32_t end = at;
        while (end < length && !endsTokenValue(chars[end]))
            ++end;
        if (end > at)
            out.append(String("redacted"));
        at = end;
    }
    return out;
}

Url appendPathSegment(const Url& base, const String& path)
{
    Url url(base);
    url.setParameters(String());
    String full = url.getPath();
    const bool baseSlash = full.length() > 0 && full.chars()[full.length() - 1] == u'/';
    const bool pathSlash = path.length() > 0 && path.chars()[0] == u'/';
    if (baseSlash && pathSlash) {
        full.append(path.subString(1, -1));
    } else {
        if (!baseSlash && !pathSlash)
            full.append(String("/"));
        full.append(path);
    }
    url.setPath(full, kUrlFile);
    return url;
}

Result sendFormBody(IXMLHttpRequest& request, const IStringDictionary& pairs)
{
    IUrlParameters* form = UrlParameters::create();
    if (form == nullptr)
        return kResultOutOfMemory;
    for (std::int32_t i = 0; i < pairs.count(); ++i)
        form->append(pairs.keyAt(i), pairs.valueAt(i));
    MemoryStream* body = createFormDataStream(*form);
    form->release();
    auto* holder = body != nullptr ? new (std::nothrow) StreamHolder(body) : nullptr;
    releaseInterface(static_cast<IStream*>(body));
    if (holder == nullptr)
        return kResultOutOfMemory;
    Variant value;
    value.setObject(static_cast<IScriptObject*>(holder));
    const Result sent = request.send(value);
    holder->release();
    return sent;
}

IAsyncOperation* newFailedOperation()
{
    auto* operation = new (std::nothrow) AsyncOperation;
    if (operation == nullptr)
        return nullptr;
    operation->setState(IAsyncOperation::kStateFailed);
    return operation;
}

namespace {

// Holds its source until it has run; completes whatever the source's end.
class ChainedOperation final : public AsyncOperation {
public:
    ChainedOperation(IAsyncOperation& source, IAsyncCompletionHandler& handler) : m_source(&source), m_handler(&handler)
    {
        m_source->retain();
        m_handler->retain();
    }
    ~ChainedOperation() override
    {
        releaseInterface(m_source);
        releaseInterface(m_handler);
    }

    void onCompletion(IAsyncOperation* operation) override
    {
        if (operation == nullptr || operation != m_source || m_handler == nullptr)
            return;
        retain();
        setState(kStateStarted);
        m_handler->onCompletion(operation);
        Variant result;
        operation->getResult(result);
        setResult(result);
        // Neither is read again: the source drops its handler (this) only after the call.
        IAsyncCompletionHandler* handler = m_handler;
        m_handler = nullptr;
        setState(kStateCompleted);
        handler->release();
        IAsyncOperation* source = m_source;
        m_source = nullptr;
        source->release();
        release();
    }

    void cancel() override
    {
        if (m_source != nullptr)
            m_source->cancel();
        else
            AsyncOperation::cancel();
    }

private:
    IAsyncOperation* m_source;
    IAsyncCompletionHandler* m_handler;
};

}  // namespace

IAsyncOperation* then(IAsyncOperation* source, IAsyncCompletionHandler* handler)
{
    if (source == nullptr || handler == nullptr)
        return newFailedOperation();
    auto* chained = new (std::nothrow) ChainedOperation(*source, *handler);
    if (chained == nullptr)
        return newFailedOperation();
    chained->setState(IAsyncOperation::kStateStarted);
    // Runs at once when the source has already ended.
    source->setCompletionHandler(chained);
    return chained;
}

WebRequestOperation::WebRequestOperation(IXMLHttpRequest* request) : m_request(request)
{
    if (m_request == nullptr)
        return;
    m_request->retain();
    void* subject = nullptr;
    if (m_request->queryInterface(kIidSubject, &subject) == kResultOk) {
        static_cast<ISubject*>(subject)->addObserver(asObserver());
        static_cast<ISubject*>(subject)->release();
    }
}

WebRequestOperation::~WebRequestOperation()
{
    if (m_request == nullptr)
        return;
    void* subject = nullptr;
    if (m_request->queryInterface(kIidSubject, &subject) == kResultOk) {
        static_cast<ISubject*>(subject)->removeObserver(asObserver());
        static_cast<ISubject*>(subject)->release();
    }
    m_request->release();
}

void WebRequestOperation::completeRequest()
{
    Variant status;
    status.setInt(m_request != nullptr ? m_request->getStatus() : 0);
    setResult(status);
}

void WebRequestOperation::cancel()
{
    if (getState() == kStateCanceled)
        return;
    // The abort's "onabort" may end this operation and its holder's last reference.
    retain();
    if (m_request != nullptr)
        m_request->retain();
    IXMLHttpRequest* request = m_request;
    if (request != nullptr)
        request->abort();
    // An idle request raises nothing: the cancel is still final.
    if (getState() != kStateCanceled)
        setState(kStateCanceled);
    if (request != nullptr)
        request->release();
    release();
}

void WebRequestOperation::notify(ISubject*, Message* message)
{
    if (message == nullptr || m_request == nullptr)
        return;
    retain();
    if (message->matches("onprogress")) {
        // The progress report has no watcher here; the state below stays as it is.
    } else if (message->matches("onabort")) {
        if (getState() != kStateCanceled)
            setState(kStateCanceled);
    } else if (getState() != kStateCanceled) {
        const std::int32_t next = m_request->getState();
        if (next != getState()) {
            if (next == kStateCompleted || next == kStateFailed)
                completeRequest();
            setState(next);
        }
    }
    release();
}

}  // namespace Zyn
