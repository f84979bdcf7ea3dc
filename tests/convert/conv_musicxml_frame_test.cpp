// The MusicXML reader's frame: the root, the header, the encoder detection,
// the pre-pass and the compressed container.
#include "convert/conv_import.h"
#include "framework/portable/zip_package.h"
#include "tests/convert/conv_test_support.h"
#include "tests/framework/zip_writer.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

using conv_test::partwise;
using conv_test::readText;
using conv_test::walkText;

// The part list and the parts are passed as empty text, so a document made here holds nothing but
// the header under test.
std::string header(const std::string& inside)
{
    return partwise("", "", inside);
}

// The value starts at -1 and the result of getFloat is ignored, so a row that expects -1 says that
// the property was not set and that getFloat left the value alone. No size expected here is
// negative, so the two cases cannot be confused.
float floatOf(const Core_packet& packet, std::int32_t property)
{
    float value = -1;
    packet.getFloat(property, value);
    return value;
}

TEST(ConvMusicXmlFrame, ScalingGivesSpaceAndPageSizes)
{
    struct Row {
        const char* defaults;
        float space;
        float tab_space;
        float page_height;
    };
    const Row rows[] = {
        {"<scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>"
         "<page-layout><page-height>1500</page-height></page-layout>",
         4.96f, 7.44f, 744.0f},
        // Without both values, or with a zero, nothing is read.
        {"<scaling><millimeters>7</millimeters></scaling>", -1, -1, -1},
        {"<scaling><millimeters>0</millimeters><tenths>40</tenths></scaling>", -1, -1, -1},
        {"<page-layout><page-height>1500</page-height></page-layout>", -1, -1, -1},
    };
    // Each row gets its own reader, because a property left in m_layout by the first row would
    // hide that a later row sets nothing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.defaults);
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, header(std::string("<defaults>") + row.defaults + "</defaults>")));
        EXPECT_FLOAT_EQ(floatOf(reader.m_layout, PROP_SPACE_HEIGHT), row.space);
        EXPECT_FLOAT_EQ(floatOf(reader.m_layout, PROP_TAB_SPACE_HEIGHT), row.tab_space);
        EXPECT_FLOAT_EQ(floatOf(reader.m_layout, PROP_PAGE_HEIGHT), row.page_height);
    }
}

// Both values are above zero, so a check for zero lets them through, but 1e300 / 1e-300 is beyond
// the range of a double. The walk still succeeds: an unusable scaling costs the layout its
// property and adds one warning, not an error.
TEST(ConvMusicXmlFrame, AbsurdScalingIsRefusedWithAWarning)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, header("<defaults><scaling><millimeters>1e300</millimeters>"
                                        "<tenths>1e-300</tenths></scaling></defaults>")));
    EXPECT_FALSE(reader.m_layout.hasProperty(PROP_SPACE_HEIGHT));
    EXPECT_EQ(reader.warnings().size(), 1u);
}

TEST(ConvMusicXmlFrame, WrongRootFailsWithItsMessage)
{
    // The three roots are a valid name with a letter too many, a valid element that is only a
    // child of another root, and a valid name in other letter case. The root's name is thus
    // compared whole and exactly, and no search is made further down. The document must stay
    // without parts after the failure.
    for (const char* text : {"<score-partwisex/>", "<opus><score-partwise/></opus>", "<Score-Partwise/>"}) {
        Conv_musicxml_reader reader;
        Score_document document;
        EXPECT_FALSE(readText(reader, text, document)) << text;
        EXPECT_EQ(reader.m_error, u"The document does not start with a valid MusicXML element");
        EXPECT_EQ(document.partCount(), 0u);
    }
}

