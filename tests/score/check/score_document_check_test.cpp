/*
 * Builds small score documents in memory, runs the marker validation or the document check over
 * them, and compares the log lines, the user messages and the packets the call left behind.
 * documentWith lays out the marker packets, and the tests then place other packets among them,
 * because a packet's place in its list decides which measure it belongs to. checkDocument changes
 * the document it is given, so a comparison of its two modes needs a new document for each. A log
 * capture has to be constructed before the call whose lines it is to hold.
 */
#include "score/check/score_document_check.h"

#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "tests/score/score_log_capture.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    // The property is left out rather than stored as 0, because the log lines expected for such a
    // packet are about a missing property.
    if (marker != 0)
        packet.setUInt32(PROP_MARKER, marker);
    return packet;
}

// Markers of the metapart (an "End marker" where kEnd stands) and of parts;
// marker 0 is a "Marker point" without its "Marker".
constexpr std::uint32_t kEnd = 0xFFFFFFFFu;

// Each inner vector of parts becomes one part, in order, so {{1, 3}} is a single part with two
// markers. Only the metapart's list translates kEnd; in a part's list it would become an ordinary
// marker point with that huge number.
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
        // Kept apart from the lines because a logged line does not always mean failure: the fourth
        // case logs two lines and is still valid.
        bool valid;
        std::vector<std::u16string> lines;
    };
    // In the second case the 3 behind the end marker is not accepted as a marker of the score, so
    // the part's own 3 is reported too. In the fourth, the unnumbered packet does not disturb the
    // sequence, and 2 is still in order after 1. In the last, both of the part's numbers exist in
    // the metapart and only their order is wrong.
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
        // Constructed anew for each case, so that lines of an earlier case cannot count towards a
        // later one.
        Score_log_capture log;
        EXPECT_EQ(validateMarkers(document), c.valid);
        // The whole vectors are compared, so a missing, additional or reordered line fails the
        // case.
        EXPECT_EQ(log.texts(), c.lines);
    }
}

TEST(DocumentCheck, IncorrectMarkersGiveOneMessageAndTheCheckGoesOn)
{
    // The second 1 does not rise above the first, which is enough to make the marker sequence
    // invalid.
    Score_document document = documentWith({1, 1, kEnd}, {});
    std::vector<ustring> messages;
    checkDocument(document, true, messages);
    // Has to stop the test on a wrong count, since the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kIncorrectMarkersMessage);
}

TEST(DocumentCheck, QuickModeKeepsItemNumbersAndFullModeNumbersHeaderFirst)
{
    for (const bool quick : {true, false}) {
        Score_document document = documentWith({1, kEnd}, {{1}});
        Core_packet text(PACKET_PAGE_TEXT);
        // 40 and 41 lie well above what a fresh count reaches in so small a document, so a kept
        // number can be told from a newly given one.
        text.setUInt32(PROP_SCORE_OBJNUM, 40);
        document.headerPackets().pushBack(text);
        Core_packet tempo(PACKET_TEMPO);
        tempo.setUInt32(PROP_SCORE_OBJNUM, 41);
        document.partAt(0)->packetList().pushBack(tempo);
        std::vector<ustring> messages;
        checkDocument(document, quick, messages);
        // 0 stands for "no number found", and the loops below overwrite it only from a packet of
        // the wanted type.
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
            // Only the order is checked, not an exact number, so other packets may be numbered
            // between the two. The bound of 40 below shows that the old 41 was replaced.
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
    // Gives 0 when no packet of the type has a number.
    auto objnum = [&](std::int32_t type) {
        std::uint32_t value = 0;
        for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next)
            if (node->m_packet.type() == type)
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, value);
        return value;
    };
    const std::uint32_t meter = objnum(PACKET_TIME_SIGNATURE);
    // Without this, a time signature left unnumbered would give 0 and pass the first comparison
    // below. The other two need no such test, because a 0 there fails its own comparison.
    ASSERT_NE(meter, 0u);
    EXPECT_LT(meter, objnum(PACKET_KEY_SIGNATURE));
    EXPECT_LT(objnum(PACKET_KEY_SIGNATURE), objnum(PACKET_TEMPO));
}

TEST(DocumentCheck, DocumentWithoutCreationTimeGetsTheTimeOfTheCheck)
{
    Score_document document = documentWith({1, kEnd}, {});
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    // Taken before the check, so the stamp must lie between this second and the one read
    // afterwards, even if the clock ticks in between.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    std::vector<ustring> messages;
    checkDocument(document, true, messages);
    std::uint32_t created = 0;
    ASSERT_EQ(document.headerPackets().packetAt(0).getUInt32(PROP_FILE_CREATION, created), kPacketOk);
    EXPECT_GE(created, before);
    EXPECT_LE(created, static_cast<std::uint32_t>(std::time(nullptr)));

    Core_packet& packet = document.headerPackets().packetAt(0);
    // The second half calls the stamping directly on a packet that already has a time: 12345 must
    // stay, or each check would move a document's creation time.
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
    // The count stays at 1 because only the property goes, so the other header packets would keep
    // their indexes.
    ASSERT_EQ(document.headerPackets().count(), 1u);
    EXPECT_FALSE(document.headerPackets().packetAt(0).hasProperty(PROP_PICKLE_VERSION));
}

}  // namespace

