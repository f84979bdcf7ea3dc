// The chord emitter: rolled and strummed chords, stroke alternation, two-chord
// tremolos, glides, swing, intensity, capo, and the bend curves of a note.
#include "compiler_fixtures.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_chord_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace compiler_test;

constexpr std::uint32_t kUpBow = fourCharCode("upbw");
constexpr std::uint32_t kDownBow = fourCharCode("dnbw");

// A one-voice part state on one instrument, and a compiler of one 4/4 measure.
struct Emitter_bench {
    Ply_compiler compiler;
    Ply_part_state state;
    Ply_voice_state& voice;

    explicit Emitter_bench(std::uint32_t instrument_id, std::int32_t gliss_style = ENUM_GLISS_STYLE_NONE)
        : state(makeState()), voice(state.voices[0])
    {
        compiler.marker_table = {{1, {4, 4}}, {2, {4, 4}}};
        compiler.marker_start_times = {{1, 0.0}, {2, 1.0}};
        voice.instrument.m_instrument_id = instrument_id;
        voice.instrument.updateBaseId();
        voice.instrument.m_playback_link = kLinkBuiltIn3;
        voice.instrument.m_gliss_style = gliss_style;
    }
    static Ply_part_state makeState()
    {
        Ply_part_state state;
        state.voices.resize(1);
        state.queues.resize(1);
        return state;
    }
    // The chord-level event of a note at count/4 lasting length whole notes.
    Ply_play_event chord(std::uint32_t count, double length) const
    {
        Ply_play_event e;
        e.start = Score_pos(1, count, 4, 0);
        e.start_time_a = e.start_time_b = count / 4.0;
        e.end_time_a = e.end_time_b = count / 4.0 + length;
        e.end = advancePosition(compiler, e.start, Score_dur(static_cast<std::uint32_t>(length * 64), 64));
        e.link_kind = kLinkBuiltIn3;
        return e;
    }
    std::vector<Ply_play_event> emit(const Core_packet& notes, const Ply_play_event& chord_event)
    {
        std::vector<Ply_play_event> out;
        emitChordEvents(compiler, state, notes, chord_event, out);
        return out;
    }
};

Core_packet onStrings(Core_packet packet, const std::vector<std::uint8_t>& strings)
{
    packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
    return packet;
}

std::string order(const std::vector<Ply_play_event>& events)
{
    std::string out;
    for (const Ply_play_event& e : events)
        out += toUtf8(e.pitch.toString()) + " ";
    return out;
}

TEST(ChordEmitter, RolledChordsEndOrStartOnTheBeat)
{
    const std::vector<Score_pitch> chord = {pitch(u"E4"), pitch(u"C4"), pitch(u"G4")};
    const struct {
        std::uint16_t arpeggio;
        const char* order;
    } cases[] = {{ENUM_ARPEGGIO_NORMAL, "C4 E4 G4 "}, {ENUM_ARPEGGIO_DOWN, "G4 E4 C4 "}};
    for (const auto& c : cases) {
        Emitter_bench bench(kPiano);
        const auto events = bench.emit(with(notes(1, 4, chord), PROP_ARPEGGIO, c.arpeggio), bench.chord(0, 0.25));
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(order(events), c.order);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(events[i].start_time_a, (double(i) - 2.0) / 20.0, 1e-12) << i;
            EXPECT_NEAR(events[i].start_time_b, double(i) / 20.0, 1e-12) << i;
        }
    }
    // No arpeggio on a piano: one instance, all at once.
    Emitter_bench bench(kPiano);
    for (const Ply_play_event& e : bench.emit(notes(1, 4, chord), bench.chord(0, 0.25)))
        EXPECT_EQ(e.start_time_a, 0.0);
}

