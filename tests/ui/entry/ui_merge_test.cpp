/*
 * Tests appending one score to another with mergeScores, together with checkMerge, joinMarker and
 * endsWithAttacca. mergeFixture builds small scores from rows of part names and instrument
 * references, and the tests merge a source into a target and read the result back as packet lists
 * from a chosen marker on. With the default markers 1 to 3 the target gets a join measure 1000,
 * and the source's measure 1 lands at 1001, which is why those numbers recur. mergeScores edits
 * the target in place and also takes object numbers out of the source, so a fresh pair is built
 * for each merge and whatever is compared later is copied or read beforehand. Packet pointers are
 * collected after the merge because they point into the target's own lists.
 */
#include "ui/entry/ui_merge.h"

#include "core/core_packet_read.h"
#include "score/check/score_document_check.h"
#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace edit_test;

// Shows up both in the refusal messages and as the text of the rehearsal mark on the first
// appended measure.
constexpr const char16_t* kMergeSourceName = u"Second";

// Every fixture's instrument table; 10003 shares its name with 10001.
struct Merge_instrument_row {
    std::uint32_t ref;
    const char16_t* name;
};
const Merge_instrument_row kMergeInstruments[] = {
    {10001, u"Flute"}, {10002, u"Oboe"}, {10003, u"Flute"}, {10004, u"Horn"}, {10005, u"Piccolo"}};

// Builds a "Use instrument" packet whose reference list holds a single entry. It serves as a
// part's set-up as well as a change inside a measure.
Core_packet mergeUse(std::uint32_t ref)
{
    Core_packet packet(PACKET_USE_INSTRUMENT);
    packet.setUInt32Vector(PROP_TRACK_REFS, {ref});
    return packet;
}

// A part: its name, the instrument it starts with and, when not 0, the one
// it changes to in its second measure; its first note; when not 0, the
// instrument its first measure names at its start.
struct Merge_part_row {
    const char16_t* name;
    std::uint32_t ref;
    std::uint32_t second_ref = 0;
    const char16_t* pitch = u"C4";
    std::uint32_t opening_ref = 0;
};

// A score of those parts over measures with the given markers (at least
// two); the metapart's measures get the packets of extra, by index.
std::unique_ptr<Score_model> mergeFixture(const std::vector<Merge_part_row>& parts,
                                          const std::vector<std::uint32_t>& markers = {1, 2, 3},
                                          const std::vector<std::vector<Core_packet>>& extra = {})
{
    // The steps depend on their order: instruments go in the header, then the metapart's measures,
    // then the parts, and the markers are only rewritten once the builder has finished with its
    // own numbering.
    Score_packets_builder builder(nullptr);
    for (const Merge_instrument_row& row : kMergeInstruments) {
        Core_packet instrument(PACKET_INSTRUMENT);
        instrument.setUInt32(PROP_TRACK_REFERENCE, row.ref);
        // The same instrument ID goes to each row, so only the reference and the name tell the
        // fixture's instruments apart.
        instrument.setUInt32(PROP_INSTRUMENT_ID, 2100);
        instrument.setString(PROP_TRACK_NAME, row.name);
        builder.m_document.headerPackets().pushBack(instrument);
    }
    // The markers fix the number of measures; extra may be shorter, and measures beyond its end
    // get no additional packets.
    for (std::size_t m = 0; m < markers.size(); ++m)
        builder.measure(m < extra.size() ? extra[m] : std::vector<Core_packet>{});
    for (const Merge_part_row& part : parts) {
        // A part is given two measures of content: the row's pitch in the first and E4 in the
        // second. A score with three markers therefore has nothing of the part's own for the
        // third.
        std::vector<std::vector<Core_packet>> measures = {{chord(1, 1, {part.pitch})}, {}};
        if (part.opening_ref != 0)
            measures[0].insert(measures[0].begin(), mergeUse(part.opening_ref));
        // The change goes in before the E4 chord, so that note is already played by the second
        // instrument. In the same way the opening instrument above is put in front of the first
        // chord.
        if (part.second_ref != 0)
            measures[1].push_back(mergeUse(part.second_ref));
        measures[1].push_back(chord(1, 1, {u"E4"}));
        builder.addPart(part.name, measures, 1, {mergeUse(part.ref)});
    }
    builder.finish();
    // The builder numbers measures from 1; each list takes the markers asked for.
    Score_document& document = builder.m_document;
    // Uses the builder's marker as a 1-based index into the wanted markers: with {998, 999, 1000},
    // marker 3 reads entry 2 and becomes 1000. The list must still carry the builder's numbers, so
    // this can run only once per list.
    auto renumber = [&markers](Core_packet_list& list) {
        for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            std::uint32_t marker = 0;
            if (node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.getUInt32(PROP_MARKER, marker) == 0)
                node->m_packet.setUInt32(PROP_MARKER, markers[marker - 1]);
        }
    };
    // The metapart and the parts go through the same table, so a measure keeps one marker across
    // the score. This comes before the repair, which then works on the final numbers.
    renumber(document.metapart().packetList());
    for (Score_part& part : document.partsVector())
        renumber(part.packetList());
    repairQuietly(document, false);
    // Only the document portion of the model is assigned; the rest of the Score_model stays as its
    // default constructor left it.
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = document;
    return model;
}

