// Damaged score files made by cutting and editing a generated score: what the
// readers pass over is reported as a warning through the open path, and a
// file that the format shows to be short is an error.
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads four bytes, highest first: 00 00 01 02 gives 258. The cast to unsigned char keeps bytes
// from 0x80 up from being sign-extended into the upper bits. There is no range check, so at + 4
// must not pass the end of bytes.
std::uint32_t u32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Offsets of the chunks of a binary score file, in order.
std::vector<std::size_t> chunkOffsets(const std::string& bytes)
{
    std::vector<std::size_t> offsets;
    // The first chunk starts after 8 bytes. Each chunk has a 12-byte head with its tag at 0 and
    // its packet count at 8. Each packet has an 8-byte head with its body length at 4. A chunk at
    // 8 with one packet of 10 body bytes thus ends at 8 + 12 + 8 + 10 = 38, where the next begins.
    std::size_t at = 8;
    // A whole chunk head must remain, or reading the count would run past the end.
    while (at + 12 <= bytes.size()) {
        offsets.push_back(at);
        const std::uint32_t count = u32At(bytes, at + 8);
        at += 12;
        for (std::uint32_t i = 0; i < count; ++i)
            at += 8 + u32At(bytes, at + 4);
    }
    return offsets;
}

// Compares whole texts, so a warning that merely contains the wanted words doesn't count. Its
// place in the list is of no matter.
bool hasWarning(const std::vector<ustring>& warnings, const ustring& text)
{
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

// Each test gets its own folder and a new score of three parts and four measures, saved in both
// forms. The tests edit copies of m_binary and m_xml and pass them to open().
class ScoreDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildGeneratedScore(m_score, 3, 4);
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, m_folder.file("score.bin"), kStorageFormatBinary, m_score));
        ASSERT_TRUE(writeScoreFileDirect(context, m_folder.file("score.xml"), kStorageFormatXml, m_score));
        m_binary = m_folder.read("score.bin");
        m_xml = m_folder.read("score.xml");
    }

    // Opens bytes as a score file; the texts are in m_context.
    bool open(const std::string& bytes, Score_document& document)
    {
        // The stream is a temporary, so it is closed, and its bytes written out, at the end of
        // this statement. Naming it would leave it open while openScoreFile reads the file.
        std::ofstream(m_folder.path() / "damaged.scrivo", std::ios::binary) << bytes;
        // A new storage for each call keeps the warnings of one damaged file from being found in
        // the next.
        m_context = std::make_unique<Core_storage>();
        return openScoreFile(*m_context, m_folder.file("damaged.scrivo"), document);
    }

    // The XML text with the section that begins with `tag` moved to just
    // before the section that begins with `before`.
    std::string moveSection(const std::string& tag, const std::string& close, const std::string& before) const
    {
        std::string text = m_xml;
        const std::size_t from = text.find(tag);
        // The search for the closing text starts at the section itself, so an earlier section of
        // the same kind can't match. Adding its length takes the closing tag, and the line end
        // given with it, along.
        const std::size_t to = text.find(close, from) + close.size();
        const std::string section = text.substr(from, to - from);
        text.erase(from, to - from);
        // The target is looked up after the erase. An offset found earlier would be wrong whenever
        // the section stood in front of it. A target that isn't in the text makes insert throw
        // std::out_of_range.
        text.insert(text.find(before), section);
        return text;
    }

    Temp_folder m_folder;
    Score_document m_score;
    std::string m_binary;
    std::string m_xml;
    // Null until the first open(). It outlives the call so that tests can read the error and the
    // warnings afterwards.
    std::unique_ptr<Core_storage> m_context;
};

TEST_F(ScoreDamage, BinaryCutWhereASectionIsDueIsAnError)
{
    const std::vector<std::size_t> chunks = chunkOffsets(m_binary);
    // Wrapper, header, metapart and three parts make six chunks. The check also guards the indexes
    // used below.
    ASSERT_GE(chunks.size(), 6u);
    // The generated score has wrapper packets: wrap, head, meta, parts.
    ASSERT_EQ(m_binary.substr(chunks[0], 4), "wrap");
    struct Cut {
        std::size_t size;
        const char16_t* error;
    };
    // Cutting at the start of a chunk leaves the ones before it whole: the first file ends after
    // the wrapper, the second after the header. The error therefore comes from a section that is
    // absent, not from a torn packet.
    const Cut cuts[] = {
        {chunks[1], u"The file does not begin with header packets."},
        {chunks[2], u"The file does not have metapart packets."},
    };
    for (const Cut& cut : cuts) {
        Score_document document;
        EXPECT_FALSE(open(m_binary.substr(0, cut.size), document)) << cut.size;
        EXPECT_EQ(m_context->errorText(), cut.error) << cut.size;
    }
}

