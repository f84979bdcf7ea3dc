// The archive's file-system view: listing a folder of the item tree.
#include "cloud/packages/archive_file_system.h"

#include "cloud/base/container.h"

#include <vector>

namespace Zyn {

namespace {

// Urls lent one at a time, as every file system's iterator lends its items:
// the iterator keeps each url's reference to its end.
class UrlListIterator final : public Unknown, public IUnknownIterator {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid != kIidUnknown && iid != kIidUnknownIterator) {
            *object = nullptr;
            return kResultNoInterface;
        }
        retain();
        *object = static_cast<IUnknownIterator*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    ~UrlListIterator() override
    {
        for (Url* url : m_urls)
            url->release();
    }
    bool done() override { return m_next >= m_urls.size(); }
    IUnknown* nextUnknown() override
    {
        if (done())
            return nullptr;
        return static_cast<IUrl*>(m_urls[m_next++]);
    }

    std::vector<Url*> m_urls;
    std::size_t m_next = 0;
};

}  // namespace

IUnknownIterator* ArchiveFileSystem::newIterator(const IUrl& folder, std::int32_t mode)
{
    if (!m_archive.isOpen())
        return nullptr;
    FileSystemItem* found = m_archive.lookUp(itemPath(folder), true, false);
    if (found == nullptr || !found->isFolder())
        return nullptr;
    const auto* at = static_cast<const FolderItem*>(found);
    auto* entries = new UrlListIterator;
    for (std::int32_t i = 0; i < at->countChildren(); ++i) {
        const FileSystemItem* child = at->getChild(i);
        const bool wanted = child->isFolder() ? (mode & kIterateFolders) != 0 : (mode & kIterateFiles) != 0;
        if (!wanted || ((mode & kIterateSkipHidden) != 0 && (child->getFlags() & kItemHidden) != 0))
            continue;
        auto* url = new Url(folder);
        if (url->getType() != kUrlFolder)
            url->setPath(url->getPath(), kUrlFolder);
        url->descend(child->getName(), child->isFolder() ? kUrlFolder : kUrlFile);
        entries->m_urls.push_back(url);
    }
    return entries;
}

}  // namespace Zyn
