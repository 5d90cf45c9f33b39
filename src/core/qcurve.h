// The quintic fade: 0 at 0, 1 at 1, flat at both ends.
#pragma once

inline double qcurve(double t) { return t * t * t * (t * (6 * t - 15) + 10); }
