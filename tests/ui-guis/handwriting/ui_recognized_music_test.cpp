// Recognised music into the score: the engine's scripted answers on the
// demo become packets of the group's note staff and meta staff (clefs, time
// signatures, articulations, tuplets, slurs), are pasted into the score in
// one undo step, and random answers never crash nor leave a slur unpaired.
#include "tests/ui-guis/handwriting/recognizer_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_box.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/records/score_note_items.h"
#include "score_tools/score_transposition.h"
#include "tests/graphics/golden_dump.h"
#include "tests/platform/handwriting/scripted_engine_test_access.h"

#include <map>
#include <random>
#include <sstream>

namespace hw = platform::handwriting;
using namespace recognizer_test;

namespace {

// Gives the packets of one type in the order of the staff's items. The pointers lead into the
// staff itself, so they are good only while its items stay as they are; a test that recognises
// again fetches them anew.
std::vector<const Core_packet*> itemsOfType(const UI_clipboard_staff& staff, std::int32_t type)
{
    std::vector<const Core_packet*> found;
    for (const UI_clipboard_item& item : staff.m_items)
        if (item.m_packet.type() == type)
            found.push_back(&item.m_packet);
    return found;
}

// Flattens the packets of the staff's runs into one list, run after run, so an index in a test
// counts on across bars: with four elements before a bar, the first one after it is number 4. The
// pointers lead into the list nodes of the staff.
std::vector<const Core_packet*> runPackets(const UI_clipboard_staff& staff)
{
    std::vector<const Core_packet*> found;
    for (const UI_clipboard_run& run : staff.m_runs)
        for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode();
             node = node->m_next)
            found.push_back(&node->m_packet);
    return found;
}

// The getter's result is dropped, so a missing property shows up only as whatever the variable
// holds, at first 0. Where a test must tell absent from present it asks hasProperty instead.
std::uint16_t enumOf(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

std::uint32_t uintOf(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

// A property of 16 bits or fewer.
std::int32_t smallOf(const Core_packet& packet, std::int32_t property)
{
    std::int32_t value = 0;
    packet.getInt(property, value);
    return value;
}

// Lists the measure markers of a part in score order, so two parts can be compared measure by
// measure. A marker packet counts only if its property can be read, which getUInt32 reports with
// 0.
std::vector<std::uint32_t> markersOf(const Score_part& part)
{
    std::vector<std::uint32_t> markers;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        std::uint32_t marker = 0;
        if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
            markers.push_back(marker);
    }
    return markers;
}

// Region ids drawn in order from 100.
std::uint32_t g_next_draw = 99;
// Stands in for the random draw, so that ids can be foretold. The recogniser uses an id one above
// the draw: a draw of 99 gives region id 100. The counter is shared by the tests of this file, so
// a test that checks exact ids sets it first.
std::uint32_t countingDraw()
{
    return g_next_draw++;
}

}  // namespace

// Covers where signatures go: clefs to the note staff, times to the meta staff. In the script a
// clef's number 0 is its symbol, 1 its line and 2 its octave shift. Ten clef elements go in and
// nine packets come out.
TEST_F(RecognizerTest, ClefsAndTimeSignaturesLandAtTheMeasureStart)
{
    answer("result\npart\n"
           "element time 0=0\ntext 1 3\ntext 2 4\n"  // 3/4 before any note: kept
           "element clef 0=2 1=3\n"  // C clef, line 3
           "element note 2=480 1=3 1=5 1=0\n"
           "element time 0=1\n"  // after a note: ignored
           "element bar\n"
           "element time 0=2\n"  // right after a bar: 2/2, common
           "element clef 0=2 1=4\n"
           "element clef 0=2 1=1\n"
           "element clef 0=0 2=1\nelement clef 0=0 2=-1\nelement clef 0=0 2=2\nelement clef 0=0\n"
           "element clef 0=1 2=-1\nelement clef 0=1\nelement clef 0=7\n");
    ASSERT_TRUE(recognizeOn());
    ASSERT_EQ(recognizer->metaStaves().size(), 1u);
    const UI_clipboard_staff& meta = recognizer->metaStaves().begin()->second;
    // Three time elements were scripted. The first stands before any note and the last right after
    // the bar, so these two remain, in that order.
    const std::vector<const Core_packet*> times = itemsOfType(meta, PACKET_TIME_SIGNATURE);
    ASSERT_EQ(times.size(), 2u) << "the one after the note is left out";
    std::vector<std::uint32_t> counts, divisors;
    times[0]->getUInt32Vector(PROP_METER_COUNTS, counts);
    times[0]->getUInt32Vector(PROP_METER_DIVISORS, divisors);
    EXPECT_EQ(counts, std::vector<std::uint32_t>{3});
    EXPECT_EQ(divisors, std::vector<std::uint32_t>{4});
    // Starts as true, so the check for false passes only if the property is really read. After
    // that the variable holds false, and the second signature has to turn it back to true.
    bool common = true;
    times[0]->getBool(PROP_METER_AS_COMMON, common);
    EXPECT_FALSE(common);
    // The second signature is checked through its beaming counts and divisors. The vectors still
    // hold 3 and 4 from the first one, so values left over can't pass for 2/2.
    times[1]->getUInt32Vector(PROP_METER_BEAMING_COUNTS, counts);
    times[1]->getUInt32Vector(PROP_METER_BEAMING_DIVISORS, divisors);
    times[1]->getBool(PROP_METER_AS_COMMON, common);
    EXPECT_EQ(counts, std::vector<std::uint32_t>{2});
    EXPECT_EQ(divisors, std::vector<std::uint32_t>{2});
    EXPECT_TRUE(common);
    EXPECT_TRUE(meta.m_from_handwriting);
    EXPECT_EQ(meta.measureCount(), 1u) << "the bar's marker";

    const struct {
        std::uint16_t type;
        // 99: no "Clef staff pos".
        std::int32_t position;
    } expected[] = {
        {ENUM_CLEF_TYPE_ALTO, 99},       {ENUM_CLEF_TYPE_TENOR, 99},      {ENUM_CLEF_TYPE_TENOR, -4},
        {ENUM_CLEF_TYPE_TREBLE_8VA, 99}, {ENUM_CLEF_TYPE_TREBLE_8VB, 99}, {ENUM_CLEF_TYPE_TREBLE_15MA, 99},
        {ENUM_CLEF_TYPE_TREBLE, 99},     {ENUM_CLEF_TYPE_BASS_8VB, 99},   {ENUM_CLEF_TYPE_BASS, 99},
    };
    const std::vector<const Core_packet*> clefs = itemsOfType(recognizer->noteStaves().begin()->second, PACKET_CLEF);
    ASSERT_EQ(clefs.size(), std::size(expected)) << "symbol 7 is no clef";
    for (std::size_t i = 0; i < clefs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(enumOf(*clefs[i], PROP_CLEF_TYPE), expected[i].type);
        // Set again for each clef, as a clef without the property must leave 99 standing. Declared
        // outside the loop, the -4 of the third clef would carry over to the fourth.
        std::int32_t position = 99;
        clefs[i]->getInt(PROP_CLEF_STAFF_POS, position);
        EXPECT_EQ(position, expected[i].position);
    }
}

