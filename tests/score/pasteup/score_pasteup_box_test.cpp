// The objects of a box: which staff shows a metapart item, which part
// packets a staff takes, hidden items, counts and spacing entries, and the
// numbers the paste-up writes into the document it is given.
#include "score/pasteup/score_pasteup_box.h"

#include "core/core_property_ids.h"
#include "score/layout/score_object.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_tables.h"
#include "tests/score/pasteup/pasteup_fixture.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using pasteup_test::hidden;
using pasteup_test::item;
using pasteup_test::notesAt;
using pasteup_test::Score_bench;
using pasteup_test::withShowOn;
using pasteup_test::withStaff;

// The staff indexes whose box in the frame holds an object of the type.
std::vector<std::uint32_t> staffsHolding(const Score_frame& frame, const char* type_name)
{
    // Indexes come out in ascending order and without repeats, so a test can compare the result
    // with a literal list. An empty result means that no box of the frame holds an object of that
    // type, which other tests here use as "not shown".
    std::vector<std::uint32_t> out;
    for (std::uint32_t s = 0; s < frame.m_boxes.size(); ++s)
        for (const auto& object : frame.m_boxes[s].m_objects)
            if (std::string(object->typeName()) == type_name) {
                // The break leaves the loop over the objects, not the loop over the boxes: a staff
                // with two objects of the type is listed once, and the search goes on with the
                // next staff.
                out.push_back(s);
                break;
            }
    return out;
}

