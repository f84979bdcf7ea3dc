// The file list of a drop: only this machine's file: URIs become paths.
#include "platform/window/uri_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::window::parseUriList;

// Each row feeds one list to the parser and compares both results: the paths kept, in the sender's
// order, and the number of entries passed over. Comments and blank lines add to neither, so four
// lines with one file between them give one path and a count of 0.
TEST(UriList, LocalFileUrisBecomePathsAndTheRestIsPassedOver)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> paths;
        std::size_t passedOver;
    };
    // The last string but one carries its length because a plain literal would end at the NUL: 9
    // characters of URI, two blanks and the NUL make 12.
    const Case cases[] = {
        {"empty", "", {}, 0},
        {"CR LF lines, the sender's order",
         "file:///b/two.scrivo\r\nfile:///a/one.scrivo\r\n",
         {"/b/two.scrivo", "/a/one.scrivo"},
         0},
        {"LF, no final end", "file:///x\nfile:///y", {"/x", "/y"}, 0},
        {"comments and blank lines", "# from a file manager\r\n\r\n  \r\nfile:///x\r\n", {"/x"}, 0},
        {"escapes decoded", "file:///home/a%20b/%C3%A9tude.scrivo", {"/home/a b/\xC3\xA9tude.scrivo"}, 0},
        {"localhost and our host", "file://localhost/x\nfile://LOCALHOST/y\nfile://studio/z", {"/x", "/y", "/z"}, 0},
        {"another machine", "file://elsewhere/x", {}, 1},
        {"other schemes", "http://example.org/x.scrivo\nsmb://server/share/x\nmailto:a@b", {}, 3},
        {"scheme letter case", "FILE:///x", {"/x"}, 0},
        {"relative and hostless forms", "file:x\nfile:/abs\nfile://", {"/abs"}, 2},
        {"bad escapes", "file:///a%2\nfile:///a%zz\nfile:///a%", {}, 3},
        {"a decoded NUL", "file:///a%00b", {}, 1},
        {"query and fragment", "file:///a.scrivo?x=1\nfile:///b.scrivo#part", {"/a.scrivo", "/b.scrivo"}, 0},
        {"trailing NUL and blanks", std::string("file:///x  \0", 12), {"/x"}, 0},
        {"plain paths are no URIs", "/etc/passwd\nC:\\x", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto files = parseUriList(c.text, "studio");
        EXPECT_EQ(files.paths, c.paths);
        EXPECT_EQ(files.passed_over, c.passedOver);
    }
}

TEST(UriList, LongListsAndLongPathsAreCut)
{
    std::string text;
    // Five files more than the limit, numbered from 0. The first ones are kept, so the last path
    // ends in the limit minus one and the other five are counted as passed over.
    for (std::size_t i = 0; i < platform::window::kMaxDroppedFiles + 5; ++i)
        text += "file:///f" + std::to_string(i) + "\r\n";
    const auto many = parseUriList(text, "");
    EXPECT_EQ(many.paths.size(), platform::window::kMaxDroppedFiles);
    EXPECT_EQ(many.paths.back(), "/f" + std::to_string(platform::window::kMaxDroppedFiles - 1));
    EXPECT_EQ(many.passed_over, 5u);

    // The leading slash makes this path one byte longer than the limit. It is dropped whole and
    // counted, not shortened to a path that would name another file.
    const auto long_path = parseUriList("file:///" + std::string(platform::window::kMaxDroppedPathBytes, 'a'), "");
    EXPECT_TRUE(long_path.paths.empty());
    EXPECT_EQ(long_path.passed_over, 1u);
    // Without a host name of our own only the empty host and localhost count.
    EXPECT_EQ(parseUriList("file:///x\nfile:///y", "").paths.size(), 2u);
    EXPECT_TRUE(parseUriList("file://studio/x", "").paths.empty());
}

TEST(DroppedPath, OnlyReadableRegularFilesAreOpened)
{
    namespace fs = std::filesystem;
    // mkdtemp writes the folder's real name over the X's in place, so the string must be writable
    // and the path is built from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "dropped-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder(pattern);
    std::ofstream(folder / "score.scrivo") << "x";
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A link is judged by what it leads to: the one to the score is accepted, the one to the pipe
    // refused.
    fs::create_symlink(folder / "score.scrivo", folder / "link.scrivo");
    fs::create_symlink(folder / "pipe", folder / "link-to-pipe");
    const struct {
        fs::path path;
        bool opened;
    } cases[] = {
        {folder / "score.scrivo", true},    {folder / "link.scrivo", true},
        {folder / "pipe", false},  // opening it would wait for a writer
        {folder / "link-to-pipe", false},   {folder, false},
        {folder / "missing.scrivo", false}, {"/dev/null", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::window::isReadableRegularFile(c.path.string()), c.opened) << c.path;
    EXPECT_FALSE(platform::window::isReadableRegularFile(""));
    fs::remove_all(folder);
}

}  // namespace
