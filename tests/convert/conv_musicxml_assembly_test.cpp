// The MusicXML score assembly: the document a file becomes.
#include "core/core_enum_codes.h"
#include "score/check/score_document_check.h"
#include "tests/convert/conv_musicxml_note_support.h"
#include "tests/convert/conv_test_support.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using conv_test::describeDocument;
using conv_test::enumCode;
using conv_test::note;
using conv_test::ofType;
using conv_test::part;
using conv_test::partwise;
using conv_test::pitch;
using conv_test::pitchesOf;
using conv_test::readText;
using conv_test::scorePart;
using conv_test::stringsOf;
using conv_test::uints;

// Two parts, the second on two staves, over three measures: keys, times,
// clefs, a repeat and a first ending.
const char* const kPartList = "<score-part id=\"P1\"><part-name>Violin</part-name></score-part>"
                              "<score-part id=\"P2\"><part-name>Piano</part-name></score-part>";
// Each string is the inside of one measure, so the index is the measure number less one. Measure 2
// closes a repeat under a first ending, and measure 3 changes 6/8 to an additive 3+2 over 8.
const std::vector<std::string> kViolin = {
    "<attributes><divisions>2</divisions><key><fifths>1</fifths></key><time><beats>6</beats>"
    "<beat-type>8</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
    "<barline location=\"left\"><repeat direction=\"forward\"/></barline>",
    "<barline location=\"right\"><ending number=\"1\" type=\"start\"/><repeat direction=\"backward\"/></barline>",
    "<attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>",
};
// Key and times match the violin's at the same measures, which is what lets the assembly take them
// out of both parts. Only the clefs differ: measure 2 changes staff 2 from bass to a G clef
// sounding an octave lower.
const std::vector<std::string> kPiano = {
    "<attributes><divisions>2</divisions><key><fifths>1</fifths></key><time><beats>6</beats>"
    "<beat-type>8</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign></clef>"
    "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>",
    "<attributes><clef number=\"2\"><sign>G</sign><clef-octave-change>-1</clef-octave-change></clef></attributes>",
    "<attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></attributes>",
};

// The same piano as a part of five staves: its fifth staff becomes a part.
const std::vector<std::string> kFiveStaves = {
    kPiano[0] + "<attributes><staves>5</staves><clef number=\"5\"><sign>F</sign><line>4</line></clef></attributes>"
                "<note><pitch><step>C</step><octave>5</octave></pitch><duration>6</duration><type>half</type><dot/>"
                "<staff>1</staff></note><backup><duration>6</duration></backup>"
                "<note><pitch><step>C</step><octave>2</octave></pitch><duration>6</duration><type>half</type><dot/>"
                "<staff>5</staff></note>",
    kPiano[1], kPiano[2]};

// Writes the measures of kViolin and of the given second part in the timewise nesting, where each
// measure holds both parts. The loop runs over kViolin and indexes the other list alongside it, so
// that list needs at least as many measures.
std::string timewise(const std::vector<std::string>& second)
{
    std::string text = "<?xml version=\"1.0\"?><score-timewise><part-list>" + std::string(kPartList) + "</part-list>";
    for (std::size_t i = 0; i < kViolin.size(); ++i) {
        text += "<measure number=\"" + std::to_string(i + 1) + "\"><part id=\"P1\">" + kViolin[i] +
                "</part><part id=\"P2\">" + second[i] + "</part></measure>";
    }
    return text + "</score-timewise>";
}

// Both layouts carry the same measure texts, so every difference between the two descriptions
// comes from the way the reader walks the file. Each layout gets a fresh reader and document, so
// no records pass from one read to the next.
TEST(ConvMusicXmlAssembly, PartwiseAndTimewiseGiveTheSameDocument)
{
    // The number is the expected part count: violin and piano give 2, and the five-staff piano
    // gives 3 because its fifth staff is split off.
    for (const auto& [second, parts] : {std::pair(kPiano, 2u), std::pair(kFiveStaves, 3u)}) {
        SCOPED_TRACE(parts);
        Conv_musicxml_reader partwise_reader;
        Score_document from_partwise;
        ASSERT_TRUE(
            readText(partwise_reader, partwise(kPartList, part("P1", kViolin) + part("P2", second)), from_partwise));
        Conv_musicxml_reader timewise_reader;
        Score_document from_timewise;
        ASSERT_TRUE(readText(timewise_reader, timewise(second), from_timewise));
        EXPECT_EQ(describeDocument(from_partwise), describeDocument(from_timewise));
        // Equal descriptions alone would also hold if both reads lost the split-off part, so the
        // count is checked against a fixed number.
        ASSERT_EQ(from_partwise.partCount(), parts);
    }
}