// Lists the markers in packet order without sorting or removing duplicates, so a misplaced or
// repeated measure shows up in a comparison. The getter returns 0 on success.
std::vector<std::uint32_t> mergeMarkersOf(const Score_part& part)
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

// The packets of a part from the "Marker point" of the marker on, through
// the end of the list.
std::vector<const Core_packet*> mergePacketsFrom(const Score_part& part, std::uint32_t marker)
{
    // The pointers refer to packets inside the part's list, so the score must outlive them and the
    // list must not be edited while they are in use. The result is empty when the marker isn't
    // found.
    std::vector<const Core_packet*> out;
    bool started = false;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        std::uint32_t at = 0;
        // Once set, the flag stays set, so the matching "Marker point" is element 0 and later
        // measures are included too.
        started = started || (node->m_packet.type() == PACKET_MARKER_POINT &&
                              node->m_packet.getUInt32(PROP_MARKER, at) == 0 && at == marker);
        if (started)
            out.push_back(&node->m_packet);
    }
    return out;
}

// Stops at count or at the end of the packets, whichever comes first. A list that is too short
// gives a shorter result, so an ASSERT_EQ on it fails before the test goes on to index into the
// packets.
std::vector<std::int32_t> mergeTypesOf(const std::vector<const Core_packet*>& packets, std::size_t count)
{
    std::vector<std::int32_t> types;
    for (std::size_t i = 0; i < packets.size() && i < count; ++i)
        types.push_back(packets[i]->type());
    return types;
}

// Ignores the getter's status and starts from 0, so a result of 0 doesn't prove that the packet
// has the property. Where that matters, a test asks hasProperty as well.
std::uint32_t mergeUInt(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t value = 0;
    packet.getUInt32(property, value);
    return value;
}

// As with mergeUInt, the status is dropped and the value starts at 0.
std::uint16_t mergeCode(const Core_packet& packet, std::int32_t property)
{
    std::uint16_t code = 0;
    packet.getEnumCode(property, code);
    return code;
}

ustring mergeText(const Core_packet& packet, std::int32_t property)
{
    ustring text;
    packet.getString(property, text);
    return text;
}

// Returns the first part with the name, by reference into the document. If there is none, the
// failure is recorded without stopping the test and the first part stands in, so the document must
// have at least one part.
Score_part& mergePartNamed(Score_document& document, const ustring& name)
{
    for (Score_part& part : document.partsVector())
        if (part.partName() == name)
            return part;
    ADD_FAILURE() << "no part of that name";
    return document.partsVector().front();
}

std::size_t mergeCount(const std::vector<const Core_packet*>& packets, std::int32_t type)
{
    std::size_t count = 0;
    for (const Core_packet* packet : packets)
        count += packet->type() == type ? 1 : 0;
    return count;
}

// Copies each code unit into one char without encoding it. That is enough for the ASCII names and
// messages compared here.
std::string mergeUtf8(const ustring& text)
{
    return std::string(text.begin(), text.end());
}

}  // namespace

