/*
 * Checks that a delta applied to a Score_model edits the packet lists as told, gives an inverse
 * that undoes it, and asks for the right derived data to be rebuilt. A delta is a flat packet
 * list: a control packet selects a list, and the steps after it move a position, insert, delete or
 * change packets there. Most delta tests apply the delta, then its inverse, and often the
 * inverse's own inverse as a redo, comparing the document at each stage. The recordChange tests
 * look at the Score_change_set directly, without going through a delta. Random deltas, document
 * ids and the file path come last.
 */
#include "score/model/score_model.h"
#include "score_delta_support.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

using namespace delta_test;

namespace {

// Part 3 holding [A, B, C, D] (objnums 1 to 4).
class DeltaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Score_part* part = model.addPart(3);
        for (std::uint32_t objnum = 1; objnum <= 4; ++objnum)
            part->packetList().pushBack(item(objnum));
    }

    // Looks the part up again at each call, since a delta may remove and recreate parts. Part 3
    // must exist, as findPart gives null for an unknown id.
    Core_packet_list& part3() { return model.findPart(3)->packetList(); }

    Score_model model;
};

TEST_F(DeltaTest, InsertAndDeleteExampleGivesItsInverse)
{
    // The position moves past A and B, 99 goes in and the position steps over it, the next move
    // passes C, and the deletion takes D. That leaves A, B, 99, C.
    const Core_packet_list delta = packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_MOVE, 2),
                                                 item(99), control(PROP_DELTA_MOVE, 1), control(PROP_DELTA_DELETE, 1)});
    Core_packet_list inverse;
    model.applyDelta(delta, inverse, true);

    EXPECT_EQ(part3(), packetListOf({item(1), item(2), item(99), item(3)}));
    // An insertion is undone by a deletion, and a deletion by the deleted packet itself, here
    // item(4). The moves are counted in the changed list: after 99 is gone, one step passes C.
    EXPECT_EQ(inverse, packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_MOVE, 2),
                                     control(PROP_DELTA_DELETE, 1), control(PROP_DELTA_MOVE, 1), item(4)}));

    Core_packet_list redo;
    model.applyDelta(inverse, redo, true);
    EXPECT_EQ(part3(), packetListOf({item(1), item(2), item(3), item(4)}));
    Core_packet_list again;
    model.applyDelta(redo, again, true);
    EXPECT_EQ(part3(), packetListOf({item(1), item(2), item(99), item(3)}));
}

TEST_F(DeltaTest, EmptyDeltaStepsCountersAndYieldsEmptyInverse)
{
    const std::int32_t revision = model.documentRevision();
    Core_packet_list inverse;
    model.applyDelta(Core_packet_list(), inverse, true);
    EXPECT_TRUE(inverse.empty());
    // Even a delta with no steps counts as applied, so both the revision and the delta file number
    // go up by one.
    EXPECT_EQ(model.documentRevision(), revision + 1);
    EXPECT_EQ(model.nextDeltaFileNumber(), 1);
}

TEST_F(DeltaTest, PropertySetKeepsOldValueAndNewPropertyInInverse)
{
    Core_packet change(PACKET_TEXT);
    change.setUInt32(PROP_SCORE_OBJNUM, 50);
    change.setUInt32(PROP_RHYTHMIC_COUNT, 7);
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 1), change}), inverse,
                     true);

    EXPECT_EQ(part3().packetAt(0), change);
    // Undoing the change takes two steps: the old objnum is set back, and the property that was
    // not there before is removed. Setting old values alone would leave the rhythmic count behind.
    Core_packet new_property(PACKET_TEXT);
    new_property.setUInt32(PROP_RHYTHMIC_COUNT, 7);
    EXPECT_EQ(inverse, packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 1), item(1),
                                     control(PROP_DELTA_PROPDEL, 1), new_property}));
    Core_packet_list unused;
    model.applyDelta(inverse, unused, true);
    EXPECT_EQ(part3().packetAt(0), item(1));
}

