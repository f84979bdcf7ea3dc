/*
 * Builds deltas packet by packet and hands finished ones to the model. A delta is read in order:
 * control packets choose a part's list, move a cursor through it or delete at it, and a propset or
 * propdel control is followed at once by the packet whose properties it concerns. The append
 * functions only add to the end of the caller's list, so the order of calls is the order of the
 * steps. Lengths of silence go through restPieces into plain rests, or into a single tuplet rest
 * when they don't divide into plain values. The model itself changes only in applyDeltaStep, which
 * also records the inverse for undo.
 */
#include "ui/edit/ui_edit_deltas.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/model/score_model.h"
#include "score/values/score_pos.h"

#include <cstdint>

namespace {

void appendControl(std::int32_t property_id, std::uint32_t value, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(property_id, value);
    delta.pushBack(control);
}

// The indices count packets as they stood before any deletion. Once a packet is deleted the cursor
// rests on its successor, whose old index is index + 1, so neighbours need no move. From start 2,
// the set {2, 3, 6} gives delete, delete, move 2, delete. The start must not lie past the smallest
// index, because the distance is stored unsigned.
template <typename Index>
std::int32_t appendDeletions(const std::set<Index>& indices, Index start, Core_packet_list& delta)
{
    Index at = start;
    for (const Index index : indices) {
        if (index != at)
            appendControl(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index - at), delta);
        appendControl(PROP_DELTA_DELETE, 1, delta);
        at = index + 1;
    }
    return static_cast<std::int32_t>(indices.size());
}

}  // namespace

std::int32_t appendPacketDeletions(const std::set<std::int32_t>& indices, std::int32_t start, Core_packet_list& delta)
{
    return appendDeletions(indices, start, delta);
}

std::int32_t appendPacketDeletions(const std::set<std::uint32_t>& indices, std::uint32_t start, Core_packet_list& delta)
{
    return appendDeletions(indices, start, delta);
}

void appendPropsetPair(const Core_packet& change, Core_packet_list& delta)
{
    appendControl(PROP_DELTA_PROPSET, 1, delta);
    delta.pushBack(change);
}

void appendPropdelPair(const Core_packet& change, Core_packet_list& delta)
{
    appendControl(PROP_DELTA_PROPDEL, 1, delta);
    delta.pushBack(change);
}

void appendPropertyStep(std::uint32_t part_id, std::uint32_t index, const Core_packet& change, Core_packet_list& delta)
{
    appendControl(PROP_DELTA_EDIT_PART, part_id, delta);
    // The move is the plain index, so it counts from the head of the list that the control before
    // it selected; the two can't be swapped.
    appendControl(PROP_DELTA_MOVE, index, delta);
    appendPropsetPair(change, delta);
}

void appendPropertyStepMetapartFlag(std::uint32_t part_id, std::uint32_t index, const Core_packet& change,
                                    Core_packet_list& delta)
{
    if (part_id == 0) {
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setBool(PROP_DELTA_EDIT_METAPART, true);
        delta.pushBack(control);
    } else {
        appendControl(PROP_DELTA_EDIT_PART, part_id, delta);
    }
    appendControl(PROP_DELTA_MOVE, index, delta);
    appendPropsetPair(change, delta);
}

void setRhythmicPosition(const Score_document& document, const Score_pos& position, Core_packet& packet)
{
    if (!packet.canHaveProperty(PROP_RHYTHMIC_COUNT) || position.m_marker == 0 || position.m_divis == 0 ||
        position.m_count == kMeasureEndCount)
        return;
    const Core_packet_node* node = document.metapart().cachedMarkerNode(position.m_marker);
    std::uint32_t lcm = 0;
    if (node == nullptr || node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm) != kPacketOk || lcm == 0)
        return;
    // The product is taken in 64 bits so that large counts don't wrap before the division. With a
    // grid of 16, position 3/8 gives 48 / 8 = 6, stored as 6/16; position 1/3 leaves a remainder
    // and the packet stays as it was.
    const std::uint64_t scaled = std::uint64_t{position.m_count} * lcm;
    if (scaled % position.m_divis != 0 || scaled / position.m_divis > UINT32_MAX)
        return;
    packet.setUInt32(PROP_RHYTHMIC_COUNT, static_cast<std::uint32_t>(scaled / position.m_divis));
    if (packet.canHaveProperty(PROP_RHYTHMIC_DIVIS))
        packet.setUInt32(PROP_RHYTHMIC_DIVIS, lcm);
}