// The join measure takes the next multiple of 1000 strictly above the target's last marker, and a
// source marker is added to it. A last marker of 7 gives 1000, but a last marker of 1000 gives
// 2000. Source markers 3 and 4 become 1003 and 1004, so a gap at the source's start is kept.
TEST(UIMerge, SourceMeasuresFollowTheJoinMarkerAboveTheTargetsLast)
{
    struct Case {
        std::vector<std::uint32_t> target;
        std::vector<std::uint32_t> source;
        std::uint32_t join;
        std::vector<std::uint32_t> appended;
    };
    const Case cases[] = {
        {{5, 6, 7}, {1, 2}, 1000, {1000, 1001, 1002}},
        {{998, 999, 1000}, {1, 2}, 2000, {2000, 2001, 2002}},
        {{10, 11, 12}, {3, 4}, 1000, {1000, 1003, 1004}},
    };
    for (const Case& c : cases) {
        // The sum tells the cases apart where the join marker alone would not: it gives 1007, 3000
        // and 1012, while two of the cases join at 1000.
        SCOPED_TRACE(c.join + c.target.back());
        auto target = mergeFixture({{u"Flute", 10001}}, c.target);
        auto source = mergeFixture({{u"Flute", 10001}}, c.source);
        EXPECT_EQ(joinMarker(*target), c.join);
        ustring message;
        ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message)) << mergeUtf8(message);
        EXPECT_TRUE(message.empty());
        // The target's own markers stay in front unchanged; the join measure and the shifted
        // source measures follow, in the metapart and in the part alike.
        std::vector<std::uint32_t> expected = c.target;
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(mergeMarkersOf(target->metapart()), expected);
        EXPECT_EQ(mergeMarkersOf(*target->partAt(0)), expected);
    }
    EXPECT_EQ(joinMarker(Score_document()), 1000u) << "a metapart without markers";
}

TEST(UIMerge, PartsPairByNameAndInstrumentsMapByName)
{
    // The target's Horn has no partner; the source lists its parts the other way round.
    auto target = mergeFixture({{u"Flute", 10001}, {u"Oboe", 10002}, {u"Horn", 10004}});
    // The pitches differ from each other and from the target's default C4, so notes that ended up
    // in the wrong part would be noticed.
    auto source = mergeFixture({{u"Oboe", 10002, 0, u"D4"}, {u"Flute", 10003, 0, u"G4"}});
    // The source's Flute plays instrument 10003, named "Flute" as the target's 10001 is.
    const Core_packet_list horn = mergePartNamed(*target, u"Horn").packetList();
    ustring message;
    // With each source part and instrument matched, the check succeeds and leaves the message
    // empty.
    ASSERT_TRUE(checkMerge(*target, *source, kMergeSourceName, message));
    EXPECT_TRUE(message.empty());
    ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message)) << mergeUtf8(message);

    struct Case {
        const char16_t* part;
        std::uint32_t ref;
        const char16_t* pitch;
    };
    const Case cases[] = {{u"Flute", 10001, u"G4"}, {u"Oboe", 10002, u"D4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(mergeUtf8(c.part));
        // Starts at 1001, the source's first measure, to skip the join measure 1000 and the
        // packets the merge puts there itself.
        const std::vector<const Core_packet*> appended = mergePacketsFrom(mergePartNamed(*target, c.part), 1001);
        ASSERT_FALSE(appended.empty());
        // The source's opening instrument, then its first note.
        ASSERT_EQ(mergeTypesOf(appended, 3),
                  (std::vector<std::int32_t>{PACKET_MARKER_POINT, PACKET_USE_INSTRUMENT, PACKET_NOTES}));
        std::vector<std::uint32_t> refs;
        appended[1]->getUInt32Vector(PROP_TRACK_REFS, refs);
        EXPECT_EQ(refs, std::vector<std::uint32_t>{c.ref});
        EXPECT_EQ(pitchesOf(*appended[2]), codesOf({c.pitch}));
    }
    EXPECT_TRUE(mergePartNamed(*target, u"Horn").packetList() == horn) << "a part without partner gets nothing";
}

