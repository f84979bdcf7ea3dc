// The shipped chord libraries: read without a complaint, a diagram for every
// root and chord the palette offers, and every diagram sounds exactly its
// chord's notes on the instrument's standard tuning, with a fingering a hand
// can make.
#include "platform/crash_log.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/key_spelling.h"
#include "score_tools/chord_library.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace {

const std::filesystem::path kChordlib = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Chordlib";

// The flag picks the tuning and also lifts the rule about the bass note.
struct Instrument {
    const char* m_file;
    bool m_ukulele;
};
constexpr Instrument kInstruments[] = {{"GuitarChords.tpk", false}, {"UkuleleChords.tpk", true}};

// Reading the library and checking its pitches both go through here, so the two use the same
// tuning.
Score_tab_tuning tuningOf(const Instrument& instrument)
{
    Score_tab_tuning t;
    if (instrument.m_ukulele)
        t.setStandardUkuleleTuning();
    else
        t.setStandardGuitarTuning();
    return t;
}

// A failed read is reported but the library is still returned, possibly empty, in which case the
// loops over its diagrams check nothing further.
Chord_library load(const Instrument& instrument)
{
    Chord_library library;
    EXPECT_TRUE(
        readChordLibrary(library, tuningOf(instrument), utf8StringToWide((kChordlib / instrument.m_file).string())));
    return library;
}

// Semitones above the root that the chord holds.
std::set<int> chordTones(const TChord_diagram& chord)
{
    std::set<int> tones;
    // The triad comes first, because the extensions below add to it or alter it. Flavors not
    // listed count as major.
    switch (chord.m_flavor) {
    case kChordFlavorMin:
        tones = {0, 3, 7};
        break;
    case kChordFlavorDim:
        tones = {0, 3, 6};
        break;
    case kChordFlavorHdim:
        tones = {0, 3, 6, 10};
        break;
    case kChordFlavorAug:
        tones = {0, 4, 8};
        break;
    case kChordFlavorSus2:
        tones = {0, 2, 7};
        break;
    case kChordFlavorSus4:
        tones = {0, 5, 7};
        break;
    default:
        tones = {0, 4, 7};
        break;
    }
    for (std::int32_t e : chord.m_extensions) {
        switch (e) {
        case kChordExt7:
            // A diminished seventh is a diminished third above the fifth.
            tones.insert(chord.m_flavor == kChordFlavorDim ? 9 : 10);
            break;
        case kChordExtMaj7:
            tones.insert(11);
            break;
        case kChordExt6:
            tones.insert(9);
            break;
        case kChordExt9:
            // A ninth brings the minor seventh with it; the added ninth below does not.
            tones.insert({10, 2});
            break;
        case kChordExtAdd9:
            tones.insert(2);
            break;
        case kChordExtFlat5:
            // Replaces the perfect fifth rather than adding to it: minor seventh with a flat fifth
            // ends up as 0, 3, 6, 10, the same tones as a half-diminished seventh.
            tones.erase(7);
            tones.insert(6);
            break;
        default:
            // No sounding interval can be -1, so an unknown extension shows up as a missing tone
            // and fails the chord's test.
            tones.insert(-1);
            break;  // no shipped chord uses other extensions
        }
    }
    return tones;
}

// Adding 12 before the remainder keeps a flattened root from going negative: 0 - 1 + 12 gives 11,
// and 11 + 1 + 12 wraps to 0.
std::int32_t rootClass(std::int32_t code)
{
    return (letterSemitones(noteNameLetterIndex(code)) + noteNameAlteration(code) + 12) % 12;
}

std::string describe(const TChord_diagram& chord)
{
    std::string text = "root " + std::to_string(chord.m_root) + " flavor " + std::to_string(chord.m_flavor) + " [";
    for (std::int32_t e : chord.m_extensions)
        text += std::to_string(e) + " ";
    text += "] frets";
    for (const TChord_diagram_string& s : chord.m_diagram_strings)
        text += " " + std::to_string(s.m_tabstring) + ":" + std::to_string(s.m_fret);
    return text;
}

TEST(ShippedChords, LibrariesReadWithoutComplaint)
{
    for (const Instrument& instrument : kInstruments) {
        // The log is shared by the whole process, so entries left by earlier tests or the previous
        // instrument must go before this load.
        platform::CrashLog_test_access::clear();
        const Chord_library library = load(instrument);
        // Guards against a library that reads without error but holds too few diagrams.
        EXPECT_GT(library.size(), 400u) << instrument.m_file;
        EXPECT_TRUE(platform::CrashLog::instance().entries().empty()) << instrument.m_file;
    }
}

