// The MIDI file reader's decoding: header checks, chunk loop, track events
// and the conductor lists, over files from the test-side writer.
#include "convert/conv_import.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "tests/convert/conv_midi_support.h"
#include "tests/playback/log_capture.h"
#include "tests/tools/temp_folder.h"

#include <fstream>

namespace {

using midi_test::Bytes;
using midi_test::Track;

// Narrow text lets failures print readably and lets messages be compared with plain string
// literals.
std::string text(const ustring& wide)
{
    return toUtf8(wide);
}

TEST_F(Midi_reader_test, HeaderIsCheckedFieldByField)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char16_t* message;
    };
    // Cuts a valid header down to its first bytes. The format is in bytes 8 and 9 and the division
    // in bytes 12 and 13, so keeping 9 or 13 bytes leaves half of the field in question.
    const auto withTail = [](Bytes bytes, std::size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    // The cases follow the order of the fields in the header. An unsupported format and SMPTE time
    // have messages of their own; the other faults share one. In 0xE728 the top bit is set, which
    // is how a division marks SMPTE time instead of ticks per quarter.
    const Case cases[] = {
        {"empty", {}, u"This is not a valid MIDI file."},
        {"another id", {'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0}, u"This is not a valid MIDI file."},
        {"length 5", {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 1, 0, 1, 1, 0xE0}, u"This is not a valid MIDI file."},
        {"cut in the format", withTail(midi_test::header(1, 1, 480), 9), u"This is not a valid MIDI file."},
        {"format 2", midi_test::header(2, 1, 480), u"Only type 0 and type 1 MIDI files are supported."},
        {"cut in the division", withTail(midi_test::header(1, 1, 480), 13), u"This is not a valid MIDI file."},
        {"SMPTE time", midi_test::header(1, 1, 0xE728), u"MIDI files with SMPTE code are not supported."},
        // Every position divides by the division, so 0 is refused here.
        {"division 0", midi_test::header(1, 1, 0), u"This is not a valid MIDI file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        EXPECT_FALSE(reader.readBytes(document, c.bytes, {}));
        EXPECT_EQ(reader.m_error, c.message);
        // A refused header leaves the document without header packets, so no half-built score
        // stays behind.
        EXPECT_TRUE(packetsOf(document.headerPackets()).empty());
    }
}

TEST_F(Midi_reader_test, NameLosesOnlyALeadingDate)
{
    Temp_folder folder;
    const Bytes bytes = midi_test::file(1, 480, {Track().noteOn(0, 0, 60, 100).noteOff(480, 0, 60).end()});
    // The date goes only when it comes first and a space follows it. At the end of the name, or
    // joined to the next word, it stays. The extension goes in each case.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"2016-03-01 Song.mid", u"Song"},
        {"Song 2016-03-01.mid", u"Song 2016-03-01"},
        {"2016-03-01Song.mid", u"2016-03-01Song"},
    };
    for (const auto& [file, name] : cases) {
        SCOPED_TRACE(file);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the reader opens the file.
        std::ofstream(folder.path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        EXPECT_TRUE(reader.read(document, folder.file(file)));
        EXPECT_EQ(reader.m_name, name);
        EXPECT_EQ(document.partCount(), 1u);
    }
}

TEST_F(Midi_reader_test, MissingFileGivesTheSystemsReason)
{
    EXPECT_FALSE(m_reader.read(m_document, u"/nonexistent-folder/Song.mid"));
    // The second half is the system's own wording for a missing file, so the expected text depends
    // on the platform the tests run on.
    EXPECT_EQ(text(m_reader.m_error), "The file could not be opened: No such file or directory");
}

TEST_F(Midi_reader_test, OnlyTheExactScrivexExtensionAsksForPresets)
{
    Temp_folder folder;
    const Bytes bytes = midi_test::file(1, 480, {Track().end()});
    // The flag is set by the lower-case spelling alone, although the factory routes other
    // spellings to this reader as well, as the last test shows.
    const std::pair<const char*, bool> cases[] = {{"Song.scrivex", true}, {"Song.Scrivex", false}, {"Song.mid", false}};
    for (const auto& [file, scrivex] : cases) {
        SCOPED_TRACE(file);
        std::ofstream(folder.path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        EXPECT_TRUE(reader.read(document, folder.file(file)));
        EXPECT_EQ(reader.m_is_scrivex, scrivex);
    }
}

TEST_F(Midi_reader_test, FormatZeroSplitsByChannelAndTakesConductorEventsOnce)
{
    Track track;
    // The two noteOn events and the tempo share tick 0, and both noteOff events fall on tick 480.
    track.tempo(0, 500000).noteOn(0, 0, 60, 100).noteOn(0, 9, 36, 100).noteOff(480, 0, 60).noteOff(0, 9, 36).end();
    ASSERT_TRUE(read(midi_test::file(0, 480, {track})));
    // One track is split into sixteen records, one for each channel. The tempo must still be
    // listed once and not sixteen times.
    ASSERT_EQ(m_reader.m_tempos.size(), 1u);
    EXPECT_DOUBLE_EQ(m_reader.m_tempos[0].m_bpm, 120.0);
    ASSERT_EQ(m_reader.m_tracks.size(), 16u);
    for (std::size_t channel = 0; channel < 16; ++channel) {
        SCOPED_TRACE(channel);
        const Conv_midi_track& record = m_reader.m_tracks[channel];
        EXPECT_EQ(record.m_channel, channel);
        EXPECT_EQ(record.m_notes.size(), (channel == 0 || channel == 9) ? 1u : 0u);
        EXPECT_EQ(record.m_end_tick, 480);  // every record reads the end of track
    }
    // The fourteen records without notes make no parts.
    EXPECT_EQ(m_document.partCount(), 2u);
}

TEST_F(Midi_reader_test, ForeignChunkBetweenTracksIsSkipped)
{
    // The header announces two tracks, and the foreign chunk between them isn't taken for one of
    // them.
    Bytes file = midi_test::header(1, 2, 480);
    midi_test::chunk(file, "MTrk", Track().noteOn(0, 0, 60, 90).noteOff(480, 0, 60).end().bytes());
    // The 7 bytes must be passed over by the chunk's stated length. Otherwise the next track's tag
    // wouldn't be found where it is looked for.
    midi_test::chunk(file, "XFIH", {1, 2, 3, 4, 5, 6, 7});
    midi_test::chunk(file, "MTrk", Track().noteOn(0, 0, 64, 90).noteOff(960, 0, 64).end().bytes());
    ASSERT_TRUE(read(file));
    ASSERT_EQ(m_reader.m_tracks.size(), 2u);
    ASSERT_EQ(m_reader.m_tracks[1].m_notes.size(), 1u);
    EXPECT_EQ(m_reader.m_tracks[1].m_notes[0].m_key, 64);
    EXPECT_TRUE(m_reader.m_error.empty());
}

TEST_F(Midi_reader_test, EqualNotesEndOldestFirst)
{
    Track track;
    // The deltas put the starts at 0 and 100 and the ends at 200 and 300. The first end belongs to
    // the note that started first, which gives 0 to 200 and 100 to 300. Matching the newest first
    // would give 100 to 200 and 0 to 300. The different velocities show which note is which.
    track.noteOn(0, 0, 60, 127).noteOn(100, 0, 60, 64).noteOff(100, 0, 60).noteOff(100, 0, 60);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    const std::vector<Conv_midi_note>& notes = m_reader.m_tracks[0].m_notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].m_start_tick, 0);
    EXPECT_EQ(notes[0].m_end_tick, 200);
    EXPECT_EQ(notes[0].m_length, 200);
    EXPECT_FLOAT_EQ(notes[0].m_velocity, 1.0f);
    EXPECT_EQ(notes[1].m_start_tick, 100);
    EXPECT_EQ(notes[1].m_end_tick, 300);
    // No end-of-track event: the end tick stays 0.
    EXPECT_EQ(m_reader.m_tracks[0].m_end_tick, 0);
}

TEST_F(Midi_reader_test, NoteOnOfVelocityZeroEndsANoteAndStrayEndsAreIgnored)
{
    Track track;
    // Key 70 is released without having been struck. Key 60 is ended by a noteOn of velocity 0,
    // which MIDI treats as a note-off. Key 62 is still sounding when the track ends.
    track.noteOff(0, 0, 70).noteOn(0, 0, 60, 100).noteOn(240, 0, 60, 0).noteOn(0, 0, 62, 100).end(240);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    const Conv_midi_track& record = m_reader.m_tracks[0];
    ASSERT_EQ(record.m_notes.size(), 1u);  // the note on 62 never ended
    EXPECT_EQ(record.m_notes[0].m_end_tick, 240);
}

TEST_F(Midi_reader_test, NotesOfNoLengthKeepOneTickAndTooShortOrNeverEndedOnesAreCounted)
{
    struct Case {
        const char* what;
        Track track;
        // The end ticks of the notes that are kept, in the order of the list.
        std::vector<std::int64_t> ends;
        std::vector<std::string> warnings;
        // Counts the notes without a note-off and those shorter than a 128th, though the latter
        // stay in the list. Notes lengthened to one tick aren't counted.
        std::size_t dropped;
    };
    // In the drum case the hits at ticks 0 and 240 end where they start and become 0 to 1 and 240
    // to 241. The third note also starts at 240 and ends normally at 300, so lengthening the
    // second doesn't disturb it. In the quarters case the ends run 480, 480 + 1, 481 + 14, 495 +
    // 15, 510 + 1 and 511 + 480. All six notes are kept, and the three shorter than 15 ticks are
    // reported in a single warning.
    const Case cases[] = {
        {"ordinary notes: nothing to tell", Track().noteOn(0, 0, 60, 100).noteOff(120, 0, 60).end(), {120}, {}, 0},
        {"two drum hits of no length and a note on its key after them",
         Track()
             .noteOn(0, 9, 36, 100)
             .noteOff(0, 9, 36)
             .noteOn(240, 9, 36, 100)
             .noteOn(0, 9, 36, 0)
             .noteOn(0, 9, 36, 90)
             .noteOff(60, 9, 36)
             .end(),
         {1, 241, 300},
         {"MIDI import: 2 notes end on the tick they start and were given a length of one tick"},
         0},
        {"one note of no length, one never ended",
         Track().noteOn(0, 0, 60, 100).noteOff(0, 0, 60).noteOn(10, 0, 62, 100).end(480),
         {1},
         {"MIDI import: 1 note ends on the tick it starts and was given a length of one tick",
          "MIDI import: 1 note has no note-off and is left out"},
         1},
        // At 480 ticks a quarter a 128th note is 15 ticks: 1 and 14 are
        // shorter, 15 is not.
        {"1-tick and 14-tick notes beside quarters",
         Track()
             .noteOn(0, 0, 60, 100)
             .noteOff(480, 0, 60)
             .noteOn(0, 0, 62, 100)
             .noteOff(1, 0, 62)
             .noteOn(0, 0, 64, 100)
             .noteOff(14, 0, 64)
             .noteOn(0, 0, 65, 100)
             .noteOff(15, 0, 65)
             .noteOn(0, 0, 67, 100)
             .noteOff(1, 0, 67)
             .noteOn(0, 0, 69, 100)
             .noteOff(480, 0, 69)
             .end(),
         {480, 481, 495, 510, 511, 991},
         {"MIDI import: 3 notes are shorter than a 128th note; the notation does not keep their length"},
         3},
        {"one 1-tick note, one never ended",
         Track().noteOn(0, 0, 60, 100).noteOff(1, 0, 60).noteOn(10, 0, 62, 100).end(480),
         {1},
         {"MIDI import: 1 note is shorter than a 128th note; the notation does not keep its length",
          "MIDI import: 1 note has no note-off and is left out"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        ASSERT_TRUE(reader.readBytes(document, midi_test::file(1, 480, {c.track}), {}));
        std::vector<std::int64_t> ends;
        for (const Conv_midi_note& note : reader.m_tracks[0].m_notes)
            ends.push_back(note.m_end_tick);
        EXPECT_EQ(ends, c.ends);
        std::vector<std::string> warnings;
        for (const ustring& warning : reader.warnings())
            warnings.push_back(text(warning));
        // The whole list is compared, so the wording, the singular or plural form, the order and
        // the absence of further warnings are all checked.
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(reader.droppedCount(), c.dropped);
    }
}

TEST_F(Midi_reader_test, MarkersStartAndEndAreDroppedWhereTheyMeanTheEnds)
{
    Track track;
    // The ticks are 0, 0, 480, 480 and 960. "Start" is dropped at tick 0 but kept at 480, where it
    // is an ordinary label; "End" is dropped at 960, where the track ends.
    track.marker(0, "Start").marker(0, "Intro").marker(480, "Start").marker(0, "").marker(480, "End").end();
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    ASSERT_EQ(m_reader.m_markers.size(), 2u);
    EXPECT_EQ(m_reader.m_markers[0].m_text, "Intro");
    EXPECT_EQ(m_reader.m_markers[1].m_text, "Start");
    EXPECT_EQ(m_reader.m_markers[1].m_tick, 480);
}

TEST_F(Midi_reader_test, TimeSignaturesGiveMeasureAndWholeNoteTicks)
{
    struct Case {
        const char* what;
        std::uint16_t division;
        int nn, dd, cc, bb;
        std::uint32_t tick;
        std::size_t entries;
        std::int64_t measure, whole;
        bool warned;
    };
    // A whole note at division 480 is 1920 ticks, and 6/8 takes 1920 * 6 / 8 = 1440 of them. The
    // list starts with a 4/4 entry: a signature at tick 0 replaces it, and a later one is added
    // after it. An exponent of 8 would mean a denominator of 256, one more than 8 bits hold. Where
    // a signature is ignored, the 4/4 entry stays, with 1920 ticks or, at division 1, with 4.
    const Case cases[] = {
        {"6/8 at 0 replaces 4/4", 480, 6, 3, 24, 8, 0, 1, 1440, 1920, false},
        {"3/4 later is appended", 480, 3, 2, 24, 8, 960, 2, 1440, 1920, false},
        {"a zero byte is ignored", 480, 3, 0, 24, 8, 0, 1, 1920, 1920, false},
        {"dd 8 has no 8-bit denominator", 480, 3, 8, 24, 8, 0, 1, 1920, 1920, true},
        {"a measure of 0 ticks is ignored", 1, 1, 3, 24, 1, 0, 1, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        ASSERT_TRUE(reader.readBytes(
            document, midi_test::file(1, c.division, {Track().timeSignature(c.tick, c.nn, c.dd, c.cc, c.bb)}), {}));
        ASSERT_EQ(reader.m_time_sigs.size(), c.entries);
        // The last entry is the one the case's signature made, or the initial 4/4 if it was
        // ignored.
        EXPECT_EQ(reader.m_time_sigs.back().m_measure_ticks, c.measure);
        EXPECT_EQ(reader.m_time_sigs.back().m_whole_ticks, c.whole);
        EXPECT_EQ(reader.warnings().size(), c.warned ? 1u : 0u);
    }
}

TEST_F(Midi_reader_test, KeySignaturesCountFifthsFromTheMode)
{
    struct Case {
        int sf, mi;
        std::int32_t tonic, mode;
    };
    // The same three flats give C with mode 2, minor, and E flat with mode 1, major, so the count
    // of accidentals alone doesn't fix the tonic. A count of 100 is outside the range of key
    // signatures and comes out as C major, the key without accidentals.
    const Case cases[] = {{-3, 1, 2, 2}, {2, 0, 5, 1}, {0, 1, 17, 2}, {-3, 0, 7, 1}, {100, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sf) + " " + std::to_string(c.mi));
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        ASSERT_TRUE(reader.readBytes(document, midi_test::file(1, 480, {Track().keySignature(0, c.sf, c.mi)}), {}));
        ASSERT_EQ(reader.m_key_sigs.size(), 1u);
        EXPECT_EQ(reader.m_key_sigs[0].m_tonic, c.tonic);
        EXPECT_EQ(reader.m_key_sigs[0].m_mode, c.mode);
    }
}

TEST_F(Midi_reader_test, TempoOfZeroMicrosecondsIsIgnoredWithAWarning)
{
    // Beats a minute are 60,000,000 divided by the microseconds, so a value of 0 has no tempo. The
    // event after it is still read: 1,000,000 microseconds give 60.
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().tempo(0, 0).tempo(480, 1000000)})));
    ASSERT_EQ(m_reader.m_tempos.size(), 1u);
    EXPECT_DOUBLE_EQ(m_reader.m_tempos[0].m_bpm, 60.0);
    EXPECT_EQ(m_reader.warnings().size(), 1u);
}