// Staff indexes count from zero here, so the "staff 2" that starts the tempo group is index 1.
// Indexes 1 and 2 share group 1, which is why the staff-group row gives {0, 1}: index 0 is the
// top, index 1 opens the group and index 2 merely continues it.
TEST(PasteupBox, ShowOnStaffsPicksTheStaves)
{
    // Three one-staff parts and the video staff; staff 2 starts tempo group 1.
    struct Case {
        const char* what;
        int show_on;  // 0: no value
        // One flag for each of the four staves, in system order; the last is the video staff,
        // index 3. In the last row index 1 is hidden and still receives the mark, and index 2 gets
        // one as well because the head above it is not seen.
        std::vector<bool> hidden;
        std::vector<std::uint32_t> staffs;
    };
    const Case cases[] = {
        {"no value means the top staff", 0, {false, false, false, false}, {0}},
        {"top staff", ENUM_SHOW_ON_STAFFS_TOP_STAFF, {false, false, false, false}, {0}},
        {"top staff moves to the next shown staff", ENUM_SHOW_ON_STAFFS_TOP_STAFF, {true, false, false, false}, {1}},
        {"top staff past two hidden staves", ENUM_SHOW_ON_STAFFS_TOP_STAFF, {true, true, false, false}, {2}},
        {"video staff", ENUM_SHOW_ON_STAFFS_VIDEO_STAFF, {false, false, false, false}, {3}},
        {"all staffs", ENUM_SHOW_ON_STAFFS_ALL_STAFFS, {false, false, false, false}, {0, 1, 2, 3}},
        {"staff groups: the top and each new group",
         ENUM_SHOW_ON_STAFFS_STAFF_GROUPS,
         {false, false, false, false},
         {0, 1}},
        {"staff groups: the staff below a hidden head leads too",
         ENUM_SHOW_ON_STAFFS_STAFF_GROUPS,
         {false, true, false, false},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // A new bench for each case keeps the hidden flags and the objects of one row out of the
        // next.
        Score_bench bench(1);
        bench.addPart(1, 1);
        bench.addPart(2, 1);
        bench.addPart(3, 1);
        Core_packet tempo = item(PACKET_TEMPO, 0);
        // With 0 the property is left off the packet altogether, so the first row tests a missing
        // value and not a stored code.
        if (c.show_on != 0)
            tempo = withShowOn(tempo, static_cast<std::uint16_t>(c.show_on));
        bench.add(0, 1, tempo);
        bench.finish(1, 1, true);
        // Groups and hidden flags are written straight into the system's staves. That has to come
        // between finish and the paste-up, which picks the staves by them.
        bench.system.m_staves[1].m_tempo_group = 1;
        bench.system.m_staves[2].m_tempo_group = 1;
        for (std::size_t s = 0; s < c.hidden.size(); ++s)
            bench.system.m_staves[s].m_is_hidden = c.hidden[s];
        bench.pasteupAllBoxes();
        EXPECT_EQ(staffsHolding(bench.frameOf(1), "tempo"), c.staffs) << c.what;
    }
}

// The second text is a plain one and serves as the control: the box must hold it in both runs, so
// a count of 1 means that the hidden item was left out and not that the box stayed empty.
TEST(PasteupBox, HiddenItemsOnlyWithRevealHiddenItems)
{
    for (const bool reveal : {false, true}) {
        Score_bench bench(1);
        bench.addPart(1, 1);
        bench.add(1, 1, hidden(item(PACKET_TEXT, 0)));
        bench.add(1, 1, item(PACKET_TEXT, 1));
        bench.finish(1, 1);
        bench.layout.m_reveal_hidden = reveal;
        bench.pasteupAllBoxes();
        EXPECT_EQ(bench.frameOf(1).m_boxes[0].m_objects.size(), reveal ? 2u : 1u) << reveal;
    }
}

TEST(PasteupBox, PartPacketsGoToTheirOwnStaff)
{
    // A two-staff part: a packet's "Staff" picks its staff; a staff number
    // beyond the part's staves shows on every staff.
    Score_bench bench(1);
    // The staff given to notesAt and withStaff counts from one, while the dump counts from zero.
    // Notes for staff 1 therefore appear under "staff 0". The text names staff 3 of a part with
    // two staves, so it turns up under both.
    bench.addPart(1, 2);
    bench.add(1, 1, notesAt(0, 1));
    bench.add(1, 1, notesAt(1, 2));
    bench.add(1, 1, withStaff(item(PACKET_TEXT, 2), 3));
    bench.finish(1, 1);
    bench.pasteupAllBoxes();
    // The dump goes staff by staff, and the objects of a box follow in the order of their counts,
    // so the text at count 2 is listed after the notes on both staves.
    EXPECT_EQ(bench.dump(), "frame 1 staff 0: notes@0\n"
                            "frame 1 staff 0: text@2\n"
                            "frame 1 staff 1: notes@1\n"
                            "frame 1 staff 1: text@2\n");
}

TEST(PasteupBox, CrossStaffNotesStandOnTheOtherStaff)
{
    Score_bench bench(1);
    bench.addPart(1, 2);
    // The notes belong to staff 1 of the part, and the cross-staff list has a single entry that
    // sends them over. The expected list {1} is one element with the value 1, the index of the
    // lower staff, not a size.
    Core_packet crossing = notesAt(0, 1);
    const std::uint8_t cross[] = {1};
    ASSERT_EQ(crossing.setUInt8List(PROP_CROSS_STAFF_NOTES, cross, 1), kPacketOk);
    bench.add(1, 1, crossing);
    bench.finish(1, 1);
    bench.pasteupAllBoxes();
    // Every pitch crosses: left out on staff 1, shown on staff 2.
    EXPECT_EQ(staffsHolding(bench.frameOf(1), "notes"), std::vector<std::uint32_t>{1});
}

TEST(PasteupBox, ClefAtTheMeasureBoundStandsAtTheEnd)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    // Counts within a measure run from 0 to kLcm - 1, so a clef at kLcm sits on the closing bound.
    // It is given the count -2 in place of its own, and the spacing entry must carry the same -2
    // as the object for the two to be matched.
    bench.add(1, 1, item(PACKET_CLEF, pasteup_test::kLcm));
    bench.finish(1, 1);
    bench.pasteupAllBoxes();
    EXPECT_EQ(bench.dump(), "frame 1 staff 0: clef@-2\n");
    // The size is asserted before the element is read, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(bench.frameOf(1).m_positions.size(), 1u);
    EXPECT_EQ(bench.frameOf(1).m_positions[0].m_count, -2);
}

