// The mode dispatcher and the placement routines registered per mode.
#include "ui/actions/ui_action_modes.h"

#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_bend.h"
#include "ui/actions/ui_action_gliss.h"
#include "ui/actions/ui_action_pointer_marks.h"
#include "ui/actions/ui_action_slides.h"
#include "ui/actions/ui_action_stretch.h"
#include "ui/actions/ui_action_tremolo.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The modes that place an item; 'endg' and 'rpet', and 'grac', 'note',
// 'rest' and 'tabn', share their routines but register each mode.
constexpr std::array kPlacementModes = {
    kModeAccidental,
    kModeAdjustPitch,
    kModeAdjustTempo,
    kModeAdjustVolume,
    kModeArpeggio,
    kModeArticulation,
    kModeAudioFile,
    kModeBarline,
    kModeBeamTool,
    kModeBend,
    kModeChordDiagram,
    kModeChordDiagramTypeIn,
    kModeChordSymbolTypeIn,
    kModeClef,
    kModeChordSymbol,
    kModeDoubleBar,
    kModeDrumLibrary,
    kModeDynamic,
    kModeEnding,
    kModeRepeat,
    kModeEnharmonicTool,
    kModeExpression,
    kModeTypedExpression,
    kModeFinalBar,
    kModeFlow,
    kModeGlissando,
    kModeGlissandoFirst,
    kModeGlissandoSecond,
    kModeGrace,
    kModeNote,
    kModeRest,
    kModeTabNote,
    kModeGuitarTechniqueFirst,
    kModeGuitarTechniqueSecond,
    kModeTabTuning,
    kModeHarpTuning,
    kModeHairpinFirst,
    kModeHairpinSecond,
    kModeJazzBend,
    kModeKeySignature,
    kModeLyric,
    kModeMeasureRepeat,
    kModeMeasureRest,
    kModeOctaveFirst,
    kModeOctaveSecond,
    kModePause,
    kModePresetExpression,
    kModeRehearsal,
    kModeTempoChange,
    kModeSlide,
    kModeSlurFirst,
    kModeSlurSecond,
    kModeSwing,
    kModeTextBox,
    kModeTieTool,
    kModeTempo,
    kModeTremolo,
    kModeTrillFirst,
    kModeTrillSecond,
    kModeTimeSignature,
    kModeUseInstrument,
    kModeUseRules,
};

// Parallel to kPlacementModes.
std::array<UI_placement_routine, kPlacementModes.size()> g_routines{};
// All three members are null until registerOpeningRoutines runs, so a reader has to test a member
// before calling it.
UI_opening_routines g_opening;

// Gives the slot shared by kPlacementModes and g_routines, or -1 for a mode that places nothing.
// Callers test the sign before casting to an unsigned index.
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
    // The flag goes up before the two calls because registerPlacementRoutine comes back into this
    // function. Raised afterwards, it would let the registration start itself again without end.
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
    // The defaults go in first, so that a routine registered from outside replaces the default of
    // its mode and is not overwritten by it on a later first use.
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
    // Null has two meanings here: the mode places nothing, or its slot holds no routine.
    // insertWithCurrentMode treats both alike.
    return index < 0 ? nullptr : g_routines[static_cast<std::size_t>(index)];
}

// registerDefaultsOnce runs this too, on the first use of either table, so a direct call is not
// the sole path to these registrations.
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
    // Replaces all three routines at once; a member the caller leaves null drops the routine
    // registered before it.
    g_opening = routines;
}

// The reference is to the shared struct itself, so a later registerOpeningRoutines shows through a
// reference taken earlier.
const UI_opening_routines& openingRoutines()
{
    registerDefaultsOnce();
    return g_opening;
}

namespace {

bool aimsAtNotes(std::uint32_t mode)
{
    return uiModeIn(mode, {kModeArpeggio, kModeTremolo, kModeBeamTool, kModeGlissando, kModeGlissandoFirst,
                           kModeGlissandoSecond, kModeSlurFirst, kModeSlurSecond, kModeHairpinFirst, kModeHairpinSecond,
                           kModeOctaveFirst, kModeOctaveSecond, kModeGuitarTechniqueFirst, kModeGuitarTechniqueSecond,
                           kModeTrillFirst, kModeTrillSecond, kModeSlide, kModeBend, kModeJazzBend});
}

}  // namespace

bool insertWithCurrentMode(Score_model& document, Score_layout& layout, UI_state& state)
{
    // The clearing comes before the staff check, so a click that is then refused has still ended
    // the selection, the in-place entry and the tab digit timer. A false result therefore does not
    // mean that the editing state is unchanged.
    state.clearSelection();
    state.setEntryInplace(false, document);
    state.entry().setRange(Score_selection{});
    state.entry().setLyricRange(Score_selection{});
    state.entry().setTabTime(0.0);
    if (!isPlacementAllowed(state, layout))
        return false;
    // The tools that mark notes (and the line tools, whose ends are notes)
    // take a click anywhere on a head as a click on that note.
    TPoint_info head;
    // The mode is tested first, so the other tools skip the head lookup and keep the pointer info
    // as it was. The info has to be replaced before the routine runs, since the routine gets the
    // state and not the head found here.
    if (aimsAtNotes(state.modes().mode()) && state.pointer().hasPointerInfo() && pointInfoOverHead(layout, state, head))
        state.pointer().setPointerInfo(head);
    const UI_placement_routine routine = placementRoutine(state.modes().mode());
    return routine != nullptr && routine(document, layout, state);
}
