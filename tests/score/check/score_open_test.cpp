// Opening runs the document check: the shipped demo scores settle after one
// save, each measure gets its grid and length, and a crafted file with zero
// divisors opens with warnings and keeps the rest of its packets.
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Copies each char into one wide character, which is right for ASCII paths only; a UTF-8 sequence
// of several bytes would become several characters.
ustring wide(const std::string& text)
{
    return ustring(text.begin(), text.end());
}

class OpenScore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer that it can change,
        // not a constant string.
        std::string pattern = (fs::temp_directory_path() / "score-open-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Reached only when the folder exists, since the assertion above leaves SetUp on failure.
        // TearDown then finds an empty path and has nothing to remove.
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    ustring path(const char* name) const { return wide((m_folder / name).string()); }

    fs::path m_folder;
};

// The demo is opened and saved as a, then a is opened and saved as b. The comparison is between a
// and b, not with the demo, because the first open may still fill in what the demo leaves out.
TEST_F(OpenScore, DemoScoresChangeNothingAfterTheFirstSave)
{
    for (const char* name : {"etude-for-two.scrivo", "etude-for-two.xml.scrivo"}) {
        // Each demo is saved in the form it came in, so both forms go through the whole round.
        const int format = std::string(name).find(".xml.") != std::string::npos ? 1 : 2;
        Core_storage context;
        Score_document first;
        ASSERT_TRUE(openScoreFile(context, wide((fs::path(SCRIVO_DEMO_FOLDER) / name).string()), first)) << name;
        ASSERT_TRUE(writeScoreFile(context, path("a.scrivo"), format, first));
        Score_document second;
        ASSERT_TRUE(openScoreFile(context, path("a.scrivo"), second));
        ASSERT_TRUE(writeScoreFile(context, path("b.scrivo"), format, second));
        Score_document third;
        // Loaded without the check that openScoreFile runs, so the comparison sees what is stored
        // in the file and not what another check would make of it.
        ASSERT_TRUE(loadScoreFile(context, path("b.scrivo"), third));
        // File a is read again because the document called second has been through the check since
        // it was loaded.
        Score_document second_read;
        ASSERT_TRUE(loadScoreFile(context, path("a.scrivo"), second_read));
        // Item numbers are working numbers, given again at every open.
        stripObjnums(second_read);
        stripObjnums(third);
        EXPECT_TRUE(second_read.headerPackets() == third.headerPackets()) << name;
        EXPECT_TRUE(second_read.metapart().packetList() == third.metapart().packetList()) << name;
        // Must stop the test on a difference, as the loop below uses one index for both documents.
        ASSERT_EQ(second_read.partCount(), third.partCount());
        for (std::size_t i = 0; i < third.partCount(); ++i)
            EXPECT_TRUE(second_read.partAt(i)->packetList() == third.partAt(i)->packetList()) << name << i;

        // Every measure has its grid and a length.
        for (Core_packet_node* node = third.metapart().packetList().firstNode();
             node != third.metapart().packetList().endNode(); node = node->m_next) {
            if (node->m_packet.type() != PACKET_MARKER_POINT)
                continue;
            std::uint32_t lcm = 0;
            std::uint32_t bound = 0;
            EXPECT_EQ(node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm), kPacketOk);
            EXPECT_EQ(node->m_packet.getUInt32(PROP_RHYTHMIC_BOUND, bound), kPacketOk);
            EXPECT_GT(lcm, 0u);
            EXPECT_GT(bound, 0u);
        }
    }
}

TEST_F(OpenScore, CraftedFileWithZeroDivisorsOpensWithWarnings)
{
    Score_document document;
    Core_packet_list& meta = document.metapart().packetList();
    // The same marker packet goes into the metapart and into the part, so both have measure 1. It
    // has no grid yet.
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 1);
    meta.pushBack(point);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {0});
    meta.pushBack(meter);
    meta.pushBack(Core_packet(PACKET_END_MARKER));
    Score_part* part = document.addPart(1);
    part->packetList().pushBack(point);
    // The bad note, 1/0, comes before the good one, 1/4, so the test also shows that the recount
    // goes on after a packet it cannot use.
    for (const std::uint32_t divis : {0u, 4u}) {
        Core_packet note(PACKET_NOTES);
        note.setUInt32(PROP_DURATION_COUNT, 1);
        note.setUInt32(PROP_DURATION_DIVIS, divis);
        note.setUInt16Vector(PROP_PITCHES, {30});
        part->packetList().pushBack(note);
    }
    // Its zero is in the offset, not in a duration, so it takes the "Specific divis" path of the
    // bookkeeping.
    Core_packet tie(PACKET_TIE);
    tie.setUInt32(PROP_SPECIFIC_COUNT, 1);
    tie.setUInt32(PROP_SPECIFIC_DIVIS, 0);
    part->packetList().pushBack(tie);
    part->packetList().pushBack(Core_packet(PACKET_END_MARKER));
    Core_storage writer;
    ASSERT_TRUE(writeScoreFile(writer, path("zero.scrivo"), 1, document));

    // Starts after the file is written, so only lines logged while opening are captured.
    Score_log_capture log;
    Core_storage context;
    Score_document opened;
    ASSERT_TRUE(openScoreFile(context, path("zero.scrivo"), opened));
    // The zero meter divisor is met by the metapart's and the part's signature
    // maps, each zero divisor in the part by the recount and by the bookkeeping.
    const std::vector<std::u16string> expected = {
        u"Time signature skipped: a meter divisor is 0",        u"Time signature skipped: a meter divisor is 0",
        u"Packet with a divisor of 0 passed over in measure 1", u"Packet with a divisor of 0 passed over in measure 1",
        u"Packet with Duration divis 0 skipped in measure 1",   u"Packet with Specific divis 0 skipped in measure 1",
    };
    // Six lines in this order: two for the meter, two from the recount for the note and the tie,
    // and two from the bookkeeping, which names the property that is 0.
    EXPECT_EQ(log.texts(), expected);
    EXPECT_EQ(log.levels(), std::vector<platform::LogLevel>(expected.size(), platform::LogLevel::error));
    ASSERT_EQ(opened.partCount(), 1u);
    std::uint32_t lcm = 0;
    // Guards the dereference on the next line.
    ASSERT_TRUE(opened.partAt(0)->cachedMarkerNode(1) != nullptr);
    opened.partAt(0)->cachedMarkerNode(1)->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    // The point was stored without a grid, so the check has computed this one. A grid of 4 holds
    // the 1/4 note, and the 1/0 note has no part in it.
    EXPECT_EQ(lcm, 4u);
    std::uint32_t notes = 0;
    for (Core_packet_node* node = opened.partAt(0)->packetList().firstNode();
         node != opened.partAt(0)->packetList().endNode(); node = node->m_next)
        notes += node->m_packet.type() == PACKET_NOTES ? 1 : 0;
    // Both notes are still there: a packet with a divisor of 0 is passed over in the counting but
    // not removed from the part.
    EXPECT_EQ(notes, 2u);
}

}  // namespace
