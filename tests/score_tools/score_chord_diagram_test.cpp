/*
 * Checks how chord records travel to and from chord symbol packets, and how the strings of a
 * diagram are ordered. Most packet tests fill a record, write it with writeChordSymbolPacket and
 * read single properties or the whole record back. Others leave the root or label out of a packet
 * to see what the reader puts in its place and whether that reaches the next packet.
 */
#include "score_tools/score_chord_diagram.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT_EQ because ASSERT_EQ compiles only in functions returning void; after a failed read
// the caller's own comparison still runs.
std::vector<std::uint8_t> uint8List(const Core_packet& packet, std::int32_t id)
{
    std::vector<std::uint8_t> values;
    EXPECT_EQ(packet.getUInt8Vector(id, values), kPacketOk);
    return values;
}

TChord_diagram_string diagramString(std::uint8_t string, std::uint8_t fret)
{
    TChord_diagram_string s;
    s.m_tabstring = string;
    s.m_fret = fret;
    return s;
}

TEST(ChordSymbolPacket, SymbolFieldsReadBackAsWritten)
{
    TChord_diagram chord;
    chord.m_root = 19;
    chord.m_flavor = kChordFlavorMin;
    chord.m_options = kChordOptionsSymbol;
    chord.m_extensions = {7, 50};
    chord.m_label = u"-7 b5";
    chord.m_has_over = true;
    chord.m_over = 4;
    Core_packet packet;
    writeChordSymbolPacket(packet, chord);
    EXPECT_EQ(packet.type(), PACKET_CHORD_SYMBOL);

    TChord_diagram back;
    readChordSymbolFields(back, packet);
    EXPECT_EQ(back, chord);
    // Starts as the opposite of the expected value, so the check passes only if getBool stored
    // false. A record without strings writes the flag as false and no pitch list.
    bool show = true;
    ASSERT_EQ(packet.getBool(PROP_SHOW_DIAGRAM, show), kPacketOk);
    EXPECT_FALSE(show);
    EXPECT_FALSE(packet.hasProperty(PROP_PITCHES));
}

TEST(ChordSymbolPacket, MissingRootReadsAsCAndWritesNoRoot)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    ASSERT_EQ(packet.setEnumCode(PROP_CHORD_FLAVOR, kChordFlavorMin), kPacketOk);
    TChord_diagram chord;
    readChordSymbolFields(chord, packet);
    EXPECT_EQ(chord.m_root, 2);
    EXPECT_TRUE(chord.m_root_missing);

    // The 2 in m_root only stands in for the absent root. Writing goes by m_root_missing, so
    // reading and writing again does not turn the gap into a real C.
    Core_packet written;
    writeChordSymbolPacket(written, chord);
    EXPECT_FALSE(written.hasProperty(PROP_CHORD_ROOT));
}

TEST(ChordSymbolPacket, MissingLabelBecomesTheSuffixAndIsStored)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    ASSERT_EQ(packet.setEnumCode(PROP_CHORD_ROOT, 5), kPacketOk);
    ASSERT_EQ(packet.setEnumCode(PROP_CHORD_FLAVOR, kChordFlavorMin), kPacketOk);
    // With 50 before 7 the record must keep that order, while the label made from it names the 7
    // first and b5 second.
    const std::vector<std::uint8_t> extensions{50, 7};
    ASSERT_EQ(packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, extensions), kPacketOk);
    TChord_diagram chord;
    readChordSymbolFields(chord, packet);
    EXPECT_EQ(chord.m_extensions, (std::vector<std::int32_t>{50, 7}));  // stored order
    EXPECT_EQ(chord.m_label, u"m7 b5");

    Core_packet written;
    writeChordSymbolPacket(written, chord);
    ustring label;
    ASSERT_EQ(written.getString(PROP_CHORD_LABEL, label), kPacketOk);
    EXPECT_EQ(label, u"m7 b5");
}

