// Chord symbol actions: the selected chord symbol, or else the entry chord,
// rebuilt from its palette codes with the action's code appended; and the
// entry chord applied to the selected chord symbol.
#include "ui/actions/ui_action_chords.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_chord_entry.h"
#include "score_tools/score_chord_tab.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <initializer_list>

namespace {

using entry_reads::control;

// The value of m_score_obj_type by which a selected object is recognised as a chord symbol.
constexpr std::int32_t kObjectKindChordSymbol = 5;
// Indexed by an action's distance from kChordActionRootC or kChordActionBassC, so its seven
// entries must match the range checks in preEdit. A distance of 2 gives 8.
constexpr std::int32_t kLetterCodes[] = {2, 5, 8, 11, 14, 17, 20};

// A chord symbol packet of the part and where it stands.
struct Chord_place {
    Score_part* part = nullptr;
    // The cursor's step count, used as the move in a delta. Like the packet pointer, it describes
    // the part before that delta is applied.
    std::uint32_t index = 0;
    Score_pos position;
    const Core_packet* packet = nullptr;
};

// Walks the part from its start and fills the place only on success. Part id 0 stands for no part
// and finds nothing.
bool findChordSymbol(Score_document& document, std::int32_t part_id, std::uint32_t objnum, Chord_place& place)
{
    Score_part* part = part_id == 0 ? nullptr : document.findPart(part_id);
    if (part == nullptr)
        return false;
    Score_part_cursor cursor = part->cursor();
    while (cursor.stepForward()) {
        if (!cursor.isType(PACKET_CHORD_SYMBOL))
            continue;
        std::uint32_t found = 0;
        if (cursor.packet()->getUInt32(PROP_SCORE_OBJNUM, found) != kPacketOk || found != objnum)
            continue;
        place.part = part;
        place.index = cursor.steps();
        place.position = cursor.position();
        place.packet = cursor.packet();
        return true;
    }
    return false;
}

// The one selected chord symbol; false for any other selection.
bool selectedChordSymbolPlace(Score_document& document, const UI_state& state, Chord_place& place)
{
    if (!state.selection().isSingleObjectSelection())
        return false;
    const Score_selection item = state.selection().singleSelectedObject();
    return item.m_score_obj_type == kObjectKindChordSymbol &&
           findChordSymbol(document, item.m_part_id, item.m_packet_objnum, place);
}

void removeEach(TChord_diagram& chord, std::initializer_list<std::int32_t> extensions)
{
    for (std::int32_t extension : extensions)
        removeChordExtension(chord, extension);
}

// What an action clears before its code is appended.
void preEdit(TChord_diagram& chord, std::int32_t action)
{
    // A new root also drops the bass note, so a chord with one loses it; appendRemovals then takes
    // the property off the packet.
    if (action >= kChordActionRootC && action < kChordActionRootC + 7) {
        chord.m_root = kLetterCodes[action - kChordActionRootC];
        chord.m_root_missing = false;
        chord.m_has_over = false;
        return;
    }
    if (action >= kChordActionBassC && action < kChordActionBassC + 7) {
        // Only the letter changes here; m_has_over stays as it was, and the action's own code is
        // still appended by the caller.
        chord.m_over = kLetterCodes[action - kChordActionBassC];
        return;
    }
    // Commands in these two ranges start the extensions and options afresh but keep root and bass.
    // A code between the ranges goes on to the switch.
    if ((action >= ENUM_UI_COMMAND_UCDF && action <= ENUM_UI_COMMAND_CCM7_800) ||
        (action >= ENUM_UI_COMMAND_CCD7_802 && action <= ENUM_UI_COMMAND_CCA7)) {
        chord.m_extensions.clear();
        chord.m_options = kChordOptionsDefault;
        return;
    }
    // Chords of these two flavors may hold a flat and a sharp ninth together. On another flavor,
    // adding one removes the other.
    const bool plainNineKept = chord.m_flavor == kChordFlavorMaj || chord.m_flavor == kChordFlavorAlt;
    // Extensions that cannot stand beside the new one are taken out here, since the code appended
    // later only adds. UCF5, for example, removes a sharp fifth first.
    switch (action) {
    case ENUM_UI_COMMAND_UCF5:
        return removeEach(chord, {kChordExtSharp5});
    case ENUM_UI_COMMAND_UCS5:
        return removeEach(chord, {kChordExtFlat5});
    case ENUM_UI_COMMAND_UCE7:
        return removeEach(chord, {kChordExtMaj7, kChordExtMaj9});
    case ENUM_UI_COMMAND_UCM7:
    case ENUM_UI_COMMAND_UC7S:
        return removeEach(chord, {kChordExt7, kChordExtMaj9});
    case ENUM_UI_COMMAND_UCE9:
        removeEach(chord, {kChordExtFlat9, kChordExtSharp9});
        if (!chord.m_extensions.empty())
            removeEach(chord, {kChordExtAdd9, kChordExtMaj9});
        return;
    case ENUM_UI_COMMAND_UCF9:
        removeEach(chord, {kChordExt9});
        if (!plainNineKept)
            removeEach(chord, {kChordExtSharp9});
        return removeEach(chord, {kChordExtAdd9, kChordExtMaj9});
    case ENUM_UI_COMMAND_UCS9:
        removeEach(chord, {kChordExt9});
        if (!plainNineKept)
            removeEach(chord, {kChordExtFlat9});
        return removeEach(chord, {kChordExtAdd9, kChordExtMaj9});
    // The three eleventh extensions exclude one another: UC11, UCS1 and UCA1 each remove two of
    // them. UCF3, UC13 and UCA3 do the same for the thirteenths.
    case ENUM_UI_COMMAND_UC11:
        return removeEach(chord, {kChordExtSharp11, kChordExtAdd11});
    case ENUM_UI_COMMAND_UCS1:
        return removeEach(chord, {kChordExt11, kChordExtAdd11});
    case ENUM_UI_COMMAND_UCF3:
        return removeEach(chord, {kChordExt13, kChordExtAdd13});
    case ENUM_UI_COMMAND_UC13:
        return removeEach(chord, {kChordExtFlat13, kChordExtAdd13});
    case ENUM_UI_COMMAND_UCA9:
        return removeEach(chord, {kChordExt9, kChordExtFlat9, kChordExtSharp9, kChordExtMaj9});
    // This command clears sevenths as well as ninths, whereas UCA9 leaves 7 and Maj7 alone.
    case ENUM_UI_COMMAND_UCM9:
        removeEach(chord, {kChordExt7, kChordExtMaj7, kChordExt9, kChordExtFlat9});
        if (!chord.m_extensions.empty())
            removeEach(chord, {kChordExtSharp9, kChordExtAdd9});
        return;
    case ENUM_UI_COMMAND_UCA1:
        return removeEach(chord, {kChordExt11, kChordExtSharp11});
    case ENUM_UI_COMMAND_UCA3:
        return removeEach(chord, {kChordExt13, kChordExtFlat13});
    default:
        // Other actions clear nothing; their code is simply appended to what the chord already
        // has.
        return;
    }
}

Core_packet entryChordPacket(const UI_state& state)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, state.entry().chord());
    return packet;
}

