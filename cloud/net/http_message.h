#pragma once
// HTTP messages: the case-blind header collection, the request and response
// objects and their HTTP/1.0 and HTTP/1.1 heads on a byte stream. Heads come
// from peers and are read with limits: a line of at most kMaxLineBytes, a
// header block of at most kMaxHeaderLines lines. One thread uses a message at
// a time.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/stream.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IMemoryStream;

inline constexpr Iid kIidWebHeaderCollection = iidFromText("{83D03EC8-0B69-46D3-BB32-9D40DE4E6270}");
inline constexpr Iid kIidWebRequest = iidFromText("{01511BD2-418A-4D16-82BF-CE91441D23DE}");
inline constexpr Iid kIidWebResponse = iidFromText("{219096F3-4A8A-43C7-AEAB-5A8374CEA0C6}");

// Version codes of the heads.
inline constexpr std::int32_t kHttpVersion10 = 100;
inline constexpr std::int32_t kHttpVersion11 = 110;

namespace Http {

inline constexpr std::int32_t kMaxLineBytes = 1 << 20;
inline constexpr std::int32_t kMaxHeaderLines = 1000;

// One line without its CR LF or LF; every CR is dropped and the text ends at
// a NUL, as a C string's does. False when a read delivers no byte or the line
// passes kMaxLineBytes. A seekable stream is left just after the line.
bool readLine(IStream& stream, CString& line);
// The text and CR LF in one write; true when every byte was taken.
bool writeLine(IStream& stream, const char* text);
// "Unknown" for a code outside the table.
const char* reasonText(std::int32_t status);

class HeadLines;
class Request;
class Response;

}  // namespace Http

class IWebHeaderCollection : public IUnknown {
public:
    virtual ICStringDictionary& getEntries() = 0;
    // The quoted name of "Content-Disposition"; the output untouched when the
    // mark is absent. True when the name is not empty.
    virtual bool getFileName(String& name) = 0;
    // "Transfer-Encoding" is exactly "chunked".
    virtual bool isChunked() = 0;

protected:
    ~IWebHeaderCollection() = default;
};

class IWebResponse : public IUnknown {
public:
    // Not retained for the caller.
    virtual IStream* getStream() = 0;
    virtual IWebHeaderCollection* getHeaders() = 0;

protected:
    ~IWebResponse() = default;
};

class IWebRequest : public IUnknown {
public:
    virtual IStream* getStream() = 0;
    virtual IWebResponse* getResponse() = 0;
    virtual IWebHeaderCollection* getHeaders() = 0;

protected:
    ~IWebRequest() = default;
};

// Entries in insertion order; names compare without regard to ASCII case.
class WebHeaderCollection : public CStringDictionary, public IWebHeaderCollection {
public:
    WebHeaderCollection();
    WebHeaderCollection(const WebHeaderCollection& other);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    ICStringDictionary& getEntries() override { return *this; }
    bool getFileName(String& name) override;
    bool isChunked() override;
};

class HeaderList : public WebHeaderCollection {
public:
    HeaderList() = default;
    HeaderList(const HeaderList& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    // 0 when absent or not a number; a negative value is returned as read
    // (the body readers refuse it).
    std::int64_t getContentLength() const;
    // Every entry as "name: value"; the head's empty line is not written.
    bool writeTo(IStream& stream) const;
    // Empties the list and reads lines up to the empty one; a line without
    // ':' is skipped, a repeated name keeps the last value. False past
    // kMaxHeaderLines lines before the empty one.
    bool readFrom(IStream& stream);

private:
    friend class Http::Request;
    friend class Http::Response;
    // The block from the lines that follow a request or status line.
    bool readFrom(Http::HeadLines& lines);
};

class WebResponse : public Object, public IWebResponse {
public:
    // Retains the stream, which may be null.
    explicit WebResponse(IStream* stream = nullptr);
    WebResponse(const WebResponse& other);
    ~WebResponse() override;
    WebResponse& operator=(const WebResponse&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    IStream* getStream() override { return m_stream; }
    IWebHeaderCollection* getHeaders() override { return m_headers; }

    // Releases the stream and leaves the response without one.
    void detachStream();
    // Retains the new stream (may be null), releases the old.
    void setStream(IStream* stream);
    HeaderList* headerList() const { return m_headers; }

protected:
    IStream* m_stream;
    // The stream's memory interface, not retained, or null.
    IMemoryStream* m_memory = nullptr;
    HeaderList* m_headers = nullptr;
};

class WebRequest : public Object, public IWebRequest {
public:
    explicit WebRequest(IStream* stream = nullptr);
    WebRequest(const WebRequest& other);
    ~WebRequest() override;
    WebRequest& operator=(const WebRequest&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    IStream* getStream() override { return m_stream; }
    IWebResponse* getResponse() override { return m_response; }
    IWebHeaderCollection* getHeaders() override { return m_headers; }

protected:
    IStream* m_stream;
    // The stream's memory interface, not retained, or null.
    IMemoryStream* m_memory = nullptr;
    WebResponse* m_response = nullptr;
    HeaderList* m_headers = nullptr;
};

namespace Http {

class Response : public WebResponse {
public:
    explicit Response(IStream* stream = nullptr);
    Response(const Response& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    std::int32_t version() const { return m_version; }
    void setVersion(std::int32_t version) { m_version = version; }
    std::int32_t status() const { return m_status; }
    void setStatus(std::int32_t status) { m_status = status; }
    HeaderList& headers() const { return *m_headers; }

    // Version 100, status 0, no headers.
    void reset();
    // Status line, headers, empty line; nothing more after a failed write.
    bool writeTo();
    // False without a stream or a blank in the status line; the reason is ignored.
    bool readFrom();

private:
    std::int32_t m_version = kHttpVersion10;
    std::int32_t m_status = 0;
};

class Request : public WebRequest {
public:
    explicit Request(IStream* stream = nullptr);
    Request(const Request& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    Object* clone() const override;

    std::int32_t version() const { return m_version; }
    void setVersion(std::int32_t version) { m_version = version; }
    const CString& method() const { return m_method; }
    void setMethod(const char* method) { m_method = method; }
    const CString& path() const { return m_path; }
    void setPath(const char* path) { m_path = path; }
    HeaderList& headers() const { return *m_headers; }
    Response& response() const { return static_cast<Response&>(*m_response); }

    // The stream of this request and its response, retained by both.
    void attachStream(IStream* stream);
    // Both let go of their stream.
    void detachStreams();

    // The request line split at single blanks into method, path and version
    // text, then the header block; the paired response is reset first.
    bool readFrom();

private:
    std::int32_t m_version = kHttpVersion10;
    CString m_method;
    CString m_path;
};

}  // namespace Http

Object* newWebHeaderCollection();
Object* newHeaderList();
Object* newWebRequest();
Object* newWebResponse();
Object* newHttpRequest();
Object* newHttpResponse();

}  // namespace Zyn