// The header is read forward only: once "work" has been taken, a movement title that stood before
// it is not gone back for, and the walk still returns true. The creators show three more rules: "
// B " is trimmed to "B", the second "A" is dropped as a duplicate, and the one that is only a
// space is dropped as empty.
TEST(ConvMusicXmlFrame, HeaderIsReadInSchemaOrderOnly)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, header("<movement-title>Early</movement-title>"
                                        "<work><work-title>W</work-title><x-work-sub-title>S</x-work-sub-title></work>"
                                        "<identification><creator type=\"composer\"> B </creator>"
                                        "<creator>A</creator><creator>A</creator><creator> </creator>"
                                        "<x-date>2020</x-date></identification>")));
    EXPECT_EQ(reader.m_work_title, u"W");
    EXPECT_EQ(reader.m_work_subtitle, u"S");
    EXPECT_EQ(reader.m_movement_title, u"");  // stood before "work"
    // In file order, each text once, with its role.
    ASSERT_EQ(reader.m_creators.size(), 2u);
    EXPECT_EQ(reader.m_creators[0].m_text, u"B");
    EXPECT_EQ(reader.m_creators[0].m_role, u"composer");
    EXPECT_EQ(reader.m_creators[1].m_text, u"A");
    EXPECT_EQ(reader.m_creators[1].m_role, u"");
    EXPECT_EQ(reader.m_date, u"2020");
}

// detectSource is called directly, without a document, so the rows check the text rules alone.
// Name and version both count: one program sets m_from_guitar_zuv at versions 3 and 5 but not at
// 6, and another sets m_from_old_own at 2.1.4 but not at 2.3. Spaces around the text do no harm,
// and an empty text sets no flag.
TEST(ConvMusicXmlFrame, SoftwareTextsSetTheSourceFlags)
{
    struct Row {
        const char* software;
        bool guitar_zuv, old_dolet, old_own, legacy;
    };
    const Row rows[] = {
        {"Dolet 6.5 for Finale 2014", false, false, false, false},
        {"Dolet 5 for Finale", false, true, false, false},
        {"Dolet 6.5 for Finale 2020", false, true, false, false},
        {"Dolet for Finale 2010", false, true, false, false},
        {"Guitar Zuv 5", true, false, false, false},
        {" GuitarZuv 3 ", true, false, false, false},
        {"Guitar Zuv 6", false, false, false, false},
        {"Scrivo 2.1.4", false, false, true, false},
        {"Scrivo 2.3", false, false, false, false},
        {"RerediZuduza 1.0", false, false, true, true},
        {"", false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.software);
        Conv_musicxml_reader reader;
        reader.detectSource(utf8StringToWide(row.software));
        EXPECT_EQ(reader.m_from_guitar_zuv, row.guitar_zuv);
        EXPECT_EQ(reader.m_from_old_dolet, row.old_dolet);
        EXPECT_EQ(reader.m_from_old_own, row.old_own);
        EXPECT_EQ(reader.m_from_legacy_reader, row.legacy);
    }
}

// The name stands in a comment ahead of the root, so it is found in the raw text and not in a
// header element. In the early text it begins at character 25, after the 21 of the XML declaration
// and the 4 that open the comment. The 1000 spaces move it to character 1025 in the late one, past
// the part that is searched.
TEST(ConvMusicXmlFrame, GuitarZuvIsSeenOnlyInTheFirstThousandCharacters)
{
    const std::string early = "<?xml version=\"1.0\"?><!--Guitar Zuv 5--><score-partwise/>";
    const std::string late = "<?xml version=\"1.0\"?><!--" + std::string(1000, ' ') + "GuitarZuv--><score-partwise/>";
    for (const auto& [text, expected] : {std::pair(early, true), std::pair(late, false)}) {
        Conv_musicxml_reader reader;
        ASSERT_TRUE(walkText(reader, text));
        EXPECT_EQ(reader.m_from_guitar_zuv, expected);
    }
}

