/*
 * Tests the file layer without touching a disk: small file systems answer from fixed data and
 * record what they were asked. Requests go from File, FileSystem, Url or FileUtilities to the file
 * system set with setFileSystem(), and the tests compare recorded calls, flags and resulting
 * paths. That file system is one global pointer, so the tests that replace it put the previous one
 * back before their own object dies. Descriptors and filters are tested directly, and the last
 * part copies between in-memory streams to see how the work is cut into chunks.
 */
#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/object_list.h"
#include "cloud/io/file.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace file_test {

using namespace Zyn;

// Passes a pointer without a length, so a zero unit inside the text would end it early.
String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

// Copies the viewed units, so the result may outlive the String, even a temporary one.
std::u16string units(const String& value)
{
    return std::u16string(value.view());
}

using cloud_test::narrow;

// Records the removals, renames and moves asked of it and lists a fixed folder.
class RecordingFileSystem final : public IFileSystem {
public:
    // The comma clears the output pointer first and then yields the failure code, so a caller
    // finds null and not a stale pointer.
    Result queryInterface(const Iid&, void** object) override { return *object = nullptr, kResultNoInterface; }
    // Nothing is counted: the object is a member of the fixture and lives as long as that does,
    // whatever callers retain or release.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl&, std::int32_t, IUnknown*) override { return nullptr; }
    bool fileExists(const IUrl& url) override { return units(url.getPath()) == u"there"; }
    bool removeFile(const IUrl&, std::int32_t flags) override
    {
        return calls.push_back("file " + std::to_string(flags)), true;
    }
    // Ignores the mode except for recording it and returns files and folders alike, so a listing
    // that shows one kind must have been filtered by the caller.
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override
    {
        calls.push_back("list " + std::to_string(mode));
        AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
        // The list takes over the URLs created below, which are added without being released here.
        list->setOwnsObjects(true);
        for (const auto& [name, type] : entries) {
            // Starts from a copy of the folder, so the entry's URL is the folder's path plus the
            // name, with the entry's own type.
            auto* url = new Url(folder);
            url->descend(text(name), type);
            list->add(url);
        }
        // The local pointer lets go of the list on return, so the iterator has to keep the list
        // alive by itself.
        return HoldingIterator::create(*list.get());
    }
    bool removeFolder(const IUrl&, std::int32_t flags) override
    {
        return calls.push_back("folder " + std::to_string(flags)), true;
    }
    bool renameFile(const IUrl&, const String& name, std::int32_t) override
    {
        return calls.push_back("rename " + narrow(name)), true;
    }
    // The destination comes first and the source second; the destination is what gets recorded.
    bool moveFile(const IUrl& to, const IUrl&, std::int32_t, IUnknown*) override
    {
        return calls.push_back("move " + narrow(to.getPath())), true;
    }
    bool copyFile(const IUrl& to, const IUrl&, std::int32_t, IUnknown*) override
    {
        return calls.push_back("copy " + narrow(to.getPath())), true;
    }
    bool isCaseSensitive() override { return true; }

    std::vector<std::pair<std::u16string, std::int32_t>> entries;
    std::vector<std::string> calls;
};

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = getFileSystem();
        setFileSystem(&fileSystem);
    }
    // Runs after a failed assertion too, and also covers the test that sets the file system to
    // null halfway.
    void TearDown() override { setFileSystem(m_previous); }

    std::vector<std::u16string> listed(const std::u16string& pattern, std::int32_t flags)
    {
        AutoPtr<IItemIterator> iterator(
            FileSystem::newObjectArray(Url(text(u"file:///f/"), kUrlDetect), text(pattern), flags));
        std::vector<std::u16string> names;
        // The marker keeps "no iterator at all" apart from an iterator that yields nothing, which
        // gives an empty vector.
        if (!iterator)
            return {u"<none>"};
        // The items are used as borrowed pointers and not released; they belong to the list behind
        // the iterator.
        while (IUnknown* item = iterator->nextItem()) {
            String name;
            static_cast<IUrl*>(item)->getName(name, true);
            names.push_back(units(name));
        }
        return names;
    }

    RecordingFileSystem fileSystem;

private:
    IFileSystem* m_previous = nullptr;
};

