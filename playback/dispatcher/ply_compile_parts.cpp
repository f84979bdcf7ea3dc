/*
 * Turns a document into a sorted list of play events, a sorted list of positions and a list of
 * beats. compileDocument fills the compiler's tables before compileParts runs, since the measures
 * compiled, their lengths and the hairpin ramps are read from there. compileParts takes the parts
 * one after another and walks the same measures for each, carrying one part state across the bar
 * lines, so a tremolo or glide can begin in one measure and end in a later one. Events therefore
 * arrive part by part and are put in time order only afterwards. runPostPasses then does the work
 * that needs the notes of the whole score, and its steps depend on their order.
 */
#include "playback/dispatcher/ply_compile_parts.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_chord_emitter.h"
#include "playback/dispatcher/ply_dynamics.h"
#include "playback/dispatcher/ply_grace_ties.h"
#include "playback/dispatcher/ply_list_dumps.h"
#include "playback/dispatcher/ply_measure_repeat.h"
#include "playback/dispatcher/ply_note_events.h"
#include "playback/dispatcher/ply_position_order.h"
#include "playback/dispatcher/ply_rational.h"
#include "playback/dispatcher/ply_score_items.h"
#include "playback/dispatcher/ply_slides_pedal.h"
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "score/tracks/score_instruments.h"
#include "util/log.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace {

// Also replaces a tempo beat whose count or divisor is 0: a step of zero would not shorten the
// remainder in measureBeats.
constexpr Score_dur kDefaultBeat{1, 4};
// A measure's length and its tempo's beat come from the file: past this many
// beats the rest of the measure is one span.
constexpr std::uint32_t kMaxMeasureBeats = 1024;

// A packet without either flag sounds, since a missing property counts as false.
bool noteSounds(const Core_packet& notes)
{
    return !readPacketBool(notes, PROP_IS_CUES).value_or(false) &&
           !readPacketBool(notes, PROP_IS_TACET).value_or(false);
}

// The held first chord of a two-chord tremolo whose partner did not come, or
// the start chord of a glide that nothing ended: they sound plainly.
void emitHeldChord(Ply_compiler& compiler, Ply_part_state& state, const Core_packet& packet, Ply_play_event event,
                   std::vector<Ply_play_event>& out)
{
    if (!noteSounds(packet))
        return;
    // The event takes the voice state as it is at this moment, and the ramps are applied on top of
    // it, in the same order as in compileNotes.
    copyVoiceStateToEvent(state, event);
    applyHairpinRamps(compiler, state, event);
    emitChordPlainly(compiler, state, packet, event, out);
}

// Runs once per part, after its last measure and before the part state is dropped; a chord still
// waiting then would otherwise be lost. The events go to the end of the list whatever their time,
// so the sort must come later.
void flushHeldChords(Ply_compiler& compiler, Ply_part_state& state, std::vector<Ply_play_event>& out)
{
    for (Ply_voice_state& voice : state.voices) {
        if (voice.tremolo.pending) {
            // Both marks are cleared before the chord is emitted, so the state handed to the
            // emitter no longer shows a waiting tremolo.
            voice.tremolo.pending = false;
            voice.tremolo.first_chord = false;
            emitHeldChord(compiler, state, voice.tremolo.packet, voice.tremolo.event, out);
        }
        if (voice.glide.pending) {
            voice.glide.pending = false;
            // The emitter also receives the state that owns this glide, so it is given copies that
            // stay the same whatever is written there. Unlike the tremolo chord, the event goes
            // out as stored, without another round of voice state and hairpin ramps.
            const Core_packet packet = voice.glide.packet;
            const Ply_play_event event = voice.glide.event;
            if (noteSounds(packet))
                emitChordPlainly(compiler, state, packet, event, out);
        }
    }
}

