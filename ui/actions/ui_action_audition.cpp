// The audition of one selected object and its stop.
#include "ui/actions/ui_action_audition.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_items.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <vector>

namespace {

// Sounds notes through the playback dispatcher for what is selected, pointed at, held in the
// palette or being inserted, and stops them again. Each note starts from an event filled by
// auditionEventAt, has its pitch adjusted by soundingPitch, and gives back an id. The entry state
// keeps two separate id lists: audition notes, which auditionStop ends, and echo notes sounded
// while inserting, which stopAudition ends. Notes must be added to the right list, because
// stopping works only from the stored ids.
constexpr std::int32_t kTonicC = 2;
constexpr std::int32_t kModeMajor = 1;
constexpr std::int32_t kStepsPerOctave = 7;
constexpr std::uint8_t kAuditionHarmonicSymbol = 5;
// The action value that ends a held insert; actInsertAudition takes other values as its start.
constexpr std::uint32_t kAuditionInsertDone = 5;
// Milliseconds between the notes of a chord sounded one after another.
constexpr std::int32_t kAuditionNoteDelay = 40;

// Octaves the line moves what sounds: 8va and 8vb one, 15ma and 15mb two.
std::int32_t octaveShift(std::int32_t octave_type)
{
    switch (octave_type) {
    case ENUM_OCTAVE_TYPE_8VA:
        return 1;
    case ENUM_OCTAVE_TYPE_8VB:
        return -1;
    case ENUM_OCTAVE_TYPE_15MA:
        return 2;
    case ENUM_OCTAVE_TYPE_15MB:
        return -2;
    default:
        return 0;
    }
}

// The written pitch as it sounds: the octave line first, then the capo,
// which is spelled anew in C major.
Score_pitch soundingPitch(Score_pitch pitch, std::int32_t octaves, std::int32_t capo)
{
    const std::int32_t diatone = pitch.m_diatone + octaves * kStepsPerOctave;
    // A shift that would leave the valid range is dropped and the note keeps its written octave.
    // With 15ma, for instance, 14 steps are added.
    if (diatone >= kPitchDiatoneMin && diatone <= kPitchDiatoneMax)
        pitch.m_diatone = static_cast<std::int8_t>(diatone);
    if (capo > 0) {
        // The capo is added to the key already moved by the octave line: key 60 with capo 2
        // becomes 62. A result above 127 leaves the pitch without the capo.
        const std::int32_t key = pitch.midiKey() + capo;
        if (key >= 0 && key <= 127)
            pitch.spellInKey(static_cast<std::uint8_t>(key), kTonicC, kModeMajor, false);
    }
    return pitch;
}

// The octaves the octave line in force on the staff moves what sounds.
std::int32_t octavesAt(const Score_part& part, std::uint8_t staff, const Score_pos& at)
{
    return octaveShift(Score_rhythm_part_env(part).octaveTypeAt(staff, at));
}

bool hasInstrumentAt(Score_part& part, std::uint8_t voice, const Score_pos& at)
{
    Score_instrument instrument;
    // Only whether a value is found matters; the instrument itself is thrown away.
    return part.maps().instrumentMap(voice).valueAt(at, instrument);
}

void keepAuditionNote(UI_state& state, std::int32_t id)
{
    // Id 0 is taken as no note started, so there is nothing to stop later.
    if (id != 0)
        state.entry().addAuditionNote(static_cast<std::uint32_t>(id));
}

// Equal offsets by cross-multiplication and equal grace numbers.
bool samePosition(const Score_pos& a, const Score_pos& b)
{
    // Offsets 1/4 and 2/8 match because 1*8 equals 2*4. The counts are widened to 64 bits first so
    // that large products don't wrap.
    return a.m_marker == b.m_marker && std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis &&
           a.m_grace_num == b.m_grace_num;
}

}  // namespace

