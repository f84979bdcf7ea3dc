/*
 * Walks the metapart once and writes flow records for repeats, endings and cuts as they close,
 * with Walk_state holding what is still open between packets. D.C. and D.S. jumps wait until the
 * walk is over, because the marks they need can stand on either side of the jump mark. A last pass
 * lists the records under the measure they start in; it stores indexes, so records must not be
 * reordered or removed afterwards.
 */
#include "playback/dispatcher/ply_play_order.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/queries/score_measure_queries.h"

#include <cmath>
#include <optional>

namespace {

constexpr std::uint32_t kDefaultRepeats = 2;

bool isNull(const Score_pos& p)
{
    return p.m_marker == kNoMarker;
}

struct Walk_state {
    Walk_state(Ply_compiler& c, std::vector<Ply_flow_record>& r) : compiler(c), records(r) {}

    Ply_compiler& compiler;
    std::vector<Ply_flow_record>& records;
    std::uint32_t section = 1;
    Score_pos repeat_start;
    Score_pos previous_start;
    std::optional<Score_pos> ending;
    std::uint32_t ending_repeats = kDefaultRepeats;
    std::optional<Score_pos> cut;
    bool cut_by_rehearsal = false;
    // By "Flow direction" code; null when the score has no such mark.
    Score_pos marks[ENUM_FLOW_DIRECTION_CUT_END + 1];

    double time(const Score_pos& p) const { return scoreTimeAt(compiler, p); }

    // Needs an open cut, since reading an empty optional is undefined. Clearing it afterwards lets
    // the next cut start open a new one.
    void appendCut(const Score_pos& to)
    {
        Ply_flow_record record;
        record.m_section_number = section++;
        record.m_from = *cut;
        record.m_to = to;
        records.push_back(record);
        cut.reset();
        cut_by_rehearsal = false;
    }

    void repeatEnd(Score_pos p, std::uint32_t repeats, const Score_pos& score_end)
    {
        if (p.m_marker == kEndMarker)
            p = score_end;
        Ply_flow_record record;
        record.m_from = p;
        // A repeat start on the same spot as this end belongs to the next section, so the start
        // before it applies: with starts in measures 3 and 7 and an end at the start of 7,
        // playback goes back to 3.
        record.m_to = isNull(repeat_start) || positionsEqual(repeat_start, p) ? previous_start : repeat_start;
        record.m_section_start = record.m_to;
        record.m_section_end = p;
        record.m_span = std::fabs(time(p) - time(record.m_to));
        // An open ending brings its own count, which wins over the one given with the repeat end.
        record.m_repeats = ending ? ending_repeats : repeats;
        record.m_repeat = 1;
        record.m_section_number = section;
        records.push_back(record);
        if (ending) {
            Ply_flow_record end_record;
            end_record.m_from = *ending;
            end_record.m_to = p;
            // The ending's length plus the repeated span: for a repeat from time 0 to 4 with its
            // ending at 3, 1 + 4 = 5.
            end_record.m_span = time(p) - time(*ending) + record.m_span;
            end_record.m_ending_repeats = ending_repeats;
            end_record.m_ending = 1;
            end_record.m_section_number = section;
            records.push_back(end_record);
            ending.reset();
            section += 2;
        } else {
            section += 1;
        }
    }

    // The first jump of a pair, and the one taken only after it.
    void jumpPair(const Score_pos& from, const Score_pos& to, const Score_pos& then_from, const Score_pos& then_to)
    {
        // Uses section and section + 1 without advancing section, which is enough because at most
        // one pair is made, after the walk.
        Ply_flow_record first;
        first.m_section_number = section;
        first.m_from = from;
        first.m_to = to;
        first.m_first_jump = 1;
        records.push_back(first);
        Ply_flow_record second;
        second.m_section_number = section + 1;
        second.m_from = then_from;
        second.m_to = then_to;
        second.m_after_jump = 1;
        records.push_back(second);
    }

    bool has(std::uint16_t kind) const { return !isNull(marks[kind]); }
};

std::size_t rehearsalMarks(Score_part& meta)
{
    std::size_t count = 0;
    for (Score_part_cursor cursor = meta.cursorFiltered(Score_part_filter::ofType(PACKET_REHEARSAL));
         cursor.stepForward();)
        ++count;
    return count;
}

}  // namespace

