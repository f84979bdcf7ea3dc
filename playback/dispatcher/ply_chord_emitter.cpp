/*
 * Turns one chord packet into play events, one for each note that sounds. Voice state carries work
 * between calls: a tremolo's first chord emits nothing and sounds with the second, and a chord
 * that starts a glissando is held until the next chord shows where it leads. Each call settles
 * what is pending, arranges the notes into instances (groups that start together), spreads those
 * in time and then finishes every event in a fixed order. When a glide cannot be played, the held
 * chord goes through the same path again with the pending flags switched off.
 */
#include "playback/dispatcher/ply_chord_emitter.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_score_items.h"
#include "score/values/key_spelling.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <set>

namespace {

constexpr std::uint32_t kUpBow = fourCharCode("upbw");
constexpr std::uint32_t kDownBow = fourCharCode("dnbw");
constexpr std::uint32_t kHarmonic = fourCharCode("harm");
constexpr std::uint32_t kHammerOn = fourCharCode("hmon");
constexpr std::uint32_t kPullOff = fourCharCode("plof");
constexpr std::uint8_t kHarmonicSymbol = 5;
constexpr std::uint32_t kSamplerLink = 3;
// Strokes per whole note of an unmeasured two-chord tremolo.
constexpr float kUnmeasuredStrokesPerWhole = 58.0f;

using Note_list = std::vector<Score_note_item>;

// Runs from y0 at x0 to y1 at x1, bent by the exponent p; 1 is a straight line. Inputs beyond the
// ends are clamped, and a zero-width range returns y0 instead of dividing by zero.
struct Power_curve {
    double x0, x1, y0, y1, p;
    double at(double x) const
    {
        if (x0 == x1)
            return y0;
        const double t = (std::clamp(x, std::min(x0, x1), std::max(x0, x1)) - x0) / (x1 - x0);
        return y0 + (y1 - y0) * std::pow(t, p);
    }
};

Note_list toList(const Score_note_items& items)
{
    return Note_list(items.begin(), items.end());
}

void sortAscending(Note_list& notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const Score_note_item& a, const Score_note_item& b) {
        return a.m_pitch.quarterTones() < b.m_pitch.quarterTones();
    });
}

Score_note_items toItems(const Note_list& list)
{
    Score_note_items items;
    for (const Score_note_item& item : list)
        items.push_back(item);
    return items;
}

// Spacing of successive instances of a spread chord, by their number. A
// roll of three notes takes 1/20 between them, as a strum of two takes 1/120.
double spreadSpacing(std::size_t count, bool arpeggio, bool fretted)
{
    // Indexed by the number of instances; larger counts use the last entry. Six strummed strings
    // lie 1/200 apart, so the whole strum takes 5/200.
    static constexpr double kStrum[] = {120, 120, 120, 140, 160, 180, 200};
    static constexpr double kRoll[] = {20, 20, 20, 20, 30, 40, 50, 60};
    if (arpeggio)
        return 1.0 / kRoll[std::min<std::size_t>(count, 7)];
    // A spacing of 0 makes all instances start together.
    return fretted ? 1.0 / kStrum[std::min<std::size_t>(count, 6)] : 0.0;
}

void orderNotes(Note_list& notes, bool fretted, bool down, bool up_stroke)
{
    auto quarter = [](const Score_note_item& n) { return n.m_pitch.quarterTones(); };
    if (fretted) {
        // An up stroke or a downward arpeggio starts from the lowest string number, everything
        // else from the highest. Without frets the stroke plays no part and pitch decides.
        const bool ascending = up_stroke || down;
        std::stable_sort(notes.begin(), notes.end(), [&](const Score_note_item& a, const Score_note_item& b) {
            if (a.m_tab_string != b.m_tab_string)
                return ascending ? a.m_tab_string < b.m_tab_string : a.m_tab_string > b.m_tab_string;
            return a.m_pitch.semitones() < b.m_pitch.semitones();
        });
    } else if (down) {
        std::stable_sort(notes.begin(), notes.end(), [&](const Score_note_item& a, const Score_note_item& b) {
            if (quarter(a) != quarter(b))
                return quarter(a) > quarter(b);
            return a.m_tab_string > b.m_tab_string;
        });
    } else {
        std::stable_sort(notes.begin(), notes.end(), [&](const Score_note_item& a, const Score_note_item& b) {
            if (quarter(a) != quarter(b))
                return quarter(a) < quarter(b);
            return a.m_tab_string < b.m_tab_string;
        });
    }
}

