// Owner-only folders and files: made so, narrowed when found wider, links
// left alone.
#include "platform/private_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// lstat looks at a link itself and not at its target. The mask keeps the set-id and sticky bits
// too, so an expected 0700 also says that those are off. If lstat fails, the test is marked as
// failed and the zeroed structure gives mode 0.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// mkdtemp makes its folder 0700; SetUp widens it to 0755 so that a test can see whether the code
// under test changes a folder it did not make.
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "private-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::chmod(m_folder.c_str(), 0755);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path m_folder;
};

TEST_F(PrivateFiles, MadeFoldersAreOwnerOnlyAndExistingParentsStayAsTheyWere)
{
    const fs::path deep = m_folder / "a" / "b" / "c";
    ASSERT_TRUE(platform::makePrivateFolder(deep));
    EXPECT_EQ(modeOf(m_folder), 0755u);
    for (const fs::path& made : {m_folder / "a", m_folder / "a" / "b", deep})
        EXPECT_EQ(modeOf(made), 0700u) << made;

    // A file where a folder goes is refused.
    std::ofstream(m_folder / "file") << "x";
    EXPECT_FALSE(platform::makePrivateFolder(m_folder / "file"));
    // Here the file stands in the middle of the path, so the folder below it cannot be made
    // either.
    EXPECT_FALSE(platform::makePrivateFolder(m_folder / "file" / "below"));
    EXPECT_FALSE(platform::makePrivateFolder({}));
}

TEST_F(PrivateFiles, WiderTreeIsNarrowedWithoutFollowingLinks)
{
    const fs::path tree = m_folder / "tree";
    const fs::path outside = m_folder / "outside";
    fs::create_directories(tree / "sub");
    std::ofstream(tree / "sub" / "score") << "x";
    std::ofstream(outside) << "x";
    ::chmod(tree.c_str(), 0755);
    ::chmod((tree / "sub").c_str(), 0775);
    ::chmod((tree / "sub" / "score").c_str(), 0664);
    ::chmod(outside.c_str(), 0644);
    // The link lies inside the tree and its target outside. If the walk followed it, the target
    // would go from 0644 to 0600 and the check on `outside` would fail.
    fs::create_symlink(outside, tree / "link");

    platform::keepTreePrivate(tree);
    EXPECT_EQ(modeOf(tree), 0700u);
    EXPECT_EQ(modeOf(tree / "sub"), 0700u);
    // Taking off the group's and others' bits turns 0664 into 0600, as it turns the folder's 0775
    // into 0700.
    EXPECT_EQ(modeOf(tree / "sub" / "score"), 0600u);
    EXPECT_EQ(modeOf(outside), 0644u);

    // Narrowing takes bits off only: a read-only file stays read-only.
    ::chmod((tree / "sub" / "score").c_str(), 0444);
    EXPECT_TRUE(platform::keepPrivate(tree / "sub" / "score"));
    EXPECT_EQ(modeOf(tree / "sub" / "score"), 0400u);
    // A path that does not exist counts as success: there is nothing to narrow.
    EXPECT_TRUE(platform::keepPrivate(m_folder / "missing"));
}

TEST_F(PrivateFiles, TemporaryFolderIsTheRuntimeFolderOnlyWhenItIsPrivate)
{
    const fs::path runtime = m_folder / "runtime";
    fs::create_directories(runtime);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // A copy, because the setenv calls below may overwrite what getenv returned.
    const std::string kept = old != nullptr ? old : "";
    for (const mode_t mode : {0700, 0755}) {
        ::chmod(runtime.c_str(), mode);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const fs::path chosen = platform::privateTemporaryFolder();
        ASSERT_FALSE(chosen.empty());
        // Both sides must agree: with 0700 the runtime folder itself is chosen, with 0755 some
        // other one. That other folder must be closed to group and others as well, which the next
        // check asks of both.
        EXPECT_EQ(chosen == runtime, mode == 0700) << "mode " << std::oct << mode;
        EXPECT_EQ(modeOf(chosen) & 077, 0u) << chosen;
    }
    if (old != nullptr)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

// The folder made without a runtime folder belongs to the process that made
// it: a forked child that ends normally leaves it in place.
TEST_F(PrivateFiles, AForkedChildLeavesTheTemporaryFolderOfItsParent)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = old != nullptr ? old : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    const fs::path made = platform::privateTemporaryFolder();
    // Put back before the first assertion, which could otherwise leave the test with the variable
    // unset.
    if (old != nullptr)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    ASSERT_FALSE(made.empty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // std::exit and not _exit: it runs the exit handlers and static destructors that the child
    // inherited, and a cleanup hooked there is what could remove the parent's folder.
    if (child == 0)
        std::exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(fs::is_directory(made)) << made << " went with the child";
}

}  // namespace
