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

constexpr Command_range singleCommand(std::int32_t command)
{
    return {command, command};
}

bool commandIn(std::span<const Command_range> ranges, std::int32_t command)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [command](const Command_range& r) { return command >= r.m_first && command <= r.m_last; });
}

// "Show rewire is slave", "Open score setup", "Close performance command dialog".
constexpr Command_range kEmptyScoreCommands[] = {
    singleCommand(ENUM_UI_COMMAND_ISSL), singleCommand(ENUM_UI_COMMAND_OPSS), singleCommand(ENUM_UI_COMMAND_UCPD)};
// Parts control: the initial tempo, time and key commands and the parts commands.
constexpr Command_range kPartsControlCommands[] = {
    singleCommand(ENUM_UI_COMMAND_ESCAPE_KEY),    singleCommand(ENUM_UI_COMMAND_ISSL),
    singleCommand(ENUM_UI_COMMAND_OPSS),          {ENUM_UI_COMMAND_OVTM, ENUM_UI_COMMAND_OPVI},
    {ENUM_UI_COMMAND_ITMP, ENUM_UI_COMMAND_IKCF}, {ENUM_UI_COMMAND_UPAI, ENUM_UI_COMMAND_UPSP},
    {ENUM_UI_COMMAND_PCSP, ENUM_UI_COMMAND_PCCI}, singleCommand(ENUM_UI_COMMAND_UCPD)};
// The launch screen's commands (ENUM_UI_COMMAND_LS17 is not among them).
constexpr Command_range kLaunchCommands[] = {singleCommand(ENUM_UI_COMMAND_ISSL),
                                             {ENUM_UI_COMMAND_LSNS, ENUM_UI_COMMAND_LS16},
                                             {ENUM_UI_COMMAND_LSR0, ENUM_UI_COMMAND_LSVM},
                                             singleCommand(ENUM_UI_COMMAND_UCPD)};
constexpr Command_range kRecordCommands[] = {
    singleCommand(ENUM_UI_COMMAND_ESCAPE_KEY),    singleCommand(ENUM_UI_COMMAND_PLSP),
    singleCommand(ENUM_UI_COMMAND_STOP),          {ENUM_UI_COMMAND_TRNX, ENUM_UI_COMMAND_TRRS},
    singleCommand(ENUM_UI_COMMAND_STPC),          singleCommand(ENUM_UI_COMMAND_OPVI),
    singleCommand(ENUM_UI_COMMAND_UIFC),          singleCommand(ENUM_UI_COMMAND_UFAP),
    {ENUM_UI_COMMAND_UIPK, ENUM_UI_COMMAND_UIPR}, {ENUM_UI_COMMAND_UIDC, ENUM_UI_COMMAND_UIDR},
    {ENUM_UI_COMMAND_TGMX, ENUM_UI_COMMAND_TGVD}, singleCommand(ENUM_UI_COMMAND_UCPD)};
constexpr Command_range kPlayingCommands[] = {
    singleCommand(ENUM_UI_COMMAND_ESCAPE_KEY),    {ENUM_UI_COMMAND_STRT, ENUM_UI_COMMAND_PLSP},
    {ENUM_UI_COMMAND_STPP, ENUM_UI_COMMAND_PLRW}, singleCommand(ENUM_UI_COMMAND_PLVM),
    {ENUM_UI_COMMAND_TRNX, ENUM_UI_COMMAND_JSTP}, {ENUM_UI_COMMAND_JPBK, ENUM_UI_COMMAND_TNXP},
    singleCommand(ENUM_UI_COMMAND_STPC),          {ENUM_UI_COMMAND_ENPF, ENUM_UI_COMMAND_ISSL},
    singleCommand(ENUM_UI_COMMAND_CTRH),          singleCommand(ENUM_UI_COMMAND_OPRH),
    singleCommand(ENUM_UI_COMMAND_OPGD),          singleCommand(ENUM_UI_COMMAND_OPVI),
    {ENUM_UI_COMMAND_TGFB, ENUM_UI_COMMAND_UIFC}, singleCommand(ENUM_UI_COMMAND_UFAP),
    {ENUM_UI_COMMAND_UIPK, ENUM_UI_COMMAND_UIPR}, {ENUM_UI_COMMAND_UIDC, ENUM_UI_COMMAND_UIDR},
    singleCommand(ENUM_UI_COMMAND_UITC),          {ENUM_UI_COMMAND_TGMX, ENUM_UI_COMMAND_TGVD},
    {ENUM_UI_COMMAND_UMVC, ENUM_UI_COMMAND_UMOT}, singleCommand(ENUM_UI_COMMAND_SLCL),
    singleCommand(ENUM_UI_COMMAND_RUED),          singleCommand(ENUM_UI_COMMAND_UCPD)};
// Disabled while the transport is driven from outside.
constexpr Command_range kHostTransportCommands[] = {singleCommand(ENUM_UI_COMMAND_TREN),
                                                    singleCommand(ENUM_UI_COMMAND_PLVM),
                                                    {ENUM_UI_COMMAND_TRNX, ENUM_UI_COMMAND_JRNX},
                                                    {ENUM_UI_COMMAND_JMBK, ENUM_UI_COMMAND_TNXP},
                                                    {ENUM_UI_COMMAND_ENPF, ENUM_UI_COMMAND_TGPF}};
// Trigger, vamp, jump and palette-click commands.
constexpr Command_range kNoViewRefreshCommands[] = {
    {ENUM_UI_COMMAND_TRNX, ENUM_UI_COMMAND_TRS0}, {ENUM_UI_COMMAND_NGFS, ENUM_UI_COMMAND_JRNX},
    {ENUM_UI_COMMAND_JMBK, ENUM_UI_COMMAND_TNXP}, singleCommand(ENUM_UI_COMMAND_UIFC),
    {ENUM_UI_COMMAND_UIPK, ENUM_UI_COMMAND_UIPR}, {ENUM_UI_COMMAND_UIDC, ENUM_UI_COMMAND_UIDR}};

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
    m_pointer.clearCursorInvalidStaffs();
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
    return uiModeIn(m_uimode, {kModeMeasureRest, kModeRest}) || (m_uimode == kModeNote && m_keys.shift());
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
