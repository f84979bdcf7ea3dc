// Note velocity and tablature fret texts.
#include "ui/entry/ui_note_texts.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/records/score_note_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/rhythm/score_note_transpose.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_transposition.h"
#include "text/format.h"
#include "ui/entry/ui_text_patterns.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr std::uint8_t kDiamond = 5;

// The pitch list decides how many notes a packet has; other lists kept per note may be shorter.
std::uint32_t noteCount(const Core_packet& packet)
{
    std::vector<std::uint16_t> pitches;
    packet.getUInt16Vector(PROP_PITCHES, pitches);
    return static_cast<std::uint32_t>(pitches.size());
}

// Brings the list to one value per note, with -1 meaning that no velocity is set. For three notes
// and a stored {0.5} the result is {0.5, -1, -1}; surplus values are cut off.
std::vector<float> intensitiesOf(const Core_packet& packet, std::uint32_t notes)
{
    std::vector<float> intensities;
    packet.getFloatVector(PROP_INTENSITIES, intensities);
    intensities.resize(notes, -1.0f);
    return intensities;
}

// Null covers both an unknown part and a part without a tablature staff, so callers need a single
// test.
const Score_part* tabPart(const Score_document& document, const Score_selection& selection)
{
    const Score_part* part = document.findPart(selection.m_part_id);
    return part != nullptr && part->tabStaff() != 0 ? part : nullptr;
}

std::int32_t octaveLineAt(const Score_part& part, const Score_selection& selection)
{
    const Score_rhythm_part_env env(part);
    const std::uint8_t staff = selection.m_data_staff_num != 0 ? selection.m_data_staff_num : 1;
    return env.octaveTypeAt(staff, selection.m_from_pos);
}

bool touchedString(const Score_note_items& notes, const Score_note_item& note)
{
    std::set<std::uint8_t> harmonics;
    notes.harmonicStrings(harmonics);
    return note.m_note_symbol == kDiamond && harmonics.count(note.m_tab_string) != 0;
}

}  // namespace

// Each base starts a block of ids, one per note, and only the block at 1500 means velocity: 1500
// itself is note 0 with velocity true. The blocks stay apart only while kNoteSubobjectCount is at
// most 250, the smallest gap. On false the outputs are untouched.
bool noteOfSubobject(std::int32_t subobject, std::int32_t& note_index, bool& velocity)
{
    for (const std::int32_t base : {1000, 1500, 1750, 2000}) {
        if (subobject >= base && subobject < base + kNoteSubobjectCount) {
            note_index = subobject - base;
            velocity = base == 1500;
            return true;
        }
    }
    return false;
}

void velocityText(const Core_packet& packet, std::int32_t note_index, ustring& out)
{
    out.clear();
    const std::uint32_t notes = noteCount(packet);
    if (note_index < 0 || static_cast<std::uint32_t>(note_index) >= notes)
        return;
    const float v = intensitiesOf(packet, notes)[static_cast<std::size_t>(note_index)];
    // The exact comparison works because -1 is stored as a marker and never computed. Values that
    // aren't finite must go too, as they can't be cast to an integer.
    if (v == -1.0f || !std::isfinite(v))
        return;
    // Maps 0..1 to 0..127 with rounding: 0.5 gives 63.5 and shows as 64, and anything above 1
    // shows as 127.
    const auto value = static_cast<std::int32_t>(std::clamp(std::round(static_cast<double>(v) * 127.0), 0.0, 127.0));
    out = formatWideString(u"%d", value);
}

