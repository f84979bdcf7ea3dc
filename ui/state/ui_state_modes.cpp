#include "ui/state/ui_state.h"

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

constexpr std::int32_t kCommandEngageTempoDub = 227;
constexpr std::int32_t kCommandDeleteLastStepEntry = 247;
constexpr std::int32_t kCommandInsertStart = 4;
constexpr std::int32_t kCommandPopupPresetExpressionMenu = 271;

constexpr std::uint32_t kModeNote = uiModeCode("note");
constexpr std::uint32_t kModeStep = uiModeCode("step");
constexpr std::uint32_t kModePartsControl = uiModeCode("pctl");
constexpr std::uint32_t kModeLaunch = uiModeCode("lnch");
constexpr std::uint32_t kModeRecord = uiModeCode("recd");
constexpr std::uint32_t kModeTempoDub = uiModeCode("tdub");
constexpr std::uint32_t kModeDrumLibrary = uiModeCode("drli");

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
    return m_uimode == uiModeCode("perf");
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
    return m_uimode == uiModeCode("gest");
}

bool UI_state::isHandwritingMode() const
{
    return m_uimode == uiModeCode("hand");
}

bool UI_state::isGraceMode() const
{
    return m_uimode == uiModeCode("grac");
}

bool UI_state::isTabEntryMode() const
{
    return m_uimode == uiModeCode("tabn");
}

bool UI_state::isTypedExpressionMode() const
{
    return m_uimode == uiModeCode("exss");
}

bool UI_state::isRecordMode() const
{
    return m_uimode == kModeRecord;
}

bool UI_state::isRengMode() const
{
    return m_uimode == uiModeCode("reng");
}

bool UI_state::isTempoDubMode() const
{
    return m_uimode == kModeTempoDub;
}

bool UI_state::isVelocityDubMode() const
{
    return m_uimode == uiModeCode("vdub");
}

bool UI_state::isRecordInputMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, uiModeCode("reng")});
}

bool UI_state::isRecordingMode() const
{
    return uiModeIn(m_uimode, {kModeRecord, uiModeCode("reng"), kModeTempoDub, uiModeCode("vdub")});
}

bool UI_state::isPitchEntryMode() const
{
    return uiModeIn(m_uimode, {uiModeCode("grac"), kModeNote, uiModeCode("tabn")});
}

bool UI_state::isDurationEntryMode() const
{
    return uiModeIn(m_uimode,
                       {uiModeCode("grac"), uiModeCode("mrst"), kModeNote, uiModeCode("rest"), uiModeCode("tabn")});
}

bool UI_state::isDurationCursorMode() const
{
    return uiModeIn(m_uimode, {uiModeCode("beam"), uiModeCode("bend"), uiModeCode("grac"), uiModeCode("mrst"),
                                  kModeNote, uiModeCode("rest")});
}

bool UI_state::isRestEntryMode() const
{
    return uiModeIn(m_uimode, {uiModeCode("mrst"), uiModeCode("rest")}) || (m_uimode == kModeNote && m_keymod_shift);
}

bool UI_state::isSystemObjectMode() const
{
    return uiModeIn(
        m_uimode, {uiModeCode("endg"), uiModeCode("ksig"), uiModeCode("mrep"), uiModeCode("rpet"), uiModeCode("tsig")});
}

bool UI_state::isBarlineKindMode() const
{
    return uiModeIn(m_uimode, {uiModeCode("dbar"), uiModeCode("fbar"), uiModeCode("rpet")});
}

bool UI_state::isBarlineEndMode() const
{
    // Repeat type 3 ends a section.
    return uiModeIn(m_uimode, {uiModeCode("dbar"), uiModeCode("fbar")}) ||
           (m_uimode == uiModeCode("rpet") && m_entry_repeat_type == 3);
}

bool UI_state::isMarkingMode() const
{
    return uiModeIn(m_uimode, {uiModeCode("dyna"), uiModeCode("expr"), uiModeCode("flow")});
}