// Follows what both parts share into the metapart: signatures, repeats and one marker per measure
// must be there, and the signatures must be gone from the parts. Clefs and staff controls stay
// with the part they belong to.
TEST(ConvMusicXmlAssembly, SharedSignaturesMoveToTheMetapartAndRepeatsBecomeSections)
{
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(kPartList, part("P1", kViolin) + part("P2", kPiano)), document));
    const Core_packet_list& meta = document.metapart().packetList();
    const std::vector<Core_packet> times = ofType(meta, PACKET_TIME_SIGNATURE);
    // Two packets for three measures: 6/8 at measure 1 and the change at measure 3. Measure 2
    // writes no time and adds none. The size is asserted because the next lines index the list.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(uints(times[0], PROP_METER_COUNTS), (std::vector<std::uint32_t>{6}));
    // The additive meter keeps its groups: 3+2 is stored as the counts 3 and 2, not as a single 5.
    EXPECT_EQ(uints(times[1], PROP_METER_COUNTS), (std::vector<std::uint32_t>{3, 2}));
    const std::vector<Core_packet> keys = ofType(meta, PACKET_KEY_SIGNATURE);
    // Both parts write one sharp in measure 1, and the two become one packet rather than one for
    // each part.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(enumCode(keys[0], PROP_TONIC), 14);  // G
    std::vector<std::uint16_t> repeats;
    for (const Core_packet& packet : ofType(meta, PACKET_SECTION_REPEAT))
        repeats.push_back(enumCode(packet, PROP_REPEAT_TYPE));
    // The right-side flags of measure 2 count at the start of measure 3.
    EXPECT_EQ(repeats, (std::vector<std::uint16_t>{ENUM_REPEAT_TYPE_REPEAT_START, ENUM_REPEAT_TYPE_REPEAT_END,
                                                   ENUM_REPEAT_TYPE_REPEAT_ENDING}));
    // One marker point for each of the three measures.
    EXPECT_EQ(ofType(meta, PACKET_MARKER_POINT).size(), 3u);
    // A signature moved to the metapart may not remain in a part as well, or the same change would
    // be stored twice.
    for (const Score_part& p : document.partsVector()) {
        EXPECT_TRUE(ofType(p.packetList(), PACKET_TIME_SIGNATURE).empty());
        EXPECT_TRUE(ofType(p.packetList(), PACKET_KEY_SIGNATURE).empty());
    }
    // The piano: two staves, its starting clefs first, the octave clef in measure 2.
    const Core_packet_list& piano = document.partsVector()[1].packetList();
    std::vector<std::uint16_t> clefs;
    for (const Core_packet& packet : ofType(piano, PACKET_CLEF))
        clefs.push_back(enumCode(packet, PROP_CLEF_TYPE));
    // The comparison covers order as well as content: the two clefs of measure 1 in staff order,
    // then the change of staff 2. The first clef names no line in the file and is still read as
    // treble.
    EXPECT_EQ(clefs,
              (std::vector<std::uint16_t>{ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_BASS, ENUM_CLEF_TYPE_TREBLE_8VB}));
    EXPECT_EQ(ofType(piano, PACKET_STAFF_CONTROL).size(), 2u);
    // The document check takes what the import built.
    std::vector<ustring> messages;
    // The check reports through the list, so an accepted document leaves it empty. Each message
    // becomes a failure of its own, which puts its text in the test output.
    checkDocument(document, false, messages);
    for (const ustring& message : messages)
        ADD_FAILURE() << toUtf8(message);
}