// Notes whose techniques, bend curve or target pitches outgrew what an event
// holds keep their first entries; said once per compile, never on the send
// path.
void reportLostEventData(const std::vector<Ply_play_event>& events)
{
    // Counts every event that lost data but remembers just the first in list order, so one log
    // line covers the whole compile.
    std::uint32_t lost = 0;
    const Ply_play_event* first = nullptr;
    for (const Ply_play_event& e : events) {
        if (e.lostData()) {
            first = first != nullptr ? first : &e;
            ++lost;
        }
    }
    if (first != nullptr)
        logMessage(kLogErrors,
                   u"Compiler: %u notes, the first in measure %u of part %u, hold more than %u techniques, "
                   u"%u bend segments of %u points or %u target pitches; the first were kept",
                   lost, first->start.m_marker, first->part_id, unsigned(kEventTechniqueCapacity),
                   unsigned(kBendSegmentCapacity), unsigned(kBendPointCapacity), unsigned(kEventTargetPitchCapacity));
}

// Stable, by the event order; the events are large, so an index is sorted
// and each event moved once.
void sortEvents(std::vector<Ply_play_event>& events)
{
    // order[i] is the index of the event that belongs at place i. For events with the times 3, 1,
    // 2 it becomes 1, 2, 0. The indexes are 32 bits wide, which bounds the length of the list.
    std::vector<std::uint32_t> order(events.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&events](std::uint32_t a, std::uint32_t b) { return eventBefore(events[a], events[b]); });
    // Applies the order in place, cycle by cycle: no second list.
    std::vector<bool> placed(events.size(), false);
    // With the order 1, 2, 0 the cycle from place 0 sets event 0 aside, moves event 1 to place 0
    // and event 2 to place 1, then puts the one set aside at place 2. The places 1 and 2 are then
    // marked as placed and skipped.
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        // An event already in its place forms a cycle of one and needs no move.
        if (placed[start] || order[start] == start)
            continue;
        // The first place of a cycle is overwritten first, so its event has to wait outside the
        // list until the cycle closes.
        Ply_play_event held = std::move(events[start]);
        std::uint32_t at = start;
        while (order[at] != start) {
            events[at] = std::move(events[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        events[at] = std::move(held);
        placed[at] = true;
    }
}

// Every "Notes" packet gives at least one event (most give one per pitch).
std::size_t notesPackets(Score_document& document)
{
    // The count only sizes the reservation in compileParts. It may be lower than the final number
    // of events, in which case the list grows as usual.
    std::size_t count = 0;
    for (Score_part& part : document.partsVector()) {
        for (Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_NOTES));
             cursor.stepForward();)
            ++count;
    }
    return count;
}

Score_pos endPosition(const Ply_compiler& compiler)
{
    // Searches from the highest marker down and passes over the lead-in entry, which is no measure
    // unless the metapart has its own measure 99. The result is the full length of the last
    // measure, not count 0 of a following one: a last measure of 3/4 gives count 3 with divisor 4.
    // With no measure in the table the null position is returned.
    for (auto it = compiler.marker_table.rbegin(); it != compiler.marker_table.rend(); ++it) {
        if (it->first != kLeadInMarker || compiler.measure_99)
            return Score_pos(it->first, it->second.m_count, it->second.m_divis, 0);
    }
    return Score_pos(kNoMarker, 0, 1, 0);
}

