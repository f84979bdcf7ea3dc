/*
 * Looks up formatters by name and compares the texts they print, and the numbers they scan, with
 * fixed expectations. The fixture registers the value classes once before the first lookup. Its
 * print and scan helpers pack their arguments into a FormatterValue, pass that to the named
 * formatter and hand back the text or the number. The tests cover tables of names, range-dependent
 * ratio texts, failed scans, cut texts and repeated registration.
 */
#include "dsp/value_classes.h"
#include "framework/formatters.h"

#include <gtest/gtest.h>

#include <string>

using Core::FormatterValue;

namespace {

class DspFormatters : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Korvanta::Dsp::registerValueClasses(); }

    static const Core::Formatter& formatter(const char* name)
    {
        const Core::Formatter* found = Core::getFormatter(name);
        // The check is non-fatal because a fatal one cannot leave a function that returns a value.
        // The static fallback then gives the caller a valid reference, so an unknown name is
        // reported instead of dereferencing null.
        EXPECT_NE(found, nullptr) << name;
        static const Core::Formatter kNone("none");
        return found != nullptr ? *found : kNone;
    }

    static std::string print(const char* name, float value, const float* range = nullptr, int capacity = 64)
    {
        char text[128] = {};
        FormatterValue record;
        record.text = text;
        record.capacity = capacity;
        record.value = value;
        record.range = range;
        formatter(name).print(record);
        return text;
    }

    static bool scan(const char* name, const char* text, float& value, const float* range = nullptr)
    {
        FormatterValue record;
        // Printing and scanning share the same non-const text field, hence the cast.
        record.text = const_cast<char*>(text);
        record.capacity = -1;
        record.value = value;
        record.range = range;
        const bool ok = formatter(name).scan(record);
        // Copied back on failure too, since the failure tests look at what a refused scan leaves
        // in the value.
        value = record.value;
        return ok;
    }
};

struct PrintCase {
    const char* name;
    float value;
    const char* text;
};

}  // namespace

TEST_F(DspFormatters, Print)
{
    // Several rows sit on either side of a switch in unit or precision. For freq, 44 gets two
    // decimals, 440 one, and 2600 turns into kHz. For time, which holds seconds, 0.005 prints as
    // 5.00 ms and 1.5 as seconds. The eqq text is twice the value, 0.35 giving 0.70. gain.db takes
    // a linear factor: 20 * log10(0.5) is about -6.0. The float nearest to 0.35 lies just below
    // it, so ms prints 0.3.
    const PrintCase cases[] = {
        {"freq", 440, "440.0 Hz"},
        {"freq", 44, "44.00 Hz"},
        {"freq", 2600, "2.60 kHz"},
        {"freq.0", 440, "440 Hz"},
        {"freq.0", 44, "44 Hz"},
        {"freq.0", 2600, "3 kHz"},
        {"eqq", 0.35f, "0.70"},
        {"gain", -12, "-12.00 dB"},
        {"gain.0.value", -12, "-12"},
        {"gain.1", 3.14f, "3.1 dB"},
        {"gain.value", 1, "1.00"},
        {"gain.db", 1e-9f, "-oo dB"},
        {"gain.db.value", 1e-9f, "-oo"},
        {"gain.db", 0.0000631f, "-84.0 dB"},
        {"gain.db", 0.5f, "-6.0 dB"},
        {"gain.db", 2, "+6.0 dB"},
        {"gain.db", 1, "0 dB"},
        {"gain.db.value", 1, "0 dB"},
        {"time", 0.005f, "5.00 ms"},
        {"time", 0.02f, "20.0 ms"},
        {"time", 0.15f, "150 ms"},
        {"time", 1.5f, "1.50 s"},
        {"ms", 0.35f, "0.3 ms"},
        {"ms", 12.34f, "12.3 ms"},
        {"ms.fine", 2, "2.000 ms"},
        {"ms.fine", 12.5f, "12.50 ms"},
        {"pan", 0, "L 50"},
        {"pan", 0.5f, "< C >"},
        {"pan", 1, "R 50"},
        {"pan.100", 0, "< L >"},
        {"pan.100", 0.005f, "L 99"},
        {"pan.100", 0.995f, "R 99"},
        {"pan.100", 1, "< R >"},
        {"bpm", 120, "120.00 BPM"},
        {"bpm", 96.125f, "96.125 BPM"},
        {"bpm.value", 60.5f, "60.50"},
        {"count", 7, "0007"},
        {"count", 12345, "12345"},
    };
    for (const PrintCase& c : cases)
        EXPECT_EQ(print(c.name, c.value), c.text) << c.name << " " << c.value;
}

