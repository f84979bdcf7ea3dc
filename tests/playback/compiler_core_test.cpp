// The compiler's context and main pass: marker table and score times, exact
// position arithmetic across bar lines, the position list (shared, grace and
// cue positions), tremolo expansion, the list check and the two dumps.
#include "compiler_fixtures.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_note_events.h"
#include "score/check/score_open.h"
#include "score/maps/score_time.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace compiler_test;

TEST(CompilerTime, LeadInIsTheLongestGraceGroupBeforeTheFirstBeat)
{
    Score_fixture f;
    const std::uint32_t piano = f.instrument(kPiano);
    f.measures(2);
    // Voice 1: two graces of 1/16; voice 2: one of 1/8; the longest group wins.
    f.part(piano,
           {{grace(u"D4", 1, 16), grace(u"E4", 1, 16), note(1, 1, u"C4"), grace(u"G3", 1, 8, 2), note(1, 1, u"E3", 2)},
            {note(1, 1, u"D4")}});
    Compiled c = f.compile();
    EXPECT_EQ(c.compiler.marker_table.at(kLeadInMarker).m_count * 8, c.compiler.marker_table.at(kLeadInMarker).m_divis);
    EXPECT_DOUBLE_EQ(scoreTimeAt(c.compiler, Score_pos(1, 0, 1, 0)), 0.125);
    EXPECT_DOUBLE_EQ(scoreTimeAt(c.compiler, Score_pos(2, 0, 1, 0)), 1.125);
    // Count -2 is the measure's end; a marker the table lacks is 0.
    EXPECT_DOUBLE_EQ(scoreTimeAt(c.compiler, Score_pos(1, kMeasureEndCount, 1, 0)), 1.125);
    EXPECT_DOUBLE_EQ(scoreTimeAt(c.compiler, Score_pos(7, 1, 4, 0)), 0.0);

    Score_fixture plain;
    plain.measures(2);
    plain.part(plain.instrument(kPiano), {{note(1, 1, u"C4")}, {note(1, 1, u"D4")}});
    Compiled p = plain.compile();
    EXPECT_DOUBLE_EQ(scoreTimeAt(p.compiler, Score_pos(1, 0, 1, 0)), 0.0);
    EXPECT_DOUBLE_EQ(scoreTimeAt(p.compiler, Score_pos(2, 1, 2, 0)), 1.5);
}

// Exact offsets: a duration ending on a bar line is count 0 of the next
// measure; nothing reaches past the last measure; thirds and sevenths add
// without rounding.
TEST(CompilerTime, AdvancePositionCrossesBarLinesExactly)
{
    Ply_compiler c;
    c.marker_table = {{1, {3, 4}}, {2, {4, 4}}, {3, {6, 8}}, {kLeadInMarker, {0, 1}}};
    const struct {
        Score_pos from;
        Score_dur by;
        Score_pos expected;
    } cases[] = {
        {{1, 1, 2, 0}, {1, 4}, {2, 0, 1, 0}},  // 1/2 + 1/4 ends on the bar line
        {{1, 1, 2, 0}, {1, 8}, {1, 5, 8, 0}},
        {{1, 0, 1, 0}, {7, 4}, {3, 0, 1, 0}},  // across a whole measure
        {{1, 0, 1, 0}, {9, 4}, {3, 1, 2, 0}},
        {{2, 1, 3, 0}, {2, 7}, {2, 13, 21, 0}},
        {{3, 1, 2, 0}, {5, 1}, {3, 6, 8, 0}},  // clamped to the score's end
        {{2, kMeasureEndCount, 1, 0}, {1, 4}, {2, 1, 4, 0}},  // a count of -2 counts from the start
        {{1, 0, 1, 3}, {1, 4}, {1, 1, 4, 3}},  // the grace number stays
        {{9, 0, 1, 0}, {1, 4}, {0, 0, 1, 0}},  // unknown marker: null
        {{kLeadInMarker, 0, 1, 0}, {1, 8}, {1, 1, 8, 0}},  // the lead-in leads into the first measure
    };
    for (const auto& t : cases) {
        const Score_pos got = advancePosition(c, t.from, t.by);
        EXPECT_EQ(got.m_marker, t.expected.m_marker) << t.from.m_marker << " " << t.by.m_count << "/" << t.by.m_divis;
        EXPECT_EQ(std::uint64_t{got.m_count} * t.expected.m_divis, std::uint64_t{t.expected.m_count} * got.m_divis)
            << t.from.m_marker << " " << t.by.m_count << "/" << t.by.m_divis;
        EXPECT_EQ(got.m_grace_num, t.expected.m_grace_num);
    }
    EXPECT_EQ(nextMarker(c, 3), 0u);
    EXPECT_EQ(nextMarker(c, kLeadInMarker), 1u);
    EXPECT_EQ(nextMarker(c, 2), 3u);
}

