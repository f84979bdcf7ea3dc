#include "cloud/io/builtin_file_types.h"

#include <array>
#include <optional>

namespace Zyn {

namespace {

constexpr std::uint32_t macCode(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// Number 9, the application extension, is this platform's code module.
constexpr std::array<BuiltInFileTypeEntry, kBuiltInFileTypeCount> kEntries = {{
    {"txt", "text/plain", macCode("TEXT")},
    {"xml", "text/xml", macCode("TEXT")},
    {"html", "text/html", macCode("TEXT")},
    {"rtf", "text/rtf", macCode("RTF ")},
    {"pdf", "application/pdf", macCode("PDF ")},
    {"properties", "text/plain", macCode("TEXT")},
    {"bin", "application/octet-stream", macCode("????")},
    {"exe", "application/octet-stream", macCode("APPL")},
    {"so", "application/octet-stream", macCode("????")},
    {"zip", "application/zip", macCode("ZIP\0")},
    {"package", "application/x-korvanta-package", macCode("pkgf")},
    {"json", "application/json", macCode("TEXT")},
    {"ubj", "application/ubjson", macCode("????")},
}};

constexpr BuiltInFileTypeEntry kLanguagePack = {"langpack", "application/x-korvanta-languagepack", macCode("lgpk")};
constexpr const char* kLanguagePackKey = "Language Pack";

FileType fromEntry(const BuiltInFileTypeEntry& entry)
{
    return FileType(String(entry.extension), String(entry.mimeType), String(), entry.macType, 0);
}

std::array<std::optional<FileType>, kBuiltInFileTypeCount> gTypes;
std::optional<FileType> gLanguagePack;

}  // namespace

std::span<const BuiltInFileTypeEntry> builtInFileTypeEntries()
{
    return kEntries;
}

const BuiltInFileTypeEntry& languagePackFileTypeEntry()
{
    return kLanguagePack;
}

FileType makeBuiltInFileType(std::int32_t number)
{
    if (number < 1 || number > kBuiltInFileTypeCount)
        return FileType();
    return fromEntry(kEntries[static_cast<std::size_t>(number - 1)]);
}

void buildBuiltInFileTypes()
{
    for (std::size_t i = 0; i < gTypes.size(); ++i)
        gTypes[i] = fromEntry(kEntries[i]);
    gLanguagePack = fromEntry(kLanguagePack);
    gLanguagePack->description = String(kLanguagePackKey);
}

void releaseBuiltInFileTypes()
{
    gLanguagePack.reset();
    for (auto at = gTypes.rbegin(); at != gTypes.rend(); ++at)
        at->reset();
}

FileType* builtInFileType(std::int32_t number)
{
    if (number < 1 || number > kBuiltInFileTypeCount)
        return nullptr;
    std::optional<FileType>& type = gTypes[static_cast<std::size_t>(number - 1)];
    return type ? &*type : nullptr;
}

FileType* languagePackFileType()
{
    return gLanguagePack ? &*gLanguagePack : nullptr;
}

}  // namespace Zyn
