#include "../system/pack_fixtures.h"
#include "cloud/base/atom.h"
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/class_registrations.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/url.h"
#include "cloud/system/folder_package_marker.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/virtual_file_system.h"

#include "tests/cloud/cloud_events.h"
#include "tests/support/unprivileged_user.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace package_handler_test {

using namespace Zyn;
namespace fs = std::filesystem;
using pack_fixtures::writeFile;

std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

Url nativeUrl(const fs::path& path, std::int32_t type)
{
    Url url;
    url.fromPosixPath(path.c_str(), type);
    return url;
}

std::string text(const IUrl& url)
{
    String out;
    url.getUrl(out, false);
    return utf8(out);
}

std::vector<std::string> gWarnings;

class PackageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Korvanta::loadCloudLibrary();
        root = fs::path(::testing::TempDir()) / ("package_handler_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* name : {"one", "two", "outer", "outer/inner"})
            writeFile(root / name / "metainfo.xml",
                      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"id.") +
                          fs::path(name).filename().string() + "\"/>\n");
        writeFile(root / "one" / "a" / "b" / "file.txt", "text");
        writeFile(root / "outer" / "inner" / "deep" / "file.txt", "text");
        writeFile(root / "loose" / "file.txt", "text");
        gWarnings.clear();
        PackageHandler::setWarningSink([](const char* t) { gWarnings.emplace_back(t); });
    }
    void TearDown() override
    {
        PackageHandler::instance().unmountAll();
        PackageHandler::setWarningSink(nullptr);
        fs::permissions(root / "two", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    FolderPackage* open(const char* name)
    {
        return PackageHandler::instance().openPackage(nativeUrl(root / name, kUrlFolder));
    }

    fs::path root;
};

TEST_F(PackageHandlerTest, RecognisesPackages)
{
    PackageHandler& handler = PackageHandler::instance();
    struct Case {
        Url url;
        bool package;
    };
    const Case cases[] = {
        {nativeUrl(root / "one", kUrlFolder), true},         {nativeUrl(root / "one" / "metainfo.xml", kUrlFile), true},
        {nativeUrl(root / "x.PACKAGE", kUrlFile), true},     {nativeUrl(root / "y.Zip", kUrlFile), true},
        {nativeUrl(root / "loose", kUrlFolder), false},      {nativeUrl(root / "loose" / "file.txt", kUrlFile), false},
        {nativeUrl(root / "METAINFO.XML", kUrlFile), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handler.isPackage(c.url), c.package) << text(c.url);
    EXPECT_EQ(open("loose"), nullptr);
}

TEST_F(PackageHandlerTest, MountsByCaseSensitiveIdAndWarnsOfDuplicates)
{
    PackageHandler& handler = PackageHandler::instance();
    auto* recorder = new cloud_test::ChannelRecorder;
    ChannelObserver channel("Zyn.PackageHandler", recorder);
    channel.setObserving(true);
    FolderPackage* one = open("one");
    FolderPackage* two = open("two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(handler.mountPackage(one, String("Pack"), 0), kResultOk);
    EXPECT_EQ(handler.mountPackage(two, String("pack"), kMountHidden), kResultOk);
    EXPECT_EQ(handler.mountPackage(two, String("Pack"), 0), kResultPackageExists);
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], "A package with the same ID already exists: Pack\n");
    EXPECT_EQ(handler.mountPackage(nullptr, String("x"), 0), kResultInvalidArgument);
    EXPECT_EQ(handler.mountPackage(one, String(), 0), kResultInvalidArgument);
    EXPECT_TRUE(handler.isMountedLocation(nativeUrl(root / "one", kUrlFolder)));
    EXPECT_FALSE(handler.isMountedLocation(nativeUrl(root / "loose", kUrlFolder)));

    // A file of the mounted folder through the package protocol.
    IFileSystem& files = VirtualFileSystem::instance();
    EXPECT_TRUE(files.fileExists(Url(String("package://Pack/a/b/file.txt"))));
    EXPECT_FALSE(files.fileExists(Url(String("package://pack/a/b/file.txt"))));

    // The root listing, all packages and without the hidden one.
    struct Listing {
        std::int32_t mode;
        std::set<std::string> hosts;
    };
    for (const Listing& l : {Listing{kIterateFolders, {"Pack", "pack"}},
                             Listing{kIterateFolders | kIterateSkipHidden, {"Pack"}}, Listing{kIterateFiles, {}}}) {
        std::set<std::string> hosts;
        if (IUnknownIterator* entries = files.newIterator(Url(String("package:///"), kUrlFolder), l.mode)) {
            while (IUnknown* item = entries->nextUnknown()) {
                IUrl* url = nullptr;
                ASSERT_EQ(item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
                hosts.insert(utf8(url->getHostName()));
                EXPECT_EQ(url->getType(), kUrlFolder);
                url->release();
            }
            entries->release();
        }
        EXPECT_EQ(hosts, l.hosts) << l.mode;
    }

    EXPECT_EQ(handler.unmountPackage(one), kResultOk);
    EXPECT_EQ(handler.unmountPackage(one), kResultOk);
    EXPECT_FALSE(files.fileExists(Url(String("package://Pack/a/b/file.txt"))));
    // Two mounts told, the refused duplicate not; an unmount is told even when the package was not mounted.
    std::vector<std::string> told;
    for (const std::string& entry : recorder->calls)
        told.push_back(entry.substr(0, entry.find(':')));
    EXPECT_EQ(told,
              (std::vector<std::string>{"PackageMounted", "PackageMounted", "PackageUnmounted", "PackageUnmounted"}));
    channel.setObserving(false);
    recorder->release();
    one->release();
    two->release();
}

// A package of no class the mount points know: its stream count is not asked.
class OtherPackage final : public Object, public IFileResource {
public:
    explicit OtherPackage(IFileSystem& files) : m_files(files) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid != kIidFileResource)
            return Object::queryInterface(iid, object);
        retain();
        *object = static_cast<IFileResource*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool setUrl(const IUrl&) override { return false; }
    const IUrl& getUrl() const override { return m_url; }
    void getRootLocation(IUrl& root) const override { root.assign(m_url); }
    bool open(std::int32_t) override { return true; }
    bool openOnStream(IStream&) override { return false; }
    bool create(std::int32_t) override { return false; }
    bool createOnStream(IStream&) override { return false; }
    bool close() override { return true; }
    bool exists() override { return true; }
    bool isOpen() const override { return true; }
    bool remove(std::int32_t) override { return false; }
    IFileSystem* getRootFileSystem() override { return &m_files; }
    std::int32_t countOpenStreams() const override { return 7; }

private:
    IFileSystem& m_files;
    Url m_url;
};

TEST_F(PackageHandlerTest, MountPointsAreFoundByIdAndCountTheirPackagesStreams)
{
    PackageHandler& handler = PackageHandler::instance();
    FolderPackage* one = open("one");
    FolderPackage* two = open("two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    auto* other = new OtherPackage(*one->getRootFileSystem());
    ASSERT_EQ(handler.mountPackage(one, String("Pack"), 0), kResultOk);
    ASSERT_EQ(handler.mountPackage(two, String("pack"), kMountHidden), kResultOk);
    ASSERT_EQ(handler.mountPackage(other, String("other"), 0), kResultOk);
    IStream* stream =
        VirtualFileSystem::instance().openStream(Url(String("package://Pack/a/b/file.txt")), kOpenRead, nullptr);
    ASSERT_NE(stream, nullptr);

    struct Row {
        const char* id;
        Object* package;
        std::int32_t flags;
        std::int32_t streams;
    };
    const Row rows[] = {{"Pack", one, 0, 1}, {"pack", two, kMountHidden, 0}, {"other", other, 0, 0}};
    for (const Row& row : rows) {
        IMountPoint* point = handler.findMountPoint(String(row.id));
        ASSERT_NE(point, nullptr) << row.id;
        EXPECT_EQ(point->getPackage(), row.package) << row.id;
        EXPECT_EQ(point->getFlags(), row.flags) << row.id;
        EXPECT_EQ(point->countOpenStreams(), row.streams) << row.id;
        point->release();
    }
    EXPECT_EQ(handler.findMountPoint(String("PACK")), nullptr);
    EXPECT_EQ(handler.findMountPoint(String()), nullptr);

    // A mount point held past the unmount keeps its package; the handler finds it no more.
    IMountPoint* held = handler.findMountPoint(String("Pack"));
    ASSERT_NE(held, nullptr);
    stream->release();
    EXPECT_EQ(held->countOpenStreams(), 0);
    EXPECT_EQ(handler.unmountPackage(one), kResultOk);
    EXPECT_EQ(handler.findMountPoint(String("Pack")), nullptr);
    one->release();
    EXPECT_EQ(static_cast<FolderPackage*>(held->getPackage())->getUrl().getType(), kUrlFolder);
    held->release();
    two->release();
    other->release();
}

TEST_F(PackageHandlerTest, WriteProtectionInsideAFolderPackageFollowsTheFolder)
{
    PackageHandler& handler = PackageHandler::instance();
    FolderPackage* one = open("one");
    FolderPackage* two = open("two");
    handler.mountPackage(one, String("writable"), 0);
    handler.mountPackage(two, String("locked"), 0);
    fs::permissions(root / "two", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    IFileSystem& files = VirtualFileSystem::instance();
    // The folder's own answer, whatever the user may do.
    const bool lockedNatively = files.isWriteProtected(nativeUrl(root / "two", kUrlFolder));
    EXPECT_EQ(files.isWriteProtected(Url(String("package://locked/"), kUrlFolder)), lockedNatively);
    EXPECT_EQ(files.isWriteProtected(Url(String("package://writable/a/b/file.txt"))),
              files.isWriteProtected(nativeUrl(root / "one" / "a" / "b" / "file.txt", kUrlFile)));
    EXPECT_FALSE(files.isWriteProtected(Url(String("package://writable/"), kUrlFolder)));
    // Root writes into read-only folders; nobody does not.
    test_support::giveToUnprivileged(root);
    test_support::runAsUnprivileged([&] {
        EXPECT_TRUE(files.isWriteProtected(nativeUrl(root / "two", kUrlFolder)));
        EXPECT_TRUE(files.isWriteProtected(Url(String("package://locked/"), kUrlFolder)));
    });
    IFileSystem* packageRoot = handler.protocolHandler().getFileSystem(String());
    ASSERT_NE(packageRoot, nullptr);
    EXPECT_TRUE(packageRoot->isWriteProtected(Url(String("package://nobody/"), kUrlFolder)));
    EXPECT_EQ(packageRoot->isWriteProtected(Url(String("package://locked/"), kUrlFolder)), lockedNatively);
    EXPECT_FALSE(packageRoot->isWriteProtected(Url(String("package://writable/a"), kUrlFolder)));
    one->release();
    two->release();
}

TEST_F(PackageHandlerTest, PackageUrlOfAFileIsTheInnermostMountedPackagesUrl)
{
    PackageHandler& handler = PackageHandler::instance();
    FolderPackage* one = open("one");
    FolderPackage* outer = open("outer");
    FolderPackage* inner = open("outer/inner");
    handler.mountPackage(one, String("id.one"), 0);
    handler.mountPackage(outer, String("id.outer"), 0);
    handler.mountPackage(inner, String("id.inner"), 0);
    struct Case {
        Url url;
        const char* packageUrl;
    };
    const Case cases[] = {
        {nativeUrl(root / "one" / "a" / "b" / "file.txt", kUrlFile), "package://id.one/a/b/file.txt"},
        {nativeUrl(root / "outer" / "inner" / "deep" / "file.txt", kUrlFile), "package://id.inner/deep/file.txt"},
        {Url(String("package://id.one/a/b/file.txt")), nullptr},
        {nativeUrl(root / "loose" / "file.txt", kUrlFile), nullptr},
    };
    for (const Case& c : cases) {
        Url* result = handler.getPackageUrl(c.url);
        if (c.packageUrl == nullptr) {
            EXPECT_EQ(result, nullptr) << text(c.url);
        } else {
            ASSERT_NE(result, nullptr) << text(c.url);
            EXPECT_EQ(text(*result), c.packageUrl);
        }
        if (result != nullptr)
            result->release();
    }
    // The same through the file utilities.
    IUrl* viaUtilities = FileUtilities::instance().getPackageUrl(cases[0].url);
    ASSERT_NE(viaUtilities, nullptr);
    EXPECT_EQ(text(*viaUtilities), "package://id.one/a/b/file.txt");
    viaUtilities->release();
    one->release();
    outer->release();
    inner->release();
}

}  // namespace package_handler_test

namespace package_handler_test {

bool hasAncestor(const MetaClass& metaClass, const char* name)
{
    for (const MetaClass* at = metaClass.parent; at != nullptr; at = at->parent)
        if (std::string(at->className) == name)
            return true;
    return false;
}

TEST_F(PackageHandlerTest, FolderPackageFromUrlTakesTheFolderItsDescriptionOrAMarker)
{
    FolderPackage* made = new FolderPackage(nativeUrl(root / "Strings.package", kUrlFile));
    ASSERT_TRUE(made->create(0));
    EXPECT_TRUE(fs::is_directory(root / "Strings.data"));
    made->release();
    struct Case {
        Url url;
        bool package;
        Url packageUrl;
        Url dataFolder;
    };
    const Url one = nativeUrl(root / "one", kUrlFolder);
    const Url marker = nativeUrl(root / "Strings.package", kUrlFile);
    const Case cases[] = {
        {one, true, one, one},
        {nativeUrl(root / "one" / "metainfo.xml", kUrlFile), true, one, one},
        {marker, true, marker, nativeUrl(root / "Strings.data", kUrlFolder)},
        {nativeUrl(root / "loose" / "file.txt", kUrlFile), false, {}, {}},
        {nativeUrl(root / "missing.package", kUrlFile), false, {}, {}},
    };
    for (const Case& c : cases) {
        FolderPackage* package = FolderPackage::fromUrl(c.url);
        ASSERT_EQ(package != nullptr, c.package) << text(c.url);
        if (package == nullptr)
            continue;
        EXPECT_TRUE(package->getUrl().isEqualUrl(c.packageUrl, true)) << text(package->getUrl());
        EXPECT_FALSE(package->isOpen());
        EXPECT_EQ(package->getRootFileSystem(), nullptr);
        ASSERT_TRUE(package->open(0)) << text(c.url);
        EXPECT_TRUE(package->dataFolder().isEqualUrl(c.dataFolder, true)) << text(package->dataFolder());
        EXPECT_NE(package->getRootFileSystem(), nullptr);
        package->release();
    }

    // Mounted, a marker's package answers for its data folder.
    writeFile(root / "Strings.data" / "metainfo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"id.marked\"/>\n");
    writeFile(root / "Strings.data" / "docs" / "a.txt", "text");
    PackageHandler& handler = PackageHandler::instance();
    Object* marked = handler.openAnyPackage(marker);
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(handler.mountPackage(marked, String("id.marked"), 0), kResultOk);
    IFileSystem* packageRoot = handler.protocolHandler().getFileSystem(String());
    ASSERT_NE(packageRoot, nullptr);
    EXPECT_FALSE(packageRoot->isWriteProtected(Url(String("package://id.marked/docs"), kUrlFolder)));
    Url* inside = handler.getPackageUrl(nativeUrl(root / "Strings.data" / "docs" / "a.txt", kUrlFile));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(text(*inside), "package://id.marked/docs/a.txt");
    inside->release();
    // Closed while mounted, its files stay reachable until it is unmounted.
    auto* markedFolder = dynamic_cast<FolderPackage*>(marked);
    ASSERT_NE(markedFolder, nullptr);
    ASSERT_TRUE(markedFolder->close());
    EXPECT_EQ(markedFolder->getRootFileSystem(), nullptr);
    EXPECT_TRUE(VirtualFileSystem::instance().fileExists(Url(String("package://id.marked/docs/a.txt"))));
    EXPECT_EQ(handler.unmountPackage(marked), kResultOk);
    EXPECT_FALSE(VirtualFileSystem::instance().fileExists(Url(String("package://id.marked/docs/a.txt"))));
    marked->release();
}

TEST_F(PackageHandlerTest, CreatingAFolderPackageWritesItsMarkerOrLeavesNothing)
{
    writeFile(root / "Clash.data", "a file where the data folder goes");
    writeFile(root / "Taken", "a file where the folder goes");
    struct Case {
        const char* name;
        std::int32_t type;
        bool made;
        const char* dataFolder;
    };
    const Case cases[] = {
        {"Made.package", kUrlFile, true, "Made.data"},
        {"Plain", kUrlFolder, true, "Plain"},
        {"Clash.package", kUrlFile, false, nullptr},
        {"Taken", kUrlFolder, false, nullptr},
    };
    for (const Case& c : cases) {
        Object* made =
            PackageHandler::instance().createPackage(nativeUrl(root / c.name, c.type), kClassIdFolderPackage);
        auto* package = dynamic_cast<FolderPackage*>(made);
        ASSERT_NE(package, nullptr) << c.name;
        EXPECT_FALSE(package->isOpen()) << c.name;
        ASSERT_EQ(package->create(0), c.made) << c.name;
        EXPECT_EQ(package->isOpen(), c.made) << c.name;
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(root / c.dataFolder)) << c.name;
            EXPECT_TRUE(package->dataFolder().isEqualUrl(nativeUrl(root / c.dataFolder, kUrlFolder), true));
            // Files written through the package land in its data folder.
            Url note;
            note.setPath(String("note.txt"), kUrlFile);
            IStream* stream = package->getRootFileSystem()->openStream(note, kOpenCreate | kOpenWrite, nullptr);
            ASSERT_NE(stream, nullptr) << c.name;
            EXPECT_EQ(stream->write("note", 4), 4);
            stream->release();
            EXPECT_TRUE(fs::exists(root / c.dataFolder / "note.txt")) << c.name;
        } else if (c.type == kUrlFile) {
            EXPECT_FALSE(fs::exists(root / c.name)) << c.name;
        }
        EXPECT_FALSE(package->create(0)) << c.name;
        package->release();
    }
    // The marker reads back, and its package opens on the data folder again.
    IStream* marker =
        VirtualFileSystem::instance().openStream(nativeUrl(root / "Made.package", kUrlFile), kOpenRead, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(readFolderPackageMarker(*marker));
    marker->release();
    Object* reopened = PackageHandler::instance().openAnyPackage(nativeUrl(root / "Made.package", kUrlFile));
    ASSERT_NE(reopened, nullptr);
    reopened->release();
}

// A new, empty archive of the class, written once and closed; null when any step fails.
Object* writtenArchive(const fs::path& file, const ClassId& classId)
{
    Object* archive = PackageHandler::instance().createPackage(nativeUrl(file, kUrlFile), classId);
    IFileResource* resource = nullptr;
    if (archive == nullptr ||
        archive->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk)
        return archive;
    resource->release();
    Variant flushed;
    auto* flush = new Message("flush");
    const bool written = resource->create(0) && archive->invokeMethod(flushed, *flush) && flushed.isTrue();
    flush->release();
    if (!written || !resource->close()) {
        archive->release();
        return nullptr;
    }
    return archive;
}

IFileResource* resourceOf(Object* package)
{
    IFileResource* resource = nullptr;
    if (package == nullptr ||
        package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk)
        return nullptr;
    resource->release();
    return resource;
}

TEST_F(PackageHandlerTest, PackagesCountTheirOpensAndKeepTheirFilesWhileOpen)
{
    Object* package = writtenArchive(root / "made.package", kClassIdPackageFile);
    Object* zip = writtenArchive(root / "made.zip", kClassIdZipFile);
    ASSERT_NE(package, nullptr);
    ASSERT_NE(zip, nullptr);
    auto* folder = new FolderPackage(nativeUrl(root / "Made.package", kUrlFile));
    ASSERT_TRUE(folder->create(0));
    ASSERT_TRUE(folder->close());

    struct Case {
        Object* package;
        IFileResource* resource;
        fs::path file;
    };
    const Case cases[] = {
        {package, resourceOf(package), root / "made.package"},
        {zip, resourceOf(zip), root / "made.zip"},
        {folder, folder, root / "Made.package"},
    };
    for (const Case& c : cases) {
        const std::string name = c.package->getMetaClass().className;
        EXPECT_TRUE(hasAncestor(c.package->getMetaClass(), "FileResource")) << name;
        EXPECT_FALSE(c.resource->isOpen()) << name;
        EXPECT_TRUE(c.resource->exists()) << name;
        ASSERT_TRUE(c.resource->open(0)) << name;
        ASSERT_TRUE(c.resource->open(0)) << name;
        EXPECT_FALSE(c.resource->setUrl(nativeUrl(root / "other.package", kUrlFile))) << name;
        EXPECT_FALSE(c.resource->remove(0)) << name;
        EXPECT_TRUE(c.resource->close()) << name;
        EXPECT_TRUE(c.resource->isOpen()) << name;
        EXPECT_NE(c.resource->getRootFileSystem(), nullptr) << name;
        EXPECT_TRUE(c.resource->close()) << name;
        EXPECT_FALSE(c.resource->isOpen()) << name;
        EXPECT_TRUE(fs::exists(c.file)) << name;
        EXPECT_TRUE(c.resource->remove(0)) << name;
        EXPECT_FALSE(fs::exists(c.file)) << name;
        EXPECT_FALSE(c.resource->exists()) << name;
        EXPECT_FALSE(c.resource->open(0)) << name;
        EXPECT_TRUE(c.resource->setUrl(nativeUrl(root / "other.package", kUrlFile))) << name;
    }
    package->release();
    zip->release();
    folder->release();
}

}  // namespace package_handler_test