TEST(FileDescriptor, TitlesAndTypesFromTheName)
{
    struct Case {
        std::u16string name;
        std::u16string title;
        bool hasType;
        std::u16string extension;
    };
    // The last dot splits the name: "archive.tar.gz" gives "archive.tar" and "gz". A dot at the
    // very start still gives a type but leaves the title whole, and the extension keeps its case.
    const Case cases[] = {
        {u"archive.tar.gz", u"archive.tar", true, u"gz"},
        {u".profile", u".profile", true, u"profile"},
        {u"README", u"README", false, u""},
        {u"Notes.TXT", u"Notes", true, u"TXT"},
    };
    for (const Case& c : cases) {
        AutoPtr<FileDescriptor> descriptor(new FileDescriptor);
        descriptor->setFileName(text(c.name));
        String title;
        EXPECT_TRUE(descriptor->getTitle(title));
        EXPECT_EQ(units(title), c.title);
        FileType type;
        EXPECT_EQ(descriptor->getFileType(type), c.hasType) << narrow(text(c.name));
        EXPECT_EQ(units(type.extension), c.extension);
    }
}

TEST(FileDescriptor, UnsetSizeTimeAndMetaInformation)
{
    AutoPtr<FileDescriptor> descriptor(new FileDescriptor);
    // Starts at a value other than 0, so the later check for 0 proves that the getter wrote to it.
    std::int64_t size = 5;
    DateTime time;
    EXPECT_FALSE(descriptor->getFileSize(size));
    EXPECT_FALSE(descriptor->getFileTime(time));
    AutoPtr<Attributes> info(static_cast<Attributes*>(newAttributes()));
    EXPECT_FALSE(descriptor->getMetaInfo(*info.get()));

    // Zero is a known size, as for an empty file, and must not be taken for "not set".
    descriptor->setFileSize(0);
    EXPECT_TRUE(descriptor->getFileSize(size));
    EXPECT_EQ(size, 0);
    DateTime set;
    // With the other fields untouched, half a second alone still reads as no time set; one full
    // second below makes it valid.
    set.millisecond = 500;
    descriptor->setFileTime(set);
    EXPECT_FALSE(descriptor->getFileTime(time)) << "milliseconds do not count";
    set.second = 1;
    descriptor->setFileTime(set);
    EXPECT_TRUE(descriptor->getFileTime(time));
    EXPECT_EQ(time.second, 1);

    AutoPtr<Attributes> meta(static_cast<Attributes*>(newAttributes()));
    meta->setInt("pages", 3);
    descriptor->setMetaInfo(meta.get());
    AutoPtr<Object> copy(descriptor->clone());
    // The three references are the local pointer, the descriptor and its clone. A deep copy would
    // leave the count at two.
    EXPECT_EQ(meta->referenceCount(), 3) << "the copy shares the list";
    auto* copied = static_cast<FileDescriptor*>(copy.get());
    ASSERT_TRUE(copied->getMetaInfo(*info.get()));
    EXPECT_EQ(info->getInt("pages"), 3);
    EXPECT_TRUE(copied->getFileSize(size));
}

TEST(UrlFilter, WildcardsPlainPatternsAndFallback)
{
    const Url folder(text(u"file:///f/"), kUrlDetect);
    EXPECT_EQ(units(UrlFilter::wildcardExpression(text(u"*.TXT"))), u".*\\.TXT");
    // A question mark is no wildcard here and is escaped like the other special characters, while
    // the closing bracket passes through unescaped.
    EXPECT_EQ(units(UrlFilter::wildcardExpression(text(u"a?b]$(|^+[\\"))), u"a\\?b]\\$\\(\\|\\^\\+\\[\\\\");
    struct Case {
        std::u16string pattern;
        std::u16string name;
        bool wildcard;
        bool matches;
    };
    // A wildcard pattern need not reach the end of the name, so "*.TXT" also finds "a.txt.bak";
    // its dot is literal, so "atxt" fails. Without a star the pattern is searched as plain text:
    // "a?b" is found inside "xA?By" but not in "axb". Case is ignored in both forms, also for
    // accented letters.
    const Case cases[] = {
        {u"*.TXT", u"a.txt", true, true}, {u"*.TXT", u"a.txt.bak", true, true},
        {u"*.txt", u"atxt", true, false}, {u"*\u00e9*", u"caf\u00c9", true, true},
        {u"a?b", u"xA?By", false, true},  {u"a?b", u"axb", false, false},
        {u"*)", u"a)", true, true},       {u"*(*", u"a(b", true, true},
    };
    for (const Case& c : cases) {
        AutoPtr<UrlFilter> filter(UrlFilter::create(folder, text(c.pattern)));
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->isWildcard(), c.wildcard) << narrow(text(c.pattern));
        EXPECT_EQ(filter->matches(text(c.name)), c.matches) << narrow(text(c.pattern)) << " " << narrow(text(c.name));
        EXPECT_EQ(filter->getFlags(), 0);
        EXPECT_EQ(filter->getSetting(), 0);
    }
    // "{2,1}" is not escaped and does not compile: the raw pattern is matched plainly.
    AutoPtr<UrlFilter> broken(UrlFilter::create(folder, text(u"*{2,1}")));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->isWildcard());
    // In the plain fallback the star is an ordinary character, so the name must contain it.
    EXPECT_TRUE(broken->matches(text(u"x*{2,1}y")));
    EXPECT_FALSE(broken->matches(text(u"xy")));
    // With the whole name required, the x and y around the pattern now prevent the match that
    // succeeded above.
    broken->setFlags(kFilterCaseSensitive | kFilterWholeName);
    EXPECT_FALSE(broken->matches(text(u"x*{2,1}y")));
    EXPECT_TRUE(broken->matches(text(u"*{2,1}")));
}

