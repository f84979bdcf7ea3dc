// The session reader over session files written here: the metapart's time
// signatures, tempos and markers, the Mixdown part and its audio file.
#include "convert/conv_import.h"
#include "convert/conv_tapelog_reader.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test writes a small session file into a temporary folder, has the reader turn it into a
// score document, and checks the packets that come out. The free functions do the reading back:
// one cuts the document-wide packet list into measures at its marker points, the others pick
// packets by type and pull plain values out of them for comparison. The fixture holds the folder,
// reader and document that a test's steps share. A test that reads several sessions replaces the
// document before each further read, so that packets of one case cannot count in the next.
struct Tapelog_measure {
    std::vector<Core_packet> m_packets;  // after its marker point
};

// Walks the linked list once, opening a new measure at each marker point and copying the packets
// that follow into it. The marker point itself is not kept, and packets ahead of the first one
// belong to no measure and are dropped. The result's size is therefore the number of marker
// points, which is how the tests count measures.
std::vector<Tapelog_measure> measuresOf(const Core_packet_list& list)
{
    std::vector<Tapelog_measure> out;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            out.emplace_back();
        else if (!out.empty())
            out.back().m_packets.push_back(node->m_packet);
    }
    return out;
}

// Keeps list order, which lets a test tell the first tempo of a measure from the second. The
// matches are returned by value, so callers may pass an element of a temporary such as
// measures().at(0).
std::vector<Core_packet> tapelogOfType(const Tapelog_measure& measure, std::int32_t type)
{
    std::vector<Core_packet> out;
    for (const Core_packet& packet : measure.m_packets) {
        if (packet.type() == type)
            out.push_back(packet);
    }
    return out;
}

// Reduces a signature to its first count and first divisor, so 6/8 gives {6, 8}. Further entries
// of either vector are ignored, and an empty vector gives 0, which no expected signature contains.
std::pair<std::uint32_t, std::uint32_t> meterOf(const Core_packet& packet)
{
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> divisors;
    packet.getUInt32Vector(PROP_METER_COUNTS, counts);
    packet.getUInt32Vector(PROP_METER_DIVISORS, divisors);
    return {counts.empty() ? 0 : counts[0], divisors.empty() ? 0 : divisors[0]};
}

std::pair<std::uint32_t, std::uint32_t> tapelogPositionOf(const Core_packet& packet)
{
    // 99 is a value no test expects, so a position that is never filled in cannot pass as the 0/1
    // wanted for the audio packet.
    std::uint32_t count = 99;
    std::uint32_t divis = 99;
    packet.getUInt32(PROP_SPECIFIC_COUNT, count);
    packet.getUInt32(PROP_SPECIFIC_DIVIS, divis);
    return {count, divis};
}

ustring tapelogText(const Core_packet& packet, std::int32_t property)
{
    ustring out;
    packet.getString(property, out);
    return out;
}

class Tapelog_reader_test : public ::testing::Test {
protected:
    // Writes a session with the given children of "Session" and reads it.
    bool read(const std::string& children,
              const std::string& session_attributes = "tempo=\"120\" timesignature=\"4/4\"")
    {
        // The children and attributes go in as raw markup with no escaping, so the caller must
        // pass text that is valid XML at that place.
        return readText("<?xml version=\"1.0\"?>\n<Session " + session_attributes + ">" + children + "</Session>\n");
    }
    // Takes the whole file text, so tests can also write a wrong root or broken markup. Each call
    // overwrites the same Take.tapelog.
    bool readText(const std::string& text)
    {
        m_path = m_folder.path() / "Take.tapelog";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the reader opens the file. A named stream would still be open, perhaps
        // unflushed, during the read.
        std::ofstream(m_path, std::ios::binary) << text;
        return m_reader.read(m_document, utf8StringToWide(m_path.string()));
    }
    std::vector<Tapelog_measure> measures() const { return measuresOf(m_document.metapart().packetList()); }
    // Returns the first audio packet of the first part. A value-returning function cannot use the
    // ASSERT macros, so a missing packet is recorded as a failure and a bare packet of the same
    // type is returned, letting the caller's checks run on.
    Core_packet audioPacket()
    {
        EXPECT_EQ(m_document.partCount(), 1u);
        const Score_part* part = m_document.partAt(0);
        if (part != nullptr) {
            const Core_packet_list& list = part->packetList();
            for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
                if (node->m_packet.type() == PACKET_AUDIO_FILE)
                    return node->m_packet;
            }
        }
        ADD_FAILURE() << "no audio file packet";
        return Core_packet(PACKET_AUDIO_FILE);
    }

    // GoogleTest builds a new fixture for each test, so nothing here passes between tests. Within
    // one test the reader stays the same over all its reads.
    Temp_folder m_folder;
    std::filesystem::path m_path;
    Conv_tapelog_reader m_reader;
    Score_document m_document;
};

