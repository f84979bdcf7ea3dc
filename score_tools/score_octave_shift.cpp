// Octave lines applied to, and taken off, note pitches.
#include "score_tools/score_octave_shift.h"

#include "core/core_enum_codes.h"
#include "score/records/score_note_items.h"
#include "score/values/score_pitch.h"

#include <algorithm>

namespace {

// An octave is seven diatonic steps. Only m_diatone changes.
void moveByOctaves(Score_pitch& pitch, std::int32_t octaves)
{
    // The packet codes keep diatones within -49..49.
    const std::int32_t diatone = std::clamp(pitch.m_diatone + 7 * octaves, -49, 49);
    // The clamped value fits in eight bits, so the cast loses nothing.
    pitch.m_diatone = static_cast<std::int8_t>(diatone);
}

}  // namespace

std::int32_t octavesOfOctaveLine(std::int32_t octave_type)
{
    switch (octave_type) {
    case ENUM_OCTAVE_TYPE_8VA: return 1;
    case ENUM_OCTAVE_TYPE_8VB: return -1;
    case ENUM_OCTAVE_TYPE_15MA: return 2;
    case ENUM_OCTAVE_TYPE_15MB: return -2;
    default: return 0;
    }
}

void shiftNotesByOctaveLine(Score_note_items& notes, std::int32_t octave_type)
{
    const std::int32_t octaves = octavesOfOctaveLine(octave_type);
    // Types without a shift leave the notes untouched.
    if (octaves == 0)
        return;
    for (Score_note_item& note : notes)
        moveByOctaves(note.m_pitch, octaves);
}

void unshiftPitchByOctaveLine(Score_pitch& pitch, std::int32_t octave_type)
{
    // A pitch that was clamped on the way out does not return to its start: 45 raised two octaves
    // stops at 49, and moving back gives 35.
    moveByOctaves(pitch, -octavesOfOctaveLine(octave_type));
}