// Calls combineArticulations directly, without the engine or a score. The codes come as a set,
// which is sorted and has lost the order of reading, so the code read last is passed beside it as
// the fallback.
TEST(RecognizedMusic, ArticulationSetsFoldIntoOneValue)
{
    // In some rows the last code is not in the set, as with the second accent and staccato, where
    // it is the dash. The expected value then shows that the matching pair decides and not the
    // last code.
    const struct {
        std::set<std::uint16_t> codes;
        std::uint16_t last, expected;
    } cases[] = {
        {{}, 0, ENUM_ARTICULATION_NONE},
        {{ENUM_ARTICULATION_ACCENT}, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_ACCENT},
        {{ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_DASH},
         ENUM_ARTICULATION_DASH,
         ENUM_ARTICULATION_MEZZO_STACCATO},
        {{ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_DASH}, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_LEGATO_ACCENT},
        {{ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO},
         ENUM_ARTICULATION_ACCENT,
         ENUM_ARTICULATION_STACCATO_ACCENT},
        {{ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATISSIMO},
         ENUM_ARTICULATION_ACCENT,
         ENUM_ARTICULATION_STACCIS_ACCENT},
        {{ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_DASH}, ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_LEGATO_ACCENT2},
        {{ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATO},
         ENUM_ARTICULATION_DASH,
         ENUM_ARTICULATION_STACCATO_ACCENT2},
        {{ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATISSIMO},
         ENUM_ARTICULATION_DASH,
         ENUM_ARTICULATION_STACCIS_ACCENT2},
        // The first pair that matches wins: staccato with dash before accent.
        {{ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_DASH},
         ENUM_ARTICULATION_ACCENT,
         ENUM_ARTICULATION_MEZZO_STACCATO},
        // No pair: the last read stays.
        {{ENUM_ARTICULATION_NONE, ENUM_ARTICULATION_STACCATO}, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_STACCATO},
        {{ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_DASH}, ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_DASH},
    };
    // The rows have no names, so the message prints the expected code to show which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(combineArticulations(c.codes, c.last), c.expected) << c.expected;
}

