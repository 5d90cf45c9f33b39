// Colour helpers of the animation facilities. Colours are 24-bit with blue in the high byte.
#pragma once

namespace rt {

int colour_merge(int a, int b, double t);  // a at 0, b at 1, per channel
int colour_multiply(int a, int b);
int colour_from_hsv(double h, double s, double v);  // each on a 0..255 scale

}  // namespace rt
