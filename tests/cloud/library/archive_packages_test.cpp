// Package files and zip files made by the class registry, opened, written
// and mounted through the package handler.
#include "cloud/base/container.h"
#include "cloud/class_registrations.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/url.h"
#include "cloud/packages/zip_file.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/virtual_file_system.h"
#include "tests/cloud/cloud_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace archive_packages_test {

using namespace Zyn;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The result is a copy, made before the local CString and its buffer are gone.
std::string utf8(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingUtf8);
    return bytes.chars();
}

// The caller says whether the path is a folder; a file is assumed otherwise.
Url nativeUrl(const fs::path& path, std::int32_t type = kUrlFile)
{
    Url url;
    url.fromPosixPath(path.c_str(), type);
    return url;
}

// A url relative to an archive's root.
Url relative(const char* path, std::int32_t type = kUrlFile)
{
    Url url;
    url.setPath(String(path), type);
    return url;
}

// The whole stream, released; "<none>" for no stream.
std::string drain(IStream* stream)
{
    // Keeps a stream that could not be opened apart from an empty one, which gives "".
    if (stream == nullptr)
        return "<none>";
    std::string text;
    char buffer[4096];
    std::int32_t got = 0;
    // Ends on zero and on a negative result alike, so a failed read shows up as text that is too
    // short.
    while ((got = stream->read(buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    // Takes over the caller's reference: the stream must not be used after this call.
    stream->release();
    return text;
}

std::string readThrough(IFileSystem& files, const char* url)
{
    return drain(files.openStream(Url(String(url)), kOpenRead | kOpenShareRead, nullptr));
}

// The names below a folder url, folders with a trailing "/".
std::set<std::string> listing(IFileSystem& files, const char* folder, std::int32_t mode = kIterateAll)
{
    // A set makes the comparison independent of the order in which the iterator gives the entries.
    // It also merges names that come twice, so a repeated entry would go unnoticed.
    std::set<std::string> names;
    // A text with "://" is taken as a full url for the virtual file system, anything else as a
    // path from an archive's root, with "" for the root itself.
    const Url url = std::string(folder).find("://") != std::string::npos ? Url(String(folder), kUrlFolder)
                                                                         : relative(folder, kUrlFolder);
    IUnknownIterator* entries = files.newIterator(url, mode);
    if (entries == nullptr)
        return {"<none>"};
    // The items are not released here; only the IUrl reference gained from the query is.
    while (IUnknown* item = entries->nextUnknown()) {
        IUrl* url = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk) {
            String name;
            url->getName(name, true);
            names.insert(utf8(name) + (url->getType() == kUrlFolder ? "/" : ""));
            url->release();
        }
    }
    entries->release();
    return names;
}

// The query adds a reference that is given back at once, so the pointer lives only as long as the
// package does. Callers must neither release it nor use it after their last release of the
// package. A null package or one without the interface gives null.
IFileResource* resourceOf(Object* package)
{
    IFileResource* resource = nullptr;
    if (package == nullptr ||
        package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk)
        return nullptr;
    resource->release();  // borrowed from the package
    return resource;
}

// Gives each test an empty folder of its own and clears the mounts afterwards. The tests share the
// PackageHandler and VirtualFileSystem singletons, so a mount left behind would be seen by the
// next test.
class ArchivePackagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before each test, so several times in one process when the whole suite runs.
        Korvanta::loadCloudLibrary();
        // The process id keeps test runs that go on at the same time apart. A folder left by an
        // earlier process with the same id is removed first.
        m_folder = fs::path(::testing::TempDir()) / ("archive_packages_test_" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // Unmounts before the folder is deleted. Some tests end with a package still mounted and
        // count on this.
        PackageHandler::instance().unmountAll();
        fs::remove_all(m_folder);
    }

    // docs/a.txt, docs/deep/b.txt and a hidden top.txt, written by the format given.
    template <typename Archive>
    fs::path makeArchive(const char* name, bool compressed)
    {
        const fs::path file = m_folder / name;
        // The archive is local, so it is gone when the path is returned and the tests open the
        // finished file afresh.
        Archive archive;
        EXPECT_TRUE(archive.create(file));
        // Comes before the items are added, so that it is in force for them.
        archive.setCompressed(compressed);
        // 3000 equal bytes shrink well, so the stored size and the real size differ clearly in the
        // compressed form.
        const std::string a(3000, 'a');
        archive.addData(String("docs/a.txt"), Bytes(a.begin(), a.end()));
        archive.addData(String("docs/deep/b.txt"), Bytes{'b'});
        // The flags are passed as one value, so the compressed bit is given again beside the
        // hidden one.
        archive.addData(String("top.txt"), Bytes{'t'})->setFlags(kItemHidden | (compressed ? kItemCompressed : 0));
        EXPECT_TRUE(archive.flush());
        return file;
    }

    fs::path m_folder;
};

// Runs the same checks over both formats, stored and compressed, to show that a mounted archive
// behaves alike whatever its form. Each pass goes from opening to mounting, reading, unmounting
// and release.
TEST_F(ArchivePackagesTest, HandlerOpensPackageAndZipFilesByClassAndMountsThem)
{
    struct Case {
        fs::path file;
        const char* className;
    };
    const Case cases[] = {
        {makeArchive<PackageFile>("plain.package", false), "PackageFile"},
        {makeArchive<PackageFile>("packed.package", true), "PackageFile"},
        {makeArchive<ZipFile>("deflated.zip", true), "ZipFile"},
        // Tried as a package file first, then as a zip file.
        {makeArchive<ZipFile>("zip-named.package", false), "ZipFile"},
    };
    PackageHandler& handler = PackageHandler::instance();
    IFileSystem& files = VirtualFileSystem::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_TRUE(handler.isPackage(nativeUrl(c.file)));
        Object* package = handler.openAnyPackage(nativeUrl(c.file));
        ASSERT_NE(package, nullptr);
        // The class is found from the contents: "zip-named.package" has the name of a package file
        // but opens as a ZipFile.
        EXPECT_STREQ(package->getMetaClass().className, c.className);
        IFileResource* resource = resourceOf(package);
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->isOpen());
        EXPECT_TRUE(resource->getUrl().isEqualUrl(nativeUrl(c.file), false));
        // Each pass mounts under the same name "arch", which is why the package has to be
        // unmounted before the next one.
        ASSERT_EQ(handler.mountPackage(package, String("arch"), 0), kResultOk);
        EXPECT_TRUE(handler.isMountedLocation(nativeUrl(c.file)));

        EXPECT_EQ(readThrough(files, "package://arch/docs/a.txt"), std::string(3000, 'a'));
        EXPECT_EQ(readThrough(files, "package://arch/docs/deep/b.txt"), "b");
        EXPECT_EQ(readThrough(files, "package://arch/docs/missing.txt"), "<none>");
        // top.txt exists at the root, but a path that reaches it through ".." is not resolved.
        EXPECT_EQ(readThrough(files, "package://arch/docs/../top.txt"), "<none>");
        EXPECT_TRUE(files.fileExists(Url(String("package://arch/docs/a.txt"))));
        EXPECT_TRUE(files.fileExists(Url(String("package://arch/docs/deep"), kUrlFolder)));
        // "docs" is a folder, and this url asks for a file: the type of the url is part of the
        // question.
        EXPECT_FALSE(files.fileExists(Url(String("package://arch/docs"))));
        EXPECT_EQ(listing(files, "package://arch/docs"), (std::set<std::string>{"a.txt", "deep/"}));
        EXPECT_EQ(listing(files, "package://arch/", kIterateFiles), (std::set<std::string>{"top.txt"}));
        EXPECT_EQ(listing(files, "package://arch/", kIterateFiles | kIterateSkipHidden), (std::set<std::string>{}));
        EXPECT_TRUE(files.isHiddenFile(Url(String("package://arch/top.txt"))));
        EXPECT_FALSE(files.isHiddenFile(Url(String("package://arch/docs/a.txt"))));
        FileInfo info;
        ASSERT_TRUE(files.getFileInfo(info, Url(String("package://arch/docs/a.txt"))));
        // The unpacked size, for the compressed archives too.
        EXPECT_EQ(info.size, 3000);
        EXPECT_FALSE(files.getFileInfo(info, Url(String("package://arch/docs/gone.txt"))));
        // A read archive refuses writes through the file system.
        EXPECT_TRUE(files.isWriteProtected(Url(String("package://arch/docs/a.txt"))));
        EXPECT_EQ(
            files.openStream(Url(String("package://arch/new.txt")), kOpenCreate | kOpenWrite | kOpenRead, nullptr),
            nullptr);

        // An open item stream is counted and outlives the unmount.
        IStream* open = files.openStream(Url(String("package://arch/docs/deep/b.txt")), kOpenRead, nullptr);
        ASSERT_NE(open, nullptr);
        // The streams read above were all released by drain, so only this one is counted.
        EXPECT_EQ(resource->countOpenStreams(), 1);
        // The test still holds its own reference to the package, so resource stays valid after the
        // unmount.
        EXPECT_EQ(handler.unmountPackage(package), kResultOk);
        EXPECT_EQ(readThrough(files, "package://arch/docs/a.txt"), "<none>");
        EXPECT_EQ(drain(open), "b");
        EXPECT_EQ(resource->countOpenStreams(), 0);
        // A stream still open when its archive goes reads on.
        IStream* last = resource->getRootFileSystem()->openStream(relative("docs/a.txt"), kOpenRead, nullptr);
        package->release();
        EXPECT_EQ(drain(last), std::string(3000, 'a'));
    }
}

