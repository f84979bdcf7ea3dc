// Round trips of whole scores: each form written, read back and written
// again gives the same bytes, and XML -> binary -> XML gives the same text.
#include "core/core_property_ids.h"
#include "score/storage/score_storage.h"
#include "tests/tools/temp_folder.h"
#include "tools/make-demo/demo_score.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using Builder = std::function<void(Score_document&)>;

// A generated score with timeline packets and values that do not come out
// even in decimal.
void buildRichScore(Score_document& document)
{
    // The later lines lean on what this call creates: a part at index 2 and at least one packet in
    // the metapart, since the first node is used without a null check.
    buildGeneratedScore(document, 3, 6);
    Core_packet sequence(PACKET_SEQUENCE_NOTE);
    // One third has no finite decimal form, so the XML text must carry enough digits to give back
    // the same double; a shorter number would change the second write.
    sequence.setDouble(PROP_START_RTIME, 1.0 / 3.0);
    sequence.setDouble(PROP_STOP_RTIME, 2.718281828459045);
    sequence.setUInt16Vector(PROP_PITCHES, {5010});
    document.partAt(2)->timelineList().pushBack(sequence);
    Core_packet_node* first = document.metapart().packetList().firstNode();
    first->m_packet.setFloat(PROP_LOOSENESS, 0.37f);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Case {
    const char* name;
    Builder build;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case's name rather than raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// GoogleTest constructs a new fixture for each test and case, so files named alike in different
// cases do not meet.
class ScoreRoundTrip : public ::testing::TestWithParam<Case> {
protected:
    // Writes the file, reads it into a fresh document and returns the bytes.
    std::string writeForm(Score_document& document, int format, const std::string& name)
    {
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(writeScoreFileDirect(m_context, m_folder.file(name), format, document))
            << toUtf8(m_context.errorText());
        return m_folder.read(name);
    }
    bool readBack(const std::string& name, Score_document& document)
    {
        const bool ok = loadScoreFile(m_context, m_folder.file(name), document);
        EXPECT_TRUE(ok) << toUtf8(m_context.errorText());
        // A warning fails the test but does not change the result, so callers stop early only when
        // the load itself fails.
        EXPECT_TRUE(m_context.warnings().empty());
        return ok;
    }
    static std::string toUtf8(const ustring& text) { return std::string(text.begin(), text.end()); }

    Temp_folder m_folder;
    Core_storage m_context;
};

TEST_P(ScoreRoundTrip, EachFormRewritesIdentically)
{
    for (const int format : {kStorageFormatBinary, kStorageFormatXml}) {
        // Built anew for each format, so nothing that writing one form does to the document can
        // reach the other.
        Score_document built;
        GetParam().build(built);
        const std::string first = writeForm(built, format, "first");
        Score_document read;
        ASSERT_TRUE(readBack("first", read));
        EXPECT_EQ(writeForm(read, format, "second"), first) << format;
    }
}

TEST_P(ScoreRoundTrip, XmlThroughBinaryIsIdentical)
{
    Score_document built;
    GetParam().build(built);
    const std::string xml = writeForm(built, kStorageFormatXml, "a.xml");
    Score_document from_xml;
    ASSERT_TRUE(readBack("a.xml", from_xml));
    // Only the file matters here; the bytes are not compared, as the first test already covers the
    // binary form by itself.
    writeForm(from_xml, kStorageFormatBinary, "b.bin");
    Score_document from_binary;
    ASSERT_TRUE(readBack("b.bin", from_binary));
    // Compared with the first XML, so anything the binary form drops or rounds shows up as a text
    // difference.
    EXPECT_EQ(writeForm(from_binary, kStorageFormatXml, "c.xml"), xml);
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreRoundTrip,
                         ::testing::Values(Case{"demo", buildDemoScore}, Case{"generated", buildRichScore}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