// Sounds one note object, or a single note of it when the target names one. If a notes packet is
// passed, its pitches and strings are used in place of the object's own, but the object must still
// be found in the rhythm table.
void auditionSelectedObject(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& target,
                            const Core_packet* notes)
{
    if (target.m_score_obj_type != kSelectedNotes || target.m_part_id == 0)
        return;
    Score_part* part = document.findPart(target.m_part_id);
    Ply_control* dispatcher = getDispatcher();
    const std::uint32_t marker = target.m_from_pos.m_marker;
    if (part == nullptr || part->isMetapart() || dispatcher == nullptr || !part->hasMarker(marker))
        return;
    // Staff 0 is read as staff 1. Staff numbers start at 1, so staff 2 is entry 1 of the part's
    // staves.
    const std::uint8_t staff = target.m_data_staff_num != 0 ? target.m_data_staff_num : std::uint8_t(1);
    Score_rhythm_table table;
    if (staff <= part->staves().size())
        table.setStaff(part->staves()[staff - 1u]);
    table.build(*part, 0, staff, marker, static_cast<std::int32_t>(layout.scoreTransposition()), false, false);
    const Score_rhythm_item* item = nullptr;
    for (const Score_rhythm_item& candidate : table.m_items)
        if (candidate.m_objnum == target.m_packet_objnum && !candidate.m_rest)
            item = &candidate;
    if (item == nullptr)
        return;

    const Score_pos& at = target.m_from_pos;
    const std::uint8_t voice = 1;
    const std::int32_t octaves = octaveShift(Score_rhythm_part_env(*part).octaveTypeAt(staff, at));
    const std::int32_t capo = part->tabTuningAt(at).capo();
    // The notes share this event and differ only in pitch and string, so the maps are read once.
    const Ply_play_event base = auditionEventAt(document, *part, voice, at);

    // (pitch, tab string, sub-code) of every note that may sound.
    struct Sounded {
        Score_pitch pitch;
        std::uint8_t string;
        std::uint16_t objsub;
    };
    std::vector<Sounded> sounded;
    if (notes != nullptr) {
        std::vector<std::uint16_t> codes;
        std::vector<std::uint8_t> strings;
        notes->getUInt16Vector(PROP_PITCHES, codes);
        notes->getUInt8Vector(PROP_TAB_STRINGS, strings);
        // Code i belongs with string i, and a missing string becomes 0. The sub-code counts up
        // from kItemFirstNote, so the third note gets kItemFirstNote + 2.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            Score_pitch pitch;
            pitch.fromCode(codes[i]);
            sounded.push_back({pitch, i < strings.size() ? strings[i] : std::uint8_t(0),
                               static_cast<std::uint16_t>(kItemFirstNote + i)});
        }
    } else {
        for (const Score_rhythm_note& note : item->m_notes)
            sounded.push_back({note.m_written_pitch, note.m_tab_string, static_cast<std::uint16_t>(note.m_note_id)});
    }
    for (const Sounded& note : sounded) {
        // kItemWholeObject lets every note through; another sub-code lets through only the note
        // that carries it.
        if (target.m_packet_objsub != kItemWholeObject && target.m_packet_objsub != note.objsub)
            continue;
        Ply_play_event event = base;
        event.pitch = soundingPitch(note.pitch, octaves, capo);
        event.string_num = note.string;
        keepAuditionNote(state, dispatcher->startPitch(event));
    }
}

// Collects the instrument, rules and techniques that the part's maps hold for this voice at this
// position. Pitch, string, articulation and delay are left for the caller to fill in.
Ply_play_event auditionEventAt(const Score_model& document, Score_part& part, std::uint8_t voice, const Score_pos& at)
{
    Score_instrument instrument;
    part.maps().instrumentMap(voice).valueAt(at, instrument);
    TRules_info rules;
    part.maps().rulesInfoMap(voice).valueAt(at, rules);
    Score_flagset techniques;
    part.maps().techniquesMap(voice).valueAt(at, techniques);
    Ply_play_event event;
    event.document_id = static_cast<std::uint32_t>(document.documentId());
    event.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    event.track_ref = instrument.m_track_ref;
    event.start = at;
    event.part_id = part.partId();
    event.voice = voice;
    event.rules_id = rules.m_rules_id;
    event.techniques.insert(techniques.begin(), techniques.end());
    return event;
}

void auditionStop(UI_state& state)
{
    if (Ply_control* dispatcher = getDispatcher())
        for (const std::uint32_t id : state.entry().auditionNotes())
            dispatcher->stopPitch(static_cast<std::int32_t>(id));
    // The list is emptied even without a dispatcher, so old ids don't keep auditionAtPointer from
    // sounding again.
    state.entry().clearAuditionNotes();
}

