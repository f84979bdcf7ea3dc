#pragma once
// Zyn::IStream: the framework's byte stream, implemented by files, memory,
// packages and the filtering streams. One thread at a time per stream.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

inline constexpr Iid kIidStream = iidFromText("{7FCAB9B0-E595-4A01-9EF1-A73F22BA89BD}");

// Origins of IStream::seek.
inline constexpr std::int32_t kSeekSet = 0;
inline constexpr std::int32_t kSeekCurrent = 1;
inline constexpr std::int32_t kSeekEnd = 2;

class IStream : public IUnknown {
public:
    // Bytes read, 0 at the end, negative on error.
    virtual std::int32_t read(void* buffer, std::int32_t size) = 0;
    // Bytes written, negative on failure.
    virtual std::int32_t write(const void* buffer, std::int32_t size) = 0;
    virtual std::int64_t tell() = 0;
    virtual bool isSeekable() = 0;
    // The new position, or -1.
    virtual std::int64_t seek(std::int64_t offset, std::int32_t mode) = 0;

protected:
    ~IStream() = default;
};

inline constexpr Iid kIidNativeStream = iidFromText("{25B61BCB-9937-499D-90AF-B4A58F8BEA17}");

// A stream over a descriptor of the system (a file's), which child
// processes can be given.
class INativeStream : public IUnknown {
public:
    // The descriptor; the stream keeps owning it.
    virtual std::intptr_t getNativeHandle() = 0;

protected:
    ~INativeStream() = default;
};

}  // namespace Zyn