TEST(PasteupBox, SignaturesAtTheStartAreLeftToTheHeader)
{
    // After the header a time signature and a clef at count 0 are not made;
    // a clef later in the measure is.
    for (const bool after_header : {false, true}) {
        Score_bench bench(1);
        bench.addPart(1, 1);
        Core_packet meter(PACKET_TIME_SIGNATURE);
        ASSERT_EQ(meter.setUInt32Vector(PROP_METER_COUNTS, {4}), kPacketOk);
        ASSERT_EQ(meter.setUInt32Vector(PROP_METER_DIVISORS, {4}), kPacketOk);
        // The meter goes to the metapart (part 0) and the clefs to part 1, so the rule is checked
        // for both sources. The clef at count 2 is the control: it must be made whether or not a
        // header precedes the measure.
        bench.add(0, 1, meter);
        bench.add(1, 1, item(PACKET_CLEF, 0));
        bench.add(1, 1, item(PACKET_CLEF, 2));
        bench.finish(1, 1);
        bench.frameOf(1).m_is_after_header = after_header;
        bench.pasteupAllBoxes();
        EXPECT_EQ(bench.dump(), after_header ? "frame 1 staff 0: clef@2\n"
                                             : "frame 1 staff 0: timesig@0\n"
                                               "frame 1 staff 0: clef@0\n"
                                               "frame 1 staff 0: clef@2\n")
            << after_header;
    }
}

// Being drawn and keeping a staff shown are separate matters. Each row yields one object, yet a
// rest, a tempo mark and a rehearsal mark leave m_cannot_be_hidden false, and a text sets it
// without adding to m_active_items.
TEST(PasteupBox, ItemsThatKeepAStaffShownAndActiveItems)
{
    struct Case {
        const char* what;
        std::int32_t type;
        bool cannot_be_hidden;
        std::int32_t active;
    };
    const Case cases[] = {
        {"a rest lets the staff rest", PACKET_REST, false, 0},
        {"a tempo mark lets it rest", PACKET_TEMPO, false, 0},
        {"a rehearsal mark lets it rest", PACKET_REHEARSAL, false, 0},
        {"notes keep it and count", PACKET_NOTES, true, 1},
        {"a lyric keeps it and counts", PACKET_LYRIC, true, 1},
        {"a text keeps it without counting", PACKET_TEXT, true, 0},
    };
    for (const Case& c : cases) {
        Score_bench bench(1);
        bench.addPart(1, 1);
        bench.add(1, 1, c.type == PACKET_NOTES ? notesAt(0, 1) : item(c.type, 0));
        bench.finish(1, 1);
        bench.pasteupAllBoxes();
        // With exactly one object in the box, the flag and the count read below can come from
        // nothing but the item of this row.
        ASSERT_EQ(bench.frameOf(1).m_boxes[0].m_objects.size(), 1u) << c.what;
        EXPECT_EQ(bench.system.m_staves[0].m_cannot_be_hidden, c.cannot_be_hidden) << c.what;
        EXPECT_EQ(bench.system.m_staves[0].m_active_items, c.active) << c.what;
    }
}

TEST(PasteupBox, SpacingEntriesCarryCountLengthAndObjnum)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    bench.add(1, 1, notesAt(2, 1));
    bench.finish(1, 1);
    bench.pasteupAllBoxes();
    const Score_frame& frame = bench.frameOf(1);
    ASSERT_EQ(frame.m_positions.size(), 1u);
    // The entry describes the notes at count 2 in a measure divided into kLcm counts. Its objnum
    // equals the number on the box's first object, and that shared number is what links a spacing
    // entry to the thing it makes room for.
    const TPosition_info& entry = frame.m_positions[0];
    EXPECT_EQ(entry.m_count, 2);
    EXPECT_EQ(entry.m_divis, static_cast<std::int32_t>(pasteup_test::kLcm));
    EXPECT_EQ(entry.m_kind, 47);
    EXPECT_NE(entry.objnum, 0);
    EXPECT_EQ(entry.objnum, frame.m_boxes[0].m_objects[0]->m_score_objnum);
}

