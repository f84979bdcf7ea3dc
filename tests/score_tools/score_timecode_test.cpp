/*
 * Pins down how frame numbers, seconds, text and four-number lists become a Score_timecode and
 * return from it. Conversions of frames, seconds and text take a rate kind; kinds 1 to 6 supply
 * both the frame labels in a second and the real frame rate, while an unknown kind has zero for
 * both. Readers that can refuse their input (parseTimecode, fromList and readTimecodeProperty)
 * leave the target as it was, whereas conversions from numbers clear or limit it.
 */
#include "score_tools/score_timecode.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "tests/score_tools/packet_text_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// Found by argument-dependent look-up, so it lives beside the type.
static void PrintTo(const Score_timecode& tc, std::ostream* os)
{
    *os << tc.m_hours << "h " << tc.m_minutes << "m " << tc.m_seconds << "s " << tc.m_frames << "f";
}

namespace {

// Builds a record without a rate, so the fields are stored as given and not normalised. Later
// tests rely on this for values such as 200 frames beside 10 seconds.
Score_timecode timecode(std::uint32_t h, std::uint32_t m, std::uint32_t s, std::uint32_t f)
{
    Score_timecode tc;
    tc.set(h, m, s, f);
    return tc;
}

TEST(Timecode, RateTable)
{
    // fps counts the labels in a second and is a whole number; rate is the real speed. Kinds 4 and
    // 5 agree in both and differ only in labelling, since kind 5 drops labels. Their rate is the
    // decimal 29.97, not 30000/1001, and EXPECT_DOUBLE_EQ is strict enough to tell the two apart.
    struct Case {
        std::int32_t kind;
        std::uint32_t fps;
        double rate;
    };
    const Case cases[] = {
        {1, 24, 24000.0 / 1001.0},
        {2, 24, 24.0},
        {3, 25, 25.0},
        {4, 30, 29.97},
        {5, 30, 29.97},
        {6, 30, 30.0},
        {0, 0, 0.0},
        {7, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timecodeFramesPerSecond(c.kind), c.fps) << c.kind;
        EXPECT_DOUBLE_EQ(timecodeRate(c.kind), c.rate) << c.kind;
    }
    EXPECT_EQ(timecodeRateKinds(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(defaultTimecodeRate(), 2);
}

struct Frames_case {
    std::int32_t kind;
    std::uint32_t frameNumber;
    Score_timecode timecode;
};

TEST(Timecode, FrameNumbersConvertBothWays)
{
    // Ten drop-frame minutes hold 10 * 60 * 30 - 9 * 2 = 17982 frames, and an hour holds six times
    // that, 107892. The minute starting at 17982 drops nothing, so it has 1800 frames and the next
    // one begins at 19782 with label 2. Kind 4 drops no labels, so frame 1800 is exactly one
    // minute there.
    const Frames_case cases[] = {
        // Drop frame: labels 0 and 1 of each minute but every tenth are skipped.
        {5, 1800, timecode(0, 1, 0, 2)},
        {5, 1799, timecode(0, 0, 59, 29)},
        {5, 17982, timecode(0, 10, 0, 0)},
        {5, 17983, timecode(0, 10, 0, 1)},
        {5, 17982 + 1800, timecode(0, 11, 0, 2)},
        {5, 107892, timecode(1, 0, 0, 0)},
        {4, 1800, timecode(0, 1, 0, 0)},
        {1, 24, timecode(0, 0, 1, 0)},
        {3, 25 * 3600 * 25 + 7, timecode(25, 0, 0, 7)},  // hours run past 24
        {6, 0, timecode(0, 0, 0, 0)},
    };
    for (const Frames_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frame " << c.frameNumber);
        Score_timecode tc;
        tc.setFromFrames(c.frameNumber, c.kind);
        EXPECT_EQ(tc, c.timecode);
        EXPECT_EQ(c.timecode.toFrames(c.kind), c.frameNumber);
    }
}

TEST(Timecode, DropFrameRoundTripsEveryFrameOfAnHour)
{
    Score_timecode tc;
    // The round trip alone would also pass with plain 30-label counting, so the last check in the
    // loop makes sure that a dropped label never appears.
    for (std::uint32_t n = 0; n < 107892; ++n) {
        tc.setFromFrames(n, 5);
        ASSERT_EQ(tc.toFrames(5), n);
        ASSERT_FALSE(tc.m_seconds == 0 && tc.m_frames < 2 && tc.m_minutes % 10 != 0) << n;
    }
}

TEST(Timecode, LargestFrameNumberDoesNotWrap)
{
    Score_timecode tc;
    // Labels run ahead of frames by 108 an hour, so adding the dropped ones to the largest 32-bit
    // number exceeds 32 bits. The right result is 39808 hours; a wrapped sum would give a tiny
    // hour count instead.
    tc.setFromFrames(std::numeric_limits<std::uint32_t>::max(), 5);
    EXPECT_GT(tc.m_hours, 39000u);
    EXPECT_LT(tc.m_frames, 30u);
}

TEST(Timecode, KindWithoutRateGivesClearedRecord)
{
    Score_timecode tc = timecode(1, 2, 3, 4);
    // The record is filled first because an unknown kind must clear it, not leave the old time in
    // place.
    tc.setFromFrames(500, 9);
    EXPECT_EQ(tc, Score_timecode{});
    EXPECT_EQ(timecodeToSeconds(timecode(1, 2, 3, 4), 9), 0.0);
}

TEST(Timecode, Seconds)
{
    // Labels are turned into frames first and then divided by the real rate: one minute of kind 4
    // is 1800 frames, about 60.06 seconds, not 60.
    EXPECT_NEAR(timecodeToSeconds(timecode(0, 1, 0, 0), 4), 1800 / 29.97, 1e-9);
    EXPECT_NEAR(timecodeToSeconds(timecode(0, 0, 1, 0), 1), 1.001, 1e-12);

    Score_timecode tc;
    setTimecodeFromSeconds(tc, 1.001, 1);
    EXPECT_EQ(tc, timecode(0, 0, 1, 0));
    // 1/16 s at 24 frames per second is exactly 1.5 frames: away from zero.
    setTimecodeFromSeconds(tc, 0.0625, 2);
    EXPECT_EQ(tc, timecode(0, 0, 0, 2));
    // 60.06 * 29.97 is about 1799.998. Rounding gives frame 1800, labelled 0:01:00,02, where
    // truncation would stop one frame short at 0:00:59,29.
    setTimecodeFromSeconds(tc, 60.06, 5);
    EXPECT_EQ(tc, timecode(0, 1, 0, 2));
}

TEST(Timecode, SecondsOutsideTheFrameRangeAreLimited)
{
    Score_timecode tc = timecode(1, 1, 1, 1);
    // Converting a double outside the range of an unsigned integer is undefined in C++, so the
    // limits have to apply before the cast. Negative values and NaN give zero, and huge values
    // give the largest frame number. NaN needs care because every ordering comparison with it is
    // false.
    setTimecodeFromSeconds(tc, -5.0, 2);
    EXPECT_EQ(tc, Score_timecode{});
    setTimecodeFromSeconds(tc, std::numeric_limits<double>::quiet_NaN(), 2);
    EXPECT_EQ(tc, Score_timecode{});
    setTimecodeFromSeconds(tc, 1e300, 2);
    EXPECT_EQ(tc.toFrames(2), std::numeric_limits<std::uint32_t>::max());
}

TEST(Timecode, AddFrames)
{
    Score_timecode tc = timecode(0, 0, 0, 5);
    // Frame 5 minus 10 would be negative, so the sum stops at zero instead of wrapping to a huge
    // unsigned number.
    tc.addFrames(-10, 2);
    EXPECT_EQ(tc, Score_timecode{});

    tc = timecode(0, 0, 59, 29);
    // The sum is made on frame numbers, not labels: 1799 + 1 = 1800, which skips labels 0 and 1 of
    // the new minute. Taking one frame away returns over the same gap.
    tc.addFrames(1, 5);
    EXPECT_EQ(tc, timecode(0, 1, 0, 2));
    tc.addFrames(-1, 5);
    EXPECT_EQ(tc, timecode(0, 0, 59, 29));
}

TEST(Timecode, Format)
{
    const Score_timecode tc = timecode(1, 2, 3, 4);
    // The comma before the frames marks drop frame, kind 5. Other kinds use a point, even one
    // without a rate, and hours widen beyond two digits instead of being cut.
    EXPECT_EQ(formatTimecode(tc, 5), u"01:02:03,04");
    for (std::int32_t kind : {1, 2, 3, 4, 6, 0})
        EXPECT_EQ(formatTimecode(tc, kind), u"01:02:03.04") << kind;
    EXPECT_EQ(formatTimecode(timecode(0, 1, 0, 2), 5), u"00:01:00,02");
    EXPECT_EQ(formatTimecode(timecode(123, 0, 0, 0), 2), u"123:00:00.00");
}

TEST(Timecode, Parse)
{
    struct Case {
        const char16_t* text;
        std::int32_t kind;
        bool ok;
        Score_timecode parsed;
    };
    // Fields need exactly two digits, and only blanks may surround them, not tabs. The frame limit
    // includes the frames per second: kind 3 takes 25 and refuses 26, while kind 9, with no rate,
    // takes only 00.
    const Case cases[] = {
        {u"01:02:03;04", 2, true, timecode(1, 2, 3, 4)},
        {u" 01:02:03.04 ", 2, true, timecode(1, 2, 3, 4)},
        {u"01:02:03,04", 5, true, timecode(1, 2, 3, 4)},
        {u"01:02:03:04", 2, true, timecode(1, 2, 3, 4)},
        {u"   99:59:59.23", 2, true, timecode(99, 59, 59, 23)},
        // Frames up to the frames per second itself.
        {u"00:00:00.25", 3, true, timecode(0, 0, 0, 25)},
        {u"00:00:00.25", 6, true, timecode(0, 0, 0, 25)},
        {u"00:00:00.24", 1, true, timecode(0, 0, 0, 24)},
        {u"00:00:00.25", 1, false, {}},
        {u"00:00:00.26", 3, false, {}},
        {u"00:00:00.00", 9, true, {}},
        {u"00:00:00.01", 9, false, {}},
        {u"1:02:03.04", 2, false, {}},
        {u"01:02:03.4", 2, false, {}},
        {u"01:02:03.045", 2, false, {}},
        {u"01.02:03.04", 2, false, {}},
        {u"01:02:03-04", 2, false, {}},
        {u"00:60:00.00", 2, false, {}},
        {u"00:00:60.00", 2, false, {}},
        {u"\t01:02:03.04", 2, false, {}},
        {u"01:02:03.04x", 2, false, {}},
        {u"", 2, false, {}},
        {u"01:02:03.", 2, false, {}},
        {u"\uff10\uff11:02:03.04", 2, false, {}},  // full-width digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " case " << (&c - cases));
        // Starting from sevens shows that a refused text changes no field, even when the earlier
        // fields were readable.
        Score_timecode tc = timecode(7, 7, 7, 7);
        EXPECT_EQ(parseTimecode(tc, c.text, c.kind), c.ok);
        EXPECT_EQ(tc, c.ok ? c.parsed : timecode(7, 7, 7, 7));
    }
}

TEST(Timecode, ParseRefusesAnUnpairedSurrogate)
{
    Score_timecode tc;
    // The first eleven units form a valid timecode by themselves, so the lone 0xD800 after them
    // must be what causes the refusal.
    const char16_t text[] = {u'0', u'1', u':', u'0', u'2', u':', u'0', u'3', u'.', u'0', u'4', 0xD800, 0};
    EXPECT_FALSE(parseTimecode(tc, text, 2));
}

TEST(Timecode, ListForm)
{
    const Score_timecode tc = timecode(1, 2, 3, 4);
    EXPECT_EQ(tc.toList(), (std::vector<std::uint32_t>{1, 2, 3, 4}));

    struct Case {
        std::vector<std::uint32_t> list;
        bool ok;
    };
    // A list is checked without a rate, so frames may go up to 200 whatever the kind. Hours stop
    // at 99 here, although setFromFrames can produce more; such a timecode does not survive toList
    // followed by fromList. The list must hold exactly four numbers.
    const Case cases[] = {
        {{99, 59, 59, 200}, true}, {{0, 0, 0, 201}, false},  {{100, 0, 0, 0}, false}, {{0, 60, 0, 0}, false},
        {{0, 0, 60, 0}, false},    {{1, 2, 3, 4, 5}, false}, {{1, 2, 3}, false},      {{}, false},
    };
    for (const Case& c : cases) {
        Score_timecode read = timecode(7, 7, 7, 7);
        EXPECT_EQ(read.fromList(c.list), c.ok);
        if (c.ok)
            EXPECT_EQ(read.toList(), c.list);
        else
            EXPECT_EQ(read, timecode(7, 7, 7, 7));
    }
}

TEST(Timecode, Clear)
{
    Score_timecode tc = timecode(1, 2, 3, 4);
    clearTimecode(tc);
    EXPECT_EQ(tc, Score_timecode{});
}

TEST(TimecodePacket, ReadsTheListThroughTheTextForm)
{
    Core_packet packet(PACKET_VIDEO_CONTROL);
    packet.setUInt32Vector(PROP_VIDEO_START_FRAME, timecode(1, 2, 3, 4).toList());
    packet.setUInt32Vector(PROP_SCORE_START_FRAME, timecode(0, 0, 10, 200).toList());
    const Core_packet copy = throughTextForm(packet);
    Score_timecode tc;
    EXPECT_TRUE(readTimecodeProperty(tc, copy, PROP_VIDEO_START_FRAME));
    EXPECT_EQ(tc, timecode(1, 2, 3, 4));
    EXPECT_TRUE(readTimecodeProperty(tc, copy, PROP_SCORE_START_FRAME));
    EXPECT_EQ(tc, timecode(0, 0, 10, 200));
}

TEST(TimecodePacket, RefusesAbsentLongAndOutOfRangeLists)
{
    Core_packet packet(PACKET_HITPOINT);
    Score_timecode tc = timecode(7, 7, 7, 7);
    // A property this packet type can hold but does not have gives false. Asking for the video
    // start frame, further down, throws instead, so callers must match the property to the packet
    // type.
    EXPECT_FALSE(readTimecodeProperty(tc, packet, PROP_TIMECODE));
    packet.setUInt32Vector(PROP_TIMECODE, {1, 2, 3, 4, 5});
    EXPECT_FALSE(readTimecodeProperty(tc, packet, PROP_TIMECODE));
    packet.setUInt32Vector(PROP_TIMECODE, {1, 2, 3, 201});
    EXPECT_FALSE(readTimecodeProperty(tc, packet, PROP_TIMECODE));
    EXPECT_EQ(tc, timecode(7, 7, 7, 7));
    EXPECT_THROW(readTimecodeProperty(tc, packet, PROP_VIDEO_START_FRAME), Core_packet_error);
}

TEST(TimecodeNames, ShortAndLongNames)
{
    EXPECT_EQ(timecodeRateName(1), u"23.976");
    EXPECT_EQ(timecodeRateName(5), u"29.97 DF");
    EXPECT_EQ(timecodeRateLongName(2), u"24 (not common)");
    EXPECT_EQ(timecodeRateLongName(6), u"30 (NDF)");
    EXPECT_EQ(timecodeRateName(0), u"???");
    EXPECT_EQ(timecodeRateLongName(7), u"???");
}

}  // namespace
