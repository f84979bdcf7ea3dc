// Rhythm tables of a measure for the staves of a system.
#include "score/pasteup/score_pasteup_rhythm.h"

#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_cache.h"
#include "score/rhythm/score_rhythm_table.h"
#include "util/log.h"

#include <memory>

namespace {

// Frets follow octave lines; the display pitches do not.
constexpr bool kOctaveForFrets = true;
constexpr bool kOctaveForDisplay = false;

}  // namespace

// Fills the entry afresh, one table per staff by the same index. A staff ends in one of three
// ways: a bare table when its part is missing, a table shared with the layout's cache, or a table
// built here and then offered to the cache.
void buildMeasureRhythmTables(Score_document& document, const Score_layout& layout, std::uint32_t marker,
                              const Score_system& system, Score_rhythm_measure& entry)
{
    // Cleared before the resize because resize alone would leave an earlier measure's tables in an
    // entry that is used again.
    entry.m_tables.clear();
    entry.m_tables.resize(system.m_staves.size());
    entry.m_marker = marker;
    entry.m_value1 = 0;
    entry.m_value2 = 0;

    Score_part& metapart = document.metapart();
    const auto [bound, lcm] = measureLength(metapart, marker);
    // Only a marker the metapart has can take this exit. The entry still gets a table with its
    // staff set at each index, so lookups by part and staff number keep working.
    if (metapart.hasMarker(marker) && lcm == 0) {
        logMessage(kLogErrors, u"Pasteup: measure %u has a rhythmic LCM of 0; its rhythm tables are left empty",
                   marker);
        for (std::size_t i = 0; i < system.m_staves.size(); ++i)
            entry.m_tables[i].setStaff(system.m_staves[i]);
        return;
    }
    entry.m_value1 = measureRhythmicTotal(metapart, marker).m_count;
    entry.m_value2 = bound;
    const bool extended = isExtendedMeasure(metapart, marker);
    const auto transposition = static_cast<std::int32_t>(layout.scoreTransposition());

    Score_rhythm_cache& cache = layout.m_rhythm_cache;
    // Comes before the first lookup, so the cache has been given the edit log when it is asked for
    // a table.
    cache.follow(document.editLog());
    for (std::size_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        Score_part* part = document.findPart(staff.m_part_id);
        if (part == nullptr) {
            Score_rhythm_table& table = entry.m_tables[i];
            table.setStaff(staff);
            table.m_extended_measure = extended;
            continue;
        }
        const std::uint8_t data_staff = staff.m_data_staff_num;
        // The values besides part, staff number and marker that the built table depends on. If the
        // building below comes to read another staff or layout setting, it belongs here too, or a
        // table kept under the old setting could be taken for a match.
        const Score_rhythm_inputs inputs{
            data_staff, staff.m_staff_type, staff.m_tab_stems, staff.m_center_line_stem, transposition,
            extended,   part->staffCount(), part->tabStaff(),  part->maxVoiceSeen()};
        const auto part_id = static_cast<std::uint32_t>(staff.m_part_id);
        // A kept table is the entry's table as it stands, shared, not copied.
        if (std::shared_ptr<const Score_rhythm_table> kept =
                cache.findShared(part_id, staff.m_staff_num, marker, inputs)) {
            entry.m_tables.share(i, std::move(kept));
            continue;
        }
        Score_rhythm_table& table = entry.m_tables[i];
        table.setStaff(staff);
        table.m_extended_measure = extended;
        // All three passes are finished before the table is offered to the cache, since later
        // measures entries share that very table and run none of these passes on it.
        table.build(*part, 0, data_staff, marker, transposition, kOctaveForFrets, kOctaveForDisplay);
        table.resolveItems(*part, data_staff, marker);
        table.computeAccidentals(*part, data_staff, marker, transposition);
        // Kept as built: the entry and the cache share it.
        if (cache.active())
            cache.keep(part_id, staff.m_staff_num, marker, inputs, entry.m_tables.shared(i));
    }
}
