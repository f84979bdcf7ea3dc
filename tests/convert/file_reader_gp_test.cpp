// The Guitar Zuv file layer over fixtures that gp_file_writer.h writes.
#include "tests/convert/gp_read_support.h"

#include "core/core_property_ids.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using namespace gp_test;

// Writes small songs to bytes with writeSong, reads them back with readBytes and compares the
// resulting File_gp_song field by field. Each test body runs once per entry of kFormats. The
// version and v510 go to the writer, while the reading side gets just the version number, so it
// has to tell 5.00 from 5.10 by the bytes. The other tests damage the written bytes, or feed odd
// texts, and check that the read fails or cleans them up.
struct Format {
    int version;
    bool v510;
    const char* name;
};

// 5.00 and 5.10 are both version 5 and go through the same reader; v510 changes only what the
// writer puts out.
const Format kFormats[] = {{3, false, "GP3"}, {4, false, "GP4"}, {5, false, "GP5 5.00"}, {5, true, "GP5 5.10"}};

// The fixture of the main path: texts, a repeat, a key change, a marker, a
// chord, dotted and triplet beats with tempo changes, notes on two strings.
Song mainSong()
{
    Song song;
    song.title = "Riff";
    song.notices = {"one", "two"};
    // Negative keys count flats and positive ones sharps: -2 reads back as B flat, and the 3 in
    // the second measure as A.
    song.key = -2;
    song.measures = {meter(3, 4), Measure{}};
    song.measures[0].repeat_start = true;
    song.measures[1].repeat_count = 2;
    song.measures[1].endings = 3;
    song.measures[1].has_marker = true;
    song.measures[1].marker = "Verse";
    song.measures[1].has_key = true;
    song.measures[1].key = 3;
    Beat dotted;
    dotted.dotted = true;
    // The notes are listed from string 0 up, but the read returns string 5 first, so m_notes[0] is
    // the dead note and m_notes[1] the one at fret 5.
    dotted.notes = {note(0, 1, 5), note(5, 3, 0)};
    // Form 0 gives back the name exactly as written, while form 1, used further down, pads it with
    // spaces.
    dotted.chord_form = 0;
    dotted.chord_name = "Em";
    Beat tempo_after_dotted;
    // Duration 0 is a quarter and 1 an eighth; each step up halves the length.
    tempo_after_dotted.duration = 1;
    tempo_after_dotted.tempo = 90;
    tempo_after_dotted.has_text = true;
    tempo_after_dotted.text = "solo";
    Beat triplet;
    triplet.duration = 1;
    triplet.tuplet = 3;
    // Status 2 makes the beat a rest. It still takes up its triplet eighth, which places the tempo
    // change after it.
    triplet.status = 2;
    Beat tempo_after_triplet;
    tempo_after_triplet.tempo = 100;
    tempo_after_triplet.chord_form = 1;
    tempo_after_triplet.chord_name = "A7";
    // Nested by measure, then track, then beat: two measures of one track with two beats each. The
    // tempo beat comes second in both, so its position is the played length of the beat before it.
    song.beats = {{{dotted, tempo_after_dotted}}, {{triplet, tempo_after_triplet}}};
    return song;
}

class GpFormats : public ::testing::TestWithParam<Format> {};

