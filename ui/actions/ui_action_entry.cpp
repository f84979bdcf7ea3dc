// Entry tools and their palette twins: the values the next click places,
// the values placed at once through the mode dispatcher, the opening tempo,
// time and key signatures, palette values applied to the selection and the
// entry voices.
#include "core/core_enum_codes.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_routines.h"

#include "score/model/score_model.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_expression.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <iterator>

namespace {

// Stores the values that tool and palette commands stand for in the entry state. Most commands
// form contiguous blocks, and the offset from the first one gives the value through a table or an
// added base, so commands, tables and codes must keep the same order. actEntryTool prepares the
// next click, while actPlaceAtOnce stores a value and inserts it through the mode it has just set.
// The opening handlers store their values and then run a routine that may be absent. Several
// palette handlers also apply the new value to a suitable selection.
constexpr char kCatalogue[] = "ui_actions";

// Indexed by both the entry tools and their palette twins, so the two blocks must list the
// divisors in this order.
constexpr std::uint32_t kGraceDivisors[] = {4, 8, 16, 32};

// m_fits notes take the time of m_into, so {3, 2} is a triplet and {2, 3} a duplet.
struct Tuplet_value {
    std::uint32_t m_fits;
    std::uint32_t m_into;
};
// 443-450.
constexpr Tuplet_value kTuplets[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {8, 6}, {9, 8}};

// The triplet command makes a tuplet of a selected range; while notes are
// entered (step entry or a duration tool) it starts one at the caret.
bool makesTupletOfRange(const UI_state& state)
{
    // Asked by both the entry tool and the palette command, so the two triplet commands choose
    // between range and caret in the same way.
    return state.selection().hasRangeSelection() && !state.modes().isStepMode() && !state.modes().isDurationEntryMode();
}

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

// Two command blocks index the table below, the opening tempos from row 0 and the tempo tools from
// row 2, so a row put in at the front shifts both. A row with empty text carries a speed without a
// word.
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

// The numbers are kept as text because setMeterEntry takes them in that form. m_as_common is what
// separates the two 4/4 rows of the table.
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

// One amount serves three scales and is narrowed where it is used: to a signed byte for pitch, to
// a float for volume, and kept as a double for tempo. The rows with m_end set carry the neutral
// amount of their scale, 0 for pitch and volume and 1 for the tempo factor.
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

// Both ends are included. The callers subtract the first command afterwards, so the lower bound
// also keeps that unsigned offset from wrapping.
bool in(std::uint32_t action, std::uint32_t first, std::uint32_t last)
{
    return action >= first && action <= last;
}

void setHairpin(UI_state& state, std::uint32_t index)
{
    // The index packs two choices: its parity gives the direction, its upper half the text form.
    // Index 3 is direction 2 as text. The mode is left to the caller.
    state.entry().setHairpinDir(index % 2 == 0 ? 1 : 2);
    state.entry().setHairpinAsText(index >= 2);
}

void setTremolo(UI_state& state, std::uint32_t index)
{
    // Two groups of three strokes: index 4 gives type 3 with number 2. Unlike setHairpin, this
    // also sets the mode.
    state.entry().setTremoloType(index < 3 ? 2 : 3);
    state.entry().setTremoloNumber(static_cast<std::uint8_t>(index % 3 + 1));
    state.setUIMode(kModeTremolo);
}

void setTempoTool(UI_state& state, const Tempo_word& word)
{
    state.entry().setTempoBpm(word.m_bpm);
    state.entry().setTempoText(word.m_text);
    // The beat is set back to a quarter and the metronome mark switched on, so nothing from an
    // earlier tempo entry carries over into this tool.
    state.entry().setTempoBeatCount(1);
    state.entry().setTempoBeatDivis(4);
    state.entry().setTempoShowMm(true);
    state.setUIMode(kModeTempo);
}

// The modes the tools choose without a value.
std::uint32_t plainToolMode(std::uint32_t action)
{
    // Zero tells actEntryTool that the command is no plain tool and the valued tools should be
    // tried, so a mode numbered 0 could not be chosen through this switch.
    switch (action) {
    case ENUM_UI_COMMAND_CGES:
        return kModeGesture;
    case ENUM_UI_COMMAND_CTIT:
        return kModeTieTool;
    case ENUM_UI_COMMAND_CENH:
        return kModeEnharmonicTool;
    case ENUM_UI_COMMAND_CDBR:
        return kModeDoubleBar;
    case ENUM_UI_COMMAND_CFBR:
        return kModeFinalBar;
    case ENUM_UI_COMMAND_CDLE:
        return kModeDrumLibrary;
    case ENUM_UI_COMMAND_CTTN:
        return kModeTabTuning;
    case ENUM_UI_COMMAND_CBTL:
        return kModeBeamTool;
    case ENUM_UI_COMMAND_CCTI:
        return kModeChordSymbolTypeIn;
    case ENUM_UI_COMMAND_CCHO:
        return kModeChordSymbol;
    case ENUM_UI_COMMAND_CCHD:
        return kModeChordDiagram;
    case ENUM_UI_COMMAND_CTBX:
        return kModeTextBox;
    case ENUM_UI_COMMAND_CREH:
        return kModeRehearsal;
    case ENUM_UI_COMMAND_CURU:
        return kModeUseRules;
    case ENUM_UI_COMMAND_CSLU:
        return kModeSlurFirst;
    case ENUM_UI_COMMAND_CHPT:
        return kModeHarpTuning;
    case ENUM_UI_COMMAND_PRSX:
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
    // Counts down from the highest string number, the lowest-sounding string, which gives the
    // order lowest first. The unsigned counter fails the test at 0, before it could wrap.
    for (std::uint32_t string = tuning.stringCount(); string >= 1; --string) {
        TChord_diagram_string entry;
        entry.m_tabstring = static_cast<std::uint8_t>(string);
        // The pitch is the tuning's own for that string, in keeping with the open fingering stored
        // below.
        entry.m_pitch = tuning.tabPitch(static_cast<std::int32_t>(string)).toCode();
        entry.m_fingering = kChordFingerOpen;
        chord.m_diagram_strings.push_back(entry);
    }
    state.entry().setChord(chord);
    state.setUIMode(kModeChordDiagramTypeIn);
}

// Stores the value of a preset expression and enters 'expr'; false when
// the expression list has none for the number.
bool setExpressionOf(UI_state& state, std::uint32_t action)
{
    Score_expression_def definition;
    // An unknown number returns before the state is touched, so the current mode and entry values
    // stay.
    if (!findExpressionDefByCommand(static_cast<std::int32_t>(action), definition))
        return false;
    return state.setExpressionEntry(static_cast<std::uint32_t>(definition.m_ident_num));
}

// The value of a palette number that places at once; false when the
// number sets nothing (no such expression).
bool setPaletteValue(UI_state& state, std::uint32_t action)
{
    // Expressions are looked up by their command number, not by an offset, so these two blocks
    // need no table here.
    if (in(action, ENUM_UI_COMMAND_XCIR, ENUM_UI_COMMAND_FLTP) ||
        in(action, ENUM_UI_COMMAND_PCIR, ENUM_UI_COMMAND_HP6M))
        return setExpressionOf(state, action);
    if (action == ENUM_UI_COMMAND_PBAR) {
        // Set back to one, so a larger count left from an earlier entry does not apply to this
        // barline.
        state.entry().setNumBarlinesToInsert(1);
        state.setUIMode(kModeBarline);
    } else if (action == ENUM_UI_COMMAND_PDBR) {
        state.setUIMode(kModeDoubleBar);
    } else if (action == ENUM_UI_COMMAND_PFBR) {
        state.setUIMode(kModeFinalBar);
    } else if (in(action, ENUM_UI_COMMAND_PRPS, ENUM_UI_COMMAND_PRPG)) {
        // The first command gives 2, the next 3. The other blocks that add 2 work in the same way.
        state.setRepeatEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PRPS + 2));
    } else if (in(action, ENUM_UI_COMMAND_PSEG, ENUM_UI_COMMAND_PCTE)) {
        // The zero rows of the table hold the places of 975 and 978, so the offset stays a plain
        // subtraction.
        state.setFlowEntry(kPaletteFlowCodes[action - ENUM_UI_COMMAND_PSEG]);
    } else if (in(action, ENUM_UI_COMMAND_PMS1, ENUM_UI_COMMAND_PMS2)) {
        state.setMeasureRepeatEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PMS1 + 2));
    } else if (in(action, ENUM_UI_COMMAND_PTCA, ENUM_UI_COMMAND_PTCR)) {
        state.entry().setTempochgType(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PTCA + 2));
        state.setUIMode(kModeTempoChange);
    } else if (in(action, ENUM_UI_COMMAND_PPGO, ENUM_UI_COMMAND_PPGN)) {
        state.setArpeggioEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PPGO + 2));
    } else if (in(action, ENUM_UI_COMMAND_PTS1, ENUM_UI_COMMAND_PTB3)) {
        // setTremolo chooses the mode itself, so none is set here.
        setTremolo(state, action - ENUM_UI_COMMAND_PTS1);
    } else if (in(action, ENUM_UI_COMMAND_PFTR, ENUM_UI_COMMAND_PFBK_1079)) {
        state.setClefEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PFTR + 1));
    } else if (in(action, ENUM_UI_COMMAND_PGLS, ENUM_UI_COMMAND_PPOT)) {
        state.entry().setGlissType(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PGLS + 2));
        // The palette uses kModeGlissando, where the entry tool for the same types uses
        // kModeGlissandoFirst.
        state.setUIMode(kModeGlissando);
    } else if (in(action, ENUM_UI_COMMAND_PYMP, ENUM_UI_COMMAND_PY5F)) {
        state.setDynamicEntry(kDynamics[action - ENUM_UI_COMMAND_PYMP]);
    } else if (in(action, ENUM_UI_COMMAND_PERM, ENUM_UI_COMMAND_PBTH)) {
        state.setPauseEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PERM + 2));
    } else if (in(action, ENUM_UI_COMMAND_PSUP, ENUM_UI_COMMAND_PSDN)) {
        state.setSlideEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PSUP + 1));
    } else if (in(action, ENUM_UI_COMMAND_PSBD, ENUM_UI_COMMAND_PSPR)) {
        // This block reaches shapes 0 to 5 in a mixed order through the table; the next one
        // continues at 6 by plain addition.
        state.setBendEntry(kBendShapes[action - ENUM_UI_COMMAND_PSBD]);
    } else if (in(action, ENUM_UI_COMMAND_PSVB, ENUM_UI_COMMAND_PWBV)) {
        state.setBendEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_PSVB + 6));
    } else {
        // Tells actPlaceAtOnce to stop; otherwise it would insert with whatever mode was current
        // before.
        return false;
    }
    return true;
}

}  // namespace

