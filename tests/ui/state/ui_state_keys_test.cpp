// Key maps in the editing state: loading the three maps in order, names that
// would leave their folder, and matching a key against the bindings.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/support/packet_list_of.h"
#include "text/text_convert.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include "tests/ui/temp_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Passed as matchKey's second argument when the key is a typed character: the match then goes by
// the first argument. characterBinding stores the same value, so both sides agree.
constexpr std::int32_t kCharacter = kKeySymbolNil;
constexpr std::int32_t kDown = kKeyDirectionDown;
constexpr std::int32_t kSymbolPageDown = 12;

// A binding for one key going down that applies only in arrow mode. The tests that need other
// modes or modifiers switch further flags on in the returned value.
UI_key_mapping characterBinding(const char16_t* sequence, std::int32_t command)
{
    UI_key_mapping m;
    m.m_uicmd = command;
    m.m_keyboard_sym = kKeySymbolNil;
    m.m_keyboard_seq = sequence;
    m.m_keyboard_dir = kDown;
    m.m_keymode_arrow = true;
    return m;
}

// Starts from a character binding with no sequence and then puts the symbol in, so direction and
// arrow mode stay the same and only the symbol can match.
UI_key_mapping symbolBinding(std::int32_t symbol, std::int32_t command)
{
    UI_key_mapping m = characterBinding(u"", command);
    m.m_keyboard_sym = symbol;
    return m;
}

// Symbol and direction are left out on purpose of the match: the loader has to fill in its
// defaults, 1 and 1, and those must mean a character on key down, or the file tests below would
// find none of these bindings.
Core_packet mappingPacket(const char16_t* sequence, std::uint16_t command)
{
    Core_packet p(PACKET_KEYBOARD_MAPPING);
    p.setEnumCode(PROP_UI_COMMAND, command);
    p.setString(PROP_KEYBOARD_SEQUENCE, sequence);
    p.setBool(PROP_KEYMODE_ARROW, true);
    return p;
}

// One selected object, just enough to make the selection count as not empty in the mode cases.
Score_selection anItem()
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_from_pos = Score_pos(2, 1, 4);
    return s;
}

class KeyMaps : public Temp_data_folder_test {
protected:
    // The name comes without its extension, which is added here. A failed ASSERT leaves only this
    // helper, not the calling test, so the test goes on and then fails on its own checks as well.
    void writeMap(const char* folder, const char* name, const Core_packet_list& packets)
    {
        // An existing folder is no error here, so a test may write several maps into one folder,
        // or pass "." to write beside the map folders.
        fs::create_directories(m_folder / folder);
        Core_storage storage;
        ASSERT_TRUE(storage.writePacketFile(utf8StringToWide((m_folder / folder / name).string() + ".tpk"),
                                            kStorageFormatXml, packets));
    }
    // The three names are set before the one load, which reads them all. A second call replaces
    // the bindings of the first instead of adding to them, and the first test depends on that.
    static void chooseMaps(UI_state& state, const ustring& keyboard, const ustring& numpad, const ustring& step)
    {
        state.setKeyboardMap(keyboard);
        state.setNumpadMap(numpad);
        state.setStepEntryMap(step);
        state.loadKeyMaps();
    }
};