TEST_F(DeltaTest, RemovingAnAbsentPropertyChangesNothingAndAddsNoStep)
{
    // The zeros do not matter: a removal goes by which properties the packet carries, so objnum 0
    // here removes the stored 1.
    Core_packet removal(PACKET_TEXT);
    removal.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    removal.setUInt32(PROP_SCORE_OBJNUM, 0);
    // Moves the counter up to the working numbers, so the objnum handed out below cannot be
    // mistaken for one of the fixture's 1 to 4.
    while (model.objnumCounter() < kWorkingObjnums)
        model.nextScoreObjnum();
    const std::uint32_t counter = model.objnumCounter();
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPDEL, 1), removal}), inverse,
                     true);
    // The packet left without an objnum is given the counter's next.
    std::uint32_t objnum = 0;
    ASSERT_EQ(part3().packetAt(0).getUInt32(PROP_SCORE_OBJNUM, objnum), kPacketOk);
    EXPECT_EQ(objnum, counter);
    EXPECT_FALSE(part3().packetAt(0).hasProperty(PROP_RHYTHMIC_COUNT));
    // Only the objnum that was there comes back.
    EXPECT_EQ(inverse, packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 1), item(1)}));
}

// Cases where inverse steps taken as the delta gave them would not undo it.
TEST_F(DeltaTest, InverseUndoesStepsThatDoNotCommute)
{
    Core_packet first_change(PACKET_TEXT);
    first_change.setUInt32(PROP_SCORE_OBJNUM, 50);
    Core_packet second_change(PACKET_TEXT);
    second_change.setUInt32(PROP_SCORE_OBJNUM, 60);
    second_change.setUInt32(PROP_RHYTHMIC_COUNT, 2);
    // In the first case a move of 9 over four packets stops at 4. Were the inverse to repeat the
    // 9, it would stop at 5, past packet 99, and delete nothing. In the two-change case, objnum 1
    // becomes 50 and then 60, so an undo that set 50 last would not get back to 1.
    const struct {
        const char* name;
        Core_packet_list delta;
    } cases[] = {
        // A move clipped at the end, then an insertion there.
        {"clipped move", packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_MOVE, 9), item(99)})},
        // A packet changed, then deleted.
        {"change then delete", packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 1),
                                             first_change, control(PROP_DELTA_DELETE, 2)})},
        // Two changes of one packet.
        {"two changes",
         packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 2), first_change, second_change})},
        // A change, an insertion before the changed packet, a removal.
        {"change insert remove",
         packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_MOVE, 1), control(PROP_DELTA_PROPSET, 1),
                       second_change, item(98), control(PROP_DELTA_PROPDEL, 1), first_change})},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        const Core_packet_list original = part3();
        Core_packet_list inverse;
        model.applyDelta(test_case.delta, inverse, true);
        const Core_packet_list changed = part3();
        Core_packet_list redo;
        model.applyDelta(inverse, redo, true);
        EXPECT_EQ(part3(), original);
        Core_packet_list unused;
        model.applyDelta(redo, unused, true);
        EXPECT_EQ(part3(), changed);
        // Applying the inverse of the redo brings part 3 back to its original packets, so the next
        // case starts from the same list.
        model.applyDelta(unused, inverse, false);
    }
}

TEST_F(DeltaTest, SecondSelectionHeadsTheInverse)
{
    model.metapart().packetList().pushBack(item(7));
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_DELETE, 1),
                                   control(PROP_DELTA_EDIT_METAPART), control(PROP_DELTA_DELETE, 1)}),
                     inverse, true);
    // Selections are undone last first, so the metapart leads. Both deletions happened at position
    // 0, which needs no move step before the packet that is put back.
    EXPECT_EQ(inverse,
              packetListOf({control(PROP_DELTA_EDIT_METAPART), item(7), control(PROP_DELTA_EDIT_PART, 3), item(1)}));
}

TEST_F(DeltaTest, UnknownPartAndDeletedPartIgnoreTheirContent)
{
    Core_packet_list inverse;
    // Steps after a selection that finds no part are passed over, and so are those after a part
    // deletion. Otherwise items 5 and 6 would land in whichever list was selected before.
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 77), item(5), control(PROP_DELTA_DELETE, 1),
                                   control(PROP_DELTA_DELETE_PART, 78), item(6)}),
                     inverse, true);
    EXPECT_TRUE(inverse.empty());
    EXPECT_EQ(part3().count(), 4u);
    EXPECT_EQ(model.partCount(), 1u);
}