// Picks one source, and the order decides: a palette chord comes before the entry modes, and those
// come before the selection. Without selected objects, the start of the selection is used if it
// has a marker.
void auditionStart(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.entry().paletteChord().empty()) {
        auditionPaletteChord(document, state);
        return;
    }
    if (state.modes().isGraceMode() || state.modes().isTabEntryMode() || state.modes().mode() == kModeNote) {
        auditionAtPointer(document, layout, state);
        return;
    }
    if (!state.selection().hasSelectedObjects()) {
        if (state.selection().start().m_marker != 0)
            auditionAtSelectionStart(document, state);
        return;
    }
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty())
        return;
    const Score_pos& first = targets.front().m_from_pos;
    // The targets sound together only if they share a position. One at a different place silences
    // the whole audition; targets with marker 0 are not compared.
    for (const Score_selection& target : targets)
        if (target.m_from_pos.m_marker != 0 && !samePosition(target.m_from_pos, first))
            return;
    for (const Score_selection& target : targets)
        auditionSelectedObject(document, layout, state, target);
}

void auditionAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    const TPoint_info& info = state.pointer().pointerInfo();
    Ply_control* dispatcher = getDispatcher();
    // While earlier audition notes are still listed, no new one starts, so repeated calls don't
    // pile up notes until auditionStop clears the list.
    if (!state.entry().auditionNotes().empty() || info.m_part_id == 0 || dispatcher == nullptr)
        return;
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return;
    // The position under the pointer is preferred, then the previous one, then offset 0 at the
    // bound marker. Marker 0 means there is no position.
    Score_pos at = info.m_over_pos;
    if (at.m_marker == 0)
        at = info.m_prev_pos;
    if (at.m_marker == 0)
        at = Score_pos(info.m_bound_pos.m_marker, 0, 1, 0);
    const std::uint8_t voice = state.currentVoice(info.m_staff_num);
    if (!hasInstrumentAt(*part, voice, at))
        return;
    const std::uint8_t staff = info.m_staff_num == 0 ? std::uint8_t(1) : info.m_staff_num;
    const std::int32_t octaves = octavesAt(*part, staff, at);
    const std::int32_t capo = part->tabTuningAt(at).capo();
    Score_pitch pitch;
    std::uint8_t string = 0;
    if (!pitchAtPoint(document, layout, state, info, voice, pitch, string))
        return;
    Ply_play_event event = auditionEventAt(document, *part, voice, at);
    // The maps were read for the pointer's voice, but the event is played as voice 1. Setting this
    // earlier would be lost, since auditionEventAt fills in the voice.
    event.voice = 1;
    event.pitch = soundingPitch(pitch, octaves, capo);
    event.string_num = string;
    event.articulation = state.entry().articulation();
    keepAuditionNote(state, dispatcher->startPitch(event));
}

// Walks the packets at the selection's start and sounds the notes of the current voice there one
// after another, from the lowest up.
void auditionAtSelectionStart(Score_model& document, UI_state& state)
{
    Score_part* part = document.findPart(state.selection().partId());
    Ply_control* dispatcher = getDispatcher();
    const Score_pos at = state.selection().start();
    if (part == nullptr || part->isMetapart() || dispatcher == nullptr || !part->hasMarker(at.m_marker))
        return;
    const std::int32_t octaves = octavesAt(*part, 1, at);
    const std::int32_t capo = part->tabTuningAt(at).capo();
    const std::uint8_t wanted_voice = state.currentVoice(state.selection().staffNum());
    // Declared outside the loop, so it runs on over several packets: three notes start at 0, 40
    // and 80 ms, and a second chord at the same position goes on at 120.
    std::int32_t delay = 0;
    Score_part_cursor cursor = part->cursorAtMarker(at.m_marker);
    while (cursor.stepForward()) {
        const Score_pos position = cursor.position();
        // The cursor doesn't stop at the marker's end by itself, so the walk ends when the marker
        // changes.
        if (position.m_marker != at.m_marker)
            break;
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES || !samePosition(position, at))
            continue;
        std::int32_t voice = 1;
        packet.getInt(PROP_VOICE, voice);
        if (voice != wanted_voice)
            continue;
        std::uint16_t articulation = 1;
        packet.getEnumCode(PROP_ARTICULATION, articulation);
        Score_note_items items;
        items.readFromPacket(packet);
        std::vector<Score_note_item> notes(items.begin(), items.end());
        // Sorted by pitch so the delays run upward; the stable sort keeps the stored order of
        // equal pitches.
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Score_note_item& a, const Score_note_item& b) { return a.m_pitch < b.m_pitch; });
        const Ply_play_event base = auditionEventAt(document, *part, static_cast<std::uint8_t>(voice), at);
        for (const Score_note_item& note : notes) {
            Ply_play_event event = base;
            event.pitch = soundingPitch(note.m_pitch, octaves, capo);
            event.string_num = note.m_tab_string;
            event.note_symbol = note.m_note_symbol;
            event.articulation = articulation;
            event.delay = delay;
            delay += kAuditionNoteDelay;
            keepAuditionNote(state, dispatcher->startPitch(event));
        }
    }
}