// Numbers already in the document have to survive another run. The second run gets fresh boxes but
// the same packets, so a run that numbered its objects anew would change the packets and fail the
// last comparison.
TEST(PasteupBox, SecondRunLeavesEveryObjnumAsTheFirstGaveIt)
{
    Score_bench bench(2);
    bench.addPart(1, 1);
    bench.add(0, 1, item(PACKET_TEMPO, 0));
    bench.add(1, 1, notesAt(0, 1));
    bench.add(1, 1, item(PACKET_TEXT, 1));
    bench.add(1, 2, notesAt(0, 1));
    bench.finish(1, 2);
    bench.pasteupAllBoxes();
    const std::vector<Core_packet> first = pasteup_test::scorePackets(bench.document);

    // The objnums are new and distinct; notes get their box index.
    std::set<std::uint32_t> objnums;
    std::size_t items = 0;
    for (const Core_packet& packet : first) {
        // The document may hold other packets than the four added above, so the loop looks at the
        // three types used here. One tempo mark, one text and two notes make items equal to 4.
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_TEXT && packet.type() != PACKET_TEMPO)
            continue;
        ++items;
        std::uint32_t objnum = 0;
        EXPECT_EQ(packet.getUInt32(PROP_SCORE_OBJNUM, objnum), kPacketOk);
        objnums.insert(objnum);
        EXPECT_EQ(packet.hasProperty(PROP_BOX_OBJNUM), packet.type() == PACKET_NOTES);
    }
    // A set drops duplicates, so equal sizes prove the numbers distinct: two packets sharing one
    // number would leave 3 entries against 4 items. The next check rules out 0 as a number.
    EXPECT_EQ(objnums.size(), items);
    EXPECT_EQ(objnums.count(0), 0u);

    // Shrinking to zero destroys the boxes with their objects, and growing back gives one empty
    // box per staff. The comma joins both steps into the single statement of the loop; their order
    // matters.
    for (Score_frame& frame : bench.system.m_frames)
        frame.resizeBoxes(0), frame.resizeBoxes(bench.system.m_staves.size());
    bench.pasteupAllBoxes();
    EXPECT_EQ(pasteup_test::scorePackets(bench.document), first);
}

TEST(PasteupBox, PastingUpACopyLeavesTheOriginalsPacketsEqual)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    bench.add(1, 1, notesAt(0, 1));
    bench.add(1, 1, item(PACKET_TEXT, 2));
    bench.finish(1, 1);
    const std::vector<Core_packet> before = pasteup_test::scorePackets(bench.document);

    // The copy is taken before the paste-up, and the run writes into bench.document. If the two
    // shared their packets without separating them on a write, the numbers would show up in
    // `original` too and the second comparison would fail.
    Score_document original = bench.document;
    bench.pasteupAllBoxes();
    // The copy got its numbers; the original did not change.
    EXPECT_NE(pasteup_test::scorePackets(bench.document), before);
    EXPECT_EQ(pasteup_test::scorePackets(original), before);
}

TEST(PasteupBox, GlissAndJazzBendReserveRoom)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    Core_packet gliss = item(PACKET_GLISS, 1);
    ASSERT_EQ(gliss.setEnumCode(PROP_GLISS_TYPE, ENUM_GLISS_TYPE_PORTAMENTO), kPacketOk);
    // This gliss has a text of its own, which takes the place of the word that goes with a gliss
    // type, so the room it reserves follows the length of "sl.".
    Core_packet named = item(PACKET_GLISS, 2);
    ASSERT_EQ(named.setString(PROP_SCORE_TEXT, u"sl."), kPacketOk);
    Core_packet rip = item(PACKET_JAZZ_BEND, 3);
    ASSERT_EQ(rip.setEnumCode(PROP_JAZZ_BEND_TYPE, ENUM_JAZZ_BEND_TYPE_RIP), kPacketOk);
    bench.add(1, 1, gliss);
    bench.add(1, 1, named);
    bench.add(1, 1, rip);
    bench.finish(1, 1);
    const std::int32_t rip_glyph = jazzBendGlyph(ENUM_JAZZ_BEND_TYPE_RIP);
    // The bench's glyph is given its right extent by hand, so that the expected room can be worked
    // out from a known number and does not depend on a real music font.
    bench.layout.m_glyphset.m_glyphs[rip_glyph].m_glyph_id = rip_glyph;
    bench.layout.m_glyphset.m_glyphs[rip_glyph].m_x_to_right = 8.0f;
    bench.pasteupAllBoxes();
    const auto& positions = bench.frameOf(1).m_positions;
    // Four entries for three items: one for each gliss and two for the jazz bend. The reserved
    // widths fit 15 plus 3 for each character, so five characters give 30 and three give 24.
    ASSERT_EQ(positions.size(), 4u);
    // "port.": 5 characters; the packet's own text "sl.": 3.
    EXPECT_FLOAT_EQ(positions[0].m_right_space, 30.0f);
    EXPECT_TRUE(positions[0].m_any_voice);
    EXPECT_FLOAT_EQ(positions[1].m_right_space, 24.0f);
    // The jazz bend's own entry, then its room before the note: 8 + 12.
    EXPECT_FLOAT_EQ(positions[2].m_left_space, 0.0f);
    EXPECT_FLOAT_EQ(positions[3].m_left_space, 20.0f);
    EXPECT_FLOAT_EQ(positions[3].m_right_space, 0.0f);
}

}  // namespace

