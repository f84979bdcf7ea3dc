/*
 * Whole files move between disk and memory streams, with an optional pass through the codec. A
 * load reads the raw file first and then transforms it into a second stream, so both are in memory
 * for a while. A save feeds the bytes or the codec's output directly into a temporary file that is
 * committed at the end. The codec belongs to the context, while the plain load, save and folder
 * removal are static and need none.
 */
#include "framework/portable/file_storage_context.h"

#include "framework/platform/file_stream.h"
#include "framework/platform/file_system.h"
#include "platform/safe_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Core::Portable {

namespace {

// Writes the file through a temporary file beside the target, which
// replaces the target only once every byte is written and synced.
template <class Write>
bool saveThroughTemporary(const char* path, Write&& write)
{
    if (path == nullptr || path[0] == 0)
        return false;
    platform::SafeFileWriter writer(path);
    if (!writer.open())
        return false;
    Platform::PosixFileStream stream(writer.file());
    const bool written = write(stream);
    // The file belongs to the writer, so the stream lets go of it before the commit.
    stream.release();
    // The commit is reached only after a complete write; a short write or a codec error leaves the
    // target as it was.
    return written && writer.commit();
}

bool writeAll(IO::Stream& target, IO::MemoryStream& stream)
{
    const std::int32_t length = stream.getLength();
    // An empty stream succeeds without a write and yields an empty file.
    return length == 0 || target.writeBytes(stream.data(), length) == length;
}

}  // namespace

FileStorageContext& FileStorageContext::instance()
{
    static Implementation context;
    return context;
}

std::unique_ptr<IO::MemoryStream> FileStorageContext::loadFileToMemory(const char* path)
{
    Platform::PosixFileStream file;
    if (!file.open(path, 0))
        return nullptr;
    const std::int64_t size = file.getSize();
    // Lengths and read counts are 32-bit signed here, so larger files are refused before the size
    // is narrowed.
    if (size < 0 || size > INT32_MAX)
        return nullptr;
    auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    if (!stream->allocate(std::uint32_t(size)))
        return nullptr;
    // An empty file gives an empty stream; null is kept for failure.
    if (size == 0)
        return stream;
    const std::int32_t read = file.readBytes(stream->data(), std::int32_t(size));
    // A file that shrank after the size query gives fewer bytes, and the length is set to what was
    // really read.
    if (read < 0 || !stream->setLength(read))
        return nullptr;
    return stream;
}

bool FileStorageContext::saveMemoryToFile(const char* path, IO::MemoryStream& stream)
{
    return saveThroughTemporary(path, [&](IO::Stream& file) { return writeAll(file, stream); });
}

bool FileStorageContext::removeFolderTree(const char* path)
{
    Platform::IFileSystem& fileSystem = Platform::getFileSystem();
    {
        Platform::PosixFileIterator iterator(path);
        Platform::FileIteratorEntry entry;
        while (iterator.next(entry)) {
            // Following these would walk the same folder again or climb to its parent.
            if (entry.name == "." || entry.name == "..")
                continue;
            CString256 child(path);
            child.appendPathComponent(entry.name.c_str());
            // A link to a folder is removed as a link: the walk must not
            // leave the tree.
            struct stat info {};
            // If lstat fails the entry is treated as a file, and removeFile decides the outcome.
            const bool isFolder = lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            const bool removed = isFolder ? removeFolderTree(child.c_str()) : fileSystem.removeFile(child.c_str());
            if (!removed)
                return false;
        }
    }
    // The folder must be empty by now, and the block above has already ended the iterator's life.
    return fileSystem.removeDirectory(path);
}

FileStorageContext::Implementation::Implementation(float level, std::int32_t windowBits) : m_codec(level, windowBits) {}

bool FileStorageContext::Implementation::compress(IO::Stream& output, IO::MemoryStream& input)
{
    return m_codec.compress(output, input.data(), input.getLength());
}

bool FileStorageContext::Implementation::decompress(IO::Stream& output, IO::MemoryStream& input)
{
    return m_codec.decompress(output, input.data(), input.getLength());
}

std::unique_ptr<IO::MemoryStream> FileStorageContext::Implementation::loadFile(const char* path, std::int32_t transform,
                                                                               std::int32_t sizeHint)
{
    // An unknown code is refused before the disk is touched.
    if (transform != kTransformNone && transform != kTransformCompress && transform != kTransformDecompress)
        return nullptr;
    std::unique_ptr<IO::MemoryStream> raw = loadFileToMemory(path);
    if (raw == nullptr || transform == kTransformNone)
        return raw;
    auto result = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    // Reserved for decompression only, where the output size is not known from the input. LoadTask
    // passes 0, which skips this.
    if (transform == kTransformDecompress && sizeHint > 0)
        result->allocate(std::uint32_t(sizeHint));
    const bool ok = transform == kTransformCompress ? compress(*result, *raw) : decompress(*result, *raw);
    // On a codec error the partial output is discarded with the stream.
    return ok ? std::move(result) : nullptr;
}

bool FileStorageContext::Implementation::saveFile(const char* path, IO::MemoryStream& stream, std::int32_t transform)
{
    // The transform applies to the bytes being written: kTransformDecompress takes a compressed
    // stream and leaves a plain file.
    switch (transform) {
    case kTransformNone:
        return saveThroughTemporary(path, [&](IO::Stream& file) { return writeAll(file, stream); });
    case kTransformCompress:
        return saveThroughTemporary(path, [&](IO::Stream& file) { return compress(file, stream); });
    case kTransformDecompress:
        return saveThroughTemporary(path, [&](IO::Stream& file) { return decompress(file, stream); });
    default:
        return false;
    }
}

}  // namespace Core::Portable
