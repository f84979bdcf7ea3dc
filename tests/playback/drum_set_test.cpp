// Drum-set files: what makes one valid, how symbols, techniques and
// articulations are read, and the reverse look-up for the MIDI importer.
#include "playback/dispatcher/ply_drum_set.h"

#include "log_capture.h"
#include "playback/dispatcher/ply_compiler.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Name and children go into the markup unescaped, so a caller can leave out, repeat or break
// elements at will, but a name holding < or & would change the structure.
std::string sound(const std::string& name, const std::string& children)
{
    return "<sound name=\"" + name + "\">" + children + "</sound>";
}

// The id is text and not a number, so the tests can also write ids that do not parse, such as
// "x9". Passing no sounds gives an empty but well-formed map.
std::string drumMap(const std::string& id, const std::string& sounds)
{
    return "<drum-map id=\"" + id + "\">" + sounds + "</drum-map>";
}

// The smallest sound the reader accepts: a notated pitch, a component other than 0 and a sample
// pitch. Cases that must fail for another reason use it so that the sound itself cannot be the
// cause.
const std::string kKick = sound("Kick", "<notated-pitch>F4</notated-pitch><sample-component>1</sample-component>"
                                        "<sample-pitch>C2</sample-pitch>");

// Parses straight from memory, without a file or the app data folder. Callers pass a fresh set,
// since several of them check what a refused read leaves in it.
bool read(const std::string& text, Ply_drum_set& set)
{
    return readDrumSetBytes(set, text.data(), text.size());
}

