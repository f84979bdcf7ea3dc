// The folder form of a package: its open and create steps, its view and
// the urls that name one.
#include "cloud/system/folder_package.h"

#include "cloud/io/filter_streams.h"
#include "cloud/system/folder_package_marker.h"

namespace Zyn {

// A folder package's files: its relative file system, with every stream it
// opens counted by the package and holding it. Lives with its package and
// answers for it.
class FolderPackageView final : public IFileSystem {
public:
    explicit FolderPackageView(FolderPackage& package) : m_package(package) {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (!isFileSystemIid(iid))
            return m_package.queryInterface(iid, object);
        m_package.retain();
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return m_package.retain(); }
    std::uint32_t release() override { return m_package.release(); }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override
    {
        IStream* inner = files().openStream(url, mode, context);
        if (inner == nullptr)
            return nullptr;
        auto* counted = new CountedStream(inner, m_package);
        inner->release();
        return counted;
    }
    bool fileExists(const IUrl& url) override { return files().fileExists(url); }
    bool removeFile(const IUrl& url, std::int32_t flags) override { return files().removeFile(url, flags); }
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override
    {
        return files().newIterator(folder, mode);
    }
    bool removeFolder(const IUrl& url, std::int32_t flags) override { return files().removeFolder(url, flags); }
    bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) override
    {
        return files().renameFile(url, newName, flags);
    }
    bool moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override
    {
        return files().moveFile(destination, source, flags, progress);
    }
    bool copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override
    {
        return files().copyFile(destination, source, flags, progress);
    }
    bool isCaseSensitive() override { return files().isCaseSensitive(); }
    bool getFileInfo(FileInfo& info, const IUrl& url) override { return files().getFileInfo(info, url); }
    bool createFolder(const IUrl& url) override { return files().createFolder(url); }
    bool getVolumeInfo(VolumeInfo& info, const IUrl& url) override { return files().getVolumeInfo(info, url); }
    bool isHiddenFile(const IUrl& url) override { return files().isHiddenFile(url); }
    bool isWriteProtected(const IUrl& url) override { return files().isWriteProtected(url); }
    bool getChildType(std::int32_t& type, const IUrl& folder, const String& name) override
    {
        return files().getChildType(type, folder, name);
    }
    bool setFileTime(const IUrl& url, const DateTime& time) override { return files().setFileTime(url, time); }
    bool getWorkingDirectory(IUrl& url) override { return files().getWorkingDirectory(url); }
    bool setWorkingDirectory(const IUrl& url) override { return files().setWorkingDirectory(url); }
    bool getLastError(std::int32_t& error) override { return files().getLastError(error); }
    void getErrorText(String& text, std::int32_t error) override { files().getErrorText(text, error); }
    bool beginTransaction() override { return files().beginTransaction(); }
    bool endTransaction(std::int32_t flags, IProgressNotify* progress) override
    {
        return files().endTransaction(flags, progress);
    }

private:
    class CountedStream final : public StreamWrapper {
    public:
        CountedStream(IStream* inner, FolderPackage& package) : StreamWrapper(inner), m_package(package)
        {
            m_package.retain();
            m_package.m_openStreams.fetch_add(1);
        }
        ~CountedStream() override
        {
            m_package.m_openStreams.fetch_sub(1);
            m_package.release();
        }

    private:
        FolderPackage& m_package;
    };

    // The package's latest relative file system: kept past a close, so that
    // a mount table holding the view never points at freed memory.
    IFileSystem& files() { return *m_package.m_root; }

    FolderPackage& m_package;
};

FolderPackage::~FolderPackage()
{
    if (isOpen())
        FolderPackage::closeResource();
    delete m_view;
    if (m_root != nullptr)
        m_root->release();
}

void FolderPackage::openView(const Url& folder)
{
    m_dataFolder = folder;
    if (m_root != nullptr)
        m_root->release();
    m_root = new RelativeFileSystem(VirtualFileSystem::instance(), folder);
    if (m_view == nullptr)
        m_view = new FolderPackageView(*this);
}