// Separates two kinds of failure. Unmatched parts or instruments let checkMerge return true but
// still fill the message, while ambiguous names make it return false. mergeScores refuses both
// with the same text.
TEST(UIMerge, ChecksThatFailChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<Merge_part_row> target;
        std::vector<Merge_part_row> source;
        // What checkMerge is expected to return; mergeScores is expected to return false whatever
        // this says.
        bool names_pass;
        const char* message;
    };
    // In the second case the Flute part is reported with both its instruments, although "Flute"
    // itself has a match and only "Piccolo" is lacking. In the last case 10001 and 10003 are
    // different references, but mapping goes by name, so two called "Flute" in one part are
    // ambiguous.
    const Case cases[] = {
        {"a source part no target part is named like",
         {{u"Flute", 10001}},
         {{u"Flute", 10001}, {u"Horn", 10004}},
         true,
         "Parts in \"Second\" could not be matched:\n\nHorn part with: \"Horn\"\n\n"},
        {"a source instrument the named target part lacks",
         {{u"Flute", 10001}, {u"Oboe", 10002}},
         {{u"Flute", 10001, 10005}, {u"Oboe", 10004}},
         true,
         "Parts in \"Second\" could not be matched:\n\nFlute part with: \"Flute\", \"Piccolo\"\n\n"
         "Oboe part with: \"Horn\"\n\n"},
        {"two target parts of one name",
         {{u"Flute", 10001}, {u"Flute", 10002}},
         {{u"Flute", 10001}},
         false,
         "More than part is named \"Flute\"."},
        {"two source parts of one name",
         {{u"Flute", 10001}},
         {{u"Oboe", 10002}, {u"Oboe", 10002}},
         false,
         "More than part is named \"Oboe\"."},
        {"two instruments of one name in a part",
         {{u"Flute", 10001}},
         {{u"Flute", 10001, 10003}},
         false,
         "More than one instrument in \"Flute\" is named \"Flute\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = mergeFixture(c.target);
        auto source = mergeFixture(c.source);
        // A copy of the document taken before either call, so the comparison at the end covers
        // checkMerge as well as mergeScores.
        const Score_document before = *target;
        ustring message;
        EXPECT_EQ(checkMerge(*target, *source, kMergeSourceName, message), c.names_pass);
        EXPECT_EQ(mergeUtf8(message), c.message);
        // Emptied so that the next comparison sees text written by mergeScores and not what
        // checkMerge left behind.
        message.clear();
        EXPECT_FALSE(mergeScores(*target, *source, kMergeSourceName, message));
        EXPECT_EQ(mergeUtf8(message), c.message);
        EXPECT_TRUE(delta_test::documentsEqual(before, *target)) << describeDifference(before, *target);
    }
}

TEST(UIMerge, AMarkerThatCannotBeRenumberedIsRefused)
{
    auto target = mergeFixture({{u"Flute", 10001}});
    // The target joins at 1000, and 0xFFFFFF00 + 1000 no longer fits in 32 bits: it would wrap
    // round to 744, below the target's join marker.
    auto source = mergeFixture({{u"Flute", 10001}}, {1, 0xFFFFFF00u});
    const Score_document before = *target;
    ustring message;
    EXPECT_FALSE(mergeScores(*target, *source, kMergeSourceName, message));
    EXPECT_EQ(mergeUtf8(message), "The measures of \"Second\" cannot be numbered after the measures of this score.");
    EXPECT_TRUE(delta_test::documentsEqual(before, *target));
}