// The loaded list is the keyboard map, then the numpad map, then the step entry map: indexes 0 and
// 1, 2 and 3, 4 and 5. x is bound in all three, so the command that comes back tells which map was
// searched first.
TEST_F(KeyMaps, ThreeMapsLoadInOrderAndTheFirstOfEqualBindingsWins)
{
    // x is bound twice inside this map too, so the order of packets in a file decides as well: 10
    // is found and 11 is never reached.
    writeMap("Keymaps", "Keys", packetListOf({mappingPacket(u"x", 10), mappingPacket(u"x", 11)}));
    writeMap("Numpads", "Pad", packetListOf({mappingPacket(u"x", 20), mappingPacket(u"y", 21)}));
    writeMap("StepEntryMaps", "Step", packetListOf({mappingPacket(u"x", 30), mappingPacket(u"z", 31)}));

    UI_state state;
    chooseMaps(state, u"Keys", u"Pad", u"Step");
    ASSERT_EQ(state.keys().mappings().size(), 6u);
    EXPECT_EQ(state.keys().mappings()[0].m_uicmd, 10);
    EXPECT_EQ(state.keys().mappings()[2].m_uicmd, 20);
    EXPECT_EQ(state.keys().mappings()[5].m_uicmd, 31);
    EXPECT_EQ(state.matchKey(u'x', kCharacter, kDown), 10);
    // Nothing is cleared between these calls. The x matched just before must not keep y, or then
    // z, from matching by itself.
    EXPECT_EQ(state.matchKey(u'y', kCharacter, kDown), 21);
    EXPECT_EQ(state.matchKey(u'z', kCharacter, kDown), 31);

    // Without the keyboard map the list starts with the numpad map, so x gives 20. Had the earlier
    // bindings stayed in the list, it would still give 10.
    chooseMaps(state, u"Absent", u"Pad", u"Step");
    EXPECT_EQ(state.matchKey(u'x', kCharacter, kDown), 20);
    chooseMaps(state, u"Absent", u"Absent", u"Step");
    EXPECT_EQ(state.matchKey(u'x', kCharacter, kDown), 30);

    // A reset keeps the bindings.
    state.reset();
    EXPECT_EQ(state.matchKey(u'z', kCharacter, kDown), 31);
}

// The Numpads folder is never created. The numpad step has to add nothing and let the load go on
// to the step entry map, which leaves one binding from each of the other two.
TEST_F(KeyMaps, MissingNumpadsFolderLeavesTheOtherMaps)
{
    writeMap("Keymaps", "Keys", packetListOf({mappingPacket(u"x", 10)}));
    writeMap("StepEntryMaps", "Step", packetListOf({mappingPacket(u"z", 31)}));
    UI_state state;
    chooseMaps(state, u"Keys", u"Default Numpad", u"Step");
    ASSERT_EQ(state.keys().mappings().size(), 2u);
    EXPECT_EQ(state.matchKey(u'x', kCharacter, kDown), 10);
    EXPECT_EQ(state.matchKey(u'z', kCharacter, kDown), 31);
}

// Bare holds one packet with no properties, and Broken.tpk stops in the middle of a tag. The
// single binding that results comes from Bare, so a file that can't be parsed neither adds
// bindings nor undoes those loaded before it.
TEST_F(KeyMaps, MissingPropertiesTakeTheirDefaultsAndDamagedFilesAddNothing)
{
    writeMap("Keymaps", "Bare", packetListOf({Core_packet(PACKET_KEYBOARD_MAPPING)}));
    fs::create_directories(m_folder / "Numpads");
    // The stream is a temporary, destroyed at the end of this statement. The text is therefore
    // written out and the file closed before the maps are loaded.
    std::ofstream(m_folder / "Numpads" / "Broken.tpk") << "<?xml version=\"1.0\"?><packetlist><packet";
    UI_state state;
    chooseMaps(state, u"Bare", u"Broken", u"");
    ASSERT_EQ(state.keys().mappings().size(), 1u);
    const UI_key_mapping& m = state.keys().mappings()[0];
    // 1 is also what matchKey returns when nothing matches, so a binding without a command acts
    // like no binding.
    EXPECT_EQ(m.m_uicmd, 1);
    EXPECT_EQ(m.m_keyboard_sym, 1);
    EXPECT_EQ(m.m_keyboard_dir, 1);
    EXPECT_EQ(m.m_keyboard_seq, u"");
    EXPECT_FALSE(m.m_keyboard_shift || m.m_keymode_arrow || m.m_keep_keys);
}

