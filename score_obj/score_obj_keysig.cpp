/*
 * Works out which accidentals a key signature shows on one staff, where each sits and how much
 * room they take, then draws, measures and drags the result. A key is a signed count of fifths
 * that fills up to seven slots, and each filled slot is moved by octaves into its own range for
 * the clef. process does this work and leaves a list of draw items with x offsets, which draw and
 * getBounds read without recomputing, so process has to run first. The previous key comes from
 * setKeyInfo, as does the current one when the packet is not a key signature. process transposes
 * both in place, so fresh untransposed values are needed before it runs again.
 */
#include "score_obj/score_obj_keysig.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_glyph_define.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/values/key_spelling.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_services.h"
#include "score_obj/score_obj_signs_shared.h"
#include "score_tools/score_glyph_ids.h"

#include <algorithm>
#include <array>

namespace {

using namespace signs_detail;

constexpr std::int16_t kKeysigSuborder = -1001;
constexpr std::int32_t kGlyphKeysigNatural = 59;
constexpr std::int32_t kGlyphKeysigFlat = 60;
constexpr std::int32_t kGlyphKeysigSharp = 61;
constexpr std::int32_t kSlotCount = 7;
constexpr std::int32_t kMaxFifths = 7;
// A key beyond seven accidentals wraps round the circle by this much.
constexpr std::int32_t kFifthsWrap = 12;
constexpr std::int32_t kOctaveDegrees = 7;

// Extents in staff spaces.
constexpr float kKeysigHeaderLeftSpaces = 1.25f;
constexpr float kKeysigLeftSpaces = 0.75f;
constexpr float kKeysigRightSpaces = 1.0f;
constexpr float kHalfHeightSpaces = 3.5f;

// One of the seven places in a signature. The default glyph marks the slot as empty, and the loops
// in process skip it.
struct Slot {
    std::int32_t glyph = kGlyphNone;
    std::int32_t base = 0;
    std::int32_t lowest = -5;
    std::int32_t highest = 5;
};

// Base degree, lowest, highest of each slot, treble placement.
constexpr std::int32_t kSharpSlots[kSlotCount][3] = {
    {3, -2, 4}, {0, -2, 4}, {4, -1, 5}, {1, -1, 5}, {5, -3, 3}, {2, -2, 4}, {6, -2, 4},
};
// Bases are diatonic steps counted from a C at 0, before the clef offset is added. As in the sharp
// table, each range spans seven neighbouring degrees, so exactly one octave of a note fits in it.
constexpr std::int32_t kFlatSlots[kSlotCount][3] = {
    {-1, -3, 3}, {2, -2, 4}, {-2, -4, 2}, {1, -3, 3}, {-3, -5, 1}, {0, -3, 3}, {-4, -5, 1},
};

using Slots = std::array<Slot, kSlotCount>;

// A key outside -7..7 fills no slot.
Slots keySlots(std::int32_t fifths)
{
    Slots slots{};
    if (fifths < -kMaxFifths || fifths > kMaxFifths)
        return slots;
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        const std::int32_t(*row)[3] = nullptr;
        std::int32_t glyph = kGlyphNone;
        // Slot i is filled when the key has at least i + 1 accidentals of that sign. A value of 2
        // fills slots 0 and 1 with sharps, -3 fills slots 0 to 2 with flats, and 0 fills none.
        if (fifths >= i + 1) {
            row = kSharpSlots;
            glyph = kGlyphKeysigSharp;
        } else if (fifths <= -(i + 1)) {
            row = kFlatSlots;
            glyph = kGlyphKeysigFlat;
        } else {
            continue;
        }
        slots[i] = Slot{glyph, row[i][0], row[i][1], row[i][2]};
    }
    return slots;
}

