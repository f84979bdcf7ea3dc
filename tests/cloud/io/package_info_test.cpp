/*
 * Loads a package description and its attached resources from a real folder, and checks what is
 * opened, what is stored and which warnings appear. Each test writes files into a folder of its
 * own, wraps it in a file system and a package, and passes the package to loadFrom. The file
 * system records the paths asked for, so order and omissions can be compared. Warnings reach a
 * list at namespace scope through a static sink, which the fixture installs before each test and
 * removes afterwards.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/stream.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/package_info.h"
#include "cloud/io/text_resource.h"
#include "cloud/io/url.h"
#include "tests/cloud/cloud_text.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace package_info_test {

using namespace Zyn;
namespace fs = std::filesystem;

using cloud_test::narrow;

// A package's file access over a folder: the url's path inside it, read whole.
class FolderFiles final : public Unknown, public IPackageFileSystem {
public:
    explicit FolderFiles(fs::path folder) : m_folder(std::move(folder)) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IStream* openStream(const IUrl& url, std::int32_t) override
    {
        std::string path = narrow(url.getPath());
        // Leading slashes must go: joining a folder with an absolute path gives just the absolute
        // path, so "/notes.txt" would be looked up outside the test folder.
        while (!path.empty() && path.front() == '/')
            path.erase(0, 1);
        // Recorded before the file is opened, so a request for a missing file shows up too.
        opened.push_back(path);
        std::ifstream in(m_folder / path, std::ios::binary);
        if (!in)
            return nullptr;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto* stream = new MemoryStream;
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the position behind the last byte; without the rewind the caller would
        // read nothing.
        stream->seek(0, kSeekSet);
        // The new stream goes out with its first reference, which is the caller's to release.
        return stream;
    }

    std::vector<std::string> opened;

private:
    fs::path m_folder;
};

class FolderPackage final : public Unknown, public IPackageFile {
public:
    // The pointer is kept without a retain, so the file system has to outlive the package. The
    // tests declare it first, and locals are destroyed in reverse order. Null is allowed and
    // stands for a package without file access.
    explicit FolderPackage(IPackageFileSystem* files) : m_files(files) {}
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    IPackageFileSystem* getFileSystem() override { return m_files; }

private:
    IPackageFileSystem* m_files;
};

// The sink is a lambda without captures, so the list it fills cannot be a fixture member.
std::vector<std::string> gWarnings;

class PackageInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folders.
        m_folder = fs::temp_directory_path() / ("package-info-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name; its files would make a
        // missing-file test find something.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        gWarnings.clear();
        ArchiveHandler::setWarningSink([](const char* text) { gWarnings.emplace_back(text); });
    }
    void TearDown() override
    {
        // The sink belongs to the class, not to the fixture, and would stay installed for whatever
        // test runs next.
        ArchiveHandler::setWarningSink(nullptr);
        fs::remove_all(m_folder);
    }
    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the test goes on to load them.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }

    fs::path m_folder;
};

TEST_F(PackageInfoTest, LoadsDescriptionAndEveryResourceWithATarget)
{
    write("metainfo.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<MetaInformation Package:ID=\"com.example.strings\" Package:Name=\"Strings\"/>\n");
    write("strings.txt", "first line");
    AutoPtr<FolderFiles> files(new FolderFiles(m_folder));
    AutoPtr<FolderPackage> package(new FolderPackage(files.get()));
    AutoPtr<PackageInfo> info(new PackageInfo);
    AutoPtr<TextResource> text(new TextResource);
    ASSERT_TRUE(info->addResource("LanguagePack:Strings", String("strings.txt"), text.get()));
    ASSERT_TRUE(info->addResource("LanguagePack:Empty", String("skipped.txt"), nullptr));
    // The path given for a resource can also be read back as a string under its identifier.
    EXPECT_EQ(narrow(info->getString("LanguagePack:Strings")), "strings.txt");

    EXPECT_TRUE(info->loadFrom(*package.get()));
    EXPECT_EQ(narrow(info->getString("Package:ID")), "com.example.strings");
    EXPECT_EQ(narrow(info->getString("Package:Name")), "Strings");
    EXPECT_EQ(narrow(text->text), "first line");
    // The resource without a target is never opened.
    EXPECT_EQ(files->opened, (std::vector<std::string>{"metainfo.xml", "strings.txt"}));
    EXPECT_TRUE(gWarnings.empty());

    void* answered = nullptr;
    ASSERT_EQ(info->queryInterface(kIidPackageInfo, &answered), kResultOk);
    // A void pointer may be cast back only to the interface that was asked for; the cast does no
    // adjustment between base classes.
    auto* asInfo = static_cast<IPackageInfo*>(answered);
    EXPECT_EQ(asInfo->findResourceTarget("LanguagePack:Strings"), text.get());
    // Gives back the reference that the query added; the AutoPtr still holds its own.
    asInfo->release();
}

TEST_F(PackageInfoTest, DuplicateIdentifiersFindTheFirstAndClonesShareTargets)
{
    AutoPtr<PackageInfo> info(new PackageInfo);
    AutoPtr<TextResource> first(new TextResource);
    AutoPtr<TextResource> second(new TextResource);
    info->addResource("Id", String("a.txt"), first.get());
    info->addResource("Id", String("b.txt"), second.get());
    info->addResource("Other", String("c.txt"), second.get());
    EXPECT_EQ(info->findResourceTarget("Id"), first.get());
    EXPECT_EQ(info->findResourceTarget("Other"), second.get());
    // Identifiers are compared with their case: "id" does not find "Id".
    EXPECT_EQ(info->findResourceTarget("id"), nullptr);
    EXPECT_EQ(info->findResourceTarget("Missing"), nullptr);

    Object* copy = info->clone();
    ASSERT_NE(copy, nullptr);
    auto* copied = dynamic_cast<PackageInfo*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->resources().count(), 3);
    // The clone has entry objects of its own, while the targets they point to are the same objects
    // as before.
    EXPECT_NE(copied->resources().at(0), info->resources().at(0));
    EXPECT_EQ(copied->findResourceTarget("Id"), first.get());
    EXPECT_EQ(narrow(copied->getString("Other")), "c.txt");
    copy->release();
    // Held by the original's entries and ours; the clone's references are gone.
    EXPECT_EQ(first->referenceCount(), 2);
}

TEST_F(PackageInfoTest, MissingDescriptionAnswersFalseButLoadsResources)
{
    write("strings.txt", "still loaded");
    AutoPtr<FolderFiles> files(new FolderFiles(m_folder));
    AutoPtr<FolderPackage> package(new FolderPackage(files.get()));
    AutoPtr<PackageInfo> info(new PackageInfo);
    AutoPtr<TextResource> text(new TextResource);
    info->addResource("LanguagePack:Strings", String("strings.txt"), text.get());
    // The answer tells whether the description was loaded, not whether the resources were:
    // "metainfo.xml" is missing here, yet the text arrives.
    EXPECT_FALSE(info->loadFrom(*package.get()));
    EXPECT_EQ(narrow(text->text), "still loaded");
    // A file that does not open is no warning.
    EXPECT_TRUE(gWarnings.empty());

    AutoPtr<FolderPackage> noFiles(new FolderPackage(nullptr));
    AutoPtr<TextResource> untouched(new TextResource);
    AutoPtr<PackageInfo> other(new PackageInfo);
    other->addResource("LanguagePack:Strings", String("strings.txt"), untouched.get());
    EXPECT_FALSE(other->loadFrom(*noFiles.get()));
    EXPECT_TRUE(untouched->text.isEmpty());
}

TEST_F(PackageInfoTest, UnreadableDescriptionWarnsWithItsName)
{
    // The root element's name is what makes this description unacceptable; its attribute must not
    // be taken over either.
    write("metainfo.xml", "<OtherRoot Package:ID=\"x\"/>");
    AutoPtr<FolderFiles> files(new FolderFiles(m_folder));
    AutoPtr<FolderPackage> package(new FolderPackage(files.get()));
    AutoPtr<PackageInfo> info(new PackageInfo);
    EXPECT_FALSE(info->loadFrom(*package.get()));
    EXPECT_EQ(gWarnings, (std::vector<std::string>{"Failed to load \"metainfo.xml\" from package!\n"}));
    EXPECT_TRUE(info->getString("Package:ID").isEmpty());
}

TEST_F(PackageInfoTest, AnObjectReadsItselfFromAPackageFileOrTheFileIsNamed)
{
    write("notes.txt", "from the stream");
    AutoPtr<FolderFiles> files(new FolderFiles(m_folder));
    ArchiveHandler handler(files.get(), "");
    struct Row {
        const char* path;
        bool storable;
        bool loaded;
        std::vector<std::string> warnings;
    };
    // A missing file fails silently, whereas a file that opens but whose target cannot read itself
    // gives a warning with the path in it.
    const Row rows[] = {
        {"notes.txt", true, true, {}},
        {"missing.txt", true, false, {}},
        {"notes.txt", false, false, {"Failed to load \"notes.txt\" from package!\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        gWarnings.clear();
        AutoPtr<TextResource> text(new TextResource);
        AutoPtr<Object> plain(new Object);
        // Both arms are lvalues of type Object, so the reference binds to the chosen object itself
        // and no copy is made.
        Object& target = row.storable ? static_cast<Object&>(*text.get()) : *plain.get();
        EXPECT_EQ(handler.loadFromStream(row.path, target), row.loaded);
        EXPECT_EQ(gWarnings, row.warnings);
        if (row.loaded) {
            EXPECT_EQ(narrow(text->text), "from the stream");
        }
    }
}

}  // namespace package_info_test
