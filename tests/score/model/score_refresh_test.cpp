// The refresh after a delta on a settled score: which maps it rebuilds, the
// measure values it writes back, and the layout work it names, in order.

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "score/check/score_recount.h"
#include "score/model/score_model.h"
#include "score_delta_support.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

using namespace delta_test;

namespace {

using Step = Score_layout_step_kind;
// Markers run from 1 to 6. Several tests expect a range that nothing later closes to end at this
// last measure.
constexpr std::uint32_t kMeasures = 6;
// Also the divisor of the quarter notes below: a duration of 1 over 4 takes one unit of the grid,
// and a 4/4 measure has four.
constexpr std::uint32_t kRefreshLcm = 4;

// Six measures of 4/4 in the metapart; parts 1 and 2 with a quarter note in
// every measure; part 1 with a treble clef in measure 3; a "Layout control"
// and a "Document" in the header. Settled as after opening.
class RefreshTest : public ::testing::Test {
protected:
    // Appends to the model and clears nothing, so it needs an empty one. Tests that loop over
    // cases assign a new Score_model before calling it again; otherwise the header and the
    // measures would be there twice.
    void SetUp() override
    {
        // The "Document" comes first and the "Layout control" second, so the header edits below
        // reach them at indexes 0 and 1.
        model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        model.headerPackets().pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
        Core_packet_list& meta = model.metapart().packetList();
        // The twelve notes take 100 to 111: part 1 has 100 to 105 and part 2 has 106 to 111. The
        // tests number their own items from 900 up to stay clear of these.
        std::uint32_t objnum = 100;
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            meta.pushBack(score_test::markerPoint(m, kRefreshLcm, kRefreshLcm));
            // The one meter of the score stands in measure 1 and holds for the other five, so a
            // meter inserted later changes everything from its own measure on.
            if (m == 1) {
                Core_packet meter(PACKET_TIME_SIGNATURE);
                meter.setUInt32Vector(PROP_METER_COUNTS, {4});
                meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
                meta.pushBack(meter);
            }
        }
        score_test::addEnd(meta);
        for (std::uint32_t id = 1; id <= 2; ++id) {
            Score_part* part = model.addPart(id);
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                part->packetList().pushBack(score_test::markerPoint(m, kRefreshLcm, kRefreshLcm));
                // The clef goes in between the marker and the note, so measure 3 of part 1 has
                // three packets where the other measures have two.
                if (id == 1 && m == 3)
                    part->packetList().pushBack(clef(ENUM_CLEF_TYPE_TREBLE));
                Core_packet note = score_test::withObjnum(score_test::notes(0, 1, kRefreshLcm, 1, {60}), objnum++);
                note.setUInt32(PROP_DURATION_COUNT, 1);
                note.setUInt32(PROP_DURATION_DIVIS, kRefreshLcm);
                part->packetList().pushBack(note);
            }
        }
        // Comes last because it works on the finished lists. The tests then see just what their
        // own delta changes.
        settleDocument(model);
    }

    static Core_packet clef(std::uint16_t type)
    {
        Core_packet packet(PACKET_CLEF);
        packet.setEnumCode(PROP_CLEF_TYPE, type);
        return packet;
    }

    // Where in the list the first packet of the type sits in the measure
    // (type 0: the measure's "Marker point" itself).
    static std::uint32_t indexIn(const Core_packet_list& list, std::uint32_t marker, std::int32_t type = 0)
    {
        // Walks the list once, keeping the number of the measure it is in. That number is 0 until
        // the first "Marker point", so marker 0 with a type searches a list without measures, such
        // as the header. In part 1 as filled above, marker 4 gives 7: two packets each for
        // measures 1 and 2, three for measure 3.
        std::uint32_t index = 0;
        std::uint32_t current = 0;
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
            if (node->m_packet.type() == PACKET_MARKER_POINT) {
                // A marker point without a number counts as 0 and so belongs to no numbered
                // measure.
                current = readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0);
                if (current == marker && type == 0)
                    return index;
            } else if (current == marker && node->m_packet.type() == type) {
                return index;
            }
        }
        // With no match this is the count of packets, a position at the end of the list and not an
        // error value, so callers must ask for a packet that is there.
        return index;
    }

    // The index just after the measure's "Marker point".
    static std::uint32_t insideMeasure(const Core_packet_list& list, std::uint32_t marker)
    {
        // Inserting here puts a packet ahead of everything else in the measure. Adding 1 more puts
        // it behind the measure's first packet.
        return indexIn(list, marker) + 1;
    }

    // Holds the steps of the latest delta alone, so a test must check them before it applies
    // another.
    const Score_layout_work& work() const { return model.lastLayoutWork(); }

    bool has(Step kind, std::uint32_t a = 0, std::uint32_t b = 0) const
    {
        // Compares whole steps: an argument left out has to be 0 in the step too. To ask for a
        // kind whatever its measures are, use hasKind.
        return std::count(work().begin(), work().end(), Score_layout_step{kind, a, b}) != 0;
    }

    bool hasKind(Step kind) const
    {
        return std::any_of(work().begin(), work().end(), [&](const Score_layout_step& s) { return s.m_kind == kind; });
    }

    void apply(const Core_packet_list& delta)
    {
        // applyDelta needs a list to fill with the undo. Tests that check the undo call the model
        // directly instead.
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
    }

    std::uint32_t metaValue(std::uint32_t marker, std::int32_t property_id)
    {
        // A missing property reads as 0, which fails the nonzero values expected below. The
        // marker's node is used unchecked, so the measure must exist.
        return readPacketUInt32(model.metapart().cachedMarkerNode(marker)->m_packet, property_id).value_or(0);
    }

    Score_model model;
};

