#include "cloud/net/http_message.h"

#include "cloud/base/meta_class.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

struct Reason {
    std::int32_t status;
    const char* text;
};

constexpr Reason kReasons[] = {
    {100, "Continue"},
    {200, "OK"},
    {201, "Created"},
    {204, "No Content"},
    {206, "Partial Content"},
    {207, "Multiple Status"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method not allowed"},
    {500, "Server Error"},
    {501, "Not Implemented"},
    {503, "Service Unavailable"},
    {507, "Insufficient Space"},
};

bool readByte(IStream& stream, char& byte)
{
    return stream.read(&byte, 1) == 1;
}

const char* versionText(std::int32_t version)
{
    return version == kHttpVersion11 ? "HTTP/1.1" : "HTTP/1.0";
}

std::int32_t versionCode(const std::string& text)
{
    return text == "HTTP/1.1" ? kHttpVersion11 : kHttpVersion10;
}

template <typename Interface>
Result answer(Interface* target, void** object)
{
    target->retain();
    *object = target;
    return kResultOk;
}

void retainObject(Object* object)
{
    if (object != nullptr)
        object->retain();
}

template <typename T>
void releaseObject(T*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

}  // namespace

namespace Http {

namespace {

// Bytes read ahead at a time from a seekable stream; what lies past the line
// is given back by seeking.
constexpr std::int32_t kLineChunkBytes = 512;

// readLine over a seekable stream: chunks scanned with memchr, the stream left
// just after the line feed, or after the byte that passed the limit, as the
// byte-by-byte reading leaves it.
bool readLineByChunks(IStream& stream, CString& line)
{
    std::string kept;
    char chunk[kLineChunkBytes];
    for (;;) {
        const std::int32_t got = stream.read(chunk, kLineChunkBytes);
        if (got <= 0)
            return false;
        const auto* feed = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<std::size_t>(got)));
        const char* end = feed != nullptr ? feed : chunk + got;
        // Every CR is dropped, so no line ever holds one.
        for (const char* at = chunk; at < end;) {
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
            const char* runEnd = cr != nullptr ? cr : end;
            const auto room = static_cast<std::size_t>(kMaxLineBytes) - kept.size();
            if (static_cast<std::size_t>(runEnd - at) > room) {
                // The byte after the room is the one that passes the limit: read, not kept.
                const char* passed = at + room + 1;
                stream.seek(-static_cast<std::int64_t>(chunk + got - passed), kSeekCurrent);
                return false;
            }
            kept.append(at, runEnd);
            at = cr != nullptr ? cr + 1 : end;
        }
        if (feed != nullptr) {
            const auto ahead = static_cast<std::int64_t>(chunk + got - (feed + 1));
            if (ahead > 0) {
                const std::int64_t before = stream.tell();
                if (stream.seek(-ahead, kSeekCurrent) != before - ahead)
                    return false;
            }
            line.append(kept.data(), static_cast<std::int32_t>(kept.size()));
            return true;
        }
    }
}

}  // namespace

bool readLine(IStream& stream, CString& line)
{
    line = CString();
    if (stream.isSeekable())
        return readLineByChunks(stream, line);
    char staging[512];
    std::int32_t staged = 0;
    std::int64_t total = 0;
    const auto keep = [&](char byte) {
        if (++total > kMaxLineBytes)
            return false;
        staging[staged++] = byte;
        if (staged == static_cast<std::int32_t>(sizeof staging)) {
            line.append(staging, staged);
            staged = 0;
        }
        return true;
    };
    for (;;) {
        char byte = 0;
        if (!readByte(stream, byte))
            return false;
        if (byte == '\r') {
            // Every CR is dropped, so no line ever holds one.
            do {
                if (!readByte(stream, byte))
                    return false;
            } while (byte == '\r');
            if (byte == '\n')
                break;
            if (!keep(byte))
                return false;
            continue;
        }
        if (byte == '\n')
            break;
        if (!keep(byte))
            return false;
    }
    if (staged > 0)
        line.append(staging, staged);
    return true;
}

bool writeLine(IStream& stream, const char* text)
{
    std::string bytes = text != nullptr ? text : "";
    bytes += "\r\n";
    const auto size = static_cast<std::int32_t>(bytes.size());
    return stream.write(bytes.data(), size) == size;
}

const char* reasonText(std::int32_t status)
{
    for (const Reason& reason : kReasons)
        if (reason.status == status)
            return reason.text;
    return "Unknown";
}

}  // namespace Http

// WebHeaderCollection ------------------------------------------------------

WebHeaderCollection::WebHeaderCollection()
{
    setCaseSensitive(false);
}

WebHeaderCollection::WebHeaderCollection(const WebHeaderCollection& other)
    : CStringDictionary(other), IWebHeaderCollection()
{
    setCaseSensitive(false);
}

