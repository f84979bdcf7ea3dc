// Arbitrary bytes as an install manifest: as Base64 text (how products carry
// them) and as the stored document itself, and as an install history.
// Nothing may crash, hang or leak; a refused document leaves the object as it
// was, and whatever loads is written and read again.
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/service/install_manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::int32_t itemCount(const Zyn::Manifest& manifest)
{
    return manifest.media().count() + manifest.packages().count() + manifest.files().count() +
           manifest.actions().count() + manifest.includes().count();
}

Zyn::MemoryStream* streamOf(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

// Saved and loaded again: the second load succeeds with as many objects.
template <typename Document, typename Count>
void readsBack(const Document& document, Count count)
{
    auto* saved = new Zyn::MemoryStream;
    check(document.saveTo(*saved));
    saved->seek(0, Zyn::kSeekSet);
    Document again;
    check(again.loadFrom(*saved));
    check(count(again) == count(document));
    saved->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (Korvanta::loadCloudLibrary(), true);
    (void)ready;
    if (size > 1 << 20)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Zyn::Manifest fromText;
    if (fromText.loadFromBase64Text(Zyn::String(bytes.c_str(), Zyn::kEncodingAscii)))
        readsBack(fromText, itemCount);
    else
        check(itemCount(fromText) == 0);

    Zyn::MemoryStream* stream = streamOf(data, size);
    Zyn::Manifest manifest;
    if (manifest.loadFrom(*stream))
        readsBack(manifest, itemCount);
    else
        check(itemCount(manifest) == 0);

    stream->seek(0, Zyn::kSeekSet);
    Zyn::History history;
    if (history.loadFrom(*stream))
        readsBack(history, [](const Zyn::History& h) { return h.entries().count(); });
    else
        check(history.entries().count() == 0);
    stream->release();
    return 0;
}
