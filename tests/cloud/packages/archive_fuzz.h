#pragma once
// Arbitrary bytes as an archive file: read whole, then every file item's
// data read to its end. Nothing may crash, hang or leak; a refused file
// leaves an empty tree; every name is one safe component; no item yields
// more than its uncompressed size, and one read whole yields exactly that.

#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/packages/package_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace archive_fuzz {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

inline void walk(const Zyn::FileArchive& archive, Zyn::IStream& stream, const Zyn::FolderItem& folder,
                 std::int32_t depth)
{
    check(depth <= Zyn::kPackageMaxDepth + 1);
    for (std::int32_t i = 0; i < folder.countChildren(); ++i) {
        const Zyn::FileSystemItem* child = folder.getChild(i);
        check(child != nullptr && Zyn::isSafeItemName(child->getName()));
        if (child->isFolder()) {
            walk(archive, stream, *static_cast<const Zyn::FolderItem*>(child), depth + 1);
            continue;
        }
        const auto& file = *static_cast<const Zyn::FileStreamItem*>(child);
        std::int64_t total = 0;
        const bool whole = archive.readItemChunks(stream, file, [&](const std::uint8_t*, std::size_t size) {
            total += static_cast<std::int64_t>(size);
            check(total <= file.getUncompressedSize());
            return true;
        });
        check(!whole || total == file.getUncompressedSize());
    }
}

template <typename Archive>
int readArchive(const std::uint8_t* data, std::size_t size)
{
    Zyn::AutoPtr<Zyn::MemoryStream> stream(new Zyn::MemoryStream);
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    Zyn::AutoPtr<Archive> archive(new Archive);
    if (!archive->readContents(*stream.get())) {
        check(archive->root().countChildren() == 0);
        return 0;
    }
    walk(*archive.get(), *stream.get(), archive->root(), 0);
    return 0;
}

}  // namespace archive_fuzz