void applyDeltaStep(Score_model& document, const Core_packet_list& delta, bool first)
{
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    if (first)
        document.pushUndo(inverse);
    else
        document.mergeUndo(inverse);
}

void applyAsNewStep(Score_model& document, const Core_packet_list& delta)
{
    applyDeltaStep(document, delta, true);
}

std::vector<Score_dur> restPieces(Score_dur amount)
{
    // Reducing comes first so that 3/12 is seen as 1/4 and passes the power-of-two test below,
    // which a divisor of 12 would fail.
    reduceDuration(amount);
    std::vector<Score_dur> pieces;
    if (amount.m_count == 0 || amount.m_divis == 0 || (amount.m_divis & (amount.m_divis - 1)) != 0)
        return pieces;
    // Takes as many of the longest value as fit, then halves it: 5/8 gives 1/2 and 1/8, and 9/4
    // gives two wholes and 1/4. At the last divisor a piece is one unit, so nothing is left over.
    for (std::uint32_t divis = 1; amount.m_count != 0 && divis <= amount.m_divis; divis *= 2) {
        const std::uint32_t per_piece = amount.m_divis / divis;
        for (; amount.m_count >= per_piece; amount.m_count -= per_piece)
            pieces.emplace_back(1, divis);
    }
    return pieces;
}

void appendRests(const std::vector<Score_dur>& lengths, std::uint8_t voice, std::uint8_t staff, Core_packet_list& delta)
{
    for (const Score_dur& length : lengths) {
        Core_packet rest(PACKET_REST);
        rest.setUInt32(PROP_DURATION_COUNT, length.m_count);
        rest.setUInt32(PROP_DURATION_DIVIS, length.m_divis);
        rest.setUInt8(PROP_STAFF, staff);
        rest.setUInt8(PROP_VOICE, voice);
        delta.pushBack(rest);
    }
}

Core_packet restLike(const Core_packet& like)
{
    Core_packet rest(PACKET_REST);
    for (const std::int32_t property : {PROP_TUPLET_FITS, PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT, PROP_TUPLETGRP_DIVIS,
                                        PROP_SHOW_TUPLET_RATIO, PROP_BRACKETING_TYPE, PROP_VOICE, PROP_STAFF})
        if (like.hasProperty(property))
            rest.copyPropertyFrom(property, like);
    return rest;
}

bool appendTupletRest(const Core_packet& like, Score_dur amount, Core_packet_list& delta)
{
    if (!like.canHaveProperty(PROP_TUPLET_FITS) || !like.hasProperty(PROP_TUPLET_FITS) || amount.m_count == 0)
        return false;
    reduceDuration(amount);
    Core_packet rest = restLike(like);
    rest.setUInt32(PROP_DURATION_COUNT, amount.m_count);
    rest.setUInt32(PROP_DURATION_DIVIS, amount.m_divis);
    delta.pushBack(rest);
    return true;
}

bool appendRestsOfTime(const Core_packet& like, Score_dur amount, Core_packet_list& delta)
{
    // The amount decides, not the tuplet: 1/4 becomes a plain rest even when like is in a tuplet,
    // while 1/12 needs like's tuplet. A zero amount yields no pieces and is refused by the
    // fallback too.
    const std::vector<Score_dur> pieces = restPieces(amount);
    if (pieces.empty())
        return appendTupletRest(like, amount, delta);
    std::int32_t voice = 1;
    if (like.canHaveProperty(PROP_VOICE))
        like.getInt(PROP_VOICE, voice);
    std::int32_t staff = 1;
    if (like.canHaveProperty(PROP_STAFF))
        like.getInt(PROP_STAFF, staff);
    appendRests(pieces, static_cast<std::uint8_t>(voice), static_cast<std::uint8_t>(staff), delta);
    return true;
}
