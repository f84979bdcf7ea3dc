/*
 * Checks ZipFile against independent zip implementations in both directions. Archives written here
 * are examined by unzip and Python's zipfile module, and archives made by Python or the zip tool
 * are opened here. Further tests patch header fields at their fixed positions to see what is
 * refused, skipped or recovered by scanning the local headers. Each test works in its own
 * temporary folder, and a writing ZipFile is flushed and leaves its scope before another program
 * or reader opens the archive. The tests need python3, zip and unzip on the path.
 */
#include "cloud/packages/zip_file.h"
#include "tests/cloud/cloud_events.h"
#include "tests/cloud/cloud_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zip_file_test {

using namespace Zyn;
using cloud_test::readFile;
using cloud_test::writeFile;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// In C++20 a u8 literal consists of char8_t, which does not convert to char, so the bytes are
// reinterpreted unchanged.
std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class ZipFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() replaces the X's in place with the name it picked, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zip_file_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Runs a Python script with the folder as its working directory; its
    // exit status.
    int python(const std::string& script)
    {
        // Both files have fixed names, so each call replaces the script and the output of the one
        // before. A failed assert in the script makes the status nonzero, and callers then print
        // python.out to show its message. The cd affects only the child shell, not the test
        // process.
        writeFile(m_folder / "script.py", script);
        const std::string command = "cd '" + m_folder.string() + "' && python3 script.py > python.out 2>&1";
        return std::system(command.c_str());
    }

    std::string itemText(ZipFile& zip, const char* path)
    {
        const auto* item = static_cast<const FileStreamItem*>(zip.lookUp(String(path), false, false));
        if (item == nullptr)
            return "<none>";
        Bytes data;
        if (!zip.readItem(*item, data))
            return "<unreadable>";
        return std::string(data.begin(), data.end());
    }

    fs::path m_folder;
};

TEST_F(ZipFileTest, OursPassOtherToolsAndReadBack)
{
    for (const bool compressed : {false, true}) {
        const fs::path file = m_folder / "ours.zip";
        {
            ZipFile zip;
            ASSERT_TRUE(zip.create(file));
            zip.setCompressed(compressed);
            zip.addData(String("readme.txt"), bytesOf("hello zip\n"));
            zip.addData(String("docs/a.txt"), bytesOf(std::string(20000, 'a')));
            // Each character of this name exists in code page 437, so it is stored that way
            // without the UTF-8 flag. The next name does not fit the code page and needs the flag,
            // bit 0x800, which the script checks for both.
            zip.addData(String(utf8(u8"Grüße.txt").c_str(), kEncodingUtf8), bytesOf("oem"));
            zip.addData(String(utf8(u8"音楽.txt").c_str(), kEncodingUtf8), bytesOf("utf"));
            // With both arguments true, lookUp() makes the missing folder.
            zip.lookUp(String("empty"), true, true);
            zip.lookUp(String("secret"), true, true)->setFlags(kItemHidden);
            zip.addData(String("secret/in.txt"), bytesOf("in"));
            ASSERT_TRUE(zip.flush());
        }
        const std::string test = "unzip -tq '" + file.string() + "' > /dev/null";
        EXPECT_EQ(std::system(test.c_str()), 0);
        // The expected names show when a folder gets an entry of its own. "docs" has none because
        // its file implies it, "empty/" would be lost without one, and "secret/" needs one to
        // carry its flags. Its attribute value 18 is the MS-DOS directory bit 16 plus the hidden
        // bit 2.
        EXPECT_EQ(python("import zipfile\n"
                         "z = zipfile.ZipFile('ours.zip')\n"
                         "assert z.testzip() is None\n"
                         "names = z.namelist()\n"
                         "assert names == ['readme.txt', 'docs/a.txt', 'Grüße.txt', '音楽.txt', 'empty/', "
                         "'secret/', 'secret/in.txt'], names\n"
                         "i = {x.filename: x for x in z.infolist()}\n"
                         "assert i['Grüße.txt'].flag_bits & 0x800 == 0\n"
                         "assert i['音楽.txt'].flag_bits & 0x800\n"
                         "assert i['secret/'].external_attr == 18\n"
                         "assert z.read('docs/a.txt') == b'a' * 20000\n"),
                  0)
            << readFile(m_folder / "python.out");
        ZipFile zip;
        ASSERT_TRUE(zip.open(file));
        EXPECT_EQ(zip.isCompressed(), compressed);
        EXPECT_EQ(itemText(zip, "readme.txt"), "hello zip\n");
        EXPECT_EQ(itemText(zip, "docs/a.txt"), std::string(20000, 'a'));
        // A second way to the same data, in pieces rather than as one vector. The caller owns the
        // returned stream and has to release it.
        IStream* stream =
            zip.openItemStream(*static_cast<const FileStreamItem*>(zip.lookUp(String("docs/a.txt"), false, false)));
        ASSERT_NE(stream, nullptr);
        std::string streamed;
        char chunk[1000];
        std::int32_t got = 0;
        // The 20000 bytes take at least 20 reads of up to 1000. A result of 0 or less ends the
        // loop, so an error would show as a text that is too short.
        while ((got = stream->read(chunk, 1000)) > 0)
            streamed.append(chunk, static_cast<std::size_t>(got));
        stream->release();
        EXPECT_EQ(streamed, std::string(20000, 'a'));
        // Read back by their code page: CP437 without the flag, UTF-8 with it.
        const std::pair<std::string, const char*> named[] = {{utf8(u8"Grüße.txt"), "oem"}, {utf8(u8"音楽.txt"), "utf"}};
        for (const auto& [name, text] : named) {
            const String path(name.c_str(), kEncodingUtf8);
            const auto* item = static_cast<const FileStreamItem*>(zip.lookUp(path, false, false));
            ASSERT_NE(item, nullptr) << name;
            Bytes data;
            ASSERT_TRUE(zip.readItem(*item, data)) << name;
            EXPECT_EQ(std::string(data.begin(), data.end()), text) << name;
        }
        EXPECT_TRUE(zip.fileExists(String("empty")));
        // The flag was set on the folder before its file was added, and it has to survive both
        // that and the trip through the attribute field.
        EXPECT_EQ(zip.lookUp(String("secret"), true, false)->getFlags(), kItemHidden);
    }
}

