// The articulation kinds and step_dynamic: articulations set, combined, toggled and
// removed, their side, the note marking, and dynamics made louder or softer.
// Enumerations are written as stored codes; a code outside the property's
// table raises the packet error (status 14).
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"

#include <cmath>

namespace {

// One row of the table: one together with other is shown as combined. No row has
// ENUM_ARTICULATION_NONE as an input, so combining with nothing finds no row.
struct Articulation_pair {
    std::int32_t one;
    std::int32_t other;
    std::int32_t combined;
};

// Searched in order; the pair matches either way round.
constexpr Articulation_pair kCombinations[] = {
    {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_MEZZO_STACCATO},
    {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_LEGATO_ACCENT},
    {ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCATO_ACCENT},
    {ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_ACCENT, ENUM_ARTICULATION_STACCIS_ACCENT},
    {ENUM_ARTICULATION_DASH, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_LEGATO_ACCENT2},
    {ENUM_ARTICULATION_STACCATO, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCATO_ACCENT2},
    {ENUM_ARTICULATION_STACCATISSIMO, ENUM_ARTICULATION_ACCENT2, ENUM_ARTICULATION_STACCIS_ACCENT2},
};

// The levels a stepped dynamic stays within; beyond them the step goes
// into the tweak.
constexpr std::int32_t kSoftestLevel = ENUM_DYNAMIC_PPPP;
// stepDynamic adds to the codes as numbers, so the codes between the two limits have to rise with
// loudness in steps of one.
constexpr std::int32_t kLoudestLevel = ENUM_DYNAMIC_FFFF;

// The value removals carry; it does not matter which.
constexpr std::uint16_t kAnyArticulation = ENUM_ARTICULATION_DASH;

// Keeps the low 16 bits, the width in which codes are handed to setEnumCode. A larger value is cut
// rather than refused: 65539 becomes 3.
std::uint16_t lowCode(std::int32_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// The articulation shown: "Articulation" = code, "Hide articulation" = false.
void appendShownArticulation(const Core_packet& packet, std::int32_t code, Core_packet_list& steps)
{
    Core_packet change(packet.type());
    change.setEnumCode(PROP_ARTICULATION, lowCode(code));
    if (packet.canHaveProperty(PROP_HIDE_ARTICULATION))
        change.setBool(PROP_HIDE_ARTICULATION, false);
    appendPropsetPair(change, steps);
}

// One removal pair for each offset the packet carries.
void appendOffsetRemovals(const Core_packet& packet, Core_packet_list& steps)
{
    for (const std::int32_t offset : {PROP_ARTIC_VERTICAL_OFFSET, PROP_ARTIC_HORIZONTAL_OFFSET}) {
        if (!packet.canHaveProperty(offset) || !packet.hasProperty(offset))
            continue;
        Core_packet change(packet.type());
        change.copyPropertyFrom(offset, packet);
        appendPropdelPair(change, steps);
    }
}

// Nearest integer, a half going to the one nearer to zero (2.5 gives 2).
float nearestTowardZero(float v)
{
    // 2.6 gives ceil(2.1) = 3, 2.5 gives ceil(2.0) = 2, and -2.5 gives floor(-2.0) = -2.
    // std::round would send both halves away from zero.
    return v >= 0.0f ? std::ceil(v - 0.5f) : std::floor(v + 0.5f);
}

}  // namespace

// Dash and staccato give mezzo staccato in either order. ENUM_ARTICULATION_NONE means that no pair
// fits; two equal articulations also end there, as no row pairs a code with itself.
std::int32_t combineArticulations(std::int32_t one, std::int32_t other)
{
    for (const Articulation_pair& pair : kCombinations)
        if ((pair.one == one && pair.other == other) || (pair.one == other && pair.other == one))
            return pair.combined;
    return ENUM_ARTICULATION_NONE;
}

// Replaces the articulation without reading the current one. As in the other edits here, false
// means that nothing was appended to steps.
bool UI_edit_command::setArticulation(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_ARTICULATION))
        return false;
    appendShownArticulation(packet, m_articulation, steps);
    return true;
}

// Needs the property to be present, so a note without an articulation yields false and no empty
// edit. The offsets are removed along with it, or they would shift the next articulation set on
// the packet.
bool UI_edit_command::removeArticulation(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_ARTICULATION) || !packet.hasProperty(PROP_ARTICULATION))
        return false;
    Core_packet change(packet.type());
    change.setEnumCode(PROP_ARTICULATION, kAnyArticulation);
    appendPropdelPair(change, steps);
    appendOffsetRemovals(packet, steps);
    return true;
}

// An accent added to a staccato note gives staccato accent. On a note without an articulation the
// current code reads as none, no pair fits, and the accent is set as it is.
bool UI_edit_command::addArticulation(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_ARTICULATION))
        return false;
    const std::int32_t current = edit_reads::enumOr(packet, PROP_ARTICULATION, ENUM_ARTICULATION_NONE);
    const std::int32_t combined = combineArticulations(m_articulation, current);
    // Without a pair the added one replaces whatever was there.
    appendShownArticulation(packet, combined != ENUM_ARTICULATION_NONE ? combined : m_articulation, steps);
    return true;
}