// Opens archives whose bytes come from another mounted package instead of a native file. The outer
// folder must be mounted first, since the inner urls are resolved through it.
TEST_F(ArchivePackagesTest, ArchiveInsideAMountedPackageOpensThroughTheFileSystem)
{
    // outer/ is a folder package holding a zip file and a package file.
    const fs::path outer = m_folder / "outer";
    fs::create_directories(outer);
    // This file marks the folder as a package and gives its identifier.
    cloud_test::writeFile(outer / "metainfo.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MetaInformation Package:ID=\"outer\"/>\n");
    // The archives are built in the test folder and moved afterwards, so the outer folder receives
    // finished files only.
    fs::rename(makeArchive<ZipFile>("inner.zip", true), outer / "inner.zip");
    fs::rename(makeArchive<PackageFile>("inner.package", true), outer / "inner.package");
    PackageHandler& handler = PackageHandler::instance();
    FolderPackage* folder = handler.openPackage(nativeUrl(outer, kUrlFolder));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(handler.mountPackage(folder, String("outer"), 0), kResultOk);
    for (const char* name : {"package://outer/inner.zip", "package://outer/inner.package"}) {
        SCOPED_TRACE(name);
        // The archive is opened anew for each setting, and the option is set before its first
        // stream is opened.
        for (const bool threadSafe : {false, true}) {
            Object* package = handler.openAnyPackage(Url(String(name)));
            ASSERT_NE(package, nullptr);
            // The cast is not checked at run time. It holds because both names open as a ZipFile
            // or a PackageFile, which are FileArchives; a FolderPackage must not be cast this way.
            auto& archive = *static_cast<FileArchive*>(package);
            ASSERT_EQ(archive.setOption("threadsafe", threadSafe ? 1.0 : 0.0), kResultOk);
            IFileSystem& view = *archive.getRootFileSystem();
            EXPECT_EQ(drain(view.openStream(relative("docs/a.txt"), kOpenRead, nullptr)), std::string(3000, 'a'));
            EXPECT_EQ(drain(view.openStream(relative("docs/deep/b.txt"), kOpenRead, nullptr)), "b");
            // Read-only, and no flush writes it.
            EXPECT_TRUE(view.isWriteProtected(relative("docs/a.txt")));
            EXPECT_FALSE(archive.flush());
            EXPECT_FALSE(archive.create(0));
            package->release();
        }
    }
    // A missing file inside a mounted package gives null, just like a missing native one.
    EXPECT_EQ(handler.openAnyPackage(Url(String("package://outer/missing.zip"))), nullptr);
    // Gives back the test's reference only; the mount itself is left to TearDown.
    folder->release();
}

