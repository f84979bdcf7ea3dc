/*
 * Turns what is in force at a score position into objects kept in a frame's boxes. The look-ups
 * share one search over position-keyed maps, and measureRecordAt packs two of their results into
 * the record that framePlacementContext points to. placeFrameObject then works on that context one
 * object at a time, filling the staff's box and a list of spacing entries. spaceFrame comes last,
 * since the frame's width is computed from that list.
 */
#include "score/pasteup/score_pasteup_place.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_system.h"
#include "score/records/score_timesig.h"
#include "score/values/key_spelling.h"
#include "score_tools/score_channel.h"

#include <iterator>

namespace {

// The entry at the greatest key not after the position.
template <typename T>
bool entryInForce(const Score_segment_map<T>& map, const Score_pos& at, T& out, Score_pos* key)
{
    const auto& entries = map.entries();
    // upper_bound gives the first key after the position, so the entry before it is the one in
    // force. With keys in measures 1, 5 and 9, a position in measure 7 finds 9 and steps back to
    // 5. A position before the first key leaves out and key untouched.
    auto it = entries.upper_bound(at);
    if (it == entries.begin())
        return false;
    --it;
    out = it->second;
    if (key != nullptr)
        *key = it->first;
    return true;
}

}  // namespace

// The context stores addresses of the frame's box and of the record, so the record too must
// outlive it; don't pass a temporary.
Score_pasteup_ctx framePlacementContext(Canvas_output* canvas, Score_layout& layout, Score_system& system,
                                        Score_frame& frame, std::uint32_t staff_idx, Score_part& part,
                                        const Score_measure_record& record)
{
    Score_pasteup_ctx ctx;
    ctx.m_canvas = canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_frame = &frame;
    ctx.m_box = &frame.m_boxes.at(staff_idx);
    ctx.m_staff_idx = staff_idx;
    ctx.m_part = &part;
    const Score_sys_staff& staff = system.m_staves.at(staff_idx);
    ctx.m_staff_num = staff.m_staff_num;
    system.fillStaffDrawInfo(staff, ctx);
    ctx.m_measure = &record;
    return ctx;
}

void placeFrameObject(Score_pasteup_ctx& ctx, std::unique_ptr<Score_object> object, const Core_packet& packet,
                      std::int32_t count, std::int32_t divis, std::vector<TPosition_info>& positions)
{
    TPosition_info entry;
    entry.m_count = count;
    entry.m_divis = divis;
    entry.m_len_count = 0;
    entry.m_len_divis = 1;
    entry.m_staff_idx = static_cast<std::int32_t>(ctx.m_staff_idx);
    entry.m_kind = kPositionKindRhythmic;
    object->m_rh_count = count;
    // The count is set before process, and the object number is read only after it. Bounds are
    // measured on the processed object, and all of this must happen before the move into the box
    // empties the pointer.
    object->process(ctx, packet, entry);
    entry.objnum = object->m_score_objnum;
    TBounds bounds;
    object->getBounds(ctx, bounds, false);
    ctx.m_box->growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
    ctx.m_box->m_objects.push_back(std::move(object));
    positions.push_back(entry);
}

bool clefInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, TClef_info& out)
{
    const auto& maps = part.maps().clef_maps;
    // Staff numbers start at 1 and the maps at 0. Without the test for 0, staff - 1u would wrap
    // round to a huge index.
    if (staff == 0 || staff > maps.size())
        return false;
    return entryInForce(maps[staff - 1u], at, out, nullptr);
}

bool keyInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, TKeysig_info& out, Score_pos* key)
{
    const auto& maps = part.maps().keysig_maps;
    if (staff == 0 || staff > maps.size())
        return false;
    return entryInForce(maps[staff - 1u], at, out, key);
}

bool timesigInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, Score_timesig& out, Score_pos* key)
{
    const auto& maps = part.maps().timesig_maps;
    if (staff == 0 || staff > maps.size())
        return false;
    return entryInForce(maps[staff - 1u], at, out, key);
}

bool instrumentInForce(const Score_part& part, std::uint8_t map, const Score_pos& at, Score_instrument& out)
{
    const auto& maps = part.maps().instrument_maps;
    // Unlike staff numbers, the map number is itself the index, so 0 is valid.
    if (map >= maps.size())
        return false;
    return entryInForce(maps[map], at, out, nullptr);
}

Score_measure_record measureRecordAt(const Score_layout& layout, const Score_part& part, std::uint8_t staff,
                                     const Score_pos& at)
{
    Score_measure_record record;
    // The result is ignored on purpose: with no clef in force the record keeps its default one.
    clefInForce(part, staff, at, record.m_clef);
    if (layout.scoreTransposition() == ENUM_SCORE_TRANSPOSITION_TRANSPOSED) {
        const auto& maps = part.maps().sounding_maps;
        TSounding_info sounding;
        // Map 1 is read whatever the staff, so the staff number affects only the clef. Without an
        // entry in force the tonic keeps its default.
        if (maps.size() > 1 && entryInForce(maps[1], at, sounding, nullptr))
            record.m_transposition_tonic = sounding.m_sounding_pitch;
    }
    return record;
}

bool staffNeedsBracket(const Score_layout& layout, const Score_sys_staff& staff, const Score_sys_staff* previous)
{
    // The brace test ignores the layout's bracket setting. Staff number 1 passes it only when the
    // staff before it shares its brace group; staff number 2 passes alone.
    if (staff.m_brace_group != 0 &&
        (staff.m_staff_num >= 2 || (previous != nullptr && previous->m_brace_group == staff.m_brace_group)))
        return true;
    return staff.m_bracket_group != 0 && layout.m_show_brackets != ENUM_SHOW_BRACKETS_NONE;
}

bool keyNeedsSignature(const Score_layout& layout, const Score_measure_record& record, const TKeysig_info& key)
{
    // If the tonic gives -2 fifths, a key of -2 is this staff's open key and needs no signature by
    // this test, while a key of 0 does.
    const std::int32_t open_fifths = layout.scoreTransposition() == ENUM_SCORE_TRANSPOSITION_TRANSPOSED
                                         ? noteNameToFifths(record.m_transposition_tonic)
                                         : 0;
    return key.m_fifths != key.m_fifths_prev || key.m_fifths != open_fifths || (key.m_has_prev && key.m_show_cancel);
}

bool keyChangesSignature(const TKeysig_info& key)
{
    // A first key counts as a change even with 0 fifths. Going from -3 to -3, as from C minor to E
    // flat major, does not.
    return !key.m_has_prev || key.m_fifths != key.m_fifths_prev;
}

bool isHiddenHere(const Score_layout& layout, const Core_packet& packet)
{
    bool hidden = false;
    // A packet that cannot carry the property, or whose value cannot be read, counts as shown.
    return packet.canHaveProperty(PROP_HIDDEN) && packet.getBool(PROP_HIDDEN, hidden) == kPacketOk && hidden &&
           !layout.m_reveal_hidden;
}

void spaceFrame(Score_document& document, const Score_layout& layout, const Score_system& system, Score_frame& frame,
                std::vector<TPosition_info>& positions)
{
    frame.collectPositions(document, layout, system, positions);
    frame.computeSpacing(layout, positions);
    frame.m_width = frame.m_natural_width;
}
