// The mode dispatcher and the placement routines registered per mode.
#include "ui/actions/ui_action_modes.h"

#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_bend.h"
#include "ui/actions/ui_action_gliss.h"
#include "ui/actions/ui_action_pointer_marks.h"
#include "ui/actions/ui_action_slides.h"
#include "ui/actions/ui_action_stretch.h"
#include "ui/actions/ui_action_tremolo.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The modes that place an item; 'endg' and 'rpet', and 'grac', 'note',
// 'rest' and 'tabn', share their routines but register each mode.
constexpr std::array kPlacementModes = {
    uiModeCode("accd"), uiModeCode("adjp"), uiModeCode("adjt"), uiModeCode("adjv"), uiModeCode("arpg"),
    uiModeCode("arti"), uiModeCode("atau"), uiModeCode("barl"), uiModeCode("beam"), uiModeCode("bend"),
    uiModeCode("cdia"), uiModeCode("cdty"), uiModeCode("chty"), uiModeCode("clef"), uiModeCode("csym"),
    uiModeCode("dbar"), uiModeCode("drli"), uiModeCode("dyna"), uiModeCode("endg"), uiModeCode("rpet"),
    uiModeCode("enhm"), uiModeCode("expr"), uiModeCode("exss"), uiModeCode("fbar"), uiModeCode("flow"),
    uiModeCode("glis"), uiModeCode("gls1"), uiModeCode("gls2"), uiModeCode("grac"), uiModeCode("note"),
    uiModeCode("rest"), uiModeCode("tabn"), uiModeCode("gtc1"), uiModeCode("gtc2"), uiModeCode("gtte"),
    uiModeCode("harp"), uiModeCode("hpn1"), uiModeCode("hpn2"), uiModeCode("jzbd"), uiModeCode("ksig"),
    uiModeCode("lyrc"), uiModeCode("mrep"), uiModeCode("mrst"), uiModeCode("oct1"), uiModeCode("oct2"),
    uiModeCode("paus"), uiModeCode("prsx"), uiModeCode("rehs"), uiModeCode("rtac"), uiModeCode("slid"),
    uiModeCode("slr1"), uiModeCode("slr2"), uiModeCode("swng"), uiModeCode("text"), uiModeCode("ties"),
    uiModeCode("tmpo"), uiModeCode("trem"), uiModeCode("trl1"), uiModeCode("trl2"), uiModeCode("tsig"),
    uiModeCode("uins"), uiModeCode("urul"),
};

// Parallel to kPlacementModes.
std::array<UI_placement_routine, kPlacementModes.size()> g_routines{};
UI_opening_routines g_opening;

std::ptrdiff_t modeIndex(std::uint32_t mode)
{
    const auto* found = std::find(kPlacementModes.begin(), kPlacementModes.end(), mode);
    return found == kPlacementModes.end() ? -1 : std::distance(kPlacementModes.begin(), found);
}

// The placement routines of this library register on first use.
void registerDefaultsOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerPlacementActions();
    registerActionPlacements();
}

}  // namespace

bool isPlacementMode(std::uint32_t mode)
{
    return modeIndex(mode) >= 0;
}

bool registerPlacementRoutine(std::uint32_t mode, UI_placement_routine routine)
{
    registerDefaultsOnce();
    const std::ptrdiff_t index = modeIndex(mode);
    if (index < 0)
        return false;
    g_routines[static_cast<std::size_t>(index)] = routine;
    return true;
}

UI_placement_routine placementRoutine(std::uint32_t mode)
{
    registerDefaultsOnce();
    const std::ptrdiff_t index = modeIndex(mode);
    return index < 0 ? nullptr : g_routines[static_cast<std::size_t>(index)];
}

void registerActionPlacements()
{
    registerStretchPlacements();
    registerTremoloPlacement();
    registerBendPlacement();
    registerGlissandoPlacements();
    registerSlidePlacements();
    registerPointerMarkPlacements();
}

void registerOpeningRoutines(const UI_opening_routines& routines)
{
    registerDefaultsOnce();
    g_opening = routines;
}

const UI_opening_routines& openingRoutines()
{
    registerDefaultsOnce();
    return g_opening;
}

bool insertWithCurrentMode(Score_model& document, Score_layout& layout, UI_state& state)
{
    state.clearSelection();
    state.setEntryInplace(false, document);
    state.m_entry_range = Score_selection{};
    state.m_entry_lyric_range = Score_selection{};
    state.m_entry_tab_time = 0.0;
    if (!isPlacementAllowed(state, layout))
        return false;
    const UI_placement_routine routine = placementRoutine(state.m_uimode);
    return routine != nullptr && routine(document, layout, state);
}