// Every version reads the main fixture, with the values the grammar stores.
TEST_P(GpFormats, MainPathStoresTheFileValues)
{
    const Format f = GetParam();
    File_gp_song song;
    // Asserted, as the checks below index into vectors that a failed read could leave short.
    ASSERT_TRUE(readBytes(f.version, gp_test::writeSong(f.version, f.v510, mainSong()), song));
    EXPECT_EQ(song.m_version, utf8StringToWide(gp_test::standardVersion(f.version, f.v510)));
    EXPECT_EQ(song.m_title, u"Riff");
    EXPECT_EQ(song.m_artist, u"Artist");
    EXPECT_EQ(song.m_notices, (std::vector<ustring>{u"one", u"two"}));
    EXPECT_EQ(song.m_lyrics.size(), f.version == 3 ? 0u : 5u);
    // The tempo, the artist, the track name and the tuning are not set in mainSong; these are the
    // defaults of the Song fixture.
    EXPECT_EQ(song.m_tempo, 120);
    // Tonics are four-character codes padded with spaces, and a minus sign stands for a flat.
    EXPECT_EQ(tonicOf(song.m_key), u"b-  ");
    ASSERT_EQ(song.m_channels.size(), 64u);
    EXPECT_EQ(song.m_channels[0]->m_program, 29);
    // Channels run 16 to a port and both numbers are stored from one: index 17 is 17 / 16 = 1 and
    // 17 % 16 = 1, hence port 2, channel 2.
    EXPECT_EQ(song.m_channels[17]->m_port, 2);
    EXPECT_EQ(song.m_channels[17]->m_channel, 2);
    ASSERT_EQ(song.m_measure_headers.size(), 2u);
    const File_gp_measure_header& first = *song.m_measure_headers[0];
    EXPECT_TRUE(first.m_time_signature_given);
    EXPECT_EQ(first.m_numerator, 3);
    EXPECT_EQ(first.m_denominator, 4);
    EXPECT_TRUE(first.m_repeat_start);
    const File_gp_measure_header& second = *song.m_measure_headers[1];
    EXPECT_TRUE(second.m_repeat_end);
    // A repeat count byte 2 is stored plus one before GP5.
    EXPECT_EQ(second.m_repeat_count, f.version == 5 ? 2 : 3);
    EXPECT_EQ(second.m_alternate_endings, 3);
    EXPECT_EQ(second.m_marker_name, u"Verse");
    EXPECT_FLOAT_EQ(second.m_marker_colour[2], 0.2f);
    EXPECT_FLOAT_EQ(second.m_marker_colour[3], 1.0f);
    EXPECT_EQ(tonicOf(second.m_key), u"a   ");
    ASSERT_EQ(song.m_tracks.size(), 1u);
    const File_gp_track& track = *song.m_tracks[0];
    EXPECT_EQ(track.m_name, u"Guitar");
    // MIDI note numbers from the highest string down, so string index 0 is the high E (64) and
    // index 5 the low E (40).
    EXPECT_EQ(track.m_tuning, (std::vector<std::int32_t>{64, 59, 55, 50, 45, 40}));
    EXPECT_EQ(track.m_fret_count, 24);
    // Just GP5 has a second voice, with one entry per measure even though the fixture puts no
    // beats in it.
    EXPECT_EQ(track.m_second_voice.size(), f.version == 5 ? 2u : 0u);
    const File_gp_beat& beat = firstBeat(song);
    EXPECT_TRUE(beat.m_dotted);
    EXPECT_EQ(beat.m_chord.m_name, u"Em");
    ASSERT_EQ(beat.m_notes.size(), 2u);
    EXPECT_EQ(beat.m_notes[0]->m_string_index, 5);
    EXPECT_TRUE(beat.m_notes[0]->m_dead);
    EXPECT_EQ(beat.m_notes[1]->m_fret, 5);
    const File_gp_beat& with_text = *track.m_first_voice[0]->m_beats[1];
    EXPECT_EQ(with_text.m_text, u"solo");
    const File_gp_beat& triplet = *track.m_first_voice[1]->m_beats[0];
    EXPECT_TRUE(triplet.m_rest);
    EXPECT_FALSE(triplet.m_normal);
    EXPECT_EQ(triplet.m_tuplet, 3);
    // A fixed-text chord name keeps its padding as spaces.
    EXPECT_EQ(track.m_first_voice[1]->m_beats[1]->m_chord.m_name.substr(0, 3), u"A7 ");
    // Tempo changes after a dotted quarter and after a triplet eighth.
    const auto position = [](const File_gp_measure_header& m) {
        // Returns the position as the raw count and divis, so the checks also fix the reduced
        // form: 3/8, not 6/16.
        std::uint32_t count = 0, divis = 0;
        m.m_tempo_changes.at(0)->getUInt32(PROP_SPECIFIC_COUNT, count);
        m.m_tempo_changes.at(0)->getUInt32(PROP_SPECIFIC_DIVIS, divis);
        return std::pair(count, divis);
    };
    // Checked before position runs, because at(0) throws on an empty list.
    ASSERT_EQ(first.m_tempo_changes.size(), 1u);
    // A dotted quarter is 1/4 + 1/8 = 3/8 of a whole note.
    EXPECT_EQ(position(first), std::pair(3u, 8u));
    double bpm = 0;
    first.m_tempo_changes[0]->getDouble(PROP_BEATS_PER_MIN, bpm);
    EXPECT_EQ(bpm, 90.0);
    ASSERT_EQ(second.m_tempo_changes.size(), 1u);
    // A triplet eighth is 1/8 * 2/3 = 1/12 of a whole note.
    EXPECT_EQ(position(second), std::pair(1u, 12u));
}

