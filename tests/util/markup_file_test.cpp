// Markup from bytes and files: encodings, declarations, loading.
#include "util/util_markup.h"

#include "tests/support/unprivileged_user.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup_internal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string utf8Of(const ustring& text)
{
    return toUtf8(text);
}

// ---------------------------------------------------------------------------
// Bytes and files.

std::string bytesOf(std::initializer_list<int> values)
{
    // The values are int because 0xFF does not fit a signed char, and a braced list refuses such a
    // narrowing.
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Writes the units byte by byte, so the result does not depend on the byte order of the machine.
// u'<' is 3C 00 in little order and 00 3C in big order. A character beyond U+FFFF is two units
// here, each swapped on its own.
std::string utf16(const ustring& text, bool little, bool mark)
{
    std::string out;
    if (mark)
        out += little ? bytesOf({0xFF, 0xFE}) : bytesOf({0xFE, 0xFF});
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF);
        const char hi = static_cast<char>(c >> 8);
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

TEST(MarkupBytes, DecodesEveryEncoding)
{
    // Characters of two, three and four UTF-8 bytes; the last one takes two UTF-16 units.
    const ustring doc = u"<root a=\"\u00E9\u4E2D\U0001D11E\">text \u00FC</root>";
    // The UTF-8 mark stays in the text as U+FEFF, while the UTF-16 mark is dropped. A Latin-1
    // declaration in double quotes is removed once it has been obeyed. Byte 80 then gives the euro
    // sign, as in Windows-1252. In single quotes the declaration has no effect and stays in the
    // text. The row with the zero byte passes its length, 21 + 1 + 3 = 25, because a plain literal
    // would end at the zero.
    const struct {
        const char* name;
        std::string bytes;
        ustring expected;
    } cases[] = {
        {"utf-8", toUtf8(doc), doc},
        {"utf-8 with mark", "\xEF\xBB\xBF" + toUtf8(doc), u"\uFEFF" + doc},
        {"utf-16 le with mark", utf16(doc, true, true), doc},
        {"utf-16 le", utf16(doc, true, false), doc},
        {"utf-16 be with mark", utf16(doc, false, true), doc},
        {"utf-16 be", utf16(doc, false, false), doc},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r>caf\xE9</r>", u"\r\n<r>caf\u00E9</r>"},
        {"latin-1 with charset suffix", "<?xml encoding=\"Latin1:x\"?><r>\xE9\x80</r>", u"<r>\u00E9\u20AC</r>"},
        {"single-quoted declaration is utf-8", "<?xml version='1.0' encoding='latin1'?><r>\xC3\xA9</r>",
         u"<?xml version='1.0' encoding='latin1'?><r>\u00E9</r>"},
        {"utf-8 ends at a zero byte", std::string("<root>abcdefgh</root>\0<x>", 25), u"<root>abcdefgh</root>"},
        {"odd last byte ignored", utf16(u"<root>abcdefgh</root>", true, true) + "\x01", u"<root>abcdefgh</root>"},
    };
    for (const auto& c : cases) {
        Util_markup m;
        // The text put in here must still be there afterwards: success does not write to the
        // error.
        ustring error = u"untouched";
        EXPECT_TRUE(decodeMarkupBytes(c.bytes.data(), c.bytes.size(), m, error)) << c.name << ": " << utf8Of(error);
        EXPECT_EQ(utf8Of(m.docText()), utf8Of(c.expected)) << c.name;
        EXPECT_EQ(error, u"untouched") << c.name;
    }
}

TEST(MarkupBytes, RefusesTooShortData)
{
    Util_markup m;
    ustring error;
    const std::string fifteen = "<a>0123456</a>x";
    ASSERT_EQ(fifteen.size(), 15u);
    EXPECT_FALSE(decodeMarkupBytes(fifteen.data(), fifteen.size(), m, error));
    EXPECT_EQ(error, u"The XML data is too short.");
    // One more space reaches the limit of 16 bytes, and the same kind of document is accepted.
    const std::string sixteen = "<a>01234567</a> ";
    EXPECT_TRUE(decodeMarkupBytes(sixteen.data(), sixteen.size(), m, error));
    EXPECT_FALSE(decodeMarkupBytes(nullptr, 0, m, error));
}

TEST(MarkupBytes, ReportsInvalidXmlWithTheFirstProblem)
{
    Util_markup m;
    ustring error;
    // The y without an end tag and the second top-level element z are problems as well, but the
    // message names the first one. Offset 6 is where the lone end tag begins, behind "<root>".
    const std::string bytes = "<root></x><y></root><z>";
    EXPECT_FALSE(decodeMarkupBytes(bytes.data(), bytes.size(), m, error));
    EXPECT_EQ(utf8Of(error), "The file had invalid XML: lone end tag 'x' at offset 6");
    EXPECT_EQ(m.docText(), utf8StringToWide(bytes));  // the repaired document stays loaded
}

TEST(MarkupBytes, FindsDeclaredEncoding)
{
    // The end is the offset behind the declaration, also when it names no encoding: 21 in the
    // fourth row. It is 0 when the text does not begin with a declaration, and the length of the
    // text when the declaration is cut off. Names come back in lower case. Double quotes are taken
    // off but single quotes stay part of the name, so 'x' matches no known encoding.
    const struct {
        const char* bytes;
        bool found;
        const char* name;
        std::size_t end;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", true, "utf-8", 38},
        {"<?xml encoding=Latin1?>", true, "latin1", 23},
        {"<?xml encoding='x'?>", true, "'x'", 20},
        {"<?xml version=\"1.0\"?><r encoding=\"x\"/>", false, "", 21},
        {" <?xml encoding=\"x\"?>", false, "", 0},
        {"<?xml encoding=\"abc", true, "abc", 19},
    };
    for (const auto& c : cases) {
        std::string name;
        // A value that none of the rows expects, so a call that leaves it unset fails the check.
        std::size_t end = 99;
        EXPECT_EQ(findDeclaredEncoding(c.bytes, std::strlen(c.bytes), name, end), c.found) << c.bytes;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.bytes;
        }
        EXPECT_EQ(end, c.end) << c.bytes;
    }
}

