// The Guitar Zuv file layer's renumbering of values: keys, dynamics, slides,
// bends, graces, harmonics, durations, and its checks of counts and lengths.
#include "tests/convert/gp_read_support.h"

#include "core/core_property_ids.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using namespace gp_test;

// Reads a one-note song of version whose note effects effects writes.
File_gp_note_effects readNoteEffects(int version, const gp_test::Effects& effects)
{
    // The tests below pass a lambda that writes the raw effect bytes, so each one spells out
    // exactly what the reader meets. Version 5 is written as 5.00 here.
    Note note;
    note.effects = effects;
    File_gp_song song;
    // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. The check below then keeps firstNote from indexing into an empty
    // song.
    EXPECT_TRUE(readBytes(version, gp_test::writeSong(version, false, oneNote(note)), song));
    if (song.m_tracks.empty() || song.m_tracks[0]->m_first_voice.empty())
        return {};
    return firstNote(song).m_effects;
}

// Song keys along the circle of fifths, values outside it as C; a measure's
// key change is one 16-bit number.
TEST(GpValues, KeysFollowTheCircleOfFifths)
{
    struct Case {
        std::int32_t key;
        const char16_t* tonic;
    };
    // The accepted range is -8 (F flat) to 12 (B sharp); -9 and 13 are the first values outside it
    // and become C. 0x0102 tells a 16-bit read from a one-byte read: its low byte alone is 2,
    // which would give D.
    for (const Case& c : {Case{-2, u"b-  "}, Case{13, u"c   "}, Case{-8, u"f-  "}, Case{12, u"b+  "}, Case{-9, u"c   "},
                          Case{1, u"g   "}, Case{0x0102, u"c   "}}) {
        for (int version : {3, 4, 5}) {
            Song input;
            input.key = c.key;
            input.measures[0].has_key = true;
            input.measures[0].key = c.key;
            File_gp_song song;
            ASSERT_TRUE(readBytes(version, gp_test::writeSong(version, false, input), song));
            EXPECT_EQ(tonicOf(song.m_key), c.tonic) << c.key;
            EXPECT_EQ(tonicOf(song.m_measure_headers[0]->m_key), c.tonic) << c.key;
            std::uint32_t mode = 0;
            song.m_key.getEnum(PROP_TONIC_MODE, mode);
            // The mode stays major for all of these keys, including those replaced by C.
            EXPECT_EQ(fourCharCodeToText(mode), u"maj ");
        }
    }
}

// Dynamic bytes 1..8 become 4..11; anything else leaves 9.
TEST(GpValues, DynamicsAreRenumbered)
{
    for (int version : {3, 4, 5}) {
        // The stored value is the byte plus 3: 1 becomes 4 and 8 becomes 11. 0 and 9 lie just
        // outside the range at either end and give the default 9.
        for (const auto& [byte, stored] : {std::pair(0, 9), std::pair(9, 9), std::pair(8, 11), std::pair(1, 4)}) {
            Note note;
            note.flags = 0x30;
            note.dynamic = byte;
            File_gp_song song;
            ASSERT_TRUE(readBytes(version, gp_test::writeSong(version, false, oneNote(note)), song));
            EXPECT_EQ(firstNote(song).m_dynamic, stored) << version << " byte " << byte;
        }
    }
}

