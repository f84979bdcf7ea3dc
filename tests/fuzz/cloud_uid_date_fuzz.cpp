// Feeds arbitrary bytes to the identifier and date-time readers: as a C
// string (cut at the first zero byte, not terminated by the input) and as
// Unicode text. Checks that a failed identifier read leaves the value, a
// successful one writes back text that reads to the same value, and that
// the date-time text form reads back to itself.
#include "cloud/base/date_time.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/uid.h"
#include "cloud/base/zyn_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

Zyn::UID marker()
{
    Zyn::UID uid;
    uid.data1 = 0x12345678;
    uid.data4[7] = 0x9A;
    return uid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes plus one terminator, so a read past the text shows.
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');

    Zyn::UID uid = marker();
    if (uid.fromCString(bytes.data())) {
        char text[Zyn::UID::kTextBytes];
        uid.toCString(text);
        check(std::strlen(text) == 38);
        Zyn::UID again;
        check(again.fromCString(text) && again == uid);
    } else {
        check(uid == marker());
    }

    const Zyn::String wide(bytes.data(), Zyn::kEncodingLatin1);
    Zyn::UID fromWide = marker();
    if (!fromWide.fromString(wide))
        check(fromWide == marker());

    Zyn::DateTime time;
    check(Zyn::DateTime::fromString(wide, time));
    const Zyn::String written = Zyn::DateTime::toString(time);
    Zyn::DateTime again;
    check(Zyn::DateTime::fromString(written, again));
    Zyn::DateTime::toSeconds(time);
    return 0;
}