bool actEntryTool(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::uint32_t action = call.m_action;
    // Plain tools are tried first, and a nonzero mode ends the chain there.
    if (const std::uint32_t mode = plainToolMode(action); mode != 0) {
        state.setUIMode(mode);
    } else if (action == ENUM_UI_COMMAND_CEXP) {
        state.setTypedExpressionEntry();
    } else if (action == ENUM_UI_COMMAND_CBAR) {
        state.entry().setNumBarlinesToInsert(1);
        state.setUIMode(kModeBarline);
    } else if (in(action, ENUM_UI_COMMAND_CRPS, ENUM_UI_COMMAND_CRPE)) {
        state.setRepeatEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CRPS + 2));
    } else if (action == ENUM_UI_COMMAND_CRPG) {
        state.setEndingEntry(4);
    } else if (in(action, ENUM_UI_COMMAND_CSEG, ENUM_UI_COMMAND_CCND)) {
        // The entry tools have no gaps in their block, so the flow code is the offset plus one,
        // without the palette's table.
        state.setFlowEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CSEG + 1));
    } else if (in(action, ENUM_UI_COMMAND_CMS1, ENUM_UI_COMMAND_CMS2)) {
        state.setMeasureRepeatEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CMS1 + 2));
    } else if (action == ENUM_UI_COMMAND_CTMP) {
        // Row 0 is the tempo without a word, at 90 beats.
        setTempoTool(state, kTempoWords[0]);
    } else if (in(action, ENUM_UI_COMMAND_CTCA, ENUM_UI_COMMAND_CTCR)) {
        state.entry().setTempochgType(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CTCA + 2));
        state.setUIMode(kModeTempoChange);
    } else if (in(action, ENUM_UI_COMMAND_CTLE, ENUM_UI_COMMAND_CTPR)) {
        // Adding 2 skips the two rows without words, so the first command of the block lands on
        // Lento.
        setTempoTool(state, kTempoWords[action - ENUM_UI_COMMAND_CTLE + 2]);
    } else if (in(action, ENUM_UI_COMMAND_CNAT, ENUM_UI_COMMAND_PLUS_QDS)) {
        // The block runs through the same eleven accidentals twice, so offsets 1 and 12 read the
        // same row. The comparison with ENUM_UI_COMMAND_CQDS tells the two runs apart.
        const UI_accidental_value& value = kActionAccidentals[(action - ENUM_UI_COMMAND_CNAT) % 11];
        state.enterAccidentalMode(value.m_alteration, value.m_quarter, action <= ENUM_UI_COMMAND_CQDS,
                                  value.m_force_natural);
    } else if (action == ENUM_UI_COMMAND_MINUS_ACD) {
        state.enterAccidentalMode(0, 0, false, false);
    } else if (in(action, ENUM_UI_COMMAND_CND, ENUM_UI_COMMAND_CN28)) {
        state.setEntryDuration(kActionValueCounts[action - ENUM_UI_COMMAND_CND],
                               kActionValueDivisors[action - ENUM_UI_COMMAND_CND], true);
    } else if (action == ENUM_UI_COMMAND_CRM) {
        state.setMeasureRestEntry();
    } else if (in(action, ENUM_UI_COMMAND_CRD, ENUM_UI_COMMAND_CR28)) {
        const Score_dur value(kActionValueCounts[action - ENUM_UI_COMMAND_CRD],
                              kActionValueDivisors[action - ENUM_UI_COMMAND_CRD]);
        state.setRestDuration(value.m_count, value.m_divis);
        // In step mode with a MIDI input the rest is also entered at once; otherwise it waits for
        // the next click. The entry duration is already set when the step happens.
        if (state.modes().isStepMode() && state.modes().midiInput() != nullptr && call.m_layout != nullptr)
            state.modes().midiInput()->stepInputRest(call.m_document, state, value);
    } else if (in(action, ENUM_UI_COMMAND_CG4, ENUM_UI_COMMAND_CG32)) {
        state.setGraceDuration(kGraceDivisors[action - ENUM_UI_COMMAND_CG4]);
    } else if (action == ENUM_UI_COMMAND_CGNX) {
        state.nextGraceDuration();
    } else if (in(action, ENUM_UI_COMMAND_CDT0, ENUM_UI_COMMAND_CDT4)) {
        state.setEntryDots(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CDT0), true);
    } else if (action == ENUM_UI_COMMAND_CTGN) {
        state.toggleNoteRest();
    } else if (action == ENUM_UI_COMMAND_CTNN) {
        state.setTuplet(0, 0, 3, false);
    } else if (action == ENUM_UI_COMMAND_CT32 && makesTupletOfRange(state)) {
        // ENUM_UI_COMMAND_CT32 also lies in the range tested next, so this case must come first.
        // Without a range to convert it falls through to that test and toggles a 3:2 tuplet like
        // its neighbours.
        return call.m_layout != nullptr && autoTupulate(call.m_document, *call.m_layout, state);
    } else if (in(action, ENUM_UI_COMMAND_CT23, ENUM_UI_COMMAND_CT98)) {
        state.toggleTuplet(kTuplets[action - ENUM_UI_COMMAND_CT23].m_fits,
                           kTuplets[action - ENUM_UI_COMMAND_CT23].m_into);
    } else if (in(action, ENUM_UI_COMMAND_CPGO, ENUM_UI_COMMAND_CPGN)) {
        state.setArpeggioEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CPGO + 2));
    } else if (in(action, ENUM_UI_COMMAND_CTS1, ENUM_UI_COMMAND_CTB3)) {
        setTremolo(state, action - ENUM_UI_COMMAND_CTS1);
    } else if (in(action, ENUM_UI_COMMAND_CSTD, ENUM_UI_COMMAND_CDMF)) {
        state.setNoteSymbol(static_cast<std::uint8_t>(action - ENUM_UI_COMMAND_CSTD));
    } else if (in(action, ENUM_UI_COMMAND_CRSS, ENUM_UI_COMMAND_CRSN)) {
        // The two commands of this block switch the slash on and off.
        state.setRhythmSlash(action == ENUM_UI_COMMAND_CRSS);
    } else if (action == ENUM_UI_COMMAND_CGHS) {
        state.toggleGhostEntry();
    } else if (action == ENUM_UI_COMMAND_CGHT) {
        state.setGhostEntry(true);
    } else if (in(action, ENUM_UI_COMMAND_CFTR, ENUM_UI_COMMAND_CFBK)) {
        state.setClefEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CFTR + 1));
    } else if (action == ENUM_UI_COMMAND_CDTI) {
        startChordDiagramEntry(state);
    } else if (in(action, ENUM_UI_COMMAND_CLR1, ENUM_UI_COMMAND_CLR9)) {
        state.setLyricVerse(action - ENUM_UI_COMMAND_CLR1 + 1);
    } else if (in(action, ENUM_UI_COMMAND_CHCR, ENUM_UI_COMMAND_CDMT)) {
        // setHairpin stores direction and form but no mode, so the mode follows here.
        setHairpin(state, action - ENUM_UI_COMMAND_CHCR);
        state.setUIMode(kModeHairpinFirst);
    } else if (in(action, ENUM_UI_COMMAND_C8VA, ENUM_UI_COMMAND_C15B)) {
        state.entry().setOctaveType(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_C8VA + 2));
        state.setUIMode(kModeOctaveFirst);
    } else if (in(action, ENUM_UI_COMMAND_CSW8_507, ENUM_UI_COMMAND_CSTR_512)) {
        static constexpr std::int32_t kSwing[] = {2, 3, 1};
        // Two groups of three share the table, and the flag marks the second group. Offset 4 reads
        // entry 1, which is 3, with the flag true.
        state.setSwingEntry(kSwing[(action - ENUM_UI_COMMAND_CSW8_507) % 3], action >= ENUM_UI_COMMAND_CSW8_510);
    } else if (in(action, ENUM_UI_COMMAND_CGLS, ENUM_UI_COMMAND_CPOT)) {
        state.entry().setGlissType(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CGLS + 2));
        state.setUIMode(kModeGlissandoFirst);
    } else if (in(action, ENUM_UI_COMMAND_CYMP, ENUM_UI_COMMAND_CY5F)) {
        state.setDynamicEntry(kDynamics[action - ENUM_UI_COMMAND_CYMP]);
    } else if (in(action, ENUM_UI_COMMAND_ADSH, ENUM_UI_COMMAND_PLUS_SOF)) {
        // Two runs of thirteen commands cover the codes 2 to 14. Code 1 is left out because it is
        // what ENUM_UI_COMMAND_MINUS_ATC enters below.
        state.enterArticulationMode(static_cast<std::int32_t>((action - ENUM_UI_COMMAND_ADSH) % 13 + 2),
                                    action <= ENUM_UI_COMMAND_ASOF);
    } else if (action == ENUM_UI_COMMAND_MINUS_ATC) {
        state.enterArticulationMode(1, false);
    } else if (in(action, ENUM_UI_COMMAND_CTRN, ENUM_UI_COMMAND_CTRF)) {
        // The last two accidentals are swapped against command order, so the offset must go
        // through the table.
        state.entry().setTrillAccidental(kTrillAccidentals[action - ENUM_UI_COMMAND_CTRN]);
        state.setUIMode(kModeTrillFirst);
    } else if (in(action, ENUM_UI_COMMAND_FERM, ENUM_UI_COMMAND_BRTH)) {
        state.setPauseEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_FERM + 2));
    } else if (in(action, ENUM_UI_COMMAND_XFLL, ENUM_UI_COMMAND_XRIP)) {
        state.setJazzBendEntry(kJazzTechniques[action - ENUM_UI_COMMAND_XFLL]);
    } else if (in(action, ENUM_UI_COMMAND_CSUP, ENUM_UI_COMMAND_CSDN)) {
        state.setSlideEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CSUP + 1));
    } else if (in(action, ENUM_UI_COMMAND_CPLM, ENUM_UI_COMMAND_CRKE)) {
        state.entry().setGuitartechnique(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CPLM + 2));
        state.setUIMode(kModeGuitarTechniqueFirst);
    } else if (in(action, ENUM_UI_COMMAND_CTN0, ENUM_UI_COMMAND_CTN9)) {
        state.typeTabNumber(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_CTN0));
    } else if (in(action, ENUM_UI_COMMAND_USBD, ENUM_UI_COMMAND_USPR)) {
        state.setBendEntry(kBendShapes[action - ENUM_UI_COMMAND_USBD]);
    } else if (in(action, ENUM_UI_COMMAND_USVB, ENUM_UI_COMMAND_UWBV)) {
        state.setBendEntry(static_cast<std::int32_t>(action - ENUM_UI_COMMAND_USVB + 6));
    } else if (in(action, ENUM_UI_COMMAND_CAPU, ENUM_UI_COMMAND_CATR)) {
        // The rows come in threes and the comparisons below pick the setter by the same borders.
        // Offset 4 is "softer", which passes -3 as a float to the volume setter.
        const Adjust_value& value = kAdjustments[action - ENUM_UI_COMMAND_CAPU];
        // The table text is the key for the translation, so changing a word there also changes
        // which catalogue entry is looked up.
        const ustring text = translate(value.m_text, kCatalogue);
        if (action <= ENUM_UI_COMMAND_CAPR)
            state.setPitchAdjustEntry(text, static_cast<std::int8_t>(value.m_amount), value.m_end);
        else if (action <= ENUM_UI_COMMAND_CAVR)
            state.setVolumeAdjustEntry(text, static_cast<float>(value.m_amount), value.m_end);
        else
            state.setTempoAdjustEntry(text, value.m_amount, value.m_end);
    }
    // Also reached after a step rest was entered. The tuplet made of a range is the one branch
    // that returns its own result.
    return false;
}

