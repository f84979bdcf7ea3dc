// The duration, tuplet, grace and tremolo kinds: how long notes and rests
// are and how they are grouped. Inside a tuplet the stored length is the written length
// times into / fits. Handlers that change a length fill the duration change
// from the packet's "Rhythmic duration" (the part stream keeps it current)
// to the stored new length, so the runner can shift what follows.
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/values/score_dur.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"

namespace {

// Each array of kinds runs parallel to the array of codes after it, and codeForKind pairs them by
// position, so entries must be added or reordered in both.
constexpr UI_edit_kind kBracketKinds[] = {UI_edit_kind::tuplet_bracket_auto, UI_edit_kind::tuplet_bracket_on,
                                          UI_edit_kind::tuplet_bracket_off};
constexpr std::uint16_t kBracketCodes[] = {ENUM_BRACKETING_TYPE_AUTO, ENUM_BRACKETING_TYPE_ON,
                                           ENUM_BRACKETING_TYPE_OFF};
constexpr UI_edit_kind kSideKinds[] = {UI_edit_kind::tuplet_side_default, UI_edit_kind::tuplet_side_above,
                                       UI_edit_kind::tuplet_side_below};
constexpr std::uint16_t kSideCodes[] = {ENUM_TUPLET_SIDE_DEFAULT, ENUM_TUPLET_SIDE_ABOVE, ENUM_TUPLET_SIDE_BELOW};
constexpr std::uint32_t kMostTremoloSlashes = 3;

Score_dur rhythmicLength(const Core_packet& packet)
{
    return {edit_reads::uintOr(packet, PROP_RHYTHMIC_DURATION, 0), edit_reads::uintOr(packet, PROP_RHYTHMIC_DIVIS, 1)};
}

// A tuplet factor; absent, and a 0 that would make a divisor 0, count as 1.
std::uint32_t tupletFactor(const Core_packet& packet, std::int32_t property_id)
{
    const std::uint32_t value = edit_reads::uintOr(packet, property_id, 1);
    return value != 0 ? value : 1;
}

// The length as written, before the tuplet shortened or stretched it.
Score_dur writtenLength(const Core_packet& packet)
{
    // Undoes the into / fits scaling. An eighth in a tuplet of 3 into 2 is stored as 1/12; 1 * 3
    // over 12 * 2 is 3/24, which reduces to 1/8. Outside a tuplet both factors are 1 and the
    // stored length comes back reduced.
    const std::uint32_t count = edit_reads::uintOr(packet, PROP_DURATION_COUNT, 0);
    const std::uint32_t divis = edit_reads::uintOr(packet, PROP_DURATION_DIVIS, 1);
    Score_dur written(count * tupletFactor(packet, PROP_TUPLET_FITS), divis * tupletFactor(packet, PROP_TUPLET_INTO));
    reduceDuration(written);
    return written;
}

void setLength(Core_packet& change, Score_dur length)
{
    change.setUInt32(PROP_DURATION_COUNT, length.m_count);
    change.setUInt32(PROP_DURATION_DIVIS, length.m_divis);
}

// The kind's code among the three of its family; 0 for another kind.
template <std::size_t N>
std::uint16_t codeForKind(UI_edit_kind kind, const UI_edit_kind (&kinds)[N], const std::uint16_t (&codes)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (kinds[i] == kind)
            return codes[i];
    // setEnumFamily refuses 0, so a kind outside the family leaves the packet unchanged.
    return 0;
}

bool setEnumFamily(const Core_packet& packet, std::int32_t property_id, std::uint16_t target, std::uint16_t fallback,
                   Core_packet_list& steps)
{
    if (target == 0 || !packet.canHaveProperty(property_id))
        return false;
    // An absent property counts as the fallback, so asking for the default on a packet that stores
    // nothing adds no step. Going back to the default from another value stores the default's
    // code; it doesn't remove the property.
    if (edit_reads::enumOr(packet, property_id, fallback) == target)
        return false;
    Core_packet change(packet.type());
    change.setEnumCode(property_id, target);
    appendPropsetPair(change, steps);
    return true;
}

}  // namespace