TEST_F(ZipFileTest, TimesAreMsDosTimesClampedToTheirRange)
{
    struct Row {
        const char* name;
        ItemTime set;
        ItemTime stored;
        const char* python;
    };
    // An MS-DOS time counts seconds in steps of two and stores the year in seven bits from 1980.
    // So 31 seconds become 30, milliseconds vanish, and the range ends at 1980 + 127 = 2107. A
    // time outside it becomes the nearest end as a whole: June 2200 turns into the last moment of
    // 2107, not June 2107.
    const Row rows[] = {
        {"even.txt", {2024, 5, 17, 13, 45, 30, 250}, {2024, 5, 17, 13, 45, 30, 0}, "(2024, 5, 17, 13, 45, 30)"},
        {"odd.txt", {2024, 5, 17, 13, 45, 31, 0}, {2024, 5, 17, 13, 45, 30, 0}, "(2024, 5, 17, 13, 45, 30)"},
        {"epoch.txt", {1970, 1, 1, 0, 0, 0, 0}, {1980, 1, 1, 0, 0, 0, 0}, "(1980, 1, 1, 0, 0, 0)"},
        {"unset.txt", {}, {1980, 1, 1, 0, 0, 0, 0}, "(1980, 1, 1, 0, 0, 0)"},
        {"late.txt", {2200, 6, 1, 12, 0, 0, 0}, {2107, 12, 31, 23, 59, 58, 0}, "(2107, 12, 31, 23, 59, 58)"},
    };
    const fs::path file = m_folder / "times.zip";
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(file));
        for (const Row& row : rows)
            zip.addData(String(row.name), bytesOf(row.name))->setTime(row.set);
        ASSERT_TRUE(zip.flush());
    }
    std::string script = "import zipfile\nz = zipfile.ZipFile('times.zip')\n";
    // The expected tuples are pasted into the script as Python source. The second part of each
    // assert names the entry and its actual time in python.out when the check fails.
    for (const Row& row : rows)
        script += std::string("t = z.getinfo('") + row.name + "').date_time\nassert t == " + row.python + ", ('" +
                  row.name + "', t)\n";
    EXPECT_EQ(python(script), 0) << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(file));
    for (const Row& row : rows) {
        const FileSystemItem* item = zip.lookUp(String(row.name), false, false);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->getTime(), row.stored) << row.name;
    }
}

