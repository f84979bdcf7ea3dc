// Score_note_items: the parallel lists of a "Notes" packet as note records,
// and the string rules of tablature.
#include "score/records/score_note_items.h"

#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/key_spelling.h"

#include <algorithm>
#include <array>

namespace {

// Has to equal the default of m_intensity; otherwise items made in code would count as set and
// writeToPacket would store a list for them.
constexpr float kUnsetIntensity = -1.0f;
// A stored string list needs an element for each pitch, so once one note has a string, the notes
// without one are written as this value and read back as being on string 1.
constexpr std::uint8_t kStringWrittenForNone = 1;
constexpr std::uint8_t kNoteItemsMaxMidiKey = 127;

// The semitones a touched harmonic adds to its stopped note, by the distance
// from the stopped note to the touch point.
struct Touch {
    std::int32_t distance;
    std::int32_t added;
};
// Both columns are semitones: touching 5 above the stopped note sounds 24 above it, two octaves.
constexpr std::array<Touch, 6> kTouches = {{{2, 38}, {3, 31}, {4, 28}, {5, 24}, {7, 19}, {12, 12}}};

// An optional list, read when the packet's type carries it; its value for
// pitch i is unset beyond its end. Most are absent, so nothing is allocated
// for them: every chord the paste-up builds reads them.
template <typename T>
class Optional_list {
public:
    // The getter is a pointer to a Core_packet member function, which lets one class serve byte,
    // float and double lists.
    template <typename Getter>
    Optional_list(const Core_packet_view& view, std::int32_t property_id, T unset, Getter getter) : m_unset(unset)
    {
        // A failed getter counts as an absent list. Clearing drops whatever it may have filled in,
        // so every index then gives the unset value.
        if (view.hasProperty(property_id) && (view.packet().*getter)(property_id, m_values) != kPacketOk)
            m_values.clear();
    }
    T operator[](std::size_t i) const { return i < m_values.size() ? m_values[i] : m_unset; }

private:
    std::vector<T> m_values;
    T m_unset;
};

// Stores the list when any element is set, else removes the property.
template <typename T, typename Setter>
std::int32_t storeOrRemove(Core_packet& packet, std::int32_t property_id, const std::vector<T>& values, bool any_set,
                           Setter setter)
{
    // A packet type that cannot carry the property is no error: the values are left out and the
    // write goes on.
    if (!packet.canHaveProperty(property_id))
        return kPacketOk;
    if (!any_set)
        return packet.removeProperty(property_id);
    return (packet.*setter)(property_id, values);
}

bool isDiamond(const Score_note_item& item)
{
    return item.m_note_symbol == kNoteSymbolDiamond;
}

}  // namespace

std::int32_t Score_note_items::readFromPacket(const Core_packet& packet)
{
    return readFromPacket(Core_packet_view(packet));
}

std::int32_t Score_note_items::readFromPacket(const Core_packet_view& view)
{
    m_items.clear();
    std::vector<Score_pitch> pitches;
    const std::int32_t status = readPitchList(pitches, view.packet(), PROP_PITCHES);
    if (status != kPacketOk)
        return status;
    const std::size_t count = pitches.size();
    m_items.reserve(count);
    // Only the pitch list decides the returned status. Each of these lists falls back to its unset
    // value by itself when it is absent or cannot be read.
    const Optional_list<std::uint8_t> strings(view, PROP_TAB_STRINGS, 0, &Core_packet::getUInt8Vector);
    const Optional_list<std::uint8_t> symbols(view, PROP_NOTE_SYMBOLS, 0, &Core_packet::getUInt8Vector);
    const Optional_list<std::uint8_t> cautionary(view, PROP_CAUTIONARY_ACCIDENTALS, 0, &Core_packet::getUInt8Vector);
    const Optional_list<float> intensities(view, PROP_INTENSITIES, kUnsetIntensity, &Core_packet::getFloatVector);
    const Optional_list<double> starts(view, PROP_SEQ_STARTS, 0.0, &Core_packet::getDoubleVector);
    const Optional_list<double> stops(view, PROP_SEQ_STOPS, 0.0, &Core_packet::getDoubleVector);
    const Optional_list<std::uint8_t> ghosts(view, PROP_GHOST_NOTES, 0, &Core_packet::getUInt8Vector);
    const Optional_list<std::uint8_t> cross(view, PROP_CROSS_STAFF_NOTES, 0, &Core_packet::getUInt8Vector);
    for (std::size_t i = 0; i < count; ++i) {
        Score_note_item item;
        // The index travels with the item, so after assignTabStrings has reordered the list it
        // still tells the place the note was read from.
        item.m_index = static_cast<std::uint32_t>(i);
        item.m_pitch = pitches[i];
        item.m_tab_string = strings[i];
        item.m_note_symbol = symbols[i];
        item.m_cautionary = cautionary[i];
        item.m_intensity = intensities[i];
        item.m_seq_start = starts[i];
        item.m_seq_stop = stops[i];
        // Only the value 1 sets the flag; any other reads as false and is written back as 0.
        item.m_ghost = ghosts[i] == 1;
        item.m_cross_staff = cross[i] == 1;
        m_items.push_back(item);
    }
    return kPacketOk;
}