bool actPlaceAtOnce(UI_action_call& call)
{
    // The value is stored before the layout is tested, so without a layout the entry state and
    // mode still change although nothing is placed.
    if (!setPaletteValue(call.m_state, call.m_action) || call.m_layout == nullptr)
        return false;
    return insertWithCurrentMode(call.m_document, *call.m_layout, call.m_state);
}

bool actOpeningTempo(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // The opening commands start at row 0, so they include the two rows without words that the
    // tempo tools skip.
    const Tempo_word& word = kTempoWords[call.m_action - ENUM_UI_COMMAND_ITMP];
    state.entry().setTempoBpm(word.m_bpm);
    state.entry().setTempoText(word.m_text);
    // The routine may be null. The speed and text stored above then stay in the entry state, and
    // the handler returns false.
    const UI_placement_routine routine = openingRoutines().m_tempo;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, state);
}

bool actOpeningTimeSignature(UI_action_call& call)
{
    const Meter_value& meter = kOpeningMeters[call.m_action - ENUM_UI_COMMAND_ITNO];
    // setMeterEntry can refuse the values, and then the placement routine must not run with a
    // meter that was not accepted.
    if (!call.m_state.entry().setMeterEntry(meter.m_counts, meter.m_divisors, u"", meter.m_as_common, false))
        return false;
    const UI_placement_routine routine = openingRoutines().m_time_signature;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, call.m_state);
}