TEST_F(Midi_reader_test, UnknownAndMisshapenMetaEventsAreSkippedWhole)
{
    Track track;
    // 0x4B with 3 bytes whose values look like events; a tempo with length 2.
    track.meta(0, 0x4B, {0x90, 60, 100}).meta(0, 0x51, {0x07, 0xA1}).noteOn(0, 0, 62, 100).noteOff(480, 0, 62);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    // Had the payload of the unknown event been read as events, it would have struck key 60. The
    // single note on 62 shows that reading went on right after the stated length.
    ASSERT_EQ(m_reader.m_tracks[0].m_notes.size(), 1u);
    EXPECT_EQ(m_reader.m_tracks[0].m_notes[0].m_key, 62);
    // A tempo needs three data bytes; with two, the event is passed over and no tempo is guessed.
    EXPECT_TRUE(m_reader.m_tempos.empty());
}

TEST_F(Midi_reader_test, RunningStatusAndSystemExclusiveEvents)
{
    Track track;
    // Two events have no status byte and reuse the last one: 64, 100 is a second note-on, and 64,
    // 0 a second note-off. The system exclusive event between them is skipped by its length of 3.
    // The first note-off after it states its status in full.
    track.event(0, {0x90, 60, 100})
        .event(0, {64, 100})
        .event(0, {0xF0, 0x03, 0x43, 0x12, 0xF7})
        .event(480, {0x80, 60, 0})
        .event(0, {64, 0})
        .end();
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    const std::vector<Conv_midi_note>& notes = m_reader.m_tracks[0].m_notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].m_key, 64);
}

