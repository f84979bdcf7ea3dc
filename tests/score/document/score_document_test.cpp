// Score_document: part look-ups and ids, counters, reset and copies, and the
// settings kept in the "Document" packet.
#include "score/document/score_document.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

using Ids = std::vector<std::uint32_t>;

// Ids in the order of the vector, which is the order of adding until the vector is rearranged. The
// metapart and the scratch part aren't in it.
Ids partIds(const Score_document& document)
{
    Ids ids;
    for (const Score_part& part : document.partsVector())
        ids.push_back(part.partId());
    return ids;
}

TEST(ScoreDocument, NewDocumentHasOnlyMetapartAndScratch)
{
    Score_document document;
    EXPECT_EQ(document.findPart(0), &document.metapart());
    EXPECT_TRUE(document.metapart().isMetapart());
    ASSERT_NE(document.findPart(-3), nullptr);
    EXPECT_EQ(document.findPart(-3)->partId(), kScratchPartId);
    // The same id that findPart has just answered gives null here, so callers of this variant
    // never get the scratch part.
    EXPECT_EQ(document.findPartExceptScratch(-3), nullptr);
    EXPECT_EQ(document.findPart(1), nullptr);
    EXPECT_EQ(document.partCount(), 0u);
    EXPECT_EQ(document.partAt(0), nullptr);
    EXPECT_EQ(document.storageFormat(), kStorageFormatCodeBinary);
}

TEST(ScoreDocument, AddPartKeepsCounterAboveEveryId)
{
    Score_document document;
    // An id of 0 asks for the counter's value: two calls give 1 and 2 and leave the counter at 3.
    // An explicit id moves it only when it isn't below it, so 10 takes it to 11 and 5 leaves it
    // there. The last 0 then gets 11, which can't collide with a part already present.
    document.addPart(0);
    document.addPart(0);
    EXPECT_EQ(document.partIdCounter(), 3u);
    document.addPart(10);
    EXPECT_EQ(document.partIdCounter(), 11u);
    document.addPart(5);
    EXPECT_EQ(document.partIdCounter(), 11u);
    document.addPart(0);
    EXPECT_EQ(partIds(document), (Ids{1, 2, 10, 5, 11}));
    // Positions follow the adding and not the ids: 5 came fourth, after 1, 2 and 10.
    EXPECT_EQ(document.findPart(5), document.partAt(3));
}

TEST(ScoreDocument, PartOrderOfALayout)
{
    Score_document document;
    for (std::uint32_t id : {1u, 2u, 3u})
        document.addPart(id);
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(layout.setUInt32Vector(PROP_PART_ORDER, {3, 1}), kPacketOk);
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    document.headerPackets().pushBack(layout);
    // Part 2 isn't named in the layout's order, so it goes ahead of those that are: {3, 1} gives
    // 2, 3, 1. With false, or for layout 1, which the header lacks, the result is the plain order
    // of the vector.
    EXPECT_EQ(document.partIdsInOrder(0, true), (Ids{2, 3, 1}));
    EXPECT_EQ(document.partIdsInOrder(0, false), (Ids{1, 2, 3}));
    EXPECT_EQ(document.partIdsInOrder(1, true), (Ids{1, 2, 3}));
}

TEST(ScoreDocument, AuxChannelReferences)
{
    Score_document document;
    for (std::uint32_t reference : {300u, 301u}) {
        Core_packet channel(PACKET_CHANNEL);
        channel.setUInt32(PROP_TRACK_REFERENCE, reference);
        document.headerPackets().pushBack(channel);
    }
    EXPECT_EQ(document.nextAuxChannelRef(), 302u);
    // 300 and 301 are in use already; this fills 302 to 395, which makes 96 references taken.
    // After that the result is 0, which callers have to treat as "none left" and not as a
    // reference.
    for (std::uint32_t reference = 302; reference <= 395; ++reference) {
        Core_packet channel(PACKET_CHANNEL);
        channel.setUInt32(PROP_TRACK_REFERENCE, reference);
        document.headerPackets().pushBack(channel);
    }
    EXPECT_EQ(document.nextAuxChannelRef(), 0u);
}

TEST(ScoreDocument, ResetRestoresDefaultsAndKeepsScratchPackets)
{
    Score_document document;
    // Parts, counters, packet lists and the storage format are first moved off their defaults, so
    // a reset that skipped one of them would show. Adding part 7, for instance, takes the id
    // counter to 8 before it has to return to 1.
    document.addPart(7);
    document.nextScoreObjnum();
    document.nextTrackReference();
    document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    document.metapart().packetList().pushBack(Core_packet(PACKET_MARKER_POINT));
    document.scratchPart().packetList().pushBack(Core_packet(PACKET_NOTES));
    document.setStorageFormat(kStorageFormatCodeXml);
    document.reset();
    EXPECT_EQ(document.partCount(), 0u);
    EXPECT_EQ(document.partIdCounter(), 1u);
    EXPECT_EQ(document.objnumCounter(), 1u);
    EXPECT_EQ(document.trackReferenceCounter(), 10000u);
    EXPECT_TRUE(document.forceRecount());
    EXPECT_EQ(document.storageFormat(), kStorageFormatCodeBinary);
    EXPECT_TRUE(document.wrapperPackets().empty());
    EXPECT_TRUE(document.metapart().packetList().empty());
    EXPECT_EQ(document.scratchPart().packetList().count(), 1u);
}