bool actOpeningKeySignature(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Code 1 belongs to the last command of the block, so from the second command on the codes run
    // one ahead of the offset: offset 1 gives 2.
    state.entry().setKeyTonic(kOpeningTonics[call.m_action - ENUM_UI_COMMAND_IKNO]);
    // Mode, staffs, concert pitch and cautionary naturals are set each time, so choices left from
    // an earlier key entry do not reach the opening signature.
    state.entry().setKeyMode(1);
    state.entry().setKeyAllStaffs(true);
    state.entry().setKeyConcert(true);
    state.entry().setKeyShowCautionaryNaturals(false);
    const UI_placement_routine routine = openingRoutines().m_key_signature;
    return routine != nullptr && call.m_layout != nullptr && routine(call.m_document, *call.m_layout, state);
}

bool actEntryVoices(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    // The command number is passed whole, not as an offset, so setEntryVoices has to know these
    // numbers itself.
    call.m_state.setEntryVoices(call.m_document, static_cast<std::int32_t>(call.m_action));
    return false;
}

bool actGraceValue(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (call.m_action == ENUM_UI_COMMAND_PGNX) {
        state.nextGraceDuration();
        return false;
    }
    const std::uint32_t divisor = kGraceDivisors[call.m_action - ENUM_UI_COMMAND_PG4];
    // Choosing the quarter again while grace mode already holds 1/4 leaves the state alone. The
    // other three values are set again even when they are current.
    if (call.m_action == ENUM_UI_COMMAND_PG4 && state.modes().isGraceMode() && state.entry().duration().m_count == 1 &&
        state.entry().duration().m_divis == 4)
        return false;
    state.setGraceDuration(divisor);
    return false;
}

