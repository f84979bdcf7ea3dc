/*
 * Covers small desktop helpers: telling pen, touch and mouse apart by a message's extra value,
 * naming gestures for the log, computing frame sizes, and writing today's date as a number. The
 * first three are tables of input and expected result. The date test swaps in a fake clock, so its
 * results do not depend on the day it runs.
 */
#include "util/pointer_input.h"

#include "text/text_convert.h"
#include "util/date_seed.h"
#include "util/frame_metrics.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

TEST(PointerInput, ExtraValueTellsPenTouchAndMouseApart)
{
    enum class Source { pen, touch, mouse };
    struct Case {
        std::uint64_t extra;
        Source source;
    };
    // Bits 8 to 31 must be 0xFF5157, and bit 7 then decides: 0xFF51577F has it clear and is a pen,
    // 0xFF515780 has it set and is touch. Any other value is a mouse.
    const Case cases[] = {
        {0xFF515700u, Source::pen},
        {0xFF51577Fu, Source::pen},  // the low seven bits never count
        {0xFF515780u, Source::touch},
        {0xFF5157FFu, Source::touch},
        {0, Source::mouse},  // what X events carry
        {0xFF515600u, Source::mouse},
        {0xFF515800u, Source::mouse},
        {0x12345678FF515780ull, Source::touch},  // only the low 32 bits are read
        {0xFF51570000000000ull, Source::mouse},
    };
    // Asks all three predicates about each value, so that exactly one of them may claim it.
    for (const Case& c : cases) {
        EXPECT_EQ(isPenMouseMessage(c.extra), c.source == Source::pen) << std::hex << c.extra;
        EXPECT_EQ(isTouchMouseMessage(c.extra), c.source == Source::touch) << std::hex << c.extra;
        EXPECT_EQ(isRealMouseMessage(c.extra), c.source == Source::mouse) << std::hex << c.extra;
    }
}

TEST(PointerInput, GestureNamesForLogLines)
{
    struct Case {
        std::int64_t value;
        const char16_t* id;
        const char16_t* flag;
    };
    const Case cases[] = {
        {0, u"GID_???", u"GF_NONE"},         {1, u"GID_BEGIN", u"GF_BEGIN"}, {2, u"GID_END", u"GF_INERTIA"},
        {3, u"GID_ZOOM", u"GF_???"},  // begin and inertia together
        {4, u"GID_PAN", u"GF_END"},          {5, u"GID_ROTATE", u"GF_???"},  {6, u"GID_TWOFINGERTAP", u"GF_???"},
        {7, u"GID_PRESSANDTAP", u"GF_???"},  {8, u"GID_???", u"GF_???"},     {-1, u"GID_???", u"GF_???"},
        {0x7FFFFFFF, u"GID_???", u"GF_???"},
    };
    for (const Case& c : cases) {
        // The casts turn -1 into 0xFFFFFFFF for the id but leave it -1 for the flag; both must
        // fall through to the unknown name.
        EXPECT_EQ(ustring(gestureIdName(std::uint32_t(c.value))), c.id) << c.value;
        EXPECT_EQ(ustring(gestureFlagName(std::int32_t(c.value))), c.flag) << c.value;
    }
}

TEST(FrameMetrics, OnlyScrollBarsAddToTheClientArea)
{
    for (bool dialog : {false, true}) {
        EXPECT_EQ(captionAndFrameHeight(false, dialog), 0);
        EXPECT_EQ(captionAndFrameHeight(true, dialog), kScrollBarThickness);
        EXPECT_EQ(frameWidth(false, dialog), 0);
        EXPECT_EQ(frameWidth(true, dialog), kScrollBarThickness);
    }
    EXPECT_EQ(kScrollBarThickness, 16);
}

// The clock is installed as a plain function, which cannot carry state, so the time it returns is
// kept here.
std::time_t g_fakeNow = 0;

std::time_t fakeTodayClock()
{
    return g_fakeNow;
}

std::time_t localTime(int year, int month, int day, int hour)
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    // Lets mktime work out daylight saving time itself; a fixed 0 could move a summer time by an
    // hour, and near midnight to another day.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

TEST(TodayAsNumber, LocalDateAsYearMonthDay)
{
    setTodayClock(&fakeTodayClock);
    struct Case {
        int year, month, day, hour;
        std::int32_t number;
    };
    // The number is year * 10000 + month * 100 + day, so 1 January 2027 gives 20270101. The hours
    // 0 and 23 would show a date taken in UTC instead of local time in many time zones.
    const Case cases[] = {
        {2026, 12, 14, 12, 20261214},
        {2027, 1, 1, 0, 20270101},
        {2026, 12, 31, 23, 20261231},
        {2028, 2, 29, 6, 20280229},
    };
    for (const Case& c : cases) {
        g_fakeNow = localTime(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(todayAsNumber(), c.number);
    }
    setTodayClock(nullptr);  // the system clock again
    EXPECT_GT(todayAsNumber(), 19700101);
}

}  // namespace
