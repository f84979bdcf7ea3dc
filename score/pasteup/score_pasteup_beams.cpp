// Beams, tremolo beams and tuplets of one staff of a system.
#include "score/pasteup/score_pasteup_beams.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_tuplet.h"
#include "util/log.h"

#include <algorithm>
#include <memory>

namespace {

// The tremolo level of a note: the beams or flags it carries, at most 3.
std::uint8_t tremoloLevel(const Score_rhythm_item& item)
{
    // The clamp also keeps the cast to a byte in range: a count of 5 gives 3, a negative one 0.
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(item.m_flag_count, 0, 3));
}

// Items the walks pass over: rests merged into another voice's rest are not
// drawn.
bool noBeam(const Score_rhythm_item& item)
{
    return item.m_rests_merged;
}
bool noTuplet(const Score_rhythm_item& item)
{
    return item.m_rests_merged;
}

// A merged rest that another voice's rest at its place stands for; a rest
// alone in its column is drawn and can open or close a tuplet.
bool mergedIntoOtherVoice(const Score_rhythm_table& table, const Score_rhythm_item& item)
{
    // An item that is not merged is never replaced by another voice. For a merged one the whole
    // table is searched for a rest of a different voice on the same staff at an equal position.
    if (!noTuplet(item))
        return false;
    return std::any_of(table.m_items.begin(), table.m_items.end(), [&](const Score_rhythm_item& other) {
        return other.m_rest && other.m_voice != item.m_voice && other.m_staff == item.m_staff &&
               positionsEqual(other.m_start, item.m_start);
    });
}

Score_connector::Pos resetEnd()
{
    Score_connector::Pos pos;
    // Stands for an end not found yet. The frame is kNoFrame rather than 0, since 0 is the index
    // of a real frame. The walks overwrite the whole position when they reach the closing item.
    pos.cp_nframe = Score_connector::Pos::kNoFrame;
    pos.cp_staff_idx = 0;
    pos.cp_nobj = 0;
    pos.cp_pos = Score_pos{0, 0, 1, 0};
    return pos;
}

// What one walk needs of the staff, the system and one item.
class Staff_walk {
public:
    // Each early return leaves m_usable false, so a walk must ask usable() before anything else:
    // the other methods use the system and the part without testing them. A tablature staff set to
    // show no stems gets no beams, tremolo beams or tuplets.
    Staff_walk(Score_pasteup_ctx& ctx, const Score_rhythm_index& index) : m_ctx(ctx)
    {
        if (ctx.m_system == nullptr || ctx.m_part == nullptr)
            return;
        m_staff = ctx.m_system->findStaff(static_cast<std::int32_t>(ctx.m_part->partId()), ctx.m_staff_num);
        if (m_staff == nullptr || index.m_measures.empty())
            return;
        if (m_staff->isTablature() && m_staff->m_tab_stems == kTabStemsNone)
            return;
        m_usable = true;
        m_pair = m_staff->m_part_has_pair;
        // The other staff of the pair: staff 2 looks to entry 0, any other staff to entry 1. The
        // value is only used for cross-staff items, which crossStaff() admits only in a pair.
        m_other_idx = m_ctx.m_staff_num == 2 ? m_ctx.m_pair_staff_idx[0] : m_ctx.m_pair_staff_idx[1];
    }

    bool usable() const { return m_usable; }
    bool inPair() const { return m_pair; }
    const Score_rhythm_table* contextTable(const Score_rhythm_measure& entry) const
    {
        return tableAt(entry, m_ctx.m_staff_idx);
    }

    // The item read for the anchor and the settings: the other staff's item
    // at the same place for a cross-staff item of a pair.
    const Score_rhythm_item& readItem(const Score_rhythm_measure& entry, const Score_rhythm_item& item) const
    {
        if (!crossStaff(item))
            return item;
        const Score_rhythm_table* other = tableAt(entry, static_cast<std::uint32_t>(m_other_idx));
        if (other == nullptr)
            return item;
        // The match needs the same count, grace number and voice. When the other staff has no
        // table or no such item, the given item itself comes back, so callers always get a valid
        // reference. It points into the index or to the argument and lives no longer than they do.
        const Score_rhythm_item* found = other->findItem(item.m_start.m_count, item.m_start.m_grace_num, item.m_voice);
        return found != nullptr ? *found : item;
    }
    bool crossStaff(const Score_rhythm_item& item) const { return m_pair && item.m_has_cross_staff; }

