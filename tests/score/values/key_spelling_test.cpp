#include "score/values/key_spelling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Alterations C..B as a text: '#' sharp, 'x' double sharp, 'b' flat, 'B'
// double flat, '.' none.
std::string alterationText(const Letter_alterations& alterations)
{
    std::string text;
    for (std::int8_t a : alterations)
        text += a == 1 ? '#' : a == 2 ? 'x' : a == -1 ? 'b' : a == -2 ? 'B' : a == 0 ? '.' : '?';
    return text;
}

TEST(KeySpelling, NoteNameTable)
{
    struct Case {
        std::int32_t code;
        std::int32_t fifths;
        std::int32_t letter;
        std::int32_t alteration;
        char16_t accidental;
    };
    const Case cases[] = {
        {1, -7, 0, -1, u'b'},
        {2, 0, 0, 0, 0},
        {3, 7, 0, 1, u'#'},
        {4, -5, 1, -1, u'b'},
        {5, 2, 1, 0, 0},
        {6, 9, 1, 1, u'#'},
        {7, -3, 2, -1, u'b'},
        {8, 4, 2, 0, 0},
        {9, 11, 2, 1, u'#'},
        {10, -8, 3, -1, u'b'},
        {11, -1, 3, 0, 0},
        {12, 6, 3, 1, u'#'},
        {13, -6, 4, -1, u'b'},
        {14, 1, 4, 0, 0},
        {15, 8, 4, 1, u'#'},
        {16, -4, 5, -1, u'b'},
        {17, 3, 5, 0, 0},
        {18, 10, 5, 1, u'#'},
        {19, -2, 6, -1, u'b'},
        {20, 5, 6, 0, 0},
        {21, 12, 6, 1, u'#'},
        // Outside 1..21 every answer is the neutral one.
        {0, 0, 0, 0, 0},
        {22, 0, 0, 0, 0},
        {-5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(noteNameToFifths(c.code), c.fifths);
        EXPECT_EQ(noteNameLetterIndex(c.code), c.letter);
        EXPECT_EQ(noteNameAlteration(c.code), c.alteration);
        EXPECT_EQ(noteNameAccidentalChar(c.code), c.accidental);
        if (c.code >= 1 && c.code <= 21) {
            EXPECT_EQ(fifthsToNoteName(c.fifths), c.code);
        }
    }
}

TEST(KeySpelling, FifthsToNoteNameOutsideTheTableGivesC)
{
    EXPECT_EQ(fifthsToNoteName(0), 2);
    EXPECT_EQ(fifthsToNoteName(13), 2);
    EXPECT_EQ(fifthsToNoteName(-9), 2);
    EXPECT_EQ(fifthsToNoteName(-8), 10);  // F flat
    EXPECT_EQ(fifthsToNoteName(12), 21);  // B sharp
}

TEST(KeySpelling, LettersAndModes)
{
    const std::int32_t semitones[] = {0, 2, 4, 5, 7, 9, 11};
    for (std::int32_t letter = 0; letter < 7; ++letter)
        EXPECT_EQ(letterSemitones(letter), semitones[letter]);
    EXPECT_EQ(letterSemitones(-1), 0);
    EXPECT_EQ(letterSemitones(7), 0);

    const struct {
        std::int32_t step, letter;
    } diatones[] = {{0, 0}, {6, 6}, {7, 0}, {-1, 6}, {-7, 0}, {-8, 6}, {-49, 0}, {49, 0}, {13, 6}};
    for (const auto& d : diatones)
        EXPECT_EQ(letterOfDiatone(d.step), d.letter) << d.step;

    const std::int32_t offsets[] = {0, -3, 0, -2, -4, 1, -1, -3, -5};
    for (std::int32_t mode = 1; mode <= 9; ++mode)
        EXPECT_EQ(modeFifthsOffset(mode), offsets[mode - 1]) << mode;
    EXPECT_EQ(modeFifthsOffset(0), 0);
    EXPECT_EQ(modeFifthsOffset(10), 0);

    EXPECT_EQ(keyFifthsForMode(7, kModeMinor), -6);  // E flat minor
    EXPECT_EQ(keyFifthsForMode(21, kModeLydian), 13);  // not wrapped
    EXPECT_EQ(keyFifthsForMode(10, kModeLocrian), -13);
}

TEST(KeySpelling, AlterationsFromFifths)
{
    const struct {
        std::int32_t fifths;
        const char* expected;  // C D E F G A B
    } cases[] = {
        // The second round starts again at F (F double sharp) or B (B double flat).
        {0, "......."},  {1, "...#..."},   {-1, "......b"},         {2, "#..#..."},
        {-2, "..b...b"}, {7, "#######"},   {-7, "bbbbbbb"},         {8, "###x###"},
        {9, "x##x###"},  {-8, "bbbbbbB"},  {14, "xxxxxxx"},         {-14, "BBBBBBB"},
        {15, "......."}, {-15, "......."}, {2147483647, "......."}, {-2147483647 - 1, "......."},
    };
    for (const auto& c : cases) {
        Letter_alterations alterations;
        alterations.fill(5);  // filled from zeros, whatever was there
        alterationsFromFifths(c.fifths, alterations);
        EXPECT_EQ(alterationText(alterations), c.expected) << c.fifths;
    }
}

TEST(KeySpelling, KeysMeasuredAgainstAReference)
{
    const struct {
        std::int32_t tonic, mode, reference, fifths;
        const char* alterations;
    } cases[] = {
        {7, kModeMinor, kNoteNameC, -6, "bbb.bbb"},  // E flat minor: B E A D G C lowered
        {20, kModeMajor, kNoteNameC, 5, "##.###."},  // B major: five sharps
        {3, kModeMajor, kNoteNameC, 7, "#######"},  // C sharp major
        {15, kModeMajor, kNoteNameC, -4, ".bb..bb"},  // G sharp major: 8 - 12, A flat's signature
        {5, kModeMajor, 19, 4, "##.##.."},  // D major against B flat: 2 - (-2)
        {2, kModeDorian, kNoteNameC, -2, "..b...b"}, {10, kModeLocrian, kNoteNameC, -1, "......b"},  // -13 wraps to -1
        {21, kModeLydian, kNoteNameC, 1, "...#..."},  // 13 wraps to 1
        {2, 99, kNoteNameC, 0, "......."},  // an unknown mode counts as major
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tonic << " mode " << c.mode << " ref " << c.reference);
        EXPECT_EQ(relativeKeyFifths(c.tonic, c.mode, c.reference), c.fifths);
        EXPECT_EQ(alterationText(keyLetterAlterations(c.tonic, c.mode, c.reference)), c.alterations);
    }
    // The reference defaults to C, the written key signature.
    EXPECT_EQ(keyLetterAlterations(20, kModeMajor), keyLetterAlterations(20, kModeMajor, kNoteNameC));
}

}  // namespace
