/*
 * Turns a zoom into the unit's size in pixels, moves that size to a whole pixel count and converts
 * it back to a zoom. The other functions all build on zoomStepsForPixels.
 */
#include "ui-interface/ui_zoom_steps.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest pixel size the downward step reaches.
constexpr double kSmallestPixelStep = 0.5;
// Guards the upward loop against a ratio that no pixel size reaches.
constexpr int kMaxSteps = 100000;

}  // namespace

UI_zoom_steps zoomStepsForPixels(double u, double r, double z, double q)
{
    const double perPoint = u * (r / 72.0);
    const double g = perPoint * z;
    UI_zoom_steps steps;
    // Written as negated comparisons so that NaN is caught too; both steps then stay 0.
    if (!(perPoint > 0) || !(g > 0))
        return steps;
    // With u 10, r 144, z 1.03 and q 1.1, perPoint is 20 and g is 20.6. The loop passes 21 and 22
    // and stops at 23, as 23 / 20.6 is about 1.117, so up is 1.15.
    double p = std::max(std::ceil(g), 1.0);
    for (int i = 0; p / g < q && i < kMaxSteps; ++i)
        p += 1;
    steps.up = p / perPoint;
    p = std::max(std::floor(g), 1.0);
    while (g / p < q) {
        if (p == kSmallestPixelStep)
            break;
        // Below one pixel there is only the half-pixel step, where the loop ends; p therefore
        // never reaches 0 as a divisor.
        p = p == 1.0 ? kSmallestPixelStep : p - 1;
    }
    steps.down = p / perPoint;
    return steps;
}

double zoomStepUp(double u, double r, double z, double q)
{
    return zoomStepsForPixels(u, r, z, q).up;
}

double zoomStepDown(double u, double r, double z, double q)
{
    return zoomStepsForPixels(u, r, z, q).down;
}

double zoomSnapToPixels(double u, double r, double z)
{
    const UI_zoom_steps steps = zoomStepsForPixels(u, r, z, 1.0);
    return z - steps.down >= steps.up - z ? steps.up : steps.down;
}
