// palette_pitch: a click on the on-screen piano keyboard, drum pad or fretboard
// while chords are selected takes the clicked note out of each chord that
// has it and adds it to the others. Stored pitches are the pitches that
// sound, so with a capo the clicked key or fret is entered as it is; the
// tablature shows it a capo lower.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_note_items.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

constexpr std::int32_t kPianoSource = 1;
constexpr std::int32_t kFretboardSource = 2;
constexpr std::int32_t kDrumPadSource = 3;
// Checked before the clicked key is narrowed to eight bits.
constexpr std::int32_t kMidiKeyMax = 127;
// "Chord fingerings" of a stopped string whose finger is not given.
constexpr std::int8_t kUnfingeredStop = static_cast<std::int8_t>(253);

// Parallel lists in which one index stands for one note. After readLists, strings, symbols and
// ghosts are as long as pitches, and each edit has to keep them so. Fingerings may be shorter.
struct Chord_lists {
    std::vector<Score_pitch> pitches;
    std::vector<std::uint8_t> strings;
    std::vector<std::uint8_t> symbols;
    std::vector<std::uint8_t> ghosts;
    std::vector<std::int8_t> fingerings;
    bool has_strings = false;
};

template <typename T>
std::vector<T> listOf(const Core_packet& packet, std::int32_t property_id, std::size_t size,
                      std::int32_t (Core_packet::*get)(std::int32_t, std::vector<T>&) const)
{
    // The getter comes in as a member pointer so that one function serves each list type. Missing
    // entries become zero and surplus ones are cut, which lets an index valid for the pitches be
    // used on the result.
    std::vector<T> values;
    if (packet.canHaveProperty(property_id))
        (packet.*get)(property_id, values);
    values.resize(size, T{});
    return values;
}

Chord_lists readLists(const Core_packet& packet)
{
    Chord_lists lists;
    // Pitches are read first because their number sets the length of the other lists.
    readPitchList(lists.pitches, packet, PROP_PITCHES);
    const std::size_t count = lists.pitches.size();
    // True only when strings are stored, not merely possible. The strings list is padded with
    // zeros either way, so its length says nothing about that.
    lists.has_strings = packet.canHaveProperty(PROP_TAB_STRINGS) && packet.hasProperty(PROP_TAB_STRINGS);
    lists.strings = listOf(packet, PROP_TAB_STRINGS, count, &Core_packet::getUInt8Vector);
    lists.symbols = listOf(packet, PROP_NOTE_SYMBOLS, count, &Core_packet::getUInt8Vector);
    lists.ghosts = listOf(packet, PROP_GHOST_NOTES, count, &Core_packet::getUInt8Vector);
    // A note without an entry here has no fingering; the list is not padded.
    if (packet.canHaveProperty(PROP_CHORD_FINGERINGS))
        packet.getInt8Vector(PROP_CHORD_FINGERINGS, lists.fingerings);
    return lists;
}

