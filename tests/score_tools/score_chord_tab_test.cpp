/*
 * Checks how a packet's diagram lists become strings with frets for a given tuning, and how entry
 * actions fetch a ready shape from the chord libraries. Packets hold pitches, string numbers and
 * fingerings but no frets, so readChordSymbol derives the frets from the tuning, adds the strings
 * not mentioned and orders the result. The library tests run on a fixture that loads the libraries
 * once, since chordFromActions takes its shapes from them.
 */
#include "score_tools/score_chord_tab.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/chord_library.h"
#include "score_tools/score_chord_entry.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

Score_tab_tuning guitar()
{
    Score_tab_tuning t;
    t.setStandardGuitarTuning();
    return t;
}

Score_tab_tuning ukulele()
{
    Score_tab_tuning t;
    t.setStandardUkuleleTuning();
    return t;
}

// Each list is passed and stored on its own, so a test can give lists of unequal length. The root
// is fixed at 2 to show that it is read even when the diagram is dropped.
Core_packet diagramPacket(std::vector<std::uint16_t> pitches, std::vector<std::uint8_t> strings,
                          std::vector<std::int8_t> fingerings, bool show = true)
{
    Core_packet p(PACKET_CHORD_SYMBOL);
    EXPECT_EQ(p.setEnumCode(PROP_CHORD_ROOT, 2), kPacketOk);
    EXPECT_EQ(p.setBool(PROP_SHOW_DIAGRAM, show), kPacketOk);
    EXPECT_EQ(p.setUInt16Vector(PROP_PITCHES, pitches), kPacketOk);
    EXPECT_EQ(p.setUInt8Vector(PROP_TAB_STRINGS, strings), kPacketOk);
    EXPECT_EQ(p.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
    return p;
}

// Returns the first match or nullptr. The pointer refers into the chord's own list, so it must not
// be kept across another read into that chord.
const TChord_diagram_string* onString(const TChord_diagram& chord, std::uint8_t string)
{
    for (const TChord_diagram_string& s : chord.m_diagram_strings) {
        if (s.m_tabstring == string)
            return &s;
    }
    return nullptr;
}

// Several strings can share a fret, and ordering by fret alone leaves their sequence open. The
// string number breaks the tie, which makes two lists comparable entry by entry.
void sortByFretAndString(std::vector<TChord_diagram_string>& strings)
{
    std::sort(strings.begin(), strings.end(), [](const auto& a, const auto& b) {
        return a.m_fret != b.m_fret ? a.m_fret < b.m_fret : a.m_tabstring < b.m_tabstring;
    });
}

TEST(ReadChordSymbol, NoDiagramUnlessShownAndListsAgree)
{
    struct Case {
        const char* what;
        Core_packet packet;
    };
    // Lists of unequal length give no diagram at all, not one cut to the shortest. Empty lists
    // also stay empty and are not filled up with muted strings.
    const Case cases[] = {
        {"four pitches, three strings", diagramPacket({5200, 4900, 4700, 4400}, {1, 2, 3}, {0, 0, 0})},
        {"not shown", diagramPacket({5200}, {1}, {0}, false)},
        {"empty lists", diagramPacket({}, {}, {})},
    };
    for (const Case& c : cases) {
        TChord_diagram chord;
        readChordSymbol(chord, c.packet, guitar());
        EXPECT_TRUE(chord.m_diagram_strings.empty()) << c.what;
        EXPECT_EQ(chord.m_root, 2) << c.what;
    }
}

TEST(ReadChordSymbol, CompletesTheStringsOfTheTuning)
{
    // D major on the top four strings: F#4 D4 A3 D3 (frets 2 3 2 0).
    TChord_diagram chord;
    readChordSymbol(chord, diagramPacket({5310, 5100, 4800, 4400}, {1, 2, 3, 4}, {2, 3, 1, 0}), guitar());
    ASSERT_EQ(chord.m_diagram_strings.size(), 6u);
    for (std::uint8_t muted : {5, 6}) {
        const TChord_diagram_string* s = onString(chord, muted);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_pitch, 0);
        EXPECT_EQ(s->m_fret, 0);
        EXPECT_EQ(s->m_fingering, kChordFingerMuted);
    }
    // Frets count semitones, whereas pitch numbers go up by 100 per letter. On string 5, 4100 is
    // open and 4300, two letters higher, is fret 3.
    EXPECT_EQ(onString(chord, 1)->m_fret, 2);
    EXPECT_EQ(onString(chord, 2)->m_fret, 3);
    EXPECT_EQ(onString(chord, 3)->m_fret, 2);
    EXPECT_EQ(onString(chord, 4)->m_fret, 0);
    EXPECT_EQ(onString(chord, 4)->m_fingering, kChordFingerOpen);
    EXPECT_TRUE(std::is_sorted(chord.m_diagram_strings.begin(), chord.m_diagram_strings.end(), diagramStringFretLess));
    for (const TChord_diagram_string& s : chord.m_diagram_strings)
        EXPECT_EQ(s.m_fret_offset, 0);
}

