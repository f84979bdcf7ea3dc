/*
 * Builds names and urls for files and adapts streams to what a caller needs. A temporary file url
 * passes through makeLegalFileName and then makeUniqueUrl, which asks the file system until a name
 * is free. For streams, createSeekableStream falls back on copyToMemoryStream, which in turn uses
 * copyStream when the length is unknown or too large for 32 bits. Reading objects and buffering
 * writes are left to the hooks m_reader and m_writeBuffer; without them those calls give null.
 */
#include "cloud/io/file_utilities.h"

#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/file_system.h"
#include "cloud/base/named_constants.h"
#include "cloud/base/object.h"
#include "cloud/base/stream.h"
#include "cloud/base/system_information.h"
#include "cloud/base/variant.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/text_units.h"
#include "cloud/io/url.h"
#include "platform/random_id.h"
#include "platform/threads.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

namespace Zyn {

namespace {

// A file system that reports every name taken would otherwise keep the loop going forever.
constexpr std::int32_t kMaxNumber = 100000;

// Looks only at the start: blanks, one optional minus, then a digit. Text after the digit does not
// matter, so "3)" and "-3 b)" both pass.
bool startsWithInteger(const std::u16string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && text[i] == u'-')
        ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

constexpr TextEncoding kTempLocation = fourCharCode("Temp");
constexpr std::int32_t kDefaultBufferSize = 65536;

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

String trimmed(std::u16string_view text)
{
    // Only the view shrinks here; the text is copied once, after both ends are done. Text of
    // nothing but blanks gives an empty string.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    String result;
    result.append(text.data(), static_cast<std::int32_t>(text.size()));
    return result;
}

String asciiString(const std::string& text)
{
    String result;
    result.appendCString(kEncodingAscii, text.c_str());
    return result;
}

// For 5 March 2024, 14:07:09 the text is " 20240305-140709". The leading blank sets it off from
// the name it is appended to, and scanDateTimeStamp reads this same layout, so the two formats
// must change together.
std::string stampText(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                      std::int32_t second)
{
    char text[96];
    std::snprintf(text, sizeof text, " %.2d%.2d%.2d-%.2d%.2d%.2d", year, month, day, hour, minute, second);
    return text;
}

bool tempFolder(IUrl& url)
{
    return getSystemInformation()->getLocation(url, kTempLocation);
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

// Numbers the name in brackets until the file system does not find it. If "song(3).wav" exists,
// the extension and the old number come off and "song(2).wav" is tried first, then "song(3).wav"
// and so on. With always set, even a free name is numbered, starting at 1.
void makeUniqueUrl(IFileSystem& fileSystem, IUrl& url, bool always)
{
    if (!always && !fileSystem.fileExists(url))
        return;
    String name;
    url.getName(name, true);
    std::u16string base = unitsOf(name);
    std::u16string extension;
    // A dot in a folder name is not an extension: folder "v1.2" becomes "v1.2(2)", not "v1(2).2".
    if (url.getType() == kUrlFile) {
        const std::size_t dot = base.rfind(u'.');
        if (dot != std::u16string::npos) {
            extension = base.substr(dot + 1);
            base.resize(dot);
        }
    }
    if (!base.empty() && base.back() == u')') {
        const std::size_t open = base.rfind(u'(');
        // The bracket must not lead, or nothing would be left of the name: "(5)" stays whole and
        // becomes "(5)(2)".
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

// Copies from the source's current position. A negative count means up to the end, and a source
// that ends before count bytes is still a success; a failed read, a short write or a cancel gives
// false, with the bytes written so far left in the destination.
bool FileUtilities::copyStream(IStream& destination, IStream& source, IProgressNotify* progress,
                               std::int64_t count) const
{
    if (progress != nullptr)
        progress->beginProgress();
    // Measures what remains so that progress can be shown as a fraction, then puts the position
    // back. For a source that cannot seek, count stays negative and progress is reported as -1.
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
        // The last chunk is cut to fit: 20000 bytes go as 8192, 8192 and 3616 when reads come back
        // full, after which chunk is 0 and the loop ends.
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
    // Reached on every way out of the loop, so each beginProgress is matched even after an error
    // or a cancel.
    if (progress != nullptr)
        progress->endProgress();
    return good;
}

}  // namespace Zyn

namespace Zyn {

// Works on a single name, not a path: slashes are replaced as well, so "a/b?" becomes "a_b_". A
// name that is exactly a reserved device name in any letter case gets an underscore at its end, as
// "con" becomes "con_".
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
        // A unit outside ASCII becomes '?', which occurs in no reserved name, so such a name
        // cannot match.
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

namespace Zyn {

void FileUtilities::appendDateTimeStamp(String& name) const
{
    DateTime now;
    getSystemInformation()->getLocalTime(now);
    name.append(asciiString(stampText(now.year, now.month, now.day, now.hour, now.minute, now.second)));
}

// Tries every start position and takes the first that reads as a stamp. "Mix 20240305-140709
// final" matches at index 3, with prefix "Mix" and suffix "final". Without a match, time, prefix
// and suffix are left untouched.
bool FileUtilities::scanDateTimeStamp(DateTime& time, const String& name, String* prefix, String* suffix) const
{
    const std::u16string units(name.view());
    std::string ascii;
    // One char for each unit keeps the positions equal in both strings, so offsets found in ascii
    // can cut units. A zero unit is replaced because it would end the text early for sscanf.
    for (const char16_t unit : units)
        ascii += unit < 128 && unit != 0 ? static_cast<char>(unit) : '?';
    for (std::size_t start = 0; start < ascii.size(); ++start) {
        int n[6] = {};
        int length = 0;
        // The %n is not counted in the result, so 6 means that all the numbers were read and
        // length is set.
        if (std::sscanf(ascii.c_str() + start, " %4d%2d%2d-%2d%2d%2d%n", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5],
                        &length) != 6)
            continue;
        time.year = n[0];
        time.month = n[1];
        time.day = n[2];
        time.hour = n[3];
        time.minute = n[4];
        time.second = n[5];
        time.millisecond = 0;
        const std::u16string_view view(units);
        if (prefix != nullptr)
            *prefix = trimmed(view.substr(0, start));
        if (suffix != nullptr) {
            // After the stamp as read, however many blanks stood before it.
            const std::size_t end = start + static_cast<std::size_t>(length);
            *suffix = end < view.size() ? trimmed(view.substr(end)) : String();
        }
        return true;
    }
    return false;
}

// Replaces the url with a randomly named folder below the temporary location. Only the url is
// built; the folder is not created here.
IUrl& FileUtilities::makeTempFolderUrl(IUrl& url) const
{
    tempFolder(url);
    platform::RandomId id;
    platform::makeRandomId(id);
    char text[64];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2],
                  id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    url.descend(asciiString(text), kUrlFolder);
    return url;
}

// Splits the name at its last slash before cleaning the parts, since cleaning turns slashes into
// underscores. With the counter at 12.5 seconds, "mix/a/take.wav" becomes folder "mix_a" and file
// "take_12500.wav". An empty file part uses "~temp".
IUrl& FileUtilities::makeTempFileUrl(IUrl& url, const String& name) const
{
    const std::u16string units(name.view());
    const std::size_t slash = units.rfind(u'/');
    std::u16string folder;
    std::u16string file = units;
    if (slash != std::u16string::npos) {
        folder = units.substr(0, slash);
        file = units.substr(slash + 1);
    }
    tempFolder(url);
    String fileName = file.empty() ? asciiString("~temp") : stringOfUnits(file);
    if (!file.empty())
        makeLegalFileName(fileName);
    if (!folder.empty()) {
        String folderName = stringOfUnits(folder);
        makeLegalFileName(folderName);
        url.descend(folderName, kUrlFolder);
    }
    std::u16string base = unitsOf(fileName);
    std::u16string extension;
    const std::size_t dot = base.rfind(u'.');
    // Kept apart from the extension text, which may be empty: "take." must get its dot back after
    // the number.
    const bool hasExtension = dot != std::u16string::npos;
    if (hasExtension) {
        extension = base.substr(dot + 1);
        base.resize(dot);
    }
    static const std::int64_t frequency = platform::performanceFrequency();
    const double seconds =
        frequency > 0 ? static_cast<double>(platform::performanceCounter()) / static_cast<double>(frequency) : 0.0;
    base += u'_';
    for (const char c : std::to_string(static_cast<std::int64_t>(seconds * 1000.0)))
        base += static_cast<char16_t>(c);
    if (hasExtension)
        base += u"." + extension;
    url.descend(stringOfUnits(base), kUrlFile);
    // Two calls within the same millisecond build the same name, so a name already on disk is
    // numbered. Without a file system this step is left out.
    if (IFileSystem* fileSystem = getFileSystem())
        makeUniqueUrl(*fileSystem, url, false);
    return url;
}

IStream* FileUtilities::createSectionStream(IStream& stream, std::int64_t start, std::int64_t length,
                                            bool writable) const
{
    return new (std::nothrow) SectionStream(&stream, start, length, writable);
}

// The caller releases the result in either case, which is why a stream that can already seek is
// retained before it is returned. Otherwise a reader gets a copy in memory of what is left in the
// stream.
IStream* FileUtilities::createSeekableStream(IStream& stream, bool forWriting) const
{
    if (stream.isSeekable()) {
        stream.retain();
        return &stream;
    }
    if (forWriting)
        return m_writeBuffer != nullptr ? m_writeBuffer(stream) : nullptr;
    return copyToMemoryStream(stream, nullptr);
}

IStream* FileUtilities::createBufferedStream(IStream& stream, std::int32_t size) const
{
    return BufferedStream::create(&stream, size == -1 ? kDefaultBufferSize : size);
}

// Copies a seekable source from its start, wherever it stood, and any other from its current
// position. The result is rewound and carries one reference for the caller, also when it is the
// destination passed in; the retain balances the release on the failure paths.
IMemoryStream* FileUtilities::copyToMemoryStream(IStream& source, IMemoryStream* destination) const
{
    std::int64_t length = -1;
    if (source.isSeekable()) {
        length = source.seek(0, kSeekEnd);
        source.seek(0, kSeekSet);
    }
    IMemoryStream* memory = destination;
    if (memory != nullptr)
        memory->retain();
    else
        memory = new (std::nothrow) MemoryStream;
    if (memory == nullptr)
        return nullptr;
    // The direct path below reads everything in one call with a 32-bit size, so unknown or larger
    // lengths go through copyStream in chunks.
    if (length < 0 || length > INT32_MAX) {
        if (!copyStream(*memory, source, nullptr, -1)) {
            memory->release();
            return nullptr;
        }
        memory->seek(0, kSeekSet);
        return memory;
    }
    const auto size = static_cast<std::int32_t>(length);
    if (!memory->allocate(size)) {
        memory->release();
        return nullptr;
    }
    const std::int32_t got = size > 0 ? source.read(memory->getMemory(), size) : 0;
    // The bytes went straight into the memory, so the size is set by hand, to what was really
    // read.
    if (got < 0 || !memory->setSize(got)) {
        memory->release();
        return nullptr;
    }
    memory->seek(0, kSeekSet);
    return memory;
}

// Puts a byte order mark before UTF-16 and UTF-8 text and none before other encodings. Little
// endian "A" gives FF FE 41 00, big endian FE FF 00 41, whatever the byte order of the machine.
IMemoryStream* FileUtilities::createTextStream(const String& text, TextEncoding encoding) const
{
    std::string bytes;
    if (encoding == kEncodingUtf16Le || encoding == kEncodingUtf16Be) {
        const bool big = encoding == kEncodingUtf16Be;
        const std::u16string_view units = text.view();
        auto put = [&](char16_t unit) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += big ? high : low;
            bytes += big ? low : high;
        };
        put(0xFEFF);
        for (const char16_t unit : units)
            put(unit);
    } else {
        if (encoding == kEncodingUtf8)
            bytes = "\xEF\xBB\xBF";
        CString converted;
        converted.appendString(text, encoding);
        bytes.append(converted.chars(), static_cast<std::size_t>(converted.length()));
    }
    auto* memory = new (std::nothrow) MemoryStream;
    if (memory == nullptr)
        return nullptr;
    const auto size = static_cast<std::int32_t>(bytes.size());
    if (!memory->allocate(size) || memory->write(bytes.data(), size) != size) {
        memory->release();
        return nullptr;
    }
    // Writing left the position at the end; a reader has to begin at the first byte.
    memory->seek(0, kSeekSet);
    return memory;
}

String FileUtilities::packageId(Object& object) const
{
    Variant value;
    String text;
    // An attribute list is asked for its attribute, any other object for its property of the same
    // name. The text stays empty when neither answers.
    const auto* list = dynamic_cast<const Attributes*>(&object);
    if (list != nullptr ? list->getAttribute(value, Names::packageId.literal())
                        : object.getProperty(value, Names::packageId.literal()))
        value.toString(text);
    return text;
}

}  // namespace Zyn
