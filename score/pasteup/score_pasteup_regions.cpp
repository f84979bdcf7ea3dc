// Region markings of a staff: slurs, hairpins and cresc./dim. lines, octave
// and trill lines, phrases, guitar techniques, repeat endings, tempo changes.
#include "score/pasteup/score_pasteup_regions.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_region_list.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score_obj/score_con_bend.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_phrase.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tempochg.h"
#include "score_obj/score_con_trill.h"

#include <memory>

namespace {

// Guards the pointers that the functions below follow without testing again, so it must come
// before any use of them.
bool regionsHasFrames(const Score_pasteup_ctx& ctx)
{
    return ctx.m_system != nullptr && ctx.m_layout != nullptr && ctx.m_part != nullptr &&
           !ctx.m_system->m_frames.empty();
}

// Reports the packet's own mark, whatever the layout reveals; takeEntry needs the two apart to
// tell a revealed entry from an ordinary one.
bool isHidden(const Core_packet& packet)
{
    bool hidden = false;
    return packet.canHaveProperty(PROP_HIDDEN) && packet.getBool(PROP_HIDDEN, hidden) == kPacketOk && hidden;
}

Score_pos systemEnd(const Score_system& system)
{
    // kMeasureEndCount stands for the barline of the last measure, so a region starting anywhere
    // in that measure still compares as at or before the system's end.
    return Score_pos(static_cast<std::uint32_t>(system.m_last_marker), kMeasureEndCount, 1, 0);
}

// Before the system's start: an earlier measure, or a grace note before the
// first count of the first measure.
bool beforeSystemStart(const Score_system& system, const Score_pos& pos)
{
    const auto first = static_cast<std::uint32_t>(system.m_first_marker);
    // Only a grace note at count 0 belongs before the barline. One at a later count of the first
    // measure is inside the system.
    return pos.m_marker < first || (pos.m_marker == first && pos.m_count == 0 && pos.m_grace_num != 0);
}

// The entry passes the system test, and the "Hidden" test unless told not
// to; revealed tells whether it is shown only because hidden items are.
bool takeEntry(const Score_pasteup_ctx& ctx, const TRegion_pair& entry, bool hidden_test, bool range_test,
               bool& revealed)
{
    // Cleared before any test, so a refused entry never leaves an earlier true behind.
    revealed = false;
    if (!regionReachesSystem(*ctx.m_system, entry))
        return false;
    if (hidden_test && isHidden(entry.m_start_pkt)) {
        if (!ctx.m_layout->m_reveal_hidden)
            return false;
        revealed = true;
    }
    // Reached by hidden entries too once they are revealed: revealing does not override the range
    // test.
    return !range_test || ctx.m_layout->isRangeShown(*ctx.m_part, entry.m_start_pos, entry.m_end_pos);
}

void appendAttached(Score_pasteup_ctx& ctx, std::unique_ptr<Score_connector> connector, const TRegion_pair& entry,
                    bool revealed)
{
    connector->setRevealed(revealed);
    // The revealed mark is set before attaching. A connector that cannot be attached is never
    // added to the system and is destroyed when this function returns.
    if (connector->attachToFrame(*ctx.m_system, static_cast<std::int32_t>(ctx.m_staff_idx), entry))
        ctx.m_system->m_connectors.push_back(std::move(connector));
}

// Octave and trill lists hold every staff of the part.
template <typename Connector>
void pasteupStaffLines(Score_pasteup_ctx& ctx, Score_region_list& list)
{
    if (!regionsHasFrames(ctx))
        return;
    for (const TRegion_pair& entry : list.m_pairs) {
        bool revealed = false;
        // The list is shared by the part's staves, so the staff number is compared first; without
        // this each line would be tried on every staff.
        if (entry.m_staff != static_cast<std::uint8_t>(ctx.m_staff_num) || !takeEntry(ctx, entry, true, true, revealed))
            continue;
        appendAttached(ctx, std::make_unique<Connector>(), entry, revealed);
    }
}

// The index of the layout system holding the measure; the system count for
// a measure that no system holds.
std::int32_t systemIndexOr(const Score_layout& layout, std::uint32_t marker)
{
    // The system count is one past the last valid index, which makes it larger than the index of
    // any real system. pasteupStaffSlurs relies on this to get a negative segment number.
    const std::int32_t index = layout.systemIndexOfMeasure(static_cast<std::int32_t>(marker));
    return index < 0 ? static_cast<std::int32_t>(layout.systemCount()) : index;
}

}  // namespace