// Keys loads in each round and gives one binding. A size of 1 therefore means that the name under
// test added nothing, neither as numpad map nor as step entry map.
TEST_F(KeyMaps, NamesThatLeaveTheirFolderCountAsMissing)
{
    writeMap("Keymaps", "Keys", packetListOf({mappingPacket(u"x", 10)}));
    // This file lies directly above the map folders, where "../Outside" would lead. If such a name
    // were followed, its binding would raise the count above 1.
    writeMap(".", "Outside", packetListOf({mappingPacket(u"o", 40)}));
    // Both folders exist so that a missing folder can't be the reason why the names fail; only the
    // check of the name itself is left.
    fs::create_directories(m_folder / "Numpads");
    fs::create_directories(m_folder / "StepEntryMaps");
    UI_state state;
    // The names cover a way back to a real map, a file outside, a backslash as separator, an
    // absolute path, and ".." in the middle instead of at the start.
    for (const ustring name : {u"../Keymaps/Keys", u"../Outside", u"..\\Outside", u"/etc/passwd", u"Keymaps/../Keys"}) {
        chooseMaps(state, u"Keys", name, name);
        EXPECT_EQ(state.keys().mappings().size(), 1u) << toUtf8(name);
    }
    EXPECT_EQ(keyMapFile(UI_key_map_kind::numpad, u"../Outside"), u"");
    // A plain name becomes a path inside the folder of its kind, with the extension added: Pad
    // gives Numpads/Pad.tpk.
    EXPECT_EQ(keyMapFile(UI_key_map_kind::numpad, u"Pad"), utf8StringToWide((m_folder / "Numpads/Pad.tpk").string()));
}

// The first g makes the sequence "g" and gives 100. The second makes it "gg" and gives 200,
// although the single g stands first in the list and would match the last key alone. List order
// thus settles ties between equal sequences, not between a short and a longer one.
TEST(KeyMatching, LongerSequenceTypedAfterItsStartWins)
{
    UI_state state;
    UI_key_mapping g = characterBinding(u"g", 100);
    g.m_keep_keys = true;
    state.keys().setMappings({g, characterBinding(u"gg", 200)});
    EXPECT_EQ(state.matchKey(u'g', kCharacter, kDown), 100);
    EXPECT_EQ(state.keys().sequence(), u"g");
    // keepKeys() follows the binding that matched last: true after g, which sets the flag, and
    // false after gg, which doesn't.
    EXPECT_TRUE(state.keys().keepKeys());
    EXPECT_EQ(state.matchKey(u'g', kCharacter, kDown), 200);
    EXPECT_EQ(state.keys().sequence(), u"gg");
    EXPECT_FALSE(state.keys().keepKeys());
    // Cleared in between, the single g matches again.
    state.clearKeySequence();
    EXPECT_EQ(state.matchKey(u'g', kCharacter, kDown), 100);
    // A key that matches nothing leaves the sequence.
    EXPECT_EQ(state.matchKey(u'q', kCharacter, kDown), 1);
    EXPECT_EQ(state.keys().sequence(), u"g");
}

// For a symbol the Shift flag of the binding must agree with the key. For a character Shift only
// chooses the case: the letter is lowered without Shift and raised with it, then compared. So a
// with Shift becomes A, passes over 301 and finds 302, whose own Shift flag was never set.
TEST(KeyMatching, ShiftAndCase)
{
    UI_state state;
    UI_key_mapping page = symbolBinding(kSymbolPageDown, 300);
    page.m_keyboard_shift = true;
    UI_key_mapping lower_a = characterBinding(u"a", 301);
    lower_a.m_keyboard_shift = true;
    state.keys().setMappings({page, lower_a, characterBinding(u"A", 302)});

    struct Case {
        const char* name;
        char16_t c;
        std::int32_t type;
        bool shift;
        std::int32_t command;
    };
    const Case cases[] = {
        {"Page down without Shift", 0, kSymbolPageDown, false, 1},
        {"Page down with Shift", 0, kSymbolPageDown, true, 300},
        {"a without Shift, binding with Shift", u'a', kCharacter, false, 301},
        {"A typed without Shift is lower-cased", u'A', kCharacter, false, 301},
        {"a with Shift is upper-case A", u'a', kCharacter, true, 302},
    };
    for (const Case& c : cases) {
        // Letters from the row before would otherwise still be in the sequence and could become
        // part of this match.
        state.clearKeySequence();
        state.keys().setShift(c.shift);
        EXPECT_EQ(state.matchKey(c.c, c.type, kDown), c.command) << c.name;
    }
    // A symbol match empties the typed sequence; a key up does not match a
    // binding for key down.
    state.keys().setShift(false);
    EXPECT_EQ(state.matchKey(u'a', kCharacter, kDown), 301);
    // The page down binding needs Shift. With Shift held for both calls below, the direction of
    // the key is the only thing that can make the first one fail.
    state.keys().setShift(true);
    EXPECT_EQ(state.matchKey(0, kSymbolPageDown, kKeyDirectionUp), 1);
    EXPECT_EQ(state.keys().sequence(), u"a");
    EXPECT_EQ(state.matchKey(0, kSymbolPageDown, kDown), 300);
    EXPECT_EQ(state.keys().sequence(), u"");
}

