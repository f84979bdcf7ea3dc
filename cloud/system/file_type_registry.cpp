#include "cloud/system/file_type_registry.h"

#include "cloud/io/url.h"

namespace Zyn {

namespace {

// Mac codes hold their first character in the lowest byte.
constexpr std::uint32_t macCode(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

struct BuiltInType {
    const char* extension;
    const char* mimeType;
    std::uint32_t macType;
};

// Numbers 1 to 13, in order; descriptions are set by the start hooks.
constexpr BuiltInType kBuiltInTypes[] = {
    {"txt", "text/plain", macCode("TEXT")},
    {"xml", "text/xml", macCode("TEXT")},
    {"html", "text/html", macCode("TEXT")},
    {"rtf", "text/rtf", macCode("RTF ")},
    {"pdf", "application/pdf", macCode("PDF ")},
    {"properties", "text/plain", macCode("TEXT")},
    {"bin", "application/octet-stream", macCode("????")},
    {"exe", "application/octet-stream", macCode("APPL")},
    {"dll", "application/octet-stream", macCode("????")},
    {"zip", "application/zip", macCode("ZIP\0")},
    {"package", "application/x-korvanta-package", macCode("pkgf")},
    {"json", "application/json", macCode("TEXT")},
    {"ubj", "application/ubjson", macCode("????")},
};

FileType builtInType(const BuiltInType& type)
{
    return FileType(String(type.extension), String(type.mimeType), String(), type.macType, 0);
}

}  // namespace

FileTypeRegistry& FileTypeRegistry::instance()
{
    static FileTypeRegistry registry;
    return registry;
}

FileTypeRegistry::FileTypeRegistry()
{
    for (const BuiltInType& type : kBuiltInTypes)
        m_types.push_back(builtInType(type));
}

void FileTypeRegistry::registerFileType(const FileType& type)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (FileType& known : m_types) {
        if (known.extension.compare(type.extension, kCompareIgnoreCase) == 0) {
            known = type;
            return;
        }
    }
    m_types.push_back(type);
}

FileType FileTypeRegistry::getFileType(std::int32_t number) const
{
    constexpr auto count = static_cast<std::int32_t>(sizeof kBuiltInTypes / sizeof kBuiltInTypes[0]);
    if (number < 1 || number > count)
        return FileType();
    // The registered entry, so that a description set since shows.
    const String extension(kBuiltInTypes[number - 1].extension);
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.extension.compare(extension, kCompareIgnoreCase) == 0)
            return known;
    }
    return builtInType(kBuiltInTypes[number - 1]);
}

bool FileTypeRegistry::findFileTypeByExtension(const String& extension, FileType& type)
{
    if (extension.isEmpty())
        return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.extension.compare(extension, kCompareIgnoreCase) == 0) {
            type = known;
            return true;
        }
    }
    return false;
}

bool FileTypeRegistry::findFileTypeByUrl(const IUrl& url, FileType& type)
{
    String extension;
    return url.getExtension(extension) && findFileTypeByExtension(extension, type);
}

}  // namespace Zyn
