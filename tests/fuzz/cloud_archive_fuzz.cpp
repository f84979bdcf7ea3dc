// Loads arbitrary bytes as a stored material (the archive's XML under the
// root "CryptoMaterial"); what loads saves and loads back to the same bytes.
// The same bytes as an attribute list with nested lists and queues: what
// loads saves, and that document loads and saves to the same bytes again.
// Then with character data collected (16-bit and UTF-8) and with a list of
// allowed classes: loading never fails unsafely and the text reads back.
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"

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

std::string savedBytes(const Zyn::Attributes& attributes)
{
    auto* out = new Zyn::MemoryStream;
    check(Zyn::XmlArchive(*out).saveAttributes("CryptoMaterial", attributes));
    std::string bytes(static_cast<const char*>(out->getMemory()), static_cast<std::size_t>(out->getSize()));
    out->release();
    return bytes;
}

void roundTripAttributes(Zyn::MemoryStream& stream)
{
    stream.seek(0, Zyn::kSeekSet);
    Zyn::Attributes first;
    if (!Zyn::XmlArchive(stream).loadAttributes("CryptoMaterial", first))
        return;
    const std::string once = savedBytes(first);
    auto* again = new Zyn::MemoryStream;
    again->write(once.data(), static_cast<std::int32_t>(once.size()));
    again->seek(0, Zyn::kSeekSet);
    Zyn::Attributes second;
    check(Zyn::XmlArchive(*again).loadAttributes("CryptoMaterial", second));
    check(savedBytes(second) == once);
    again->release();
}

void loadWithCharacterData(Zyn::MemoryStream& stream)
{
    for (const std::uint32_t flags :
         {Zyn::kXmlArchiveCharacterData, Zyn::kXmlArchiveCharacterData | Zyn::kXmlArchiveUtf8Text}) {
        stream.seek(0, Zyn::kSeekSet);
        Zyn::XmlArchive archive(stream, flags);
        archive.allowClasses({"Attributes"});
        Zyn::Attributes loaded;
        if (!archive.loadAttributes("CryptoMaterial", loaded))
            continue;
        Zyn::String text;
        Zyn::XmlArchive::readCDATAText(loaded, text);
        auto* out = new Zyn::MemoryStream;
        check(Zyn::XmlArchive(*out, flags).saveAttributes("CryptoMaterial", loaded));
        out->release();
    }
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
    roundTripAttributes(*stream);
    loadWithCharacterData(*stream);
    stream->release();
    return 0;
}
