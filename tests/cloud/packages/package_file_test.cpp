/*
 * Checks the byte layout of PackageFile and of the folder-package marker entirely in memory. A
 * typical test builds a package, turns it into bytes with written(), may patch those bytes at
 * known offsets with putU32(), and hands them to readBack() to fill a second package. Item data is
 * not returned by that read, so itemData() takes the same bytes again to fetch it. The offsets
 * used throughout follow one layout: an 8-byte header, an optional reserved block, the item data,
 * the tree, and a 64-byte trailer that is located from the end.
 */
#include "cloud/packages/package_file.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace package_file_test {

using namespace Zyn;
using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out of the stream's memory, so the result does not depend on the stream, which
// goes out of scope here. A failed write is recorded with EXPECT_TRUE because gtest's ASSERT
// macros return without a value and cannot be used in a function that returns one.
Bytes written(PackageFile& package)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    EXPECT_TRUE(package.writeContents(*stream.get()));
    const auto* memory = static_cast<const std::uint8_t*>(stream->getMemory());
    return Bytes(memory, memory + stream->getSize());
}

AutoPtr<MemoryStream> streamOf(const Bytes& bytes)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    // An empty vector may have a null data(), so the write is skipped and the stream stays empty.
    // The truncation test reaches this with its first size, 0.
    if (!bytes.empty())
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // The write leaves the position behind the last byte, while a reader has to start at byte 0.
    stream->seek(0, kSeekSet);
    return stream;
}

// The stream is gone when this returns, so fetching an item's data afterwards needs a new stream
// over the same bytes, which is what itemData() makes.
bool readBack(PackageFile& package, const Bytes& bytes)
{
    AutoPtr<MemoryStream> stream = streamOf(bytes);
    return package.readContents(*stream.get());
}

// An item's offset counts from the start of the whole package, so bytes must be the complete
// package, header included, and not just its data part.
Bytes itemData(const PackageFile& package, const Bytes& bytes, const FileStreamItem& item)
{
    AutoPtr<MemoryStream> stream = streamOf(bytes);
    Bytes data;
    EXPECT_TRUE(package.readItemData(*stream.get(), item, data));
    return data;
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reads a little-endian value, the byte order of the format's integers: 40 00 00 00 gives 64. The
// caller must make sure that at + 3 is inside the vector. The casts keep the shift by 24 in
// unsigned arithmetic.
std::uint32_t u32At(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The counterpart of u32At(): byte i receives bits 8i to 8i + 7. It overwrites in place and never
// grows the vector, so the four bytes must exist already.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A tree of two folders and three files, one nested.
void fill(PackageFile& package)
{
    // The order fixes the offsets the tests expect. Data starts at byte 8 and follows tree order,
    // so the 13 bytes of readme take 8 to 20 and the 300 bytes of docs/a start at 21. Only readme
    // gets a time and only docs gets flags, so the other items show what an unset value looks like
    // after reading.
    FolderItem& root = package.root();
    FileStreamItem* readme = root.addFile(String("readme"));
    readme->setData(textBytes("hello package"));
    readme->setTime({2024, 5, 17, 13, 45, 30, 250});
    FolderItem* docs = root.addFolder(String("docs"));
    docs->setFlags(kItemHidden);
    docs->addFile(String("a"))->setData(textBytes(std::string(300, 'a')));
    root.addFolder(String("empty"));
    root.addFile(String("zero"));
}

// The expected bytes are spelled out by hand, so a mistake made alike in writer and reader still
// shows. 8 header bytes, a 12-byte "Root" record (id, version, child count) and the 64-byte
// trailer make 84.
TEST(PackageFileFormat, EmptyVersionOnePackageIsTheGoldenEightyFourBytes)
{
    PackageFile package;
    Bytes expected = textBytes("PACKAGEFRoot");
    const std::uint8_t tail[] = {1, 0, 0, 0, 0, 0, 0, 0};  // version 1, no children
    expected.insert(expected.end(), tail, tail + 8);
    // The trailer's fields start at 0 (tree offset, 8 bytes), 8 (tree size, 4 bytes), 12
    // (reserved), 28 (method), 44 (flags), 48 (version), 52 (trailer length) and 56 (ids). Later
    // tests patch by these positions. Here the tree begins at 8, right after the header, and is 12
    // bytes long.
    const std::uint8_t trailer[64] = {8, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0,
                                      // 16 reserved and 16 method bytes, all zero
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0,
                                      // flags, version, trailer length, ids
                                      0, 0, 0, 0, 1, 0, 0, 0, 64, 0, 0, 0, 'P', 'A', 'C', 'K', 'A', 'G', 'E', 'F'};
    expected.insert(expected.end(), trailer, trailer + 64);
    EXPECT_EQ(written(package), expected);
    PackageFile again;
    EXPECT_TRUE(readBack(again, expected));
    EXPECT_EQ(again.root().countChildren(), 0);
}

TEST(PackageFileFormat, ReservedBlockFollowsTheHeader)
{
    PackageFile package;
    ASSERT_TRUE(package.setReservedBlockSize(32));
    const Bytes bytes = written(package);
    // 8 header bytes, 32 of block, 12 of empty tree and 64 of trailer make 116. The block's size
    // therefore includes its own id and fields.
    ASSERT_EQ(bytes.size(), 116u);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "RSVD", 4), 0);
    EXPECT_EQ(u32At(bytes, 12), 32u);
    EXPECT_EQ(u32At(bytes, 16), 0u);
    // Two empty strings, each no more than its terminator, follow the block's three 4-byte fields.
    // withBlock() puts a text and a file name in this place.
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[21], 0);
    // The filler up to the block's end at 40 is checked only for its upper limit, so its exact
    // bytes are not part of what the test fixes.
    for (std::size_t i = 22; i < 40; ++i)
        EXPECT_LE(bytes[i], 254) << i;
    EXPECT_EQ(u32At(bytes, 116 - 64), 40u);  // tree after the block
    EXPECT_EQ(u32At(bytes, 116 - 64 + 44), 2u);
    PackageFile again;
    ASSERT_TRUE(readBack(again, bytes));
    EXPECT_EQ(again.getReservedBlockSize(), 32);
    EXPECT_EQ(again.getPackageFlags(), 2);
    // The three fields take 12 bytes and the two terminators 2 more, so a block of 13 has no room
    // for them.
    EXPECT_FALSE(package.setReservedBlockSize(13));
}

