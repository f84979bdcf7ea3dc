// Score files: recognition, both readers on good and damaged files, part ids
// from files, and the save through a temporary file and a backup.
#include "score/storage/score_storage.h"

#include "core/core_property_ids.h"
#include "score/storage/score_storage_internal.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Writes the high byte first, so the layout does not depend on the machine's byte order: 20001
// (0x4E21) becomes 00 00 4E 21. The binary files built by hand here use this order for the
// version, ids and packet counts.
void appendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk of count empty "Rest" packets.
Bytes chunk(const char* tag, std::uint32_t id, std::uint32_t rests = 0)
{
    // Takes exactly four characters of the tag, then the id and the packet count, which makes a
    // 12-byte header. Each empty packet adds 8 bytes, its type and a zero word, so chunk("futr",
    // 0, 3) is 12 + 3 * 8 = 36 bytes long.
    Bytes out(tag, 4);
    appendU32(out, id);
    appendU32(out, rests);
    for (std::uint32_t i = 0; i < rests; ++i) {
        out += "REST";
        appendU32(out, 0);
    }
    return out;
}

Bytes binaryFile(std::uint32_t version, const Bytes& chunks)
{
    // The magic and the version make 8 bytes, and the first chunk's tag follows at offset 8. With
    // empty chunks the result is just this header, which a test can compare with the start of a
    // written file.
    Bytes out = "qelb";
    appendU32(out, version);
    return out + chunks;
}

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, 4);
    return packet;
}

// Two parts, the second with timeline packets; wrapper packets on request.
void buildSmallScore(Score_document& document, bool with_wrapper)
{
    // Clears whatever the caller's document held, so the ids and list contents the tests expect do
    // not depend on earlier use.
    document.reset();
    // The wrapper packet decides the version of a binary save: 5 with one, 4 without.
    if (with_wrapper)
        document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    // The title holds the characters that XML must escape, so a round trip through XML also tests
    // the escaping in both directions.
    Core_packet header(PACKET_DOCUMENT);
    header.setString(PROP_DOCUMENT_TITLE, u"Small <&> \"score\"");
    document.headerPackets().pushBack(header);
    document.metapart().packetList().pushBack(markerPoint(1));
    document.metapart().packetList().pushBack(Core_packet(PACKET_END_MARKER));
    for (int p = 0; p < 2; ++p) {
        // With 0 the document chooses the id itself. The two calls yield parts 1 and 2, the ids
        // that the round-trip tests look for.
        Score_part* part = document.addPart(0);
        part->packetList().pushBack(markerPoint(1));
        Core_packet notes(PACKET_NOTES);
        notes.setUInt32(PROP_RHYTHMIC_COUNT, 1);
        // The second pitch differs between the parts, 5200 in the first and 5210 in the second, so
        // a reader that mixes up their packet lists fails the comparison.
        notes.setUInt16Vector(PROP_PITCHES, {5000, static_cast<std::uint16_t>(5200 + p * 10)});
        part->packetList().pushBack(notes);
        part->packetList().pushBack(Core_packet(PACKET_END_MARKER));
    }
    Core_packet sequence(PACKET_SEQUENCE_NOTE);
    // Both times are exact binary fractions, so comparing packets for equality after a round trip
    // does not hang on the rounding of decimal text.
    sequence.setDouble(PROP_START_RTIME, 0.5);
    sequence.setDouble(PROP_STOP_RTIME, 1.25);
    document.partAt(1)->timelineList().pushBack(sequence);
}

std::vector<std::uint32_t> partIds(const Score_document& document)
{
    std::vector<std::uint32_t> ids;
    for (const Score_part& part : document.partsVector())
        ids.push_back(part.partId());
    return ids;
}

// Gives each test a folder of its own, which lets a test check the complete list of names a save
// or an open leaves behind. A failed folder creation in SetUp is fatal and the test body does not
// run.
class ScoreStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string that outlives the call, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "score-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Turns each byte into one character, which is right for ASCII names only. The test for names
    // with other bytes hands the storage functions an fs::path instead.
    ustring path(const std::string& name) const
    {
        const std::string text = (m_folder / name).string();
        return ustring(text.begin(), text.end());
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so comparing
    // with "" does not prove that the file exists.
    Bytes read(const std::string& name) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces earlier contents. The stream closes as the function returns, so the bytes have
    // reached the file before a caller opens it again; zero bytes are written too, since the
    // string carries its length.
    void write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(m_folder / name, std::ios::binary);
        out << bytes;
    }
    // Writes bytes to a file and reads it as a score; the text is in m_context.
    bool load(const Bytes& bytes, Score_document& document)
    {
        // The same name serves every call, so a loop over damaged files overwrites its input each
        // time and leaves one file in the folder.
        write("in.scrivo", bytes);
        return loadScoreFile(m_context, path("in.scrivo"), document);
    }
    std::vector<std::string> folderNames() const
    {
        // Folders and links are listed along with files. A directory is read in no fixed order,
        // hence the sort; it goes by byte value, which puts "Song.scriv_" before "Song.scrivo",
        // and that before "Song.scriv~". Expected lists must be written in this order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
    // Shared by all loads and saves of one test. Warnings pile up in it from one load to the next,
    // so a test that loads more than once compares counts before and after.
    Core_storage m_context;
};

