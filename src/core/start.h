// start: the one object of the start room. It shows the logo on phones, waits on Android for
// the bundle copy, creates the persistent objects once, prefetches the texture groups and goes
// to the first room.
#pragma once

#include "runtime/kernel/game.h"

#include <string_view>

class start : public rt::Instance {
    RT_OBJECT(start, rt::Instance)
public:
    double assets_init = 1;
    double start_optimize = 0;
    double texture_prefetch_n = 0;
    double start_prefetch_textures = 0;

    static void declare_fields(rt::Fields<start>& f);

    void on_create() override;
    void on_user_event(int n) override;
    void on_timer(int n) override;
    void on_animation_end() override;
    void on_async(rt::AsyncKind kind, const rt::Value& reply) override;
    void on_draw() override;

    bool logo_stopped() const { return logo_stopped_; }

private:
    void stop_logo();
    int first_room();  // the comic on a fresh save, else the map
    void read_first_room_ahead();  // its pages, on other threads
    bool logo_stopped_ = false;
};

// The texture groups prefetched at start-up, in order.
inline constexpr std::string_view start_texture_groups[] = {
    "MainMenu", "Decoration", "BackgroundParalax", "Default", "ObstaklesParts",
    "ObstaklesBIG", "UI", "garage_gates", "Particles", "Weapons",
    "StaticBridge", "Barn", "cars", "Boost_parts"};

// The persistent objects of the run, in the order they are created.
inline constexpr std::string_view persistent_objects[] = {
    "main_controller", "sound_manager", "mtPool", "blur_area_draw", "metrica_controller",
    "surfaces_controller", "tween_manager", "debug_gesture_activator"};
