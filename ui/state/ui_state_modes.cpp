#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>

namespace {

// Inclusive ranges of UI command numbers.
struct Command_range {
    std::int32_t m_first;
    std::int32_t m_last;
};

bool commandIn(std::span<const Command_range> ranges, std::int32_t command)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [command](const Command_range& r) { return command >= r.m_first && command <= r.m_last; });
}

// "Show rewire is slave", "Open score setup", "Close performance command dialog".
constexpr Command_range kEmptyScoreCommands[] = {{233, 233}, {261, 261}, {945, 945}};
// Parts control: the initial tempo, time and key commands and the parts commands.
constexpr Command_range kPartsControlCommands[] = {{6, 6},     {233, 233}, {261, 261}, {267, 268},
                                                   {332, 375}, {864, 865}, {876, 883}, {945, 945}};
// The launch screen's commands (901 is not among them).
constexpr Command_range kLaunchCommands[] = {{233, 233}, {884, 900}, {902, 924}, {945, 945}};
constexpr Command_range kRecordCommands[] = {{6, 6},     {166, 166}, {169, 169}, {176, 178}, {222, 222}, {268, 268},
                                             {280, 280}, {283, 283}, {285, 286}, {295, 296}, {846, 848}, {945, 945}};
constexpr Command_range kPlayingCommands[] = {{6, 6},     {165, 166}, {168, 172}, {174, 174}, {176, 198}, {201, 210},
                                              {222, 222}, {230, 233}, {250, 250}, {263, 263}, {265, 265}, {268, 268},
                                              {276, 280}, {283, 283}, {285, 286}, {295, 296}, {301, 301}, {846, 848},
                                              {851, 862}, {873, 873}, {940, 940}, {945, 945}};
// Disabled while the transport is driven from outside.
constexpr Command_range kHostTransportCommands[] = {{167, 167}, {174, 174}, {176, 204}, {206, 210}, {230, 232}};
// Trigger, vamp, jump and palette-click commands.
constexpr Command_range kNoViewRefreshCommands[] = {{176, 194}, {196, 204}, {206, 210},
                                                    {280, 280}, {285, 286}, {295, 296}};

bool transportDrivenFromOutside()
{
    const Ply_control* dispatcher = getDispatcher();
    return dispatcher != nullptr && dispatcher->isHostControlled();
}

}  // namespace

void UI_state::setUIMode(std::uint32_t code)
{
    if ((m_uimode == kModeDrumLibrary || m_uimode == kModeStep) && code != m_uimode)
        m_needs_ui_instrument_update = true;
    m_uimode = code;
    m_uimode_changed = true;
    m_cursor_changed = true;
    m_needs_interface_refresh = true;
    m_needs_redraw = true;
    m_input_areas_changed = true;
    m_cursor_invalid_staffs.clear();
    if (code == kModeNote || code == kModeStep) {
        if (m_entry_duration.m_count == 0)
            m_entry_duration = Score_dur(1, 4);
        if (m_entry_tuplet_duration.m_count == 0)
            m_entry_tuplet_duration = Score_dur(1, 4);
    } else if (code == kModePartsControl) {
        clearSelection();
    }
}

bool UI_state::isSelectMode() const
{
    return m_uimode == kModeSelect;
}

bool UI_state::isStepMode() const
{
    return m_uimode == kModeStep;
}

bool UI_state::isPerformMode() const
{
    return m_uimode == kModePerform;
}

bool UI_state::isPartsControlMode() const
{
    return m_uimode == kModePartsControl;
}

bool UI_state::isLaunchMode() const
{
    return m_uimode == kModeLaunch;
}

bool UI_state::isGestureMode() const
{
    return m_uimode == kModeGesture;
}

bool UI_state::isHandwritingMode() const
{
    return m_uimode == kModeHandwriting;
}

bool UI_state::isGraceMode() const
{
    return m_uimode == kModeGrace;
}