TEST_F(FileSystemTest, ListingsFilterByKindAndName)
{
    fileSystem.entries = {{u"a.txt", kUrlFile}, {u"B.TXT", kUrlFile}, {u"sub", kUrlFolder}, {u"c.doc", kUrlFile}};
    // The names come back in the order of the entries, and case plays no part in the match.
    EXPECT_EQ(listed(u"*.TXT", FileSystem::kListFiles), (std::vector<std::u16string>{u"a.txt", u"B.TXT"}));
    EXPECT_EQ(listed(u"", FileSystem::kListFolders), (std::vector<std::u16string>{u"sub"}));
    EXPECT_EQ(listed(u"", FileSystem::kListFiles | FileSystem::kListFolders).size(), 4u);
    // An empty pattern lets any name through, but with neither kind requested nothing is left to
    // list.
    EXPECT_TRUE(listed(u"", 0).empty());
    // No star, so this is a plain search: "C." is found at the start of "c.doc" regardless of
    // case.
    EXPECT_EQ(listed(u"C.", FileSystem::kListFiles), (std::vector<std::u16string>{u"c.doc"}));
    // The first listing wanted files alone, yet the file system was asked with mode 3; the choice
    // of kind happens afterwards.
    EXPECT_EQ(fileSystem.calls.front(), "list 3");
    setFileSystem(nullptr);
    EXPECT_EQ(listed(u"", 3), (std::vector<std::u16string>{u"<none>"}));
}

// Fails the test if the method name is not known to the file, so callers need to check just the
// returned value.
Variant call(File& file, Message& message)
{
    Variant result;
    EXPECT_TRUE(file.invokeMethod(result, message));
    return result;
}

TEST_F(FileSystemTest, ScriptRemoveAsksForTheRightRemoval)
{
    // The trailing slash together with kUrlDetect makes this a folder, which decides between
    // removeFolder and removeFile.
    File folder(Url(text(u"file:///f/sub/"), kUrlDetect));
    File file(Url(text(u"file:///f/a.txt")));
    Message plain("remove");
    EXPECT_EQ(call(folder, plain).intValue(), 1);
    EXPECT_EQ(call(file, plain).intValue(), 1);
    Variant no;
    no.setInt(0);
    Variant yes;
    // A fraction must count as true. Cut down to an integer it would be 0, and the last removal
    // would arrive with flags 0 instead of 2.
    yes.setFloat(0.5);
    Message deleteNow("remove", no);
    call(folder, deleteNow);
    Message flat("remove", yes, no);
    call(folder, flat);
    // Both arguments default to true. The first contributes 2 and the second 1, so a folder
    // without arguments gets 3, a first argument of 0 leaves 1, and a second of 0 leaves 2. The
    // file gets 2, without the 1.
    EXPECT_EQ(fileSystem.calls, (std::vector<std::string>{"folder 3", "file 2", "folder 1", "folder 2"}));
}