// A marker file's bytes: its mark, the fixed text in UTF-16 units of that
// byte order and a zero unit.
std::string markerBytes(bool bigEndian, const std::string& text)
{
    // FE FF announces the high byte first, FF FE the low byte first.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Adding '\0' yields the closing zero unit. 'P' becomes 00 50 in big-endian order and 50 00 in
    // little-endian order. The high byte is always zero, so the text has to be ASCII.
    for (const char c : text + '\0') {
        bytes.push_back(bigEndian ? '\0' : c);
        bytes.push_back(bigEndian ? c : '\0');
    }
    return bytes;
}

// A small marker file stands in for a package whose data lies in a folder beside it:
// "Strings.package" leads to "Strings.data". Both byte orders of the marker must open.
TEST_F(ArchivePackagesTest, MarkerFileOpensTheFolderFormOnItsDataFolder)
{
    // The braces are part of the fixed text and are not filled in; the folder's name comes from
    // the name of the marker file.
    const std::string text = "Package data is located in \"{Package-name}.data\" folder!";
    fs::create_directories(m_folder / "Strings.data" / "docs");
    cloud_test::writeFile(m_folder / "Strings.data" / "docs" / "a.txt", "in the folder");
    PackageHandler& handler = PackageHandler::instance();
    for (const bool bigEndian : {false, true}) {
        // Overwrites the marker of the previous pass, whose package has been unmounted and
        // released by then.
        cloud_test::writeFile(m_folder / "Strings.package", markerBytes(bigEndian, text));
        Object* package = handler.openAnyPackage(nativeUrl(m_folder / "Strings.package"));
        ASSERT_NE(package, nullptr) << bigEndian;
        EXPECT_STREQ(package->getMetaClass().className, "FolderPackage");
        ASSERT_EQ(handler.mountPackage(package, String("strings"), 0), kResultOk);
        EXPECT_EQ(readThrough(VirtualFileSystem::instance(), "package://strings/docs/a.txt"), "in the folder");
        EXPECT_EQ(handler.unmountPackage(package), kResultOk);
        package->release();
        // With an empty class identifier an existing marker file leads to the folder form. The
        // same call for a "new.package" that does not exist gives a PackageFile, as
        // CreatePackageMakesTheClassOfItsIdentifier shows.
        Object* made = handler.createPackage(nativeUrl(m_folder / "Strings.package"), ClassId{});
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getMetaClass().className, "FolderPackage");
        made->release();
    }
    // A folder package counts the streams it opened, and each holds it.
    Object* held = handler.openAnyPackage(nativeUrl(m_folder / "Strings.package"));
    ASSERT_NE(held, nullptr);
    IFileResource* resource = resourceOf(held);
    IStream* first = resource->getRootFileSystem()->openStream(relative("docs/a.txt"), kOpenRead, nullptr);
    IStream* second = resource->getRootFileSystem()->openStream(relative("docs/a.txt"), kOpenRead, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(resource->countOpenStreams(), 2);
    EXPECT_EQ(drain(first), "in the folder");
    // Draining the first stream released it, which takes the count from 2 to 1.
    EXPECT_EQ(resource->countOpenStreams(), 1);
    // From here on resource must not be used; the second stream alone has to keep the folder
    // package readable.
    held->release();
    EXPECT_EQ(drain(second), "in the folder");
    // Another text, or a marker whose data folder is missing: no package.
    cloud_test::writeFile(m_folder / "Other.package", markerBytes(false, text + " "));
    EXPECT_EQ(handler.openAnyPackage(nativeUrl(m_folder / "Other.package")), nullptr);
    cloud_test::writeFile(m_folder / "Lost.package", markerBytes(false, text));
    EXPECT_EQ(handler.openAnyPackage(nativeUrl(m_folder / "Lost.package")), nullptr);
}