    Score_connector::Pos anchor(const Score_rhythm_measure& entry, const Score_rhythm_item& item) const
    {
        // Staff index, object index and position must all describe the same staff. So for a
        // cross-staff item the other staff's index goes together with the item read from that
        // staff's table.
        const std::uint32_t staff_idx = crossStaff(item) ? static_cast<std::uint32_t>(m_other_idx) : m_ctx.m_staff_idx;
        const Score_rhythm_item& read = readItem(entry, item);
        Score_connector::Pos pos;
        const std::int32_t frame = m_ctx.m_system->frameIndexForMeasure(static_cast<std::int32_t>(entry.m_marker));
        pos.cp_nframe = frame < 0 ? Score_connector::Pos::kNoFrame : static_cast<std::uint16_t>(frame);
        pos.cp_staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(staff_idx));
        pos.cp_nobj = objectIndex(frame, staff_idx, read.m_objnum);
        pos.cp_pos = read.m_start;
        // The position takes the marker of the measure entry being walked. stemsMostlyUp() relies
        // on it when it compares a tuplet's ends with the markers of the frames.
        pos.cp_pos.m_marker = entry.m_marker;
        return pos;
    }

    // The score object of the item in the context staff's box of the measure.
    const Score_object* contextObject(const Score_rhythm_measure& entry, std::uint32_t objnum) const
    {
        const std::int32_t frame = m_ctx.m_system->frameIndexForMeasure(static_cast<std::int32_t>(entry.m_marker));
        const Score_box* box = m_ctx.m_system->getBox(frame, static_cast<std::int32_t>(m_ctx.m_staff_idx));
        return box == nullptr ? nullptr : box->findObject(static_cast<std::int32_t>(objnum));
    }

    const Score_system& system() const { return *m_ctx.m_system; }
    void fillOwner(Score_connector& conn) const
    {
        conn.m_part_id = static_cast<std::int32_t>(m_ctx.m_part->partId());
        conn.m_staff_num = static_cast<std::uint8_t>(m_ctx.m_staff_num);
        conn.m_staff_idx = Score_connector::staffIndexOf(static_cast<std::int32_t>(m_ctx.m_staff_idx));
    }
    // Takes over ownership: the walks pass the pointer from release(), which also empties their
    // own pointer. The next begin then makes a new connector, and the check after the loop finds
    // nothing open.
    void append(Score_connector* conn) { m_ctx.m_system->m_connectors.emplace_back(conn); }

private:
    const Score_rhythm_table* tableAt(const Score_rhythm_measure& entry, std::uint32_t staff_idx) const
    {
        // An index past the tables gives null. A negative index cast by the caller turns into a
        // huge unsigned number and fails the same test.
        return staff_idx < entry.m_tables.size() ? &entry.m_tables[staff_idx] : nullptr;
    }
    std::uint16_t objectIndex(std::int32_t frame, std::uint32_t staff_idx, std::uint32_t objnum) const
    {
        const Score_box* box = m_ctx.m_system->getBox(frame, static_cast<std::int32_t>(staff_idx));
        if (box == nullptr || objnum == 0)
            return 0;
        // The result is a place in the box's list, not an objnum, so it holds only as long as that
        // list keeps its order. 0 is the first object and also the answer when nothing matches.
        for (std::size_t i = 0; i < box->m_objects.size(); ++i)
            if (box->m_objects[i]->m_score_objnum == static_cast<std::int32_t>(objnum))
                return static_cast<std::uint16_t>(i);
        return 0;
    }

    Score_pasteup_ctx& m_ctx;
    const Score_sys_staff* m_staff = nullptr;
    bool m_usable = false;
    bool m_pair = false;
    std::int32_t m_other_idx = 0;
};

