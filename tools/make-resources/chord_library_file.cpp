// The chord libraries' packets: every root in both spellings of the black
// keys, every chord of the quality list, each in all its voicings.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_chord_diagram.h"
#include "tools/make-resources/chord_shapes.h"
#include "tools/make-resources/shipped_resources.h"

#include <algorithm>
#include <vector>

namespace {

// Spelled note names: C, C sharp, D flat ... B.
constexpr std::int32_t kRoots[] = {2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// One chord as the library names it. m_quality selects the voicings, while m_flavor and
// m_extensions go into the packet, so two rows with the same quality give the same fret patterns
// under two names.
struct Chord_name {
    Chord_quality m_quality;
    std::int32_t m_flavor;
    std::vector<std::uint8_t> m_extensions;  // ascending, as chord entry builds them
};

// The minor seven flat five comes twice: as m7 b5 and as the half-diminished seventh.
const Chord_name kChordNames[] = {
    {Chord_quality::major, kChordFlavorMaj, {}},
    {Chord_quality::minor, kChordFlavorMin, {}},
    {Chord_quality::seventh, kChordFlavorMaj, {kChordExt7}},
    {Chord_quality::major_seventh, kChordFlavorMaj, {kChordExtMaj7}},
    {Chord_quality::minor_seventh, kChordFlavorMin, {kChordExt7}},
    {Chord_quality::diminished, kChordFlavorDim, {}},
    {Chord_quality::diminished_seventh, kChordFlavorDim, {kChordExt7}},
    {Chord_quality::augmented, kChordFlavorAug, {}},
    {Chord_quality::suspended_second, kChordFlavorSus2, {}},
    {Chord_quality::suspended_fourth, kChordFlavorSus4, {}},
    {Chord_quality::sixth, kChordFlavorMaj, {kChordExt6}},
    {Chord_quality::minor_sixth, kChordFlavorMin, {kChordExt6}},
    {Chord_quality::ninth, kChordFlavorMaj, {kChordExt9}},
    {Chord_quality::minor_seventh_flat_five, kChordFlavorMin, {kChordExt7, kChordExtFlat5}},
    {Chord_quality::minor_seventh_flat_five, kChordFlavorHdim, {kChordExt7}},
    {Chord_quality::added_ninth, kChordFlavorMaj, {kChordExtAdd9}},
};

struct Voicing {
    std::vector<std::int8_t> m_frets;  // kMutedString for a string left out
    std::vector<std::int8_t> m_fingers;

    // Only the frets count: two fingerings of the same frets are one voicing, and voicingsOf keeps
    // the one added first.
    bool operator==(const Voicing& other) const { return m_frets == other.m_frets; }
    // kMutedString is -100, so a muted string never wins over an open or stopped one. m_frets must
    // not be empty, because the result of max_element is dereferenced.
    std::int8_t highestFret() const { return *std::max_element(m_frets.begin(), m_frets.end()); }
};

std::int32_t pitchClass(std::int32_t code)
{
    // Adding 12 keeps a lowered note from going negative before the remainder is taken. D flat
    // gives 2 - 1 + 12 = 13, so 1, the same class as C sharp.
    return (letterSemitones(noteNameLetterIndex(code)) + noteNameAlteration(code) + 12) % 12;
}

// The shape moved so that its root string sounds the root; a shape that would
// reach below the nut is played an octave higher.
Voicing placeShape(const Chord_shape& shape, int strings, std::int32_t rootClass)
{
    // The fret, 0 to 11, at which the root string sounds the root. F (5) on the low E string (4)
    // gives (5 - 4 + 12) % 12 = 1.
    int base = (rootClass - shape.m_root_pitch_class + 12) % 12;
    for (int s = 0; s < strings; ++s) {
        // The lowest offset in the tables is -1 and base is at least 0, so one octave is enough.
        // The guitar ninth rooted on string 5 starts at base 0 for A, where its -1 falls below the
        // nut; base 12 gives frets 12 11 12 12 12.
        if (shape.m_offsets[s] != kMutedString && shape.m_offsets[s] + base < 0) {
            base += 12;
            break;
        }
    }
    Voicing v;
    bool fingerOneOpen = false, fingerOneStopped = false;
    for (int s = 0; s < strings; ++s) {
        const std::int8_t offset = shape.m_offsets[s];
        if (offset == kMutedString) {
            v.m_frets.push_back(kMutedString);
            continue;
        }
        v.m_frets.push_back(static_cast<std::int8_t>(offset + base));
        if (shape.m_fingers[s] != 1)
            continue;
        if (offset + base == 0)
            fingerOneOpen = true;
        else
            fingerOneStopped = true;
    }
    // Where the barre lands on the nut the first finger is free and the
    // others move down one.
    const bool shift = fingerOneOpen && !fingerOneStopped;
    // This needs a second pass because shift is known only once every string has been seen. The
    // guitar major shape on string 6 at base 0 has frets 0 2 2 1 0 0, so fingers 1 3 4 2 1 1
    // become open 2 3 1 open open; at base 1 they stay unchanged.
    for (int s = 0; s < strings; ++s) {
        if (v.m_frets[s] == kMutedString)
            v.m_fingers.push_back(kMutedString);
        else if (v.m_frets[s] == 0)
            v.m_fingers.push_back(kChordFingerOpen);
        else
            v.m_fingers.push_back(static_cast<std::int8_t>(shape.m_fingers[s] - (shift ? 1 : 0)));
    }
    return v;
}

std::vector<Voicing> voicingsOf(const Chord_shape_set& set, Chord_quality quality, std::int32_t rootClass)
{
    std::vector<Voicing> found;
    auto add = [&found](Voicing v) {
        // Open voicings are added before the moved shapes, so their fingering survives a
        // duplicate. For guitar B minor seven flat five the string-5 shape at base 2 repeats the
        // open row's 2 3 2 3; fingers 1 3 2 4 stay and the shape's 1 2 1 3 are dropped.
        if (std::find(found.begin(), found.end(), v) == found.end())
            found.push_back(std::move(v));
    };
    for (std::size_t i = 0; i < set.m_open_count; ++i) {
        const Chord_voicing& open = set.m_open[i];
        if (open.m_quality == quality && open.m_root_pitch_class == rootClass)
            add({std::vector<std::int8_t>(open.m_frets, open.m_frets + set.m_string_count),
                 std::vector<std::int8_t>(open.m_fingers, open.m_fingers + set.m_string_count)});
    }
    for (std::size_t i = 0; i < set.m_shape_count; ++i) {
        if (set.m_shapes[i].m_quality == quality)
            add(placeShape(set.m_shapes[i], set.m_string_count, rootClass));
    }
    // Lowest position first; the stable sort leaves ties in the order they were added. Guitar C
    // major comes out as the open voicing (highest fret 3), the string-5 shape (5) and the
    // string-6 shape (10).
    std::stable_sort(found.begin(), found.end(),
                     [](const Voicing& a, const Voicing& b) { return a.highestFret() < b.highestFret(); });
    return found;
}

bool check(std::int32_t status, ustring& error)
{
    if (status == kPacketOk)
        return true;
    error = ustring(u"chord library packet: ") + packetStatusName(status);
    return false;
}

bool writeVoicing(const Voicing& v, std::int32_t root, const Chord_name& name, int strings, Core_packet_list& out,
                  ustring& error)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    std::vector<std::int8_t> frets, fingers;
    std::vector<std::uint8_t> numbers;
    for (int s = 0; s < strings; ++s) {
        if (v.m_frets[s] == kMutedString)
            continue;  // a string left out is not played
        // The three vectors stay parallel with muted strings removed, and strings are numbered
        // downwards from the lowest-sounding one. Guitar D major, X X 0 2 3 2, gives strings 4 3 2
        // 1 with frets 0 2 3 2.
        numbers.push_back(static_cast<std::uint8_t>(strings - s));
        frets.push_back(v.m_frets[s]);
        fingers.push_back(v.m_fingers[s]);
    }
    if (!check(packet.setEnumCode(PROP_CHORD_ROOT, static_cast<std::uint16_t>(root)), error) ||
        !check(packet.setEnumCode(PROP_CHORD_FLAVOR, static_cast<std::uint16_t>(name.m_flavor)), error) ||
        !check(packet.setUInt8Vector(PROP_TAB_STRINGS, numbers), error) ||
        !check(packet.setInt8Vector(PROP_CHORDLIB_TAB, frets), error) ||
        !check(packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingers), error))
        return false;
    // A chord without extensions gets no extensions property at all, not an empty vector.
    if (!name.m_extensions.empty() && !check(packet.setUInt8Vector(PROP_CHORD_EXTENSIONS, name.m_extensions), error))
        return false;
    out.pushBack(packet);
    return true;
}

}  // namespace

// The list is emptied first, then filled by root, chord name and voicing. On failure it still
// holds the packets added so far, so callers must go by the result.
bool buildChordLibraryPackets(Chord_instrument instrument, Core_packet_list& packets, ustring& error)
{
    packets.clear();
    const Chord_shape_set& set = instrument == Chord_instrument::guitar ? guitarChordShapes() : ukuleleChordShapes();
    for (std::int32_t root : kRoots) {
        for (const Chord_name& name : kChordNames) {
            const std::vector<Voicing> voicings = voicingsOf(set, name.m_quality, pitchClass(root));
            // Roots without an open voicing depend on the movable shapes, so each quality in
            // kChordNames needs at least one shape row for either instrument. Sharp and flat
            // spellings of a key get the same voicings and differ only in the root code.
            if (voicings.empty()) {
                error = u"chord library: a chord has no voicing";
                return false;
            }
            for (const Voicing& v : voicings) {
                if (!writeVoicing(v, root, name, set.m_string_count, packets, error))
                    return false;
            }
        }
    }
    return true;
}