// The last measure's closing repeat has no next measure to start: it follows
// the "End marker", beside the score's final bar.
TEST(ConvMusicXmlAssembly, ARepeatClosingTheLastMeasureFollowsTheEndMarker)
{
    const std::string repeat = "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                               "<repeat direction=\"backward\"/></barline>";
    Conv_musicxml_reader reader;
    Score_document document;
    // The empty string is a first measure without content, which makes the repeat's measure the
    // second and last.
    ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "A"), part("P1", {"", repeat})), document));
    std::vector<std::string> tail;
    // Switches to true at the end marker and stays so. Each repeat packet in the walk can then be
    // labelled by the side of the marker it lies on.
    bool after_end = false;
    for (const Core_packet_node* node = document.metapart().packetList().firstNode();
         node != document.metapart().packetList().endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        after_end = after_end || packet.type() == PACKET_END_MARKER;
        if (packet.type() == PACKET_SECTION_REPEAT)
            tail.push_back(std::string(after_end ? "after " : "before ") +
                           (enumCode(packet, PROP_REPEAT_TYPE) == ENUM_REPEAT_TYPE_REPEAT_END ? "end" : "other"));
    }
    // Shows that the walk met an end marker at all, so that a missing marker can be told from a
    // misplaced repeat.
    EXPECT_TRUE(after_end);
    // The whole list is compared, so a second copy of the repeat before the marker would fail too,
    // as would a repeat of another type.
    EXPECT_EQ(tail, (std::vector<std::string>{"after end"}));
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    for (const ustring& message : messages)
        ADD_FAILURE() << toUtf8(message);
}

// Three scores show where a key ends up: a change written by one part alone, the same change
// written by both, and two parts whose sounding keys differ from the start. The metapart takes
// what the parts agree on, and a part that departs from it carries its own packet.
TEST(ConvMusicXmlAssembly, KeysVoteAndTransposingPartsKeepTheirOwn)
{
    const std::string g = "<attributes><key><fifths>1</fifths></key></attributes>";
    const std::string d = "<attributes><key><fifths>2</fifths></key></attributes>";
    Conv_musicxml_reader reader;
    Score_document document;
    // The empty strings hold the measures between the keys: the fifth entry, D major, falls in
    // measure 5, where the second part has a measure but writes no key.
    ASSERT_TRUE(readText(reader,
                         partwise(scorePart("P1", "A") + scorePart("P2", "B"),
                                  part("P1", {g, "", "", "", d}) + part("P2", {g, "", "", "", ""})),
                         document));
    std::vector<std::uint16_t> tonics;
    for (const Core_packet& key : ofType(document.metapart().packetList(), PACKET_KEY_SIGNATURE))
        tonics.push_back(enumCode(key, PROP_TONIC));
    EXPECT_EQ(tonics, (std::vector<std::uint16_t>{14}));  // G for both
    // The first part's D major from measure 5 is its own: the second part,
    // which writes no key there, stays in G.
    const std::vector<Core_packet> changed = ofType(document.partsVector()[0].packetList(), PACKET_KEY_SIGNATURE);
    // One packet only: the G major of measure 1 is covered by the metapart and is not repeated in
    // the part.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(enumCode(changed[0], PROP_TONIC), 5);
    EXPECT_TRUE(ofType(document.partsVector()[1].packetList(), PACKET_KEY_SIGNATURE).empty());
    // Written in both parts, a change is the metapart's.
    Conv_musicxml_reader both;
    Score_document shared;
    ASSERT_TRUE(readText(
        both, partwise(scorePart("P1", "A") + scorePart("P2", "B"), part("P1", {g, "", d}) + part("P2", {g, "", d})),
        shared));
    // The vector still holds the first document's tonics and must be emptied before it is used for
    // the second.
    tonics.clear();
    for (const Core_packet& key : ofType(shared.metapart().packetList(), PACKET_KEY_SIGNATURE))
        tonics.push_back(enumCode(key, PROP_TONIC));
    // The second part's D major at the same measure makes the change common, so it now follows G
    // in the metapart, and the loop below finds no key left in either part.
    EXPECT_EQ(tonics, (std::vector<std::uint16_t>{14, 5}));
    for (const Score_part& each : shared.partsVector())
        EXPECT_TRUE(ofType(each.packetList(), PACKET_KEY_SIGNATURE).empty());

    // A B-flat part's written D major is its sounding C major: the concert
    // part's C major wins the vote as it comes first, the other keeps its own.
    const std::string clarinet = "<attributes><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>"
                                 "<key><fifths>2</fifths></key></attributes>";
    // Two flats is B flat major. This part has no transposition, so its written key is also its
    // sounding key.
    const std::string flute = "<attributes><key><fifths>-2</fifths></key></attributes>";
    Conv_musicxml_reader second;
    Score_document transposed;
    ASSERT_TRUE(readText(
        second, partwise(scorePart("P1", "Fl") + scorePart("P2", "Cl"), part("P1", {flute}) + part("P2", {clarinet})),
        transposed));
    const std::vector<Core_packet> meta_keys = ofType(transposed.metapart().packetList(), PACKET_KEY_SIGNATURE);
    // With one part for each key the vote is a tie, and the first part's key is taken.
    ASSERT_EQ(meta_keys.size(), 1u);
    EXPECT_EQ(enumCode(meta_keys[0], PROP_TONIC), 19);  // B flat
    const std::vector<Core_packet> own = ofType(transposed.partsVector()[1].packetList(), PACKET_KEY_SIGNATURE);
    // The key is stored as it sounds: the written D major, lowered by the two semitones of the
    // transposition, is C, so the tonic expected is C's code and not the 5 that D has above.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(enumCode(own[0], PROP_TONIC), 2);  // C
}