TEST(GpValues, SlideCodesByVersion)
{
    struct Case {
        int version;
        int code;
        std::int32_t slide;
    };
    // The same byte means different slides by version: 3 is slide 3 in GP4 but none in GP5, where
    // 4 gives slide 3, and 16 is none in GP4 but slide 5 in GP5. A code without a meaning in its
    // version becomes 0 and does not fail the read.
    for (const Case& c : {Case{4, 0xFF, 5}, Case{4, 0xFE, 6}, Case{4, 3, 3}, Case{4, 16, 0}, Case{5, 3, 0},
                          Case{5, 16, 5}, Case{5, 4, 3}, Case{5, 1, 1}}) {
        // Two flag bytes come first; 0x08 in the second announces the slide, whose code byte
        // follows.
        const File_gp_note_effects effects = readNoteEffects(c.version, [&](Writer& w) {
            w.u8(0);
            w.u8(0x08);
            w.u8(c.code);
        });
        EXPECT_EQ(effects.m_slide, c.slide) << "GP" << c.version << " code " << c.code;
    }
    // GP3 has one slide bit and nothing to read after it.
    const File_gp_note_effects gp3 = readNoteEffects(3, [](Writer& w) { w.u8(0x04 | 0x08 | 0x02); });
    // The bit carries no code, so it is stored as slide 1, the same as code 1 in GP5.
    EXPECT_EQ(gp3.m_slide, 1);
    EXPECT_TRUE(gp3.m_let_ring);
    EXPECT_TRUE(gp3.m_hammer);
}

// Bend point values are divided by 25 toward zero; GP3's tremolo bar keeps
// its value, at position 60.
TEST(GpValues, BendsAndTremoloBars)
{
    for (int version : {3, 4, 5}) {
        const File_gp_note_effects effects = readNoteEffects(version, [&](Writer& w) {
            w.u8(0x01);
            if (version != 3)
                w.u8(0);
            // Each point is position, value, vibrato. -30 / 25 is -1.2 and has to become -1;
            // rounding down would give -2.
            w.bend(1, 50, {{0, 0, 0}, {30, -30, 1}, {60, 100, 0}});
        });
        ASSERT_TRUE(effects.m_has_bend);
        EXPECT_EQ(effects.m_bend.m_type, 1);
        EXPECT_EQ(effects.m_bend.m_positions, (std::vector<std::int32_t>{0, 30, 60}));
        EXPECT_EQ(effects.m_bend.m_values, (std::vector<std::int32_t>{0, -1, 4}));
        EXPECT_EQ(effects.m_bend.m_vibratos, (std::vector<std::int32_t>{0, 1, 0}));
    }
    Beat gp3_bar;
    gp3_bar.effects = [](Writer& w) {
        w.u8(0x20);
        w.u8(0);
        // Kept as -100; dividing it like a bend point would give -4.
        w.i32(-100);
    };
    File_gp_song gp3;
    ASSERT_TRUE(readBytes(3, gp_test::writeSong(3, false, oneBeat(gp3_bar)), gp3));
    const File_gp_bend& bar = firstBeat(gp3).m_effects.m_tremolo_bar;
    // Neither the type 8 nor the position 60 is in the bytes written above; the reader fills them
    // in so that the bar has the same shape as a bend.
    EXPECT_EQ(bar.m_type, 8);
    EXPECT_EQ(bar.m_positions, std::vector<std::int32_t>{60});
    EXPECT_EQ(bar.m_values, std::vector<std::int32_t>{-100});
    for (int version : {4, 5}) {
        Beat bar_beat;
        // The slap byte comes before the points of the bar, so a reader that took the two in the
        // other order would lose its place. The bar value is divided here: -50 / 25 = -2.
        bar_beat.effects = [](Writer& w) {
            w.u8(0x20);
            w.u8(0x04);
            w.u8(2);  // slap
            w.bend(6, 0, {{0, -50, 0}});
        };
        File_gp_song song;
        ASSERT_TRUE(readBytes(version, gp_test::writeSong(version, false, oneBeat(bar_beat)), song));
        EXPECT_TRUE(firstBeat(song).m_effects.m_slap);
        EXPECT_EQ(firstBeat(song).m_effects.m_tremolo_bar.m_values, std::vector<std::int32_t>{-2});
    }
}