TEST_F(DspFormatters, RatioWithRangeTexts)
{
    const float range[2] = {1, 20};
    // The text after the last slash replaces the number at the top of the range, and 19.995 is
    // near enough to 20 to count as the top.
    EXPECT_EQ(print("ratio/~/limit", 20, range), "limit");
    EXPECT_EQ(print("ratio/~/limit", 19.995f, range), "limit");
    EXPECT_EQ(print("ratio/~/limit", 4, range), "4.0:1");
    EXPECT_EQ(print("ratio/~/limit", 1, range), "1.0:1");
    const float wide[2] = {1, 100};
    // Without range texts the maximum decides: 100 prints as infinite, while a maximum of 20 stays
    // a plain number. Scanning "inf" follows the same split.
    EXPECT_EQ(print("ratio", 100, wide), "inf:1");
    EXPECT_EQ(print("ratio", 20, range), "20.0:1");
    float value = 0;
    EXPECT_TRUE(scan("ratio", "inf", value, wide));
    EXPECT_FLOAT_EQ(value, 100);
    EXPECT_FALSE(scan("ratio", "inf", value, range));
    EXPECT_FLOAT_EQ(value, 0);  // a failed ratio scan leaves 0
}

TEST_F(DspFormatters, Scan)
{
    // A comma works as the decimal point, a bare time is taken as milliseconds (20 gives 0.02),
    // and -200 dB comes back as 6.309573e-8, which is -144 dB.
    const struct {
        const char* name;
        const char* text;
        float value;
    } cases[] = {
        {"freq", "2.5k", 2500},       {"freq", "2,5 k", 2500},           {"freq", "440", 440},  {"eqq", "1.4", 0.7f},
        {"time", "20 ms", 0.02f},     {"time", "1.5 s", 1.5f},           {"time", "20", 0.02f}, {"gain", "-6", -6},
        {"gain.db", "-6.0206", 0.5f}, {"gain.db", "-200", 6.309573e-8f}, {"count", "42", 42},   {"bpm", "96,5", 96.5f},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a scan that reports success without storing a number is caught.
        float value = -1;
        EXPECT_TRUE(scan(c.name, c.text, value)) << c.name << " " << c.text;
        // The tolerance scales with the expected number: 0.25 for 2500, but about 6e-12 for the
        // smallest gain, where a fixed one would accept zero.
        EXPECT_NEAR(value, c.value, std::abs(c.value) * 1e-4f) << c.name << " " << c.text;
    }
}

TEST_F(DspFormatters, FailedScansLeaveZeroOrTheValue)
{
    for (const char* name : {"gain", "ms", "bpm", "ratio"}) {
        float value = 5;
        EXPECT_FALSE(scan(name, "abc", value)) << name;
        EXPECT_EQ(value, 0) << name;
    }
    for (const char* name : {"freq", "eqq", "gain.db", "time", "count"}) {
        float value = 5;
        EXPECT_FALSE(scan(name, "abc", value)) << name;
        EXPECT_EQ(value, 5) << name;
    }
    float value = 5;
    // pan prints this very text for 0 but does not read it back.
    EXPECT_FALSE(scan("pan", "L 50", value));
    EXPECT_EQ(value, 5);
}

TEST_F(DspFormatters, TextsAreCutToTheCapacity)
{
    // The capacity includes the terminating zero, so 4 leaves three characters of "2.60 kHz".
    EXPECT_EQ(print("freq", 2600, nullptr, 4), "2.6");
    EXPECT_EQ(print("bpm", 120, nullptr, 6), "120.0");
}

TEST_F(DspFormatters, RegisteringTwiceAddsNothing)
{
    const Core::Formatter* gain = Core::getFormatter("gain");
    Korvanta::Dsp::registerValueClasses();
    // The same address shows that the second registration did not replace the first formatter.
    EXPECT_EQ(Core::getFormatter("gain"), gain);
}
