/*
 * Settles the position, length and stroke count of a notes packet, then emits one event per
 * stroke, moving the offset on by one stroke each time. The voice's tremolo record in the caller's
 * Ply_part_state links calls: the first chord of a beamed tremolo is stored there, and the voice's
 * next packet either joins it or orphans it. A voice's packets therefore have to come in playing
 * order with the same state.
 */
#include "playback/dispatcher/ply_note_events.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_rational.h"
#include "score/document/score_part.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kTremoloCode = fourCharCode("trem");
constexpr std::uint8_t kUnmeasuredTremolo = 3;
// Repetitions per whole note of an unmeasured tremolo the sampler plays as notes.
constexpr std::uint32_t kUnmeasuredPerWhole = 28;
constexpr Score_dur kDefaultGraceLength{4, 128};

}  // namespace

bool buildNoteEvents(Ply_compiler& compiler, Score_part& part, std::uint32_t marker, std::uint32_t lcm,
                     const Core_packet& notes, Ply_part_state& state, std::vector<Ply_play_event>& events)
{
    events.clear();
    // Cues and tacet notes still go through the steps below, so their events and tremolo state are
    // built too; only the result tells the caller that they are silent.
    const bool sounds =
        !readPacketBool(notes, PROP_IS_CUES).value_or(false) && !readPacketBool(notes, PROP_IS_TACET).value_or(false);
    Score_dur offset(readPacketUInt32(notes, PROP_RHYTHMIC_COUNT).value_or(0),
                     readPacketUInt32(notes, PROP_RHYTHMIC_DIVIS).value_or(lcm));
    Score_dur length(readPacketUInt32(notes, PROP_DURATION_COUNT).value_or(0),
                     readPacketUInt32(notes, PROP_DURATION_DIVIS).value_or(1));
    const std::uint32_t grace = readPacketUInt32(notes, PROP_GRACE_NUMBER).value_or(0);
    Score_dur grace_length = kDefaultGraceLength;
    if (grace != 0) {
        grace_length.m_count = readPacketUInt32(notes, PROP_GRACE_DUR_COUNT).value_or(kDefaultGraceLength.m_count);
        grace_length.m_divis = readPacketUInt32(notes, PROP_GRACE_DUR_DIVIS).value_or(kDefaultGraceLength.m_divis);
    }
    // Checked before the voice state is touched, so a skipped packet leaves a waiting tremolo as
    // it was.
    if (offset.m_divis == 0 || length.m_divis == 0 || grace_length.m_divis == 0) {
        logMessage(kLogErrors, u"Compiler: Notes packet with a divisor of 0 in measure %u skipped", marker);
        return false;
    }
    const std::uint8_t voice = static_cast<std::uint8_t>(readPacketInt(notes, PROP_VOICE).value_or(1));
    const std::uint8_t staff = static_cast<std::uint8_t>(readPacketInt(notes, PROP_STAFF).value_or(1));
    const bool in_tuplet = readPacketUInt32(notes, PROP_TUPLET_FITS).value_or(0) != 0;
    std::int32_t articulation = readPacketEnumCode(notes, PROP_ARTICULATION).value_or(ENUM_ARTICULATION_NONE);
    const std::uint16_t tremolo_type = readPacketEnumCode(notes, PROP_TREMOLO_TYPE).value_or(ENUM_TREMOLO_TYPE_NONE);
    const std::uint8_t tremolo_number =
        static_cast<std::uint8_t>(readPacketInt(notes, PROP_TREMOLO_NUMBER).value_or(0));

    std::uint32_t repetitions = 1;
    Score_dur unit = length;
    bool mark_tremolo = false;
    if (tremolo_type == ENUM_TREMOLO_TYPE_SLASHES && grace == 0 && (tremolo_number == 1 || tremolo_number == 2)) {
        Score_dur plain = length;
        stripTupletFactor(plain);
        // One slash means eighth strokes, or half the plain length below a quarter; a second slash
        // halves the stroke. A quarter with two slashes plays four strokes of 1/16; an eighth with
        // one slash (1 * 4 < 8) plays two of 1/16. The product is 64-bit so that it cannot wrap.
        Score_dur u(1, 8);
        if (std::uint64_t{plain.m_count} * 4 < plain.m_divis)
            u = Score_dur(plain.m_count, 2 * plain.m_divis);
        if (tremolo_number == 2)
            u.m_divis *= 2;
        Score_dur l = length;
        // Brings both to one divisor so that the counts alone can be divided. The integer division
        // drops a remainder, and a stroke longer than the note gives 0, which the check further
        // down turns back into a plain note.
        rescaleDuration(l, u.m_divis);
        rescaleDuration(u, l.m_divis);
        // A note of no length has no strokes: it plays once, plainly.
        if (u.m_count != 0 && u.m_divis != 0) {
            repetitions = l.m_count / u.m_count;
            unit = u;
        }
    } else if (tremolo_type == ENUM_TREMOLO_TYPE_SLASHES && grace == 0 && tremolo_number == kUnmeasuredTremolo) {
        Score_instrument instrument;
        part.maps().instrumentMap(voice).valueAt(Score_pos(marker, offset.m_count, offset.m_divis, 0), instrument);
        if (instrument.usesSampler() && !instrument.baseIdIn2200s() && !instrument.baseIdIn500To699()) {
            // A quarter gives 0.25 * 28 = 7 strokes of 1/28. After rounding, the strokes need not
            // fill the length exactly; the max keeps a very short note at one stroke.
            const float strokes =
                static_cast<float>(length.m_count) / static_cast<float>(length.m_divis) * kUnmeasuredPerWhole;
            repetitions = static_cast<std::uint32_t>(std::max(1, roundToIntF(strokes)));
            unit = Score_dur(1, kUnmeasuredPerWhole);
        } else {
            // Other instruments get a single event of full length that carries the technique code.
            mark_tremolo = true;
        }
    }
    if (repetitions > kMaxTremoloRepetitions || repetitions == 0) {
        logMessage(kLogErrors, u"Compiler: tremolo of %u repetitions in measure %u plays plainly", repetitions, marker);
        repetitions = 1;
        unit = length;
    }

    Ply_voice_state& s = state.voiceState(voice);
    Score_pos start_pos(marker, offset.m_count, offset.m_divis, grace);
    bool was_pending = false;
    if (s.tremolo.pending) {
        if (!positionsEqual(s.tremolo.event.end, start_pos)) {
            // The partner does not follow: the held chord sounds plainly, by
            // itself, and this chord goes on as it would alone.
            s.tremolo.pending = false;
            s.tremolo.first_chord = false;
            s.tremolo.orphaned = true;
            // Copied out here because the loop below may store this chord as a new first one in
            // the same record.
            s.tremolo.orphan_event = s.tremolo.event;
            s.tremolo.orphan_packet = s.tremolo.packet;
        } else {
            // One event covers both chords: two quarters from 0/4 become an event of 1/2 from the
            // first chord's start. That start may lie in an earlier measure, so from here on
            // start_pos.m_marker, not marker, names the measure.
            was_pending = true;
            start_pos = s.tremolo.event.start;
            offset = Score_dur(start_pos.m_count, start_pos.m_divis);
            length = addDurations(s.tremolo.length, length);
            unit = length;
            repetitions = 1;
            articulation = s.tremolo.event.articulation;
        }
    }

    for (std::uint32_t i = 0; i < repetitions; ++i) {
        Ply_play_event e;
        e.document_id = compiler.document_id;
        e.part_id = part.partId();
        e.start = Score_pos(start_pos.m_marker, offset.m_count, offset.m_divis, grace);
        e.grace_number = grace;
        e.start_time_a = e.start_time_b = scoreTimeAt(compiler, e.start);
        e.end = advancePosition(compiler, e.start, unit);
        e.end.m_grace_num = grace;
        const double u = double(unit.m_count) / double(unit.m_divis);
        e.end_time_a = e.start_time_a + u;
        e.end_time_b = e.start_time_b + u;
        e.staff = staff;
        e.voice = voice;
        e.articulation = articulation;
        if (grace != 0)
            e.grace_length = grace_length;
        e.in_tuplet = in_tuplet ? 1 : 0;
        if (mark_tremolo)
            e.techniques.insert(kTremoloCode);
        // Only slashes raise repetitions, so this runs at most once per call. The event is copied
        // before the push below moves it away.
        if (tremolo_type == ENUM_TREMOLO_TYPE_BEAMS && !was_pending) {
            s.tremolo.event = e;
            s.tremolo.length = length;
            s.tremolo.pending = true;
            s.tremolo.first_chord = true;
            s.tremolo.notes.readFromPacket(notes);
            std::vector<Score_note_item> sorted(s.tremolo.notes.begin(), s.tremolo.notes.end());
            // Lowest pitch first; notes of equal pitch keep their packet order.
            std::stable_sort(sorted.begin(), sorted.end(), [](const Score_note_item& a, const Score_note_item& b) {
                return a.m_pitch.quarterTones() < b.m_pitch.quarterTones();
            });
            s.tremolo.notes.clear();
            for (const Score_note_item& item : sorted)
                s.tremolo.notes.push_back(item);
            s.tremolo.number = tremolo_number;
            s.tremolo.packet = notes;
        }
        events.push_back(std::move(e));
        // Exact fractions keep the strokes from drifting: a quarter at 1/4 with two slashes has
        // strokes at 4/16, 5/16, 6/16 and 7/16.
        const Ply_rational next = Ply_rational::of(offset) + Ply_rational::of(unit);
        const Score_pos p = next.toPosition(start_pos.m_marker, grace, measureLengthOf(compiler, start_pos.m_marker));
        offset = Score_dur(p.m_count, p.m_divis);
    }
    return sounds;
}
