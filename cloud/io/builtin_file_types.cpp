#include "cloud/io/builtin_file_types.h"

#include <array>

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

// Plain pointers, so that only the unload destroys them, whatever order the module's statics go in.
std::array<FileType*, kBuiltInFileTypeCount> gTypes{};
FileType* gLanguagePack = nullptr;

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
    releaseBuiltInFileTypes();
    for (std::size_t i = 0; i < gTypes.size(); ++i)
        gTypes[i] = new FileType(fromEntry(kEntries[i]));
    gLanguagePack = new FileType(fromEntry(kLanguagePack));
    gLanguagePack->description = String(kLanguagePackKey);
}

void releaseBuiltInFileTypes()
{
    delete gLanguagePack;
    gLanguagePack = nullptr;
    for (auto at = gTypes.rbegin(); at != gTypes.rend(); ++at) {
        delete *at;
        *at = nullptr;
    }
}

FileType* builtInFileType(std::int32_t number)
{
    if (number < 1 || number > kBuiltInFileTypeCount)
        return nullptr;
    return gTypes[static_cast<std::size_t>(number - 1)];
}

FileType* languagePackFileType()
{
    return gLanguagePack;
}

}  // namespace Zyn