TEST(DrumSet, FileNeedsAnIdAndCompleteSounds)
{
    // One incomplete sound refuses the whole file, even after a complete kick, while a map without
    // sounds passes. Component 0 is refused just like a missing component, so 0 can stand for "no
    // sound" elsewhere.
    const std::pair<std::string, bool> cases[] = {
        {drumMap("99", kKick), true},
        {drumMap("99", ""), true},
        {drumMap("0", kKick), false},
        {drumMap("x9", kKick), false},
        {"<drum-map>" + kKick + "</drum-map>", false},
        {"<other id=\"99\"/>", false},
        {drumMap("99", kKick + sound("No pitch", "<sample-component>1</sample-component>"
                                                 "<sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("No component", "<notated-pitch>F4</notated-pitch><sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("Component 0", "<notated-pitch>F4</notated-pitch><sample-component>0"
                                            "</sample-component><sample-pitch>C2</sample-pitch>")),
         false},
        {drumMap("99", sound("No sample", "<notated-pitch>F4</notated-pitch><sample-component>1"
                                          "</sample-component>")),
         false},
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        Ply_drum_set set;
        EXPECT_EQ(read(text, set), valid);
        // A refused set must still report id 0, also when the file itself carried a good 99 and
        // only a later sound was broken.
        EXPECT_EQ(set.id(), valid ? 99u : 0u);
    }
}

TEST(DrumSet, KeysReadSymbolTechniqueAndArticulation)
{
    // Mixes upper and lower case on purpose: the symbol X and the articulation Staccato are
    // understood, and only the lower-case circle in the technique element sets a flag.
    const std::string text =
        drumMap("7", sound("Hat", "<notated-pitch>G5</notated-pitch><notated-symbol>X</notated-symbol>"
                                  "<notated-technique>circle</notated-technique><notated-expression>Circle"
                                  "</notated-expression><notated-articulation>Staccato</notated-articulation>"
                                  "<sample-component>3</sample-component><sample-pitch>F#2</sample-pitch>"
                                  "<no-stop>false</no-stop><component-stop/>"));
    Ply_drum_set set;
    ASSERT_TRUE(read(text, set));
    // Stops the test here when the sound was lost, because the next line dereferences begin().
    ASSERT_EQ(set.sounds().size(), 1u);
    const Ply_drum_sound& hat = set.sounds().begin()->second;
    EXPECT_EQ(hat.m_name, u"Hat");
    EXPECT_EQ(hat.m_key.m_symbol, 1);  // lower-cased before it is compared
    EXPECT_EQ(hat.m_key.m_flags, kDrumCircleFlag);  // "Circle" is not a technique name
    EXPECT_EQ(hat.m_key.m_articulation, 3);
    EXPECT_EQ(hat.m_component, 3);
    // The two switches are written differently: no-stop carries the text false and reads as false,
    // while component-stop is an empty element whose mere presence reads as true.
    EXPECT_FALSE(hat.m_no_stop);
    EXPECT_TRUE(hat.m_component_stop);
}

TEST(DrumSet, ReverseLookUpFindsTheFirstSoundOfTheKeyInKeyOrder)
{
    // Both sounds play sample C2 on component 1, and the A4 one comes first in the file. Getting
    // F4 back therefore shows that the order of the keys decides, not the order of the file.
    const std::string text =
        drumMap("99", sound("High", "<notated-pitch>A4</notated-pitch><sample-component>1</sample-component>"
                                    "<sample-pitch>C2</sample-pitch>") +
                          kKick);
    Ply_drum_set set;
    ASSERT_TRUE(read(text, set));
    Score_note_item item;
    ASSERT_TRUE(item.m_pitch.parseName(u"C2"));
    // The look-up runs from sample pitch to notated pitch and writes its answer into the item: C2
    // goes in, F4 comes out.
    EXPECT_TRUE(set.mapNote(item));
    EXPECT_EQ(item.m_pitch.toString(), u"F4");  // F4 sorts before A4
    Score_note_item other;
    other.m_pitch.parseName(u"D2");
    // D2 is no sound's sample pitch, so the call returns false and must leave the item's pitch
    // alone.
    EXPECT_FALSE(set.mapNote(other));
    EXPECT_EQ(other.m_pitch.toString(), u"D2");
}

TEST(DrumSet, AZeroOrNonNumericIdIsRefusedWithItsMessage)
{
    // The sound is complete in each round, so only the id can cause the refusal. A literal 0
    // counts as no id, the same as text that is not a number.
    for (const std::string id : {"0", "drums", ""}) {
        SCOPED_TRACE(id);
        Log_capture log;
        Ply_drum_set set;
        EXPECT_FALSE(read(drumMap(id, kKick), set));
        EXPECT_TRUE(log.has("Drum set: file does not have an ID"));
    }
}

TEST(DrumSet, SymbolAndArticulationNamesAreLowerCasedFirst)
{
    // Unknown names do not refuse the file. The symbol "square" becomes 0 and the articulation
    // "wobble" becomes 1, the values of a plain note, and the other field of the same sound keeps
    // its own value.
    const struct {
        const char* symbol;
        const char* articulation;
        std::uint8_t expected_symbol;
        std::int32_t expected_articulation;
        // The text in brackets is the name of the sound, S, and not the word that was rejected.
        // With nullptr the log is not looked at, so such a case does not prove that nothing was
        // logged.
        const char* message;
    } cases[] = {
        {"X", "Staccato", 1, 3, nullptr},
        {"Diamond", "ACCENT", 5, 6, nullptr},
        {"Circle X", "soft-start", 4, 14, nullptr},
        {"square", "dash", 0, 2, "Drum set: could not understand symbol (S)"},
        {"x", "wobble", 1, 1, "Drum set: could not understand articulation (S)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Log_capture log;
        Ply_drum_set set;
        ASSERT_TRUE(
            read(drumMap("3", sound("S", std::string("<notated-pitch>F4</notated-pitch><notated-symbol>") + c.symbol +
                                             "</notated-symbol><notated-articulation>" + c.articulation +
                                             "</notated-articulation><sample-component>1"
                                             "</sample-component><sample-pitch>C2</sample-pitch>")),
                 set));
        // Reads the key that the sound is filed under, since this is what later look-ups compare.
        // Dereferencing begin() relies on the successful read above.
        const Ply_drum_key& key = set.sounds().begin()->first;
        EXPECT_EQ(key.m_symbol, c.expected_symbol);
        EXPECT_EQ(key.m_articulation, c.expected_articulation);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message));
        }
    }
}