// A packet without the property counts as showing no diagram.
bool showsDiagram(const Core_packet& packet)
{
    bool show = false;
    return packet.getBool(PROP_SHOW_DIAGRAM, show) == kPacketOk && show;
}

// The object number identifies one object in the score, so the remembered last chord must not
// carry it.
Core_packet withoutObjnum(const Core_packet& packet)
{
    Core_packet copy = packet;
    if (copy.hasProperty(PROP_SCORE_OBJNUM))
        copy.removeProperty(PROP_SCORE_OBJNUM);
    return copy;
}

// Used where the entry chord itself changes or is taken up, with no edit to the score. The diagram
// flag decides which of the two chord modes follows.
void enterChordMode(UI_state& state, const Core_packet& packet)
{
    state.setUIMode(showsDiagram(packet) ? kModeChordDiagram : kModeChordSymbol);
    state.markChanged(UI_change::instrument_panels);
    state.markChanged(UI_change::cursor);
    state.setSelectionChanged(true);
}

// Whether the chord's packet on the selection's part still carries the
// property; the removal names only those.
void appendRemovals(const TChord_diagram& chord, const Core_packet& old_packet, const Core_packet& new_packet,
                    Core_packet_list& delta)
{
    Core_packet removed(PACKET_CHORD_SYMBOL);
    bool any = false;
    const auto name = [&](bool remove, std::int32_t property) {
        // The new packet counts too, because its properties are set earlier in the same delta and
        // would otherwise stay. If the rebuilt chord has no bass but either packet has
        // PROP_CHORD_OVER, that property is named.
        if (!remove || !(old_packet.hasProperty(property) || new_packet.hasProperty(property)))
            return;
        removed.copyPropertyFrom(property, old_packet.hasProperty(property) ? old_packet : new_packet);
        any = true;
    };
    name(chord.m_root_missing, PROP_CHORD_ROOT);
    name(!chord.m_has_over, PROP_CHORD_OVER);
    name(chord.m_label.empty(), PROP_CHORD_LABEL);
    name(chord.m_extensions.empty(), PROP_CHORD_EXTENSIONS);
    // Without this the delta would end in a removal that names nothing.
    if (!any)
        return;
    delta.pushBack(control(PROP_DELTA_PROPDEL, 1));
    delta.pushBack(removed);
}

}  // namespace