TEST(GpValues, GraceNotes)
{
    // Indexed by the length code. Code 4 is one past the known ones and gives a count of 0, yet
    // the grace itself is still stored.
    const Score_dur kLengths[] = {{1, 8}, {1, 32}, {1, 24}, {1, 16}, {0, 1}};
    for (int version : {3, 4, 5}) {
        for (int code = 0; code < 5; ++code) {
            const File_gp_note_effects effects = readNoteEffects(version, [&](Writer& w) {
                w.u8(0x10);
                if (version != 3)
                    w.u8(0);
                w.u8(7);  // fret
                // The dynamic of a grace is renumbered like that of a note: 8 + 3 = 11.
                w.u8(8);  // dynamic
                w.u8(3);  // hammer
                w.u8(code);  // length
                // GP5 has one more byte at the end of a grace; without it the reader would take
                // the next byte of the song in its place.
                if (version == 5)
                    w.u8(0);
            });
            ASSERT_TRUE(effects.m_has_grace);
            EXPECT_EQ(effects.m_grace_fret, 7);
            EXPECT_EQ(effects.m_grace_dynamic, 11);
            EXPECT_TRUE(effects.m_grace_hammer);
            EXPECT_EQ(effects.m_grace_duration.m_count, kLengths[code].m_count);
            EXPECT_EQ(effects.m_grace_duration.m_divis, kLengths[code].m_divis);
        }
    }
}

TEST(GpValues, HarmonicsByVersion)
{
    // In GP4 a single byte holds both facts: 17 stands for harmonic 2 with an interval of 7, and
    // nothing follows it.
    const File_gp_note_effects gp4 = readNoteEffects(4, [](Writer& w) {
        w.u8(0);
        w.u8(0x10);
        w.u8(17);
    });
    EXPECT_EQ(gp4.m_harmonic, 2);
    EXPECT_EQ(gp4.m_artificial_interval, 7);
    // In GP5 the type byte decides how much follows: three bytes for type 2, kept in file order,
    // and one fret byte for type 3. A wrong count would shift the rest of the read.
    const File_gp_note_effects artificial = readNoteEffects(5, [](Writer& w) {
        w.u8(0);
        // 0x40 is the vibrato, a flag with no data of its own.
        w.u8(0x10 | 0x40);
        w.u8(2);
        w.u8(9);
        w.u8(1);
        w.u8(4);
    });
    EXPECT_EQ(artificial.m_harmonic, 2);
    EXPECT_EQ(artificial.m_artificial_note, (std::array<std::uint8_t, 3>{9, 1, 4}));
    EXPECT_TRUE(artificial.m_vibrato);
    const File_gp_note_effects tapped = readNoteEffects(5, [](Writer& w) {
        w.u8(0);
        w.u8(0x10);
        w.u8(3);
        w.u8(12);
    });
    // The type is renumbered: 3 in the file is stored as 4.
    EXPECT_EQ(tapped.m_harmonic, 4);
    EXPECT_EQ(tapped.m_tapped_fret, 12);
}