// Both parts change the time at measure 2, but to different meters. 6/8 and 3/4 last equally long,
// so measure length alone can't tell them apart: the meters themselves must be compared for the
// change to stay out of the metapart.
TEST(ConvMusicXmlAssembly, TimeChangeInAllButOnePartStaysInTheParts)
{
    const std::string t68 = "<attributes><time><beats>6</beats><beat-type>8</beat-type></time></attributes>";
    const std::string t34 = "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(
        reader, partwise(scorePart("P1", "A") + scorePart("P2", "B"), part("P1", {"", t68}) + part("P2", {"", t34})),
        document));
    EXPECT_TRUE(ofType(document.metapart().packetList(), PACKET_TIME_SIGNATURE).empty());
    EXPECT_EQ(ofType(document.partsVector()[0].packetList(), PACKET_TIME_SIGNATURE).size(), 1u);
}

TEST(ConvMusicXmlAssembly, PickupsAndWholeMeasureRests)
{
    // Records filled directly: a first measure whose content ends short of
    // 4/4 is a pickup; one holding a whole-measure rest counts as full. A
    // short measure later on is numbered like any other, unless the file
    // calls it implicit.
    struct Row {
        const char* what;
        // Zero-based place of the measure under test, which is also the last one built. The
        // measures before it are full and not implicit.
        std::int32_t index;
        Score_dur end;
        bool whole_rest;
        bool implicit;
        bool pickup;
    };
    // The measure is 4/4 throughout. An end at 3/4 falls short and makes a pickup, while 8/8
    // equals the full measure although the fraction is written differently. The rest row ends at
    // 0, so only the rest itself can make that measure count as full.
    const Row rows[] = {
        {"short of the measure", 0, Score_dur(3, 4), false, false, true},
        {"reaching its end", 0, Score_dur(8, 8), false, false, false},
        {"a whole-measure rest", 0, Score_dur(0, 1), true, false, false},
        {"short in mid-piece", 1, Score_dur(2, 4), false, false, false},
        {"implicit in mid-piece", 1, Score_dur(2, 4), false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        reader.m_part_ids.push_back(u"P1");
        // Builds every measure up to the one under test, so that a row with index 1 has a real
        // first measure before it. With index 0 the measure under test is the first.
        for (std::int32_t index = 0; index <= row.index; ++index) {
            // The key joins the zero-based index with the printed number, so index 1 is measure
            // "2".
            const Conv_musicxml_measure_key key{index, formatWideString(u"%d", index + 1)};
            // The same key must be entered in the measure list, the meta measures and the part's
            // own measures, since it ties the three records of one measure together.
            reader.m_measure_list.push_back(key);
            reader.m_meta_measures[key].m_key = key;
            reader.m_meta_measures[key].m_implicit = index == row.index && row.implicit;
            Conv_musicxml_measure& measure = reader.m_parts[u"P1"].m_measures[key];
            // Earlier measures end at 1/1, a full 4/4, so they can't be taken for pickups
            // themselves.
            measure.m_end_pos = index == row.index ? row.end : Score_dur(1, 1);
            if (index == row.index && row.whole_rest) {
                Core_packet rest(PACKET_REST);
                rest.setUInt32(PROP_DURATION_COUNT, 1);
                rest.setUInt32(PROP_DURATION_DIVIS, 1);
                measure.addAt(1, Score_pos(100, 0, 1), rest);
            }
        }
        Score_document document;
        ASSERT_TRUE(reader.assemble(document));
        const std::vector<Core_packet> points = ofType(document.metapart().packetList(), PACKET_MARKER_POINT);
        // One marker point for each measure built. The assertion also keeps the list from being
        // empty when its last element is read.
        ASSERT_EQ(points.size(), std::size_t(row.index) + 1);
        // The last marker belongs to the measure under test. Comparing two truth values lets one
        // line check both the rows that expect a pickup and those that don't.
        EXPECT_EQ(enumCode(points.back(), PROP_MARKER_TYPE) == ENUM_MARKER_TYPE_PICKUP, row.pickup);
    }
}

// Fills one measure by hand with two voices that start late, and expects the assembly to put a
// hidden rest in front of each. No XML is read, so the gaps are exactly those set here.
TEST(ConvMusicXmlAssembly, VoiceGapsGetHiddenRests)
{
    Conv_musicxml_reader reader;
    const Conv_musicxml_measure_key key{0, u"1"};
    reader.m_measure_list.push_back(key);
    reader.m_part_ids.push_back(u"P1");
    Conv_musicxml_measure& measure = reader.m_parts[u"P1"].m_measures[key];
    // Graces at the bar's start take no time: voice 1's gap is a whole beat.
    Core_packet grace(PACKET_NOTES);
    // The graces carry a written value of 1/16 each. Were it counted as time, the two would take
    // up half of the beat and voice 1's rest would shrink from 1/4 to 1/8.
    grace.setUInt32(PROP_DURATION_COUNT, 1);
    grace.setUInt32(PROP_DURATION_DIVIS, 16);
    grace.setBool(PROP_IS_GRACE_NOTE, true);
    measure.addAt(1, Score_pos(100, 0, 1), grace);
    measure.addAt(1, Score_pos(100, 0, 1), grace);
    Core_packet note(PACKET_NOTES);
    note.setUInt32(PROP_DURATION_COUNT, 1);
    note.setUInt32(PROP_DURATION_DIVIS, 4);
    // Voice 1 enters at 1/4 and voice 5 at 1/2, with the same quarter note, so the gaps from the
    // bar's start are 1/4 and 1/2.
    measure.addAt(1, Score_pos(100, 1, 4), note);
    measure.addAt(5, Score_pos(100, 1, 2), note);
    Score_document document;
    ASSERT_TRUE(reader.assemble(document));
    const std::vector<Core_packet> rests = ofType(document.partsVector()[0].packetList(), PACKET_REST);
    // Exactly one rest for each voice: the graces bring none of their own, and the time after the
    // notes isn't filled here.
    ASSERT_EQ(rests.size(), 2u);
    struct Expected {
        std::int32_t voice, staff;
        std::uint32_t count, divis;
    };
    // In the order the rests stand in the part: voice 1 first, then voice 5, whose rest goes to
    // staff 2.
    const Expected expected[] = {{1, 0, 1, 4}, {5, 2, 1, 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        std::int32_t voice = 0;
        std::int32_t staff = 0;
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        bool hidden = false;
        rests[i].getInt(PROP_VOICE, voice);
        rests[i].getInt(PROP_STAFF, staff);
        rests[i].getUInt32(PROP_DURATION_COUNT, count);
        rests[i].getUInt32(PROP_DURATION_DIVIS, divis);
        rests[i].getBool(PROP_HIDDEN_REST, hidden);
        EXPECT_EQ(voice, expected[i].voice);
        EXPECT_EQ(staff, expected[i].staff);
        // Compares the fractions by cross-multiplying, so an unreduced value passes too: 2/8
        // against 1/4 gives 2 * 4 and 1 * 8.
        EXPECT_EQ(count * expected[i].divis, expected[i].count * divis);
        EXPECT_TRUE(hidden);
    }
}

// The pairing goes by part id: a part whose id is another's with "-xtab" added replaces that other
// part. No measures are needed, since the part list alone makes the parts.
TEST(ConvMusicXmlAssembly, TabPartReplacesOnlyItsTwin)
{
    // P1-xtab is the TAB staff of P1: P1 gives way, P0 before it stays.
    const std::string list = scorePart("P0", "Voice") + scorePart("P1", "Guitar") + scorePart("P1-xtab", "Guitar TAB");
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(list, ""), document));
    // Three parts are declared and two remain.
    ASSERT_EQ(document.partCount(), 2u);
    std::vector<ustring> names;
    // readPartControl is called on each part before its name is asked for.
    for (Score_part& p : document.partsVector()) {
        p.readPartControl();
        names.push_back(p.partName());
    }
    EXPECT_EQ(names, (std::vector<ustring>{u"Voice", u"Guitar TAB"}));
    // Without its twin nothing gives way.
    Conv_musicxml_reader lone;
    Score_document kept;
    // P2-xtab has no P2 beside it, and P0 is not its twin, so both parts stay.
    ASSERT_TRUE(readText(lone, partwise(scorePart("P0", "Voice") + scorePart("P2-xtab", "TAB"), ""), kept));
    EXPECT_EQ(kept.partCount(), 2u);
}

