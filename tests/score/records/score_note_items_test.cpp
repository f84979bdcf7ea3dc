// Note items: reading lists of any length, writing only what notes use,
// free-string rules of tablature and the sounding pitch of touched harmonics.
#include "score/records/score_note_items.h"

#include "core/core_property_ids.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/key_spelling.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT_TRUE because googletest's fatal ASSERT macros work only in functions that return
// void. After a bad name the test goes on and is reported as failed.
Score_pitch pitchNamed(const char16_t* name)
{
    Score_pitch pitch;
    EXPECT_TRUE(pitch.parseName(name)) << "bad test pitch";
    return pitch;
}

// String 0 means that no string has been assigned, and symbol 0 is an ordinary note head.
Score_note_item item(const char16_t* name, std::uint8_t string = 0, std::uint8_t symbol = 0)
{
    Score_note_item made;
    made.m_pitch = pitchNamed(name);
    made.m_tab_string = string;
    made.m_note_symbol = symbol;
    return made;
}

std::vector<std::uint8_t> stringsOf(const Score_note_items& items)
{
    std::vector<std::uint8_t> strings;
    for (const Score_note_item& each : items)
        strings.push_back(each.m_tab_string);
    return strings;
}

Score_tab_tuning guitar()
{
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    return tuning;
}

// The pitch list sets the number of items; the other lists are fitted to it. Missing elements get
// defaults: string 0, intensity -1, sequence start 0. The values 0.5 and -1 are exact in binary,
// so comparing floats with == is sound here.
TEST(NoteItems, ShortListsArePaddedAndLongListsCut)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt16Vector(PROP_PITCHES, {5000, 5200, 5400});
    packet.setUInt8Vector(PROP_TAB_STRINGS, {3, 2});
    packet.setUInt8Vector(PROP_GHOST_NOTES, {1, 2, 0, 1});  // one too many; 2 is not a ghost
    packet.setFloatVector(PROP_INTENSITIES, {0.5f});
    Score_note_items items;
    ASSERT_EQ(items.readFromPacket(packet), kPacketOk);
    ASSERT_EQ(items.size(), 3u);
    std::vector<Score_note_item> read(items.begin(), items.end());
    EXPECT_EQ(read[2].m_index, 2u);
    EXPECT_EQ(read[2].m_pitch.toCode(), 5400);
    EXPECT_EQ(stringsOf(items), (std::vector<std::uint8_t>{3, 2, 0}));
    EXPECT_TRUE(read[0].m_ghost);
    EXPECT_FALSE(read[1].m_ghost);
    EXPECT_EQ(read[0].m_intensity, 0.5f);
    EXPECT_EQ(read[1].m_intensity, -1.0f);
    EXPECT_EQ(read[2].m_seq_start, 0.0);

    // Written back, every stored list has one element per pitch; the note
    // without a string is written as string 1.
    ASSERT_EQ(items.writeToPacket(packet), kPacketOk);
    std::vector<std::uint8_t> strings, ghosts;
    ASSERT_EQ(packet.getUInt8Vector(PROP_TAB_STRINGS, strings), kPacketOk);
    EXPECT_EQ(strings, (std::vector<std::uint8_t>{3, 2, 1}));
    ASSERT_EQ(packet.getUInt8Vector(PROP_GHOST_NOTES, ghosts), kPacketOk);
    EXPECT_EQ(ghosts, (std::vector<std::uint8_t>{1, 0, 0}));
    std::vector<float> intensities;
    ASSERT_EQ(packet.getFloatVector(PROP_INTENSITIES, intensities), kPacketOk);
    EXPECT_EQ(intensities, (std::vector<float>{0.5f, -1.0f, -1.0f}));
}

// Each of these lists holds nothing but defaults. Writing goes back into the packet that was read,
// so the old lists have to be removed actively; merely not storing them would leave them in place.
TEST(NoteItems, UnsetListsAreRemovedOnWriting)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt16Vector(PROP_PITCHES, {5000});
    packet.setUInt8Vector(PROP_TAB_STRINGS, {0});
    packet.setUInt8Vector(PROP_NOTE_SYMBOLS, {0});
    packet.setFloatVector(PROP_INTENSITIES, {-1.0f});
    packet.setDoubleVector(PROP_SEQ_STARTS, {0.0});
    packet.setUInt8Vector(PROP_CROSS_STAFF_NOTES, {0});
    Score_note_items items;
    ASSERT_EQ(items.readFromPacket(packet), kPacketOk);
    ASSERT_EQ(items.writeToPacket(packet), kPacketOk);
    for (const std::int32_t property :
         {PROP_TAB_STRINGS, PROP_NOTE_SYMBOLS, PROP_INTENSITIES, PROP_SEQ_STARTS, PROP_CROSS_STAFF_NOTES})
        EXPECT_FALSE(packet.hasProperty(property)) << property;
    EXPECT_TRUE(packet.hasProperty(PROP_PITCHES));

    // Without items even the pitch list goes, so no empty list stays behind.
    items.clear();
    ASSERT_EQ(items.writeToPacket(packet), kPacketOk);
    EXPECT_FALSE(packet.hasProperty(PROP_PITCHES));
}