bool takenForBeam(const Score_pasteup_ctx& ctx, const Score_rhythm_item& item, std::uint8_t voice, bool grace)
{
    // Grace notes and main notes are walked in separate calls. A grace group standing between two
    // beamed main notes is therefore passed over and does not disturb the open beam.
    return item.m_voice == voice && !noBeam(item) && item.m_grace == grace &&
           item.m_staff == static_cast<std::uint8_t>(ctx.m_staff_num);
}

// A rest of the voice inside a beamed span that is drawn (alone in its
// column): the beam holds it, so that its lines keep clear of it.
bool drawnRestInBeam(const Score_pasteup_ctx& ctx, const Score_rhythm_table& table, const Score_rhythm_item& item,
                     std::uint8_t voice, bool grace)
{
    // takenForBeam() turns away every merged rest. This lets those back in that lie within a beam
    // and have no other voice's rest at their place.
    return item.m_rest && item.m_beam_mode == kBeamRest && item.m_voice == voice && item.m_grace == grace &&
           item.m_staff == static_cast<std::uint8_t>(ctx.m_staff_num) && !mergedIntoOtherVoice(table, item);
}

// Two voices of one rhythm that share a joined stem share its beam too: the
// leading voice's beam takes the joining voice's notes, whose stems then
// run to it, and the joining voice draws no beam of its own.
bool sharesJoinedStem(const Score_rhythm_item& joining, const Score_rhythm_item& leading)
{
    // Equal beam modes are part of the test, so both voices must begin, continue or end at this
    // column. Where one voice continues and the other ends, the column is not shared and each
    // voice keeps its own item. Cross-staff items are left out on either side.
    return leading.m_leading_mark && joining.m_joining_mark && leading.m_voice != joining.m_voice &&
           leading.m_staff == joining.m_staff && leading.m_grace == joining.m_grace && !leading.m_has_cross_staff &&
           !joining.m_has_cross_staff && leading.m_start.m_count == joining.m_start.m_count &&
           leading.m_start.m_grace_num == joining.m_start.m_grace_num && leading.m_beam_mode == joining.m_beam_mode;
}

bool beamedByLeadingVoice(const Score_rhythm_table& table, const Score_rhythm_item& item)
{
    if (!item.m_joining_mark)
        return false;
    // The test is made per item, not per beam: the joining voice's walk drops just the columns
    // that a leading voice takes through sharesJoinedStem().
    return std::any_of(table.m_items.begin(), table.m_items.end(),
                       [&](const Score_rhythm_item& other) { return sharesJoinedStem(item, other); });
}

void applySlashRule(Score_con_beam& beam, const Score_rhythm_item& item, std::uint8_t running_level)
{
    if (item.m_tremolo_type != ENUM_TREMOLO_TYPE_SLASHES)
        return;
    const std::uint8_t level = tremoloLevel(item);
    const std::uint8_t number = item.m_tremolo_number;
    // The value only grows along the beam. A note of level 3 always offers its number, one of
    // level 2 only while the running level is at most 2. With a running level of 1, level 2 and
    // number 3 raise it to 3; with a running level of 3 the same note changes nothing. A level 1
    // note counts only with number 3, and then for no more than 1.
    std::uint8_t& deg = beam.m_tremolo_slash_deg;
    if (level == 3 || (level == 2 && running_level <= 2))
        deg = std::max(deg, number);
    else if (level == 1 && running_level <= 1 && number == 3)
        deg = std::max<std::uint8_t>(deg, 1);
}

// The user's "Beam" packet of the voice at the item's place.
void readUserBeam(Score_pasteup_ctx& ctx, Score_con_beam& beam, std::uint32_t marker, const Score_pos& pos,
                  std::uint8_t voice)
{
    // Type, marker, voice and position must all match, and only the first such packet is read.
    // Without one the beam stays as the caller set it up.
    Score_part_filter filter = Score_part_filter::ofType(PACKET_BEAM);
    filter.setMarker(marker);
    filter.setAttachedVoice(voice);
    filter.setPosition(pos);
    Score_part_cursor cursor = ctx.m_part->cursorAtMarkerFiltered(marker, filter);
    if (cursor.stepForward() && cursor.packet() != nullptr)
        beam.readUserBeam(*cursor.packet());
}