// Semitones count from key 60. The clamp comes before the narrowing to 8 bits: -70 becomes key 0,
// where a bare cast of -10 would wrap to 246.
Score_pitch spelledInC(std::int32_t semitones)
{
    Score_pitch pitch;
    pitch.spellInKey(static_cast<std::uint8_t>(std::clamp(semitones + 60, 0, 127)), kNoteNameC, kModeMajor, false);
    return pitch;
}

// The octave moves by seven letter steps, which keeps the accidental. The adjustment comes second
// and respells the pitch in C major, so the written spelling is lost whenever it is not 0.
void shiftPitch(const Ply_voice_state& s, Score_pitch& pitch)
{
    switch (s.octave_shift) {
    case ENUM_OCTAVE_TYPE_8VA:
        pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone + 7);
        break;
    case ENUM_OCTAVE_TYPE_15MA:
        pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone + 14);
        break;
    case ENUM_OCTAVE_TYPE_8VB:
        pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone - 7);
        break;
    case ENUM_OCTAVE_TYPE_15MB:
        pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone - 14);
        break;
    default:
        break;
    }
    // A stored pitch is the pitch that sounds, the capo already in it (the
    // fret pitch of a tuning adds the capo): only the adjustment moves it.
    if (s.pitch_adjustment != 0)
        pitch = spelledInC(pitch.semitones() + s.pitch_adjustment);
}

// Pitches and keys are read independently and may differ in length, so whoever pairs them must
// stop at the shorter list.
void readTies(const Core_packet& notes, std::int32_t pitches_id, std::int32_t keys_id,
              std::vector<Score_pitch>& pitches, std::vector<std::uint32_t>& keys)
{
    std::vector<std::uint16_t> codes;
    if (notes.canHaveProperty(pitches_id))
        notes.getUInt16Vector(pitches_id, codes);
    if (notes.canHaveProperty(keys_id))
        notes.getUInt32Vector(keys_id, keys);
    for (std::uint16_t code : codes) {
        Score_pitch pitch;
        pitch.fromCode(code);
        pitches.push_back(pitch);
    }
}

// What one call works on besides the voice state.
struct Chord_input {
    std::uint16_t arpeggio = ENUM_ARPEGGIO_NONE;
    bool show_as_rhythm = false;
    // Kept as read from the packet, even when the voicing replaces the notes to play, because
    // harmonic pitches are worked out from it.
    Score_note_items packet_notes;
    std::vector<Score_pitch> tie_in_pitches, tie_out_pitches;
    std::vector<std::uint32_t> tie_in_keys, tie_out_keys;
    std::set<std::uint8_t> harmonic_strings;
};

Chord_input readChord(const Core_packet& notes)
{
    Chord_input in;
    in.arpeggio = readPacketEnumCode(notes, PROP_ARPEGGIO).value_or(ENUM_ARPEGGIO_NONE);
    in.show_as_rhythm = readPacketBool(notes, PROP_SHOW_AS_RHYTHM).value_or(false);
    in.packet_notes.readFromPacket(notes);
    readTies(notes, PROP_TIE_IN_PITCHES, PROP_TIE_IN_OBJNUMS, in.tie_in_pitches, in.tie_in_keys);
    readTies(notes, PROP_TIE_OUT_PITCHES, PROP_TIE_OUT_OBJNUMS, in.tie_out_pitches, in.tie_out_keys);
    in.packet_notes.harmonicStrings(in.harmonic_strings);
    return in;
}