bool UI_edit_command::setDuration(const Core_packet& packet, Core_packet_list& steps,
                                  UI_duration_change& duration) const
{
    if (!packet.canHaveProperty(PROP_DURATION_COUNT) || m_duration_divis == 0)
        return false;
    if (packet.canHaveProperty(PROP_IS_GRACE_NOTE) && edit_reads::intOr(packet, PROP_IS_GRACE_NOTE, 0) != 0) {
        // Grace notes are undotted and shorter than a half.
        Score_dur asked(m_duration_count, m_duration_divis);
        // A quarter passes (2 < 4), a half doesn't (2 >= 2), and 3/16 is short enough but is
        // refused for its dot.
        if (2 * m_duration_count >= m_duration_divis || stripDots(asked) > 0)
            return false;
    }
    // The asked length is a written one, so a packet in a tuplet gets it scaled by into / fits:
    // 1/4 in 3 into 2 is stored as 2/12. The tuplet's own properties are not touched, and
    // writtenLength gives 1/4 again.
    const Score_dur length(m_duration_count * tupletFactor(packet, PROP_TUPLET_INTO),
                           m_duration_divis * tupletFactor(packet, PROP_TUPLET_FITS));
    Core_packet change(packet.type());
    setLength(change, length);
    appendPropsetPair(change, steps);
    duration.fromDurations(rhythmicLength(packet), length);
    return true;
}

bool UI_edit_command::makeTuplet(const Core_packet& packet, Core_packet_list& steps, UI_duration_change& duration) const
{
    // Both factors must be positive before the casts below, since a negative one would turn into a
    // huge unsigned number and a zero fits would make the divisor 0.
    if (!edit_reads::isNoteOrRest(packet) || m_tuplet_fits <= 0 || m_tuplet_into <= 0)
        return false;
    const auto fits = static_cast<std::uint32_t>(m_tuplet_fits);
    const auto into = static_cast<std::uint32_t>(m_tuplet_into);
    // Starting from the written length keeps tuplets from compounding. A packet stored as 1/12 in
    // 3 into 2 counts as 1/8 again, and 5 into 4 then makes it 4/40, reduced to 1/10.
    const Score_dur written = writtenLength(packet);
    Score_dur length(written.m_count * into, written.m_divis * fits);
    reduceDuration(length);
    duration.fromDurations(rhythmicLength(packet), length);
    Core_packet change(packet.type());
    setLength(change, length);
    change.setUInt32(PROP_TUPLET_FITS, fits);
    change.setUInt32(PROP_TUPLET_INTO, into);
    change.setEnumCode(PROP_BRACKETING_TYPE, static_cast<std::uint16_t>(m_bracketing_type));
    change.setBool(PROP_SHOW_TUPLET_RATIO, m_show_tuplet_ratio);
    change.setUInt32(PROP_TUPLETGRP_COUNT, m_tuplet_group_count);
    change.setUInt32(PROP_TUPLETGRP_DIVIS, m_tuplet_group_divis);
    appendPropsetPair(change, steps);
    return true;
}

bool UI_edit_command::removeTuplet(const Core_packet& packet, Core_packet_list& steps,
                                   UI_duration_change& duration) const
{
    // Either factor alone marks a tuplet here, because writtenLength takes the missing one as 1.
    if (!edit_reads::isNoteOrRest(packet) ||
        (!packet.hasProperty(PROP_TUPLET_FITS) && !packet.hasProperty(PROP_TUPLET_INTO)))
        return false;
    const Score_dur written = writtenLength(packet);
    duration.fromDurations(rhythmicLength(packet), written);
    // Storing and removing are different delta steps, so the new length and the properties to drop
    // travel in separate packets, each behind its own control. The written length has to be worked
    // out from the packet while it still has its factors.
    Core_packet length(packet.type());
    setLength(length, written);
    appendPropsetPair(length, steps);
    Core_packet removal(packet.type());
    // The removal packet names the properties by carrying them. The tuplet side is not in this
    // list, so a side that was set stays on the packet.
    for (const std::int32_t property_id : {PROP_TUPLET_FITS, PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT,
                                           PROP_TUPLETGRP_DIVIS, PROP_BRACKETING_TYPE, PROP_SHOW_TUPLET_RATIO})
        if (packet.canHaveProperty(property_id))
            removal.copyPropertyFrom(property_id, packet);
    appendPropdelPair(removal, steps);
    return true;
}