// Opens both formats from bytes in memory, with and without a class identifier. The stream is
// handed over in the middle of its data, so opening must not depend on its position.
TEST_F(ArchivePackagesTest, HandlerReadsPackagesFromAStream)
{
    // Returns a stream the caller owns and has to release.
    auto memoryOf = [](const std::string& bytes) {
        auto* memory = new MemoryStream;
        EXPECT_EQ(memory->write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
                  static_cast<std::int32_t>(bytes.size()));
        memory->seek(12, kSeekSet);  // read from the start whatever the position
        return memory;
    };
    const std::string zip = cloud_test::readFile(makeArchive<ZipFile>("s.zip", true));
    const std::string pack = cloud_test::readFile(makeArchive<PackageFile>("s.package", true));
    struct Case {
        const std::string* bytes;
        ClassId classId;
        const char* className;
    };
    // The empty identifier tries both forms. The zip identifier does not shut out the package form
    // either, so package bytes asked for as a zip open as a PackageFile; the reverse is refused.
    const Case cases[] = {
        {&zip, ClassId{}, "ZipFile"},
        {&zip, kClassIdZipFile, "ZipFile"},
        {&pack, ClassId{}, "PackageFile"},
        {&pack, kClassIdZipFile, "PackageFile"},
        {&pack, kClassIdPackageFile, "PackageFile"},
        // Asked for a package file, a zip is not tried.
        {&zip, kClassIdPackageFile, nullptr},
    };
    for (const Case& c : cases) {
        MemoryStream* memory = memoryOf(*c.bytes);
        Object* package = PackageHandler::instance().openPackage(*memory, c.classId);
        // Released before anything is read, so the package needs its own reference to the stream
        // for the reads below.
        memory->release();
        if (c.className == nullptr) {
            EXPECT_EQ(package, nullptr);
            continue;
        }
        ASSERT_NE(package, nullptr) << c.className;
        EXPECT_STREQ(package->getMetaClass().className, c.className);
        auto& archive = *static_cast<FileArchive*>(package);
        // The option is switched on the same open archive here, between two complete reads.
        for (const double threadSafe : {0.0, 1.0}) {
            archive.setOption("threadsafe", threadSafe);
            EXPECT_EQ(drain(archive.getRootFileSystem()->openStream(relative("docs/a.txt"), kOpenRead, nullptr)),
                      std::string(3000, 'a'));
        }
        // An archive opened from a stream is for reading, so a flush is refused.
        EXPECT_FALSE(archive.flush());
        package->release();
    }
    MemoryStream* garbage = memoryOf(std::string(200, 'x'));
    EXPECT_EQ(PackageHandler::instance().openPackage(*garbage, ClassId{}), nullptr);
    // An archive with a url is opened by its url, not a stream.
    PackageFile named;
    ASSERT_TRUE(named.setUrl(nativeUrl(m_folder / "s.package")));
    EXPECT_FALSE(named.openOnStream(*garbage));
    garbage->release();
}