// One pass fills all lists in step and notes which of them hold a set value; the packet is changed
// only after that. A failing property ends the write, and nothing here restores those stored
// before it. With no items every flag stays false, so the lists are removed and not stored empty.
std::int32_t Score_note_items::writeToPacket(Core_packet& packet) const
{
    std::vector<Score_pitch> pitches;
    std::vector<std::uint8_t> strings, symbols, cautionary, ghosts, cross;
    std::vector<float> intensities;
    std::vector<double> starts, stops;
    bool any_string = false, any_symbol = false, any_cautionary = false, any_intensity = false;
    bool any_start = false, any_stop = false, any_ghost = false, any_cross = false;
    for (const Score_note_item& item : m_items) {
        pitches.push_back(item.m_pitch);
        strings.push_back(item.m_tab_string != 0 ? item.m_tab_string : kStringWrittenForNone);
        symbols.push_back(item.m_note_symbol);
        cautionary.push_back(item.m_cautionary);
        intensities.push_back(item.m_intensity);
        starts.push_back(item.m_seq_start);
        stops.push_back(item.m_seq_stop);
        ghosts.push_back(item.m_ghost ? 1 : 0);
        cross.push_back(item.m_cross_staff ? 1 : 0);
        any_string |= item.m_tab_string != 0;
        any_symbol |= item.m_note_symbol != 0;
        any_cautionary |= item.m_cautionary != 0;
        // Exact comparison works because the unset value is copied around and never computed.
        any_intensity |= item.m_intensity != kUnsetIntensity;
        any_start |= item.m_seq_start != 0.0;
        any_stop |= item.m_seq_stop != 0.0;
        any_ghost |= item.m_ghost;
        any_cross |= item.m_cross_staff;
    }
    std::int32_t status = writePitchList(pitches, packet, PROP_PITCHES);
    if (status != kPacketOk)
        return status;
    // Written or removed whatever the packet type: every type with pitches carries it.
    status = any_string ? packet.setUInt8Vector(PROP_TAB_STRINGS, strings) : packet.removeProperty(PROP_TAB_STRINGS);
    if (status != kPacketOk)
        return status;
    // Each term assigns the status and tests it; since kPacketOk is 0, the chain stops at the
    // first failure with that status kept for the return.
    if ((status = storeOrRemove(packet, PROP_NOTE_SYMBOLS, symbols, any_symbol, &Core_packet::setUInt8Vector)) ||
        (status = storeOrRemove(packet, PROP_CAUTIONARY_ACCIDENTALS, cautionary, any_cautionary,
                                &Core_packet::setUInt8Vector)) ||
        (status = storeOrRemove(packet, PROP_INTENSITIES, intensities, any_intensity, &Core_packet::setFloatVector)) ||
        (status = storeOrRemove(packet, PROP_SEQ_STARTS, starts, any_start, &Core_packet::setDoubleVector)) ||
        (status = storeOrRemove(packet, PROP_SEQ_STOPS, stops, any_stop, &Core_packet::setDoubleVector)) ||
        (status = storeOrRemove(packet, PROP_GHOST_NOTES, ghosts, any_ghost, &Core_packet::setUInt8Vector)) ||
        (status = storeOrRemove(packet, PROP_CROSS_STAFF_NOTES, cross, any_cross, &Core_packet::setUInt8Vector)))
        return status;
    return kPacketOk;
}