// Plays the palette chord as it would sound at the first selected object, or at the play position
// in the selection's part and staff when no object is selected.
void auditionPaletteChord(Score_model& document, UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr || state.entry().paletteChord().empty())
        return;
    const bool selected = state.selection().hasSelectedObjects();
    // front() is taken only when objects are selected, since it must not be called on an empty
    // list.
    const Score_selection* object = selected ? &state.selection().objects().front() : nullptr;
    const std::int32_t part_id = object != nullptr ? object->m_part_id : state.selection().partId();
    std::uint8_t staff = object != nullptr ? object->m_staff_num : state.selection().staffNum();
    const Score_pos at = object != nullptr ? object->m_from_pos : state.modes().playPos();
    Score_part* part = document.findPart(part_id);
    if (part_id == 0 || staff == 0 || part == nullptr || part->isMetapart())
        return;
    // A staff beyond the part's last is brought back to it: staff 3 in a part of two staves
    // becomes 2.
    staff = std::min(staff, part->staffCount());
    std::uint16_t articulation = 1;
    // The chord borrows the articulation of the selected object, found by walking its marker for
    // the same position and object number. Without a match it stays at 1.
    if (object != nullptr && part->hasMarker(at.m_marker)) {
        Score_part_cursor cursor = part->cursorAtMarker(at.m_marker);
        while (cursor.stepForward() && cursor.position().m_marker == at.m_marker) {
            const Core_packet& packet = *cursor.packet();
            std::uint32_t objnum = 0;
            // A return of 0 from getUInt32 counts as a successful read, so the number is compared
            // only when it was really read.
            if (samePosition(cursor.position(), at) && packet.hasProperty(PROP_SCORE_OBJNUM) &&
                packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == 0 && objnum == object->m_packet_objnum) {
                if (packet.canHaveProperty(PROP_ARTICULATION))
                    packet.getEnumCode(PROP_ARTICULATION, articulation);
                break;
            }
        }
    }
    const std::int32_t octaves = octavesAt(*part, staff, at);
    const std::int32_t capo = part->tabTuningAt(at).capo();
    // A copy is sorted, so the order of the chord in the entry state doesn't change.
    std::vector<UI_palette_note> notes = state.entry().paletteChord();
    std::stable_sort(notes.begin(), notes.end(),
                     [](const UI_palette_note& a, const UI_palette_note& b) { return a.m_pitch < b.m_pitch; });
    const Ply_play_event base = auditionEventAt(document, *part, 1, at);
    std::int32_t delay = 0;
    for (const UI_palette_note& note : notes) {
        Ply_play_event event = base;
        event.voice = state.currentVoice(staff);
        event.pitch = soundingPitch(note.m_pitch, octaves, capo);
        event.string_num = note.m_tab_string;
        event.articulation = articulation;
        event.delay = delay;
        delay += kAuditionNoteDelay;
        keepAuditionNote(state, dispatcher->startPitch(event));
    }
}