TEST_F(Midi_reader_test, ProgramChangeCountsTheFirstOnly)
{
    // Programs are counted from 0 in the file and from 1 in the track record, so 40 is kept as 41.
    // The second change is ignored.
    ASSERT_TRUE(read(midi_test::file(1, 480, {Track().program(0, 0, 40).program(0, 0, 0)})));
    EXPECT_EQ(m_reader.m_tracks[0].m_program, 41);
}

TEST_F(Midi_reader_test, MalformedEventsEndTheirTrackOnly)
{
    struct Case {
        const char* what;
        Track first;
        std::size_t notes;
        std::int64_t end_tick;
        const char* log;
    };
    // Each track first completes a note that ends at tick 240, then goes wrong. In the first case
    // the third byte has its top bit set and so can't be data; its delta was already added, so the
    // end tick is 480. In the second the delta itself is bad and the end stays at 240. In the
    // third the stated length of 127 passes the end of the chunk and the end tick stays 0.
    const Case cases[] = {
        {"a note with one data byte", Track().noteOn(0, 0, 60, 100).noteOff(240, 0, 60).event(240, {0x90, 61, 0x90}), 1,
         480, "MIDI import: wrong number of bytes follow command 90"},
        {"a delta of five bytes", Track().noteOn(0, 0, 60, 100).noteOff(240, 0, 60).raw({0x81, 0x81, 0x81, 0x81, 0x01}),
         1, 240, "MIDI import: a position delta is longer than four bytes"},
        {"a text longer than its chunk", Track().noteOn(0, 0, 60, 100).noteOff(240, 0, 60).raw({0, 0xFF, 0x01, 0x7F}),
         1, 0, "MIDI import: a meta event runs past the end of its track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the read, since the message is written while the track is decoded.
        Log_capture log;
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        const Track second = Track().noteOn(0, 0, 72, 100).noteOff(480, 0, 72).end();
        ASSERT_TRUE(reader.readBytes(document, midi_test::file(1, 480, {c.first, second}), {}));
        ASSERT_EQ(reader.m_tracks.size(), 2u);
        EXPECT_EQ(reader.m_tracks[0].m_notes.size(), c.notes);
        EXPECT_EQ(reader.m_tracks[0].m_end_tick, c.end_tick);
        // The second track is found by the length of the first chunk, not by where decoding
        // stopped, so it is read in full.
        EXPECT_EQ(reader.m_tracks[1].m_notes.size(), 1u);
        EXPECT_TRUE(log.has(c.log));
    }
}

TEST_F(Midi_reader_test, HugeDeltaCountsAsZero)
{
    Log_capture log;
    Track track;
    // 0x1000000 is the largest delta taken as it is; 0x1000001 counts as 0. Both would fit the
    // four bytes a delta may have, so this limit is separate from the one on length. The first
    // note therefore ends on its start tick, and the second starts at 0x1000000 exactly.
    track.noteOn(0, 0, 60, 100).noteOff(0x1000001, 0, 60).noteOn(0x1000000, 0, 62, 100).noteOff(0, 0, 62);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    const std::vector<Conv_midi_note>& notes = m_reader.m_tracks[0].m_notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].m_start_tick, 0);
    // Ended on its start tick: lengthened to one.
    EXPECT_EQ(notes[0].m_end_tick, 1);
    EXPECT_EQ(notes[1].m_start_tick, 0x1000000);
    // Logged once: the delta at the limit isn't reported.
    EXPECT_EQ(log.count("MIDI import: huge position delta"), 1u);
}

