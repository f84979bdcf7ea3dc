#include "cloud/system/file_type_registry.h"

#include "cloud/base/text_encoding.h"
#include "cloud/io/url.h"

namespace Zyn {

namespace {

FileType plainTextType()
{
    return FileType(String("txt"), String("text/plain"), String("Text"), fourCharCode("TEXT"), 0);
}

FileType xmlType()
{
    return FileType(String("xml"), String("text/xml"), String("XML"), fourCharCode("TEXT"), 0);
}

}  // namespace

FileTypeRegistry& FileTypeRegistry::instance()
{
    static FileTypeRegistry registry;
    return registry;
}

FileTypeRegistry::FileTypeRegistry()
{
    m_types.push_back(plainTextType());
    m_types.push_back(xmlType());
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
    if (number == 1)
        return plainTextType();
    if (number == 2)
        return xmlType();
    return FileType();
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