TEST(ReadChordSymbol, OpenPitchMakesTheStringOpenAndLowPitchesFretZero)
{
    // E4 on string 1 claims finger 2; D4 lies below string 1.
    TChord_diagram chord;
    readChordSymbol(chord, diagramPacket({5200, 5100}, {1, 9}, {2, 1}), guitar());
    const TChord_diagram_string* open = onString(chord, 1);
    ASSERT_NE(open, nullptr);
    // The pitch outranks the stored fingering: finger 2 was given, but 5200 is the open pitch of
    // string 1.
    EXPECT_EQ(open->m_fingering, kChordFingerOpen);
    // String 9 is clamped to 6, where D4 lies 22 frets up; the tuning's six
    // strings are completed besides.
    EXPECT_EQ(chord.m_diagram_strings.size(), 7u);
    // Searched by pitch because string 6 appears twice, once with this note and once as a
    // completed string, and onString would return whichever comes first.
    const auto d4 = std::find_if(chord.m_diagram_strings.begin(), chord.m_diagram_strings.end(),
                                 [](const TChord_diagram_string& s) { return s.m_pitch == 5100; });
    ASSERT_NE(d4, chord.m_diagram_strings.end());
    EXPECT_EQ(d4->m_tabstring, 6);
    EXPECT_EQ(d4->m_fret, 22);
}

TEST(ReadChordSymbol, HighShapesGetAFretOffset)
{
    // Frets 7, 8, 9 on strings 3, 2, 1: D4 G4 C#5.
    TChord_diagram chord;
    readChordSymbol(chord, diagramPacket({5100, 5400, 5710}, {3, 2, 1}, {1, 2, 3}), guitar());
    std::vector<std::uint8_t> played;
    for (const TChord_diagram_string& s : chord.m_diagram_strings) {
        // The lowest fretted position is 7, so the offset is 6, and the muted strings added by the
        // read get it too.
        EXPECT_EQ(s.m_fret_offset, 6);
        if (s.m_pitch != 0)
            played.push_back(s.m_fret);
    }
    EXPECT_EQ(played, (std::vector<std::uint8_t>{7, 8, 9}));

    // Reads into the same record, so strings and offset of the high shape must be replaced, not
    // added to.
    readChordSymbol(chord, diagramPacket({4300, 5000}, {5, 2}, {3, 1}), guitar());  // frets 3 and 1
    for (const TChord_diagram_string& s : chord.m_diagram_strings)
        EXPECT_EQ(s.m_fret_offset, 0);
}

TEST(ReadChordSymbol, RecordAndPacketRoundTrip)
{
    // All six strings are given and the frets are low, so the read adds no muted strings and keeps
    // offset 0; either change would break the final comparison.
    TChord_diagram chord;
    chord.m_root = 17;
    chord.m_flavor = kChordFlavorMin;
    chord.m_extensions = {7};
    chord.m_label = u"m7";
    chord.m_has_over = true;
    chord.m_over = 14;
    // A minor seventh over G: 3 0 2 0 1 0.
    chord.m_diagram_strings = {
        {6, 4000, 3, 0, 3}, {5, 4100, 0, 0, 0}, {4, 4500, 2, 0, 2},
        {3, 4700, 0, 0, 0}, {2, 5000, 1, 0, 1}, {1, 5200, 0, 0, 0},
    };
    Core_packet packet;
    writeChordSymbolPacket(packet, chord);
    TChord_diagram back;
    readChordSymbol(back, packet, guitar());
    sortByFretAndString(chord.m_diagram_strings);
    sortByFretAndString(back.m_diagram_strings);
    EXPECT_EQ(back, chord);
}

class Shipped_libraries : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. The folder has to be set first, because the
    // libraries are loaded from it.
    static void SetUpTestSuite()
    {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        loadChordLibraries();
    }
};

TEST_F(Shipped_libraries, ChordFromActionsTakesTheFirstDiagramOfTheTuningsLibrary)
{
    const std::vector<std::int32_t> cMajor{773, 787, 841};
    TChord_diagram chord;
    chordFromActions(chord, cMajor, guitar());
    std::vector<TChord_diagram> found;
    findGuitarDiagrams(chord, found);
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(chord.m_diagram_strings, found.front().m_diagram_strings);
    // A library shape is taken as it is: the muted sixth string has no entry, unlike after
    // readChordSymbol, which completes all strings.
    EXPECT_EQ(chord.m_diagram_strings.size(), 5u);  // x32010

    // Both chord and found still hold guitar data, so the checks below also prove that each call
    // replaces its output.
    chordFromActions(chord, cMajor, ukulele());
    findUkuleleDiagrams(chord, found);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(chord.m_diagram_strings, found.front().m_diagram_strings);
    EXPECT_EQ(chord.m_diagram_strings.size(), 4u);

    // A ukulele with a capo is not the standard tuning: the guitar library answers.
    Score_tab_tuning capo;
    capo.setTuning(ukulele().stringPitches(), 1);
    chordFromActions(chord, cMajor, capo);
    // The string count tells the libraries apart: five entries for the guitar shape, four for the
    // ukulele one.
    EXPECT_EQ(chord.m_diagram_strings.size(), 5u);

    // 842 asks for no diagram, so the strings left from the previous call must be cleared.
    chordFromActions(chord, {773, 787, 842}, guitar());
    EXPECT_TRUE(chord.m_diagram_strings.empty());
}

}  // namespace
