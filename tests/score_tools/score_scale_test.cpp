/*
 * Checks the key signature held by a Score_scale, its per-step accidentals, and the arithmetic on
 * spelled note names. Names are codes 1 to 21, three for each letter from C to B in the order
 * flat, natural, sharp, so F sharp is 3 * 3 + 3 = 12. A scale is set from tonic, mode and
 * reference or directly from a count of fifths, and the tests read it back letter by letter.
 * Accidentals set on single steps are a separate layer that changes of the key leave alone.
 */
#include "score_tools/score_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Spelled note names used below.
constexpr std::int32_t kCSharp = 3, kDFlat = 4, kD = 5, kEFlat = 7, kE = 8, kFSharp = 12, kG = 14, kGSharp = 15,
                       kAFlat = 16, kBFlat = 19, kB = 20;

// The seven alterations C..B: '#' sharp, 'x' double sharp, 'b' flat, '.' none.
std::string alterations(const Score_scale& scale)
{
    // Two more signs can appear: 'B' for a double flat and '?' for a value outside -2 to 2.
    std::string text;
    for (std::int32_t letter = 0; letter < kLetterCount; ++letter) {
        const std::int8_t a = scale.scaleAlterationAt(letter);
        text += a == 1 ? '#' : a == 2 ? 'x' : a == -1 ? 'b' : a == -2 ? 'B' : a == 0 ? '.' : '?';
    }
    return text;
}

TEST(ScoreScale, SetScaleSpellingCountsFifthsFromTheReference)
{
    struct Case {
        std::int32_t tonic;
        std::int32_t mode;
        std::int32_t reference;
        std::int32_t fifths;
        const char* alterations;  // C D E F G A B
    };
    // The count is the tonic's place on the circle of fifths, plus the mode's shift, minus the
    // reference's place. E flat minor is -3 - 3 = -6, and D major seen from B flat is 2 - (-2) =
    // 4. Counts past seven wrap by twelve: G sharp Lydian is 8 + 1 = 9, stored as -3.
    const Case cases[] = {
        {kEFlat, kModeMinor, kNoteNameC, -6, "bbb.bbb"},
        {kB, kModeMajor, kNoteNameC, 5, "##.###."},
        {kCSharp, kModeMajor, kNoteNameC, 7, "#######"},
        // Eight sharps wrap to A flat major's four flats.
        {kGSharp, kModeMajor, kNoteNameC, -4, ".bb..bb"},
        {kD, kModeMajor, kBFlat, 4, "##.##.."},
        {kD, kModeDorian, kNoteNameC, 0, "......."},
        {kFSharp, kModeLydian, kNoteNameC, 7, "#######"},
        {kGSharp, kModeLydian, kNoteNameC, -3, "..b..bb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tonic " << c.tonic << " mode " << c.mode << " ref " << c.reference);
        const Score_scale scale(c.tonic, c.mode, c.reference);
        EXPECT_EQ(scale.fifths(), c.fifths);
        // Wrapping changes the fifths but not the spelling of the tonic, which stays G sharp even
        // with four flats.
        EXPECT_EQ(scale.tonic(), c.tonic);
        EXPECT_EQ(scale.mode(), c.mode);
        EXPECT_EQ(alterations(scale), c.alterations);
    }
}

TEST(ScoreScale, SetScaleSpellingReplacesEarlierAlterations)
{
    Score_scale scale(kB, kModeMajor, kNoteNameC);
    // Puts a double sharp on F by hand. Setting the spelling must rewrite all seven letters, or
    // this value would survive into B flat major.
    scale.setScaleAlterationAt(3, 2);
    scale.setScaleSpelling(kBFlat, kModeMajor, kNoteNameC);
    EXPECT_EQ(alterations(scale), "..b...b");
}

TEST(ScoreScale, SetFromFifthsKeepsTonicModeAndStepAccidentals)
{
    Score_scale scale(kE, kModeMajor, kNoteNameC);
    scale.setStepAccidental(Score_pitch(3, 1));
    // No wrapping takes place here: nine fifths sharpen the seven letters once and the first two,
    // F and C, a second time.
    scale.setFromFifths(9);
    EXPECT_EQ(alterations(scale), "x##x###");  // F and C twice
    EXPECT_EQ(scale.tonic(), kE);
    EXPECT_EQ(scale.mode(), kModeMajor);
    EXPECT_TRUE(scale.hasStepAccidental(Score_pitch(3, 0)));

    scale.setFromFifths(-1);
    EXPECT_EQ(alterations(scale), "......b");
    // Fifteen is one more than two rounds of the seven letters. The count is stored as given, but
    // the alterations are cleared, including the B flat left by the call before.
    scale.setFromFifths(15);
    EXPECT_EQ(scale.fifths(), 15);
    EXPECT_EQ(alterations(scale), ".......");
}

TEST(ScoreScale, DefaultHasNoAlterationsAndNoStepAccidentals)
{
    const Score_scale scale;
    EXPECT_EQ(alterations(scale), ".......");
    EXPECT_FALSE(scale.hasStepAccidental(Score_pitch(0, 0)));
}

TEST(ScoreScale, LetterIndexOutsideTheScaleReadsZeroAndWritesNothing)
{
    Score_scale scale(kCSharp, kModeMajor, kNoteNameC);
    EXPECT_EQ(scale.scaleAlterationAt(-1), 0);
    EXPECT_EQ(scale.scaleAlterationAt(7), 0);
    scale.setScaleAlterationAt(7, -1);
    EXPECT_EQ(alterations(scale), "#######");
}