TEST(ScoreDocument, StorageFormatAndTemplateGoIntoTheDocumentPacket)
{
    Score_document document;
    // The format has to read back even though no "Document" packet has been added to the header
    // yet.
    document.setStorageFormat(kStorageFormatCodeXml);
    EXPECT_EQ(document.storageFormat(), kStorageFormatCodeXml);

    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    document.setStorageFormat(kStorageFormatCodeBinary);
    document.setIsTemplate(true);
    const Core_packet& header = document.headerPackets().packetAt(0);
    std::uint16_t code = 0;
    EXPECT_EQ(header.getEnumCode(PROP_STORAGE_FORMAT, code), kPacketOk);
    EXPECT_EQ(code, kStorageFormatCodeBinary);
    EXPECT_TRUE(header.hasProperty(PROP_IS_TEMPLATE));
    // Turning the flag off removes the property instead of storing false, so its presence alone
    // tells a template.
    document.setIsTemplate(false);
    EXPECT_FALSE(document.headerPackets().packetAt(0).hasProperty(PROP_IS_TEMPLATE));
    // A code that is no storage format is refused with an exception and not stored silently.
    EXPECT_THROW(document.setStorageFormat(9), Core_packet_error);
}

// Parts found by id stay found as the parts vector changes under the look-up:
// reordered, removed, renumbered, grown.
TEST(ScoreDocument, FindPartFollowsChangesToThePartsVector)
{
    Score_document document;
    for (std::uint32_t id : {1u, 2u, 3u, 4u})
        document.addPart(id);
    // Each part is looked up once before anything moves, so positions remembered by the look-up
    // would be out of date in the steps that follow.
    for (std::uint32_t id : {1u, 2u, 3u, 4u}) {
        ASSERT_NE(document.findPart(static_cast<std::int32_t>(id)), nullptr);
        EXPECT_EQ(document.findPart(static_cast<std::int32_t>(id))->partId(), id);
    }
    std::vector<Score_part>& parts = document.partsVector();
    std::reverse(parts.begin(), parts.end());
    // The order is now 4, 3, 2, 1, so the part with id 1 is at index 3.
    EXPECT_EQ(document.findPart(1), &parts[3]);
    EXPECT_EQ(document.findPart(4), &parts[0]);
    // Takes out id 3 and leaves 4, 2, 1. Id 2 slides from index 2 to 1, and a remembered index 2
    // would now hit part 1.
    parts.erase(parts.begin() + 1);
    EXPECT_EQ(document.findPart(3), nullptr);
    EXPECT_EQ(document.findPart(2), &parts[1]);
    // The id is changed on the part itself, without a call to the document. The old id must stop
    // matching at once and the new one must lead to the same element.
    parts[0].setPartId(9);
    EXPECT_EQ(document.findPart(4), nullptr);
    EXPECT_EQ(document.findPart(9), &parts[0]);
    // Growing the vector may move its elements, so earlier pointers to parts can't be relied on;
    // the checks below take new addresses. The order is now 9, 2, 1, 5.
    document.addPart(5);
    EXPECT_EQ(document.findPart(5), &document.partsVector().back());
    EXPECT_EQ(document.findPartExceptScratch(2), &document.partsVector()[1]);
    EXPECT_EQ(document.findPart(77), nullptr);
    const Score_document copy = document;
    ASSERT_NE(copy.findPart(9), nullptr);
    // The address has to lie in the copy's own vector; a look-up state copied as pointers would
    // lead back into the original.
    EXPECT_EQ(copy.findPart(9), &copy.partsVector()[0]);
}

TEST(ScoreDocument, CopyIsDeep)
{
    Score_document document;
    Score_part* part = document.addPart(4);
    part->packetList().pushBack(Core_packet(PACKET_REST));
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    Score_document copy = document;
    copy.findPart(4)->packetList().clear();
    copy.headerPackets().clear();
    EXPECT_EQ(document.findPart(4)->packetList().count(), 1u);
    EXPECT_EQ(document.headerPackets().count(), 1u);
    // The counter is copied too: adding part 4 had moved it to 5, so a part added to the copy gets
    // an unused id.
    EXPECT_EQ(copy.partIdCounter(), 5u);
}

// The items recorded since the layouts last looked travel with a copy of the
// part, and emptying one list leaves the other and the timeline items alone.
TEST(ScoreDocument, RecordedItemsAreCopiedAndEmptiedApart)
{
    Score_document document;
    Score_part* part = document.addPart(4);
    // One item goes into both lists before the copy is made. Clearing the copy's recorded list
    // must then spare the copy's timeline item and the original's recorded one.
    Score_seq_item item;
    item.m_score_objnum = 71;
    part->recordedItems().push_back(item);
    part->seqItems().push_back(item);
    Score_document copy = document;
    copy.findPart(4)->clearRecordedItems();
    EXPECT_TRUE(copy.findPart(4)->recordedItems().empty());
    EXPECT_EQ(copy.findPart(4)->seqItems().size(), 1u);
    ASSERT_EQ(document.findPart(4)->recordedItems().size(), 1u);
    EXPECT_EQ(document.findPart(4)->recordedItems()[0].m_score_objnum, 71u);
}

TEST(ScoreDocument, DocumentCursorWalksTheHeader)
{
    Score_document document;
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    document.headerPackets().pushBack(Core_packet(PACKET_TEXT_STYLE));
    document.headerPackets().pushBack(Core_packet(PACKET_TEXT_STYLE));
    Score_part_cursor styles = document.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_TEXT_STYLE));
    int count = 0;
    // A fresh cursor stands before its first match, so step() comes before any reading. The filter
    // passes over the "Document" packet, which leaves 2 of the 3.
    while (styles.step())
        ++count;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(document.layoutControlPacket(0), nullptr);
}

}  // namespace
