#pragma once
// Zyn::WebStream and Zyn::Stream: a read-only stream over an HTTP resource,
// each read one range request on the stream's kept connection. The size
// comes from a HEAD request before the first read. One thread at a time.

#include "cloud/base/object.h"
#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IWebCredentials;

namespace Http {
class Connection;
}

// The base answers -1 to reads and writes.
class WebStream : public Object, public IStream {
public:
    WebStream() = default;
    WebStream(const String& path, IWebCredentials* credentials, std::int32_t mode);
    ~WebStream() override;
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    std::int32_t read(void*, std::int32_t) override { return -1; }
    std::int32_t write(const void*, std::int32_t) override { return -1; }
    std::int64_t tell() override { return m_position; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return m_position; }

    // -1 while unknown.
    std::int64_t size() const { return m_size; }

protected:
    String m_path;
    IWebCredentials* m_credentials = nullptr;
    std::int32_t m_mode = 0;
    std::int64_t m_size = -1;
    std::int64_t m_position = 0;
};

class Stream final : public WebStream {
public:
    Stream() = default;
    // Takes over the caller's reference of the connection.
    Stream(Http::Connection* connection, const String& path, IWebCredentials* credentials, std::int32_t mode);
    ~Stream() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // At most count bytes from the position; 0 at the end (and in any mode
    // but reading); -1 on failure with the position unchanged.
    std::int32_t read(void* buffer, std::int32_t count) override;

private:
    bool findSize();

    Http::Connection* m_connection = nullptr;
};

Object* newWebStream();
Object* newStream();

}  // namespace Zyn