// One damaged input and the complete error text it must produce. The input is a Bytes, not a C
// string, because the binary cases contain zero bytes.
struct Refusal {
    const char* name;
    Bytes bytes;
    const char16_t* error;
};

TEST_F(ScoreStorage, RecognitionRefusesWhatItCannotRead)
{
    // The length is given because the literal is full of zero bytes and would otherwise end at the
    // first one: four leading bytes and six two-byte characters make 16.
    const Bytes legacy = Bytes("\x01\x02\x03\x04S\0c\0r\0i\0v\0o\0", 16) + "rest";
    // Apart from the first two, the inputs are at least 16 bytes long, so the length check lets
    // them through and the refusal comes from their content. The version cases, for example, are 4
    // + 4 + 8 = 16 bytes.
    const Refusal cases[] = {
        {"empty", "", u"The file is empty."},
        {"15 bytes of XML", "<?xml version=1", u"The file is too short."},
        {"unknown magic", "RIFF0000WAVEfmt ", u"The data in this file could not be recognized."},
        {"compressed magic", "qelz" + Bytes(12, '\0'), u"The file format is incorrect."},
        {"version 2", binaryFile(2, Bytes(8, '\0')), u"The file is incompatible with this version."},
        {"version 6", binaryFile(6, Bytes(8, '\0')), u"The file is incompatible with this version."},
        {"legacy signature", legacy, u"Scrivo 2 files cannot be opened by this version of Scrivo."},
    };
    for (const Refusal& c : cases) {
        Score_document document;
        EXPECT_FALSE(load(c.bytes, document)) << c.name;
        EXPECT_EQ(m_context.errorText(), c.error) << c.name;
    }
    Score_document document;
    EXPECT_FALSE(loadScoreFile(m_context, path("missing.scrivo"), document));
    EXPECT_EQ(m_context.errorText(),
              u"Error reading from '" + path("missing.scrivo") + u"': No such file or directory");
    // A folder exists but cannot be read as a file, so this reaches a different failure from the
    // missing name. Only the start of the text is compared, which leaves the system's reason open.
    fs::create_directory(m_folder / "folder.scrivo");
    EXPECT_FALSE(loadScoreFile(m_context, path("folder.scrivo"), document));
    EXPECT_EQ(m_context.errorText().rfind(u"Error reading from", 0), 0u);
}

TEST_F(ScoreStorage, SixteenBytesAreRecognised)
{
    // One byte more than the 15-byte case above, and together they fix the minimum at 16. The text
    // is still no complete XML document, so the load fails, but for another reason than its
    // length.
    Score_document document;
    EXPECT_FALSE(load("<?xml version=12", document));
    EXPECT_NE(m_context.errorText(), u"The file is too short.");
}

TEST_F(ScoreStorage, BinaryVersionFollowsWrapperPackets)
{
    // The format argument is the same both times; only the document's content may move the version
    // from 4 to 5 and put a "wrap" chunk ahead of "head".
    for (const bool with_wrapper : {false, true}) {
        Score_document document;
        buildSmallScore(document, with_wrapper);
        ASSERT_TRUE(writeScoreBinary(m_context, path("v.scrivo"), document, kStorageFormatBinary));
        const Bytes bytes = read("v.scrivo");
        EXPECT_EQ(bytes.substr(0, 8), binaryFile(with_wrapper ? 5 : 4, ""));
        EXPECT_EQ(bytes.substr(8, 4), with_wrapper ? "wrap" : "head");
        // Only the part with timeline packets has a "parm" chunk.
        EXPECT_EQ(bytes.find("parm"), bytes.rfind("parm"));
        // Needed beside the check before it: with no "parm" at all, find and rfind both return
        // npos and would compare equal.
        EXPECT_NE(bytes.find("parm"), Bytes::npos);
    }
}