TEST(ChordEmitter, StrumsSpreadFromTheLowestStringOrFromTheHighestUpwards)
{
    const std::vector<Score_pitch> six = {pitch(u"E2"), pitch(u"A2"), pitch(u"D3"),
                                          pitch(u"G3"), pitch(u"B3"), pitch(u"E4")};
    const Core_packet strum = onStrings(notes(1, 4, six), {6, 5, 4, 3, 2, 1});
    for (bool up : {false, true}) {
        Emitter_bench bench(kGuitar);
        Ply_play_event chord = bench.chord(0, 0.25);
        if (up)
            chord.techniques.insert(kUpBow);
        const auto events = bench.emit(strum, chord);
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(order(events), up ? "E4 B3 G3 D3 A2 E2 " : "E2 A2 D3 G3 B3 E4 ");
        EXPECT_NEAR(events[1].start_time_b - events[0].start_time_b, 1.0 / 200.0, 1e-12);
        EXPECT_NEAR(events[5].start_time_a, 0.0, 1e-12);
    }
}

TEST(ChordEmitter, BowedInstrumentAlternatesStrokes)
{
    Emitter_bench bench(2807);
    std::string strokes;
    for (int i = 0; i < 3; ++i) {
        const auto events = bench.emit(note(1, 4, u"C4"), bench.chord(i, 0.25));
        ASSERT_EQ(events.size(), 1u);
        strokes += events[0].techniques.count(kUpBow) ? "up " : events[0].techniques.count(kDownBow) ? "down " : "- ";
    }
    EXPECT_EQ(strokes, "up down up ");
}

Core_packet twoChordTremolo(Core_packet packet, std::uint8_t number)
{
    packet.setEnumCode(PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_BEAMS);
    packet.setUInt8(PROP_TREMOLO_NUMBER, number);
    return packet;
}

TEST(ChordEmitter, TwoChordTremoloAlternatesOverBothLengths)
{
    // Two half notes, one stroke: 8 strokes of 1/8, the first chord first.
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{twoChordTremolo(note(1, 2, u"C4"), 1), note(1, 2, u"E4")}});
    const Compiled c = f.compile();
    ASSERT_EQ(c.events.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(c.events[i].pitch, pitch(i % 2 == 0 ? u"C4" : u"E4")) << i;
        EXPECT_NEAR(c.events[i].start_time_a, i / 8.0, 1e-12) << i;
        EXPECT_NEAR(c.events[i].end_time_a - c.events[i].start_time_a, 1.0 / 8.0, 1e-12) << i;
    }
    // Unmeasured, a whole tone apart, on a sampler piano that plays trills:
    // no alternation, the first chord sounds over both with 'trwh'.
    Score_fixture g;
    g.measures(1);
    g.part(g.instrument(kPiano), {{twoChordTremolo(note(1, 2, u"C4"), 3), note(1, 2, u"D4")}});
    const Compiled trill = g.compile();
    ASSERT_EQ(trill.events.size(), 1u);
    EXPECT_EQ(trill.events[0].pitch, pitch(u"C4"));
    EXPECT_EQ(trill.events[0].techniques.count(fourCharCode("trwh")), 1u);
    EXPECT_DOUBLE_EQ(trill.events[0].end_time_a, 1.0);
    // The first chord above the second: the pair is classified with the
    // lower pitch first, so the trill sounds from the lower note.
    Score_fixture h;
    h.measures(1);
    h.part(h.instrument(kPiano), {{twoChordTremolo(note(1, 2, u"D4"), 3), note(1, 2, u"C4")}});
    const Compiled down = h.compile();
    ASSERT_EQ(down.events.size(), 1u);
    EXPECT_EQ(down.events[0].pitch, pitch(u"C4"));
    EXPECT_EQ(down.events[0].techniques.count(fourCharCode("trwh")), 1u);
}

// When the partner does not start where the first chord ends (a rest lies
// between), both chords still sound, each plainly.
TEST(ChordEmitter, UnmatchedTwoChordTremoloSoundsBothChordsPlainly)
{
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{twoChordTremolo(note(1, 4, u"C4"), 1), rest(1, 4), note(1, 2, u"E4")}});
    const Compiled c = f.compile();
    ASSERT_EQ(c.events.size(), 2u);
    EXPECT_EQ(order(c.events), "C4 E4 ");
    EXPECT_DOUBLE_EQ(c.events[0].end_time_a, 0.25);
    EXPECT_DOUBLE_EQ(c.events[1].start_time_a, 0.5);

    // The lone first chord still sounds when the next chord starts a
    // tremolo of its own, and that tremolo alternates: 4 strokes of 1/8.
    Score_fixture g;
    g.measures(1);
    g.part(g.instrument(kPiano), {{twoChordTremolo(note(1, 4, u"C4"), 1), rest(1, 4),
                                   twoChordTremolo(note(1, 4, u"D4"), 1), note(1, 4, u"F4")}});
    EXPECT_EQ(order(g.compile().events), "C4 D4 F4 D4 F4 ");
}

