/*
 * Builds small zip archives with a test writer, opens them through ZipPackage and checks what is
 * listed, found, read or refused, and which error a refusal leaves. ArchiveFixture keeps the bytes
 * or the file behind a package, so it is declared before the package and outlives it. Damaged
 * archives come from false values given to the writer or from bytes patched at offsets it reports.
 * The last tests go below the package, to the single records and the backwards search for a
 * signature.
 */
#include "framework/io/binary_stream_accessor.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/file_package.h"
#include "framework/portable/zip_package.h"
#include "framework/portable/zip_records.h"
#include "tests/framework/temp_folder.h"
#include "tests/framework/zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Core::Portable::SubPackage;
using Core::Portable::ZipPackage;
using Error = ZipPackage::Error;
using testzip::Member;

namespace {

// The ways an archive reaches the package. kFile and kFileIntoMemory open the same file and differ
// only in the flag given to openFile.
enum class Source { kMemory, kFile, kFileIntoMemory };

const char* sourceName(Source source)
{
    switch (source) {
    case Source::kMemory:
        return "memory";
    case Source::kFile:
        return "file";
    case Source::kFileIntoMemory:
        return "file into memory";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Collects the stream in pieces of up to 4096 bytes. A negative count ends the loop just as 0
// does, so a read error shows only as missing bytes; callers compare the result with the full
// content.
std::string readAll(Core::IO::Stream& stream)
{
    std::string out;
    char chunk[4096];
    for (;;) {
        const std::int32_t n = stream.readBytes(chunk, sizeof chunk);
        if (n <= 0)
            return out;
        out.append(chunk, std::size_t(n));
    }
}

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Holds the archive's bytes (memory) or its file for as long as the package.
class ArchiveFixture {
public:
    ArchiveFixture(const std::string& bytes, Source source) : m_bytes(bytes), m_source(source)
    {
        // Written for the memory source too, which then leaves the file unused.
        m_folder.write("archive.zip", bytes);
    }

    bool open(ZipPackage& package)
    {
        switch (m_source) {
        case Source::kMemory:
            // The size is passed as a signed 32-bit number, so archives given this way must stay
            // below 2 GiB.
            return package.openMemory(m_bytes.data(), std::int32_t(m_bytes.size()));
        case Source::kFile:
            return package.openFile(m_folder.file("archive.zip").c_str(), false);
        case Source::kFileIntoMemory:
            return package.openFile(m_folder.file("archive.zip").c_str(), true);
        }
        return false;
    }

private:
    TempFolder m_folder;
    std::string m_bytes;
    Source m_source;
};

const Source kAllSources[] = {Source::kMemory, Source::kFile, Source::kFileIntoMemory};

TEST(ZipPackage, ReadsStoredAndDeflatedMembersFromEverySource)
{
    // The line has 55 characters, so this makes 110000 bytes, far more than one chunk of readAll.
    const std::string big = repeated("the quick brown fox jumps over the lazy dog 0123456789\n", 2000);
    std::string binary;
    // Gives varied bytes that are the same on each run: i = 1 gives 7919 >> 3 = 989, stored as
    // 0xDD, and i = 2 gives 1979, stored as 0xBB. The 70000 bytes also pass the 64 KiB mark.
    for (int i = 0; i < 70000; ++i)
        binary.push_back(char((i * 7919) >> 3));
    const std::vector<Member> members = {
        {"stored.txt", "plain stored bytes", testzip::kStored}, {"deflated.txt", big, testzip::kDeflated},
        {"empty-deflated.txt", "", testzip::kDeflated},         {"dir/binary.bin", binary, testzip::kDeflated},
        {"dir/binary-stored.bin", binary, testzip::kStored},
    };
    const testzip::Archive archive = testzip::makeZip(members);
    for (Source source : kAllSources) {
        SCOPED_TRACE(sourceName(source));
        ArchiveFixture fixture(archive.bytes, source);
        ZipPackage package;
        ASSERT_TRUE(fixture.open(package));
        // The empty deflated member counts as well: its compressed stream is not empty, unlike
        // that of an empty stored member, which would be left out.
        EXPECT_EQ(package.getEntries().count(), 5);
        for (const Member& member : members) {
            SCOPED_TRACE(member.name);
            EXPECT_TRUE(package.exists(member.name.c_str()));
            // The size answered is the one after unpacking, so it matches the data for deflated
            // members too.
            EXPECT_EQ(package.getFileSize(member.name.c_str()), member.data.size());
            auto stream = package.openStream(member.name.c_str());
            ASSERT_NE(stream, nullptr) << ZipPackage::getErrorText(package.getLastError());
            EXPECT_EQ(readAll(*stream), member.data);
        }
    }
}

TEST(ZipPackage, FindsEndRecordBehindShortCommentsOnly)
{
    struct Case {
        std::size_t commentLength;
        bool opens;
    };
    // The end record is 22 bytes long and the comment follows it. With 990 bytes of comment the
    // record starts 1012 bytes before the end of the archive and is found; with 2000 it starts
    // 2022 bytes before and is not. 65535 is the longest comment a 16-bit length can describe.
    const Case cases[] = {{0, true}, {100, true}, {990, true}, {2000, false}, {65535, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commentLength);
        const testzip::Archive archive =
            testzip::makeZip({{"a.txt", "alpha", testzip::kStored}}, std::string(c.commentLength, 'c'));
        for (Source source : {Source::kMemory, Source::kFile}) {
            ArchiveFixture fixture(archive.bytes, source);
            ZipPackage package;
            EXPECT_EQ(fixture.open(package), c.opens) << sourceName(source);
            // After a failed open the package can still be asked and simply has no such member.
            EXPECT_EQ(package.exists("a.txt"), c.opens);
            if (!c.opens) {
                EXPECT_EQ(package.getLastError(), Error::kNoEndRecord);
            }
        }
    }
}

TEST(ZipPackage, LooksUpNamesIgnoringAsciiCase)
{
    const testzip::Archive archive = testzip::makeZip({
        {"data.xml", "<x/>", testzip::kDeflated},
        {"Beta.txt", "b", testzip::kStored},
        {"alpha.txt", "a", testzip::kStored},
        {"Images\\Logo.PNG", "png", testzip::kStored},
    });
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    ASSERT_TRUE(fixture.open(package));

    struct Case {
        const char* name;
        const char* content;  // none: not found
    };
    // "data.xm" and "data.xml2" are one character shorter and longer than a stored name, so a
    // match on a common beginning would show here.
    const Case cases[] = {
        {"Data.XML", "<x/>"},
        {"DATA.xml", "<x/>"},
        {"data.xm", nullptr},
        {"data.xml2", nullptr},
        {"BETA.TXT", "b"},
        {"images/logo.png", "png"},  // stored with a backslash, found with '/'
        {"Images\\Logo.PNG", nullptr},  // '/' is this platform's separator: no second look-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = package.openStream(c.name);
        // Stops the case here if the stream is missing or unexpected, so the branches below can
        // rely on it.
        ASSERT_EQ(stream != nullptr, c.content != nullptr);
        if (stream != nullptr) {
            EXPECT_EQ(readAll(*stream), c.content);
        } else {
            EXPECT_EQ(package.getLastError(), Error::kNotFound);
        }
    }

    std::vector<std::string> order;
    for (const ZipPackage::Entry& entry : package.getEntries())
        order.emplace_back(entry.name.c_str());
    // Entries come sorted without regard to case, not in archive order. Plain byte order would put
    // "Beta.txt" before "alpha.txt". The stored backslash is listed as '/'.
    EXPECT_EQ(order, (std::vector<std::string>{"alpha.txt", "Beta.txt", "data.xml", "Images/Logo.PNG"}));
    std::uint32_t size = 0;
    // First in the sorted order, so this is alpha.txt with its single byte, although data.xml was
    // written first.
    auto first = package.openFirstEntry(size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(readAll(*first), "a");
}

// Both names compare equal without regard to case, so sorting must not swap them: the look-up has
// to give the member that comes first in the directory.
TEST(ZipPackage, EqualNamesKeepDirectoryOrder)
{
    const testzip::Archive archive = testzip::makeZip({
        {"same.txt", "first", testzip::kStored},
        {"SAME.txt", "second", testzip::kStored},
    });
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    ASSERT_TRUE(fixture.open(package));
    auto stream = package.openStream("Same.TXT");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "first");
}

TEST(ZipPackage, LeavesOutMembersOfCompressedSizeZero)
{
    // A stored member takes as many bytes as its data, so the folder and the empty file both have
    // compressed size 0.
    const testzip::Archive archive = testzip::makeZip({
        {"folder/", "", testzip::kStored},
        {"empty.txt", "", testzip::kStored},
        {"full.txt", "x", testzip::kStored},
    });
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    ASSERT_TRUE(fixture.open(package));
    EXPECT_FALSE(package.exists("folder/"));
    EXPECT_FALSE(package.exists("empty.txt"));
    // 0 is also the answer for a name that is not listed, so the size alone does not tell whether
    // a member exists.
    EXPECT_EQ(package.getFileSize("empty.txt"), 0u);
    EXPECT_TRUE(package.exists("full.txt"));
}

TEST(ZipPackage, RefusesMembersItCannotServeWhole)
{
    // 23 characters repeated 50 times make 1150 bytes.
    const std::string text = repeated("refused member content ", 50);
    const std::string deflated = testzip::rawDeflate(text);
    // Half of a valid stream: it unpacks properly up to the cut and then has no more input.
    const std::string cut = deflated.substr(0, deflated.size() / 2);
    struct Case {
        const char* what;
        Member member;
        Error error;
    };
    // After the method a member takes flags, a change to the CRC, a change to the recorded size
    // and ready-made compressed bytes. With -1 the archive records 1149 bytes for a stream that
    // gives 1150. In the last case a stream of nothing claims 100000 bytes, more than deflate can
    // get out of so few, so the entry is refused as corrupt and not as a size mismatch.
    const Case cases[] = {
        {"method 12", {"m.bin", text, 12}, Error::kUnsupportedMethod},
        {"stored CRC mismatch", {"m.bin", text, testzip::kStored, 0, 0x1}, Error::kCrcMismatch},
        {"deflated CRC mismatch", {"m.bin", text, testzip::kDeflated, 0, 0x80000000}, Error::kCrcMismatch},
        {"encrypted stored", {"m.bin", text, testzip::kStored, testzip::kEncryptedFlag}, Error::kEncrypted},
        {"encrypted deflated", {"m.bin", text, testzip::kDeflated, testzip::kEncryptedFlag}, Error::kEncrypted},
        {"deflated larger than recorded", {"m.bin", text, testzip::kDeflated, 0, 0, -1}, Error::kSizeMismatch},
        {"deflated smaller than recorded", {"m.bin", text, testzip::kDeflated, 0, 0, 1}, Error::kSizeMismatch},
        {"deflate stream cut short", {"m.bin", text, testzip::kDeflated, 0, 0, 0, cut}, Error::kTruncated},
        {"deflate stream of a reserved block type",
         {"m.bin", text, testzip::kDeflated, 0, 0, 0, "\xff\xff\xff"},
         Error::kCorruptData},
        {"stored sizes differ", {"m.bin", text, testzip::kStored, 0, 0, 5}, Error::kCorruptEntry},
        {"beyond any deflate ratio", {"m.bin", "", testzip::kDeflated, 0, 0, 100000}, Error::kCorruptEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sound member beside the bad one shows that the refusal concerns one entry and not the
        // whole package.
        const testzip::Archive archive = testzip::makeZip({c.member, {"ok.txt", "fine", testzip::kStored}});
        for (Source source : kAllSources) {
            SCOPED_TRACE(sourceName(source));
            ArchiveFixture fixture(archive.bytes, source);
            ZipPackage package;
            ASSERT_TRUE(fixture.open(package));
            // exists answers from the directory, so the bad member is still listed; the refusal
            // comes when it is opened.
            EXPECT_TRUE(package.exists("m.bin"));
            EXPECT_EQ(package.openStream("m.bin"), nullptr);
            // Asked before the next openStream, which records an outcome of its own.
            EXPECT_EQ(package.getLastError(), c.error) << ZipPackage::getErrorText(package.getLastError());
            // The other member still reads.
            auto ok = package.openStream("ok.txt");
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(readAll(*ok), "fine");
        }
    }
}

TEST(ZipPackage, ReadEntryHandsOverPiecesAndStopsAtTheLimit)
{
    // 16 MiB of spaces deflate to a few kilobytes; one copy claims its true
    // size, one claims a kilobyte, and neither may come out past the limit.
    const std::string spaces(16u << 20, ' ');
    // The length is given because the piece ends in a zero byte, which would otherwise be taken
    // for the end of the string. The result has 80000 bytes, so pieces of at most 64 KiB cannot
    // hold it in one go.
    const std::string binary = repeated(std::string("\x01\x80\xff\x00", 4), 20000);
    // Added to the true size of 16777216, this leaves a recorded size of 1024.
    const std::int64_t lie = 1024 - std::int64_t(spaces.size());
    const testzip::Archive archive = testzip::makeZip({
        {"bomb.xml", spaces},
        {"lying-bomb.xml", spaces, testzip::kDeflated, 0, 0, lie},
        {"stored.bin", binary, testzip::kStored},
        {"deflated.bin", binary},
    });
    constexpr std::uint64_t kLimit = 1u << 20;
    struct Case {
        const char* name;
        std::uint64_t limit;
        Error error;
        std::size_t delivered_at_most;  // bytes the sink may have seen
    };
    // A recorded size above the limit is refused as too large, while the lying member passes that
    // check with its 1024 and fails once more comes out than it recorded. A stored member over the
    // limit delivers nothing, but a deflated one may have handed over bytes up to the limit. A
    // limit equal to the size, here 80000, is still enough.
    const Case cases[] = {
        {"bomb.xml", kLimit, Error::kTooLarge, kLimit},
        {"lying-bomb.xml", kLimit, Error::kSizeMismatch, 1024},
        {"stored.bin", binary.size() - 1, Error::kTooLarge, 0},
        {"stored.bin", binary.size(), Error::kNone, binary.size()},
        {"deflated.bin", binary.size() - 1, Error::kTooLarge, binary.size() - 1},
        {"deflated.bin", binary.size(), Error::kNone, binary.size()},
    };
    for (Source source : kAllSources) {
        SCOPED_TRACE(sourceName(source));
        ArchiveFixture fixture(archive.bytes, source);
        ZipPackage package;
        ASSERT_TRUE(fixture.open(package));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
            const ZipPackage::Entry* entry = package.findEntry(c.name);
            ASSERT_NE(entry, nullptr);
            std::string out;
            std::size_t largest_piece = 0;
            // Returning true asks for the next piece. The bytes are copied out at once, so nothing
            // here depends on how long the buffer lasts.
            const bool ok = package.readEntry(*entry, c.limit, [&](const std::uint8_t* bytes, std::size_t count) {
                largest_piece = std::max(largest_piece, count);
                out.append(reinterpret_cast<const char*>(bytes), count);
                return true;
            });
            EXPECT_EQ(ok, c.error == Error::kNone);
            EXPECT_EQ(package.getLastError(), c.error) << ZipPackage::getErrorText(package.getLastError());
            // An upper bound, not an exact count: how much arrives before a refusal is left open.
            EXPECT_LE(out.size(), c.delivered_at_most);
            EXPECT_LE(largest_piece, std::size_t(64 * 1024));
            // The successful cases are stored.bin and deflated.bin, and both hold the same binary
            // data.
            if (ok) {
                EXPECT_EQ(out, binary);
            }
        }
    }
}

TEST(ZipPackage, ReadEntryStopsWhenTheSinkDoes)
{
    // 320000 bytes, so at 64 KiB a piece at least five calls would be needed to deliver it whole.
    const std::string text = repeated("stopped ", 40000);
    const testzip::Archive archive = testzip::makeZip({{"m.txt", text}});
    ZipPackage package;
    std::string bytes = archive.bytes;
    ASSERT_TRUE(package.openMemory(bytes.data(), std::int32_t(bytes.size())));
    int calls = 0;
    // The limit equals the full size, so nothing but the sink can end this read early.
    EXPECT_FALSE(package.readEntry(*package.findEntry("m.txt"), text.size(), [&](const std::uint8_t*, std::size_t) {
        ++calls;
        return false;
    }));
    // After the first false the sink must not be called again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(package.getLastError(), Error::kStopped);
}

TEST(ZipPackage, RefusesEncryptionFlaggedInTheLocalHeaderOnly)
{
    testzip::Archive archive = testzip::makeZip({{"m.txt", "secret", testzip::kStored}});
    // The directory still says the member is not encrypted, so opening the archive succeeds and
    // the flag can be noticed only when the local header is read.
    testzip::put16(archive.bytes, archive.localOffsets[0] + testzip::kLocalFlags, testzip::kEncryptedFlag);
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    ASSERT_TRUE(fixture.open(package));
    EXPECT_EQ(package.openStream("m.txt"), nullptr);
    EXPECT_EQ(package.getLastError(), Error::kEncrypted);
}

TEST(ZipPackage, NamesOutsideThePackageNameNothing)
{
    const testzip::Archive archive = testzip::makeZip({
        {"../evil.txt", "escape", testzip::kStored},
        {"/abs.txt", "absolute", testzip::kStored},
        {"sub/inner.txt", "inner", testzip::kStored},
    });
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    // Names that lead outside do not spoil the archive; it opens, and the ordinary member stays
    // reachable.
    ASSERT_TRUE(fixture.open(package));
    // The name is asked for exactly as it is stored and still must not be found.
    EXPECT_FALSE(package.exists("../evil.txt"));
    EXPECT_EQ(package.openStream("../evil.txt"), nullptr);
    EXPECT_FALSE(package.exists("/abs.txt"));
    EXPECT_TRUE(package.exists("sub/inner.txt"));

    SubPackage up(package, "sub/..");
    EXPECT_FALSE(up.exists("evil.txt"));
    SubPackage sub(package, "sub");
    EXPECT_TRUE(sub.exists("inner.txt"));
    // Joined to the prefix this is "sub/../../evil.txt", which shortens to "../evil.txt", a name
    // the archive does hold. Checking the name without its prefix, or only looking it up, would
    // not be enough.
    EXPECT_FALSE(sub.exists("../../evil.txt"));
}

// Each case spoils one field of a valid two-member archive.
TEST(ZipPackage, ChecksDirectoryAgainstArchiveSize)
{
    const testzip::Archive good = testzip::makeZip({
        {"one.txt", repeated("1", 300), testzip::kDeflated},
        {"two.txt", "two", testzip::kStored},
    });
    struct Case {
        const char* what;
        // Counted from the start of the archive, as the offsets reported by the writer are.
        std::size_t offset;
        std::uint32_t value;
        // Chooses between patching four bytes and patching two.
        bool is32;
        bool opens;
        Error error;  // of opening, or of reading one.txt
    };
    const std::uint32_t end = good.endOffset;
    const std::uint32_t central = good.centralOffsets[0];
    // Faults in the place or size of the directory refuse the whole archive, while faults in one
    // entry refuse that member alone. The overlap case makes the directory one byte longer than
    // the room between its start and the end record. A count of 65535 with two entries present is
    // no error: reading ends with the entries that are there.
    const Case cases[] = {
        {"directory offset past the end", end + testzip::kEndDirectoryOffset, 0xFFFFFF00u, true, false,
         Error::kCorruptDirectory},
        {"directory size past the end", end + testzip::kEndDirectorySize, 0x7FFFFFF0u, true, false,
         Error::kCorruptDirectory},
        {"directory overlapping its end record", end + testzip::kEndDirectorySize, end - good.directoryOffset + 1, true,
         false, Error::kCorruptDirectory},
        {"count far above the directory", end + testzip::kEndEntriesOnDisk, 0xFFFF, false, true, Error::kNone},
        {"local header past the end", central + testzip::kCentralLocalOffset, 0xFFFFFFF0u, true, true,
         Error::kCorruptEntry},
        {"compressed size past the end", central + testzip::kCentralCompressedSize, 0x7FFFFFFFu, true, true,
         Error::kCorruptEntry},
        {"local header elsewhere", central + testzip::kCentralLocalOffset, 7, true, true, Error::kCorruptEntry},
        {"local name length past the end", good.localOffsets[0] + testzip::kLocalNameLength, 0xFFFF, false, true,
         Error::kCorruptEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so a patch does not stay in place for the next one.
        std::string bytes = good.bytes;
        if (c.is32)
            testzip::put32(bytes, c.offset, c.value);
        else
            testzip::put16(bytes, c.offset, std::uint16_t(c.value));
        for (Source source : kAllSources) {
            SCOPED_TRACE(sourceName(source));
            ArchiveFixture fixture(bytes, source);
            ZipPackage package;
            ASSERT_EQ(fixture.open(package), c.opens);
            if (!c.opens) {
                EXPECT_EQ(package.getLastError(), c.error);
                // A refused archive must not leave entries from a directory read in part.
                EXPECT_TRUE(package.getEntries().isEmpty());
                continue;
            }
            auto one = package.openStream("one.txt");
            // Checked after success as well, where it has to be kNone.
            EXPECT_EQ(package.getLastError(), c.error);
            if (c.error == Error::kNone) {
                ASSERT_NE(one, nullptr);
                EXPECT_EQ(readAll(*one), repeated("1", 300));
            } else {
                EXPECT_EQ(one, nullptr);
            }
            // The patches touch the directory's bounds or one.txt, so the second member has to
            // read as before, even after the failed attempt.
            auto two = package.openStream("two.txt");
            ASSERT_NE(two, nullptr);
            EXPECT_EQ(readAll(*two), "two");
        }
    }
}

TEST(ZipPackage, DirectoryEndingEarlyKeepsWhatWasRead)
{
    testzip::Archive archive = testzip::makeZip({
        {"a.txt", "a", testzip::kStored},
        {"b.txt", "b", testzip::kStored},
    });
    testzip::put32(archive.bytes, archive.centralOffsets[1], 0x12345678);  // second signature spoilt
    ArchiveFixture fixture(archive.bytes, Source::kMemory);
    ZipPackage package;
    // A record without the right signature ends the directory without failing the open; what was
    // read before it stays usable.
    ASSERT_TRUE(fixture.open(package));
    EXPECT_TRUE(package.exists("a.txt"));
    EXPECT_FALSE(package.exists("b.txt"));
}

TEST(ZipPackage, RefusesInputsThatAreNoArchive)
{
    const testzip::Archive archive = testzip::makeZip({{"a.txt", "alpha", testzip::kStored}});
    // The 21 zero bytes are one short of an end record, and the third input is a signature with
    // nothing behind it. The last two are a real archive without its final byte, which leaves 21
    // bytes of the end record, and one cut off just before that record.
    const std::string inputs[] = {
        "",
        std::string(21, '\0'),
        "PK\x05\x06",
        repeated("not a zip file at all ", 100),
        archive.bytes.substr(0, archive.bytes.size() - 1),
        archive.bytes.substr(0, archive.endOffset),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        for (Source source : kAllSources) {
            ArchiveFixture fixture(input, source);
            ZipPackage package;
            EXPECT_FALSE(fixture.open(package)) << sourceName(source);
            // A package that did not open answers queries as an empty one would.
            EXPECT_FALSE(package.exists("a.txt"));
            std::uint32_t size = 7;
            EXPECT_EQ(package.openFirstEntry(size), nullptr);
        }
    }
    ZipPackage package;
    // A file that cannot be opened gives an error of its own, apart from those for files that are
    // no archive.
    EXPECT_FALSE(package.openFile("/nonexistent/archive.zip", false));
    EXPECT_EQ(package.getLastError(), Error::kNotOpen);
}

TEST(ZipPackage, CloseForgetsTheArchive)
{
    const testzip::Archive archive = testzip::makeZip({{"a.txt", "alpha", testzip::kStored}});
    ArchiveFixture fixture(archive.bytes, Source::kFile);
    ZipPackage package;
    ASSERT_TRUE(fixture.open(package));
    package.close();
    EXPECT_FALSE(package.exists("a.txt"));
    // Both the list of names and the way to the data are gone, so openStream gives nullptr
    // although the file is still there.
    EXPECT_EQ(package.openStream("a.txt"), nullptr);
}

// Records written by the framework read back field for field, in the layout
// the test writer produces independently.
TEST(ZipRecords, WriteTheLayoutTheReaderReads)
{
    using namespace Core::Portable;
    const testzip::Archive archive = testzip::makeZip({{"n.txt", "abc", testzip::kStored}});

    // The cast is needed because the stream takes a writable pointer; it is only read here. The
    // stream covers exactly one record, so a reader that wants more bytes than kSize runs out.
    Core::IO::MemoryStream end(const_cast<char*>(archive.bytes.data()) + archive.endOffset, ZipEndRecord::kSize);
    Core::IO::BinaryStreamAccessor endIn(end, 0);
    ZipEndRecord record;
    ASSERT_TRUE(record.read(endIn));
    EXPECT_EQ(record.totalEntries, 1);
    EXPECT_EQ(record.directoryOffset, archive.directoryOffset);
    Core::IO::MemoryStream rewritten;
    Core::IO::BinaryStreamAccessor endOut(rewritten, 0);
    ASSERT_TRUE(record.write(endOut));
    // Compares all bytes and not just the fields checked above, so a field written in the wrong
    // place or width shows up too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rewritten.data()), std::size_t(rewritten.getLength())),
              archive.bytes.substr(archive.endOffset, ZipEndRecord::kSize));

    // Covers the fixed part of the header; the member's name follows it in the archive and is not
    // part of the record.
    Core::IO::MemoryStream central(const_cast<char*>(archive.bytes.data()) + archive.centralOffsets[0],
                                   ZipCentralHeader::kSize);
    Core::IO::BinaryStreamAccessor centralIn(central, 0);
    ZipCentralHeader header;
    ASSERT_TRUE(header.read(centralIn));
    EXPECT_EQ(header.crc32, testzip::crcOf("abc"));
    // "n.txt" has five characters.
    EXPECT_EQ(header.nameLength, 5);
    Core::IO::MemoryStream headerOut;
    Core::IO::BinaryStreamAccessor centralOut(headerOut, 0);
    ASSERT_TRUE(header.write(centralOut));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(headerOut.data()), std::size_t(headerOut.getLength())),
              archive.bytes.substr(archive.centralOffsets[0], ZipCentralHeader::kSize));

    // The zip64 records and the extra blocks round-trip.
    Core::IO::MemoryStream zip64;
    Core::IO::BinaryStreamAccessor out(zip64, 0);
    Zip64EndRecord end64;
    // 70000 does not fit into 16 bits, and the offsets below do not fit into 32, so a value cut to
    // the older, narrower width would not come back the same.
    end64.totalEntries = 70000;
    end64.directoryOffset = 0x123456789ull;
    Zip64EndLocator locator;
    locator.recordOffset = 0x987654321ull;
    Zip64ExtendedInfo info;
    // Above 4294967295, the largest 32-bit value.
    info.compressedSize = 5000000000ull;
    info.diskNumberStart = 3;
    // 28 bytes are three values of 8 bytes, the two sizes and the header offset, and a disk number
    // of 4.
    ZipExtraFieldHeader extra{Zip64ExtendedInfo::kId, 28};
    // The records are written one behind the other and have to be read back in this same order; &&
    // stops at the first failure.
    ASSERT_TRUE(end64.write(out) && locator.write(out) && extra.write(out) && info.write(out, true));
    EXPECT_EQ(zip64.getLength(), Zip64EndRecord::kSize + Zip64EndLocator::kSize + ZipExtraFieldHeader::kSize + 28);
    // Writing left the position at the end, so reading has to start over from the beginning.
    zip64.setPosition(0, Core::IO::kSeekFromStart);
    Core::IO::BinaryStreamAccessor in(zip64, 0);
    Zip64EndRecord end64Back;
    Zip64EndLocator locatorBack;
    ZipExtraFieldHeader extraBack;
    Zip64ExtendedInfo infoBack;
    // && works from left to right, so extraBack.size is filled in before infoBack.read uses it to
    // know the length of its block.
    ASSERT_TRUE(end64Back.read(in) && locatorBack.read(in) && extraBack.read(in) && infoBack.read(in, extraBack.size));
    EXPECT_EQ(end64Back.totalEntries, 70000u);
    EXPECT_EQ(end64Back.directoryOffset, 0x123456789ull);
    EXPECT_EQ(locatorBack.recordOffset, 0x987654321ull);
    EXPECT_EQ(infoBack.compressedSize, 5000000000ull);
    EXPECT_EQ(infoBack.diskNumberStart, 3u);
}

}  // namespace

