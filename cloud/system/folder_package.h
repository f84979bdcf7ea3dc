#pragma once
// Zyn::FolderPackage: a package held in a folder, which the package handler
// opens and mounts like the single-file archives.

#include "cloud/base/meta_class.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/url.h"
#include "cloud/system/virtual_file_system.h"

#include <atomic>

namespace Zyn {

// The folder of a folder package: the url itself, or the folder of its "metainfo.xml".
Url folderPackageRoot(const IUrl& url);
// The data folder beside a marker file ("Strings.package" gives
// "Strings.data"); empty when the url is no marker.
Url markerDataFolder(const IUrl& url);

class FolderPackageView;

// A package held in a folder, addressed by the folder or by a marker file
// beside its data folder ("Strings.package" and "Strings.data"). While open
// its root file system serves the data folder's files by path, each stream
// it opens keeping the package alive and counted while it lives.
class FolderPackage final : public FileResource {
public:
    FolderPackage() = default;
    // Closed: open or create it.
    explicit FolderPackage(const IUrl& url) : FileResource(url) {}
    ~FolderPackage() override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // A closed package for the url, with a reference for the caller: a
    // folder gives the package on that folder, a file named "metainfo.xml"
    // the package on its folder, any other file the package on that file
    // when it opens as a marker file; else null.
    static FolderPackage* fromUrl(const IUrl& url);

    // The folder the package's files are in; empty while closed.
    const Url& dataFolder() const { return m_dataFolder; }
    // The data folder while open, else the url.
    void getRootLocation(IUrl& root) const override;
    IFileSystem* getRootFileSystem() override;
    // Any thread.
    std::int32_t countOpenStreams() const override { return m_openStreams.load(); }

protected:
    // A folder url must exist; a file must be a marker (either byte order).
    bool openResource(std::int32_t mode) override;
    // Makes the folder, or the marker file and its data folder.
    bool createResource(std::int32_t mode) override;
    bool closeResource() override;

private:
    friend class FolderPackageView;
    // Builds the view of the data folder.
    void openView(const Url& folder);
    Url m_dataFolder;
    RelativeFileSystem* m_root = nullptr;
    FolderPackageView* m_view = nullptr;
    std::atomic<std::int32_t> m_openStreams{0};
};

}  // namespace Zyn