TEST_F(ScoreStorage, BinaryReadsBackEveryList)
{
    Score_document document;
    buildSmallScore(document, true);
    ASSERT_TRUE(writeScoreBinary(m_context, path("b.scrivo"), document, kStorageFormatBinary));
    Score_document back;
    ASSERT_TRUE(loadScoreFile(m_context, path("b.scrivo"), back))
        << std::string(m_context.errorText().begin(), m_context.errorText().end());
    // Lists are compared packet by packet, one for each kind of chunk. The first part's empty
    // timeline is checked as well, since the second part's "parm" chunk must not end up there.
    EXPECT_EQ(back.wrapperPackets(), document.wrapperPackets());
    EXPECT_EQ(back.headerPackets(), document.headerPackets());
    EXPECT_EQ(back.metapart().packetList(), document.metapart().packetList());
    EXPECT_EQ(partIds(back), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(back.partAt(1)->packetList(), document.partAt(1)->packetList());
    EXPECT_EQ(back.partAt(1)->timelineList(), document.partAt(1)->timelineList());
    EXPECT_TRUE(back.partAt(0)->timelineList().empty());

    // Reading only the wrapper must stop short of the rest: the same file has header packets, yet
    // this document's header list stays empty.
    Score_document wrapper_only;
    ASSERT_TRUE(readScoreWrapper(m_context, path("b.scrivo"), wrapper_only));
    EXPECT_EQ(wrapper_only.wrapperPackets().count(), 1u);
    EXPECT_TRUE(wrapper_only.headerPackets().empty());
}

TEST_F(ScoreStorage, BinaryReaderSkipsUnknownChunkWhole)
{
    // An unknown chunk whose packets would read as chunk headers if only
    // its first 8 bytes were passed over.
    const Bytes unknown = chunk("futr", 0, 3);
    Score_document document;
    // The unknown chunk fills 36 bytes, and the reader has to pass all of them to land on the
    // "part" tag. Its packet count tells how far to go, even though its tag means nothing to the
    // reader.
    ASSERT_TRUE(load(binaryFile(4, chunk("head", 0) + chunk("meta", 0, 1) + unknown + chunk("part", 4, 2)), document))
        << std::string(m_context.errorText().begin(), m_context.errorText().end());
    // The part keeps the id from the file, 4, although it is the only part; ids are not renumbered
    // by position.
    ASSERT_EQ(document.partCount(), 1u);
    EXPECT_EQ(document.partAt(0)->partId(), 4u);
    EXPECT_EQ(document.partAt(0)->packetList().count(), 2u);
}

TEST_F(ScoreStorage, PartIdsFromFilesStayDistinct)
{
    // In file order: id 0 is replaced by 1 without a warning; 3 is kept and gets the first
    // timeline of one packet; the second 3 is taken and becomes 4, with a warning. The last "parm"
    // also says 3 but belongs to the latest part that carried this id in the file, so its three
    // packets go to part 4.
    const Bytes chunks = chunk("head", 0) + chunk("meta", 0) + chunk("part", 0, 1) + chunk("part", 3, 1) +
                         chunk("parm", 3, 1) + chunk("part", 3, 2) + chunk("parm", 3, 3);
    Score_document document;
    ASSERT_TRUE(load(binaryFile(4, chunks), document));
    EXPECT_EQ(partIds(document), (std::vector<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(document.findPart(4)->packetList().count(), 2u);
    EXPECT_EQ(document.findPart(3)->timelineList().count(), 1u);
    EXPECT_EQ(document.findPart(4)->timelineList().count(), 3u);
    ASSERT_EQ(m_context.warnings().size(), 1u);
    EXPECT_EQ(m_context.warnings()[0], u"Part ID 3 occurs twice; the later part gets ID 4.");
}

TEST_F(ScoreStorage, BinaryReaderRefusesBadSections)
{
    const Bytes head = chunk("head", 0);
    const Bytes meta = chunk("meta", 0);
    // The last chunk announces two packets of 8 bytes each, and cutting 3 bytes ends the file
    // inside the second one. This must be a read error, not a part with fewer packets.
    Bytes truncated = binaryFile(4, head + meta + chunk("part", 1, 2));
    truncated.resize(truncated.size() - 3);
    // Ids above the limit are refused before the part is looked up, so "parm" 20001 reports an
    // invalid id and not a missing part. The count in the last case is 0x07A121 = 500001; its
    // literal needs the explicit length of 12 because of the zero bytes.
    const Refusal cases[] = {
        {"no header", binaryFile(4, meta + head), u"The file does not begin with header packets."},
        {"no metapart", binaryFile(4, head + head), u"The file does not have metapart packets."},
        {"no wrapper in version 5", binaryFile(5, head + meta), u"The file does not contain wrapper packets."},
        {"part id above the limit", binaryFile(4, head + meta + chunk("part", 20001)), u"Invalid part ID."},
        {"timeline id above the limit", binaryFile(4, head + meta + chunk("parm", 20001)), u"Invalid part ID."},
        {"timeline of a missing part", binaryFile(4, head + meta + chunk("part", 1) + chunk("parm", 2)),
         u"Timed-part data refers to a non-existent part."},
        {"count above the limit", binaryFile(4, head + Bytes("meta\0\0\0\0\0\x07\xA1\x21", 12)),
         u"Invalid packet count"},
    };
    for (const Refusal& c : cases) {
        Score_document document;
        EXPECT_FALSE(load(c.bytes, document)) << c.name;
        EXPECT_EQ(m_context.errorText(), c.error) << c.name;
    }
    // Checked apart from the table because only the beginning of its message is fixed.
    Score_document document;
    EXPECT_FALSE(load(truncated, document));
    EXPECT_EQ(m_context.errorText().rfind(u"Read error: ", 0), 0u);
}

TEST_F(ScoreStorage, EveryTruncationOfABinaryFileFailsCleanly)
{
    Score_document document;
    buildSmallScore(document, true);
    ASSERT_TRUE(writeScoreBinary(m_context, path("whole.scrivo"), document, kStorageFormatBinary));
    const Bytes whole = read("whole.scrivo");
    // A cut at a chunk boundary leaves a shorter valid file; any other cut
    // is an error with its text.
    std::size_t failures = 0;
    // Starts at the minimum size, since anything shorter is refused by its length alone, and stops
    // one byte before the whole file.
    for (std::size_t size = kMinScoreFileBytes; size < whole.size(); ++size) {
        Score_document cut;
        // Cleared before each load, so that a text found afterwards comes from this cut and not
        // from the one before.
        m_context.setErrorText(u"");
        if (load(whole.substr(0, size), cut)) {
            // The whole file would score 3 here: two parts and one timeline packet in the second.
            // A cut that loads has to score less, which shows that the reader did not report
            // content the cut removed.
            std::size_t lists = cut.partCount();
            if (lists == 2)
                lists += cut.partAt(1)->timelineList().count();
            EXPECT_LT(lists, 3u) << size;
            continue;
        }
        ++failures;
        EXPECT_FALSE(m_context.errorText().empty()) << size;
    }
    // With N = whole.size() - kMinScoreFileBytes cuts tried, more than N - 4 failures means that
    // at most three loaded: one after the metapart, one after the first part and one after the
    // second. A reader that accepted a cut inside a chunk would push the count over.
    EXPECT_GT(failures, whole.size() - kMinScoreFileBytes - 4);
}

TEST_F(ScoreStorage, XmlReadsBackEveryList)
{
    Score_document document;
    buildSmallScore(document, true);
    // The reader records the XML form in the "Document" packet; so does the writer.
    ASSERT_TRUE(writeScoreFileDirect(m_context, path("x.scrivo"), kStorageFormatXml, document));
    const Bytes text = read("x.scrivo");
    // Pins the exact start of the text, with CRLF line ends, wrapper before header and packets
    // indented by two spaces. Searching backwards from position 0 can match only at the start, so
    // this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qelscore>\r\n<wrapper>\r\n  <packet ", 0), 0u);
    // The timeline section stands right behind the part it belongs to and repeats its id. The
    // first part has no timeline packets and therefore no such section.
    EXPECT_NE(text.find("</part>\r\n<part-tm id=\"2\">\r\n  <packet type=\"SQNT\""), Bytes::npos);
    EXPECT_EQ(text.find("part-tm id=\"1\""), Bytes::npos);
    Score_document back;
    ASSERT_TRUE(loadScoreFile(m_context, path("x.scrivo"), back));
    EXPECT_EQ(back.storageFormat(), kStorageFormatCodeXml);
    EXPECT_EQ(back.wrapperPackets(), document.wrapperPackets());
    EXPECT_EQ(back.headerPackets(), document.headerPackets());
    EXPECT_EQ(back.metapart().packetList(), document.metapart().packetList());
    ASSERT_EQ(partIds(back), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(back.partAt(1)->packetList(), document.partAt(1)->packetList());
    EXPECT_EQ(back.partAt(1)->timelineList(), document.partAt(1)->timelineList());
}

// The root name is a parameter so that the refusal cases can wrap an otherwise valid document in a
// wrong root.
Bytes scoreXml(const Bytes& body, const char* root = "qelscore")
{
    return Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + root + ">" + body + "</" + root + ">\r\n";
}

TEST_F(ScoreStorage, XmlSectionsAndPartIds)
{
    // Unlike the binary form, XML may leave out the header and the metapart: an empty root loads
    // as an empty score.
    Score_document plain;
    ASSERT_TRUE(load(scoreXml(""), plain));
    EXPECT_TRUE(plain.headerPackets().empty());
    EXPECT_EQ(plain.storageFormat(), kStorageFormatCodeXml);

    // A timeline section before its part, a part with id 0, a duplicate id.
    Score_document document;
    // The earlier load used the same context, so the test counts from here instead of expecting a
    // total.
    const std::size_t warnings = m_context.warnings().size();
    // The first timeline names 7 before any part has it and has to be held until that part
    // appears. Id 0 becomes 1, the second 7 becomes 8, and the last timeline goes to this later
    // part. The two timelines carry different packet types, SQNT and SQMI, so the checks can tell
    // which one arrived where.
    ASSERT_TRUE(load(scoreXml("<metapart/><part-tm id=\"7\"><packet type=\"SQNT\"/></part-tm>"
                              "<part id=\"0\"/><part id=\"7\"><packet type=\"REST\"/></part>"
                              "<part id=\"7\"/><part-tm id=\"7\"><packet type=\"SQMI\"/></part-tm>"),
                     document));
    EXPECT_EQ(partIds(document), (std::vector<std::uint32_t>{1, 7, 8}));
    EXPECT_EQ(document.findPart(7)->packetList().count(), 1u);
    ASSERT_EQ(document.findPart(7)->timelineList().count(), 1u);
    EXPECT_EQ(document.findPart(7)->timelineList().packetAt(0).type(), PACKET_SEQUENCE_NOTE);
    ASSERT_EQ(document.findPart(8)->timelineList().count(), 1u);
    EXPECT_EQ(document.findPart(8)->timelineList().packetAt(0).type(), PACKET_SEQUENCE_MIDI);
    EXPECT_EQ(m_context.warnings().size(), warnings + 1);
}

// UTF-16 little-endian with a byte-order mark and an unpaired surrogate.
Bytes utf16WithLoneSurrogate()
{
    // The '#' marks the place of the surrogate; the rest is plain ASCII, which turns into UTF-16
    // by adding a zero byte after each character.
    const std::string text = "<?xml version=\"1.0\"?><qelscore><header><packet type=\"DOCU\">"
                             "<property key=\"ifti\">#</property></packet></header></qelscore>";
    Bytes out = "\xFF\xFE";
    for (const char c : text) {
        if (c == '#') {
            // Little-endian 0xD800, a high surrogate with no low one after it. The length is given
            // because the first byte is zero.
            out += Bytes("\x00\xD8", 2);
            continue;
        }
        out += c;
        out += '\0';
    }
    return out;
}

TEST_F(ScoreStorage, XmlRefusals)
{
    // The root's name is compared with case. An id of 0 is refused for a timeline, although a part
    // with id 0 is accepted and given a free id: a timeline has to name an existing part.
    const Refusal cases[] = {
        {"root named score", scoreXml("", "score"), u"The document does not start with a valid score node."},
        {"root in capitals", scoreXml("", "QELSCORE"), u"The document does not start with a valid score node."},
        {"part id above the limit", scoreXml("<part id=\"20001\"/>"), u"A part ID is invalid."},
        {"part id not a number", scoreXml("<part id=\"x\"/>"), u"A part ID is invalid."},
        {"timeline id 0", scoreXml("<part id=\"1\"/><part-tm id=\"0\"/>"), u"A part ID is invalid."},
        {"timeline of a missing part", scoreXml("<part id=\"1\"/><part-tm id=\"2\"/>"),
         u"Timed-part data refers to a non-existent part."},
    };
    for (const Refusal& c : cases) {
        Score_document document;
        EXPECT_FALSE(load(c.bytes, document)) << c.name;
        EXPECT_EQ(m_context.errorText(), c.error) << c.name;
    }
    // Three kinds of damage below the level of score sections: an end tag that does not match, a
    // text that stops with elements open, and a character that is not valid UTF-16.
    const Bytes damaged[] = {
        scoreXml("<header><packet type=\"DOCU\"></header>"),
        "<?xml version=\"1.0\"?>\r\n<qelscore><header>",
        utf16WithLoneSurrogate(),
    };
    for (const Bytes& bytes : damaged) {
        Score_document document;
        load(bytes, document);
        EXPECT_FALSE(m_context.errorText().empty());
    }
}

TEST_F(ScoreStorage, TemporaryAndBackupNamesNeverEqualTheTarget)
{
    // The mark normally replaces the last character. Where that character already is the mark,
    // replacing it would give back the target's own name and the save would write over the file it
    // must keep, so the mark is appended: "Song~" has the temporary name "Song~~" but the backup
    // name "Song_".
    EXPECT_EQ(scoreTempFileName(u"Song.scrivo"), u"Song.scriv~");
    EXPECT_EQ(scoreBackupFileName(u"Song.scrivo"), u"Song.scriv_");
    EXPECT_EQ(scoreTempFileName(u"Song~"), u"Song~~");
    EXPECT_EQ(scoreBackupFileName(u"Song~"), u"Song_");
    EXPECT_EQ(scoreTempFileName(u"Song_"), u"Song~");
    EXPECT_EQ(scoreBackupFileName(u"Song_"), u"Song__");
}

TEST_F(ScoreStorage, SaveReplacesTargetAndLeavesNothingBehind)
{
    // The names cover an ordinary one, both marks as last character, and a name that is nothing
    // but a mark. The first save replaces contents that are no score, the second replaces a score
    // in the other format.
    for (const std::string name : {"A.scrivo", "B~", "C_", "~"}) {
        write(name, "old contents");
        Score_document document;
        buildSmallScore(document, false);
        ASSERT_TRUE(writeScoreFile(m_context, path(name), kStorageFormatBinary, document)) << name;
        EXPECT_EQ(read(name).substr(0, 4), "qelb") << name;
        EXPECT_EQ(folderNames(), std::vector<std::string>{name}) << name;
        ASSERT_TRUE(writeScoreFile(m_context, path(name), kStorageFormatXml, document)) << name;
        EXPECT_EQ(read(name).substr(0, 5), "<?xml") << name;
        Score_document back;
        EXPECT_TRUE(loadScoreFile(m_context, path(name), back)) << name;
        EXPECT_EQ(folderNames(), std::vector<std::string>{name}) << name;
        // The next round expects its own name to be the only one in the folder.
        fs::remove(m_folder / name);
    }
}

// A name's bytes are the file's, whether they are UTF-8 or not: a save and
// an open reach the same file, and a cut-short save's leftovers are found
// beside it, its last character (a whole UTF-8 sequence, else one byte) taking
// the mark.
TEST_F(ScoreStorage, SaveOpenAndLeftoversKeepTheNamesBytes)
{
    struct Name_case {
        const char* name;
        const char* temporary;
        const char* backup;
    };
    // The first name ends in a two-byte sequence, which the mark replaces whole. In the second the
    // odd bytes stand in the middle and stay as they are. A lone \xe9 and a lone \xa9 are not
    // whole sequences, so just that one byte is replaced.
    const Name_case cases[] = {
        {"Chanson d\xc3\xa9j\xc3\xa0", "Chanson d\xc3\xa9j~", "Chanson d\xc3\xa9j_"},
        {"Lied-\xff\xfe.scrivo", "Lied-\xff\xfe.scriv~", "Lied-\xff\xfe.scriv_"},
        {"latin1-\xe9", "latin1-~", "latin1-_"},
        {"stray-\xa9", "stray-~", "stray-_"},
    };
    Score_document document;
    buildSmallScore(document, false);
    for (const Name_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = m_folder / c.name;
        for (const int format : {kStorageFormatBinary, kStorageFormatXml}) {
            ASSERT_TRUE(writeScoreFile(m_context, target, format, document)) << toUtf8(m_context.errorText());
            EXPECT_EQ(folderNames(), std::vector<std::string>{c.name});
            Score_document back;
            EXPECT_TRUE(loadScoreFile(m_context, target, back)) << toUtf8(m_context.errorText());
        }
        // Imitates a save stopped just before its rename: a half-written temporary file and a
        // backup that is still a second link to the target. Only if the clean-up derives the same
        // names byte for byte does it find them.
        write(c.temporary, "<?xml ver");
        fs::create_hard_link(target, m_folder / c.backup);
        removeSaveLeftovers(target);
        EXPECT_EQ(folderNames(), std::vector<std::string>{c.name});
        fs::remove(target);
    }
}

TEST_F(ScoreStorage, FailedSaveKeepsTheOldFile)
{
    Score_document document;
    buildSmallScore(document, false);
    // Root may write anywhere, so the writes are made to fail through the
    // names: the temporary's name taken by a folder ...
    write("Old.scrivo", "old contents");
    // A folder cannot be opened for writing, whatever the user's rights, so the save fails before
    // it comes near the target.
    fs::create_directory(m_folder / "Old.scriv~");
    EXPECT_FALSE(writeScoreFile(m_context, path("Old.scrivo"), kStorageFormatBinary, document));
    EXPECT_EQ(m_context.errorText().rfind(u"Error writing to '", 0), 0u);
    EXPECT_EQ(read("Old.scrivo"), "old contents");

    // ... a folder that is a regular file ...
    write("plain", "");
    EXPECT_FALSE(writeScoreFile(m_context, path("plain/Song.scrivo"), kStorageFormatXml, document));
    EXPECT_EQ(read("plain"), "");

    // ... and a backup that cannot be made.
    fs::remove(m_folder / "Old.scriv~");
    // The temporary name is free again, so this save gets further and fails at the backup. The
    // target must not have been replaced by then, because the old score would have no second copy.
    fs::create_directory(m_folder / "Old.scriv_");
    EXPECT_FALSE(writeScoreFile(m_context, path("Old.scrivo"), kStorageFormatXml, document));
    EXPECT_EQ(m_context.errorText().rfind(u"Error copying to '", 0), 0u);
    EXPECT_EQ(read("Old.scrivo"), "old contents");
}

TEST_F(ScoreStorage, SaveToAFolderPathTouchesNothing)
{
    Score_document document;
    // The save has to give up without setting an error of its own, so a text put here beforehand
    // must still be there. A false result alone therefore does not promise a new message.
    m_context.setErrorText(u"before");
    EXPECT_FALSE(writeScoreFile(m_context, path("") + u"/", kStorageFormatBinary, document));
    EXPECT_EQ(m_context.errorText(), u"before");
    EXPECT_TRUE(folderNames().empty());
}

// What a save cut short leaves beside its target, and what an open of the
// target does with it.
TEST_F(ScoreStorage, OpenRemovesOnlyWhatACutShortSaveLeft)
{
    // Dates a file relative to the target and not to the clock, so a backup is a set number of
    // seconds older or newer however fast the test runs.
    const auto age = [&](const std::string& name, int seconds) {
        const fs::path file = m_folder / name;
        fs::last_write_time(file, fs::last_write_time(m_folder / "Song.scrivo") + std::chrono::seconds(seconds));
    };
    // A lock on the temporary file taken as a save takes it, closed after each case.
    int held = -1;
    // One state of the folder: make adds files beside a freshly saved target, and after lists, in
    // sorted order, the names that must remain once the leftovers are removed.
    struct Leftover_case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> after;
    };
    const std::vector<Leftover_case> cases = {
        {"a temporary file cut short", [&] { write("Song.scriv~", "<?xml ver"); }, {"Song.scrivo"}},
        {"the backup linked to the target before the rename",
         [&] { fs::create_hard_link(m_folder / "Song.scrivo", m_folder / "Song.scriv_"); },
         {"Song.scrivo"}},
        {"the old score the rename replaced",
         [&] {
             // Unlike the linked backup, this is a separate file with other contents, dated a
             // minute before the target as the replaced score would be.
             write("Song.scriv_", "old score");
             age("Song.scriv_", -60);
         },
         {"Song.scrivo"}},
        {"both at once",
         [&] {
             write("Song.scriv~", "new");
             fs::create_hard_link(m_folder / "Song.scrivo", m_folder / "Song.scriv_");
         },
         {"Song.scrivo"}},
        {"a backup copied after the temporary file was written",
         [&] {
             // Here the backup is a minute newer than the target and still goes: being newer does
             // not protect it.
             write("Song.scriv_", "newer");
             age("Song.scriv_", 60);
         },
         {"Song.scrivo"}},
        {"both kept while a save holds its temporary file",
         [&] {
             // The lock belongs to this open of the file, so an attempt through another descriptor
             // fails even within the same process. While it is held, the backup must stay as well,
             // since the running save may still need it.
             write("Song.scriv~", "half");
             fs::create_hard_link(m_folder / "Song.scrivo", m_folder / "Song.scriv_");
             held = ::open((m_folder / "Song.scriv~").c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
         },
         {"Song.scriv_", "Song.scrivo", "Song.scriv~"}},
        {"a shared lock on the temporary file is a save's too",
         [&] {
             // A shared lock blocks an exclusive one but not another shared one, so the clean-up
             // can notice it only by asking for an exclusive lock.
             write("Song.scriv~", "half");
             held = ::open((m_folder / "Song.scriv~").c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(held, LOCK_SH | LOCK_NB), 0);
         },
         {"Song.scrivo", "Song.scriv~"}},
        {"a backup goes beside a temporary file that is no save's",
         [&] {
             // The link at the temporary name is neither followed nor removed, and the file it
             // points to stays. It does not count as a running save either, so the backup is still
             // cleared away.
             write("elsewhere", "kept");
             fs::create_symlink(m_folder / "elsewhere", m_folder / "Song.scriv~");
             write("Song.scriv_", "old");
         },
         {"Song.scrivo", "Song.scriv~", "elsewhere"}},
        {"a link is not followed",
         [&] {
             write("elsewhere", "kept");
             fs::create_symlink(m_folder / "elsewhere", m_folder / "Song.scriv~");
         },
         {"Song.scrivo", "Song.scriv~", "elsewhere"}},
        {"a folder stays", [&] { fs::create_directory(m_folder / "Song.scriv_"); }, {"Song.scriv_", "Song.scrivo"}},
    };
    Score_document document;
    buildSmallScore(document, false);
    for (const Leftover_case& c : cases) {
        // Starts each case from an empty folder, so that files such as "elsewhere" do not show up
        // in the next case's list.
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        ASSERT_TRUE(writeScoreFile(m_context, path("Song.scrivo"), kStorageFormatBinary, document)) << c.name;
        const Bytes saved = read("Song.scrivo");
        c.make();
        removeSaveLeftovers(path("Song.scrivo"));
        if (held >= 0)
            ::close(held);
        // Without the reset, the next case that takes no lock would close this number a second
        // time, and by then it could belong to another open file.
        held = -1;
        EXPECT_EQ(folderNames(), c.after) << c.name;
        EXPECT_EQ(read("Song.scrivo"), saved) << c.name;
    }

    // Without the target nothing is taken for a leftover.
    fs::remove_all(m_folder);
    // With the target gone, either file may be the last copy of the score, so both must survive
    // the clean-up.
    fs::create_directory(m_folder);
    write("Gone.scriv~", "only copy");
    write("Gone.scriv_", "only copy");
    removeSaveLeftovers(path("Gone.scrivo"));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Gone.scriv_", "Gone.scriv~"}));
}

// Stands in for the function that removes files during a save; it sets errno as a real failure
// would and leaves the file alone.
int failingRemove(const char*)
{
    errno = EACCES;
    return -1;
}

TEST_F(ScoreStorage, FailedCleanUpDoesNotFailTheSave)
{
    Score_document document;
    buildSmallScore(document, false);
    write("Kept.scrivo", "old");
    // The remover is a global, so it is put back before any check; otherwise a later save in the
    // same process would still use the failing one.
    g_score_file_remover = failingRemove;
    const bool saved = writeScoreFile(m_context, path("Kept.scrivo"), kStorageFormatBinary, document);
    g_score_file_remover = nullptr;
    EXPECT_TRUE(saved);
    EXPECT_EQ(read("Kept.scrivo").substr(0, 4), "qelb");
}

// The target a save replaces, and whether its lock was held as the save
// removed its backup, its last step.
std::string g_probed_target;
bool g_target_locked = false;

// Runs inside the save, in place of the usual removal. It takes only the file's name, so the
// target to probe has to come through a global.
int lockProbingRemove(const char* name)
{
    // Opening the target anew gives a separate holder for the lock, so the attempt below conflicts
    // with the save's own lock although both are in one process.
    const int fd = ::open(g_probed_target.c_str(), O_RDONLY | O_CLOEXEC);
    // Only EWOULDBLOCK counts as locked; a failed open or another error gives false. If the lock
    // is obtained after all, closing the descriptor releases it.
    g_target_locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        ::close(fd);
    // Really removes the file, so the save ends as usual and the folder can be checked for
    // leftovers.
    return ::unlink(name);
}

TEST_F(ScoreStorage, SaveHoldsItsLockToItsEnd)
{
    Score_document document;
    buildSmallScore(document, false);
    write("Held.scrivo", "old");
    // Has to be set before the save starts, because the probe reads it while the save is running.
    g_probed_target = (m_folder / "Held.scrivo").string();
    g_target_locked = false;
    g_score_file_remover = lockProbingRemove;
    const bool saved = writeScoreFile(m_context, path("Held.scrivo"), kStorageFormatXml, document);
    g_score_file_remover = nullptr;
    ASSERT_TRUE(saved);
    // The lock went with the temporary file through the rename, until the end.
    EXPECT_TRUE(g_target_locked);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"Held.scrivo"});
    // Then it is let go.
    const int fd = ::open(g_probed_target.c_str(), O_RDONLY | O_CLOEXEC);
    // The descriptor is new, so getting the exclusive lock through it shows that the finished save
    // no longer holds one.
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

}  // namespace