// Follows one stream through its life: a package is made on it, flushed twice with different
// contents, closed, and opened again from the same stream. Both kinds of stream and both formats
// are combined, which makes four passes.
TEST_F(ArchivePackagesTest, PackageCreatedOnAStreamIsWrittenIntoItByEachFlush)
{
    // The stream a test writes into: a memory stream, or a native file
    // opened for reading and writing.
    struct Target {
        const char* name;
        bool native;
    };
    for (const Target& target : {Target{"memory", false}, Target{"native", true}}) {
        for (const ClassId& classId : {kClassIdPackageFile, kClassIdZipFile}) {
            SCOPED_TRACE(std::string(target.name) + (classId == kClassIdZipFile ? " zip" : " package"));
            IStream* stream = nullptr;
            if (target.native) {
                const fs::path file = m_folder / "target.bin";
                // The open below does not ask for creation, so the file has to exist. Writing it
                // empty also drops what the previous pass left.
                cloud_test::writeFile(file, "");
                stream = VirtualFileSystem::instance().openStream(nativeUrl(file), kOpenRead | kOpenWrite, nullptr);
            } else {
                stream = new MemoryStream;
            }
            ASSERT_NE(stream, nullptr);
            Object* package = PackageHandler::instance().createPackage(*stream, classId);
            ASSERT_NE(package, nullptr);
            EXPECT_STREQ(package->getMetaClass().className, classId == kClassIdZipFile ? "ZipFile" : "PackageFile");
            auto& archive = *static_cast<FileArchive*>(package);
            IFileResource& resource = *resourceOf(package);
            // A package made on a stream is open at once. One made for a url has no root file
            // system until create is called.
            EXPECT_TRUE(resource.isOpen());
            // Bound to the stream: no second binding, no url.
            EXPECT_FALSE(resource.createOnStream(*stream));
            EXPECT_FALSE(resource.setUrl(nativeUrl(m_folder / "other.package")));
            IFileSystem& view = *resource.getRootFileSystem();
            IStream* out = view.openStream(relative("docs/a.txt"), kOpenCreate | kOpenWrite, nullptr);
            ASSERT_NE(out, nullptr);
            const std::string big(5000, 'q');
            EXPECT_EQ(out->write(big.data(), 5000), 5000);
            // The item's stream is released before the flush, so its 5000 bytes are complete when
            // the archive is written.
            out->release();
            ASSERT_TRUE(archive.flush());
            // Seeking to the end gives the stream's size. It also leaves the position there, so
            // the next flush has to go back to the start by itself.
            const std::int64_t first = stream->seek(0, kSeekEnd);
            // A second flush writes anew from the start; what the longer first one left goes.
            ASSERT_TRUE(view.removeFile(relative("docs/a.txt"), 0));
            archive.addData(String("b.txt"), Bytes{'b'});
            ASSERT_TRUE(archive.flush());
            const std::int64_t second = stream->seek(0, kSeekEnd);
            // With the 5000 bytes gone the archive is shorter. The stream must shrink with it,
            // because old bytes after the new end would still be counted here.
            EXPECT_LT(second, first);
            // Closing the archive leaves the stream usable: the test holds its own reference and
            // reads the result back from it.
            EXPECT_TRUE(resource.close());
            package->release();

            Object* read = PackageHandler::instance().openPackage(*stream, classId);
            ASSERT_NE(read, nullptr);
            IFileSystem& files = *resourceOf(read)->getRootFileSystem();
            EXPECT_EQ(drain(files.openStream(relative("b.txt"), kOpenRead, nullptr)), "b");
            // The removed file's folder stays, empty.
            EXPECT_EQ(listing(files, ""), (std::set<std::string>{"b.txt", "docs/"}));
            EXPECT_EQ(listing(files, "docs"), std::set<std::string>{});
            read->release();
            stream->release();
        }
    }
    // Only the two archive forms write into a stream; an archive with a url does not.
    auto* memory = new MemoryStream;
    // An empty identifier makes no package on a stream, whereas for a url it is settled from the
    // url, as the next test shows.
    for (const ClassId& classId : {kClassIdFolderPackage, ClassId{}})
        EXPECT_EQ(PackageHandler::instance().createPackage(*memory, classId), nullptr);
    PackageFile named;
    ASSERT_TRUE(named.setUrl(nativeUrl(m_folder / "named.package")));
    EXPECT_FALSE(named.createOnStream(*memory));
    // The refused calls have written nothing into the stream.
    EXPECT_EQ(memory->getSize(), 0);
    memory->release();
}

