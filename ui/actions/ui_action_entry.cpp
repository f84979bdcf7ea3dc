// Entry tools and their palette twins: the values the next click places,
// the values placed at once through the mode dispatcher, the opening tempo,
// time and key signatures, palette values applied to the selection and the
// entry voices.
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_routines.h"

#include "score/model/score_model.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <iterator>

namespace {

constexpr char kCatalogue[] = "ui_actions";

constexpr std::uint32_t kGraceDivisors[] = {4, 8, 16, 32};

struct Tuplet_value {
    std::uint32_t m_fits;
    std::uint32_t m_into;
};
// 443-450.
constexpr Tuplet_value kTuplets[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {8, 6}, {9, 8}};

// "Flow direction" codes of the palette's 972-974, 976, 977, 979-983 (no
// "Da capo", no "Dal segno").
constexpr std::int32_t kPaletteFlowCodes[] = {1, 2, 3, 0, 5, 6, 0, 8, 9, 10, 11, 12};

// "Dynamic" codes of 516-527 and 1113-1124.
constexpr std::int32_t kDynamics[] = {7, 6, 5, 4, 3, 2, 8, 9, 10, 11, 12, 13};

// "Ornament accidental" codes of 555-558 and 1138-1141.
constexpr std::int32_t kTrillAccidentals[] = {1, 2, 4, 3};

// "Jazz bend type" codes of 725-730.
constexpr std::int32_t kJazzTechniques[] = {3, 4, 2, 7, 6, 5};

// Bend shapes of 747-752 (and 1319-1324); 757-763 (and 1330-1336) are 6-12.
constexpr std::int32_t kBendShapes[] = {0, 3, 1, 2, 4, 5};

struct Tempo_word {
    double m_bpm;
    const char16_t* m_text;
};
// 332-343; the tempo tools 379-388 take the words from Lento on.
constexpr Tempo_word kTempoWords[] = {
    {90, u""},         {0, u""},          {48, u"Lento"},     {48, u"Grave"},
    {56, u"Adagio"},   {66, u"Andante"},  {100, u"Moderato"}, {108, u"Allegro Moderato"},
    {120, u"Allegro"}, {144, u"Animato"}, {160, u"Vivace"},   {184, u"Presto"},
};

struct Meter_value {
    const char16_t* m_counts;
    const char16_t* m_divisors;
    bool m_as_common;
};
// 344-353.
constexpr Meter_value kOpeningMeters[] = {
    {u"0", u"0", false}, {u"4", u"4", true},  {u"2", u"2", true},  {u"4", u"4", false}, {u"3", u"4", false},
    {u"2", u"4", false}, {u"6", u"4", false}, {u"3", u"8", false}, {u"6", u"8", false}, {u"12", u"8", false},
};

// "Tonic" codes of 354-375.
constexpr std::int32_t kOpeningTonics[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 1};

struct Adjust_value {
    const char16_t* m_text;
    double m_amount;
    bool m_end;
};
// 764-772: pitch steps, volume steps, tempo factors.
constexpr Adjust_value kAdjustments[] = {
    {u"transpose up", 1, false}, {u"transpose down", -1, false}, {u"end transpose", 0, true},
    {u"louder", 3, false},       {u"softer", -3, false},         {u"default vol", 0, true},
    {u"faster", 1.1, false},     {u"slower", 0.9, false},        {u"notated tempo", 1, true},
};

bool in(std::uint32_t action, std::uint32_t first, std::uint32_t last)
{
    return action >= first && action <= last;
}

void setHairpin(UI_state& state, std::uint32_t index)
{
    state.m_hairpin_dir = index % 2 == 0 ? 1 : 2;
    state.m_hairpin_as_text = index >= 2;
}

void setTremolo(UI_state& state, std::uint32_t index)
{
    state.m_tremolo_type = index < 3 ? 2 : 3;
    state.m_tremolo_number = static_cast<std::uint8_t>(index % 3 + 1);
    state.setUIMode(kModeTremolo);
}

void setTempoTool(UI_state& state, const Tempo_word& word)
{
    state.m_tempo_bpm = word.m_bpm;
    state.m_tempo_text = word.m_text;
    state.m_tempo_beat_count = 1;
    state.m_tempo_beat_divis = 4;
    state.m_tempo_show_mm = true;
    state.setUIMode(kModeTempo);
}

// The modes the tools choose without a value.
std::uint32_t plainToolMode(std::uint32_t action)
{
    switch (action) {
    case 305:
        return kModeGesture;
    case 307:
        return kModeTieTool;
    case 308:
        return kModeEnharmonicTool;
    case 311:
        return kModeDoubleBar;
    case 312:
        return kModeFinalBar;
    case 330:
        return kModeDrumLibrary;
    case 331:
        return kModeTabTuning;
    case 460:
        return kModeBeamTool;
    case 482:
        return kModeChordSymbolTypeIn;
    case 483:
        return kModeChordSymbol;
    case 484:
        return kModeChordDiagram;
    case 495:
        return kModeTextBox;
    case 496:
        return kModeRehearsal;
    case 497:
        return kModeUseRules;
    case 498:
        return kModeSlurFirst;
    case 513:
        return kModeHarpTuning;
    case 563:
        return kModePresetExpression;
    default:
        return 0;
    }
}

// A C major chord on the open strings of a standard guitar, lowest string
// first, for the typed chord diagram.
void startChordDiagramEntry(UI_state& state)
{
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    TChord_diagram chord;
    chord.m_root = 2;
    chord.m_flavor = kChordFlavorMaj;
    for (std::uint32_t string = tuning.stringCount(); string >= 1; --string) {
        TChord_diagram_string entry;
        entry.m_tabstring = static_cast<std::uint8_t>(string);
        entry.m_pitch = tuning.tabPitch(static_cast<std::int32_t>(string)).toCode();
        entry.m_fingering = kChordFingerOpen;
        chord.m_diagram_strings.push_back(entry);
    }
    state.m_entry_chord = chord;
    state.setUIMode(kModeChordDiagramTypeIn);
}

// Stores the value of a preset expression and enters 'expr'; false when
// the expression list has none for the number.
bool setExpressionOf(UI_state& state, std::uint32_t action)
{
    Score_expression_def definition;
    if (!findExpressionDefByCommand(static_cast<std::int32_t>(action), definition))
        return false;
    return state.setExpressionEntry(static_cast<std::uint32_t>(definition.m_ident_num));
}

// The value of a palette number that places at once; false when the
// number sets nothing (no such expression).
bool setPaletteValue(UI_state& state, std::uint32_t action)
{
    if (in(action, 564, 724) || in(action, 1146, 1296))
        return setExpressionOf(state, action);
    if (action == 966) {
        state.m_num_barlines_to_insert = 1;
        state.setUIMode(kModeBarline);
    } else if (action == 967) {
        state.setUIMode(kModeDoubleBar);
    } else if (action == 968) {
        state.setUIMode(kModeFinalBar);
    } else if (in(action, 969, 971)) {
        state.setRepeatEntry(static_cast<std::int32_t>(action - 967));
    } else if (in(action, 972, 983)) {
        state.setFlowEntry(kPaletteFlowCodes[action - 972]);
    } else if (in(action, 984, 985)) {
        state.setMeasureRepeatEntry(static_cast<std::int32_t>(action - 982));
    } else if (in(action, 987, 988)) {
        state.m_tempochg_type = static_cast<std::int32_t>(action - 985);
        state.setUIMode(kModeTempoChange);
    } else if (in(action, 1048, 1050)) {
        state.setArpeggioEntry(static_cast<std::int32_t>(action - 1046));
    } else if (in(action, 1051, 1056)) {
        setTremolo(state, action - 1051);
    } else if (in(action, 1069, 1079)) {
        state.setClefEntry(static_cast<std::int32_t>(action - 1068));
    } else if (in(action, 1111, 1112)) {
        state.m_gliss_type = static_cast<std::int32_t>(action - 1109);
        state.setUIMode(kModeGlissando);
    } else if (in(action, 1113, 1124)) {
        state.setDynamicEntry(kDynamics[action - 1113]);
    } else if (in(action, 1142, 1145)) {
        state.setPauseEntry(static_cast<std::int32_t>(action - 1140));
    } else if (in(action, 1303, 1304)) {
        state.setSlideEntry(static_cast<std::int32_t>(action - 1302));
    } else if (in(action, 1319, 1324)) {
        state.setBendEntry(kBendShapes[action - 1319]);
    } else if (in(action, 1330, 1336)) {
        state.setBendEntry(static_cast<std::int32_t>(action - 1324));
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool actEntryTool(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::uint32_t action = call.m_action;
    if (const std::uint32_t mode = plainToolMode(action); mode != 0) {
        state.setUIMode(mode);
    } else if (action == 306) {
        state.setTypedExpressionEntry();
    } else if (action == 310) {
        state.m_num_barlines_to_insert = 1;
        state.setUIMode(kModeBarline);
    } else if (in(action, 313, 314)) {
        state.setRepeatEntry(static_cast<std::int32_t>(action - 311));
    } else if (action == 315) {
        state.setEndingEntry(4);
    } else if (in(action, 316, 327)) {
        state.setFlowEntry(static_cast<std::int32_t>(action - 315));
    } else if (in(action, 328, 329)) {
        state.setMeasureRepeatEntry(static_cast<std::int32_t>(action - 326));
    } else if (action == 376) {
        setTempoTool(state, kTempoWords[0]);
    } else if (in(action, 377, 378)) {
        state.m_tempochg_type = static_cast<std::int32_t>(action - 375);
        state.setUIMode(kModeTempoChange);
    } else if (in(action, 379, 388)) {
        setTempoTool(state, kTempoWords[action - 377]);
    } else if (in(action, 389, 410)) {
        const UI_accidental_value& value = kActionAccidentals[(action - 389) % 11];
        state.enterAccidentalMode(value.m_alteration, value.m_quarter, action <= 399, value.m_force_natural);
    } else if (action == 411) {
        state.enterAccidentalMode(0, 0, false, false);
    } else if (in(action, 412, 420)) {
        state.setEntryDuration(kActionValueCounts[action - 412], kActionValueDivisors[action - 412], true);
    } else if (action == 421) {
        state.setMeasureRestEntry();
    } else if (in(action, 422, 430)) {
        const Score_dur value(kActionValueCounts[action - 422], kActionValueDivisors[action - 422]);
        state.setRestDuration(value.m_count, value.m_divis);
        if (state.isStepMode() && state.m_midi_input != nullptr && call.m_layout != nullptr)
            state.m_midi_input->stepRest(call.m_document, *call.m_layout, state, value);
    } else if (in(action, 431, 434)) {
        state.setGraceDuration(kGraceDivisors[action - 431]);
    } else if (action == 435) {
        state.nextGraceDuration();
    } else if (in(action, 436, 440)) {
        state.setEntryDots(static_cast<std::int32_t>(action - 436), true);
    } else if (action == 441) {
        state.toggleNoteRest();
    } else if (action == 442) {
        state.setTuplet(0, 0, 3, false);
    } else if (action == 444 && state.hasRangeSelection()) {
        return call.m_layout != nullptr && autoTupulate(call.m_document, *call.m_layout, state);
    } else if (in(action, 443, 450)) {
        state.toggleTuplet(kTuplets[action - 443].m_fits, kTuplets[action - 443].m_into);
    } else if (in(action, 451, 453)) {
        state.setArpeggioEntry(static_cast<std::int32_t>(action - 449));
    } else if (in(action, 454, 459)) {
        setTremolo(state, action - 454);
    } else if (in(action, 461, 466)) {
        state.setNoteSymbol(static_cast<std::uint8_t>(action - 461));
    } else if (in(action, 467, 468)) {
        state.setRhythmSlash(action == 467);
    } else if (action == 469) {
        state.toggleGhostEntry();
    } else if (action == 470) {
        state.setGhostEntry(true);
    } else if (in(action, 471, 481)) {
        state.setClefEntry(static_cast<std::int32_t>(action - 470));
    } else if (action == 485) {
        startChordDiagramEntry(state);
    } else if (in(action, 486, 494)) {
        state.setLyricVerse(action - 485);
    } else if (in(action, 499, 502)) {
        setHairpin(state, action - 499);
        state.setUIMode(kModeHairpinFirst);
    } else if (in(action, 503, 506)) {
        state.m_octave_type = static_cast<std::int32_t>(action - 501);
        state.setUIMode(kModeOctaveFirst);
    } else if (in(action, 507, 512)) {
        static constexpr std::int32_t kSwing[] = {2, 3, 1};
        state.setSwingEntry(kSwing[(action - 507) % 3], action >= 510);
    } else if (in(action, 514, 515)) {
        state.m_gliss_type = static_cast<std::int32_t>(action - 512);
        state.setUIMode(kModeGlissandoFirst);
    } else if (in(action, 516, 527)) {
        state.setDynamicEntry(kDynamics[action - 516]);
    } else if (in(action, 528, 553)) {
        state.enterArticulationMode(static_cast<std::int32_t>((action - 528) % 13 + 2), action <= 540);
    } else if (action == 554) {
        state.enterArticulationMode(1, false);
    } else if (in(action, 555, 558)) {
        state.m_trill_accidental = kTrillAccidentals[action - 555];
        state.setUIMode(kModeTrillFirst);
    } else if (in(action, 559, 562)) {
        state.setPauseEntry(static_cast<std::int32_t>(action - 557));
    } else if (in(action, 725, 730)) {
        state.setJazzBendEntry(kJazzTechniques[action - 725]);
    } else if (in(action, 731, 732)) {
        state.setSlideEntry(static_cast<std::int32_t>(action - 730));
    } else if (in(action, 733, 736)) {
        state.m_entry_guitartechnique = static_cast<std::int32_t>(action - 731);
        state.setUIMode(kModeGuitarTechniqueFirst);
    } else if (in(action, 737, 746)) {
        state.typeTabNumber(static_cast<std::int32_t>(action - 737));
    } else if (in(action, 747, 752)) {
        state.setBendEntry(kBendShapes[action - 747]);
    } else if (in(action, 757, 763)) {
        state.setBendEntry(static_cast<std::int32_t>(action - 751));
    } else if (in(action, 764, 772)) {
        const Adjust_value& value = kAdjustments[action - 764];
        const ustring text = translate(value.m_text, kCatalogue);
        if (action <= 766)
            state.setPitchAdjustEntry(text, static_cast<std::int8_t>(value.m_amount), value.m_end);
        else if (action <= 769)
            state.setVolumeAdjustEntry(text, static_cast<float>(value.m_amount), value.m_end);
        else
            state.setTempoAdjustEntry(text, value.m_amount, value.m_end);
    }
    return false;
}

bool actPlaceAtOnce(UI_action_call& call)
{
    if (!setPaletteValue(call.m_state, call.m_action) || call.m_layout == nullptr)
        return false;
    return insertWithCurrentMode(call.m_document, *call.m_layout, call.m_state);
}

bool actOpeningTempo(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const Tempo_word& word = kTempoWords[call.m_action - 332];
    state.m_tempo_bpm = word.m_bpm;
    state.m_tempo_text = word.m_text;
    const UI_placement_routine routine = openingRoutines().m_tempo;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, state);
}

bool actOpeningTimeSignature(UI_action_call& call)
{
    const Meter_value& meter = kOpeningMeters[call.m_action - 344];
    if (!call.m_state.setMeterEntry(meter.m_counts, meter.m_divisors, u"", meter.m_as_common, false))
        return false;
    const UI_placement_routine routine = openingRoutines().m_time_signature;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, call.m_state);
}

bool actOpeningKeySignature(UI_action_call& call)
{
    UI_state& state = call.m_state;
    state.m_key_tonic = kOpeningTonics[call.m_action - 354];
    state.m_key_mode = 1;
    state.m_key_all_staffs = true;
    state.m_key_concert = true;
    state.m_key_show_cautionary_naturals = false;
    const UI_placement_routine routine = openingRoutines().m_key_signature;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, state);
}

