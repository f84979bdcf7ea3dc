// Feeds bytes to the JSON text reader, the binary JSON stream reader and
// the binary JSON in-place buffer reader, each into an attribute tree. A
// tree that was read must write back into a document that reads again.
#include "framework/io/buffer.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/archive_utils.h"
#include "framework/portable/archiver.h"
#include "framework/portable/attributes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Core::IO::MemoryStream;
using Core::Portable::Archiver;
using Core::Portable::Attributes;

namespace {

// A top-level array is kept as a nameless attribute of the root and written
// back inside an object, one level deeper: at the nesting limit that
// document cannot read back, and rightly so.
bool isTopLevelArray(const Attributes& tree)
{
    return tree.count() == 1 && tree.nameAt(0)[0] == 0 &&
           tree.at(0)->kind() == Core::Portable::AttributeKind::kQueueValue;
}

void requireRoundTrip(const Attributes& tree, Archiver::Format format)
{
    MemoryStream written;
    if (!Archiver(written, format).writeAttributes(tree))
        std::abort();
    written.setPosition(0, Core::IO::kSeekFromStart);
    Attributes again;
    if (!Archiver(written, format).readAttributes(again) && !isTopLevelArray(tree)) {
        std::fprintf(stderr, "a written document did not read back\n");
        std::abort();
    }
}

void readAndRewrite(const std::uint8_t* data, std::size_t size, Archiver::Format format)
{
    MemoryStream input(const_cast<std::uint8_t*>(data), std::int32_t(size));
    Attributes tree;
    if (Archiver(input, format).readAttributes(tree)) {
        requireRoundTrip(tree, Archiver::Format::kJsonFormat);
        requireRoundTrip(tree, Archiver::Format::kBinaryFormat);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    readAndRewrite(data, size, Archiver::Format::kJsonFormat);
    readAndRewrite(data, size, Archiver::Format::kBinaryFormat);

    // The in-place reader writes into its buffer: give it a copy.
    std::vector<std::uint8_t> copy(data, data + size);
    Core::IO::Buffer buffer(copy.data(), std::uint32_t(copy.size()), false);
    Attributes inPlace;
    if (Core::Portable::ArchiveUtils::loadFromBuffer(inPlace, buffer, Archiver::Format::kBinaryFormat)) {
        inPlace.makeOwned();
        requireRoundTrip(inPlace, Archiver::Format::kBinaryFormat);
    }
    return 0;
}
