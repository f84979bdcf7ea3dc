// The index of the edit command's kinds, the shared flag handler and the
// kinds no other family owns: the commit of an in-place edit (2) and the
// anchors of page texts (54).
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score_tools/score_chord_diagram.h"
#include "ui/edit/ui_edit_changes.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/state/ui_state.h"

#include <array>

namespace {

struct Kind_context {
    UI_edit_command& command;
    Score_model& document;
    Score_layout& view;
    UI_state& state;
    const Score_selection& target;
    const Score_part_cursor& cursor;
    const Core_packet& packet;
    UI_packet_change& change;
};

using Kind_handler = bool (*)(Kind_context&);

// The layout view's "Notation mode" that shows the sequence beside the notes.
constexpr std::uint8_t kNotationPlusSequence = 3;

bool commitInplaceEdit(Kind_context& c)
{
    const Core_packet& edited = c.command.m_inplace_packet;
    if (c.packet.canHaveProperty(PROP_PITCHES)) {
        c.packet.getUInt16Vector(PROP_PITCHES, c.change.m_pitches_before);
        if (edited.canHaveProperty(PROP_PITCHES))
            edited.getUInt16Vector(PROP_PITCHES, c.change.m_pitches_after);
    }
    if (!c.packet.appendDiffSteps(edited, *c.change.m_steps))
        return false;
    // The next chord symbol entered starts from the committed one.
    if (edited.type() == PACKET_CHORD_SYMBOL)
        readChordSymbolFields(c.state.m_entry_chord, edited);
    return true;
}

// Kinds 3 to 6 and 53 read the key, staff and tuning at the packet first;
// a tempo part's packets are neither nudged nor transposed.
bool transposition(Kind_context& c)
{
    c.command.prepareTargetContext(c.document, c.cursor.position(), c.target);
    return !c.command.m_kind97_part && c.command.transposePacket(c.packet, *c.change.m_steps);
}

// The arrow keys: the key, staff, tuning and the measure's accidentals at
// the packet first.
void prepareNudge(Kind_context& c)
{
    c.command.prepareTargetContext(c.document, c.cursor.position(), c.target);
    c.command.prepareMeasureSpelling(c.document, c.cursor.position(), c.target);
}

bool nudge(Kind_context& c)
{
    prepareNudge(c);
    return c.command.nudgePacket(c.document, c.view, c.target, c.packet, c.change);
}

bool resizeTimeline(Kind_context& c)
{
    prepareNudge(c);
    UI_edit_command& command = c.command;
    if (!command.m_part_tm || !(command.m_nudge_left || command.m_nudge_right) ||
        (command.m_sel_type != 0 && command.m_sel_type != 1) ||
        (c.packet.type() == PACKET_NOTES && command.m_kind97_part))
        return false;
    return command.resizeTimelineItem(c.document, c.packet, *c.change.m_steps);
}

bool nudgeIntensity(Kind_context& c)
{
    prepareNudge(c);
    UI_edit_command& command = c.command;
    const Score_part* part = c.document.findPart(c.target.m_part_id);
    const bool sequenced = (part != nullptr && part->partType() == kPartTypeSequence) ||
                           c.view.notationModeByte() == kNotationPlusSequence;
    if (!sequenced || !(command.m_nudge_up || command.m_nudge_down) ||
        (command.m_sel_type != 0 && command.m_sel_type != 1) ||
        (c.packet.type() == PACKET_NOTES && command.m_kind97_part))
        return false;
    return command.nudgeIntensities(c.packet, *c.change.m_steps);
}

bool textAnchors(Kind_context& c)
{
    return c.command.setTextAnchors(c.view, c.packet, *c.change.m_steps);
}

// The handlers that need only the packet and its change list.
template <bool (UI_edit_command::*Handler)(const Core_packet&, Core_packet_list&) const>
bool packetOnly(Kind_context& c)
{
    return (c.command.*Handler)(c.packet, *c.change.m_steps);
}

// Those that also say how much the packet's length changed.
template <bool (UI_edit_command::*Handler)(const Core_packet&, Core_packet_list&, UI_duration_change&) const>
bool lengthChange(Kind_context& c)
{
    return (c.command.*Handler)(c.packet, *c.change.m_steps, c.change.m_duration);
}

// The key at the packet first.
bool interval(Kind_context& c)
{
    c.command.prepareTargetContext(c.document, c.cursor.position(), c.target);
    return c.command.addInterval(c.packet, *c.change.m_steps);
}

bool respelling(Kind_context& c)
{
    return c.command.respellEnharmonic(c.packet, *c.change.m_steps, c.change.m_pitches_before,
                                       c.change.m_pitches_after);
}

bool palettePitch(Kind_context& c)
{
    return c.command.togglePalettePitch(&c.document, &c.state, c.target.m_part_id, c.target.m_from_pos, c.packet,
                                        *c.change.m_steps, c.change.m_pitches_before, c.change.m_pitches_after);
}

// Kinds 1 to 69 by number; the runner counts kind 1 itself
// (collectSelectionInfo). A null handler changes nothing.
constexpr std::size_t kKindCount = 69;

constexpr std::array<Kind_handler, kKindCount + 1> makeKindIndex()
{
    using C = UI_edit_command;
    std::array<Kind_handler, kKindCount + 1> index{};
    index[2] = commitInplaceEdit;
    index[3] = nudge;
    index[4] = resizeTimeline;
    index[5] = nudgeIntensity;
    index[6] = transposition;
    // Articulations, markings, dynamics.
    index[7] = packetOnly<&C::setArticulation>;
    index[8] = packetOnly<&C::removeArticulation>;
    index[9] = packetOnly<&C::addArticulation>;
    index[10] = packetOnly<&C::toggleArticulation>;
    index[11] = packetOnly<&C::setNoteMarking>;
    index[17] = packetOnly<&C::setArticulationSide>;
    index[48] = packetOnly<&C::stepDynamic>;
    // The notes of chords.
    index[12] = packetOnly<&C::setNoteSymbol>;
    index[19] = packetOnly<&C::removeSequenceTiming>;
    index[20] = packetOnly<&C::removeIntensities>;
    index[38] = index[39] = packetOnly<&C::setCrossStaff>;
    index[43] = palettePitch;
    index[53] = interval;
    index[55] = packetOnly<&C::toggleGhostNotes>;
    index[61] = packetOnly<&C::humanizeNotes>;
    index[62] = respelling;
    // Durations, tuplets, grace notes, tremolos.
    index[13] = lengthChange<&C::setDuration>;
    index[22] = lengthChange<&C::makeTuplet>;
    index[23] = lengthChange<&C::removeTuplet>;
    index[24] = index[25] = index[26] = packetOnly<&C::setTupletBracketing>;
    index[27] = index[28] = index[29] = packetOnly<&C::setTupletSide>;
    index[36] = index[37] = lengthChange<&C::setGraceNote>;
    index[56] = packetOnly<&C::cycleTremoloSlashes>;
    // Display and placement flags.
    index[14] = packetOnly<&C::setForcedStem>;
    index[15] = index[16] = packetOnly<&C::setHideStem>;
    index[18] = packetOnly<&C::setVoice>;
    index[21] = packetOnly<&C::resetStaffDistance>;
    index[30] = index[31] = index[32] = index[33] = packetOnly<&C::setRhythmSlash>;
    index[34] = index[35] = packetOnly<&C::setCues>;
    index[40] = index[41] = index[42] = packetOnly<&C::setStaffSide>;
    index[44] = index[45] = packetOnly<&C::setHidden>;
    index[46] = index[47] = packetOnly<&C::setTacet>;
    index[49] = index[50] = packetOnly<&C::setHiddenRest>;
    index[51] = index[52] = packetOnly<&C::setSplitRest>;
    index[54] = textAnchors;
    index[57] = index[58] = index[59] = index[60] = packetOnly<&C::setAlignment>;
    index[63] = index[64] = packetOnly<&C::setHideCourtesy>;
    index[65] = index[66] = packetOnly<&C::setAbbreviatedTempoHidden>;
    index[67] = index[68] = packetOnly<&C::setTempoAbbreviated>;
    index[69] = packetOnly<&C::resetSlurShape>;
    return index;
}

constexpr std::array<Kind_handler, kKindCount + 1> kKindIndex = makeKindIndex();

// The vertical padding a top-anchored page text adds to the top margin, by
// its "Style ID"; the part name's only above a margin of this much.
constexpr float kPartNameMarginFloor = 12.0f;

float topPaddingOffset(std::int32_t style, float top_margin)
{
    switch (style) {
    case ENUM_STYLE_ID_TITLE:
        return 18.0f;
    case ENUM_STYLE_ID_SUBTITLE:
        return 54.0f;
    case ENUM_STYLE_ID_DEDICATION:
        return -6.0f;
    case ENUM_STYLE_ID_CREDIT:
        return 48.0f;
    case ENUM_STYLE_ID_PART_NAME:
        return top_margin > kPartNameMarginFloor ? -12.0f : 0.0f;
    case ENUM_STYLE_ID_DATE:
        return 60.0f;
    default:
        return 0.0f;
    }
}

constexpr float kBottomPaddingOffset = -18.0f;

std::int32_t codeOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::uint16_t code = 0;
    return packet.getEnumCode(property_id, code) == kPacketOk ? code : fallback;
}

}  // namespace