TEST_F(ZipFileTest, TheirsAreReadHere)
{
    // A local header has 30 bytes before the name with the flags at 6, a central one 46 bytes with
    // the flags at 8. The script finds the first and the last occurrence of the name, steps back
    // to each header and sets bit 0, the encryption flag. The data itself stays plain.
    ASSERT_EQ(python("import zipfile\n"
                     "with zipfile.ZipFile('theirs.zip', 'w') as z:\n"
                     "    z.writestr('plain.txt', 'stored text', zipfile.ZIP_STORED)\n"
                     "    z.writestr('docs/deflated.txt', 'x' * 10000, zipfile.ZIP_DEFLATED)\n"
                     "    z.writestr('tab\\tname.txt', 'tab')\n"
                     "    z.writestr('emptydir/', '')\n"
                     "    z.writestr('bz.txt', 'other method', zipfile.ZIP_BZIP2)\n"
                     "    with z.open('big64.txt', 'w', force_zip64=True) as f:\n"
                     "        f.write(b'zip64 data')\n"
                     "    z.writestr('locked.txt', 'secret')\n"
                     // Marked encrypted in its local and central headers.
                     "data = bytearray(open('theirs.zip', 'rb').read())\n"
                     "data[data.find(b'locked.txt') - 30 + 6] |= 1\n"
                     "data[data.rfind(b'locked.txt') - 46 + 8] |= 1\n"
                     "open('theirs.zip', 'wb').write(data)\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(m_folder / "theirs.zip"));
    EXPECT_EQ(itemText(zip, "plain.txt"), "stored text");
    EXPECT_EQ(itemText(zip, "docs/deflated.txt"), std::string(10000, 'x'));
    // The tab in the stored name is replaced by a space on reading, so the entry is found only
    // under the changed name.
    EXPECT_EQ(itemText(zip, "tab name.txt"), "tab");
    // The forced zip64 form puts the sizes in an extra field although ten bytes would not need it,
    // so the reader must cope with that field on small entries too.
    EXPECT_EQ(itemText(zip, "big64.txt"), "zip64 data");
    // An entry with an unsupported method or the encryption flag is left out of the tree, and the
    // rest of the archive stays usable.
    EXPECT_EQ(itemText(zip, "bz.txt"), "<none>");
    EXPECT_EQ(itemText(zip, "locked.txt"), "<none>");
    EXPECT_TRUE(zip.fileExists(String("emptydir")));
    // The archive mixes stored and deflated entries, and that is enough for it to count as
    // compressed.
    EXPECT_TRUE(zip.isCompressed());
}

// A zip64 field starts with 4 bytes of id and length, followed by 8 bytes for each value it
// carries. The lengths 20, 12 and 28 thus mean two sizes, one offset, and all three. A reader that
// expected a fixed set would take the offset of offset.txt for a size.
TEST_F(ZipFileTest, TheirZip64FieldsCarryOnlyTheValuesTheirHeadersLeaveOut)
{
    // With the zip64 limit lowered to 100 bytes, Python puts in each central
    // zip64 field only the values past it: the sizes, the offset, or all three.
    ASSERT_EQ(python("import zipfile\n"
                     "zipfile.ZIP64_LIMIT = 100\n"
                     "with zipfile.ZipFile('partial.zip', 'w') as z:\n"
                     "    z.writestr('sizes.txt', 'b' * 150)\n"
                     "    z.writestr('offset.txt', 's' * 20)\n"
                     "    z.writestr('all.txt', 'a' * 120)\n"
                     "z = zipfile.ZipFile('partial.zip')\n"
                     "assert z.testzip() is None\n"
                     "lengths = [len(i.extra) for i in z.infolist()]\n"
                     "assert lengths == [20, 12, 28], lengths\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(m_folder / "partial.zip"));
    EXPECT_TRUE(zip.hasZip64Mark());
    struct Row {
        const char* name;
        std::string text;
    };
    // The first entry begins at offset 0, so only its sizes pass the limit. The second is small
    // but starts behind 150 bytes of data, and the third exceeds the limit in both respects.
    for (const Row& row : {Row{"sizes.txt", std::string(150, 'b')}, Row{"offset.txt", std::string(20, 's')},
                           Row{"all.txt", std::string(120, 'a')}}) {
        EXPECT_EQ(itemText(zip, row.name), row.text) << row.name;
        const auto* item = static_cast<const FileStreamItem*>(zip.lookUp(String(row.name), false, false));
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->getUncompressedSize(), static_cast<std::int64_t>(row.text.size())) << row.name;
    }
}

TEST_F(ZipFileTest, TheZipToolsArchivesAreReadHere)
{
    // Folder entries, a stored and a deflated file, an empty folder.
    fs::create_directories(m_folder / "in" / "docs" / "deep");
    writeFile(m_folder / "in" / "docs" / "a.txt", std::string(5000, 'a'));
    writeFile(m_folder / "in" / "docs" / "deep" / "b.txt", "b");
    fs::create_directories(m_folder / "in" / "empty");
    struct Row {
        const char* options;
        bool compressed;
    };
    for (const Row& row : {Row{"-0", false}, Row{"-9", true}}) {
        SCOPED_TRACE(row.options);
        const fs::path file = m_folder / "tool.zip";
        // The zip tool updates an archive that already exists, so the one from the first round has
        // to go before the second.
        fs::remove(file);
        const std::string command = "cd '" + (m_folder / "in").string() + "' && zip -q -r " + row.options + " '" +
                                    file.string() + "' docs empty";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ZipFile zip;
        ASSERT_TRUE(zip.open(file));
        // Option -0 only stores and -9 deflates, and the flag read back has to follow what the
        // entries really use.
        EXPECT_EQ(zip.isCompressed(), row.compressed);
        EXPECT_EQ(itemText(zip, "docs/a.txt"), std::string(5000, 'a'));
        EXPECT_EQ(itemText(zip, "docs/deep/b.txt"), "b");
        EXPECT_TRUE(zip.fileExists(String("empty")));
        // Only "docs" and "empty" are at the top. The nested folder and files must not show up
        // here, whether they come from entries of their own or from longer paths.
        EXPECT_EQ(zip.listFolder(String()).size(), 2u);
    }
    // Written into a pipe: the sizes follow the data in a descriptor, and the
    // directory still gives them.
    const fs::path streamed = m_folder / "streamed.zip";
    // The pipe keeps zip from seeking back to fill in the sizes in the local header, which is what
    // makes it write a descriptor after the data.
    const std::string command =
        "cd '" + (m_folder / "in").string() + "' && zip -q - docs/a.txt | cat > '" + streamed.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = readFile(streamed);
    const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // Bit 3 of the flags, at 8 in the central header, marks the descriptor. Checking it here makes
    // sure that the tool really produced the case this test is about.
    ASSERT_NE(bytes[central + 8] & 8, 0) << "the entry has a data descriptor";
    ZipFile zip;
    ASSERT_TRUE(zip.open(streamed));
    EXPECT_EQ(itemText(zip, "docs/a.txt"), std::string(5000, 'a'));
}

TEST_F(ZipFileTest, NamesThatLeaveTheFolderAreRefused)
{
    // The name is assigned after the ZipInfo has been made, so it goes into the archive exactly as
    // given.
    ASSERT_EQ(python("import zipfile\n"
                     "with zipfile.ZipFile('bad.zip', 'w') as z:\n"
                     "    for name in ['../x', '/etc/x', 'C:x', 'a/../../x', 'a\\\\b', 'good.txt']:\n"
                     "        info = zipfile.ZipInfo('placeholder')\n"
                     "        info.filename = name\n"
                     "        z.writestr(info, 'data')\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(m_folder / "bad.zip"));
    // Five of the six entries are dropped, but the archive still opens. A PackageFile, by
    // contrast, is refused as a whole over one such name.
    EXPECT_EQ(zip.listFolder(String()).size(), 1u);
    EXPECT_EQ(itemText(zip, "good.txt"), "data");
    const fs::path target = m_folder / "out";
    // The result counts the files written. The target folder does not exist yet and is made by the
    // extraction.
    EXPECT_EQ(zip.extractAll(target, true), 1);
    // From inside "out", both "../x" and "a/../../x" would end up at this path.
    EXPECT_FALSE(fs::exists(m_folder / "x"));
    EXPECT_TRUE(fs::exists(target / "good.txt"));
}

TEST_F(ZipFileTest, LongCommentFallsBackToTheLocalHeaders)
{
    // The comment pushes the end record 1500 bytes away from the end, and the entries are then
    // gathered from the local headers. For this reason the encryption bit is set in the local
    // header alone, where the scan will meet it.
    ASSERT_EQ(python("import zipfile\n"
                     "with zipfile.ZipFile('comment.zip', 'w') as z:\n"
                     "    z.writestr('docs/a.txt', 'alpha', zipfile.ZIP_DEFLATED)\n"
                     "    z.writestr('b.txt', 'beta')\n"
                     "    z.writestr('locked.txt', 'secret')\n"
                     "    z.comment = b'c' * 1500\n"
                     "data = bytearray(open('comment.zip', 'rb').read())\n"
                     "data[data.find(b'locked.txt') - 30 + 6] |= 1\n"
                     "open('comment.zip', 'wb').write(data)\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(m_folder / "comment.zip"));
    EXPECT_EQ(itemText(zip, "docs/a.txt"), "alpha");  // docs made on the way
    EXPECT_EQ(itemText(zip, "b.txt"), "beta");
    EXPECT_EQ(itemText(zip, "locked.txt"), "<none>");  // marked encrypted
    const auto* item = static_cast<const FileStreamItem*>(zip.lookUp(String("b.txt"), false, false));
    // The scan has already passed the local header, so the offset it records is that of the data
    // itself and must not have the header's length added again.
    EXPECT_FALSE(item->isOffsetLocalHeader());
    // A data descriptor stops the scan: nothing is accepted here.
    ASSERT_EQ(python("import zipfile, io\n"
                     "class Pipe(io.RawIOBase):\n"
                     "    def __init__(self): self.b = bytearray()\n"
                     "    def writable(self): return True\n"
                     "    def write(self, d): self.b += d; return len(d)\n"
                     "p = Pipe()\n"
                     "with zipfile.ZipFile(p, 'w') as z:\n"
                     "    z.writestr('d.txt', 'descriptor')\n"
                     "    z.comment = b'c' * 1500\n"
                     "open('descriptor.zip', 'wb').write(p.b)\n"),
              0)
        << readFile(m_folder / "python.out");
    // The recorder has to exist before open() is called to catch its warning. The local header of
    // d.txt does not give the data's size, so the scan cannot tell where the next entry would
    // begin. With no entry accepted before that point, opening fails.
    cloud_test::MessageRecorder warnings;
    ZipFile other;
    EXPECT_FALSE(other.open(m_folder / "descriptor.zip"));
    EXPECT_EQ(warnings.messages,
              (std::vector<std::string>{"Zip scan stopped at an entry whose sizes follow its data: d.txt"}));
}

TEST_F(ZipFileTest, DamagedDataAndBoundsAreCaught)
{
    const fs::path file = m_folder / "ours.zip";
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(file));
        zip.addData(String("a.txt"), bytesOf("abcdefgh"));
        ASSERT_TRUE(zip.flush());
    }
    std::string bytes = readFile(file);
    // The data starts after the 30-byte local header and the 5 letters of "a.txt". Two bytes
    // further is the 'c', which the flipped bit turns into 'b'. The entry is stored uncompressed,
    // so only the CRC-32 can reveal the change.
    bytes[30 + 5 + 2] ^= 1;  // a data byte: the CRC-32 no longer matches
    writeFile(file, bytes);
    ZipFile zip;
    ASSERT_TRUE(zip.open(file));
    // Opening succeeds because the headers are intact. The damage shows up only when the data is
    // read.
    EXPECT_EQ(itemText(zip, "a.txt"), "<unreadable>");
    // Extracting it writes nothing: no file, no half-written one.
    fs::create_directories(m_folder / "out");
    EXPECT_EQ(zip.extractAll(m_folder / "out", true), 0);
    EXPECT_TRUE(fs::is_empty(m_folder / "out"));
    // A directory said to lie beyond the file is refused before any read.
    std::string far = bytes;
    // Without a comment the end record is the last 22 bytes, with the directory's offset at 16.
    // The four bytes FF FF FF 7F make it 0x7FFFFFFF. The end record is found here, and its bad
    // offset makes open() fail instead of starting a scan of the local headers.
    for (int i = 0; i < 4; ++i)
        far[far.size() - 22 + 16 + static_cast<std::size_t>(i)] = i == 3 ? 0x7F : '\xFF';
    writeFile(m_folder / "far.zip", far);
    ZipFile farZip;
    EXPECT_FALSE(farZip.open(m_folder / "far.zip"));
    // An entry whose stored size or local header passes the file's end is left out.
    for (const std::size_t field : {std::size_t{20}, std::size_t{42}}) {
        std::string beyond = bytes;
        const std::size_t central = beyond.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(central, std::string::npos);
        beyond.replace(central + field, 4, std::string("\xF0\xFF\xFF\x7F", 4));
        writeFile(m_folder / "beyond.zip", beyond);
        ZipFile beyondZip;
        // A bad entry does not fail the archive: open() still succeeds, and just that entry is
        // missing.
        ASSERT_TRUE(beyondZip.open(m_folder / "beyond.zip")) << field;
        EXPECT_FALSE(beyondZip.fileExists(String("a.txt"))) << field;
    }
    // Without its end record the local headers still give the entry.
    writeFile(m_folder / "cut.zip", bytes.substr(0, bytes.size() - 10));
    ZipFile cut;
    ASSERT_TRUE(cut.open(m_folder / "cut.zip"));
    EXPECT_TRUE(cut.fileExists(String("a.txt")));
    writeFile(m_folder / "junk.zip", "not a zip at all");
    ZipFile junk;
    // With neither an end record nor a local header to find, there is nothing left to fall back
    // on.
    EXPECT_FALSE(junk.open(m_folder / "junk.zip"));
}

TEST_F(ZipFileTest, RawCopiesKeepCrcAndStayWithinTheirFormat)
{
    const fs::path first = m_folder / "first.zip";
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(first));
        zip.setCompressed(true);
        zip.addData(String("a.txt"), bytesOf(std::string(4000, 'q')));
        ASSERT_TRUE(zip.flush());
    }
    // This archive is opened outside the block below, so it stays open until the copy has been
    // flushed.
    ZipFile source;
    ASSERT_TRUE(source.open(first));
    const auto* original = static_cast<const FileStreamItem*>(source.lookUp(String("a.txt"), false, false));
    ASSERT_NE(original, nullptr);
    const fs::path second = m_folder / "second.zip";
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(second));
        zip.setCompressed(true);
        // The entry is taken over in its stored form under a new path, whose folder "copy" is made
        // on the way.
        ASSERT_NE(zip.addFromArchive(source, String("a.txt"), String("copy/a.txt")), nullptr);
        ASSERT_TRUE(zip.flush());
        PackageFile package;
        ASSERT_TRUE(package.create(m_folder / "x.package"));
        package.setCompressed(true);
        // Both formats use deflate, but a package wraps it as a zlib stream while a zip entry
        // holds the bare data. The stored bytes cannot simply be moved across, so the call returns
        // null.
        EXPECT_EQ(package.addFromArchive(source, String("a.txt"), String()), nullptr);
    }
    ZipFile copy;
    ASSERT_TRUE(copy.open(second));
    const auto* item = static_cast<const FileStreamItem*>(copy.lookUp(String("copy/a.txt"), false, false));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getCrc32(), original->getCrc32());
    // An equal stored size fits a copy made without compressing again. Reading the text below then
    // proves that the copied bytes still match the CRC-32 that was carried over.
    EXPECT_EQ(item->getStoredSize(), original->getStoredSize());
    EXPECT_EQ(item->getUncompressedSize(), 4000);
    EXPECT_EQ(item->getTime(), original->getTime());
    EXPECT_EQ(itemText(copy, "copy/a.txt"), std::string(4000, 'q'));
    const std::string test = "unzip -tq '" + second.string() + "' > /dev/null";
    EXPECT_EQ(std::system(test.c_str()), 0);
}