TEST(MarkupBytes, DecodesUtf8Tolerantly)
{
    // A broken sequence gives one question mark and does not swallow the character behind it: C3
    // followed by z becomes "?z". Two bytes of a sequence of three also give a single one.
    const struct {
        std::string bytes;
        ustring units;
    } cases[] = {
        {"a\xC3\xA9z", u"a\u00E9z"}, {"\xF0\x9F\x98\x80", u"\U0001F600"}, {"\xF8z", u"?z"}, {"\xC3z", u"?z"},
        {"\xE4\xB8", u"?"},          {"\x80\x80", ustring(1, u'\0')},  // a continuation byte taken as a lead byte
    };
    for (const auto& c : cases) {
        // Without a buffer the call returns the number of units needed; with one it fills the
        // buffer and returns the number of bytes read. For a, C3, A9, z these are 3 and 4.
        const std::int64_t n = decodeUtf8Units(c.bytes.data(), c.bytes.size(), nullptr);
        ASSERT_EQ(n, static_cast<std::int64_t>(c.units.size())) << c.bytes;
        // One unit more than the count, for the zero that ends the text. The filler shows whether
        // that zero was really written.
        std::vector<char16_t> out(static_cast<std::size_t>(n) + 1, u'#');
        EXPECT_EQ(decodeUtf8Units(c.bytes.data(), c.bytes.size(), out.data()),
                  static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(ustring(out.data(), static_cast<std::size_t>(n)), c.units) << c.bytes;
        EXPECT_EQ(out[static_cast<std::size_t>(n)], 0);
    }
    const std::string withZero("ab\0cd", 5);
    // Counting stops at the zero byte, so 2 of the 5 bytes are used.
    EXPECT_EQ(decodeUtf8Units(withZero.data(), withZero.size(), nullptr), 2);
}

// Gives a test its own folder in the temporary directory and removes it afterwards.
class MarkupFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test name keep tests that run at the same time out of one
        // another's folder.
        folder =
            std::filesystem::temp_directory_path() / ("scrivo-markup-" + std::to_string(getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder with the same name behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Emptying a folder needs write access to it, so the rights are given back first. The
        // error codes keep a failure here from throwing out of the teardown.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder, ec);
    }
    ustring write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller loads it. Binary mode keeps the bytes as given.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return utf8StringToWide((folder / name).string());
    }
    std::filesystem::path folder;
};

TEST_F(MarkupFiles, LoadsFileAndReportsErrors)
{
    Util_markup m;
    ustring error = u"untouched";
    EXPECT_TRUE(loadMarkupFile(write("ok.xml", "<root><a>x</a></root>"), m, error));
    EXPECT_EQ(error, u"untouched");
    ASSERT_TRUE(m.findElem(u"root"));

    EXPECT_FALSE(loadMarkupFile(write("short.xml", "<a>0123456</a>x"), m, error));
    EXPECT_EQ(error, u"The XML data is too short.");
    EXPECT_FALSE(loadMarkupFile(utf8StringToWide((folder / "missing.xml").string()), m, error));
    EXPECT_EQ(error, u"The file could not be found.");
    EXPECT_FALSE(loadMarkupFile(u"", m, error));
    EXPECT_EQ(error, u"The file path is empty.");
    // A folder exists, so this gives the error for opening and not the one for a missing file.
    EXPECT_FALSE(loadMarkupFile(utf8StringToWide(folder.string()), m, error));
    EXPECT_EQ(error, u"The file could not be opened for reading.");
    EXPECT_FALSE(loadMarkupFile(write("bad.xml", "<root><a></root>"), m, error));
    // "<a>" begins at 6 and "</root>" at 9; the reported 10 is the slash of that end tag.
    EXPECT_EQ(utf8Of(error), "The file had invalid XML: start tag 'a' at offset 6 expecting end tag at offset 10");
}

TEST_F(MarkupFiles, UnreadableFileIsDenied)
{
    const ustring path = write("locked.xml", "<root>0123456789</root>");
    std::filesystem::permissions(folder / "locked.xml", std::filesystem::perms::none);
    test_support::giveToUnprivileged(folder);
    // The superuser may read a file whatever its mode says, so the load has to run as another user
    // for the denial to show.
    test_support::runAsUnprivileged([&] {
        Util_markup m;
        ustring error;
        EXPECT_FALSE(loadMarkupFile(path, m, error));
        EXPECT_EQ(error, u"Permission to read the file was denied.");
    });
}

TEST_F(MarkupFiles, LoadsUtf16AndLatin1Files)
{
    Util_markup m;
    ustring error;
    // The same object takes both files; loading the second replaces the first, and findElem starts
    // again from the top.
    ASSERT_TRUE(loadMarkupFile(write("le.xml", utf16(u"<r>\u4E2D\u6587 text</r>", true, true)), m, error));
    ASSERT_TRUE(m.findElem());
    EXPECT_EQ(m.dataAt(m.currentElem()), u"\u4E2D\u6587 text");
    ASSERT_TRUE(
        loadMarkupFile(write("l1.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>\xE9t\xE9</r>"), m, error));
    ASSERT_TRUE(m.findElem());
    EXPECT_EQ(m.dataAt(m.currentElem()), u"\u00E9t\u00E9");
}

}  // namespace