TEST(ConvMusicXmlAssembly, TabNotesWithoutStringsTakeTheStringsTheirPitchesFit)
{
    // Standard guitar tuning, E4 on string 1 to E2 on string 6. Each note
    // without <string> takes the string that plays it at the lowest fret, a
    // chord's notes strings of their own; the B3 the file puts on string 3
    // stays there.
    const std::string attributes = "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                                   "</time><clef><sign>TAB</sign></clef><staff-details><staff-lines>6</staff-lines>"
                                   "</staff-details></attributes>";
    // Fret 4 on string 3, tuned to G3, is B3. The open string 2 would be the lowest fret for this
    // pitch, so the note shows that a string given in the file outranks the choice by fret.
    const std::string on_string_3 = "<notations><technical><string>3</string><fret>4</fret></technical></notations>";
    // The chord note shares the time of the C4 before it, so five notes fill the four beats.
    const std::string measure = attributes + note(pitch("E", 2), 1) + note(pitch("A", 2), 1) + note(pitch("C", 4), 1) +
                                note("<chord/>" + pitch("E", 4), 1) + note(pitch("B", 3), 1, on_string_3);
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "Gtr"), part("P1", {measure})), document));
    std::vector<std::pair<std::int32_t, std::uint8_t>> placed;  // diatonic step from middle C, string
    for (const Core_packet& notes : ofType(document.partsVector()[0].packetList(), PACKET_NOTES)) {
        const std::vector<Score_pitch> pitches = pitchesOf(notes);
        const std::vector<std::uint8_t> strings = stringsOf(notes);
        // The two lists run in parallel, and the loop below indexes the strings by the pitch's
        // position.
        ASSERT_EQ(pitches.size(), strings.size());
        for (std::size_t i = 0; i < pitches.size(); ++i)
            placed.emplace_back(pitches[i].m_diatone, strings[i]);
    }
    // Sorting by step frees the expectation from the order of the packets and of the notes within
    // a chord.
    std::sort(placed.begin(), placed.end());
    // E2 is -12 on open string 6, A2 is -9 on open string 5, and B3 is -1 on the string 3 it was
    // given. In the chord, C4 is 0 on string 2 at fret 1, which leaves the open string 1 to E4 at
    // 2.
    const std::vector<std::pair<std::int32_t, std::uint8_t>> expected{{-12, 6}, {-9, 5}, {-1, 3}, {0, 2}, {2, 1}};
    EXPECT_EQ(placed, expected);
    EXPECT_TRUE(reader.warnings().empty());

    // Seven notes for six strings: the chord keeps its notes, without
    // strings, and the import says so.
    std::string seven = attributes + note(pitch("E", 2), 4);
    // With the E2 before them, the first five are the open strings of the tuning and would just
    // fill all six. The G4 is the note too many.
    const std::pair<const char*, int> others[] = {{"A", 2}, {"D", 3}, {"G", 3}, {"B", 3}, {"E", 4}, {"G", 4}};
    for (const auto& [step, octave] : others)
        seven += note("<chord/>" + pitch(step, octave), 4);
    Conv_musicxml_reader crowded;
    Score_document crowded_document;
    ASSERT_TRUE(readText(crowded, partwise(scorePart("P1", "Gtr"), part("P1", {seven})), crowded_document));
    const std::vector<Core_packet> chords = ofType(crowded_document.partsVector()[0].packetList(), PACKET_NOTES);
    ASSERT_EQ(chords.size(), 1u);
    // No note is dropped to make the chord fit.
    EXPECT_EQ(pitchesOf(chords[0]).size(), 7u);
    // One warning for the whole chord, and it counts all seven notes rather than only the one left
    // over.
    ASSERT_EQ(crowded.warnings().size(), 1u);
    EXPECT_EQ(toUtf8(crowded.warnings()[0]), "MusicXML: 7 tablature notes without a string are drawn as 0 on the top "
                                             "line: their chords leave no string free");
}