const MetaClass& WebHeaderCollection::metaClass()
{
    static const MetaClass record(&CStringDictionary::metaClass(), &newWebHeaderCollection, "WebHeaderCollection",
                                  nullptr);
    return record;
}

const MetaClass& WebHeaderCollection::getMetaClass() const
{
    return metaClass();
}

Result WebHeaderCollection::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebHeaderCollection)
        return answer(static_cast<IWebHeaderCollection*>(this), object);
    return CStringDictionary::queryInterface(iid, object);
}

Object* WebHeaderCollection::clone() const
{
    return new (std::nothrow) WebHeaderCollection(*this);
}

bool WebHeaderCollection::getFileName(String& name)
{
    const CString value = lookup("Content-Disposition");
    const char* mark = std::strstr(value.chars(), "filename=\"");
    if (mark == nullptr)
        return false;
    const char* start = mark + std::strlen("filename=\"");
    const char* end = std::strchr(start, '"');
    const auto count = static_cast<std::int32_t>(end != nullptr ? end - start : std::strlen(start));
    String decoded;
    decoded.appendCString(kEncodingUtf8, start, count);
    name = decoded;
    return !name.isEmpty();
}

bool WebHeaderCollection::isChunked()
{
    return std::strcmp(lookup("Transfer-Encoding").chars(), "chunked") == 0;
}

// HeaderList ---------------------------------------------------------------

const MetaClass& HeaderList::metaClass()
{
    static const MetaClass record(&WebHeaderCollection::metaClass(), &newHeaderList, "HeaderList", nullptr);
    return record;
}

const MetaClass& HeaderList::getMetaClass() const
{
    return metaClass();
}

Object* HeaderList::clone() const
{
    return new (std::nothrow) HeaderList(*this);
}

std::int64_t HeaderList::getContentLength() const
{
    const CString value = lookup("Content-Length");
    const char* text = value.chars();
    char* end = nullptr;
    errno = 0;
    const long long length = std::strtoll(text, &end, 10);
    if (end == text)
        return 0;
    // Past the 64-bit range counts as negative: refused like one.
    if (errno == ERANGE)
        return -1;
    return length;
}

bool HeaderList::writeTo(IStream& stream) const
{
    // Written whole: a long value is never cut.
    for (std::int32_t i = 0; i < count(); ++i) {
        std::string line = keyAt(i).chars();
        line += ": ";
        line += valueAt(i).chars();
        if (!Http::writeLine(stream, line.c_str()))
            return false;
    }
    return true;
}

bool HeaderList::readFrom(IStream& stream)
{
    removeAll();
    for (std::int32_t lines = 0;;) {
        CString line;
        if (!Http::readLine(stream, line))
            return false;
        if (line.isEmpty())
            return true;
        if (++lines > Http::kMaxHeaderLines)
            return false;
        const char* text = line.chars();
        const char* colon = std::strchr(text, ':');
        if (colon == nullptr)
            continue;
        const std::string name(text, colon);
        const char* value = colon + 1;
        while (*value == ' ')
            ++value;
        set(name.c_str(), value);
    }
}

// WebResponse --------------------------------------------------------------

WebResponse::WebResponse(IStream* stream) : m_stream(stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

WebResponse::WebResponse(const WebResponse& other)
    : Object(), IWebResponse(), m_stream(other.m_stream), m_headers(other.m_headers)
{
    if (m_stream != nullptr)
        m_stream->retain();
    retainObject(m_headers);
}

WebResponse::~WebResponse()
{
    detachStream();
    releaseObject(m_headers);
}

const MetaClass& WebResponse::metaClass()
{
    static const MetaClass record(&Object::metaClass(), &newWebResponse, "WebResponse", nullptr);
    return record;
}

const MetaClass& WebResponse::getMetaClass() const
{
    return metaClass();
}

Result WebResponse::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebResponse)
        return answer(static_cast<IWebResponse*>(this), object);
    return Object::queryInterface(iid, object);
}

Object* WebResponse::clone() const
{
    return new (std::nothrow) WebResponse(*this);
}

void WebResponse::detachStream()
{
    if (m_stream != nullptr)
        m_stream->release();
    m_stream = nullptr;
}

void WebResponse::setStream(IStream* stream)
{
    if (stream != nullptr)
        stream->retain();
    detachStream();
    m_stream = stream;
}

// WebRequest ---------------------------------------------------------------

WebRequest::WebRequest(IStream* stream) : m_stream(stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

WebRequest::WebRequest(const WebRequest& other)
    : Object(), IWebRequest(), m_stream(other.m_stream), m_response(other.m_response), m_headers(other.m_headers)
{
    if (m_stream != nullptr)
        m_stream->retain();
    retainObject(m_response);
    retainObject(m_headers);
}

WebRequest::~WebRequest()
{
    if (m_stream != nullptr)
        m_stream->release();
    m_stream = nullptr;
    if (m_response != nullptr)
        m_response->detachStream();
    releaseObject(m_response);
    releaseObject(m_headers);
}

const MetaClass& WebRequest::metaClass()
{
    static const MetaClass record(&Object::metaClass(), &newWebRequest, "WebRequest", nullptr);
    return record;
}

const MetaClass& WebRequest::getMetaClass() const
{
    return metaClass();
}

Result WebRequest::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebRequest)
        return answer(static_cast<IWebRequest*>(this), object);
    return Object::queryInterface(iid, object);
}