// Whether an unmeasured two-chord tremolo alternates its chords, from the
// interval codes of its pitch pairs.
bool expandsUnmeasured(const Ply_voice_state& s, std::uint32_t link_kind, const std::deque<std::uint32_t>& codes)
{
    // One flag per family of interval, whichever pair it came from. With no codes at all every
    // flag stays false and the tremolo alternates.
    bool any_zero = false, trill = false, third = false, fourth = false;
    for (std::uint32_t code : codes) {
        any_zero = any_zero || code == 0;
        trill = trill || code == kTrillHalf || code == kTrillWhole;
        third = third || code == kMinorThird || code == kMajorThird;
        fourth = fourth || code == kFourth;
    }
    // A pair without a code, or a mix of trill and wider intervals, cannot be expressed as one
    // technique, so the chords must alternate.
    if (any_zero || (trill && (third || fourth)))
        return true;
    // A sampler gets the technique when it can play it. Elsewhere trills and thirds stay
    // techniques, while a fourth alone alternates.
    if (link_kind == kSamplerLink)
        return !((trill && s.sampler_plays_trills) || ((third || fourth) && s.sampler_plays_interval_tremolos));
    return !(trill || third);
}

}  // namespace

// Delay for a position of count/divisor whole notes. It is largest at the middle of the beat and
// shrinks to 0 at its end, so later notes in the beat are squeezed without changing order.
double swingOffset(const Ply_voice_state& voice, std::uint32_t count, std::uint32_t divisor)
{
    const std::uint64_t beats = voice.swing_division == ENUM_SWING_DIVISION_SWING_8THS    ? 4
                                : voice.swing_division == ENUM_SWING_DIVISION_SWING_16THS ? 8
                                                                                          : 0;
    if (beats == 0 || divisor == 0 || count == kMeasureEndCount)
        return 0.0;
    // Position within the beat as an exact integer remainder; beats is 64 bits wide, so the
    // product cannot overflow.
    const std::uint64_t r = (beats * count) % divisor;
    const double x = double(r) / double(divisor);
    if (r == 0 || x < 0.5)
        return 0.0;
    // For eighths at 60 percent, 1/8 gives r = 4 of 8 and x = 0.5, so the offset is (0.5 - 0.4 * 2
    // * 0.5) / 4 = 0.025. The note moves from 0.125 to 0.15, which is 60 percent of a quarter. At
    // 50 percent the result is 0.
    return (1.0 - x - (1.0 - voice.swing_percent / 100.0) * 2.0 * (1.0 - x)) / double(beats);
}

// Fills out with the run of notes between the first note of each chord, both ends included. It
// returns false when the run is too long; true with an empty out means there was nothing to run
// through, so callers must check both.
bool glideNotes(std::int32_t style, const std::array<std::int8_t, 7>& harp_tuning, const Score_note_items& start,
                const Score_note_items& end, Score_note_items& out)
{
    out.clear();
    if (!start.hasItems() || !end.hasItems())
        return true;
    Score_note_item lo = *start.begin();
    Score_note_item hi = *end.begin();
    // Runs are built upwards and turned round at the end. Just the pitches are swapped, so every
    // note of the run still takes its string, level and other fields from the start chord.
    const bool reversed = hi.m_pitch.semitones() < lo.m_pitch.semitones();
    if (reversed)
        std::swap(lo.m_pitch, hi.m_pitch);
    Note_list notes;
    auto add = [&](const Score_pitch& pitch) {
        Score_note_item item = lo;
        item.m_pitch = pitch;
        notes.push_back(item);
        // The note over the limit is added before this turns false, which ends the loops; the list
        // is then discarded.
        return notes.size() <= kMaxGlideNotes;
    };
    bool ok = true;
    if (style == ENUM_GLISS_STYLE_CHROMATIC) {
        for (std::int32_t st = lo.m_pitch.semitones(); ok && st <= hi.m_pitch.semitones(); ++st)
            ok = add(spelledInC(st));
    } else if (style == ENUM_GLISS_STYLE_PIANO) {
        Score_pitch a = lo.m_pitch, b = hi.m_pitch;
        a.simplifySpelling();
        b.simplifySpelling();
        // The lower end decides between white and black keys, whichever direction the glide takes.
        const bool black = a.m_chromat != 0;
        for (std::int32_t step = a.m_diatone; ok && step <= b.m_diatone; ++step) {
            Score_pitch pitch(static_cast<std::int8_t>(step), 0);
            if (black) {
                const std::int32_t letter = pitch.letterIndex();
                // Flattened, these two letters (C and F) would land on white keys, so a black-key
                // run skips them and has five notes to the octave.
                if (letter == 0 || letter == 3)
                    continue;
                pitch.m_chromat = -1;
            }
            ok = add(pitch);
        }
    } else if (style == ENUM_GLISS_STYLE_HARP) {
        for (std::int32_t step = lo.m_pitch.m_diatone; ok && step <= hi.m_pitch.m_diatone; ++step) {
            Score_pitch pitch(static_cast<std::int8_t>(step), 0);
            // Each letter takes the accidental its harp string is tuned to, so the run follows the
            // tuning rather than a scale.
            pitch.m_chromat = harp_tuning[static_cast<std::size_t>(pitch.letterIndex())];
            ok = add(pitch);
        }
    }
    if (!ok) {
        logMessage(kLogErrors, u"Compiler: glissando of more than %u notes plays plainly", unsigned(kMaxGlideNotes));
        return false;
    }
    if (reversed)
        std::reverse(notes.begin(), notes.end());
    out = toItems(notes);
    return true;
}

