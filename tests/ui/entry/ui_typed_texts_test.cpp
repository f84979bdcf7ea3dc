// The typed texts of the in-place box: tempo marks and changes, meters,
// dynamics, playback adjustments, swing, pauses, repeat counts, measure
// numbers, harp pedals and lyrics, shown and read back.
#include "ui/entry/ui_tempo_text.h"
#include "ui/entry/ui_value_texts.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_selection.h"
#include "score/document/score_time_maps.h"
#include "score/records/pitch_list_packets.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The beat is a fraction of a whole note, so 3/8 is a dotted quarter. The words must not be null;
// an empty string leaves the text property out altogether, which differs from storing an empty
// text.
Core_packet tempoMark(std::uint32_t count, std::uint32_t divis, double bpm, const char16_t* words, bool parens,
                      bool shown = true)
{
    Core_packet tempo(PACKET_TEMPO);
    tempo.setUInt32(PROP_BEAT_COUNT, count);
    tempo.setUInt32(PROP_BEAT_DIVIS, divis);
    tempo.setDouble(PROP_BEATS_PER_MIN, bpm);
    if (*words != 0)
        tempo.setString(PROP_SCORE_TEXT, words);
    tempo.setBool(PROP_SHOW_TEMPO_PARENS, parens);
    tempo.setBool(PROP_SHOW_TEMPO_MM, shown);
    return tempo;
}

ustring shownTempo(const Core_packet& packet)
{
    ustring out;
    tempoText(packet, out);
    return out;
}