TEST_F(Midi_reader_test, TicksDoNotWrapAt32Bits)
{
    Track track;
    track.noteOn(0, 0, 60, 100);
    // 300 steps of 16,777,216 make 5,033,164,800 ticks, more than the 4,294,967,296 that 32 bits
    // can count. Each delta is within the limit, so none is turned into 0.
    for (int n = 0; n < 300; ++n)
        track.event(0x1000000, {0xB0, 7, 100});
    track.noteOff(0, 0, 60);
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    ASSERT_EQ(m_reader.m_tracks[0].m_notes.size(), 1u);
    // The ll suffix makes the multiplication itself 64 bits wide; in int it would overflow.
    EXPECT_EQ(m_reader.m_tracks[0].m_notes[0].m_end_tick, 300ll * 0x1000000);
}

TEST_F(Midi_reader_test, FaultsAfterAChunkKeepWhatWasRead)
{
    struct Case {
        const char* what;
        Bytes tail;
        const char16_t* message;
    };
    // The tails follow one complete track. The first stops after two of the four length bytes, and
    // the second promises 9 bytes but holds 2. The size in the third, 104,857,601, is refused as
    // such and not reported as a truncated file. Three bytes are too few for a chunk tag and pass
    // without a message.
    const Case cases[] = {
        {"cut in the second length field", {'M', 'T', 'r', 'k', 0, 0}, u"The MIDI file is truncated."},
        {"cut in the second body", {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0, 0x90}, u"The MIDI file is truncated."},
        {"an absurd size", {'M', 'T', 'r', 'k', 0x06, 0x40, 0, 1}, u"A chunk size is absurdly large."},
        {"three stray bytes", {'M', 'T', 'r'}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_folder folder;
        Bytes bytes = midi_test::file(1, 480, {Track().noteOn(0, 0, 60, 100).noteOff(480, 0, 60).end()});
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        std::ofstream(folder.path() / "Song.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Score_document document;
        Conv_import_result result;
        // Goes through convert() and not the reader alone, because the handing on of the message
        // is tested too. The import succeeds in spite of the fault.
        ASSERT_TRUE(convert(folder.file("Song.mid"), document, result));
        EXPECT_EQ(result.m_message, c.message);
        // The import passes the message on as a warning, for the user to see.
        const bool warned =
            std::find(result.m_warnings.begin(), result.m_warnings.end(), c.message) != result.m_warnings.end();
        // A case with no message must add no warning either, so both directions are checked.
        EXPECT_EQ(warned, c.message[0] != 0);
        EXPECT_EQ(document.partCount(), 1u);
    }
}

TEST_F(Midi_reader_test, KorvPayloadsGiveUuidChordsAndPackets)
{
    Core_packet_list packets;
    Core_packet staff(PACKET_STAFF_CONTROL);
    staff.setUInt8(PROP_STAFF, 1);
    packets.pushBack(staff);
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, 100);
    packets.pushBack(point);
    // Collects the serialized packets so that they can travel as an event's payload below.
    struct Collector final : Core_storage::IWriter {
        bool write(const void* bytes, std::size_t length) override
        {
            const auto* b = static_cast<const std::uint8_t*>(bytes);
            data.insert(data.end(), b, b + length);
            return true;
        }
        Bytes data;
    } chunk;
    Core_storage storage;
    storage.writePacketChunk(chunk, "part", 1, packets);

    // This uuid is in braces, while the assembly tests give theirs without; both forms are taken.
    const std::string uuid = "{0f8fad5b-d9cb-469f-a165-70867728950e}";
    Track track;
    // The number after the delta tells the kinds apart: 2 for the uuid, 3 for a chord name, 4 for
    // packets. The raw event has only three bytes of payload, and kind 9 isn't one the reader
    // uses; both are passed over without ending the track.
    track.korv(0, 2, Bytes(uuid.begin(), uuid.end()))
        .korv(0, 3, {'B', 'b', 'm', '7'})
        .korv(0, 3, {'H', '7'})
        .korv(0, 4, chunk.data)
        .raw({0, 0xFF, 0x7F, 3, 'K', 'o', 'r'})
        .korv(0, 9, {1, 2, 3})
        .end();
    ASSERT_TRUE(read(midi_test::file(1, 480, {track})));
    const Conv_midi_track& record = m_reader.m_tracks[0];
    // Sixteen bytes, in the order of the hex digits in the text, without braces and hyphens.
    const Bytes expected = {0x0f, 0x8f, 0xad, 0x5b, 0xd9, 0xcb, 0x46, 0x9f,
                            0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, 0x0e};
    EXPECT_EQ(record.m_uuid, expected);
    ASSERT_EQ(m_reader.m_chords.size(), 1u);  // "H7" has no root
    EXPECT_EQ(m_reader.m_chords[0].m_text, u"Bbm7");
    EXPECT_EQ(m_reader.m_chords[0].m_chord.m_root, 19);
    ASSERT_EQ(packetsOf(record.m_packets).size(), 2u);
    // The whole packet is compared, so its type and marker id must both survive the way through
    // the chunk.
    EXPECT_EQ(packetsOf(record.m_packets)[1], point);
}

TEST_F(Midi_reader_test, UuidsThatAreZeroOrMalformedAreNotTaken)
{
    // The second text is one digit short: its last group has eleven instead of twelve.
    const char* cases[] = {"00000000-0000-0000-0000-000000000000", "0f8fad5b-d9cb-469f-a165-70867728950", "xyz", ""};
    for (const char* uuid : cases) {
        SCOPED_TRACE(uuid);
        Conv_midi_tm_reader reader;
        reader.reset();
        Score_document document;
        const std::string t = uuid;
        ASSERT_TRUE(
            reader.readBytes(document, midi_test::file(1, 480, {Track().korv(0, 2, Bytes(t.begin(), t.end()))}), {}));
        // The read succeeds all the same, and the track simply has no uuid.
        EXPECT_TRUE(reader.m_tracks[0].m_uuid.empty());
    }
}

TEST_F(Midi_reader_test, ReaderAnswersItsSlotsAndTheFactoryRoutesItsExtensions)
{
    EXPECT_EQ(m_reader.formatName(), u"MIDI file");
    // The reader compares with upper-case extensions only, so whoever asks it must convert first.
    // The factory below accepts paths in either case.
    EXPECT_TRUE(m_reader.acceptsExtension(u"MIDI"));
    EXPECT_FALSE(m_reader.acceptsExtension(u"mid"));
    EXPECT_TRUE(m_reader.hasImportOptions());
    EXPECT_TRUE(m_reader.needsTranscription());
    for (const char16_t* path : {u"a.mid", u"a.MIDI", u"a.scrivex", u"a.SCRIVEX"}) {
        const std::unique_ptr<Conv_base_reader> reader = Conv_base_reader::createForPath(path);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->formatName(), u"MIDI file");
    }
}

}  // namespace
