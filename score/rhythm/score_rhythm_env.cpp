// The score-map look-ups of a rhythm table, from a part's maps.

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_segment_map.h"
#include "score/maps/score_map_builders.h"
#include "score/rhythm/score_rhythm_table.h"

// Staves count from 1: staff 0 or one past the part's time signature maps returns false and leaves
// out as it was. Otherwise the map's valueAt decides the result.
bool Score_rhythm_part_env::timesigAt(std::uint8_t staff, const Score_pos& pos, Score_timesig& out) const
{
    const Score_part_maps& maps = m_part.maps();
    if (staff < 1 || staff > maps.timesig_maps.size())
        return false;
    return maps.timesigMap(staff).valueAt(pos, out);
}

// Has no way to report failure: a staff out of range or a map without a value at the position
// gives the treble clef's offset.
std::int8_t Score_rhythm_part_env::clefOffsetAt(std::uint8_t staff, const Score_pos& pos) const
{
    const Score_part_maps& maps = m_part.maps();
    TClef_info clef;
    // The range test has to stand before clefMap(staff), which is then reached for existing staves
    // only.
    if (staff >= 1 && staff <= maps.clef_maps.size() && maps.clefMap(staff).valueAt(pos, clef))
        return clef.m_clef_offset;
    return static_cast<std::int8_t>(clefPitchOffset(ENUM_CLEF_TYPE_TREBLE));
}

// Tonic and mode are written on success only, so after false the caller's variables still hold
// their earlier values.
bool Score_rhythm_part_env::keyAt(std::uint8_t staff, const Score_pos& pos, std::int32_t& tonic,
                                  std::int32_t& mode) const
{
    const Score_part_maps& maps = m_part.maps();
    TKeysig_info key;
    if (staff < 1 || staff > maps.keysig_maps.size() || !maps.keysigMap(staff).valueAt(pos, key))
        return false;
    tonic = key.m_tonic;
    mode = key.m_tonic_mode;
    return true;
}

// Unlike the staff look-ups this takes an index from 0: with 2 maps, 0 and 1 are looked up and 2
// returns false.
bool Score_rhythm_part_env::instrumentAt(std::uint8_t voice, const Score_pos& pos, Score_instrument& out) const
{
    const Score_part_maps& maps = m_part.maps();
    if (voice >= maps.instrument_maps.size())
        return false;
    return maps.instrumentMapAt(voice).valueAt(pos, out);
}

// True at every position, since the part supplies a tuning itself.
bool Score_rhythm_part_env::tabTuningAt(const Score_pos& pos, Score_tab_tuning& out) const
{
    out = m_part.tabTuningAt(pos);
    return true;
}

// Hands out a pointer to the map's own entry or to the static standard tuning, so a pointer into
// the map holds only as long as that entry does.
const Score_tab_tuning* Score_rhythm_part_env::tabTuningRefAt(const Score_pos& pos, Score_tab_tuning&) const
{
    // As Score_part::tabTuningAt: the standard guitar tuning where the part
    // has none with strings at the position.
    static const Score_tab_tuning kStandard = [] {
        Score_tab_tuning standard;
        standard.setStandardGuitarTuning();
        return standard;
    }();
    // The entry Score_segment_map::valueAt reads.
    const Score_segment_map<Score_tab_tuning>::Entries& entries = m_part.maps().guitartuning_maps.entries();
    // The steps back below need at least one entry, so an empty map has to leave here.
    if (entries.empty())
        return &kStandard;
    // Finds the last entry at or before the position. With entries at counts 10 and 50, 30 lands
    // on 50 and steps back to 10, 70 lands on the end and steps back to 50, 50 stays, and 5 gets
    // the standard tuning.
    auto it = entries.lower_bound(pos);
    if (it == entries.end())
        --it;
    else if (pos < entries.begin()->first)
        return &kStandard;
    else if (it->first > pos)
        --it;
    return it->second.stringCount() == 0 ? &kStandard : &it->second;
}

std::int32_t Score_rhythm_part_env::octaveTypeAt(std::uint8_t staff, const Score_pos& pos) const
{
    // Lines of the measure (start at or before it, end at or after it) that
    // cover the position on the staff.
    for (const TRegion_pair& region : m_part.maps().octave_map.m_pairs) {
        if (region.m_staff != staff || region.m_start_pos.m_marker > pos.m_marker ||
            region.m_end_pos.m_marker < pos.m_marker)
            continue;
        // Both ends are inclusive: a position equal to the line's end is still covered.
        if (pos < region.m_start_pos || region.m_end_pos < pos)
            continue;
        std::uint16_t type = ENUM_OCTAVE_TYPE_NONE;
        const Core_packet& packet = region.m_start_pkt;
        // A covering line whose start packet yields no type does not end the search; a later line
        // may still supply one.
        if (packet.canHaveProperty(PROP_OCTAVE_TYPE) && packet.hasProperty(PROP_OCTAVE_TYPE) &&
            packet.getEnumCode(PROP_OCTAVE_TYPE, type) == 0)
            return type;
    }
    return ENUM_OCTAVE_TYPE_NONE;
}

// The part goes in twice, wrapped for the map look-ups and as itself. The wrapper is a temporary
// that lives until the call returns.
void Score_rhythm_table::build(Score_part& part, std::uint8_t voiceFilter, std::uint8_t dataStaff, std::uint32_t marker,
                               std::int32_t transpositionMode, bool octaveForFrets, bool octaveForDisplay)
{
    build(Score_rhythm_part_env(part), part, voiceFilter, dataStaff, marker, transpositionMode, octaveForFrets,
          octaveForDisplay);
}

void Score_rhythm_table::computeAccidentals(const Score_part& part, std::uint8_t dataStaff, std::uint32_t marker,
                                            std::int32_t transpositionMode)
{
    computeAccidentals(Score_rhythm_part_env(part), part, dataStaff, marker, transpositionMode);
}