bool UI_edit_command::setTupletBracketing(const Core_packet& packet, Core_packet_list& steps) const
{
    return setEnumFamily(packet, PROP_BRACKETING_TYPE, codeForKind(m_kind, kBracketKinds, kBracketCodes),
                         ENUM_BRACKETING_TYPE_AUTO, steps);
}

bool UI_edit_command::setTupletSide(const Core_packet& packet, Core_packet_list& steps) const
{
    return setEnumFamily(packet, PROP_TUPLET_SIDE, codeForKind(m_kind, kSideKinds, kSideCodes),
                         ENUM_TUPLET_SIDE_DEFAULT, steps);
}

bool UI_edit_command::setGraceNote(const Core_packet& packet, Core_packet_list& steps,
                                   UI_duration_change& duration) const
{
    if (packet.type() != PACKET_NOTES || !packet.canHaveProperty(PROP_IS_GRACE_NOTE))
        return false;
    Score_dur length = rhythmicLength(packet);
    reduceDuration(length);
    // Compares with 1/4 without dividing: 3/16 passes (12 <= 16), 3/8 doesn't (12 > 8). A length
    // of 0 passes as well, which lets a grace note that takes no time be turned back. The tests
    // here hold for both directions.
    const bool quarter_or_shorter = std::uint64_t{4} * length.m_count <= length.m_divis;
    if (!quarter_or_shorter || edit_reads::uintOr(packet, PROP_TUPLET_FITS, 0) != 0 ||
        edit_reads::intOr(packet, PROP_SHOW_AS_RHYTHM, 0) != 0)
        return false;
    const bool grace = m_kind == UI_edit_kind::grace_on;
    // When the flag already has the asked value the handler stops before filling the duration, so
    // the items that follow aren't shifted for a packet that didn't change.
    if (!setFlagProperty(PROP_IS_GRACE_NOTE, grace, packet, steps))
        return false;
    // A grace note takes no time in its measure; back from one it takes
    // its written length again.
    const Score_dur stored(edit_reads::uintOr(packet, PROP_DURATION_COUNT, 0),
                           edit_reads::uintOr(packet, PROP_DURATION_DIVIS, 1));
    // Only the flag is written, never the duration count and divisor, which is how the length
    // survives while the note is a grace note. Turning an eighth into one reports 1/8 to 0/1;
    // turning it back reports the stored 1/8 as the new length.
    duration.fromDurations(rhythmicLength(packet), grace ? Score_dur(0, 1) : stored);
    return true;
}

bool UI_edit_command::cycleTremoloSlashes(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_TREMOLO_NUMBER) || !packet.canHaveProperty(PROP_TREMOLO_TYPE))
        return false;
    const std::int32_t type = edit_reads::enumOr(packet, PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_NONE);
    const std::int32_t number = edit_reads::intOr(packet, PROP_TREMOLO_NUMBER, 0);
    // A tremolo drawn as beams is left alone, whatever the rest of the selection holds.
    if (type == ENUM_TREMOLO_TYPE_BEAMS)
        return false;
    // A uniform selection steps up by one; a mixed one first comes to its most.
    const auto slashes = static_cast<std::uint8_t>(m_slashes_max + (m_slashes_min == m_slashes_max ? 1 : 0));
    // The range covers the whole selection, so m_slashes_min and m_slashes_max must be set before
    // the run and each packet is given the same target. All at 1 go to 2; a mix of 1 and 3 goes to
    // 3; all at 3 would reach 4, past the limit, and end with type none and number 0.
    const bool shown = slashes <= kMostTremoloSlashes;
    const std::int32_t new_type = shown ? ENUM_TREMOLO_TYPE_SLASHES : ENUM_TREMOLO_TYPE_NONE;
    const std::uint8_t new_number = shown ? slashes : 0;
    // In a mixed selection the packets that already have the most slashes add no step; only the
    // others change.
    if (new_type == type && new_number == number)
        return false;
    Core_packet change(packet.type());
    change.setEnumCode(PROP_TREMOLO_TYPE, static_cast<std::uint16_t>(new_type));
    change.setUInt8(PROP_TREMOLO_NUMBER, new_number);
    appendPropsetPair(change, steps);
    return true;
}