TEST_F(RecognizerTest, DecorationsGiveArticulationsPausesAndExpressions)
{
    // In a scripted note the three numbers under 1 are the letter, counted from A = 1 to G = 7,
    // the octave and the alteration: 3, 5, 0 is C5. The duration 480 is a quarter. A chord takes
    // its decorations under sub 13, a single note under sub 21.
    answer("result\npart\n"
           // A chord with a staccato and a tenuto, two notes and a duplicate.
           "element chord 0=480\nsub 13 decoration 0=4\nsub 13 decoration 0=5\n"
           "sub 15 note 1=3 1=5 1=0\nsub 15 note 1=5 1=5 1=0\nsub 15 note 1=3 1=5 1=0\n"
           "element note 2=480 1=3 1=5 1=0\nsub 21 decoration 0=3\n"  // only an accent
           "element note 2=480 1=3 1=5 1=0\n"  // none
           // A fermata (kind 0) then an up-bow (13): no articulation.
           "element note 2=480 1=3 1=5 1=0\nsub 21 decoration 0=0\nsub 21 decoration 0=13\n");
    ASSERT_TRUE(recognizeOn());
    const UI_clipboard_staff& notes = recognizer->noteStaves().begin()->second;
    // One packet for the chord and one for each of the three notes. The decorations that are no
    // articulations become items of the staff, so they don't shift these indexes.
    const std::vector<const Core_packet*> packets = runPackets(notes);
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(enumOf(*packets[0], PROP_ARTICULATION), ENUM_ARTICULATION_MEZZO_STACCATO);
    // The chord was scripted as C5, E5 and C5 again. Reading the packet back into note items
    // counts the pitches that were really stored.
    Score_note_items chord;
    chord.readFromPacket(*packets[0]);
    EXPECT_EQ(chord.size(), 2u) << "the duplicate pitch is dropped";
    EXPECT_EQ(enumOf(*packets[1], PROP_ARTICULATION), ENUM_ARTICULATION_ACCENT);
    EXPECT_FALSE(packets[2]->hasProperty(PROP_ARTICULATION));
    EXPECT_FALSE(packets[3]->hasProperty(PROP_ARTICULATION));
    ASSERT_EQ(itemsOfType(notes, PACKET_PAUSE).size(), 1u);
    const std::vector<const Core_packet*> expressions = itemsOfType(notes, PACKET_EXPRESSION);
    // The fermata and the up-bow of the last note part ways: the first gives a pause item, the
    // second an expression found by its ident. Neither may leave an articulation on the note.
    ASSERT_EQ(expressions.size(), 1u);
    ustring ident;
    expressions[0]->getString(PROP_EXPRESSION_IDENT, ident);
    EXPECT_EQ(ident, u"upbw");
    // The pause and the expression stand at the last note, the fourth quarter.
    for (const UI_clipboard_item& item : notes.m_items) {
        if (item.m_packet.type() == PACKET_PAUSE) {
            // The chord and two notes stand before it, each a quarter of 480, so the offset is
            // 3/4.
            EXPECT_EQ(item.m_offset.m_count, 3u);
            EXPECT_EQ(item.m_offset.m_divis, 4u);
        }
    }
}

TEST_F(RecognizerTest, TupletMembersCarryTheirSumAndTheMarkItsRatio)
{
    // A member of a triplet lasts 160, a twelfth of the whole note of 1920. The numbers 3 and 2 in
    // its tuplet property are the "three into two"; a note holds them under 24, a rest under 11.
    answer("result\npart\n"
           "element note 2=480 1=3 1=5 1=0\n"  // before the tuplet
           "element note 2=160 1=3 1=5 1=0 24=0 24=3 24=2\nsub 22 mark 1=1\ntext 3 3:2\n"
           "element rest 1=160 11=0 11=3 11=2\n"
           "element note 2=160 1=4 1=5 1=0 24=0 24=3 24=2\n"
           "element bar\n"
           "element note 2=160 1=3 1=5 1=0 24=0 24=3 24=2\nsub 22 mark 1=0\ntext 3 3\n"
           "element note 2=160 1=3 1=5 1=0 24=0 24=3 24=2\nsub 23 mark\n");
    ASSERT_TRUE(recognizeOn());
    const std::vector<const Core_packet*> packets = runPackets(recognizer->noteStaves().begin()->second);
    ASSERT_EQ(packets.size(), 6u);
    EXPECT_FALSE(packets[0]->hasProperty(PROP_TUPLETGRP_COUNT)) << "the note before keeps no group";
    EXPECT_FALSE(packets[0]->hasProperty(PROP_TUPLET_FITS));
    // The rest in the middle is a full member. Each of the three carries the sum of the whole
    // group, not its own length: 3 times 1/12 is 1/4.
    for (std::size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uintOf(*packets[i], PROP_TUPLETGRP_COUNT), 1u);
        EXPECT_EQ(uintOf(*packets[i], PROP_TUPLETGRP_DIVIS), 4u) << "three twelfths, reduced";
        EXPECT_EQ(uintOf(*packets[i], PROP_TUPLET_FITS), 3u);
        EXPECT_EQ(uintOf(*packets[i], PROP_TUPLET_INTO), 2u);
    }
    // Starts as false and must become true for the mark "3:2". It then stays true until the mark
    // "3" of the next group is read, which has to set it to false, so both reads are tested.
    bool ratio = false;
    packets[1]->getBool(PROP_SHOW_TUPLET_RATIO, ratio);
    EXPECT_TRUE(ratio) << "\"3:2\"";
    // The mark's number 1 sets the bracket: 1 is on, 0 is off. The rest has no mark and gets the
    // automatic bracketing, although it belongs to the same group.
    EXPECT_EQ(enumOf(*packets[1], PROP_BRACKETING_TYPE), ENUM_BRACKETING_TYPE_ON);
    EXPECT_EQ(enumOf(*packets[2], PROP_BRACKETING_TYPE), ENUM_BRACKETING_TYPE_AUTO) << "no mark";
    packets[4]->getBool(PROP_SHOW_TUPLET_RATIO, ratio);
    EXPECT_FALSE(ratio) << "\"3\"";
    EXPECT_EQ(enumOf(*packets[4], PROP_BRACKETING_TYPE), ENUM_BRACKETING_TYPE_OFF);
    // The bar ends the first group even though the ratio stays the same. Two notes follow it, so
    // the sum is 2/12, which is 1/6. Were the groups joined, all five members would share one sum.
    EXPECT_EQ(uintOf(*packets[4], PROP_TUPLETGRP_DIVIS), 6u) << "a new measure's group: two twelfths, reduced";
    EXPECT_EQ(uintOf(*packets[5], PROP_TUPLETGRP_DIVIS), 6u);
    // The same two objects are left in the random test after each round. A higher count here would
    // mean that a mark, a text or an element handle was not given back.
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(*engine), 2u)
        << "every mark and text released";
}