TEST(PackageFileFormat, TreeRoundTripsWithFlagsTimesAndData)
{
    for (const std::int32_t version : {1, 2, 3}) {
        PackageFile package;
        ASSERT_TRUE(package.setFormatVersion(version));
        fill(package);
        const Bytes bytes = written(package);
        PackageFile again;
        ASSERT_TRUE(readBack(again, bytes)) << version;
        EXPECT_EQ(again.getFormatVersion(), version);
        const FolderItem& root = again.root();
        // The count covers direct children only: readme, docs, empty and zero. The nested file "a"
        // belongs to docs.
        ASSERT_EQ(root.countChildren(), 4);
        const auto* readme = static_cast<const FileStreamItem*>(root.findChild(String("readme")));
        ASSERT_NE(readme, nullptr);
        EXPECT_EQ(readme->getOffset(), 8);
        EXPECT_EQ(readme->getTime(), (ItemTime{2024, 5, 17, 13, 45, 30, 250}));
        EXPECT_EQ(itemData(again, bytes, *readme), textBytes("hello package"));
        const auto* docs = static_cast<const FolderItem*>(root.findChild(String("docs")));
        ASSERT_TRUE(docs != nullptr && docs->isFolder());
        EXPECT_EQ(docs->getFlags(), kItemHidden);
        const auto* a = static_cast<const FileStreamItem*>(docs->findChild(String("a")));
        ASSERT_NE(a, nullptr);
        // The data of readme comes first, so this offset is the 8-byte header plus 13 bytes.
        // Folders take no space in the data part.
        EXPECT_EQ(a->getOffset(), 8 + 13);
        EXPECT_EQ(itemData(again, bytes, *a), textBytes(std::string(300, 'a')));
        const auto* zero = static_cast<const FileStreamItem*>(root.findChild(String("zero")));
        ASSERT_NE(zero, nullptr);
        // No time was set on this file, and it has to come back as the default value rather than
        // as some date.
        EXPECT_EQ(zero->getTime(), ItemTime{});
        EXPECT_EQ(zero->getStoredSize(), 0);
    }
}