// Each case takes a binding for k that applies in arrow mode, lets the first function change its
// mode flags and the second change the state, then expects 400 or, when the binding does not
// apply, 1. Flags add up: a binding with several of them applies when one fits.
TEST(KeyMatching, ModesAndSelectionDecideWhichBindingsApply)
{
    struct Case {
        const char* name;
        std::function<void(UI_key_mapping&)> modes;
        std::function<void(UI_state&)> state;
        bool applies;
    };
    // The inner function holds the code by copy because it runs long after this call has returned.
    // It uses setMode, which leaves out the further steps of setUIMode, so only the mode differs.
    const auto mode = [](std::uint32_t code) { return [code](UI_state& s) { s.modes().setMode(code); }; };
    const auto none = [](UI_key_mapping&) {};
    const Case cases[] = {
        {"arrow in select mode with nothing selected", none, [](UI_state&) {}, true},
        {"arrow with an object selected", none, [](UI_state& s) { s.selection().setObjects({anItem()}); }, false},
        {"arrow in reng", none, mode(kModeRecordEngaged), true},
        {"arrow in note mode", none, mode(kModeNote), false},
        {"selected with an object selected", [](UI_key_mapping& m) { m.m_keymode_selected = true; },
         [](UI_state& s) { s.selection().setObjects({anItem()}); }, true},
        {"range selected with a range",
         [](UI_key_mapping& m) {
             // Arrow is switched off so that the range flag alone decides. The next case does the
             // same with just an object selected, which is not a range.
             m.m_keymode_arrow = false;
             m.m_keymode_range_selected = true;
         },
         [](UI_state& s) {
             s.selection().setStart(Score_pos(2, 0, 1));
             s.selection().setEnd(Score_pos(3, 0, 1));
         },
         true},
        {"range selected with only an object",
         [](UI_key_mapping& m) {
             m.m_keymode_arrow = false;
             m.m_keymode_range_selected = true;
         },
         [](UI_state& s) { s.selection().setObjects({anItem()}); }, false},
        {"entry in an object mode", [](UI_key_mapping& m) { m.m_keymode_entry = true; }, mode(kModeClef), true},
        {"note entry in grac", [](UI_key_mapping& m) { m.m_keymode_note_entry = true; }, mode(kModeGrace), true},
        {"note entry in step", [](UI_key_mapping& m) { m.m_keymode_note_entry = true; }, mode(kModeStep), false},
        {"step in step", [](UI_key_mapping& m) { m.m_keymode_step = true; }, mode(kModeStep), true},
        {"parts control in pctl", [](UI_key_mapping& m) { m.m_keymode_parts_ctl = true; }, mode(kModePartsControl),
         true},
        {"playing: only playing bindings", none, [](UI_state& s) { s.modes().setPlaying(true); }, false},
        {"playing binding while playing", [](UI_key_mapping& m) { m.m_keymode_playing = true; },
         [](UI_state& s) {
             // Note mode alone would rule the arrow flag out. The match shows that during playback
             // the playing flag is enough, whatever the mode.
             s.modes().setPlaying(true);
             s.modes().setMode(kModeNote);
         },
         true},
        {"playing binding alone when not playing",
         [](UI_key_mapping& m) {
             // Left on, the arrow flag would match in the fresh state and hide that a playing
             // binding is not used while playback is stopped.
             m.m_keymode_arrow = false;
             m.m_keymode_playing = true;
         },
         [](UI_state&) {}, false},
        {"Alt must match", none, [](UI_state& s) { s.keys().setAlt(true); }, false},
    };
    for (const Case& c : cases) {
        UI_state state;
        UI_key_mapping m = characterBinding(u"k", 400);
        c.modes(m);
        state.keys().setMappings({m});
        c.state(state);
        EXPECT_EQ(state.matchKey(u'k', kCharacter, kDown), c.applies ? 400 : 1) << c.name;
    }
}

