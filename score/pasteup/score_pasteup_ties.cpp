// Ties of one voice of a staff, matched from item to item by pitch.
#include "score/pasteup/score_pasteup_ties.h"

#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_tie.h"
#include "util/log.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Tie_walk {
    Score_pasteup_ctx& ctx;
    std::uint16_t staff_idx = 0;
    const std::vector<Score_rhythm_measure>& measures;
    std::size_t table_idx = 0;

    // The item and note of the staff in this system, any voice, whose tie
    // list holds the tie (its end when in, else its start); none for tie 0.
    std::pair<const Score_rhythm_item*, const Score_rhythm_note*> noteOfTie(std::uint32_t tie, bool in) const
    {
        if (tie == 0)
            return {nullptr, nullptr};
        for (const Score_rhythm_measure& entry : measures) {
            if (table_idx >= entry.m_tables.size() || !ctx.m_layout->isMeasureVisible(*ctx.m_part, entry.m_marker))
                continue;
            for (const Score_rhythm_item& item : entry.m_tables[table_idx].m_items)
                for (const Score_rhythm_note& note : item.m_notes)
                    if ((in ? note.m_tied_in && note.m_tie_in_objnum == tie
                            : note.m_tied_out && note.m_tie_out_objnum == tie))
                        return {&item, &note};
        }
        return {nullptr, nullptr};
    }

    std::unique_ptr<Score_con_tie> newTie(const Score_rhythm_item& item) const
    {
        auto tie = std::make_unique<Score_con_tie>();
        tie->m_part_id = static_cast<std::int32_t>(ctx.m_part->partId());
        tie->m_staff_num = static_cast<std::uint8_t>(ctx.m_staff_num);
        tie->m_staff_idx = staff_idx;
        tie->m_attached_voice = item.m_voice;
        tie->m_is_cues = item.m_cue;
        tie->m_is_tacet = item.m_tacet;
        tie->m_start.cp_pos = item.m_start;
        return tie;
    }

    // A tie leaving note q of item from; no end yet.
    std::unique_ptr<Score_con_tie> outgoing(const Score_rhythm_item& from, const Score_rhythm_note& q) const
    {
        std::unique_ptr<Score_con_tie> tie = newTie(from);
        tie->m_objnum_start = static_cast<std::int32_t>(from.m_objnum);
        tie->m_objsub_start = q.m_note_id;
        tie->m_objnum_end = 0;
        tie->m_objsub_end = 0;
        tie->m_conn_above = q.m_tie_out_up;
        tie->m_top_pitch = q.m_highest;
        tie->m_bottom_pitch = q.m_lowest;
        tie->m_start_part_of_cluster = q.m_second_cluster;
        tie->m_score_objnum = static_cast<std::int32_t>(q.m_tie_out_objnum);
        return tie;
    }

    void append(std::unique_ptr<Score_con_tie> tie) const { ctx.m_system->m_connectors.push_back(std::move(tie)); }

    // Notes of the item with an outgoing tie; on a rhythm-slash item only
    // the top-pitch note.
    template <typename Visit>
    static void forEachOutgoing(const Score_rhythm_item& item, Visit&& visit)
    {
        for (const Score_rhythm_note& q : item.m_notes)
            if (q.m_tied_out && (!item.m_show_as_rhythm || q.m_highest))
                visit(q);
    }

    // The first tied-back note of right with q's pitch, else with a pitch
    // spelled otherwise that sounds the same (G#4 tied to Ab4).
    static const Score_rhythm_note* tieEnd(const Score_rhythm_note& q, const Score_rhythm_item& right)
    {
        const Score_rhythm_note* same_sound = nullptr;
        for (const Score_rhythm_note& r : right.m_notes) {
            if (!r.m_tied_in)
                continue;
            if (r.m_written_pitch == q.m_written_pitch)
                return &r;
            if (same_sound == nullptr && r.m_written_pitch.quarterTones() == q.m_written_pitch.quarterTones())
                same_sound = &r;
        }
        return same_sound;
    }

    // The note of right the tie from q ends at, else the note of the system
    // that the tie list names (a later note, another voice, a grace).
    std::pair<const Score_rhythm_item*, const Score_rhythm_note*> endOf(const Score_rhythm_note& q,
                                                                        const Score_rhythm_item* right) const
    {
        if (right != nullptr)
            for (const Score_rhythm_note& r : right->m_notes)
                if (r.m_tied_in && q.m_tie_out_objnum != 0 && r.m_tie_in_objnum == q.m_tie_out_objnum)
                    return {right, &r};
        const auto named = noteOfTie(q.m_tie_out_objnum, true);
        if (named.first != nullptr)
            return named;
        if (right != nullptr)
            if (const Score_rhythm_note* end = tieEnd(q, *right))
                return {right, end};
        return {nullptr, nullptr};
    }

    // Ties from left, each ended at its note (in right, or elsewhere in the
    // system); a half tie where the system does not hold it.
    void tieAcross(const Score_rhythm_item& left, const Score_rhythm_item* right_item, bool tie_to_end = false) const
    {
        forEachOutgoing(left, [&](const Score_rhythm_note& q) {
            std::unique_ptr<Score_con_tie> tie = outgoing(left, q);
            tie->m_tie_to_end = tie_to_end;
            const auto [found_item, end] = endOf(q, right_item);
            if (end != nullptr) {
                const Score_rhythm_item& right = *found_item;
                tie->m_tie_to_end = false;
                const Score_rhythm_note& r = *end;
                tie->m_objnum_end = static_cast<std::int32_t>(right.m_objnum);
                tie->m_objsub_end = r.m_note_id;
                tie->m_end_part_of_cluster = r.m_second_cluster;
                tie->m_top_pitch = tie->m_top_pitch && r.m_highest;
                tie->m_bottom_pitch = tie->m_bottom_pitch && r.m_lowest;
                if (left.m_show_as_rhythm) {
                    tie->m_top_pitch = false;
                    tie->m_bottom_pitch = false;
                }
            }
            append(std::move(tie));
        });
    }

    // Half ties into item from a note the system does not show.
    void tieIncoming(const Score_rhythm_item& item) const
    {
        for (const Score_rhythm_note& p : item.m_notes) {
            if (!p.m_tied_in)
                continue;
            if (item.m_show_as_rhythm && !p.m_highest)
                continue;
            // The tie's start stands in this system, in another voice.
            if (noteOfTie(p.m_tie_in_objnum, false).first != nullptr)
                continue;
            std::unique_ptr<Score_con_tie> tie = newTie(item);
            tie->m_objnum_start = 0;
            tie->m_objsub_start = 0;
            tie->m_objnum_end = static_cast<std::int32_t>(item.m_objnum);
            tie->m_objsub_end = p.m_note_id;
            tie->m_conn_above = p.m_tie_in_up;
            tie->m_top_pitch = p.m_highest;
            tie->m_bottom_pitch = p.m_lowest;
            tie->m_end_part_of_cluster = p.m_second_cluster;
            tie->m_score_objnum = static_cast<std::int32_t>(p.m_tie_in_objnum);
            append(std::move(tie));
            if (item.m_show_as_rhythm)
                break;
        }
    }

    // Ties out of the voice's last item: half ties into the next system,
    // unless another voice of this system holds the end.
    void tieOutgoing(const Score_rhythm_item& item, bool tie_to_end) const { tieAcross(item, nullptr, tie_to_end); }
};

}  // namespace

