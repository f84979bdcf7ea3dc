// The passes after the parts compile: grace timing before the first beat and
// elsewhere, tie chains, slides, let ring and the sustain pedal. Unit cases
// run a pass over events made here on a compiler of 4/4 measures; the rest
// compile a score built here.
#include "compiler_fixtures.h"
#include "playback/dispatcher/ply_grace_ties.h"
#include "playback/dispatcher/ply_slides_pedal.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace compiler_test;

// Measures 1..n of 4/4, no lead-in.
Ply_compiler measuresOf(std::uint32_t n)
{
    Ply_compiler compiler;
    // A lead-in of length zero keeps measure 1 at time 0.
    compiler.marker_table[kLeadInMarker] = Score_dur(0, 1);
    for (std::uint32_t m = 1; m <= n; ++m) {
        compiler.marker_table[m] = Score_dur(4, 4);
        // Times count whole notes, and a 4/4 measure is one of them: measure 1 starts at 0.0,
        // measure 3 at 2.0.
        compiler.marker_start_times[m] = m - 1.0;
    }
    compiler.first_marker = 1;
    // The end is count 4/4 of the last measure rather than count 0 of measure n + 1, which the
    // table does not hold. n must be at least 1 for the first marker and the end to name real
    // measures.
    compiler.end_position = Score_pos(n, 4, 4, 0);
    return compiler;
}

// Makes an event whose positions and times agree, as the passes expect. The start has to lie in a
// measure the compiler's tables know; a length that reaches the bar line carries the end into the
// next measure, so a whole note from 1/0 ends at 2/0.
Ply_play_event event(const Ply_compiler& compiler, Score_pos start, Score_dur length, const char16_t* name = u"C4")
{
    Ply_play_event e;
    e.part_id = 1;
    e.start = start;
    e.end = advancePosition(compiler, start, length);
    // The A and B times start out equal; a test that needs them apart moves one afterwards. The
    // end time is read from e.end, so the end position must be set first.
    e.start_time_a = e.start_time_b = scoreTimeAt(compiler, e.start);
    e.end_time_a = e.end_time_b = scoreTimeAt(compiler, e.end);
    e.pitch = pitch(name);
    return e;
}

// A position's offset in lowest terms: the compile keeps counts over the LCM.
std::string place(const Score_pos& p)
{
    // Reducing lets one expected text match any divisor: 6/8 reads 3/4, a zero count reads 0/1,
    // and the end of a full measure, 4/4, reads 1/1.
    Score_dur d(p.m_count, p.m_divis);
    reduceDuration(d);
    return std::to_string(p.m_marker) + "/" + std::to_string(d.m_count) + "/" + std::to_string(d.m_divis);
}

std::string span(const Ply_play_event& e)
{
    return place(e.start) + "-" + place(e.end);
}

// Lines follow the order of the list, so a comparison checks the order of the events as well as
// their places.
std::string spans(const std::vector<Ply_play_event>& events)
{
    std::string out;
    for (const Ply_play_event& e : events)
        out += toUtf8(e.pitch.toString()) + " " + span(e) + "\n";
    return out;
}

// Two sixteenths in voice 1 and one eighth in voice 2 each need 1/8 before the first beat. The
// lead-in, measure 99 in the texts, grows to that length, and measure 1 moves from time 0 to
// 0.125.
TEST(CompilerGraces, LeadInGracesOfEveryVoiceEndOnTheFirstDownbeat)
{
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{grace(u"D4", 1, 16), grace(u"E4", 1, 16), note(1, 1, u"C4"), grace(u"G3", 1, 8, 2),
                                   note(1, 1, u"C3", 2)}});
    Compiled c = f.compile();
    // Multiplied across, this says the lead-in is 1/8 in whatever terms it is kept.
    EXPECT_EQ(c.compiler.marker_table[kLeadInMarker].m_count * 8, c.compiler.marker_table[kLeadInMarker].m_divis);
    EXPECT_EQ(spans(c.events), "D4 99/0/1-99/1/16\nG3 99/0/1-99/1/8\nE4 99/1/16-99/1/8\n"
                               "C4 1/0/1-1/1/1\nC3 1/0/1-1/1/1\n");
    // Events are ordered by start, so index 2 is E4, the last grace, and index 3 is C4 on the
    // downbeat; the two meet at 0.125 without a gap.
    EXPECT_DOUBLE_EQ(c.events[2].end_time_a, 0.125);
    EXPECT_DOUBLE_EQ(c.events[3].start_time_a, 0.125);
}

