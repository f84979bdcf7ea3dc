// Kind 43: a note clicked on the on-screen piano, drum pad or fretboard
// taken out of the selected chord or added to it.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/document/score_part.h"
#include "tests/ui/edit/ui_edit_kind_table.h"

#include <gtest/gtest.h>

namespace palette_kind_test {

using namespace edit_test;

// Checks what a click on an on-screen instrument does to a chord: a pitch already there goes out,
// a new one comes in, and a fretboard click can also move the note on its string. Most cases are
// table rows for runKindTable, each pairing a measure with a function that puts the click into
// UI_state and, where an edit is due, a function that writes the expected lists. Rows whose click
// must be ignored give neither .after nor .changed. The last test calls togglePalettePitch
// directly to see its refusals and the pitch lists it hands back.
constexpr UI_edit_kind kPaletteKind = UI_edit_kind::palette_pitch;
constexpr std::int32_t kPiano = 1;
constexpr std::int32_t kFretboard = 2;
constexpr std::int32_t kDrumPad = 3;

// Standard guitar strings, string 1 the highest, with a capo.
Core_packet guitarTuning(std::uint8_t capo)
{
    Core_packet packet(PACKET_GUITAR_TUNING);
    // The position in the vector is the string number less one, so E4 is string 1 and G3 is string
    // 3. The fretboard rows count their frets from these pitches.
    packet.setUInt16Vector(PROP_TAB_TUNING, codesOf({u"E4", u"B3", u"G3", u"D3", u"A2", u"E2"}));
    packet.setUInt8(PROP_TAB_CAPO, capo);
    return packet;
}

// The head symbol and ghost flag describe the note about to be entered. They show in the result
// only when the click adds a pitch; a removal drops the entries the chord already had.
std::function<void(UI_state&)> key(std::int32_t source, std::int32_t midi_key, std::uint8_t symbol = 0,
                                   bool ghost = false)
{
    // Captured by value, because the returned function runs later, when the arguments of this call
    // are gone.
    return [=](UI_state& s) {
        s.entry().setInstrumentClickSource(source);
        s.entry().setInstrumentClickKey(midi_key);
        s.entry().setNoteSymbol(symbol);
        s.setGhostEntry(ghost);
    };
}

// Strings count from 1. No key is set here, since the pitch follows from string and fret: string 3
// is G3, so fret 2 gives A3.
std::function<void(UI_state&)> fret(std::uint8_t string, std::uint32_t fret_number)
{
    return [=](UI_state& s) {
        s.entry().setInstrumentClickSource(kFretboard);
        s.entry().setFretboardClickedString(string);
        s.entry().setFretboardClickedFret(fret_number);
    };
}

// The three lists run in parallel: entry i of each belongs to the same note. Plain heads are
// expected as written zeros, even in rows whose measure spells out only the pitches.
std::function<void(Core_packet&)> lists(std::vector<const char16_t*> names, std::vector<std::uint8_t> symbols,
                                        std::vector<std::uint8_t> ghosts)
{
    return [=](Core_packet& p) {
        p.setUInt16Vector(PROP_PITCHES, codesOf(names));
        p.setUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
        p.setUInt8Vector(PROP_GHOST_NOTES, ghosts);
    };
}

// One string number per pitch, in the order of the names: {G3, B3} with {3, 2} puts G3 on string
// 3.
Core_packet onStrings(const std::vector<const char16_t*>& names, const std::vector<std::uint8_t>& strings)
{
    return withBytes(chord(1, 4, names), PROP_TAB_STRINGS, strings);
}

TEST(PaletteKind, PianoAndDrumPadTakeOutOrAdd)
{
    // Only the middle note is marked, so dropping the wrong entry shows up: taking out E4 must
    // leave {0, 0} in both lists, while dropping the first or last entry would leave a 1 behind.
    const Core_packet marked = withBytes(withBytes(chord(1, 4, {u"C4", u"E4", u"G4"}), PROP_NOTE_SYMBOLS, {0, 1, 0}),
                                         PROP_GHOST_NOTES, {0, 1, 0});
    // MIDI key 64 is E4, 63 is D sharp or E flat, and 62 is D4. An added pitch goes to the end of
    // the list and is not sorted in, hence C4, G4, E4. Key 63 becomes Eb4 because the B flat key
    // signature stands before the chord. With capo 2, key 62 is still stored as D4 and not as C4,
    // two semitones lower.
    runKindTable(kPaletteKind,
                 {
                     {.name = "a key the chord has goes with its head and ghost entries",
                      .measure = {marked},
                      .after = lists({u"C4", u"G4"}, {0, 0}, {0, 0}),
                      .changed = true,
                      .state = key(kPiano, 64)},
                     {.name = "and comes back with the entry head and ghost",
                      .measure = {withBytes(withBytes(chord(1, 4, {u"C4", u"G4"}), PROP_NOTE_SYMBOLS, {0, 0}),
                                            PROP_GHOST_NOTES, {0, 0})},
                      .after = lists({u"C4", u"G4", u"E4"}, {0, 0, 2}, {0, 0, 1}),
                      .changed = true,
                      .state = key(kPiano, 64, 2, true)},
                     {.name = "a pad spelled in the key",
                      .measure = {withEnum(Core_packet(PACKET_KEY_SIGNATURE), PROP_TONIC, ENUM_TONIC_B_FLAT),
                                  chord(1, 4, {u"C4"})},
                      .after = lists({u"C4", u"Eb4"}, {0, 0}, {0, 0}),
                      .changed = true,
                      .state = key(kDrumPad, 63)},
                     {.name = "with a capo of 2 the D above middle C is stored as it sounds",
                      .measure = {guitarTuning(2), chord(1, 4, {u"G3"})},
                      .after = lists({u"G3", u"D4"}, {0, 0}, {0, 0}),
                      .changed = true,
                      .state = key(kPiano, 62)},
                     {.name = "the only note out: an empty list is not carried",
                      .measure = {chord(1, 4, {u"D4"})},
                      .changed = true,
                      .state = key(kPiano, 62)},
                     {.name = "entered as a slash without stem",
                      .measure = {chord(1, 4, {u"C4"})},
                      .after =
                          [](Core_packet& p) {
                              // The call to lists only builds a function, so the second pair of
                              // parentheses is needed to apply it to the packet.
                              lists({u"C4", u"D4"}, {0, 0}, {0, 0})(p);
                              // Both flags belong to the whole chord packet, so C4 is shown as a
                              // slash too although only D4 was clicked.
                              p.setBool(PROP_SHOW_AS_RHYTHM, true);
                              p.setBool(PROP_HIDE_STEM, true);
                          },
                      .changed = true,
                      .state =
                          [](UI_state& s) {
                              key(kPiano, 62)(s);
                              // Added after the key helper, which does not touch the slash
                              // setting, so the order of the two does not matter.
                              s.entry().setRhythmSlash(true);
                          }},
                     {.name = "strings kept one per pitch",
                      .measure = {onStrings({u"E4", u"B3"}, {1, 2})},
                      .after =
                          [](Core_packet& p) {
                              // Key 64 takes out E4, the first entry. B3 has to keep string 2; a
                              // string list left at {1, 2} would put it on string 1.
                              lists({u"B3"}, {0}, {0})(p);
                              p.setUInt8Vector(PROP_TAB_STRINGS, {2});
                          },
                      .changed = true,
                      .state = key(kPiano, 64)},
                     {.name = "no source", .measure = {chord(1, 4, {u"C4"})}, .state = key(0, 62)},
                 });
}

TEST(PaletteKind, TheCapoRowsHaveTheirCapo)
{
    // The capo row of the table above would also pass if the tuning packet were ignored, because
    // D4 is stored as D4 either way. Reading the capo back shows that the row really ran with a
    // capo of 2.
    auto model = openScore({{guitarTuning(2), chord(1, 4, {u"G3"})}});
    EXPECT_EQ(firstPart(*model).tabTuningAt({1, 0, 1}).capo(), 2);
}

TEST(PaletteKind, FretboardMovesTheNoteOnAStringOrTakesItOut)
{
    // Both notes are open strings, fret 0 on strings 3 and 2, so a fret number is also the
    // distance in semitones from the note that is there.
    const Core_packet open_strings = onStrings({u"G3", u"B3"}, {3, 2});
    const auto strings = [](std::vector<const char16_t*> names, std::vector<std::uint8_t> on,
                            std::vector<std::uint8_t> symbols) {
        return [=](Core_packet& p) {
            // The ghost list takes its length from the names, which keeps it parallel to the
            // pitches when a row adds or removes a note.
            lists(names, symbols, std::vector<std::uint8_t>(names.size(), 0))(p);
            p.setUInt8Vector(PROP_TAB_STRINGS, on);
        };
    };
    // A moved note keeps its place in the list: G3 plus 2 semitones is A3, still first. Frets
    // count from the nut even with a capo, so fret 4 on string 3 is B3, not two semitones more.
    // That gives B3 twice, which is allowed because the strings differ. Strings 7 and 0 fall
    // outside 1 to 6 and change nothing.
    runKindTable(kPaletteKind, {
                                   {.name = "another fret on a string in use moves its note",
                                    .measure = {open_strings},
                                    .after = strings({u"A3", u"B3"}, {3, 2}, {0, 0}),
                                    .changed = true,
                                    .state = fret(3, 2)},
                                   {.name = "the same string and fret again takes it out",
                                    .measure = {onStrings({u"A3", u"B3"}, {3, 2})},
                                    .after = strings({u"B3"}, {2}, {0}),
                                    .changed = true,
                                    .state = fret(3, 2)},
                                   {.name = "a free string adds a note",
                                    .measure = {open_strings},
                                    .after = strings({u"G3", u"B3", u"E4"}, {3, 2, 1}, {0, 0, 0}),
                                    .changed = true,
                                    .state = fret(1, 0)},
                                   {.name = "with a capo the fret on the neck sounds",
                                    .measure = {guitarTuning(2), open_strings},
                                    .after = strings({u"B3", u"B3"}, {3, 2}, {0, 0}),
                                    .changed = true,
                                    .state = fret(3, 4)},
                                   {.name = "string 7 of six", .measure = {open_strings}, .state = fret(7, 1)},
                                   {.name = "string 0", .measure = {open_strings}, .state = fret(0, 1)},
                               });
}

TEST(PaletteKind, NothingWithoutDocumentStateOrPart)
{
    UI_edit_command command(kPaletteKind);
    UI_state state;
    // A complete click on C4, so that each refusal below comes from the one argument that is wrong
    // and not from missing input.
    key(kPiano, 60)(state);
    const Core_packet packet = chord(1, 4, {u"E4"});
    auto model = openScore({{packet}});
    Core_packet_list steps;
    std::vector<std::uint16_t> before, after;
    EXPECT_FALSE(command.togglePalettePitch(nullptr, &state, 1, {1, 0, 1}, packet, steps, before, after));
    EXPECT_FALSE(command.togglePalettePitch(model.get(), nullptr, 1, {1, 0, 1}, packet, steps, before, after));
    EXPECT_FALSE(command.togglePalettePitch(model.get(), &state, 9, {1, 0, 1}, packet, steps, before, after));
    // The same step list went through all three refused calls, so one check shows that none of
    // them wrote to it.
    EXPECT_EQ(steps.count(), 0u);
    // The same click with a valid model, state and part succeeds, which ties the refusals to their
    // arguments.
    ASSERT_TRUE(command.togglePalettePitch(model.get(), &state, 1, {1, 0, 1}, packet, steps, before, after));
    EXPECT_EQ(before, codesOf({u"E4"}));
    // C4 comes after E4 although it sounds lower, because a new pitch is appended.
    EXPECT_EQ(after, codesOf({u"E4", u"C4"}));
}

}  // namespace palette_kind_test
