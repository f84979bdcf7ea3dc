/*
 * Tests the file system over real files, and the registry that maps extensions to file types and
 * handlers. The fixture makes a temporary folder per test, installs the native file system as the
 * global one and puts the former one back at the end. Paths are turned into urls, acted on, and
 * the outcome is then checked on disk with plain file helpers. The registry is one shared object
 * that keeps its entries between tests, so its tests compare with the state they found, or
 * register what they need without relying on the result.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/stream.h"
#include "cloud/io/file.h"
#include "cloud/io/url.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/native_file_system.h"

#include "tests/cloud/cloud_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace native_file_system_test {

using namespace Zyn;
using cloud_test::exists;
using cloud_test::readFile;
using cloud_test::writeFile;

// Appends up to the first null unit, so a text with an embedded null would be cut there.
String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

class NativeFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the generated name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/cloud-fs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The global file system is shared by the whole process, so the former one is remembered
        // and restored in TearDown().
        m_previous = getFileSystem();
        setFileSystem(&NativeFileSystem::instance());
    }
    void TearDown() override
    {
        setFileSystem(m_previous);
        // With an error code remove_all() does not throw, and a cleanup that fails is reported as
        // a test failure.
        std::error_code error;
        std::filesystem::remove_all(root, error);
        EXPECT_FALSE(error);
    }

    Url urlOf(const std::string& path, std::int32_t type = kUrlFile)
    {
        Url url;
        url.fromPosixPath(path.c_str(), type);
        return url;
    }

    std::vector<std::u16string> listed(const std::u16string& pattern, std::int32_t flags)
    {
        AutoPtr<IItemIterator> iterator(FileSystem::newObjectArray(urlOf(root, kUrlFolder), text(pattern), flags));
        std::vector<std::u16string> names;
        if (!iterator)
            return {u"<none>"};
        while (IUnknown* item = iterator->nextItem()) {
            String name;
            static_cast<IUrl*>(item)->getName(name, true);
            names.push_back(units(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    NativeFileSystem& fileSystem = NativeFileSystem::instance();
    std::string root;

private:
    IFileSystem* m_previous = nullptr;
};

TEST_F(NativeFileSystemTest, ListsFilesAndFoldersByFlagsAndPattern)
{
    writeFile(root + "/a.txt", "a");
    writeFile(root + "/B.TXT", "b");
    // This name contains a real question mark, while "axb" is what it would also match if the mark
    // were a wildcard.
    writeFile(root + "/a?b", "q");
    writeFile(root + "/axb", "x");
    ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
    using V = std::vector<std::u16string>;
    // Sorting goes by code unit: "B" comes before "a", and after the leading "a" the order is ".",
    // "?", "x".
    EXPECT_EQ(listed(u"", FileSystem::kListFiles), (V{u"B.TXT", u"a.txt", u"a?b", u"axb"}));
    EXPECT_EQ(listed(u"", FileSystem::kListFolders), (V{u"sub"}));
    EXPECT_TRUE(listed(u"", 0).empty());
    // The star is a wildcard and case is ignored, so "a.txt" is found too.
    EXPECT_EQ(listed(u"*.TXT", FileSystem::kListFiles), (V{u"B.TXT", u"a.txt"}));
    // The question mark is an ordinary character here, so "axb" is left out. The flag value 3 asks
    // for files and folders together.
    EXPECT_EQ(listed(u"a?b", 3), (V{u"a?b"}));
    EXPECT_EQ(listed(u"*{2,1}", 3), V{}) << "a bad wildcard falls back to a plain pattern";

    // The flag value 2 asks for folders alone, so the single subfolder is the first and last item.
    AutoPtr<IItemIterator> iterator(FileSystem::newObjectArray(urlOf(root, kUrlFolder), String(), 2));
    ASSERT_TRUE(iterator);
    auto* url = static_cast<IUrl*>(iterator->nextItem());
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->getType(), kUrlFolder);
    // The path of a folder url comes back without a trailing slash.
    EXPECT_EQ(Url(*url).getPosixPathString(), root + "/sub");
    EXPECT_EQ(iterator->nextItem(), nullptr);
    EXPECT_EQ(listed(u"", 3).size(), 5u);
}

TEST_F(NativeFileSystemTest, OpensStreamsForReadingAndWriting)
{
    const Url file = urlOf(root + "/data.bin");
    EXPECT_EQ(fileSystem.openStream(file, kOpenRead | kOpenShareRead, nullptr), nullptr) << "must exist";
    {
        // The stream lives in its own scope, so it is released before the file is looked up and
        // opened again.
        AutoPtr<IStream> stream(fileSystem.openStream(file, kOpenCreate | kOpenRead | kOpenWrite, nullptr));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->write("hello world", 11), 11);
        // Five bytes back from the end of eleven is position 6, where "world" begins.
        EXPECT_EQ(stream->seek(-5, kSeekEnd), 6);
        char buffer[8] = {};
        // Eight bytes are asked for but five are left. The buffer starts zeroed, so the text read
        // is null-terminated for the comparison.
        EXPECT_EQ(stream->read(buffer, 8), 5);
        EXPECT_STREQ(buffer, "world");
        EXPECT_TRUE(stream->isSeekable());
    }
    EXPECT_TRUE(fileSystem.fileExists(file));
    AutoPtr<IStream> reading(fileSystem.openStream(file, kOpenRead | kOpenShareRead, nullptr));
    ASSERT_TRUE(reading);
    // A stream opened for reading alone refuses the write with -1.
    EXPECT_EQ(reading->write("x", 1), -1);
    EXPECT_EQ(fileSystem.openStream(urlOf(root, kUrlFolder), kOpenRead, nullptr), nullptr);
    // The leading slash of the root is dropped because the url text already has one after the
    // host. The path is then that of the existing file, so the refusal can only come from the kind
    // of url.
    Url web(text(u"http://host/" + std::u16string(root.begin() + 1, root.end()) + u"/data.bin"));
    EXPECT_EQ(fileSystem.openStream(web, kOpenRead, nullptr), nullptr) << "only file urls";
    EXPECT_FALSE(fileSystem.fileExists(urlOf(root + "/missing")));
}

TEST_F(NativeFileSystemTest, RenamesOnlyToAPlainFreeName)
{
    writeFile(root + "/a.txt", "a");
    writeFile(root + "/b.txt", "b");
    ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
    const Url file = urlOf(root + "/a.txt");
    // These names would leave the folder, enter another one, be empty, or hit a file that exists.
    // After each refusal the source must still be in place, or the later rename to c.txt would
    // fail.
    for (const std::u16string bad : {u"../a.txt", u"sub/a.txt", u"..", u"", u"b.txt"})
        EXPECT_FALSE(fileSystem.renameFile(file, text(bad), 0)) << std::string(bad.begin(), bad.end());
    EXPECT_EQ(readFile(root + "/b.txt"), "b");
    EXPECT_TRUE(fileSystem.renameFile(file, text(u"c.txt"), 0));
    EXPECT_EQ(readFile(root + "/c.txt"), "a");
    EXPECT_FALSE(exists(root + "/a.txt"));
}

TEST_F(NativeFileSystemTest, CopiesMovesAndRemoves)
{
    writeFile(root + "/a.txt", "alpha");
    writeFile(root + "/old.txt", "old");
    // The destination is the first argument and the source the second, for copying as well as for
    // moving.
    EXPECT_TRUE(fileSystem.copyFile(urlOf(root + "/copy.txt"), urlOf(root + "/a.txt"), 0, nullptr));
    EXPECT_EQ(readFile(root + "/copy.txt"), "alpha");
    EXPECT_FALSE(fileSystem.copyFile(urlOf(root + "/x.txt"), urlOf(root + "/missing"), 0, nullptr));
    EXPECT_FALSE(exists(root + "/x.txt"));
    // The three entries are a.txt, old.txt and copy.txt. Counting them also catches a temporary
    // file under another name, which the check for x.txt would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 3) << "no partial copy is left";
    EXPECT_TRUE(fileSystem.moveFile(urlOf(root + "/old.txt"), urlOf(root + "/copy.txt"), 0, nullptr));
    EXPECT_EQ(readFile(root + "/old.txt"), "alpha") << "an existing destination is replaced";
    EXPECT_FALSE(exists(root + "/copy.txt"));

    // Goes through the static call instead of the file system object, so it needs the fixture's
    // global setting.
    EXPECT_TRUE(FileSystem::removeUrl(urlOf(root + "/a.txt"), 0));
    EXPECT_FALSE(exists(root + "/a.txt"));
}

TEST_F(NativeFileSystemTest, TrashKeepsWhatItTakesWithARecord)
{
    const char* previous = ::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, since setenv() may invalidate the pointer from
    // getenv().
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // The space in the name is there for the record, which must show it as %20, while the file in
    // the trash keeps the space.
    writeFile(root + "/a b.txt", "one");
    ASSERT_EQ(::mkdir((root + "/folder").c_str(), 0700), 0);
    EXPECT_TRUE(fileSystem.removeFile(urlOf(root + "/a b.txt"), kRemoveToTrash));
    // The same path is filled and removed again, so the trash has to hold two files that came from
    // one place.
    writeFile(root + "/a b.txt", "two");
    EXPECT_TRUE(fileSystem.removeFile(urlOf(root + "/a b.txt"), kRemoveToTrash));
    EXPECT_TRUE(fileSystem.removeFolder(urlOf(root + "/folder", kUrlFolder), kRemoveRecursive | kRemoveToTrash));
    // The environment is put back before the results are examined, because the trash folder's path
    // is known from the root alone.
    if (previous != nullptr)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    const std::string trash = root + "/data/Trash";
    EXPECT_FALSE(exists(root + "/a b.txt"));
    EXPECT_EQ(readFile(trash + "/files/a b.txt"), "one");
    EXPECT_EQ(readFile(trash + "/files/a b.txt.1"), "two") << "a second file of the name is kept apart";
    EXPECT_TRUE(exists(trash + "/files/folder"));
    // Each item under files has a partner under info, named after it with ".trashinfo" added,
    // which keeps the path it came from.
    const std::string record = readFile(trash + "/info/a b.txt.trashinfo");
    // The comparison stops after "DeletionDate=" because the time differs from run to run. Slashes
    // stay as they are in the encoded path.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + root + "/a%20b.txt\nDeletionDate=", 0), 0u) << record;
    EXPECT_TRUE(exists(trash + "/info/folder.trashinfo"));
}

TEST_F(NativeFileSystemTest, RecursiveRemovalDoesNotFollowLinks)
{
    // This folder lies beside the tree and can be reached from it only through the symbolic link,
    // so its file shows whether removal went through the link.
    const std::string outside = root + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    writeFile(outside + "/keep.txt", "keep");
    const std::string tree = root + "/tree";
    ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((tree + "/inner").c_str(), 0700), 0);
    writeFile(tree + "/inner/f.txt", "f");
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/link").c_str()), 0);

    // Without the recursive flag a filled folder is refused, and it must be left standing for the
    // recursive call that follows.
    EXPECT_FALSE(fileSystem.removeFolder(urlOf(tree, kUrlFolder), 0)) << "not empty";
    EXPECT_TRUE(fileSystem.removeFolder(urlOf(tree, kUrlFolder), kRemoveRecursive));
    EXPECT_FALSE(exists(tree));
    EXPECT_EQ(readFile(outside + "/keep.txt"), "keep");
}

TEST(FileTypeRegistry, RegistrationIgnoresCaseLookUpsDoNot)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    // Numbered types count from 1. Zero and 14 lie outside the table and give an empty type
    // instead of failing.
    EXPECT_EQ(units(registry.getFileType(1).extension), u"txt");
    const FileType xml = registry.getFileType(2);
    EXPECT_EQ(units(xml.extension), u"xml");
    EXPECT_EQ(units(xml.mimeType), u"text/xml");
    EXPECT_EQ(xml.macType, 0x54584554u) << "first character in the lowest byte";
    EXPECT_EQ(xml.macCreator, 0u);
    const FileType zip = registry.getFileType(10);
    EXPECT_EQ(units(zip.mimeType), u"application/zip");
    EXPECT_EQ(zip.macType, 0x0050495Au);
    EXPECT_TRUE(registry.getFileType(0).isEmpty());
    EXPECT_EQ(registry.getFileType(14).macType, 0u);
    EXPECT_TRUE(registry.getFileType(14).isEmpty());

    // The result is not checked because another test may have registered xml already in the shared
    // registry.
    registry.registerFileType(xml);
    // "XML" collides with the registered "xml", so registration compares without case, and the
    // differing MIME type does not make it a new entry.
    EXPECT_EQ(registry.registerFileType(FileType(text(u"XML"), text(u"text/other"))), kResultFileTypeExists);
    FileType found;
    EXPECT_FALSE(registry.findFileTypeByExtension(text(u"XML"), found)) << "look-ups compare exactly";
    // A url hands its extension in lower case.
    EXPECT_TRUE(registry.findFileTypeByUrl(Url(text(u"file:///a/b.XML")), found));
    ASSERT_TRUE(registry.findFileTypeByUrl(Url(text(u"file:///a/b.xml")), found));
    EXPECT_EQ(units(found.mimeType), u"text/xml");
    ASSERT_TRUE(registry.findFileTypeByMimeType(text(u"text/xml"), found));
    // An empty extension finds nothing.
    EXPECT_FALSE(registry.findFileTypeByExtension(String(), found));

    // A description set later shows in the numbered look-up.
    registry.registerFileType(FileType(text(u"pdf"), text(u"application/pdf")));
    // The entry is found despite the different case. Only the description is taken over, and
    // number 5 shows it as well.
    EXPECT_EQ(registry.updateFileType(FileType(text(u"PDF"), text(u"ignored"), text(u"PDF File"))), kResultOk);
    EXPECT_EQ(units(registry.getFileType(5).description), u"PDF File");
    ASSERT_TRUE(registry.findFileTypeByExtension(text(u"pdf"), found));
    EXPECT_EQ(units(found.mimeType), u"application/pdf") << "an update changes only the description";
    // Updating a type that is not registered fails.
    EXPECT_EQ(registry.updateFileType(FileType(text(u"nope"), text(u"x"))), kResultFailed);
    // Removal goes by extension without regard to case and ignores the MIME type, which is "x"
    // here. The second call fails because the entry is gone.
    EXPECT_EQ(registry.unregisterFileType(FileType(text(u"PDF"), text(u"x"))), kResultOk);
    EXPECT_EQ(registry.unregisterFileType(FileType(text(u"pdf"), text(u"x"))), kResultFailed);

    // The url asks the global registry for its type, so the shared one is installed for this
    // check. The getter returns a pointer to const, hence the cast when the former one is put
    // back.
    const IFileTypeLookup* previous = getFileTypeRegistry();
    setFileTypeRegistry(&registry);
    Url url(text(u"file:///doc.xml"));
    EXPECT_EQ(units(url.getFileType().mimeType), u"text/xml");
    setFileTypeRegistry(const_cast<IFileTypeLookup*>(previous));
}

// Counts openFile calls; answers a fixed state and location.
class FixedHandler final : public Unknown, public IFileHandler {
public:
    FixedHandler(bool opens, std::int32_t state) : m_opens(opens), m_state(state) {}
    // Offers no interfaces; the tests reach the object through its class alone.
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool openFile(const IUrl&) override
    {
        ++opened;
        // The call is counted before the fixed answer is given, so refused calls count as well.
        return m_opens;
    }
    std::int32_t getFileState(const IFileDescriptor&) override { return m_state; }
    bool getDefaultLocation(IUrl&, const IFileDescriptor&) override { return false; }
    int opened = 0;

private:
    bool m_opens;
    std::int32_t m_state;
};

// Records the urls an "openFile" message names.
class OpenRecorder final : public Object {
public:
    void notify(ISubject*, Message* message) override
    {
        // A null message or one with another name is passed over.
        if (message != nullptr && message->matches("openFile"))
            ++opened;
    }
    int opened = 0;
};

TEST_F(NativeFileSystemTest, HandlersAskedInTurnAndSimpleHandlersByExtension)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    FileDescriptor descriptor;
    descriptor.setFileName(text(u"notes.scv"));
    IFileHandler& combined = registry.getFileHandler();
    // Handlers may be present from elsewhere, so later counts are relative to this number, and the
    // answers of an empty registry are checked only when it really is empty.
    const std::int32_t before = registry.handlerCount();
    Url none;
    if (before == 0) {
        EXPECT_FALSE(combined.openFile(urlOf(root + "/x.scv")));
        EXPECT_EQ(combined.getFileState(descriptor), 0);
        EXPECT_FALSE(combined.getDefaultLocation(none, descriptor));
    }
    auto* refusing = new FixedHandler(false, 0);
    auto* taking = new FixedHandler(true, 2);
    // This extra reference, together with the one from creation, is why the refusing handler is
    // released twice at the end and the other one once.
    refusing->retain();
    registry.addHandler(refusing);
    // Adding the same handler again makes a second entry, so it is asked twice before the taking
    // one gets its turn.
    registry.addHandler(refusing);
    registry.addHandler(taking);
    EXPECT_TRUE(combined.openFile(urlOf(root + "/x.scv")));
    EXPECT_EQ(refusing->opened, 2) << "asked in turn until one takes it";
    // The state 0 from the refusing handler does not hide the 2 that the other one gives.
    EXPECT_EQ(combined.getFileState(descriptor), 2);
    registry.removeHandler(refusing);
    // Three entries were added and one removed, which leaves two. The second entry needs a removal
    // of its own.
    EXPECT_EQ(registry.handlerCount(), before + 2) << "a handler added twice is removed once";
    registry.removeHandler(refusing);
    registry.removeHandler(taking);
    EXPECT_EQ(registry.handlerCount(), before);
    refusing->release();
    refusing->release();
    taking->release();

    registry.registerFileType(FileType(text(u"scv"), text(u"application/x-test")));
    const IFileTypeLookup* previous = getFileTypeRegistry();
    setFileTypeRegistry(&registry);
    OpenRecorder observer;
    // The type is written in upper case while the file names use "scv", so these checks also cover
    // matching without case.
    const FileType type(text(u"SCV"), text(u"application/x-test"));
    SimpleFileHandler placeless(type, nullptr, &observer);
    EXPECT_EQ(placeless.getFileState(descriptor), kFileStateOwnType) << "never 3 without a location";
    EXPECT_FALSE(placeless.getDefaultLocation(none, descriptor));
    EXPECT_TRUE(placeless.openFile(urlOf(root + "/y.scv")));
    EXPECT_FALSE(placeless.openFile(urlOf(root + "/y.txt")));
    // Just the file with the handler's extension was passed on; y.txt was refused without a
    // message.
    EXPECT_EQ(observer.opened, 1);

    // The state "in place" depends on a file of that name existing in the handler's folder, so it
    // is created first.
    writeFile(root + "/notes.scv", "x");
    const Url folder = urlOf(root, kUrlFolder);
    SimpleFileHandler placed(type, &folder, nullptr);
    EXPECT_EQ(placed.getFileState(descriptor), kFileStateInPlace);
    EXPECT_FALSE(placed.openFile(urlOf(root + "/y.scv"))) << "no observer";
    Url location;
    ASSERT_TRUE(placed.getDefaultLocation(location, descriptor));
    EXPECT_EQ(Url(location).getPosixPathString(), root);
    FileDescriptor other;
    other.setFileName(text(u"a.txt"));
    // A foreign extension is reported as other, even though this handler has a location.
    EXPECT_EQ(placed.getFileState(other), kFileStateOther);

    EXPECT_EQ(registry.registerHandler(type, &folder, nullptr), kResultOk);
    // The handler is found by its extension without case, and the MIME type does not have to
    // match. Once removed, a second attempt fails.
    EXPECT_EQ(registry.unregisterHandler(FileType(text(u"scv"), text(u"x"))), kResultOk);
    EXPECT_EQ(registry.unregisterHandler(FileType(text(u"scv"), text(u"x"))), kResultFailed);
    setFileTypeRegistry(const_cast<IFileTypeLookup*>(previous));
}

TEST(FileTypeRegistry, ThreadsRegisterAndFindAtOnce)
{
    FileTypeRegistry& registry = FileTypeRegistry::instance();
    // Both threads look up an xml url, so the type must be registered before they start. If it
    // already is, the refusal does no harm.
    registry.registerFileType(registry.getFileType(2));
    auto work = [&registry](char16_t letter) {
        for (int i = 0; i < 200; ++i) {
            // The last letter runs from a to z, so 200 rounds use 26 extensions and 174 of the
            // registrations repeat an existing one. The look-up after each must succeed either
            // way.
            const std::u16string extension = std::u16string(u"t") + letter + static_cast<char16_t>(u'a' + i % 26);
            registry.registerFileType(FileType(text(extension), text(u"application/x-thread")));
            FileType found;
            EXPECT_TRUE(registry.findFileTypeByExtension(text(extension), found));
            EXPECT_TRUE(registry.findFileTypeByUrl(Url(text(u"file:///a/b.xml")), found));
        }
    };
    // Different middle letters keep the two sets of extensions apart, so the threads share the
    // registry but not its new entries.
    std::thread first(work, u'x');
    std::thread second(work, u'y');
    first.join();
    second.join();
    FileType found;
    // The extension ending in z is first registered in round 25. Finding one from each thread
    // after the joins shows that neither lost its entries to the other.
    EXPECT_TRUE(registry.findFileTypeByExtension(text(u"txz"), found));
    EXPECT_TRUE(registry.findFileTypeByExtension(text(u"tyz"), found));
}

}  // namespace native_file_system_test