TEST_F(FileSystemTest, ScriptExistsRenameMoveAndCopy)
{
    // The path "there" is the one name this file system reports as existing; that question is not
    // added to the recorded calls.
    File file(Url(text(u"file:///there")));
    Message exists("exists");
    EXPECT_EQ(call(file, exists).intValue(), 1);

    Variant name;
    const String newName = text(u"new.txt");
    name.setString(newName);
    Message rename("rename", name);
    EXPECT_EQ(call(file, rename).intValue(), 1);
    // After a successful rename the File itself points to the new name.
    EXPECT_EQ(units(file.url().getPath()), u"new.txt");

    // A move needs a URL object. Given text it returns 0, keeps the path, and never reaches the
    // file system, as the recorded calls show.
    Message moveToText("moveTo", name);
    EXPECT_EQ(call(file, moveToText).intValue(), 0);
    EXPECT_EQ(units(file.url().getPath()), u"new.txt");

    AutoPtr<Url> destination(new Url(text(u"file:///dest/x.txt")));
    Variant target;
    target.setObject(destination.get());
    Message copyTo("copyTo", target);
    EXPECT_EQ(call(file, copyTo).intValue(), 1);
    // Copying leaves the File at its source, whereas the successful move below takes it to the
    // destination.
    EXPECT_EQ(units(file.url().getPath()), u"new.txt");
    Message moveTo("moveTo", target);
    EXPECT_EQ(call(file, moveTo).intValue(), 1);
    EXPECT_EQ(units(file.url().getPath()), u"dest/x.txt");
    EXPECT_EQ(fileSystem.calls, (std::vector<std::string>{"rename new.txt", "copy dest/x.txt", "move dest/x.txt"}));

    Message unknown("explode");
    Variant result;
    // An unknown method is reported through the return value, unlike a known one that fails, which
    // returns true with a result of 0.
    EXPECT_FALSE(file.invokeMethod(result, unknown));
}

TEST(File, PathPropertyCopiesTheUrl)
{
    File file(Url(text(u"file:///a/b.txt")));
    Variant value;
    ASSERT_TRUE(file.getProperty(value, "path"));
    IUrl* url = nullptr;
    // The query hands out its own reference to the object inside the value, so url is released
    // below while value keeps that object.
    ASSERT_EQ(value.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
    EXPECT_EQ(units(url->getPath()), u"a/b.txt");
    url->setPath(text(u"changed"), kUrlFile);
    url->release();
    EXPECT_EQ(units(file.url().getPath()), u"a/b.txt");
    // The value still holds the edited URL, so setting it back is what carries "changed" into the
    // file.
    EXPECT_TRUE(file.setProperty("path", value));
    EXPECT_EQ(units(file.url().getPath()), u"changed");
    Variant number;
    number.setInt(4);
    // A value that is no URL is accepted all the same and empties the path; the return value tells
    // that the property is known, not that the value was usable.
    EXPECT_TRUE(file.setProperty("path", number));
    EXPECT_TRUE(file.url().isEmpty());
    EXPECT_FALSE(file.getProperty(value, "size"));
    // The temporary File is gone after this statement, so the clone must hold a URL of its own.
    AutoPtr<Object> copy(File(Url(text(u"file:///q"))).clone());
    EXPECT_EQ(units(static_cast<File*>(copy.get())->url().getPath()), u"q");
}

TEST_F(FileSystemTest, RemoveUrlPicksFileOrFolderRemoval)
{
    // Without an explicit type the URL counts as a file. The flags arrive unchanged in either
    // removal.
    EXPECT_TRUE(FileSystem::removeUrl(Url(text(u"file:///a")), 2));
    EXPECT_TRUE(FileSystem::removeUrl(Url(text(u"file:///a"), kUrlFolder), 1));
    EXPECT_EQ(fileSystem.calls, (std::vector<std::string>{"file 2", "folder 1"}));
}

// Knows which paths exist; counts the questions.
class ExistingNames final : public IFileSystem {
public:
    Result queryInterface(const Iid&, void** object) override { return *object = nullptr, kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl&, std::int32_t, IUnknown*) override { return nullptr; }
    bool fileExists(const IUrl& url) override
    {
        ++questions;
        const std::u16string path = units(url.getPath());
        // With the switch on, no name is ever free, which drives the search for a unique name to
        // its limit.
        return all || std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl&, std::int32_t) override { return nullptr; }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }

    std::vector<std::u16string> paths;
    bool all = false;
    int questions = 0;
};