TEST_F(ArchivePackagesTest, CreatePackageMakesTheClassOfItsIdentifier)
{
    const fs::path file = m_folder / "new.package";
    struct Case {
        Url url;
        ClassId classId;
        const char* className;
    };
    // A given identifier decides over the file's name, so "new.package" can become a ZipFile. With
    // an empty one the url decides: a folder or a "metainfo.xml" gives a FolderPackage, another
    // file a PackageFile. An identifier that belongs to no package class gives null.
    const Case cases[] = {
        {nativeUrl(file), kClassIdPackageFile, "PackageFile"},
        {nativeUrl(file), kClassIdZipFile, "ZipFile"},
        {nativeUrl(m_folder, kUrlFolder), kClassIdFolderPackage, "FolderPackage"},
        {nativeUrl(m_folder, kUrlFolder), ClassId{}, "FolderPackage"},
        {nativeUrl(m_folder / "metainfo.xml"), ClassId{}, "FolderPackage"},
        {nativeUrl(file), ClassId{}, "PackageFile"},
        {nativeUrl(file), iidFromText("{00000000-0000-0000-0000-000000000001}"), nullptr},
    };
    for (const Case& c : cases) {
        Object* package = PackageHandler::instance().createPackage(c.url, c.classId);
        if (c.className == nullptr) {
            EXPECT_EQ(package, nullptr);
            continue;
        }
        ASSERT_NE(package, nullptr) << c.className;
        EXPECT_STREQ(package->getMetaClass().className, c.className);
        package->release();
    }
    // Nothing is written by making a package.
    EXPECT_FALSE(fs::exists(file));
}