TEST_F(RefreshTest, TextInAPartInvalidatesFromItsMeasureAndRebuildsNoMap)
{
    Score_part& part = *model.findPart(1);
    // Entries that no packet gives: a rebuild would drop them.
    part.maps().clefMap(1).setValue(Score_pos(5, 0, 1, 0), TClef_info{});
    part.maps().timesigMap(1).setValue(Score_pos(5, 0, 1, 0), Score_timesig{});
    // Taken after the extra entries went in, so a rebuild would show up as a smaller size
    // afterwards.
    const std::size_t clefs = part.maps().clefMap(1).size();
    const std::size_t meters = part.maps().timesigMap(1).size();

    // The pattern of the deltas here: a control picks the list, a move steps forward from its
    // start, and a plain packet is inserted at that position. For measure 4 of part 1 the move is
    // 8, one past the marker at index 7.
    apply(packetListOf(
        {control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, insideMeasure(part.packetList(), 4)), item(900)}));
    EXPECT_TRUE(has(Step::Invalidate_from, 4));
    EXPECT_FALSE(hasKind(Step::Invalidate_range));
    EXPECT_FALSE(hasKind(Step::Clear_systems));
    EXPECT_EQ(part.maps().clefMap(1).size(), clefs);
    EXPECT_EQ(part.maps().timesigMap(1).size(), meters);
    // The measure's item count follows its new item.
    EXPECT_EQ(readPacketUInt32(part.cachedMarkerNode(4)->m_packet, PROP_NON_RESTING_ITEM_COUNT), 2u);
}

TEST_F(RefreshTest, MetapartMeterRebuildsEveryPartsMetersAndEveryMeasuresGrid)
{
    // A grid no packet gives, in a measure the delta does not touch.
    model.metapart().cachedMarkerNode(5)->m_packet.setUInt32(PROP_RHYTHMIC_LCM, 77);
    // The meter goes into measure 2, so measure 1 stays in 4/4 as the part that must not change.
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {6});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {8});
    apply(packetListOf({control(PROP_DELTA_EDIT_METAPART),
                        control(PROP_DELTA_MOVE, insideMeasure(model.metapart().packetList(), 2)), meter}));

    // Reads id 0 as well as the two parts that SetUp adds, since a meter in the metapart has to
    // reach the meter map of each.
    for (const std::uint32_t id : {0u, 1u, 2u}) {
        SCOPED_TRACE(id);
        Score_timesig in_force;
        // Measure 3 has no meter of its own, so the value found there is the one carried on from
        // measure 2. The assert keeps the divisor from being read when the map gives nothing.
        ASSERT_TRUE(model.findPart(static_cast<std::int32_t>(id))
                        ->maps()
                        .timesigMap(1)
                        .valueAt(Score_pos(3, 0, 1, 0), in_force));
        EXPECT_EQ(in_force.m_meter_divisor, 8u);
    }
    // The planted 77 is gone: quarter notes need 4 and the new meter needs 8, and their least
    // common multiple is 8. Measure 1, ahead of the new meter, keeps 4.
    EXPECT_EQ(metaValue(5, PROP_RHYTHMIC_LCM), 8u);
    EXPECT_EQ(metaValue(1, PROP_RHYTHMIC_LCM), 4u);
    // 6/8 in eighths.
    EXPECT_EQ(metaValue(2, PROP_RHYTHMIC_BOUND), 6u);
    EXPECT_TRUE(has(Step::Invalidate_before, 2));
    // The meter maps differ from measure 2 to the last.
    EXPECT_TRUE(has(Step::Invalidate_range, 2, kMeasures));
}