bool UI_state::isTabEntryMode() const
{
    return m_uimode == kModeTabNote;
}

bool UI_state::isTypedExpressionMode() const
{
    return m_uimode == kModeTypedExpression;
}

bool UI_state::isRecordMode() const
{
    return m_uimode == kModeRecord;
}

bool UI_state::isRengMode() const
{
    return m_uimode == kModeRecordEngaged;
}

bool UI_state::isTempoDubMode() const
{
    return m_uimode == kModeTempoDub;
}

bool UI_state::isVelocityDubMode() const
{
    return m_uimode == kModeVelocityDub;
}

bool UI_state::isRecordInputMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, kModeRecordEngaged});
}

bool UI_state::isRecordingMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, kModeRecordEngaged, kModeTempoDub, kModeVelocityDub});
}

bool UI_state::isPitchEntryMode() const
{
    return uiModeIn(m_uimode, {kModeGrace, kModeNote, kModeTabNote});
}

bool UI_state::isDurationEntryMode() const
{
    return uiModeIn(m_uimode, {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeTabNote});
}

bool UI_state::isDurationCursorMode() const
{
    return uiModeIn(m_uimode, {kModeBeamTool, kModeBend, kModeGrace, kModeMeasureRest, kModeNote, kModeRest});
}

bool UI_state::isRestEntryMode() const
{
    return uiModeIn(m_uimode, {kModeMeasureRest, kModeRest}) || (m_uimode == kModeNote && m_keymod_shift);
}

bool UI_state::isSystemObjectMode() const
{
    return uiModeIn(m_uimode, {kModeEnding, kModeKeySignature, kModeMeasureRepeat, kModeRepeat, kModeTimeSignature});
}

bool UI_state::isBarlineKindMode() const
{
    return uiModeIn(m_uimode, {kModeDoubleBar, kModeFinalBar, kModeRepeat});
}

bool UI_state::isBarlineEndMode() const
{
    // Repeat type 3 ends a section.
    return uiModeIn(m_uimode, {kModeDoubleBar, kModeFinalBar}) || (m_uimode == kModeRepeat && m_entry_repeat_type == 3);
}

bool UI_state::isMarkingMode() const
{
    return uiModeIn(m_uimode, {kModeDynamic, kModeExpression, kModeFlow});
}

bool UI_state::isObjectMode() const
{
    static constexpr std::uint32_t kObjectModes[] = {
        kModeNote,
        kModeRest,
        kModeMeasureRest,
        kModeGrace,
        kModeTabNote,
        kModeDrumLibrary,
        kModeHandwriting,
        kModeGesture,
        kModeTypedExpression,
        kModeExpression,
        kModePresetExpression,
        kModeChordSymbol,
        kModeChordSymbolTypeIn,
        kModeChordDiagram,
        kModeChordDiagramTypeIn,
        kModeClef,
        kModeKeySignature,
        kModeTimeSignature,
        kModeTempo,
        kModeTempoChange,
        kModeDynamic,
        kModeArticulation,
        kModeAccidental,
        kModeAudioFile,
        kModePause,
        kModeArpeggio,
        kModeTremolo,
        kModeHarpTuning,
        kModeSwing,
        kModeBarline,
        kModeDoubleBar,
        kModeFinalBar,
        kModeRepeat,
        kModeEnding,
        kModeFlow,
        kModeMeasureRepeat,
        kModeRehearsal,
        kModeTextBox,
        kModeLyric,
        kModeTieTool,
        kModeEnharmonicTool,
        kModeBeamTool,
        kModeBend,
        kModeSlide,
        kModeJazzBend,
        kModeTabTuning,
        kModeGuitarTechniqueFirst,
        kModeGuitarTechniqueSecond,
        kModeSlurFirst,
        kModeSlurSecond,
        kModeHairpinFirst,
        kModeHairpinSecond,
        kModeOctaveFirst,
        kModeOctaveSecond,
        kModeGlissandoFirst,
        kModeGlissandoSecond,
        kModeGlissando,
        kModeTrillFirst,
        kModeTrillSecond,
        kModeUseInstrument,
        kModeUseRules,
        kModeAdjustPitch,
        kModeAdjustVolume,
        kModeAdjustTempo,
    };
    return std::find(std::begin(kObjectModes), std::end(kObjectModes), m_uimode) != std::end(kObjectModes);
}