TEST(CompilerGraces, GraceGroupsTakeTheirTimeFromTheNoteBefore)
{
    // In the first row two graces of 1/32 take 1/16 from the quarter before them: C4 ends at 1/4 -
    // 1/16 = 3/16, and D4 keeps its place on the beat. In the second row the grace falls into the
    // rest, so there is no note to shorten.
    const struct {
        const char* what;
        std::vector<Core_packet> measure;
        const char* expected;
    } cases[] = {
        {"after a quarter: the quarter ends a sixteenth early",
         {note(1, 4, u"C4"), grace(u"E4", 1, 32), grace(u"F4", 1, 32), note(1, 4, u"D4"), rest(1, 2)},
         "C4 1/0/1-1/3/16\nE4 1/3/16-1/7/32\nF4 1/7/32-1/1/4\nD4 1/1/4-1/1/2\n"},
        {"after a rest: nothing shortens",
         {rest(1, 4), grace(u"E4", 1, 16), note(1, 4, u"D4"), rest(1, 2)},
         "E4 1/3/16-1/1/4\nD4 1/1/4-1/1/2\n"},
    };
    for (const auto& c : cases) {
        // Names the row in each failure, since the texts compared do not.
        SCOPED_TRACE(c.what);
        Score_fixture f;
        f.measures(1);
        f.part(f.instrument(kPiano), {c.measure});
        EXPECT_EQ(spans(f.compile().events), c.expected);
    }
}

// Joining is marked on both sides of a meeting point: C4 points on to D4 and D4 back to C4. The
// quarter rest separates D4 from E4, so neither of those carries a flag towards the other.
TEST(CompilerGraces, NotesThatFollowWithoutAGapAreJoined)
{
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{note(1, 4, u"C4"), note(1, 4, u"D4"), rest(1, 4), note(1, 4, u"E4")}});
    const Compiled c = f.compile();
    ASSERT_EQ(c.events.size(), 3u);
    EXPECT_TRUE(c.events[0].hasCondition(kFlagJoinedToNext));
    EXPECT_FALSE(c.events[0].hasCondition(kFlagJoinedToPrevious));
    EXPECT_TRUE(c.events[1].hasCondition(kFlagJoinedToPrevious));
    EXPECT_FALSE(c.events[1].hasCondition(kFlagJoinedToNext));
    EXPECT_FALSE(c.events[2].hasCondition(kFlagJoinedToPrevious));
}

// Runs joinTie alone on one head. The head takes the end of the last link and the loudest level of
// the chain, here the 11 of the middle link against 8 in the others.
TEST(CompilerTies, AChainOverThreeMeasuresIsOneEvent)
{
    Ply_compiler compiler = measuresOf(3);
    std::vector<Ply_play_event> events;
    for (std::uint32_t m = 1; m <= 3; ++m) {
        events.push_back(event(compiler, Score_pos(m, 0, 1), Score_dur(1, 1)));
        // A link's outgoing key is the incoming key of the next one: 2 leads from measure 1 to 2,
        // and 3 from measure 2 to 3. Zero means no tie, so the chain starts at the first link and
        // stops at the third.
        events.back().tied_in = m == 1 ? 0 : m;
        events.back().tie_out_key = m == 3 ? 0 : m + 1;
        events.back().dynamic_level = m == 2 ? 11 : 8;
        // Another voice's note between the links is passed over.
        events.push_back(event(compiler, Score_pos(m, 1, 2), Score_dur(1, 4), u"E4"));
    }
    // Counts the continuations taken in, not the events of the chain: three links give 2.
    std::uint32_t joined = 0;
    joinTie(compiler, events.begin(), events.end(), joined, events[0].tie_out_key);
    EXPECT_EQ(joined, 2u);
    EXPECT_EQ(span(events[0]), "1/0/1-3/1/1");
    EXPECT_DOUBLE_EQ(events[0].end_time_a, 3.0);
    EXPECT_EQ(events[0].dynamic_level, 11);
}

