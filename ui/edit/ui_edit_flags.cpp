// The display and placement kinds (stems, voice, staff distance, rhythm
// slashes, cues, staff sides, hiding, tacet, rests, alignment, courtesies,
// tempo marks, slur shapes): one flag or value of the selected items.
// "Set" and "clear" go through setFlagProperty (a cleared flag is removed);
// the kinds that say so store false instead, and count as a change also
// when the packet already had the value.
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"

#include <initializer_list>

namespace {

// The flag stored as given, false included; always a change.
bool storeFlag(const Core_packet& packet, std::int32_t property_id, bool value, Core_packet_list& steps)
{
    // The current value is not looked at, so hiding an already hidden stem still appends a pair of
    // steps and returns true.
    if (!packet.canHaveProperty(property_id))
        return false;
    Core_packet change(packet.type());
    change.setBool(property_id, value);
    appendPropsetPair(change, steps);
    return true;
}

// An enumeration whose default (fallback) is stored as absence when
// remove_default is set; no change when it already holds code.
bool setEnumValue(const Core_packet& packet, std::int32_t property_id, std::uint16_t code, std::uint16_t fallback,
                  bool remove_default, Core_packet_list& steps)
{
    // An absent property reads as fallback here, so asking for the default on a packet that never
    // stored it appends nothing.
    if (!packet.canHaveProperty(property_id) || edit_reads::enumOr(packet, property_id, fallback) == code)
        return false;
    Core_packet change(packet.type());
    change.setEnumCode(property_id, code);
    // The removal needs both conditions. A forced stem set back to none has code equal to fallback
    // and remove_default true, so the property is taken away; align_left passes false and is
    // written out as a value.
    remove_default&& code == fallback ? appendPropdelPair(change, steps) : appendPropsetPair(change, steps);
    return true;
}

// The value in the kind's slot of a family that starts at first.
template <typename T>
T byKind(UI_edit_kind kind, UI_edit_kind first, std::initializer_list<T> values)
{
    // There is no bounds check here, so callers test that kind lies in the family first. The list
    // must follow the numeric order of the enumerators: staff_side_below is 42 and the family
    // starts at 40, so it picks index 2, the third value.
    return values.begin()[editKindValue(kind) - editKindValue(first)];
}

}  // namespace

// One kind serves all directions, so the wanted one comes from m_stem_direction rather than from
// m_kind.
bool UI_edit_command::setForcedStem(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_NOTES)
        return false;
    return setEnumValue(packet, PROP_FORCED_STEM, static_cast<std::uint16_t>(m_stem_direction),
                        ENUM_FORCED_STEM_STEM_NONE, true, steps);
}

// Showing a stem stores an explicit false instead of removing the property, which is also how
// setRhythmSlash writes it.
bool UI_edit_command::setHideStem(const Core_packet& packet, Core_packet_list& steps) const
{
    return packet.type() == PACKET_NOTES && storeFlag(packet, PROP_HIDE_STEM, m_kind == UI_edit_kind::hide_stem, steps);
}

bool UI_edit_command::setVoice(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_VOICE))
        return false;
    Core_packet change(packet.type());
    // A voice outside 1..8 is refused by the setter and changes nothing.
    if (change.setUInt8(PROP_VOICE, m_voice) != kPacketOk)
        return false;
    // The present voice is not compared, so giving voice 2 to a packet already in voice 2 still
    // counts as a change.
    appendPropsetPair(change, steps);
    return true;
}

bool UI_edit_command::resetStaffDistance(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_STAFF_DISTANCE))
        return false;
    Core_packet change(packet.type());
    // The change packet only has to hold the property that the step removes; 0 is not a distance
    // the packet ends up with. A packet without a stored distance still reports a change.
    change.setFloat(PROP_STAFF_DISTANCE, 0.0f);
    appendPropdelPair(change, steps);
    return true;
}

// Two behaviours share this handler. The on and off kinds touch only the slash flag and leave the
// stem as it was, while the with_stem and no_stem kinds switch slashes on and decide the stem in
// the same step.
bool UI_edit_command::setRhythmSlash(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_NOTES || !packet.canHaveProperty(PROP_SHOW_AS_RHYTHM))
        return false;
    if (m_kind == UI_edit_kind::rhythm_slash_on || m_kind == UI_edit_kind::rhythm_slash_off)
        return setFlagProperty(PROP_SHOW_AS_RHYTHM, m_kind == UI_edit_kind::rhythm_slash_on, packet, steps);
    // The type must allow both flags for the combined kinds; otherwise nothing is written, not
    // even the slash flag.
    if ((m_kind != UI_edit_kind::rhythm_slash_with_stem && m_kind != UI_edit_kind::rhythm_slash_no_stem) ||
        !packet.canHaveProperty(PROP_HIDE_STEM))
        return false;
    const bool slashes = edit_reads::intOr(packet, PROP_SHOW_AS_RHYTHM, 0) != 0;
    const bool hidden = edit_reads::intOr(packet, PROP_HIDE_STEM, 0) != 0;
    const bool hide_stem = m_kind == UI_edit_kind::rhythm_slash_no_stem;
    // Absent flags read as 0. With slashes on and the stem visible, rhythm_slash_with_stem finds
    // false == false and stops, while rhythm_slash_no_stem finds false != true and goes on.
    // Without slashes there is a change whatever the stem flag holds.
    if (slashes && hidden == hide_stem)
        return false;
    Core_packet change(packet.type());
    change.setBool(PROP_SHOW_AS_RHYTHM, true);
    // Written even when false, so that a stem hidden earlier becomes visible again under
    // rhythm_slash_with_stem.
    change.setBool(PROP_HIDE_STEM, hide_stem);
    appendPropsetPair(change, steps);
    return true;
}