// Swaps an unwritable key for its enharmonic equal: 9 becomes -3 and -8 becomes 4. One step is
// taken, which is enough for inputs from -19 to 19.
std::int32_t wrapFifths(std::int32_t fifths)
{
    if (fifths < -kMaxFifths)
        return fifths + kFifthsWrap;
    if (fifths > kMaxFifths)
        return fifths - kFifthsWrap;
    return fifths;
}

// The third flat has base -2 and range -4 to 2. A clef offset of 5 gives 3, which is above the
// range, so it drops an octave to -4. Both loops end because the range holds a full octave.
std::int32_t placeDegree(const Slot& slot, std::int32_t clef_offset)
{
    std::int32_t degree = slot.base + clef_offset;
    while (degree > slot.highest)
        degree -= kOctaveDegrees;
    while (degree < slot.lowest)
        degree += kOctaveDegrees;
    return degree;
}

}  // namespace

Score_obj_keysig* Score_obj_keysig::clone() const
{
    return new Score_obj_keysig(*this);
}

const char* Score_obj_keysig::typeName() const
{
    return "keysig";
}

bool Score_obj_keysig::isFromMeta() const
{
    return m_from_meta;
}

void Score_obj_keysig::setKeyInfo(const TKeysig_info& info)
{
    m_score_objnum = static_cast<std::int32_t>(info.m_objnum);
    m_from_meta = info.m_from_metapart;
    m_show_cancel = info.m_show_cancel;
    m_fifths = info.m_fifths;
    m_fifths_prev = info.m_fifths_prev;
    m_has_prev = info.m_has_prev;
}

void Score_obj_keysig::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    std::int32_t clef_offset = 0;
    std::int32_t tonic = ENUM_TONIC_C;
    if (ctx.m_measure != nullptr) {
        clef_offset = ctx.m_measure->m_clef.m_clef_offset;
        tonic = ctx.m_measure->m_transposition_tonic;
    }
    bool has_left = false;
    float left_spaces = 0.0f;
    if (packet.type() == PACKET_KEY_SIGNATURE) {
        if (std::uint32_t objnum = 0; packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
            m_score_objnum = static_cast<std::int32_t>(objnum);
        m_from_meta = ctx.m_from_meta;
        std::int32_t key_tonic = ENUM_TONIC_C;
        std::int32_t mode = ENUM_TONIC_MODE_MAJOR;
        readIntegerProperty(packet, PROP_TONIC, key_tonic);
        readIntegerProperty(packet, PROP_TONIC_MODE, mode);
        m_fifths = keyFifthsForMode(key_tonic, mode);
        has_left = packet.getFloat(PROP_LEFT_EXTENT_SPACES, left_spaces) == kPacketOk;
    }
    // Transposition subtracts the tonic's fifths from both keys, so that old and new are compared
    // as the staff shows them. With a shift of -2, key 0 is shown as 2 sharps.
    const std::int32_t shift = noteNameToFifths(tonic);
    m_fifths = wrapFifths(m_fifths - shift);
    m_fifths_prev = wrapFifths(m_fifths_prev - shift);
    // A key without accidentals would otherwise print nothing at the change, so its naturals are
    // forced. They still need a previous key.
    if (m_fifths == 0)
        m_show_cancel = true;

    const Slots key = keySlots(m_fifths);
    Slots cancel{};
    if (m_has_prev && m_show_cancel) {
        cancel = keySlots(m_fifths_prev);
        for (std::int32_t i = 0; i < kSlotCount; ++i) {
            if (cancel[i].glyph == kGlyphNone)
                continue;
            // An accidental present in both keys is not cancelled. Going from 3 sharps to 1
            // empties slot 0 and turns slots 1 and 2 into naturals, which keep the sharps' places.
            if (cancel[i].glyph == key[i].glyph)
                cancel[i] = Slot{};
            else
                cancel[i].glyph = kGlyphKeysigNatural;
        }
    }

    m_draw_items.clear();
    float x = 0.0f;
    const float k = contextStaff(ctx).m_scaling;
    // The naturals come first, and x runs on through both sets, so the new key starts where they
    // end. Without a layout there are no glyph widths and each item stays at x 0.
    for (const Slots* slots : std::array<const Slots*, 2>{&cancel, &key}) {
        for (const Slot& slot : *slots) {
            if (slot.glyph == kGlyphNone)
                continue;
            m_draw_items.push_back(
                TKeysig_draw_item{slot.glyph, static_cast<std::int8_t>(placeDegree(slot, clef_offset)), x});
            if (ctx.m_layout != nullptr)
                x += k * normalGlyph(ctx, slot.glyph).m_right_extent;
        }
    }

    m_suborder = kKeysigSuborder;
    position.m_suborder = kKeysigSuborder;
    if (ctx.m_layout == nullptr)
        return;
    const Score_layout& layout = *ctx.m_layout;
    const float s = contextStaff(ctx).m_spc;
    float right = x;
    if (inHeader(ctx)) {
        position.m_left_space += kKeysigHeaderLeftSpaces * s;
    } else {
        // A left extent read from the packet replaces the left space, while the default is added
        // to it. The packet's value is ignored in a header or a trailer.
        if (!has_left || inTrailer(ctx))
            position.m_left_space += kKeysigLeftSpaces * s;
        else
            position.m_left_space = layout.spacesToUnits(left_spaces) * k;
        right += kKeysigRightSpaces * s;
    }
    position.m_right_space = right;
    const float space = layout.spaceSize();
    // Stored back in unscaled layout spaces, the form the drag handlers pass on. A layout with no
    // space size gives 0 instead of a division by zero.
    m_left_extent_spaces = space > 0.0f ? position.m_left_space / space : 0.0f;
}

