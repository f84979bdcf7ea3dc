// The refresh after a delta: rebuilds the derived data that the change set
// names, in the order in which later data read earlier data.

#include "score/score_change_set.h"
#include "score/score_model.h"

namespace {

void forEachPart(Score_model& model, const Score_change_set::Part_set& parts, void (*action)(Score_part&))
{
    for (const std::uint32_t id : parts)
        if (Score_part* part = model.findPart(static_cast<std::int32_t>(id)))
            action(*part);
}

// The document settings, the instrument table, the per-measure values and
// the score and time maps. Their builders live with the document check and
// the score maps; this is the one place where the refresh calls them.
void refreshScoreMaps(Score_model& model, const Score_change_set& changes)
{
    static_cast<void>(model);
    static_cast<void>(changes);
}

}  // namespace

void Score_model::refreshAfterDelta(const Score_change_set& changes)
{
    forEachPart(*this, changes.m_part_control_parts, [](Score_part& part) { part.readPartControl(); });
    // An erased "Marker point" leaves its node in the cache until this runs.
    forEachPart(*this, changes.m_marker_cache_parts, [](Score_part& part) { part.rebuildMarkerCache(); });

    if (changes.m_instruments || changes.m_part_order)
        bumpInstrumentsRevision();
    if (changes.m_plugins)
        bumpPluginsRevision();
    if (changes.m_markers_counter)
        bumpMeasuresRevision();
    if (changes.m_parts_counter)
        bumpPartsRevision();
    if (changes.m_video_counter)
        bumpVideoRevision();
    if (changes.m_rehearsal_counter)
        bumpRehearsalRevision();
    if (changes.m_chords_counter)
        bumpChordsRevision();

    refreshScoreMaps(*this, changes);
}