TEST(NoteItems, ReadingWithoutPitchesGivesAnEmptyList)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt8Vector(PROP_TAB_STRINGS, {1});
    Score_note_items items;
    // Put in beforehand to show that a failed read also drops earlier items. The string list in
    // the packet creates none, since items come from pitches.
    items.push_back(item(u"C4"));
    EXPECT_EQ(items.readFromPacket(packet), kPacketNoValue);
    EXPECT_FALSE(items.hasItems());
}

// Properties that the packet type does not have are dropped without an error: the write still
// returns kPacketOk, and reading back gives the defaults for the cautionary accidental and the
// ghost flag.
TEST(NoteItems, WritesOnlyListsTheTypeCarries)
{
    // A "Sequence note" has no cautionary accidentals or ghost notes.
    Score_note_items items;
    Score_note_item note = item(u"D4", 2);
    note.m_cautionary = 1;
    note.m_ghost = true;
    note.m_intensity = 0.25f;
    items.push_back(note);
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    ASSERT_EQ(items.writeToPacket(packet), kPacketOk);
    EXPECT_TRUE(packet.hasProperty(PROP_TAB_STRINGS));
    EXPECT_TRUE(packet.hasProperty(PROP_INTENSITIES));
    Score_note_items back;
    ASSERT_EQ(back.readFromPacket(packet), kPacketOk);
    EXPECT_EQ(back.begin()->m_cautionary, 0);
    EXPECT_FALSE(back.begin()->m_ghost);
    EXPECT_EQ(back.begin()->m_intensity, 0.25f);
}

// A note is refused if its pitch is present or its string is taken. String 0 does not count as
// taken, which is why C4 and C#4 can both go in without a string.
TEST(NoteItems, AddIfFreeRefusesUsedStringsAndPitches)
{
    Score_note_items items;
    EXPECT_TRUE(items.addIfFree(item(u"C4")));
    EXPECT_FALSE(items.addIfFree(item(u"C4")));
    EXPECT_TRUE(items.addIfFree(item(u"C#4")));  // another alteration is another pitch
    EXPECT_TRUE(items.addIfFree(item(u"E4", 3)));
    EXPECT_FALSE(items.addIfFree(item(u"G4", 3)));
    EXPECT_EQ(items.size(), 3u);
}

TEST(NoteItems, AddWithFreeString)
{
    const Score_tab_tuning tuning = guitar();
    Score_note_items full;
    for (std::uint8_t string = 1; string <= 6; ++string)
        full.push_back(item(u"C4", string));
    // All six strings are taken, so the note is refused and the chord stays as it was.
    EXPECT_FALSE(full.addWithFreeString(item(u"E4"), tuning));
    EXPECT_EQ(full.size(), 6u);

    // E4 is best on string 1, which is taken: the next free string up.
    Score_note_items chord;
    for (const std::uint8_t string : {1, 3, 4, 5, 6})
        chord.push_back(item(u"C3", string));
    // String 2 is the only one left, and E4 can be played there at fret 5.
    EXPECT_TRUE(chord.addWithFreeString(item(u"E4"), tuning));
    EXPECT_EQ(stringsOf(chord).back(), 2);

    // A note that brings a free string keeps it.
    Score_note_items kept;
    kept.push_back(item(u"C3", 5));
    EXPECT_TRUE(kept.addWithFreeString(item(u"E4", 4), tuning));
    EXPECT_EQ(stringsOf(kept).back(), 4);
}

TEST(NoteItems, DiamondWithoutHarmonicGetsProposalZero)
{
    const Score_tab_tuning tuning = guitar();
    // No item lacks a string: the diamond stays without one.
    Score_note_items items;
    items.push_back(item(u"C3", 5));
    // The call succeeds even though no string is assigned, so a caller cannot conclude from true
    // that the note has one.
    EXPECT_TRUE(items.addWithFreeString(item(u"C#3", 0, kNoteSymbolDiamond), tuning));
    EXPECT_EQ(stringsOf(items), (std::vector<std::uint8_t>{5, 0}));
    // Now string 0 is used: the next diamond takes the first free string.
    EXPECT_TRUE(items.addWithFreeString(item(u"D#3", 0, kNoteSymbolDiamond), tuning));
    EXPECT_EQ(stringsOf(items), (std::vector<std::uint8_t>{5, 0, 1}));
}

