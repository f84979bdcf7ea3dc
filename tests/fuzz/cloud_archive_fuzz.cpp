// Loads arbitrary bytes as a stored material (the archive's XML under the
// root "CryptoMaterial"); what loads saves and loads back to the same bytes.
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    Zyn::Material material;
    if (material.loadFrom(*stream)) {
        auto* saved = new Zyn::MemoryStream;
        check(material.saveTo(*saved));
        saved->seek(0, Zyn::kSeekSet);
        Zyn::Material again;
        check(again.loadFrom(*saved));
        check(again.equals(material));
        saved->release();
    }
    stream->release();
    return 0;
}
