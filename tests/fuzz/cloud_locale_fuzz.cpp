// Feeds arbitrary bytes to the property-file reader (first byte even) or to
// the duration parser (odd: the next byte picks the last unit and flags).
// Read properties have unique, trimmed, non-empty keys and survive being
// written and read again; a parsed duration is a number.
#include "cloud/base/zyn_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/property_file.h"
#include "cloud/system/locale_info.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool blank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

void properties(const std::uint8_t* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, 0);
    Zyn::PropertyFile file;
    // No input counts as malformed here: loading must succeed for any bytes, none included.
    check(file.loadFrom(*stream));
    // Releasing the stream first means the entries must stand without it.
    stream->release();

    std::set<std::u16string> keys;
    const Zyn::StringDictionary& entries = file.entries();
    for (std::int32_t i = 0; i < entries.count(); ++i) {
        const std::u16string key(entries.keyAt(i).view());
        // The empty test comes first because front and back are undefined on an empty string.
        check(!key.empty() && !blank(key.front()) && !blank(key.back()));
        check(key.find(u'=') == std::u16string::npos);
        // insert reports false in second when the key was already there, so a duplicate aborts.
        check(keys.insert(key).second);
    }

    auto* written = new Zyn::MemoryStream;
    // Saving may refuse the entries, and then there is nothing to read back.
    if (file.saveTo(*written)) {
        written->seek(0, 0);
        Zyn::PropertyFile again;
        check(again.loadFrom(*written));
        // Equal counts make each index below valid in both files; comparing by index also tests
        // the order.
        check(again.entries().count() == entries.count());
        for (std::int32_t i = 0; i < entries.count(); ++i) {
            check(again.entries().keyAt(i).compare(entries.keyAt(i)) == 0);
            check(again.entries().valueAt(i).compare(entries.valueAt(i)) == 0);
        }
    }
    written->release();
}

void duration(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    // Bits 0 to 2 give the unit, bits 3 and 4 the flags, and bit 5 the form shown. For 0x24 the
    // unit is 4, the flags are 0 and bit 5 is set, so the parser must refuse the call; 0x2C gives
    // unit 4 with flags 1, which lifts that demand.
    const std::int32_t lastUnit = data[0] & 7;
    const std::uint32_t flags = (data[0] >> 3) & 3;
    Zyn::String text;
    // The copy supplies the terminator the input lacks, and c_str cuts the text at its first zero
    // byte.
    text.appendCString(Zyn::kEncodingLatin1, std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str());
    Zyn::LocaleInfoBase english;
    // The start value gives formatDuration a defined number if a refused parse leaves it alone.
    double seconds = -1;
    const Zyn::Result result = english.parseDuration(seconds, text, lastUnit, flags);
    if (result == Zyn::kResultOk)
        check(!std::isnan(seconds));
    if (lastUnit > 3 && (flags & 1) == 0)
        check(result == Zyn::kResultInvalidArgument);
    Zyn::String shown;
    english.formatDuration(shown, seconds, (data[0] & 0x20) != 0);
    check(!shown.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    // The choosing byte is dropped here, so duration takes its control byte from the second one; a
    // lone odd byte reaches it with size 0 and returns at once.
    if ((data[0] & 1) == 0)
        properties(data + 1, size - 1);
    else
        duration(data + 1, size - 1);
    return 0;
}