void buildPlayOrder(Ply_compiler& compiler, Score_document& document, std::vector<Ply_flow_record>& records,
                    Ply_marker_map& markers)
{
    records.clear();
    markers.clear();
    // Added before the walk appends anything, so the other records begin at index 1.
    records.emplace_back();
    Score_part& meta = document.metapart();
    const Score_pos score_start(meta.firstMarker(), 0, 1, 0);
    const Score_pos score_end = endPos(meta);
    Walk_state walk(compiler, records);
    // With both at the score start, a repeat end without an earlier repeat start goes back to the
    // beginning.
    walk.repeat_start = walk.previous_start = score_start;
    // Counted in a pass of its own so that the walk can tell when it has reached the last mark.
    const std::size_t rehearsal_count = rehearsalMarks(meta);
    std::size_t rehearsal_seen = 0;
    for (Score_part_cursor cursor = meta.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        switch (packet.type()) {
        case PACKET_MARKER_POINT:
            // Gives measures without records an entry too. The assignment replaces the whole list,
            // so it has to come before the record indexes are added.
            if (const auto marker = readPacketUInt32(packet, PROP_MARKER))
                markers[*marker] = {0};
            break;
        case PACKET_SECTION_REPEAT: {
            const Score_pos p = cursor.position();
            const std::uint32_t repeats = readPacketUInt32(packet, PROP_NUMBER_OF_REPEATS).value_or(kDefaultRepeats);
            switch (readPacketEnumCode(packet, PROP_REPEAT_TYPE).value_or(ENUM_REPEAT_TYPE_NONE)) {
            case ENUM_REPEAT_TYPE_REPEAT_START:
                if (!positionsEqual(walk.repeat_start, walk.previous_start))
                    walk.previous_start = walk.repeat_start;
                walk.repeat_start = p;
                break;
            case ENUM_REPEAT_TYPE_REPEAT_END:
                walk.repeatEnd(p, repeats, score_end);
                break;
            case ENUM_REPEAT_TYPE_REPEAT_ENDING:
                // Held until the next repeat end uses it; another ending before that replaces it.
                walk.ending = p;
                walk.ending_repeats = repeats;
                break;
            default:
                break;
            }
            break;
        }
        case PACKET_FLOW: {
            const auto kind = readPacketEnumCode(packet, PROP_FLOW_DIRECTION);
            // The range check also keeps the code inside marks, whose last index is the cut end
            // code.
            if (!kind || *kind < ENUM_FLOW_DIRECTION_SEGNO || *kind > ENUM_FLOW_DIRECTION_CUT_END)
                break;
            const Score_pos p = cursor.position();
            if (*kind == ENUM_FLOW_DIRECTION_CUT_START) {
                // A cut start inside an open cut is ignored, so the earlier start counts. A cut
                // still open when the walk ends leaves no record.
                if (!walk.cut) {
                    walk.cut = p;
                    walk.cut_by_rehearsal = false;
                }
            } else if (*kind == ENUM_FLOW_DIRECTION_CUT_END) {
                if (walk.cut)
                    walk.appendCut(p);
            } else if (*kind != ENUM_FLOW_DIRECTION_DA_CAPO && *kind != ENUM_FLOW_DIRECTION_DAL_SEGNO) {
                walk.marks[*kind] = p;
            }
            break;
        }
        case PACKET_REHEARSAL: {
            ++rehearsal_seen;
            const Score_pos p = cursor.position();
            if (readPacketBool(packet, PROP_REHEARSAL_IS_CUT).value_or(false)) {
                // Flagged marks in a row form one cut up to the next unflagged mark: A and B
                // flagged and C not gives A to C. No mark follows the last one, so if it is
                // flagged the cut runs to the score end.
                if (!walk.cut) {
                    walk.cut = p;
                    walk.cut_by_rehearsal = true;
                }
                if (rehearsal_seen == rehearsal_count)
                    walk.appendCut(score_end);
            } else if (walk.cut && walk.cut_by_rehearsal) {
                // An unflagged mark leaves a cut opened by a flow mark alone.
                walk.appendCut(p);
            }
            break;
        }
        default:
            break;
        }
    }
    const auto& m = walk.marks;
    // The first jump kind present decides, in this order, even when its partner marks are missing
    // and no pair is made. With Fine in measure 8 and D.C. al fine in 16, the pair goes from 16 to
    // the score start, then from 8 to the score end.
    if (walk.has(ENUM_FLOW_DIRECTION_DC_FINE)) {
        if (walk.has(ENUM_FLOW_DIRECTION_FINE))
            walk.jumpPair(m[ENUM_FLOW_DIRECTION_DC_FINE], score_start, m[ENUM_FLOW_DIRECTION_FINE], score_end);
    } else if (walk.has(ENUM_FLOW_DIRECTION_DC_CODA)) {
        if (walk.has(ENUM_FLOW_DIRECTION_TO_CODA) && walk.has(ENUM_FLOW_DIRECTION_CODA))
            walk.jumpPair(m[ENUM_FLOW_DIRECTION_DC_CODA], score_start, m[ENUM_FLOW_DIRECTION_TO_CODA],
                          m[ENUM_FLOW_DIRECTION_CODA]);
    } else if (walk.has(ENUM_FLOW_DIRECTION_DS_FINE)) {
        if (walk.has(ENUM_FLOW_DIRECTION_SEGNO) && walk.has(ENUM_FLOW_DIRECTION_FINE))
            walk.jumpPair(m[ENUM_FLOW_DIRECTION_DS_FINE], m[ENUM_FLOW_DIRECTION_SEGNO], m[ENUM_FLOW_DIRECTION_FINE],
                          score_end);
    } else if (walk.has(ENUM_FLOW_DIRECTION_DS_CODA)) {
        if (walk.has(ENUM_FLOW_DIRECTION_SEGNO) && walk.has(ENUM_FLOW_DIRECTION_TO_CODA) &&
            walk.has(ENUM_FLOW_DIRECTION_CODA))
            walk.jumpPair(m[ENUM_FLOW_DIRECTION_DS_CODA], m[ENUM_FLOW_DIRECTION_SEGNO], m[ENUM_FLOW_DIRECTION_TO_CODA],
                          m[ENUM_FLOW_DIRECTION_CODA]);
    }
    // Record 0 starts nowhere; every other record in the measure of its "from".
    for (std::uint32_t i = 1; i < records.size(); ++i) {
        const std::uint32_t marker = records[i].m_from.m_marker;
        if (marker == kNoMarker)
            continue;
        auto& entry = markers[marker];
        // A measure not listed by the walk gets its leading 0 first. Records 1 and 2 starting in
        // one measure give {0, 1, 2}.
        if (entry.empty())
            entry.push_back(0);
        entry.push_back(i);
    }
}
