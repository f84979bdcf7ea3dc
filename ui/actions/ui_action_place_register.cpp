// The placement routines of the entry modes, registered with the mode
// dispatcher.
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_place.h"
#include "ui/state/ui_state.h"

#include <utility>

namespace {

// Ties mode codes to the functions that carry out entry in those modes, and hands the pairs to the
// dispatcher one by one. The table is constant, so a mode gains a placement routine by gaining a
// row here. Some modes share a routine: kModeNote, kModeRest, kModeGrace and kModeTabNote lead to
// enterNoteAtPointer, and kModeRepeat and kModeEnding to placeRepeat. The table passes the mode to
// the registration only, so a shared routine has to learn the current mode by other means.
constexpr std::pair<std::uint32_t, UI_placement_routine> kModeRoutines[] = {
    {kModeDoubleBar, placeDoubleBarAtPointer},
    {kModeFinalBar, placeFinalBarAtPointer},
    {kModeTypedExpression, placeExpressionSearchAtPointer},
    {kModeUseInstrument, placeUseInstrumentAtPointer},
    {kModeUseRules, placeUseRulesAtPointer},
    {kModeDynamic, placeDynamicAtPointer},
    {kModeTextBox, placeTextAtPointer},
    {kModeTempo, placeTempoAtPointer},
    {kModeTempoChange, placeTempoChangeAtPointer},
    {kModeAdjustPitch, placeAdjustPitchAtPointer},
    {kModeAdjustVolume, placeAdjustVolumeAtPointer},
    {kModeAdjustTempo, placeAdjustTempoAtPointer},
    {kModeChordSymbolTypeIn, placeTypedChordAtPointer},
    {kModeChordSymbol, placeChordSymbolAtPointer},
    {kModeChordDiagram, placeChordDiagramAtPointer},
    {kModeChordDiagramTypeIn, placeOpenStringChordAtPointer},
    {kModeLyric, placeLyric},
    {kModeExpression, placeExpression},
    {kModeSwing, placeSwing},
    {kModePresetExpression, placePresetExpression},
    {kModePause, placePause},
    {kModeHarpTuning, placeHarpTuning},
    {kModeFlow, placeFlow},
    {kModeMeasureRepeat, placeMeasureRepeat},
    {kModeRepeat, placeRepeat},
    {kModeEnding, placeRepeat},
    {kModeAudioFile, placeAudioFile},
    {kModeTabTuning, placeTabTuning},
    {kModeRehearsal, placeRehearsal},
    {kModeDrumLibrary, placeDrumPattern},
    {kModeTimeSignature, placeTimeSignatureAtPointer},
    {kModeKeySignature, placeKeySignatureAtPointer},
    {kModeClef, placeClefAtPointer},
    {kModeBarline, placeBarlineAtPointer},
    {kModeMeasureRest, enterMeasureRestAtPointer},
    {kModeNote, enterNoteAtPointer},
    {kModeRest, enterNoteAtPointer},
    {kModeGrace, enterNoteAtPointer},
    {kModeTabNote, enterNoteAtPointer},
};

}  // namespace

void registerPlacementActions()
{
    for (const auto& [mode, routine] : kModeRoutines)
        registerPlacementRoutine(mode, routine);
    // The opening routines are not keyed by mode and are registered together as one struct, so the
    // three fields are filled in before the call. Each of the three returns false while its own
    // placement mode is active.
    UI_opening_routines opening;
    opening.m_tempo = setOpeningTempo;
    opening.m_time_signature = setOpeningTimeSignature;
    opening.m_key_signature = setOpeningKeySignature;
    registerOpeningRoutines(opening);
}