// A clef sign alone decides the kind of staff: TAB gives a tablature control and percussion a drum
// set, with no other hint in either part.
TEST(ConvMusicXmlAssembly, TabAndPercussionStaves)
{
    Conv_musicxml_reader reader;
    Score_document document;
    const std::string tab = "<attributes><clef><sign>TAB</sign></clef><staff-details><staff-lines>6</staff-lines>"
                            "</staff-details></attributes>";
    const std::string drums = "<attributes><clef><sign>percussion</sign></clef></attributes>";
    ASSERT_TRUE(readText(
        reader, partwise(scorePart("P1", "Gtr") + scorePart("P2", "Drums"), part("P1", {tab}) + part("P2", {drums})),
        document));
    const Core_packet_list& guitar = document.partsVector()[0].packetList();
    const std::vector<Core_packet> staves = ofType(guitar, PACKET_STAFF_CONTROL);
    ASSERT_EQ(staves.size(), 2u);  // a TAB-only part: a standard and a TAB control for staff 1
    EXPECT_EQ(enumCode(staves[1], PROP_STAFF_TYPE), ENUM_STAFF_TYPE_TABLATURE);
    std::vector<std::uint16_t> tuning;
    // The file writes six staff lines but no tuning, so the six values read here are supplied by
    // the import.
    staves[1].getUInt16Vector(PROP_TAB_TUNING, tuning);
    EXPECT_EQ(tuning.size(), 6u);  // the standard guitar tuning
    // No standard clef: the part's TAB clef, and the one its first measure wrote.
    const std::vector<Core_packet> guitar_clefs = ofType(guitar, PACKET_CLEF);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(guitar_clefs.empty());
    for (const Core_packet& clef : guitar_clefs)
        EXPECT_EQ(enumCode(clef, PROP_CLEF_TYPE), ENUM_CLEF_TYPE_TAB);

    const Core_packet_list& kit = document.partsVector()[1].packetList();
    const std::vector<Core_packet> kit_staves = ofType(kit, PACKET_STAFF_CONTROL);
    ASSERT_EQ(kit_staves.size(), 1u);
    EXPECT_EQ(enumCode(kit_staves[0], PROP_STAFF_TYPE), ENUM_STAFF_TYPE_DRUM_SET);
    EXPECT_EQ(enumCode(ofType(kit, PACKET_CLEF)[0], PROP_CLEF_TYPE), ENUM_CLEF_TYPE_PERCUSSION);
}