// The chord is read, cleared by preEdit, turned into codes, and rebuilt from them with the new
// code at the end. The result goes to the selected chord symbol, or else to the entry chord.
bool editChordSymbol(Score_model& document, UI_state& state, std::uint32_t action)
{
    // Standard guitar tuning remains in force only when neither a selected chord symbol nor a
    // current part supplies one.
    Score_tab_tuning tuning;
    tuning.setStandardGuitarTuning();
    TChord_diagram chord;
    Chord_place place;
    const bool score_mode = selectedChordSymbolPlace(document, state, place);
    // Built even when a score chord is edited, because its diagram flag is needed further down.
    const Core_packet entry = entryChordPacket(state);
    if (score_mode) {
        tuning = place.part->tabTuningAt(place.position);
        readChordSymbol(chord, *place.packet, tuning);
    } else {
        if (const Score_part* part =
                state.selection().partId() == 0 ? nullptr : document.findPart(state.selection().partId()))
            tuning = part->tabTuningAt(state.modes().playPos());
        readChordSymbol(chord, entry, tuning);
    }
    // Must run before the codes are taken, or the extensions it removes would come back in the
    // rebuilt chord.
    preEdit(chord, static_cast<std::int32_t>(action));
    std::vector<std::int32_t> codes;
    chordToActions(codes, chord);
    codes.push_back(static_cast<std::int32_t>(action));
    // The test looks at the entry chord's diagram, also when a chord in the score is being edited.
    if (!showsDiagram(entry) && state.entry().chordDiagramsFromLibrary())
        codes.push_back(kChordActionWithDiagram);
    TChord_diagram rebuilt;
    chordFromActions(rebuilt, codes, tuning);
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, rebuilt);

    // Nothing in the score changes on this path, so no delta is applied and no undo step is
    // pushed.
    if (!score_mode) {
        state.entry().setChord(rebuilt);
        state.entry().setLastAppliedChord(packet);
        enterChordMode(state, packet);
        return true;
    }
    const Score_selection item = state.selection().singleSelectedObject();
    // A copy, so that the comparison does not depend on the document's own packet.
    const Core_packet old_packet = *place.packet;
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, place.part->partId()));
    delta.pushBack(control(PROP_DELTA_MOVE, place.index));
    delta.pushBack(control(PROP_DELTA_PROPSET, 1));
    delta.pushBack(packet);
    // The removals follow the property set, so that what the new packet brought in can be taken
    // away again.
    appendRemovals(rebuilt, old_packet, packet, delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    state.markChanged(UI_change::instrument_panels);
    Chord_place changed;
    // The chord is looked up afresh by object number, since the earlier index and pointer belong
    // to the state before the delta. If it is not found, the last applied chord stays as it was.
    if (findChordSymbol(document, item.m_part_id, item.m_packet_objnum, changed))
        state.entry().setLastAppliedChord(withoutObjnum(*changed.packet));
    state.setSelectionChanged(true);
    return true;
}

bool applyEntryChord(Score_model* document, UI_state* state)
{
    if (document == nullptr || state == nullptr)
        return false;
    const Core_packet entry = entryChordPacket(*state);
    // With no selection, or with several objects selected, the entry chord is not applied but made
    // ready for placing, and the call still counts as handled.
    if (!state->selection().isSingleObjectSelection()) {
        state->entry().setLastAppliedChord(entry);
        enterChordMode(*state, entry);
        return true;
    }
    const Score_selection item = state->selection().singleSelectedObject();
    Chord_place place;
    // A single selected object of another kind is left alone and false is returned.
    if (item.m_score_obj_type != kObjectKindChordSymbol ||
        !findChordSymbol(*document, item.m_part_id, item.m_packet_objnum, place))
        return false;
    Core_packet changed = *place.packet;
    // Only these properties are taken over; others, such as the object number, stay with the
    // selected chord. One that the entry chord lacks is removed, so an old bass note does not
    // survive.
    for (std::int32_t property :
         {PROP_CHORD_ROOT, PROP_CHORD_LABEL, PROP_CHORD_FLAVOR, PROP_CHORD_DISPLAY_OPTIONS, PROP_CHORD_EXTENSIONS,
          PROP_CHORD_OVER, PROP_SHOW_DIAGRAM, PROP_PITCHES, PROP_TAB_STRINGS, PROP_CHORD_FINGERINGS}) {
        if (entry.hasProperty(property))
            changed.copyPropertyFrom(property, entry);
        else if (changed.hasProperty(property))
            changed.removeProperty(property);
    }
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, place.part->partId()));
    delta.pushBack(control(PROP_DELTA_MOVE, place.index));
    // Returning here keeps an empty step out of the undo list.
    if (!place.packet->appendDiffSteps(changed, delta))
        return false;
    Core_packet_list inverse;
    document->applyDelta(delta, inverse, true);
    document->pushUndo(inverse);
    state->markChanged(UI_change::instrument_panels);
    // The local copy is used because the place's packet pointer was taken before the delta was
    // applied.
    state->entry().setLastAppliedChord(withoutObjnum(changed));
    return true;
}

// One handler serves many commands, since the action code itself says what to add to the chord.
bool actEditChordSymbol(UI_action_call& call)
{
    return editChordSymbol(call.m_document, call.m_state, call.m_action);
}

bool actApplyEntryChord(UI_action_call& call)
{
    return applyEntryChord(&call.m_document, &call.m_state);
}
