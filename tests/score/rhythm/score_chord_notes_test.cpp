#include "core/core_property_ids.h"
#include "score/records/score_chord_notes.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_note_transpose.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_transposition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kRootC = 2, kRootE = 8, kRootG = 14, kRootA = 17;

Core_packet chordSymbol(std::uint16_t root, std::uint16_t flavor, const std::vector<std::uint8_t>& extensions = {})
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    if (root != 0)
        packet.setEnumCode(PROP_CHORD_ROOT, root);
    packet.setEnumCode(PROP_CHORD_FLAVOR, flavor);
    if (!extensions.empty())
        packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
    return packet;
}

std::u16string names(const Score_note_items& items)
{
    std::u16string out;
    for (const Score_note_item& item : items)
        out += (out.empty() ? u"" : u" ") + item.m_pitch.toString();
    return out;
}

std::u16string play(const Core_packet& packet)
{
    Score_note_items items;
    EXPECT_TRUE(fillFromChordSymbol(items, packet));
    return names(items);
}

}  // namespace

// Golden voicings, worked out by hand from the flavor and extension tables,
// the move from C to the root (letter arithmetic in major keys) and the final
// octave.
TEST(ChordSymbolNotes, GoldenVoicings)
{
    struct Case {
        Core_packet packet;
        std::u16string golden;
    } cases[] = {
        {chordSymbol(kRootC, 2), u"C3 G3 E3 C4"},
        // The minor voicing's C5 goes before the seventh comes; E flat becomes B flat, B flat F.
        {chordSymbol(kRootG, 3, {7}), u"G3 D4 Bb3 F4"},
        // Fifth with b5: the G goes, G flat comes.
        {chordSymbol(kRootC, 9, {50}), u"C3 Gb3"},
        // The sixth twice.
        {chordSymbol(kRootC, 1, {6, 6}), u"C3 G3 E4 A3 A3"},
        // E major: G sharp spelled from E.
        {chordSymbol(kRootE, 2), u"E3 B3 G#3 E4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(c.packet), c.golden);
}

TEST(ChordSymbolNotes, RootAWithBassGoesTwoOctavesDown)
{
    Core_packet packet = chordSymbol(kRootA, 2);
    packet.setEnumCode(PROP_CHORD_OVER, kRootE);
    // A4 E5 C#5 A5, bass E3, all two octaves down.
    EXPECT_EQ(play(packet), u"A2 E3 C#3 A3 E1");
}

TEST(ChordSymbolNotes, ExplicitPitchesPlayAsStored)
{
    Core_packet packet = chordSymbol(kRootG, 3, {7});
    packet.setUInt16Vector(PROP_PITCHES, {5400, 3800, 6010});
    EXPECT_EQ(play(packet), u"G4 E2 F#5");
}

TEST(ChordSymbolNotes, NoRootPlaysNothing)
{
    Core_packet packet = chordSymbol(0, 2);
    packet.setUInt16Vector(PROP_PITCHES, {5400});
    Score_note_items items;
    EXPECT_FALSE(fillFromChordSymbol(items, packet));
    EXPECT_FALSE(items.hasItems());
}

TEST(NoteItemTransposition, DisplayTranspositionMovesEveryItem)
{
    Score_instrument clarinet;
    clarinet.m_sounding_direction = 3;
    clarinet.m_sounding_pitch = 19;  // B flat
    struct Case {
        std::int32_t mode, capo;
        std::u16string golden;
    } cases[] = {
        {kScoreTranspositionTransposed, 0, u"D4 F#4"},
        {kScoreTranspositionConcertPitch, 0, u"C4 E4"},
        {kScoreTranspositionDefault, 0, u"C4 E4"},
    };
    for (const Case& c : cases) {
        Score_note_items items;
        items.push_back(Score_note_item{0, Score_pitch(0, 0)});
        items.push_back(Score_note_item{0, Score_pitch(2, 0)});
        displayTransposeNoteItems(c.mode, clarinet, items, 2, 1, c.capo);
        EXPECT_EQ(names(items), c.golden) << c.mode << " capo " << c.capo;
    }
}

TEST(NoteItemTransposition, OctaveLinesShiftEveryItem)
{
    struct Case {
        std::int32_t type;
        std::u16string golden;
    } cases[] = {{kOctaveLine8va, u"C5 E5"},
                 {kOctaveLine8vb, u"C3 E3"},
                 {kOctaveLine15ma, u"C6 E6"},
                 {kOctaveLine15mb, u"C2 E2"},
                 {1, u"C4 E4"},
                 {6, u"C4 E4"}};
    for (const Case& c : cases) {
        Score_note_items items;
        items.push_back(Score_note_item{0, Score_pitch(0, 0)});
        items.push_back(Score_note_item{0, Score_pitch(2, 0)});
        octaveShiftNoteItems(c.type, items);
        EXPECT_EQ(names(items), c.golden) << c.type;
    }
}