TEST(CompilerTime, MeasureWithZeroGridIsLeftOutAndLogged)
{
    Log_capture log;
    Score_document document;
    Core_packet_list& list = document.metapart().packetList();
    for (std::uint32_t m = 1; m <= 3; ++m) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, m);
        point.setUInt32(PROP_RHYTHMIC_LCM, m == 2 ? 0 : 4);
        point.setUInt32(PROP_RHYTHMIC_BOUND, 4);
        list.pushBack(point);
    }
    document.metapart().rebuildMarkerCache();
    Ply_compiler c;
    buildMarkerTable(c, document);
    EXPECT_EQ(c.marker_table.count(2), 0u);
    EXPECT_DOUBLE_EQ(scoreTimeAt(c, Score_pos(3, 0, 1, 0)), 1.0);
    EXPECT_EQ(nextMarker(c, 1), 3u);
    EXPECT_TRUE(log.has("Compiler: measure 2 with Rhythmic LCM 0 skipped"));
}

// Beats of a measure under the default quarter beat, a shorter remainder
// last; a measure whose file length would give millions of beats stops at
// the limit and keeps the rest as one span.
TEST(CompilerTime, MeasureBeatsCoverTheMeasure)
{
    Log_capture log;
    Score_document document;
    const std::pair<std::uint32_t, std::uint32_t> measures[] = {{5, 8}, {4000000000u, 4}};
    std::uint32_t marker = 0;
    for (const auto& [bound, lcm] : measures) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, ++marker);
        point.setUInt32(PROP_RHYTHMIC_LCM, lcm);
        point.setUInt32(PROP_RHYTHMIC_BOUND, bound);
        document.metapart().packetList().pushBack(point);
    }
    document.metapart().rebuildMarkerCache();
    std::vector<Score_pos> positions;
    std::vector<Score_dur> spans;
    measureBeats(document, 1, positions, spans);
    EXPECT_EQ(positionListText(positions),
              "3 positions\n==== marker 1\n[0000] 1/0/1/0\n[0001] 1/1/4/0\n[0002] 1/1/2/0\n");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[2].m_count * 8, spans[2].m_divis);
    positions.clear();
    spans.clear();
    measureBeats(document, 2, positions, spans);
    EXPECT_EQ(positions.size(), 1025u);
    EXPECT_TRUE(log.has("Compiler: measure 2 has more than 1024 beats; the rest is one span"));
}

// The position list: beats, notes and rests, one entry per place however
// many parts start there, no grace positions, the end position last.
TEST(CompilerPositions, SharedPlacesAppearOnceGracesOnlyWhereTimed)
{
    Score_fixture f;
    const std::uint32_t piano = f.instrument(kPiano);
    f.measures(1, 2, 4);
    f.part(piano, {{note(1, 8, u"C4"), grace(u"E4", 1, 16), note(3, 8, u"D4")}});
    f.part(piano, {{note(1, 8, u"G3"), rest(3, 8)}});
    Compiled c = f.compile();
    // Beats 0 and 1/4, both notes and the rest at 0 and 1/8, the end at 1/2;
    // the grace not at its written place (1/8, grace 1) but where the timing
    // puts it, 1/16 before its main note.
    EXPECT_EQ(positionListText(c.positions), "5 positions\n==== marker 1\n[0000] 1/0/1/0\n[0001] 1/1/16/0\n"
                                             "[0002] 1/2/16/0\n[0003] 1/1/4/0\n[0004] 1/8/16/0\n");
    // The grace's event is compiled all the same.
    EXPECT_EQ(c.events.size(), 4u);
}