// The part list decides which parts exist. P1 is declared but has no measures and still becomes a
// part, while P9 has a measure but no declaration and makes none.
TEST(ConvMusicXmlAssembly, DeclaredPartWithoutMeasuresAndUndeclaredPart)
{
    Conv_musicxml_reader reader;
    Score_document document;
    ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "A"), part("P9", {""})), document));
    ASSERT_EQ(document.partCount(), 1u);
    const Core_packet_list& list = document.partsVector()[0].packetList();
    // A part without measures still gets what makes it complete: one part control, one staff
    // control, a starting clef and an instrument.
    EXPECT_EQ(ofType(list, PACKET_PART_CONTROL).size(), 1u);
    EXPECT_EQ(ofType(list, PACKET_STAFF_CONTROL).size(), 1u);
    EXPECT_EQ(ofType(list, PACKET_CLEF).size(), 1u);
    EXPECT_TRUE(ofType(list, PACKET_MARKER_POINT).empty());
    // Its instrument is in the header and the part uses it.
    EXPECT_EQ(ofType(document.headerPackets(), PACKET_INSTRUMENT).size(), 1u);
    EXPECT_EQ(ofType(list, PACKET_USE_INSTRUMENT).size(), 1u);
}

}  // namespace

namespace {

// Declared parts without measures get no records from another part's key
// and time changes, so the assembly's work follows what the file holds.
TEST(ConvMusicXmlAssembly, ChangesInOnePartMakeNoRecordsInTheOthers)
{
    // The two signature sets differ in both key and time, so when they alternate every measure
    // brings a change of each.
    const std::string change = "<attributes><key><fifths>1</fifths></key><time><beats>3</beats>"
                               "<beat-type>4</beat-type></time></attributes>";
    const std::string other = "<attributes><key><fifths>2</fifths></key><time><beats>2</beats>"
                              "<beat-type>4</beat-type></time></attributes>";
    std::string list;
    for (int i = 1; i <= 3; ++i)
        list += scorePart("P" + std::to_string(i), "A");
    Conv_musicxml_reader reader;
    Score_document document;
    // Three parts are declared, but only P1 has measures: four of them, each with a new key and
    // time.
    ASSERT_TRUE(readText(reader, partwise(list, part("P1", {change, other, change, other})), document));
    // Subscripting creates a missing entry, so this holds both for a part with no record and for
    // one whose record has no measures.
    EXPECT_TRUE(reader.m_parts[u"P2"].m_measures.empty());
    EXPECT_TRUE(reader.m_parts[u"P3"].m_measures.empty());
    // The parts without measures don't hold the changes back: all four reach the metapart,
    // although only P1 wrote them.
    EXPECT_EQ(ofType(document.metapart().packetList(), PACKET_KEY_SIGNATURE).size(), 4u);
    EXPECT_EQ(ofType(document.metapart().packetList(), PACKET_TIME_SIGNATURE).size(), 4u);
    EXPECT_TRUE(ofType(document.partsVector()[1].packetList(), PACKET_MARKER_POINT).empty());
}

}  // namespace