TEST(ConvMusicXmlFrame, PrescanSortsTheVoicesOfEachStaff)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, partwise("", conv_test::part("P1", {"<note><voice>3</voice></note>"
                                                                     "<note><voice>2</voice></note>"
                                                                     "<note><voice>1</voice><staff>2</staff></note>"
                                                                     "<note><voice>7</voice><staff>4</staff></note>"
                                                                     "<note><voice>1</voice></note>"}))));
    // Staff n has its voices at index n - 1, and a note without a staff element counts for staff
    // 1. Voices 3, 2 and 1 therefore meet at index 0 and come out sorted, while voice 1 of staff 2
    // is kept apart at index 1. Staff 3 has no notes, yet its empty entry is there, so that staff
    // 4 keeps index 3.
    const auto& voices = reader.m_parts[u"P1"].m_staff_voices;
    EXPECT_EQ(voices[0], (std::vector<ustring>{u"1", u"2", u"3"}));
    EXPECT_EQ(voices[1], (std::vector<ustring>{u"1"}));
    EXPECT_TRUE(voices[2].empty());
    EXPECT_EQ(voices[3], (std::vector<ustring>{u"7"}));
}

// ---- the compressed form

const std::string kScore = partwise(conv_test::scorePart("P1", "Oboe"), conv_test::part("P1", {""}));

std::string container(const std::string& rootfiles)
{
    return "<?xml version=\"1.0\"?><container><rootfiles>" + rootfiles + "</rootfiles></container>";
}

// The media-type attribute is written in every case, even for an empty text, so rows about a
// rootfile without one spell the element out by hand. Path and type go in unescaped and must hold
// no quotes or markup characters.
std::string rootfile(const std::string& path, const std::string& media)
{
    return "<rootfile full-path=\"" + path + "\" media-type=\"" + media + "\"/>";
}

// A rootfile of this type is taken as the score wherever it stands in the list and whatever its
// extension.
constexpr const char* kMedia = "application/vnd.recordare.musicxml+xml";

struct Mxl_row {
    const char* what;
    std::vector<testzip::Member> members;
    const char16_t* error;  // null: the read succeeds
};

// Two messages tell the stages apart. When the container is absent or lists no usable score, the
// rootfile "could not be found"; once a rootfile has been chosen, trouble with its entry is
// reported as data that "could not be unpacked". Each text also names the archive as it was passed
// in, and the entry concerned.
TEST(ConvMusicXmlFrame, CompressedFilesOpenThroughTheirContainer)
{
    const std::string pdf_first =
        container(rootfile("score.pdf", "application/pdf") + rootfile("score.musicxml", kMedia));
    // The ".XML" here is meant to be refused: with a foreign media type, a rootfile counts only if
    // its path ends in lower case ".xml". Looking up the entry is more lenient, as the row with
    // "s.xml" and the member "S.XML" shows.
    const std::string none = container(rootfile("a.pdf", "application/pdf") + rootfile("b.XML", "text/plain"));
    // Bigger than any cap below a plain file's: trailing white space after the root.
    testzip::Member long_score{"score.xml", kScore + std::string(50000001, '\n')};
    const Mxl_row rows[] = {
        {"a PDF rootfile first, the score second",
         {{"META-INF/container.xml", pdf_first}, {"score.pdf", "%PDF"}, {"score.musicxml", kScore}},
         nullptr},
        {"a rootfile with no media type, whatever its extension",
         {{"META-INF/container.xml", container("<rootfile full-path=\"quartet.musicxml\"/>")},
          {"quartet.musicxml", kScore}},
         nullptr},
        {"another media type skipped for a later rootfile with none",
         {{"META-INF/container.xml",
           container(rootfile("cover.png", "image/png") + "<rootfile full-path=\"score.mus\"/>")},
          {"cover.png", "x"},
          {"score.mus", kScore}},
         nullptr},
        {"the container name in other letter case",
         {{"meta-inf/CONTAINER.xml", container(rootfile("s.xml", "x"))}, {"S.XML", kScore}},
         nullptr},
        {"no rootfile of the media type or ending in .xml",
         {{"META-INF/container.xml", none}, {"a.pdf", "x"}, {"b.XML", kScore}},
         u"The archive rootfile could not be found. song.mxl: entry \"META-INF/container.xml\" lists no score "
         u"rootfile."},
        {"no container",
         {{"score.xml", kScore}},
         u"The archive rootfile could not be found. song.mxl: the archive holds no entry named "
         u"\"META-INF/container.xml\"."},
        {"a container that is no container",
         {{"META-INF/container.xml", "<rootfiles>" + rootfile("score.xml", kMedia) + "</rootfiles>"},
          {"score.xml", kScore}},
         u"The archive rootfile could not be found. song.mxl: entry \"META-INF/container.xml\" lists no score "
         u"rootfile."},
        {"a score entry of more than 50,000,000 bytes",
         {{"META-INF/container.xml", container(rootfile("score.xml", kMedia))}, long_score},
         nullptr},
        {"a missing score entry",
         {{"META-INF/container.xml", container(rootfile("gone.xml", kMedia))}},
         u"The archive data could not be unpacked. song.mxl: the archive holds no entry named \"gone.xml\"."},
        {"a score entry with a spoilt CRC",
         {{"META-INF/container.xml", container(rootfile("score.xml", kMedia))},
          {"score.xml", kScore, testzip::kDeflated, 0, 0x1234}},
         u"The archive data could not be unpacked. song.mxl: the checksum of entry \"score.xml\" does not match "
         u"its bytes."},
    };
    for (const Mxl_row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = testzip::makeZip(row.members).bytes;
        Conv_musicxml_reader reader;
        Util_markup markup;
        const bool ok = reader.openCompressedMemory(bytes, markup, u"song.mxl");
        EXPECT_EQ(ok, row.error == nullptr) << toUtf8(reader.m_error);
        if (row.error != nullptr) {
            EXPECT_EQ(reader.m_error, row.error);
        } else {
            // Element 0 of the markup lies above the document's own root, so the root is its first
            // child. Checking its tag shows that the score was loaded and not the container, which
            // is parsed on the way.
            EXPECT_EQ(markup.tagNameAt(markup.elemAt(0).firstChild), u"score-partwise");
        }
    }
}

