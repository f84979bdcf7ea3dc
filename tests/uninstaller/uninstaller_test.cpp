// The uninstaller in a temporary install folder of its own: it starts the
// "Uninstall" beside it (a stand-in that leaves a marker), ends with 0 and
// prints nothing, with or without one, and starts nothing that a link leads
// to outside its folder.

#include "uninstaller/uninstall_launch.h"

#include "platform/processes.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Install_tree {
    Install_tree()
    {
        static int serial = 0;
        root = fs::temp_directory_path() /
               ("scrivo-uninstall-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(root);
        folder = root / "install";
        outside = root / "elsewhere";
        fs::create_directories(folder);
        fs::create_directories(outside);
        program = folder / "uninstaller";
        fs::copy_file(SCRIVO_UNINSTALLER, program);
    }
    ~Install_tree() { fs::remove_all(root); }

    // A script that writes marker (its arguments' count) where it lies.
    static void writeStandIn(const fs::path& file)
    {
        std::ofstream(file) << "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/ran.tmp\"\n"
                               "mv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran\"\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    // Runs the copied uninstaller with some arguments; its exit code and
    // everything it wrote.
    int run(std::string& output)
    {
        const fs::path log = root / "output.log";
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int error = 0;
        auto child = platform::Child_process::start(program.string(), {"--ignored", "x"}, root, error, fd);
        ::close(fd);
        int code = -1;
        if (!child || !child->waitForExit(20000, code))
            return -1;
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return code;
    }

    fs::path root;
    fs::path folder;
    fs::path outside;
    fs::path program;
};

TEST(Uninstaller, StartsTheUninstallBesideItWithoutArguments)
{
    Install_tree tree;
    Install_tree::writeStandIn(tree.folder / "Uninstall");
    std::string output;
    EXPECT_EQ(tree.run(output), 0);
    EXPECT_EQ(output, "");
    const fs::path marker = tree.folder / "ran";
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(marker); }));
    std::ifstream in(marker);
    std::string count;
    std::getline(in, count);
    EXPECT_EQ(count, "0");
}

TEST(Uninstaller, EndsWithZeroAndSaysNothingWithoutAnUninstall)
{
    Install_tree tree;
    std::string output = "not run";
    EXPECT_EQ(tree.run(output), 0);
    EXPECT_EQ(output, "");
}

// "Uninstall" as a link: followed while it stays in the folder, refused when
// it leads out; a folder of that name is no program.
TEST(Uninstaller, StartsOnlyAProgramInsideItsFolder)
{
    {
        Install_tree tree;
        Install_tree::writeStandIn(tree.outside / "Uninstall");
        fs::create_symlink(tree.outside / "Uninstall", tree.folder / "Uninstall");
        EXPECT_TRUE(uninstallProgramBeside(tree.program).empty());
        std::string output;
        EXPECT_EQ(tree.run(output), 0);
        EXPECT_EQ(output, "");
        EXPECT_FALSE(fs::exists(tree.outside / "ran"));
    }
    {
        Install_tree tree;
        Install_tree::writeStandIn(tree.folder / "uninstall-1.2");
        fs::create_symlink("uninstall-1.2", tree.folder / "Uninstall");
        EXPECT_EQ(uninstallProgramBeside(tree.program), fs::canonical(tree.folder / "uninstall-1.2"));
    }
    {
        Install_tree tree;
        fs::create_directories(tree.folder / "Uninstall");
        EXPECT_TRUE(uninstallProgramBeside(tree.program).empty());
        EXPECT_FALSE(launchUninstaller(tree.program));
    }
    EXPECT_TRUE(uninstallProgramBeside("uninstaller").empty());
}

}  // namespace