// Takes one packet through its stages: build the chord events, let the items before the note act,
// copy the voice state, apply the ramps, emit, then let the items after the note act. Chords that
// do not sound go through the same stages except the emission, so their items still act on the
// state and their starts still enter the position list.
void compileNotes(Ply_compiler& compiler, Score_part& part, std::uint32_t marker, std::uint32_t lcm,
                  const Core_packet& notes, Ply_part_state& state, std::vector<Ply_play_event>& events,
                  std::vector<Score_pos>& positions)
{
    std::vector<Ply_play_event> chords;
    const bool sounds = buildNoteEvents(compiler, part, marker, lcm, notes, state, chords);
    Ply_voice_state& voice = state.voiceState(static_cast<std::uint32_t>(readPacketInt(notes, PROP_VOICE).value_or(1)));
    // A first tremolo chord left without its partner is emitted before the chords of this packet.
    // The mark is cleared first, so that it is emitted once.
    if (voice.tremolo.orphaned) {
        voice.tremolo.orphaned = false;
        emitHeldChord(compiler, state, voice.tremolo.orphan_packet, voice.tremolo.orphan_event, events);
    }
    for (Ply_play_event& chord : chords) {
        // Grace chords are left out here because their time is not settled yet; timeAllGraceNotes
        // receives the position list for them later.
        if (chord.grace_number == 0)
            positions.push_back(chord.start);
        // These items can change the voice state, so they must act before the state is copied into
        // the chord.
        applyScoreItems(compiler, part, state, kItemBeforeNote, notes, chord);
        copyVoiceStateToEvent(state, chord);
        applyHairpinRamps(compiler, state, chord);
        // A silent chord emits nothing, but it does clear the voice's first-chord mark, so the
        // mark does not last beyond it.
        if (sounds)
            emitChordEvents(compiler, state, notes, chord, events);
        else
            voice.tremolo.first_chord = false;
        // The chord's events are already in the list, so what these items change in the state
        // reaches only later chords.
        applyScoreItems(compiler, part, state, kItemAfterNote, notes, chord);
        // These marks hold for a single chord. Left set, they would be copied to the next chord of
        // the voice as well.
        Ply_voice_state& s = state.voiceState(chord.voice);
        s.slur_start = s.slur_end = s.gliss_mark = false;
    }
    // Called once per packet, however many chords it gave, and for rests too in compileMeasure.
    restOrNotesItem(state, notes);
}

// Event indexes by part, or by part and voice, in list order: each pass over
// one part or voice walks its own events only.
std::map<std::uint32_t, std::vector<std::size_t>> indexesByPart(const std::vector<Ply_play_event>& events)
{
    // The indexes are valid only while the event list is neither reordered nor resized, so callers
    // build them anew after such a step.
    std::map<std::uint32_t, std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < events.size(); ++i)
        out[events[i].part_id].push_back(i);
    return out;
}

void timeAllGraceNotes(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events,
                       std::vector<Score_pos>& positions)
{
    // Keys sort by part first and by voice second, so all voices of a part lie side by side.
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::vector<std::size_t>> voices;
    for (std::size_t i = 0; i < events.size(); ++i)
        voices[{events[i].part_id, events[i].voice}].push_back(i);
    for (const Score_part& part : document.partsVector()) {
        // Voice 0 is the lowest possible key of a part, so lower_bound finds its first voice, and
        // the walk ends where the part id changes. A part without events gives no step at all.
        for (auto it = voices.lower_bound({part.partId(), 0}); it != voices.end() && it->first.first == part.partId();
             ++it)
            timeGraceNotesAt(compiler, document, it->second, events, positions);
    }
}

void ringAndPedalPasses(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events)
{
    // Each slide gets the rest of the list from its own event on, so the list must already be in
    // time order.
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (it->slide != 0)
            slideToNextNote(compiler, it, events.end());
    }
    const auto by_part = indexesByPart(events);
    // Stands in for a part without events. It outlives the lambda's calls, so the returned
    // reference stays valid, and the passes still run for such a part.
    const std::vector<std::size_t> none;
    const auto of = [&](const Score_part& part) -> const std::vector<std::size_t>& {
        const auto found = by_part.find(part.partId());
        return found == by_part.end() ? none : found->second;
    };
    // Let ring is finished for all parts before the first pedal pass starts.
    for (Score_part& part : document.partsVector())
        letRingPassAt(compiler, part, of(part), events);
    for (Score_part& part : document.partsVector())
        sustainPedalPassAt(compiler, part, of(part), events);
}

}  // namespace