TEST(CompilerTies, ATieWithoutItsPartnerLetsTheNoteVibrate)
{
    const struct {
        const char* what;
        const char16_t* second;
        bool joined;
    } cases[] = {{"same pitch", u"C4", true}, {"another pitch", u"D4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows carry matching keys, 7 out and 7 in, so the pitch alone decides whether the
        // notes are joined.
        Ply_compiler compiler = measuresOf(2);
        std::vector<Ply_play_event> events{event(compiler, Score_pos(1, 0, 1), Score_dur(1, 1)),
                                           event(compiler, Score_pos(2, 0, 1), Score_dur(1, 1), c.second)};
        events[0].tie_out_key = 7;
        events[1].tied_in = 7;
        joinTiedEvents(compiler, events);
        // The continuation leaves the list whether or not it was joined.
        ASSERT_EQ(events.size(), 1u);
        // Joined, the note sounds to the end of measure 2; otherwise it keeps its own end on the
        // bar line and is marked to vibrate, although the other event is gone in both cases.
        EXPECT_EQ(span(events[0]), c.joined ? "1/0/1-2/1/1" : "1/0/1-2/0/1");
        EXPECT_EQ(events[0].hasCondition(kFlagLetVibrate), !c.joined);
    }
}

// Ties into a later chord: each eighth's partner starts after the notes
// that follow it, and the chord's tied heads sound on in the eighths.
TEST(CompilerTies, TiesToALaterChordJoinPastTheNotesBetween)
{
    Ply_compiler compiler = measuresOf(1);
    const char16_t* pitches[] = {u"C4", u"E4", u"G4"};
    // The chord starts at 3/8 and lasts 1/4, so each tied eighth ends at 5/8 whatever its own
    // start.
    const char* spansJoined[] = {"1/0/1-1/5/8", "1/1/8-1/5/8", "1/1/4-1/5/8"};
    std::vector<Ply_play_event> events;
    // The eighths follow one another, each with a key of its own. The first ends at 1/8 while its
    // partner starts at 3/8, so a search that required the partner to start where the note ends
    // would miss it.
    for (std::uint32_t i = 0; i < 3; ++i) {
        events.push_back(event(compiler, Score_pos(1, i, 8), Score_dur(1, 8), pitches[i]));
        events.back().tie_out_key = 10 + i;
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The chord's heads share one start, and the keys 10, 11 and 12 pair each with the eighth
        // of the same pitch.
        events.push_back(event(compiler, Score_pos(1, 3, 8), Score_dur(1, 4), pitches[i]));
        events.back().tied_in = 10 + i;
    }
    joinTiedEvents(compiler, events);
    ASSERT_EQ(events.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(span(events[i]), spansJoined[i]);
        EXPECT_FALSE(events[i].hasCondition(kFlagLetVibrate));
    }
}

TEST(CompilerSlides, SlidesGlideToTheNextNoteOnTheStringOrOutOfTheNote)
{
    // The rise is in half steps. With a next note in the marked direction it is the distance to
    // that note, C4 to Eb4 = 3. If that note lies the other way, or there is none, the pitch
    // slides out by one step in the marked direction. A slide to the next note goes by the notes
    // alone, so A3 gives -3 in spite of the upward mark.
    const struct {
        const char* what;
        bool up;
        bool to_next;
        const char16_t* next;  // null: no next note
        float rise;
        std::uint32_t bit;
        // Zero stands for no arrival flag to look for on the next note.
        std::uint32_t next_bit;
    } cases[] = {
        {"minor third up", true, false, u"Eb4", 3.0f, kFlagSlideUpOut, kFlagSlideFromBelow},
        {"down a tone", false, false, u"Bb3", -2.0f, kFlagSlideDownOut, kFlagSlideFromAbove},
        {"marked up, next note lower: out up", true, false, u"A3", 1.0f, kFlagSlideUpOut, 0},
        {"gliss to next ignores the mark", true, true, u"A3", -3.0f, kFlagSlideDownOut, kFlagSlideFromAbove},
        {"no next note: out down", false, false, nullptr, -1.0f, kFlagSlideDownOut, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ply_compiler compiler = measuresOf(1);
        std::vector<Ply_play_event> events{event(compiler, Score_pos(1, 0, 1), Score_dur(1, 4))};
        // The target is searched on this string; the G5 added below, on string 1, must be passed
        // over.
        events[0].string_num = 2;
        events[0].slide = 1;
        events[0].slide_up = c.up;
        events[0].slide_to_next = c.to_next;
        // Another string at the same time is passed over.
        events.push_back(event(compiler, Score_pos(1, 1, 4), Score_dur(1, 4), u"G5"));
        events.back().string_num = 1;
        if (c.next != nullptr) {
            events.push_back(event(compiler, Score_pos(1, 1, 4), Score_dur(1, 4), c.next));
            events.back().string_num = 2;
            // Only the B time moves, so the next note counts as a target with a gap of 0.04 after
            // the release.
            events.back().start_time_b += 0.04;  // within reach of the release
        }
        // The first iterator is the sliding note itself, and the events after it are the
        // candidates.
        slideToNextNote(compiler, events.begin(), events.end());
        ASSERT_EQ(events[0].bend_curve.segments.size(), 1u);
        // A rise ends its last step at nine tenths of its offset.
        EXPECT_NEAR(events[0].bend_curve.segments[0].points.back().offset, 0.9f * c.rise, 1e-5);
        // The glide lasts as long as the note, one quarter.
        EXPECT_DOUBLE_EQ(events[0].bend_curve.segments[0].total, 0.25);
        EXPECT_TRUE(events[0].hasCondition(c.bit));
        if (c.next_bit != 0) {
            EXPECT_TRUE(events.back().hasCondition(c.next_bit));
        }
        // Index 1 is the G5 on the other string, which must not be marked as arrived at.
        EXPECT_FALSE(events[1].hasCondition(kFlagSlideFromBelow) || events[1].hasCondition(kFlagSlideFromAbove));
    }
}

// C4 ends at 1/4 and E4 starts at 5/16, a gap of 0.0625 against the accepted 0.04 in the test
// above. Neither event sets a string, so the gap is what rules E4 out.
TEST(CompilerSlides, ANoteBeyondReachIsNoTarget)
{
    Ply_compiler compiler = measuresOf(1);
    std::vector<Ply_play_event> events{event(compiler, Score_pos(1, 0, 1), Score_dur(1, 4)),
                                       event(compiler, Score_pos(1, 5, 16), Score_dur(1, 4), u"E4")};
    events[0].slide = events[0].slide_up = 1;
    slideToNextNote(compiler, events.begin(), events.end());
    // Sliding out gives a rise of 1 and a last step of 0.9; with E4 as the target, four half steps
    // up, it would be 3.6. at() fails the test by an exception if there is no segment.
    EXPECT_NEAR(events[0].bend_curve.segments.at(0).points.back().offset, 0.9f, 1e-5);
    EXPECT_FALSE(events[1].hasCondition(kFlagSlideFromBelow));
}

Core_packet letRing(bool start, std::uint32_t count, std::uint32_t divis)
{
    return with(region(PACKET_GUITAR_TECHNIQUE, start, 1, count, divis), PROP_GUITAR_TECHNIQUE,
                ENUM_GUITAR_TECHNIQUE_LET_RING);
}

// Works on a copy. The property is a list of strings, and a single entry suits a note of one
// pitch.
Core_packet onString(Core_packet packet, std::uint8_t string)
{
    packet.setUInt8Vector(PROP_TAB_STRINGS, {string});
    return packet;
}

TEST(CompilerLetRing, StringsRingUntilTheirNextNoteAndTheLastToTheRegionEnd)
{
    // On string 2, B3 rings from its eighth until C4 at 1/4, C4 until D4 at 3/8, and D4, the last
    // there, until the region ends on the bar line. E4 is alone on string 1 and F4 names no
    // string, so both ring to that end too. G4 starts where the region ends and keeps its written
    // length.
    Score_fixture f;
    f.measures(2);
    f.part(f.instrument(kGuitar),
           {{letRing(true, 0, 1), onString(note(1, 8, u"B3"), 2), onString(note(1, 8, u"E4"), 1),
             onString(note(1, 8, u"C4"), 2), onString(note(1, 8, u"D4"), 2), note(1, 8, u"F4"), rest(3, 8)},
            {letRing(false, 0, 1), note(1, 1, u"G4")}});
    const Compiled c = f.compile();
    EXPECT_EQ(spans(c.events), "B3 1/0/1-1/1/4\nE4 1/1/8-2/0/1\nC4 1/1/4-1/3/8\nD4 1/3/8-2/0/1\n"
                               "F4 1/1/2-2/0/1\nG4 2/0/1-2/1/1\n");
}

TEST(CompilerLetRing, TheTableHoldsEveryStringTheSchemaAllows)
{
    // If the highest string changes, this stops the test, so that the strings tried below are
    // chosen anew.
    ASSERT_EQ(highestTabString(), 30u);
    for (std::uint8_t string : {std::uint8_t(20), std::uint8_t(30)}) {
        SCOPED_TRACE(int(string));
        Score_fixture f;
        f.measures(1);
        // The region's end stands in the list after two quarters but names count 3/4, and the
        // named count is the one that holds: D4, written to 1/2, rings until 3/4.
        f.part(f.instrument(kGuitar), {{letRing(true, 0, 1), onString(note(1, 4, u"C4"), string),
                                        onString(note(1, 4, u"D4"), string), letRing(false, 3, 4), rest(1, 2)}});
        const Compiled c = f.compile();
        EXPECT_EQ(spans(c.events), "C4 1/0/1-1/1/4\nD4 1/1/4-1/3/4\n");
    }
}

// No position is set, so the mark takes effect at the place in the packet list where it stands.
Core_packet pedal(const char16_t* ident)
{
    Core_packet packet(PACKET_EXPRESSION);
    packet.setString(PROP_EXPRESSION_IDENT, ident);
    return packet;
}

TEST(CompilerPedal, PedalMarksHoldTheNotesUntilTheRelease)
{
    // Shared start for the row in which a note under the pedal keeps its end; that row adds the
    // trill's end itself.
    Core_packet trill = region(PACKET_TRILL, true, 1, 0, 4);
    const struct {
        const char* what;
        std::vector<std::vector<Core_packet>> measures;
        const char* expected;
        // One digit per event, in the order of the events: 1 if the pedal holds it. The flag can
        // be set without a change of length: in the second row C4 is released at 1/2, its written
        // end, and still counts as held.
        const char* held;
    } cases[] = {
        {"down in m1, up in m3",
         {{pedal(u"pddn"), note(1, 2, u"C4"), note(1, 2, u"D4")},
          {note(1, 1, u"E4")},
          {pedal(u"pdup"), note(1, 1, u"F4")}},
         "C4 1/0/1-3/0/1\nD4 1/1/2-3/0/1\nE4 2/0/1-3/0/1\nF4 3/0/1-3/1/1\n",
         "1110"},
        {"up and down together: released there, held from there",
         {{pedal(u"pddn"), note(1, 2, u"C4"), pedal(u"pdup"), pedal(u"pddn"), note(1, 4, u"D4"), note(1, 4, u"E4")},
          {pedal(u"pdup"), note(1, 1, u"F4")},
          {}},
         "C4 1/0/1-1/1/2\nD4 1/1/2-2/0/1\nE4 1/3/4-2/0/1\nF4 2/0/1-3/0/1\n",
         "1110"},
        {"never released: to the score's end",
         {{pedal(u"pddn"), note(1, 4, u"C4"), rest(3, 4)}, {}, {note(1, 4, u"D4"), rest(3, 4)}},
         "C4 1/0/1-3/1/1\nD4 3/0/1-3/1/1\n",
         "11"},
        {"a trill keeps its own end",
         {{pedal(u"pddn"), trill, note(1, 4, u"C4"), region(PACKET_TRILL, false, 1, 1, 4), note(3, 4, u"D4")},
          {pedal(u"pdup"), rest(1, 1)},
          {}},
         "C4 1/0/1-1/1/4\nD4 1/1/4-2/0/1\n",
         "01"},
        {"other idents do nothing",
         {{pedal(u"pdd"), note(1, 4, u"C4"), pedal(u"pdup "), rest(3, 4)}},
         "C4 1/0/1-1/1/4\n",
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_fixture f;
        // Each row gets three measures, even one that gives fewer lists, so a pedal that is never
        // released holds to the end of measure 3.
        f.measures(3);
        f.part(f.instrument(kPiano), c.measures);
        const Compiled out = f.compile();
        // Idents must match exactly: a missing letter or a trailing blank, as in the last row,
        // leaves the note at its written quarter.
        EXPECT_EQ(spans(out.events), c.expected);
        std::string held;
        for (const Ply_play_event& e : out.events)
            held += e.hasCondition(kFlagHeld) ? '1' : '0';
        EXPECT_EQ(held, c.held);
    }
}

// Between two notes the ups are taken before the downs whatever their order:
// a down then an up in that gap leaves the pedal down.
TEST(CompilerPedal, UpsBeforeDownsBetweenTwoNotes)
{
    // The down at 1/4 and the up at 1/2 both fall between the end of C4 and the start of D4 at
    // 3/4. Taken by time, the pedal would be up again and D4 would end on the bar line; with the
    // up taken first it is still down, and D4 sounds to the end of the score.
    Score_fixture f;
    f.measures(2);
    // entered() gives the marks counts of their own, 1/4 and 1/2, although both stand before the
    // rest in the list.
    f.part(f.instrument(kPiano), {{note(1, 4, u"C4"), entered(pedal(u"pddn"), 1, 4), entered(pedal(u"pdup"), 1, 2),
                                   rest(1, 2), note(1, 4, u"D4")},
                                  {note(1, 1, u"E4")}});
    const Compiled c = f.compile();
    EXPECT_EQ(spans(c.events), "C4 1/0/1-1/1/4\nD4 1/3/4-2/1/1\nE4 2/0/1-2/1/1\n");
}

}  // namespace
