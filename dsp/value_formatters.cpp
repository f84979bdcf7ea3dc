/*
 * Converts parameter values to display text and typed text back to values, both through one
 * FormatterValue record. A print method formats record.value and hands the text to
 * writeFormatterText; a scan method reads record.text and returns whether it found a value. After
 * a failed scan the classes that use parseOrZero leave 0, while the others leave the old value.
 * Units differ between classes: GainFormatter shows its number as decibels directly, whereas
 * GainDBFormatter converts from a linear gain.
 */
#include "dsp/value_formatters.h"

#include "framework/fixed_strings.h"
#include "text/format.h"

#include <cmath>
#include <cstring>

namespace Korvanta::Dsp {

using Core::CString128;
using Core::FormatterValue;
using Core::parseFloatText;
using Core::writeFormatterText;

namespace {

// -144 dB: the floor for zero and negative gains.
constexpr float kFormatterSilenceGain = 6.309573e-8f;
// Gains below this print as minus infinity.
constexpr float kMinusInfinityGain = 6.31684e-8f;
constexpr float kMinGainDb = -144.0f;
// Ranges that end below this have no infinite setting.
constexpr float kInfiniteRatioFrom = 50.0f;
constexpr std::int32_t kMaxDecimals = 9;

bool contains(const char* text, const char* part)
{
    // The match is case-sensitive, and a null text contains nothing.
    return text != nullptr && std::strstr(text, part) != nullptr;
}

// Truncates toward zero, saturating at the int32 range (NaN gives 0).
int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Tested before the cast, because converting an out-of-range double to int is undefined in
    // C++. Infinities end at the limits too.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int(value);
}

// The scans that leave 0 in the value when no number is read.
bool parseOrZero(FormatterValue& record)
{
    if (parseFloatText(record.text, record.value))
        return true;
    record.value = 0.0f;
    return false;
}

}  // namespace

void FreqFormatter::print(FormatterValue& record) const
{
    const double v = record.value;
    CString128 text;
    // 1500 prints as "1.50 kHz", 440 as "440.0 Hz" and 50 as "50.00 Hz". The limits are tested
    // before rounding, so 999.97 still prints as "1000.0 Hz".
    if (v >= 1000.0)
        text.appendFormat(m_coarse ? "%.0f kHz" : "%.02f kHz", v / 1000.0);
    else if (v >= 100.0)
        text.appendFormat(m_coarse ? "%.0f Hz" : "%.01f Hz", v);
    else
        text.appendFormat(m_coarse ? "%.0f Hz" : "%.02f Hz", v);
    writeFormatterText(record, text.c_str());
}

bool FreqFormatter::scan(FormatterValue& record) const
{
    float value = 0.0f;
    if (!parseFloatText(record.text, value))
        return false;
    // "2k" and "2 kHz" both give 2000; without a "k" the number is taken as hertz.
    record.value = contains(record.text, "k") ? value * 1000.0f : value;
    return true;
}

void EQQFormatter::print(FormatterValue& record) const
{
    CString128 text;
    // The text shows twice the stored value: 0.5 prints as "1.00", and scan halves it again.
    text.appendFormat("%.02f", 2.0 * double(record.value));
    writeFormatterText(record, text.c_str());
}

bool EQQFormatter::scan(FormatterValue& record) const
{
    float value = 0.0f;
    if (!parseFloatText(record.text, value))
        return false;
    record.value = value * 0.5f;
    return true;
}

const char* GainFormatter::getName(std::int32_t decimals, bool unit)
{
    switch (decimals) {
    case 0:
        return unit ? "gain.0" : "gain.0.value";
    case 1:
        return unit ? "gain.1" : "gain.1.value";
    // Any count other than 0 or 1 shares the two-decimal name, so a formatter with 3 decimals
    // would be called "gain" as well.
    default:
        return unit ? "gain" : "gain.value";
    }
}