// Played durations: dots and tuplets in exact arithmetic, and no length at
// all, and a logged warning, for a byte outside -2..29 or a result beyond
// 32 bits.
TEST(GpValues, PlayedDurations)
{
    struct Case {
        int byte;
        bool dotted;
        std::int64_t tuplet;
        bool valid;
        std::uint32_t count, divis;
    };
    // A byte b stands for 1 / 2^(b + 2): -2 is a whole note, 0 a quarter, 4 a 64th and 29 is 1 /
    // 2^31. A dot multiplies by 3/2, so 0 dotted is 3/8, while 29 dotted would need 2^32 as
    // divisor, one more than 32 bits hold. Tuplet 3 gives 1/8 * 2/3 = 1/12; 1 and -3 leave the
    // length as it is.
    const Case cases[] = {
        {-2, false, 0, true, 1, 1},        {0, true, 0, true, 3, 8},    {1, false, 3, true, 1, 12},
        {1, false, 1, true, 1, 8},         {1, false, -3, true, 1, 8},  {4, false, 0, true, 1, 64},
        {29, false, 0, true, 1, 1u << 31}, {29, true, 0, false, 0, 0},  {29, true, 3, false, 0, 0},
        {30, false, 0, false, 0, 0},       {-3, false, 0, false, 0, 0}, {127, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        Beat beat;
        beat.duration = c.byte;
        beat.dotted = c.dotted;
        beat.tuplet = c.tuplet;
        // The tempo beat follows the beat under test, so its position can be worked out only if
        // that beat has a length.
        Beat tempo;
        tempo.tempo = 80;
        Song input;
        input.beats = {{{beat, tempo}}};
        File_gp_song song;
        // The log is shared by the whole process; without clearing it, the warning of one case
        // would count for the next.
        platform::CrashLog_test_access::clear();
        // A beat without a length does not fail the read; it shows up only in the warning, the
        // refused duration and the missing tempo change.
        ASSERT_TRUE(readBytes(4, gp_test::writeSong(4, false, input), song)) << c.byte;
        bool warned = false;
        for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
            warned = warned || entry.text.find(u"has no length") != std::u16string::npos;
        EXPECT_EQ(warned, !c.valid) << c.byte;
        Score_dur played;
        EXPECT_EQ(filePlayedDuration(firstBeat(song), played), c.valid) << c.byte;
        // The tempo change after a beat without a length makes no packet.
        EXPECT_EQ(song.m_measure_headers[0]->m_tempo_changes.size(), c.valid ? 1u : 0u) << c.byte;
        // The zeros in the rows without a length are not compared.
        if (c.valid) {
            EXPECT_EQ(played.m_count, c.count) << c.byte;
            EXPECT_EQ(played.m_divis, c.divis) << c.byte;
        }
    }
}

// Counts and lengths that the bytes left cannot hold fail before anything is
// reserved: measures, beats, bend points, text lengths.
TEST(GpValues, ClaimsBeyondTheFileFail)
{
    for (int version : {3, 4, 5}) {
        // With no measures and no tracks, the file ends in the measure count and the track count,
        // four bytes each, and two more bytes in GP5. That is how counts is found from the end.
        Song empty;
        empty.measures.clear();
        empty.tracks.clear();
        Bytes bytes = gp_test::writeSong(version, false, empty);
        const std::size_t counts = bytes.size() - 8 - (version == 5 ? 2 : 0);
        // 2^31 - 1 measures of one track, then of as many tracks.
        for (const int tracks_top : {0x00, 0x7F}) {
            Bytes claim = bytes;
            for (std::size_t i = 0; i < 4; ++i) {
                // Lowest byte first, FF FF FF 7F is 2^31 - 1.
                claim[counts + i] = i == 3 ? 0x7F : 0xFF;
                claim[counts + 4 + i] = static_cast<std::uint8_t>(i == 3 ? tracks_top : tracks_top ? 0xFF : 0);
            }
            // Completes the track count: 01 00 00 00 in the first round, FF FF FF 7F in the
            // second. With both counts at 2^31 - 1 their product is 1 modulo 2^32, so a limit
            // tested on a 32-bit product would let the claim through.
            claim[counts + 4] = tracks_top ? 0xFF : 1;
            File_gp_song song;
            EXPECT_FALSE(readBytes(version, claim, song)) << "measures, GP" << version;
            EXPECT_TRUE(song.m_measure_headers.empty());
        }

        Song one;
        Bytes beats = gp_test::writeSong(version, false, one);
        // The beat count of the only measure is the last number in GP3 and GP4. In GP5 the count
        // of the second voice and the skipped last byte come after it: 4 + 4 + 1 = 9.
        const std::size_t beat_count = beats.size() - (version == 5 ? 9 : 4);
        // Sets the top byte of the count, which then claims at least 2^30 beats.
        beats[beat_count + 3] = 0x40;
        File_gp_song song2;
        EXPECT_FALSE(readBytes(version, beats, song2)) << "beats, GP" << version;

        Note note;
        // Written by hand instead of through bend, so that the point count of 2^31 - 1 has no
        // points behind it.
        note.effects = [&](Writer& w) {
            w.u8(0x01);
            if (version != 3)
                w.u8(0);
            w.u8(1);
            w.i32(0);
            w.i32(0x7FFFFFFF);
        };
        File_gp_song song3;
        EXPECT_FALSE(readBytes(version, gp_test::writeSong(version, false, oneNote(note)), song3))
            << "bend points, GP" << version;
    }
    // -1 is a negative length, and the other two are far longer than the fixture.
    for (const std::int64_t length : {std::int64_t{10000001}, std::int64_t{-1}, std::int64_t{10000000}}) {
        Bytes bytes = gp_test::writeSong(3, false, Song{});
        Writer title(3, false);
        title.i32(length);
        // Overwrites the four length bytes of the title in place, right after the 31 bytes of the
        // version; the rest of the file and its size stay the same.
        std::copy(title.bytes().begin(), title.bytes().end(), bytes.begin() + 31);
        File_gp_song song;
        EXPECT_FALSE(readBytes(3, bytes, song)) << length;
    }
}

TEST(GpValues, VersionTexts)
{
    Song input;
    // The GP5 reader needs a version text it knows, since its skips depend on it. GP3 takes any
    // text and stores it as it stands.
    input.version = "FICHIER GUITAR ZUV v5.20";
    File_gp_song gp5;
    EXPECT_FALSE(readBytes(5, gp_test::writeSong(5, false, input), gp5));
    input.version = "anything at all";
    File_gp_song gp3;
    EXPECT_TRUE(readBytes(3, gp_test::writeSong(3, false, input), gp3));
    EXPECT_EQ(gp3.m_version, u"anything at all");
}

// The sub-version belongs to one read: one reader reads 5.10 then 5.00 right,
// and a 5.10 file relabelled 5.00 no longer lines up.
TEST(GpValues, SubVersionSkipsDiffer)
{
    Song input;
    // The second track is what shows a wrong skip: if the bytes after the first track are
    // miscounted, the name "Bass" no longer reads right.
    input.tracks.push_back(input.tracks[0]);
    input.tracks[1].name = "Bass";
    File_reader_gp5 reader;
    // Going to 5.00 and back to 5.10 covers both changes, so a sub-version kept from the read
    // before would show either way.
    for (bool v510 : {true, false, true}) {
        File_gp_song song;
        ASSERT_TRUE(readBytes(reader, gp_test::writeSong(5, v510, input), song)) << v510;
        ASSERT_EQ(song.m_tracks.size(), 2u);
        EXPECT_EQ(song.m_tracks[1]->m_name, u"Bass");
        EXPECT_EQ(song.m_tempo, 120);
    }
    Bytes relabelled = gp_test::writeSong(5, true, input);
    // The 1 steps over the length byte, and 22 is the index of the first digit after the point.
    relabelled[1 + 22] = '0';  // "v5.10" -> "v5.00"
    File_gp_song song;
    const bool ok = readBytes(reader, relabelled, song);
    // Misaligned bytes may fail the read or give wrong values, and either will do. The order
    // matters: the track count is tested before m_tracks[1] is touched.
    EXPECT_TRUE(!ok || song.m_tempo != 120 || song.m_tracks.size() != 2 || song.m_tracks[1]->m_name != u"Bass");
}

TEST(GpValues, NamesAndExtensions)
{
    struct Case {
        int version;
        const char16_t* name;
        const char16_t* extension;
        const char16_t* upper;
    };
    for (const Case& c : {Case{3, u"GP3 file", u"gp3", u"GP3"}, Case{4, u"GP4 file", u"gp4", u"Gp4"},
                          Case{5, u"GP5 file", u"gp5", u"gP5"}}) {
        auto reader = readerFor(c.version);
        EXPECT_EQ(reader->formatName(), c.name);
        EXPECT_EQ(reader->defaultExtension(), c.extension);
        // Extensions match in upper, lower or mixed case but must carry the reader's own digit: a
        // bare "gp" and the extension of another version are refused.
        EXPECT_TRUE(reader->acceptsExtension(c.upper));
        EXPECT_FALSE(reader->acceptsExtension(u"gp"));
        EXPECT_FALSE(reader->acceptsExtension(c.version == 3 ? u"gp4" : u"gp3"));
    }
}

}  // namespace