TEST(PackageFileFormat, VersionsOneAndTwoDifferOnlyInNamesAndVersions)
{
    PackageFile first;
    fill(first);
    PackageFile second;
    second.setFormatVersion(2);
    fill(second);
    const Bytes one = written(first);
    const Bytes two = written(second);
    // This takes the low half of the 8-byte tree offset, which is enough for packages this small.
    const std::size_t treeOne = u32At(one, one.size() - 64);
    ASSERT_EQ(treeOne, u32At(two, two.size() - 64));
    EXPECT_TRUE(std::equal(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(treeOne), two.begin()));
    // The version-1 tree with each ASCII name made UTF-8 and the version changed.
    Bytes expected;
    // Walks the version-1 tree byte by byte and rebuilds it as version 2. After a "Fold" or "File"
    // kind, the four flag bytes are copied, then each two-byte name unit is reduced to its low
    // byte and the two-byte terminator to one zero. The bytes 'a' 0 0 0 become 'a' 0. Dropping the
    // high byte is right only for ASCII names, which fill() uses.
    for (std::size_t i = treeOne; i < one.size() - 64; ++i) {
        expected.push_back(one[i]);
        const std::size_t at = expected.size();
        // The comparison looks at the last four bytes collected, so it must wait until there are
        // that many. Starting at 8 also passes over the "Root" id and the version.
        if (at >= 8 &&
            (std::memcmp(&expected[at - 4], "Fold", 4) == 0 || std::memcmp(&expected[at - 4], "File", 4) == 0)) {
            for (int b = 0; b < 4; ++b)
                expected.push_back(one[++i]);  // flags
            while (one[i + 1] != 0 || one[i + 2] != 0) {
                expected.push_back(one[i + 1]);
                i += 2;
            }
            expected.push_back(0);
            i += 2;
        }
    }
    // The version is the second field of the "Root" record, four bytes into the tree.
    putU32(expected, 4, 2);
    EXPECT_EQ(Bytes(two.begin() + static_cast<std::ptrdiff_t>(treeOne), two.end() - 64), expected);
    Bytes trailerOne(one.end() - 64, one.end());
    Bytes trailerTwo(two.end() - 64, two.end());
    // The names are shorter in version 2, so the tree size at trailer offset 8 changes along with
    // the version at 48. With these two replaced, the trailers must match byte for byte, the tree
    // offset included.
    putU32(trailerOne, 8, static_cast<std::uint32_t>(expected.size()));
    putU32(trailerOne, 48, 2);
    EXPECT_EQ(trailerOne, trailerTwo);
}

TEST(PackageFileFormat, NonAsciiNamesKeepTheirCharacters)
{
    for (const std::int32_t version : {1, 2}) {
        PackageFile package;
        package.setFormatVersion(version);
        // A u8 literal has the type char8_t in C++20, hence the cast. The name mixes characters
        // that need two and three bytes in UTF-8, and none of them may be lost in either version's
        // encoding.
        const String name(reinterpret_cast<const char*>(u8"Stücke — 音楽"), kEncodingUtf8);
        package.root().addFile(name)->setData(textBytes("x"));
        PackageFile again;
        ASSERT_TRUE(readBack(again, written(package)));
        ASSERT_EQ(again.root().countChildren(), 1);
        EXPECT_EQ(again.root().getChild(0)->getName().compare(name), 0) << version;
    }
}