bool actEntryVoices(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    call.m_state.setEntryVoices(call.m_document, *call.m_layout, static_cast<std::int32_t>(call.m_action));
    return false;
}

bool actGraceValue(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (call.m_action == 1033) {
        state.nextGraceDuration();
        return false;
    }
    const std::uint32_t divisor = kGraceDivisors[call.m_action - 1029];
    if (call.m_action == 1029 && state.isGraceMode() && state.m_entry_duration.m_count == 1 &&
        state.m_entry_duration.m_divis == 4)
        return false;
    state.setGraceDuration(divisor);
    return false;
}

bool actPaletteDots(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::int32_t value = static_cast<std::int32_t>(call.m_action - 1034);
    state.m_entry_dots = value == 0 || state.m_entry_dots == value ? 0 : value;
    state.m_cursor_changed = true;
    if (call.m_layout == nullptr || !(state.isSelectMode() || state.singleSelectionKind()))
        return false;
    return applyEntryDuration(call.m_document, *call.m_layout, state);
}

bool actPaletteTuplet(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (state.hasRangeSelection())
        return call.m_layout != nullptr && autoTupulate(call.m_document, *call.m_layout, state);
    state.toggleTuplet(3, 2);
    return false;
}

bool actPaletteNotehead(UI_action_call& call)
{
    UI_state& state = call.m_state;
    state.m_entry_note_symbol = static_cast<std::uint8_t>(call.m_action - 1059);
    state.m_entry_is_rhythm_slash = false;
    state.m_cursor_changed = true;
    if (call.m_layout == nullptr || !(state.singleSelectionKind() || state.hasRangeSelection()))
        return false;
    return setNoteSymbolOfSelection(call.m_document, *call.m_layout, state);
}

bool actPaletteGhost(UI_action_call& call)
{
    UI_state& state = call.m_state;
    state.m_ghost_note_entry = !state.m_ghost_note_entry;
    state.m_cursor_changed = true;
    if (call.m_layout == nullptr || !(state.singleSelectionKind() || state.hasRangeSelection()))
        return false;
    return toggleGhostNotes(call.m_document, *call.m_layout, state);
}

bool actMeasureRestAtOnce(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::int32_t dots = state.m_entry_dots;
    state.setMeasureRestEntry();
    state.m_entry_dots = dots;
    if (call.m_layout == nullptr)
        return false;
    if (state.contextHasNotes(call.m_document)) {
        state.setUIMode(kModeRest);
        return insertWithCurrentMode(call.m_document, *call.m_layout, state);
    }
    const std::uint32_t mode = state.m_uimode;
    state.clearSelection();
    if (state.m_midi_input != nullptr) {
        state.m_midi_input->setStepPosition(call.m_document, state.m_sel_part_id, state.m_entry_voices,
                                            state.m_sel_staff_num, state.m_play_pos);
        state.m_midi_input->stepRest(call.m_document, *call.m_layout, state, state.m_entry_duration);
    }
    state.setUIMode(mode);
    return false;
}