bool actPaletteDots(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::int32_t value = static_cast<std::int32_t>(call.m_action - ENUM_UI_COMMAND_PDT0);
    // Choosing the current number of dots removes them: with 1 dot, 1 gives 0; with 2 dots, 1
    // gives 1. Zero clears them in either case.
    state.entry().setDots(value == 0 || state.entry().dots() == value ? 0 : value);
    // The dots were written straight to the entry values, so the cursor change is marked by hand.
    state.markChanged(UI_change::cursor);
    // Outside select mode this needs a single selection; a range alone is not enough here, unlike
    // for noteheads and ghost notes.
    if (call.m_layout == nullptr || !(state.modes().isSelectMode() || state.selection().singleSelectionKind()))
        return false;
    // Must follow the change of dots, because applyEntryDuration takes the dotted duration from
    // the entry state.
    return applyEntryDuration(call.m_document, *call.m_layout, state);
}

bool actPaletteTuplet(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (makesTupletOfRange(state))
        return call.m_layout != nullptr && autoTupulate(call.m_document, *call.m_layout, state);
    state.toggleTuplet(3, 2);
    return false;
}

bool actPaletteNotehead(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Stored before the selection is edited, since setNoteSymbolOfSelection reads the symbol back
    // from the entry state.
    state.entry().setNoteSymbol(static_cast<std::uint8_t>(call.m_action - ENUM_UI_COMMAND_PSTD));
    // Choosing a notehead ends slash entry, so the new head applies to the notes entered next.
    state.entry().setRhythmSlash(false);
    state.markChanged(UI_change::cursor);
    if (call.m_layout == nullptr || !(state.selection().singleSelectionKind() || state.selection().hasRangeSelection()))
        return false;
    return setNoteSymbolOfSelection(call.m_document, *call.m_layout, state);
}