TEST(ShippedChords, EveryDiagramSoundsItsChord)
{
    for (const Instrument& instrument : kInstruments) {
        const Score_tab_tuning tuning = tuningOf(instrument);
        for (const TChord_diagram& chord : load(instrument)) {
            const std::set<int> tones = chordTones(chord);
            std::set<int> sounding;
            // The start values lie outside the real ranges, so a guitar diagram with no strings
            // keeps class -1 and fails the bass check.
            int lowest = 1000, lowestClass = -1;
            for (const TChord_diagram_string& s : chord.m_diagram_strings) {
                // A muted string must be left out of the diagram, not stored; one that is stored
                // ends the whole test here.
                ASSERT_NE(s.m_fingering, kChordFingerMuted) << describe(chord);
                // The key is worked out from fret and tuning alone, independently of the pitch
                // stored in the file.
                const int key = tuning.fretPitch(s.m_fret, s.m_tabstring, 0, false, 2, kModeMajor).midiKey();
                Score_pitch stored;
                stored.fromCode(s.m_pitch);
                // Comparing keys rather than codes lets a note be spelled either way, such as C
                // sharp or D flat.
                EXPECT_EQ(stored.midiKey(), key) << describe(chord);
                // The second remainder keeps the interval within 0 to 11 even if the key were
                // below the root class. Key 40 over root class 0 gives 4.
                const int interval = ((key - rootClass(chord.m_root)) % 12 + 12) % 12;
                sounding.insert(interval);
                if (key < lowest) {
                    lowest = key;
                    lowestClass = interval;
                }
            }
            std::set<int> missing;
            // Both sets are sorted, which set_difference and includes require. For a seventh chord
            // 0, 4, 7, 10 played without its fifth, missing is 7 and passes; without its third it
            // is 4 and fails.
            std::set_difference(tones.begin(), tones.end(), sounding.begin(), sounding.end(),
                                std::inserter(missing, missing.end()));
            EXPECT_TRUE(std::includes(tones.begin(), tones.end(), sounding.begin(), sounding.end()))
                << instrument.m_file << " sounds a note outside " << describe(chord);
            EXPECT_TRUE(sounding.count(0) == 1) << instrument.m_file << " lacks the root: " << describe(chord);
            // Only a perfect fifth may be left out.
            EXPECT_TRUE(missing.empty() || missing == std::set<int>{7})
                << instrument.m_file << " lacks a chord tone: " << describe(chord);
            // The ukulele's re-entrant fourth string leaves no bass; on guitar the root is the bass.
            if (!instrument.m_ukulele) {
                EXPECT_EQ(lowestClass, 0) << describe(chord);
            }
        }
    }
}

TEST(ShippedChords, FingeringsCanBePlayed)
{
    for (const Instrument& instrument : kInstruments) {
        for (const TChord_diagram& chord : load(instrument)) {
            // Frets are gathered in a set per finger, so a barre over several strings at one fret
            // still counts as one.
            std::map<std::int32_t, std::set<std::uint8_t>> fretsOfFinger;
            std::set<std::uint8_t> strings;
            // With only open strings these stay 100 and 0, and the span of -100 passes the limit
            // below.
            int low = 100, high = 0;
            for (const TChord_diagram_string& s : chord.m_diagram_strings) {
                // The insert fails when a string appears twice in one diagram.
                EXPECT_TRUE(strings.insert(s.m_tabstring).second) << describe(chord);
                // Holds both ways: an open string must have the open marking, and a fretted one
                // must not.
                EXPECT_EQ(s.m_fret == 0, s.m_fingering == kChordFingerOpen) << describe(chord);
                EXPECT_LE(s.m_fingering, 4) << describe(chord);
                if (s.m_fret != 0) {
                    fretsOfFinger[s.m_fingering].insert(s.m_fret);
                    low = std::min<int>(low, s.m_fret);
                    high = std::max<int>(high, s.m_fret);
                }
            }
            for (const auto& [finger, frets] : fretsOfFinger)
                EXPECT_EQ(frets.size(), 1u) << "finger " << finger << " on two frets: " << describe(chord);
            // The span counts fretted notes only: frets 3 to 7 pass, 3 to 8 do not.
            EXPECT_LE(high - low, 4) << describe(chord);
        }
    }
}

TEST(ShippedChords, EveryRootHasEveryChord)
{
    struct Chord_kind {
        std::int32_t m_flavor;
        std::vector<std::int32_t> m_extensions;
    };
    // With the 17 roots below, these 16 kinds make 272 lookups for each instrument.
    const Chord_kind kinds[] = {
        {kChordFlavorMaj, {}},  {kChordFlavorMin, {}},      {kChordFlavorMaj, {7}},  {kChordFlavorMaj, {71}},
        {kChordFlavorMin, {7}}, {kChordFlavorDim, {}},      {kChordFlavorDim, {7}},  {kChordFlavorAug, {}},
        {kChordFlavorSus2, {}}, {kChordFlavorSus4, {}},     {kChordFlavorMaj, {6}},  {kChordFlavorMin, {6}},
        {kChordFlavorMaj, {9}}, {kChordFlavorMin, {7, 50}}, {kChordFlavorHdim, {7}}, {kChordFlavorMaj, {92}},
    };
    // Both spellings of the black keys.
    const std::int32_t roots[] = {2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (const Instrument& instrument : kInstruments) {
        const Chord_library library = load(instrument);
        for (std::int32_t root : roots) {
            for (const Chord_kind& kind : kinds) {
                // Only root, flavor and extensions are filled in; the diagram serves as a search
                // key and has no strings.
                TChord_diagram chord;
                chord.m_root = root;
                chord.m_flavor = kind.m_flavor;
                chord.m_extensions = kind.m_extensions;
                std::vector<TChord_diagram> found;
                findChordDiagrams(library, chord, found);
                // EXPECT lets the loops go on, so one run lists all the chords that are absent.
                EXPECT_FALSE(found.empty()) << instrument.m_file << ": " << describe(chord);
            }
        }
    }
}

}  // namespace
