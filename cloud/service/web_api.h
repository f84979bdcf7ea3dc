#pragma once
// What both web API clients share: the result interface of every reply, the
// fallback result codes and their texts, the operation that follows one
// scriptable HTTP request, completion handlers and the `then` step, and the
// safety rules for URLs that came from a reply. Main thread only, apart from
// the texts.

#include "cloud/base/attributes.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/url.h"
#include "cloud/system/async_operation.h"

#include <cstdint>

namespace Zyn {

class IStream;
class IStringDictionary;
class IXMLHttpRequest;

inline constexpr Iid kIidServerResult = iidFromText("{ED8A5339-0214-4EE5-8AB7-F2346CBB3C1F}");

// The result of every web API reply.
class IServerResult : public IUnknown {
public:
    virtual String getResultCode() = 0;
    virtual String getResultText() = 0;
    virtual String getResultString(const char* key) = 0;
    virtual bool getResultDictionary(IStringDictionary& out) = 0;
    // Retained for the caller, or null.
    virtual IStream* getResultStream() = 0;

protected:
    ~IServerResult() = default;
};

// "ProtocolFailed" once an HTTP status arrived, else "NetworkFailed".
String defaultResultCode(std::int32_t status);
// The translated text of a result code ("WebAPI"); empty for "OK".
String errorTextFor(const String& code, std::int32_t status);

// An object that carries a stream through a variant (answers the stream interface).
class StreamHolder final : public Object {
public:
    explicit StreamHolder(IStream* stream);
    ~StreamHolder() override;
    Result queryInterface(const Iid& iid, void** object) override;
    IStream* stream() const { return m_stream; }

private:
    IStream* m_stream;
};

// The stream a variant's object answers, retained, or null.
IStream* streamOf(const Variant& value);
// A new memory stream (rewound) holding the Base64 text decoded; null for empty text.
IStream* decodeBase64Stream(const String& text);

// Copies the request options of a transfer whose URL came from a reply.
void setRemoteOrigin(Attributes& options);
// A URL from a reply may be followed only over the web protocols; a
// "local" or "file" URL (or any other scheme) is refused.
bool isRemoteSafeUrl(const IUrl& url);
// The URL's text with the value of "access_token" replaced by "redacted", for logs and errors.
String redactedUrlText(const IUrl& url);
// The text with every value of "access_token=" (also form-encoded or inside
// an encoded URL, any case) replaced by "redacted", for error texts that
// leave the library.
String redactedText(const String& text);

// A completion handler that calls a fixed function of its owner (not retained).
template <typename Owner, void (*Function)(Owner&, IAsyncOperation&)>
class OwnerCompletionHandler final : public Unknown, public IAsyncCompletionHandler {
public:
    explicit OwnerCompletionHandler(Owner& owner) : m_owner(owner) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void onCompletion(IAsyncOperation* operation) override
    {
        if (operation != nullptr)
            Function(m_owner, *operation);
    }

private:
    Owner& m_owner;
};

// A completion handler that calls a member function of an object (retained).
template <typename Target>
class MemberCompletionHandler final : public Unknown, public IAsyncCompletionHandler {
public:
    using Member = void (Target::*)(IAsyncOperation&);
    MemberCompletionHandler(Target& target, Member member) : m_target(target), m_member(member) { m_target.retain(); }
    ~MemberCompletionHandler() override { m_target.release(); }
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void onCompletion(IAsyncOperation* operation) override
    {
        if (operation != nullptr)
            (m_target.*m_member)(*operation);
    }

private:
    Target& m_target;
    Member m_member;
};

// A copy of the base URL, its query dropped, with the path appended after
// exactly one '/'.
Url appendPathSegment(const Url& base, const String& path);
// Sends the pairs, in order, as a URL-encoded UTF-8 form body.
Result sendFormBody(IXMLHttpRequest& request, const IStringDictionary& pairs);

// A plain operation created in state 3 (failed), count 1.
IAsyncOperation* newFailedOperation();

// Attaches the handler to the source through a chained operation, which it
// returns (count 1): when the source ends the handler runs, the chained
// operation takes the source's result and completes. Takes no reference of
// the caller's. A failed placeholder when source or handler is null.
IAsyncOperation* then(IAsyncOperation* source, IAsyncCompletionHandler* handler);

// Follows one scriptable HTTP request: its state becomes the request's, its
// cancel aborts the request.
class WebRequestOperation : public AsyncOperation {
public:
    // Retains the request and observes it.
    explicit WebRequestOperation(IXMLHttpRequest* request);
    ~WebRequestOperation() override;

    void cancel() override;
    void notify(ISubject* subject, Message* message) override;

    IXMLHttpRequest* request() const { return m_request; }

protected:
    // Runs before the state becomes 2 or 3; the default stores the HTTP status.
    virtual void completeRequest();

private:
    IXMLHttpRequest* m_request;
};

}  // namespace Zyn