TEST_F(DeltaTest, MoveZeroOnFirstElementRecordsMarkerOne)
{
    Core_packet marker(PACKET_MARKER_POINT);
    marker.setUInt32(PROP_MARKER, 1);
    model.metapart().packetList().pushBack(marker);
    model.metapart().rebuildMarkerCache();
    // A Notes packet inserted at marker 1 names measure 1 for its ties; at
    // marker 0 it would name none.
    Score_change_set changes;
    model.recordChange(item(1, PACKET_NOTES), 3, 1, changes);
    EXPECT_EQ(changes.m_tie_measures.count({3, 1}), 1u);

    Core_packet_list inverse;
    model.applyDelta(
        packetListOf({control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_MOVE, 0), item(9, PACKET_NOTES)}), inverse,
        true);
    // applyDelta does not hand back its change set, so the marker is checked through recordChange
    // above and this call checks the placement: a move of 0 leaves the position before the first
    // packet.
    EXPECT_EQ(part3().packetAt(0), item(9, PACKET_NOTES));
}

TEST_F(DeltaTest, AddPartAndDeletePartAreInverses)
{
    Score_model before = model;
    Core_packet_list inverse;
    // Adding a part also selects its new, empty list, so the two items that follow fill it without
    // an edit step.
    model.applyDelta(packetListOf({control(PROP_DELTA_ADD_PART, 5), item(11), item(12)}), inverse, true);
    ASSERT_EQ(model.partCount(), 2u);
    EXPECT_EQ(model.partAt(1)->partId(), 5u);
    EXPECT_EQ(model.partAt(1)->packetList(), packetListOf({item(11), item(12)}));
    // Deleting the part takes its content along, and the comparison with the copy below shows that
    // nothing else is left over.
    EXPECT_EQ(inverse.packetAt(0), control(PROP_DELTA_DELETE_PART, 5));
    Core_packet_list unused;
    model.applyDelta(inverse, unused, true);
    EXPECT_TRUE(documentsEqual(model, before));
}

TEST(DeltaPartTest, DeletePartThenUndoGivesEqualDocument)
{
    Score_model model;
    std::mt19937 rng(5);
    fillDocument(model, 3, 4, 3, rng);
    // fillDocument gives the part one timeline packet; this second one is why a count of 2 is
    // expected after the undo.
    model.findPart(2)->timelineList().pushBack(item(40, PACKET_SEQUENCE_MIDI));
    // Settling comes before the copy is taken. Otherwise values filled in by the refresh that
    // follows a delta would show up as differences from the copy.
    settleDocument(model);
    const Score_model before = model;

    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_DELETE_PART, 2)}), inverse, true);
    ASSERT_EQ(model.partCount(), 2u);
    EXPECT_EQ(model.findPart(2), nullptr);
    EXPECT_GT(model.partsRevision(), before.partsRevision());

    Core_packet_list redo;
    model.applyDelta(inverse, redo, true);
    // The part is back in the middle, with its timeline.
    EXPECT_TRUE(documentsEqual(model, before));
    ASSERT_NE(model.findPart(2), nullptr);
    EXPECT_EQ(model.findPart(2)->timelineList().count(), 2u);
    // The restored part's marker cache has to be right as well, not just its packets: its last
    // marker is 4 again.
    EXPECT_EQ(model.findPart(2)->lastMarker(), 4u);

    Core_packet_list unused;
    model.applyDelta(redo, unused, true);
    EXPECT_EQ(model.findPart(2), nullptr);
    EXPECT_EQ(model.partCount(), 2u);
}

TEST(DeltaPartTest, AddPartWithIdZeroNamesTheGivenIdInItsInverse)
{
    Score_model model;
    model.addPart(4);
    Core_packet_list inverse;
    // Id 0 leaves the choice to the model, which gives 5 here, next to part 4. The inverse must
    // name that 5, since 0 does not say which part to delete.
    model.applyDelta(packetListOf({control(PROP_DELTA_ADD_PART, 0)}), inverse, true);
    ASSERT_EQ(model.partCount(), 2u);
    const std::uint32_t given = model.partAt(1)->partId();
    EXPECT_EQ(given, 5u);
    EXPECT_EQ(inverse, packetListOf({control(PROP_DELTA_DELETE_PART, given)}));
}

