/*
 * Runs the platform layer against the real system: folder locations, file operations, folder
 * listing, file streams and the clock. Location tests change environment variables through
 * ScopedEnv, which puts the old state back when its scope ends, so later tests in the process are
 * not affected. The other tests that need files work in a TempFolder and compare what the code
 * under test did with what that folder holds.
 */
#include "framework/platform/file_stream.h"
#include "framework/platform/file_system.h"
#include "tests/framework/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using Core::CString256;
using Core::Platform::FolderType;
using Core::Platform::getFileSystem;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // A null value removes the variable. The name is kept as a pointer, so it must outlive the
    // object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            // Copied, because the text getenv points to may change with the setenv below.
            m_old = old;
        }
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Kept apart from the text, so that a variable that was not set is removed again and does not
    // come back as an empty one.
    bool m_had = false;
    std::string m_old;
};

}  // namespace

TEST(FileSystem, LocationsFollowXdgFolders)
{
    ScopedEnv home("HOME", "/home/x");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    // Of a list, the first folder is the answer.
    ScopedEnv dirs("XDG_DATA_DIRS", "/opt/share:/usr/share");
    ScopedEnv temp("TMPDIR", nullptr);
    CString256 path;
    const std::pair<FolderType, const char*> cases[] = {
        {FolderType::kUserHomeFolder, "/home/x"},
        {FolderType::kUserDataFolder, "/home/x/.local/share"},
        {FolderType::kSharedDataFolder, "/opt/share"},
        {FolderType::kTempFolder, "/tmp"},
    };
    for (const auto& [type, expected] : cases) {
        getFileSystem().getLocation(path, type);
        EXPECT_STREQ(path.c_str(), expected) << int(type);
    }
    {
        // Lives only in this block. Its end removes the variable again before the relative value
        // is tried.
        ScopedEnv xdg("XDG_DATA_HOME", "/data");
        getFileSystem().getLocation(path, FolderType::kUserDataFolder);
        EXPECT_STREQ(path.c_str(), "/data");
    }
    // Set on top of data, which has the same name. Objects are destroyed in reverse order, so this
    // one goes first and data then restores the value from before the test.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    getFileSystem().getLocation(path, FolderType::kUserDataFolder);
    EXPECT_STREQ(path.c_str(), "/home/x/.local/share");
}

TEST(FileSystem, UnknownLocationLeavesPathUnchanged)
{
    CString256 path("keep");
    getFileSystem().getLocation(path, FolderType(9));
    EXPECT_STREQ(path.c_str(), "keep");
}

TEST(FileSystem, AppAndWorkingFolders)
{
    CString256 path;
    getFileSystem().getLocation(path, FolderType::kAppFolder);
    // Reads the program's own path from /proc, which ties this test to Linux.
    EXPECT_EQ(std::filesystem::path(path.c_str()), std::filesystem::canonical("/proc/self/exe").parent_path());
    getFileSystem().getLocation(path, FolderType::kWorkingFolder);
    EXPECT_EQ(std::filesystem::path(path.c_str()), std::filesystem::current_path());
}

TEST(FileSystem, FileOperations)
{
    TempFolder folder;
    auto& fs = getFileSystem();
    const std::string dir = folder.file("sub");
    EXPECT_TRUE(fs.makeDirectory(dir.c_str()));
    // Only the last folder of a path is created; a missing parent makes the call fail.
    EXPECT_FALSE(fs.makeDirectory(folder.file("no/such").c_str()));
    EXPECT_TRUE(fs.isDirectory(dir.c_str()));
    EXPECT_FALSE(fs.fileExists(folder.file("a.txt").c_str()));
    // A missing file has time 0, so 0 cannot be told apart from a real time of 0.
    EXPECT_EQ(fs.getModifiedTime(folder.file("a.txt").c_str()), 0);

    folder.write("a.txt", "hello");
    EXPECT_TRUE(fs.fileExists(folder.file("a.txt").c_str()));
    EXPECT_FALSE(fs.isDirectory(folder.file("a.txt").c_str()));
    // A floor that an answer of 0 or a small relative count would miss; it expects seconds since
    // 1970.
    EXPECT_GT(fs.getModifiedTime(folder.file("a.txt").c_str()), 1000000000);

    EXPECT_TRUE(fs.setFileSize(folder.file("a.txt").c_str(), 2));
    EXPECT_EQ(folder.read("a.txt"), "he");
    EXPECT_TRUE(fs.setFileSize(folder.file("a.txt").c_str(), 4));
    // Growing the file adds zero bytes. The explicit length 4 is needed, as the text would
    // otherwise end at the first zero.
    EXPECT_EQ(folder.read("a.txt"), std::string("he\0\0", 4));
    // Size 0 is refused even though the file exists, so this call cannot be used to empty a file.
    EXPECT_FALSE(fs.setFileSize(folder.file("a.txt").c_str(), 0));

    EXPECT_TRUE(fs.renameFile(folder.file("a.txt").c_str(), folder.file("b.txt").c_str()));
    EXPECT_FALSE(fs.removeFile(folder.file("a.txt").c_str()));
    EXPECT_TRUE(fs.removeFile(folder.file("b.txt").c_str()));
    EXPECT_TRUE(fs.removeDirectory(dir.c_str()));
    EXPECT_FALSE(fs.discardFile(dir.c_str()));
}

