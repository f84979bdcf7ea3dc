// The folder form's marker file, written and read.
#include "cloud/system/folder_package_marker.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/streamer.h"

#include <cstdint>

namespace Zyn {

namespace {

constexpr char kMarkerText[] = "Package data is located in \"{Package-name}.data\" folder!";
constexpr std::int32_t kMarkerReadLimit = 1024;

}  // namespace

bool writeFolderPackageMarker(IStream& stream)
{
    Streamer streamer(stream);
    const std::uint8_t mark[2] = {0xFF, 0xFE};
    return stream.write(mark, 2) == 2 && streamer.writeString(String(kMarkerText), true);
}

bool readFolderPackageMarker(IStream& stream)
{
    std::uint8_t bytes[kMarkerReadLimit];
    std::int32_t got = 0;
    while (got < kMarkerReadLimit) {
        const std::int32_t read = stream.read(bytes + got, kMarkerReadLimit - got);
        if (read <= 0)
            break;
        got += read;
    }
    if (got < 2)
        return false;
    std::int32_t byteSwap = 0;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF)
        byteSwap = 1;
    else if (bytes[0] != 0xFF || bytes[1] != 0xFE)
        return false;
    AutoPtr<MemoryStream> units(new MemoryStream);
    if (units->write(bytes + 2, got - 2) != got - 2 || units->seek(0, kSeekSet) != 0)
        return false;
    Streamer streamer(*units.get(), byteSwap);
    String text;
    return streamer.readString(text) && text.compare(String(kMarkerText)) == 0;
}

String folderPackageDataName(const String& markerName)
{
    std::int32_t cut = markerName.length();
    const char16_t* chars = markerName.chars();
    for (std::int32_t i = markerName.length() - 1; i >= 0; --i) {
        if (chars[i] == u'.') {
            cut = i;
            break;
        }
    }
    String name = markerName.subString(0, cut);
    name.append(String(".data"));
    return name;
}

}  // namespace Zyn
