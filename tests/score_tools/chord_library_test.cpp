/*
 * Checks the chord library in three stages: turning one packet into a diagram, reading a packet
 * file into a library, and finding the diagrams that fit a chord. entry builds the packets for the
 * first two stages, and guitar supplies the tuning that gives strings and frets their pitches; the
 * look-up test fills its records directly. The file tests write their input through Core_storage
 * into a temporary folder, then read it back by path.
 */
#include "score_tools/chord_library.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score/records/score_tab_tuning.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Root codes lie 3 apart from one letter to the next: C is 2, D (used as a bare 5 further down) is
// 5, E is 8.
constexpr std::int32_t kC = 2, kE = 8, kG = 14, kA = 17;

Score_tab_tuning guitar()
{
    Score_tab_tuning t;
    t.setStandardGuitarTuning();
    return t;
}

// A library entry: strings, frets and fingerings as lists.
Core_packet entry(std::int32_t root, std::int32_t flavor, std::vector<std::uint8_t> extensions,
                  std::vector<std::uint8_t> strings, std::vector<std::int8_t> frets,
                  std::vector<std::int8_t> fingerings)
{
    Core_packet p(PACKET_CHORD_SYMBOL);
    EXPECT_EQ(p.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(root)), kPacketOk);
    EXPECT_EQ(p.setEnumCode(PROP_CHORD_FLAVOR, static_cast<std::uint16_t>(flavor)), kPacketOk);
    // An empty list leaves its property out of the packet instead of storing an empty one, which
    // is how the cases below get an entry with no strings at all.
    if (!extensions.empty()) {
        EXPECT_EQ(p.setUInt8Vector(PROP_CHORD_EXTENSIONS, extensions), kPacketOk);
    }
    if (!strings.empty()) {
        EXPECT_EQ(p.setUInt8Vector(PROP_TAB_STRINGS, strings), kPacketOk);
    }
    if (!frets.empty()) {
        EXPECT_EQ(p.setInt8Vector(PROP_CHORDLIB_TAB, frets), kPacketOk);
    }
    if (!fingerings.empty()) {
        EXPECT_EQ(p.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
    }
    return p;
}

// The three lists run in parallel from string 5 down to string 1. String 6 is simply not listed,
// which differs from listing it as muted with fret -1.
Core_packet cMajor()
{
    return entry(kC, kChordFlavorMaj, {}, {5, 4, 3, 2, 1}, {3, 2, 0, 1, 0}, {3, 2, 0, 1, 0});
}

// Five listed strings must give five diagram strings in the same order, so index 0 is string 5 at
// fret 3. Options and bass are absent from the packet and must come out as the defaults.
TEST(ReadChordlibEntry, TakesPitchesFromTheTuning)
{
    TChord_diagram chord;
    ASSERT_TRUE(readChordlibEntry(guitar(), cMajor(), chord));
    EXPECT_EQ(chord.m_root, kC);
    EXPECT_FALSE(chord.m_root_missing);
    EXPECT_EQ(chord.m_flavor, kChordFlavorMaj);
    EXPECT_EQ(chord.m_options, kChordOptionsDefault);
    EXPECT_FALSE(chord.m_has_over);
    ASSERT_EQ(chord.m_diagram_strings.size(), 5u);
    // C3 E3 G3 C4 E4, in list order.
    const std::uint16_t pitches[] = {4300, 4500, 4700, 5000, 5200};
    const std::uint8_t frets[] = {3, 2, 0, 1, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        const TChord_diagram_string& s = chord.m_diagram_strings[i];
        EXPECT_EQ(s.m_tabstring, 5 - i);
        EXPECT_EQ(s.m_fret, frets[i]);
        EXPECT_EQ(s.m_fret_offset, 0);
        // Both codes are turned into MIDI keys before they are compared, so the test asks for the
        // same sounding key, not for the same spelling.
        Score_pitch p;
        p.fromCode(s.m_pitch);
        Score_pitch want;
        want.fromCode(pitches[i]);
        EXPECT_EQ(int(p.midiKey()), int(want.midiKey())) << i;
    }
}