namespace {

// The fewest measures of the file's multi-measure rests becomes the least run
// a layout folds: in the part layout, and in the full score of one part.
TEST(ConvMusicXmlAssembly, MultipleRestsSetTheLayoutsThatFoldThem)
{
    const std::string rest = "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note>";
    // Returns the text of one whole measure: the mark that starts a multi-measure rest of the
    // given length, followed by that measure's own rest.
    auto folded = [&](std::uint32_t measures) {
        return "<attributes><measure-style><multiple-rest>" + std::to_string(measures) +
               "</multiple-rest></measure-style></attributes>" + rest;
    };
    const std::string opening =
        "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
    // Five measures in two runs: the mark of 3 covers measures 1 to 3 and the mark of 2 covers
    // measures 4 and 5. The smaller, 2, is the minimum expected.
    const std::vector<std::string> measures = {opening + folded(3), rest, rest, folded(2), rest};
    struct Row {
        const char* what;
        std::string file;
        std::vector<std::uint32_t> minimums;  // of the full, parts and other layouts; 0 for none
    };
    // With two parts the full score gets no minimum, while the part layout still folds from 2.
    // Plain rests in consecutive measures set no minimum without a mark in the file.
    const Row rows[] = {
        {"one part", partwise(scorePart("P1", "Flute"), part("P1", measures)), {2, 2, 0}},
        {"two parts",
         partwise(scorePart("P1", "Flute") + scorePart("P2", "Oboe"), part("P1", measures) + part("P2", measures)),
         {0, 2, 0}},
        {"no multi-measure rest", partwise(scorePart("P1", "Flute"), part("P1", {opening + rest, rest})), {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        Score_document document;
        ASSERT_TRUE(readText(reader, row.file, document));
        std::vector<std::uint32_t> minimums;
        for (const Core_packet& layout : ofType(document.headerPackets(), PACKET_LAYOUT_CONTROL)) {
            // Starts at 0 so that a layout without the property counts as "none" in the
            // comparison.
            std::uint32_t minimum = 0;
            layout.getUInt32(PROP_MIN_MULTIREST_MEASURES, minimum);
            minimums.push_back(minimum);
        }
        // Comparing the whole list also fixes the number of layouts at three and their order.
        EXPECT_EQ(minimums, row.minimums);
    }
}

}  // namespace