TEST(DrumSet, TechniqueNamesAreExactAndSoundsKeepTheirOrder)
{
    Log_capture log;
    Ply_drum_set set;
    // The unknown technique "Circle" adds no flag, so First ends up with the same plain F4 key as
    // Second. The two differ in component and sample pitch, yet share one key.
    ASSERT_TRUE(read(drumMap("5", sound("First", "<notated-pitch>F4</notated-pitch><notated-technique>Circle"
                                                 "</notated-technique><sample-component>2</sample-component>"
                                                 "<sample-pitch>C2</sample-pitch>") +
                                      sound("Second", "<notated-pitch>F4</notated-pitch><sample-component>3"
                                                      "</sample-component><sample-pitch>D2</sample-pitch>")),
                     set));
    EXPECT_TRUE(log.has("Drum set: could not understand technique (First)"));
    Ply_drum_key key;
    key.m_pitch.parseName(u"F4");
    // With two sounds under one key, find must return the one that stands first in the file. The
    // null check comes before the dereference below.
    ASSERT_NE(set.find(key), nullptr);
    EXPECT_EQ(set.find(key)->m_name, u"First");
}

// The drum set of the fallback tests: a plain F4, an F4 with an x head, an
// accented A4 roll and a plain A4.
Ply_drum_set fallbackSet()
{
    // Every entry has the same sample pitch C3, so only the component number tells which entry a
    // note was matched to. The extra elements go between pitch and component.
    const auto entry = [](const char* name, const char* pitch, const char* extra, int component) {
        return sound(name, std::string("<notated-pitch>") + pitch + "</notated-pitch>" + extra + "<sample-component>" +
                               std::to_string(component) + "</sample-component><sample-pitch>C3</sample-pitch>");
    };
    Ply_drum_set set;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a set.
    EXPECT_TRUE(read(drumMap("40", entry("plain", "F4", "", 1) +
                                       entry("x head", "F4", "<notated-symbol>x</notated-symbol>", 2) +
                                       entry("accented roll", "A4",
                                             "<notated-articulation>accent</notated-articulation>"
                                             "<notated-technique>circle</notated-technique>",
                                             3) +
                                       entry("plain A", "A4", "", 4)),
                     set));
    return set;
}

