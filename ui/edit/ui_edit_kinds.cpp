// The index of the edit command's kinds, the shared flag handler and the
// kinds no other family owns: the commit of an in-place edit and the
// anchors of page texts.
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
#include <initializer_list>

namespace {

// Everything is held by reference and the context lives for a single runKind call, so a handler
// must not keep it. Handlers write steps through change.m_steps without a test, so the caller has
// to set that pointer beforehand.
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

// Turns the edited packet into the steps that lead from the stored packet to it. The pitches from
// both sides are recorded first, so they may be filled in even when the result is false.
bool commitInplaceEdit(Kind_context& c)
{
    const Core_packet& edited = c.command.m_inplace_packet;
    if (c.packet.canHaveProperty(PROP_PITCHES)) {
        c.packet.getUInt16Vector(PROP_PITCHES, c.change.m_pitches_before);
        if (edited.canHaveProperty(PROP_PITCHES))
            edited.getUInt16Vector(PROP_PITCHES, c.change.m_pitches_after);
    }
    // When the two packets give no steps, the entry state is left untouched too.
    if (!c.packet.appendDiffSteps(edited, *c.change.m_steps))
        return false;
    // The next chord symbol entered starts from the committed one.
    if (edited.type() == PACKET_CHORD_SYMBOL)
        readChordSymbolFields(c.state.entry().mutableChord(), edited);
    return true;
}

// Neither a staff nor a voice: the packet belongs to every staff of its part.
bool namesNoStaff(const Core_packet& packet)
{
    // A staff or voice the type allows but the packet does not store does not count, so both tests
    // are needed.
    for (const std::int32_t property : {PROP_STAFF, PROP_VOICE, PROP_ATTACHED_VOICE})
        if (packet.canHaveProperty(property) && packet.hasProperty(property))
            return false;
    return true;
}

// The nudge kinds, transpose and add_interval read the key, staff and tuning at the packet first;
// a tempo part's packets are neither nudged nor transposed.
bool transposition(Kind_context& c)
{
    // A packet that names no staff would be reached again through each further staff of its part.
    // Once the flag is set it is skipped, as a second transposition by 2 would leave it 4 away
    // from where it began.
    if (c.command.m_staffless_done && namesNoStaff(c.packet))
        return false;
    // The context is prepared before m_kind97_part is tested and before transposePacket runs; keep
    // this order.
    c.command.prepareTargetContext(c.document, c.cursor.position(), c.target);
    return !c.command.m_kind97_part && c.command.transposePacket(c.packet, *c.change.m_steps);
}

// The arrow keys: the key, staff, tuning and the measure's accidentals at
// the packet first.
void prepareNudge(Kind_context& c)
{
    // Shared by nudge, resizeTimeline and nudgeIntensity, which call it before they test or change
    // anything. The measure's spelling is prepared after the target context.
    c.command.prepareTargetContext(c.document, c.cursor.position(), c.target);
    c.command.prepareMeasureSpelling(c.document, c.cursor.position(), c.target);
}

bool nudge(Kind_context& c)
{
    prepareNudge(c);
    // The whole change record is handed over, not just its step list, so nudgePacket can also
    // report pitches and a change of length.
    return c.command.nudgePacket(c.document, c.view, c.target, c.packet, c.change);
}

bool resizeTimeline(Kind_context& c)
{
    prepareNudge(c);
    UI_edit_command& command = c.command;
    // Resizing answers only to left and right, and needs m_part_tm and a selection type of 0 or 1.
    // Notes are refused when m_kind97_part is set, but other packet types still pass.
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
    // A sequence part qualifies in any notation mode; other parts qualify only while the view
    // shows the sequence as well. If the part is not found, the view's mode alone decides.
    const bool sequenced = (part != nullptr && part->partType() == kPartTypeSequence) ||
                           c.view.notationModeByte() == kNotationPlusSequence;
    // The counterpart of the test in resizeTimeline, with up and down in place of left and right.
    if (!sequenced || !(command.m_nudge_up || command.m_nudge_down) ||
        (command.m_sel_type != 0 && command.m_sel_type != 1) ||
        (c.packet.type() == PACKET_NOTES && command.m_kind97_part))
        return false;
    return command.nudgeIntensities(c.packet, *c.change.m_steps);
}

bool textAnchors(Kind_context& c)
{
    // The view is needed because the page margins become the text's padding.
    return c.command.setTextAnchors(c.view, c.packet, *c.change.m_steps);
}

// The handlers that need only the packet and its change list.
template <bool (UI_edit_command::*Handler)(const Core_packet&, Core_packet_list&) const>
bool packetOnly(Kind_context& c)
{
    // The member function is a template argument, so each one yields its own plain function that
    // fits Kind_handler and can sit in a constant table. A handler that needs the document, the
    // view or the state gets a hand-written wrapper instead.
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
    // Passes the pitch lists as well, so that the change record can carry the notes before and
    // after the respelling.
    return c.command.respellEnharmonic(c.packet, *c.change.m_steps, c.change.m_pitches_before,
                                       c.change.m_pitches_after);
}

bool palettePitch(Kind_context& c)
{
    // The position handed over is the start of the selection, not that of the cursor.
    return c.command.togglePalettePitch(&c.document, &c.state, c.target.m_part_id, c.target.m_from_pos, c.packet,
                                        *c.change.m_steps, c.change.m_pitches_before, c.change.m_pitches_after);
}

// The handlers by kind; the runner counts the selection summary itself
// (collectSelectionInfo). A null handler changes nothing.
constexpr std::size_t kKindCount = static_cast<std::size_t>(UI_edit_kind::last);

constexpr std::size_t slot(UI_edit_kind kind)
{
    return static_cast<std::size_t>(kind);
}

using Kind_index = std::array<Kind_handler, kKindCount + 1>;

// A later call for the same kind replaces the earlier handler. Since the table is built at compile
// time, a kind beyond last would index past the array and stop the build.
constexpr void put(Kind_index& index, std::initializer_list<UI_edit_kind> kinds, Kind_handler handler)
{
    for (const UI_edit_kind kind : kinds)
        index[slot(kind)] = handler;
}

constexpr Kind_index makeKindIndex()
{
    using C = UI_edit_command;
    using K = UI_edit_kind;
    // Value initialisation makes every slot null. Only none and selection_info stay that way, so a
    // new kind without a put below would be accepted as a number yet do nothing.
    Kind_index index{};
    put(index, {K::commit_inplace}, commitInplaceEdit);
    put(index, {K::nudge}, nudge);
    put(index, {K::resize_timeline}, resizeTimeline);
    put(index, {K::nudge_intensity}, nudgeIntensity);
    put(index, {K::transpose}, transposition);
    // Articulations, markings, dynamics.
    put(index, {K::set_articulation}, packetOnly<&C::setArticulation>);
    put(index, {K::remove_articulation}, packetOnly<&C::removeArticulation>);
    put(index, {K::add_articulation}, packetOnly<&C::addArticulation>);
    put(index, {K::toggle_articulation}, packetOnly<&C::toggleArticulation>);
    put(index, {K::note_marking}, packetOnly<&C::setNoteMarking>);
    put(index, {K::articulation_side}, packetOnly<&C::setArticulationSide>);
    put(index, {K::step_dynamic}, packetOnly<&C::stepDynamic>);
    // The notes of chords.
    put(index, {K::note_symbol}, packetOnly<&C::setNoteSymbol>);
    put(index, {K::remove_sequence_timing}, packetOnly<&C::removeSequenceTiming>);
    put(index, {K::remove_intensities}, packetOnly<&C::removeIntensities>);
    put(index, {K::cross_staff_on, K::cross_staff_off}, packetOnly<&C::setCrossStaff>);
    put(index, {K::palette_pitch}, palettePitch);
    put(index, {K::add_interval}, interval);
    put(index, {K::toggle_ghost_notes}, packetOnly<&C::toggleGhostNotes>);
    put(index, {K::humanize}, packetOnly<&C::humanizeNotes>);
    put(index, {K::respell_enharmonic}, respelling);
    // Durations, tuplets, grace notes, tremolos.
    put(index, {K::duration}, lengthChange<&C::setDuration>);
    put(index, {K::make_tuplet}, lengthChange<&C::makeTuplet>);
    put(index, {K::remove_tuplet}, lengthChange<&C::removeTuplet>);
    put(index, {K::tuplet_bracket_auto, K::tuplet_bracket_on, K::tuplet_bracket_off},
        packetOnly<&C::setTupletBracketing>);
    put(index, {K::tuplet_side_default, K::tuplet_side_above, K::tuplet_side_below}, packetOnly<&C::setTupletSide>);
    put(index, {K::grace_on, K::grace_off}, lengthChange<&C::setGraceNote>);
    put(index, {K::tremolo_slashes}, packetOnly<&C::cycleTremoloSlashes>);
    // Display and placement flags.
    put(index, {K::forced_stem}, packetOnly<&C::setForcedStem>);
    // Both kinds of the pair share one handler, which tells them apart by m_kind. The other pairs
    // and families in this group work the same way.
    put(index, {K::hide_stem, K::show_stem}, packetOnly<&C::setHideStem>);
    put(index, {K::voice}, packetOnly<&C::setVoice>);
    put(index, {K::reset_staff_distance}, packetOnly<&C::resetStaffDistance>);
    put(index, {K::rhythm_slash_on, K::rhythm_slash_off, K::rhythm_slash_with_stem, K::rhythm_slash_no_stem},
        packetOnly<&C::setRhythmSlash>);
    put(index, {K::cues_on, K::cues_off}, packetOnly<&C::setCues>);
    put(index, {K::staff_side_none, K::staff_side_above, K::staff_side_below}, packetOnly<&C::setStaffSide>);
    put(index, {K::hide, K::unhide}, packetOnly<&C::setHidden>);
    put(index, {K::tacet_on, K::tacet_off}, packetOnly<&C::setTacet>);
    put(index, {K::hide_rest, K::show_rest}, packetOnly<&C::setHiddenRest>);
    put(index, {K::split_rest_on, K::split_rest_off}, packetOnly<&C::setSplitRest>);
    put(index, {K::text_anchors}, textAnchors);
    put(index, {K::align_left, K::align_center, K::align_right, K::align_tucked}, packetOnly<&C::setAlignment>);
    put(index, {K::hide_courtesy, K::show_courtesy}, packetOnly<&C::setHideCourtesy>);
    put(index, {K::hide_abbreviated_tempo, K::show_abbreviated_tempo}, packetOnly<&C::setAbbreviatedTempoHidden>);
    put(index, {K::abbreviate_tempo, K::unabbreviate_tempo}, packetOnly<&C::setTempoAbbreviated>);
    put(index, {K::reset_slur_shape}, packetOnly<&C::resetSlurShape>);
    return index;
}

// Evaluated by the compiler, so the table is ready before any code runs and does not depend on the
// order of static initialisation.
constexpr Kind_index kKindIndex = makeKindIndex();

// The vertical padding a top-anchored page text adds to the top margin, by
// its "Style ID"; the part name's only above a margin of this much.
constexpr float kPartNameMarginFloor = 12.0f;

// The result is added to the top margin by setTextAnchors. With a margin of 36, a title gets a
// padding of 54, a subtitle 90 and a dedication 30.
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
        // The comparison is strict: a margin of 20 gives 20 - 12 = 8, while a margin of exactly 12
        // gets no offset and stays 12.
        return top_margin > kPartNameMarginFloor ? -12.0f : 0.0f;
    case ENUM_STYLE_ID_DATE:
        return 60.0f;
    default:
        return 0.0f;
    }
}

