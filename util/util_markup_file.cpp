// Util_markup: from a file's bytes to the document text (byte-order marks,
// UTF-16, the Latin-1 declaration, tolerant UTF-8) and file loading.

#include "util/util_markup.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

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
// Sizes are kept in 32 bits with room for two terminating zero bytes.
constexpr std::size_t kMaxMarkupBytes = 0x7FFFFFFF - 2;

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

}  // namespace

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

bool decodeMarkupBytes(const char* bytes, std::size_t count, Util_markup& markup, ustring& error)
{
    if (bytes == nullptr || count < kMinMarkupBytes) {
        error = errorText(u"The XML data is too short.");
        return false;
    }
    if (count > kMaxMarkupBytes) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    const bool markLittle = u[0] == 0xFF && u[1] == 0xFE;
    const bool markBig = u[0] == 0xFE && u[1] == 0xFF;
    const bool little = markLittle || (u[0] == '<' && u[1] == 0);
    const bool big = markBig || (u[0] == 0 && u[1] == '<');

    std::string converted;
    const char* utf8 = bytes;
    std::size_t utf8Length = 0;
    std::string declared;
    std::size_t declEnd = 0;
    if (findDeclaredEncoding(bytes, count, declared, declEnd) && isLatin1Name(declared)) {
        // The declaration itself is dropped.
        cp1252ToUtf8(bytes + declEnd, count - declEnd, converted);
        utf8 = converted.data();
        utf8Length = converted.size();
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
        utf8 = converted.data();
        utf8Length = converted.size();
    } else {
        const void* zero = std::memchr(bytes, 0, count);
        utf8Length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count;
    }

    const std::int64_t units = decodeUtf8Units(utf8, utf8Length, nullptr);
    std::vector<char16_t> text(static_cast<std::size_t>(units) + 1);
    decodeUtf8Units(utf8, utf8Length, text.data());
    if (!markup.setDoc(text.data())) {
        error = errorText(u"The file had invalid XML:") + u" " + markup.describeResults();
        return false;
    }
    return true;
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

    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxMarkupBytes) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 2]);
    if (!buffer) {
        error = errorText(u"Memory allocation failed.");
        return false;
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer.get() + got, size - got);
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
    buffer[size] = 0;
    buffer[size + 1] = 0;
    return decodeMarkupBytes(buffer.get(), size, markup, error);
}
