#include "score_tools/score_timecode.h"

#include "core/core_packet.h"
#include "text/format.h"
#include "util/util_localization.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kTimecodeSourceFile = "score_timecode.cpp";

// m_frames_per_second counts labels while m_rate measures media time, so the two are not
// interchangeable. One hour of labels at 29.97 NDF is 30 * 3600 = 108000 frames, which last 108000
// / 29.97, about 3603.6 seconds.
struct Rate_kind {
    const char16_t* m_short_name;
    const char16_t* m_long_name;
    std::uint32_t m_frames_per_second;
    double m_rate;
};

// Kinds 1..6. The NTSC rate is exactly 29.97 here, not 30000/1001.
constexpr Rate_kind kRateKinds[] = {
    {u"23.976", u"23.976 (24p)", 24, 24000.0 / 1001.0},
    {u"24", u"24 (not common)", 24, 24.0},
    {u"25", u"25 (PAL)", 25, 25.0},
    {u"29.97 NDF", u"29.97 NDF (NTSC)", 30, 29.97},
    {u"29.97 DF", u"29.97 DF (NTSC)", 30, 29.97},
    {u"30", u"30 (NDF)", 30, 30.0},
};

constexpr std::int32_t kFirstKind = kTimecode23976;
constexpr std::int32_t kLastKind = kTimecode30;
constexpr const char16_t* kUnknownRateName = u"???";

// Drop-frame counting: 17982 labelled frames per ten minutes, 1798 in each
// minute after the first of a ten-minute block, two labels dropped per minute.
constexpr std::uint64_t kDropFramesPerTenMinutes = 17982;
// The first minute of a block keeps all 1800 labels, so 1800 + 9 * 1798 = 17982. This constant and
// kDroppedPerMinute are signed because setFromFrames subtracts below zero at the start of a block.
constexpr std::int64_t kDropFramesPerMinute = 1798;
constexpr std::uint64_t kDroppedPerTenMinutes = 18;
constexpr std::int64_t kDroppedPerMinute = 2;

constexpr std::size_t kTimecodeFieldCount = 4;

// The kind is turned into a row by subtraction, so the kinds must be consecutive and the table
// rows must stand in the same order. Callers have to handle the null returned for other kinds.
const Rate_kind* rateKind(std::int32_t kind)
{
    return kind >= kFirstKind && kind <= kLastKind ? &kRateKinds[kind - kFirstKind] : nullptr;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Two decimal digits at text[at]; false when there are not two.
bool readTwoDigits(ustring_view text, std::size_t at, std::uint32_t& out)
{
    // The length test comes first because the digit tests index the text. On failure out keeps its
    // value.
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1]))
        return false;
    out = static_cast<std::uint32_t>((text[at] - u'0') * 10 + (text[at + 1] - u'0'));
    return true;
}

bool isFrameSeparator(char16_t c)
{
    return c == u':' || c == u';' || c == u',' || c == u'.';
}

}  // namespace

void Score_timecode::set(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t frames)
{
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
    m_frames = frames;
}

// At the drop-frame kind the labels skipped so far are taken off: 00:01:00,02 is 30 * 60 + 2 =
// 1802, less 2 * (1 - 0), which gives frame 1800. At one hour 60 - 6 = 54 minutes have skipped
// labels, so 108 are removed.
std::uint32_t Score_timecode::toFrames(std::int32_t kind) const
{
    const std::uint32_t fps = timecodeFramesPerSecond(kind);
    const std::uint32_t totalMinutes = m_hours * 60 + m_minutes;
    std::uint32_t frameNumber = fps * (totalMinutes * 60 + m_seconds) + m_frames;
    if (kind == kTimecode2997Drop)
        frameNumber -= static_cast<std::uint32_t>(kDroppedPerMinute) * (totalMinutes - totalMinutes / 10);
    return frameNumber;
}