void Score_obj_keysig::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    if (ctx.m_layout == nullptr || (ctx.m_canvas == nullptr && !options.m_collect_regions))
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float k = staff.m_scaling;
    const float x0 = columnX(ctx, *this, m_suborder, options.m_detached);
    for (const TKeysig_draw_item& item : m_draw_items) {
        const Canvas_glyph_define& g = normalGlyph(ctx, item.glyph_id);
        const float x = x0 + item.xplace;
        const float y = static_cast<float>(item.staffpos) * staff.m_line_spc * 0.5f;
        // Collecting regions needs no canvas, so this branch must stay ahead of the call on
        // m_canvas. The list is the caller's and is appended to through the const options.
        if (options.m_collect_regions) {
            auto& regions = const_cast<Score_draw_opts&>(options).m_regions;
            regions.push_back(
                Score_draw_region{kObjsubAccidental, item.glyph_id,
                                  TRect{x - g.m_left_extent, y - g.m_below_extent, g.m_left_extent + g.m_right_extent,
                                        g.m_below_extent + g.m_above_extent}});
            continue;
        }
        // showGlyph adds the glyph's offsets, as every other object does.
        ctx.m_canvas->showGlyph(x, y, g, k);
    }
}

void Score_obj_keysig::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    if (ctx.m_layout == nullptr)
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const float x0 = columnX(ctx, *this, m_suborder, relative_to_column);
    bounds.left = x0;
    bounds.right = x0;
    // The height is fixed at 3.5 spaces on either side of the centre, whatever the accidentals
    // are. Only the right edge depends on the items, and an empty signature has no width.
    bounds.above = kHalfHeightSpaces * staff.m_spc;
    bounds.below = -kHalfHeightSpaces * staff.m_spc;
    for (const TKeysig_draw_item& item : m_draw_items)
        bounds.right =
            std::max(bounds.right, x0 + item.xplace + staff.m_scaling * normalGlyph(ctx, item.glyph_id).m_right_extent);
}

void Score_obj_keysig::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    dragLeftExtent(ctx, drag, m_left_extent_spaces, kKeysigSuborder);
}

void Score_obj_keysig::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    dragLeftExtent(ctx, drag, m_left_extent_spaces, kKeysigSuborder);
}