// Appends to both vectors without clearing them, one span for each position, so that a caller can
// gather the beats of many measures. Fractions are exact: a 7/8 measure with a quarter beat gives
// beats at 0, 1/4 and 1/2 with a span of 1/4, then one at 3/4 with the span 1/8.
void measureBeats(Score_document& document, std::uint32_t marker, std::vector<Score_pos>& positions,
                  std::vector<Score_dur>& spans)
{
    Score_part_cursor cursor = document.metapart().cursorAtMarker(marker);
    // The cursor may come to rest on another packet or another measure, so both the type and the
    // marker are checked before the length is read.
    if (!cursor.stepForward() || !cursor.isType(PACKET_MARKER_POINT) ||
        readPacketUInt32(*cursor.packet(), PROP_MARKER).value_or(0) != marker)
        return;
    const std::uint32_t bound = readPacketUInt32(*cursor.packet(), PROP_RHYTHMIC_BOUND).value_or(0);
    const std::uint32_t lcm = readPacketUInt32(*cursor.packet(), PROP_RHYTHMIC_LCM).value_or(0);
    // Only a length with a divisor of 0 is reported; a measure of length 0 gives no beats and no
    // message.
    if (bound != 0 && lcm == 0)
        logMessage(kLogErrors, u"Compiler: measure %u with Rhythmic LCM 0 has no beats", marker);
    if (bound == 0 || lcm == 0)
        return;
    Score_dur beat = kDefaultBeat;
    TTempo_info tempo;
    if (tempoInForce(document, Score_pos(marker, 0, 1, 0), tempo) && tempo.m_beat_count != 0 && tempo.m_beat_divis != 0)
        beat = Score_dur(tempo.m_beat_count, tempo.m_beat_divis);
    Ply_rational remaining{bound, lcm};
    Ply_rational offset{0, 1};
    const Ply_rational step = Ply_rational::of(beat);
    const Score_dur length(bound, lcm);
    std::uint32_t count = 0;
    while (!(remaining < step)) {
        // The first 1024 beats are already listed when this stops the loop, and what remains is
        // added below as the last span.
        if (++count > kMaxMeasureBeats) {
            logMessage(kLogErrors, u"Compiler: measure %u has more than %u beats; the rest is one span", marker,
                       kMaxMeasureBeats);
            break;
        }
        positions.push_back(offset.toPosition(marker, 0, length));
        spans.push_back(beat);
        remaining = remaining.minus(step);
        offset = offset + step;
        // The beats filled the measure exactly. Without this return a 4/4 measure would get a
        // fifth beat of length 0 on its bar line.
        if (remaining.num == 0)
            return;
    }
    positions.push_back(offset.toPosition(marker, 0, length));
    const Score_pos rest = remaining.toPosition(marker, 0, length);
    spans.push_back(Score_dur(rest.m_count, rest.m_divis));
}

void compileMeasure(Ply_compiler& compiler, Score_document& document, Score_part& part, std::uint32_t marker,
                    Ply_part_state& state, std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions)
{
    (void)document;
    // One entry for each of the staves 1 and 2. They are only collected during the walk and acted
    // on once the whole measure has been read.
    std::uint32_t kinds[2] = {ENUM_MEASURE_REPEAT_NONE, ENUM_MEASURE_REPEAT_NONE};
    // Set back for each measure, so that a part without a key signature map does not keep an
    // earlier value.
    state.key = TKeysig_info();
    if (!part.maps().keysig_maps.empty())
        part.maps().keysigMap(1).valueAt(Score_pos(marker, 0, 1, 1), state.key);
    const std::uint32_t lcm = measureLengthOf(compiler, marker).m_divis;
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.isInMarker(marker)) {
        const Core_packet& packet = *cursor.packet();
        switch (packet.type()) {
        case PACKET_MEASURE_REPEAT: {
            const std::int32_t staff = readPacketInt(packet, PROP_STAFF).value_or(1);
            // Other staff numbers are ignored, which also keeps the index within the array. A
            // later packet for the same staff replaces the earlier one.
            if (staff == 1 || staff == 2)
                kinds[staff - 1] = readPacketEnumCode(packet, PROP_MEASURE_REPEAT).value_or(ENUM_MEASURE_REPEAT_NONE);
            break;
        }
        case PACKET_REST:
            // A divisor of 0 makes no usable fraction of a measure, so such a rest adds no
            // position, though it still goes through the item step below.
            if (cursor.position().m_divis != 0)
                positions.push_back(cursor.position());
            restOrNotesItem(state, packet);
            break;
        case PACKET_NOTES:
            compileNotes(compiler, part, marker, lcm, packet, state, events, positions);
            break;
        case PACKET_AUDIO_FILE:
            if (cursor.position().m_divis != 0)
                positions.push_back(cursor.position());
            compiler.audio_parts.insert(part.partId());
            break;
        default:
            break;
        }
    }
    // Must come last, when both staves' kinds are known. It is handed the vectors of this measure
    // alone, which is why compileParts collects each measure separately.
    flushMeasureRepeats(compiler, kinds[0], kinds[1], marker, state, events, positions);
}

