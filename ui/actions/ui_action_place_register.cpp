// The placement routines of the entry modes, registered with the mode
// dispatcher.
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_place.h"
#include "ui/state/ui_state.h"

#include <utility>

namespace {

constexpr std::pair<std::uint32_t, UI_placement_routine> kModeRoutines[] = {
    {uiModeCode("dbar"), placeDoubleBarAtPointer},
    {uiModeCode("fbar"), placeFinalBarAtPointer},
    {uiModeCode("exss"), placeExpressionSearchAtPointer},
    {uiModeCode("uins"), placeUseInstrumentAtPointer},
    {uiModeCode("urul"), placeUseRulesAtPointer},
    {uiModeCode("dyna"), placeDynamicAtPointer},
    {uiModeCode("text"), placeTextAtPointer},
    {uiModeCode("tmpo"), placeTempoAtPointer},
    {uiModeCode("rtac"), placeTempoChangeAtPointer},
    {uiModeCode("adjp"), placeAdjustPitchAtPointer},
    {uiModeCode("adjv"), placeAdjustVolumeAtPointer},
    {uiModeCode("adjt"), placeAdjustTempoAtPointer},
    {uiModeCode("chty"), placeTypedChordAtPointer},
    {uiModeCode("csym"), placeChordSymbolAtPointer},
    {uiModeCode("cdia"), placeChordDiagramAtPointer},
    {uiModeCode("cdty"), placeOpenStringChordAtPointer},
    {uiModeCode("lyrc"), placeLyric},
    {uiModeCode("expr"), placeExpression},
    {uiModeCode("swng"), placeSwing},
    {uiModeCode("prsx"), placePresetExpression},
    {uiModeCode("paus"), placePause},
    {uiModeCode("harp"), placeHarpTuning},
    {uiModeCode("flow"), placeFlow},
    {uiModeCode("mrep"), placeMeasureRepeat},
    {uiModeCode("rpet"), placeRepeat},
    {uiModeCode("endg"), placeRepeat},
    {uiModeCode("atau"), placeAudioFile},
    {uiModeCode("gtte"), placeTabTuning},
    {uiModeCode("rehs"), placeRehearsal},
    {uiModeCode("tsig"), placeTimeSignatureAtPointer},
    {uiModeCode("ksig"), placeKeySignatureAtPointer},
    {uiModeCode("clef"), placeClefAtPointer},
    {uiModeCode("barl"), placeBarlineAtPointer},
    {uiModeCode("mrst"), enterMeasureRestAtPointer},
    {uiModeCode("note"), enterNoteAtPointer},
    {uiModeCode("rest"), enterNoteAtPointer},
    {uiModeCode("grac"), enterNoteAtPointer},
    {uiModeCode("tabn"), enterNoteAtPointer},
};

}  // namespace

void registerPlacementActions()
{
    for (const auto& [mode, routine] : kModeRoutines)
        registerPlacementRoutine(mode, routine);
    UI_opening_routines opening;
    opening.m_tempo = setOpeningTempo;
    opening.m_time_signature = setOpeningTimeSignature;
    opening.m_key_signature = setOpeningKeySignature;
    registerOpeningRoutines(opening);
}