TEST(ConvMusicXmlFrame, OversizedScoreEntryIsRefusedWithItsSizeAndTheLimit)
{
    // A stored entry of 2,100,000 bytes could hold what deflate makes of
    // more than a plain file's limit, so that limit holds; a small deflated
    // entry is held to what deflate can expand it to.
    const std::string stored(2100000, 'a');
    // The stored body of 2,100,000 bytes is itself below this limit, so the refusal can only come
    // from the size that the header claims. The claim of 4,000,000,000 still fits the unsigned
    // 32-bit size field of a ZIP header, whose largest value is 4,294,967,295.
    constexpr std::uint64_t kMemoryLimit = 3000000;
    const std::uint64_t stored_limit = kMemoryLimit;
    const std::string deflated_body = testzip::rawDeflate(kScore);
    // The smaller of the two bounds applies: the limit set on the reader, or the compressed size
    // times the greatest ratio that deflate can reach. It is computed from the real compressed
    // size, so the expected message stays right when kScore changes.
    const std::uint64_t deflated_limit =
        std::min(kMemoryLimit, std::uint64_t(deflated_body.size()) * Core::Portable::ZipPackage::kMaxDeflateRatio);
    struct Row {
        const char* what;
        testzip::Member member;
        std::uint64_t limit;
    };
    // The last field of each member is added to its true size to give the size claimed. For the
    // stored entry that is 4,000,000,000 - 2,100,000 = 3,997,900,000, which needs 64-bit
    // arithmetic.
    const Row rows[] = {
        {"4,000,000,000 bytes claimed by a stored entry",
         {"score.xml", stored, testzip::kStored, 0, 0, std::int64_t(4000000000) - std::int64_t(stored.size())},
         stored_limit},
        {"4,000,000,000 bytes claimed by a small deflated entry",
         {"score.xml", kScore, testzip::kDeflated, 0, 0, std::int64_t(4000000000) - std::int64_t(kScore.size())},
         deflated_limit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes =
            testzip::makeZip({{"META-INF/container.xml", container(rootfile("score.xml", kMedia))}, row.member}).bytes;
        Conv_musicxml_reader reader;
        // The limit has to be set before the archive is opened, since it is applied during that
        // call.
        reader.m_mxl_score_limit = kMemoryLimit;
        Util_markup markup;
        EXPECT_FALSE(reader.openCompressedMemory(bytes, markup, u"big.mxl"));
        EXPECT_EQ(reader.m_error,
                  u"The archive data could not be unpacked. big.mxl: entry \"score.xml\" is 4000000000 bytes; the "
                  u"limit is " +
                      utf8StringToWide(std::to_string(row.limit)) + u" bytes.");
    }
    // Without a limit of its own the reader takes the one the memory sets.
    const std::uint64_t from_memory = mxlScoreLimitFromMemory();
    EXPECT_GE(from_memory, kMxlScoreFloorBytes);
    EXPECT_LE(from_memory, kMxlScoreDefaultBytes);
    std::string bytes =
        testzip::makeZip({{"META-INF/container.xml", container(rootfile("score.xml", kMedia))}, rows[0].member}).bytes;
    // m_mxl_score_limit is left as constructed here. The stored entry of the first row is used
    // again because its own size does not lower the limit, so the message must quote the full
    // figure taken from memory.
    Conv_musicxml_reader reader;
    Util_markup markup;
    EXPECT_FALSE(reader.openCompressedMemory(bytes, markup, u"big.mxl"));
    EXPECT_NE(reader.m_error.find(u"the limit is " + utf8StringToWide(std::to_string(from_memory)) + u" bytes."),
              std::u16string::npos)
        << toUtf8(reader.m_error);
}

// Three claims about one stream lead to three different stops. The true size is over the limit and
// is refused from the header. A claim of exactly the limit passes that check, so the inflating
// itself has to stop at 1048576 bytes. A claim of 1000 is caught because the stream gives more
// than its header says.
TEST(ConvMusicXmlFrame, DeflateBombStopsAtTheLimitWhateverItsHeaderClaims)
{
    // 32 MiB of spaces after the root deflate to some 32 KB; the limit is 1 MiB.
    constexpr std::uint64_t kLimit = 1u << 20;
    const std::string bomb = kScore + std::string(32u << 20, ' ');
    const std::string deflated = testzip::rawDeflate(bomb);
    // The size field takes a difference, so the true size is subtracted from the one claimed: a
    // claim of 1000 gives a large negative number, and the true size gives 0. The stream deflated
    // above is handed over ready made, and all three rows share it.
    const auto claiming = [&](std::int64_t claimed) {
        return testzip::Member{"score.xml", bomb, testzip::kDeflated, 0, 0, claimed - std::int64_t(bomb.size()),
                               deflated};
    };
    const std::u16string prefix = u"The archive data could not be unpacked. bomb.mxl: entry \"score.xml\" ";
    struct Row {
        const char* what;
        testzip::Member member;
        std::u16string error;
    };
    const Row rows[] = {
        {"its true size claimed", claiming(std::int64_t(bomb.size())),
         prefix + u"is " + utf8StringToWide(std::to_string(bomb.size())) + u" bytes; the limit is 1048576 bytes."},
        {"the limit claimed", claiming(std::int64_t(kLimit)),
         prefix + u"inflates to more than the limit of 1048576 bytes."},
        {"a small size claimed", claiming(1000), prefix + u"inflates to another size than its header gives."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes =
            testzip::makeZip({{"META-INF/container.xml", container(rootfile("score.xml", kMedia))}, row.member}).bytes;
        // This proves that the member went in deflated. Stored, it would make an archive of over
        // 33 million bytes, and the rows would no longer show a small file that grows large.
        ASSERT_LT(bytes.size(), std::size_t(100000));
        Conv_musicxml_reader reader;
        reader.m_mxl_score_limit = kLimit;
        Util_markup markup;
        EXPECT_FALSE(reader.openCompressedMemory(bytes, markup, u"bomb.mxl"));
        EXPECT_EQ(reader.m_error, row.error);
    }
}

// The first sentence of a message names the layer that failed: the archive as a whole, the
// container that leads to the score, or the score entry itself. The same fault is therefore worded
// differently by place; a spoilt checksum in the container is reported as a rootfile that was not
// found.
TEST(ConvMusicXmlFrame, DamagedArchiveSaysWhichLayerFailed)
{
    const std::string deflated = testzip::rawDeflate(kScore);
    const std::string score_container = container(rootfile("score.xml", kMedia));
    const std::u16string unpacked = u"The archive data could not be unpacked. damaged.mxl: ";
    const std::u16string rootfile_missing = u"The archive rootfile could not be found. damaged.mxl: ";
    const std::u16string uncompressed = u"The mxl file could not be uncompressed. damaged.mxl: ";
    struct Row {
        const char* what;
        std::string archive;
        std::u16string error;
    };
    const auto zip = [](const std::vector<testzip::Member>& members) { return testzip::makeZip(members).bytes; };
    // After the method, a member's fields are the ZIP flags, a change to the checksum, a change to
    // the size claimed, and a stream to use in place of the real one. Flag 1 is the encryption
    // bit. A first byte of 0xff makes the stream invalid at once, because its low three bits
    // announce a last block of the reserved type 3. The rootfile with an empty path is still
    // chosen by its media type, so it fails in the unpacking layer.
    const Row rows[] = {
        {"the container's checksum spoilt",
         zip({{"META-INF/container.xml", score_container, testzip::kDeflated, 0, 0x40}, {"score.xml", kScore}}),
         rootfile_missing + u"the checksum of entry \"META-INF/container.xml\" does not match its bytes."},
        {"the score's stream cut short",
         zip({{"META-INF/container.xml", score_container},
              {"score.xml", kScore, testzip::kDeflated, 0, 0, 0, deflated.substr(0, deflated.size() / 2)}}),
         unpacked + u"the compressed stream of entry \"score.xml\" ends early."},
        {"the score's stream damaged",
         zip({{"META-INF/container.xml", score_container},
              {"score.xml", kScore, testzip::kDeflated, 0, 0, 0, "\xff" + deflated.substr(1)}}),
         unpacked + u"the compressed stream of entry \"score.xml\" is damaged."},
        {"the score's size overstated",
         zip({{"META-INF/container.xml", score_container}, {"score.xml", kScore, testzip::kDeflated, 0, 0, 7}}),
         unpacked + u"entry \"score.xml\" inflates to another size than its header gives."},
        {"the score's size understated",
         zip({{"META-INF/container.xml", score_container}, {"score.xml", kScore, testzip::kDeflated, 0, 0, -7}}),
         unpacked + u"entry \"score.xml\" inflates to another size than its header gives."},
        {"a rootfile with an empty path",
         zip({{"META-INF/container.xml", container(rootfile("", kMedia))}, {"score.xml", kScore}}),
         unpacked + u"the score rootfile names no entry."},
        {"a score entry of no bytes", zip({{"META-INF/container.xml", score_container}, {"score.xml", ""}}),
         unpacked + u"entry \"score.xml\" is empty."},
        {"an encrypted score",
         zip({{"META-INF/container.xml", score_container}, {"score.xml", kScore, testzip::kDeflated, 1}}),
         unpacked + u"entry \"score.xml\" is encrypted."},
        {"no archive at all", kScore, uncompressed + u"the end of the archive's directory was not found."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = row.archive;
        Conv_musicxml_reader reader;
        Util_markup markup;
        EXPECT_FALSE(reader.openCompressedMemory(bytes, markup, u"damaged.mxl"));
        EXPECT_EQ(reader.m_error, row.error);
    }
}

TEST(ConvMusicXmlFrame, UpperCaseMxlIsReadAsCompressed)
{
    Temp_folder folder;
    const std::string bytes =
        testzip::makeZip({{"META-INF/container.xml", container(rootfile("s.xml", kMedia))}, {"s.xml", kScore}}).bytes;
    // Both spellings hold the same bytes, so on a file system that ignores letter case the second
    // write replaces the first without changing the outcome. The name in the result is the file's
    // name without its extension, in its own letter case.
    for (const char* name : {"Song.MXL", "Song.mxl"}) {
        SCOPED_TRACE(name);
        std::FILE* file = std::fopen((folder.path() / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The file must be closed before convert opens it, or bytes still in the stream's buffer
        // would be absent from it.
        std::fclose(file);
        Score_document document;
        Conv_import_result result;
        EXPECT_TRUE(convert(folder.file(name), document, result)) << toUtf8(result.m_message);
        EXPECT_EQ(result.m_name, u"Song");
        EXPECT_EQ(document.partCount(), 1u);
    }
}

TEST(ConvMusicXmlFrame, UnreadableFilesFailWithAMessage)
{
    Temp_folder folder;
    // The first content begins with the signature of a ZIP local header but has no directory
    // behind it. Neither text holds a zero byte, so fputs writes it whole; for the empty one it
    // leaves a file of no bytes.
    const std::pair<const char*, const char*> rows[] = {
        {"broken.mxl", "PK\x03\x04 this is no archive"},
        {"empty.xml", ""},
    };
    for (const auto& [name, content] : rows) {
        SCOPED_TRACE(name);
        std::FILE* file = std::fopen((folder.path() / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(content, file);
        std::fclose(file);
        Score_document document;
        Conv_import_result result;
        EXPECT_FALSE(convert(folder.file(name), document, result));
        EXPECT_FALSE(result.m_message.empty());
    }
    // The third case is a file that was never created. As above, only the presence of a message is
    // checked, not its wording.
    Score_document document;
    Conv_import_result result;
    EXPECT_FALSE(convert(folder.file("missing.musicxml"), document, result));
    EXPECT_FALSE(result.m_message.empty());
}

}  // namespace

namespace {

// Measures of several kinds of content: notes on two staves, beams, a
// lyric, a direction, a change of clef, a barline.
std::vector<std::string> longPart(int measures, bool lyrics)
{
    // The element is left open on purpose: notations and the optional lyric are added before the
    // closing tag further down.
    const std::string note = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration>"
                             "<voice>1</voice><type>eighth</type><staff>1</staff><beam number=\"1\">begin</beam>";
    const std::string lyric = lyrics ? "<lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>" : "";
    std::vector<std::string> out;
    for (int m = 0; m < measures; ++m) {
        std::string text;
        // Only the first measure carries the attributes, and its 4 divisions to a quarter hold for
        // the rest of the part. A measure of 4/4 is then 16 units long, which the durations below
        // have to fill: 2 + 2 + 12 in voice 1, and 16 in voice 5.
        if (m == 0)
            text += "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                    "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                    "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        text += "<direction placement=\"below\"><direction-type><dynamics><p/></dynamics></direction-type>"
                "<staff>1</staff></direction>";
        text += note + "<notations><slur type=\"start\" number=\"1\"/></notations>" + lyric + "</note>";
        text += "<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice>"
                "<type>eighth</type><staff>1</staff><beam number=\"1\">end</beam><notations>"
                "<slur type=\"stop\" number=\"1\"/></notations></note>";
        text += "<note><pitch><step>E</step><alter>-1</alter><octave>5</octave></pitch><duration>12</duration>"
                "<voice>1</voice><type>half</type><dot/><staff>1</staff></note>";
        // Going back the full 16 units returns to the start of the measure, so that the second
        // staff begins together with the first.
        text += "<backup><duration>16</duration></backup>";
        // The clef comes after the backup and so applies from the start of the measure, at indexes
        // 3, 10, 17 and so on. The double barline below falls on indexes 4, 9, 14 and so on. The
        // steps 5 and 7 share no factor, so the two meet only now and then, first at index 24.
        if (m % 7 == 3)
            text += "<attributes><clef number=\"2\"><sign>G</sign><line>2</line></clef></attributes>";
        text += "<note><pitch><step>C</step><octave>3</octave></pitch><duration>16</duration><voice>5</voice>"
                "<type>whole</type><staff>2</staff></note>";
        if (m % 5 == 4)
            text += "<barline location=\"right\"><bar-style>light-light</bar-style></barline>";
        out.push_back(text);
    }
    return out;
}

// The document described, with region ids (drawn at random) numbered by
// their first appearance after their measure's marker.
std::string describeWithRegionsNumbered(const Score_document& document)
{
    std::istringstream lines(conv_test::describeDocument(document));
    const std::string label = "Region ID: ";
    std::map<std::string, std::size_t> numbers;
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        // Numbering starts afresh here, so a difference in one measure does not shift the numbers
        // in those after it. Within a measure, ids 815, 407, 815 become #0, #1, #0: the random
        // values vanish, but which lines share a region is still compared.
        if (line == "--" || line.rfind("Marker point packet", 0) == 0)
            numbers.clear();
        if (const std::size_t found = line.find(label); found != std::string::npos) {
            const std::size_t begin = found + label.size();
            // When the digits run to the end of the line, the search returns npos. The minimum
            // turns that into the line's length; otherwise the substr(end) below would throw.
            const std::size_t end = std::min(line.find_first_not_of("0123456789", begin), line.size());
            // The map's size is taken before the insertion, so the first id gets 0, the next new
            // one 1. For an id already present try_emplace changes nothing and returns the number
            // it has.
            const std::size_t number =
                numbers.try_emplace(line.substr(begin, end - begin), numbers.size()).first->second;
            line = line.substr(0, begin) + "#" + std::to_string(number) + line.substr(end);
        }
        out += line + "\n";
    }
    return out;
}

// The same score read from its UTF-8 bytes, as a file is, and from UTF-16
// text, which keeps a whole index and all of its text to the end.
void expectLongScoreReadsAsItsWideForm(const std::string& text)
{
    ASSERT_GT(text.size(), 100000u);  // many pages of text behind the walk
    // Each form has its own reader and document, so no state passes from one reading to the other.
    // The ASSERT macros leave only this helper, which lets the caller go on to its next layout
    // after a failure.
    Conv_musicxml_reader lean;
    Score_document from_bytes;
    ASSERT_TRUE(readText(lean, text, from_bytes)) << toUtf8(lean.m_error);
    Conv_musicxml_reader wide;
    Util_markup markup;
    ASSERT_TRUE(markup.setDoc(utf8StringToWide(text).c_str()));
    Score_document from_units;
    ASSERT_TRUE(wide.readMarkup(from_units, markup));
    EXPECT_EQ(describeWithRegionsNumbered(from_bytes), describeWithRegionsNumbered(from_units));
    EXPECT_EQ(lean.warnings(), wide.warnings());
    // Two readings that both lost the parts would still match each other; the count rules that
    // out.
    EXPECT_EQ(from_bytes.partsVector().size(), 3u);
}

TEST(ConvMusicXmlFrame, LongScoreReadMeasureByMeasureMatchesTheWholeDocument)
{
    const std::string part_list =
        conv_test::scorePart("P1", "Piano") + conv_test::scorePart("P2", "Voice") + conv_test::scorePart("P3", "Organ");
    // P1 and P3 share these measures, while P2 has the same ones with a lyric added. The lists are
    // equally long, which the loop below relies on when it takes index m from both.
    const std::vector<std::string> first = longPart(120, false);
    const std::vector<std::string> sung = longPart(120, true);
    expectLongScoreReadsAsItsWideForm(
        partwise(part_list, conv_test::part("P1", first) + conv_test::part("P2", sung) + conv_test::part("P3", first)));
    // Timewise: each measure holds its parts.
    std::string measures;
    // The same measure texts are grouped the other way round. The measures of one part no longer
    // lie side by side: the second measure of P1 comes only after the first of P2 and P3.
    for (std::size_t m = 0; m < first.size(); ++m) {
        measures += "<measure number=\"" + std::to_string(m + 1) + "\">";
        measures += "<part id=\"P1\">" + first[m] + "</part><part id=\"P2\">" + sung[m] + "</part>";
        measures += "<part id=\"P3\">" + first[m] + "</part></measure>";
    }
    // The root is written out by hand because partwise builds the other kind of document.
    expectLongScoreReadsAsItsWideForm("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-timewise version=\"3.0\">"
                                      "<part-list>" +
                                      part_list + "</part-list>" + measures + "</score-timewise>");
}

}  // namespace