// Compares whole codes and does not take combinations apart: toggling staccato on a mezzo staccato
// note sets plain staccato, and toggling it once more removes it. Unlike removeArticulation, the
// removal also names the hide property where the packet can have it.
bool UI_edit_command::toggleArticulation(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_ARTICULATION))
        return false;
    const std::int32_t current = edit_reads::enumOr(packet, PROP_ARTICULATION, ENUM_ARTICULATION_NONE);
    if (current != m_articulation) {
        appendShownArticulation(packet, m_articulation, steps);
        return true;
    }
    Core_packet change(packet.type());
    change.setEnumCode(PROP_ARTICULATION, kAnyArticulation);
    if (packet.canHaveProperty(PROP_HIDE_ARTICULATION))
        change.setBool(PROP_HIDE_ARTICULATION, true);
    appendPropdelPair(change, steps);
    appendOffsetRemovals(packet, steps);
    return true;
}

bool UI_edit_command::setNoteMarking(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!packet.canHaveProperty(PROP_NOTE_MARKING))
        return false;
    Core_packet change(packet.type());
    change.setEnumCode(PROP_NOTE_MARKING, lowCode(m_note_marking));
    appendPropsetPair(change, steps);
    return true;
}

// A side that is already in force gives false, so no step is made for it. A packet without the
// property counts as having the default side.
bool UI_edit_command::setArticulationSide(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_NOTES || !packet.canHaveProperty(PROP_ARTICULATION_SIDE))
        return false;
    const std::int32_t side = edit_reads::enumOr(packet, PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_DEFAULT);
    if (side == m_articulation_side)
        return false;
    Core_packet change(packet.type());
    // The default side is expressed by the property being absent, so choosing it removes the
    // property instead of writing a code.
    if (m_articulation_side == ENUM_ARTICULATION_SIDE_DEFAULT) {
        change.setEnumCode(PROP_ARTICULATION_SIDE, ENUM_ARTICULATION_SIDE_DEFAULT);
        appendPropdelPair(change, steps);
    } else {
        change.setEnumCode(PROP_ARTICULATION_SIDE, lowCode(m_articulation_side));
        appendPropsetPair(change, steps);
    }
    return true;
}

// Adds the command's step to level plus tweak, then splits the sum into a whole level and a
// remainder. With level 5, no tweak and a step of 0.5 the sum is 5.5, which keeps level 5 with
// tweak 0.5; a second step reaches 6.0, which gives level 6 and no tweak.
bool UI_edit_command::stepDynamic(const Core_packet& packet, Core_packet_list& steps) const
{
    if (packet.type() != PACKET_DYNAMIC || !packet.canHaveProperty(PROP_DYNAMIC))
        return false;
    const std::int32_t level = edit_reads::enumOr(packet, PROP_DYNAMIC, ENUM_DYNAMIC_NONE);
    if (level == ENUM_DYNAMIC_NONE)
        return false;
    float tweak = 0.0f;
    if (packet.canHaveProperty(PROP_DYNAMIC_TWEAK))
        packet.getFloat(PROP_DYNAMIC_TWEAK, tweak);
    const float value = static_cast<float>(level) + tweak + m_dynamic_tweak;
    // A NaN would fail both range tests below and reach the integer cast, which is undefined for
    // it. An infinite sum would leave a NaN remainder.
    if (!std::isfinite(value))
        return false;
    const float whole = nearestTowardZero(value);
    float rest = value - whole;
    std::int32_t stepped = kSoftestLevel;
    // Past a limit the level stays at that limit and the excess joins the remainder, so level plus
    // tweak still equals the sum. A sum 1.25 above the loudest level has a whole part 1 above it
    // and a remainder of 0.25, which becomes a tweak of 1.25.
    if (whole < static_cast<float>(kSoftestLevel)) {
        rest += whole - static_cast<float>(kSoftestLevel);
    } else if (whole > static_cast<float>(kLoudestLevel)) {
        rest += whole - static_cast<float>(kLoudestLevel);
        stepped = kLoudestLevel;
    } else {
        stepped = static_cast<std::int32_t>(whole);
    }
    Core_packet change(packet.type());
    change.setEnumCode(PROP_DYNAMIC, static_cast<std::uint16_t>(stepped));
    if (rest != 0.0f)
        change.setFloat(PROP_DYNAMIC_TWEAK, rest);
    appendPropsetPair(change, steps);
    // Setting the level alone would leave an earlier tweak on the packet and shift the new level,
    // so a zero remainder needs a removal of its own.
    if (rest == 0.0f) {
        Core_packet removal(packet.type());
        removal.setFloat(PROP_DYNAMIC_TWEAK, 0.0f);
        appendPropdelPair(removal, steps);
    }
    return true;
}