bool FolderPackage::openResource(std::int32_t)
{
    const Url& url = resourceUrl();
    if (url.isEmpty())
        return false;
    if (url.getType() == kUrlFolder) {
        if (!VirtualFileSystem::instance().fileExists(url))
            return false;
        openView(url);
        return true;
    }
    const Url data = markerDataFolder(url);
    if (data.isEmpty())
        return false;
    openView(data);
    return true;
}

namespace {

// The data folder beside a marker file.
Url dataFolderBeside(const IUrl& marker)
{
    String name;
    marker.getName(name, true);
    Url folder(marker);
    folder.ascend();
    folder.descend(folderPackageDataName(name), kUrlFolder);
    return folder;
}

// Made or already there as a folder: a file of that name is none.
bool makeFolder(IFileSystem& files, const Url& folder)
{
    if (!files.createFolder(folder))
        return false;
    String name;
    folder.getName(name, true);
    Url parent(folder);
    std::int32_t type = 0;
    return !parent.ascend() || (files.getChildType(type, parent, name) && type == kChildFolder);
}

}  // namespace

bool FolderPackage::createResource(std::int32_t)
{
    const Url& url = resourceUrl();
    if (url.isEmpty())
        return false;
    VirtualFileSystem& files = VirtualFileSystem::instance();
    if (url.getType() == kUrlFolder) {
        if (!makeFolder(files, url))
            return false;
        openView(url);
        return true;
    }
    IStream* stream = files.openStream(url, kOpenCreate | kOpenWrite | kOpenRead, nullptr);
    if (stream == nullptr)
        return false;
    const bool written = writeFolderPackageMarker(*stream);
    stream->release();
    const Url data = dataFolderBeside(url);
    if (!written || !makeFolder(files, data)) {
        // No half-made marker is left to be taken for a package.
        files.removeFile(url, 0);
        return false;
    }
    openView(data);
    return true;
}

bool FolderPackage::closeResource()
{
    m_dataFolder = Url();
    return true;
}

void FolderPackage::getRootLocation(IUrl& root) const
{
    if (isOpen())
        root.assign(m_dataFolder);
    else
        FileResource::getRootLocation(root);
}

IFileSystem* FolderPackage::getRootFileSystem()
{
    return isOpen() ? m_view : nullptr;
}

FolderPackage* FolderPackage::fromUrl(const IUrl& url)
{
    if (url.isEmpty())
        return nullptr;
    String name;
    url.getName(name, true);
    if (url.getType() == kUrlFolder || name.compare(String("metainfo.xml")) == 0)
        return new FolderPackage(folderPackageRoot(url));
    auto* package = new FolderPackage(url);
    if (package->open(0)) {
        package->close();
        return package;
    }
    package->release();
    return nullptr;
}

const MetaClass& FolderPackage::metaClass()
{
    static MetaClass record(&FileResource::metaClass(), nullptr, "FolderPackage", nullptr);
    return record;
}

const MetaClass& FolderPackage::getMetaClass() const
{
    return metaClass();
}

Url markerDataFolder(const IUrl& url)
{
    if (url.getType() == kUrlFolder)
        return Url();
    IStream* stream = VirtualFileSystem::instance().openStream(url, kOpenRead | kOpenShareRead, nullptr);
    if (stream == nullptr)
        return Url();
    const bool marker = readFolderPackageMarker(*stream);
    stream->release();
    return marker ? dataFolderBeside(url) : Url();
}

Url folderPackageRoot(const IUrl& url)
{
    Url folder(url);
    if (folder.getType() != kUrlFolder) {
        String name;
        folder.getName(name, true);
        if (name.compare(String("metainfo.xml")) == 0) {
            folder.ascend();
        } else {
            const String path = folder.getPath();
            folder.setPath(path, kUrlFolder);
        }
    }
    return folder;
}

}  // namespace Zyn