// What the tuplet walk counts over the items of one measure entry.
struct Tuplet_counts {
    // These two count stem codes 1 to 3 and 4 to 6. placeSide() asks only whether there are any at
    // all, not which kind prevails.
    std::uint32_t up_codes = 0;
    std::uint32_t down_codes = 0;
    bool unbeamed = false;
    bool cross = false;
    // Set when a beamed note that stays on its own staff points its stem at the pair's other
    // staff.
    bool toward_other = false;
};

// Stem-up notes of the context staff between the tuplet's ends outnumber
// (or equal) the stem-down ones.
bool stemsMostlyUp(const Score_pasteup_ctx& ctx, const Score_con_tuplet& tuplet)
{
    // Both ends of the tuplet must be set before this runs, as they bound the search. It looks at
    // the laid out note objects instead of the rhythm items, because the stem direction is asked
    // of the objects.
    std::uint32_t up = 0;
    std::uint32_t down = 0;
    for (const Score_frame& frame : ctx.m_system->m_frames) {
        // Frames without a measure, such as barline frames, have no marker or LCM to build a
        // position from.
        if (frame.m_marker == 0 || frame.m_rhythmic_lcm <= 0)
            continue;
        const auto marker = static_cast<std::uint32_t>(frame.m_marker);
        if (marker < tuplet.m_start.cp_pos.m_marker || marker > tuplet.m_end.cp_pos.m_marker)
            continue;
        if (ctx.m_staff_idx >= frame.m_boxes.size())
            continue;
        for (const auto& object : frame.m_boxes[ctx.m_staff_idx].m_objects) {
            if (!object->isNoteObject() || object->m_rh_count < 0)
                continue;
            // An object's count becomes a position on its frame's LCM, so it can be compared with
            // the tuplet's ends even across measures. Notes exactly at either end are included.
            const Score_pos pos{marker, static_cast<std::uint32_t>(object->m_rh_count),
                                static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0};
            if (pos < tuplet.m_start.cp_pos || pos > tuplet.m_end.cp_pos)
                continue;
            if (object->isStemUp())
                ++up;
            else
                ++down;
        }
    }
    // A tie goes to up, and so does a tuplet without any note in range, with 0 against 0.
    return up >= down;
}

bool bracketShown(std::int32_t type, const Tuplet_counts& counts)
{
    if (type == kTupletBracketOn)
        return true;
    // On automatic, one unbeamed item is enough for a bracket. When all are beamed it takes both a
    // cross-staff item and a stem toward the other staff. Any type other than on and automatic
    // shows none.
    if (type == kTupletBracketAuto)
        return counts.unbeamed || (counts.toward_other && counts.cross);
    return false;
}

void readTupletSettings(Score_con_tuplet& tuplet, const Score_rhythm_item& item)
{
    // Must run before placeSide() and bracketShown(), which decide by the side and the bracketing
    // type copied here.
    tuplet.m_is_cues = item.m_cue;
    tuplet.m_is_tacet = item.m_tacet;
    tuplet.m_tuplet_fits = static_cast<std::int32_t>(item.m_tuplet_fits);
    tuplet.m_tuplet_into = static_cast<std::int32_t>(item.m_tuplet_into);
    tuplet.m_bracketing_type = static_cast<std::int32_t>(item.m_bracketing_type);
    tuplet.m_show_ratio = item.m_show_ratio;
    tuplet.m_tuplet_side = static_cast<std::int32_t>(item.m_tuplet_side);
    tuplet.m_given_text = item.m_tuplet_text;
}

