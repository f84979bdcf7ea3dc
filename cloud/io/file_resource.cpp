/*
 * Keeps a package's url and open count and turns calls on them into subclass hooks: openResource
 * or createResource runs when the count leaves 0, closeResource when it would return there. A hook
 * that fails leaves the count as it was. While the count is above 0, the url cannot change and the
 * file cannot be removed.
 */
#include "cloud/io/file_resource.h"

#include "cloud/base/file_system.h"

namespace Zyn {

Result FileResource::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid != kIidFileResource)
        return Object::queryInterface(iid, object);
    retain();
    *object = static_cast<IFileResource*>(this);
    return kResultOk;
}

const MetaClass& FileResource::metaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "FileResource", nullptr);
    return record;
}

const MetaClass& FileResource::getMetaClass() const
{
    return metaClass();
}

bool FileResource::setUrl(const IUrl& url)
{
    if (isOpen())
        return false;
    m_url.assign(url);
    return true;
}

bool FileResource::open(std::int32_t mode)
{
    if (m_openCount == 0 && !openResource(mode))
        return false;
    ++m_openCount;
    return true;
}

bool FileResource::create(std::int32_t mode)
{
    if (isOpen() || !createResource(mode))
        return false;
    m_openCount = 1;
    return true;
}

bool FileResource::close()
{
    if (!isOpen())
        return true;
    // A failed closeResource keeps the count at 1, so the resource stays open and close can be
    // tried again. From 3, two calls only count down and the third closes.
    if (m_openCount == 1 && !closeResource())
        return false;
    --m_openCount;
    return true;
}

bool FileResource::exists()
{
    if (isOpen())
        return true;
    IFileSystem* files = getFileSystem();
    return files != nullptr && !m_url.isEmpty() && files->fileExists(m_url);
}

bool FileResource::remove(std::int32_t flags)
{
    // The open resource still reads or writes its file.
    IFileSystem* files = getFileSystem();
    if (isOpen() || files == nullptr || m_url.isEmpty())
        return false;
    if (m_url.getType() == kUrlFolder)
        return files->removeFolder(m_url, flags);
    return files->removeFile(m_url, flags);
}

}  // namespace Zyn