// Takes the same index out of each list. The index must be below the number of pitches; the
// fingerings are checked separately because their list may end earlier.
void eraseNote(Chord_lists& lists, std::size_t index)
{
    lists.pitches.erase(lists.pitches.begin() + static_cast<std::ptrdiff_t>(index));
    lists.strings.erase(lists.strings.begin() + static_cast<std::ptrdiff_t>(index));
    lists.symbols.erase(lists.symbols.begin() + static_cast<std::ptrdiff_t>(index));
    lists.ghosts.erase(lists.ghosts.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < lists.fingerings.size())
        lists.fingerings.erase(lists.fingerings.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::uint16_t> codesOf(const std::vector<Score_pitch>& pitches)
{
    std::vector<std::uint16_t> codes;
    for (const Score_pitch& pitch : pitches)
        codes.push_back(pitch.toCode());
    return codes;
}

// The string a note added from the keyboard takes in a chord that keeps
// tablature strings: the best free one for its pitch, else the best one.
std::uint8_t stringForAddedNote(const Chord_lists& lists, const Score_pitch& pitch, const Score_tab_tuning& tuning)
{
    // The chord is copied into note items so that the strings already in use are known. Call this
    // while strings and pitches still have equal length, before the new pitch is pushed, because
    // both are read by the same index.
    Score_note_items notes;
    for (std::size_t i = 0; i < lists.pitches.size(); ++i) {
        Score_note_item item;
        item.m_pitch = lists.pitches[i];
        item.m_tab_string = lists.strings[i];
        notes.push_back(item);
    }
    Score_note_item added;
    added.m_pitch = pitch;
    if (notes.addWithFreeString(added, tuning))
        return std::prev(notes.end())->m_tab_string;
    // Held between 1 and 255 before narrowing, so a result of 0 or a large one can't turn into an
    // unrelated string number.
    return static_cast<std::uint8_t>(std::clamp<std::uint32_t>(tuning.bestStringForPitch(pitch), 1, UINT8_MAX));
}

// "Note symbols" and "Ghost notes" go only where the type carries them.
void writeNoteLists(const Core_packet& packet, const Chord_lists& lists, Core_packet& change)
{
    // Tablature strings and fingerings are left out, as the keyboard and fretboard branches treat
    // those differently.
    writePitchList(lists.pitches, change, PROP_PITCHES);
    if (packet.canHaveProperty(PROP_NOTE_SYMBOLS))
        change.setUInt8Vector(PROP_NOTE_SYMBOLS, lists.symbols);
    if (packet.canHaveProperty(PROP_GHOST_NOTES))
        change.setUInt8Vector(PROP_GHOST_NOTES, lists.ghosts);
}

}  // namespace

// The click source decides between two ways of editing the chord. Keyboard and drum pad clicks
// look for the note by pitch, a fretboard click looks for it by string. Both edit copies of the
// lists and add one step pair that writes the lists back.
bool UI_edit_command::togglePalettePitch(const Score_document* document, const UI_state* state, std::int32_t part_id,
                                         const Score_pos& position, const Core_packet& packet, Core_packet_list& steps,
                                         std::vector<std::uint16_t>& pitches_before,
                                         std::vector<std::uint16_t>& pitches_after) const
{
    if (document == nullptr || state == nullptr)
        return false;
    const Score_part* part = document->findPart(part_id);
    if (part == nullptr || !packet.canHaveProperty(PROP_PITCHES))
        return false;
    const std::int32_t source = state->entry().instrumentClickSource();
    const Score_tab_tuning tuning = part->tabTuningAt(position);
    // Stays at its default when the position has no marker or the map has no value there; it is
    // still used for spelling the clicked note.
    TKeysig_info key;
    if (position.m_marker != kNoMarker)
        part->maps().keysigMap(1).valueAt(position, key);
    const std::uint8_t entry_symbol = state->entry().noteSymbol();
    const std::uint8_t entry_ghost = state->entry().ghostNoteEntry() ? 1 : 0;

    if (source == kPianoSource || source == kDrumPadSource) {
        const std::int32_t midi_key = state->entry().instrumentClickKey();
        if (midi_key < 0 || midi_key > kMidiKeyMax)
            return false;
        Score_pitch pitch;
        // A key number has no spelling of its own, so it gets one from the key in force before it
        // is compared with the chord's pitches.
        pitch.spellInKey(static_cast<std::uint8_t>(midi_key), key.m_tonic, key.m_tonic_mode, false);
        Chord_lists lists = readLists(packet);
        pitches_before = codesOf(lists.pitches);
        const auto found = std::find(lists.pitches.begin(), lists.pitches.end(), pitch);
        // Removing the last note is allowed and leaves empty lists, which are still written.
        if (found != lists.pitches.end()) {
            eraseNote(lists, static_cast<std::size_t>(found - lists.pitches.begin()));
        } else {
            // Strings stay one per pitch in a chord that keeps them.
            if (lists.has_strings)
                lists.strings.push_back(stringForAddedNote(lists, pitch, tuning));
            else
                lists.strings.push_back(0);
            // The pitch goes in after its string has been chosen. One entry is pushed to each of
            // the four lists even when strings are not kept; the 0 then only holds the place and
            // is not written.
            lists.pitches.push_back(pitch);
            lists.symbols.push_back(entry_symbol);
            lists.ghosts.push_back(entry_ghost);
        }
        Core_packet change(packet.type());
        writeNoteLists(packet, lists, change);
        // A chord without stored strings does not gain any from a keyboard click.
        if (lists.has_strings)
            change.setUInt8Vector(PROP_TAB_STRINGS, lists.strings);
        // Applies whether the click added or removed a note, and only when the type can carry both
        // properties. The stem setting is inverted, since the property says hide and the entry
        // state says has.
        if (state->entry().rhythmSlash() && packet.canHaveProperty(PROP_SHOW_AS_RHYTHM) &&
            packet.canHaveProperty(PROP_HIDE_STEM)) {
            change.setBool(PROP_SHOW_AS_RHYTHM, true);
            change.setBool(PROP_HIDE_STEM, !state->entry().rhythmSlashHasStem());
        }
        appendPropsetPair(change, steps);
        pitches_after = codesOf(lists.pitches);
        return true;
    }

    if (source != kFretboardSource || !packet.canHaveProperty(PROP_TAB_STRINGS))
        return false;
    const std::uint32_t string = state->entry().fretboardClickedString();
    // String numbers are inclusive at both ends. After this test the number is known to lie on the
    // instrument.
    if (string < tuning.firstString() || string > tuning.numStrings())
        return false;
    // Capped before the cast so that a huge unsigned value can't become a negative fret.
    const auto fret =
        static_cast<std::int32_t>(std::min<std::uint32_t>(state->entry().fretboardClickedFret(), INT32_MAX));
    const Score_pitch pitch = tuning.fretPitchWithoutCapo(fret, static_cast<std::int32_t>(string), entry_symbol, false,
                                                          key.m_tonic, key.m_tonic_mode);
    Chord_lists lists = readLists(packet);
    pitches_before = codesOf(lists.pitches);
    // A string sounds one note at a time, so the string identifies the note a click acts on.
    const auto on_string = std::find(lists.strings.begin(), lists.strings.end(), string);
    if (on_string == lists.strings.end()) {
        // A zero is pushed only when each present note has an entry. With three pitches and one
        // fingering a push would land at index 1, on the second note, whereas leaving the list
        // short already means no fingering for the new one. The test must come before the pitch is
        // pushed.
        if (lists.fingerings.size() >= lists.pitches.size())
            lists.fingerings.push_back(0);
        lists.pitches.push_back(pitch);
        lists.strings.push_back(static_cast<std::uint8_t>(string));
        lists.symbols.push_back(entry_symbol);
        lists.ghosts.push_back(entry_ghost);
    } else {
        const auto index = static_cast<std::size_t>(on_string - lists.strings.begin());
        // The same pitch on the same string is a second click and takes the note out. Another
        // pitch replaces the old one in place, so the string entry and the order of the chord
        // stay.
        if (lists.pitches[index] == pitch) {
            eraseNote(lists, index);
        } else {
            lists.pitches[index] = pitch;
            lists.symbols[index] = entry_symbol;
            lists.ghosts[index] = entry_ghost;
            // The old finger belonged to the old fret. A stopped string is marked as having no
            // finger given, an open one gets 0, and a note without an entry stays without.
            if (index < lists.fingerings.size())
                lists.fingerings[index] = fret != 0 ? kUnfingeredStop : 0;
        }
    }
    Core_packet change(packet.type());
    // Written without a test because the branch was entered only for a type that can carry
    // strings.
    change.setUInt8Vector(PROP_TAB_STRINGS, lists.strings);
    writeNoteLists(packet, lists, change);
    if (packet.canHaveProperty(PROP_CHORD_FINGERINGS))
        change.setInt8Vector(PROP_CHORD_FINGERINGS, lists.fingerings);
    appendPropsetPair(change, steps);
    if (packet.type() == PACKET_CHORD_SYMBOL) {
        // Chord diagrams carry no pitch attachments.
        pitches_before.clear();
        pitches_after.clear();
    } else {
        pitches_after = codesOf(lists.pitches);
    }
    return true;
}
