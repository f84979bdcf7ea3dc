#include "cloud/system/file_type_registry.h"

#include "cloud/io/builtin_file_types.h"
#include "cloud/io/url.h"

namespace Zyn {

FileTypeRegistry& FileTypeRegistry::instance()
{
    static FileTypeRegistry registry;
    return registry;
}

FileTypeRegistry::FileTypeRegistry()
{
    for (std::int32_t number = 1; number <= kBuiltInFileTypeCount; ++number)
        m_types.push_back(makeBuiltInFileType(number));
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
    const FileType builtIn = makeBuiltInFileType(number);
    if (builtIn.isEmpty())
        return builtIn;
    // The registered entry, so that a description set since shows.
    const String& extension = builtIn.extension;
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.extension.compare(extension, kCompareIgnoreCase) == 0)
            return known;
    }
    return builtIn;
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
