#pragma once
// Formatters turn a parameter value into text and text back into a value.
// They are registered by name; a name of the form base/min-text/max-text
// (base/~/max-text for a maximum text alone) makes a range formatter around
// the registered base. The registry may be used from any thread;
// formatters themselves hold no mutable state.

#include "framework/fixed_strings.h"

#include <cstdint>

namespace Core {

// The argument of print and scan.
struct FormatterValue {
    std::int64_t reserved = 0;  // never read by formatters
    char* text = nullptr;  // 8-bit text
    std::int32_t capacity = 0;  // bytes including the terminator
    float value = 0.0f;
    const float* range = nullptr;  // min and max, or none
};

// Writes text into the record: at most capacity - 1 bytes and a terminator;
// nothing without a buffer or with a capacity of 0 or less.
void writeFormatterText(FormatterValue& record, const char* text);

// Copies at most 127 bytes of text, reads every ',' as '.', and reads one
// number with "%f". False when no finite number is read.
bool parseFloatText(const char* text, float& value);

class Formatter {
public:
    explicit Formatter(const char* name) : m_name(name) {}
    virtual ~Formatter() = default;
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // The base prints an empty text and cannot scan.
    virtual void print(FormatterValue& record) const;
    // False, with the value unchanged, when the text cannot be read.
    virtual bool scan(FormatterValue& record) const;
    const char* getName() const { return m_name; }

protected:
    const char* m_name;
};

// "%d" of the value truncated toward zero, with " unit" when given.
class IntFormatter : public Formatter {
public:
    IntFormatter(const char* name, const char* unit = nullptr) : Formatter(name), m_unit(unit) {}
    void print(FormatterValue& record) const override;
    bool scan(FormatterValue& record) const override;

private:
    const char* m_unit;
};

// "%.2f", with " unit" when given.
class FloatFormatter : public Formatter {
public:
    FloatFormatter(const char* name, const char* unit = nullptr) : Formatter(name), m_unit(unit) {}
    void print(FormatterValue& record) const override;
    bool scan(FormatterValue& record) const override;

private:
    const char* m_unit;
};

// The value is a fraction, printed as a percentage rounded to tenths with
// the given number of decimals.
class PercentFormatter : public Formatter {
public:
    PercentFormatter(const char* name, std::int32_t decimals = 0);
    void print(FormatterValue& record) const override;
    bool scan(FormatterValue& record) const override;

private:
    CString32 m_format;
};

// The value is an index into a list of texts (borrowed).
class StringListFormatter : public Formatter {
public:
    StringListFormatter(const char* name, const char* const* texts, std::int32_t count)
        : Formatter(name), m_texts(texts), m_count(count)
    {}
    void print(FormatterValue& record) const override;
    // A text equal to an entry ignoring case, or an index from 0 to count - 1.
    bool scan(FormatterValue& record) const override;

private:
    const char* const* m_texts;
    std::int32_t m_count;
};

// Prints fixed texts at the ends of the record's range and the base's text
// in between; scans with the base.
class RangeFormatter : public Formatter {
public:
    RangeFormatter(const char* name, const Formatter& base, const char* minText, const char* maxText);
    void print(FormatterValue& record) const override;
    bool scan(FormatterValue& record) const override;

private:
    CString32 m_fullName;
    const Formatter& m_base;
    CString32 m_minText;
    CString32 m_maxText;
};

// Appends to the registry; the registry does not own the formatter.
void registerFormatter(Formatter* formatter);
// The registered formatter of that exact name, or a range formatter made
// (once) for a name with '/' around its registered base; none otherwise.
Formatter* getFormatter(const char* name);
// For each position i of the null-terminated list, swaps the formatter of
// the i-th name with the registry's i-th formatter.
void arrangeFormatters(const char* const* names);

}  // namespace Core
