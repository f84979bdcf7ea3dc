// Feeds arbitrary bytes to the WebDAV client's three reply readers: the
// property reader, the listing and single-resource readers and the lock
// reader.
#include "cloud/base/attributes.h"
#include "cloud/io/memory_stream.h"
#include "cloud/net/dav_client.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition)
{
    // Aborting rather than asserting keeps the test active in builds that define NDEBUG.
    if (!condition)
        std::abort();
}

// The caller owns the returned stream and must release it.
Zyn::MemoryStream* streamOf(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Zyn::MemoryStream* stream = streamOf(data, size);

    Zyn::Attributes properties;
    const Zyn::Result read = Zyn::Dav::readProperties(*stream, properties);
    // Any bytes may be refused, but only through these two codes; whatever was collected is still
    // examined below.
    check(read == Zyn::kResultOk || read == Zyn::kResultFalse);
    for (std::int32_t i = 0; i < properties.countAttributes(); ++i) {
        Zyn::Variant value;
        check(properties.getAttributeValue(value, i));
        // A text attribute must not be empty; an empty text passes only when the value is of
        // another kind.
        check(!value.asString().isEmpty() || value.kind() != Zyn::Variant::kString);
    }

    std::vector<Zyn::WebFileInfo> list;
    std::vector<Zyn::String> hrefs;
    Zyn::Dav::readResponses(*stream, true, nullptr, &list, &hrefs);
    // Records and hrefs are parallel lists, so a record without its href, or the reverse, aborts.
    check(list.size() == hrefs.size());

    Zyn::WebFileInfo record;
    // Single-resource form: the record is filled and both lists are null.
    Zyn::Dav::readResponses(*stream, false, &record, nullptr, nullptr);

    Zyn::String owner;
    Zyn::CString token;
    Zyn::Dav::readLock(*stream, owner, token);

    stream->release();
    return 0;
}