// Erase has rules that come before the bindings: 172 once the rewind flag is up, else 247 in step
// mode. Both act on key down only where tested, and the binding to 500 is reached only when
// neither rule holds.
TEST(KeyMatching, EraseRewindsAfterPlaybackAndDeletesTheLastStep)
{
    UI_state state;
    state.keys().setMappings({symbolBinding(kKeySymbolErase, 500)});
    // Not playing, no flag, select mode: the bindings decide.
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 500);
    state.modes().setMode(kModeStep);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 247);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kKeyDirectionUp), 1);

    state.modes().setMode(kModeSelect);
    state.modes().setPlaying(true);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 1);  // no playing binding
    // The flag outlives playback. With playing off, erase gives 172 twice: the first press does
    // not use the flag up, and in step mode it goes before 247.
    EXPECT_TRUE(state.modes().eraseWillRewind());
    state.modes().setPlaying(false);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 172);
    state.modes().setMode(kModeStep);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 172);

    // In perform mode the erase rule is off.
    state.modes().setMode(kModePerform);
    // The list is copied, changed and set back. The rewind flag is still up here, yet the result
    // is neither 172 nor 500: perform mode switches the rule off, and it is no object mode, so the
    // entry flag does not let the binding apply either.
    std::vector<UI_key_mapping> entry = state.keys().mappings();
    entry[0].m_keymode_entry = true;
    state.keys().setMappings(entry);
    EXPECT_EQ(state.matchKey(0, kKeySymbolErase, kDown), 1);
}

// Only matchKey is called, so finding command 176 is itself what takes the intensity from 0.5 to
// -1, before the command is carried out.
TEST(KeyMatching, TriggerNextClearsTheIntensity)
{
    UI_state state;
    state.keys().setMappings({characterBinding(u"t", 176)});
    state.entry().setTriggerIntensity(0.5f);
    EXPECT_EQ(state.matchKey(u't', kCharacter, kDown), 176);
    EXPECT_EQ(state.entry().triggerIntensity(), -1.0f);
}

TEST(KeyMatching, KeyboardMapNameMarksTooltips)
{
    UI_state state;
    state.setKeyboardMap(u"English (US) Shortcuts");
    // The first name may have marked the tooltips already. Clearing that mark makes the next check
    // speak for the repeated name only.
    state.clearChange(UI_change::tooltips);
    state.setKeyboardMap(u"English (US) Shortcuts");
    EXPECT_FALSE(state.pendingChanges().has(UI_change::tooltips));
    state.setKeyboardMap(u"International Shortcuts");
    EXPECT_TRUE(state.pendingChanges().has(UI_change::tooltips));
    state.clearChange(UI_change::tooltips);
    state.setNumpadMap(u"Finale Numpad");
    EXPECT_FALSE(state.pendingChanges().has(UI_change::tooltips));
}

}  // namespace

namespace {

// This reads the key maps the program ships with, so changing a shortcut in that file means
// changing the tables here. The app data folder has to be set before loadKeyMaps, which looks for
// the maps under it.
TEST(KeyMatching, ShippedKeyboardMapBindsTheLineAndPointerTools)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    UI_state state;
    state.setKeyboardMap(u"English (US) Shortcuts");
    state.loadKeyMaps();
    state.setUIMode(kModeSelect);
    // Nothing selected: the tools.
    const std::pair<char16_t, std::int32_t> tools[] = {{u's', 498}, {u't', 555}, {u'<', 499}, {u'>', 500},
                                                       {u'n', 389}, {u'-', 390}, {u'#', 392}, {u'+', 307},
                                                       {u'b', 460}, {u'a', 451}, {u'g', 514}};
    for (const auto& [key, command] : tools) {
        // Each key is to be matched alone; without this, the keys before it could form a longer
        // sequence with it.
        state.keys().setSequence(ustring());
        EXPECT_EQ(state.matchKey(key, kCharacter, kDown), command) << static_cast<char>(key);
    }
    // A range selected: the lines over it.
    state.selection().setStart(Score_pos(1, 0, 1, 1));
    state.selection().setEnd(Score_pos(2, 0, 1, 1));
    // The same keys as above now give other commands: s goes from 498 to 42 and < from 499 to
    // 1095. The maps bind such a key twice, and the selection picks the binding.
    const std::pair<char16_t, std::int32_t> lines[] = {{u's', 42}, {u't', 43}, {u'<', 1095}, {u'>', 1096}};
    for (const auto& [key, command] : lines) {
        state.keys().setSequence(ustring());
        EXPECT_EQ(state.matchKey(key, kCharacter, kDown), command) << static_cast<char>(key);
    }
}