bool UI_edit_command::runKind(Score_model& document, Score_layout& view, UI_state& state, const Score_selection& target,
                              const Score_part_cursor& cursor, UI_packet_change& change)
{
    if (m_kind < 1 || static_cast<std::size_t>(m_kind) > kKindCount || kKindIndex[m_kind] == nullptr)
        return false;
    Kind_context context{*this, document, view, state, target, cursor, *cursor.packet(), change};
    return kKindIndex[m_kind](context);
}

bool UI_edit_command::setFlagProperty(std::int32_t property_id, bool set, const Core_packet& packet,
                                      Core_packet_list& steps) const
{
    bool value = false;
    packet.getBool(property_id, value);
    if (value == set)
        return false;
    Core_packet change(packet.type());
    change.setBool(property_id, true);
    set ? appendPropsetPair(change, steps) : appendPropdelPair(change, steps);
    return true;
}

bool UI_edit_command::setTextAnchors(const Score_layout& view, const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_PAGE_TEXT || !packet.canHaveProperty(PROP_PAGE_TEXT) ||
        !packet.canHaveProperty(PROP_VERT_ANCHOR) || !packet.canHaveProperty(PROP_HORZ_ANCHOR))
        return false;
    const std::int32_t vertical = codeOr(packet, PROP_VERT_ANCHOR, 1);
    const std::int32_t horizontal = codeOr(packet, PROP_HORZ_ANCHOR, 1);
    if (vertical == m_vert_anchor && horizontal == m_horz_anchor)
        return false;
    Core_packet change(packet.type());
    if (vertical != m_vert_anchor) {
        change.setEnumCode(PROP_VERT_ANCHOR, static_cast<std::uint16_t>(m_vert_anchor));
        // A margin smaller than the offset gives a padding of 0, not a
        // value the padding's range refuses.
        const auto pad = [&](float value) {
            change.setFloat(PROP_PADDING_VERTICAL, clampToPropertyRange(PROP_PADDING_VERTICAL, value));
        };
        if (m_vert_anchor == ENUM_VERT_ANCHOR_TOP)
            pad(view.m_top_margin +
                topPaddingOffset(codeOr(packet, PROP_STYLE_ID, ENUM_STYLE_ID_TITLE), view.m_top_margin));
        else if (m_vert_anchor == ENUM_VERT_ANCHOR_MIDDLE)
            pad(0.0f);
        else if (m_vert_anchor == ENUM_VERT_ANCHOR_BOTTOM)
            pad(view.m_bottom_margin + kBottomPaddingOffset);
    }
    if (horizontal != m_horz_anchor) {
        change.setEnumCode(PROP_HORZ_ANCHOR, static_cast<std::uint16_t>(m_horz_anchor));
        const auto pad = [&](float value) {
            change.setFloat(PROP_PADDING_HORIZONTAL, clampToPropertyRange(PROP_PADDING_HORIZONTAL, value));
        };
        if (m_horz_anchor == ENUM_HORZ_ANCHOR_LEFT)
            pad(view.m_left_margin);
        else if (m_horz_anchor == ENUM_HORZ_ANCHOR_CENTER)
            pad(0.0f);
        else if (m_horz_anchor == ENUM_HORZ_ANCHOR_RIGHT)
            pad(view.m_right_margin);
    }
    appendPropsetPair(change, steps);
    return true;
}