TEST_F(RefreshTest, OnlyCutFlowMarksRebuildTheCutsMap)
{
    // Position 0 over 1 is the start of the measure, so these marks add nothing to the measure's
    // grid.
    const auto flow = [](std::uint16_t direction) {
        Core_packet packet(PACKET_FLOW);
        packet.setEnumCode(PROP_FLOW_DIRECTION, direction);
        packet.setUInt32(PROP_SPECIFIC_COUNT, 0);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
        return packet;
    };
    // Held by reference across both deltas, so the checks below read the model's own map as each
    // refresh leaves it.
    Score_region_list& cuts = model.metapart().maps().cutsMap();
    // A region no packet gives: a rebuild drops it.
    cuts.m_pairs.push_back(TRegion_pair{});

    // A segno is a flow mark but no cut, so the planted region has to survive it.
    apply(packetListOf({control(PROP_DELTA_EDIT_METAPART),
                        control(PROP_DELTA_MOVE, insideMeasure(model.metapart().packetList(), 3)),
                        flow(ENUM_FLOW_DIRECTION_SEGNO)}));
    EXPECT_EQ(cuts.m_pairs.size(), 1u);
    EXPECT_FALSE(hasKind(Step::Copy_cuts));

    const Core_packet_list& meta = model.metapart().packetList();
    // Moves count from the position after the insertion.
    const std::uint32_t start = insideMeasure(meta, 3);
    // Both moves are worked out on the list before the delta. With the segno in place the marker
    // of measure 3 is at 3 and that of measure 5 at 6, so start is 4 and the second move is 7 - 4
    // = 3. After the first insertion the position is 5, and 5 + 3 = 8 is just behind the marker of
    // measure 5, which has shifted to 7.
    apply(packetListOf({control(PROP_DELTA_EDIT_METAPART), control(PROP_DELTA_MOVE, start),
                        flow(ENUM_FLOW_DIRECTION_CUT_START), control(PROP_DELTA_MOVE, insideMeasure(meta, 5) - start),
                        flow(ENUM_FLOW_DIRECTION_CUT_END)}));
    // One region is also what the list held before, so the size alone proves no rebuild. The two
    // markers below do, since the planted region had neither.
    ASSERT_EQ(cuts.m_pairs.size(), 1u);
    EXPECT_EQ(cuts.m_pairs.front().m_start_pos.m_marker, 3u);
    EXPECT_EQ(cuts.m_pairs.front().m_end_pos.m_marker, 5u);
    // The cuts changed: every view's systems go, then the views take the map.
    EXPECT_TRUE(has(Step::Clear_systems));
    EXPECT_TRUE(has(Step::Copy_cuts));
    EXPECT_TRUE(has(Step::Invalidate_range, 3, 5));
}

TEST_F(RefreshTest, PartOrderRebuildsTheViewsAndStepsTheInstrumentsCounter)
{
    // Read before the delta, because the check is for exactly one step and not for a given value.
    const std::int32_t instruments = model.instrumentsRevision();
    // For a property set the packet carries just the properties to change; the control before it
    // says how many packets to change, here one.
    Core_packet order(PACKET_LAYOUT_CONTROL);
    order.setUInt32Vector(PROP_PART_ORDER, {2, 1});
    apply(packetListOf({control(PROP_DELTA_EDIT_HEADER),
                        control(PROP_DELTA_MOVE, indexIn(model.headerPackets(), 0, PACKET_LAYOUT_CONTROL)),
                        control(PROP_DELTA_PROPSET, 1), order}));
    ASSERT_FALSE(work().empty());
    // The views have to be the first step, as the later ones work on the views that result.
    EXPECT_EQ(work().front(), (Score_layout_step{Step::Rebuild_views}));
    EXPECT_TRUE(has(Step::Setup_layouts));
    EXPECT_EQ(model.instrumentsRevision(), instruments + 1);
}

