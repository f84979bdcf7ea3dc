// The editing mode and what goes with it: the mode predicates, the commands
// a mode allows, the presets offered and the interface preferences.
#include "ui/state/ui_modes.h"

#include "core/core_enum_codes.h"
#include "playback/dispatcher/ply_control.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_shared_interface_preferences.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

constexpr std::int32_t kUserPresetListKind = 6;
// Marker 0, count 0, divisor 1, grace 0.
constexpr Score_pos kFreshPlayPos{};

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

UI_modes::UI_modes()
{
    reset();
}

UI_modes::~UI_modes() = default;

void UI_modes::reset()
{
    m_uimode = kModeSelect;
    m_kinder = false;
    m_trigger_active = false;
    m_damper_active = false;
    m_erase_will_rewind = false;
    m_is_playing = false;
    m_is_triggering = false;
    m_is_vamping = false;
    m_is_play_waiting = false;
    m_is_play_caesura = false;
    m_count_in_measures = 0;
    m_preroll = false;
    m_preroll_click = false;
    m_play_pos = kFreshPlayPos;
    m_play_time = 0.0;
    unpackDebugOptions(m_debug, 0);
    m_screen_break = false;
    m_clear_hidden_staves = false;
    m_layout_index = 0;
    m_stempo_channel = 0;
    m_interfaces_toggled = true;
    m_is_score_empty = true;
    adoptInterfacePreferences();
}

void UI_modes::setMidiInput(std::unique_ptr<UI_midi_ctl> value)
{
    m_midi_input = std::move(value);
}

void UI_modes::resetMidiInput()
{
    m_midi_input.reset();
}

bool UI_modes::isSelectMode() const
{
    return m_uimode == kModeSelect;
}

bool UI_modes::isStepMode() const
{
    return m_uimode == kModeStep;
}

bool UI_modes::isPerformMode() const
{
    return m_uimode == kModePerform;
}

bool UI_modes::isPartsControlMode() const
{
    return m_uimode == kModePartsControl;
}

bool UI_modes::isLaunchMode() const
{
    return m_uimode == kModeLaunch;
}

bool UI_modes::isGestureMode() const
{
    return m_uimode == kModeGesture;
}

bool UI_modes::isHandwritingMode() const
{
    return m_uimode == kModeHandwriting;
}

bool UI_modes::isGraceMode() const
{
    return m_uimode == kModeGrace;
}

bool UI_modes::isTabEntryMode() const
{
    return m_uimode == kModeTabNote;
}

bool UI_modes::isTypedExpressionMode() const
{
    return m_uimode == kModeTypedExpression;
}

bool UI_modes::isRecordMode() const
{
    return m_uimode == kModeRecord;
}

bool UI_modes::isRengMode() const
{
    return m_uimode == kModeRecordEngaged;
}

bool UI_modes::isTempoDubMode() const
{
    return m_uimode == kModeTempoDub;
}

bool UI_modes::isVelocityDubMode() const
{
    return m_uimode == kModeVelocityDub;
}

bool UI_modes::isRecordInputMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, kModeRecordEngaged});
}

bool UI_modes::isRecordingMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, kModeRecordEngaged, kModeTempoDub, kModeVelocityDub});
}

bool UI_modes::isDurationEntryMode() const
{
    return uiModeIn(m_uimode, {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeTabNote});
}

bool UI_modes::isDurationCursorMode() const
{
    return uiModeIn(m_uimode, {kModeBeamTool, kModeBend, kModeGrace, kModeMeasureRest, kModeNote, kModeRest});
}

bool UI_modes::isSystemObjectMode() const
{
    return uiModeIn(m_uimode, {kModeEnding, kModeKeySignature, kModeMeasureRepeat, kModeRepeat, kModeTimeSignature});
}

bool UI_modes::isBarlineKindMode() const
{
    return uiModeIn(m_uimode, {kModeDoubleBar, kModeFinalBar, kModeRepeat});
}

bool UI_modes::isMarkingMode() const
{
    return uiModeIn(m_uimode, {kModeDynamic, kModeExpression, kModeFlow});
}

bool UI_modes::isObjectMode() const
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

bool UI_modes::showsPerformanceDisplay() const
{
    if (m_performance_display == kPerformanceDisplayInPerformMode)
        return isPerformMode();
    if (m_performance_display == kPerformanceDisplayWhilePlaying)
        return m_is_playing;
    return false;
}

bool UI_modes::isActionEnabled(std::int32_t command) const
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

bool UI_modes::actionRefreshesView(std::int32_t command)
{
    return !commandIn(kNoViewRefreshCommands, command);
}

bool UI_modes::isNoteEntryMode() const
{
    return uiModeIn(m_uimode, {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeTabNote});
}

bool UI_modes::isHairpinSecondClick() const
{
    return m_uimode == kModeHairpinSecond;
}

bool UI_modes::presetExpression(UI_preset_entry& out) const
{
    return m_preset_list.findTechnique(m_chosen_preset_group, m_chosen_preset, out);
}

ustring UI_modes::rebuildPresetList()
{
    m_preset_list.reload();
    // One lock over the whole fill: refills from two windows never overlap,
    // and a window reading the list it had keeps reading it.
    UI_instrument_list::refill(kUserPresetListKind,
                               [this](UI_instrument_list& list) { m_preset_list.fillInstrumentList(list); });
    return m_preset_list.errorReport();
}

void UI_modes::publishInterfacePreferences() const
{
    withSharedInterfacePreferences([this](UI_preferences& shared) { shared = m_ui_preferences; });
}

void UI_modes::adoptInterfacePreferences()
{
    withSharedInterfacePreferences([this](UI_preferences& shared) { m_ui_preferences = shared; });
}