// A string, when given, decides alone: the same pitch may enter on string 1 and again on string 2.
// An item without a string is compared by pitch with every note, including those that have
// strings.
bool Score_note_items::addIfFree(const Score_note_item& item)
{
    for (const Score_note_item& other : m_items) {
        if (item.m_tab_string != 0 ? other.m_tab_string == item.m_tab_string : other.m_pitch == item.m_pitch)
            return false;
    }
    m_items.push_back(item);
    return true;
}

bool Score_note_items::addWithFreeString(const Score_note_item& item, const Score_tab_tuning& tuning)
{
    std::set<std::uint32_t> used;
    for (const Score_note_item& other : m_items)
        used.insert(other.m_tab_string);
    // The search starts at the string the tuning proposes and only climbs. With 2 proposed and 2
    // and 3 taken, the result is 4; lower numbers are not tried.
    std::uint32_t string =
        isDiamond(item) ? tuning.harmonicStringForPitch(item.m_pitch) : tuning.bestStringForPitch(item.m_pitch);
    while (string <= tuning.stringCount() && used.count(string) != 0)
        ++string;
    // The item's own string goes before the one found. This test must stay ahead of the failure
    // return below, so an item whose own string is free is kept even when the search ran past the
    // last string.
    if (item.m_tab_string != 0 && used.count(item.m_tab_string) == 0) {
        m_items.push_back(item);
        return true;
    }
    // The second test protects the narrowing below: 256 would turn into 0, which means no string.
    if (string > tuning.stringCount() || string > UINT8_MAX)
        return false;
    Score_note_item placed = item;
    placed.m_tab_string = static_cast<std::uint8_t>(string);
    m_items.push_back(placed);
    return true;
}

// Works from a sorted copy because addWithFreeString checks against m_items, which has to start
// empty and fill up one note at a time. Notes keep their own string if no earlier note took it: of
// two notes on string 2 the higher stays, and the lower searches from its proposed string.
void Score_note_items::assignTabStrings(const Score_tab_tuning& tuning)
{
    std::vector<Score_note_item> sorted(m_items.begin(), m_items.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Score_note_item& a, const Score_note_item& b) {
        if (a.m_pitch.quarterTones() != b.m_pitch.quarterTones())
            return a.m_pitch.quarterTones() > b.m_pitch.quarterTones();
        // At equal pitch, notes without a string come last, so they cannot take a string that the
        // other note already names.
        return a.m_tab_string > b.m_tab_string;
    });
    m_items.clear();
    for (const Score_note_item& item : sorted)
        addWithFreeString(item, tuning);
}

bool Score_note_items::stringsDistinct() const
{
    std::set<std::uint8_t> diamond_strings;
    std::set<std::uint8_t> other_strings;
    for (const Score_note_item& item : m_items) {
        // Zero is not a string, so any number of notes may have it.
        if (item.m_tab_string == 0)
            continue;
        // Two sets let a diamond share its string with a stopped note: one of each on string 3
        // passes, two stopped notes on string 3 do not.
        std::set<std::uint8_t>& strings = isDiamond(item) ? diamond_strings : other_strings;
        if (!strings.insert(item.m_tab_string).second)
            return false;
    }
    return true;
}

// Stopped strings are gathered in a first pass because a diamond may stand before its stopped note
// in the list. The caller's set is added to, not emptied.
void Score_note_items::harmonicStrings(std::set<std::uint8_t>& strings) const
{
    std::set<std::uint8_t> stopped;
    for (const Score_note_item& item : m_items) {
        if (!isDiamond(item))
            stopped.insert(item.m_tab_string);
    }
    for (const Score_note_item& item : m_items) {
        if (isDiamond(item) && stopped.count(item.m_tab_string) != 0)
            strings.insert(item.m_tab_string);
    }
}