TEST_F(ZipFileTest, EntryPast4GiBSwitchesToZip64)
{
    // A sparse source of zeros just over 4 GiB, stored, then a small entry
    // whose local header lies past 4 GiB.
    constexpr std::int64_t kBig = (std::int64_t(1) << 32) + 4096;
    const fs::path source = m_folder / "zeros";
    {
        std::FILE* file = std::fopen(source.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Extending an empty file this way creates a hole that reads as zeros, so more than 4 GiB
        // of source need hardly any disk space.
        ASSERT_EQ(::ftruncate(::fileno(file), static_cast<off_t>(kBig)), 0);
        std::fclose(file);
    }
    const fs::path file = m_folder / "big.zip";
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(file));
        zip.setSparseWrite(true);
        ASSERT_NE(zip.addFile(String("zeros"), source), nullptr);
        zip.addData(String("after.txt"), bytesOf("after"));
        // The mark is checked only after this call, when the sizes and offsets have been written.
        ASSERT_TRUE(zip.flush());
        EXPECT_TRUE(zip.hasZip64Mark());
    }
    // The source is needed until the flush. From here on, the archive has to supply the data by
    // itself.
    fs::remove(source);
    EXPECT_GT(static_cast<std::int64_t>(fs::file_size(file)), kBig);
    // 4294971392 is 2^32 + 4096, which a 32-bit field would cut down to 4096. The second entry is
    // tiny, but its header lies beyond 2^32, so its offset alone needs the zip64 field. The script
    // reads just the first 65536 zeros to keep the test quick.
    EXPECT_EQ(python("import zipfile\n"
                     "z = zipfile.ZipFile('big.zip')\n"
                     "i = z.getinfo('zeros')\n"
                     "assert i.file_size == 4294971392 and i.compress_size == 4294971392, i\n"
                     "assert z.getinfo('after.txt').header_offset > 4294967296\n"
                     "assert z.read('after.txt') == b'after'\n"
                     "with z.open('zeros') as f:\n"
                     "    assert f.read(65536) == bytes(65536)\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(file));
    EXPECT_TRUE(zip.hasZip64Mark());
    const auto* big = static_cast<const FileStreamItem*>(zip.lookUp(String("zeros"), false, false));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getUncompressedSize(), kBig);
    // Only the small entry is read in full, since itemText() would load all 4 GiB of the other one
    // into memory.
    EXPECT_EQ(itemText(zip, "after.txt"), "after");
}

