// Arbitrary bytes as a stored product list (the version 1 reply) and a stored
// storage list. Nothing may crash, hang or leak; a refused document adds
// nothing, and what loads is written and read back with as many items.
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
void readStored(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    List list;
    const bool loaded = list.loadFrom(*stream);
    stream->release();
    if (!loaded) {
        check(list.items().count() == 0);
        return;
    }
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
    readStored<Zyn::ProductList>(data, size);
    readStored<Zyn::StorageList>(data, size);
    return 0;
}