// The views are one per "Layout control" (one per part for a part layout):
// a control inserted, deleted or made a part layout changes them.
TEST_F(RefreshTest, LayoutControlsThatChangeTheViewsRebuildThem)
{
    Core_packet part_layout(PACKET_LAYOUT_CONTROL);
    part_layout.setBool(PROP_PART_LAYOUT, true);
    // The deltas are functions because each index depends on the header at the time, which the
    // case before has changed.
    const struct {
        const char* name;
        std::function<Core_packet_list(const Core_packet_list&)> delta;
    } cases[] = {
        {"inserted",
         [](const Core_packet_list&) {
             // Without a move the position is the start of the list, so the new control lands
             // ahead of the "Document".
             return packetListOf({control(PROP_DELTA_EDIT_HEADER), Core_packet(PACKET_LAYOUT_CONTROL)});
         }},
        {"deleted",
         [](const Core_packet_list& header) {
             // Finds the control that the case before inserted, now at index 0. The one from SetUp
             // remains for the next case to edit.
             return packetListOf({control(PROP_DELTA_EDIT_HEADER),
                                  control(PROP_DELTA_MOVE, indexIn(header, 0, PACKET_LAYOUT_CONTROL)),
                                  control(PROP_DELTA_DELETE, 1)});
         }},
        {"made a part layout",
         [part_layout](const Core_packet_list& header) {
             return packetListOf({control(PROP_DELTA_EDIT_HEADER),
                                  control(PROP_DELTA_MOVE, indexIn(header, 0, PACKET_LAYOUT_CONTROL)),
                                  control(PROP_DELTA_PROPSET, 1), part_layout});
         }},
    };
    // The cases share one model and build on each other, so their order matters: the delete would
    // leave no control for the third case if the insertion did not come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.delta(model.headerPackets()));
        EXPECT_TRUE(has(Step::Rebuild_views));
    }
}

// Besides its map's ranges, a clef widens its measure, which may then not
// fit at the end of the system before; a clef without a type, which the
// maps leave out, is drawn all the same.
TEST_F(RefreshTest, ClefInsertedInvalidatesTheSystemBeforeAndATypelessOneItsMeasure)
{
    // The last field tells whether the clef invalidates from its own measure. The bass clef is
    // covered by the range of its changed map entry, while the typeless one has no entry and needs
    // the step itself.
    const struct {
        const char* name;
        Core_packet packet;
        bool from;
    } cases[] = {{"bass clef", clef(ENUM_CLEF_TYPE_BASS), false}, {"no type", Core_packet(PACKET_CLEF), true}};
    // The model is not reset, so the typeless clef goes in ahead of the bass clef that is already
    // in measure 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(packetListOf({control(PROP_DELTA_EDIT_PART, 2),
                            control(PROP_DELTA_MOVE, insideMeasure(model.findPart(2)->packetList(), 4)), c.packet}));
        EXPECT_TRUE(has(Step::Invalidate_before, 4));
        EXPECT_EQ(has(Step::Invalidate_from, 4), c.from);
    }
}

// What follows an "End marker" is not laid out: one inserted or deleted
// changes its measure.
TEST_F(RefreshTest, EndMarkerInAMeasureInvalidatesAroundIt)
{
    const Core_packet_list& list = model.findPart(1)->packetList();
    // The marker lands ahead of the note of measure 4, so that note now follows an "End marker".
    apply(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, insideMeasure(list, 4)),
                        Core_packet(PACKET_END_MARKER)}));
    EXPECT_TRUE(has(Step::Invalidate_from, 4));
    EXPECT_TRUE(has(Step::Invalidate_before, 4));
    EXPECT_TRUE(has(Step::Invalidate_after, 4));
}

// A measure whose LCM the refresh rewrote is laid out on the new grid,
// though the packet that changed it invalidates nothing itself.
TEST_F(RefreshTest, AMeasureGivenANewGridIsInvalidated)
{
    // A position of 1 over 3 does not fit a grid of 4. Measure 2 needs the least common multiple
    // of 4 and 3, which is 12.
    Core_packet text(PACKET_TEXT);
    text.setUInt32(PROP_SPECIFIC_COUNT, 1);
    text.setUInt32(PROP_SPECIFIC_DIVIS, 3);
    apply(packetListOf({control(PROP_DELTA_EDIT_METAPART),
                        control(PROP_DELTA_MOVE, insideMeasure(model.metapart().packetList(), 2)), text}));
    // An assert, because the steps below mean nothing unless the grid has changed.
    ASSERT_EQ(metaValue(2, PROP_RHYTHMIC_LCM), 12u);
    EXPECT_TRUE(has(Step::Invalidate_from, 2));
    EXPECT_FALSE(has(Step::Invalidate_from, 3)) << "the measures whose grid stayed";
}

