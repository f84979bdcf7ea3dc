#include "cloud/net/http_stream.h"

#include "cloud/io/memory_stream.h"
#include "cloud/net/http_client.h"
#include "cloud/net/web_credentials.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

// Writes into a caller's buffer of fixed size; a write past it is refused.
class FixedBufferStream final : public Unknown, public IStream {
public:
    FixedBufferStream(void* buffer, std::int32_t capacity) : m_buffer(static_cast<char*>(buffer)), m_capacity(capacity)
    {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidStream || iid == kIidUnknown) {
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void*, std::int32_t) override { return -1; }
    std::int32_t write(const void* bytes, std::int32_t size) override
    {
        if (size < 0 || size > m_capacity - m_used)
            return -1;
        std::memcpy(m_buffer + m_used, bytes, static_cast<std::size_t>(size));
        m_used += size;
        return size;
    }
    std::int64_t tell() override { return m_used; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    std::int32_t used() const { return m_used; }

private:
    char* m_buffer;
    std::int32_t m_capacity;
    std::int32_t m_used = 0;
};

}  // namespace

// WebStream ----------------------------------------------------------------

WebStream::WebStream(const String& path, IWebCredentials* credentials, std::int32_t mode)
    : m_path(path), m_credentials(credentials), m_mode(mode)
{
    if (m_credentials != nullptr)
        m_credentials->retain();
}

WebStream::~WebStream()
{
    releaseInterface(m_credentials);
}

const MetaClass& WebStream::metaClass()
{
    static const MetaClass record(&Object::metaClass(), &newWebStream, "WebStream", nullptr);
    return record;
}

const MetaClass& WebStream::getMetaClass() const
{
    return metaClass();
}

Result WebStream::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidStream) {
        retain();
        *object = static_cast<IStream*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Stream -------------------------------------------------------------------

Stream::Stream(Http::Connection* connection, const String& path, IWebCredentials* credentials, std::int32_t mode)
    : WebStream(path, credentials, mode), m_connection(connection)
{}

Stream::~Stream()
{
    if (m_connection != nullptr)
        m_connection->release();
}

const MetaClass& Stream::metaClass()
{
    static const MetaClass record(&WebStream::metaClass(), &newStream, "Stream", nullptr);
    return record;
}

const MetaClass& Stream::getMetaClass() const
{
    return metaClass();
}

bool Stream::findSize()
{
    auto* discard = new MemoryStream;
    HttpBody body;
    body.stream = discard;
    Http::Transaction transaction;
    transaction.prepare(*m_connection, "HEAD", Http::Client::encodePath(m_path).chars(), &body, nullptr);
    transaction.setUserAgent();
    std::int32_t status = 0;
    const bool good = transaction.setCredentials(m_credentials) && transaction.perform(status);
    discard->release();
    if (!good)
        return false;
    m_size = body.length;
    return true;
}

std::int32_t Stream::read(void* buffer, std::int32_t count)
{
    if (m_connection == nullptr || buffer == nullptr)
        return -1;
    if (m_size < 0 && m_mode == 0 && !findSize())
        return -1;
    if (m_size < 0)
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, m_size - m_position);
    if (n <= 0)
        return 0;
    auto* target = new FixedBufferStream(buffer, static_cast<std::int32_t>(n));
    HttpBody body;
    body.stream = target;
    Http::Transaction transaction;
    transaction.prepare(*m_connection, "GET", Http::Client::encodePath(m_path).chars(), &body, nullptr);
    transaction.setUserAgent();
    const std::string range = "bytes=" + std::to_string(m_position) + "-" + std::to_string(m_position + n - 1);
    transaction.headers().set("Range", range.c_str());
    std::int32_t status = 0;
    const bool good = transaction.setCredentials(m_credentials) && transaction.perform(status);
    const std::int32_t received = target->used();
    target->release();
    // A short answer gives what came, never bytes that did not.
    if (!good || received == 0)
        return -1;
    m_position += received;
    return received;
}

Object* newWebStream()
{
    return new (std::nothrow) WebStream;
}

Object* newStream()
{
    return new (std::nothrow) Stream;
}

}  // namespace Zyn