namespace {

TEST(ZipRecords, BackwardsSearchFindsTheSignatureWithinItsSpan)
{
    struct Case {
        std::size_t recordAt;
        std::size_t fileSize;
        // How many bytes at the end of the file the search may cover. In the 2000-byte file the
        // record at 10 starts 1990 bytes before the end, so a span of 1024 does not reach it.
        std::int64_t span;
        // -1 stands for not found.
        std::int64_t expected;
    };
    // A 22-byte record whose signature lies at recordAt of a file of zeros.
    const Case cases[] = {
        {78, 100, 1024, 78},  // right at the end
        {10, 100, 1024, 10},  // far back, windows overlapping its boundary
        {0, 22, 1024, 0},  // the file is the record
        {10, 2000, 1024, -1},  // beyond the span
        {0, 21, 1024, -1},  // shorter than a record
    };
    for (const Case& test : cases) {
        std::vector<std::uint8_t> file(test.fileSize, 0);
        // In the 21-byte file the four signature bytes fit and are planted, but a 22-byte record
        // cannot start there, so the search must still answer -1.
        if (test.recordAt + 4 <= file.size()) {
            const std::uint8_t signature[] = {0x50, 0x4B, 0x05, 0x06};
            std::copy(signature, signature + 4, file.begin() + static_cast<std::ptrdiff_t>(test.recordAt));
        }
        // Stands in for reading a file: a request that runs past the end is shortened and the
        // number of bytes really copied is returned. The position must not lie beyond the end, as
        // the unsigned subtraction would wrap round.
        const auto readAt = [&file](std::int64_t at, std::uint8_t* bytes, std::int32_t count) {
            const auto from = static_cast<std::size_t>(at);
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), file.size() - from);
            std::copy(file.begin() + static_cast<std::ptrdiff_t>(from),
                      file.begin() + static_cast<std::ptrdiff_t>(from + n), bytes);
            return static_cast<std::int32_t>(n);
        };
        EXPECT_EQ(Core::Portable::findZipRecordFromEnd(Core::Portable::ZipEndRecord::kSignature, 22,
                                                       static_cast<std::int64_t>(file.size()), test.span, readAt),
                  test.expected)
            << test.recordAt << " " << test.fileSize;
    }
}

