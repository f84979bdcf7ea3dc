// Rehearsal marks: level from the packet, text through the text-like base.
#include "score_obj/score_obj_rehearsal.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"

namespace {

constexpr std::int32_t kKindRehearsal = 0;
constexpr std::int32_t kRehearsalLevelBase = 10;
constexpr std::int32_t kDefaultRehearsalLevel = 2;
constexpr float kRehearsalPadding = 0.75f;
constexpr float kRehearsalStackSpaces = 2.0f;

}  // namespace

Score_object* Score_obj_rehearsal::clone() const
{
    auto* copy = new Score_obj_rehearsal();
    // The class adds no fields of its own, so copyTo is enough; a field added here would need
    // copying as in Score_obj_pause::clone.
    copyTo(*copy);
    return copy;
}

const char* Score_obj_rehearsal::typeName() const
{
    return "rehearsal";
}

float Score_obj_rehearsal::defaultStaffDistance(const Score_sys_staff& staff)
{
    // Both sides start at the barline's end and move two staff spaces outwards, hence plus above
    // and minus below.
    if (m_staff_side == kStaffSideAbove)
        return staff.m_barline_above * staff.m_line_spc + kRehearsalStackSpaces * staff.m_spc;
    return staff.m_barline_below * staff.m_line_spc - kRehearsalStackSpaces * staff.m_spc;
}

void Score_obj_rehearsal::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    std::int32_t level = kDefaultRehearsalLevel;
    if (!packet.canHaveProperty(PROP_REHEARSAL_LEVEL) || packet.getInt(PROP_REHEARSAL_LEVEL, level) != kPacketOk)
        level = kDefaultRehearsalLevel;
    // The subtraction turns the order round: level 1 becomes 9 and the default 2 becomes 8, so a
    // lower level gets the higher object level. The level isn't range-checked, and one above 10
    // gives a negative result.
    setObjectLevel(kKindRehearsal, kRehearsalLevelBase - level);
    setVerticalPadding(kRehearsalPadding, kRehearsalPadding);
    setPushSides(true, false);
    processText(ctx, &packet, position);
}
