// Arbitrary bytes as a web API list reply: read as a product list and as a
// storage list. Nothing may crash, hang or leak; a refused reply adds
// nothing, and what is read is stored and read back with as many items.
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/result_lists.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename List>
void readReply(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    List list;
    if (!list.loadFromJson(*stream)) {
        check(list.items().count() == 0);
        stream->release();
        return;
    }
    stream->release();
    auto* saved = new Zyn::MemoryStream;
    check(list.saveTo(*saved));
    saved->seek(0, Zyn::kSeekSet);
    List back;
    check(back.loadFrom(*saved));
    check(back.items().count() == list.items().count());
    saved->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (Korvanta::loadCloudLibrary(), true);
    (void)ready;
    if (size > 1 << 20)
        return 0;
    readReply<Zyn::ProductList>(data, size);
    readReply<Zyn::StorageList>(data, size);
    return 0;
}