// A packet error part-way leaves the document as it was.
TEST_F(DeltaTest, FailingStepRollsBackTheWholeDelta)
{
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    const Score_model before = model;
    // A "Notes" change aimed at a "Text" target sets a property the target's
    // type cannot carry.
    Core_packet wrong(PACKET_NOTES);
    wrong.setUInt32(PROP_DURATION_DIVIS, 4);
    // The steps before the last one succeed: A and B go, 20 comes in, the header loses its packet
    // and part 8 appears. Selecting part 3 again puts the position back at its start, so the
    // change meets item(20), a "Text" packet, and throws. The rollback must therefore cover two
    // lists and an added part.
    const Core_packet_list delta = packetListOf(
        {control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_DELETE, 2), item(20), control(PROP_DELTA_MOVE, 1),
         control(PROP_DELTA_EDIT_HEADER), control(PROP_DELTA_DELETE, 1), control(PROP_DELTA_ADD_PART, 8), item(21),
         control(PROP_DELTA_EDIT_PART, 3), control(PROP_DELTA_PROPSET, 1), wrong});
    // Guards the premise: if "Text" could carry this property, the last step would succeed and
    // nothing would be tested.
    ASSERT_FALSE(Core_packet(PACKET_TEXT).canHaveProperty(PROP_DURATION_DIVIS));
    Core_packet_list inverse;
    EXPECT_THROW(model.applyDelta(delta, inverse, true), Core_packet_error);
    EXPECT_TRUE(inverse.empty());
    EXPECT_TRUE(documentsEqual(model, before));
    // A failed delta takes no file number, but the revision still goes up by one, so an unchanged
    // document can have a new revision.
    EXPECT_EQ(model.nextDeltaFileNumber(), 0);
    EXPECT_EQ(model.documentRevision(), before.documentRevision() + 1);
}

TEST(DeltaRecordTest, MarkerPointAndTimeSignatureRecordTheirNeeds)
{
    Score_model model;
    model.addPart(1);
    model.addPart(2);
    Core_packet marker(PACKET_MARKER_POINT);
    marker.setUInt32(PROP_MARKER, 6);
    Score_change_set changes;
    model.recordChange(marker, 1, 5, changes);
    EXPECT_TRUE(changes.m_measure_numbers);
    // The packet names measure 6 but is recorded at marker 5, and the edit can alter the measures
    // on both sides of it, so both are asked for.
    EXPECT_EQ(changes.m_lcm_measures, (Score_change_set::Marker_set{5, 6}));
    EXPECT_EQ(changes.m_marker_cache_parts.count(1), 1u);
    EXPECT_EQ(changes.m_sequence_parts.count(1), 1u);
    EXPECT_TRUE(changes.m_time_maps);

    Score_change_set meter;
    model.recordChange(Core_packet(PACKET_TIME_SIGNATURE), 0, 3, meter);
    // Part id 0 means the metapart. A meter there concerns the parts too, so parts 1 and 2 join
    // the set.
    EXPECT_EQ(meter.m_timesig_parts, (Score_change_set::Part_set{0, 1, 2}));
    EXPECT_TRUE(meter.m_all_lcm);
    EXPECT_TRUE(meter.m_all_bounds);

    Score_change_set flow;
    Core_packet segno(PACKET_FLOW);
    model.recordChange(segno, 0, 3, flow);
    // A "Flow" packet with no direction does not touch the cuts. The same change set is used again
    // below, so the direction alone makes the difference.
    EXPECT_FALSE(flow.m_cuts);
    segno.setEnumCode(PROP_FLOW_DIRECTION, 11);
    model.recordChange(segno, 0, 3, flow);
    EXPECT_TRUE(flow.m_cuts);
}

TEST(DeltaRecordTest, TextInPartInvalidatesFromItsMeasureAndRebuildsNoMap)
{
    Score_model model;
    model.addPart(1);
    Score_change_set changes;
    model.recordChange(item(1), 1, 4, changes);
    // The empty sets below matter as much as this one: a rebuild asked for without need would
    // still give right results, and no comparison of documents would notice it.
    EXPECT_EQ(changes.m_invalidate_from, Score_change_set::Marker_set{4});
    EXPECT_TRUE(changes.m_clef_parts.empty());
    EXPECT_TRUE(changes.m_timesig_parts.empty());
    EXPECT_TRUE(changes.m_slur_parts.empty());
    EXPECT_FALSE(changes.m_time_maps);
    EXPECT_EQ(changes.m_changed_parts, Score_change_set::Part_set{1});
}