// A cue or tacet note sends nothing, yet its place and its items count: the
// dynamic before it still reaches the note after it.
TEST(CompilerPositions, CuesAndTacetsSendNothingButKeepTheirPlace)
{
    for (std::int32_t property : {PROP_IS_CUES, PROP_IS_TACET}) {
        Score_fixture f;
        f.measures(1);
        Core_packet silent = note(1, 4, u"C4");
        silent.setBool(property, true);
        f.part(f.instrument(kPiano),
               {{with(at(PACKET_DYNAMIC), PROP_DYNAMIC, ENUM_DYNAMIC_FF), silent, note(3, 4, u"D4")}});
        Compiled c = f.compile();
        ASSERT_EQ(c.events.size(), 1u) << property;
        EXPECT_EQ(c.events[0].pitch, pitch(u"D4"));
        EXPECT_EQ(c.events[0].dynamic_level, 10);
        EXPECT_NE(positionListText(c.positions).find("1/1/4/0"), std::string::npos) << "the cue note's place";
    }
}

TEST(CompilerPositions, ListFailingTheCheckIsClearedAndEventsStay)
{
    Log_capture log;
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano), {{note(1, 1, u"C4")}});
    Score_document& document = f.finish();
    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions, beats;
    compileDocument(compiler, document, {}, events, positions, beats);
    ASSERT_FALSE(positions.empty());
    // A hairpin ramp whose end lies in a measure the score lacks.
    Ply_hairpin_ramp ramp;
    ramp.start = Score_pos(1, 0, 1, 0);
    ramp.end = Score_pos(150, 0, 1, 0);
    compiler.hairpin_ramps.push_back(ramp);
    compileParts(compiler, document, events, positions, beats);
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(log.has("Compiler: marker too large found in position list"));
    EXPECT_TRUE(log.has("Compiler: position list cleared because errors were found."));
}

struct Validation_case {
    Score_pos position;
    const char* message;  // nullptr: passes
};

TEST(CompilerPositions, CheckReportsTheFirstFaultInOrder)
{
    Score_document document;
    for (std::uint32_t m : {100u, 101u}) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, m);
        document.metapart().packetList().pushBack(point);
    }
    const Validation_case cases[] = {
        {{kLeadInMarker, 0, 1, 0}, nullptr},  // the lead-in passes below every measure
        {{100, 3, 4, 0}, nullptr},
        {{0, 0, 0, 0}, "Compiler: null marker found in position list"},
        {{98, 0, 1, 0}, "Compiler: marker too small found in position list"},
        {{102, 0, 1, 0}, "Compiler: marker too large found in position list"},
        {{100, 0xFFFFFFFFu, 0, 0}, "Compiler: zero division found in position list at marker 100"},
        {{100, 0xFFFFFFFFu, 4, 0}, "Compiler: rhythmic nil found in position list at marker 100"},
        {{101, kMeasureEndCount, 4, 0}, "Compiler: rhythmic end found in position list at marker 101"},
        {{101, 0xF0000001u, 4, 0}, "Compiler: invalid rhythmic count found in position list at marker 101"},
    };
    const Ply_compiler compiler;
    for (const Validation_case& c : cases) {
        Log_capture log;
        const bool ok = validatePositionList(compiler, document, {Score_pos(100, 0, 1, 0), c.position});
        EXPECT_EQ(ok, c.message == nullptr) << c.position.m_marker;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.has(c.message)) << c.message;
            EXPECT_EQ(log.count("Compiler: "), 1u);
        }
    }
    EXPECT_TRUE(validatePositionList(compiler, document, {}));
}