// The inverse of toFrames: skipped labels are added back first, then frames, seconds and minutes
// are split off by remainder and the rest becomes hours.
void Score_timecode::setFromFrames(std::uint32_t frameNumber, std::int32_t kind)
{
    const std::uint32_t fps = timecodeFramesPerSecond(kind);
    // Without this exit an unknown kind would reach the remainder and division by fps with a zero
    // divisor.
    if (fps == 0) {
        clearTimecode(*this);
        return;
    }
    // 64 bits: the dropped labels added to a frame number near the top of
    // the 32-bit range do not wrap.
    std::uint64_t n = frameNumber;
    // Frame 1799 has (1799 - 2) / 1798 = 0 minutes to correct and stays 00:00:59,29. Frame 1800
    // has 1, becomes 1802 and reads 00:01:00,02. Frame 17982 is one whole block with rest 0,
    // becomes 18000 and reads 00:10:00,00.
    if (kind == kTimecode2997Drop) {
        const std::uint64_t blocks = n / kDropFramesPerTenMinutes;
        const std::int64_t rest = static_cast<std::int64_t>(n % kDropFramesPerTenMinutes);
        // Truncating toward zero: the first two frames of a block add nothing.
        const std::int64_t minutesInBlock = (rest - kDroppedPerMinute) / kDropFramesPerMinute;
        // minutesInBlock lies between 0 and 9, so the cast to unsigned cannot meet a negative
        // value.
        n += kDroppedPerTenMinutes * blocks + static_cast<std::uint64_t>(kDroppedPerMinute * minutesInBlock);
    }
    m_frames = static_cast<std::uint32_t>(n % fps);
    n /= fps;
    m_seconds = static_cast<std::uint32_t>(n % 60);
    n /= 60;
    m_minutes = static_cast<std::uint32_t>(n % 60);
    // Hours are not wrapped at 24.
    m_hours = static_cast<std::uint32_t>(n / 60);
}

void Score_timecode::addFrames(std::int32_t delta, std::int32_t kind)
{
    // The sum is formed in signed 64 bits so that a negative delta or a large total can be clamped
    // instead of wrapping. Frame 5 with delta -10 ends at frame 0.
    std::int64_t frameNumber = static_cast<std::int64_t>(toFrames(kind)) + delta;
    if (frameNumber < 0)
        frameNumber = 0;
    if (frameNumber > std::numeric_limits<std::uint32_t>::max())
        frameNumber = std::numeric_limits<std::uint32_t>::max();
    setFromFrames(static_cast<std::uint32_t>(frameNumber), kind);
}

std::vector<std::uint32_t> Score_timecode::toList() const
{
    return {m_hours, m_minutes, m_seconds, m_frames};
}

bool Score_timecode::fromList(const std::vector<std::uint32_t>& list)
{
    // The size is tested before any element is read. The frames limit does not depend on a kind,
    // because the list carries none, so an accepted value may exceed the frames per second of the
    // kind used later.
    if (list.size() != kTimecodeFieldCount || list[0] > kTimecodeMaxHours || list[1] > kTimecodeMaxMinutes ||
        list[2] > kTimecodeMaxSeconds || list[3] > kTimecodeMaxPacketFrames)
        return false;
    set(list[0], list[1], list[2], list[3]);
    return true;
}

std::vector<std::int32_t> timecodeRateKinds()
{
    return {kTimecode23976, kTimecode24, kTimecode25, kTimecode2997NonDrop, kTimecode2997Drop, kTimecode30};
}

ustring timecodeRateName(std::int32_t kind)
{
    const Rate_kind* row = rateKind(kind);
    return row ? translate(row->m_short_name, kTimecodeSourceFile) : ustring(kUnknownRateName);
}

ustring timecodeRateLongName(std::int32_t kind)
{
    const Rate_kind* row = rateKind(kind);
    return row ? translate(row->m_long_name, kTimecodeSourceFile) : ustring(kUnknownRateName);
}

std::int32_t defaultTimecodeRate()
{
    return kTimecode24;
}

