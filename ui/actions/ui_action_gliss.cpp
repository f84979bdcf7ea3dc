// Glissandi and portamenti placed with one click or two.
#include "ui/actions/ui_action_gliss.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_place.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/state/ui_state.h"

namespace {

// The packet starts with only the voice and the line type, which is narrowed to 16 bits for the
// enum code. The two-click form adds the end voice afterwards; the one-click form places the
// packet as it is.
Core_packet glissFrom(std::uint8_t voice, std::int32_t gliss_type)
{
    Core_packet gliss(PACKET_GLISS);
    gliss.setUInt8(PROP_ATTACHED_VOICE, voice);
    gliss.setEnumCode(PROP_GLISS_TYPE, static_cast<std::uint16_t>(gliss_type));
    return gliss;
}

}  // namespace

bool beginGlissando(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    // The voice is kept with the point because the entry voice may be another one by the second
    // click.
    state.entry().setStretchStart(state.pointer().pointerInfo());
    state.entry().setStretchStartVoice(state.currentVoice(0));
    Score_pos start;
    Score_pos end;
    state.twoClickRange(start, end);
    // With no item at the start the mode stays as it is, so the next click begins afresh and
    // overwrites the remembered point and voice.
    if (hasItemAtPosition(document, static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id),
                          state.pointer().pointerInfo().m_data_staff_num, start, 0))
        state.setUIMode(kModeGlissandoSecond);
    return false;
}

bool completeGlissando(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_pos start;
    Score_pos end;
    state.twoClickRange(start, end);
    Core_packet gliss = glissFrom(state.entry().stretchStartVoice(), state.entry().glissType());
    gliss.setUInt8(PROP_END_VOICE, state.currentVoice(0));
    // A failed placement leaves the second-click mode and the remembered start in place, so
    // another click can still finish the line.
    if (!placeItemAt(document, layout, state, gliss, kPlacedItemKind, start))
        return false;
    state.setUIMode(kModeGlissandoFirst);
    return true;
}

bool placeGlissando(Score_model& document, Score_layout& layout, UI_state& state)
{
    return placeItemAtPointer(document, layout, state, glissFrom(state.currentVoice(0), state.entry().glissType()),
                              kPlacedItemKind);
}

// The mode set by one click decides which routine takes the next, so each mode needs its own entry
// here.
void registerGlissandoPlacements()
{
    registerPlacementRoutine(kModeGlissandoFirst, beginGlissando);
    registerPlacementRoutine(kModeGlissandoSecond, completeGlissando);
    registerPlacementRoutine(kModeGlissando, placeGlissando);
}
