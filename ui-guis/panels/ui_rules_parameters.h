#pragma once
// The value lists of the rules editor's pulldowns, for condition and action
// lines alike, and the glyph button that adds and removes lines. Each list
// builder appends its entries; none clears or selects. Interface thread only.

#include "text/ustring.h"
#include "ui-interface/ui_controls.h"

#include <cstdint>
#include <memory>

class UI_interface_layout;
class UI_preset_list;

namespace rules_parameters {

void fillNamedConditionList(UI_control_pulldown& pulldown);
void fillArticulationList(UI_control_pulldown& pulldown);
void fillDynamicList(UI_control_pulldown& pulldown);
void fillStringList(UI_control_pulldown& pulldown);
void fillNoteheadList(UI_control_pulldown& pulldown);
void fillTrueFalseList(UI_control_pulldown& pulldown);
void fillOnOffList(UI_control_pulldown& pulldown);
void fillChannelList(UI_control_pulldown& pulldown);
void fillKeyswitchPlacementList(UI_control_pulldown& pulldown);
void fillPitchList(UI_control_pulldown& pulldown);
void fillVelocityList(UI_control_pulldown& pulldown);
void fillControllerList(UI_control_pulldown& pulldown);
void fillControllerValueList(UI_control_pulldown& pulldown);
void fillDynamicChangeList(UI_control_pulldown& pulldown);
void fillTransposeList(UI_control_pulldown& pulldown);
// Expression names and the built-in techniques, by label, one each.
void fillTechniqueList(UI_control_pulldown& pulldown);
// "None", then the user techniques of the marked presets (null: none).
void fillUserTechniqueList(UI_control_pulldown& pulldown, const UI_preset_list* presets);

// The ident of the first named expression: where technique lines start.
std::int32_t firstNamedTechnique();
// The name a MIDI note is written by: spelled in C, at most one accidental.
ustring writtenPitchName(std::int32_t midiKey);
// The MIDI key of a packed pitch code.
std::int32_t midiKeyOfPitchCode(std::uint32_t code);
std::uint32_t pitchCodeOfMidiKey(std::int32_t midiKey);

// A plain area with the add (ENUM_UI_COMMAND_ARCD, _ARAC) or remove
// (ENUM_UI_COMMAND_DRCD, _DRAC) glyph, appended to the layout.
std::shared_ptr<UI_interface_area> makeGlyphButton(UI_interface_layout& parent, Canvas_output* canvas,
                                                   std::int32_t command);

}  // namespace rules_parameters