namespace {

// A failed setter is reported with EXPECT because the ASSERT macros return without a value and do
// not compile in a function that returns one.
Core_packet keyOf(std::uint16_t tonic)
{
    Core_packet packet = item(PACKET_KEY_SIGNATURE, 0);
    EXPECT_EQ(packet.setEnumCode(PROP_TONIC, tonic), kPacketOk);
    return packet;
}

// Keys start in measures 1 and 3. Measure 2 is still in the key of measure 1 but shows nothing,
// which gives {1, 3}. In the other two rows measure 1 drops out, once because the frame follows a
// header and once because it opens the first system of a continuous strip.
TEST(PasteupBox, KeySignatureWhereItStartsUnlessTheHeaderShowsIt)
{
    struct Case {
        const char* what;
        bool after_header;
        std::uint32_t page_mode;
        bool first_system;
        std::vector<std::int32_t> frames;
    };
    const Case cases[] = {
        {"in the measures where a key starts only", false, kPageModeDown, false, {1, 3}},
        {"the header shows the first measure's key", true, kPageModeDown, false, {3}},
        {"the strip's first measure leaves it to the header", false, kPageModeContinuous, true, {3}},
    };
    for (const Case& c : cases) {
        Score_bench bench(3);
        bench.addPart(1, 1);
        bench.add(0, 1, keyOf(ENUM_TONIC_G));
        bench.add(0, 3, keyOf(ENUM_TONIC_D));
        bench.finish(1, 3);
        bench.layout.m_page_mode = c.page_mode;
        bench.params.setFirstSystem(c.first_system);
        // The frame flag stays false in the strip's row, so leaving out the key there rests on the
        // page mode together with the first-system setting and not on this flag.
        bench.frameOf(1).m_is_after_header = c.after_header;
        bench.pasteupAllBoxes();
        std::vector<std::int32_t> frames;
        for (const Score_frame& frame : bench.system.m_frames)
            if (!staffsHolding(frame, "keysig").empty())
                frames.push_back(frame.m_marker);
        EXPECT_EQ(frames, c.frames) << c.what;
        // The key never keeps a resting staff shown.
        EXPECT_FALSE(bench.system.m_staves[0].m_cannot_be_hidden) << c.what;
    }
}

// The box is pasted up by a direct call, because the rule depends on a rhythm table and the test
// wants to fill that table itself.
TEST(PasteupBox, TablatureRestGivesWayToAnotherVoicesNote)
{
    struct Case {
        const char* what;
        bool other_voice_note;
        bool rest_shown;
    };
    const Case cases[] = {
        {"another voice sounds at the rest's count", true, false},
        {"only rests of another voice there", false, true},
    };
    for (const Case& c : cases) {
        Score_bench bench(1);
        bench.addPart(1, 1);
        bench.add(1, 1, score_test::rhythmic(PACKET_REST, 1, 1, 4, 1));
        bench.finish(1, 1);
        Score_sys_staff& staff = bench.system.m_staves[0];
        staff.m_staff_type = kStaffTypeTablature;
        Score_rhythm_table table;
        Score_rhythm_item other;
        // The other voice's item is put at the count where the rest stands. The rows differ in
        // m_rest alone: a sounding item makes the tablature rest disappear, while another rest
        // leaves it in place.
        other.m_start = Score_pos(1, 1, pasteup_test::kLcm);
        other.m_voice = 2;
        other.m_rest = !c.other_voice_note;
        table.m_items.push_back(other);
        std::vector<TPosition_info> positions;
        Score_frame& frame = bench.frameOf(1);
        pasteupBox(bench.params, bench.document, &bench.canvas, bench.layout, bench.system, frame,
                   *bench.document.findPart(1), 1, 1, 0, &table, positions, true);
        EXPECT_EQ(staffsHolding(frame, "rest").size(), c.rest_shown ? 1u : 0u) << c.what;
    }
}

TEST(PasteupBox, ChordPartSymbolsStandAboveTheTopStaff)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    bench.addPart(2, 1);
    bench.addPart(9, 1);
    bench.add(9, 1, item(PACKET_CHORD_SYMBOL, 2));
    bench.finish(1, 1);
    // The chord part is found through the layout: neither call below names part 9. They are made
    // for parts 1 and 2, whose own packets hold no chord symbol.
    bench.layout.m_chord_part = 9;
    Score_frame& frame = bench.frameOf(1);
    std::vector<TPosition_info> positions;
    // Both calls append to the same positions vector. One entry at the end therefore shows that
    // the call for staff 1 added neither an object nor a spacing entry.
    for (std::uint32_t staff = 0; staff < 2; ++staff)
        pasteupChordPart(bench.params, bench.document, &bench.canvas, bench.layout, bench.system, frame,
                         *bench.document.findPart(static_cast<std::int32_t>(staff + 1)), 1, 1, staff, positions);
    EXPECT_EQ(bench.dump(), "frame 1 staff 0: chordsym@2\n");
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].m_count, 2);
}

}  // namespace

