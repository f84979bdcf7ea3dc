// Util_markup: from a file's bytes to the document text (byte-order marks,
// UTF-16, the Latin-1 declaration, tolerant UTF-8) and file loading.

#include "util/util_markup.h"

#include "text/text_convert.h"
#include "util/util_localization.h"
#include "util/util_markup_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

// Shorter data cannot hold a useful document.
constexpr std::size_t kMinMarkupBytes = 16;

constexpr const char* kLatin1Names[] = {
    "iso_8859-1", "iso-8859-1", "latin1", "l1", "ibm819", "cp819", "csisolatin1", "windows-1252",
};

// Error texts are looked up in the catalogue of the markup reader as a whole.
constexpr const char* kCatalogueSource = "util/util_markup.cpp";

ustring errorText(const char16_t* english)
{
    return translate(english, kCatalogueSource);
}

bool isLatin1Name(const std::string& name)
{
    for (const char* latin : kLatin1Names) {
        if (name == latin)
            return true;
    }
    return false;
}

// The bytes as text: the encoding found from their start, then the parse.
// owned, when given, holds the same bytes and may be taken over, so that a
// UTF-8 file is kept once.
bool decodeBytes(const char* bytes, std::size_t count, std::string* owned, Util_markup& markup, ustring& error)
{
    if (bytes == nullptr || count < kMinMarkupBytes) {
        error = errorText(u"The XML data is too short.");
        return false;
    }
    if (count > kMarkupMaxBytes) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    const bool markLittle = u[0] == 0xFF && u[1] == 0xFE;
    const bool markBig = u[0] == 0xFE && u[1] == 0xFF;
    const bool little = markLittle || (u[0] == '<' && u[1] == 0);
    const bool big = markBig || (u[0] == 0 && u[1] == '<');

    std::string converted;
    std::string declared;
    std::size_t declEnd = 0;
    if (findDeclaredEncoding(bytes, count, declared, declEnd) && isLatin1Name(declared)) {
        // The declaration itself is dropped.
        cp1252ToUtf8(bytes + declEnd, count - declEnd, converted);
    } else if (little || big) {
        const std::size_t first = (markLittle || markBig) ? 2 : 0;
        std::vector<char16_t> units((count - first) / 2);
        for (std::size_t i = 0; i < units.size(); ++i) {
            const unsigned char a = u[first + 2 * i];
            const unsigned char b = u[first + 2 * i + 1];
            units[i] = static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b));
        }
        // A bad surrogate ends the text where it stands.
        utf16ToUtf8(units.data(), units.data() + units.size(), converted);
    } else if (owned != nullptr) {
        converted = std::move(*owned);
    } else {
        converted.assign(bytes, count);
    }
    // setDocUtf8 reads up to the first zero byte.
    if (!markup.setDocUtf8(std::move(converted))) {
        error = errorText(u"The file had invalid XML:") + u" " + markup.describeResults();
        return false;
    }
    return true;
}

}  // namespace

bool markup_detail::isStrictUtf8(const char* bytes, std::size_t count)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + count;
    while (p < end) {
        // Mostly ASCII: eight bytes at a time while no byte is zero or above 0x7F.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t zeroBytes = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
            if (((word & 0x8080808080808080u) | zeroBytes) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned lead = *p;
        if (lead < 0x80) {
            if (lead == 0)
                return false;
            ++p;
            continue;
        }
        int length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;  // overlong
            else if (lead == 0xED)
                high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;  // overlong
            else if (lead == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

std::int64_t decodeUtf8Units(const char* bytes, std::size_t count, char16_t* out)
{
    if (bytes == nullptr)
        return 0;
    ustring text;
    const std::size_t consumed = utf8ToWideTolerant(std::string_view(bytes, count), text);
    if (out == nullptr)
        return static_cast<std::int64_t>(text.size());
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<std::int64_t>(consumed);
}

bool findDeclaredEncoding(const char* bytes, std::size_t count, std::string& name, std::size_t& declEnd)
{
    constexpr std::string_view kDeclaration = "<?xml";
    constexpr std::string_view kEncoding = "encoding=";
    declEnd = 0;
    if (bytes == nullptr || count < kDeclaration.size() ||
        std::memcmp(bytes, kDeclaration.data(), kDeclaration.size()) != 0)
        return false;
    const std::string_view text(bytes, count);
    const std::size_t gt = text.find('>');
    declEnd = gt == std::string_view::npos ? count : gt + 1;
    const std::string_view declaration = text.substr(0, declEnd);
    const std::size_t at = declaration.find(kEncoding);
    if (at == std::string_view::npos)
        return false;
    std::size_t from = at + kEncoding.size();
    if (from < declEnd && declaration[from] == '"')
        ++from;
    std::size_t to = from;
    while (to < declEnd && declaration[to] != '"' && declaration[to] != ' ' && declaration[to] != '?')
        ++to;
    std::string_view value = declaration.substr(from, to - from);
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos)
        value = value.substr(0, colon);
    name.assign(value);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
}

ustring markupTooLargeText()
{
    return errorText(u"Memory allocation failed.");
}

bool decodeMarkupBytes(const char* bytes, std::size_t count, Util_markup& markup, ustring& error)
{
    return decodeBytes(bytes, count, nullptr, markup, error);
}

bool decodeMarkupBytes(std::string&& bytes, Util_markup& markup, ustring& error)
{
    const char* data = bytes.data();
    return decodeBytes(data, bytes.size(), &bytes, markup, error);
}

bool loadMarkupFile(const ustring& path, Util_markup& markup, ustring& error)
{
    if (path.empty()) {
        error = errorText(u"The file path is empty.");
        return false;
    }
    std::string name;
    if (!wideToUtf8(path, name)) {
        error = errorText(u"The file could not be found.");
        return false;
    }
    return loadMarkupFile(std::filesystem::path(name), markup, error);
}

bool loadMarkupFile(const std::filesystem::path& path, Util_markup& markup, ustring& error)
{
    const std::string& name = path.native();
    if (name.empty()) {
        error = errorText(u"The file path is empty.");
        return false;
    }
    if (access(name.c_str(), R_OK) != 0) {
        switch (errno) {
        case EPERM:
            error = errorText(u"The operation is not permitted.");
            break;
        case ENOENT:
            error = errorText(u"The file could not be found.");
            break;
        case EACCES:
            error = errorText(u"Permission to read the file was denied.");
            break;
        default:
            error = errorText(u"An unknown error occurred.");
            break;
        }
        return false;
    }
    // Non-blocking so that a FIFO cannot hang the open; only regular files are read.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            close(fd);
        error = errorText(u"The file could not be opened for reading.");
        return false;
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { close(fd); }
    } closer{fd};

    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMarkupMaxBytes) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    std::string buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != size) {
        error = errorText(u"The file could not be read.");
        return false;
    }
    const char* bytes = buffer.data();
    return decodeBytes(bytes, size, &buffer, markup, error);
}