TEST(UIMerge, TheJoinMeasureResetsPlaybackAndNamesTheSource)
{
    auto target = mergeFixture({{u"Flute", 10001}});
    auto source = mergeFixture({{u"Flute", 10001}});
    ustring message;
    ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));

    // Elements 0 to 5 are the join measure and 6 to 8 open the source's first measure, 1001. The
    // indexes used below rely on this layout, which the type comparison establishes first.
    const std::vector<const Core_packet*> meta = mergePacketsFrom(target->metapart(), 1000);
    ASSERT_EQ(mergeTypesOf(meta, 9),
              (std::vector<std::int32_t>{PACKET_MARKER_POINT, PACKET_SECTION_BREAK, PACKET_TEXT, PACKET_SWING,
                                         PACKET_ADJUST_PITCH, PACKET_ADJUST_VOLUME, PACKET_MARKER_POINT,
                                         PACKET_SECTION_BREAK, PACKET_REHEARSAL}));
    EXPECT_EQ(mergeUInt(*meta[0], PROP_NUMBERING_START), 0u);
    // Needed beside the comparison with 0, which a missing property would pass as well.
    EXPECT_TRUE(meta[0]->hasProperty(PROP_NUMBERING_START));
    EXPECT_EQ(mergeCode(*meta[0], PROP_SHOW_MEASURE_NUM), ENUM_SHOW_MEASURE_NUM_FORCE_OFF);
    EXPECT_EQ(mergeText(*meta[2], PROP_SCORE_TEXT), u"(JOIN)");
    EXPECT_EQ(mergeCode(*meta[3], PROP_SWING_DIVISION), ENUM_SWING_DIVISION_SWING_NONE);
    EXPECT_EQ(mergeText(*meta[4], PROP_SCORE_TEXT), u"end transpose");
    EXPECT_EQ(mergeText(*meta[5], PROP_SCORE_TEXT), u"default vol.");
    // The three packets that reset swing, pitch and volume are hidden, unlike the "(JOIN)" text,
    // which is not part of this check.
    for (const Core_packet* hidden : {meta[3], meta[4], meta[5]})
        EXPECT_EQ(readPacketBool(*hidden, PROP_HIDDEN), true);
    EXPECT_EQ(mergeUInt(*meta[6], PROP_MARKER), 1001u);
    // Measure numbers are forced off at the join measure and on again at the first source measure.
    EXPECT_EQ(mergeCode(*meta[6], PROP_SHOW_MEASURE_NUM), ENUM_SHOW_MEASURE_NUM_FORCE_ON);
    EXPECT_EQ(mergeText(*meta[8], PROP_SCORE_TEXT), kMergeSourceName);
    EXPECT_EQ(readPacketInt(*meta[8], PROP_REHEARSAL_LEVEL), 1);
    EXPECT_EQ(mergeCode(*meta[8], PROP_TEXT_BORDER), ENUM_TEXT_BORDER_NONE);
    EXPECT_EQ(mergeCount(meta, PACKET_END_MARKER), 0u) << "the caller's repair ends the metapart again";

    // A part's join measure holds its own resets, the "norm" expression and an mf dynamic,
    // directly followed by the marker of the source's first measure.
    const std::vector<const Core_packet*> part = mergePacketsFrom(*target->partAt(0), 1000);
    ASSERT_EQ(mergeTypesOf(part, 4),
              (std::vector<std::int32_t>{PACKET_MARKER_POINT, PACKET_EXPRESSION, PACKET_DYNAMIC, PACKET_MARKER_POINT}));
    EXPECT_EQ(mergeText(*part[1], PROP_EXPRESSION_IDENT), u"norm");
    EXPECT_EQ(mergeCode(*part[2], PROP_DYNAMIC), ENUM_DYNAMIC_MF);
    EXPECT_EQ(mergeUInt(*part[3], PROP_MARKER), 1001u);
}

// An "atta" expression counts only in the target's last measure. There the join measure gains a
// pair of flow packets, a cut start followed by a cut end; without it there are none.
TEST(UIMerge, AnAttaccaAtTheTargetsEndCutsTheJoin)
{
    Core_packet atta(PACKET_EXPRESSION);
    atta.setUInt32(PROP_SPECIFIC_COUNT, 0);
    atta.setUInt32(PROP_SPECIFIC_DIVIS, 1);
    atta.setString(PROP_EXPRESSION_IDENT, u"atta");
    struct Case {
        std::size_t measure;  // of atta, from 0
        std::size_t flows;
    };
    // Measures count from 0 in a score of three, so 2 is the last and 1 is too early. A measure of
    // 3 lies beyond extra, so that score has no "atta" at all.
    const Case cases[] = {{2, 2}, {1, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        std::vector<std::vector<Core_packet>> extra(3);
        if (c.measure < extra.size())
            extra[c.measure].push_back(atta);
        auto target = mergeFixture({{u"Flute", 10001}}, {1, 2, 3}, extra);
        auto source = mergeFixture({{u"Flute", 10001}});
        // Has to be asked before the merge, while the target still ends with its own last measure.
        EXPECT_EQ(endsWithAttacca(*target), c.flows != 0);
        ustring message;
        ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));
        std::vector<const Core_packet*> join = mergePacketsFrom(target->metapart(), 1000);
        // Eight packets are the six usual ones of the join measure plus the two flow packets.
        // Without an attacca the last two are instead the start of measure 1001, which holds no
        // flow packet there.
        join.resize(8);
        ASSERT_EQ(mergeCount(join, PACKET_FLOW), c.flows);
        if (c.flows != 0) {
            EXPECT_EQ(mergeCode(*join[6], PROP_FLOW_DIRECTION), ENUM_FLOW_DIRECTION_CUT_START);
            EXPECT_EQ(mergeCode(*join[7], PROP_FLOW_DIRECTION), ENUM_FLOW_DIRECTION_CUT_END);
            EXPECT_EQ(mergeUInt(*join[7], PROP_SPECIFIC_COUNT), 0xFFFFFFFEu);
        }
    }
}

