#include "core/room_textures.h"

#include "core/gfx_bridge.h"
#include "core/rooms.h"
#include "core/start.h"
#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"
#include "runtime/kernel/system.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps the start-up order whatever order a room's list is written in.
std::vector<std::string_view> in_prefetch_order(std::initializer_list<std::string_view> names) {
    std::vector<std::string_view> out;
    for (std::string_view g : start_texture_groups)
        if (std::find(names.begin(), names.end(), g) != names.end()) out.push_back(g);
    return out;
}

std::vector<std::string_view> all_groups() {
    return {std::begin(start_texture_groups), std::end(start_texture_groups)};
}

struct race_groups_filter {
    race_groups_left_out_fn fn;
    std::vector<std::string_view> left_out;  // in the room being raced
};

// The groups the room leaves out, remembered for the prefetch that follows while it shows.
std::vector<std::string_view> groups_left_out(rt::Game& game, int room) {
    race_groups_filter* f = game.service<race_groups_filter>();
    if (!f) return {};
    f->left_out = room == rm_race_2 && f->fn ? f->fn(game) : std::vector<std::string_view>{};
    return f->left_out;
}

}  // namespace

void set_race_groups_left_out(rt::Game& game, race_groups_left_out_fn fn) {
    race_groups_filter* f = game.service<race_groups_filter>();
    if (!f) f = &game.attach(std::make_unique<race_groups_filter>());
    f->fn = std::move(fn);
}

bool texture_group_left_out(rt::Game& game, std::string_view group) {
    const race_groups_filter* f = game.service<race_groups_filter>();
    return f && contains(f->left_out, group);
}

std::vector<std::string_view> room_texture_groups(int room) {
    switch (room) {
        case rm_start: return {};
        // The map shows the player's truck on its road and the race's far hills.
        case rm_main_menu: return in_prefetch_order({"MainMenu", "BackgroundParalax", "Default", "UI", "cars"});
        case rm_comics: return in_prefetch_order({"Default", "UI"});
        case rm_race_2: {
            std::vector<std::string_view> out = all_groups();
            out.erase(std::remove(out.begin(), out.end(), "MainMenu"), out.end());
            return out;
        }
        default: return all_groups();
    }
}

std::vector<std::string_view> room_entry_texture_groups(int room) {
    std::vector<std::string_view> out = room_texture_groups(room);
    // Debris, nitro, particles and the barn come only once the race is under way.
    if (room == rm_race_2)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [](std::string_view g) {
                                     return contains({"ObstaklesParts", "Boost_parts", "Particles", "Barn"}, g);
                                 }),
                  out.end());
    return out;
}

void room_textures_enter(rt::Game& game, int room) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return;
    choose_page_texels(*r);
    const std::vector<std::string_view> left_out = groups_left_out(game, room);
    std::vector<std::string_view> drawn = room_texture_groups(room);
    std::erase_if(drawn, [&](std::string_view g) { return contains(left_out, g); });
    for (std::string_view g : start_texture_groups)
        if (!contains(drawn, g)) r->free_group(g);
    // The pages are read on other threads a few at a time, the entry groups first; the
    // groups the race asks for later are then mostly read by the time it asks.
    std::vector<std::string_view> entry = room_entry_texture_groups(room);
    std::erase_if(entry, [&](std::string_view g) { return contains(left_out, g); });
    for (std::string_view g : entry) r->read_ahead_group(g);
    for (std::string_view g : drawn)
        if (!contains(entry, g)) r->read_ahead_group(g);
    for (std::string_view g : entry) r->prefetch_group(g);
}

void room_textures_read_next_room(rt::Game& game, int room) {
    rt::Renderer* r = renderer_of(game);
    if (!r || (room != rm_main_menu && room != rm_comics)) return;
    const std::vector<std::string_view> drawn = room_texture_groups(room);
    for (std::string_view g : room_entry_texture_groups(rm_race_2))
        if (!contains(drawn, g)) r->read_ahead_group(g);
}

namespace {

// The race's pages are decoded beside the rasteriser's threads: they wait until the room's
// first frames (the first that takes a tap among them) are drawn.
constexpr int next_room_read_delay = 3;

struct room_textures_follower : rt::System {
    int frames_to_read_ = -1;
    void room_begin(rt::Game& game) override {
        room_textures_enter(game, game.room());
        frames_to_read_ = next_room_read_delay;
    }
    void frame_end(rt::Game& game) override {
        if (frames_to_read_ < 0 || --frames_to_read_ > 0) return;
        frames_to_read_ = -1;
        room_textures_read_next_room(game, game.room());
    }
};

}  // namespace

void follow_room_textures(rt::Game& game) {
    if (!game.service<room_textures_follower>()) game.attach(std::make_unique<room_textures_follower>());
}
