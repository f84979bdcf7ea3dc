/*
 * Turns a chord symbol into note items. Stored pitches win and are appended as they are; otherwise
 * a voicing is built on C in fixed stages: the flavor adds tones and sets the slots, the
 * extensions edit that voicing in packet order, the result moves to the root, the bass joins, and
 * the whole drops into its playing octave. Each stage works on what the one before left, so the
 * stages cannot be swapped.
 */
#include "score/records/score_chord_notes.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_note_items.h"
#include "score/values/key_spelling.h"

#include <optional>
#include <vector>

namespace {

using Voicing = std::vector<Score_pitch>;

// The chord tones that flavors change and extensions add.
struct Chord_slots {
    // A pitch here is a zero-based diatonic step above C with an alteration: {2, 0} is E, {6, -1}
    // is B flat, and {9, 0} is the E an octave higher, 7 + 2.
    Score_pitch m_third{2, 0};
    Score_pitch m_sixth{5, 0};
    Score_pitch m_seventh{6, -1};
};

// Expects the root to be in the voicing already. It must run before applyExtension, which takes
// the third, sixth and seventh from the slots set here. An unknown flavor adds nothing and leaves
// the slots at their defaults.
void appendFlavor(Voicing& v, Chord_slots& slots, std::int32_t flavor)
{
    switch (flavor) {
    case ENUM_CHORD_FLAVOR_NONE:
        v.insert(v.end(), {{4, 0}, {9, 0}});
        break;
    case ENUM_CHORD_FLAVOR_MAJ:
        v.insert(v.end(), {{4, 0}, {2, 0}, {7, 0}});
        break;
    case ENUM_CHORD_FLAVOR_MIN:
        v.insert(v.end(), {{4, 0}, {7, 0}, {2, -1}});
        slots.m_third = {2, -1};
        slots.m_sixth = {5, -1};
        break;
    case ENUM_CHORD_FLAVOR_AUG:
        v.insert(v.end(), {{4, 1}, {9, 0}});
        break;
    // Diminished and half-diminished add the same tones and differ only in the slot: a later
    // seventh is B double flat here, B flat there.
    case ENUM_CHORD_FLAVOR_DIM:
        v.insert(v.end(), {{4, -1}, {9, -1}});
        slots.m_seventh = {6, -2};
        break;
    case ENUM_CHORD_FLAVOR_HDIM:
        v.insert(v.end(), {{4, -1}, {9, -1}});
        break;
    case ENUM_CHORD_FLAVOR_SUS4:
        v.insert(v.end(), {{4, 0}, {3, 0}, {7, 0}});
        break;
    case ENUM_CHORD_FLAVOR_SUS2:
        v.insert(v.end(), {{4, 0}, {1, 0}, {7, 0}});
        break;
    case ENUM_CHORD_FLAVOR_FIFTH:
        v.insert(v.end(), {{4, 0}});
        break;
    case ENUM_CHORD_FLAVOR_ALT:
        v.insert(v.end(), {{4, -1}, {2, 0}, {8, -1}, {8, 1}});
        break;
    default:
        break;
    }
}

// Takes at most one pitch per listed step and ignores steps that are absent. After the ALT flavor,
// removing step 8 takes {8, -1} and leaves {8, 1}.
void removeSteps(Voicing& v, std::initializer_list<std::int32_t> steps)
{
    for (std::int32_t step : steps)
        removeFirstOnStep(v, step);
}

// Each code first removes the tones it replaces, so stacked extensions do not double them. With no
// flavor, code 7 gives C G E and B flat; code 90 after it takes that B flat out, then adds it
// again with D flat.
void applyExtension(Voicing& v, const Chord_slots& s, std::uint8_t code)
{
    switch (code) {
    case 2:
        removeSteps(v, {1});
        v.push_back({1, 0});
        break;
    case 6:
        v.push_back(s.m_sixth);
        break;
    case 7:
        removeSteps(v, {7, 6});
        v.push_back(s.m_seventh);
        break;
    case 9:
        removeSteps(v, {7, 6});
        v.insert(v.end(), {s.m_seventh, {8, 0}});
        break;
    case 11:
        // Both places of the third, steps 2 and 9, are cleared and not refilled, so these chords
        // sound without it: code 13 on a plain C gives C G, B flat, D F A.
        removeSteps(v, {2, 6, 8, 9});
        v.insert(v.end(), {s.m_seventh, {8, 0}, {10, 0}});
        break;
    case 13:
        removeSteps(v, {2, 6, 8, 9});
        v.insert(v.end(), {s.m_seventh, {8, 0}, {10, 0}, {12, 0}});
        break;
    case 50:
        removeSteps(v, {4});
        v.push_back({4, -1});
        break;
    case 51:
        removeSteps(v, {4});
        v.push_back({11, 1});
        break;
    case 71:
        // The third on step 9 gives way to the one in the slot: a plain C G E becomes C G E B,
        // with E now on step 2.
        removeSteps(v, {7, 9, 6});
        v.insert(v.end(), {s.m_third, {6, 0}});
        break;
    case 90:
        removeSteps(v, {7, 6});
        v.insert(v.end(), {s.m_seventh, {8, -1}});
        break;
    case 91:
        removeSteps(v, {7, 6, 2, 9});
        v.insert(v.end(), {s.m_third, s.m_seventh, {8, 1}});
        break;
    case 92:
        // Codes 92, 112 and 131 put in one unaltered tone and leave the seventh alone.
        removeSteps(v, {8});
        v.push_back({8, 0});
        break;
    case 93:
        removeSteps(v, {7, 9, 6});
        v.insert(v.end(), {s.m_third, {6, 0}, {8, 0}});
        break;
    case 111:
        removeSteps(v, {2, 6, 8, 9});
        v.insert(v.end(), {s.m_seventh, {8, 0}, {10, 1}});
        break;
    case 112:
        removeSteps(v, {10});
        v.push_back({10, 0});
        break;
    case 130:
        removeSteps(v, {2, 6, 8, 9});
        v.insert(v.end(), {s.m_seventh, {8, 0}, {10, 0}, {12, -1}});
        break;
    case 131:
        removeSteps(v, {12});
        v.push_back({12, 0});
        break;
    default:
        break;
    }
}

void appendItems(Score_note_items& items, const Voicing& pitches)
{
    for (const Score_pitch& pitch : pitches) {
        Score_note_item item;
        item.m_pitch = pitch;
        items.push_back(item);
    }
}

}  // namespace