namespace {

// The length is the fraction count / divis of a whole note, so (1, 4) is a quarter. The pitch is
// fixed, as the test using this looks only at positions and lengths.
Core_packet checkNote(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt16Vector(PROP_PITCHES, {6000});
    return packet;
}

// Makes a start, at the offset count / divis within its measure. A stop is made from it by
// overwriting PROP_START_OR_END afterwards.
Core_packet checkRegion(std::int32_t type, std::uint16_t id, std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet(type);
    packet.setFromText(PROP_START_OR_END, u"strt");
    packet.setUInt16(PROP_REGION_ID, id);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    return packet;
}

// Whether a region runs from (start marker, start offset) to (end marker,
// end offset), offsets compared as fractions.
bool regionRuns(const TRegion_pair& pair, std::uint32_t start_marker, double start, std::uint32_t end_marker,
                double end)
{
    // As fractions, 2/4 and 1/2 are the same place. Comparing doubles with == works here because
    // the expected offsets, 0 and 0.5, are exact in binary.
    const auto offset = [](const Score_pos& p) { return double(p.m_count) / double(p.m_divis); };
    return pair.m_start_pos.m_marker == start_marker && offset(pair.m_start_pos) == start &&
           pair.m_end_pos.m_marker == end_marker && offset(pair.m_end_pos) == end;
}

}  // namespace

// Two parts of 4/4 as an import leaves them: the flute's slur has lost its
// stop and its trill's wavy line never ends; the oboe has a slur stop
// without its start.
TEST(DocumentCheck, ImportedScoreKeepsOpenSlurAndTrillAndTellsEachLineOnce)
{
    Score_document document = documentWith({1, 2, kEnd}, {});
    Core_packet meter(PACKET_TIME_SIGNATURE);
    document.metapart().packetList().insertBefore(document.metapart().packetList().firstNode()->m_next, meter);
    document.addPart(0);
    document.addPart(0);
    // Both parts are added before the references are taken, so no reference has to outlive a later
    // addPart.
    Score_part& flute = *document.partAt(0);
    Score_part& oboe = *document.partAt(1);
    // Measure 1 has quarters at 0, 1/4, 1/2 and 3/4, with the trill's start just ahead of the note
    // at 1/2 it belongs to. Measure 2 has halves at 0 and 1/2, so the part's last note begins at
    // 1/2 of measure 2.
    for (const Core_packet& packet : {markerPoint(1), checkRegion(PACKET_SLUR, 7, 0, 1), checkNote(1, 4),
                                      checkNote(1, 4), checkRegion(PACKET_TRILL, 3, 1, 2), checkNote(1, 4),
                                      checkNote(1, 4), markerPoint(2), checkNote(1, 2), checkNote(1, 2)})
        flute.packetList().pushBack(packet);
    Core_packet stray = checkRegion(PACKET_SLUR, 9, 1, 2);
    stray.setFromText(PROP_START_OR_END, u"end");
    for (const Core_packet& packet : {markerPoint(1), checkNote(1, 1), stray, markerPoint(2), checkNote(1, 1)})
        oboe.packetList().pushBack(packet);

    std::vector<ustring> messages;
    // The result is 1 although three messages are told, so it is not the number of messages.
    EXPECT_EQ(checkDocument(document, false, messages), 1u);
    // The order matters: slurs come before trills within the flute, and the flute before the oboe.
    // The part numbers are taken from partId() rather than written out.
    const std::vector<ustring> told = {
        formatWideString(u"1 slur without its end in part %u was ended at the last note of the part.", flute.partId()),
        formatWideString(u"1 trill without its end in part %u was ended on its own note.", flute.partId()),
        formatWideString(u"1 erroneous slur packet was removed from part %u.", oboe.partId())};
    EXPECT_EQ(messages, told);

    TRegion_set slurs;
    flute.maps().collectSlurRegions(slurs);
    ASSERT_EQ(slurs.size(), 1u);
    // The open slur now runs from the start of measure 1 to the onset of the last note, at 1/2 of
    // measure 2.
    EXPECT_TRUE(regionRuns(*slurs.begin(), 1, 0.0, 2, 0.5));
    TRegion_set trills;
    flute.maps().collectTrillRegions(trills);
    ASSERT_EQ(trills.size(), 1u);
    // Start and end are the same position, because the trill was ended on the note where it began.
    EXPECT_TRUE(regionRuns(*trills.begin(), 1, 0.5, 1, 0.5));

    // Checked again, as a document is after it was saved and opened: nothing
    // is left to repair, so no line comes twice.
    messages.clear();
    EXPECT_EQ(checkDocument(document, false, messages), 0u);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(messages.empty()) << toUtf8(messages.front());
    // Emptied first, so the one slur counted below can only come from the maps as the second check
    // left them.
    slurs.clear();
    flute.maps().collectSlurRegions(slurs);
    EXPECT_EQ(slurs.size(), 1u);
}