TEST_F(ZipFileTest, MoreThan65535EntriesSetTheZip64Mark)
{
    const fs::path file = m_folder / "many.zip";
    // 256 x 257 makes 65792 entries, 257 more than the end record's 16-bit count can hold. Cut to
    // 16 bits the count would read 256, so a reader relying on it would miss nearly everything.
    constexpr int kFolders = 256;
    constexpr int kPerFolder = 257;
    {
        ZipFile zip;
        ASSERT_TRUE(zip.create(file));
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kPerFolder; ++i)
                zip.addData(String(("d" + std::to_string(f) + "/" + std::to_string(i)).c_str()), Bytes{'x'});
        ASSERT_TRUE(zip.flush());
        EXPECT_TRUE(zip.hasZip64Mark());
    }
    // The exact count also shows that the 256 folders got no entries of their own, as each one
    // contains files.
    EXPECT_EQ(python("import zipfile\n"
                     "z = zipfile.ZipFile('many.zip')\n"
                     "assert len(z.namelist()) == 256 * 257, len(z.namelist())\n"
                     "assert z.read('d255/256') == b'x'\n"),
              0)
        << readFile(m_folder / "python.out");
    ZipFile zip;
    ASSERT_TRUE(zip.open(file));
    EXPECT_TRUE(zip.hasZip64Mark());
    ASSERT_EQ(zip.listFolder(String()).size(), static_cast<std::size_t>(kFolders));
    // "d255/256" is the last file added, so this folder and the text below confirm that the
    // directory was read to its end.
    EXPECT_EQ(zip.listFolder(String("d255")).size(), static_cast<std::size_t>(kPerFolder));
    EXPECT_EQ(itemText(zip, "d255/256"), "x");
}

}  // namespace zip_file_test