TEST(CompilerDumps, NoteAndPositionListsInTheirFileForm)
{
    Ply_play_event a, b;
    a.part_id = b.part_id = 3;
    a.voice = 1;
    b.voice = 2;
    a.start = Score_pos(100, 0, 4, 0);
    a.end = Score_pos(100, 1, 4, 0);
    b.start = Score_pos(100, 1, 4, 0);
    b.end = Score_pos(101, 0, 1, 0);
    a.track_ref = 10000;
    b.track_ref = 7;
    a.pitch = pitch(u"C4");
    b.pitch = pitch(u"F#5");
    Ply_play_event c = b;
    c.start = Score_pos(101, 123456, 1234567, 12);  // wider than 12: written whole
    c.part_id = 12;
    const std::string expected = "3 notes\n"
                                 "==== marker 100\n"
                                 "[0000] p3  v1  100/0/4/0  - 100/1/4      10000 C4\n"
                                 "[0001] p3  v2  100/1/4/0  - 101/0/1      00007 F#5\n"
                                 "==== marker 101\n"
                                 "[0002] p12 v2  101/123456/1234567/12 - 101/0/1      00007 F#5\n";
    EXPECT_EQ(noteListText({a, b, c}), expected);
    EXPECT_EQ(positionListText({Score_pos(kLeadInMarker, 0, 1, 0), Score_pos(100, 1, 4, 2)}),
              "2 positions\n==== marker 99\n[0000] 99/0/1/0\n==== marker 100\n[0001] 100/1/4/2\n");

    const test_support::TempFolder folder("scrivo-compiler-dumps");
    const std::string path = (folder.path() / "dispatcher-notes.log").string();
    dumpNoteList(ustring(path.begin(), path.end()), {a, b, c});
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), expected);
    // A path that cannot be opened writes nothing and does not fail.
    dumpPositionList(u"/nonexistent-folder/dispatcher-pos.log", {});
}

}  // namespace