TEST(ChordSymbolPacket, DiagramListsAreWrittenInOrderWithLowBytes)
{
    TChord_diagram chord;
    // The last number of each entry is the fingering. Only its low byte is written, and it is read
    // back signed: 300 - 256 = 44, and the muted mark comes back as -1.
    chord.m_diagram_strings = {{3, 4700, 0, 0, 0}, {2, 4930, 1, 0, 300}, {1, 0, 0, 0, kChordFingerMuted}};
    Core_packet packet;
    writeChordSymbolPacket(packet, chord);
    bool show = false;
    ASSERT_EQ(packet.getBool(PROP_SHOW_DIAGRAM, show), kPacketOk);
    EXPECT_TRUE(show);
    std::vector<std::uint16_t> pitches;
    ASSERT_EQ(packet.getUInt16Vector(PROP_PITCHES, pitches), kPacketOk);
    EXPECT_EQ(pitches, (std::vector<std::uint16_t>{4700, 4930, 0}));
    EXPECT_EQ(uint8List(packet, PROP_TAB_STRINGS), (std::vector<std::uint8_t>{3, 2, 1}));
    std::vector<std::int8_t> fingerings;
    ASSERT_EQ(packet.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
    EXPECT_EQ(fingerings, (std::vector<std::int8_t>{0, 44, -1}));
}

TEST(ChordSymbolPacket, BadDisplayOptionsAreAPacketError)
{
    TChord_diagram chord;
    chord.m_options = 9;
    Core_packet packet;
    EXPECT_THROW(writeChordSymbolPacket(packet, chord), Core_packet_error);
}

TEST(ChordSymbolPacket, DefaultPacketIsCMajorWithFiveOpenStrings)
{
    Core_packet packet;
    makeDefaultChordPacket(packet);
    EXPECT_EQ(packet.type(), PACKET_CHORD_SYMBOL);
    std::uint16_t code = 0;
    ASSERT_EQ(packet.getEnumCode(PROP_CHORD_ROOT, code), kPacketOk);
    EXPECT_EQ(code, 2);
    ASSERT_EQ(packet.getEnumCode(PROP_CHORD_FLAVOR, code), kPacketOk);
    EXPECT_EQ(code, kChordFlavorMaj);
    std::vector<std::uint16_t> pitches;
    ASSERT_EQ(packet.getUInt16Vector(PROP_PITCHES, pitches), kPacketOk);
    EXPECT_EQ(pitches, (std::vector<std::uint16_t>{4300, 4700, 4930, 5200, 5400}));
    // Pairs with the pitch list by index, so 4300 belongs to string 5 and 5400 to string 1.
    EXPECT_EQ(uint8List(packet, PROP_TAB_STRINGS), (std::vector<std::uint8_t>{5, 4, 3, 2, 1}));
    std::vector<std::int8_t> fingerings;
    ASSERT_EQ(packet.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
    EXPECT_EQ(fingerings, (std::vector<std::int8_t>(5, 0)));
    EXPECT_FALSE(packet.hasProperty(PROP_SHOW_DIAGRAM));
}

// For a shape high on the neck the offset is the lowest fretted position less one; a low shape
// gets 0. Frets 0, 8, 0, 10 give 8 - 1 = 7, since open strings do not count as the lowest, while 3
// and 5 stay at 0. Every entry carries the same offset, open strings included.
TEST(OrderDiagramStrings, SortsByFretAndMovesHighShapesOffTheNut)
{
    struct Case {
        std::vector<std::uint8_t> frets;
        std::vector<std::uint8_t> sorted;
        std::uint8_t offset;
    };
    const Case cases[] = {
        {{9, 7, 8}, {7, 8, 9}, 6},
        {{0, 5, 3, 0}, {0, 0, 3, 5}, 0},
        {{0, 8, 0, 10}, {0, 0, 8, 10}, 7},
        {{6}, {6}, 5},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<TChord_diagram_string> strings;
        std::uint8_t number = 1;
        for (std::uint8_t fret : c.frets)
            strings.push_back(diagramString(number++, fret));
        orderDiagramStrings(strings);
        std::vector<std::uint8_t> frets;
        for (const TChord_diagram_string& s : strings) {
            frets.push_back(s.m_fret);
            EXPECT_EQ(s.m_fret_offset, c.offset);
        }
        EXPECT_EQ(frets, c.sorted);
    }
}

}  // namespace
