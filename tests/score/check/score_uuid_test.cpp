/*
 * Tests how UUIDs are made, how they are parsed from text, and how the repair of a loaded document
 * fills them in for instruments. expectVersion4 is the shared check of shape: the first test
 * applies it to fresh UUIDs and the last one to those that upgradeLoadedDocument put into a
 * document. The parsing test runs from a table of texts and needs no document.
 */
#include "score/document/score_uuid.h"

#include "core/core_property_ids.h"
#include "score/check/score_repair.h"
#include "score/document/score_document.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The version sits in the high nibble of byte 6 and the variant in the top two bits of byte 8:
// 0x4F and 0xBF pass, 0x5F and 0xCF fail. A wrong size ends this helper before a short vector is
// indexed, but the calling test goes on.
void expectVersion4(const std::vector<std::uint8_t>& uuid)
{
    ASSERT_EQ(uuid.size(), kUuidBytes);
    EXPECT_EQ(uuid[6] & 0xF0u, 0x40u);
    EXPECT_EQ(uuid[8] & 0xC0u, 0x80u);
}

TEST(ScoreUuid, MakesDistinctVersion4Uuids)
{
    const std::vector<std::uint8_t> first = makeRandomUuid();
    const std::vector<std::uint8_t> second = makeRandomUuid();
    expectVersion4(first);
    expectVersion4(second);
    EXPECT_NE(first, second);
}

TEST(ScoreUuid, TextFormParsesOnlyTheDashedHexForm)
{
    const std::vector<std::uint8_t> expected = {0x0f, 0x8f, 0xad, 0x5b, 0xd9, 0xcb, 0x46, 0x9f,
                                                0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, 0x0e};
    const std::pair<const char*, bool> cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},    {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"{0f8fad5b-d9cb-469f-a165-70867728950e}", false}, {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},  {"0f8fad5bd9cb-469f-a165-70867728950e0", false},
        {"0f8fad5b-d9cb-469f-a165-7086772895g0", false},   {"", false},
    };
    for (const auto& [text, ok] : cases) {
        SCOPED_TRACE(text);
        // The lone 7 shows whether a refused text leaves the output alone; clearing it before a
        // failed parse would break the comparison below.
        std::vector<std::uint8_t> out = {7};
        EXPECT_EQ(parseUuidText(text, out), ok);
        EXPECT_EQ(out, ok ? expected : std::vector<std::uint8_t>{7});
    }
}

TEST(ScoreUuid, RepairGivesInstrumentsWithoutAWholeUuidANewOne)
{
    // Byte 6 is 7, so this isn't a version 4 UUID; the repair has to keep it for its length and
    // not judge the version bits.
    const std::vector<std::uint8_t> kept = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<std::vector<std::uint8_t>> before = {{}, {1, 2, 3}, kept};
    Score_document document;
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    std::uint32_t reference = 10000;
    for (const std::vector<std::uint8_t>& uuid : before) {
        Core_packet instrument(PACKET_INSTRUMENT);
        instrument.setUInt32(PROP_TRACK_REFERENCE, reference++);
        // The empty entry becomes a packet without the property, not one that stores an empty
        // vector.
        if (!uuid.empty())
            instrument.setUInt8Vector(PROP_TRACK_UUID, uuid);
        document.headerPackets().pushBack(instrument);
    }
    std::vector<ustring> messages;
    upgradeLoadedDocument(document, messages);

    std::vector<std::vector<std::uint8_t>> after;
    for (const Core_packet_node* node = document.headerPackets().firstNode();
         node != document.headerPackets().endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_INSTRUMENT)
            continue;
        std::vector<std::uint8_t> uuid;
        node->m_packet.getUInt8Vector(PROP_TRACK_UUID, uuid);
        after.push_back(uuid);
    }
    ASSERT_EQ(after.size(), before.size());
    expectVersion4(after[0]);
    expectVersion4(after[1]);
    EXPECT_NE(after[0], after[1]);
    EXPECT_EQ(after[2], kept);
}

}  // namespace