// A song with an item of every kind reads whole in every version, its
// effects where the grammar puts them.
TEST_P(GpFormats, EveryKindOfItemReadsWhole)
{
    const Format f = GetParam();
    File_gp_song song;
    // richSong takes the version because the effects a file can hold differ between versions, as
    // the branches below show.
    ASSERT_TRUE(readBytes(f.version, gp_test::writeSong(f.version, f.v510, richSong(f.version)), song));
    ASSERT_EQ(song.m_tracks.size(), 2u);
    EXPECT_EQ(song.m_tracks[1]->m_name, u"Bass");
    EXPECT_EQ(song.m_tracks[1]->m_tuning.size(), 4u);
    ASSERT_EQ(song.m_measure_headers.size(), 3u);
    EXPECT_EQ(song.m_measure_headers[2]->m_marker_name, u"Chorus");
    EXPECT_TRUE(song.m_measure_headers[2]->m_double_bar);
    const File_gp_beat& beat = firstBeat(song);
    EXPECT_EQ(beat.m_text, u"intro");
    EXPECT_EQ(beat.m_chord.m_name, u"E");
    EXPECT_EQ(beat.m_mix_change.m_tempo, 96);
    EXPECT_EQ(beat.m_effects.m_first_stroke, 1);
    EXPECT_EQ(beat.m_effects.m_second_stroke, 2);
    ASSERT_EQ(beat.m_notes.size(), 3u);
    EXPECT_TRUE(beat.m_notes[0]->m_dead);
    EXPECT_TRUE(beat.m_notes[1]->m_tied);
    const File_gp_note& bent = *beat.m_notes[2];
    EXPECT_TRUE(bent.m_ghost);
    EXPECT_EQ(bent.m_left_finger, 1);
    EXPECT_TRUE(bent.m_effects.m_has_bend);
    EXPECT_EQ(bent.m_effects.m_bend.m_values, (std::vector<std::int32_t>{0, 2, 2}));
    EXPECT_TRUE(bent.m_effects.m_grace_slide);
    EXPECT_TRUE(bent.m_effects.m_let_ring);
    EXPECT_TRUE(bent.m_effects.m_hammer);
    // GP3 keeps the tremolo bar as the single number in the file, while later versions store
    // points divided by 25, hence -50 here and values such as -2 below.
    if (f.version == 3) {
        EXPECT_EQ(beat.m_effects.m_tremolo_bar.m_values, std::vector<std::int32_t>{-50});
        EXPECT_TRUE(beat.m_effects.m_natural_harmonic);
        EXPECT_EQ(beat.m_notes[1]->m_own_duration.m_divis, 8u);
    } else {
        EXPECT_TRUE(beat.m_effects.m_tap);
        EXPECT_EQ(beat.m_effects.m_pick_stroke, 1);
        EXPECT_EQ(beat.m_effects.m_tremolo_bar.m_values, (std::vector<std::int32_t>{0, -2}));
        EXPECT_EQ(bent.m_effects.m_tremolo_picking, 2);
        EXPECT_EQ(bent.m_effects.m_slide, 2);
        EXPECT_EQ(bent.m_effects.m_harmonic, 2);
        EXPECT_EQ(bent.m_effects.m_trill_fret, 7);
        EXPECT_TRUE(bent.m_effects.m_vibrato);
        EXPECT_TRUE(bent.m_effects.m_staccato);
    }
    const File_gp_beat& chord_beat = *song.m_tracks[0]->m_first_voice[0]->m_beats[1];
    EXPECT_EQ(chord_beat.m_chord.m_name.substr(0, 4), u"Am7 ");
}