// Symbol bindings need their modifiers to match, so the maps must hold an entry for each
// combination in the table. The command does not tell the distance: up gives 25 with no modifier
// and with Shift alike.
TEST(KeyMatching, ShippedMapsMoveTheSelectionByEveryArrowModifier)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    UI_state state;
    state.setKeyboardMap(u"English (US) Shortcuts");
    state.setStepEntryMap(u"Default");
    state.loadKeyMaps();
    state.setUIMode(kModeSelect);
    state.selection().setStart(Score_pos(1, 0, 1, 1));
    state.selection().setEnd(Score_pos(2, 0, 1, 1));
    // None a step, Shift a semitone, Ctrl and Ctrl+Shift an octave: the
    // selection's "Bump selection up/down" and step entry's "Step entry
    // bump up/down" (step entry has no semitone key).
    const struct {
        bool shift, control;
        std::int32_t up, down, step_up, step_down;
    } modifiers[] = {
        {false, false, 25, 26, 245, 246},
        {true, false, 25, 26, ENUM_UI_COMMAND_NONE, ENUM_UI_COMMAND_NONE},
        {false, true, 25, 26, 245, 246},
        {true, true, 25, 26, 245, 246},
    };
    // Runs once for the selection and once for step entry. Both modifiers are set in each row, so
    // what the last row leaves held does not reach the next run.
    const auto arrows = [&](bool step) {
        for (const auto& m : modifiers) {
            SCOPED_TRACE(testing::Message() << "shift " << m.shift << ", ctrl " << m.control << (step ? ", step" : ""));
            state.keys().setShift(m.shift);
            state.keys().setControl(m.control);
            EXPECT_EQ(state.matchKey(0, ENUM_KEYBOARD_SYMBOL_UP_ARROW, kDown), step ? m.step_up : m.up);
            EXPECT_EQ(state.matchKey(0, ENUM_KEYBOARD_SYMBOL_DOWN_ARROW, kDown), step ? m.step_down : m.down);
        }
    };
    arrows(false);
    // Step entry stands at a point, nothing selected.
    state.selection().setEnd(Score_pos(1, 0, 1, 1));
    state.setUIMode(kModeStep);
    arrows(true);
}

}  // namespace

namespace {

// Caps Lock is stored but not counted: alone it gives 0, and with the other three held the count
// is 3. The last row leaves all four on, which gives the reset below something to clear.
TEST(KeyInput, ModifiersCountTheHeldOnesAndAResetKeepsBindingsAndNames)
{
    struct Case {
        bool shift, control, alt, caps;
        std::int32_t count;
    };
    const Case cases[] = {
        {false, false, false, true, 0},
        {true, false, false, false, 1},
        {false, true, true, false, 2},
        {true, true, true, true, 3},
    };
    UI_state state;
    for (const Case& c : cases) {
        state.keys().setModifiers(c.shift, c.control, c.alt, c.caps);
        EXPECT_EQ(state.keys().modifierCount(), c.count);
        EXPECT_EQ(state.keys().shift(), c.shift);
        EXPECT_EQ(state.keys().control(), c.control);
        EXPECT_EQ(state.keys().alt(), c.alt);
        EXPECT_EQ(state.keys().capsLock(), c.caps);
    }

    state.keys().setMappings({characterBinding(u"gg", 200)});
    // A half-typed gg, the keep flag and a map name are put in place first. The reset must drop
    // what was typed and held, but keep the binding and the name, which are settings.
    state.keys().setSequence(u"g");
    state.keys().setKeepKeys(true);
    state.setKeyboardMap(u"Custom");
    state.reset();
    EXPECT_FALSE(state.keys().shift() || state.keys().control() || state.keys().alt() || state.keys().capsLock());
    EXPECT_EQ(state.keys().modifierCount(), 0);
    EXPECT_FALSE(state.keys().keepKeys());
    EXPECT_TRUE(state.keys().sequence().empty());
    EXPECT_EQ(state.keys().mappings().size(), 1u);
    EXPECT_EQ(state.keys().keyboardMapName(), u"Custom");
}

}  // namespace
