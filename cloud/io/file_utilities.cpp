#include "cloud/io/file_utilities.h"

#include "cloud/base/file_system.h"
#include "cloud/base/stream.h"
#include "cloud/io/text_units.h"
#include "cloud/io/url.h"

#include <cctype>
#include <string>
#include <string_view>

namespace Zyn {

namespace {

// A file system that reports every name taken would otherwise keep the loop going forever.
constexpr std::int32_t kMaxNumber = 100000;

bool startsWithInteger(const std::u16string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && text[i] == u'-')
        ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

}  // namespace

FileUtilities& FileUtilities::instance()
{
    static FileUtilities utilities;
    return utilities;
}

Object* FileUtilities::readObject(IStream& stream, Object* target) const
{
    return m_reader != nullptr ? m_reader(stream, target) : nullptr;
}

void makeUniqueUrl(IFileSystem& fileSystem, IUrl& url, bool always)
{
    if (!always && !fileSystem.fileExists(url))
        return;
    String name;
    url.getName(name, true);
    std::u16string base = unitsOf(name);
    std::u16string extension;
    if (url.getType() == kUrlFile) {
        const std::size_t dot = base.rfind(u'.');
        if (dot != std::u16string::npos) {
            extension = base.substr(dot + 1);
            base.resize(dot);
        }
    }
    if (!base.empty() && base.back() == u')') {
        const std::size_t open = base.rfind(u'(');
        if (open != std::u16string::npos && open > 0 && startsWithInteger(base.substr(open + 1)))
            base.resize(open);
    }
    const std::int32_t type = url.getType();
    for (std::int32_t n = always ? 1 : 2; n <= kMaxNumber; ++n) {
        std::u16string numbered = base + u"(";
        for (const char c : std::to_string(n))
            numbered += static_cast<char16_t>(c);
        numbered += u")";
        if (!extension.empty())
            numbered += u"." + extension;
        url.setName(stringOfUnits(numbered), type);
        if (!fileSystem.fileExists(url))
            return;
    }
}

}  // namespace Zyn

namespace Zyn {

bool FileUtilities::copyStream(IStream& destination, IStream& source, IProgressNotify* progress,
                               std::int64_t count) const
{
    if (progress != nullptr)
        progress->beginProgress();
    if (count < 0 && source.isSeekable()) {
        const std::int64_t here = source.tell();
        const std::int64_t end = source.seek(0, kSeekEnd);
        source.seek(here, kSeekSet);
        if (here >= 0 && end >= here)
            count = end - here;
    }
    constexpr std::int32_t kChunk = 8192;
    char buffer[kChunk];
    std::int64_t copied = 0;
    bool good = true;
    for (;;) {
        std::int32_t chunk = kChunk;
        if (count >= 0 && count - copied < kChunk)
            chunk = static_cast<std::int32_t>(count - copied);
        if (chunk < 1)
            break;
        const std::int32_t got = source.read(buffer, chunk);
        if (got < 0)
            good = false;
        if (got <= 0)
            break;
        if (destination.write(buffer, got) != got) {
            good = false;
            break;
        }
        copied += got;
        if (progress != nullptr) {
            if (progress->isCanceled()) {
                good = false;
                break;
            }
            progress->setProgress(count >= 1 ? static_cast<double>(copied) / static_cast<double>(count) : -1.0);
        }
    }
    if (progress != nullptr)
        progress->endProgress();
    return good;
}

}  // namespace Zyn

namespace Zyn {

void makeLegalFileName(String& name)
{
    static const char16_t kIllegal[] = u"?*/\\<>|:\"\t\r\n";
    std::u16string text(name.view());
    for (char16_t& unit : text) {
        if (unit < 32 || std::u16string_view(kIllegal).find(unit) != std::u16string_view::npos)
            unit = u'_';
    }
    if (text.size() <= 4) {
        std::string upper;
        for (const char16_t unit : text)
            upper += unit < 128 ? static_cast<char>(std::toupper(static_cast<unsigned char>(unit))) : '?';
        static const char* const kReserved[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
        for (const char* reserved : kReserved) {
            if (upper == reserved) {
                text += u'_';
                break;
            }
        }
    }
    name.clear();
    name.append(text.data(), static_cast<std::int32_t>(text.size()));
}

}  // namespace Zyn