// The session's own signature fills every measure when the file has no list.
TEST_F(Tapelog_reader_test, SessionSignatureGivesThirtyOneMeasures)
{
    ASSERT_TRUE(read("", "tempo=\"90\" timesignature=\"3/4\""));
    const std::vector<Tapelog_measure> list = measures();
    ASSERT_EQ(list.size(), 31u);
    // Only the first measure carries the signature packet; the 30 after it must have none, as
    // nothing changes there.
    const std::vector<Core_packet> signatures = tapelogOfType(list[0], PACKET_TIME_SIGNATURE);
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(meterOf(signatures[0]), std::make_pair(3u, 4u));
    for (std::size_t n = 1; n < list.size(); ++n)
        EXPECT_TRUE(tapelogOfType(list[n], PACKET_TIME_SIGNATURE).empty()) << n;
    // The name is that of the written file, Take.tapelog, without its extension.
    EXPECT_EQ(m_reader.m_name, u"Take");
}

// A change lands only on a measure start (L = 3/4 before it); one off the
// starts ends the list, even for the entries after it.
TEST_F(Tapelog_reader_test, SignatureChangesOnlyAtMeasureStarts)
{
    struct Case {
        const char* ppq;
        bool applied;
    };
    // Positions count quarter notes, so under 3/4 the measures start at 0, 3, 6 and 9. A change at
    // 6 opens the third measure, list[2]; one at 5 falls inside the second.
    for (const Case& c : {Case{"6", true}, Case{"5", false}}) {
        SCOPED_TRACE(c.ppq);
        m_document = Score_document();
        ASSERT_TRUE(read(std::string("<TimeSignatures><TimeSignature timesignature=\"3/4\" ppq=\"0\"/>") +
                         "<TimeSignature timesignature=\"6/8\" ppq=\"" + c.ppq + "\"/>" +
                         "<TimeSignature timesignature=\"2/4\" ppq=\"9\"/></TimeSignatures>"));
        const std::vector<Tapelog_measure> list = measures();
        ASSERT_EQ(list.size(), 31u);
        EXPECT_EQ(meterOf(tapelogOfType(list[0], PACKET_TIME_SIGNATURE).at(0)), std::make_pair(3u, 4u));
        EXPECT_TRUE(tapelogOfType(list[1], PACKET_TIME_SIGNATURE).empty());
        const std::vector<Core_packet> third = tapelogOfType(list[2], PACKET_TIME_SIGNATURE);
        // 6/8 at 1.5, then 2/4 at 2.25: the start of the fourth measure.
        ASSERT_EQ(third.size(), c.applied ? 1u : 0u);
        if (c.applied) {
            EXPECT_EQ(meterOf(third[0]), std::make_pair(6u, 8u));
            ASSERT_EQ(tapelogOfType(list[3], PACKET_TIME_SIGNATURE).size(), 1u);
        } else {
            // The 2/4 at 9 would stand on a measure start under plain 3/4 too, so its absence
            // shows that the misplaced entry ended the list and was not merely skipped.
            for (std::size_t n = 1; n < list.size(); ++n)
                EXPECT_TRUE(tapelogOfType(list[n], PACKET_TIME_SIGNATURE).empty()) << n;
        }
    }
}

// Tempo texts: clamped numbers shown on the group, anything else 120 on top.
TEST_F(Tapelog_reader_test, TempoTextsAreClampedOrDefaulted)
{
    struct Case {
        const char* text;
        double bpm;
        const char16_t* staffs;
    };
    // 1000 comes down to 500 and 25 goes up to 30. A number followed by " bpm" still counts, while
    // "96x" is no tempo and falls back to 120. The staff texts are four-character codes, so their
    // trailing space matters.
    for (const Case& c : {Case{"1000", 500.0, u"grp "}, Case{"25", 30.0, u"grp "}, Case{"Fast", 120.0, u"top "},
                          Case{"96 bpm", 96.0, u"grp "}, Case{"96x", 120.0, u"top "}}) {
        SCOPED_TRACE(c.text);
        m_document = Score_document();
        ASSERT_TRUE(read(std::string("<TempoMap><Tempo tempo=\"") + c.text + "\" ppq=\"0\"/></TempoMap>"));
        const std::vector<Core_packet> tempos = tapelogOfType(measures().at(0), PACKET_TEMPO);
        ASSERT_EQ(tempos.size(), 1u);
        double bpm = 0.0;
        tempos[0].getDouble(PROP_BEATS_PER_MIN, bpm);
        EXPECT_DOUBLE_EQ(bpm, c.bpm);
        std::uint32_t staffs = 0;
        tempos[0].getEnum(PROP_SHOW_ON_STAFFS, staffs);
        EXPECT_EQ(staffs, fourCharCodeFromText(c.staffs));
    }
}

