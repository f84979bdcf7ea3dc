// Select Special: the selection narrowed to one voice, to its lyrics or to
// its chord symbols.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_items.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <functional>
#include <vector>

using entry_reads::kTargetRange;
using entry_reads::numberOr;
using entry_reads::positionBefore;

namespace {

// Narrows the current selection by expanding it into targets, clearing it, and adding back only
// what passes a filter. Both commands go through narrowSelection and differ in the pair of
// predicates they hand it: one judges packets met while walking a range target, the other judges a
// target that is already a single object. Nothing here edits the score; the result lives in the UI
// state alone.
constexpr std::int32_t kSelectedObject = 1;

// True only for a selection of exactly one object, a barline or a document object; both commands
// then leave it as it is. The size test comes first because front() needs a non-empty list.
bool singleBarlineOrDocumentObject(const UI_state& state)
{
    return state.selection().objects().size() == 1 &&
           (state.selection().objects().front().m_sel_type == kSelectedBarline ||
            state.selection().objects().front().m_sel_type == kSelectedDocumentObject);
}

// Turns a packet met in a range into a single-object record. Part and staff come from the target,
// while both ends of the record collapse to the packet's own position.
Score_selection recordOf(const Score_selection& target, const Core_packet& packet, const Score_pos& position)
{
    Score_selection record;
    record.m_sel_type = kSelectedObject;
    record.m_from_pos = position;
    record.m_to_pos = position;
    record.m_part_id = target.m_part_id;
    record.m_staff_num = target.m_staff_num;
    record.m_data_staff_num = target.m_data_staff_num;
    // A packet type without an object number leaves the field at its initial value, which the
    // screen number then copies.
    if (packet.canHaveProperty(PROP_SCORE_OBJNUM))
        record.m_packet_objnum = numberOr(packet, PROP_SCORE_OBJNUM, 0);
    record.m_screen_objnum = record.m_packet_objnum;
    record.m_packet_objsub = 1;
    record.m_screen_objsub = 1;
    return record;
}

// Calls take for each packet of the range, [from, to).
void walkRange(Score_part& part, const Score_selection& target,
               const std::function<void(const Core_packet&, const Score_pos&)>& take)
{
    // The cursor starts at the measure of the range start, so packets earlier in that measure
    // still come by and are skipped below.
    Score_part_cursor cursor = part.cursorAtMarker(target.m_from_pos.m_marker);
    while (cursor.stepForward()) {
        const Score_pos position = cursor.position();
        if (position.m_marker == kNoMarker)
            continue;
        // Stopping here relies on positions not going backwards in list order. A range from 1/4 to
        // 3/4 takes packets at 1/4 and 2/4 but not at 3/4.
        if (!positionBefore(position, target.m_to_pos))
            break;
        if (positionBefore(position, target.m_from_pos))
            continue;
        take(*cursor.packet(), position);
    }
}

// Null for object number 0 or one the part does not hold. The pointer refers into the part's own
// list, so use it before that list is edited.
const Core_packet* packetOfObjnum(const Score_part& part, std::uint32_t objnum)
{
    std::size_t index = 0;
    if (objnum == 0 || !indexOfObjnum(part, objnum, index))
        return nullptr;
    const Core_packet_node* node = part.packetList().firstNode();
    for (std::size_t i = 0; i < index && node != part.packetList().endNode(); ++i)
        node = node->m_next;
    return node == part.packetList().endNode() ? nullptr : &node->m_packet;
}

// Collapses the selection and selects what keep accepts of each target.
template <typename Range, typename Object>
void narrowSelection(Score_model& document, Score_layout& layout, UI_state& state, bool all_staves, Range range,
                     Object object)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, all_staves, targets);
    // No targets leaves the old selection in place, whereas targets with no match end in an empty
    // one.
    if (targets.empty())
        return;
    state.clearSelection();
    state.setSelectionChanged(true);
    for (const Score_selection& target : targets) {
        Score_part* part = document.findPart(target.m_part_id);
        if (part == nullptr)
            continue;
        if (target.m_sel_type == kTargetRange) {
            walkRange(*part, target, [&](const Core_packet& packet, const Score_pos& position) {
                if (range(*part, target, packet))
                    state.addSelectedObject(recordOf(target, packet, position));
            });
        } else if (target.m_sel_type == kSelectedObject) {
            // An accepted object goes back as its original record, not one rebuilt by recordOf.
            const Core_packet* packet = packetOfObjnum(*part, target.m_packet_objnum);
            if (packet != nullptr && object(target, *packet))
                state.addSelectedObject(target);
        }
    }
}

}  // namespace

void selectVoice(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (singleBarlineOrDocumentObject(state))
        return;
    state.markChanged(UI_change::redraw);
    // From the second staff on, voices are numbered 4 higher: chosen voice 2 means 2 on staff 1
    // and 6 on staff 2.
    const auto voiceFor = [&](const Score_selection& target) {
        return static_cast<std::uint32_t>(state.selection().selectSpecialVoice() + (target.m_staff_num >= 2 ? 4 : 0));
    };
    narrowSelection(
        document, layout, state, false,
        [&](Score_part& part, const Score_selection& target, const Core_packet& packet) {
            const std::uint32_t v = voiceFor(target);
            // A slur's voice is worked out by the part, so this test must precede the property
            // checks.
            if (packet.type() == PACKET_SLUR)
                return part.attachmentVoice(packet) == v;
            // A packet with no stored voice counts as voice 1, matching lyricPacket, which writes
            // the voice only when it is not 1.
            if (packet.canHaveProperty(PROP_VOICE))
                return numberOr(packet, PROP_VOICE, 1) == v;
            return packet.canHaveProperty(PROP_ATTACHED_VOICE) && numberOr(packet, PROP_ATTACHED_VOICE, 1) == v;
        },
        [&](const Score_selection& target, const Core_packet& packet) {
            const std::int32_t property = packet.canHaveProperty(PROP_VOICE) ? PROP_VOICE : PROP_ATTACHED_VOICE;
            return packet.canHaveProperty(property) && (numberOr(packet, property, 0) & 0xFFu) == voiceFor(target);
        });
}

void selectPacketType(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t type)
{
    if (singleBarlineOrDocumentObject(state))
        return;
    // Type alone decides, so lyrics of every voice and verse are kept.
    narrowSelection(
        document, layout, state, true,
        [&](Score_part&, const Score_selection&, const Core_packet& packet) { return packet.type() == type; },
        [&](const Score_selection&, const Core_packet& packet) { return packet.type() == type; });
}

bool actSelectVoice(UI_action_call& call)
{
    if (call.m_layout != nullptr)
        selectVoice(call.m_document, *call.m_layout, call.m_state);
    return false;
}

// Any action other than the lyrics command selects chord symbols.
bool actSelectPacketType(UI_action_call& call)
{
    if (call.m_layout != nullptr)
        selectPacketType(call.m_document, *call.m_layout, call.m_state,
                         call.m_action == ENUM_UI_COMMAND_SELY ? PACKET_LYRIC : PACKET_CHORD_SYMBOL);
    return false;
}