bool actPaletteGhost(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // The entry flag flips even when nothing is selected; in that case the handler returns false
    // because the score stays as it is.
    state.entry().setGhostNoteEntry(!state.entry().ghostNoteEntry());
    state.markChanged(UI_change::cursor);
    if (call.m_layout == nullptr || !(state.selection().singleSelectionKind() || state.selection().hasRangeSelection()))
        return false;
    return toggleGhostNotes(call.m_document, *call.m_layout, state);
}

bool actMeasureRestAtOnce(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Kept across setMeasureRestEntry and written back after it, so the dots chosen before survive
    // whatever that call sets.
    const std::int32_t dots = state.entry().dots();
    state.setMeasureRestEntry();
    state.entry().setDots(dots);
    if (call.m_layout == nullptr)
        return false;
    // With notes in the context the rest goes through the ordinary insertion, which needs rest
    // mode set first. Otherwise it goes to the MIDI input below.
    if (state.contextHasNotes(call.m_document)) {
        state.setUIMode(kModeRest);
        return insertWithCurrentMode(call.m_document, *call.m_layout, state);
    }
    // Saved so that the mode can be put back after the selection is cleared and the rest stepped
    // in.
    const std::uint32_t mode = state.modes().mode();
    state.clearSelection();
    if (state.modes().midiInput() != nullptr) {
        // The step position is set first, so that the rest goes in at the current play position
        // and not where an earlier step left off.
        state.modes().midiInput()->setStepPosition(call.m_document, state.selection().partId(), state.entry().voices(),
                                                   state.selection().staffNum(), state.modes().playPos());
        state.modes().midiInput()->stepInputRest(call.m_document, state, state.entry().duration());
    }
    state.setUIMode(mode);
    return false;
}