// Meant for a string that harmonicStrings reports, with one stopped note and one diamond. If
// either is missing, a default pitch takes its place; if there are several of a kind, the last one
// counts. For a stopped key of 40, a touch 5 semitones higher gives 40 + 24 = 64, and a touch 12
// higher gives 52.
Score_pitch Score_note_items::harmonicPitchOnString(std::uint8_t string) const
{
    Score_pitch stopped;
    Score_pitch touch;
    for (const Score_note_item& item : m_items) {
        if (item.m_tab_string != string)
            continue;
        (isDiamond(item) ? touch : stopped) = item.m_pitch;
    }
    std::int32_t key = stopped.midiKey();
    const std::int32_t distance = touch.semitones() - stopped.semitones();
    // The distances in the table differ from each other, so at most one entry adds to the key. A
    // distance not listed leaves the stopped note's own key.
    for (const Touch& entry : kTouches) {
        if (entry.distance == distance)
            key += entry.added;
    }
    Score_pitch sounding;
    // The limit is applied before the cast to a byte: a stopped key of 100 touched 2 semitones
    // higher would reach 138 and becomes 127.
    sounding.spellInKey(static_cast<std::uint8_t>(std::min<std::int32_t>(key, kNoteItemsMaxMidiKey)), kNoteNameC,
                        kModeMajor, false);
    return sounding;
}

// Steps run on through the octaves, so F and F sharp of one octave match, but the F an octave
// higher does not.
bool Score_note_items::hasNoteOnLine(const Score_pitch& pitch) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [&pitch](const Score_note_item& item) { return item.m_pitch.m_diatone == pitch.m_diatone; });
}

bool Score_note_items::usesString(std::uint8_t string) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [string](const Score_note_item& item) { return item.m_tab_string == string; });
}

// Both conditions must hold for the same item, so this is stricter than hasNoteOnLine and
// usesString together, which two different notes could satisfy.
bool Score_note_items::hasNoteOnLineAndString(const Score_pitch& pitch, std::uint8_t string) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&pitch, string](const Score_note_item& item) {
        return item.m_pitch.m_diatone == pitch.m_diatone && item.m_tab_string == string;
    });
}

// Only the pitches move; tab strings keep their numbers even when the new pitch would call for
// another string.
void Score_note_items::transpose(std::int32_t direction, std::int32_t from_tonic, std::int32_t from_mode,
                                 std::int32_t to_tonic, std::int32_t to_mode, std::int8_t octaves)
{
    for (Score_note_item& item : m_items)
        item.m_pitch.transposeInterval(direction, from_tonic, from_mode, to_tonic, to_mode, octaves);
}

void Score_note_items::transposeBack(std::int32_t direction, std::int32_t from_tonic, std::int32_t from_mode,
                                     std::int32_t to_tonic, std::int32_t to_mode, std::int8_t octaves)
{
    for (Score_note_item& item : m_items)
        item.m_pitch.transposeIntervalBack(direction, from_tonic, from_mode, to_tonic, to_mode, octaves);
}

// With the same tonic given twice, only the octave count is left to act; fillFromChordSymbol
// shifts its chords by whole octaves this way.
void transposePitchMajor(Score_pitch& pitch, std::int32_t direction, std::int32_t from_tonic, std::int32_t to_tonic,
                         std::int8_t octaves)
{
    pitch.transposeInterval(direction, from_tonic, kModeMajor, to_tonic, kModeMajor, octaves);
}

void transposePitchListMajor(std::vector<Score_pitch>& pitches, std::int32_t direction, std::int32_t from_tonic,
                             std::int32_t to_tonic, std::int8_t octaves)
{
    for (Score_pitch& pitch : pitches)
        transposePitchMajor(pitch, direction, from_tonic, to_tonic, octaves);
}

// The step is matched with its octave: removing step 2 leaves a third on step 9 in place. When no
// pitch matches, the list stays as it is, and the test against end is needed because erasing end
// is undefined.
void removeFirstOnStep(std::vector<Score_pitch>& pitches, std::int32_t step)
{
    const auto found = std::find_if(pitches.begin(), pitches.end(),
                                    [step](const Score_pitch& pitch) { return pitch.m_diatone == step; });
    if (found != pitches.end())
        pitches.erase(found);
}
