// The document's settings from its "Document" packet, the objnum counter
// after stripping, and the highest voice a recount has met.
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets only two properties, so that the cases using it also show what the fields become when the
// others are absent.
Core_packet documentPacket(std::uint32_t version, bool mute)
{
    Core_packet packet(PACKET_DOCUMENT);
    packet.setUInt32(PROP_FILE_VERSION, version);
    packet.setBool(PROP_MUTE_HIDDEN_PARTS, mute);
    return packet;
}

TEST(DocumentFields, ReadFromTheFirstDocumentPacket)
{
    Core_packet full(PACKET_DOCUMENT);
    full.setUInt32(PROP_FILE_CREATION, 1700000000u);
    full.setUInt32(PROP_FILE_VERSION, 7);
    full.setUInt32(PROP_DEBUGGING_FLAGS, 0x11);
    // Asserted because the setter can refuse a code; a refusal would otherwise show up only later,
    // as a wrong storage format in the cases.
    ASSERT_EQ(full.setEnumCode(PROP_STORAGE_FORMAT, static_cast<std::uint16_t>(kStorageFormatCodeXml)), kPacketOk);
    full.setBool(PROP_MUTE_HIDDEN_PARTS, true);
    full.setBool(PROP_IS_TEMPLATE, true);
    struct Case {
        const char* name;
        std::vector<Core_packet> header;
        // The initializers below give, in order, creation time, version, debugging flags, storage
        // format, mute and template. An empty {} means the struct's own defaults.
        Score_document_fields expected;
    };
    // In the last case the full packet comes second and must not even fill gaps: the first packet
    // has no creation time or flags, and these stay 0 instead of becoming 1700000000 and 0x11.
    const Case cases[] = {
        {"no Document packet: defaults", {Core_packet(PACKET_LAYOUT_CONTROL)}, {}},
        {"every property",
         {Core_packet(PACKET_LAYOUT_CONTROL), full},
         {1700000000u, 7, 0x11, kStorageFormatCodeXml, true, true}},
        {"absent properties keep defaults",
         {documentPacket(3, true)},
         {0, 3, 0, kStorageFormatCodeBinary, true, false}},
        {"the first packet counts",
         {documentPacket(4, false), full},
         {0, 4, 0, kStorageFormatCodeBinary, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Score_document document;
        // Values from an earlier read never survive.
        document.setDocumentFields({99, 99, 99, kStorageFormatCodeXml, true, true});
        for (const Core_packet& packet : c.header)
            document.headerPackets().pushBack(packet);
        // Has to set every field, including those whose property is absent, or the 99s put in
        // above would show through. That holds for the first case too, where there is no packet to
        // read.
        readDocumentPacket(document);
        EXPECT_EQ(document.fileCreation(), c.expected.m_file_creation);
        EXPECT_EQ(document.fileVersion(), c.expected.m_file_version);
        EXPECT_EQ(document.debuggingFlags(), c.expected.m_debugging_flags);
        EXPECT_EQ(document.storageFormat(), c.expected.m_storage_format);
        EXPECT_EQ(document.muteHiddenParts(), c.expected.m_mute_hidden_parts);
        EXPECT_EQ(document.isTemplate(), c.expected.m_is_template);
    }
}

TEST(DocumentFields, FullCheckStampsAndReadsTheDocumentPacket)
{
    Score_document document;
    // Has no creation time, so the check must supply one.
    document.headerPackets().pushBack(documentPacket(5, true));
    std::vector<ustring> messages;
    checkDocument(document, true, messages);
    EXPECT_EQ(document.fileVersion(), 5u);
    EXPECT_TRUE(document.muteHiddenParts());
    // The stamped creation time reaches the field as well as the packet.
    std::uint32_t stamped = 0;
    ASSERT_EQ(document.headerPackets().packetAt(0).getUInt32(PROP_FILE_CREATION, stamped), kPacketOk);
    EXPECT_NE(stamped, 0u);
    // Equal only if the packet is stamped before its properties are read into the fields; in the
    // other order the field would still be 0.
    EXPECT_EQ(document.fileCreation(), stamped);
}

TEST(DocumentFields, StrippingObjnumsStartsTheNumbersAgain)
{
    Score_document document;
    Score_part* part = document.addPart(0);
    Core_packet notes(PACKET_NOTES);
    notes.setUInt32(PROP_SCORE_OBJNUM, 40);
    part->packetList().pushBack(notes);
    // Moves the counter on, so that the 1 expected below shows a reset and not a counter that was
    // never used.
    for (int i = 0; i < 5; ++i)
        document.nextScoreObjnum();
    stripObjnums(document);
    EXPECT_EQ(document.objnumCounter(), 1u);
    // The property itself is removed, not set to 0.
    EXPECT_FALSE(part->packetList().packetAt(0).hasProperty(PROP_SCORE_OBJNUM));
}

// Works on a part that belongs to no document, so the recount of one measure is seen by itself.
TEST(DocumentFields, RecountRaisesTheHighestVoiceSeen)
{
    Score_part part;
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 1);
    point.setUInt32(PROP_RHYTHMIC_LCM, 4);
    part.packetList().pushBack(point);
    Core_packet notes(PACKET_NOTES);
    notes.setUInt32(PROP_DURATION_COUNT, 1);
    notes.setUInt32(PROP_DURATION_DIVIS, 4);
    notes.setUInt8(PROP_VOICE, 6);
    notes.setUInt16Vector(PROP_PITCHES, {30});
    part.packetList().pushBack(notes);
    part.packetList().pushBack(Core_packet(PACKET_END_MARKER));
    // Built once all packets are in the list and before the recount, which names its measure by
    // index: 0 is the measure of marker 1.
    part.rebuildMarkerCache();
    // Voice 6 is already in the list, but building the cache does not look at voices; the value
    // still is 1.
    EXPECT_EQ(part.maxVoiceSeen(), 1);
    // The recount returns the highest voice it met in the measure and also raises the part's own
    // value, which the next line reads.
    EXPECT_EQ(recountMeasure(part, 0), 6);
    EXPECT_EQ(part.maxVoiceSeen(), 6);
}

}  // namespace