bool regionReachesSystem(const Score_system& system, const TRegion_pair& entry)
{
    const auto first = static_cast<std::uint32_t>(system.m_first_marker);
    const Score_pos& end = entry.m_end_pos;
    // Measure number 0 marks a system without a first measure or an entry without an end, and
    // neither can match.
    if (first == 0 || end.m_marker == 0)
        return false;
    // For a system of measures 5 to 8, a region from 3 to 6 is taken, as is one from 3 to 12 that
    // spans it whole. One starting in 9 fails here; one ending in 4, or on a grace note at count 0
    // of 5, fails the test below.
    if (!positionAtOrBefore(entry.m_start_pos, systemEnd(system)))
        return false;
    return !beforeSystemStart(system, end);
}

void pasteupStaffSlurs(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx)
{
    if (!regionsHasFrames(ctx))
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    // A tablature staff takes its slurs from the list of staff 1, whatever its own number: a
    // tablature staff numbered 2 reads list 1.
    const auto staff_num = static_cast<std::uint8_t>(staff.isTablature() ? 1 : ctx.m_staff_num);
    const std::int32_t first_system =
        systemIndexOr(*ctx.m_layout, static_cast<std::uint32_t>(ctx.m_system->m_first_marker));
    // The entry is not const because the side chosen for the slur is written back to it below.
    for (TRegion_pair& entry : ctx.m_part->maps().slurMap(staff_num).m_pairs) {
        bool revealed = false;
        if (!takeEntry(ctx, entry, true, true, revealed))
            continue;
        // A slur starting in system 2 gets segment 0 there and segment 2 in system 4. If no system
        // holds its start and the layout has 6, system 4 gives 4 - 6 = -2. The number is set
        // before attaching.
        auto slur = std::make_unique<Score_con_slur>();
        // Negative when the start measure lies in no system: the piece then
        // neither reads nor writes reshaping points.
        slur->m_slur_points.m_segment_num = first_system - systemIndexOr(*ctx.m_layout, entry.m_start_pos.m_marker);
        slur->setRevealed(revealed);
        if (!slur->attachToFrame(*ctx.m_system, static_cast<std::int32_t>(ctx.m_staff_idx), entry))
            continue;
        // Must be read before the move, and only for a piece that was attached. When a slur
        // crosses several systems, the piece placed last decides the stored side.
        entry.m_rendered_staff_side = slur->m_conn_above ? kStaffSideAbove : kStaffSideBelow;
        ctx.m_system->m_connectors.push_back(std::move(slur));
    }
}

void pasteupStaffHairpins(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx)
{
    if (!regionsHasFrames(ctx))
        return;
    for (const TRegion_pair& entry :
         ctx.m_part->maps().hairpinMap(static_cast<std::uint8_t>(ctx.m_staff_num)).m_pairs) {
        bool revealed = false;
        if (!takeEntry(ctx, entry, true, true, revealed))
            continue;
        bool as_text = false;
        // A packet without a readable value falls back to the wedge.
        if (entry.m_start_pkt.getBool(PROP_HAIRPIN_AS_TEXT, as_text) != kPacketOk)
            as_text = false;
        std::unique_ptr<Score_connector> connector;
        if (as_text)
            connector = std::make_unique<Score_con_cresdim>();
        else
            connector = std::make_unique<Score_con_hairpin>();
        appendAttached(ctx, std::move(connector), entry, revealed);
    }
}