// The source gets a 6/8 signature ahead of its first marker. With no signature in the first
// measure it is carried into measure 1001; if that measure has its own 3/4, the 3/4 stays and the
// 6/8 is dropped. Either way exactly one signature arrives.
TEST(UIMerge, ASignatureBeforeTheFirstMeasureFollowsItUnlessItHasItsOwn)
{
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {3});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        std::vector<std::vector<Core_packet>> extra(3);
        if (own)
            extra[0].push_back(meter);
        auto source = mergeFixture({{u"Flute", 10001}}, {1, 2, 3}, extra);
        Core_packet_list& meta = source->metapart().packetList();
        Core_packet before_first = meter;
        before_first.setUInt32Vector(PROP_METER_COUNTS, {6});
        before_first.setUInt32Vector(PROP_METER_DIVISORS, {8});
        // Inserted after the fixture's repair has run, so the signature still stands before the
        // first marker when the merge sees it. The list is edited directly, hence the rebuild of
        // the marker cache that follows.
        meta.insertBefore(meta.firstNode(), before_first);
        source->metapart().rebuildMarkerCache();
        auto target = mergeFixture({{u"Flute", 10001}});
        ustring message;
        ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));
        const std::vector<const Core_packet*> first = mergePacketsFrom(target->metapart(), 1001);
        // Guards the access to element 3, which comes after the marker, the section break and the
        // rehearsal mark.
        ASSERT_GE(first.size(), 4u);
        ASSERT_EQ(mergeCount(first, PACKET_TIME_SIGNATURE), 1u);
        ASSERT_EQ(first[3]->type(), PACKET_TIME_SIGNATURE) << "right after the rehearsal mark";
        std::vector<std::uint32_t> counts;
        first[3]->getUInt32Vector(PROP_METER_COUNTS, counts);
        EXPECT_EQ(counts, std::vector<std::uint32_t>{own ? 3u : 6u});
    }
}

// The merge changes the source too: its header, metapart and part come out without object numbers.
// The appended packets carry none either, so they can't repeat a number already used in the
// target.
TEST(UIMerge, ObjectNumbersLeaveTheSourceAndItsCopies)
{
    auto target = mergeFixture({{u"Flute", 10001}});
    auto source = mergeFixture({{u"Flute", 10001}});
    const std::uint32_t target_note = mergeUInt(packetOf(*target->partAt(0), PACKET_NOTES), PROP_SCORE_OBJNUM);
    // Without a number to begin with, the last comparison of this test would hold trivially as 0
    // against 0.
    ASSERT_NE(target_note, 0u);
    ustring message;
    ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));
    auto numbered = [](const Core_packet_list& list) {
        std::size_t count = 0;
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
            count += node->m_packet.hasProperty(PROP_SCORE_OBJNUM) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(numbered(source->headerPackets()), 0u);
    EXPECT_EQ(numbered(source->metapart().packetList()), 0u);
    EXPECT_EQ(numbered(source->partAt(0)->packetList()), 0u);
    for (const Core_packet* packet : mergePacketsFrom(*target->partAt(0), 1000))
        EXPECT_FALSE(packet->hasProperty(PROP_SCORE_OBJNUM));
    EXPECT_EQ(mergeUInt(packetOf(*target->partAt(0), PACKET_NOTES), PROP_SCORE_OBJNUM), target_note)
        << "the target's own items keep theirs";
}