TEST_F(RecognizerTest, TwoSlurStartsAndOneEndGiveTwoEndsAndASlurMayEndLater)
{
    // Both calls are needed for the ids below: the counter at 99 makes the first slur 100, and
    // without the draw set here the ids could not be named.
    g_next_draw = 99;
    recognizer->setRegionIdDraw(countingDraw);
    // Under a note, sub 15 starts a slur and sub 17 ends one. The script holds two results, and
    // each call of recognizeOn takes the next. The slur started by the fifth note is still open
    // when the first result ends.
    answer("result\npart\n"
           "element note 2=480 1=3 1=5 1=0\nsub 17 slur\n"  // an end without an open slur
           "element note 2=480 1=3 1=5 1=0\nsub 15 slur\n"
           "element note 2=480 1=3 1=5 1=0\nsub 15 slur\n"
           "element note 2=480 1=3 1=5 1=0\nsub 17 slur\n"
           "element note 2=480 1=3 1=5 1=0\nsub 15 slur\n"
           "result\npart\n"
           "element note 2=480 1=3 1=5 1=0\nsub 17 slur\n");
    ASSERT_TRUE(recognizeOn());
    std::vector<std::pair<std::uint16_t, std::uint16_t>> slurs;
    for (const Core_packet* slur : itemsOfType(recognizer->noteStaves().begin()->second, PACKET_SLUR)) {
        const std::uint16_t id = std::uint16_t(smallOf(*slur, PROP_REGION_ID));
        slurs.emplace_back(enumOf(*slur, PROP_START_OR_END), id);
    }
    // Follow the notes: the first end finds nothing open and gives no packet, the next two notes
    // open 100 and 101, the fourth closes both, and the fifth opens 102. That makes five packets
    // from five notes.
    EXPECT_EQ(slurs, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{ENUM_START_OR_END_START, 100},
                                                                           {ENUM_START_OR_END_START, 101},
                                                                           {ENUM_START_OR_END_END, 100},
                                                                           {ENUM_START_OR_END_END, 101},
                                                                           {ENUM_START_OR_END_START, 102}}))
        << "both open slurs end, earliest first";
    EXPECT_EQ(recognizer->openSlurCount(), 1u);

    // Takes the second scripted result. The note staves now hold this recognition alone, with one
    // slur packet, while the list of open slurs has been carried over from the call before.
    ASSERT_TRUE(recognizeOn());
    const std::vector<const Core_packet*> later = itemsOfType(recognizer->noteStaves().begin()->second, PACKET_SLUR);
    ASSERT_EQ(later.size(), 1u);
    const std::int32_t id = smallOf(*later[0], PROP_REGION_ID);
    EXPECT_EQ(id, 102) << "the id the earlier recognition started";
    EXPECT_EQ(enumOf(*later[0], PROP_START_OR_END), ENUM_START_OR_END_END);
    EXPECT_EQ(recognizer->openSlurCount(), 0u);
}

TEST_F(RecognizerTest, WithEveryRegionIdTakenASlurStartIsSkippedAndLogged)
{
    // The counter is not set back here, since the test counts slurs and log lines and never looks
    // at an id.
    recognizer->setRegionIdDraw(countingDraw);
    std::string text = "result\npart\n";
    for (int i = 0; i < 5; ++i)
        text += "element note 2=480 1=3 1=5 1=0\nsub 15 slur\n";
    answer(text);
    // All ids but two taken.
    for (std::uint32_t id = 1; id <= kMaxRegionId - 2; ++id)
        recognizer->usedRegionIds().reserveRegionId(std::uint16_t(id));
    // Other tests may have logged the same line, so the count is compared with the one taken here
    // and not with a fixed number.
    const std::size_t before = logLinesWith(u"No free region id for a recognised slur");
    ASSERT_TRUE(recognizeOn());
    EXPECT_EQ(itemsOfType(recognizer->noteStaves().begin()->second, PACKET_SLUR).size(), 2u);
    EXPECT_EQ(logLinesWith(u"No free region id for a recognised slur"), before + 3);
}

TEST_F(RecognizerTest, TiesCarryTheirPitchAndAccidentalsMarkTheNoteCautionary)
{
    // Number 12 on the first note asks for the tie, and its third pitch number 1 is the sharp. The
    // second note has neither, so a single tie is expected. The accidental's kind is its number 0:
    // kind 1 marks the note, kind 5 does not.
    answer("result\npart\n"
           "element note 2=480 1=3 1=5 1=1 12=1\nsub 6 accidental 0=1\n"
           "element note 2=480 1=3 1=5 1=0\nsub 6 accidental 0=5\n");
    ASSERT_TRUE(recognizeOn());
    const UI_clipboard_staff& notes = recognizer->noteStaves().begin()->second;
    const std::vector<const Core_packet*> ties = itemsOfType(notes, PACKET_TIE);
    ASSERT_EQ(ties.size(), 1u);
    const std::int32_t code = smallOf(*ties[0], PROP_ATTACHED_PITCH);
    // The tie stores its pitch as a code, so the expected pitch goes through toCode as well. In
    // Score_pitch the steps count up from C4 = 0, which makes C5 step 7; the 1 beside it is the
    // sharp.
    EXPECT_EQ(code, std::int32_t(Score_pitch(7, 1).toCode())) << "C#5";
    const std::vector<const Core_packet*> packets = runPackets(notes);
    ASSERT_EQ(packets.size(), 2u);
    Score_note_items first, second;
    first.readFromPacket(*packets[0]);
    second.readFromPacket(*packets[1]);
    EXPECT_EQ(first.begin()->m_cautionary, 2u);
    EXPECT_EQ(second.begin()->m_cautionary, 0u) << "accidental kind 5";
}