// Builds an archive through its file system view, flushes it, and opens the file again for
// reading. It shows what is visible before the flush, what reaches the file, and what a reopened
// archive refuses.
TEST_F(ArchivePackagesTest, CreatedArchiveIsWrittenThroughItsViewAndReadBack)
{
    for (const ClassId& classId : {kClassIdPackageFile, kClassIdZipFile}) {
        const fs::path file = m_folder / (classId == kClassIdZipFile ? "made.zip" : "made.package");
        {
            Object* package = PackageHandler::instance().createPackage(nativeUrl(file), classId);
            IFileResource* resource = resourceOf(package);
            ASSERT_NE(resource, nullptr);
            // There is no view before create; the pointer has to be fetched again afterwards.
            EXPECT_EQ(resource->getRootFileSystem(), nullptr);
            ASSERT_TRUE(resource->create(0));
            // Once created, the archive is tied to its url and takes no other.
            EXPECT_FALSE(resource->setUrl(nativeUrl(m_folder / "other")));
            IFileSystem& view = *resource->getRootFileSystem();
            EXPECT_FALSE(view.isWriteProtected(relative("x")));
            // An empty folder is an entry of its own and is expected again in the reopened
            // archive.
            EXPECT_TRUE(view.createFolder(relative("empty", kUrlFolder)));
            IStream* out = view.openStream(relative("docs/new.txt"), kOpenCreate | kOpenWrite | kOpenRead, nullptr);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->write("written", 7), 7);
            // The item counts as written once its stream is released; only then is its size asked
            // for.
            out->release();
            FileInfo info;
            ASSERT_TRUE(view.getFileInfo(info, relative("docs/new.txt")));
            EXPECT_EQ(info.size, 7);  // the temporary file's, before any flush
            // Names that leave the archive's root are refused.
            for (const char* path : {"../x.txt", "docs/../../x.txt", "C:x.txt"})
                EXPECT_EQ(view.openStream(relative(path), kOpenCreate | kOpenWrite, nullptr), nullptr) << path;
            // A removed file is still listed but no longer exists; writing it again revives it.
            IStream* gone = view.openStream(relative("gone.txt"), kOpenCreate | kOpenWrite, nullptr);
            ASSERT_NE(gone, nullptr);
            gone->release();
            EXPECT_TRUE(view.removeFile(relative("gone.txt"), 0));
            EXPECT_FALSE(view.fileExists(relative("gone.txt")));
            EXPECT_EQ(listing(view, ""), (std::set<std::string>{"docs/", "empty/", "gone.txt"}));
            // Nothing reaches the target before the flush.
            EXPECT_FALSE(fs::exists(file));
            // This step writes the target file. The removed "gone.txt" is left out, as the listing
            // of the reopened archive shows.
            ASSERT_TRUE(static_cast<FileArchive*>(package)->flush());
            EXPECT_TRUE(resource->close());
            package->release();
        }
        // Opened again through the handler, which gives a read-only archive, so createFolder and
        // removeFile on its view return false.
        Object* package = PackageHandler::instance().openAnyPackage(nativeUrl(file));
        ASSERT_NE(package, nullptr);
        IFileSystem& view = *resourceOf(package)->getRootFileSystem();
        EXPECT_EQ(drain(view.openStream(relative("docs/new.txt"), kOpenRead, nullptr)), "written");
        EXPECT_EQ(listing(view, ""), (std::set<std::string>{"docs/", "empty/"}));
        EXPECT_EQ(listing(view, "docs"), (std::set<std::string>{"new.txt"}));
        EXPECT_FALSE(view.createFolder(relative("more", kUrlFolder)));
        // Read-only: nothing is removed.
        EXPECT_FALSE(view.removeFile(relative("docs/new.txt"), 0));
        EXPECT_TRUE(view.fileExists(relative("docs/new.txt")));
        EXPECT_FALSE(fs::exists(m_folder / "x.txt"));
        package->release();
    }
}

