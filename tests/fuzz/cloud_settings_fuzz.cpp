// Arbitrary bytes as a settings document and as a JSON reply. A settings
// document that restores writes out and restores again to the same
// sections; a JSON reply that reads writes out and reads again to the same
// text. Neither may crash, hang or leak.
#include "cloud/base/kernel.h"
#include "cloud/io/json_archive.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "cloud/system/settings.h"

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

Zyn::MemoryStream* streamOf(const void* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

// Copies the whole memory from its start, whatever the stream's position, so the text outlives the
// stream.
std::string textOf(Zyn::MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// The settings' document as the archive writes it.
std::string documentOf(const Zyn::Settings& settings)
{
    Zyn::Attributes stored;
    Zyn::Storage storage(stored);
    // Saving goes in two steps: the settings fill the attributes through the storage, then the
    // archive writes those attributes as XML.
    check(settings.save(storage));
    auto* out = new Zyn::MemoryStream;
    check(Zyn::XmlArchive(*out, Zyn::kXmlArchiveNamespace).saveAttributes("Settings", stored));
    const std::string text = textOf(*out);
    out->release();
    return text;
}

// False means either that the XML did not read or that the settings refused its attributes; load
// is not called in the first case.
bool restoreFrom(Zyn::Settings& settings, const void* data, std::size_t size)
{
    Zyn::MemoryStream* stream = streamOf(data, size);
    Zyn::Attributes stored;
    bool restored = Zyn::XmlArchive(*stream, Zyn::kXmlArchiveQuietErrors).loadAttributes("Settings", stored);
    // The attributes hold what was read, so the stream can go before the settings load from them.
    stream->release();
    Zyn::Storage storage(stored);
    return restored && settings.load(storage);
}

void settingsRoundTrip(const std::uint8_t* data, std::size_t size)
{
    Zyn::Settings first;
    // Both objects get the same flags, so that a difference in their documents comes from the
    // restore alone.
    first.setFlags(0);
    // A refused document is a normal outcome and ends the test.
    if (!restoreFrom(first, data, size))
        return;
    // The first written document is the reference, not the input, because input that restores may
    // be laid out differently from what the archive writes.
    const std::string once = documentOf(first);
    Zyn::Settings second;
    second.setFlags(0);
    // Refusing is no longer allowed here: the archive must accept its own output.
    check(restoreFrom(second, once.data(), once.size()));
    check(documentOf(second) == once);
}

void jsonRoundTrip(const std::uint8_t* data, std::size_t size)
{
    Zyn::MemoryStream* stream = streamOf(data, size);
    Zyn::Attributes first;
    const bool read = Zyn::JsonArchive(*stream).readAttributes("", first);
    // Released before the early return, so a refused reply does not leak the stream.
    stream->release();
    if (!read)
        return;
    auto* out = new Zyn::MemoryStream;
    check(Zyn::JsonArchive(*out).writeAttributes("", first));
    const std::string once = textOf(*out);
    // Writing left the position at the end; without this the second read would find nothing.
    out->seek(0, Zyn::kSeekSet);
    Zyn::Attributes second;
    check(Zyn::JsonArchive(*out).readAttributes("", second));
    out->release();
    auto* again = new Zyn::MemoryStream;
    check(Zyn::JsonArchive(*again).writeAttributes("", second));
    // Comparing texts covers names, values and order at once, without walking the attributes.
    check(textOf(*again) == once);
    again->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The initializer of a local static runs on the first call only, so registration happens once
    // per process; the lookup keeps a class already listed from being added again.
    static const bool registered = [] {
        Zyn::ClassList& classes = Zyn::Kernel::instance().classList();
        if (classes.findByName("Section") == nullptr)
            classes.add(Zyn::Settings::Section::metaClassRecord());
        return true;
    }();
    (void)registered;
    settingsRoundTrip(data, size);
    jsonRoundTrip(data, size);
    return 0;
}