// Checks the text built from a packet: the words, then the beat as a letter with dots, then the
// tempo.
TEST(TempoText, MarksShowWordsNoteLetterDotsAndTempo)
{
    // 3/8 becomes "q." and 2/8 is reduced to a plain "q". A beat without a letter, such as 1/32,
    // shows "?". Square brackets mark a tempo that is hidden in the score, whatever the
    // parentheses flag says.
    const struct {
        Core_packet packet;
        const char16_t* shown;
    } cases[] = {
        {tempoMark(3, 8, 96, u"Andante", true), u"Andante (q.=96)"},
        {tempoMark(7, 16, 80, u"", false), u"q=80"},
        {tempoMark(1, 32, 60, u"", false), u"?=60"},
        {tempoMark(1, 8, 72, u"Adagio", false, false), u"Adagio [e=72]"},
        {tempoMark(2, 8, 120, u"Allegro", true), u"Allegro (q=120)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownTempo(c.packet), c.shown) << toUtf8(c.shown);
    // Without a beat there is nothing to put before the equals sign, so the words stand alone.
    Core_packet wordsOnly(PACKET_TEMPO);
    wordsOnly.setString(PROP_SCORE_TEXT, u"Maestoso");
    EXPECT_EQ(shownTempo(wordsOnly), u"Maestoso") << "no beat, no mark";
}

// Reads typed text into a mark that already has words, beat, tempo and parentheses, which shows
// what each text replaces, keeps or removes.
TEST(TempoText, TypedMarksSetWordsBeatTempoAndBrackets)
{
    // A bare number keeps the 3/8 beat and drops the words; words alone keep beat and tempo. The
    // letter right before "=" is taken as the beat, so "Grave=60" leaves "Grav" and an eighth.
    // Tempos are held between 20 and 400: 1000 becomes 400 and 5 becomes 20. Square brackets hide
    // the tempo only when words stand before them.
    const struct {
        const char16_t* typed;
        const char16_t* words;  // nullptr: removed
        std::uint32_t count, divis;
        double bpm;
        bool parens, shown;
    } cases[] = {
        {u"100", nullptr, 3, 8, 100, false, true},
        {u"Allegro (h=72)", u"Allegro", 1, 2, 72, true, true},
        {u"Lento [q=50]", u"Lento", 1, 4, 50, false, false},
        {u"[q=50]", nullptr, 1, 4, 50, false, true},
        {u"Grave=60", u"Grav", 1, 8, 60, false, true},
        {u"q=1000", nullptr, 1, 4, 400, false, true},
        {u"q=5", nullptr, 1, 4, 20, false, true},
        {u"Vivace", u"Vivace", 3, 8, 96, false, true},
        {u"dotted-half = 40", nullptr, 3, 4, 40, false, true},
        {u"q=.", nullptr, 1, 4, 96, false, true},  // no digit: the tempo stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        // Built anew for each case, so no case sees what the one before it stored.
        Core_packet tempo = tempoMark(3, 8, 96, u"Andante", true);
        ASSERT_TRUE(parseTempoText(tempo, c.typed));
        ustring words;
        EXPECT_EQ(tempo.getString(PROP_SCORE_TEXT, words) == kPacketOk, c.words != nullptr);
        if (c.words != nullptr) {
            EXPECT_EQ(words, c.words);
        }
        std::uint32_t count = 0, divis = 0;
        double bpm = 0;
        // Starts with the opposite of what most cases expect, so a flag missing from the packet
        // shows up as a failure.
        bool parens = true, shown = false;
        tempo.getUInt32(PROP_BEAT_COUNT, count);
        tempo.getUInt32(PROP_BEAT_DIVIS, divis);
        tempo.getDouble(PROP_BEATS_PER_MIN, bpm);
        tempo.getBool(PROP_SHOW_TEMPO_PARENS, parens);
        tempo.getBool(PROP_SHOW_TEMPO_MM, shown);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(divis, c.divis);
        EXPECT_DOUBLE_EQ(bpm, c.bpm);
        EXPECT_EQ(parens, c.parens);
        EXPECT_EQ(shown, c.shown);
    }
}

// A document whose tempo in force is 100 from the first measure on.
Score_document documentAt100()
{
    Score_document document;
    TTempo_info tempo;
    tempo.m_bpm = 100.0;
    // The single entry sits at the start of measure 1 and holds from there on, so the position in
    // measure 2 used below finds 100.
    document.timeMaps().m_tempo_map[Score_pos(1, 0, 1)] = tempo;
    return document;
}

// Both ends are the same position, which makes the selection a point; that point decides which
// tempo is in force.
Score_selection at(const Score_pos& position)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_from_pos = s.m_to_pos = position;
    return s;
}

// A tempo change stores a ratio, not a target. Each case types a target, checks the ratio, and
// turns it back into text at the same position.
TEST(TempoChangeText, TypedTargetsBecomeRatiosToTheTempoInForce)
{
    const Score_document document = documentAt100();
    // The ratio is the target over 100, so 120 gives 1.2. Its size sets the type: 1 for equal, 2
    // for faster, 3 for slower. A plain "rit." or "accel." that contradicts the ratio is dropped
    // and the fitting word is shown instead. A target of 9999 is held at 400, a ratio of 4.0.
    const struct {
        const char16_t* typed;
        double ratio;
        std::uint16_t type;
        const char16_t* words;  // nullptr: removed
        const char16_t* shown;
    } cases[] = {
        {u"accel. to 120", 1.2, 2, u"accel.", u"accel. to 120 bpm"},
        {u"rit. to 120", 1.2, 2, nullptr, u"accel. to 120 bpm"},
        {u"to 120", 1.2, 2, u"to", u"to to 120 bpm"},
        {u"100", 1.0, 1, nullptr, u"? to 100 bpm"},
        {u"accel. to 80", 0.8, 3, nullptr, u"rit. to 80 bpm"},
        {u"accel to 80", 0.8, 3, nullptr, u"rit. to 80 bpm"},
        {u"molto rit. 50", 0.5, 3, u"molto rit.", u"molto rit. to 50 bpm"},
        {u"to 9999", 4.0, 2, u"to", u"to to 400 bpm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        Core_packet change(PACKET_TEMPO_CHANGE);
        ASSERT_TRUE(parseTempoChangeText(document, at(Score_pos(2, 0, 1)), change, c.typed));
        double ratio = 0;
        change.getDouble(PROP_ADJUST_BPM, ratio);
        // The ratio comes from a division, so it is compared with a tolerance.
        EXPECT_NEAR(ratio, c.ratio, 1e-6);
        std::uint16_t type = 0;
        change.getEnumCode(PROP_TEMPO_CHANGE_TYPE, type);
        EXPECT_EQ(type, c.type);
        ustring words;
        EXPECT_EQ(change.getString(PROP_SCORE_TEXT, words) == kPacketOk, c.words != nullptr);
        if (c.words != nullptr) {
            EXPECT_EQ(words, c.words);
        }
        ustring shown;
        tempoChangeText(document, at(Score_pos(2, 0, 1)), change, shown);
        EXPECT_EQ(shown, c.shown);
    }
    // Words alone keep the ratio; without a tempo map entry 90 is in force.
    Core_packet change(PACKET_TEMPO_CHANGE);
    // The stored ratio has to survive a text without a number. At 0.5 it lies below 1, which gives
    // type 3.
    change.setDouble(PROP_ADJUST_BPM, 0.5);
    ASSERT_TRUE(parseTempoChangeText(document, at(Score_pos(2, 0, 1)), change, u"slower"));
    std::uint16_t type = 0;
    change.getEnumCode(PROP_TEMPO_CHANGE_TYPE, type);
    EXPECT_EQ(type, 3);
    ustring shown;
    // An empty document makes the default apply: 0.5 times 90 is 45, where the document above
    // would give 50.
    tempoChangeText(Score_document(), at(Score_pos(2, 0, 1)), change, shown);
    EXPECT_EQ(shown, u"slower to 45 bpm");
}

std::vector<std::uint32_t> uints(const Core_packet& packet, std::int32_t property)
{
    std::vector<std::uint32_t> out;
    packet.getUInt32Vector(property, out);
    return out;
}

// Covers typed meters, then the display of meters with several counts.
TEST(ValueTexts, Meters)
{
    // A count of 0 is raised to 1, but a divisor is never adjusted: 10 and 64 are refused
    // outright. Blanks around the slash are allowed.
    const struct {
        const char16_t* typed;
        bool read;
        std::uint32_t count, divis;
    } cases[] = {
        {u"3/4", true, 3, 4},   {u"0/4", true, 1, 4},   {u"3/10", false, 0, 0},
        {u"3/64", false, 0, 0}, {u"6 / 8", true, 6, 8}, {u"x/4", false, 0, 0},
    };
    for (const auto& c : cases) {
        Core_packet meter(PACKET_TIME_SIGNATURE);
        EXPECT_EQ(parseTimeSignatureText(meter, c.typed), c.read) << toUtf8(c.typed);
        if (!c.read)
            continue;
        EXPECT_EQ(uints(meter, PROP_METER_COUNTS), std::vector<std::uint32_t>{c.count});
        EXPECT_EQ(uints(meter, PROP_METER_DIVISORS), std::vector<std::uint32_t>{c.divis});
    }
    Core_packet additive(PACKET_TIME_SIGNATURE);
    additive.setUInt32Vector(PROP_METER_COUNTS, {3, 2, 2});
    // One divisor serves all three counts, so they are joined over it.
    additive.setUInt32Vector(PROP_METER_DIVISORS, {8});
    ustring shown;
    timeSignatureText(additive, shown);
    EXPECT_EQ(shown, u"3+2+2/8");
    // Replaces the divisors alone. With one for each count, even equal neighbours are written as
    // separate fractions.
    additive.setUInt32Vector(PROP_METER_DIVISORS, {4, 8, 8});
    timeSignatureText(additive, shown);
    EXPECT_EQ(shown, u"3/4 + 2/8 + 2/8");
}

// Each case is read into a packet and shown again, so the table also tells which typed forms come
// back changed.
TEST(ValueTexts, Dynamics)
{
    // Letters are matched without regard to case. In "sfp" the final "p" gives the level and "sf"
    // stays as words, hence "sf (p)". A full name such as "Forte" sets the level and is kept as
    // typed. A signed number after the level is the tweak.
    const struct {
        const char16_t* typed;
        bool read;
        std::uint16_t code;
        const char16_t* words;  // nullptr: removed
        float tweak;
        const char16_t* shown;
    } cases[] = {
        {u"MF", true, 8, nullptr, 0, u"mf"},
        {u"sfp", true, 6, u"sf", 0, u"sf (p)"},
        {u"Forte", true, 9, u"Forte", 0, u"Forte (f)"},
        {u"mp-2", true, 7, nullptr, -2, u"mp-2"},
        {u"cresc. (mf+1.5)", true, 8, u"cresc.", 1.5f, u"cresc. (mf+1.5)"},
        {u"xyz", false, 0, nullptr, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        Core_packet dynamic(PACKET_DYNAMIC);
        // A tweak left from before has to disappear when the typed text has none.
        dynamic.setFloat(PROP_DYNAMIC_TWEAK, 3.0f);
        ASSERT_EQ(parseDynamicText(dynamic, c.typed), c.read);
        if (!c.read)
            continue;
        std::uint16_t code = 0;
        dynamic.getEnumCode(PROP_DYNAMIC, code);
        EXPECT_EQ(code, c.code);
        ustring words;
        EXPECT_EQ(dynamic.getString(PROP_SCORE_TEXT, words) == kPacketOk, c.words != nullptr);
        float tweak = 0;
        // An expected 0 means the property must be absent, not stored as zero; the local then
        // keeps its initial 0.
        EXPECT_EQ(dynamic.getFloat(PROP_DYNAMIC_TWEAK, tweak) == kPacketOk, c.tweak != 0);
        EXPECT_FLOAT_EQ(tweak, c.tweak);
        EXPECT_EQ(dynamicPacketText(dynamic), c.shown);
    }
}

// Every text here is accepted: numbers out of range are clamped, and a text without a number
// leaves the stored value alone.
TEST(ValueTexts, PitchAndVolumeAdjustmentsClampAndNeverRefuse)
{
    // Pitch is held within 12 half steps either way, volume between -60 and 12 decibels. Zero sets
    // the reset property in both. "higher" has no number, so the 5 stored beforehand remains.
    const struct {
        std::int32_t type;
        const char16_t* typed;
        bool reset;
        double value;
    } cases[] = {
        {PACKET_ADJUST_PITCH, u"up 3", false, 3},   {PACKET_ADJUST_PITCH, u"-20", false, -12},
        {PACKET_ADJUST_PITCH, u"0", true, 0},       {PACKET_ADJUST_PITCH, u"200", false, 12},
        {PACKET_ADJUST_PITCH, u"higher", false, 5}, {PACKET_ADJUST_VOLUME, u"-80 dB", false, -60},
        {PACKET_ADJUST_VOLUME, u"14", false, 12},   {PACKET_ADJUST_VOLUME, u"-6.5", false, -6.5},
        {PACKET_ADJUST_VOLUME, u"0 dB", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        Core_packet packet(c.type);
        const bool pitch = c.type == PACKET_ADJUST_PITCH;
        // Only the pitch cases start with a value, as the one case without a number is among them.
        if (pitch)
            packet.setInt8(PROP_ADJUST_HALF_STEPS, 5);
        ASSERT_TRUE(pitch ? parseAdjustPitchText(packet, c.typed) : parseAdjustVolumeText(packet, c.typed));
        EXPECT_EQ(packet.hasProperty(PROP_ADJUST_RESET), c.reset);
        double value = 0;
        // The two kinds are stored as different types, so both are brought to double for one
        // comparison. -6.5 is exact in a float, so no tolerance is needed.
        if (pitch) {
            std::int32_t steps = 0;
            packet.getInt(PROP_ADJUST_HALF_STEPS, steps);
            value = steps;
        } else {
            float decibels = 0;
            packet.getFloat(PROP_ADJUST_DECIBELS, decibels);
            value = decibels;
        }
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_TRUE(packet.hasProperty(PROP_SCORE_TEXT)) << "the description is renewed";
    }
}

// Three texts that give a number in another scale than the one stored, or with a unit.
TEST(ValueTexts, TempoAdjustmentSwingAndPause)
{
    Core_packet tempo(PACKET_ADJUST_TEMPO);
    // Minus 100 percent would be a ratio of 0, which is held at 0.01 so the tempo cannot vanish.
    ASSERT_TRUE(parseAdjustTempoText(tempo, u"-100"));
    double ratio = 0;
    tempo.getDouble(PROP_ADJUST_TEMPO, ratio);
    EXPECT_DOUBLE_EQ(ratio, 0.01);
    EXPECT_FALSE(parseAdjustTempoText(tempo, u"+25%"));
    // The text shows the change in percent: 1.1 less 1, times 100, is 10.
    tempo.setDouble(PROP_ADJUST_TEMPO, 1.1);
    ustring shown;
    adjustTempoText(tempo, shown);
    EXPECT_EQ(shown, u"10");

    // The stored percentage is 50 plus half the typed number: 33.3 gives 66.65 and 50 gives 75.
    // For -95 that would be 2.5, which is held at 5. "nan" is refused although common number
    // parsers accept it.
    const struct {
        const char16_t* typed;
        bool read;
        float percent;
    } swings[] = {{u"33.3", true, 66.65f},
                  {u"-95", true, 5.0f},
                  {u"straight", false, 0},
                  {u"  50", true, 75.0f},
                  {u"nan", false, 0}};
    for (const auto& c : swings) {
        Core_packet swing(PACKET_SWING);
        EXPECT_EQ(parseSwingText(swing, c.typed), c.read) << toUtf8(c.typed);
        // A refused text stores nothing in the new packet, so the expected value is this initial
        // 0.
        float percent = 0;
        swing.getFloat(PROP_SWING_PERCENT, percent);
        EXPECT_NEAR(percent, c.percent, 1e-4) << toUtf8(c.typed);
    }
    Core_packet swing(PACKET_SWING);
    // The way back: 75 less 50, doubled, is 50, shown with two decimals.
    swing.setFloat(PROP_SWING_PERCENT, 75.0f);
    swingText(swing, shown);
    EXPECT_EQ(shown, u"50.00");

    // A number needs a unit, and unit letters are case-sensitive, so "3" and "3 Q" are refused.
    // Zero alone needs none and removes the unit. 2000 is refused instead of clamped. The shown
    // unit is singular for exactly 1.
    const struct {
        const char16_t* typed;
        bool read;
        std::uint16_t units;  // 0: removed
        double duration;
        const char16_t* shown;
    } pauses[] = {
        {u"2 q", true, 4, 2, u"2 quarter notes"}, {u"1.5 seconds", true, 2, 1.5, u"1.5 seconds"},
        {u"3 Q", false, 0, 0, nullptr},           {u"3", false, 0, 0, nullptr},
        {u"0", true, 0, 0, u"0 quarter notes"},   {u"1 w", true, 6, 1, u"1 whole note"},
        {u"2000 q", false, 0, 0, nullptr},
    };
    for (const auto& c : pauses) {
        Core_packet pause(PACKET_PAUSE);
        EXPECT_EQ(parsePauseText(pause, c.typed), c.read) << toUtf8(c.typed);
        if (!c.read)
            continue;
        std::uint16_t units = 0;
        pause.getEnumCode(PROP_PAUSE_UNITS, units);
        EXPECT_EQ(units, c.units);
        double duration = 0;
        pause.getDouble(PROP_PAUSE_DURATION, duration);
        EXPECT_DOUBLE_EQ(duration, c.duration);
        pauseText(pause, shown);
        EXPECT_EQ(shown, c.shown);
    }
}

// Typed repeat counts and measure numbers, with the limits and refusals of each.
TEST(ValueTexts, RepeatCountsAndMeasureNumbers)
{
    // For an ending the stored number is one more than typed, 5 becoming 6, with 100 as the
    // ceiling, so 100 stays 100. For a repeat end it is stored as typed, with 0 raised to 1. An
    // empty text removes it, while "twice" has no digit and leaves the 4 set below.
    const struct {
        std::uint16_t type;
        const char16_t* typed;
        bool read;
        std::uint32_t stored;  // 0: removed
    } repeats[] = {
        {ENUM_REPEAT_TYPE_REPEAT_ENDING, u"5", true, 6},   {ENUM_REPEAT_TYPE_REPEAT_ENDING, u"100", true, 100},
        {ENUM_REPEAT_TYPE_REPEAT_END, u"100", true, 100},  {ENUM_REPEAT_TYPE_REPEAT_END, u"play 3 ", true, 3},
        {ENUM_REPEAT_TYPE_REPEAT_END, u"0", true, 1},      {ENUM_REPEAT_TYPE_REPEAT_END, u"", true, 0},
        {ENUM_REPEAT_TYPE_REPEAT_END, u"twice", false, 4},
    };
    for (const auto& c : repeats) {
        Core_packet repeat(PACKET_SECTION_REPEAT);
        repeat.setEnumCode(PROP_REPEAT_TYPE, c.type);
        repeat.setUInt32(PROP_NUMBER_OF_REPEATS, 4);
        EXPECT_EQ(parseRepeatCountText(repeat, c.typed), c.read) << toUtf8(c.typed);
        std::uint32_t n = 0;
        repeat.getUInt32(PROP_NUMBER_OF_REPEATS, n);
        EXPECT_EQ(n, c.stored) << toUtf8(c.typed);
    }
    Core_packet ending(PACKET_SECTION_REPEAT);
    ending.setEnumCode(PROP_REPEAT_TYPE, ENUM_REPEAT_TYPE_REPEAT_ENDING);
    // Showing an ending takes the one off again, so a stored 3 reads as 2.
    ending.setUInt32(PROP_NUMBER_OF_REPEATS, 3);
    ustring shown;
    repeatCountText(ending, shown);
    EXPECT_EQ(shown, u"2");

    // Digits come first, then the suffix with no blank between them. A suffix alone gives a start
    // of 0, and ten digits are too many.
    const struct {
        const char16_t* typed;
        bool read;
        std::uint32_t start;
        const char16_t* suffix;
    } numbers[] = {
        {u"12a", true, 12, u"a"},
        {u"a", true, 0, u"a"},
        {u"1234567890", false, 0, u""},
        {u"12 a", false, 0, u""},
    };
    for (const auto& c : numbers) {
        Core_packet marker(PACKET_MARKER_POINT);
        EXPECT_EQ(parseMeasureNumberText(marker, c.typed), c.read) << toUtf8(c.typed);
        if (!c.read)
            continue;
        // No case expects 99, so the 0 for "a" must really have been stored.
        std::uint32_t start = 99;
        marker.getUInt32(PROP_NUMBERING_START, start);
        EXPECT_EQ(start, c.start);
        ustring suffix;
        marker.getString(PROP_MEASNUM_SUFFIX, suffix);
        EXPECT_EQ(suffix, c.suffix);
    }
}

// Harp pedals must be typed in the order D C B E F G A, and they are kept and shown in that order.
TEST(ValueTexts, HarpPedalsAndLyrics)
{
    Core_packet harp(PACKET_HARP_TUNING);
    ASSERT_TRUE(parseHarpPedalText(harp, u"Db C Bb Ex F# G Abb"));
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, harp, PROP_HARP_PITCHES);
    // The first number is the step counted from C as 0, the second the alteration: "x" is 2, "#"
    // is 1, "b" is -1 and "bb" is -2.
    const std::vector<Score_pitch> expected = {
        Score_pitch(1, -1), Score_pitch(0, 0), Score_pitch(6, -1), Score_pitch(2, 2),
        Score_pitch(3, 1),  Score_pitch(4, 0), Score_pitch(5, -2),
    };
    EXPECT_EQ(pitches, expected);
    ustring shown;
    harpPedalText(harp, shown);
    EXPECT_EQ(shown, u"Db C Bb Ex F# G Abb");
    // The same seven letters with C and D swapped are refused: the order itself is checked, not
    // just that each letter is present.
    EXPECT_FALSE(parseHarpPedalText(harp, u"C D B E F G A"));

    Core_packet lyric(PACKET_LYRIC);
    lyric.setString(PROP_LYRIC_TEXT, u"love");
    // Each counted melisma note adds one underscore, so 2 gives "_ _".
    lyric.setUInt16(PROP_MELISMA_COUNT, 2);
    lyricText(lyric, shown);
    EXPECT_EQ(shown, u"love _ _");
    lyric.setString(PROP_LYRIC_TEXT, u"hap");
    // Taken out so that the hyphen of a continued word is seen by itself.
    lyric.removeProperty(PROP_MELISMA_COUNT);
    lyric.setBool(PROP_WORD_CONTINUES, true);
    lyricText(lyric, shown);
    EXPECT_EQ(shown, u"hap-");
}

// A valid code is stored and reported as ok, while an unknown one throws and leaves the earlier
// value in place.
TEST(ValueTexts, EnumCodesGoThroughTheValidatingSetter)
{
    Core_packet pause(PACKET_PAUSE);
    EXPECT_EQ(setEnumCodeIfValid(pause, PROP_PAUSE_UNITS, 3), kPacketOk);
    EXPECT_THROW(setEnumCodeIfValid(pause, PROP_PAUSE_UNITS, 77), Core_packet_error);
    std::uint16_t units = 0;
    pause.getEnumCode(PROP_PAUSE_UNITS, units);
    EXPECT_EQ(units, 3) << "a refused code stores nothing";
}

// Overlong input must neither fail nor be half read: the tempo falls back to words, and the meter
// is refused.
TEST(TypedTexts, LongTextsTakeTheNoMatchPath)
{
    const ustring longText(4000, u'q');
    Core_packet tempo = tempoMark(1, 4, 120, u"", false);
    // The text ends in "q=60", which would set the tempo to 60 if it were short.
    ASSERT_TRUE(parseTempoText(tempo, longText + u"=60"));
    double bpm = 0;
    tempo.getDouble(PROP_BEATS_PER_MIN, bpm);
    EXPECT_DOUBLE_EQ(bpm, 120.0) << "the mark is not read; the words are";
    Core_packet meter(PACKET_TIME_SIGNATURE);
    // The "3/4" at the end would be valid by itself; the 4000 blanks before it cause the refusal.
    EXPECT_FALSE(parseTimeSignatureText(meter, ustring(4000, u' ') + u"3/4"));
}

}  // namespace