TEST(MakeUniqueUrl, NumbersTheNameUntilItIsFree)
{
    struct Case {
        std::u16string path;
        std::int32_t type;
        bool always;
        std::vector<std::u16string> existing;
        std::u16string result;
    };
    // A taken name continues with 2, while a forced number starts at 1. An existing number is
    // dropped before counting, so "Report(3)" becomes "Report(2)", and a space before it is kept.
    // "(5)" stays whole because nothing would remain without it, and "(x)" is no number. In files
    // the number goes before the last dot; a folder has no extension, so "v.1.2" gets it at the
    // end.
    const Case cases[] = {
        {u"d/x.txt", kUrlFile, true, {}, u"d/x(1).txt"},
        {u"d/New Folder", kUrlFolder, false, {u"d/New Folder"}, u"d/New Folder(2)"},
        {u"d/free.txt", kUrlFile, false, {}, u"d/free.txt"},
        {u"d/Report.txt", kUrlFile, false, {u"d/Report.txt", u"d/Report(2).txt"}, u"d/Report(3).txt"},
        {u"d/Report(3).txt", kUrlFile, false, {u"d/Report(3).txt"}, u"d/Report(2).txt"},
        {u"d/Report (3).txt", kUrlFile, false, {u"d/Report (3).txt", u"d/Report (2).txt"}, u"d/Report (4).txt"},
        {u"d/(5)", kUrlFile, false, {u"d/(5)"}, u"d/(5)(2)"},
        {u"d/a(x).b.c", kUrlFile, true, {}, u"d/a(x).b(1).c"},
        {u"d/v.1.2", kUrlFolder, true, {}, u"d/v.1.2(1)"},
    };
    for (const Case& c : cases) {
        ExistingNames fileSystem;
        fileSystem.paths = c.existing;
        Url url;
        // The type is set explicitly because it decides where the number goes; the call must also
        // leave it as it was.
        url.setPath(text(c.path), c.type);
        makeUniqueUrl(fileSystem, url, c.always);
        EXPECT_EQ(units(url.getPath()), c.result) << narrow(text(c.path));
        EXPECT_EQ(url.getType(), c.type);
    }
    // A file system that reports every name taken does not hang the caller.
    ExistingNames full;
    full.all = true;
    Url url(text(u"file:///x.txt"));
    makeUniqueUrl(full, url, false);
    // More than a thousand names are tried before the search gives up. The name it ends with is
    // not checked.
    EXPECT_GT(full.questions, 1000);
}

TEST(MakeUniqueUrl, ScriptMethodAsksTheInstalledFileSystem)
{
    ExistingNames fileSystem;
    fileSystem.paths = {u"a/b.txt"};
    IFileSystem* previous = getFileSystem();
    setFileSystem(&fileSystem);
    Url url(text(u"file:///a/b.txt"));
    Message plain("makeUnique");
    Variant result;
    EXPECT_TRUE(url.invokeMethod(result, plain));
    EXPECT_EQ(units(url.getPath()), u"a/b(2).txt");
    Variant force;
    // A true argument asks for a number even though the name is free, so "c.txt" becomes
    // "c(1).txt".
    force.setInt(1);
    Message forced("makeUnique", force);
    Url free(text(u"file:///a/c.txt"));
    free.invokeMethod(result, forced);
    EXPECT_EQ(units(free.getPath()), u"a/c(1).txt");
    // The file system lives on this test's stack, so the global pointer must be reset before the
    // function returns.
    setFileSystem(previous);
}

// Opens one memory stream for reading and records the mode asked for.
class OneStreamFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid&, void** object) override { return *object = nullptr, kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown*) override
    {
        // Recorded before the path is checked, so failed openings appear in the list too.
        modes.push_back(mode);
        if (units(url.getPath()) != u"stored.xml")
            return nullptr;
        // The caller receives a reference of its own to release; the one held by the member keeps
        // the stream alive between openings.
        stream->retain();
        return stream.get();
    }
    bool fileExists(const IUrl&) override { return false; }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl&, std::int32_t) override { return nullptr; }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }

    AutoPtr<MemoryStream> stream{new MemoryStream};
    std::vector<std::int32_t> modes;
};

// Reads the stream's text into the attribute "text" of a new list.
Object* readTextObject(IStream& stream, Object* target)
{
    // Creates new objects but does not fill existing ones, so a given target is refused.
    if (target != nullptr)
        return nullptr;
    // The zeroed buffer and the read size of one byte less keep the text terminated, for up to 31
    // bytes.
    char buffer[32] = {};
    stream.read(buffer, sizeof buffer - 1);
    auto* list = static_cast<Attributes*>(newAttributes());
    list->setCString("text", buffer);
    return list;
}