// Seven notes meet six strings. The items are reordered from high to low and each takes the first
// free string that can sound it, so the lowest note, E2, is the one left over and is removed from
// the chord.
TEST(NoteItems, AssignTabStringsKeepsWhatFits)
{
    Score_note_items chord;
    for (const char16_t* name : {u"E2", u"A2", u"D3", u"G3", u"B3", u"E4", u"G4"})
        chord.push_back(item(name));
    chord.assignTabStrings(guitar());
    ASSERT_EQ(chord.size(), 6u);
    // Highest first; G4 takes string 1, E4 then finds string 2 free, and so on.
    std::vector<std::u16string> names;
    for (const Score_note_item& each : chord)
        names.push_back(each.m_pitch.toString());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"G4", u"E4", u"B3", u"G3", u"D3", u"A2"}));
    EXPECT_EQ(stringsOf(chord), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(chord.stringsDistinct());
}

// A diamond marks a touched harmonic and may share its string with the stopped note below it, so
// B3 and the diamond E4 on string 2 count as distinct. Two ordinary notes on one string, G4 and A4
// on string 1, do not.
TEST(NoteItems, StringRulesKeepDiamondsApart)
{
    Score_note_items items;
    items.push_back(item(u"B3", 2));
    items.push_back(item(u"E4", 2, kNoteSymbolDiamond));
    items.push_back(item(u"G4", 1));
    EXPECT_TRUE(items.stringsDistinct());
    std::set<std::uint8_t> touched;
    items.harmonicStrings(touched);
    EXPECT_EQ(touched, (std::set<std::uint8_t>{2}));
    items.push_back(item(u"A4", 1));
    EXPECT_FALSE(items.stringsDistinct());

    EXPECT_TRUE(items.usesString(1));
    EXPECT_FALSE(items.usesString(4));
    // The line ignores alterations, so Bb3 finds B3.
    EXPECT_TRUE(items.hasNoteOnLine(pitchNamed(u"Bb3")));
    EXPECT_TRUE(items.hasNoteOnLineAndString(pitchNamed(u"B3"), 2));
    EXPECT_FALSE(items.hasNoteOnLineAndString(pitchNamed(u"B3"), 1));
}

// The sounding pitch follows from the interval between the stopped note and the diamond on the
// same string. E4 is a fourth above B3 and gives B5. On string 3 the diamond C5 is an octave above
// the assumed middle C and sounds as C5 itself. A string with no notes gives C4.
TEST(NoteItems, HarmonicPitchOnString)
{
    Score_note_items items;
    items.push_back(item(u"B3", 2));
    items.push_back(item(u"E4", 2, kNoteSymbolDiamond));  // a fourth above: two octaves up
    items.push_back(item(u"C5", 3, kNoteSymbolDiamond));  // no stopped note: middle C counts
    EXPECT_EQ(items.harmonicPitchOnString(2).toString(), u"B5");
    EXPECT_EQ(items.harmonicPitchOnString(3).toString(), u"C5");
    EXPECT_EQ(items.harmonicPitchOnString(5).toString(), u"C4");
}

TEST(NoteItems, TranspositionHelpers)
{
    Score_note_items items;
    items.push_back(item(u"C4"));
    items.push_back(item(u"E4"));
    const std::int32_t d_natural = 5;
    items.transpose(kTransposeUp, kNoteNameC, kModeMajor, d_natural, kModeMajor, 0);
    EXPECT_EQ(items.begin()->m_pitch.toString(), u"D4");
    // The same arguments as for transpose are passed; the method itself reverses the step, so
    // callers must not swap the keys.
    items.transposeBack(kTransposeUp, kNoteNameC, kModeMajor, d_natural, kModeMajor, 0);
    EXPECT_EQ(items.begin()->m_pitch.toString(), u"C4");

    std::vector<Score_pitch> pitches = {pitchNamed(u"C4"), pitchNamed(u"E4"), pitchNamed(u"E5")};
    // The last argument adds octaves: E4 goes up a major second to F#4 and then one octave to F#5.
    transposePitchListMajor(pitches, kTransposeUp, kNoteNameC, d_natural, 1);
    EXPECT_EQ(pitches[1].toString(), u"F#5");
    // Removes one entry by its step. F#6, the same note name an octave higher, stays in the list.
    removeFirstOnStep(pitches, pitchNamed(u"F#5").m_diatone);
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_EQ(pitches[0].toString(), u"D5");
    EXPECT_EQ(pitches[1].toString(), u"F#6");
}

}  // namespace