void pasteupStaffOctaves(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx)
{
    // The part is tested here because the map is fetched from it to make the call, before
    // pasteupStaffLines can run its own guard.
    if (ctx.m_part != nullptr)
        pasteupStaffLines<Score_con_octave>(ctx, ctx.m_part->maps().octaveMap());
}

void pasteupStaffTrills(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx)
{
    if (ctx.m_part != nullptr)
        pasteupStaffLines<Score_con_trill>(ctx, ctx.m_part->maps().trillMap());
}

void pasteupStaffPhrases(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx)
{
    if (!regionsHasFrames(ctx))
        return;
    Score_system& system = *ctx.m_system;
    const auto staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(ctx.m_staff_idx));
    const Score_pos end_of_system = systemEnd(system);
    for (const TRegion_pair& entry : ctx.m_part->maps().phraseMap(static_cast<std::uint8_t>(ctx.m_staff_num)).m_pairs) {
        bool revealed = false;
        // With the hidden test off, revealed stays false, so it is not passed on to the phrase.
        if (!takeEntry(ctx, entry, false, true, revealed))
            continue;
        auto phrase = std::make_unique<Score_con_phrase>();
        phrase->m_score_objnum = static_cast<std::int32_t>(entry.m_objnum);
        phrase->m_part_id = static_cast<std::int32_t>(ctx.m_part->partId());
        phrase->m_staff_num = entry.m_staff;
        phrase->m_staff_idx = staff_idx;
        // These keep the phrase's full extent even when only part of it lies in this system;
        // m_start and m_end below are the ones moved to the system's edges.
        phrase->m_phrase_start = entry.m_start_pos;
        phrase->m_phrase_end = entry.m_end_pos;
        // A duration that cannot be worked out becomes 0/1, which keeps the divisor nonzero.
        if (!durationBetween(document, entry.m_start_pos, entry.m_end_pos, phrase->m_phrase_duration))
            phrase->m_phrase_duration = Score_dur{0, 1};
        if (entry.m_start_pkt.getFloat(PROP_STAFF_DISTANCE, phrase->m_staff_distance) != kPacketOk)
            phrase->m_staff_distance = 0.0f;
        if (entry.m_start_pkt.getFloatVector(PROP_PHRASE_PLACES, phrase->m_phrase_places) != kPacketOk)
            phrase->m_phrase_places.clear();
        if (entry.m_start_pkt.getFloatVector(PROP_PHRASE_AMOUNTS, phrase->m_phrase_amounts) != kPacketOk)
            phrase->m_phrase_amounts.clear();

        // First choice of frame, from the phrase's own measures. An end that lies outside the
        // system is replaced below when a marked frame exists.
        const auto frameOf = [&system](std::uint32_t marker) {
            return static_cast<std::uint16_t>(system.frameIndexForMeasure(static_cast<std::int32_t>(marker)));
        };
        phrase->m_start = Score_connector::Pos{frameOf(entry.m_start_pos.m_marker), staff_idx, 0, entry.m_start_pos};
        phrase->m_end = Score_connector::Pos{frameOf(entry.m_end_pos.m_marker), staff_idx, 0, entry.m_end_pos};
        const bool start_before = beforeSystemStart(system, entry.m_start_pos);
        const bool end_before = beforeSystemStart(system, entry.m_end_pos);
        // In a system of measures 5 to 8, a phrase from 3 to 7 gets its start moved to count 0 of
        // the first marked frame, while m_phrase_start stays in 3.
        if (start_before && !end_before) {
            const std::int32_t frame = system.firstMarkedFrameIndex();
            if (frame >= 0) {
                const auto marker =
                    static_cast<std::uint32_t>(system.m_frames[static_cast<std::size_t>(frame)].m_marker);
                phrase->m_start =
                    Score_connector::Pos{static_cast<std::uint16_t>(frame), staff_idx, 0, Score_pos(marker, 0, 1, 0)};
            }
        }
        // The mirror case: a phrase from 6 to 10 ends at the barline of the last marked frame. A
        // phrase from 3 to 10 takes both branches.
        if (entry.m_end_pos > end_of_system && positionAtOrBefore(entry.m_start_pos, end_of_system)) {
            const std::int32_t frame = system.lastMarkedFrameIndex();
            if (frame >= 0) {
                const auto marker =
                    static_cast<std::uint32_t>(system.m_frames[static_cast<std::size_t>(frame)].m_marker);
                phrase->m_end = Score_connector::Pos{static_cast<std::uint16_t>(frame), staff_idx, 0,
                                                     Score_pos(marker, kMeasureEndCount, 1, 0)};
            }
        }
        // Clamping comes before process, so that process works with the final ends, and the move
        // into the system comes last because it gives up the pointer.
        phrase->clampToSystem(system);
        phrase->process(ctx, document);
        system.m_connectors.push_back(std::move(phrase));
    }
}

