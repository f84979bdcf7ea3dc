/*
 * Checks how a part's timeline packets become a sorted list of sequence items for notes and MIDI
 * events. The tests push packets onto a part's timeline, call rebuildSeqItems and compare the
 * items, the log lines and the object numbers written back. The document takes part because it
 * holds the counter for new object numbers. Further tests cover copying a part, the rebuild within
 * the full document check, and the order that sorts the items.
 */
#include "score/document/score_seq_items.h"

#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A "Sequence note" from start to stop (seconds) at a pitch code; objnum 0
// leaves "Score objnum" out, pitch 0 leaves "Pitches" out.
Core_packet sequenceNote(double start, double stop, std::uint16_t pitch, std::uint32_t objnum)
{
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    packet.setDouble(PROP_START_RTIME, start);
    packet.setDouble(PROP_STOP_RTIME, stop);
    // The second pitch is there to be ignored: an item has to carry the first one.
    if (pitch != 0)
        packet.setUInt16Vector(PROP_PITCHES, {pitch, 5000});
    if (objnum != 0)
        packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// Start and stop are the same. A note like that would be dropped, but a MIDI item has to stay.
Core_packet sequenceMidi(double start, std::uint32_t objnum)
{
    Core_packet packet(PACKET_SEQUENCE_MIDI);
    packet.setDouble(PROP_START_RTIME, start);
    packet.setDouble(PROP_STOP_RTIME, start);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// The pitch is compared for notes only, so the value in the MIDI row has no effect.
struct Expected {
    std::int32_t kind;
    double start;
    double stop;
    std::uint32_t objnum;
    std::uint16_t pitch;
};

TEST(SeqItems, RebuildsSortedItemsAndDropsBadNotes)
{
    struct Case {
        const char* name;
        std::vector<Core_packet> timeline;
        std::vector<Expected> items;
        std::vector<std::u16string> lines;
    };
    // In the first case three notes start at 1.0. The two that stop at 2.0 come first, 5100 before
    // 5400, then the one that stops at 2.5; the note starting at 2.0 is last although it was
    // pushed first.
    const Case cases[] = {
        {"sorted by start, then stop, then pitch",
         {sequenceNote(2.0, 3.0, 5300, 10), sequenceNote(1.0, 2.5, 5200, 11), sequenceNote(1.0, 2.0, 5400, 12),
          sequenceNote(1.0, 2.0, 5100, 13)},
         {{kSeqItemNote, 1.0, 2.0, 13, 5100},
          {kSeqItemNote, 1.0, 2.0, 12, 5400},
          {kSeqItemNote, 1.0, 2.5, 11, 5200},
          {kSeqItemNote, 2.0, 3.0, 10, 5300}},
         {}},
        {"a note that does not start before it stops is logged and dropped",
         {sequenceNote(1.0, 1.0, 5000, 7), sequenceNote(2.0, 1.0, 5000, 8), sequenceNote(0.0, 1.0, 5000, 9)},
         {{kSeqItemNote, 0.0, 1.0, 9, 5000}},
         {u"Sequence note 7 has invalid duration", u"Sequence note 8 has invalid duration"}},
        {"a note without pitches is dropped silently", {sequenceNote(0.0, 1.0, 0, 4)}, {}, {}},
        {"MIDI items join the notes, other packets do not",
         {sequenceNote(1.0, 2.0, 5000, 3), Core_packet(PACKET_SEQUENCE_OSC), sequenceMidi(0.5, 6)},
         {{kSeqItemMidi, 0.5, 0.5, 6, 5000}, {kSeqItemNote, 1.0, 2.0, 3, 5000}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Score_document document;
        Score_part* part = document.addPart(0);
        for (const Core_packet& packet : c.timeline)
            part->timelineList().pushBack(packet);
        // Items left from an earlier rebuild go.
        part->seqItems().resize(3);
        Score_log_capture log;
        rebuildSeqItems(document, *part);
        EXPECT_EQ(log.texts(), c.lines);
        const std::vector<Score_seq_item>& items = part->seqItems();
        // Stops the test on a wrong size, since the loop indexes both lists by the same number.
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].m_item_type, c.items[i].kind) << i;
            EXPECT_EQ(items[i].m_start_rtime, c.items[i].start) << i;
            EXPECT_EQ(items[i].m_stop_rtime, c.items[i].stop) << i;
            EXPECT_EQ(items[i].m_score_objnum, c.items[i].objnum) << i;
            if (items[i].m_item_type == kSeqItemNote) {
                EXPECT_EQ(items[i].m_pitch.toCode(), c.items[i].pitch) << i;
            }
        }
    }
}

TEST(SeqItems, NoteReadsItsValuesAndDefaults)
{
    Score_document document;
    Score_part* part = document.addPart(0);
    // The starts 0, 1 and 3 fix the sorted order, so items 0, 1 and 2 below are plain, full and
    // midi.
    Core_packet plain = sequenceNote(0.0, 1.0, 5000, 1);
    Core_packet full = sequenceNote(1.0, 2.0, 5000, 2);
    // Both vectors hold two values, of which the item takes the first: velocity 0.75 and symbol 3.
    full.setFloatVector(PROP_INTENSITIES, {0.75f, 0.25f});
    full.setUInt8Vector(PROP_NOTE_SYMBOLS, {3, 4});
    ASSERT_EQ(full.setEnumCode(PROP_ARTICULATION, 2), kPacketOk);
    Core_packet midi = sequenceMidi(3.0, 3);
    ASSERT_EQ(midi.setEnumCode(PROP_MIDI_OPCODE, 2), kPacketOk);
    midi.setUInt8(PROP_MIDI_CC, 7);
    midi.setUInt16(PROP_MIDI_VALUE, 300);
    for (const Core_packet* packet : {&plain, &full, &midi})
        part->timelineList().pushBack(*packet);
    rebuildSeqItems(document, *part);
    const std::vector<Score_seq_item>& items = part->seqItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].m_velocity, kDefaultSeqVelocity);
    EXPECT_EQ(items[0].m_articulation, kSeqCodeNone);
    EXPECT_EQ(items[0].m_note_symbol, 0);
    EXPECT_EQ(items[1].m_velocity, 0.75f);
    EXPECT_EQ(items[1].m_articulation, 2);
    EXPECT_EQ(items[1].m_note_symbol, 3);
    EXPECT_EQ(items[2].m_midi_opcode, 2);
    EXPECT_EQ(items[2].m_midi_cc, 7);
    EXPECT_EQ(items[2].m_midi_value, 300);
}