// Emits one chord as if nothing were pending. With the flags cleared, the nested call neither
// swallows the chord, nor merges it into a tremolo or glide, nor holds it back, so the recursion
// is one level deep. The flags are restored because the outer call still has to act on them; the
// stroke alternation is not, so the nested chord takes its turn in it.
void emitChordPlainly(Ply_compiler& compiler, Ply_part_state& state, const Core_packet& notes,
                      const Ply_play_event& chord, std::vector<Ply_play_event>& out)
{
    Ply_voice_state& s = state.voiceState(chord.voice);
    const bool tremolo_pending = s.tremolo.pending, first_chord = s.tremolo.first_chord;
    const bool glide_pending = s.glide.pending, gliss_mark = s.gliss_mark;
    s.tremolo.pending = s.tremolo.first_chord = s.glide.pending = s.gliss_mark = false;
    emitChordEvents(compiler, state, notes, chord, out);
    s.tremolo.pending = tremolo_pending;
    s.tremolo.first_chord = first_chord;
    s.glide.pending = glide_pending;
    s.gliss_mark = gliss_mark;
}

// Appends the events of one chord to out, or nothing when the chord is held for the next call. The
// order of the steps counts: the tremolo is resolved first, then a glide arriving at this chord,
// then a glissando leaving it, and last the spread in time.
void emitChordEvents(Ply_compiler& compiler, Ply_part_state& state, const Core_packet& notes,
                     const Ply_play_event& chord, std::vector<Ply_play_event>& out)
{
    Ply_voice_state& s = state.voiceState(chord.voice);
    const Chord_input in = readChord(notes);
    Note_list n_list = toList(in.packet_notes);
    // A rhythm slash has at most one note of its own, so it sounds the voice's current chord
    // voicing when there is one.
    if (in.show_as_rhythm && n_list.size() <= 1 && s.chord_voicing.hasItems())
        n_list = toList(s.chord_voicing);
    if (s.tremolo.first_chord) {
        s.tremolo.first_chord = false;
        return;
    }
    const bool fretted = s.instrument.isFrettedFamily();
    std::vector<Note_list> instances;
    Ply_play_event w = chord;
    bool expanded = false;
    bool glide = false;
    bool slid = false;
    const bool tremolo_pending = s.tremolo.pending;
    std::deque<std::uint32_t> interval_codes;
    if (tremolo_pending) {
        Note_list a = toList(s.tremolo.notes);
        Note_list b = n_list;
        sortAscending(b);
        bool expand = true;
        // Number 3 is the unmeasured tremolo. Its chords are cut to equal size so that notes can
        // be paired and each pair given an interval code.
        if (s.tremolo.number == 3) {
            const std::size_t shorter = std::min(a.size(), b.size());
            a.resize(shorter);
            b.resize(shorter);
            // Pairs come back with the lower pitch in a.
            Score_note_items items_a = toItems(a);
            Score_note_items items_b = toItems(b);
            intervalTechniques(items_a, items_b, interval_codes);
            a = toList(items_a);
            b = toList(items_b);
            expand = expandsUnmeasured(s, chord.link_kind, interval_codes);
        }
        std::uint64_t strokes = 0;
        const Score_dur length = s.tremolo.length;
        if (expand && length.m_divis != 0) {
            if (s.tremolo.number == 3) {
                strokes = static_cast<std::uint64_t>(
                    std::trunc(static_cast<float>(length.m_count) / static_cast<float>(length.m_divis) *
                               kUnmeasuredStrokesPerWhole));
            } else {
                // Takes the numerator of 8 × length in lowest terms, times twice the number: a
                // length of 1/4 gives 8/4, numerator 2, so number 2 makes 2 * 2 * 2 = 8 strokes.
                // The unmeasured branch above gives 0.25 * 58 = 14.5, cut to 14.
                const std::uint64_t eight = 8ull * length.m_count;
                const std::uint64_t g = std::gcd<std::uint64_t>(length.m_divis, eight);
                strokes = g == 0 ? 0 : eight / g * 2 * s.tremolo.number;
            }
            if (strokes > kMaxTremoloStrokes) {
                logMessage(kLogErrors, u"Compiler: tremolo of more than %u strokes plays plainly",
                           unsigned(kMaxTremoloStrokes));
                strokes = 0;
            }
        }
        // When the chords do not alternate, the notes of a sound alone, and the interval codes
        // left in the list tell how to play them.
        n_list = a;
        if (strokes >= 2) {
            expanded = true;
            // Alternating chords already spell the interval out, so the technique must not be
            // added on top.
            interval_codes.clear();
            for (std::uint64_t k = 0; k < strokes; ++k)
                instances.push_back(k % 2 == 0 ? a : b);
        } else if (expand) {
            interval_codes.clear();
        }
    }
    if (s.glide.pending) {
        // Cleared before the glissando mark is looked at, because this chord may end one glide and
        // start the next.
        s.glide.pending = false;
        Note_list from = toList(s.glide.notes);
        Note_list to = n_list;
        sortAscending(to);
        const std::size_t shorter = std::min(from.size(), to.size());
        from.resize(shorter);
        to.resize(shorter);
        Score_note_items steps;
        // The glide needs its two chords to touch; a gap between them makes both sound plainly.
        const bool adjacent = shorter != 0 && positionsEqual(s.glide.event.end, chord.start);
        if (adjacent && glideNotes(s.instrument.m_gliss_style, s.harp_tuning, toItems(from), toItems(to), steps) &&
            steps.hasItems()) {
            n_list = toList(steps);
            // Events of the run are copied from the held start chord, whose time the run fills.
            w = s.glide.event;
            expanded = true;
            glide = true;
        } else {
            // A glide that cannot be played sounds both its chords plainly.
            const Ply_play_event start_event = s.glide.event;
            // Event and packet are copied, so the nested call does not work from references into
            // the voice state it can change.
            const Core_packet start_packet = s.glide.packet;
            emitChordPlainly(compiler, state, start_packet, start_event, out);
        }
    }
    if (s.gliss_mark) {
        s.gliss_mark = false;
        const std::int32_t style = s.instrument.m_gliss_style;
        if (style == ENUM_GLISS_STYLE_SLIDE) {
            slid = true;
        } else if (style == ENUM_GLISS_STYLE_CHROMATIC || style == ENUM_GLISS_STYLE_PIANO ||
                   style == ENUM_GLISS_STYLE_HARP) {
            // The chord is stored whole and normally emits nothing now; the next call plays it.
            // One that is itself expanded, as a tremolo or the end of a glide, has to sound at
            // once and carries on.
            s.glide.pending = true;
            s.glide.event = chord;
            s.glide.notes = toItems(n_list);
            s.glide.packet = notes;
            if (!expanded)
                return;
        }
    }
    const std::uint16_t arpeggio = in.arpeggio;
    // Expanded notes are already in playing order, and sorting them would scramble the run.
    if (!expanded)
        orderNotes(n_list, fretted, arpeggio == ENUM_ARPEGGIO_DOWN, chord.techniques.count(kUpBow) != 0);
    std::uint32_t stroke = 0;
    // Alternation applies when the chord has no bow mark of its own, and a written mark does not
    // change whose turn is next. The choice is made once, so all notes of the chord share it.
    if (s.instrument.alternatesStrokes() && chord.techniques.count(kUpBow) == 0 &&
        chord.techniques.count(kDownBow) == 0) {
        stroke = s.last_stroke == kUpBow ? kDownBow : kUpBow;
        s.last_stroke = stroke;
    }
    if (instances.empty()) {
        // An ordinary chord is one instance. Fretted or rolled chords and glides get an instance
        // for each note, so that the notes can start at different times.
        if (!expanded && !fretted && arpeggio == ENUM_ARPEGGIO_NONE) {
            instances.push_back(n_list);
        } else if (!tremolo_pending || expanded) {
            for (const Score_note_item& note : n_list)
                instances.push_back(Note_list{note});
        }
    }
    const std::size_t count = instances.size();
    double m = spreadSpacing(count, arpeggio != ENUM_ARPEGGIO_NONE, fretted);
    // The a times place the spread before the beat and the b times after it. Three rolled notes,
    // 1/20 apart, get a offsets of -0.1, -0.05 and 0, and b offsets of 0, 0.05 and 0.1. The test
    // for 0 keeps the unsigned count from wrapping.
    double offset_a = -m * double(count == 0 ? 0 : count - 1);
    double offset_b = 0.0;
    // The glide spreads over the start chord's own length.
    const double span = w.end_time_a - w.start_time_a;
    // An expanded sequence divides the span evenly and starts on the beat, so both offsets begin
    // at 0 and w shrinks to the length of one step.
    if (expanded && count > 1) {
        m = span / double(count);
        w.end_time_a = w.start_time_a + m;
        w.end_time_b = w.start_time_b + m;
        offset_a = offset_b = 0.0;
    }
    const bool gliding = glide && count >= 2;
    const double steps = double(count == 0 ? 0 : count - 1);
    // Maps the instance number to a time within the span, so the last number falls exactly on its
    // end. Five notes over 0.25 start 0.0625 apart.
    Power_curve time_curve{0, steps, 0, span, 1};
    Power_curve level_curve{0, steps, -1, -1, 1};
    float last_override = kNoDynamicOverride;
    // This instrument lingers on the first note and then hurries less and less evenly: with five
    // notes the first lasts 0.35 + 0.65 * 0.25^0.75, about 0.58 of the span. The levels in between
    // fall from 0.4 towards 0.15.
    if (gliding && s.instrument.m_base_id == kGlissOnSlideBaseId) {
        time_curve = {0, steps, 0.35 * span, span, 0.75};
        level_curve = {0, steps, 0.4, 0.15, 1};
        last_override = 0.35f;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const bool last = k + 1 == count;
        // The last note of a glide is copied from the arriving chord and keeps its times and
        // marks. A tremolo uses w up to its last stroke.
        for (const Score_note_item& note : instances[k]) {
            Ply_play_event e = (expanded && (!last || tremolo_pending)) ? w : chord;
            e.pitch = note.m_pitch;
            e.string_num = note.m_tab_string;
            e.note_symbol = note.m_note_symbol;
            e.explicit_level = note.m_intensity;
            e.ghost = note.m_ghost;
            if (!gliding) {
                // The note's own start shift moves both ends, and its stop shift is added to the
                // end alone, so the first moves the note and the second changes its length.
                e.start_time_a += offset_a + note.m_seq_start;
                e.start_time_b += offset_b + note.m_seq_start;
                e.end_time_a += offset_a + note.m_seq_start + note.m_seq_stop;
                e.end_time_b += offset_b + note.m_seq_start + note.m_seq_stop;
            } else if (k == 0) {
                // The first note keeps its own start and lasts until the curve's second point, so
                // the curve's value at 0 is not used.
                e.end_time_a = e.end_time_b = e.start_time_a + time_curve.at(1);
                e.start_time_b = e.start_time_a;
                e.glide = 1;
            } else if (last) {
                // Times are left alone here: the arrival sounds where and as long as its chord is
                // written.
                e.explicit_level = last_override;
                e.glide = 1;
            } else {
                // The start is overwritten on the next line, and the end must still be measured
                // from the old value.
                const double base = e.start_time_a;
                e.start_time_a = base + time_curve.at(double(k));
                e.end_time_a = base + time_curve.at(double(k + 1));
                e.start_time_b = e.start_time_a;
                e.end_time_b = e.end_time_a;
                e.explicit_level = static_cast<float>(level_curve.at(double(k)));
                e.glide = 1;
            }
            // Each note uses up one code, including a note dropped further down, so the codes stay
            // in step with the notes.
            if (!interval_codes.empty()) {
                if (interval_codes.front() != 0)
                    e.techniques.insert(interval_codes.front());
                interval_codes.pop_front();
            }
            if (stroke != 0)
                e.techniques.insert(stroke);
            if (e.note_symbol == kHarmonicSymbol)
                e.techniques.insert(kHarmonic);
            // Ties are matched on the pitch as stored, before any harmonic, octave or drum change.
            // Notes shown as rhythm may come from the voicing and match no stored pitch, so they
            // accept every tie; the last match wins.
            for (std::size_t i = 0; i < in.tie_in_pitches.size() && i < in.tie_in_keys.size(); ++i) {
                if (in.tie_in_pitches[i] == e.pitch || in.show_as_rhythm)
                    e.tied_in = in.tie_in_keys[i];
            }
            for (std::size_t i = 0; i < in.tie_out_pitches.size() && i < in.tie_out_keys.size(); ++i) {
                if (in.tie_out_pitches[i] == e.pitch || in.show_as_rhythm)
                    e.tie_out_key = in.tie_out_keys[i];
            }
            // On a string that sounds a harmonic, the ordinary note is dropped and the harmonic
            // note takes the pitch that results.
            if (e.string_num != 0 && in.harmonic_strings.count(e.string_num) != 0) {
                if (e.note_symbol != kHarmonicSymbol)
                    continue;
                e.pitch = in.packet_notes.harmonicPitchOnString(e.string_num);
            }
            // Bends and slides belong to the listed pitches; every other note of the chord loses
            // them. This must precede the slide set below, which applies to all notes.
            if (std::find(chord.target_pitches.begin(), chord.target_pitches.end(), e.pitch) ==
                chord.target_pitches.end()) {
                e.bend_curve.segments.clear();
                e.target_pitches.clear();
                e.slide = 0;
            }
            if (slid) {
                e.slide = 1;
                e.slide_to_next = 1;
            }
            e.applyIntensity();
            // Octave shift and adjustment are for pitched instruments. A drum note keeps its pitch
            // unshifted for the drum set applied below.
            if (s.instrument.hasFixedPitches())
                e.pitch = s.instrument.firstFixedPitch();
            else if (s.drum_set == nullptr)
                shiftPitch(s, e.pitch);
            // Within a slur, but not at its start, a higher pitch than before on the same string
            // is a hammer-on and a lower one a pull-off; an equal pitch gets neither.
            if (fretted && !s.slur_start && (s.slur_depth > 0 || s.slur_end)) {
                for (const Score_note_item& previous : s.previous_notes) {
                    if (previous.m_tab_string != e.string_num)
                        continue;
                    if (e.pitch.toCode() > previous.m_pitch.toCode()) {
                        e.setCondition(kFlagHammerOn);
                        e.techniques.insert(kHammerOn);
                    } else if (e.pitch.toCode() < previous.m_pitch.toCode()) {
                        e.setCondition(kFlagPullOff);
                        e.techniques.insert(kPullOff);
                    }
                }
            }
            if (s.drum_set != nullptr)
                applyDrumSet(*s.drum_set, e);
            out.push_back(std::move(e));
        }
        // Advances by instance, not by note, so notes in one instance share their offset.
        offset_a += m;
        offset_b += m;
    }
    // The tremolo is used up by the chord that completed it.
    s.tremolo.pending = false;
}