// Each packet has one thing wrong, and the label set beforehand shows that a refused read leaves
// the caller's diagram alone.
TEST(ReadChordlibEntry, RefusesWhatCannotBeADiagram)
{
    struct Case {
        const char* what;
        Core_packet packet;
    };
    // A good entry with just its root taken out, so the missing root is the sole reason for
    // refusal.
    Core_packet noRoot = cMajor();
    noRoot.removeProperty(PROP_CHORD_ROOT);
    const Case cases[] = {
        {"two frets, three fingerings", entry(kC, 2, {}, {3, 2, 1}, {0, 1, 0}, {0, 1})},
        {"no strings at all", entry(kC, 2, {}, {}, {}, {})},
        {"string 7 on six strings", entry(kC, 2, {}, {7, 1}, {0, 0}, {0, 0})},
        {"string 0", entry(kC, 2, {}, {0}, {0}, {0})},
        {"negative fret on a played string", entry(kC, 2, {}, {1}, {-2}, {1})},
        {"fret beyond the fretboard", entry(kC, 2, {}, {1}, {40}, {4})},
        {"no root", noRoot},
        {"another packet type", Core_packet(PACKET_EXPRESSION)},
    };
    for (const Case& c : cases) {
        TChord_diagram chord;
        chord.m_label = u"untouched";
        EXPECT_FALSE(readChordlibEntry(guitar(), c.packet, chord)) << c.what;
        EXPECT_EQ(chord.m_label, u"untouched") << c.what;
    }
}

// Fret -1 marks string 6 as muted: it is kept in the diagram with pitch 0 and fret 0. String 5 is
// open and also has fret 0, so the fret alone does not tell the two apart; the pitch and the
// fingering do.
TEST(ReadChordlibEntry, MutedStringSoundsNothing)
{
    TChord_diagram chord;
    ASSERT_TRUE(readChordlibEntry(guitar(), entry(kA, 3, {}, {6, 5}, {-1, 0}, {-1, 0}), chord));
    ASSERT_EQ(chord.m_diagram_strings.size(), 2u);
    EXPECT_EQ(chord.m_diagram_strings[0].m_pitch, 0);
    EXPECT_EQ(chord.m_diagram_strings[0].m_fret, 0);
    EXPECT_EQ(chord.m_diagram_strings[0].m_fingering, kChordFingerMuted);
    EXPECT_NE(chord.m_diagram_strings[1].m_pitch, 0);
}

// Gives each test a new temporary folder and removes it with its contents afterwards, so no test
// sees the file of another.
class Library_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-chords-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer, and
        // the path is taken from the pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // With an error code the removal reports failure without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // Writes the list as an XML packet file and returns its path in the wide form that
    // readChordLibrary takes. The name is fixed, so a second call in one test would write to the
    // same path.
    ustring write(const Core_packet_list& list)
    {
        const ustring path = utf8StringToWide((m_folder / "Chords.tpk").string());
        Core_storage storage;
        EXPECT_TRUE(storage.writePacketFile(path, kStorageFormatXml, list));
        return path;
    }

    std::filesystem::path m_folder;
};

// Of the six packets the first and the last survive. The second is another packet type and the
// third has lists of unequal length; both are dropped without a log entry. The fourth and fifth
// are logged, and the numbers in the messages count every packet from 1, including the silently
// dropped ones.
TEST_F(Library_file, BadEntriesAreLoggedAndSkippedOneByOne)
{
    Core_packet_list list;
    list.pushBack(cMajor());
    list.pushBack(Core_packet(PACKET_EXPRESSION));
    list.pushBack(entry(kC, 2, {}, {3, 2, 1}, {0, 1, 0}, {0, 1}));  // lengths differ: silent
    list.pushBack(entry(kG, 2, {}, {9}, {0}, {0}));
    list.pushBack(entry(kE, 3, {}, {}, {}, {}));
    list.pushBack(entry(kE, 2, {}, {6, 5, 4, 3, 2, 1}, {0, 2, 2, 1, 0, 0}, {0, 2, 3, 1, 0, 0}));
    const ustring path = write(list);

    // The log is shared by the whole process, so it is emptied for the count below to cover this
    // read alone.
    platform::CrashLog_test_access::clear();
    // Starts with three blank diagrams, so a final size of 2 also shows that old contents are
    // replaced.
    Chord_library library(3);
    ASSERT_TRUE(readChordLibrary(library, guitar(), path));
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[0].m_root, kC);
    EXPECT_EQ(library[1].m_root, kE);
    const auto entries = platform::CrashLog::instance().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].text.find(u"entry 4 names a string the tuning does not have"), ustring::npos);
    EXPECT_NE(entries[1].text.find(u"entry 5 has no strings"), ustring::npos);
}