bool UI_edit_command::setCues(const Core_packet& packet, Core_packet_list& steps) const
{
    return edit_reads::isNoteOrRest(packet) && packet.canHaveProperty(PROP_IS_CUES) &&
           setFlagProperty(PROP_IS_CUES, m_kind == UI_edit_kind::cues_on, packet, steps);
}

bool UI_edit_command::setStaffSide(const Core_packet& packet, Core_packet_list& steps) const
{
    // Guards the table look-up in byKind and relies on the three staff side kinds staying
    // consecutive and in this order.
    if (m_kind < UI_edit_kind::staff_side_none || m_kind > UI_edit_kind::staff_side_below)
        return false;
    const std::uint16_t side = byKind<std::uint16_t>(
        m_kind, UI_edit_kind::staff_side_none,
        {ENUM_MEASNUM_STAFF_SIDE_NONE, ENUM_MEASNUM_STAFF_SIDE_ABOVE, ENUM_MEASNUM_STAFF_SIDE_BELOW});
    return setEnumValue(packet, PROP_STAFF_SIDE, side, ENUM_MEASNUM_STAFF_SIDE_NONE, true, steps);
}

bool UI_edit_command::setHidden(const Core_packet& packet, Core_packet_list& steps) const
{
    // A type without "Hidden" hides its articulation.
    const std::int32_t property_id = packet.canHaveProperty(PROP_HIDDEN) ? PROP_HIDDEN : PROP_HIDE_ARTICULATION;
    // The check is repeated because the type may have neither of the two properties, in which case
    // the packet is left alone.
    return packet.canHaveProperty(property_id) &&
           setFlagProperty(property_id, m_kind == UI_edit_kind::hide, packet, steps);
}

bool UI_edit_command::setTacet(const Core_packet& packet, Core_packet_list& steps) const
{
    return edit_reads::isNoteOrRest(packet) && packet.canHaveProperty(PROP_IS_TACET) &&
           setFlagProperty(PROP_IS_TACET, m_kind == UI_edit_kind::tacet_on, packet, steps);
}

bool UI_edit_command::setHiddenRest(const Core_packet& packet, Core_packet_list& steps) const
{
    return packet.type() == PACKET_REST &&
           storeFlag(packet, PROP_HIDDEN_REST, m_kind == UI_edit_kind::hide_rest, steps);
}

bool UI_edit_command::setSplitRest(const Core_packet& packet, Core_packet_list& steps) const
{
    // No packet type is tested; the property check in storeFlag alone decides which packets take
    // part.
    return storeFlag(packet, PROP_IS_SPLIT_REST, m_kind == UI_edit_kind::split_rest_on, steps);
}

bool UI_edit_command::setAlignment(const Core_packet& packet, Core_packet_list& steps) const
{
    if (m_kind < UI_edit_kind::align_left || m_kind > UI_edit_kind::align_tucked)
        return false;
    const std::uint16_t alignment = byKind<std::uint16_t>(
        m_kind, UI_edit_kind::align_left,
        {ENUM_ALIGNMENT_LEFT, ENUM_ALIGNMENT_CENTER, ENUM_ALIGNMENT_RIGHT, ENUM_ALIGNMENT_TUCKED});
    // Left is the assumed value but is stored when chosen: going from center to left writes left.
    // Choosing left on a packet with no alignment is no change, as it already reads as left.
    return setEnumValue(packet, PROP_ALIGNMENT, alignment, ENUM_ALIGNMENT_LEFT, false, steps);
}

bool UI_edit_command::setHideCourtesy(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_KEY_SIGNATURE && packet.type() != PACKET_TIME_SIGNATURE)
        return false;
    return storeFlag(packet, PROP_HIDE_END_OF_SYSTEM_COURTESY, m_kind == UI_edit_kind::hide_courtesy, steps);
}

bool UI_edit_command::setAbbreviatedTempoHidden(const Core_packet& packet, Core_packet_list& steps) const
{
    // Only a mark that is currently abbreviated is affected, so a tempo mark shown in full keeps
    // its state under both the hide and the show kind.
    if (packet.type() != PACKET_TEMPO || !packet.canHaveProperty(PROP_HIDDEN) ||
        edit_reads::intOr(packet, PROP_SHOW_TEMPO_ABBR, 0) == 0)
        return false;
    // This is the same property that setHidden writes, so the plain unhide kind also clears what
    // was hidden here.
    return setFlagProperty(PROP_HIDDEN, m_kind == UI_edit_kind::hide_abbreviated_tempo, packet, steps);
}

bool UI_edit_command::setTempoAbbreviated(const Core_packet& packet, Core_packet_list& steps) const
{
    return packet.type() == PACKET_TEMPO && packet.canHaveProperty(PROP_SHOW_TEMPO_ABBR) &&
           setFlagProperty(PROP_SHOW_TEMPO_ABBR, m_kind == UI_edit_kind::abbreviate_tempo, packet, steps);
}

bool UI_edit_command::resetSlurShape(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_SLUR)
        return false;
    Core_packet change(packet.type());
    // All the shape properties the type allows go into one removal, so the slur does not keep half
    // of a custom curve. The single 0 is just a value to put the property in the change packet; a
    // slur without a custom shape still counts as changed.
    for (const std::int32_t property_id :
         {PROP_SLUR_START_POINTS, PROP_SLUR_END_POINTS, PROP_SLUR_CONTROL_POINTS_1, PROP_SLUR_CONTROL_POINTS_2})
        if (packet.canHaveProperty(property_id))
            change.setFloatVector(property_id, {0.0f});
    appendPropdelPair(change, steps);
    return true;
}