// Blank text, including empty text, clears the velocity to -1. On failure the packet is left
// unchanged.
bool parseVelocityText(Core_packet& packet, std::int32_t note_index, const ustring& text)
{
    static const Text_pattern blank("^[ ]*$");
    static const Text_pattern number("^[ ]*([0-9][0-9]?[0-9]?)[ ]*$");
    const std::uint32_t notes = noteCount(packet);
    if (note_index < 0 || static_cast<std::uint32_t>(note_index) >= notes)
        return false;
    const std::string typed = typed_numbers::utf8Of(text);
    float v = -1.0f;
    if (!blank.matches(typed)) {
        std::vector<std::string> groups;
        if (!number.search(typed, groups))
            return false;
        // 64 is stored as about 0.504, which velocityText turns back into 64. The pattern lets
        // numbers up to 999 through, so those from 128 on are refused by the test against 1.
        v = static_cast<float>(typed_numbers::toUnsigned(groups[1])) / 127.0f;
        if (v > 1.0f)
            return false;
    }
    // The full list is written back, so notes without a velocity get an explicit -1.
    std::vector<float> intensities = intensitiesOf(packet, notes);
    intensities[static_cast<std::size_t>(note_index)] = v;
    packet.setFloatVector(PROP_INTENSITIES, intensities);
    return true;
}

void fretText(const Score_document& document, const Score_selection& selection, const Core_packet& packet, ustring& out)
{
    out.clear();
    const Score_part* part = tabPart(document, selection);
    if (part == nullptr)
        return;
    std::int32_t index = 0;
    bool velocity = false;
    // The result isn't tested: an id outside the note blocks leaves index at 0, and the first
    // note's fret is shown.
    noteOfSubobject(selection.m_packet_objsub, index, velocity);
    Score_note_items notes;
    notes.readFromPacket(packet);
    // The octave line has to be applied before the frets are looked up; parseFretText takes it off
    // again before storing.
    octaveShiftNoteItems(octaveLineAt(*part, selection), notes);
    std::vector<std::int32_t> frets;
    part->tabTuningAt(selection.m_from_pos).fretsOfNoteItems(notes, frets);
    // A note that has no fret in this tuning reads as a question mark, whereas a part without
    // tablature gives empty text.
    if (index < 0 || static_cast<std::size_t>(index) >= frets.size() || frets[static_cast<std::size_t>(index)] < 0) {
        out = u"?";
        return;
    }
    out = formatWideString(u"%d", frets[static_cast<std::size_t>(index)]);
}

// Turns a typed fret from 0 to 99 into a pitch on the string the note already has. Blank text and
// velocity ids are refused, and the packet is written only at the very end.
bool parseFretText(const Score_document& document, const Score_selection& selection, Core_packet& packet,
                   const ustring& text)
{
    static const Text_pattern number("^[ ]*([0-9][0-9]?)[ ]*$");
    const Score_part* part = tabPart(document, selection);
    std::int32_t index = 0;
    bool velocity = false;
    if (part == nullptr || !noteOfSubobject(selection.m_packet_objsub, index, velocity) || velocity)
        return false;
    std::vector<std::string> groups;
    if (!number.search(typed_numbers::utf8Of(text), groups))
        return false;
    const auto fret = static_cast<std::int32_t>(typed_numbers::toUnsigned(groups[1]));
    const Score_rhythm_part_env env(*part);
    std::int32_t tonic = ENUM_TONIC_C;
    std::int32_t mode = ENUM_TONIC_MODE_MAJOR;
    env.keyAt(1, selection.m_from_pos, tonic, mode);
    const std::int32_t octave_line = octaveLineAt(*part, selection);
    Score_note_items notes;
    notes.readFromPacket(packet);
    // Only the upper bound needs a test, since noteOfSubobject never yields a negative index.
    if (static_cast<std::size_t>(index) >= notes.size())
        return false;
    auto note = std::next(notes.begin(), index);
    const Score_tab_tuning tuning = part->tabTuningAt(selection.m_from_pos);
    // The tuning can be asked only about strings it has, so a note without a valid string is
    // refused first.
    if (note->m_tab_string < tuning.firstString() || note->m_tab_string > tuning.stringCount())
        return false;
    Score_pitch pitch = tuning.fretPitchWithoutCapo(fret, note->m_tab_string, note->m_note_symbol,
                                                    touchedString(notes, *note), tonic, mode);
    unshiftPitchByOctaveLine(octave_line, pitch);
    // If the new pitch sounds the same, the old one stays and keeps its spelling: typing the
    // present fret again doesn't turn an F sharp into a G flat.
    if (pitch.semitones() != note->m_pitch.semitones())
        note->m_pitch = pitch;
    notes.writeToPacket(packet);
    return true;
}
