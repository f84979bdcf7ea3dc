// Feeds arbitrary bytes to the zip reader as a whole zip file, then reads
// every file item's data. Reading must refuse or succeed, never crash or
// hang, and an item read never yields other than its size.
#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/packages/zip_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void readItems(const Zyn::ZipFile& zip, Zyn::IStream& stream, const Zyn::FolderItem& folder, std::int64_t limit)
{
    for (std::int32_t i = 0; i < folder.countChildren(); ++i) {
        const Zyn::FileSystemItem* child = folder.getChild(i);
        if (child->isFolder()) {
            readItems(zip, stream, *static_cast<const Zyn::FolderItem*>(child), limit);
            continue;
        }
        const auto& item = *static_cast<const Zyn::FileStreamItem*>(child);
        // Inflating gives at most about 1032 bytes per stored byte.
        if (item.getUncompressedSize() > limit)
            continue;
        std::vector<std::uint8_t> data;
        if (zip.readItemData(stream, item, data) && static_cast<std::int64_t>(data.size()) != item.getUncompressedSize())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    Zyn::AutoPtr<Zyn::MemoryStream> stream(new Zyn::MemoryStream);
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    Zyn::ZipFile zip;
    if (!zip.readContents(*stream.get())) {
        if (zip.root().countChildren() != 0)
            std::abort();
        return 0;
    }
    readItems(zip, *stream.get(), zip.root(), static_cast<std::int64_t>(size) * 1100 + 1024);
    return 0;
}