TEST_F(RecognizerTest, AGroupOfMeasureZeroIsTranslatedButNotPasted)
{
    answer("result\npart\nelement note 2=480 1=3 1=5 1=0\n");
    // The engine's part for a key without measures.
    const hw::Engine_handle e = 1;
    // Walks the engine by hand, from recogniser and document to result and part, because
    // translateRecognizedPart is called directly with a key of the test's own. Each step needs the
    // handle that the one before it returned.
    const hw::Object_handle recogniser = engine->createObject(e, hw::kTypeMusicRecognizer);
    const hw::Object_handle document = engine->createObject(e, hw::kTypeMusicDocument);
    hw::Engine_call call;
    call.interface_id = hw::kInterfaceMusicRecognizer;
    call.objects = {recogniser, document};
    engine->call(e, call);
    call = {};
    call.interface_id = hw::kInterfaceMusicDocument;
    call.operation = hw::kDocumentResult;
    call.objects = {document};
    const hw::Object_handle result = engine->call(e, call).object;
    call = {};
    call.interface_id = hw::kInterfaceResult;
    call.operation = 1;
    call.objects = {result};
    call.numbers = {0};
    const hw::Object_handle part = engine->call(e, call).object;
    // The first measure is not set, and this is the case under test. The part and the staff are
    // real, so the paste can't be left out for want of a part.
    RecognizerStrokeKey key;
    key.part_id = partOf(0);
    key.staff_num = 1;
    recognizer->translateRecognizedPart(part, model, *layout, key);
    ASSERT_EQ(recognizer->noteStaves().size(), 1u);
    EXPECT_EQ(runPackets(recognizer->noteStaves().begin()->second).size(), 1u) << "translated";
    // A copy, not a reference: it has to keep the packets as they were while the paste runs on the
    // model.
    const Core_packet_list before = model.findPart(std::int32_t(key.part_id))->packetList();
    const std::size_t undos = model.undoCount();
    // The paste reports success although it writes nothing. The undo count is checked too, as an
    // empty step would make the user's next undo do nothing.
    EXPECT_TRUE(recognizer->pasteRecognized(model, 1));
    EXPECT_EQ(model.undoCount(), undos);
    EXPECT_TRUE(model.findPart(std::int32_t(key.part_id))->packetList() == before) << "not pasted";
    // The handles were made in this test, so it gives them back itself, the last one made first.
    for (const hw::Object_handle object : {part, result, document, recogniser})
        engine->releaseObject(e, object);
}