std::uint32_t timecodeFramesPerSecond(std::int32_t kind)
{
    const Rate_kind* row = rateKind(kind);
    // setFromFrames relies on this 0 to detect an unknown kind, and it makes parseTimecode accept
    // only 00 in the frames field there.
    return row ? row->m_frames_per_second : 0;
}

double timecodeRate(std::int32_t kind)
{
    const Rate_kind* row = rateKind(kind);
    return row ? row->m_rate : 0.0;
}

void clearTimecode(Score_timecode& timecode)
{
    timecode.set(0, 0, 0, 0);
}

double timecodeToSeconds(const Score_timecode& timecode, std::int32_t kind)
{
    const double rate = timecodeRate(kind);
    // Dropped labels are already out of the count, so one hour at 29.97 DF is 107892 / 29.97 =
    // 3600 seconds.
    return rate > 0.0 ? timecode.toFrames(kind) / rate : 0.0;
}

// Times snap to whole frames: one second at 23.976 rounds to frame 24 and is stored as
// 00:00:01.00, which timecodeToSeconds turns back into 1.001 seconds.
void setTimecodeFromSeconds(Score_timecode& timecode, double seconds, std::int32_t kind)
{
    // std::round rounds halves away from zero.
    const double frames = std::round(timecodeRate(kind) * seconds);
    std::uint32_t frameNumber = 0;
    // The upper bound is tested before the cast because converting a double outside the uint32
    // range is undefined. A NaN fails both comparisons and leaves frame 0.
    if (frames >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        frameNumber = std::numeric_limits<std::uint32_t>::max();
    else if (frames > 0.0)
        frameNumber = static_cast<std::uint32_t>(frames);
    timecode.setFromFrames(frameNumber, kind);
}

ustring formatTimecode(const Score_timecode& timecode, std::int32_t kind)
{
    // The width of two is a minimum, so hours above 99 print with more digits, a form
    // parseTimecode does not accept.
    const char16_t* format = kind == kTimecode2997Drop ? u"%02u:%02u:%02u,%02u" : u"%02u:%02u:%02u.%02u";
    return formatWideString(format, timecode.m_hours, timecode.m_minutes, timecode.m_seconds, timecode.m_frames);
}

bool parseTimecode(Score_timecode& timecode, ustring_view text, std::int32_t kind)
{
    // The whole text must read " *dd:dd:dd[:;,.]dd *". Units outside ASCII
    // (an unpaired surrogate included) never match.
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    std::uint32_t fields[kTimecodeFieldCount] = {};
    for (std::size_t i = 0; i < kTimecodeFieldCount; ++i) {
        if (i > 0) {
            if (at >= text.size())
                return false;
            const char16_t separator = text[at];
            // Only the separator before the frames may vary, and its choice is not compared with
            // kind: a comma does not select drop-frame counting.
            if (i < kTimecodeFieldCount - 1 ? separator != u':' : !isFrameSeparator(separator))
                return false;
            ++at;
        }
        if (!readTwoDigits(text, at, fields[i]))
            return false;
        at += 2;
    }
    while (at < text.size() && text[at] == u' ')
        ++at;
    if (at != text.size())
        return false;
    // A frames field equal to the frame rate passes and carries over in frame arithmetic:
    // 00:00:01.24 at 24 is frame 48, the same as 00:00:02.00.
    if (fields[0] > kTimecodeMaxHours || fields[1] > kTimecodeMaxMinutes || fields[2] > kTimecodeMaxSeconds ||
        fields[3] > timecodeFramesPerSecond(kind))
        return false;
    timecode.set(fields[0], fields[1], fields[2], fields[3]);
    return true;
}

bool readTimecodeProperty(Score_timecode& timecode, const Core_packet& packet, std::int32_t property_id)
{
    // The local list keeps a failed read away from the record; fromList then applies the length
    // and range checks.
    std::vector<std::uint32_t> list;
    if (packet.checkStatus(packet.getUInt32Vector(property_id, list), property_id) != kPacketOk)
        return false;
    return timecode.fromList(list);
}