TEST(ChordEmitter, ChromaticGlideFillsTheStartChordsLength)
{
    Emitter_bench bench(kPiano, ENUM_GLISS_STYLE_CHROMATIC);
    bench.voice.gliss_mark = true;
    EXPECT_TRUE(bench.emit(note(1, 4, u"C4"), bench.chord(0, 0.25)).empty()) << "the start waits for its end";
    const auto events = bench.emit(note(1, 4, u"G4"), bench.chord(1, 0.25));
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(order(events), "C4 Db4 D4 Eb4 E4 F4 F#4 G4 ");
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_NEAR(events[k].start_time_a, 0.25 * k / 7.0, 1e-12) << k;
        EXPECT_EQ(events[k].glide, 1) << k;
    }
    EXPECT_NEAR(events[6].end_time_a, 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(events[7].start_time_a, 0.25);
    EXPECT_DOUBLE_EQ(events[7].end_time_a, 0.5);
}

TEST(ChordEmitter, PianoGlidesTakeTheBlackOrTheWhiteKeys)
{
    const struct {
        const char16_t* from;
        const char16_t* to;
        const char* keys;
    } cases[] = {
        {u"F#4", u"C#5", "Gb4 Ab4 Bb4 "},  // the black keys, C and F left out
        {u"F4", u"C5", "F4 G4 A4 B4 C5 "},  // the white keys
        {u"C5", u"F4", "C5 B4 A4 G4 F4 "},  // downwards
    };
    for (const auto& c : cases) {
        Score_note_items from, to, out;
        Score_note_item a, b;
        a.m_pitch = pitch(c.from);
        b.m_pitch = pitch(c.to);
        from.push_back(a);
        to.push_back(b);
        ASSERT_TRUE(glideNotes(ENUM_GLISS_STYLE_PIANO, {}, from, to, out));
        std::string keys;
        for (const Score_note_item& item : out)
            keys += toUtf8(item.m_pitch.toString()) + " ";
        EXPECT_EQ(keys, c.keys);
    }
}

// A glide whose end chord does not start where its start chord ends sounds
// both chords plainly.
TEST(ChordEmitter, GlideToAFarChordPlaysBothPlainly)
{
    Emitter_bench bench(kPiano, ENUM_GLISS_STYLE_CHROMATIC);
    bench.voice.gliss_mark = true;
    EXPECT_TRUE(bench.emit(note(1, 4, u"C4"), bench.chord(0, 0.25)).empty());
    const auto events = bench.emit(note(1, 4, u"G4"), bench.chord(2, 0.25));
    EXPECT_EQ(order(events), "C4 G4 ");
}

TEST(ChordEmitter, OversizedGlideIsRefusedAndLogged)
{
    Log_capture log;
    Score_note_items from, to, out;
    Score_note_item a, b;
    a.m_pitch = Score_pitch(-40, 0);
    b.m_pitch = Score_pitch(40, 0);
    from.push_back(a);
    to.push_back(b);
    EXPECT_FALSE(glideNotes(ENUM_GLISS_STYLE_CHROMATIC, {}, from, to, out));
    EXPECT_FALSE(out.hasItems());
    EXPECT_TRUE(log.has("plays plainly"));
}