TEST(DrumSet, NotesFindTheirSoundThroughTheFallbackKeys)
{
    const Ply_drum_set set = fallbackSet();
    // The rows show what is given up and what is kept. F4 with symbol 1 and articulation 3 lands
    // on component 2, not 1, so the articulation is dropped while the x head still counts. Symbol
    // 5 has no entry and falls to the plain head, component 1. The pitch is never given up: G4
    // finds nothing.
    const struct {
        const char* what;
        const char16_t* pitch;
        std::uint8_t symbol;
        std::int32_t articulation;
        std::vector<std::uint32_t> techniques;
        std::uint32_t component;  // 0: no sound
    } cases[] = {
        {"exact", u"F4", 0, 1, {}, 1},
        {"x head", u"F4", 1, 1, {}, 2},
        {"an articulation the set lacks", u"F4", 1, 3, {}, 2},
        {"a diamond head falls back to the plain head", u"F4", 5, 1, {}, 1},
        {"accent and circle", u"A4", 0, 6, {fourCharCode("circ")}, 3},
        {"circle without the accent: the flags dropped", u"A4", 0, 1, {fourCharCode("circ")}, 4},
        {"a roll on a set with only the plain entry", u"F4", 0, 1, {fourCharCode("roll")}, 1},
        {"no entry for the pitch", u"G4", 0, 1, {fourCharCode("roll")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ply_play_event e;
        e.pitch.parseName(c.pitch);
        e.note_symbol = c.symbol;
        e.articulation = c.articulation;
        e.techniques.insert(c.techniques.begin(), c.techniques.end());
        // Two more codes are put into every event to see how they fare: 'stck' goes when a sound
        // is found and stays when none is, and 'snof' depends on the component.
        e.techniques.insert(fourCharCode("stck"));
        e.techniques.insert(fourCharCode("snof"));
        const bool found = applyDrumSet(set, e);
        EXPECT_EQ(found, c.component != 0);
        // Codes with a key flag leave the event whether or not a sound was found.
        for (std::uint32_t code : c.techniques)
            EXPECT_EQ(e.techniques.count(code), 0u);
        // Without a sound the event keeps its pitch, head and 'stck', so only the codes of the key
        // flags are gone. The checks after this block hold for a match only.
        if (!found) {
            EXPECT_EQ(e.pitch.toString(), std::u16string(c.pitch));
            EXPECT_EQ(e.note_symbol, c.symbol);
            EXPECT_EQ(e.techniques.count(fourCharCode("stck")), 1u);
            continue;
        }
        EXPECT_EQ(e.component, c.component);
        EXPECT_EQ(e.pitch.toString(), u"C3");
        // The head has done its work in choosing the sound and is reset to 0, even when the match
        // came from the x head.
        EXPECT_EQ(e.note_symbol, 0);
        EXPECT_EQ(e.techniques.count(fourCharCode("stck")), 0u);
        // Component 2 keeps 'snof'; 1, 3, 4 and 5 drop it.
        EXPECT_EQ(e.techniques.count(fourCharCode("snof")), c.component == 2 ? 1u : 0u);
    }
}

// loadDrumSets takes no path, so the fixture points the global app data folder at a temporary one.
// That setting outlives a test and must be put back.
class DrumSetFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the name and rely on TearDown to empty it.
        m_root = std::filesystem::temp_directory_path() / ("scrivo-drumsets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "Drumsets");
        // Must be read before the next line replaces it, or TearDown would restore the temporary
        // folder.
        m_saved = appDataFolder();
        setAppDataFolder(utf8StringToWide(m_root.string()));
    }
    void TearDown() override
    {
        setAppDataFolder(m_saved);
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before a test loads the folder.
        std::ofstream(m_root / "Drumsets" / name, std::ios::binary) << text;
    }
    std::filesystem::path m_root;
    ustring m_saved;
};

TEST_F(DrumSetFolder, InvalidFilesAddNothingAndTheOthersAreStillRead)
{
    write("a.drumset", drumMap("11", kKick));
    // The kick is complete and the id is good, but the sound "Broken" has no notated pitch, so id
    // 12 must not appear at all.
    write("b.drumset", drumMap("12", kKick + sound("Broken", "<sample-component>1</sample-component>")));
    write("c.drumset", "<drum-map id=\"13\"><sound name=\"cut");
    // The content is valid here and in the next file. Only the name keeps them out: the extension
    // in capitals, then a further suffix after it.
    write("d.DRUMSET", drumMap("14", kKick));
    write("e.drumset.bak", drumMap("15", kKick));
    // The leading spaces alone exceed the limit by one byte, and a complete map follows them.
    write("f.drumset", std::string(kMaxDrumSetFileBytes + 1, ' ') + drumMap("16", kKick));
    // Opens 300 nested sounds and closes none, which tries the parser's handling of depth as well
    // as of missing end tags.
    std::string deep = "<drum-map id=\"17\">";
    for (int i = 0; i < 300; ++i)
        deep += "<sound>";
    write("g.drumset", deep);
    write("h.drumset", drumMap("18", ""));
    Log_capture log;
    std::vector<Ply_drum_set> sets;
    loadDrumSets(sets);
    std::vector<std::uint32_t> ids;
    for (const Ply_drum_set& set : sets)
        ids.push_back(set.id());
    // Sorted so that the check does not depend on the order in which the folder's files are
    // loaded.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{11, 18}));
    EXPECT_TRUE(log.has("Drum set: sound does not have notated pitch (Broken)"));
    // The count is exact, so a message too many fails as much as one too few.
    EXPECT_EQ(log.count("Drum set: could not read file"), 3u);
}

TEST_F(DrumSetFolder, AMissingFolderIsLogged)
{
    // Removes only the subfolder. The app data folder itself still exists, so this is the case of
    // a user without drum sets.
    std::filesystem::remove_all(m_root / "Drumsets");
    Log_capture log;
    std::vector<Ply_drum_set> sets;
    loadDrumSets(sets);
    EXPECT_TRUE(sets.empty());
    EXPECT_TRUE(log.has("Dispatcher: no drum sets folder"));
}

}  // namespace
