#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"

#include "pitch_printing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Spelled indexes used below.
constexpr std::int32_t kCFlat = 1, kC = 2, kCSharp = 3, kD = 5, kDSharp = 6, kEFlat = 7, kFSharp = 12, kGSharp = 15,
                       kA = 17, kASharp = 18, kBFlat = 19, kBSharp = 21;

TEST(SpellInKey, SpellsKeysInTheirKey)
{
    const struct {
        int key;
        std::int32_t tonic, mode;
        bool keep;
        Score_pitch expected;
    } cases[] = {
        {60, kC, kModeMajor, false, {0, 0, 0}},  // C4
        {61, kC, kModeMajor, false, {1, -1, 0}},  // D flat 4
        {66, kC, kModeMajor, false, {3, 1, 0}},  // F sharp 4
        {66, kC, kModeLocrian, false, {4, -1, 0}},  // G flat 4 in Locrian
        {59, kCFlat, kModeMajor, false, {0, -1, 0}},  // C flat 4, degree 12 folded to 0
        {63, kD, kModeMajor, false, {2, -1, 0}},  // D tonic, degree 1: E flat
        {76, kBFlat, kModeMajor, false, {9, 0, 0}},  // B flat tonic, degree 6: E natural
        {60, kBSharp, kModeMajor, false, {-1, 1, 0}},  // B sharp 3
        {0, kC, kModeMajor, false, {-35, 0, 0}},
        {127, kC, kModeMajor, false, {39, 0, 0}},  // G9
        // D sharp tonic, degree 11: C double sharp, kept or respelled to D.
        {74, kDSharp, kModeMajor, true, {7, 2, 0}},
        {74, kDSharp, kModeMajor, false, {8, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " tonic " << c.tonic << " mode " << c.mode);
        Score_pitch pitch(20, 2, 1);
        pitch.spellInKey(static_cast<std::uint8_t>(c.key), c.tonic, c.mode, c.keep);
        EXPECT_EQ(pitch.m_diatone, c.expected.m_diatone);
        EXPECT_EQ(pitch.m_chromat, c.expected.m_chromat);
        EXPECT_EQ(pitch.m_quarter, 0);
    }
}

TEST(SpellInKey, EverySpellingKeepsTheSound)
{
    for (int key = 0; key <= 127; ++key) {
        for (std::int32_t tonic = 1; tonic <= 21; ++tonic) {
            for (std::int32_t mode = 1; mode <= 9; ++mode) {
                for (bool keep : {false, true}) {
                    Score_pitch pitch;
                    pitch.spellInKey(static_cast<std::uint8_t>(key), tonic, mode, keep);
                    ASSERT_EQ(pitch.semitones() + 60, key) << "tonic " << tonic << " mode " << mode;
                    if (!keep) {
                        ASSERT_LE(std::abs(pitch.m_chromat), 1);
                    }
                }
            }
        }
    }
}

TEST(TransposeInterval, MovesBetweenKeys)
{
    const struct {
        Score_pitch from;
        std::int32_t direction, fromTonic, fromMode, toTonic, toMode;
        std::int8_t octaves;
        Score_pitch expected;
    } cases[] = {
        {{0, 0, 0}, kTransposeUp, kC, kModeMajor, kD, kModeMajor, 0, {1, 0, 0}},
        {{3, 0, 0}, kTransposeUp, kC, kModeMajor, kD, kModeMajor, 0, {4, 0, 0}},  // F to G
        {{3, 1, 0}, kTransposeUp, kC, kModeMajor, kEFlat, kModeMajor, 0, {5, 0, 0}},  // F sharp to A
        {{0, 0, 0}, kTransposeDown, kC, kModeMajor, kA, kModeMajor, 0, {-2, 0, 0}},  // down to A3
        {{0, 0, 0}, kTransposeUp, kC, kModeMajor, kA, kModeMajor, 0, {5, 0, 0}},  // up to A4
        {{1, 0, 0}, kTransposeUp, kD, kModeMajor, kC, kModeMajor, 0, {7, 0, 0}},  // D up to C5
        {{0, 0, 0}, kTransposeUp, kC, kModeMajor, kC, kModeMajor, 1, {7, 0, 0}},
        {{0, 0, 0}, kTransposeDown, kC, kModeMajor, kC, kModeMajor, 2, {-14, 0, 0}},
        // Same tonic, other mode: the letter stays, the scale's alteration changes.
        {{2, 0, 0}, kTransposeUp, kC, kModeMajor, kC, kModeMinor, 0, {2, -1, 0}},
        // The alteration is not limited.
        {{6, 1, 0}, kTransposeUp, kC, kModeMajor, kFSharp, kModeMajor, 0, {9, 2, 0}},
        // Keys past seven fifths keep the letters of their tonic: G sharp
        // major's G is sharp, and A sharp major's A sharp goes to C sharp.
        {{0, 0, 0}, kTransposeUp, kC, kModeMajor, kGSharp, kModeMajor, 0, {4, 1, 0}},
        {{5, 1, 0}, kTransposeUp, kASharp, kModeMajor, kCSharp, kModeMajor, 0, {7, 1, 0}},
        {{7, 1, 0}, kTransposeDown, kCSharp, kModeMajor, kASharp, kModeMajor, 0, {5, 1, 0}},
        // Other directions keep the raw letter difference and subtract octaves.
        {{0, 0, 0}, 1, kC, kModeMajor, kA, kModeMajor, 1, {-2, 0, 0}},
        // The quarter tone rides along.
        {{0, 0, 1}, kTransposeUp, kC, kModeMajor, kD, kModeMajor, 0, {1, 0, 1}},
        // A result beyond -49..49 leaves the pitch as it was.
        {{45, 0, 0}, kTransposeUp, kC, kModeMajor, kA, kModeMajor, 0, {45, 0, 0}},
        {{-45, 1, 0}, kTransposeDown, kC, kModeMajor, kC, kModeMajor, 1, {-45, 1, 0}},
        {{49, 0, 0}, kTransposeUp, kC, kModeMajor, kC, kModeMajor, 0, {49, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.from) << " dir " << c.direction << " "
                                        << c.fromTonic << "/" << c.fromMode << " -> " << c.toTonic << "/" << c.toMode
                                        << " oct " << int(c.octaves));
        Score_pitch pitch = c.from;
        pitch.transposeInterval(c.direction, c.fromTonic, c.fromMode, c.toTonic, c.toMode, c.octaves);
        EXPECT_EQ(pitch, c.expected);
    }
}

TEST(TransposeInterval, BackUndoesTheTransposition)
{
    for (std::int32_t from = 1; from <= 21; ++from) {
        for (std::int32_t to = 1; to <= 21; ++to) {
            for (std::int32_t direction : {kTransposeUp, kTransposeDown}) {
                for (int diatone = -20; diatone <= 20; diatone += 3) {
                    for (int chromat = -1; chromat <= 1; ++chromat) {
                        const Score_pitch original(static_cast<std::int8_t>(diatone),
                                                   static_cast<std::int8_t>(chromat));
                        Score_pitch pitch = original;
                        pitch.transposeInterval(direction, from, kModeMajor, to, kModeMinor, 1);
                        pitch.transposeIntervalBack(direction, from, kModeMajor, to, kModeMinor, 1);
                        ASSERT_EQ(pitch, original) << from << " -> " << to << " dir " << direction;
                    }
                }
            }
        }
    }
}

struct RespellCase {
    Score_pitch from;
    std::int32_t flats, sharps;
    Score_pitch expected;
};

TEST(Respell, RespellWithinLimits)
{
    const RespellCase cases[] = {
        {{0, 2, 0}, 1, 1, {1, 0, 0}},  // C double sharp to D
        {{2, 1, 0}, 1, 0, {3, 0, 0}},  // E sharp to F
        {{-1, 1, 0}, 1, 0, {0, 0, 0}},  // B sharp 3 to C4
        {{3, -1, 0}, 0, 1, {2, 0, 0}},  // F flat to E
        {{0, -1, 0}, 0, 1, {-1, 0, 0}},  // C flat 4 to B3
        {{1, -2, 0}, 1, 1, {0, 0, 0}},  // D double flat to C
        {{0, 1, 0}, 1, 0, {1, -1, 0}},  // C sharp to D flat
        {{0, 1, 1}, 1, 0, {1, -1, 1}},  // the quarter tone stays
        {{2, 1, 0}, 0, 0, {2, 1, 0}},  // both limits 0: nothing
        {{0, 2, 0}, -1, 5, {0, 2, 0}},  // a negative limit: nothing
        {{0, 2, 0}, 5, -1, {0, 2, 0}},  {{0, 1, 0}, 1, 1, {0, 1, 0}},  // already within
    };
    for (const RespellCase& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.from) << " within " << c.flats << "/" << c.sharps);
        Score_pitch pitch = c.from;
        pitch.respellWithin(c.flats, c.sharps);
        EXPECT_EQ(pitch, c.expected);
    }
}

