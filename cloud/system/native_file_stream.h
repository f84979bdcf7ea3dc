#pragma once
// Zyn::NativeFileStream: the byte stream over a file descriptor that the
// native file system opens, with reopening under other options, resizing,
// its url and positioned reads that run on the framework's thread pool
// (Zyn::AsyncReadRequest). One thread at a time per stream.

#include "cloud/base/stream.h"
#include "cloud/base/unknown.h"

#include <cstdint>
#include <string>

namespace Zyn {

class IUrl;

// Option bits of the open mode's second byte.
inline constexpr std::int32_t kOpenWriteThrough = 0x100;
inline constexpr std::int32_t kOpenUnbuffered = 0x200;
inline constexpr std::int32_t kOpenFlushEachWrite = 0x400;
inline constexpr std::int32_t kOpenAsyncReads = 0x800;

inline constexpr Iid kIidAsyncReadRequest = iidFromText("{C5AA5307-78F7-4DCF-B8EB-D1806D5DC53E}");
inline constexpr Iid kIidFileStream = iidFromText("{6A1F7C2E-3B4D-4E8A-9C5F-0D2E8B7A1C93}");

// States of a request.
inline constexpr std::int32_t kAsyncReadPending = 0;
inline constexpr std::int32_t kAsyncReadCompleted = 1;
inline constexpr std::int32_t kAsyncReadFailed = 2;

class IAsyncReadRequest : public IUnknown {
public:
    virtual std::int32_t getState() = 0;
    virtual std::int32_t getBytes() = 0;
    // With wait, returns once the read has ended; a read not yet started is dropped.
    virtual bool cancel(bool wait) = 0;

protected:
    ~IAsyncReadRequest() = default;
};

class IFileStream : public IUnknown {
public:
    virtual std::intptr_t getHandle() = 0;
    // The option byte (mode bits 8-15); the file is opened again unless only
    // the flush option changed. False when reopening failed (the old
    // descriptor stays).
    virtual bool setOptions(std::int32_t options) = 0;
    virtual void getUrl(IUrl& url) = 0;
    // The position stays below the new size, else moves to the new end.
    virtual bool setSize(std::int64_t size) = 0;
    // Reads count bytes at the position into the buffer (which must outlive
    // the request) on the thread pool; the request with a reference, or null.
    virtual IAsyncReadRequest* readAsync(void* buffer, std::int64_t position, std::int32_t count) = 0;

protected:
    ~IFileStream() = default;
};

// Opens the path with the mode's access, creation and options; null on
// failure, which is reported (a write open also warns).
IStream* openNativeFileStream(const IUrl& url, const std::string& path, std::int32_t mode);

}  // namespace Zyn