TEST(ZipRecords, Zip64InfoReadsOnlyThePresentValues)
{
    struct Case {
        // Which values the block is said to contain. Values that are present follow each other
        // without gaps, so with the first and third marked the header offset comes from the second
        // 8 bytes and reads 2.
        bool uncompressed, compressed, offset;
        // The length the block claims, which can be less than the 24 bytes the stream really
        // holds.
        std::int32_t blockSize;
        bool read;
        std::uint64_t u, c, o;
    };
    // The block holds 1, 2, 3 in this order; absent values keep 7.
    const Case cases[] = {
        {true, true, true, 24, true, 1, 2, 3},  {false, true, false, 8, true, 7, 1, 7},
        {false, false, true, 8, true, 7, 7, 1}, {true, false, true, 16, true, 1, 7, 2},
        {true, true, false, 8, false, 1, 7, 7},  // the block is too short
    };
    for (const Case& test : cases) {
        std::vector<std::uint8_t> block;
        // Lays each number out as 8 bytes with the lowest first, so 1 becomes a byte of 1 followed
        // by seven zeros.
        for (std::uint64_t value : {1, 2, 3})
            for (int i = 0; i < 8; ++i)
                block.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        Core::IO::MemoryStream stream(block.data(), static_cast<std::int32_t>(block.size()));
        Core::IO::BinaryStreamAccessor in(stream, 0);
        Core::Portable::Zip64ExtendedInfo info;
        // 7 does not occur in the block, so a field that still holds it was not touched.
        info.uncompressedSize = info.compressedSize = info.localHeaderOffset = 7;
        // The last case asks for two values, 16 bytes, from a block of 8. It has to fail although
        // the stream itself has bytes to spare, so the claimed length is the bound that counts.
        EXPECT_EQ(info.readPresent(in, test.blockSize, test.uncompressed, test.compressed, test.offset), test.read);
        // What a failed read leaves in the record is not checked.
        if (!test.read)
            continue;
        EXPECT_EQ(info.uncompressedSize, test.u);
        EXPECT_EQ(info.compressedSize, test.c);
        EXPECT_EQ(info.localHeaderOffset, test.o);
    }
}

}  // namespace