// Two tempos an eighth apart: the first shows its abbreviation only, at its
// position 1/8 in the measure.
TEST_F(Tapelog_reader_test, CloseTemposShowTheAbbreviation)
{
    // In quarter notes, 0.5 is 0.5 / 4 = 1/8 of a whole note. The tempo at 4 opens the second 4/4
    // measure and is checked there.
    ASSERT_TRUE(read("<TempoMap><Tempo tempo=\"100\" ppq=\"0\"/><Tempo tempo=\"110\" ppq=\"0.5\"/>"
                     "<Tempo tempo=\"120\" ppq=\"4\"/></TempoMap>"));
    const std::vector<Core_packet> first = tapelogOfType(measures().at(0), PACKET_TEMPO);
    ASSERT_EQ(first.size(), 2u);
    bool abbr = false;
    first[0].getBool(PROP_SHOW_TEMPO_ABBR, abbr);
    EXPECT_TRUE(abbr);
    // Set to the opposite of the expected value, as before the first check, so a property that was
    // not read cannot pass.
    abbr = true;
    first[1].getBool(PROP_SHOW_TEMPO_ABBR, abbr);
    EXPECT_FALSE(abbr);
    EXPECT_EQ(tapelogPositionOf(first[1]), std::make_pair(1u, 8u));
    EXPECT_EQ(tapelogOfType(measures().at(1), PACKET_TEMPO).size(), 1u);
}

// Markers sorted, floored to 128ths in their measure; Start, End and empty
// names dropped.
TEST_F(Tapelog_reader_test, MarkersLandInTheirMeasures)
{
    // Verse at 4.1 lies 0.1 quarters into the second measure: 0.1 / 4 * 128 = 3.2, floored to
    // 3/128. Intro at 2 is 2/4, given as 1/2. Bad has no numeric position and must not appear
    // either.
    ASSERT_TRUE(read("<TempoMap/><TimeSignatures/><MarkerTrack><Marker name=\"Verse\" ppq=\"4.1\"/>"
                     "<Marker name=\"End\" ppq=\"8\"/><Marker name=\"Start\" ppq=\"0\"/>"
                     "<Marker name=\"\" ppq=\"1\"/><Marker name=\"Intro\" ppq=\"2\"/>"
                     "<Marker name=\"Bad\" ppq=\"x\"/></MarkerTrack>"));
    const std::vector<Tapelog_measure> list = measures();
    const std::vector<Core_packet> first = tapelogOfType(list.at(0), PACKET_REHEARSAL);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(tapelogText(first[0], PROP_SCORE_TEXT), u"Intro");
    EXPECT_EQ(tapelogPositionOf(first[0]), std::make_pair(1u, 2u));
    const std::vector<Core_packet> second = tapelogOfType(list.at(1), PACKET_REHEARSAL);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(tapelogText(second[0], PROP_SCORE_TEXT), u"Verse");
    EXPECT_EQ(tapelogPositionOf(second[0]), std::make_pair(3u, 128u));
    // End at 8 would fall in the third measure, so this loop is what catches it if it is kept.
    for (std::size_t n = 2; n < list.size(); ++n)
        EXPECT_TRUE(tapelogOfType(list[n], PACKET_REHEARSAL).empty()) << n;
}

// A list standing before one found earlier is not seen.
TEST_F(Tapelog_reader_test, ListsBeforeAnEarlierOneAreNotRead)
{
    // The signature list stands ahead of the tempo list here, so its 3/4 is passed over and the
    // session's own 5/4 applies.
    ASSERT_TRUE(read("<TimeSignatures><TimeSignature timesignature=\"3/4\" ppq=\"0\"/></TimeSignatures>"
                     "<TempoMap><Tempo tempo=\"100\" ppq=\"0\"/></TempoMap>",
                     "tempo=\"120\" timesignature=\"5/4\""));
    EXPECT_EQ(meterOf(tapelogOfType(measures().at(0), PACKET_TIME_SIGNATURE).at(0)), std::make_pair(5u, 4u));
}