void placeSide(const Score_pasteup_ctx& ctx, Score_con_tuplet& tuplet, std::uint8_t voice, const Tuplet_counts& counts)
{
    // The first rule that applies decides: the side set by the user, then the voice if any stem
    // code was counted, then the staff if the tuplet crosses staves, and last the stems as laid
    // out. With stem codes present, voice 2 puts the tuplet below even if those codes are 1 to 3.
    if (tuplet.m_tuplet_side == ENUM_TUPLET_SIDE_ABOVE)
        tuplet.m_conn_above = true;
    else if (tuplet.m_tuplet_side == ENUM_TUPLET_SIDE_BELOW)
        tuplet.m_conn_above = false;
    else if (counts.up_codes != 0 || counts.down_codes != 0)
        tuplet.m_conn_above = voice == 1 || voice == 5;
    else if (counts.cross)
        tuplet.m_conn_above = ctx.m_staff_num == 1;
    else
        tuplet.m_conn_above = stemsMostlyUp(ctx, tuplet);
}

}  // namespace

void pasteupStaffBeams(Score_pasteup_params& /*params*/, Score_document& document, Score_pasteup_ctx& ctx,
                       std::uint8_t voice, bool grace, const Score_rhythm_index& index)
{
    Staff_walk walk(ctx, index);
    if (!walk.usable())
        return;
    // The open beam and its running level live outside the measure loop, so a beam can begin in
    // one measure and end in a later one. This needs the index to list the measures in playing
    // order along the system.
    std::unique_ptr<Score_con_beam> beam;
    std::uint8_t level = 0;
    for (const Score_rhythm_measure& entry : index.m_measures) {
        const Score_rhythm_table* table = walk.contextTable(entry);
        if (table == nullptr)
            continue;
        for (const Score_rhythm_item& item : table->m_items) {
            if (!(takenForBeam(ctx, item, voice, grace) || drawnRestInBeam(ctx, *table, item, voice, grace)) ||
                beamedByLeadingVoice(*table, item))
                continue;
            const Score_rhythm_item& read = walk.readItem(entry, item);
            // A cross-staff item takes its state from the item found on the other staff, the same
            // one its anchor is built from.
            const std::uint32_t state = walk.crossStaff(item) ? read.m_beam_mode : item.m_beam_mode;
            // The notes of the voices that join this one's stems, in the same column.
            const auto addJoined = [&] {
                // Does nothing unless a beam is open and the item leads a joined stem, so each
                // branch below can call it for any item.
                if (!beam || !item.m_leading_mark)
                    return;
                for (const Score_rhythm_item& other : table->m_items)
                    if (sharesJoinedStem(other, item))
                        beam->m_conn_positions.push_back(walk.anchor(entry, other));
            };
            if (state == kBeamBegin) {
                if (beam)
                    logMessage(kLogErrors, u"Previous beam had no end");
                else
                    beam = std::make_unique<Score_con_beam>();
                beam->m_start = walk.anchor(entry, item);
                beam->m_conn_positions.push_back(beam->m_start);
                walk.fillOwner(*beam);
                beam->m_voice = voice;
                // Both are cleared ahead of readUserBeam(), so that clearing cannot undo anything
                // the user's packet brings. The start must be set by then too, as its position is
                // the one searched for.
                beam->m_score_objnum = 0;
                beam->m_is_custom = false;
                readUserBeam(ctx, *beam, entry.m_marker, beam->m_start.cp_pos, voice);
                beam->m_is_small = read.m_small;
                beam->m_is_grace = read.m_grace;
                beam->m_is_cues = read.m_cue;
                beam->m_is_tacet = read.m_tacet;
                beam->m_is_trem = false;
                beam->m_conn_above = read.m_beam_stem_up;
                level = 0;
                // The first note has no running level to be measured against. From level 2 on it
                // sets the value outright; at level 1 only number 3 counts, as 1. Its level then
                // starts the running level for applySlashRule().
                if (read.m_tremolo_type == ENUM_TREMOLO_TYPE_SLASHES) {
                    const std::uint8_t item_level = tremoloLevel(read);
                    if (item_level >= 2)
                        beam->m_tremolo_slash_deg = read.m_tremolo_number;
                    else if (item_level == 1 && read.m_tremolo_number == 3)
                        beam->m_tremolo_slash_deg = 1;
                    level = item_level;
                }
                beam->m_end = resetEnd();
                addJoined();
            } else if ((state == kBeamRest || state == kBeamContinue) && beam) {
                beam->m_conn_positions.push_back(walk.anchor(entry, item));
                addJoined();
                if (read.m_tremolo_type == ENUM_TREMOLO_TYPE_SLASHES) {
                    applySlashRule(*beam, read, level);
                    level = std::max(level, tremoloLevel(read));
                }
            } else if (state == kBeamEnd && beam) {
                // The end note stays the last anchor.
                addJoined();
                beam->m_end = walk.anchor(entry, item);
                beam->m_conn_positions.push_back(beam->m_end);
                applySlashRule(*beam, read, level);
                // Runs once the start, the end and all anchors are in place, and before the system
                // takes the beam over.
                beam->process(ctx, document);
                walk.append(beam.release());
            }
        }
    }
    // A beam still open after the last measure is logged and dropped with its pointer; it never
    // reaches the system's connectors.
    if (beam)
        logMessage(kLogErrors, u"Previous beam had no end");
}