Object* WebRequest::clone() const
{
    return new (std::nothrow) WebRequest(*this);
}

namespace Http {

// Response -----------------------------------------------------------------

Response::Response(IStream* stream) : WebResponse(stream)
{
    m_headers = new (std::nothrow) HeaderList;
}

Response::Response(const Response& other) : WebResponse(other), m_version(other.m_version), m_status(other.m_status) {}

const MetaClass& Response::metaClass()
{
    static const MetaClass record(&WebResponse::metaClass(), &newHttpResponse, "Response", nullptr);
    return record;
}

const MetaClass& Response::getMetaClass() const
{
    return metaClass();
}

Object* Response::clone() const
{
    return new (std::nothrow) Response(*this);
}

void Response::reset()
{
    m_version = kHttpVersion10;
    m_status = 0;
    if (m_headers != nullptr)
        m_headers->removeAll();
}

bool Response::writeTo()
{
    if (m_stream == nullptr || m_headers == nullptr)
        return false;
    const std::string line =
        std::string(versionText(m_version)) + " " + std::to_string(m_status) + " " + reasonText(m_status);
    return writeLine(*m_stream, line.c_str()) && m_headers->writeTo(*m_stream) && writeLine(*m_stream, "");
}

bool Response::readFrom()
{
    if (m_stream == nullptr || m_headers == nullptr)
        return false;
    reset();
    CString line;
    if (!readLine(*m_stream, line))
        return false;
    const char* text = line.chars();
    const char* blank = std::strchr(text, ' ');
    if (blank == nullptr)
        return false;
    m_version = versionCode(std::string(text, blank));
    char* end = nullptr;
    errno = 0;
    const long status = std::strtol(blank + 1, &end, 10);
    if (end != blank + 1 && errno != ERANGE && status >= INT32_MIN && status <= INT32_MAX)
        m_status = static_cast<std::int32_t>(status);
    return m_headers->readFrom(*m_stream);
}

// Request ------------------------------------------------------------------

Request::Request(IStream* stream) : WebRequest(stream)
{
    m_response = new (std::nothrow) Response(stream);
    m_headers = new (std::nothrow) HeaderList;
}

Request::Request(const Request& other)
    : WebRequest(other), m_version(other.m_version), m_method(other.m_method), m_path(other.m_path)
{}

const MetaClass& Request::metaClass()
{
    static const MetaClass record(&WebRequest::metaClass(), &newHttpRequest, "Request", nullptr);
    return record;
}

const MetaClass& Request::getMetaClass() const
{
    return metaClass();
}

Object* Request::clone() const
{
    return new (std::nothrow) Request(*this);
}

void Request::attachStream(IStream* stream)
{
    detachStreams();
    m_stream = stream;
    if (m_stream != nullptr)
        m_stream->retain();
    if (m_response != nullptr)
        m_response->setStream(stream);
}

void Request::detachStreams()
{
    if (m_stream != nullptr)
        m_stream->release();
    m_stream = nullptr;
    if (m_response != nullptr)
        m_response->detachStream();
}

bool Request::readFrom()
{
    if (m_stream == nullptr || m_headers == nullptr || m_response == nullptr)
        return false;
    m_version = kHttpVersion10;
    m_method = CString();
    m_path = CString();
    m_headers->removeAll();
    response().reset();
    CString line;
    if (!readLine(*m_stream, line))
        return false;
    std::string fields[3];
    std::int32_t field = 1;
    for (const char* c = line.chars(); *c != '\0'; ++c) {
        if (*c == ' ') {
            ++field;
            continue;
        }
        if (field > 3)
            return false;
        fields[field - 1] += *c;
    }
    m_method = fields[0].c_str();
    m_path = fields[1].c_str();
    m_version = versionCode(fields[2]);
    if (fields[0].empty() || fields[1].empty() || fields[2].empty())
        return false;
    return m_headers->readFrom(*m_stream);
}

}  // namespace Http

Object* newWebHeaderCollection()
{
    return new (std::nothrow) WebHeaderCollection;
}

Object* newHeaderList()
{
    return new (std::nothrow) HeaderList;
}

Object* newWebRequest()
{
    return new (std::nothrow) WebRequest;
}

Object* newWebResponse()
{
    return new (std::nothrow) WebResponse;
}

Object* newHttpRequest()
{
    return new (std::nothrow) Http::Request;
}

Object* newHttpResponse()
{
    return new (std::nothrow) Http::Response;
}

}  // namespace Zyn
