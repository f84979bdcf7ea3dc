#pragma once
// The action table: every "UI command" number (1..1349) with its name, the
// handler that performs it and how its result reaches the window. Numbers
// and names are fixed by the stored codes; the table is ordinary source,
// corrected by hand. Values and pure functions; any thread.

#include <cstddef>
#include <cstdint>

// The routine behind a number; several numbers share one and get the number
// as an argument. `none` has no routine; `window` is performed by the score
// window before the dispatcher is reached.
enum class UI_action_handler : std::uint8_t {
    none,
    window,
    insert,
    insertAudition,
    escape,
    selectNeighbourNote,
    moveCursor,
    selectChordPitch,
    toggleRangeAndObjects,
    selectCurrentMeasure,
    extendRange,
    bumpSelection,
    toggleCrossStaff,
    moveEntryCursor,
    movePlayPosition,
    selectByContext,
    lineOverSelection,
    clearKinds,
    clearRecordedTempo,
    changeDynamics,
    deleteSelection,
    cutSelection,
    copySelection,
    paste,
    pasteInsert,
    selectVoice,
    pasteIntoVoice,
    pasteLyrics,
    selectPacketType,
    duplicateSelection,
    alignChordSymbols,
    entryVoices,
    switchVoices,
    displayToggle,
    hideRestingStavesOfSelection,
    showChosenRestingStaves,
    hideRestingStaves,
    showRestingStaves,
    autoTupulate,
    resetTabStrings,
    makeStaffGroup,
    nextNoteSymbol,
    removeArticulation,
    addArticulation,
    toggleGhostNotes,
    addSlash,
    stemDirection,
    articulationSide,
    durationOfSelection,
    addIntervalNote,
    measureSetting,
    removeStaffSpacing,
    removeSystemSpacing,
    resetHandle,
    measureNumbering,
    transport,
    interfaceCommand,
    positionRehearsal,
    positionMeasure,
    positionFrames,
    audition,
    stepEntry,
    muteSolo,
    notationPlusSequence,
    handwriting,
    dockedPanel,
    instrumentClick,
    instrumentInsert,
    timelineClick,
    respellEnharmonic,
    entryTool,
    openingTempo,
    openingTimeSignature,
    openingKeySignature,
    placeAtOnce,
    editChordSymbol,
    applyEntryChord,
    leaveTool,
    fillWithRests,
    convertToNotation,
    sequenceCommand,
    tiesAtOnce,
    chooseAccidental,
    chooseNoteValue,
    measureRestAtOnce,
    chooseRestValue,
    graceValue,
    paletteDots,
    paletteTuplet,
    beamAtOnce,
    paletteNotehead,
    paletteGhost,
    paletteRhythmSlash,
    paletteArticulation,
    trillOverSelection,
    stepEntryLetter,
    stepEntryBump,
    count
};

// What the dispatcher answers for a number:
// - dropped: false, also where the routine changed the score;
// - routine: the result of the edit command or routine it runs;
// - conditional: the routine's result on the path the row names (a range
//   selected, step entry, placed at once), else false;
// - alwaysTrue: true although only the editing state changes.
enum class UI_action_result : std::uint8_t { dropped, routine, conditional, alwaysTrue };

struct UI_action_row {
    std::uint16_t m_number = 0;
    const char16_t* m_name = nullptr;
    UI_action_handler m_handler = UI_action_handler::none;
    UI_action_result m_result = UI_action_result::dropped;
};

inline constexpr std::uint32_t kActionCount = 1349;
// The numbers the dispatcher handles; the rest answer false.
inline constexpr std::uint32_t kFirstDispatchedAction = 3;
inline constexpr std::uint32_t kLastDispatchedAction = 1336;

// The row of a number; null outside 1..1349.
const UI_action_row* actionRow(std::uint32_t number);

// What a menu command sends: the action, or while playing (step entry) the
// second action when the entry has one.
struct UI_menu_action {
    std::uint32_t m_menu_id = 0;
    std::uint32_t m_action = 0;
    std::uint32_t m_action_playing = 0;
    std::uint32_t m_action_step = 0;
};

// The action a menu command of the score window sends; 0 for a menu id that
// sends none (the window handles it itself).
std::uint32_t actionForMenuCommand(std::uint32_t menu_id, bool playing, bool step_mode);
// The whole map in menu-id order, for the window's command map.
const UI_menu_action* menuActions(std::size_t& count);