void GainFormatter::print(FormatterValue& record) const
{
    CString128 format;
    // Builds the real format first: 2 decimals give "%.02f". Counts outside 0 to 9 fall back to 2.
    format.appendFormat("%%.0%df", m_decimals >= 0 && m_decimals <= kMaxDecimals ? m_decimals : 2);
    CString128 text;
    text.appendFormat(format.c_str(), double(record.value));
    if (m_unit)
        text.append(" dB");
    writeFormatterText(record, text.c_str());
}

bool GainFormatter::scan(FormatterValue& record) const
{
    return parseOrZero(record);
}

void GainDBFormatter::print(FormatterValue& record) const
{
    const float v = record.value;
    CString128 text;
    // The negated test also catches NaN, which fails every comparison. The floor gain that scan
    // stores lies just below this limit, so it prints as "-oo".
    if (!(v >= kMinusInfinityGain)) {
        text.assign("-oo");
        if (m_unit)
            text.append(" dB");
        writeFormatterText(record, text.c_str());
        return;
    }
    const double db = 20.0 * std::log10(double(v));
    // Rounds to tenths, halves away from zero: a gain of 0.5 is -6.02 dB, which gives -60.7, is
    // cut to -60 and prints as -6.0.
    const double tenths = db >= 0 ? 10.0 * db + 0.5 : 10.0 * db - 0.5;
    const double rounded = double(truncateToInt(tenths)) * 0.1;
    // Catches levels such as -0.03 dB, which would otherwise print as a signed or negative zero.
    if (truncateToInt(tenths) == 0) {
        text.assign("0 dB");
    } else {
        text.appendFormat(rounded > 0 ? "+%.1f" : "%.1f", rounded);
        if (m_unit)
            text.append(" dB");
    }
    writeFormatterText(record, text.c_str());
}

bool GainDBFormatter::scan(FormatterValue& record) const
{
    float db = 0.0f;
    if (!parseFloatText(record.text, db))
        return false;
    // The result stays above zero, so print can take its logarithm or show minus infinity.
    record.value = db < kMinGainDb ? kFormatterSilenceGain : std::pow(10.0f, db / 20.0f);
    return true;
}

void TimeFormatter::print(FormatterValue& record) const
{
    const double v = record.value;
    CString128 text;
    // Values are in seconds, with fewer decimals as they grow: 0.005 prints as "5.00 ms", 0.05 as
    // "50.0 ms", 0.25 as "250 ms" and 2 as "2.00 s".
    if (v < 0.01)
        text.appendFormat("%1.2f ms", 1000.0 * v);
    else if (v < 0.1)
        text.appendFormat("%2.1f ms", 1000.0 * v);
    else if (v < 1.0)
        text.appendFormat("%3.0f ms", 1000.0 * v);
    else
        text.appendFormat("%1.2f s", v);
    writeFormatterText(record, text.c_str());
}

bool TimeFormatter::scan(FormatterValue& record) const
{
    // The unit is looked up after the number is read. "ms" has to be tested ahead of "s", which it
    // contains: "250 ms" gives 0.25 and "2 s" stays 2.
    float value = 0.0f;
    if (!parseFloatText(record.text, value))
        return false;
    // A bare number is in milliseconds.
    if (contains(record.text, "ms") || !contains(record.text, "s"))
        value *= 0.001f;
    record.value = value;
    return true;
}

void MillisecondsFormatter::print(FormatterValue& record) const
{
    const double v = record.value;
    CString128 text;
    // In the plain form a value under 1 is cut, not rounded: 0.57 prints as "0.5 ms". The fine
    // form keeps three decimals below 10 and two from there on.
    if (m_fine)
        text.appendFormat(v < 10.0 ? "%.3f ms" : "%.2f ms", v);
    else if (v < 1.0)
        text.appendFormat("0.%d ms", truncateToInt(10.0 * v));
    else
        text.appendFormat("%.1f ms", v);
    writeFormatterText(record, text.c_str());
}

