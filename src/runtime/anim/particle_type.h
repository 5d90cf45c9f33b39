// A particle type: how particles look and move. Every range is drawn at random for each
// particle at its birth; every rate is per frame. Angles are degrees, 0 = right, 90 = up.
// Plain fields: game code changes them (life, direction) before a burst and the new values
// hold for the particles born after.
#pragma once

namespace rt {

enum class ParticleShape { sprite, sphere };
enum class ParticleColourMode { one, three, hsv };

struct ParticleType {
    // A sprite (frames over the life when animated, one frame picked at birth when random)
    // or the built-in soft sphere.
    ParticleShape shape = ParticleShape::sphere;
    int sprite = -1;
    bool animated = false;
    bool random_frame = false;

    double size_min = 1, size_max = 1, size_incr = 0, size_wiggle = 0;
    double scale_x = 1, scale_y = 1;

    double orient_min = 0, orient_max = 0, orient_incr = 0, orient_wiggle = 0;
    bool orient_relative = false;  // add the direction of motion

    ParticleColourMode colour_mode = ParticleColourMode::one;
    int colour[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};  // start, middle, end
    // HSV ranges on 0..255 scales; one colour drawn at birth.
    double hue_min = 0, hue_max = 0, sat_min = 0, sat_max = 0, val_min = 255, val_max = 255;

    int alpha_count = 1;  // 1: alpha[0] throughout; 2: start to end; 3: start, middle, end
    double alpha[3] = {1, 1, 1};

    bool additive = false;

    // Defaults for a type that sets no life, speed or direction: it lives 100 frames and
    // moves only by its gravity.
    double life_min = 100, life_max = 100;
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    double gravity = 0, gravity_dir = 270;

    void set_sprite(int spr, bool animate, bool random) {
        shape = ParticleShape::sprite;
        sprite = spr;
        animated = animate;
        random_frame = random;
    }
    void set_size(double mn, double mx, double incr, double wiggle) {
        size_min = mn, size_max = mx, size_incr = incr, size_wiggle = wiggle;
    }
    void set_orientation(double mn, double mx, double incr, double wiggle, bool relative) {
        orient_min = mn, orient_max = mx, orient_incr = incr, orient_wiggle = wiggle;
        orient_relative = relative;
    }
    void set_colour1(int c) {
        colour_mode = ParticleColourMode::one;
        colour[0] = colour[1] = colour[2] = c;
    }
    void set_colour3(int a, int b, int c) {
        colour_mode = ParticleColourMode::three;
        colour[0] = a, colour[1] = b, colour[2] = c;
    }
    void set_colour_hsv(double hmin, double hmax, double smin, double smax, double vmin,
                        double vmax) {
        colour_mode = ParticleColourMode::hsv;
        hue_min = hmin, hue_max = hmax, sat_min = smin, sat_max = smax, val_min = vmin,
        val_max = vmax;
    }
    void set_alpha1(double a) { alpha_count = 1, alpha[0] = alpha[1] = alpha[2] = a; }
    void set_alpha2(double a, double b) { alpha_count = 2, alpha[0] = a, alpha[1] = alpha[2] = b; }
    void set_alpha3(double a, double b, double c) {
        alpha_count = 3, alpha[0] = a, alpha[1] = b, alpha[2] = c;
    }
    void set_life(double mn, double mx) { life_min = mn, life_max = mx; }
    void set_speed(double mn, double mx, double incr, double wiggle) {
        speed_min = mn, speed_max = mx, speed_incr = incr, speed_wiggle = wiggle;
    }
    void set_direction(double mn, double mx, double incr, double wiggle) {
        dir_min = mn, dir_max = mx, dir_incr = incr, dir_wiggle = wiggle;
    }
    void set_gravity(double amount, double direction) { gravity = amount, gravity_dir = direction; }
};

}  // namespace rt
