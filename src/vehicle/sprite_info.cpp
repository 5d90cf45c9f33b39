/*
 * Reads sprite sizes and origins out of the renderer's sprite store. The lookup by name resolves
 * an index and hands over to the lookup by index; a missing renderer or sprite leaves the
 * defaults, with index -1 and exists false.
 */
#include "vehicle/sprite_info.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

sprite_info sprite_info_of(rt::Game& game, int index) {
    sprite_info out;
    rt::Renderer* r = renderer_of(game);
    if (!r) return out;
    const rt::Sprite* s = r->sprites().get(index);
    if (!s) return out;
    out.index = index;
    out.width = s->width;
    out.height = s->height;
    out.xorigin = s->xorigin;
    out.yorigin = s->yorigin;
    out.exists = !s->placeholder && s->alive;
    return out;
}

sprite_info sprite_info_of(rt::Game& game, std::string_view name) {
    rt::Renderer* r = renderer_of(game);
    if (!r) return {};
    const int i = r->sprites().lookup(name);
    if (i < 0) {
        // The index can be drawn with, but exists stays false and the sizes stay zero, so callers
        // must not take a valid index as proof of a real sprite.
        sprite_info out;
        out.index = r->sprites().find(name);  // a placeholder, logged once
        return out;
    }
    return sprite_info_of(game, i);
}

const rt::Sprite* sprite_of(rt::Game& game, int index) {
    rt::Renderer* r = renderer_of(game);
    return r ? r->sprites().get(index) : nullptr;
}
