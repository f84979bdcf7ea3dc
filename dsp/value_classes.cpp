/*
 * Fills the framework's registries with the formatters and interpolator factories that parameter
 * tables refer to by name. Each formatter is a single shared instance without per-parameter state,
 * while an interpolator is created anew per request, because the descriptor that receives it sets
 * its range and later deletes it.
 */
#include "dsp/value_classes.h"

#include "dsp/value_formatters.h"
#include "dsp/value_interpolators.h"
#include "framework/formatters.h"
#include "framework/interpolators.h"

#include <atomic>

namespace Korvanta::Dsp {

namespace {

// With four digits the counter prints 7 as 0007.
constexpr std::int32_t kCounterDigits = 4;

template <class T>
Core::Interpolator* make()
{
    // The caller owns the new object; each class gets its own plain function, whose address serves
    // as the factory.
    return new T();
}

// "skew" and "fadergain" share this factory.
Core::Interpolator* makeSkew()
{
    return new SkewInterpolator();
}

}  // namespace

void registerValueClasses()
{
    static std::atomic<bool> registered{false};
    // exchange lets just one caller through, and later ones return without waiting for it. The
    // start-up call therefore has to finish before other threads build descriptors.
    if (registered.exchange(true))
        return;

    // Static instances in registration order; the registry does not own them.
    static FreqFormatter freq("freq", false);
    static FreqFormatter freqCoarse("freq.0", true);
    static EQQFormatter eqq("eqq");
    // GainFormatter::getName maps the decimals and unit flag to a name: 2 with unit is "gain", 0
    // without is "gain.0.value".
    static GainFormatter gain(2, true);
    static GainFormatter gain0(0, true);
    static GainFormatter gain1(1, true);
    static GainFormatter gain0Value(0, false);
    static GainFormatter gain1Value(1, false);
    static GainFormatter gainValue(2, false);
    static GainDBFormatter gainDb("gain.db", true);
    static GainDBFormatter gainDbValue("gain.db.value", false);
    static TimeFormatter time("time");
    static MillisecondsFormatter ms("ms", false);
    static MillisecondsFormatter msFine("ms.fine", true);
    static RatioFormatter ratio("ratio");
    static PanFormatter pan(false);
    static PanFormatter pan100(true);
    static BPMFormatter bpm("bpm", true);
    static BPMFormatter bpmValue("bpm.value", false);
    static CounterFormatter count("count", kCounterDigits);
    // A new formatter needs an entry here as well as its static above, or it is never registered.
    Core::Formatter* const formatters[] = {
        &freq,        &freqCoarse, &eqq, &gain,   &gain0, &gain1, &gain0Value, &gain1Value, &gainValue, &gainDb,
        &gainDbValue, &time,       &ms,  &msFine, &ratio, &pan,   &pan100,     &bpm,        &bpmValue,  &count};
    // The statics outlive this call, so the registered pointers stay valid.
    for (Core::Formatter* formatter : formatters)
        Core::registerFormatter(formatter);

    Core::registerInterpolatorClass("skew", &makeSkew);
    Core::registerInterpolatorClass("exp", &make<ExpInterpolator>);
    Core::registerInterpolatorClass("ratio", &make<RatioInterpolator>);
    Core::registerInterpolatorClass("bilinear", &make<BilinearInterpolator>);
    Core::registerInterpolatorClass("fader", &make<FaderInterpolator>);
    Core::registerInterpolatorClass("fadergain", &makeSkew);
    Core::registerInterpolatorClass("gaterange", &make<GateRangeInterpolator>);
    Core::registerInterpolatorClass("fadercurve", &make<FaderCurveInterpolator>);
    Core::registerInterpolatorClass("metercurve", &make<MeterCurveInterpolator>);
}

}  // namespace Korvanta::Dsp