bool UI_state::isObjectMode() const
{
    static constexpr std::uint32_t kObjectModes[] = {
        uiModeCode("note"), uiModeCode("rest"), uiModeCode("mrst"), uiModeCode("grac"), uiModeCode("tabn"),
        uiModeCode("drli"), uiModeCode("hand"), uiModeCode("gest"), uiModeCode("exss"), uiModeCode("expr"),
        uiModeCode("prsx"), uiModeCode("csym"), uiModeCode("chty"), uiModeCode("cdia"), uiModeCode("cdty"),
        uiModeCode("clef"), uiModeCode("ksig"), uiModeCode("tsig"), uiModeCode("tmpo"), uiModeCode("rtac"),
        uiModeCode("dyna"), uiModeCode("arti"), uiModeCode("accd"), uiModeCode("atau"), uiModeCode("paus"),
        uiModeCode("arpg"), uiModeCode("trem"), uiModeCode("harp"), uiModeCode("swng"), uiModeCode("barl"),
        uiModeCode("dbar"), uiModeCode("fbar"), uiModeCode("rpet"), uiModeCode("endg"), uiModeCode("flow"),
        uiModeCode("mrep"), uiModeCode("rehs"), uiModeCode("text"), uiModeCode("lyrc"), uiModeCode("ties"),
        uiModeCode("enhm"), uiModeCode("beam"), uiModeCode("bend"), uiModeCode("slid"), uiModeCode("jzbd"),
        uiModeCode("gtte"), uiModeCode("gtc1"), uiModeCode("gtc2"), uiModeCode("slr1"), uiModeCode("slr2"),
        uiModeCode("hpn1"), uiModeCode("hpn2"), uiModeCode("oct1"), uiModeCode("oct2"), uiModeCode("gls1"),
        uiModeCode("gls2"), uiModeCode("glis"), uiModeCode("trl1"), uiModeCode("trl2"), uiModeCode("uins"),
        uiModeCode("urul"), uiModeCode("adjp"), uiModeCode("adjv"), uiModeCode("adjt"),
    };
    return std::find(std::begin(kObjectModes), std::end(kObjectModes), m_uimode) != std::end(kObjectModes);
}

bool UI_state::isAllStavesMode() const
{
    if (uiModeIn(m_uimode, {uiModeCode("adjp"), uiModeCode("adjt"), uiModeCode("adjv"), uiModeCode("barl"),
                               uiModeCode("dbar"), uiModeCode("endg"), uiModeCode("fbar"), uiModeCode("flow"),
                               uiModeCode("rehs"), uiModeCode("rpet"), uiModeCode("rtac"), uiModeCode("tmpo")}))
        return true;
    if (m_uimode == uiModeCode("expr"))
        return m_entry_expression.m_metapart_entry;
    if (m_uimode == uiModeCode("exss"))
        return m_xp_expression.m_metapart_entry;
    if (m_uimode == uiModeCode("ksig"))
        return m_key_all_staffs;
    if (m_uimode == uiModeCode("swng"))
        return m_entry_swing_all;
    if (m_uimode == uiModeCode("tsig"))
        return m_meter_all_staffs;
    return false;
}

std::int32_t UI_state::clickCommand() const
{
    return m_uimode == uiModeCode("prsx") ? kCommandPopupPresetExpressionMenu : kCommandInsertStart;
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
            commandIn(kPlayingCommands, command) || (command == kCommandEngageTempoDub && m_uimode == kModeTempoDub);
        enabled = enabled && stays;
    }
    if (enabled && commandIn(kHostTransportCommands, command) && transportDrivenFromOutside())
        enabled = false;
    if (command == kCommandDeleteLastStepEntry && m_uimode != kModeStep)
        enabled = false;
    return enabled;
}

bool UI_state::actionRefreshesView(std::int32_t command)
{
    return !commandIn(kNoViewRefreshCommands, command);
}

bool UI_state::hasWideCursor() const
{
    if (m_uimode == uiModeCode("hpn2"))
        return !m_hairpin_as_text;
    return uiModeIn(m_uimode, {uiModeCode("atau"), uiModeCode("beam"), uiModeCode("bend"), uiModeCode("chty"),
                                  uiModeCode("enhm"), uiModeCode("gls1"), uiModeCode("gtc1"), uiModeCode("hpn1"),
                                  uiModeCode("lyrc"), uiModeCode("oct1"), uiModeCode("oct2"), uiModeCode("prsx"),
                                  uiModeCode("slr1"), uiModeCode("slr2"), uiModeCode("tabn"), uiModeCode("text"),
                                  uiModeCode("ties")});
}
