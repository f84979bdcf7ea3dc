/*
 * Gathers the positions of the part's vamp expressions in one pass, then tests each repeat
 * record's section against that list, so the part is walked once however many records there are.
 */
#include "score/maps/score_vamp_sections.h"

#include "core/core_property_ids.h"
#include "text/text_convert.h"

namespace {

Score_part* vampPart(Score_document& document, std::uint32_t part_id)
{
    Score_part* part =
        part_id != kMetapartId ? document.findPartExceptScratch(static_cast<std::int32_t>(part_id)) : nullptr;
    // With several parts a failed lookup stays null, and the caller then returns before it clears
    // a flag.
    if (part == nullptr && document.partCount() == 1)
        part = document.partAt(0);
    return part;
}

}  // namespace

void markVampSections(Score_document& document, std::uint32_t part_id, std::vector<Ply_flow_record>& records)
{
    Score_part* part = vampPart(document, part_id);
    if (part == nullptr)
        return;
    std::vector<Score_pos> marks;
    for (Score_part_cursor cursor = part->cursorFiltered(Score_part_filter::ofType(PACKET_EXPRESSION));
         cursor.stepForward();) {
        ustring ident;
        cursor.packet()->getString(PROP_EXPRESSION_IDENT, ident);
        if (fourCharCodeFromText(ident) == kCodeVamp)
            marks.push_back(cursor.position());
    }
    for (Ply_flow_record& record : records) {
        if (record.m_repeat == 0)
            continue;
        record.m_vamp = 0;
        for (const Score_pos& mark : marks) {
            // The start counts as inside and the end does not: a mark exactly where one repeat
            // ends and the next begins flags just the second.
            const bool from_start = record.m_section_start < mark || positionsEqual(record.m_section_start, mark);
            if (from_start && mark < record.m_section_end) {
                record.m_vamp = 1;
                break;
            }
        }
    }
}