void pasteupStaffTremoloBeams(Score_pasteup_params& /*params*/, Score_document& document, Score_pasteup_ctx& ctx,
                              std::uint8_t voice, const Score_rhythm_index& index)
{
    Staff_walk walk(ctx, index);
    if (!walk.usable())
        return;
    std::unique_ptr<Score_con_beam> beam;
    for (const Score_rhythm_measure& entry : index.m_measures) {
        const Score_rhythm_table* table = walk.contextTable(entry);
        if (table == nullptr)
            continue;
        for (const Score_rhythm_item& item : table->m_items) {
            // Grace items are left out, and joined stems play no part here: each voice makes its
            // own tremolo beams.
            if (!takenForBeam(ctx, item, voice, false))
                continue;
            const Score_rhythm_item& read = walk.readItem(entry, item);
            const std::uint32_t state = walk.crossStaff(item) ? read.m_beam_mode : item.m_beam_mode;
            if (state == kBeamTremoloBegin) {
                if (beam)
                    logMessage(kLogErrors, u"Previous trem beam had no end");
                else
                    beam = std::make_unique<Score_con_beam>();
                beam->m_start = walk.anchor(entry, item);
                beam->m_conn_positions.push_back(beam->m_start);
                walk.fillOwner(*beam);
                beam->m_voice = voice;
                // A tremolo beam names the item it begins on, where an ordinary beam starts with
                // objnum 0.
                beam->m_score_objnum = static_cast<std::int32_t>(read.m_objnum);
                beam->m_is_small = read.m_small;
                beam->m_is_grace = read.m_grace;
                beam->m_is_cues = read.m_cue;
                beam->m_is_tacet = read.m_tacet;
                beam->m_is_trem = true;
                beam->m_is_custom = false;
                beam->m_end = resetEnd();
                beam->m_conn_above = read.m_beam_stem_up;
            } else if (state == kBeamTremoloEnd && beam) {
                beam->m_end = walk.anchor(entry, item);
                // With this the beam has two anchors, its first and last note. Items between them
                // match neither state and add none.
                beam->m_conn_positions.push_back(beam->m_end);
                beam->process(ctx, document);
                walk.append(beam.release());
            }
        }
    }
    if (beam)
        logMessage(kLogErrors, u"Previous trem beam had no end");
}