TEST(ScoreScale, AlterationForPitchUsesTheLetterInAnyOctave)
{
    const Score_scale scale(kB, kModeMajor, kNoteNameC);  // F C G D A sharp
    EXPECT_EQ(scale.scaleAlterationForPitch(Score_pitch(3, 0)), 1);  // F4
    // Steps count from C4 as 0, so F3 is -4. The letter must come from a remainder that is never
    // negative: -4 belongs to letter 3, whereas the plain % operator would give -4. The pitch's
    // own alteration plays no part.
    EXPECT_EQ(scale.scaleAlterationForPitch(Score_pitch(-4, 0)), 1);  // F3
    EXPECT_EQ(scale.scaleAlterationForPitch(Score_pitch(-1, 0)), 0);  // B3
    EXPECT_EQ(scale.scaleAlterationForPitch(Score_pitch(13, -1)), 0);  // B5 flat: still the letter's 0
}

TEST(ScoreScale, StepAccidentalsAreKeptPerDiatonicStep)
{
    Score_scale scale(kD, kModeMajor, kNoteNameC);  // F and C sharp
    // No entry: 0, even though the key alters F.
    EXPECT_EQ(scale.stepAccidental(Score_pitch(3, 1)), 0);
    EXPECT_FALSE(scale.hasStepAccidental(Score_pitch(3, 1)));

    // A natural is stored as an entry with value 0, the same number that stepAccidental gives when
    // there is no entry. hasStepAccidental is what tells the two apart.
    scale.setStepAccidental(Score_pitch(3, 0));  // F natural 4
    scale.setStepAccidental(Score_pitch(-4, -1));  // F flat 3
    EXPECT_TRUE(scale.hasStepAccidental(Score_pitch(3, 1)));
    EXPECT_EQ(scale.stepAccidental(Score_pitch(3, 1)), 0);
    EXPECT_EQ(scale.stepAccidental(Score_pitch(-4, 0)), -1);
    EXPECT_FALSE(scale.hasStepAccidental(Score_pitch(10, 0)));  // F5: another step

    scale.setStepAccidental(Score_pitch(3, 2));  // replaces the natural
    EXPECT_EQ(scale.stepAccidental(Score_pitch(3, 0)), 2);

    // Clearing removes the step entries and leaves the key's F and C sharp in place.
    scale.clearStepAccidentals();
    EXPECT_FALSE(scale.hasStepAccidental(Score_pitch(3, 0)));
    EXPECT_EQ(alterations(scale), "#..#...");
}

TEST(NoteNames, LetterOfEachCode)
{
    const std::u16string letters = u"CCCDDDEEEFFFGGGAAABBB";
    for (std::int32_t code = 1; code <= 21; ++code)
        EXPECT_EQ(noteNameLetter(code), letters[code - 1]) << code;
    EXPECT_EQ(noteNameLetter(0), u'?');
    EXPECT_EQ(noteNameLetter(22), u'?');
}

TEST(NoteNames, LetterTextIsTranslatedLetterOrQuestionMark)
{
    EXPECT_EQ(noteNameLetterText(1), u"C");
    EXPECT_EQ(noteNameLetterText(kGSharp), u"G");
    EXPECT_EQ(noteNameLetterText(21), u"B");
    EXPECT_EQ(noteNameLetterText(0), u"?");
    EXPECT_EQ(noteNameLetterText(22), u"?");
}

TEST(NoteNames, TransposeUpAddsTheIntervalFromCToTheTonic)
{
    constexpr std::int32_t kDSharp = 6;
    struct Case {
        std::int32_t tonic;
        std::int32_t code;
        std::int32_t up;
    };
    // Adding places on the circle of fifths gives the result, with octaves dropped: from C to D is
    // 2 and F sharp is 6, so the sum 8 is G sharp.
    const Case cases[] = {
        {kD, kNoteNameC, kD},  // a major second up
        {kD, kFSharp, kGSharp},
        {kBFlat, kD, kNoteNameC},  // a minor seventh up
        {kEFlat, kG, kBFlat},  // a minor third up
        {kE, kB, kDSharp},  // a major third up
        {kNoteNameC, kAFlat, kAFlat},  // unison
        {kDFlat, kNoteNameC, kDFlat},  // a minor second up
    };
    for (const Case& c : cases) {
        std::int32_t code = c.code;
        transposeNoteNameUp(c.tonic, code);
        EXPECT_EQ(code, c.up) << "tonic " << c.tonic << " code " << c.code;
    }
}

TEST(NoteNames, TransposeDownUndoesTransposeUp)
{
    for (std::int32_t tonic : {kD, kBFlat, kEFlat, kE, kFSharp, kDFlat}) {
        // The pairs stay within names of at most one accidental, so going back is exact. The
        // extremes are F sharp on F sharp, which gives B sharp (21), and B flat on D flat, which
        // gives C flat (1).
        for (std::int32_t code : {kNoteNameC, kD, kE, kG, kB, kFSharp, kBFlat}) {
            std::int32_t moved = code;
            transposeNoteNameUp(tonic, moved);
            transposeNoteNameDown(tonic, moved);
            EXPECT_EQ(moved, code) << "tonic " << tonic << " code " << code;
        }
    }
    std::int32_t code = kE;
    transposeNoteNameDown(kD, code);
    EXPECT_EQ(code, kD);
}

}  // namespace