void pasteupStaffGuitarTechniques(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx)
{
    if (!regionsHasFrames(ctx))
        return;
    for (const TRegion_pair& entry :
         ctx.m_part->maps().guitartechMap(static_cast<std::uint8_t>(ctx.m_staff_num)).m_pairs) {
        bool revealed = false;
        if (takeEntry(ctx, entry, true, true, revealed))
            appendAttached(ctx, std::make_unique<Score_con_guitartech>(), entry, revealed);
    }
}

void pasteupStaffBends(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx,
                       const Score_rhythm_index& rhythm_index)
{
    if (!regionsHasFrames(ctx))
        return;
    const std::uint64_t staff_key = contextStaffKey(ctx);
    // The bend list is not split by staff, so the staff key goes to create with each entry; an
    // entry for which it returns null adds nothing.
    for (const TRegion_pair& entry : ctx.m_part->maps().bendMap().m_pairs) {
        bool revealed = false;
        if (!takeEntry(ctx, entry, true, false, revealed))
            continue;
        std::unique_ptr<Score_con_bend> bend =
            Score_con_bend::create(document, *ctx.m_part, *ctx.m_system, staff_key, entry, rhythm_index);
        if (bend == nullptr)
            continue;
        bend->setRevealed(revealed);
        ctx.m_system->m_connectors.push_back(std::move(bend));
    }
}

void pasteupStaffEndings(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx)
{
    // The guard stands first because the second test already follows m_system. The endings belong
    // to the metapart, so without the staff test each staff pasted up would add its own copy.
    if (!regionsHasFrames(ctx) || ctx.m_staff_idx != ctx.m_system->firstShownStaffIndex())
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    for (const TRegion_pair& entry : document.metapart().maps().repeatEndingMap().m_pairs) {
        bool revealed = false;
        if (!takeEntry(ctx, entry, true, false, revealed))
            continue;
        // build may return null for an entry that reaches the system; it is then skipped and the
        // loop goes on with the next.
        std::unique_ptr<Score_con_ending> ending =
            Score_con_ending::build(document, *ctx.m_layout, *ctx.m_system, staff, entry);
        if (ending == nullptr)
            continue;
        ending->setRevealed(revealed);
        ctx.m_system->m_connectors.push_back(std::move(ending));
    }
}

void pasteupStaffTempoChanges(Score_pasteup_params&, Score_document& document, Score_pasteup_ctx& ctx)
{
    if (!regionsHasFrames(ctx))
        return;
    // Also read from the metapart, but with no first-staff test here: build receives the staff
    // index and can refuse the entry, which then leaves no connector.
    for (const TRegion_pair& entry : document.metapart().maps().tempochgMap().m_pairs) {
        bool revealed = false;
        if (!takeEntry(ctx, entry, true, false, revealed))
            continue;
        auto change = std::make_unique<Score_con_tempochg>();
        if (!change->build(document, *ctx.m_system, static_cast<std::int32_t>(ctx.m_staff_idx), entry))
            continue;
        change->setRevealed(revealed);
        ctx.m_system->m_connectors.push_back(std::move(change));
    }
}