namespace {

// Items in a hidden cut are still made and stay in the box, marked hidden. That differs from items
// hidden by their own property, which produce no object unless hidden items are revealed.
TEST(PasteupBox, ItemsInAHiddenCutAreMadeInvisibleExceptCutMarks)
{
    Score_bench bench(1);
    bench.addPart(1, 1);
    Core_packet cut = item(PACKET_FLOW, 1);
    ASSERT_EQ(cut.setEnumCode(PROP_FLOW_DIRECTION, ENUM_FLOW_DIRECTION_CUT_START), kPacketOk);
    bench.add(0, 1, cut);
    bench.add(1, 1, item(PACKET_TEXT, 2));
    bench.add(1, 1, item(PACKET_TEXT, 3));
    bench.finish(1, 1);
    bench.layout.m_hide_cuts = true;
    TRegion_pair region;
    // The region covers counts 1 up to but not including 3. The cut mark at 1 lies inside and
    // stays visible, the text at 2 is hidden, and the text at 3 stands on the open end and is
    // shown.
    region.m_start_pos = Score_pos(1, 1, pasteup_test::kLcm);
    region.m_end_pos = Score_pos(1, 3, pasteup_test::kLcm);
    bench.layout.m_cuts_map.m_pairs.push_back(region);
    bench.pasteupAllBoxes();
    // The cut's end is outside it.
    EXPECT_EQ(bench.dump(), "frame 1 staff 0: flow@1\n"
                            "frame 1 staff 0: text@2 hidden\n"
                            "frame 1 staff 0: text@3\n");
}

}  // namespace

namespace {

TEST(PasteupBox, MeasureWithoutRhythmicLcmIsSkippedWithAWarning)
{
    Score_bench bench(2);
    bench.addPart(1, 1);
    bench.add(1, 1, notesAt(0, 1));
    bench.add(1, 2, notesAt(0, 1));
    bench.finish(1, 2);
    // A measure length of 0 cannot divide counts, so the box is skipped as a whole. The value is
    // overwritten after finish, so that just this frame is affected.
    bench.frameOf(1).m_rhythmic_lcm = 0;
    // The capture has to exist before the paste-up runs, or the warning would be missed.
    const Score_log_capture log;
    bench.pasteupAllBoxes();
    // The other measure keeps its items.
    EXPECT_EQ(bench.dump(), "frame 2 staff 0: notes@0\n");
    // The assertion guards front(), which is undefined on an empty vector.
    ASSERT_FALSE(log.texts().empty());
    EXPECT_NE(log.texts().front().find(u"measure 1"), std::u16string::npos);
}

}  // namespace