// Sounds the note the pointer would enter, one at a time: a new pitch first stops the previous
// echo. Its ids go to the echo list, apart from the audition notes.
void auditionNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return;
    const TPoint_info& info = state.pointer().pointerInfo();
    const Score_sys_staff* view_staff = layout.staffAtRef(info.m_lox);
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    Ply_control* dispatcher = getDispatcher();
    if (view_staff == nullptr || part == nullptr || part->isMetapart() || part->partType() == kPartTypeSequence ||
        dispatcher == nullptr)
        return;
    const bool tab_staff = view_staff->m_staff_type == kStaffTypeTablature;
    // On a tablature staff the current voice is taken from staff 1, whichever staff the pointer is
    // on.
    const std::uint8_t voice = state.currentVoice(tab_staff ? 1 : info.m_staff_num);
    Score_pitch pitch;
    std::uint8_t string = 0;
    if (!pitchAtPoint(document, layout, state, info, voice, pitch, string))
        return;

    Score_pos at = info.m_over_pos;
    if (at.m_marker == 0)
        at = info.m_prev_pos;
    if (at.m_marker == 0)
        at = Score_pos(info.m_bound_pos.m_marker, 0, 1, 1);
    const Score_tab_tuning tuning = part->tabTuningAt(at);
    const std::uint8_t staff = view_staff->m_data_staff_num == 0 ? std::uint8_t(1) : view_staff->m_data_staff_num;
    // For this symbol on tablature, the pitch is worked out again from the fret number, the string
    // and the key at the position, replacing the one found at the point.
    if (tab_staff && state.entry().noteSymbol() == kAuditionHarmonicSymbol && staff <= part->staves().size()) {
        TKeysig_info key;
        part->maps().keysigMap(staff).valueAt(at, key);
        pitch = tuning.fretPitch(state.entry().tabNumber(), string, kAuditionHarmonicSymbol, false, key.m_tonic,
                                 key.m_tonic_mode);
    }
    // Moving the pointer without changing the pitch doesn't restart the note. The comparison uses
    // the pitch before the capo, the same form that is stored below.
    if (pitch == state.entry().echoPitch())
        return;
    for (const std::uint32_t id : state.entry().echoPlaying())
        dispatcher->stopPitch(static_cast<std::int32_t>(id));
    state.entry().clearEchoPlaying();

    Ply_play_event event = auditionEventAt(document, *part, voice, at);
    // No octave shift is passed here, so only the capo changes the pitch.
    event.pitch = soundingPitch(pitch, 0, tuning.capo());
    event.string_num = string;
    event.note_symbol = state.entry().noteSymbol();
    const std::int32_t id = dispatcher->startPitch(event);
    // If no note started, the echo pitch is not updated, so the next call at this pitch tries
    // again.
    if (id != 0) {
        state.entry().addEchoPlaying(static_cast<std::uint32_t>(id));
        state.entry().setEchoPitch(pitch);
    }
}

// Echoes only while note entry echo is on and a grace, tablature or note entry mode is active.
void auditionWhileInserting(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (state.entry().echoEntry() &&
        (state.modes().isGraceMode() || state.modes().isTabEntryMode() || state.modes().mode() == kModeNote))
        auditionNoteAtPointer(document, layout, state);
}

void stopAudition(UI_state& state)
{
    if (Ply_control* dispatcher = getDispatcher())
        for (const std::uint32_t id : state.entry().echoPlaying())
            dispatcher->stopPitch(static_cast<std::int32_t>(id));
    // This comes after the loop because it clears the ids the loop reads.
    forgetAudition(state);
}

// Drops the ids without stopping the notes; use stopAudition to silence them. Resetting the pitch
// lets the same note sound again, as the equal-pitch test would otherwise skip it.
void forgetAudition(UI_state& state)
{
    state.entry().clearEchoPlaying();
    state.entry().setEchoPitch(kNoEchoedPitch);
}

// Starts or ends the echo of a held insert. It returns false on every path, including outside the
// entry modes.
bool actInsertAudition(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (!state.modes().isGraceMode() && !state.modes().isTabEntryMode() && state.modes().mode() != kModeNote)
        return false;
    if (call.m_action == kAuditionInsertDone) {
        state.entry().setInsertHeld(false);
        stopAudition(state);
        return false;
    }
    // The held flag is set even when nothing sounds, as with rests, rhythm slashes or echo
    // switched off.
    state.entry().setInsertHeld(true);
    if (call.m_layout != nullptr && state.entry().echoEntry() && !state.isRestEntryMode() &&
        !state.entry().rhythmSlash())
        auditionNoteAtPointer(call.m_document, *call.m_layout, state);
    return false;
}

bool actAudition(UI_action_call& call)
{
    UI_state& state = call.m_state;
    switch (call.m_action) {
    case ENUM_UI_COMMAND_AUDA:
    case ENUM_UI_COMMAND_UFAS:
        // Without a layout nothing starts, since finding the targets and the pointer's pitch needs
        // one.
        if (call.m_layout != nullptr)
            auditionStart(call.m_document, *call.m_layout, state);
        return false;
    // Any other action reaching this handler stops the audition notes.
    default:
        auditionStop(state);
        return false;
    }
}
