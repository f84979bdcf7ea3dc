#pragma once
// The signal-processing formatters: frequencies, gains, times, ratios, pan
// positions, tempi and counters. The program registers one static instance
// of each under its name at start-up (registerValueClasses).

#include "framework/formatters.h"

#include <cstdint>

namespace Korvanta::Dsp {

class FreqFormatter : public Core::Formatter {
public:
    FreqFormatter(const char* name, bool coarse) : Formatter(name), m_coarse(coarse) {}
    void print(Core::FormatterValue& record) const override;
    // Times 1000 when the text contains "k".
    bool scan(Core::FormatterValue& record) const override;

private:
    bool m_coarse;
};

// Q shown as twice the stored value.
class EQQFormatter : public Core::Formatter {
public:
    explicit EQQFormatter(const char* name) : Formatter(name) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;
};

// A value in dB with 0, 1 or 2 decimals, " dB" when unit.
class GainFormatter : public Core::Formatter {
public:
    GainFormatter(std::int32_t decimals, bool unit)
        : Formatter(getName(decimals, unit)), m_decimals(decimals), m_unit(unit)
    {}
    // "gain.0", "gain.1" or "gain", then ".value" without the unit.
    static const char* getName(std::int32_t decimals, bool unit);
    void print(Core::FormatterValue& record) const override;
    // 0 in the value when no number is read.
    bool scan(Core::FormatterValue& record) const override;

private:
    std::int32_t m_decimals;
    bool m_unit;
};

// A linear gain factor shown in dB; "-oo" below -144 dB.
class GainDBFormatter : public Core::Formatter {
public:
    GainDBFormatter(const char* name, bool unit) : Formatter(name), m_unit(unit) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;

private:
    bool m_unit;
};

// Seconds, shown in ms below one second.
class TimeFormatter : public Core::Formatter {
public:
    explicit TimeFormatter(const char* name) : Formatter(name) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;
};

class MillisecondsFormatter : public Core::Formatter {
public:
    MillisecondsFormatter(const char* name, bool fine) : Formatter(name), m_fine(fine) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;

private:
    bool m_fine;
};

// "x:1"; the range maximum, when 50 or more, reads "inf:1". Reads the
// record's range (0 to 1 when none is given).
class RatioFormatter : public Core::Formatter {
public:
    explicit RatioFormatter(const char* name) : Formatter(name) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;
};

// 0 left, 0.5 centre, 1 right. Cannot scan.
class PanFormatter : public Core::Formatter {
public:
    explicit PanFormatter(bool wide) : Formatter(getName(wide)), m_wide(wide) {}
    // "pan.100" when wide, else "pan".
    static const char* getName(bool wide);
    void print(Core::FormatterValue& record) const override;

private:
    bool m_wide;
};

class BPMFormatter : public Core::Formatter {
public:
    BPMFormatter(const char* name, bool unit) : Formatter(name), m_unit(unit) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;

private:
    bool m_unit;
};

// A zero-padded integer of a fixed number of digits.
class CounterFormatter : public Core::Formatter {
public:
    CounterFormatter(const char* name, std::int32_t digits) : Formatter(name), m_digits(digits) {}
    void print(Core::FormatterValue& record) const override;
    bool scan(Core::FormatterValue& record) const override;

private:
    std::int32_t m_digits;
};

}  // namespace Korvanta::Dsp