TEST(PackageFileFormat, CompressedItemsAreZlibStreamsOfTheLevel)
{
    const Bytes data = textBytes(std::string(5000, 'x') + "some text to compress" + std::string(5000, 'y'));
    // The levels map to zlib's 9, 5 and 0: for 0.5 the sum 4.5 + 0.5 is 5. At level 0 zlib still
    // wraps the data in its stream format, so the item counts as compressed there too.
    for (const float level : {1.0f, 0.5f, 0.0f}) {
        PackageFile package;
        package.setCompressed(true);
        package.setCompressionLevel(level);
        package.root().addFile(String("big"))->setData(data);
        const Bytes bytes = written(package);
        // These are the trailer's 16 method bytes, at 28 to 43 of its 64. They are all zero in an
        // uncompressed package.
        EXPECT_TRUE(std::equal(bytes.end() - 36, bytes.end() - 20, PackageFile::kZlibMethod.begin()));
        PackageFile again;
        ASSERT_TRUE(readBack(again, bytes));
        EXPECT_TRUE(again.isCompressed());
        const auto* item = static_cast<const FileStreamItem*>(again.root().getChild(0));
        EXPECT_EQ(item->getFlags(), kItemCompressed);
        EXPECT_EQ(item->getUncompressedSize(), static_cast<std::int64_t>(data.size()));
        // The stored bytes are what zlib itself makes at round(9 x level).
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        Bytes zlibBytes(size);
        ASSERT_EQ(compress2(zlibBytes.data(), &size, data.data(), static_cast<uLong>(data.size()),
                            static_cast<int>(9 * level + 0.5f)),
                  Z_OK);
        zlibBytes.resize(size);
        ASSERT_EQ(item->getStoredSize(), static_cast<std::int64_t>(size)) << level;
        // The only item starts right after the 8-byte header. Comparing with a fresh compress2()
        // result instead of fixed bytes lets the test hold for whichever zlib is linked.
        EXPECT_TRUE(std::equal(zlibBytes.begin(), zlibBytes.end(), bytes.begin() + 8)) << level;
        EXPECT_EQ(itemData(again, bytes, *item), data);
    }
}

// A version-1 package of one file "f" with the given stored bytes; the
// returned offsets of its fields let a test damage them.
struct OneFile {
    Bytes bytes;
    std::size_t tree = 0;
    std::size_t entry = 0;  // the file's kind
};

OneFile oneFile(const Bytes& data, bool compressed = false)
{
    PackageFile package;
    package.setCompressed(compressed);
    package.root().addFile(String("f"))->setData(data);
    OneFile result;
    result.bytes = written(package);
    result.tree = u32At(result.bytes, result.bytes.size() - 64);
    // Skips the "Root" record's id, version and child count, 4 bytes each. This holds because the
    // package has a single file, whose entry is then the first.
    result.entry = result.tree + 12;
    return result;
}

TEST(PackageFileFormat, DamagedPackagesAreRefused)
{
    // With 4 data bytes the tree starts at 12, the entry at 24, its name at 32, its offset field
    // at 45 and its stored size at 53. The trailer starts at 69.
    const OneFile good = oneFile(textBytes("data"));
    // Entry: kind 4, flags 4, name "f" 4, time 9, offset 8, stored 8, size 8.
    const std::size_t storedAt = good.entry + 4 + 4 + 4 + 9 + 8;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Each row overwrites one field of a valid package, so a refusal can come from that field
    // alone. The ids are changed in their first letter only, for example "Root" to "Qoot". For the
    // 8-byte offsets and sizes just the low half is replaced.
    const Case cases[] = {
        {"header id", 0, 0x4B434150u + 1},
        {"trailer id", good.bytes.size() - 8, 0},
        {"version 4", good.bytes.size() - 16, 4},
        {"version 0", good.bytes.size() - 16, 0},
        {"tree version 3 under trailer 1", good.tree + 4, 3},
        {"tree id", good.tree, 0x746F6F51u},
        {"child kind", good.entry, 0x656C6946u + 1},
        {"child count huge", good.tree + 8, 0x7FFFFFFFu},
        {"child count negative", good.tree + 8, 0xFFFFFFFFu},
        {"tree offset past the trailer", good.bytes.size() - 64, 0x7FFFFFF0u},
        {"tree offset inside the header", good.bytes.size() - 64, 4},
        {"stored size past the file", storedAt, 0x7FFFFFFFu},
        {"offset before the data", storedAt - 8, 2},
        {"name '.'", good.entry + 8, '.'},
        {"name '/'", good.entry + 8, '/'},
        {"name '\\'", good.entry + 8, '\\'},
        {"name ':'", good.entry + 8, ':'},
        {"empty name", good.entry + 8, 0},
    };
    for (const Case& test : cases) {
        Bytes bytes = good.bytes;
        // The first letter of the label selects how wide the patch is. A new row that is not about
        // a name must therefore not have a label starting with 'n' or 'e'.
        if (test.what[0] == 'n' || test.what[0] == 'e')  // a name unit, two bytes
            bytes[test.at] = static_cast<std::uint8_t>(test.value), bytes[test.at + 1] = 0;
        else
            putU32(bytes, test.at, test.value);
        PackageFile package;
        EXPECT_FALSE(readBack(package, bytes)) << test.what;
        // A refused read must leave an empty tree, even when the fault lies in a field that is
        // read late.
        EXPECT_EQ(package.root().countChildren(), 0) << test.what;
    }
    PackageFile package;
    // The unpatched bytes have to be accepted, otherwise the refusals above would prove nothing
    // about the patches.
    EXPECT_TRUE(readBack(package, good.bytes));
}

