/*
 * Checks how stored concert pitches and keys turn into what a player reads, and back again,
 * together with octave lines and the note pairs that stand for intervals. The display mode decides
 * which of the instrument's settings count, and a capo is applied on top in whichever mode is
 * active. Pitches are written as names such as "Eb4" and compared as names, so a result with the
 * right sound but the wrong spelling fails.
 */
#include "score_tools/score_transposition.h"

#include "score_tools/score_channel.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Spelled note names and "Tonic mode" codes used below.
constexpr std::int32_t kC = 2, kD = 5, kEFlat = 7, kF = 11, kG = 14, kA = 17, kBFlat = 19;
constexpr std::int32_t kMajor = 1, kMinor = 2;
// "Sounding direction".
constexpr std::int32_t kNone = 1, kUp = 2, kDown = 3;

// The two octave counts serve different modes: m_sounding_octave counts with Transposed,
// m_sounding_c_octave with concert tuning. The default mode ignores both.
Score_instrument instrument(std::int32_t direction, std::int32_t soundingPitch, std::uint8_t octave = 0,
                            std::uint8_t cOctave = 0)
{
    Score_instrument i;
    i.m_sounding_direction = direction;
    i.m_sounding_pitch = soundingPitch;
    i.m_sounding_octave = octave;
    i.m_sounding_c_octave = cOctave;
    return i;
}

std::string names(const std::vector<Score_pitch>& list)
{
    std::string text;
    for (const Score_pitch& pitch : list)
        text += (text.empty() ? "" : " ") + toUtf8(pitch.toString());
    return text;
}

// The labels in the table explain the mode numbers: 1 is the default, 2 transposed, 3 concert
// pitch and 4 concert tuning. The key is the concert key.
struct TransposeCase {
    const char* what;
    std::int32_t mode;
    Score_instrument instrument;
    std::int32_t keyTonic, keyMode, capo;
    const char* concert;
    const char* written;
};

std::vector<Score_pitch> parsed(const char* text)
{
    std::vector<Score_pitch> list;
    const ustring wide = utf8StringToWide(text);
    std::size_t at = 0;
    while (at < wide.size()) {
        std::size_t end = wide.find(u' ', at);
        if (end == ustring::npos)
            end = wide.size();
        Score_pitch pitch;
        // A GoogleTest ASSERT macro returns without a value, so it cannot be used in a function
        // that returns a list. A bad name is therefore reported and the loop carries on.
        EXPECT_TRUE(pitch.parseName(wide.substr(at, end - at)));
        list.push_back(pitch);
        // After the last name this moves past the end of the text, which ends the loop. Names must
        // be separated by exactly one blank, since two in a row would pass an empty name to
        // parseName.
        at = end + 1;
    }
    return list;
}

TEST(DisplayTransposition, ConcertToWrittenAndBack)
{
    // The written pitch undoes the instrument's own move. A B flat clarinet sounds a tone below
    // what it reads, so concert C4 is written D4; a capo of 2 then takes the tone off again and
    // gives C4, and a capo of 1 gives C#4. With concert tuning and an octave of 1, a capo of 2
    // turns D3 into D4 and then C4.
    const TransposeCase cases[] = {
        {"B flat clarinet", 2, instrument(kDown, kBFlat), kC, kMajor, 0, "C4 Eb4 G4", "D4 F4 A4"},
        {"B flat clarinet in F", 2, instrument(kDown, kBFlat), kF, kMajor, 0, "F4 Bb4", "G4 C5"},
        {"B flat clarinet in C minor", 2, instrument(kDown, kBFlat), kC, kMinor, 0, "C4 Eb4 Ab4", "D4 F4 Bb4"},
        {"horn in F", 2, instrument(kDown, kF), kC, kMajor, 0, "C4 F#4", "G4 C#5"},
        {"alto saxophone", 2, instrument(kDown, kEFlat), kC, kMajor, 0, "C4", "A4"},
        {"tenor saxophone", 2, instrument(kDown, kBFlat, 1), kC, kMajor, 0, "C4 E4", "D5 F#5"},
        {"piccolo sounds an octave up", 2, instrument(kUp, kC, 1), kC, kMajor, 0, "C6 B5", "C5 B4"},
        {"no transposition", 2, instrument(kNone, kC), kG, kMajor, 0, "F#4 C4", "F#4 C4"},
        {"concert pitch keeps the pitches", 3, instrument(kDown, kBFlat), kC, kMajor, 0, "C4 Eb4", "C4 Eb4"},
        // A capo of n frets shows the stored (sounding) pitches n semitones
        // lower, whatever the instrument's direction.
        {"capo 2 at concert pitch", 3, instrument(kDown, kBFlat), kC, kMajor, 2, "D4 F#4", "C4 E4"},
        {"capo 2, no direction", 3, instrument(kNone, kC), kC, kMajor, 2, "D4", "C4"},
        {"capo 2 sounding up", 3, instrument(kUp, kC), kC, kMajor, 2, "D4", "C4"},
        {"default mode without a capo", 1, instrument(kDown, kBFlat, 1, 1), kC, kMajor, 0, "C4 Eb4", "C4 Eb4"},
        {"default mode with a capo", 1, instrument(kDown, kBFlat), kG, kMajor, 2, "A4 F#4", "G4 E4"},
        {"capo 14 is an octave and a tone", 1, instrument(kNone, kC), kC, kMajor, 14, "D5", "C4"},
        // With Transposed the capo comes on top of the instrument's own move.
        {"transposed with a capo", 2, instrument(kDown, kBFlat), kC, kMajor, 2, "C4 Eb4", "C4 Eb4"},
        {"transposed with a capo 1", 2, instrument(kDown, kBFlat), kC, kMajor, 1, "C4", "C#4"},
        {"concert tuning: the octave alone", 4, instrument(kDown, kBFlat, 0, 1), kC, kMajor, 0, "E3 Bb2", "E4 Bb3"},
        {"concert tuning without an octave", 4, instrument(kDown, kBFlat, 1, 0), kC, kMajor, 0, "E3", "E3"},
        {"concert tuning with a capo", 4, instrument(kDown, kBFlat, 0, 1), kC, kMajor, 2, "D3", "C4"},
    };
    for (const TransposeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Score_pitch> list = parsed(c.concert);
        transposePitchesToWritten(c.mode, c.instrument, list, c.keyTonic, c.keyMode, c.capo);
        EXPECT_EQ(names(list), names(parsed(c.written)));
        // This starts from the written pitches just produced and gets the same concert key as the
        // first call, not the written key. The original spelling must come back as well as the
        // sound.
        transposePitchesToConcert(c.mode, c.instrument, list, c.keyTonic, c.keyMode, c.capo);
        EXPECT_EQ(names(list), names(parsed(c.concert)));

        // One pitch at a time, as the score model transposes its note items.
        const Score_display_transposition transposition(c.mode, c.instrument, c.keyTonic, c.keyMode, c.capo);
        std::vector<Score_pitch> single = parsed(c.concert);
        for (Score_pitch& pitch : single)
            transposition.toWritten(pitch);
        EXPECT_EQ(names(single), names(parsed(c.written)));
    }
}