TEST(DeltaRecordTest, LastMeasureAndPartOrderEditsRecordTheirNeeds)
{
    Score_model model;
    for (std::uint32_t m = 1; m <= 3; ++m) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        model.metapart().packetList().pushBack(marker);
    }
    // Without a fresh cache the model could not tell that marker 3 is the last one, which the
    // check on m_last_measure rests on.
    model.metapart().rebuildMarkerCache();
    Core_packet last(PACKET_MARKER_POINT);
    last.setUInt32(PROP_MARKER, 3);
    Score_change_set changes;
    model.recordChange(last, 0, 3, changes);
    EXPECT_TRUE(changes.m_last_measure);

    Core_packet layout(PACKET_LAYOUT_CONTROL);
    layout.setUInt32Vector(PROP_PART_ORDER, {2, 1});
    // The header needs a packet of the same type for the change to land on; its missing part order
    // is what the delta sets.
    model.headerPackets().pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
    const std::int32_t instruments = model.instrumentsRevision();
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_HEADER), control(PROP_DELTA_PROPSET, 1), layout}), inverse,
                     true);
    EXPECT_EQ(model.instrumentsRevision(), instruments + 1);
}

TEST(DeltaRecordTest, DeletingAnUnknownPartStillAsksForPartWork)
{
    Score_model model;
    model.addPart(1);
    const std::int32_t parts = model.partsRevision();
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_DELETE_PART, 9)}), inverse, true);
    // The parts revision goes up although no part was removed, while the inverse stays empty
    // because there is nothing to restore.
    EXPECT_EQ(model.partsRevision(), parts + 1);
    EXPECT_TRUE(inverse.empty());
}

TEST(DeltaRecordTest, MoveOnlyDeltaRecordsNothing)
{
    Score_model model;
    model.addPart(1)->packetList().pushBack(item(1));
    const std::int32_t measures = model.measuresRevision();
    Core_packet_list inverse;
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, 1)}), inverse, true);
    // The move passes a packet that exists, so the unchanged revision shows that moving alone does
    // not count as an edit.
    EXPECT_EQ(model.measuresRevision(), measures);
}

// The builders number packets that have none in the order the refresh runs
// them: the tempo map before the clefs, the clefs before the keys. The
// metapart holds them in the opposite order.
TEST(DeltaRefreshTest, NumbersMetersThenTemposThenClefsThenKeys)
{
    Score_model model;
    Core_packet_list& meta = model.metapart().packetList();
    Score_part* part = model.addPart(1);
    for (std::uint32_t m = 1; m <= 2; ++m) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m);
        meta.pushBack(marker);
        part->packetList().pushBack(marker);
    }
    Core_packet key(PACKET_KEY_SIGNATURE);
    key.setEnumCode(PROP_TONIC, 14);
    // Each packet goes in right after the first marker point and pushes the earlier ones back, so
    // the metapart ends up as marker 1, time signature, tempo, key, marker 2.
    for (const Core_packet& packet : {key, Core_packet(PACKET_TEMPO), Core_packet(PACKET_TIME_SIGNATURE)})
        meta.insertBefore(meta.firstNode()->m_next, packet);
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, 1);
    part->packetList().insertBefore(part->packetList().firstNode()->m_next, clef);
    model.metapart().rebuildMarkerCache();
    part->rebuildMarkerCache();
    Score_log_capture log;
    refreshEverything(model);
    // Gives the objnum of the last packet of that type, or 0 if there is none or it has no number.
    auto objnum = [](const Score_part& in, std::int32_t type) {
        std::uint32_t value = 0;
        const Core_packet_list& list = in.packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            if (node->m_packet.type() == type)
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, value);
        return value;
    };
    const std::uint32_t meter = objnum(model.metapart(), PACKET_TIME_SIGNATURE);
    const std::uint32_t tempo = objnum(model.metapart(), PACKET_TEMPO);
    const std::uint32_t clef_number = objnum(*part, PACKET_CLEF);
    // Ruling out 0 for the meter is enough: the comparisons below then force the other three to be
    // numbered as well. The clef's place before the key shows that the numbers follow the order of
    // the builders and not a walk through one list after another.
    ASSERT_NE(meter, 0u);
    EXPECT_LT(meter, tempo);
    EXPECT_LT(tempo, clef_number);
    EXPECT_LT(clef_number, objnum(model.metapart(), PACKET_KEY_SIGNATURE));
}