TEST(PackageFileFormat, TreeVersionMustEqualTheTrailers)
{
    // A version-2 package whose "Root" record says 2, 3 or 1.
    PackageFile source;
    source.setFormatVersion(2);
    source.root().addFile(String("f"))->setData(textBytes("data"));
    const Bytes bytes = written(source);
    const std::size_t tree = u32At(bytes, bytes.size() - 64);
    ASSERT_EQ(u32At(bytes, bytes.size() - 16), 2u);
    // Version 3 is a valid format version in itself, so its refusal here comes from the mismatch
    // with the trailer and not from the number.
    for (const std::uint32_t version : {2u, 3u, 1u}) {
        Bytes patched = bytes;
        putU32(patched, tree + 4, version);
        PackageFile package;
        EXPECT_EQ(readBack(package, patched), version == 2) << version;
        EXPECT_EQ(package.root().countChildren(), version == 2 ? 1 : 0) << version;
    }
}

TEST(PackageFileFormat, EveryTruncationIsRefused)
{
    PackageFile package;
    fill(package);
    const Bytes bytes = written(package);
    // The loop stops one byte short of the full length, because the complete package is valid.
    // Every shorter prefix, including the empty one, must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        PackageFile again;
        EXPECT_FALSE(readBack(again, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)))) << size;
    }
}

TEST(PackageFileFormat, TreeDepthIsBounded)
{
    // The limit counts the folders below the root, and the file in the deepest one does not add to
    // it. written() expects success for both depths, so it is the reading side that enforces the
    // limit.
    for (const std::int32_t depth : {kPackageMaxDepth, kPackageMaxDepth + 1}) {
        PackageFile package;
        FolderItem* folder = &package.root();
        for (std::int32_t i = 0; i < depth; ++i)
            folder = folder->addFolder(String("d"));
        folder->addFile(String("leaf"));
        PackageFile again;
        EXPECT_EQ(readBack(again, written(package)), depth == kPackageMaxDepth) << depth;
    }
}

TEST(PackageFileFormat, UnsafeNamesCannotBeAdded)
{
    PackageFile package;
    FolderItem& root = package.root();
    // A refused name yields a null pointer and adds nothing. The names cover the empty one, the
    // two dot names, both slashes and the colon, at the start or inside.
    for (const char* name : {"", ".", "..", "../x", "/etc", "a\\b", "C:x", "a/b"})
        EXPECT_EQ(root.addFile(String(name)), nullptr) << name;
    // Two leading dots are harmless when more characters follow, as only the exact names "." and
    // ".." are special. The second call fails because names are unique within a folder.
    EXPECT_NE(root.addFile(String("..x")), nullptr);
    EXPECT_EQ(root.addFile(String("..x")), nullptr);  // taken
}

// A package whose reserved block is patched to carry id, text A and name N
// and five data bytes after N.
Bytes withBlock(const char* id, const char* name)
{
    PackageFile package;
    package.setReservedBlockSize(40);
    package.root().addFile(String("tree"))->setData(textBytes("T"));
    Bytes bytes = written(package);
    std::memcpy(bytes.data() + 8, id, 4);
    // The field at 16 holds the length of the embedded data, here the five bytes of "hello".
    putU32(bytes, 16, 5);
    // The strings start at 20, after the fields. "any" with its terminator moves the position to
    // 24 and "emb.txt" to 32, where the data goes. It ends at 37, inside the block, which runs to
    // 48.
    std::size_t at = 20;
    for (const char* text : {"any", name}) {
        const std::size_t size = std::strlen(text) + 1;
        std::memcpy(bytes.data() + at, text, size);
        at += size;
    }
    std::memcpy(bytes.data() + at, "hello", 5);
    return bytes;
}