TEST(Respell, ExtremeAlterationsEndAndKeepTheSound)
{
    for (int chromat : {-100, -13, 13, 100}) {
        Score_pitch pitch(0, static_cast<std::int8_t>(chromat));
        const std::int32_t sound = pitch.semitones();
        pitch.respellWithin(1, 1);
        EXPECT_EQ(pitch.semitones(), sound) << chromat;
        EXPECT_LE(std::abs(pitch.m_chromat), 1) << chromat;
    }
}

TEST(Respell, SimplifySpelling)
{
    const struct {
        Score_pitch from, expected;
    } cases[] = {
        {{1, 1, 0}, {2, -1, 0}},  // D sharp to E flat
        {{0, -1, 0}, {-1, 0, 0}},  // C flat to B
        {{2, 1, 0}, {3, 0, 0}},  // E sharp to F
        {{3, -1, 0}, {2, 0, 0}},  // F flat to E
        {{-1, 1, 0}, {0, 0, 0}},  // B sharp 3 to C4
        {{5, 1, 0}, {6, -1, 0}},  // A sharp to B flat
        {{0, 2, 0}, {1, 0, 0}},  // C double sharp to D
        {{2, -2, 0}, {1, 0, 0}},  // E double flat to D
        {{0, 1, 0}, {0, 1, 0}},  // C sharp stays
        {{3, 1, 0}, {3, 1, 0}},  // F sharp stays
        {{1, -1, 0}, {1, -1, 0}},  // D flat stays
        {{4, -1, 0}, {4, -1, 0}},  // G flat stays
    };
    for (const auto& c : cases) {
        Score_pitch pitch = c.from;
        pitch.simplifySpelling();
        EXPECT_EQ(pitch, c.expected) << testing::PrintToString(c.from);
    }
}