TEST_F(RefreshTest, TuningInsertStepsTheTuningsCounterAlone)
{
    // Both counters are read first, so the test can tell a step of one from a step of both.
    const std::int32_t tunings = model.tabTuningsRevision();
    const std::int32_t parts = model.partsRevision();
    Score_part& part = *model.findPart(1);
    apply(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, insideMeasure(part.packetList(), 2)),
                        Core_packet(PACKET_GUITAR_TUNING)}));
    EXPECT_EQ(model.tabTuningsRevision(), tunings + 1);
    EXPECT_EQ(model.partsRevision(), parts);
}

TEST_F(RefreshTest, MoveOnlyDeltaRefreshesNothing)
{
    // A full copy, so the comparison at the end takes in the whole document and not just the part
    // the delta names.
    const Score_model before = model;
    apply(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, 5)}));
    EXPECT_TRUE(work().empty());
    EXPECT_EQ(model.measuresRevision(), before.measuresRevision());
    EXPECT_EQ(model.partsRevision(), before.partsRevision());
    EXPECT_TRUE(documentsEqual(model, before));
}

TEST_F(RefreshTest, LastMarkerEditAlsoInvalidatesFromTheLastMeasure)
{
    // Counts the steps where has() would only find one, since the same step is expected twice for
    // the last measure.
    const auto invalidationsFrom = [&](std::uint32_t marker) {
        return std::count(work().begin(), work().end(), Score_layout_step{Step::Invalidate_from, marker});
    };
    // Sets the marker's number to the value it already has. The document stays the same, yet the
    // edit still has to invalidate its measure.
    const auto editMeasure = [&](std::uint32_t marker) {
        Core_packet change(PACKET_MARKER_POINT);
        change.setUInt32(PROP_MARKER, marker);
        apply(packetListOf({control(PROP_DELTA_EDIT_METAPART),
                            control(PROP_DELTA_MOVE, indexIn(model.metapart().packetList(), marker)),
                            control(PROP_DELTA_PROPSET, 1), change}));
    };
    editMeasure(kMeasures);
    // Once for the measure edited, once more as the last.
    EXPECT_EQ(invalidationsFrom(kMeasures), 2);
    // The extra step belongs to an edit of the last marker: an edit of measure 4 names its own
    // measure once and measure 6 not at all.
    editMeasure(4);
    EXPECT_EQ(invalidationsFrom(4), 1);
    EXPECT_EQ(invalidationsFrom(kMeasures), 0);
}

