/*
 * Runs the shared virtual file system against real files in a temporary folder made for each test,
 * and against resource, memory, local and mounted URLs. A URL's protocol picks the handler, and
 * the handler then answers for the path. The file system, the module resources and the system
 * information are process-wide, so tests that register or replace something put it back before
 * they end. Shell searches fill object lists that own their finds. A last, separate test checks
 * that the platform runtime's entries hand out nothing.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object_list.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/platform_runtime.h"
#include "cloud/system/system_information.h"
#include "cloud/system/virtual_file_system.h"
#include "platform/module_resources.h"

#include "tests/cloud/cloud_files.h"

#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace virtual_file_system_test {

using namespace Zyn;
using cloud_test::exists;
using cloud_test::narrow;
using cloud_test::readFile;
using cloud_test::writeFile;
namespace fs = std::filesystem;

// Builds a URL with a path and no protocol, the form in which RelativeFileSystem takes and lists
// its entries.
Url relativeUrl(const std::string& path, std::int32_t type = kUrlFile)
{
    Url url;
    url.setPath(String(path.c_str()), type);
    return url;
}

// Unlike relativeUrl(), this parses whole URL text, including the protocol and host.
Url urlText(const std::string& text, std::int32_t type = kUrlFile)
{
    return Url(String(text.c_str()), type);
}

// TMPDIR points at the test's own folder for as long as the test runs. That keeps files of
// different tests apart and lets $TEMP in local URLs resolve to a known place.
class VirtualFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cloud-vfs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const char* previous = ::getenv("TMPDIR");
        // The old value is copied because setenv may invalidate the pointer getenv returned. An
        // empty optional means the variable was not set, and TearDown then unsets it again.
        m_tmp = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("TMPDIR", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_tmp)
            ::setenv("TMPDIR", m_tmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        // With an error code, a failed cleanup is stored here and not thrown out of TearDown.
        std::error_code error;
        fs::remove_all(root, error);
    }
    Url fileUrl(const std::string& path, std::int32_t type = kUrlFile)
    {
        Url url;
        url.fromPosixPath(path.c_str(), type);
        return url;
    }

    // This is one instance for the whole process, so a handler added in one test would still be
    // there in the next.
    VirtualFileSystem& vfs = VirtualFileSystem::instance();
    std::string root;

private:
    std::optional<std::string> m_tmp;
};

TEST_F(VirtualFileSystemTest, ProtocolsFindTheirHandlersExactly)
{
    std::ofstream(root + "/a.txt") << "alpha";
    Url plain = fileUrl(root + "/a.txt");
    EXPECT_TRUE(vfs.fileExists(plain));
    EXPECT_NE(vfs.findProtocolHandler(String()), nullptr) << "no protocol is the file handler";
    EXPECT_EQ(vfs.findProtocolHandler(String()), vfs.findProtocolHandler(String("file")));
    // Only the case of the protocol differs from the URL that worked above, so the failures below
    // come from the handler lookup and not from the path.
    Url capital = plain;
    capital.setProtocol(String("File"));
    EXPECT_EQ(vfs.findProtocolHandler(String("File")), nullptr);
    EXPECT_FALSE(vfs.fileExists(capital));
    EXPECT_EQ(vfs.openStream(capital, kOpenRead, nullptr), nullptr);
    for (const char* name : {"file", "resource", "local", "memory"})
        EXPECT_NE(vfs.findProtocolHandler(String(name)), nullptr) << name;

    // Two handlers of one name show that a name is taken until its holder is removed: the second
    // is refused, then accepted once the first is gone. Removing a handler that is not registered
    // gives kResultFalse, not a failure.
    AutoPtr<ProtocolHandler> first(new ProtocolHandler(String("sample"), &vfs));
    AutoPtr<ProtocolHandler> second(new ProtocolHandler(String("sample"), &vfs));
    EXPECT_EQ(vfs.addProtocolHandler(first.get()), kResultOk);
    EXPECT_EQ(vfs.addProtocolHandler(second.get()), kResultFailed);
    EXPECT_EQ(vfs.removeProtocolHandler(first.get()), kResultOk);
    EXPECT_EQ(vfs.removeProtocolHandler(first.get()), kResultFalse);
    EXPECT_EQ(vfs.addProtocolHandler(second.get()), kResultOk);
    // The file system outlives both AutoPtrs, so neither handler may stay registered when the test
    // ends.
    EXPECT_EQ(vfs.removeProtocolHandler(second.get()), kResultOk);
}

TEST_F(VirtualFileSystemTest, CopiesBetweenProtocolsGoThroughStreams)
{
    static const char kGreeting[] = "hello from a module";
    // The size leaves out the literal's closing zero, so the copied file equals the text exactly.
    static const platform::ModuleResource kTable[] = {{"texts/greeting.txt", kGreeting, sizeof kGreeting - 1}};
    platform::registerModuleResources(0, kTable);
    const Url resource = urlText("resource:///texts/greeting.txt");
    EXPECT_TRUE(vfs.fileExists(resource));
    EXPECT_TRUE(vfs.isWriteProtected(resource));
    EXPECT_EQ(vfs.openStream(resource, kOpenWrite | kOpenCreate, nullptr), nullptr) << "read only";
    // The destination comes first and the source second, in this call and the ones below.
    EXPECT_TRUE(vfs.copyFile(fileUrl(root + "/copied.txt"), resource, 0, nullptr));
    EXPECT_EQ(readFile(root + "/copied.txt"), kGreeting);
    // A missing source must not leave an empty destination behind, which the next check confirms.
    EXPECT_FALSE(vfs.copyFile(fileUrl(root + "/none.txt"), urlText("resource:///texts/missing.txt"), 0, nullptr));
    EXPECT_FALSE(fs::exists(root + "/none.txt"));
    platform::unregisterModuleResources(0);

    // File to file: the native copy, which keeps the flags' meaning.
    EXPECT_FALSE(vfs.copyFile(fileUrl(root + "/copied.txt"), fileUrl(root + "/copied.txt"), 0, nullptr));
    EXPECT_TRUE(vfs.copyFile(fileUrl(root + "/again.txt"), fileUrl(root + "/copied.txt"), 0, nullptr));
    // The copy above created again.txt, so the flag now meets an existing destination and has to
    // refuse it.
    EXPECT_FALSE(
        vfs.copyFile(fileUrl(root + "/again.txt"), fileUrl(root + "/copied.txt"), kTransferNoReplace, nullptr));

    // Into memory and back out.
    const Url memory = urlText("memory:///notes/one.txt");
    EXPECT_TRUE(vfs.copyFile(memory, fileUrl(root + "/copied.txt"), 0, nullptr));
    EXPECT_TRUE(vfs.fileExists(memory));
    EXPECT_TRUE(vfs.copyFile(fileUrl(root + "/back.txt"), memory, 0, nullptr));
    EXPECT_EQ(readFile(root + "/back.txt"), kGreeting);
    // Files in memory belong to the shared file system, so the test takes its own away again.
    EXPECT_TRUE(vfs.removeFile(memory, 0));
    EXPECT_FALSE(vfs.fileExists(memory));
}

TEST_F(VirtualFileSystemTest, LocalLocationsResolveAndPathsMayNotClimbOut)
{
    LinuxSystemInformation information;
    ISystemInformation* previous = getSystemInformation();
    // The replacement lives on this function's stack, so the previous one has to be set again
    // before the function returns.
    setSystemInformation(&information);
    std::ofstream(root + "/inside.txt") << "in";
    EXPECT_TRUE(vfs.fileExists(urlText("local://$TEMP/inside.txt")));
    // This goes up out of the temporary folder and straight back into it, so it names the file
    // just found. It is still refused, because leaving the root on the way is enough.
    EXPECT_FALSE(vfs.fileExists(urlText("local://$TEMP/../" + fs::path(root).filename().string() + "/inside.txt")));
    EXPECT_EQ(vfs.openStream(urlText("local://$APPSETTINGS/../x"), kOpenRead, nullptr), nullptr);
    setSystemInformation(previous);

    // What counts is the depth along the way: "a/../../x" goes 1, 0, -1 and leaves the root, while
    // "a/../x" goes 1, 0, 1 and stays inside.
    EXPECT_TRUE(pathLeavesItsRoot(String("../x")));
    EXPECT_TRUE(pathLeavesItsRoot(String("a/../../x")));
    EXPECT_FALSE(pathLeavesItsRoot(String("a/../x")));
    EXPECT_FALSE(pathLeavesItsRoot(String("./a/b/..")));
}

TEST_F(VirtualFileSystemTest, RelativeFileSystemsListRelativelyAndStayInside)
{
    fs::create_directories(root + "/pkg/sub");
    std::ofstream(root + "/pkg/sub/one.txt") << "1";
    // The secret really exists one level above the root, so the refusals below are due to the path
    // and not to a missing file.
    std::ofstream(root + "/secret.txt") << "s";
    AutoPtr<RelativeFileSystem> relative(new RelativeFileSystem(vfs, fileUrl(root + "/pkg", kUrlFolder)));
    const Url folder = relativeUrl("sub", kUrlFolder);
    EXPECT_TRUE(relative->fileExists(relativeUrl("sub/one.txt")));
    EXPECT_FALSE(relative->fileExists(relativeUrl("../secret.txt")));
    EXPECT_EQ(relative->openStream(relativeUrl("../secret.txt"), kOpenRead, nullptr), nullptr);
    // The path starts inside a real subfolder, so looking for a leading ".." would not catch it.
    EXPECT_EQ(relative->openStream(relativeUrl("sub/../../secret.txt"), kOpenRead, nullptr), nullptr);

    // The test releases the iterator and the URL it queries from the item, but not the item
    // itself.
    IUnknownIterator* entries = relative->newIterator(folder, kIterateAll);
    ASSERT_NE(entries, nullptr);
    IUnknown* item = entries->nextUnknown();
    ASSERT_NE(item, nullptr);
    IUrl* url = nullptr;
    ASSERT_EQ(item->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)), kResultOk);
    EXPECT_TRUE(url->getProtocol().isEmpty()) << "not the absolute file url";
    // The path counts from the file system's root, not from the listed folder, so it can be handed
    // back to the same file system.
    EXPECT_EQ(narrow(url->getPath()), "sub/one.txt");
    url->release();
    EXPECT_EQ(entries->nextUnknown(), nullptr);
    entries->release();
}

TEST_F(VirtualFileSystemTest, MountedFileSystemsServeTheirHostsUntilUnmounted)
{
    std::ofstream(root + "/inside.txt") << "in";
    AutoPtr<MountProtocolHandler> mounts(new MountProtocolHandler(String("mounted")));
    AutoPtr<RelativeFileSystem> folder(new RelativeFileSystem(vfs, fileUrl(root, kUrlFolder)));
    EXPECT_FALSE(mounts->unmount(String("never")));
    EXPECT_TRUE(mounts->mount(String("disk"), folder.get()));
    ASSERT_EQ(vfs.addProtocolHandler(mounts.get()), kResultOk);
    EXPECT_TRUE(vfs.fileExists(urlText("mounted://disk/inside.txt")));
    EXPECT_FALSE(vfs.fileExists(urlText("mounted://other/inside.txt")));
    // The handler itself stays registered here, so the check that follows fails for want of the
    // mount and not of the protocol.
    EXPECT_TRUE(mounts->unmount(String("disk")));
    EXPECT_FALSE(vfs.fileExists(urlText("mounted://disk/inside.txt")));
    EXPECT_EQ(vfs.removeProtocolHandler(mounts.get()), kResultOk);
    // Both points have no file system, so the names alone make the difference, and their case
    // counts.
    EXPECT_TRUE(MountPoint(String("a"), nullptr).equals(MountPoint(String("a"), nullptr)));
    EXPECT_FALSE(MountPoint(String("a"), nullptr).equals(MountPoint(String("A"), nullptr)));
}

// Cancels when asked the given number of times.
class StopAfter final : public Unknown, public IProgressNotify {
public:
    explicit StopAfter(std::int32_t asks) : m_asks(asks) {}
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void beginProgress() override {}
    void endProgress() override {}
    void setProgress(double) override {}
    // The count goes up before the comparison: with 2 asks allowed, the first two calls answer
    // false and the third answers true.
    bool isCanceled() override { return ++m_asked > m_asks; }

private:
    std::int32_t m_asks;
    std::int32_t m_asked = 0;
};

TEST_F(VirtualFileSystemTest, SearchesStopWhenCancelledAndKeepTheirFinds)
{
    for (const char* name : {"match-1.txt", "match-2.txt", "match-3.txt", "other.txt"})
        std::ofstream(root + "/" + name) << "x";
    fs::create_directories(root + "/deeper");
    // Upper case and a subfolder together: the find counts only if the search ignores case and
    // walks downwards.
    std::ofstream(root + "/deeper/MATCH-4.txt") << "x";
    AutoPtr<ShellSearch> search(createShellSearch(fileUrl(root, kUrlFolder), String("match")));
    ASSERT_TRUE(search);

    AutoPtr<ObjectList> all(static_cast<ObjectList*>(newObjectList()));
    // Set before the run so that the finds are released along with the list.
    all->setOwnsObjects(true);
    EXPECT_EQ(search->run(*all.get(), nullptr), kResultOk);
    EXPECT_EQ(all->count(), 4) << "names ignoring case, in subfolders too";

    AutoPtr<ObjectList> some(static_cast<ObjectList*>(newObjectList()));
    some->setOwnsObjects(true);
    StopAfter stop(2);
    // A cancelled search reports kResultAborted but leaves its finds in the list. The bound is an
    // upper one because asks may also be spent on entries that do not match, such as other.txt.
    EXPECT_EQ(search->run(*some.get(), &stop), kResultAborted);
    EXPECT_LE(some->count(), 2);
}

std::vector<std::string> foundNames(ShellSearch& search)
{
    AutoPtr<ObjectList> found(static_cast<ObjectList*>(newObjectList()));
    found->setOwnsObjects(true);
    EXPECT_EQ(search.run(*found.get(), nullptr), kResultOk);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < found->count(); ++i) {
        auto* url = dynamic_cast<Url*>(found->at(i));
        if (url == nullptr)
            continue;
        String name;
        // The flag keeps the extension, which the expected names contain.
        url->getName(name, true);
        CString bytes;
        bytes.appendString(name, kEncodingUtf8);
        names.emplace_back(bytes.chars());
    }
    // Folders are listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(VirtualFileSystemTest, SearchesMatchWholeNamesAndEndInLinkLoops)
{
    // A folder that does not exist gives no search at all, while a search without matches runs
    // normally and returns kResultOk with an empty list.
    EXPECT_EQ(createShellSearch(fileUrl(root + "/missing", kUrlFolder), String("x")), nullptr);

    std::ofstream(root + "/a.xml") << "x";
    std::ofstream(root + "/b.txt") << "x";
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // The text may match anywhere in the name, extension included: "." finds both files, and "A.X"
    // spans the dot of a.xml with case ignored.
    const Case cases[] = {
        {"xml", {"a.xml"}},
        {".", {"a.xml", "b.txt"}},
        {"A.X", {"a.xml"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        AutoPtr<ShellSearch> search(createShellSearch(fileUrl(root, kUrlFolder), String(c.text)));
        ASSERT_TRUE(search);
        EXPECT_EQ(foundNames(*search.get()), c.names) << c.text;
    }

    // A link back up to the folder is found by name but not walked into.
    fs::create_directories(root + "/loop/inner");
    std::ofstream(root + "/loop/inner/deep.xml") << "x";
    fs::create_directory_symlink(root + "/loop", root + "/loop/inner/back");
    AutoPtr<ShellSearch> search(createShellSearch(fileUrl(root + "/loop", kUrlFolder), String("e")));
    ASSERT_TRUE(search);
    // Walking into the link would lead back to the top and list inner and deep.xml again, so the
    // exact list shows that each is visited once. "back" is absent simply because it has no "e".
    EXPECT_EQ(foundNames(*search.get()), (std::vector<std::string>{"deep.xml", "inner"}));
    AutoPtr<ShellSearch> link(createShellSearch(fileUrl(root + "/loop", kUrlFolder), String("back")));
    EXPECT_EQ(foundNames(*link.get()), (std::vector<std::string>{"back"}));
}

TEST(PlatformRuntime, EveryEntryAnswersNothing)
{
    const PlatformRuntime& runtime = platformRuntime();
    EXPECT_EQ(runtime.initialize(), 0);
    runtime.uninitialize();
    // Its own address serves as a handy non-null value, so the null seen afterwards must have been
    // written by the call. The length of 5 below plays the same part.
    void* factory = &factory;
    EXPECT_EQ(runtime.getActivationFactory(u"Any.Class", nullptr, &factory), 0);
    EXPECT_EQ(factory, nullptr);
    void* text = runtime.createString(u"x");
    EXPECT_EQ(text, nullptr);
    std::uint32_t length = 5;
    EXPECT_EQ(runtime.getStringBuffer(text, &length), nullptr);
    EXPECT_EQ(length, 0u);
    // The text is null at this point, so the entry has to accept null.
    runtime.deleteString(text);
}

}  // namespace virtual_file_system_test