TEST_F(ScoreDamage, BinaryChunkWithDamagedTagIsSkippedWithAWarning)
{
    const std::vector<std::size_t> chunks = chunkOffsets(m_binary);
    // Indexes 0 to 2 are wrapper, header and metapart, and 3 is the first part, so 4 is the
    // second.
    const std::size_t second_part = chunks[4];
    ASSERT_EQ(m_binary.substr(second_part, 4), "part");
    struct Damage {
        std::string tag;
        const char* shown;
    };
    // A replacement tag must be four bytes long, or the rest of the file would shift. Bytes that
    // can't be printed are expected in the warning as \x and two upper-case hex digits.
    const Damage damages[] = {{"pXrt", "pXrt"}, {std::string("pa\x01\xff", 4), "pa\\x01\\xFF"}};
    for (const Damage& damage : damages) {
        std::string bytes = m_binary;
        bytes.replace(second_part, 4, damage.tag);
        Score_document document;
        ASSERT_TRUE(open(bytes, document)) << damage.shown;
        // Only the damaged part is lost: two of three remain, so the part behind it was still
        // read.
        EXPECT_EQ(document.partCount(), m_score.partCount() - 1);
        const std::string expected = std::string("A chunk of unknown kind \"") + damage.shown + "\" at offset " +
                                     std::to_string(second_part) + " was skipped.";
        // Widening character by character works because the expected text is pure ASCII; even the
        // byte 0xFF is spelled out in it.
        EXPECT_TRUE(hasWarning(m_context->warnings(), ustring(expected.begin(), expected.end()))) << expected;
    }
}

TEST_F(ScoreDamage, XmlSectionsOutOfOrderAreReportedAsDropped)
{
    struct Case {
        const char* name;
        std::string text;
        const char16_t* warning;
    };
    std::string twice = m_xml;
    const std::string first_part = "<part id=\"1\">";
    // 13 is the length of the searched text: 11 characters for the tag and 2 for the line end. The
    // empty second metapart goes right behind the first, after wrapper, header and metapart, which
    // makes it element 4.
    const std::size_t metapart_end = twice.find("</metapart>\r\n") + 13;
    twice.insert(metapart_end, "<metapart>\r\n</metapart>\r\n");
    const Case cases[] = {
        {"header before the wrapper", moveSection("<header>", "</header>\r\n", "<wrapper>"),
         u"The section \"header\" (element 1 of the score) is out of order and was not read."},
        {"part before the wrapper", moveSection(first_part, "</part>\r\n", "<wrapper>"),
         u"The section \"part\" with id 1 (element 1 of the score) is out of order and was not read."},
        {"metapart twice", twice,
         u"The section \"metapart\" (element 4 of the score) is out of order and was not read."},
    };
    for (const Case& c : cases) {
        Score_document document;
        // A section out of order is no error: the file must open, and the loss is told only by the
        // warning.
        ASSERT_TRUE(open(c.text, document)) << c.name;
        EXPECT_TRUE(hasWarning(m_context->warnings(), c.warning)) << c.name;
    }
    // The undamaged file reads without such a warning.
    Score_document document;
    // Guards against a reader that gives the warning for each file, which the cases above would
    // not notice.
    ASSERT_TRUE(open(m_xml, document));
    for (const ustring& warning : m_context->warnings())
        EXPECT_EQ(warning.find(u"out of order"), ustring::npos);
}

TEST_F(ScoreDamage, DumpPassesTheWarningsOn)
{
    // The damage is that of the first case above, but here the file goes through dumpFile, which
    // must hand the reader's warnings to its caller.
    std::ofstream(m_folder.path() / "moved.scrivo", std::ios::binary)
        << moveSection("<header>", "</header>\r\n", "<wrapper>");
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(m_folder.file("moved.scrivo"), out, warnings, error));
    EXPECT_TRUE(
        hasWarning(warnings, u"The section \"header\" (element 1 of the score) is out of order and was not read."));
}

}  // namespace