// Damaged or foreign contents must give null, not a partly read package.
TEST_F(ArchivePackagesTest, UnreadableFilesOpenAsNoPackage)
{
    // A zip without its directory is read by the local-header scan, so only
    // the package form is cut here.
    const std::string bytes = cloud_test::readFile(makeArchive<PackageFile>("whole.package", true));
    struct Case {
        const char* name;
        std::string contents;
    };
    // The last three cases cut the same good package file at the half, 10 bytes before its end and
    // 64 bytes before its end. "no-trailer.zip" holds package bytes as well, despite its name.
    const Case cases[] = {
        {"empty.package", ""},
        {"text.zip", "not an archive at all"},
        {"truncated.package", bytes.substr(0, bytes.size() / 2)},
        {"cut-trailer.package", bytes.substr(0, bytes.size() - 10)},
        {"no-trailer.zip", bytes.substr(0, bytes.size() - 64)},
    };
    for (const Case& c : cases) {
        cloud_test::writeFile(m_folder / c.name, c.contents);
        EXPECT_EQ(PackageHandler::instance().openAnyPackage(nativeUrl(m_folder / c.name)), nullptr) << c.name;
    }
    EXPECT_EQ(PackageHandler::instance().openAnyPackage(nativeUrl(m_folder / "missing.zip")), nullptr);
}

// An entry whose name climbs out of the root is dropped, while the rest of the archive stays
// usable.
TEST_F(ArchivePackagesTest, ZipEntryLeavingItsFolderIsNotMounted)
{
    // Written as "xx/evil.txt" beside "docs/a.txt", then renamed "../evil.txt"
    // in the local and central headers (the names' CRC is not stored).
    const fs::path file = m_folder / "evil.zip";
    {
        // The inner scope ends the archive's life before its file is read and changed below.
        ZipFile archive;
        ASSERT_TRUE(archive.create(file));
        archive.addData(String("docs/a.txt"), Bytes{'a'});
        archive.addData(String("xx/evil.txt"), Bytes{'e'});
        ASSERT_TRUE(archive.flush());
    }
    std::string bytes = cloud_test::readFile(file);
    std::size_t renamed = 0;
    // "xx/" and "../" are both three bytes long, so the name lengths and offsets stored in the zip
    // stay right. The search goes on behind the replaced bytes.
    for (std::size_t at = bytes.find("xx/"); at != std::string::npos; at = bytes.find("xx/", at + 3)) {
        bytes.replace(at, 3, "../");
        ++renamed;
    }
    // Both the local and the central header must have been changed, otherwise the two names of the
    // entry would differ.
    ASSERT_GE(renamed, 2u);
    cloud_test::writeFile(file, bytes);

    Object* package = PackageHandler::instance().openAnyPackage(nativeUrl(file));
    // The package still opens; a single refused entry does not reject the whole archive.
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(PackageHandler::instance().mountPackage(package, String("evil"), 0), kResultOk);
    IFileSystem& files = VirtualFileSystem::instance();
    EXPECT_EQ(readThrough(files, "package://evil/docs/a.txt"), "a");
    // The entry appears neither under its file name nor as a ".." folder.
    EXPECT_EQ(listing(files, "package://evil/"), (std::set<std::string>{"docs/"}));
    EXPECT_EQ(readThrough(files, "package://evil/../evil.txt"), "<none>");
    // Nor has the entry been moved to the root with its ".." cut off.
    EXPECT_EQ(readThrough(files, "package://evil/evil.txt"), "<none>");
    package->release();
}

}  // namespace archive_packages_test