TEST(DisplayTransposition, PitchesOutOfRangeStay)
{
    // The instrument asks for a move up by an octave and a tone, which this pitch cannot make
    // within the valid range. It comes back unchanged instead of being limited or wrapped, so a
    // list can end up with some pitches moved and others not.
    std::vector<Score_pitch> list{Score_pitch(49, 0)};
    transposePitchesToWritten(2, instrument(kDown, kBFlat, 1), list, kC, kMajor, 0);
    EXPECT_EQ(list[0], Score_pitch(49, 0));
}

TEST(DisplayTransposition, WrittenKey)
{
    struct Case {
        std::int32_t mode;
        Score_instrument instrument;
        std::int32_t tonic, keyMode, fifths;
        std::int32_t writtenTonic, writtenFifths;
    };
    // Tonic and fifths move together. The B flat instrument adds two fifths, so three flats become
    // one, and the horn adds one, so two sharps become three. Minor keys shift by the same amount:
    // C minor with -3 becomes D minor with -1. Modes 1, 3 and 4 leave the key alone, even though
    // mode 4 can move pitches by octaves.
    const Case cases[] = {
        {2, instrument(kDown, kBFlat), kC, kMajor, 0, kD, 2},
        {2, instrument(kDown, kBFlat), kEFlat, kMajor, -3, kF, -1},
        {2, instrument(kDown, kBFlat), kC, kMinor, -3, kD, -1},
        {2, instrument(kDown, kF), kD, kMajor, 2, kA, 3},
        {3, instrument(kDown, kBFlat), kC, kMajor, 0, kC, 0},
        {1, instrument(kDown, kBFlat), kG, kMajor, 1, kG, 1},
        {4, instrument(kDown, kBFlat), kG, kMajor, 1, kG, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tonic " << c.tonic);
        // The call overwrites both values, so it works on copies and the table stays constant.
        std::int32_t tonic = c.tonic;
        std::int32_t fifths = c.fifths;
        transposeKeyToWritten(c.mode, c.instrument, tonic, c.keyMode, fifths);
        EXPECT_EQ(tonic, c.writtenTonic);
        EXPECT_EQ(fifths, c.writtenFifths);
    }
}

TEST(OctaveShift, ByOctaveLine)
{
    struct Case {
        std::int32_t kind;
        const char* sounding;  // of written F#4
    };
    // Kinds 2 and 3 move the pitch one octave up or down, 4 and 5 move it two, and any other kind
    // leaves it alone. The second helper must undo the first for each of them.
    const Case cases[] = {{2, "F#5"}, {3, "F#3"}, {4, "F#6"}, {5, "F#2"}, {1, "F#4"}, {6, "F#4"}, {0, "F#4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<Score_pitch> pitch = parsed("F#4");
        applyOctaveShift(c.kind, pitch[0]);
        EXPECT_EQ(names(pitch), c.sounding);
        unshiftPitchByOctaveLine(c.kind, pitch[0]);
        EXPECT_EQ(names(pitch), "F#4");
    }
}

TEST(Intervals, NumberToSteps)
{
    // Numbers 1 to 8 give one step fewer than the number, as a unison spans no steps. Anything
    // outside that range gives 0, the same as a unison, so the result cannot be used to detect a
    // bad number.
    const std::int32_t steps[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0};  // 0 .. 9
    for (std::int32_t number = 0; number <= 9; ++number)
        EXPECT_EQ(intervalNumberToSteps(number), steps[number]) << number;
    EXPECT_EQ(intervalNumberToSteps(-3), 0);
}

TEST(Intervals, NotePairsOfEveryQualityAndNumber)
{
    struct Row {
        std::int32_t quality, number, first, second;
    };
    // Notes are numbered by spelling, so C sharp (3) and D flat (4) differ. Diminished intervals
    // start on 3 instead of 2, as in 3 to 14, C sharp to G. Quality 0 gives the same pair as
    // quality 2, and for fourths, fifths and octaves qualities 1, 2 and 3 agree.
    const Row rows[] = {
        {4, 1, 2, 3},  {5, 2, 3, 4},  {2, 2, 2, 5},  {3, 2, 2, 4},  {4, 2, 2, 6},  {2, 3, 2, 8},  {3, 3, 2, 7},
        {5, 3, 3, 7},  {1, 4, 2, 11}, {2, 4, 2, 11}, {3, 4, 2, 11}, {4, 4, 2, 12}, {5, 4, 3, 11}, {1, 5, 2, 14},
        {2, 5, 2, 14}, {3, 5, 2, 14}, {4, 5, 2, 15}, {5, 5, 3, 14}, {2, 6, 2, 17}, {3, 6, 2, 16}, {4, 6, 2, 18},
        {2, 7, 2, 20}, {3, 7, 2, 19}, {5, 7, 3, 19}, {2, 8, 2, 2},  {3, 8, 2, 2},  {1, 8, 2, 2},  {5, 8, 3, 2},
        {0, 2, 2, 5},  {0, 3, 2, 8},  {0, 4, 2, 11}, {0, 5, 2, 14}, {0, 6, 2, 17}, {0, 7, 2, 20}, {0, 8, 2, 2},
    };
    // The loops go past the known codes at both ends and cover 99 combinations. The 35 in the
    // table must succeed and the other 64 must be refused.
    for (std::int32_t quality = -1; quality <= 7; ++quality) {
        for (std::int32_t number = -1; number <= 9; ++number) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << " number " << number);
            const Row* row = nullptr;
            for (const Row& r : rows) {
                if (r.quality == quality && r.number == number)
                    row = &r;
            }
            // -7 is not a note number in the table, so finding it again proves that a refused
            // interval leaves both outputs untouched.
            std::int32_t from = -7, to = -7;
            EXPECT_EQ(intervalToNotePair(quality, number, 2, from, to), row != nullptr);
            EXPECT_EQ(from, row ? row->first : -7);
            EXPECT_EQ(to, row ? row->second : -7);
            from = to = -7;
            // Direction 3 returns the same two notes in reverse order; it does not work out a new
            // pair below the first note.
            EXPECT_EQ(intervalToNotePair(quality, number, 3, from, to), row != nullptr);
            EXPECT_EQ(from, row ? row->second : -7);
            EXPECT_EQ(to, row ? row->first : -7);
        }
    }
}