bool MillisecondsFormatter::scan(FormatterValue& record) const
{
    return parseOrZero(record);
}

namespace {

float rangeMax(const FormatterValue& record)
{
    // Without a range the maximum is 1, which is below kInfiniteRatioFrom, so no infinite ratio is
    // printed or accepted.
    return record.range != nullptr ? record.range[1] : 1.0f;
}

}  // namespace

void RatioFormatter::print(FormatterValue& record) const
{
    const float v = record.value;
    CString128 text;
    // Only the exact end of a wide range is infinite: 100 prints as "inf:1" in a range up to 100,
    // while 20 in a range up to 20 prints as "20.0:1".
    if (v == rangeMax(record) && v >= kInfiniteRatioFrom)
        text.appendFormat("%s:1", "inf");
    else
        text.appendFormat("%2.1f:1", double(v));
    writeFormatterText(record, text.c_str());
}

bool RatioFormatter::scan(FormatterValue& record) const
{
    // Mirrors print: "inf" stands for the upper end of the range, and only where print would use
    // it.
    if (contains(record.text, "inf") && rangeMax(record) >= kInfiniteRatioFrom) {
        record.value = rangeMax(record);
        return true;
    }
    return parseOrZero(record);
}

const char* PanFormatter::getName(bool wide)
{
    return wide ? "pan.100" : "pan";
}

void PanFormatter::print(FormatterValue& record) const
{
    const float v = record.value;
    if (m_wide && v <= 0.0f) {
        writeFormatterText(record, "< L >");
        return;
    }
    if (m_wide && v >= 1.0f) {
        writeFormatterText(record, "< R >");
        return;
    }
    // The distance from the centre at 0.5, rounded: 0.25 gives 25 in the narrow form and 50 in the
    // wide one. Less than half a step away counts as centre, so a narrow 0.502 prints as "< C >".
    const int n = truncateToInt(std::fabs(double(v) - 0.5) * (m_wide ? 200.0 : 100.0) + 0.5);
    CString128 text;
    if (n == 0)
        text.assign("< C >");
    else
        text.appendFormat(v < 0.5f ? "L %d" : "R %d", n);
    writeFormatterText(record, text.c_str());
}

void BPMFormatter::print(FormatterValue& record) const
{
    const double v = record.value;
    const double sign = v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
    const double x = std::floor(10000.0 * v + 0.5 * sign) / 10000.0;
    CString128 text;
    // 120.5 becomes "120.5000" and loses two zeros to read "120.50"; 120.123 loses one.
    text.appendFormat("%.4lf", x);
    // At least two decimals stay.
    for (int i = 0; i < 2 && text.lastChar() == '0'; ++i)
        text.truncate(text.length() - 1);
    if (m_unit)
        text.append(" BPM");
    writeFormatterText(record, text.c_str());
}

bool BPMFormatter::scan(FormatterValue& record) const
{
    return parseOrZero(record);
}

void CounterFormatter::print(FormatterValue& record) const
{
    CString128 format;
    // Four digits give "%04d"; counts outside 0 to 9 fall back to 1.
    format.appendFormat("%%0%dd", m_digits >= 0 && m_digits <= kMaxDecimals ? m_digits : 1);
    CString128 text;
    // A fraction is dropped, so 7.9 counts as 7.
    text.appendFormat(format.c_str(), truncateToInt(record.value));
    writeFormatterText(record, text.c_str());
}

bool CounterFormatter::scan(FormatterValue& record) const
{
    std::int64_t number = 0;
    // I64d is the Microsoft runtime's length prefix for a 64-bit integer and has to match the type
    // of number.
    if (record.text == nullptr || scanNarrow(record.text, "%I64d", &number) != 1)
        return false;
    // A float holds whole numbers exactly only up to 2^24; larger ones may be rounded.
    record.value = float(number);
    return true;
}

}  // namespace Korvanta::Dsp