bool UI_state::isAllStavesMode() const
{
    if (uiModeIn(m_uimode,
                 {kModeAdjustPitch, kModeAdjustTempo, kModeAdjustVolume, kModeBarline, kModeDoubleBar, kModeEnding,
                  kModeFinalBar, kModeFlow, kModeRehearsal, kModeRepeat, kModeTempoChange, kModeTempo}))
        return true;
    if (m_uimode == kModeExpression)
        return m_entry_expression.m_metapart_entry;
    if (m_uimode == kModeTypedExpression)
        return m_xp_expression.m_metapart_entry;
    if (m_uimode == kModeKeySignature)
        return m_key_all_staffs;
    if (m_uimode == kModeSwing)
        return m_entry_swing_all;
    if (m_uimode == kModeTimeSignature)
        return m_meter_all_staffs;
    return false;
}

std::int32_t UI_state::clickCommand() const
{
    return m_uimode == kModePresetExpression ? ENUM_UI_COMMAND_PXPM : ENUM_UI_COMMAND_INSERT_START;
}

bool UI_state::showsPerformanceDisplay() const
{
    if (m_performance_display == kPerformanceDisplayInPerformMode)
        return isPerformMode();
    if (m_performance_display == kPerformanceDisplayWhilePlaying)
        return m_is_playing;
    return false;
}

void UI_state::setEntryInplace(bool inplace, Score_model& document)
{
    m_entry_inplace = inplace;
    if (inplace)
        document.setRebuildFlagAll();
}

bool UI_state::isActionEnabled(std::int32_t command) const
{
    const bool own_screen = m_uimode == kModePartsControl || m_uimode == kModeLaunch;
    bool enabled = true;
    if (m_is_score_empty && !own_screen)
        enabled = commandIn(kEmptyScoreCommands, command);
    if (m_uimode == kModePartsControl)
        enabled = enabled && commandIn(kPartsControlCommands, command);
    else if (m_uimode == kModeLaunch)
        enabled = enabled && commandIn(kLaunchCommands, command);
    else if (m_uimode == kModeRecord)
        enabled = enabled && commandIn(kRecordCommands, command);
    if (m_is_playing) {
        const bool stays =
            commandIn(kPlayingCommands, command) || (command == ENUM_UI_COMMAND_ENTD && m_uimode == kModeTempoDub);
        enabled = enabled && stays;
    }
    if (enabled && commandIn(kHostTransportCommands, command) && transportDrivenFromOutside())
        enabled = false;
    if (command == ENUM_UI_COMMAND_DLEN && m_uimode != kModeStep)
        enabled = false;
    return enabled;
}

bool UI_state::actionRefreshesView(std::int32_t command)
{
    return !commandIn(kNoViewRefreshCommands, command);
}

bool UI_state::hasWideCursor() const
{
    if (m_uimode == kModeHairpinSecond)
        return !m_hairpin_as_text;
    return uiModeIn(m_uimode, {kModeAudioFile, kModeBeamTool, kModeBend, kModeChordSymbolTypeIn, kModeEnharmonicTool,
                               kModeGlissandoFirst, kModeGuitarTechniqueFirst, kModeHairpinFirst, kModeLyric,
                               kModeOctaveFirst, kModeOctaveSecond, kModePresetExpression, kModeSlurFirst,
                               kModeSlurSecond, kModeTabNote, kModeTextBox, kModeTieTool});
}