TEST(Intervals, WorkedExamples)
{
    std::int32_t from = 0, to = 0;
    ASSERT_TRUE(intervalToNotePair(5, 5, 2, from, to));  // diminished fifth up
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 14);
    ASSERT_TRUE(intervalToNotePair(5, 5, 3, from, to));
    EXPECT_EQ(from, 14);
    EXPECT_EQ(to, 3);
    EXPECT_FALSE(intervalToNotePair(1, 1, 2, from, to));  // perfect unison
    ASSERT_TRUE(intervalToNotePair(5, 5, 1, from, to));  // any other direction counts as down
    EXPECT_EQ(from, 14);
}

TEST(Intervals, EnharmonicNoteIndex)
{
    // Pitch classes C .. B: C is B sharp, D flat is C sharp, D stays ...
    const std::int32_t other[] = {21, 3, 5, 6, 10, 9, 13, 14, 15, 17, 18, 1};
    // Only the remainder by 12 counts, so every octave gives the same answer. Notes with no second
    // spelling in the table, such as D, return their own index.
    for (std::int32_t note = 0; note < 128; ++note)
        EXPECT_EQ(enharmonicNoteIndex(note), other[note % 12]) << note;
    // The % operator in C++ keeps the sign of a negative left operand, so the remainder has to be
    // brought back into 0 to 11: -1 becomes 11, and INT32_MIN leaves -8, which becomes 4.
    EXPECT_EQ(enharmonicNoteIndex(-1), 1);
    EXPECT_EQ(enharmonicNoteIndex(INT32_MIN), other[4]);
}

}  // namespace