// The first audio file's url: drive urls, relative urls, other hosts (kept
// as their local text: no network path is built) and none at all.
TEST_F(Tapelog_reader_test, AudioFilePathFromTheFirstUrl)
{
    struct Case {
        const char* url;  // null: no audio track
        std::string full;  // "@" stands for the session folder
        const char16_t* relative;
        const char16_t* text;
    };
    for (const Case& c : {Case{"file:///C:/Rec/Take1.wav", "C:/Rec/Take1.wav", u"Take1.wav", u"Take1"},
                          Case{"Audio/Take1.wav", "@/Audio/Take1.wav", u"Take1.wav", u"Take1"},
                          Case{"file://server/share/a.wav", "server/share/a.wav", u"a.wav", u"a"},
                          Case{"file:///tmp/x.wav", "/tmp/x.wav", u"x.wav", u"x"}, Case{nullptr, "", u"", u""}}) {
        SCOPED_TRACE(c.url != nullptr ? c.url : "none");
        m_document = Score_document();
        // The second event's url must never win over the first. With no url there is no track at
        // all, yet an audio packet is still expected, with empty paths and no staff side.
        const std::string tracks = c.url == nullptr ? std::string()
                                                    : std::string("<AudioTrack name=\"A\"><AudioEvent url=\"") + c.url +
                                                          "\"/><AudioEvent url=\"second.wav\"/></AudioTrack>";
        ASSERT_TRUE(read(tracks));
        const Core_packet audio = audioPacket();
        EXPECT_EQ(tapelogPositionOf(audio), std::make_pair(0u, 1u));
        std::string full = c.full;
        // The folder's name is known only at run time, so "@/Audio/Take1.wav" becomes the folder
        // path followed by "/Audio/Take1.wav". The empty test guards the case without a track.
        if (!full.empty() && full[0] == '@')
            full = m_folder.path().string() + full.substr(1);
        EXPECT_EQ(tapelogText(audio, PROP_FILE_FULL_PATH), utf8StringToWide(full));
        EXPECT_EQ(tapelogText(audio, PROP_FILE_RELATIVE_PATH), ustring(c.relative));
        EXPECT_EQ(tapelogText(audio, PROP_SCORE_TEXT), ustring(c.text));
        EXPECT_EQ(audio.hasProperty(PROP_STAFF_SIDE), c.url != nullptr);
    }
}

// The Mixdown part carries the translated names and the audio packet after
// its first measure's marker point.
TEST_F(Tapelog_reader_test, MixdownPartIsSetUp)
{
    ASSERT_TRUE(read(""));
    ASSERT_EQ(m_document.partCount(), 1u);
    const Core_packet_list& list = m_document.partAt(0)->packetList();
    const Core_packet* control = nullptr;
    const Core_packet* before_audio = nullptr;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_PART_CONTROL && control == nullptr)
            control = &node->m_packet;
        // The first node has no packet before it, so it is left out before m_prev is followed. The
        // pointers kept here point into the document's list, which must not change until the
        // checks are done.
        if (node->m_packet.type() == PACKET_AUDIO_FILE && node != list.firstNode())
            before_audio = &node->m_prev->m_packet;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(tapelogText(*control, PROP_PART_NAME), u"Mixdown");
    EXPECT_EQ(tapelogText(*control, PROP_PART_ABBR), u"Mix");
    ASSERT_NE(before_audio, nullptr);
    std::uint32_t marker = 0;
    EXPECT_EQ(before_audio->type(), PACKET_MARKER_POINT);
    before_audio->getUInt32(PROP_MARKER, marker);
    EXPECT_EQ(marker, 100u);
}

// Files that do not open, are not XML or have no session fail with a message.
TEST_F(Tapelog_reader_test, BadFilesFailWithAMessage)
{
    EXPECT_FALSE(m_reader.read(m_document, utf8StringToWide((m_folder.path() / "missing.tapelog").string())));
    EXPECT_FALSE(m_reader.m_error.empty());
    // Cleared between reads so that a message left from the previous failure cannot satisfy the
    // next check.
    m_reader.m_error.clear();
    // This is well-formed XML, but the session is nested: it has to be the root element.
    EXPECT_FALSE(readText("<Project><Session/></Project>"));
    EXPECT_EQ(m_reader.m_error, u"The tapelog session could not be parsed");
    m_reader.m_error.clear();
    EXPECT_FALSE(readText("<Session><TempoMap>"));
    EXPECT_FALSE(m_reader.m_error.empty());
}

// The factory knows the extension in any letter case.
TEST_F(Tapelog_reader_test, FactoryRowForTheExtension)
{
    EXPECT_NE(dynamic_cast<Conv_tapelog_reader*>(Conv_base_reader::createForPath(u"a/B.TapeLog").get()), nullptr);
    // The extension is given without its dot, and a mere beginning of it, such as "tape", is not
    // enough.
    EXPECT_TRUE(m_reader.acceptsExtension(u"TAPELOG"));
    EXPECT_FALSE(m_reader.acceptsExtension(u"tape"));
}

}  // namespace