TEST(SeqItems, PacketWithoutObjnumGetsTheNextOne)
{
    Score_document document;
    Score_part* part = document.addPart(0);
    part->timelineList().pushBack(sequenceNote(0.0, 1.0, 5000, 0));
    // Read before the rebuild, which uses this number and moves the counter on.
    const std::uint32_t next = document.objnumCounter();
    rebuildSeqItems(document, *part);
    ASSERT_EQ(part->seqItems().size(), 1u);
    EXPECT_EQ(part->seqItems()[0].m_score_objnum, next);
    std::uint32_t stored = 0;
    // The new number has to be stored in the timeline packet too, or the next rebuild would find
    // none and hand out another.
    ASSERT_EQ(part->timelineList().firstNode()->m_packet.getUInt32(PROP_SCORE_OBJNUM, stored), kPacketOk);
    EXPECT_EQ(stored, next);
    EXPECT_EQ(document.objnumCounter(), next + 1);
}

TEST(SeqItems, CopiedPartKeepsThem)
{
    Score_document document;
    Score_part* part = document.addPart(0);
    part->timelineList().pushBack(sequenceNote(0.0, 1.0, 5000, 9));
    rebuildSeqItems(document, *part);
    // Copy construction and assignment are separate paths, and each has to carry the items along.
    const Score_part copy(*part);
    ASSERT_EQ(copy.seqItems().size(), 1u);
    EXPECT_EQ(copy.seqItems()[0].m_score_objnum, 9u);
    Score_part assigned;
    assigned = *part;
    EXPECT_EQ(assigned.seqItems().size(), 1u);
}

TEST(SeqItems, FullDocumentCheckRebuildsThem)
{
    Score_document document;
    Score_part* part = document.addPart(0);
    part->timelineList().pushBack(sequenceNote(0.0, 1.0, 5000, 0));
    std::vector<ustring> messages;
    // With true the check leaves the items alone; the run with false rebuilds them. The packet has
    // no object number, so a nonzero one in the item shows that it was assigned.
    checkDocument(document, true, messages);
    EXPECT_TRUE(part->seqItems().empty());
    checkDocument(document, false, messages);
    ASSERT_EQ(part->seqItems().size(), 1u);
    EXPECT_NE(part->seqItems()[0].m_score_objnum, 0u);
}

}  // namespace

TEST(SeqItems, OrderingComparesStartStopPitchAndStringOnly)
{
    Score_seq_item a;
    a.m_start_rtime = 0.25;
    a.m_stop_rtime = 0.5;
    a.m_pitch.fromCode(500);
    Score_seq_item b = a;
    // These fields are not part of the order, so b still counts as equal to a. The set then keeps
    // a, inserted first, and its velocity.
    b.m_velocity = 0.9f;
    b.m_midi_opcode = 3;
    b.m_midi_value = 77;
    b.m_score_objnum = 12;
    std::set<Score_seq_item, Score_seq_item_less> set{a, b};
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.begin()->m_velocity, a.m_velocity);

    // Each key in turn decides, in this order.
    Score_seq_item later_stop = a;
    later_stop.m_stop_rtime = 0.75;
    // Same start as a, so the later stop alone decides.
    later_stop.m_start_rtime = 0.25;
    Score_seq_item higher = a;
    higher.m_pitch.fromCode(600);
    Score_seq_item string = a;
    // Same pitch as a, so the string decides between them, but it must not outweigh the higher
    // pitch of the next item.
    string.m_tab_string = 2;
    Score_seq_item later_start = a;
    later_start.m_start_rtime = 0.3;
    // This stop is earlier than the 0.75 of later_stop, so the item can come last only if the
    // start is compared before the stop.
    later_start.m_stop_rtime = 0.31;
    EXPECT_TRUE(seqItemBefore(a, string));
    EXPECT_TRUE(seqItemBefore(string, higher));
    EXPECT_TRUE(seqItemBefore(higher, later_stop));
    EXPECT_TRUE(seqItemBefore(later_stop, later_start));
    // The reverse question has to be answered no, or the order would contradict itself.
    EXPECT_FALSE(seqItemBefore(later_start, a));
}