// Every prefix of a good file that cuts into an item fails the read and never
// crashes. GP5's last byte is skipped, and a skip past the end is not an error.
TEST_P(GpFormats, TruncationAnywhereFails)
{
    const Format f = GetParam();
    // One reader takes all the prefixes of a version, so each read starts on an object whose last
    // read failed.
    auto reader = readerFor(f.version);
    for (const Song& input : {mainSong(), richSong(f.version)}) {
        const Bytes bytes = gp_test::writeSong(f.version, f.v510, input);
        // With 100 bytes the longest prefix tried is 99 for GP3 and GP4, but 98 for GP5.
        const std::size_t items_end = bytes.size() - (f.version == 5 ? 1 : 0);
        // Starts at 0, so an empty file has to fail too.
        for (std::size_t size = 0; size < items_end; ++size) {
            File_gp_song song;
            const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(readBytes(*reader, prefix, song)) << "prefix of " << size << " of " << bytes.size();
        }
    }
}

// Empty texts, control and high bytes as spaces, a name length of 50 cut to 40.
TEST_P(GpFormats, TextsAreCleanedAndCut)
{
    const Format f = GetParam();
    Song input;
    input.title = "";
    // The literal is split before the c because c is a hex digit and would otherwise be taken into
    // the \xFF escape. Two replaced bytes after the a and two after the b give the double spaces
    // expected below.
    input.subtitle = std::string("a\x01\tb\x80\xFF"
                                 "c");
    input.tracks[0].name = std::string(40, 'n');
    // The name field holds 40 bytes, so a reader that trusted this length would take in 10 bytes
    // of what follows.
    input.tracks[0].name_length = 50;
    File_gp_song song;
    ASSERT_TRUE(readBytes(f.version, gp_test::writeSong(f.version, f.v510, input), song));
    EXPECT_EQ(song.m_title, u"");
    EXPECT_EQ(song.m_subtitle, u"a  b  c");
    EXPECT_EQ(song.m_tracks[0]->m_name, ustring(40, u'n'));
}

// Counts that claim more than the bytes left fail at once.
TEST_P(GpFormats, CountsBeyondTheFileFail)
{
    const Format f = GetParam();
    Song input;
    input.notices = {"x"};
    Bytes bytes = gp_test::writeSong(f.version, f.v510, input);
    // The notice count sits right after the version and the song texts.
    const std::size_t text_count = f.version == 5 ? 9 : 8;
    // The version field fills the first 31 bytes, and the song texts start right behind it.
    std::size_t at = 31;
    for (std::size_t i = 0; i < text_count; ++i) {
        // Each text opens with a four-byte little-endian length that covers all the bytes after
        // it. Reading the low two bytes is enough for the short fixture texts.
        std::uint32_t length = bytes[at] | (bytes[at + 1] << 8);
        at += 4 + length;
    }
    // As signed 32-bit numbers these are the largest positive and the most negative count, so both
    // a huge and a negative claim are tried.
    for (const std::uint32_t count : {0x7FFFFFFFu, 0x80000000u}) {
        Bytes bad = bytes;
        // Written lowest byte first, the byte order of the file.
        bad[at] = static_cast<std::uint8_t>(count);
        bad[at + 1] = static_cast<std::uint8_t>(count >> 8);
        bad[at + 2] = static_cast<std::uint8_t>(count >> 16);
        bad[at + 3] = static_cast<std::uint8_t>(count >> 24);
        File_gp_song song;
        EXPECT_FALSE(readBytes(f.version, bad, song));
        // A failed read must not leave a partly filled list.
        EXPECT_TRUE(song.m_notices.empty());
    }
}

// GoogleTest allows only letters, digits and underscores in these names and requires them to be
// unique, so "GP5 5.00" becomes "GP5_5_00". A new entry in kFormats needs a name that stays
// distinct after this.
INSTANTIATE_TEST_SUITE_P(Versions, GpFormats, ::testing::ValuesIn(kFormats), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ' || c == '.')
            c = '_';
    return name;
});

}  // namespace