TEST(FileIterator, ListsEveryEntryWithKindAndHiddenFlag)
{
    TempFolder folder;
    folder.write("a.txt", "x");
    folder.write(".hidden", "x");
    std::filesystem::create_directory(folder.path() / "sub");
    Core::Platform::PosixFileIterator iterator(folder.path().c_str());
    Core::Platform::FileIteratorEntry entry;
    // A set, because the system promises no order for the entries of a folder.
    std::set<std::string> seen;
    while (iterator.next(entry)) {
        const std::string name = entry.name.c_str();
        seen.insert(name);
        // The entries "." and ".." are delivered too, as hidden folders, so a caller that descends
        // into folders must skip them.
        EXPECT_EQ(entry.isDirectory, name == "sub" || name == "." || name == "..") << name;
        EXPECT_EQ(entry.isHidden, name[0] == '.') << name;
    }
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", "a.txt", ".hidden", "sub"}));
}

TEST(FileIterator, MissingFolderDeliversNothing)
{
    Core::Platform::PosixFileIterator iterator("/no/such/folder");
    Core::Platform::FileIteratorEntry entry;
    EXPECT_FALSE(iterator.next(entry));
    // Asking again after the end is allowed and gives the same answer.
    EXPECT_FALSE(iterator.next(entry));
}

TEST(FileStream, CreateWriteReadAndSizeKeepsPosition)
{
    TempFolder folder;
    const std::string path = folder.file("f.bin");
    Core::Platform::PosixFileStream stream;
    EXPECT_FALSE(stream.open(path.c_str(), 0));
    EXPECT_FALSE(stream.isOpen());
    char byte = 0;
    // A stream that is not open answers -1, while the end of a file answers 0, as the last read of
    // this test shows.
    EXPECT_EQ(stream.readBytes(&byte, 1), -1);

    ASSERT_TRUE(stream.create(path.c_str()));
    EXPECT_EQ(stream.writeBytes("0123456789", 10), 10);
    EXPECT_EQ(stream.setPosition(4, 0), 4);
    EXPECT_EQ(stream.getSize(), 10);
    // getSize must leave the position at 4. Had it stayed at the end, the next read would deliver
    // nothing instead of '4'.
    EXPECT_EQ(stream.getPosition(), 4);
    EXPECT_EQ(stream.readBytes(&byte, 1), 1);
    EXPECT_EQ(byte, '4');
    // Counted from the end: 10 - 2 = 8.
    EXPECT_EQ(stream.setPosition(-2, 2), 8);
    stream.close();
    EXPECT_FALSE(stream.isOpen());

    ASSERT_TRUE(stream.open(path.c_str(), 0));
    EXPECT_EQ(stream.writeBytes("x", 1), 0);  // read only
    char all[16];
    EXPECT_EQ(stream.readBytes(all, 16), 10);
    EXPECT_EQ(stream.readBytes(all, 16), 0);
}

TEST(FileStream, PortableFileStreamClosesItsFile)
{
    TempFolder folder;
    const std::string path = folder.file("p.bin");
    {
        // The stream takes over the FILE and closes it at the end of the block. Closing writes out
        // what is still buffered, so the file is read only after that.
        Core::Portable::FileStream stream(std::fopen(path.c_str(), "wb"));
        EXPECT_EQ(stream.writeBytes("abc", 3), 3);
        EXPECT_EQ(stream.getPosition(), 3);
        EXPECT_EQ(stream.getBufferProvider(), nullptr);
    }
    EXPECT_EQ(folder.read("p.bin"), "abc");
}

TEST(Clock, TicksToSeconds)
{
    // One tick is a nanosecond: 1500000000 / 1000000000 = 1.5.
    EXPECT_DOUBLE_EQ(Core::Platform::ticksToSeconds(1500000000), 1.5);
    const std::int64_t a = Core::Platform::readPerformanceCounter();
    // Two readings may be equal on a coarse clock, so only going backwards is an error.
    EXPECT_GE(Core::Platform::readPerformanceCounter(), a);
}