void pasteupStaffTuplets(Score_pasteup_params& /*params*/, Score_document& document, Score_pasteup_ctx& ctx,
                         std::uint8_t voice, const Score_rhythm_index& index)
{
    Staff_walk walk(ctx, index);
    if (!walk.usable())
        return;
    std::unique_ptr<Score_con_tuplet> tuplet;
    for (const Score_rhythm_measure& entry : index.m_measures) {
        const Score_rhythm_table* table = walk.contextTable(entry);
        if (table == nullptr)
            continue;
        Tuplet_counts counts;
        for (const Score_rhythm_item& item : table->m_items) {
            if (item.m_voice != voice || item.m_staff != static_cast<std::uint8_t>(ctx.m_staff_num))
                continue;
            const Score_rhythm_item& read = walk.readItem(entry, item);
            const std::uint32_t state = item.m_tuplet_state;
            // The counts restart before the opening item is counted, so that item belongs to the
            // new tuplet and stem codes and unbeamed notes ahead of it do not.
            if (state == kTupletStart) {
                counts.up_codes = 0;
                counts.down_codes = 0;
                counts.unbeamed = false;
            }
            if (item.m_beam_mode == kBeamNone)
                counts.unbeamed = true;
            if (walk.crossStaff(item))
                counts.cross = true;
            if (walk.inPair() && !read.m_has_cross_staff && read.m_beam_mode != kBeamNone) {
                const Score_object* object = walk.contextObject(entry, read.m_objnum);
                // The comparison covers both staves: on staff 2 a stem up points at the other
                // staff, on staff 1 a stem down does.
                if (object != nullptr && object->isStemUp() == (ctx.m_staff_num == 2))
                    counts.toward_other = true;
            }
            if (read.m_stem_code >= 1 && read.m_stem_code <= 3)
                ++counts.up_codes;
            else if (read.m_stem_code >= 4 && read.m_stem_code <= 6)
                ++counts.down_codes;

            // Placed after the counting, so an item that opens or closes nothing still has its say
            // on side and bracket. A rest that another voice's rest stands for cannot open or
            // close a tuplet.
            if (state == kTupletNone || mergedIntoOtherVoice(*table, read))
                continue;
            if (state == kTupletStart) {
                if (tuplet)
                    logMessage(kLogErrors, u"Previous tuplet had no end");
                else
                    tuplet = std::make_unique<Score_con_tuplet>();
                walk.fillOwner(*tuplet);
                tuplet->m_voice = voice;
                tuplet->m_start = walk.anchor(entry, item);
                tuplet->m_end = resetEnd();
                tuplet->m_incomplete_tuplet = false;
                readTupletSettings(*tuplet, read);
            } else if ((state == kTupletEnd || state == kTupletIncompleteEnd) && tuplet) {
                tuplet->m_end = walk.anchor(entry, item);
                // Needs the end set just above, since stemsMostlyUp() may search between the two
                // ends.
                placeSide(ctx, *tuplet, voice, counts);
                tuplet->m_show_bracket = bracketShown(tuplet->m_bracketing_type, counts);
                if (state == kTupletIncompleteEnd) {
                    // Comes after bracketShown(), so an incomplete tuplet gets its bracket even
                    // when the bracketing type would hide it.
                    tuplet->m_incomplete_tuplet = true;
                    tuplet->m_show_bracket = true;
                }
                tuplet->process(ctx, document);
                walk.append(tuplet.release());
            } else if (state == kTupletIncompleteEnd || state == kTupletEnd) {
                // A group of this item alone; only an incomplete one is marked so.
                auto alone = std::make_unique<Score_con_tuplet>();
                walk.fillOwner(*alone);
                alone->m_voice = voice;
                alone->m_start = walk.anchor(entry, item);
                // Start and end are the same anchor, so the group covers just this one column. The
                // open tuplet pointer is not touched, as it is empty on this path.
                alone->m_end = alone->m_start;
                alone->m_conn_above = (counts.up_codes == 0 && counts.down_codes == 0) || voice == 1;
                alone->m_incomplete_tuplet = state == kTupletIncompleteEnd;
                readTupletSettings(*alone, read);
                alone->m_show_bracket = bracketShown(alone->m_bracketing_type, counts);
                alone->process(ctx, document);
                walk.append(alone.release());
            }
        }
    }
    // As with beams, a tuplet without an end is logged and discarded, not added to the system.
    if (tuplet)
        logMessage(kLogErrors, u"Previous tuplet had no end");
}