TEST(PackageFileFormat, ReservedBlockEmbedsANamedFile)
{
    struct Case {
        const char* id;
        const char* name;
        bool embeds;
    };
    // An unknown id or an empty name does not spoil the package: it opens, keeps its block size
    // and shows only the item from the tree.
    for (const Case& test : {Case{"RSVD", "emb.txt", true}, Case{"XXXX", "emb.txt", false}, Case{"RSVD", "", false}}) {
        const Bytes bytes = withBlock(test.id, test.name);
        PackageFile package;
        ASSERT_TRUE(readBack(package, bytes)) << test.id << test.name;
        EXPECT_EQ(package.getReservedBlockSize(), 40);
        ASSERT_EQ(package.root().countChildren(), test.embeds ? 2 : 1);
        EXPECT_EQ(package.root().getChild(0)->getName().compare(String("tree")), 0);
        if (!test.embeds)
            continue;
        const auto* item = static_cast<const FileStreamItem*>(package.root().getChild(1));
        EXPECT_EQ(item->getName().compare(String("emb.txt")), 0);
        // The header, the block's fields, "any" and "emb.txt" with their terminators give 32. The
        // embedded item points into the block itself and comes after the tree's own items.
        EXPECT_EQ(item->getOffset(), 8 + 12 + 4 + 8);
        EXPECT_EQ(itemData(package, bytes, *item), textBytes("hello"));
    }
    PackageFile package;
    // An unusable embedded name is treated more strictly than an empty one: the whole package is
    // refused.
    EXPECT_FALSE(readBack(package, withBlock("RSVD", "..")));
}

TEST(PackageFileFormat, ItemReadsStayWithinTheirSizes)
{
    const Bytes data = textBytes(std::string(2000, 'q'));
    const OneFile packed = oneFile(data, true);
    PackageFile package;
    ASSERT_TRUE(readBack(package, packed.bytes));
    const auto& item = *static_cast<const FileStreamItem*>(package.root().getChild(0));
    AutoPtr<MemoryStream> stream = streamOf(packed.bytes);
    Bytes out;
    FileStreamItem shorter(String("s"));
    shorter.setFlags(kItemCompressed);
    // The item claims 100 bytes although its stream holds 2000. The claimed size bounds the
    // output, so the read succeeds with the first 100.
    shorter.setPlacement(item.getOffset(), item.getStoredSize(), 100);
    ASSERT_TRUE(package.readItemData(*stream.get(), shorter, out));
    EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 100));
    FileStreamItem longer(String("l"));
    longer.setFlags(kItemCompressed);
    // The stream ends after 2000 bytes, and a result shorter than the claimed 5000 counts as a
    // failure.
    longer.setPlacement(item.getOffset(), item.getStoredSize(), 5000);
    EXPECT_FALSE(package.readItemData(*stream.get(), longer, out));
    FileStreamItem cut(String("c"));
    cut.setFlags(kItemCompressed);
    // A zlib stream ends with a four-byte checksum. Without its last three bytes the stream never
    // finishes, so the read fails although the claimed size is right.
    cut.setPlacement(item.getOffset(), item.getStoredSize() - 3, 2000);
    EXPECT_FALSE(package.readItemData(*stream.get(), cut, out));
    FileStreamItem outside(String("o"));
    // The item starts two bytes before the end and claims ten, so its range leaves the file by
    // eight.
    outside.setPlacement(static_cast<std::int64_t>(packed.bytes.size()) - 2, 10, 10);
    EXPECT_FALSE(package.readItemData(*stream.get(), outside, out));
    // The first read left 100 bytes in this vector, so finding it empty shows that a failed read
    // does not leave old data behind.
    EXPECT_TRUE(out.empty());
}

