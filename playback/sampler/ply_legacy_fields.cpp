/*
 * Reads text and integers from a byte reader, loads whole files under a size limit, and converts
 * dynamic symbols to levels and back. The text readers build on readText, and the low and high
 * level functions on decodeLegacyDynamic.
 */
#include "playback/sampler/ply_legacy_fields.h"

#include "text/text_convert.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace legacy_fields {

namespace {

bool legacyFieldsIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// A field ends after a newline, at the size limit or when the reader runs out. The newline is
// consumed, then trimmed with the other blanks.
std::string readText(Core_byte_reader& in)
{
    std::string text;
    std::uint8_t c = 0;
    while (text.size() < kLegacyTextFieldBytes && in.readU8(c)) {
        text.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    std::size_t first = 0;
    while (first < text.size() && legacyFieldsIsBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && legacyFieldsIsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string readLowerText(Core_byte_reader& in)
{
    return lowerAscii(readText(in));
}

// A failed read gives 0, which the caller cannot tell from a stored 0.
std::uint8_t u8Or0(Core_byte_reader& in)
{
    std::uint8_t value = 0;
    return in.readU8(value) ? value : 0;
}

std::uint32_t u32Or0(Core_byte_reader& in)
{
    std::uint32_t value = 0;
    return in.readU32LE(value) ? value : 0;
}

bool isRegularFile(const ustring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(toUtf8(path)), error);
}

// After a false answer out may hold part of the file.
bool readFileBytes(const ustring& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!isRegularFile(path))
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(toUtf8(path).c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    std::uint8_t buffer[1 << 14];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (out.size() + got > kMaxLegacyFileBytes)
            return false;
        out.insert(out.end(), buffer, buffer + got);
        if (got < sizeof buffer)
            return std::ferror(file.get()) == 0;
    }
}

// Three symbols make a level: 2 gives level 3 step -1, 3 gives level 3 step 0, 4 gives level 3
// step 1. The last, 33, is level 13 step 0.
Dynamic_symbol decodeLegacyDynamic(std::uint32_t symbol)
{
    if (symbol > 33)
        return {};
    const std::int32_t s = static_cast<std::int32_t>(symbol);
    return {2 + (s + 1) / 3, (s + 1) % 3 - 1};
}

// Rounds a between-levels symbol up, where legacyDynamicHigh rounds it down: symbol 4 gives 4 here
// and 3 there.
std::int32_t legacyDynamicLow(std::uint32_t symbol)
{
    const Dynamic_symbol d = decodeLegacyDynamic(symbol);
    return d.step == 1 ? d.level + 1 : d.level;
}

std::int32_t legacyDynamicHigh(std::uint32_t symbol)
{
    const Dynamic_symbol d = decodeLegacyDynamic(symbol);
    return d.step == -1 ? d.level - 1 : d.level;
}

// Inverse of the decoding for whole levels: 13 gives 33. Level 2 and levels out of range give 0.
std::uint32_t legacyDynamicPointIndex(std::int32_t level)
{
    return level >= 3 && level <= 13 ? static_cast<std::uint32_t>(3 * (level - 2)) : 0;
}

// Refuses empty text, signs, overflow and trailing characters; "12x" returns false but has already
// set out to 12.
bool parseDecimal(const std::string& digits, std::uint32_t& out)
{
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, out);
    return error == std::errc() && at == end;
}

}  // namespace legacy_fields