TEST(ChordEmitter, SwingMovesOffBeatsByItsPercent)
{
    Ply_voice_state s;
    s.swing_division = ENUM_SWING_DIVISION_SWING_8THS;
    s.swing_percent = 66.0f;
    EXPECT_NEAR(swingOffset(s, 1, 8), 0.04, 1e-6);
    EXPECT_EQ(swingOffset(s, 2, 8), 0.0) << "on the beat";
    // A "Swing" without a percent is straight, not 0.5 percent (which would
    // move the off-beat eighth back onto the beat).
    Core_packet swing(PACKET_SWING);
    swing.setEnumCode(PROP_SWING_DIVISION, ENUM_SWING_DIVISION_SWING_8THS);
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{swing, note(1, 8, u"C4"), note(1, 8, u"D4")}});
    const Compiled c = f.compile();
    ASSERT_EQ(c.events.size(), 2u);
    EXPECT_NEAR(c.events[1].start_time_a, 0.125, 1e-12);
}

TEST(ChordEmitter, IntensityGivesTheLevelInDecibels)
{
    const struct {
        float intensity;
        float gain;
    } cases[] = {{0.0f, -60.0f}, {0.25f, -30.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases) {
        Ply_play_event e;
        e.explicit_level = c.intensity;
        EXPECT_NEAR(e.applyIntensity(), c.gain, 1e-4) << c.intensity;
    }
    Ply_play_event none;
    none.explicit_gain = 4.0f;
    EXPECT_EQ(none.applyIntensity(), 4.0f);
}

// A stored pitch sounds as stored under a capo of 2 (the capo is in the
// stored pitch already); an 8va line still moves it.
TEST(ChordEmitter, CapoLeavesTheStoredPitchAndOctaveLinesMoveIt)
{
    Emitter_bench bench(kGuitar);
    bench.voice.capo = 2;
    EXPECT_EQ(order(bench.emit(note(1, 4, u"F#4"), bench.chord(0, 0.25))), "F#4 ");
    bench.voice.octave_shift = ENUM_OCTAVE_TYPE_8VA;
    EXPECT_EQ(order(bench.emit(note(1, 4, u"F#4"), bench.chord(1, 0.25))), "F#5 ");
}

TEST(BendCurve, SegmentsFollowTheirKinds)
{
    Ply_bend_curve curve;
    buildBendCurve(curve, {0}, {0.25}, {4});
    ASSERT_EQ(curve.segments.size(), 1u);
    const Ply_bend_segment& rise = curve.segments[0];
    ASSERT_EQ(rise.points.size(), 3u);
    const double durations[] = {0.1875, 0.03125, 0.03125};
    const float offsets[] = {0.0f, 0.2f, 1.8f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rise.points[i].offset, offsets[i]);
        EXPECT_DOUBLE_EQ(rise.points[i].duration, durations[i]);
    }
    EXPECT_DOUBLE_EQ(rise.total, 0.25);

    // A time of 0 jumps; a target of 21 is skipped and the next entry counts
    // from the last accepted one; a hold after a rise stays at offset 0.
    Ply_bend_curve more;
    buildBendCurve(more, {0, 0, 2}, {0.0, 0.5, 0.75}, {4, 21, 4});
    ASSERT_EQ(more.segments.size(), 2u);
    ASSERT_EQ(more.segments[0].points.size(), 1u);
    EXPECT_FLOAT_EQ(more.segments[0].points[0].offset, 2.0f);
    for (const Ply_bend_point& p : more.segments[1].points)
        EXPECT_FLOAT_EQ(p.offset, 0.0f);
    EXPECT_DOUBLE_EQ(more.segments[1].total, 0.75);

    Ply_bend_curve none;
    buildBendCurve(none, {0, 1}, {0.25}, {4, 2});
    EXPECT_TRUE(none.empty()) << "lists of different lengths";

    Ply_bend_curve wave;
    buildBendCurve(wave, {6}, {0.5}, {0});
    ASSERT_EQ(wave.segments.size(), 1u);
    EXPECT_EQ(wave.segments[0].points.size(), 16u);
    EXPECT_TRUE(wave.segments[0].periodic);
    EXPECT_DOUBLE_EQ(wave.segments[0].total, 0.5);

    scaleBendCurve(curve, 2.0);
    EXPECT_DOUBLE_EQ(curve.segments[0].scaled_total, 0.5);
    EXPECT_DOUBLE_EQ(curve.segments[0].points[0].scaled_duration, 0.375);
    EXPECT_DOUBLE_EQ(curve.segments[0].points[0].duration, 0.1875);
}

}  // namespace