// Bottom texts sit closer to the page edge than the margin: a bottom margin of 36 gives a padding
// of 18, whatever the style.
constexpr float kBottomPaddingOffset = -18.0f;

std::int32_t codeOr(const Core_packet& packet, std::int32_t property_id, std::int32_t fallback)
{
    std::uint16_t code = 0;
    // A code that cannot be read counts as the fallback, so callers need no error path.
    return packet.getEnumCode(property_id, code) == kPacketOk ? code : fallback;
}

}  // namespace

// The cursor must stand on a packet, because its packet is dereferenced as soon as the kind is
// known to have a handler.
bool UI_edit_command::runKind(Score_model& document, Score_layout& view, UI_state& state, const Score_selection& target,
                              const Score_part_cursor& cursor, UI_packet_change& change)
{
    // The table has one slot more than kKindCount, which equals the number of the last kind, so 69
    // is valid and 70 is refused. The null test comes last because it may only index the table
    // once the range is known to be good.
    if (m_kind <= UI_edit_kind::none || slot(m_kind) > kKindCount || kKindIndex[slot(m_kind)] == nullptr)
        return false;
    Kind_context context{*this, document, view, state, target, cursor, *cursor.packet(), change};
    return kKindIndex[slot(m_kind)](context);
}

bool UI_edit_command::setFlagProperty(std::int32_t property_id, bool set, const Core_packet& packet,
                                      Core_packet_list& steps) const
{
    // Starting from false makes a packet without the flag count as cleared. Clearing it again then
    // appends nothing, unlike the kinds that store false.
    bool value = false;
    packet.getBool(property_id, value);
    if (value == set)
        return false;
    Core_packet change(packet.type());
    // True serves both directions. When clearing, the test above has shown that the packet holds
    // true, so the removal names the value that is really there.
    change.setBool(property_id, true);
    set ? appendPropsetPair(change, steps) : appendPropdelPair(change, steps);
    return true;
}