bool fillFromChordSymbol(Score_note_items& items, const Core_packet& packet)
{
    // The root is required even when the packet stores explicit pitches, and it is tested before
    // anything is appended.
    const std::optional<std::uint16_t> read_root = readPacketEnumCode(packet, PROP_CHORD_ROOT);
    if (!read_root)
        return false;
    const std::int32_t root = *read_root;
    const std::int32_t flavor = readPacketEnumCode(packet, PROP_CHORD_FLAVOR).value_or(ENUM_CHORD_FLAVOR_NONE);
    std::vector<std::uint8_t> extensions;
    if (packet.canHaveProperty(PROP_CHORD_EXTENSIONS)) {
        try {
            packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
        } catch (const Core_packet_error&) {
            // Unreadable extensions do not fail the chord; it plays from its flavor alone, without
            // any partly read codes.
            extensions.clear();
        }
    }
    const std::optional<std::uint16_t> over = readPacketEnumCode(packet, PROP_CHORD_OVER);

    Voicing explicitPitches;
    if (packet.canHaveProperty(PROP_PITCHES))
        readPitchList(explicitPitches, packet, PROP_PITCHES);
    if (!explicitPitches.empty()) {
        appendItems(items, explicitPitches);
        return true;
    }

    Voicing voicing{{0, 0}};
    Chord_slots slots;
    appendFlavor(voicing, slots, flavor);
    for (std::uint8_t code : extensions)
        applyExtension(voicing, slots, code);
    // Done before the bass is added, because the bass is spelled by its own name and must not move
    // with the root.
    transposePitchListMajor(voicing, kTransposeUp, kNoteNameC, root, 0);
    if (over) {
        Score_pitch bass;
        bass.fromSpelledIndex(*over);
        transposePitchMajor(bass, kTransposeDown, kNoteNameC, kNoteNameC, 1);
        voicing.push_back(bass);
    }
    // The bass takes part in this last shift too, so it comes down two octaves in total, or three
    // under roots A and B.
    const std::int8_t octaves = (root == ENUM_TONIC_A || root == ENUM_TONIC_B) ? 2 : 1;
    transposePitchListMajor(voicing, kTransposeDown, kNoteNameC, kNoteNameC, octaves);
    appendItems(items, voicing);
    return true;
}