// A stroke down through a chord the engine does not read: one target for
// each notehead it crosses.
TEST_F(RecognizerTest, AStrokeThroughAChordGivesOneTargetPerNotehead)
{
    // A three-note chord written into the flute's first measure.
    answer("result\npart\nelement chord 0=1920\nsub 15 note 1=3 1=5 1=0\nsub 15 note 1=5 1=5 1=0\n"
           "sub 15 note 1=7 1=5 1=0\n");
    ASSERT_TRUE(recognizeOn());
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    // The chord is in the score but not yet in a layout. The layouts are rebuilt, the fixture's
    // pointer is fetched again, and the paste-up is run on the new layout, before anything is
    // looked up in it.
    ASSERT_TRUE(model.rebuildLayouts());
    layout = model.layoutAt(0);
    ASSERT_NE(layout, nullptr);
    runPasteup(model, *layout, canvas, false, false);

    // Looks for the chord by drawing. The loops go through systems, frames and boxes until an
    // object is found, and keep its indexes, as the stroke needs the frame's x and the staff's
    // centre line. The pointer belongs to the layout and must not outlive it.
    const Score_object* chord = nullptr;
    std::size_t systemIndex = 0, frameIndex = 0, staffIndex = 0;
    std::vector<TRect> heads;
    for (std::size_t y = 0; y < layout->m_systems.size() && chord == nullptr; ++y)
        for (std::size_t f = 0; f < layout->m_systems[y].m_frames.size() && chord == nullptr; ++f)
            for (std::size_t s = 0; s < layout->m_systems[y].m_frames[f].m_boxes.size() && chord == nullptr; ++s)
                for (const auto& object : layout->m_systems[y].m_frames[f].m_boxes[s].m_objects) {
                    if (!object || !object->isNoteObject())
                        continue;
                    Score_pasteup_ctx ctx = layout->m_systems[y].boxContext(
                        &canvas, *layout, layout->m_systems[y].m_frames[f], std::uint32_t(s));
                    Score_draw_opts options;
                    // With this set, drawing also records a rectangle for each part of the object.
                    // Those numbered 1000 to 1249 are taken as noteheads, so a chord of three
                    // gives three of them.
                    options.m_collect_regions = true;
                    object->draw(ctx, options);
                    std::vector<TRect> found;
                    for (const Score_draw_region& region : options.m_regions)
                        if (region.m_objsub >= 1000 && region.m_objsub < 1250)
                            found.push_back(region.m_rect);
                    if (found.size() >= 3) {
                        chord = object.get();
                        systemIndex = y;
                        frameIndex = f;
                        staffIndex = s;
                        heads = found;
                        break;
                    }
                }
    ASSERT_NE(chord, nullptr) << "the pasted chord is laid out";
    const Score_system& system = layout->m_systems[systemIndex];
    // The rectangles are relative: across to the frame, down to the staff's centre line. Both have
    // to be added to get a place on the page. Half the width puts the stroke through the middle of
    // the first head.
    const float x = system.m_frames[frameIndex].m_x + heads[0].x + heads[0].width / 2;
    const float center = system.m_staves[staffIndex].m_center;
    // Finds the span of all heads, which need not be sorted by height. Here low is the smallest y
    // and high the largest bottom edge.
    float low = heads[0].y, high = heads[0].y + heads[0].height;
    for (const TRect& head : heads) {
        low = std::min(low, head.y);
        high = std::max(high, head.y + head.height);
    }
    UI_stroke_list strokes;
    // One straight stroke that begins 1 before the first edge and ends 1 past the last, so it
    // crosses every head completely and doesn't stop inside one.
    strokes.addStroke({{x, center + low - 1, 3}, {x, center + high + 1, 3}});
    // The engine succeeds but has no elements to offer. The targets below can therefore come only
    // from the stroke's path over the heads.
    engine->results = {{true, {}}};  // no music in the strokes
    ASSERT_TRUE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    const std::vector<Score_selection>& targets = recognizer->crossedNoteheads();
    ASSERT_EQ(targets.size(), heads.size());
    // The targets come in the order of the chord's heads: same object number, and sub-numbers
    // 1000, 1001, 1002.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].m_sel_type, 1);
        EXPECT_EQ(targets[i].m_part_id, system.m_staves[staffIndex].m_part_id);
        EXPECT_EQ(targets[i].m_packet_objnum, std::uint32_t(chord->m_score_objnum));
        EXPECT_EQ(targets[i].m_packet_objsub, 1000 + i);
    }

    // Pasting the targets alone changes nothing in the score.
    const Core_packet_list flute = model.findPart(system.m_staves[staffIndex].m_part_id)->packetList();
    // Targets are a selection and no music. The paste must return true and clear them, yet add no
    // undo step and leave the part's packets equal.
    const std::size_t undos = model.undoCount();
    EXPECT_TRUE(recognizer->pasteRecognized(model, 1));
    EXPECT_TRUE(recognizer->crossedNoteheads().empty()) << "the targets are used up";
    EXPECT_EQ(model.undoCount(), undos);
    EXPECT_TRUE(model.findPart(system.m_staves[staffIndex].m_part_id)->packetList() == flute);

    // The engine counting other strokes than were written: nothing collected.
    engine->stroke_count = 5;
    EXPECT_FALSE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    EXPECT_TRUE(recognizer->crossedNoteheads().empty());
}

// Bar, clef, three triplet eighths and a slur over them, pasted into the
// flute's second measure: the measure's packets as the golden shows them,
// and one undo restores the part.
TEST_F(RecognizerTest, ABarClefTripletAndSlurPastedAsTheGoldenShows)
{
    // The first draw is 699, so the slur gets id 700. A fixed id is needed because it is part of
    // the dumped text.
    g_next_draw = 699;
    recognizer->setRegionIdDraw(countingDraw);
    // The values fill a whole measure: three times 160 and a rest of 1440 make 1920. The bar then
    // falls on the measure's end.
    answer("result\npart\n"
           "element clef 0=1\n"
           "element note 2=160 1=3 1=5 1=0 24=0 24=3 24=2\nsub 22 mark 1=1\ntext 3 3\nsub 15 slur\n"
           "element note 2=160 1=4 1=5 1=0 24=0 24=3 24=2\n"
           "element note 2=160 1=5 1=5 1=0 24=0 24=3 24=2\nsub 17 slur\n"
           "element rest 1=1440\n"
           "element bar 0=2\n");
    Score_part* flute = model.findPart(std::int32_t(partOf(0)));
    ASSERT_NE(flute, nullptr);
    // Both parts are copied, since the notes go to the flute while the bar concerns the metapart,
    // and the one undo step has to bring back both.
    const Core_packet_list before = flute->packetList();
    const Core_packet_list metaBefore = model.metapart().packetList();
    const std::size_t undos = model.undoCount();
    ASSERT_TRUE(recognizeOn(1, 0));
    const std::uint32_t measure = recognizer->noteStaves().begin()->first.first_measure;
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    EXPECT_EQ(model.undoCount(), undos + 1);

    // The measure and the one after it, of the flute and of the metapart.
    std::ostringstream dump;
    for (const Score_part* part :
         {static_cast<const Score_part*>(flute), static_cast<const Score_part*>(&model.metapart())}) {
        dump << (part == flute ? "flute\n" : "metapart\n");
        // Starts at the marker of the recognised measure. That is marker one, the next measure's
        // is marker two, and the loop stops at the third, so exactly two measures are dumped, or
        // fewer at the end of the part.
        const Core_packet_node* node = part->cachedMarkerNode(measure);
        ASSERT_NE(node, nullptr);
        int markers = 0;
        for (; node != part->packetList().endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_MARKER_POINT && ++markers == 3)
                break;
            // Works on a copy. Taking the object number out of the packet itself would change the
            // score, and the comparison after the undo would fail.
            Core_packet shown = node->m_packet;
            // Object numbers are the model's own bookkeeping.
            if (shown.canHaveProperty(PROP_SCORE_OBJNUM))
                shown.removeProperty(PROP_SCORE_OBJNUM);
            std::string text;
            shown.describe(text, " ", "");
            dump << text << "\n";
        }
    }
    EXPECT_TRUE(matchesGolden("recognized_bar_clef_triplet_slur", dump.str()));

    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(flute->packetList() == before) << "one undo restores the part";
    EXPECT_TRUE(model.metapart().packetList() == metaBefore) << "and the metapart";
}