namespace {

// The demo has no lead-in: the compiler's measure start times are the score
// model's own, and the XML form compiles to the same lists as the binary one.
TEST(CompilerDemo, MeasureStartsAreTheModelsScoreTimes)
{
    std::string dumps[2];
    int n = 0;
    for (const char* name : {"etude-for-two.scrivo", "etude-for-two.xml.scrivo"}) {
        const std::string path = (std::filesystem::path(SCRIVO_DEMO_FOLDER) / name).string();
        Score_document document;
        Core_storage context;
        ASSERT_TRUE(openScoreFile(context, ustring(path.begin(), path.end()), document)) << name;
        Ply_compiler compiler;
        std::vector<Ply_play_event> events;
        std::vector<Score_pos> positions, beats;
        compileDocument(compiler, document, {}, events, positions, beats);
        EXPECT_EQ(compiler.marker_table.at(kLeadInMarker).m_count, 0u);
        ASSERT_EQ(compiler.marker_start_times.size(), 4u);
        for (const auto& [marker, time] : compiler.marker_start_times)
            EXPECT_DOUBLE_EQ(time, scoreTimeAtPos(document, Score_pos(marker, 0, 1, 0))) << marker;
        EXPECT_EQ(beats.size(), 16u);
        dumps[n++] = noteListText(events) + positionListText(positions);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace

namespace {

// A kind-3 list: a violin exporting program 41, and an entry that has only
// a MIDI program of its own.
void buildExportList(UI_instrument_list& list, std::int32_t)
{
    UI_instrument_entry violin;
    violin.m_instrument_id = 2200;
    violin.m_gm_export = 41;
    violin.m_midi_program = 3;
    list.addEntry(violin, 2200, {});
    UI_instrument_entry own;
    own.m_instrument_id = 2202;
    own.m_midi_program = 42;
    list.addEntry(own, 2202, {});
}

// The MIDI-export routing: sampler instruments take their list entry's
// program and the export link; kits go to channel 10 with drum set 99;
// instruments of other links stay as they are.
TEST(CompilerExport, SamplerInstrumentsMoveToTheExportLink)
{
    UI_instrument_list::setListBuilder(ENUM_PLAYBACK_LINK_BUILT_IN_3, buildExportList);
    UI_instrument_entry violin;
    ASSERT_TRUE(UI_instrument_list::listOfKind(ENUM_PLAYBACK_LINK_BUILT_IN_3).findEntry(2200, violin));
    ASSERT_EQ(violin.m_gm_export, 41);

    std::list<Score_instrument> instruments(4);
    auto it = instruments.begin();
    it->m_playback_link = ENUM_PLAYBACK_LINK_BUILT_IN_3;
    it->m_instrument_id = violin.m_instrument_id;
    (++it)->m_playback_link = ENUM_PLAYBACK_LINK_BUILT_IN_3;
    it->m_instrument_id = 2690;
    it->m_midi_channel = 3;
    (++it)->m_playback_link = ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A;
    it->m_instrument_id = violin.m_instrument_id;
    it->m_midi_program = 7;
    (++it)->m_playback_link = ENUM_PLAYBACK_LINK_BUILT_IN_2;
    it->m_instrument_id = 999999;  // in no list: keeps its program
    it->m_midi_program = 5;

    prepareExportInstruments(instruments);
    it = instruments.begin();
    EXPECT_EQ(it->m_playback_link, ENUM_PLAYBACK_LINK_MIDI_EXPORT);
    EXPECT_EQ(it->m_midi_program, 41) << "the entry's General MIDI program";
    EXPECT_EQ(it->m_midi_channel, 1);
    ++it;
    EXPECT_EQ(it->m_playback_link, ENUM_PLAYBACK_LINK_MIDI_EXPORT);
    EXPECT_EQ(it->m_midi_channel, 10);
    EXPECT_EQ(it->m_drum_set, 99u);
    ++it;
    EXPECT_EQ(it->m_playback_link, ENUM_PLAYBACK_LINK_EXTERNAL_MIDI_A);
    EXPECT_EQ(it->m_midi_program, 7);
    ++it;
    EXPECT_EQ(it->m_playback_link, ENUM_PLAYBACK_LINK_MIDI_EXPORT);
    EXPECT_EQ(it->m_midi_program, 5);
    EXPECT_EQ(it->m_midi_channel, 2);
}

// Pitched parts take channels 1 to 16 in order without the drums' 10, then
// the same channels of the next port; a kit stays on 10 of the first port
// wherever it stands. An entry with only a MIDI program exports that.
TEST(CompilerExport, EveryPitchedPartGetsAChannelOfItsOwn)
{
    UI_instrument_list::setListBuilder(ENUM_PLAYBACK_LINK_BUILT_IN_3, buildExportList);
    std::list<Score_instrument> instruments(33);
    std::uint32_t n = 0;
    for (Score_instrument& instrument : instruments) {
        instrument.m_playback_link = ENUM_PLAYBACK_LINK_BUILT_IN_3;
        instrument.m_instrument_id = n == 3 ? 2690 : n == 4 ? 2202 : 2200;
        instrument.m_midi_channel = 10;  // what a score may carry: not kept
        ++n;
    }
    prepareExportInstruments(instruments);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const Score_instrument& instrument : instruments)
        got.emplace_back(instrument.m_midi_bus, instrument.m_midi_channel);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {{0, 1}, {0, 2}, {0, 3}, {0, 10}};
    for (std::uint32_t port = 0; want.size() < instruments.size(); ++port) {
        for (std::uint32_t channel = port == 0 ? 4 : 1; channel <= 16 && want.size() < instruments.size(); ++channel) {
            if (channel != 10)
                want.emplace_back(port, channel);
        }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(std::next(instruments.begin(), 4)->m_midi_program, 42);
    EXPECT_EQ(std::next(instruments.begin(), 5)->m_midi_program, 41);
}

}  // namespace
