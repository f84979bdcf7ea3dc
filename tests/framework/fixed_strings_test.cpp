/*
 * Pins down how the fixed-size strings behave at their limits: text that does not fit is cut
 * without an error, and the path, extension and substring calls have set answers for input with
 * nothing to work on. Several of those calls write to a target string and leave it alone when
 * there is no result, which the tests detect by filling it beforehand.
 */
#include "framework/fixed_strings.h"

#include <gtest/gtest.h>

#include <string>

using Core::CString256;

TEST(FixedStrings, AssignKeepsFirst255BytesOfLongerText)
{
    const std::string text(300, 'x');
    CString256 path(text.c_str());
    // One of the 256 bytes is for the terminating zero. Appending to a full string changes
    // nothing.
    EXPECT_EQ(path.length(), 255);
    EXPECT_EQ(std::string(path.c_str()), text.substr(0, 255));
    path.append("more");
    EXPECT_EQ(path.length(), 255);
}

TEST(FixedStrings, ShortTextsCutAtTheirCapacity)
{
    Core::CString32 name(std::string(40, 'n').c_str());
    EXPECT_EQ(name.length(), 31);
    Core::CString64 number;
    number.appendFormat("%s-%I64d", std::string(60, 'a').c_str(), std::int64_t(1234567));
    EXPECT_EQ(number.length(), 63);
    // 60 letters, the dash and two digits fill the 63 places, so the number is cut to "12".
    EXPECT_EQ(std::string(number.c_str()).substr(60), "-12");
}

TEST(FixedStrings, AssignIfNotEmptyKeepsOldText)
{
    CString256 path("old");
    path.assignIfNotEmpty("");
    // Null counts as empty here and keeps the old text, while plain assign clears the string for
    // null.
    path.assignIfNotEmpty(nullptr);
    EXPECT_STREQ(path.c_str(), "old");
    path.assign(nullptr);
    EXPECT_STREQ(path.c_str(), "");
}

struct PathCase {
    const char* text;
    const char* expected;
};

TEST(FixedStrings, AppendPathComponent)
{
    // A slash is added only when the text does not already end in one; empty text gets one too,
    // which makes the path absolute.
    const PathCase cases[] = {{"", "/a"}, {"/dir/", "/dir/a"}, {"/dir", "/dir/a"}};
    for (const PathCase& c : cases) {
        CString256 path(c.text);
        path.appendPathComponent("a");
        EXPECT_STREQ(path.c_str(), c.expected) << c.text;
    }
}

TEST(FixedStrings, PrependFolderAndRemoveLastComponent)
{
    CString256 path("app.exe");
    path.prependFolder("/dir");
    EXPECT_STREQ(path.c_str(), "/dir/app.exe");
    path.removeLastComponent();
    EXPECT_STREQ(path.c_str(), "/dir");
    CString256 plain("name");
    plain.removeLastComponent();
    EXPECT_STREQ(plain.c_str(), "name");
}

TEST(FixedStrings, FileNameAndExtension)
{
    CString256 target("unchanged");
    // Nothing follows the last slash, so there is no file name and the target keeps its text.
    CString256("/dir/").getFileName(target);
    EXPECT_STREQ(target.c_str(), "unchanged");
    CString256("/dir/song.xml").getFileName(target);
    EXPECT_STREQ(target.c_str(), "song.xml");
    CString256("song").getFileName(target);
    EXPECT_STREQ(target.c_str(), "song");

    EXPECT_TRUE(CString256("a.b.txt").getExtension(target));
    EXPECT_STREQ(target.c_str(), "txt");
    EXPECT_FALSE(CString256("none").getExtension(target));
}

TEST(FixedStrings, ExtensionOfDotFile)
{
    CString256 profile(".profile");
    profile.removeExtension();
    EXPECT_STREQ(profile.c_str(), ".profile");
    // removeExtension spares a name whose only dot comes first, but replacing does not: everything
    // from that dot on gives way to ".txt".
    profile.setExtension("txt", true);
    EXPECT_STREQ(profile.c_str(), ".txt");

    CString256 song("song.xml");
    song.setExtension("bak", false);
    EXPECT_STREQ(song.c_str(), "song.xml.bak");
    CString256 dot("song.");
    dot.setExtension("xml", false);
    // The dot already at the end is used, not doubled.
    EXPECT_STREQ(dot.c_str(), "song.xml");
}

TEST(FixedStrings, Substring)
{
    const CString256 text("abcdef");
    CString256 target("keep");
    text.substring(target, -1, 2);
    EXPECT_STREQ(target.c_str(), "keep");
    // A start of 6 is just past the last character and is refused like a negative one.
    text.substring(target, 6, 2);
    EXPECT_STREQ(target.c_str(), "keep");
    text.substring(target, 2, 2);
    EXPECT_STREQ(target.c_str(), "cd");
    // A length of -1 means up to the end, and a length that is too large is cut to the same
    // result.
    text.substring(target, 4, -1);
    EXPECT_STREQ(target.c_str(), "ef");
    text.substring(target, 4, 10);
    EXPECT_STREQ(target.c_str(), "ef");
}

TEST(FixedStrings, IsRelativePath)
{
    // Only empty text or a first component of "." or ".." counts as relative, so "x/y" does not. A
    // backslash is no separator here.
    const std::pair<const char*, bool> cases[] = {
        {"", true},     {".", true},    {"..", true},  {"./x", true},
        {"../x", true}, {"x/y", false}, {"/x", false}, {".\\x", false},
    };
    for (const auto& [text, relative] : cases)
        EXPECT_EQ(CString256(text).isRelativePath(), relative) << text;
}

TEST(FixedStrings, MakeValidFileNameAndSeparators)
{
    CString256 name("a:b?c\t*\"<>|/\\");
    name.makeValidFileName();
    // Each forbidden character, the tab included, becomes one underscore, so the length stays the
    // same: eight of them follow the c.
    EXPECT_STREQ(name.c_str(), "a_b_c________");

    CString256 path("C:\\dir\\file");
    path.convertSeparators(1);
    EXPECT_STREQ(path.c_str(), "C:/dir/file");
    path.convertSeparators(5);
    EXPECT_STREQ(path.c_str(), "C:/dir/file");
    EXPECT_EQ(path.lastChar(), 'e');
    // An empty string has no last character and answers 0.
    EXPECT_EQ(CString256().lastChar(), 0);
}