// Random element trees: no crash, every object released, every slur end
// names a started slur, and a last end closes all that are open.
TEST_F(RecognizerTest, RandomElementTreesNeverCrashAndLeaveEverySlurPaired)
{
    // The seed is fixed, so a failing round comes back on the next run with the same standard
    // library. Each pick uses up the shared generator: one pick more or less changes all the
    // rounds that follow.
    std::mt19937 random(20261230);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const char* types[] = {"bar", "clef", "time", "note", "rest", "chord", "9999"};
    const char* subs[] = {"decoration", "accidental", "mark", "note", "slur"};
    // Kept across all rounds, since a slur may start in one round and end in a later one, and
    // since an id must not come back in any of the 40.
    std::map<std::uint16_t, int> starts, ends;
    const std::size_t leaks = logLinesWith(u"Leaking: musicElementCount");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::string text = "result\npart\n";
        const int elements = pick(0, 12);
        for (int i = 0; i < elements; ++i) {
            text += std::string("element ") + types[pick(0, 6)];
            // The numbers and values go beyond what makes sense for an element, negative ones
            // included. The type 9999 and texts without a useful mark do the same: the translation
            // has to cope with whatever it reads.
            for (int p = pick(0, 6); p > 0; --p)
                text += " " + std::to_string(pick(0, 25)) + "=" + std::to_string(pick(-2, 500));
            text += "\n";
            for (int s = pick(0, 4); s > 0; --s) {
                text += "sub " + std::to_string(pick(0, 25)) + " " + subs[pick(0, 4)];
                for (int p = pick(0, 3); p > 0; --p)
                    text += " " + std::to_string(pick(0, 4)) + "=" + std::to_string(pick(-2, 16));
                text += "\n";
                if (pick(0, 3) == 0)
                    text += "text " + std::to_string(pick(0, 4)) + (pick(0, 1) ? " 3:2\n" : " 7\n");
            }
        }
        // The last round ends with a note that carries a slur end. This closes whatever is still
        // open, and the two checks after the loop depend on it.
        if (round == 39)
            text += "element note 2=480 1=3 1=5 1=0\nsub 17 slur\n";
        answer(text);
        // A round may give nothing to recognise, for instance when it has no elements. Then there
        // is nothing to check or paste.
        if (!recognizeOn(std::size_t(pick(0, 2)), std::size_t(pick(0, 1))))
            continue;
        for (const auto& [key, staff] : recognizer->noteStaves())
            for (const Core_packet* slur : itemsOfType(staff, PACKET_SLUR)) {
                const std::uint16_t id = std::uint16_t(smallOf(*slur, PROP_REGION_ID));
                if (enumOf(*slur, PROP_START_OR_END) == ENUM_START_OR_END_START) {
                    // The map creates a missing id with 0, and the increment comes after the
                    // comparison, so the first start passes and a second one fails.
                    EXPECT_EQ(starts[id]++, 0) << "an id started twice: " << id;
                } else {
                    // Asks with count and not with the brackets, which would add the id to the
                    // starts and so spoil the comparison of the sizes at the end.
                    EXPECT_EQ(starts.count(id), 1u) << "an end without its start: " << id;
                    EXPECT_EQ(ends[id]++, 0) << "an id ended twice: " << id;
                }
            }
        EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(*engine), 2u)
            << "only the resources live";
        // The pastes pile up in one model, so later rounds also meet measures that earlier rounds
        // have filled.
        ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
        // Every part keeps the metapart's measures.
        for (std::size_t p = 0; p < model.partCount(); ++p)
            EXPECT_EQ(markersOf(*model.partAt(p)), markersOf(model.metapart())) << text;
    }
    EXPECT_EQ(recognizer->openSlurCount(), 0u);
    // Each end was found to have a start, and none came twice. With equal sizes the starts and the
    // ends then match one to one.
    EXPECT_EQ(starts.size(), ends.size()) << "every slur started has its end";
    EXPECT_EQ(logLinesWith(u"Leaking: musicElementCount"), leaks) << "every element released";
}

// Two bars written in a row leave a measure empty: pasted, every part still
// has every measure, and one undo restores the score.
TEST_F(RecognizerTest, AnEmptyRecognisedMeasureKeepsItsMeasureInEveryPart)
{
    // Note, bar, bar, note: three measures, of which the middle one has no packets at all. It is
    // the one whose marker could get lost.
    answer("result\npart\nelement note 2=480 1=3 1=5 1=0\nelement bar\nelement bar\n"
           "element note 2=480 1=3 1=5 1=0\n");
    // A copy of the whole document, as all parts are compared after the undo and not just the one
    // written on.
    const Score_document before = model;
    ASSERT_TRUE(recognizeOn(1, 0));
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    const std::vector<std::uint32_t> measures = markersOf(model.metapart());
    // The recognised bars fall on measures that the score already has, so the paste may neither
    // add nor drop a marker.
    EXPECT_EQ(measures, markersOf(before.metapart()));
    for (std::size_t p = 0; p < model.partCount(); ++p)
        EXPECT_EQ(markersOf(*model.partAt(p)), measures) << p;
    ASSERT_TRUE(model.undo());
    for (std::size_t p = 0; p < model.partCount(); ++p)
        EXPECT_TRUE(model.partAt(p)->packetList() == before.partAt(p)->packetList()) << p;
}

