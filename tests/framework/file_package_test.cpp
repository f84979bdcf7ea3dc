/*
 * Checks that packages open names inside their folder and refuse names that would lead out of it.
 * FolderPackage maps a name to a real file and returns a memory or file stream depending on its
 * mode. SubPackage puts a prefix before the name and asks the package it was given. The name rule
 * is also tested alone through isValidName. The fixture builds a new folder tree for each test.
 */
#include "framework/io/memory_stream.h"
#include "framework/platform/file_stream.h"
#include "framework/portable/file_package.h"
#include "tests/framework/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Core::Portable::FilePackage;
using Core::Portable::FolderPackage;
using Core::Portable::SubPackage;

namespace {

// Stops at 0 or at a negative count, so a read error looks like the end of the stream and shows up
// as text that is too short.
std::string readAll(Core::IO::Stream& stream)
{
    std::string out;
    char chunk[256];
    for (std::int32_t n; (n = stream.readBytes(chunk, sizeof chunk)) > 0;)
        out.append(chunk, std::size_t(n));
    return out;
}

// <temp>/outside.txt beside the package folder <temp>/package, so that a
// name climbing out of the package would find a real file.
class FolderPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_temp.path() / "package" / "sub");
        m_temp.write("outside.txt", "outside");
        m_temp.write("package/a.txt", "alpha");
        m_temp.write("package/sub/b.txt", "beta");
        // Starts with two dots but is an ordinary name: only a path component that is exactly ".."
        // is refused.
        m_temp.write("package/..hidden", "dots");
    }

    std::string packagePath() const { return m_temp.file("package"); }

    TempFolder m_temp;
};

TEST_F(FolderPackageTest, OpensNamesInsideTheFolderOnly)
{
    struct Case {
        const char* name;
        const char* content;  // none: refused or missing
    };
    const Case cases[] = {
        {"a.txt", "alpha"},
        {"sub/b.txt", "beta"},
        {"sub/./b.txt", "beta"},
        {"..hidden", "dots"},
        {"missing.txt", nullptr},
        {"../outside.txt", nullptr},
        {"sub/../../outside.txt", nullptr},
        {"sub\\..\\..\\outside.txt", nullptr},
        {"..", nullptr},
        {"sub/..", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    // The mode decides the kind of stream only, so both modes must accept and refuse the same
    // names.
    for (std::int32_t mode : {0, FolderPackage::kLoadIntoMemory}) {
        FolderPackage package(packagePath().c_str(), mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
            // exists and openStream have to agree on each name, or a caller could be promised a
            // file that then fails to open.
            EXPECT_EQ(package.exists(c.name), c.content != nullptr);
            auto stream = package.openStream(c.name);
            ASSERT_EQ(stream != nullptr, c.content != nullptr);
            if (stream != nullptr) {
                EXPECT_EQ(readAll(*stream), c.content);
            }
        }
        // An absolute name names nothing, even one that names this very file.
        const std::string absolute = m_temp.file("package/a.txt");
        EXPECT_FALSE(package.exists(absolute.c_str()));
        EXPECT_EQ(package.openStream(absolute.c_str()), nullptr);
    }
}

TEST_F(FolderPackageTest, ModeChoosesMemoryOrFileStreams)
{
    FolderPackage inMemory(packagePath().c_str(), FolderPackage::kLoadIntoMemory);
    auto memory = inMemory.openStream("a.txt");
    ASSERT_NE(memory, nullptr);
    EXPECT_NE(dynamic_cast<Core::IO::MemoryStream*>(memory.get()), nullptr);
    FolderPackage onDisk(packagePath().c_str(), 2);
    auto file = onDisk.openStream("a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(dynamic_cast<Core::Platform::PosixFileStream*>(file.get()), nullptr);
}

TEST_F(FolderPackageTest, RefusesNamesWhosePathWouldBeCut)
{
    FolderPackage package(packagePath().c_str(), 0);
    // "<package>/.////...//a.txt" fills exactly 255 bytes; cut there, the
    // longer name would open a.txt.
    const std::size_t slashes = 255 - packagePath().size() - 1 - 1 - 5;
    // For a package path of 40 bytes this takes 208 slashes: 40 + 1 for the joining slash + 1 for
    // the dot + 208 + 5 for "a.txt" = 255. Repeated slashes count as one, so the name still means
    // a.txt.
    const std::string fitting = "." + std::string(slashes, '/') + "a.txt";
    EXPECT_TRUE(package.exists(fitting.c_str()));
    // The extra four bytes make 259, and the name has to be refused instead of shortened.
    EXPECT_FALSE(package.exists((fitting + ".old").c_str()));
    EXPECT_EQ(package.openStream((fitting + ".old").c_str()), nullptr);
}

TEST_F(FolderPackageTest, SubPackageJoinsItsPrefixAndRefusesEscapes)
{
    FolderPackage package(packagePath().c_str(), 0);
    SubPackage sub(package, "sub");
    EXPECT_TRUE(sub.exists("b.txt"));
    auto stream = sub.openStream("b.txt");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "beta");
    EXPECT_FALSE(sub.exists("../a.txt"));
    // Joined to "sub" this would name a real file, but a leading slash is refused before that
    // matters.
    EXPECT_FALSE(sub.exists("/b.txt"));

    // A prefix may end in a slash, and an empty prefix stands for the whole package.
    SubPackage trailing(package, "sub/");
    EXPECT_TRUE(trailing.exists("b.txt"));
    SubPackage whole(package, "");
    EXPECT_TRUE(whole.exists("a.txt"));

    // A bad prefix can be constructed; the refusal comes with each lookup. "../package" leads back
    // to the folder that does hold a.txt, so it is the ".." itself that is refused, not the place
    // where the path ends. The last prefix shows that a backslash separates components too.
    for (const char* prefix : {"..", "../package", "sub/../..", "/", "/tmp", "sub\\.."}) {
        SCOPED_TRACE(prefix);
        SubPackage escaping(package, prefix);
        EXPECT_FALSE(escaping.exists("outside.txt"));
        EXPECT_FALSE(escaping.exists("a.txt"));
        EXPECT_EQ(escaping.openStream("a.txt"), nullptr);
    }
}

TEST(FilePackageNames, ValidNamesAreRelativeAndStayInside)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // "a/../b" would stay inside but is refused as well, since no ".." component is accepted
    // anywhere. "..." and "a..b" merely contain dots and pass.
    const Case cases[] = {
        {"a", true},       {"a/b/c.txt", true}, {"...", true},       {"a..b", true},   {"./a", true},
        {"", false},       {"/a", false},       {"\\a", false},      {"..", false},    {"../a", false},
        {"a/../b", false}, {"a/..", false},     {"a\\..\\b", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePackage::isValidName(c.name), c.valid) << (c.name != nullptr ? c.name : "(null)");
}

}  // namespace
