#pragma once
// Loading and saving whole files as memory streams, optionally compressing
// or decompressing them on the way. Transform codes name the operation on
// the way, not the form of the file: a compressed file is read with
// kTransformDecompress and written with kTransformCompress. Files are saved
// through a temporary file beside the target, which replaces the target
// only when every byte was written.

#include "framework/io/memory_stream.h"
#include "framework/io/stream.h"
#include "framework/portable/zlib_streams.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

inline constexpr std::int32_t kTransformNone = 0;
inline constexpr std::int32_t kTransformCompress = 1;
inline constexpr std::int32_t kTransformDecompress = 2;

class FileStorageContext {
public:
    class Implementation;

    virtual ~FileStorageContext() = default;
    // The file's bytes, compressed or decompressed by the transform; null
    // when the file cannot be read, on a codec error or an unknown transform.
    // sizeHint bytes are reserved for a decompressed result.
    virtual std::unique_ptr<IO::MemoryStream> loadFile(const char* path, std::int32_t transform,
                                                       std::int32_t sizeHint) = 0;
    // The stream's valid bytes, through the transform; the stream stays the caller's.
    virtual bool saveFile(const char* path, IO::MemoryStream& stream, std::int32_t transform) = 0;
    virtual bool compress(IO::Stream& output, IO::MemoryStream& input) = 0;
    virtual bool decompress(IO::Stream& output, IO::MemoryStream& input) = 0;

    // The process-wide context (created on first use); one caller at a time.
    static FileStorageContext& instance();

    // One size query, one allocation, one read. Null on any failure.
    static std::unique_ptr<IO::MemoryStream> loadFileToMemory(const char* path);
    static bool saveMemoryToFile(const char* path, IO::MemoryStream& stream);
    // Deletes the folder with everything in it; stops at the first deletion
    // that fails. Links are removed, never followed.
    static bool removeFolderTree(const char* path);
};

// A context with its own codec (zlib format, fastest level), whose streams
// are made on first use and reused. One thread at a time.
class FileStorageContext::Implementation : public FileStorageContext {
public:
    Implementation(float level = kDefaultZlibLevel, std::int32_t windowBits = kZlibWindowBits);

    std::unique_ptr<IO::MemoryStream> loadFile(const char* path, std::int32_t transform,
                                               std::int32_t sizeHint) override;
    bool saveFile(const char* path, IO::MemoryStream& stream, std::int32_t transform) override;
    bool compress(IO::Stream& output, IO::MemoryStream& input) override;
    bool decompress(IO::Stream& output, IO::MemoryStream& input) override;

private:
    ZlibCodec m_codec;
};

}  // namespace Core::Portable