bool UI_edit_command::setTextAnchors(const Score_layout& view, const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_PAGE_TEXT || !packet.canHaveProperty(PROP_PAGE_TEXT) ||
        !packet.canHaveProperty(PROP_VERT_ANCHOR) || !packet.canHaveProperty(PROP_HORZ_ANCHOR))
        return false;
    // An anchor that is not stored counts as code 1, and is compared with the requested one on
    // that basis.
    const std::int32_t vertical = codeOr(packet, PROP_VERT_ANCHOR, 1);
    const std::int32_t horizontal = codeOr(packet, PROP_HORZ_ANCHOR, 1);
    if (vertical == m_vert_anchor && horizontal == m_horz_anchor)
        return false;
    Core_packet change(packet.type());
    // Each axis is handled only if its anchor differs, so moving a text from top to bottom keeps a
    // horizontal padding the user may have set.
    if (vertical != m_vert_anchor) {
        change.setEnumCode(PROP_VERT_ANCHOR, static_cast<std::uint16_t>(m_vert_anchor));
        // A margin smaller than the offset gives a padding of 0, not a
        // value the padding's range refuses.
        const auto pad = [&](float value) {
            change.setFloat(PROP_PADDING_VERTICAL, clampToPropertyRange(PROP_PADDING_VERTICAL, value));
        };
        // A text without a style is placed like a title. An anchor code that matches none of these
        // branches is still stored, but the padding stays as it was.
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
        // Left and right take the plain page margin; no style offset applies on this axis.
        if (m_horz_anchor == ENUM_HORZ_ANCHOR_LEFT)
            pad(view.m_left_margin);
        else if (m_horz_anchor == ENUM_HORZ_ANCHOR_CENTER)
            pad(0.0f);
        else if (m_horz_anchor == ENUM_HORZ_ANCHOR_RIGHT)
            pad(view.m_right_margin);
    }
    // New anchors and their paddings travel in one pair of steps, so an anchor is not applied
    // without the padding that goes with it.
    appendPropsetPair(change, steps);
    return true;
}
