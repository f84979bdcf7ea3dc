#include "score/check/score_document_check.h"

#include "core/core_property_ids.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    if (marker != 0)
        packet.setUInt32(PROP_MARKER, marker);
    return packet;
}

// Markers of the metapart (an "End marker" where kEnd stands) and of parts;
// marker 0 is a "Marker point" without its "Marker".
constexpr std::uint32_t kEnd = 0xFFFFFFFFu;

Score_document documentWith(const std::vector<std::uint32_t>& meta,
                            const std::vector<std::vector<std::uint32_t>>& parts)
{
    Score_document document;
    for (const std::uint32_t m : meta)
        document.metapart().packetList().pushBack(m == kEnd ? Core_packet(PACKET_END_MARKER) : markerPoint(m));
    for (const auto& markers : parts) {
        Score_part* part = document.addPart(0);
        for (const std::uint32_t m : markers)
            part->packetList().pushBack(markerPoint(m));
    }
    return document;
}

TEST(DocumentCheck, ValidateMarkersLogsEachProblem)
{
    struct Case {
        std::vector<std::uint32_t> meta;
        std::vector<std::vector<std::uint32_t>> parts;
        bool valid;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {{1, 2, 2}, {{1, 2}}, false, {u"Marker sequence: 2 after 2"}},
        {{1, 2, kEnd, 3},
         {{1, 3}},
         false,
         {u"Marker sequence: 3 after end marker", u"Marker 3 in part 1 is not valid"}},
        {{1, 2}, {{1, 3}}, false, {u"Marker 3 in part 1 is not valid"}},
        {{1, 0, 2},
         {{1, 0, 2}},
         true,
         {u"Marker packet in metapart has no marker property", u"Marker packet in part 1 has no marker property"}},
        {{1, 2}, {{2, 1}}, false, {u"Marker sequence: part 1, 1 after 2"}},
    };
    for (const Case& c : cases) {
        Score_document document = documentWith(c.meta, c.parts);
        Score_log_capture log;
        EXPECT_EQ(validateMarkers(document), c.valid);
        EXPECT_EQ(log.texts(), c.lines);
    }
}

TEST(DocumentCheck, IncorrectMarkersGiveOneMessageAndTheCheckGoesOn)
{
    Score_document document = documentWith({1, 1, kEnd}, {});
    std::vector<ustring> messages;
    checkDocument(document, true, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kIncorrectMarkersMessage);
}

TEST(DocumentCheck, QuickModeKeepsItemNumbersAndFullModeNumbersHeaderFirst)
{
    for (const bool quick : {true, false}) {
        Score_document document = documentWith({1, kEnd}, {{1}});
        Core_packet text(PACKET_PAGE_TEXT);
        text.setUInt32(PROP_SCORE_OBJNUM, 40);
        document.headerPackets().pushBack(text);
        Core_packet tempo(PACKET_TEMPO);
        tempo.setUInt32(PROP_SCORE_OBJNUM, 41);
        document.partAt(0)->packetList().pushBack(tempo);
        std::vector<ustring> messages;
        checkDocument(document, quick, messages);
        std::uint32_t header_objnum = 0;
        std::uint32_t part_objnum = 0;
        for (Core_packet_node* node = document.headerPackets().firstNode(); node != document.headerPackets().endNode();
             node = node->m_next)
            if (node->m_packet.type() == PACKET_PAGE_TEXT && header_objnum == 0)
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, header_objnum);
        for (Core_packet_node* node = document.partAt(0)->packetList().firstNode();
             node != document.partAt(0)->packetList().endNode(); node = node->m_next)
            if (node->m_packet.type() == PACKET_TEMPO)
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, part_objnum);
        if (quick) {
            EXPECT_EQ(header_objnum, 40u);
            EXPECT_EQ(part_objnum, 41u);
        } else {
            EXPECT_EQ(header_objnum, 1u);
            EXPECT_GT(part_objnum, header_objnum);
            EXPECT_LT(part_objnum, 40u);
        }
    }
}

// The builders number packets that have none in the order the check runs
// them; the metapart holds them in the opposite order.
TEST(DocumentCheck, QuickCheckNumbersMetersThenKeysThenTempos)
{
    Score_document document = documentWith({1, 2, kEnd}, {{1, 2}});
    Core_packet_list& meta = document.metapart().packetList();
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, 14);
    for (const Core_packet& packet : {Core_packet(PACKET_TEMPO), key, Core_packet(PACKET_TIME_SIGNATURE)})
        meta.insertBefore(meta.firstNode()->m_next, packet);
    std::vector<ustring> messages;
    Score_log_capture log;
    checkDocument(document, true, messages);
    auto objnum = [&](std::int32_t type) {
        std::uint32_t value = 0;
        for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next)
            if (node->m_packet.type() == type)
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, value);
        return value;
    };
    const std::uint32_t meter = objnum(PACKET_TIME_SIGNATURE);
    ASSERT_NE(meter, 0u);
    EXPECT_LT(meter, objnum(PACKET_KEY_SIGNATURE));
    EXPECT_LT(objnum(PACKET_KEY_SIGNATURE), objnum(PACKET_TEMPO));
}

TEST(DocumentCheck, DocumentWithoutCreationTimeGetsTheTimeOfTheCheck)
{
    Score_document document = documentWith({1, kEnd}, {});
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    std::vector<ustring> messages;
    checkDocument(document, true, messages);
    std::uint32_t created = 0;
    ASSERT_EQ(document.headerPackets().packetAt(0).getUInt32(PROP_FILE_CREATION, created), kPacketOk);
    EXPECT_GE(created, before);
    EXPECT_LE(created, static_cast<std::uint32_t>(std::time(nullptr)));

    Core_packet& packet = document.headerPackets().packetAt(0);
    packet.setUInt32(PROP_FILE_CREATION, 12345);
    stampFileCreation(document);
    packet.getUInt32(PROP_FILE_CREATION, created);
    EXPECT_EQ(created, 12345u);
}

TEST(DocumentCheck, DropPicklesKeepsThePacketsButNotTheirData)
{
    Score_document document;
    Core_packet pickle(PACKET_PICKLE);
    pickle.setUInt32(PROP_PICKLE_VERSION, 115);
    document.headerPackets().pushBack(pickle);
    dropPickles(document);
    ASSERT_EQ(document.headerPackets().count(), 1u);
    EXPECT_FALSE(document.headerPackets().packetAt(0).hasProperty(PROP_PICKLE_VERSION));
}

}  // namespace
