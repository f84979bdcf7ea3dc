#pragma once
// Zoom steps that land a unit size on whole device pixels. u: layout units
// per unit (a staff space), r: device dots per inch, z: the zoom, q: the
// least ratio between the current and the next pixel size.

struct UI_zoom_steps {
    double up = 0;
    double down = 0;
};

UI_zoom_steps zoomStepsForPixels(double u, double r, double z, double q);
double zoomStepUp(double u, double r, double z, double q);
double zoomStepDown(double u, double r, double z, double q);
// The nearer of the two steps at q = 1; a tie goes to the larger zoom.
double zoomSnapToPixels(double u, double r, double z);
