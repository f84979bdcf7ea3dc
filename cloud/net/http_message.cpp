#include "cloud/net/http_message.h"

#include "cloud/base/meta_class.h"
#include "cloud/net/head_lines.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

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

const char* versionText(std::int32_t version)
{
    return version == kHttpVersion11 ? "HTTP/1.1" : "HTTP/1.0";
}

std::int32_t versionCode(std::string_view text)
{
    return text == "HTTP/1.1" ? kHttpVersion11 : kHttpVersion10;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal number after optional white space and sign, as "%d" reads it;
// false when there is none or it does not fit 32 bits.
bool parseStatus(std::string_view text, std::int32_t& status)
{
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t digits = at;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<std::int64_t>(INT32_MAX) + 1)
            return false;
    }
    if (at == digits)
        return false;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    status = static_cast<std::int32_t>(value);
    return true;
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

bool readLine(IStream& stream, CString& line)
{
    line = CString();
    HeadLines lines(stream);
    std::string_view text;
    if (!lines.next(text))
        return false;
    line.append(text.data(), static_cast<std::int32_t>(text.size()));
    return lines.finish();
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
    std::string line;
    for (std::int32_t i = 0; i < count(); ++i) {
        line.assign(keyBytes(i));
        line += ": ";
        line += valueBytes(i);
        if (!Http::writeLine(stream, line.c_str()))
            return false;
    }
    return true;
}

bool HeaderList::readFrom(IStream& stream)
{
    Http::HeadLines lines(stream);
    return readFrom(lines);
}

bool HeaderList::readFrom(Http::HeadLines& lines)
{
    removeAll();
    for (std::int32_t count = 0;;) {
        std::string_view line;
        std::size_t colon = 0;
        if (!lines.next(line, colon))
            return false;
        if (line.empty())
            return lines.finish();
        if (++count > Http::kMaxHeaderLines)
            return false;
        if (colon == std::string_view::npos)
            continue;
        std::size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ')
            ++value;
        setBytes(line.substr(0, colon), line.substr(value));
    }
}

// WebResponse --------------------------------------------------------------

WebResponse::WebResponse(IStream* stream) : m_stream(stream), m_memory(Http::memoryInterfaceOf(stream))
{
    if (m_stream != nullptr)
        m_stream->retain();
}

WebResponse::WebResponse(const WebResponse& other)
    : Object(), IWebResponse(), m_stream(other.m_stream), m_memory(other.m_memory), m_headers(other.m_headers)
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
    m_memory = nullptr;
}

void WebResponse::setStream(IStream* stream)
{
    if (stream != nullptr)
        stream->retain();
    detachStream();
    m_stream = stream;
    m_memory = Http::memoryInterfaceOf(stream);
}

// WebRequest ---------------------------------------------------------------

WebRequest::WebRequest(IStream* stream) : m_stream(stream), m_memory(Http::memoryInterfaceOf(stream))
{
    if (m_stream != nullptr)
        m_stream->retain();
}

WebRequest::WebRequest(const WebRequest& other)
    : Object(), IWebRequest(), m_stream(other.m_stream), m_memory(other.m_memory), m_response(other.m_response),
      m_headers(other.m_headers)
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
    HeadLines lines(*m_stream, m_memory);
    std::string_view line;
    if (!lines.next(line))
        return false;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    m_version = versionCode(line.substr(0, blank));
    std::int32_t status = 0;
    if (parseStatus(line.substr(blank + 1), status))
        m_status = status;
    return m_headers->readFrom(lines);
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
    m_memory = memoryInterfaceOf(stream);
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
    m_memory = nullptr;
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
    HeadLines lines(*m_stream, m_memory);
    std::string_view line;
    if (!lines.next(line))
        return false;
    std::string fields[3];
    std::int32_t field = 1;
    for (const char c : line) {
        if (c == ' ') {
            ++field;
            continue;
        }
        if (field > 3)
            return false;
        fields[field - 1] += c;
    }
    m_method = fields[0].c_str();
    m_path = fields[1].c_str();
    m_version = versionCode(fields[2]);
    if (fields[0].empty() || fields[1].empty() || fields[2].empty())
        return false;
    return m_headers->readFrom(lines);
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
