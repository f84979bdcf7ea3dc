// Tablature tuning: frets and pitches on standard guitar with and without a
// capo, natural and touched harmonics, shortened strings, bad string numbers.
#include "score/records/score_tab_tuning.h"

#include "core/core_property_ids.h"
#include "score/records/score_note_items.h"
#include "score/values/key_spelling.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

namespace {

// Parses a note name such as u"F#3". EXPECT is used because gtest's ASSERT macros only work in
// functions returning void, so a misspelt name fails the test but still returns a pitch.
Score_pitch tuningPitchNamed(const char16_t* name)
{
    Score_pitch pitch;
    EXPECT_TRUE(pitch.parseName(name)) << "bad test pitch";
    return pitch;
}

// Loads the guitar strings first, then hands the same pitches back through setTuning, because that
// is where the capo goes in. No shortening list is passed.
Score_tab_tuning tuningGuitar(std::uint8_t capo = 0)
{
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    tuning.setTuning(tuning.stringPitches(), capo);
    return tuning;
}

TEST(TabTuning, BuiltInTunings)
{
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    ASSERT_EQ(tuning.stringCount(), 6u);
    EXPECT_EQ(tuning.tabPitch(1).toString(), u"E4");
    EXPECT_EQ(tuning.tabPitch(6).toString(), u"E2");
    tuning.setStandardUkuleleTuning();
    ASSERT_EQ(tuning.numStrings(), 4u);
    EXPECT_EQ(tuning.tabPitch(1).toString(), u"A4");
    // String 4 is only a whole tone below string 1 here, so string numbers do not have to run in
    // pitch order.
    EXPECT_EQ(tuning.tabPitch(4).toString(), u"G4");
    EXPECT_EQ(tuning.capo(), 0);
}

TEST(TabTuning, FretPitchOnStandardGuitar)
{
    struct Case {
        std::uint8_t capo;
        std::int32_t fret;
        std::int32_t string;
        std::uint8_t symbol;
        const char16_t* expected;
    };
    // Frets count from the capo, so fret 0 on string 1 with capo 2 is E4 + 2 = F#4. A diamond
    // sounds the harmonic at that fret: fret 12 is the octave, E2 to E3, and fret 7 is 19
    // semitones up, E2 to B3. With capo 2 the open sixth string is F#2, hence F#3 at fret 12.
    const Case cases[] = {
        {0, 0, 6, 0, u"E2"},
        {0, 3, 1, 0, u"G4"},
        {0, 12, 6, kNoteSymbolDiamond, u"E3"},  // natural harmonic
        {0, 7, 6, kNoteSymbolDiamond, u"B3"},
        {0, 6, 6, kNoteSymbolDiamond, u"E2"},  // no harmonic at fret 6: the open string
        {2, 0, 1, 0, u"F#4"},
        {2, 12, 6, kNoteSymbolDiamond, u"F#3"},
    };
    for (const Case& c : cases) {
        const Score_tab_tuning tuning = tuningGuitar(c.capo);
        EXPECT_EQ(tuning.fretPitch(c.fret, c.string, c.symbol, false, kNoteNameC, kModeMajor).toString(), c.expected)
            << "capo " << int(c.capo) << " fret " << c.fret << " string " << c.string;
    }
    // A touched diamond is fingered like a stopped note; without the capo the
    // open string sounds.
    EXPECT_EQ(tuningGuitar().fretPitch(12, 6, kNoteSymbolDiamond, true, kNoteNameC, kModeMajor).toString(), u"E3");
    // The table above expects F#4 from fretPitch for this same capo, string and fret.
    EXPECT_EQ(tuningGuitar(2).fretPitchWithoutCapo(0, 1, 0, false, kNoteNameC, kModeMajor).toString(), u"E4");
}

TEST(TabTuning, FretForPitchOnStandardGuitar)
{
    struct Case {
        std::uint8_t capo;
        const char16_t* pitch;
        std::int32_t string;
        std::uint8_t symbol;
        bool touched;
        std::int32_t expected;
    };
    // Negative answers have two meanings. For a plain note they are a distance, as D4 lies 2
    // semitones below the open E4; for an untouched diamond, -1 says that no harmonic matches.
    // With capo 2 the first string opens on F#4, so G4 is fret 1.
    const Case cases[] = {
        {0, u"G4", 1, 0, false, 3},
        {0, u"D4", 1, 0, false, -2},  // below the open string
        {0, u"E3", 6, kNoteSymbolDiamond, false, 12},
        {0, u"B3", 6, kNoteSymbolDiamond, false, 7},
        {0, u"F3", 6, kNoteSymbolDiamond, false, -1},  // no harmonic of E2
        {0, u"E3", 6, kNoteSymbolDiamond, true, 12},  // touched: an ordinary fret
        {2, u"F#3", 6, kNoteSymbolDiamond, false, 12},
        {2, u"G4", 1, 0, false, 1},
        {0, u"G4", 0, 0, false, 3},  // strings below 2 count as string 1
    };
    for (const Case& c : cases) {
        // The failure text copies three characters of the name. For a two-character name the third
        // is the terminating zero, so the read stays inside the literal; a shorter name would run
        // past it.
        EXPECT_EQ(tuningGuitar(c.capo).fretForPitch(tuningPitchNamed(c.pitch), c.string, c.symbol, c.touched),
                  c.expected)
            << "capo " << int(c.capo) << " " << std::string(c.pitch, c.pitch + 3) << " string " << c.string;
    }
    // Counted from the nut, G4 is 3 frets above E4, although the table gives 1 with the same capo.
    EXPECT_EQ(tuningGuitar(2).fretForPitchWithoutCapo(tuningPitchNamed(u"G4"), 1, 0, false), 3);
}

TEST(TabTuning, ShortenedStringCountsFromItsFirstFret)
{
    Score_tab_tuning tuning;
    // The third argument runs parallel to the pitches: string 1 has full length, string 2 begins
    // at fret 5 and sounds G4 there.
    tuning.setTuning({tuningPitchNamed(u"D4"), tuningPitchNamed(u"G4")}, 0, {0, 5});
    EXPECT_FALSE(tuning.isShortened(1));
    EXPECT_TRUE(tuning.isShortened(2));
    EXPECT_FALSE(tuning.isShortened(3));
    const Score_pitch at7 = tuning.fretPitch(7, 2, 0, false, kNoteNameC, kModeMajor);
    EXPECT_EQ(at7.toString(), u"A4");  // two frets above the open G4
    // The way back has to add the first fret again: A4 is 2 semitones above G4, and 2 + 5 = 7.
    EXPECT_EQ(tuning.fretForPitch(at7, 2, 0, false), 7);
    // Fret 3 lies before the string begins, so the open pitch is returned and not one 2 semitones
    // below it.
    EXPECT_EQ(tuning.fretPitch(3, 2, 0, false, kNoteNameC, kModeMajor).toString(), u"G4");
    // Shortened strings are never the best string.
    EXPECT_EQ(tuning.bestStringForPitch(tuningPitchNamed(u"A4")), 1u);
}

TEST(TabTuning, BadStringNumbersAreLoggedAndAnsweredWithMiddleC)
{
    const Score_tab_tuning tuning = tuningGuitar();
    // One number on each side of the valid range 1 to 6.
    for (const std::int32_t string : {0, 7}) {
        // A new capture for each pass keeps the count at the messages of that one call.
        Score_log_capture log;
        EXPECT_EQ(tuning.tabPitch(string), Score_pitch());
        const auto texts = log.texts();
        ASSERT_EQ(texts.size(), 1u);
        // Adding the number to u'0' gives the right text for single digits only.
        EXPECT_EQ(texts[0], u"tabPitch(): Tab string is out of range (" + std::u16string(1, u'0' + string) + u")");
    }
    Score_log_capture log;
    // A tuning without strings has no string 1 either. The answer 0 agrees with measuring C4 from
    // middle C, and one message is logged.
    EXPECT_EQ(Score_tab_tuning().fretForPitch(tuningPitchNamed(u"C4"), 1, 0, false), 0);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST(TabTuning, ClampsStringNumbers)
{
    const Score_tab_tuning tuning = tuningGuitar();
    EXPECT_EQ(tuning.clampString(0), 1);
    EXPECT_EQ(tuning.clampString(4), 4);
    EXPECT_EQ(tuning.clampString(9), 6);
    // With no strings there is nothing to clamp to, so the result is 0, which is not a valid
    // string number; callers must allow for it.
    EXPECT_EQ(Score_tab_tuning().clampString(3), 0);
    EXPECT_EQ(tuning.firstString(), 1u);
}

TEST(TabTuning, BestAndHarmonicStrings)
{
    const Score_tab_tuning tuning = tuningGuitar();
    // A pitch equal to the open string counts as playable on it.
    EXPECT_EQ(tuning.bestStringForPitch(tuningPitchNamed(u"E2")), 6u);
    EXPECT_EQ(tuning.bestStringForPitch(tuningPitchNamed(u"C2")), 6u);  // below every string: the last
    EXPECT_EQ(tuning.bestStringForPitch(tuningPitchNamed(u"G4")), 1u);
    // The choice is the highest string that is not above the pitch: C4 is below the open E4 but
    // one semitone above B3, string 2.
    EXPECT_EQ(tuning.bestStringForPitch(tuningPitchNamed(u"C4")), 2u);
    // With a capo the strings sound higher: C4 is below the capoed B string.
    EXPECT_EQ(tuningGuitar(2).bestStringForPitch(tuningPitchNamed(u"C4")), 3u);
    EXPECT_EQ(Score_tab_tuning().bestStringForPitch(tuningPitchNamed(u"C4")), 0u);
    // E5 is the octave harmonic of string 1 before anything else.
    EXPECT_EQ(tuning.harmonicStringForPitch(tuningPitchNamed(u"E5")), 1u);
    EXPECT_EQ(tuning.harmonicStringForPitch(tuningPitchNamed(u"B3")), 6u);  // E2 + 19
    // C#3 is 9 semitones above E2, short of even the first harmonic at the octave, so no string
    // fits and the answer is 0.
    EXPECT_EQ(tuning.harmonicStringForPitch(tuningPitchNamed(u"C#3")), 0u);
}

TEST(TabTuning, ReadsStaffControlAndGuitarTuning)
{
    Core_packet staff(PACKET_STAFF_CONTROL);
    staff.setUInt16Vector(PROP_TAB_TUNING, {5200, 4900});
    staff.setUInt8Vector(PROP_TAB_SHORTNING, {0, 3});
    Score_tab_tuning tuning;
    // Sets a capo beforehand, so that the check after reading can tell "left alone" from "reset to
    // 0".
    tuning.setTuning({}, 4);
    EXPECT_EQ(tuning.readFromStaffControl(staff), kPacketOk);
    EXPECT_EQ(tuning.stringCount(), 2u);
    EXPECT_EQ(tuning.capo(), 4);  // left alone
    EXPECT_TRUE(tuning.isShortened(2));

    Core_packet change(PACKET_GUITAR_TUNING);
    change.setUInt16Vector(PROP_TAB_TUNING, {5500});
    change.setUInt8(PROP_TAB_CAPO, 3);
    EXPECT_EQ(tuning.readFromGuitarTuning(change), kPacketOk);
    EXPECT_EQ(tuning.stringCount(), 1u);
    EXPECT_EQ(tuning.capo(), 3);
    // The new tuning has a single string, and the shortening read earlier for string 2 must not
    // survive it.
    EXPECT_FALSE(tuning.isShortened(2));
    // The capo is required in this packet: without it the reader reports kPacketNoValue and the
    // capo already held stays at 3.
    change.removeProperty(PROP_TAB_CAPO);
    EXPECT_EQ(tuning.readFromGuitarTuning(change), kPacketNoValue);
    EXPECT_EQ(tuning.capo(), 3);
}

TEST(TabTuning, FretsOfChords)
{
    Core_packet notes(PACKET_NOTES);
    Score_note_items items;
    Score_note_item stopped;
    stopped.m_pitch = tuningPitchNamed(u"B3");
    stopped.m_tab_string = 2;
    Score_note_item touch;
    touch.m_pitch = tuningPitchNamed(u"E4");
    touch.m_tab_string = 2;
    // E4 is only 5 semitones above the open B3, so it could not be found as a harmonic there; the
    // stopped note on the same string is what makes 5 the answer.
    touch.m_note_symbol = kNoteSymbolDiamond;
    Score_note_item high;
    high.m_pitch = tuningPitchNamed(u"G4");
    high.m_tab_string = 1;
    items.push_back(stopped);
    items.push_back(touch);
    items.push_back(high);
    ASSERT_EQ(items.writeToPacket(notes), kPacketOk);

    std::vector<std::int32_t> frets;
    tuningGuitar().fretsOfNotes(notes, frets);
    // The diamond shares its string with a stopped note: fingered at its own fret.
    EXPECT_EQ(frets, (std::vector<std::int32_t>{0, 5, 3}));
    // The capo makes no difference to these frets. Counted from a capo at 2 they would be -2, 3
    // and 1.
    tuningGuitar(2).fretsOfNoteItems(items, frets);
    EXPECT_EQ(frets, (std::vector<std::int32_t>{0, 5, 3}));
    // Without strings each note still gets an entry, -1, so the list stays parallel to the notes.
    Score_tab_tuning().fretsOfNotes(notes, frets);
    EXPECT_EQ(frets, (std::vector<std::int32_t>{-1, -1, -1}));
    // A packet without notes must empty the list, which still holds three entries from the call
    // before.
    Score_tab_tuning().fretsOfNotes(Core_packet(PACKET_NOTES), frets);
    EXPECT_TRUE(frets.empty());
}

}  // namespace
