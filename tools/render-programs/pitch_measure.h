#pragma once
// The fundamental of a steady tone by normalised autocorrelation: the lag of
// the strongest correlation within half an octave of an expected frequency,
// refined by a parabola through its neighbours.

#include <cmath>
#include <cstddef>

// 0 when the stretch is silent or too short for the expected period.
inline double measureFundamental(const float* x, std::size_t count, double rate, double expected)
{
    const double lowest = expected / std::sqrt(2.0);
    const double highest = expected * std::sqrt(2.0);
    const auto min_lag = static_cast<std::size_t>(std::floor(rate / highest));
    const auto max_lag = static_cast<std::size_t>(std::ceil(rate / lowest)) + 1;
    if (min_lag < 2 || count < 2 * max_lag)
        return 0.0;
    const std::size_t window = count - max_lag;
    auto correlation = [&](std::size_t lag) {
        double sum = 0.0, a = 0.0, b = 0.0;
        for (std::size_t n = 0; n < window; ++n) {
            sum += static_cast<double>(x[n]) * x[n + lag];
            a += static_cast<double>(x[n]) * x[n];
            b += static_cast<double>(x[n + lag]) * x[n + lag];
        }
        return a > 0.0 && b > 0.0 ? sum / std::sqrt(a * b) : 0.0;
    };
    std::size_t best_lag = 0;
    double best = 0.0;
    for (std::size_t lag = min_lag; lag <= max_lag; ++lag) {
        const double c = correlation(lag);
        if (c > best) {
            best = c;
            best_lag = lag;
        }
    }
    if (best_lag == 0)
        return 0.0;
    double lag = static_cast<double>(best_lag);
    const double left = correlation(best_lag - 1);
    const double right = correlation(best_lag + 1);
    const double bend = left - 2.0 * best + right;
    if (bend < 0.0)
        lag += 0.5 * (left - right) / bend;
    return rate / lag;
}