// Each per-part row of the map table reads a part set that marking a part
// for all maps fills; a row naming the wrong member would never run.
TEST(DeltaRefreshTest, EveryPartRowOfTheMapTableIsAskedForByMarkingAllMaps)
{
    Score_change_set all;
    Score_model::markPartForAllMaps(7, all);
    // The marker caches are asked for by "Marker point" edits alone.
    all.m_marker_cache_parts.insert(7);
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        if (row.m_flag == Score_map_flag::None || row.m_scope == Score_map_scope::Document ||
            row.m_scope == Score_map_scope::Metapart)
            continue;
        // The set must be exactly {7}: an empty one means the row reads a member that marking does
        // not fill.
        EXPECT_EQ(all.partsFor(row.m_flag), Score_change_set::Part_set{7}) << static_cast<int>(row.m_kind);
        EXPECT_TRUE(all.asksFor(row.m_flag));
    }
    EXPECT_FALSE(Score_change_set().asksFor(Score_map_flag::Tempo_maps));
    // The tempo maps belong to the document as a whole, so their flag has no part set to give.
    EXPECT_TRUE(all.partsFor(Score_map_flag::Tempo_maps).empty());
}

// A random delta followed by its inverse gives back the settled document,
// the values the refresh writes back included, and the inverse's inverse
// gives the changed document again, but for the working objnums handed out.
TEST(DeltaPropertyTest, RandomDeltaThenInverseRestoresDocument)
{
    Score_log_capture log;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        // The loop number is the seed, so the number in a failure message is enough to rebuild the
        // same document and delta.
        std::mt19937 rng(seed);
        Score_model model;
        fillDocument(model, 1 + rng() % 3, 1 + rng() % 3, rng() % 4, rng);
        settleDocument(model);
        const Score_model before = model;
        // Even seeds also insert ties, beams, meters, measure ends and grace notes, whose stored
        // values the refresh may change. The inverse has to take those changes back too.
        const Core_packet_list delta = randomDelta(model, rng, seed % 2 == 0 ? writerPacket : nullptr);
        Core_packet_list inverse;
        ASSERT_NO_THROW(model.applyDelta(delta, inverse, true)) << "seed " << seed;
        const Score_model changed = model;
        Core_packet_list redo;
        ASSERT_NO_THROW(model.applyDelta(inverse, redo, true)) << "seed " << seed;
        ASSERT_TRUE(documentsEqual(model, before)) << "seed " << seed;
        Core_packet_list unused;
        ASSERT_NO_THROW(model.applyDelta(redo, unused, true)) << "seed " << seed;
        // The weaker comparison is needed here because the refresh after the redo may number a
        // packet with a later objnum than the first run did.
        ASSERT_TRUE(documentsAlike(model, changed)) << "seed " << seed;
    }
}

TEST(ScoreModelTest, ModelsTakeConsecutiveDocumentIds)
{
    Score_model first;
    Score_model second;
    // This holds as long as no other thread makes a model between the two lines.
    EXPECT_EQ(second.documentId(), first.documentId() + 1);
    // A copy keeps the id of its source and does not take a new one.
    Score_model copy = first;
    EXPECT_EQ(copy.documentId(), first.documentId());
}

// Score windows create models on threads of their own.
TEST(ScoreModelTest, ModelsMadeOnSeveralThreadsGetDistinctIds)
{
    constexpr int kThreads = 4;
    constexpr int kModels = 200;
    // The outer vector gets its full size before any thread starts, and each thread appends to its
    // own inner vector, so no lock is needed.
    std::vector<std::vector<std::int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kModels; ++i)
                ids[static_cast<std::size_t>(t)].push_back(Score_model().documentId());
        });
    // The ids are read after every thread has ended, since the vectors are not guarded.
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::int32_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // A set drops duplicates, so 4 * 200 = 800 entries mean that no id was given twice.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kModels));
}

TEST(ScoreModelTest, FilePathKeepsTheParentFolder)
{
    Score_model model;
    model.setFilePath(u"/home/me/scores/song.scv");
    EXPECT_EQ(model.filePath(), u"/home/me/scores");
    model.setFilePath(u"song.scv");
    // A bare file name has no folder, and the folder of the earlier path must not linger.
    EXPECT_EQ(model.filePath(), u"");
    model.setFilePath(u"/song.scv");
    // A file directly under the root keeps the slash; an empty result would read as having no
    // folder.
    EXPECT_EQ(model.filePath(), u"/");
    model.setFilePath(nullptr);
    EXPECT_EQ(model.filePath(), u"");
}

}  // namespace
