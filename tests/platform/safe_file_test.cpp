// The safe replacement of a file: what it leaves on success, on each failing
// step, and with the temporary and backup files of an earlier save.
#include "platform/safe_file.h"

#include "tests/support/unprivileged_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Step = platform::SafeFileWriter::Step;

// Each test works in a fresh folder of its own, so names() can be compared with an exact list and
// stray files show up. The helpers take names relative to that folder.
class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so it gets the string's writable buffer;
        // afterwards pattern is the path of the folder it made.
        std::string pattern = (fs::temp_directory_path() / "safe-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Reached only when mkdtemp succeeded. After a failure m_folder stays empty, and since
        // gtest still runs TearDown, the calls there take an error_code instead of throwing.
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The refused saves leave folders this user may not write into.
        std::error_code ignored;
        // The top folder comes first: without read and execute rights on it, the iterator below
        // could not list it.
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        // The iterator yields a folder before it descends into it, so the loop body restores the
        // owner's rights just in time for the next step to open that folder.
        for (const auto& entry : fs::recursive_directory_iterator(m_folder, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    fs::path at(const std::string& name) const { return m_folder / name; }
    // A file that is missing or cannot be opened reads as an empty string, so a check against
    // non-empty content also proves that the file exists.
    std::string read(const std::string& name) const
    {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(at(name), std::ios::binary);
        out << bytes;
    }
    // Directory iteration has no defined order; sorting makes the result comparable with a literal
    // list.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path m_folder;
};

// Runs a whole save and stops at the first step that fails, leaving the writer in that state so
// the caller can ask failedStep() and error(). fputs may only fill the stdio buffer, so a write
// error can surface as late as commit().
bool saveText(platform::SafeFileWriter& writer, const std::string& text)
{
    return writer.open() && std::fputs(text.c_str(), writer.file()) >= 0 && writer.commit();
}

TEST_F(SafeFile, ReplacesTargetKeepingItsModeAndLeavesNoTemporary)
{
    write("a.txt", "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so finding
    // it again shows that it was carried over from the old target.
    fs::permissions(at("a.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    platform::SafeFileWriter writer(at("a.txt"));
    ASSERT_TRUE(saveText(writer, "new")) << std::strerror(writer.error());
    EXPECT_EQ(read("a.txt"), "new");
    EXPECT_EQ(fs::status(at("a.txt")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary name was given, so the writer picked one; listing the whole folder finds a
    // leftover whatever it is called.
    EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});

    // A missing target is created; with nothing to keep, no backup is made.
    platform::SafeFileWriter fresh(at("b.txt"), {}, at("b.bak"));
    ASSERT_TRUE(saveText(fresh, "first"));
    EXPECT_EQ(read("b.txt"), "first");
    EXPECT_FALSE(fs::exists(at("b.bak")));
}

TEST_F(SafeFile, NewFileInAnOwnerOnlyFolderIsOwnerOnly)
{
    // The umask belongs to the whole process. Fixing it at 022 makes the open case predictable:
    // 0666 without 022 is 0644.
    const mode_t oldMask = ::umask(022);
    struct Case {
        fs::perms folder;
        mode_t file;
    };
    // The two folder modes are 0700 and 0701. The single execute bit for others, which lets them
    // pass through the folder, decides between 0600 and 0644.
    const Case cases[] = {{fs::perms::owner_all, 0600}, {fs::perms::owner_all | fs::perms::others_exec, 0644}};
    for (const Case& c : cases) {
        fs::permissions(m_folder, c.folder);
        // Each round must create the file anew, since an existing target would hand its own mode
        // on. In the first round there is nothing to remove, which is no error.
        fs::remove(at("n.txt"));
        platform::SafeFileWriter writer(at("n.txt"));
        ASSERT_TRUE(saveText(writer, "new")) << std::strerror(writer.error());
        struct stat info {};
        ASSERT_EQ(::stat(at("n.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.file) << "folder mode " << static_cast<unsigned>(c.folder);
    }
    ::umask(oldMask);
}

TEST_F(SafeFile, BackupHoldsTheOldTargetAndStaysForTheCaller)
{
    write("s.doc", "old");
    // The arguments are target, temporary and backup. After the commit the temporary s.do~ must be
    // gone, which the exact listing below checks, while the backup remains.
    platform::SafeFileWriter writer(at("s.doc"), at("s.do~"), at("s.do_"));
    ASSERT_TRUE(saveText(writer, "new"));
    EXPECT_EQ(read("s.doc"), "new");
    EXPECT_EQ(read("s.do_"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"s.do_", "s.doc"}));
}

TEST_F(SafeFile, EarlierSavesLeftoversNeitherBlockNorOverwriteAnything)
{
    // A save killed part-way left its temporary file and an older backup.
    write("s.doc", "current");
    // Longer than the new text on purpose: writing "new" over it without truncating would give
    // "newf a sa".
    write("s.do~", "half a sa");
    write("s.do_", "older");
    platform::SafeFileWriter writer(at("s.doc"), at("s.do~"), at("s.do_"));
    ASSERT_TRUE(saveText(writer, "new"));
    EXPECT_EQ(read("s.doc"), "new");
    // An existing backup wins over a new one, so it still reads "older" and not "current".
    EXPECT_EQ(read("s.do_"), "older");
    EXPECT_FALSE(fs::exists(at("s.do~")));

    // A link planted at the temporary name is replaced, never followed.
    write("elsewhere", "untouched");
    fs::create_symlink(at("elsewhere"), at("s.do~"));
    platform::SafeFileWriter again(at("s.doc"), at("s.do~"));
    ASSERT_TRUE(saveText(again, "newer"));
    // Had the writer opened the temporary through the link, this file would now hold "newer".
    EXPECT_EQ(read("elsewhere"), "untouched");
    EXPECT_EQ(read("s.doc"), "newer");
}

TEST_F(SafeFile, AbandonedSaveLeavesTheTarget)
{
    write("t.txt", "old");
    // The path is copied out because the writer that knows it is destroyed before the check.
    std::string fresh_temporary;
    {
        // The inner scope ends the writer without a commit. With no temporary name given, its
        // destructor has to remove the file.
        platform::SafeFileWriter writer(at("t.txt"));
        ASSERT_TRUE(writer.open());
        std::fputs("never committed", writer.file());
        fresh_temporary = writer.temporary().string();
    }
    EXPECT_FALSE(fs::exists(fresh_temporary));
    {
        platform::SafeFileWriter writer(at("t.txt"), at("t.tx~"));
        ASSERT_TRUE(writer.open());
        std::fputs("half", writer.file());
    }
    EXPECT_EQ(read("t.txt"), "old");
    // The four bytes may still sit in the stdio buffer when the scope ends, so destroying the
    // writer must also flush them.
    EXPECT_EQ(read("t.tx~"), "half");  // a named temporary stays as written
}

struct Refused_save {
    // Also the name of the case's subfolder, so it has to be unique in the table and valid as a
    // file name.
    const char* name;
    // Prepares the folder; returns the target's name.
    std::function<std::string(const fs::path&)> prepare;
    Step step;
    int error;
    bool unprivileged;  // the refusal needs a user that root's rights do not cover
};

TEST_F(SafeFile, RefusedSavesLeaveEveryFileAsItWas)
{
    const auto file = [](const fs::path& path, const char* text) { std::ofstream(path, std::ios::binary) << text; };
    const std::vector<Refused_save> cases = {
        {"folder missing", [](const fs::path& dir) { return (dir / "none" / "x").string(); }, Step::open, ENOENT,
         false},
        {"folder is a file",
         [&](const fs::path& dir) {
             // A plain file in place of the parent folder is caught at the target step, whereas
             // the missing parent in the case above gets past that step and fails at open.
             file(dir / "plain", "");
             return (dir / "plain" / "x").string();
         },
         Step::target, ENOTDIR, false},
        {"target is a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "t");
             return (dir / "t").string();
         },
         Step::target, EISDIR, false},
        {"target is a pipe",
         [](const fs::path& dir) {
             // Opening a pipe for writing normally blocks until a reader appears, so this refusal
             // has to come before any such open.
             mkfifo((dir / "t").c_str(), 0600);
             return (dir / "t").string();
         },
         Step::target, EINVAL, false},
        {"temporary name is a folder",
         [&](const fs::path& dir) {
             file(dir / "t", "old");
             // The inner folder keeps t~ from being empty, so even rmdir could not clear the name
             // for the temporary file.
             fs::create_directories(dir / "t~" / "inside");
             return (dir / "t").string();
         },
         Step::open, EISDIR, false},
        {"backup name is a folder",
         [&](const fs::path& dir) {
             file(dir / "t", "old");
             fs::create_directory(dir / "t_");
             return (dir / "t").string();
         },
         Step::backup, EISDIR, false},
        {"folder not writable",
         [&](const fs::path& dir) {
             file(dir / "t", "old");
             // Mode 0500 still lets the target be found and examined, but no new entry can be
             // made, so the save gets as far as opening its temporary.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return (dir / "t").string();
         },
         Step::open, EACCES, true},
        {"target read-only",
         [&](const fs::path& dir) {
             file(dir / "t", "old");
             // Renaming over a file needs rights on the folder, not on the file, so this refusal
             // can only come from a check of the target's own mode.
             fs::permissions(dir / "t", fs::perms::owner_read);
             return (dir / "t").string();
         },
         Step::target, EACCES, true},
    };
    // The unprivileged child must reach its folder.
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const Refused_save& test : cases) {
        const fs::path dir = m_folder / test.name;
        fs::create_directory(dir);
        // Returns a number for the first expectation that broke, or 0 when the save was refused in
        // just the expected way.
        const auto attempt = [&]() {
            const std::string target = test.prepare(dir);
            // Taken before the save, because some cases have no target whose content could be
            // compared.
            const bool existed = fs::exists(target);
            // The suffixes match the names that the cases block: t~ for the temporary and t_ for
            // the backup.
            platform::SafeFileWriter writer(target, target + "~", target + "_");
            if (saveText(writer, "new"))
                return 1;
            if (writer.failedStep() != test.step)
                return 2;
            if (writer.error() != test.error)
                return 3;
            // Only regular files are read back, as reading the pipe could block. read() expects a
            // name below m_folder, so the path is cut to, for example, "target read-only/t".
            if (existed && fs::is_regular_file(target) && read(fs::relative(target, m_folder).string()) != "old")
                return 4;
            return 0;
        };
        const auto check = [&] {
            EXPECT_EQ(attempt(), 0) << test.name << " (1 saved, 2 wrong step, 3 wrong error, 4 target changed)";
        };
        if (test.unprivileged) {
            // prepare() runs inside check, under the unprivileged user, so that user must be given
            // the folder before it can create files there.
            test_support::giveToUnprivileged(dir);
            test_support::runAsUnprivileged(check);
        } else {
            check();
        }
    }
}

TEST_F(SafeFile, CheckedCopyRefusesToOverwriteAndReportsMissingSource)
{
    // At 200003 bytes the file outgrows a small copy buffer, and the "end" marker shows that the
    // last part arrives too.
    write("from", std::string(200000, 'x') + "end");
    fs::permissions(at("from"), fs::perms::owner_read | fs::perms::owner_write);
    int error = 0;
    ASSERT_TRUE(platform::copyFileChecked(at("from"), at("to"), error)) << std::strerror(error);
    EXPECT_EQ(read("to"), read("from"));
    EXPECT_EQ(fs::status(at("to")).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);

    write("kept", "kept");
    EXPECT_FALSE(platform::copyFileChecked(at("from"), at("kept"), error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(read("kept"), "kept");
    EXPECT_FALSE(platform::copyFileChecked(at("missing"), at("new"), error));
    EXPECT_EQ(error, ENOENT);
    // A missing source must not leave an empty destination behind.
    EXPECT_FALSE(fs::exists(at("new")));
}

TEST_F(SafeFile, WholeBufferReplacementReportsTheError)
{
    write("buf", "old");
    // Starting at -1 shows that success writes the 0 rather than leaving the variable alone.
    int error = -1;
    ASSERT_TRUE(platform::replaceFileContents(at("buf"), "new", 3, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(read("buf"), "new");
    EXPECT_FALSE(platform::replaceFileContents(at("none/buf"), "new", 3, &error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