void pasteupStaffTies(Score_pasteup_params&, Score_document&, Score_pasteup_ctx& ctx, std::uint8_t voice,
                      const Score_rhythm_index& rhythm_index)
{
    if (ctx.m_system == nullptr || ctx.m_layout == nullptr || ctx.m_part == nullptr || ctx.m_system->m_frames.empty())
        return;
    const Score_sys_staff* staff =
        ctx.m_system->findStaff(static_cast<std::int32_t>(ctx.m_part->partId()), ctx.m_staff_num);
    if (staff == nullptr || (staff->isTablature() && !staff->m_staff_tab_only) || staff->m_is_sequence)
        return;
    const std::size_t table_idx = ctx.m_staff_idx;
    const auto& measures = rhythm_index.m_measures;

    // The voice's last item in the system.
    std::size_t last_entry = measures.size();
    std::size_t last_item = 0;
    for (std::size_t e = 0; e < measures.size(); ++e) {
        if (table_idx >= measures[e].m_tables.size())
            continue;
        const auto& items = measures[e].m_tables[table_idx].m_items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].m_voice == voice) {
                last_entry = e;
                last_item = i;
            }
    }

    const Tie_walk walk{ctx, Score_connector::staffIndexOf(static_cast<std::int32_t>(ctx.m_staff_idx)), measures,
                        table_idx};
    const Score_rhythm_item* left = nullptr;
    std::uint32_t left_marker = 0;
    for (std::size_t e = 0; e < measures.size(); ++e) {
        const Score_rhythm_measure& entry = measures[e];
        if (table_idx >= entry.m_tables.size()) {
            logMessage(kLogErrors, u"pasteupStaffTies: note_right shouldn't be NULL");
            continue;
        }
        const auto& items = entry.m_tables[table_idx].m_items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Score_rhythm_item& right = items[i];
            if (right.m_voice != voice)
                continue;
            if (left != nullptr && ctx.m_layout->isMeasureVisible(*ctx.m_part, left_marker)) {
                if (left->m_has_tie_out)
                    walk.tieAcross(*left, &right);
            } else if (right.m_has_tie_in && ctx.m_layout->isMeasureVisible(*ctx.m_part, entry.m_marker)) {
                walk.tieIncoming(right);
            }
            if (e == last_entry && i == last_item && right.m_has_tie_out)
                walk.tieOutgoing(right, entry.m_value1 == entry.m_value2);
            left = &right;
            left_marker = entry.m_marker;
        }
    }
}