TEST(Respell, RespellPreferring)
{
    const struct {
        Score_pitch from;
        std::int32_t preference;
        Score_pitch expected;
    } cases[] = {
        {{1, -1, 0}, kPreferSharps, {0, 1, 0}},  // D flat to C sharp
        {{6, -1, 0}, kPreferSharps, {5, 1, 0}},  // B flat to A sharp
        {{0, 1, 0}, kPreferFlats, {1, -1, 0}},  // C sharp to D flat
        {{2, 1, 0}, kPreferFlats, {3, 0, 0}},  // E sharp to F
        {{0, 1, 0}, kPreferSharps, {0, 1, 0}},
        {{0, 1, 0}, 5, {0, 1, 0}},  // any other value: nothing
        {{0, 2, 0}, 0, {0, 2, 0}},
    };
    for (const auto& c : cases) {
        Score_pitch pitch = c.from;
        pitch.respellPreferring(c.preference);
        EXPECT_EQ(pitch, c.expected) << testing::PrintToString(c.from) << " pref " << c.preference;
    }
}

TEST(Respell, EnharmonicAlternative)
{
    const struct {
        Score_pitch from, expected;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}},  // D stays
        {{4, 0, 0}, {4, 0, 0}},  // G stays
        {{5, 0, 0}, {5, 0, 0}},  // A stays
        {{6, 0, 0}, {7, -1, 0}},  // B4 to C flat 5
        {{2, 0, 0}, {3, -1, 0}},  // E to F flat
        {{0, 0, 0}, {-1, 1, 0}},  // C4 to B sharp 3
        {{3, 0, 0}, {2, 1, 0}},  // F to E sharp
        {{0, -1, 0}, {-1, 0, 0}},  // C flat to B
        {{3, -1, 0}, {2, 0, 0}},  // F flat to E
        {{2, 1, 0}, {3, 0, 0}},  // E sharp to F
        {{-1, 1, 0}, {0, 0, 0}},  // B sharp 3 to C4
        {{0, 1, 0}, {1, -1, 0}},  // C sharp to D flat
        {{4, 1, 0}, {5, -1, 0}},  // G sharp to A flat
        {{1, -1, 0}, {0, 1, 0}},  // D flat to C sharp
        {{6, -1, 0}, {5, 1, 0}},  // B flat to A sharp
        {{0, 2, 0}, {1, 0, 0}},  // C double sharp: respelled to D first, which stays
        {{3, 1, 1}, {4, -1, 1}},  // the quarter tone stays
    };
    for (const auto& c : cases) {
        Score_pitch pitch = c.from;
        pitch.enharmonicAlternative();
        EXPECT_EQ(pitch, c.expected) << testing::PrintToString(c.from);
        EXPECT_EQ(pitch.semitones(), c.from.semitones()) << testing::PrintToString(c.from);
    }
}

}  // namespace