TEST(LoadObject, ReadsTheStoredObjectThroughTheFileUtilities)
{
    OneStreamFileSystem fileSystem;
    fileSystem.stream->write("stored", 6);
    // Writing left the position at the end; without going back, the reader would get no bytes.
    fileSystem.stream->seek(0, kSeekSet);
    IFileSystem* previous = getFileSystem();
    setFileSystem(&fileSystem);
    const Url stored(text(u"file:///stored.xml"));
    // The stream is opened even so, but its position must stay at the start, since the successful
    // load below reads the same stream without another seek.
    EXPECT_EQ(FileSystem::loadObject(stored), nullptr) << "no reader installed";
    FileUtilities::instance().setObjectReader(&readTextObject);
    EXPECT_EQ(FileSystem::loadObject(Url(text(u"file:///missing.xml"))), nullptr);
    AutoPtr<Object> loaded(FileSystem::loadObject(stored));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(units(static_cast<Attributes*>(loaded.get())->getString("text")), u"stored");
    // One entry for each of the three loads, including the one without a reader and the one for
    // the missing file.
    EXPECT_EQ(fileSystem.modes, (std::vector<std::int32_t>{6, 6, 6}));
    // Back to the member's own reference: the loads released the streams they were given.
    EXPECT_EQ(fileSystem.stream->referenceCount(), 1);
    FileUtilities::instance().setObjectReader(nullptr);
    setFileSystem(previous);
}

}  // namespace file_test

namespace copy_stream_test {

using namespace Zyn;

// Counts reads; reads at most `limit` bytes a call.
class CountingSource final : public Unknown, public IStream {
public:
    explicit CountingSource(std::size_t size) : m_bytes(size, 'x') {}
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // Unknown does the counting and IStream only declares the calls, so both are forwarded to the
    // shared counter.
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    std::int32_t read(void* buffer, std::int32_t size) override
    {
        // Keeps the size asked for, not the size delivered, which shows how the caller splits its
        // work.
        reads.push_back(size);
        const std::size_t left = m_bytes.size() - m_position;
        // Near the end fewer bytes are returned than requested, and 0 once the data is used up.
        const std::size_t taken = std::min<std::size_t>(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, m_bytes.data() + m_position, taken);
        m_position += taken;
        return static_cast<std::int32_t>(taken);
    }
    std::int32_t write(const void*, std::int32_t) override { return -1; }
    std::int64_t tell() override { return static_cast<std::int64_t>(m_position); }
    bool isSeekable() override { return seekable; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override
    {
        // Offsets count from the end, from the current position or, for any other mode, from the
        // start.
        const std::int64_t base = mode == kSeekEnd       ? static_cast<std::int64_t>(m_bytes.size())
                                  : mode == kSeekCurrent ? static_cast<std::int64_t>(m_position)
                                                         : 0;
        m_position = static_cast<std::size_t>(base + offset);
        return static_cast<std::int64_t>(m_position);
    }

    std::vector<std::int32_t> reads;
    bool seekable = true;

private:
    std::string m_bytes;
    std::size_t m_position = 0;
};

TEST(FileUtilitiesCopyStream, CountsChunksAndWholeSources)
{
    AutoPtr<CountingSource> source(new CountingSource(20000));
    AutoPtr<MemoryStream> target(new MemoryStream);
    EXPECT_TRUE(FileUtilities::instance().copyStream(*target.get(), *source.get(), nullptr, 10000));
    EXPECT_EQ(target->getSize(), 10000);
    // The limit of 10000 is split into a full chunk of 8192 and the remaining 1808. The second
    // request is cut down, so nothing past the limit is taken from the source.
    EXPECT_EQ(source->reads, (std::vector<std::int32_t>{8192, 1808}));

    AutoPtr<CountingSource> whole(new CountingSource(9000));
    // The length cannot be found by seeking, so with -1 the copy has to read until the source runs
    // dry; 9000 bytes need more than one chunk of 8192.
    whole->seekable = false;
    AutoPtr<MemoryStream> all(new MemoryStream);
    EXPECT_TRUE(FileUtilities::instance().copyStream(*all.get(), *whole.get(), nullptr, -1));
    EXPECT_EQ(all->getSize(), 9000);
}

}  // namespace copy_stream_test