// The library starts with two diagrams: a failed read still clears it, so a caller does not go on
// with the old chords.
TEST_F(Library_file, MissingFileLeavesTheLibraryEmpty)
{
    Chord_library library(2);
    EXPECT_FALSE(readChordLibrary(library, guitar(), utf8StringToWide((m_folder / "none.tpk").string())));
    EXPECT_TRUE(library.empty());
}

TEST(FindChordDiagrams, MatchesRootFlavorExtensionsInOrderAndBass)
{
    auto record = [](std::int32_t root, std::int32_t flavor, std::vector<std::int32_t> ext, std::int32_t over) {
        TChord_diagram c;
        c.m_root = root;
        c.m_flavor = flavor;
        c.m_extensions = std::move(ext);
        // An over of 0 stands for no bass and leaves m_has_over unset.
        if (over != 0) {
            c.m_has_over = true;
            c.m_over = over;
        }
        c.m_label = u"entry";
        return c;
    };
    // The trailing numbers are the indices that the found lists below refer to. Records 0 and 5
    // are equal, so a match must return every copy and not stop at the first.
    const Chord_library library = {
        record(kC, kChordFlavorMaj, {}, 0),  // 0
        record(kC, kChordFlavorMaj, {7, 9}, 0),  // 1
        record(kC, kChordFlavorMaj, {9, 7}, 0),  // 2
        record(kC, kChordFlavorMaj, {}, kG),  // 3
        record(kC, kChordFlavorMin, {}, 0),  // 4
        record(kC, kChordFlavorMaj, {}, 0),  // 5
        record(kA, kChordFlavorMaj, {}, 0),  // 6
    };
    struct Case {
        const char* what;
        TChord_diagram chord;
        std::vector<std::size_t> found;
    };
    // m_over holds a root but m_has_over is false. It must match like a plain chord, so the flag
    // decides and the leftover value is ignored.
    TChord_diagram leftoverOver = record(kC, kChordFlavorMaj, {}, 0);
    leftoverOver.m_over = kC;  // what removing a bass leaves behind
    const Case cases[] = {
        {"plain major, both copies, no slash chord", record(kC, kChordFlavorMaj, {}, 0), {0, 5}},
        {"a bass removed again", leftoverOver, {0, 5}},
        {"extensions in order", record(kC, kChordFlavorMaj, {7, 9}, 0), {1}},
        {"the other order", record(kC, kChordFlavorMaj, {9, 7}, 0), {2}},
        {"with the bass", record(kC, kChordFlavorMaj, {}, kG), {3}},
        {"another bass", record(kC, kChordFlavorMaj, {}, kE), {}},
        {"another flavor", record(kC, kChordFlavorMin, {}, 0), {4}},
        {"nothing for D", record(5, kChordFlavorMaj, {}, 0), {}},
    };
    for (const Case& c : cases) {
        // Filled with four blank diagrams so that results added to old contents, or a list left
        // uncleared when nothing matches, would show.
        std::vector<TChord_diagram> out(4);
        findChordDiagrams(library, c.chord, out);
        std::vector<TChord_diagram> want;
        for (std::size_t i : c.found)
            want.push_back(library[i]);
        // Compares whole records in library order, not just their number.
        EXPECT_EQ(out, want) << c.what;
    }
}

}  // namespace