TEST(PackageItems, TheTreeIsMadeOfNodesThatAnswerTheirSizes)
{
    PackageFile package;
    fill(package);
    FolderItem& root = package.root();
    FileSystemItem* docs = root.findChild(String("docs"));
    ASSERT_NE(docs, nullptr);
    // The tree is reached as nodes too: by path, with each item's class.
    IObjectNode* node = root.findNode(String("docs/a"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), static_cast<IObjectNode*>(docs));
    EXPECT_TRUE(inheritsFrom(&node->getNodeClass(), &FileStreamItem::metaClass()));
    EXPECT_TRUE(docs->canCast(FolderItem::metaClass()));
    EXPECT_TRUE(root.canCast(FolderItem::metaClass()));

    auto* a = static_cast<FileStreamItem*>(docs->findChild(String("a")));
    // The stored size 40 differs from the full size 300 on purpose: getSize() has to answer with
    // the full one. A folder adds up its descendants, so the root reports 300 + 13 = 313.
    a->setPlacement(0, 40, 300);
    static_cast<FileStreamItem*>(root.findChild(String("readme")))->setPlacement(0, 13, 13);
    EXPECT_EQ(a->getSize(), 300);
    EXPECT_EQ(docs->getSize(), 300);
    EXPECT_EQ(root.getSize(), 313);
    // A deleted item counts as absent.
    a->setFlags(kItemDeleted);
    EXPECT_EQ(root.getSize(), 13);

    // Only items join a tree, and never a root.
    AutoPtr<Object> made(FolderItem::metaClass().createObject());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->canCast(FolderItem::metaClass()));
    auto* folder = static_cast<FolderItem*>(made.get());
    AutoPtr<ObjectNode> plain(new ObjectNode(String("plain")));
    // A plain node has the tree interface but is no package item, so the folder refuses it and
    // stays empty.
    EXPECT_FALSE(folder->addChild(plain.get()));
    EXPECT_EQ(folder->countChildren(), 0);
    auto* other = static_cast<RootFolderItem*>(RootFolderItem::metaClass().createObject());
    EXPECT_FALSE(folder->addChild(other));
    // The folder refused this node and did not take it over, so the reference from createObject()
    // is released here. The file accepted below is left to the folder instead.
    other->release();
    auto* file = static_cast<FileStreamItem*>(FileStreamItem::metaClass().createObject());
    EXPECT_TRUE(folder->addChild(file));
    EXPECT_EQ(folder->getChild(0), file);
}

TEST(FolderPackageMarker, WrittenLittleEndianReadInBothOrders)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    ASSERT_TRUE(writeFolderPackageMarker(*stream.get()));
    const auto* memory = static_cast<const std::uint8_t*>(stream->getMemory());
    const Bytes little(memory, memory + stream->getSize());
    const std::string text = "Package data is located in \"{Package-name}.data\" folder!";
    Bytes expected = {0xFF, 0xFE};
    for (const char c : text)
        expected.insert(expected.end(), {static_cast<std::uint8_t>(c), 0});
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(little, expected);
    // Swapping the bytes of each pair turns the whole marker big-endian, including the byte-order
    // mark, which becomes FE FF.
    Bytes big = little;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2)
        std::swap(big[i], big[i + 1]);
    Bytes otherText = little;
    // Index 4 is the low byte of the second character, after the two mark bytes and 'P', so the
    // text begins with "PX".
    otherText[4] = 'X';
    struct Case {
        const char* what;
        Bytes bytes;
        bool opens;
    };
    // The last case keeps 20 bytes, the mark and nine characters. A correct beginning is not
    // enough to be accepted.
    const Case cases[] = {{"little-endian", little, true},
                          {"big-endian", big, true},
                          {"empty", {}, false},
                          {"no byte-order mark", Bytes(little.begin() + 2, little.end()), false},
                          {"another text", otherText, false},
                          {"cut short", Bytes(little.begin(), little.begin() + 20), false}};
    for (const Case& test : cases) {
        AutoPtr<MemoryStream> input = streamOf(test.bytes);
        EXPECT_EQ(readFolderPackageMarker(*input.get()), test.opens) << test.what;
    }
}

TEST(FolderPackageMarker, DataFolderNameCutsAtTheLastDot)
{
    // Only the part after the last dot is replaced, so "a.b.pkg" keeps its "a.b". A name without a
    // dot gets the ending appended.
    EXPECT_EQ(folderPackageDataName(String("Strings.package")).compare(String("Strings.data")), 0);
    EXPECT_EQ(folderPackageDataName(String("a.b.pkg")).compare(String("a.b.data")), 0);
    EXPECT_EQ(folderPackageDataName(String("plain")).compare(String("plain.data")), 0);
}

}  // namespace package_file_test