// A staff map's entry that changed invalidates from its measure to the next
// entry's, or to the last measure; a rebuild that gives the same map
// invalidates no range.
TEST_F(RefreshTest, ClefEditInvalidatesOnlyTheMeasuresItsEntryCovers)
{
    // The same clef has to come first. The model keeps each edit, so after the bass clef a treble
    // clef would be a change.
    const struct {
        const char* name;
        std::uint16_t type;
        bool changes;
    } cases[] = {{"same clef", ENUM_CLEF_TYPE_TREBLE, false}, {"bass clef", ENUM_CLEF_TYPE_BASS, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(packetListOf({control(PROP_DELTA_EDIT_PART, 1),
                            control(PROP_DELTA_MOVE, indexIn(model.findPart(1)->packetList(), 3, PACKET_CLEF)),
                            control(PROP_DELTA_PROPSET, 1), clef(c.type)}));
        // No clef follows the one in measure 3, so its entry reaches to the last measure.
        EXPECT_EQ(has(Step::Invalidate_range, 3, kMeasures), c.changes);
        // Rules out a range over any other measures as well, which the check above would miss.
        EXPECT_EQ(hasKind(Step::Invalidate_range), c.changes);
    }
}

// The refresh names the layout work in the order of its steps: the views
// first, the part caches, the systems, the set-up, then the invalidations.
TEST_F(RefreshTest, LayoutWorkFollowsTheRefreshOrder)
{
    // One delta edits the header and part 2, so a single refresh has to name both the work on the
    // views and the work on a measure. The second edit control starts again at the head of its own
    // list.
    Core_packet order(PACKET_LAYOUT_CONTROL);
    order.setUInt32Vector(PROP_PART_ORDER, {2, 1});
    apply(packetListOf({control(PROP_DELTA_EDIT_HEADER),
                        control(PROP_DELTA_MOVE, indexIn(model.headerPackets(), 0, PACKET_LAYOUT_CONTROL)),
                        control(PROP_DELTA_PROPSET, 1), order, control(PROP_DELTA_EDIT_PART, 2),
                        control(PROP_DELTA_MOVE, insideMeasure(model.findPart(2)->packetList(), 4)), item(901)}));
    // Gives the index of the first such step, or the size of the list when there is none.
    const auto at = [&](Score_layout_step step) {
        return std::find(work().begin(), work().end(), step) - work().begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(work().size());
    const std::ptrdiff_t views = at({Step::Rebuild_views});
    const std::ptrdiff_t caches = at({Step::Invalidate_part_caches, 2});
    const std::ptrdiff_t systems = at({Step::Clear_systems});
    const std::ptrdiff_t setup = at({Step::Setup_layouts});
    const std::ptrdiff_t from = at({Step::Invalidate_from, 4});
    // Checking the last step is enough to show that the others are present. A missing one would
    // have the index end, and the chain of comparisons puts each of them below this one.
    ASSERT_LT(from, end);
    EXPECT_LT(views, caches);
    EXPECT_LT(caches, systems);
    EXPECT_LT(systems, setup);
    EXPECT_LT(setup, from);
}

// The values the refresh writes back, each after the delta that asks for it.
TEST_F(RefreshTest, WritesBackWhatTheDeltaMadeStale)
{
    // Each case has a delta and a check, both given the model, so that positions and nodes are
    // looked up in the score as it is when they run.
    const struct {
        const char* name;
        std::function<Core_packet_list(Score_model&)> delta;
        std::function<void(Score_model&)> expect;
    } cases[] = {
        {"a triplet eighth widens its measure's grid",
         [](Score_model& m) {
             Core_packet note = score_test::withObjnum(score_test::notes(0, 1, kRefreshLcm, 1, {62}), 950);
             note.setUInt32(PROP_DURATION_COUNT, 1);
             // An eighth of a triplet lasts 1/8 * 2/3 = 1/12 of a whole note. With the quarters' 4
             // the least common multiple is 12.
             note.setUInt32(PROP_DURATION_DIVIS, 12);
             return packetListOf({control(PROP_DELTA_EDIT_PART, 2),
                                  control(PROP_DELTA_MOVE, insideMeasure(m.findPart(2)->packetList(), 2)), note});
         },
         [](Score_model& m) {
             // The delta edits part 2, but the measure's grid is shared: the metapart and part 1
             // must get the new value too, while measure 3 keeps 4.
             EXPECT_EQ(readPacketUInt32(m.metapart().cachedMarkerNode(2)->m_packet, PROP_RHYTHMIC_LCM), 12u);
             EXPECT_EQ(readPacketUInt32(m.findPart(1)->cachedMarkerNode(2)->m_packet, PROP_RHYTHMIC_LCM), 12u);
             EXPECT_EQ(readPacketUInt32(m.metapart().cachedMarkerNode(3)->m_packet, PROP_RHYTHMIC_LCM), 4u);
         }},
        {"a note added after another is counted in its measure's grid, the measure's total too",
         [](Score_model& m) {
             // Built from a bare packet without rhythmic values, so those checked below can only
             // come from the refresh.
             Core_packet note = score_test::withObjnum(Core_packet(PACKET_NOTES), 955);
             note.setUInt16Vector(PROP_PITCHES, {64});
             note.setUInt32(PROP_DURATION_COUNT, 1);
             note.setUInt32(PROP_DURATION_DIVIS, 4);
             return packetListOf({control(PROP_DELTA_EDIT_PART, 2),
                                  control(PROP_DELTA_MOVE, insideMeasure(m.findPart(2)->packetList(), 2) + 1), note});
         },
         [](Score_model& m) {
             // The first step from the marker is the note from SetUp, the second is the one added.
             const Core_packet& added = m.findPart(2)->cachedMarkerNode(2)->m_next->m_next->m_packet;
             ASSERT_EQ(added.type(), PACKET_NOTES);
             // On a grid of 4 the first quarter fills unit 0, so the added one starts at 1 and
             // lasts 1, for a total of 2.
             EXPECT_EQ(readPacketUInt32(added, PROP_RHYTHMIC_COUNT), 1u);
             EXPECT_EQ(readPacketUInt32(added, PROP_RHYTHMIC_DURATION), 1u);
             EXPECT_EQ(readPacketUInt32(m.findPart(2)->cachedMarkerNode(2)->m_packet, PROP_RHYTHMIC_TOTAL), 2u);
             // A recount on a copy must change nothing, which shows that the refresh gave the same
             // values as counting the measure afresh.
             Score_model fresh = m;
             recountMeasureInParts(fresh, 2);
             EXPECT_TRUE(documentsEqual(m, fresh));
         }},
        {"a tie links its note, and the relink of measure 3 runs from measure 2",
         [](Score_model& m) {
             Core_packet tie = score_test::withObjnum(Core_packet(PACKET_TIE), 970);
             // Count 0 and pitch 60 match the note at the start of measure 2, the note the tie has
             // to be linked to.
             tie.setUInt32(PROP_SPECIFIC_COUNT, 0);
             tie.setUInt32(PROP_SPECIFIC_DIVIS, kRefreshLcm);
             tie.setInt(PROP_ATTACHED_PITCH, 60);
             return packetListOf({control(PROP_DELTA_EDIT_PART, 1),
                                  control(PROP_DELTA_MOVE, insideMeasure(m.findPart(1)->packetList(), 2) + 1), tie});
         },
         [](Score_model& m) {
             // The tie was inserted behind the note, so the note still follows its marker
             // directly.
             const Core_packet& note = m.findPart(1)->cachedMarkerNode(2)->m_next->m_packet;
             ASSERT_EQ(note.type(), PACKET_NOTES);
             std::vector<std::uint16_t> out;
             EXPECT_EQ(note.getUInt16Vector(PROP_TIE_OUT_PITCHES, out), kPacketOk);
             EXPECT_EQ(out, std::vector<std::uint16_t>{60});
             // The same as the relink of every measure gives.
             Score_model fresh = m;
             relinkTiesInParts(fresh);
             EXPECT_TRUE(documentsEqual(m, fresh));
         }},
        {"a numbering start renumbers the measures from it",
         [](Score_model& m) {
             Core_packet change(PACKET_MARKER_POINT);
             // Measure 3 becomes 10, so measure 4 is 11 and measure 6 is 13. Measure 2, ahead of
             // the start, keeps its number.
             change.setUInt32(PROP_NUMBERING_START, 10);
             return packetListOf({control(PROP_DELTA_EDIT_METAPART),
                                  control(PROP_DELTA_MOVE, indexIn(m.metapart().packetList(), 3)),
                                  control(PROP_DELTA_PROPSET, 1), change});
         },
         [](Score_model& m) {
             EXPECT_EQ(readPacketUInt32(m.metapart().cachedMarkerNode(2)->m_packet, PROP_MEASURE_NUMBER), 2u);
             EXPECT_EQ(readPacketUInt32(m.metapart().cachedMarkerNode(4)->m_packet, PROP_MEASURE_NUMBER), 11u);
             const Score_layout_work& work = m.lastLayoutWork();
             EXPECT_NE(std::find(work.begin(), work.end(), Score_layout_step{Step::Invalidate_from, 6}), work.end());
         }},
        {"a page text without an objnum is given one",
         [](Score_model&) {
             return packetListOf({control(PROP_DELTA_EDIT_HEADER), Core_packet(PACKET_PAGE_TEXT)});
         },
         [](Score_model& m) {
             // The text went in without a move and so is at index 0. A missing number reads as 0.
             EXPECT_GE(readPacketUInt32(m.headerPackets().packetAt(0), PROP_SCORE_OBJNUM).value_or(0), kWorkingObjnums);
         }},
        {"a sequence note joins the timeline items",
         [](Score_model&) {
             // Goes into another list of part 1, picked by its own edit control, at the start of
             // that list.
             Core_packet note = item(960, PACKET_SEQUENCE_NOTE);
             note.setUInt16Vector(PROP_PITCHES, {60});
             note.setDouble(PROP_START_RTIME, 0.5);
             note.setDouble(PROP_STOP_RTIME, 1.0);
             return packetListOf({control(PROP_DELTA_EDIT_PART_TM, 1), note});
         },
         [](Score_model& m) { EXPECT_EQ(m.findPart(1)->seqItems().size(), 1u); }},
        {"the document settings are read again",
         [](Score_model& m) {
             // Carries one changed setting. The check reads it through the model and not from the
             // packet, so it fails if the settings are not read again.
             Core_packet change(PACKET_DOCUMENT);
             change.setBool(PROP_MUTE_HIDDEN_PARTS, true);
             return packetListOf({control(PROP_DELTA_EDIT_HEADER),
                                  control(PROP_DELTA_MOVE, indexIn(m.headerPackets(), 0, PACKET_DOCUMENT)),
                                  control(PROP_DELTA_PROPSET, 1), change});
         },
         [](Score_model& m) { EXPECT_TRUE(m.muteHiddenParts()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = Score_model();
        // Each case starts from the score as first settled, because the expected numbers assume
        // that no other delta came before.
        SetUp();
        apply(c.delta(model));
        c.expect(model);
    }
}

// Used for the failure message alone, to show two packets that differ.
std::string describe(const Core_packet& packet)
{
    std::string out;
    packet.describe(out, " ", "");
    return out;
}

// Measure 2 of part 1 holds two quarter notes. An edit of the first one's
// notated duration moves the second, and its undo gives back every packet
// byte for byte.
TEST_F(RefreshTest, DurationEditRecountsTheMeasureAndItsUndoRestoresIt)
{
    // On a grid of 4 a half note lasts 2 units, so the second note starts at 2 and the total is 2
    // + 1 = 3. Without a notated duration the first note has no rhythmic duration either and takes
    // no room: the second starts at 0 and the total is 1.
    const struct {
        const char* name;
        bool set;  // else the notated duration is removed
        std::optional<std::uint32_t> first_duration;
        std::uint32_t second_count;
        std::uint32_t total;
    } cases[] = {
        {"a half note", true, 2, 2, 3},
        {"no notated duration", false, std::nullopt, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = Score_model();
        SetUp();
        // Taken after the model is assigned and filled again, since the parts of the model before
        // are gone by then.
        Score_part& part = *model.findPart(1);
        Core_packet second = score_test::withObjnum(score_test::notes(0, 1, kRefreshLcm, 1, {64}), 990);
        second.setUInt32(PROP_DURATION_COUNT, 1);
        second.setUInt32(PROP_DURATION_DIVIS, kRefreshLcm);
        apply(packetListOf({control(PROP_DELTA_EDIT_PART, 1),
                            control(PROP_DELTA_MOVE, insideMeasure(part.packetList(), 2) + 1), second}));
        // Copied after the second note is in, because the undo has to return to the measure with
        // two notes.
        const Score_model before = model;

        // Serves both cases: a set takes the value 2, making 2 over 4 with the divisor already
        // there, and a removal takes the property out of the note.
        Core_packet change(PACKET_NOTES);
        change.setUInt32(PROP_DURATION_COUNT, 2);
        Core_packet_list inverse;
        model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1),
                                       control(PROP_DELTA_MOVE, insideMeasure(part.packetList(), 2)),
                                       control(c.set ? PROP_DELTA_PROPSET : PROP_DELTA_PROPDEL, 1), change}),
                         inverse, true);
        const Core_packet_node* marker = part.cachedMarkerNode(2);
        // Compares optionals, so in the second case the property must be absent; a duration of 0
        // would not do.
        EXPECT_EQ(readPacketUInt32(marker->m_next->m_packet, PROP_RHYTHMIC_DURATION), c.first_duration);
        EXPECT_EQ(readPacketUInt32(marker->m_next->m_next->m_packet, PROP_RHYTHMIC_COUNT), c.second_count);
        EXPECT_EQ(readPacketUInt32(marker->m_packet, PROP_RHYTHMIC_TOTAL), c.total);
        Score_model fresh = model;
        recountMeasureInParts(fresh, 0);
        EXPECT_TRUE(documentsEqual(model, fresh));

        // Undoing is itself a delta and fills an inverse of its own, which this test does not use.
        Core_packet_list redo;
        model.applyDelta(inverse, redo, true);
        const Core_packet_list& now = part.packetList();
        const Core_packet_list& then = before.findPart(1)->packetList();
        // The loop below tests just one list for its end, so equal counts must be certain before
        // both are walked together.
        ASSERT_EQ(now.count(), then.count());
        for (const Core_packet_node *a = now.firstNode(), *b = then.firstNode(); a != now.endNode();
             a = a->m_next, b = b->m_next)
            EXPECT_TRUE(a->m_packet == b->m_packet) << describe(a->m_packet) << " / " << describe(b->m_packet);
        // The loop covers the packets of part 1; this extends the check to the rest of the
        // document.
        EXPECT_TRUE(documentsEqual(model, before));
    }
}

}  // namespace
