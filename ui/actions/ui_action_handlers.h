#pragma once
// The routines behind the action table's handlers, one family per file,
// for the dispatcher only. Each takes the call and answers its routine's
// result; the dispatcher applies the table's result rule afterwards.
// Window thread only.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_panel_set;
class UI_state;

struct UI_action_call {
    Score_model& m_document;
    Score_layout* m_layout;
    UI_state& m_state;
    UI_panel_set* m_panels;
    std::uint32_t m_action;
};

using UI_action_routine = bool (*)(UI_action_call& call);

// An action run inside another: the dispatcher's checks and result rule,
// its changes left recorded for the outer action to take.
bool runAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
               std::uint32_t action);

// Edit-command kinds more than one family builds.

// Note and rest values 2/1 .. 1/128 as (count, divis), in action order.
inline constexpr std::uint32_t kActionValueCounts[] = {2, 1, 1, 1, 1, 1, 1, 1, 1};
inline constexpr std::uint32_t kActionValueDivisors[] = {1, 1, 2, 4, 8, 16, 32, 64, 128};

struct UI_accidental_value {
    std::int8_t m_alteration;
    std::int8_t m_quarter;
    bool m_force_natural;
};
// The accidental tools 389-399 (400-410) and the palette's 999-1009: the
// natural rows force the natural.
inline constexpr UI_accidental_value kActionAccidentals[] = {
    {0, 0, true},  {-1, 0, false}, {-2, 0, false},  {1, 0, false}, {2, 0, false},  {0, 1, true},
    {0, -1, true}, {-1, 1, false}, {-1, -1, false}, {1, 1, false}, {1, -1, false},
};

// ui_actions.cpp: the mode dispatcher's action and the edit commands the
// dispatcher builds itself.
bool actInsert(UI_action_call& call);
bool actEditCommand(UI_action_call& call);
bool actNextNoteSymbol(UI_action_call& call);
bool actAddSlash(UI_action_call& call);
bool actPaletteRhythmSlash(UI_action_call& call);

// ui_action_entry.cpp: entry tools, values placed at once, palette values
// applied to the selection, entry voices.
bool actEntryTool(UI_action_call& call);
bool actOpeningTempo(UI_action_call& call);
bool actOpeningTimeSignature(UI_action_call& call);
bool actOpeningKeySignature(UI_action_call& call);
bool actPlaceAtOnce(UI_action_call& call);
bool actEntryVoices(UI_action_call& call);
bool actGraceValue(UI_action_call& call);
bool actPaletteDots(UI_action_call& call);
bool actPaletteTuplet(UI_action_call& call);
bool actPaletteNotehead(UI_action_call& call);
bool actPaletteGhost(UI_action_call& call);
bool actMeasureRestAtOnce(UI_action_call& call);

// ui_action_edit.cpp: the edit-command actions.
bool actBumpSelection(UI_action_call& call);
bool actToggleCrossStaff(UI_action_call& call);
bool actAutoTupulate(UI_action_call& call);
bool actAddArticulation(UI_action_call& call);
bool actToggleGhostNotes(UI_action_call& call);
bool actStemDirection(UI_action_call& call);
bool actArticulationSide(UI_action_call& call);
bool actDurationOfSelection(UI_action_call& call);
bool actAddIntervalNote(UI_action_call& call);
bool actRespellEnharmonic(UI_action_call& call);
bool actPaletteArticulation(UI_action_call& call);
// ui_action_swap_voices.cpp
bool actSwitchVoices(UI_action_call& call);

// ui_action_stretch.cpp: lines laid over the selection (slurs, trills,
// guitar techniques, hairpins, octave lines); the palette trills at the
// pointer.
bool actLineOverSelection(UI_action_call& call);
bool actTrillAtPointer(UI_action_call& call);

// ui_action_pointer_marks.cpp: the tie and beam tools applied at once.
bool actTiesAtOnce(UI_action_call& call);
bool actBeamAtOnce(UI_action_call& call);

// ui_action_values.cpp: palette note, rest and accidental values, on-screen
// instrument clicks.
bool actChooseNoteValue(UI_action_call& call);
bool actChooseRestValue(UI_action_call& call);
bool actChooseAccidental(UI_action_call& call);
bool actInstrumentClick(UI_action_call& call);
// 281, 287, 297: the step-entry template written at the step position.
bool actInstrumentInsert(UI_action_call& call);

// ui_action_view.cpp: selection, play position, track, view and panel
// actions.
bool actSelectCurrentMeasure(UI_action_call& call);
bool actExtendRange(UI_action_call& call);
bool actDisplayToggle(UI_action_call& call);
bool actPositionRehearsal(UI_action_call& call);
bool actPositionMeasure(UI_action_call& call);
bool actPositionFrames(UI_action_call& call);
bool actMuteSolo(UI_action_call& call);
bool actNotationPlusSequence(UI_action_call& call);
bool actHandwriting(UI_action_call& call);
bool actDockedPanel(UI_action_call& call);

// ui_action_clip.cpp: clear, delete, cut and copy.
bool actClearKinds(UI_action_call& call);
bool actDeleteSelection(UI_action_call& call);
bool actCutSelection(UI_action_call& call);
bool actCopySelection(UI_action_call& call);

// ui_action_clip_paste.cpp: paste.
bool actPaste(UI_action_call& call);
bool actPasteIntoVoice(UI_action_call& call);

// ui_action_clip_duplicate.cpp: duplicate.
bool actDuplicateSelection(UI_action_call& call);

// ui_action_clip_select.cpp: select special.
bool actSelectVoice(UI_action_call& call);
bool actSelectPacketType(UI_action_call& call);

// ui_action_clip_lyrics.cpp: paste lyrics.
bool actPasteLyrics(UI_action_call& call);

// ui_action_clip_align.cpp: align chord symbols.
bool actAlignChordSymbols(UI_action_call& call);

// ui_action_clip_fill.cpp: fill with rests.
bool actFillWithRests(UI_action_call& call);

// ui_action_audition.cpp: insert start and insert done, the audition of the
// note at the pointer.
bool actInsertAudition(UI_action_call& call);
// The audition keys: start (234, 282) and stop (235, 283, 286, 296).
bool actAudition(UI_action_call& call);

// ui_action_escape.cpp: the escape key and the palette arrow.
bool actEscape(UI_action_call& call);
bool actLeaveTool(UI_action_call& call);

// ui_action_staves.cpp: staff groups, tablature strings, the recorded
// tempo.
bool actMakeStaffGroup(UI_action_call& call);
bool actResetTabStrings(UI_action_call& call);
bool actClearRecordedTempo(UI_action_call& call);

// ui_action_resting.cpp: resting staves hidden per system.
bool actHideRestingStavesOfSelection(UI_action_call& call);
bool actShowChosenRestingStaves(UI_action_call& call);
bool actHideRestingStaves(UI_action_call& call);
bool actShowRestingStaves(UI_action_call& call);

// ui_action_chords.cpp: chord symbol actions.
bool actEditChordSymbol(UI_action_call& call);
bool actApplyEntryChord(UI_action_call& call);

// ui_action_interface.cpp: the panels' actions.
bool actInterfaceCommand(UI_action_call& call);
// The panel actions that have their effect in this build.
bool isInterfaceActionBound(std::uint32_t action);

// ui_action_measure.cpp: the measure layout commands of the context measure
// (143-157) and the view's measure numbering (161-163).
bool actMeasureSetting(UI_action_call& call);
bool actMeasureNumbering(UI_action_call& call);
// The selection's sequence parts into notation (951).
bool actConvertToNotation(UI_action_call& call);