// The source names an instrument twice, in its set-up and again in the second measure, and neither
// reaches the target. Both of its notes do. Apart from the name, the fixture treats this part like
// any other.
TEST(UIMerge, ATempoPartKeepsItsNotesButNoInstrument)
{
    auto target = mergeFixture({{u"STempo", 10001}});
    auto source = mergeFixture({{u"STempo", 10001, 10001}});
    ustring message;
    ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));
    const std::vector<const Core_packet*> appended = mergePacketsFrom(*target->partAt(0), 1000);
    EXPECT_EQ(mergeCount(appended, PACKET_USE_INSTRUMENT), 0u);
    EXPECT_EQ(mergeCount(appended, PACKET_NOTES), 2u);
}

TEST(UIMerge, TheSourcePartsSetUpIsDroppedAndItsOpeningInstrumentTranslated)
{
    struct Case {
        const char* what;
        Merge_part_row source;
        // Collected in order and with repeats, so an instrument packet that should have been
        // dropped makes the list too long.
        std::vector<std::uint32_t> refs;  // of the appended "Use instrument" packets
    };
    // In the second case both references translate to 10001, so it is the single entry that shows
    // the replacement. The merge also goes through although 10001 and 10003 share a name: the
    // replaced set-up instrument doesn't count towards the ambiguity that is refused when the
    // second "Flute" comes in a later measure.
    const Case cases[] = {
        {"the set-up's instrument opens the first measure", {u"Flute", 10003}, {10001}},
        {"the first measure's own instrument replaces it", {u"Flute", 10001, 0, u"C4", 10003}, {10001}},
        {"a later change is translated as well", {u"Flute", 10003, 10005}, {10001, 10005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target part also plays 10005; otherwise the third case would be refused for an
        // unmatched "Piccolo".
        auto target = mergeFixture({{u"Flute", 10001, 10005}});
        auto source = mergeFixture({c.source});
        ustring message;
        ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message)) << mergeUtf8(message);
        const std::vector<const Core_packet*> appended = mergePacketsFrom(*target->partAt(0), 1000);
        // The part and staff controls of the source's set-up must not come along, since the
        // target's part has been set up already.
        EXPECT_EQ(mergeCount(appended, PACKET_PART_CONTROL), 0u);
        EXPECT_EQ(mergeCount(appended, PACKET_STAFF_CONTROL), 0u);
        std::vector<std::uint32_t> refs;
        for (const Core_packet* packet : appended) {
            std::vector<std::uint32_t> list;
            if (packet->type() == PACKET_USE_INSTRUMENT && packet->getUInt32Vector(PROP_TRACK_REFS, list) == 0)
                refs.insert(refs.end(), list.begin(), list.end());
        }
        EXPECT_EQ(refs, c.refs);
    }
}

// Appending after the part's "End marker" would leave one inside the part
// and a second at its end: the appended measures go before it instead.
TEST(UIMerge, AMergedPartEndsWithOneEndMarker)
{
    auto target = mergeFixture({{u"Flute", 10001}});
    auto source = mergeFixture({{u"Flute", 10001}});
    ustring message;
    ASSERT_TRUE(mergeScores(*target, *source, kMergeSourceName, message));
    const Core_packet_list& list = target->partAt(0)->packetList();
    std::size_t ends = 0;
    bool measure_after_end = false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        ends += node->m_packet.type() == PACKET_END_MARKER ? 1 : 0;
        // Stays true once a "Marker point" has been seen behind an "End marker", so it catches a
        // measure in the wrong place even if the number of end markers is right.
        measure_after_end = measure_after_end || (ends != 0 && node->m_packet.type() == PACKET_MARKER_POINT);
    }
    EXPECT_EQ(ends, 1u);
    EXPECT_FALSE(measure_after_end);

    // The caller's repair leaves a valid score: markers in order, the metapart ended.
    repairQuietly(*target, false);
    EXPECT_TRUE(validateMarkers(*target));
    // The join measure is 1000 and the source's three measures are 1001 to 1003, so 1003 is the
    // last one and the repaired metapart must end within it.
    EXPECT_EQ(mergeCount(mergePacketsFrom(target->metapart(), 1003), PACKET_END_MARKER), 1u);
}
