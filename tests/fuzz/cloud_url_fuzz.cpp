// Feeds arbitrary text to the framework's url parsing: the first byte picks
// the type argument and the operations, the rest (as UTF-8, tolerantly) is
// a url text and a native path, split at the first zero byte. Checks that
// a written url parses back to the same text and that nothing crashes.
#include "cloud/io/url.h"
#include "text/text_convert.h"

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

Zyn::String textOf(const std::string& bytes)
{
    ustring wide;
    utf8ToWideTolerant(bytes, wide);
    Zyn::String text;
    text.append(wide.data(), static_cast<std::int32_t>(wide.size()));
    return text;
}

std::u16string unitsOf(const Zyn::String& text)
{
    return std::u16string(text.view());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t control = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string first = rest.substr(0, zero);
    const std::string second = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    const std::int32_t types[] = {Zyn::kUrlFile, Zyn::kUrlFolder, Zyn::kUrlDetect, Zyn::kUrlKeepType};
    const std::int32_t type = types[control & 3];

    Zyn::Url url(textOf(first), type);
    Zyn::String written;
    url.getUrl(written, true);
    // The written text names the same url again.
    Zyn::Url again(written, url.getType());
    Zyn::String rewritten;
    again.getUrl(rewritten, true);
    // Parameters are re-encoded and a path's trailing slash is taken as the
    // type again, so only urls without either must read back unchanged.
    const std::u16string path = unitsOf(url.getPath());
    if (unitsOf(written).find(u'?') == std::u16string::npos && (path.empty() || path.back() != u'/'))
        check(unitsOf(rewritten) == unitsOf(written));

    Zyn::Url native;
    const std::u16string nativeText = unitsOf(textOf(second.empty() ? first : second));
    const std::u16string terminated(nativeText.c_str());
    native.fromNativePath(terminated.c_str(), type);
    char16_t buffer[64];
    native.toNativePath(buffer, 64);
    Zyn::String whole;
    native.getNativePathString(whole);
    char posix[64];
    native.toPosixPath(posix, 64);

    Zyn::Url normalized(url);
    normalized.normalize(Zyn::kNormalizePath);
    check(unitsOf(normalized.getPath()).find(u"/./") == std::u16string::npos);
    Zyn::Url relative(url);
    if ((control & 4) != 0)
        relative.makeRelative(native);
    else
        relative.makeAbsolute(native);
    while (relative.ascend()) {
    }
    Zyn::String name;
    url.getName(name, (control & 8) != 0);
    url.getExtension(name);
    url.setExtension(textOf(second), (control & 16) != 0);
    url.isEqualUrl(native, true);
    return 0;
}
