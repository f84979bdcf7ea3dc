// The targets of a range, one per staff key. Kept apart from the editing
// state so that the copy engines link without it.
#include "ui/state/ui_range_targets.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"

#include <algorithm>

namespace {

// The m_sel_type value that marks a record as a range.
constexpr std::int32_t kTargetRange = 0;

}  // namespace

void buildRangeTargets(Score_document& document, const Score_layout& layout, const std::set<TStaff_ident>& keys,
                       const Score_pos& start, const Score_pos& end, std::vector<Score_selection>& out)
{
    for (const TStaff_ident& key : keys) {
        const Score_part* part = document.findPart(key.m_part_id);
        // The null test has to come first, since staffCount() is called on the part found.
        if (part == nullptr || key.m_staff_num > part->staffCount())
            continue;
        Score_selection target;
        target.m_sel_type = kTargetRange;
        target.m_from_pos = start;
        target.m_to_pos = end;
        target.m_part_id = key.m_part_id;
        target.m_staff_num = key.m_staff_num;
        target.m_data_staff_num = key.m_staff_num;
        target.m_part_tm = part->partType() == kPartTypeSequence;
        // Key part id 0 is the metapart, whose records keep the default times; the other keys get
        // the range's ends converted from positions to score time.
        if (key.m_part_id != 0) {
            target.m_from_rtime = scoreTimeAtPos(document, start);
            target.m_to_rtime = scoreTimeAtPos(document, end);
        }
        target.m_lox =
            layout.locatorForMeasure(key.m_part_id, key.m_staff_num, static_cast<std::int32_t>(start.m_marker));
        out.push_back(target);
    }
    // Records that were in out before the call are sorted in with the new ones, so indexes into it
    // taken earlier may no longer fit.
    std::sort(out.begin(), out.end());
}