// A recognised slur never takes the id of a slur already in the part.
TEST_F(RecognizerTest, ASlurStartAvoidsTheIdsOfThePartsSlurs)
{
    std::int32_t existing = 0;
    const Score_part* flute = model.findPart(std::int32_t(partOf(0)));
    ASSERT_NE(flute, nullptr);
    // Runs to the end of the part, but the test for 0 keeps the id of the first slur.
    for (const Core_packet_node* node = flute->packetList().firstNode(); node != flute->packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_SLUR && existing == 0)
            existing = smallOf(node->m_packet, PROP_REGION_ID);
    ASSERT_GT(existing, 0) << "the demo's flute has a slur";
    // The first draw names the existing id.
    g_next_draw = std::uint32_t(existing - 1);
    recognizer->setRegionIdDraw(countingDraw);
    answer("result\npart\nelement note 2=480 1=3 1=5 1=0\nsub 15 slur\n");
    ASSERT_TRUE(recognizeOn());
    const std::vector<const Core_packet*> slurs = itemsOfType(recognizer->noteStaves().begin()->second, PACKET_SLUR);
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_EQ(smallOf(*slurs[0], PROP_REGION_ID), existing + 1);
}

// On a part with a tablature staff a recognised note keeps the string the
// same note of the same measure has in the score.
TEST_F(RecognizerTest, RecognisedNotesKeepTheTabStringsOfTheSameNotesInTheScore)
{
    Score_part* flute = model.findPart(std::int32_t(partOf(0)));
    ASSERT_NE(flute, nullptr);
    flute->setTabStaff(1);
    // The first measure's first note, G4, on string 5 in the score.
    Core_packet* first = nullptr;
    for (Core_packet_node* node = flute->cachedMarkerNode(1); node != flute->packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_NOTES) {
            first = &node->m_packet;
            break;
        }
    ASSERT_NE(first, nullptr);
    Score_note_items items;
    items.readFromPacket(*first);
    // Makes sure the demo still begins as the script expects. With another first note the string
    // could not be carried over, and the failure below would be hard to explain.
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items.begin()->m_pitch, Score_pitch(4, 0)) << "G4";
    first->setUInt8Vector(PROP_TAB_STRINGS, {5});
    // G4 then A4: the first matches the score's first note, the second does not match its second (B4).
    answer("result\npart\nelement note 2=480 1=7 1=4 1=0\nelement note 2=480 1=1 1=4 1=0\n");
    ASSERT_TRUE(recognizeOn(1, 0));
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    std::vector<std::vector<std::uint8_t>> strings;
    // Begins at the first measure's own marker, which must not end the loop, and stops at the next
    // one.
    for (Core_packet_node* node = flute->cachedMarkerNode(1); node != flute->packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT && node != flute->cachedMarkerNode(1))
            break;
        if (node->m_packet.type() == PACKET_NOTES) {
            // A fresh vector for each note: one without strings adds an empty entry, so the size
            // checked below is the number of notes in the measure.
            std::vector<std::uint8_t> s;
            node->m_packet.getUInt8Vector(PROP_TAB_STRINGS, s);
            strings.push_back(s);
        }
    }
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0], std::vector<std::uint8_t>{5}) << "the score's string";
    // Only says that the A4 did not take over the 5. Which string it gets instead, if any, is left
    // open.
    EXPECT_NE(strings[1], std::vector<std::uint8_t>{5});
}

// Under a transposed score the engine reads written pitches: a D5 written
// for a B-flat instrument is stored as the sounding C5.
TEST_F(RecognizerTest, PitchesAreReadAsWrittenUnderATransposedScore)
{
    Score_part* flute = model.findPart(std::int32_t(partOf(0)));
    ASSERT_NE(flute, nullptr);
    RecognizerStrokeKey key;
    key.part_id = partOf(0);
    key.staff_num = 1;
    key.first_measure = 1;
    // Checked before the layout is switched: letter 4 in octave 5 is D5, step 8 from C4, and comes
    // back unchanged.
    EXPECT_EQ(pitchFromEngine(4, 5, 0, model, *layout, key), Score_pitch(8, 0)) << "concert: as written";
    Score_instrument clarinet;
    clarinet.m_sounding_pitch = ENUM_TONIC_B_FLAT;
    // The map is emptied first, so the clarinet set at the beginning is the only instrument of
    // staff 1, the staff named in the key.
    flute->maps().instrumentMap(1).clear();
    flute->maps().instrumentMap(1).setValue(Score_pos(0, 0, 1, 0), clarinet);
    layout->m_score_transposition = std::uint32_t(kScoreTranspositionTransposed);
    // The same call as before, and only the instrument and the layout's transposition differ. A
    // B-flat instrument sounds a whole tone lower than written, so step 8 becomes step 7.
    EXPECT_EQ(pitchFromEngine(4, 5, 0, model, *layout, key), Score_pitch(7, 0)) << "D5 written, C5 sounding";
}