void compileParts(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events,
                  std::vector<Score_pos>& positions, std::vector<Score_pos>& beats)
{
    events.clear();
    positions.clear();
    beats.clear();
    std::vector<std::uint32_t> markers;
    std::vector<Score_dur> spans;
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        const auto marker = readPacketUInt32(*cursor.packet(), PROP_MARKER);
        // A measure the marker table left out has no time to compile into.
        if (!marker || compiler.marker_table.count(*marker) == 0)
            continue;
        // Markers are kept in metapart order, and every part is compiled over this one list.
        markers.push_back(*marker);
        measureBeats(document, *marker, beats, spans);
    }
    positions = beats;
    // A ramp can start or end where no note does, so both ends are added to the position list.
    for (const Ply_hairpin_ramp& ramp : compiler.hairpin_ramps) {
        positions.push_back(ramp.start);
        positions.push_back(ramp.end);
    }
    events.reserve(notesPackets(document));
    std::vector<Ply_play_event> measure_events;
    std::vector<Score_pos> measure_positions;
    for (Score_part& part : document.partsVector()) {
        // A fresh state for each part keeps voices, held chords and key from reaching the next
        // one.
        Ply_part_state state;
        initPartState(compiler, document, part, state);
        for (std::uint32_t marker : markers) {
            // Cleared rather than created anew, so the memory is reused from measure to measure.
            measure_events.clear();
            measure_positions.clear();
            compileMeasure(compiler, document, part, marker, state, measure_events, measure_positions);
            events.insert(events.end(), std::make_move_iterator(measure_events.begin()),
                          std::make_move_iterator(measure_events.end()));
            positions.insert(positions.end(), measure_positions.begin(), measure_positions.end());
        }
        flushHeldChords(compiler, state, events);
    }
    // Set before the post passes, which work with the same compiler. The end position also goes
    // into the list, so that the list covers the end of the score.
    compiler.end_position = endPosition(compiler);
    compiler.first_marker = document.metapart().firstMarker();
    positions.push_back(compiler.end_position);
    sortEvents(events);
    runPostPasses(compiler, document, events, positions);
    // Counted after the post passes, so that data lost during them is included.
    reportLostEventData(events);
    if (!validatePositionList(compiler, document, positions)) {
        logMessage(kLogErrors, u"Compiler: position list cleared because errors were found.");
        positions.clear();
    }
}

void runPostPasses(Ply_compiler& compiler, Score_document& document, std::vector<Ply_play_event>& events,
                   std::vector<Score_pos>& positions)
{
    // Grace timing moves event starts and may add positions. It therefore comes before the second
    // event sort and before the position list is sorted.
    placeLeadInGraces(compiler, events, positions);
    timeAllGraceNotes(compiler, document, events, positions);
    sortEvents(events);
    std::stable_sort(positions.begin(), positions.end(), positionBefore);
    // unique drops only neighbouring duplicates, so it relies on the sort just above.
    positions.erase(std::unique(positions.begin(), positions.end(), positionsEqual), positions.end());
    // Ties are joined on the sorted list and before the ringing passes. That step may change the
    // list, so the indexes by part are built only after it.
    joinTiedEvents(compiler, events);
    ringAndPedalPasses(compiler, document, events);
}

void compileDocument(Ply_compiler& compiler, Score_document& document, const std::vector<std::uint32_t>& section_codes,
                     std::vector<Ply_play_event>& events, std::vector<Score_pos>& positions,
                     std::vector<Score_pos>& beats)
{
    std::list<Score_instrument> used;
    usedInstruments(document, used);
    collectSectionIds(compiler, section_codes);
    fillInstrumentTable(compiler, used);
    // The ramps carry start and end times in score time, which rests on the marker table, so the
    // table comes first. compileParts needs both.
    buildMarkerTable(compiler, document);
    buildHairpinRamps(compiler, document);
    compileParts(compiler, document, events, positions, beats);
}
